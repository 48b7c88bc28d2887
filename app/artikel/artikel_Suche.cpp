/*
 * Runs the article search, with or without showing the dialog. Each search opens the list through
 * Open and ends in Uebernehmen, which copies the chosen row into m_gefunden and closes the list.
 * Suche and SucheARTNR show the dialog through Zeigen, but SucheARTNR first tries an exact number
 * and takes it through Suche_ID without a window. The getters therefore read the copy, which the
 * next search replaces.
 */
#include "app/artikel/artikel_Suche.h"

#include "app/data/artikel/ArtikelRegeln.h"
#include "app/data/common/FeldAnzeige.h"
#include "app/forms/EinFenster.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "controls/forms/KqvForm.h"
#include "controls/forms/ql7_Parameter.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

using base::TField;

Tam_ArtikelSuche::Tam_ArtikelSuche(QWidget* parent) : Td_FormFIBSuche(parent) {
  setObjectName(QStringLiteral("am_ArtikelSuche"));
  setWindowTitle(QStringLiteral("Artikel suchen"));
  // Wide enough for the columns of the list.
  resize(780, 420);
  dt->DateTimeDisplayFormat = QStringLiteral("dd.mm.yyyy HH:mm");
  dt->TimeDisplayFormat = QStringLiteral("HH:mm");

  cb_Erste100 = new QCheckBox(QStringLiteral("nur die ersten 100 Einträge anzeigen"), pa_Client);
  cb_Erste100->setObjectName(QStringLiteral("cb_Erste100"));
  cb_Erste100->setChecked(true);
  // Carries the same tag as PAR's TagInclusive below, which ties the box to the settings kept
  // between runs; checked is just the starting state.
  controls::SetTag(cb_Erste100, 99);
  ClientLayout()->insertWidget(0, cb_Erste100);
  PAR->TagInclusive = 99;

  bp->OnGetContentStyle = [this](QObject* sender, int aRecord, controls::TcxGridDBColumn* aItem,
                                 controls::TcxStyle*& aStyle) { bpGetContentStyle(sender, aRecord, aItem, aStyle); };
  // The long text, the price date and the status are read from the row, not shown: inactive
  // articles show by their style.
  bp->OnAfterCreateAllItems = [this](QObject*) {
    for (const char* name : {"ID", "TEXT", "UPDATEAM", "STATUS"})
      bp->qlxSetGridColumnVisible(QString::fromLatin1(name), false);
  };
}

Tam_ArtikelSuche::~Tam_ArtikelSuche() = default;

void Tam_ArtikelSuche::Open(const TArtikelAbfrage& aWhere) {
  base::SQLAnfrageEin();
  // The guard ends the hour-glass on every way out, also when opening the list throws.
  auto sanduhr = qScopeGuard([] { base::SanduhrAus(); });
  dt->Close();
  ArtikelSucheSQL(cb_Erste100->isChecked(), aWhere).Anwenden(*dt);
  ListeOeffnen();
  TFeldAnzeige::SetField_ArtikelNr(dt->FindField(QStringLiteral("ARTNR")));
  TFeldAnzeige::SetField_ArtikelKurz(dt->FindField(QStringLiteral("KURZ")));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("EKP")), QStringLiteral("Einkaufspreis"));
  TFeldAnzeige::SetField_Einheit(dt->FindField(QStringLiteral("EINHEIT")));
}

int Tam_ArtikelSuche::Uebernehmen(bool aMitZeile) {
  // Reset first, so a cancelled or empty search leaves nothing of the article found before and
  // returns ID 0.
  m_gefunden = TGefunden();
  if (aMitZeile && dt->Active() && !dt->IsEmpty()) {
    const auto feld = [this](const char* name) { return dt->FieldByName(QString::fromLatin1(name)); };
    m_gefunden.ID = feld("ID")->AsInteger();
    m_gefunden.ArtNr = feld("ARTNR")->AsString();
    m_gefunden.Kurz = feld("KURZ")->AsString();
    m_gefunden.Text = feld("TEXT")->AsString();
    m_gefunden.Einheit = feld("EINHEIT")->AsString();
    m_gefunden.EKP = feld("EKP")->IsNull() ? base::Currency() : feld("EKP")->AsCurrency();
    m_gefunden.UpdateAm = feld("UPDATEAM")->IsNull() ? 0 : feld("UPDATEAM")->AsDateTime();
  }
  // Comes after the copying, because the fields have no row to read once the list is closed.
  ListeSchliessen();
  return m_gefunden.ID;
}

int Tam_ArtikelSuche::Zeigen() {
  const bool ok = ShowModal() == QDialog::Accepted;
  // Called after a cancel as well, since the list has to be closed either way.
  return Uebernehmen(ok);
}

int Tam_ArtikelSuche::Suche(const QString& aContaining) {
  Open(ArtikelSucheWhere(aContaining));
  return Zeigen();
}

int Tam_ArtikelSuche::SucheARTNR(const QString& aContaining) {
  // Trimmed here because the exact lookup needs it too; the condition below trims again without
  // changing anything.
  const QString s = base::TrimAll(aContaining);
  // The exact number first: in the list ordered by number a longer one ("14711" before "4711")
  // may stand above it.
  const int id = TArtikel::AktivMitNummer(*qu, s);
  // Suche_ID also fills the found values for the getters. If the row can no longer be loaded, the
  // search goes on with the dialog.
  if (id != 0 && Suche_ID(id))
    return id;
  Open(ArtikelSucheARTNRWhere(s));
  return Zeigen();
}

bool Tam_ArtikelSuche::Suche_ID(int aID) {
  Open(ArtikelSucheIDWhere(aID));
  // The ID is compared before Uebernehmen closes the list and takes the row away.
  const bool gefunden = !dt->IsEmpty() && dt->FieldByName(QStringLiteral("ID"))->AsInteger() == aID;
  Uebernehmen(gefunden);
  return gefunden && aID != 0;
}

void Tam_ArtikelSuche::bpGetContentStyle(QObject*, int aRecord, controls::TcxGridDBColumn*,
                                         controls::TcxStyle*& aStyle) {
  const TField* status = dt->Active() ? dt->FindField(QStringLiteral("STATUS")) : nullptr;
  // Read by record number, as the row being styled need not be the current one. A closed list or a
  // missing value falls back to the normal style.
  const QVariant wert = status ? dt->ValueAt(aRecord, status->Index()) : QVariant();
  aStyle = (wert.isValid() && wert.toInt() == 1) ? bp->GetcxStyle_Info() : bp->GetcxStyle_Normal();
}

Tam_ArtikelSuche& am_ArtikelSuche() {
  return EinFenster<Tam_ArtikelSuche>();
}

} // namespace quendrel::app
