#pragma once

// The text-list window: the program's one general window for lists of text lines (protocols of
// backup and restore, the list of imported templates, error reports). It shows the lines in a
// protocol memo and lets the user confirm (OK, F2), cancel, save the text to a file or print it
// through the preview. Shown modally for a decision, or non-modally as a running protocol. One
// window for the whole program, created on first use and kept: its lines stay between uses
// unless a caller empties them (qlxShow, Statusanzeige).

#include "controls/forms/KqvForm.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QPushButton;

namespace quendrel::controls {
class TqlxMemo;
class TqlxParameter;
} // namespace quendrel::controls

namespace quendrel::documents {
class PageWriter;
class TVorschauDlg;
} // namespace quendrel::documents

namespace quendrel::app {

class Td_FormSL : public controls::TKqvForm {
  Q_OBJECT
public:
  explicit Td_FormSL(QWidget* parent = nullptr);
  ~Td_FormSL() override;

  controls::TqlxMemo* me;
  controls::TqlxParameter* PAR;
  documents::TVorschauDlg* Vorschau;
  QAction* ax_OK;
  QAction* ax_Cancel;
  QAction* ax_Save;
  QAction* ax_Druck;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnSave;
  QPushButton* btnDruck;

  // Modal with aSL as the lines; true when closed with OK.
  bool Statusanzeige(const QStringList& aSL, const QString& aCaption);
  // Modal with the lines as they are; true when closed with OK.
  bool qlxShowModal(const QString& aCaption);
  // Non-modal with an emptied memo.
  void qlxShow(const QString& aCaption);
  // Non-modal keeping the lines, raised above the other windows.
  void qlxBringToFront(const QString& aCaption);
  // Adds s as one line, as it is.
  void Anzeige(const QString& s);
  // Each line break of s (CR LF or LF) starts a new part; every part on its own wrapped line.
  void Println(const QString& s);
  // The double rule ("=" line).
  void DStrich();
  // The memo's progress marks in its last line; `max` is the number of steps to come.
  void TachoStart(int max);
  void TachoSkip();
  void TachoStop();

  bool isModal() const { return FqlxIsModal; }

  // The save proposal: EigeneDateienDir, the caption made file-name safe, "_", the program date
  // and the time as yyyyMMdd_HHmmss, ".txt".
  QString SpeichernVorschlag() const;
  // The lines laid out on portrait pages in the memo's font, one line per memo line; the writer
  // is the caller's.
  void SeitenSchreiben(documents::PageWriter& rp) const;

  // The actions' handlers (also reachable through the buttons and F2).
  void ax_OKExecute();
  void ax_CancelExecute();
  void ax_SaveExecute();
  void ax_DruckExecute();

protected:
  void showEvent(QShowEvent* event) override;

private:
  bool ShowModal(const QString& aCaption);
  void ShowNonModal(const QString& aCaption);

  bool FqlxIsModal = false;
  QString fDruckTmpname; // the page-stream file of the current print
};

// The window, created on first use (owned by the application, kept until it quits).
Td_FormSL& d_FormSL();

// Free function used by other screens: shows the lines modally in the text-list window; true on OK.
// Tests replace it: SetStatusanzeige(fn) installs a replacement, an empty fn returns to the window.
bool Statusanzeige(const QStringList& aSL, const QString& aCaption);
void SetStatusanzeige(std::function<bool(const QStringList&, const QString&)> fn);

} // namespace quendrel::app
