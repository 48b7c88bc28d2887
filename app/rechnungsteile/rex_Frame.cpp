/*
 * Loads the positions of one document into a read-only grid. SetRech_ID stores the key and calls
 * qlxRefresh, which rebuilds the query from scratch, opens it, then dresses the fields and the
 * grid columns. Both steps rely on the column names in the SELECT, so a renamed or dropped column
 * has to be followed up below it.
 */
#include "app/rechnungsteile/rex_Frame.h"

#include "app/data/database/dm_Datenbank.h"
#include "app/data/common/FeldAnzeige.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbTransaction.h"

namespace quendrel::app {

using namespace app_data;

Tam_RexFrame::Tam_RexFrame(QWidget* owner) : controls::TdBPFrame(owner, &Datenbank().db()) {
  setObjectName(QStringLiteral("am_RexFrame"));
  Tr->SetReadOnly(true); // the frame only reads
}

Tam_RexFrame::~Tam_RexFrame() = default;

void Tam_RexFrame::SetRech_ID(int aRech_ID) {
  FRech_ID = aRech_ID;
  qlxRefresh();
}

void Tam_RexFrame::qlxRefresh() {
  controls::TdBPFrame::qlxRefresh();
  dt->Close();
  dt->ClearParams();
  // The LEFT JOIN keeps positions without a matching article; their ARTNR is then null. KURZ and
  // the prices come from the position row itself, not from the article.
  dt->SelectSQL = QStringLiteral(
      "SELECT  X.ID, X.ARTIKEL_ID, X.LOS, X.POS, X.ANZAHL, X.EINHEIT, A.ARTNR, X.KURZ, X.EVP, X.NETTO FROM RE_REX X "
      " LEFT JOIN RE_ARTIKEL A ON A.ID=X.ARTIKEL_ID  WHERE X.RECH_ID=:RECH_ID ORDER BY  X.LOS, X.POS");
  dt->SetParam(QStringLiteral("RECH_ID"), FRech_ID);
  dtOeffnen();

  TFeldAnzeige::SetField_RexLos(dt->FindField(QStringLiteral("LOS")));
  TFeldAnzeige::SetField_RexPos(dt->FindField(QStringLiteral("POS")));
  TFeldAnzeige::SetField_AnzahlNZ(dt->FindField(QStringLiteral("ANZAHL")));
  TFeldAnzeige::SetField_Einheit(dt->FindField(QStringLiteral("EINHEIT")));
  TFeldAnzeige::SetField_ArtikelNr(dt->FindField(QStringLiteral("ARTNR")));
  TFeldAnzeige::SetField_ArtikelKurz(dt->FindField(QStringLiteral("KURZ")));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("EVP")), QStringLiteral("Einzelpreis"));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("NETTO")), QStringLiteral("Gesamtpreis"));

  bp->ApplyBestFit();
  // Both keys stay in the result but are hidden from the user.
  bp->qlxSetGridColumnVisible(QStringLiteral("ID"), false);
  bp->qlxSetGridColumnVisible(QStringLiteral("ARTIKEL_ID"), false);
  bp->AddFooterCount(QStringLiteral("LOS"));
  bp->AddFooterSumFloat(QStringLiteral("NETTO"));
}

} // namespace quendrel::app
