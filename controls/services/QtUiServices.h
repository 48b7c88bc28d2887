#pragma once

// The UI services over Qt Widgets: message boxes, clipboard, cursor, hint, desktop, dialogs.
// Boxes and dialogs are owned by the main window when one is set (or found), so they are centred
// on it; "\r" and "\r\n" in the program's texts are shown as a line break and become "\n" on the
// clipboard; Escape answers No in a yes/no box.
// Once ending was requested (SignalBeenden.h), nothing new is shown: every box answers its default
// button (a box open at that moment too), its text goes to stderr, file, folder and text dialogs
// are cancelled, the desktop opens nothing and the beep stays silent. The wait cursor and the hint
// go on as before, so that their calls stay balanced.

#include "base/core/UiServices.h"

#include <QPointer>
#include <QWidget>

#include <mutex>
#include <sys/types.h>

namespace quendrel::controls {

class QtUiServices : public base::UiServices {
public:
  // The program that shows a wait notice's box (WarteHinweis.h): the running program when it
  // hands such calls on; unset, a wait notice goes to stderr only.
  void SetWarteHinweisProgramm(const QString& programm) { m_programm = programm; }

  // The window that owns boxes and dialogs and shows the hint in its status bar. Without one, the
  // first visible QMainWindow is used, then the active window.
  void SetMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
  QWidget* DialogParent() const;

  base::MsgResult MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                             base::MsgButtons buttons, base::MsgResult defaultButton) override;
  void Beep() override;
  QString ClipboardText() override;
  void SetClipboardText(const QString& text) override;
  void SetWaitCursor(bool on) override;
  void ShowHint(const QString& text) override;
  // Starts xdg-open on the target (an existing file as its absolute path) and returns without
  // waiting for it: false only when it cannot start. Should it end with an error code, at once or
  // once the viewer it waited for has closed, ShellExecuteOpen's box for a file no program opens
  // comes through the event loop, naming the target.
  bool OpenWithDesktop(const QString& target) override;
  bool OpenFileDialog(const base::FileDialogRequest& request, QString& fileName) override;
  bool OpenFilesDialog(const base::FileDialogRequest& request, QStringList& fileNames) override;
  bool SaveFileDialog(const base::FileDialogRequest& request, QString& fileName) override;
  bool SelectFolderDialog(const QString& caption, QString& folder) override;
  bool InputText(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override;
  // The text goes to stderr and, with a program set, into a box of its own process, closed again
  // by WaitNoticeEnd.
  void WaitNotice(const QString& text) override;
  void WaitNoticeEnd() override;

private:
  QPointer<QWidget> m_mainWindow;
  QString m_programm;
  std::mutex m_hinweisMutex;
  pid_t m_hinweis = 0;
};

// Where an open-file dialog starts: the proposed name inside the start folder. A name that is a
// full path is used as it is; without a name, the folder.
QString DateiDialogStart(const QString& folder, const QString& fileName);

// The program's texts use "\r" (and "\r\n") as line break; Qt wants "\n".
QString MitZeilenumbruechen(const QString& text);

} // namespace quendrel::controls
