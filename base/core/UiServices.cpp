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
  QString m_clipboard;
};

HeadlessUi& headless() {
  static HeadlessUi ui;
  return ui;
}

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

} // namespace quendrel::base
