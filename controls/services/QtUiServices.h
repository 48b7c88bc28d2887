#pragma once

// The UI services over Qt Widgets: message boxes, clipboard, cursor, desktop, dialogs.

#include "base/core/UiServices.h"

namespace quendrel::controls {

class QtUiServices : public base::UiServices {
public:
  base::MsgResult MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                             base::MsgButtons buttons, base::MsgResult defaultButton) override;
  void Beep() override;
  QString ClipboardText() override;
  void SetClipboardText(const QString& text) override;
  void SetWaitCursor(bool on) override;
  void ShowHint(const QString& text) override;
  bool OpenWithDesktop(const QString& target) override;
  bool OpenFileDialog(const base::FileDialogRequest& request, QString& fileName) override;
  bool OpenFilesDialog(const base::FileDialogRequest& request, QStringList& fileNames) override;
  bool SaveFileDialog(const base::FileDialogRequest& request, QString& fileName) override;
  bool SelectFolderDialog(const QString& caption, QString& folder) override;
  bool InputText(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override;
};

} // namespace quendrel::controls
