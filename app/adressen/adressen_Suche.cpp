/*
 * Lets the user pick one address of a given kind from a modal list and returns its ID. Suche sets
 * up the statement, opens the list, labels the columns and then waits for the dialog; the list is
 * closed again on the way out. One dialog instance is reused, so each call sets statement,
 * parameters and title anew.
 */
#include "app/adressen/adressen_Suche.h"

#include "app/data/common/FeldAnzeige.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/sys/ql7_sys.h"

#include <QPointer>
#include <QScopeGuard>

namespace quendrel::app {

using namespace app_data;

namespace {
// A QPointer becomes null when the dialog is deleted, for instance by its parent.
// am_Adressen_Suche then creates a new one instead of returning a dangling reference.
QPointer<Tam_Adressen_Suche> g_suche;
}

Tam_Adressen_Suche::Tam_Adressen_Suche(QWidget* parent) : Td_FormFIBSuche(parent) {
  setObjectName(QStringLiteral("am_Adressen_Suche"));
  // Wide enough for the columns of the list.
  resize(780, 420);
}

Tam_Adressen_Suche::~Tam_Adressen_Suche() = default;

int Tam_Adressen_Suche::Suche(const QString& aContaining, int aAdrArt) {
  // The search text and the kind are bound, never part of the statement's text. The columns
  // differ in length, so the text is cast to a type that holds all of it (FbSearchParam).
  dt->Close();
  const QString s = base::FbSearchParam(QStringLiteral("S"), aContaining);
  // All five columns compare with the single parameter S. The parentheses keep ART valid for each
  // of them, as AND binds tighter than OR.
  dt->SelectSQL = QStringLiteral("SELECT  A.ID,A.ADRNR,A.KURZ,A.ORT,A.STR,A.TEL FROM RE_ADRESSEN A "
                                 " WHERE (A.ADRNR CONTAINING %1 OR A.KURZ CONTAINING %1 OR A.ORT CONTAINING %1"
                                 " OR A.STR CONTAINING %1 OR A.TEL CONTAINING %1) AND A.ART=:ART"
                                 " ORDER BY A.ADRNR,A.KURZ")
                      .arg(s);
  dt->ClearParams();
  dt->SetParam(QStringLiteral("S"), aContaining);
  dt->SetParam(QStringLiteral("ART"), aAdrArt);
  // Runs on every way out, including an exception. The return value is computed before the guard
  // fires, so the ID is still read from the open list.
  auto ende = qScopeGuard([this] { ListeSchliessen(); });
  {
    // The inner block ends the wait cursor before the dialog is shown, and also when opening the
    // list throws.
    base::SQLAnfrageEin();
    auto aus = qScopeGuard([] { base::SanduhrAus(); });
    ListeOeffnen();
  }
  TFeldAnzeige::SetField_AdressNr(dt->FindField(QStringLiteral("ADRNR")));
  TFeldAnzeige::SetField_AdresseKurz(dt->FindField(QStringLiteral("KURZ")), aAdrArt);
  TFeldAnzeige::SetField_Kurz(dt->FindField(QStringLiteral("ORT")), QStringLiteral("Ort"), 20);
  TFeldAnzeige::SetField_Kurz(dt->FindField(QStringLiteral("STR")), QStringLiteral("Straße"));
  TFeldAnzeige::SetField_Telefon(dt->FindField(QStringLiteral("TEL")));
  bp->qlxSetGridColumnVisible(QStringLiteral("ID"), false);
  setWindowTitle(aAdrArt == 3   ? QStringLiteral("Kunden suchen")
                 : aAdrArt == 2 ? QStringLiteral("Lieferanten suchen")
                                : QStringLiteral("Adressen suchen"));
  // Accepting an empty list counts as no choice, since there is no row to take an ID from.
  if (ShowModal() != QDialog::Accepted || !dt->Active() || dt->IsEmpty())
    return 0;
  return dt->FieldByName(QStringLiteral("ID"))->AsInteger();
}

Tam_Adressen_Suche& am_Adressen_Suche() {
  if (!g_suche)
    g_suche = controls::TKqvForm::AutoCreate<Tam_Adressen_Suche>();
  return *g_suche;
}

} // namespace quendrel::app
