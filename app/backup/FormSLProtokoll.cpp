/*
 * Passes the protocol of a backup or restore run on to the text-list window that d_FormSL()
 * returns. Beginnen titles and empties it, so it comes before the first line of a run. Progress
 * lands in the same text through Marken, while errors go to BackupFehlerAnzeigen.
 */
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

void TFormSLProtokoll::Marken::Start(int count, const QString&) {
  // Nested runs count on the outer one's line.
  if (m_laeufe++ == 0)
    d_FormSL().TachoStart(count);
}

void TFormSLProtokoll::Marken::Step(const QString&) {
  if (m_laeufe > 0)
    d_FormSL().TachoSkip();
}

void TFormSLProtokoll::Marken::Stop() {
  // For Start, Start, Stop, Stop the counter goes 1, 2, 1, 0: only the last Stop ends the line.
  if (m_laeufe > 0 && --m_laeufe == 0)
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
