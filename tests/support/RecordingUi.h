#pragma once

// A UiServices fake for tests: records every box, beep, clipboard write, hint and dialog, and
// answers from queued answers (or the box's default button when none is queued). Installs itself
// on construction and restores the previous services on destruction.

#include "base/core/UiServices.h"

#include <deque>
#include <mutex>
#include <vector>

namespace quendrel::test {

struct RecordedBox {
  base::MsgKind kind;
  QString caption;
  QString text;
  base::MsgButtons buttons;
  base::MsgResult defaultButton;
};

class RecordingUi : public base::UiServices {
public:
  RecordingUi();
  ~RecordingUi() override;

  std::vector<RecordedBox> boxes;
  int beeps = 0;
  QString clipboard;
  QStringList hints;
  QStringList opened;          // targets of OpenWithDesktop
  int waitCursorOn = 0;        // number of SetWaitCursor(true) calls
  int waitCursorOff = 0;
  bool openResult = true;      // what OpenWithDesktop answers

  std::deque<base::MsgResult> boxAnswers;  // answers to the next boxes
  std::deque<QString> fileAnswers;         // answers to file/folder dialogs; empty text = cancel
  std::deque<QString> textAnswers;         // answers to InputText; a null QString = cancel

  base::MsgResult MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                             base::MsgButtons buttons, base::MsgResult defaultButton) override;
  void Beep() override { ++beeps; }
  QString ClipboardText() override { return clipboard; }
  void SetClipboardText(const QString& text) override { clipboard = text; }
  void SetWaitCursor(bool on) override { ++(on ? waitCursorOn : waitCursorOff); }
  void ShowHint(const QString& text) override { hints << text; }
  bool OpenWithDesktop(const QString& target) override { opened << target; return openResult; }
  bool OpenFileDialog(const base::FileDialogRequest& request, QString& fileName) override;
  bool OpenFilesDialog(const base::FileDialogRequest& request, QStringList& fileNames) override;
  bool SaveFileDialog(const base::FileDialogRequest& request, QString& fileName) override;
  bool SelectFolderDialog(const QString& caption, QString& folder) override;
  bool InputText(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override {}
  // Recorded from any thread; they also go to stderr.
  void WaitNotice(const QString& text) override;
  void WaitNoticeEnd() override;
  QStringList waitNotices() const;
  int waitNoticesEnded() const;

  std::vector<base::FileDialogRequest> fileRequests;

  // The text of the last box, or an empty text.
  QString lastText() const { return boxes.empty() ? QString() : boxes.back().text; }

private:
  base::UiServices* m_previous;
  mutable std::mutex m_waitMutex;
  QStringList m_waitNotices;
  int m_waitNoticesEnded = 0;
  bool nextFile(QString& out);
};

} // namespace quendrel::test
