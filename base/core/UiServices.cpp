/*
 * Routes user interface calls through one atomic pointer, with a headless object standing in while
 * it is null. DeferredMessages puts itself into that pointer on construction and remembers what it
 * displaced; boxes with only an OK button queue up in it, other calls pass on to the displaced
 * services. On destruction it restores the pointer and then replays the queue. Nested instances
 * must end in reverse order of construction, or the pointer is set back to the wrong object.
 */
#include "base/core/UiServices.h"

#include <atomic>
#include <cstdio>

namespace quendrel::base {

namespace {

class HeadlessUi final : public UiServices {
public:
  MsgResult MessageBox(MsgKind, const QString& caption, const QString& text, MsgButtons,
                       MsgResult defaultButton) override {
    QString t = text;
    // A bare carriage return would send a terminal back to the line start and overwrite the text;
    // "A\rB" is printed as two lines.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), t.toLocal8Bit().constData());
    return defaultButton;
  }
  void Beep() override {}
  QString ClipboardText() override { return m_clipboard; }
  void SetClipboardText(const QString& text) override { m_clipboard = text; }
  void SetWaitCursor(bool) override {}
  void ShowHint(const QString&) override {}
  bool OpenWithDesktop(const QString&) override { return false; }
  bool OpenFileDialog(const FileDialogRequest&, QString&) override { return false; }
  bool OpenFilesDialog(const FileDialogRequest&, QStringList&) override { return false; }
  bool SaveFileDialog(const FileDialogRequest&, QString&) override { return false; }
  bool SelectFolderDialog(const QString&, QString&) override { return false; }
  bool InputText(const QString&, const QString&, QString&) override { return false; }
  void ProcessEvents() override {}

private:
  // Held in memory only, so text set here can be read back without a desktop clipboard.
  QString m_clipboard;
};

HeadlessUi& headless() {
  static HeadlessUi ui;
  return ui;
}

// Atomic because another thread may call Ui() for WaitNotice. It covers the pointer only: the
// installer must keep the object alive while it can still be in use.
std::atomic<UiServices*> g_services{nullptr};

} // namespace

void UiServices::WaitNotice(const QString& text) {
  QString t = text;
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
  std::fflush(stderr);
}

UiServices& Ui() {
  UiServices* services = g_services.load();
  return services ? *services : headless();
}

UiServices* SetUiServices(UiServices* services) {
  return g_services.exchange(services);
}

DeferredMessages::DeferredMessages() : m_previous(SetUiServices(this)) {}

DeferredMessages::~DeferredMessages() {
  // Must come before the loop: with this object still installed, Ui().MessageBox would append to
  // m_boxes during the iteration and show nothing. If an enclosing instance is restored, the boxes
  // join its queue.
  SetUiServices(m_previous);
  for (const Box& box : m_boxes) {
    try {
      Ui().MessageBox(box.kind, box.caption, box.text, MsgButtons::Ok, MsgResult::Ok);
    } catch (...) {
      // A box that cannot be shown is lost; the work it reported on is done either way.
    }
  }
}

// Uses m_previous and not Ui(), which would normally return this object and recurse without end.
UiServices& DeferredMessages::next() const {
  return m_previous ? *m_previous : headless();
}

MsgResult DeferredMessages::MessageBox(MsgKind kind, const QString& caption, const QString& text, MsgButtons buttons,
                                       MsgResult defaultButton) {
  // A choice needs its answer now, so a YesNo box raised after a queued OK box is shown before it.
  if (buttons != MsgButtons::Ok)
    return next().MessageBox(kind, caption, text, buttons, defaultButton);
  m_boxes.append({kind, caption, text});
  return MsgResult::Ok;
}

void DeferredMessages::Beep() { next().Beep(); }
QString DeferredMessages::ClipboardText() { return next().ClipboardText(); }
void DeferredMessages::SetClipboardText(const QString& text) { next().SetClipboardText(text); }
void DeferredMessages::SetWaitCursor(bool on) { next().SetWaitCursor(on); }
void DeferredMessages::ShowHint(const QString& text) { next().ShowHint(text); }
bool DeferredMessages::OpenWithDesktop(const QString& target) { return next().OpenWithDesktop(target); }
bool DeferredMessages::OpenFileDialog(const FileDialogRequest& request, QString& fileName) {
  return next().OpenFileDialog(request, fileName);
}
bool DeferredMessages::OpenFilesDialog(const FileDialogRequest& request, QStringList& fileNames) {
  return next().OpenFilesDialog(request, fileNames);
}
bool DeferredMessages::SaveFileDialog(const FileDialogRequest& request, QString& fileName) {
  return next().SaveFileDialog(request, fileName);
}
bool DeferredMessages::SelectFolderDialog(const QString& caption, QString& folder) {
  return next().SelectFolderDialog(caption, folder);
}
bool DeferredMessages::InputText(const QString& caption, const QString& prompt, QString& value) {
  return next().InputText(caption, prompt, value);
}
void DeferredMessages::ProcessEvents() { next().ProcessEvents(); }
void DeferredMessages::WaitNotice(const QString& text) { next().WaitNotice(text); }
void DeferredMessages::WaitNoticeEnd() { next().WaitNoticeEnd(); }

} // namespace quendrel::base
