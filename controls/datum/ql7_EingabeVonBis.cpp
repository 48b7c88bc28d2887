/*
 * Asks for the first and last day of a free period in a modal dialog and hands them back through
 * reference parameters. The entry function fills the edits of the shared instance, runs it modally
 * and copies the dates back only after Accepted. The override of done() stands between the OK
 * action and the base class: it commits and checks both edits, so the dialog stays open until the
 * dates pass or the user cancels.
 */
#include "controls/datum/ql7_EingabeVonBis.h"

#include "controls/forms/cxkqvDBDateEdit.h"

#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"

#include <QCursor>
#include <QLabel>
#include <QVBoxLayout>

namespace quendrel::controls {

Tql7EingabeVonBis::Tql7EingabeVonBis(QWidget* parent) : Td_FormF2(parent) {
  setObjectName(QStringLiteral("ql7EingabeVonBis"));
  setWindowTitle(QStringLiteral("Zeitraum festlegen"));
  ax_OK->setText(QStringLiteral("Speichern"));
  ax_Cancel->setText(QStringLiteral("Abbruch"));
  // Fixed places as the dialog was drawn: labels and edits on two rows.
  auto* feld = new QWidget(pa_Client);
  feld->setMinimumSize(304, 76);
  ClientLayout()->addWidget(feld);
  lb_Von = new QLabel(QStringLiteral("von"), feld);
  lb_Von->move(12, 16);
  lb_Bis = new QLabel(QStringLiteral("bis"), feld);
  lb_Bis->move(12, 44);
  ed_Von = new TkqvcxDateEdit(feld);
  ed_Von->setObjectName(QStringLiteral("ed_Von"));
  ed_Von->setGeometry(72, 12, 88, ed_Von->sizeHint().height());
  ed_Bis = new TkqvcxDateEdit(feld);
  ed_Bis->setObjectName(QStringLiteral("ed_Bis"));
  ed_Bis->setGeometry(72, 44, 88, ed_Bis->sizeHint().height());
  resize(304, 106);
}

void Tql7EingabeVonBis::showEvent(QShowEvent* event) {
  Td_FormF2::showEvent(event);
  ed_Von->setFocus();
}

void Tql7EingabeVonBis::done(int result) {
  // Cancelling skips the checks, so the dialog can be left with an empty or half-typed date.
  if (result == QDialog::Rejected) {
    Td_FormF2::done(result);
    return;
  }
  // F2 leaves the focus in the edit: take what is typed there.
  ed_Von->ValidateEdit();
  ed_Bis->ValidateEdit();
  if (ed_Von->Date() <= 0) {
    base::WertFehltMeldung();
    ed_Von->setFocus();
    return;
  }
  // Returning without calling the base done() keeps the dialog open after the message.
  if (!base::isZeitraumGueltig(ed_Von->Date(), ed_Bis->Date())) {
    base::ZeitraumUngueltigMeldung();
    return;
  }
  Td_FormF2::done(result);
}

Tql7EingabeVonBis* ql7EingabeVonBis() {
  return TKqvForm::AutoCreate<Tql7EingabeVonBis>();
}

bool EingabeDatumButtonFreierZeitraum(base::TDateTime& aVon, base::TDateTime& aBis) {
  Tql7EingabeVonBis* dlg = ql7EingabeVonBis();
  dlg->move(QCursor::pos());
  dlg->setWindowTitle(QStringLiteral("Zeitraum festlegen"));
  // The instance still holds the dates of its previous use, so both edits are overwritten before
  // each showing.
  dlg->ed_Von->SetDate(aVon);
  dlg->ed_Bis->SetDate(aBis);
  if (dlg->ShowModal() != QDialog::Accepted)
    return false;
  aVon = dlg->ed_Von->Date();
  aBis = dlg->ed_Bis->Date();
  return true;
}

} // namespace quendrel::controls
