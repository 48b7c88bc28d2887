#pragma once

// Everything the program's logic asks of the user interface goes through this interface, so that
// data modules, the template engine and the imports run headless. The Qt implementation lives in
// controls/; tests install a recording fake. Texts use "\r" as line break, as the program's own
// messages are written; implementations show it as a line break and put it on the clipboard as
// the platform's line end.

#include <QString>
#include <QStringList>

namespace quendrel::base {

enum class MsgKind { Error, Information, Warning, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct FileDialogRequest {
  QString caption;
  QString folder;        // start folder
  QString fileName;      // proposed name
  QString filter;        // Qt filter text, e.g. "PDF-Dateien (*.pdf);;Alle Dateien (*)"
  QString defaultSuffix; // appended when the user types none
  bool askOverwrite = true; // save dialogs only
};

class UiServices {
public:
  virtual ~UiServices() = default;

  // Shows a modal box and returns the button pressed. Escape answers No in yes/no boxes and Cancel
  // where there is one.
  virtual MsgResult MessageBox(MsgKind kind, const QString& caption, const QString& text, MsgButtons buttons,
                               MsgResult defaultButton) = 0;
  virtual void Beep() = 0;

  virtual QString ClipboardText() = 0;
  virtual void SetClipboardText(const QString& text) = 0;

  // The wait cursor on or off (the nesting count is kept by the caller).
  virtual void SetWaitCursor(bool on) = 0;
  // A short text in the status line of the main window; empty clears it.
  virtual void ShowHint(const QString& text) = 0;

  // Opens a file, folder or URL with the desktop's program for it, without waiting for that program.
  // False when the opening could not be started. A failure known only later (no program takes the
  // file) is reported by the implementation itself, through the event loop and whatever the
  // caller's wish for messages: the box ShellExecuteOpen shows for code 31, naming the target.
  virtual bool OpenWithDesktop(const QString& target) = 0;

  // File dialogs return false when cancelled; the chosen paths come back through the out parameters.
  virtual bool OpenFileDialog(const FileDialogRequest& request, QString& fileName) = 0;
  virtual bool OpenFilesDialog(const FileDialogRequest& request, QStringList& fileNames) = 0;
  virtual bool SaveFileDialog(const FileDialogRequest& request, QString& fileName) = 0;
  virtual bool SelectFolderDialog(const QString& caption, QString& folder) = 0;

  // A one-line text input; false when cancelled. `value` holds the proposal and the answer.
  virtual bool InputText(const QString& caption, const QString& prompt, QString& value) = 0;

  // Lets pending window events through (long operations call this between steps).
  virtual void ProcessEvents() = 0;

  // A notice while the GUI thread waits in a call that does not come back (the database engine).
  // Called from another thread, so it must not need the GUI thread; thread-safe. WaitNoticeEnd,
  // called by the thread that waited once its call has returned, withdraws it. The default writes
  // the text to stderr.
  virtual void WaitNotice(const QString& text);
  virtual void WaitNoticeEnd() {}
};

// The services in use. Without an installed implementation a headless one answers every box with
// its default button, writes the texts to stderr and cancels every dialog.
UiServices& Ui();
// Installs `services` (not owned; nullptr restores the headless one). Returns the previous one.
// Ui() may be called from another thread for WaitNotice; installing is done on the GUI thread.
UiServices* SetUiServices(UiServices* services);

// While it lives, boxes that only inform (one "OK" button) are kept instead of shown, and shown in
// their order when it ends; every other call, a question included, goes through at once. Work
// that holds a lock or a transaction other programs may wait for (the start's structure work and
// first writes) decides under it and lets the user read what it found only once it has ended: the
// holder destroys the lock before this. It installs itself over the services in use and puts them
// back when it ends; nested ones hand their boxes to the enclosing one. GUI thread only.
class DeferredMessages final : public UiServices {
public:
  DeferredMessages();
  ~DeferredMessages() override;
  DeferredMessages(const DeferredMessages&) = delete;
  DeferredMessages& operator=(const DeferredMessages&) = delete;

  MsgResult MessageBox(MsgKind kind, const QString& caption, const QString& text, MsgButtons buttons,
                       MsgResult defaultButton) override;
  void Beep() override;
  QString ClipboardText() override;
  void SetClipboardText(const QString& text) override;
  void SetWaitCursor(bool on) override;
  void ShowHint(const QString& text) override;
  bool OpenWithDesktop(const QString& target) override;
  bool OpenFileDialog(const FileDialogRequest& request, QString& fileName) override;
  bool OpenFilesDialog(const FileDialogRequest& request, QStringList& fileNames) override;
  bool SaveFileDialog(const FileDialogRequest& request, QString& fileName) override;
  bool SelectFolderDialog(const QString& caption, QString& folder) override;
  bool InputText(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override;
  void WaitNotice(const QString& text) override;
  void WaitNoticeEnd() override;

private:
  struct Box {
    MsgKind kind;
    QString caption;
    QString text;
  };
  UiServices& next() const;

  UiServices* m_previous; // what was installed before (nullptr: the headless services)
  QList<Box> m_boxes;
};

} // namespace quendrel::base
