#include "app/backup/FormSLProtokoll.h"

#include "app/forms/dFormSL.h"
#include "app/forms/dFormSLHilfen.h"
#include "controls/memo/ql7_Memo.h"

namespace quendrel::app {

void TFormSLProtokoll::Beginnen(const QString& aCaption) {
  Td_FormSL& fenster = d_FormSL();
  fenster.setWindowTitle(aCaption);
  fenster.me->Clear();
}

void TFormSLProtokoll::Println(const QString& s) {
  d_FormSL().Println(s);
}

void TFormSLProtokoll::DStrich() {
  d_FormSL().DStrich();
}

void TFormSLProtokoll::TachoStart(int max) {
  d_FormSL().TachoStart(max);
}

void TFormSLProtokoll::TachoSkip() {
  d_FormSL().TachoSkip();
}

void TFormSLProtokoll::TachoStop() {
  d_FormSL().TachoStop();
}

void TFormSLProtokoll::ZeigeModal(const QString& aCaption) {
  d_FormSL().qlxShowModal(aCaption);
}

void TFormSLProtokoll::NachVorne(const QString& aCaption) {
  d_FormSL().qlxBringToFront(aCaption);
}

void TFormSLProtokoll::Fehlerbericht(const base::FbBackupRestoreService& aService, const std::exception& E) {
  BackupFehlerAnzeigen(aService, E);
}

} // namespace quendrel::app
