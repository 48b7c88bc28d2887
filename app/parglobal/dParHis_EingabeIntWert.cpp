/*
 * Asks for an integer value and a start date in a modal dialog and stores the pair through the
 * caller's query. Neu and Edit both fill the controls first and then share Ausfuehren, which shows
 * the dialog and writes only once it was accepted. The check for a missing date sits in done, so
 * the write step can rely on a date being there.
 */
#include "app/parglobal/dParHis_EingabeIntWert.h"

#include "app/data/common/dm_OT.h"
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/services/ql7_sysForms.h"

#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

using namespace quendrel::controls;

Td_ParHis_EingabeIntWert::Td_ParHis_EingabeIntWert(QWidget* parent) : Td_FormF2(parent) {
  setObjectName(QStringLiteral("d_ParHis_EingabeIntWert"));
  setWindowTitle(QStringLiteral("ParHis Eingabe"));
  cb_IntWert = new TqlxKeyComboBox;
  cb_IntWert->setObjectName(QStringLiteral("cb_IntWert"));
  gb_IntWert = Gruppe(pa_Client, QStringLiteral("gb_IntWert"), QStringLiteral("Wert"), cb_IntWert);
  ed_Von = new TkqvcxDateEdit;
  ed_Von->setObjectName(QStringLiteral("ed_Von"));
  gb_Von = Gruppe(pa_Client, QStringLiteral("gb_Von"), QStringLiteral("Der Parameter gilt ab"), ed_Von);
  ClientLayout()->addWidget(gb_IntWert);
  ClientLayout()->addWidget(gb_Von);
  ClientLayout()->addStretch(1);
  bAufbau = false;
}

void Td_ParHis_EingabeIntWert::WerteVorbereiten(int aArt) {
  if (aArt != 0)
    base::NichtZugewiesenFehler();
  cb_IntWert->Clear();
}

int Td_ParHis_EingabeIntWert::Ausfuehren(base::FbQuery& aQu, int aArt) {
  if (exec() != QDialog::Accepted)
    return 0;
  // Stored at once, after the dialog (inside a caller's scope the commit is the caller's).
  base::FbTransactionScope scope(base::QuTransaktion(aQu));
  const int id = dmOT().setParHisInt(aQu, aArt, cb_IntWert->KeyAsInteger(), ed_Von->Date());
  // An exception from setParHisInt skips this line, so the scope then ends without a commit.
  scope.Commit();
  return id;
}

int Td_ParHis_EingabeIntWert::Neu(base::FbQuery& aQu, int aArt) {
  WerteVorbereiten(aArt);
  // NoDate stands for a date not yet entered; done refuses it, so a new value makes the user
  // choose one.
  ed_Von->SetDate(base::NoDate);
  return Ausfuehren(aQu, aArt);
}

int Td_ParHis_EingabeIntWert::Edit(base::FbQuery& aQu, int aArt, int aIntWert, base::TDateTime aVon) {
  WerteVorbereiten(aArt);
  // WerteVorbereiten calls Clear on the combo box, so the key has to be set after it.
  cb_IntWert->SetKeyAsInteger(aIntWert);
  ed_Von->SetDate(aVon);
  return Ausfuehren(aQu, aArt);
}

void Td_ParHis_EingabeIntWert::done(int result) {
  if (result == QDialog::Accepted) {
    ed_Von->ValidateEdit();
    if (ed_Von->Date() == base::NoDate) {
      base::InfoMeldungFmt(QStringLiteral("Das Feld %s muss ausgefüllt werden."), {gb_Von->title()});
      FocusControl(ed_Von);
      // Leaving without the base call is what keeps the dialog open.
      return;
    }
  }
  Td_FormF2::done(result);
}

Td_ParHis_EingabeIntWert& d_ParHis_EingabeIntWert() {
  return *TKqvForm::AutoCreate<Td_ParHis_EingabeIntWert>();
}

} // namespace quendrel::app
