#include "controls/services/QtUiServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace quendrel::controls {

namespace {

QMessageBox::StandardButton toQt(base::MsgResult r) {
  switch (r) {
  case base::MsgResult::Ok: return QMessageBox::Ok;
  case base::MsgResult::Cancel: return QMessageBox::Cancel;
  case base::MsgResult::Yes: return QMessageBox::Yes;
  case base::MsgResult::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

} // namespace

base::MsgResult QtUiServices::MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                                         base::MsgButtons buttons, base::MsgResult defaultButton) {
  QMessageBox box(QApplication::activeWindow());
  switch (kind) {
  case base::MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
  case base::MsgKind::Information: box.setIcon(QMessageBox::Information); break;
  case base::MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
  case base::MsgKind::Question: box.setIcon(QMessageBox::Question); break;
  }
  box.setWindowTitle(caption);
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box.setText(t);
  QMessageBox::StandardButtons set;
  switch (buttons) {
  case base::MsgButtons::Ok: set = QMessageBox::Ok; break;
  case base::MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
  case base::MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
  case base::MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
  }
  box.setStandardButtons(set);
  box.setDefaultButton(toQt(defaultButton));
  if (buttons == base::MsgButtons::YesNo)
    box.setEscapeButton(QMessageBox::No);
  switch (box.exec()) {
  case QMessageBox::Yes: return base::MsgResult::Yes;
  case QMessageBox::No: return base::MsgResult::No;
  case QMessageBox::Cancel: return base::MsgResult::Cancel;
  default: return buttons == base::MsgButtons::Ok ? base::MsgResult::Ok
         : buttons == base::MsgButtons::YesNo      ? base::MsgResult::No
                                                   : base::MsgResult::Cancel;
  }
}

void QtUiServices::Beep() {
  QApplication::beep();
}

QString QtUiServices::ClipboardText() {
  return QGuiApplication::clipboard()->text();
}

void QtUiServices::SetClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

void QtUiServices::SetWaitCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtUiServices::ShowHint(const QString&) {}

bool QtUiServices::OpenWithDesktop(const QString& target) {
  QUrl url = QUrl::fromUserInput(target);
  return QDesktopServices::openUrl(url);
}

bool QtUiServices::OpenFileDialog(const base::FileDialogRequest& r, QString& fileName) {
  QString f = QFileDialog::getOpenFileName(QApplication::activeWindow(), r.caption,
                                           r.fileName.isEmpty() ? r.folder : r.folder + QLatin1Char('/') + r.fileName,
                                           r.filter);
  if (f.isEmpty())
    return false;
  fileName = f;
  return true;
}

bool QtUiServices::OpenFilesDialog(const base::FileDialogRequest& r, QStringList& fileNames) {
  QStringList f = QFileDialog::getOpenFileNames(QApplication::activeWindow(), r.caption, r.folder, r.filter);
  if (f.isEmpty())
    return false;
  fileNames = f;
  return true;
}

bool QtUiServices::SaveFileDialog(const base::FileDialogRequest& r, QString& fileName) {
  QFileDialog dlg(QApplication::activeWindow(), r.caption, r.folder, r.filter);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  if (!r.fileName.isEmpty())
    dlg.selectFile(r.fileName);
  if (!r.defaultSuffix.isEmpty())
    dlg.setDefaultSuffix(r.defaultSuffix);
  if (!r.askOverwrite)
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
    return false;
  fileName = dlg.selectedFiles().first();
  return true;
}

bool QtUiServices::SelectFolderDialog(const QString& caption, QString& folder) {
  QString f = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
  if (f.isEmpty())
    return false;
  folder = f;
  return true;
}

bool QtUiServices::InputText(const QString& caption, const QString& prompt, QString& value) {
  bool ok = false;
  QString t = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (!ok)
    return false;
  value = t;
  return true;
}

void QtUiServices::ProcessEvents() {
  QCoreApplication::processEvents();
}

} // namespace quendrel::controls
