#include "controls/services/QtUiServices.h"

#include "controls/services/SignalBeenden.h"
#include "controls/services/WarteHinweis.h"

#include "base/sys/ql7_sys.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <exception>
#include <unistd.h>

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

bool hasButton(base::MsgButtons buttons, base::MsgResult r) {
  switch (buttons) {
  case base::MsgButtons::Ok: return r == base::MsgResult::Ok;
  case base::MsgButtons::OkCancel: return r == base::MsgResult::Ok || r == base::MsgResult::Cancel;
  case base::MsgButtons::YesNo: return r == base::MsgResult::Yes || r == base::MsgResult::No;
  case base::MsgButtons::YesNoCancel: return r != base::MsgResult::Ok;
  }
  return false;
}

// What a box closed without a button answers: OK, No in a yes/no box, else Cancel.
base::MsgResult closedAnswer(base::MsgButtons buttons) {
  return buttons == base::MsgButtons::Ok      ? base::MsgResult::Ok
       : buttons == base::MsgButtons::YesNo   ? base::MsgResult::No
                                              : base::MsgResult::Cancel;
}

// The answer of a box while the program ends: its default button when it has it.
base::MsgResult endingAnswer(base::MsgButtons buttons, base::MsgResult defaultButton) {
  return hasButton(buttons, defaultButton) ? defaultButton : closedAnswer(buttons);
}

// What xdg-open is given: an existing file or folder as its absolute path, anything else as a URL.
QString desktopArgument(const QString& target) {
  const QFileInfo info(target);
  if (info.exists())
    return info.absoluteFilePath();
  return QUrl::fromUserInput(target).toString();
}

bool openerFailed(const QProcess& process) {
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() != 0;
}

} // namespace

void QtUiServices::WaitNotice(const QString& text) {
  base::UiServices::WaitNotice(text);
  if (m_programm.isEmpty())
    return;
  const pid_t box = WarteHinweisStarten(m_programm, ::getpid(), text);
  std::lock_guard<std::mutex> lock(m_hinweisMutex);
  m_hinweis = box;
}

void QtUiServices::WaitNoticeEnd() {
  std::lock_guard<std::mutex> lock(m_hinweisMutex);
  if (m_hinweis > 0)
    ::kill(m_hinweis, SIGTERM);
  m_hinweis = 0;
}

QString MitZeilenumbruechen(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

QWidget* QtUiServices::DialogParent() const {
  if (m_mainWindow)
    return m_mainWindow;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible())
      return w;
  return QApplication::activeWindow();
}

base::MsgResult QtUiServices::MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                                         base::MsgButtons buttons, base::MsgResult defaultButton) {
  if (BeendenAngefordert()) {
    // Nobody is left to answer; the text goes to stderr instead of being lost.
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(MitZeilenumbruechen(text)));
    return endingAnswer(buttons, defaultButton);
  }
  QMessageBox box(DialogParent());
  switch (kind) {
  case base::MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
  case base::MsgKind::Information: box.setIcon(QMessageBox::Information); break;
  case base::MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
  case base::MsgKind::Question: box.setIcon(QMessageBox::Question); break;
  }
  box.setWindowTitle(caption);
  box.setText(MitZeilenumbruechen(text));
  QMessageBox::StandardButtons set;
  switch (buttons) {
  case base::MsgButtons::Ok: set = QMessageBox::Ok; break;
  case base::MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
  case base::MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
  case base::MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
  }
  box.setStandardButtons(set);
  // Only the button of the default result is the default one. When the result names no button of
  // the box, Qt's button box marks its accept button, so Return still closes an OK box.
  auto* standard = qobject_cast<QPushButton*>(box.button(toQt(defaultButton)));
  for (QAbstractButton* b : box.buttons())
    if (auto* p = qobject_cast<QPushButton*>(b)) {
      p->setAutoDefault(p == standard);
      p->setDefault(p == standard);
    }
  if (standard)
    box.setDefaultButton(standard);
  if (buttons == base::MsgButtons::YesNo)
    box.setEscapeButton(QMessageBox::No);
  switch (box.exec()) {
  case QMessageBox::Ok: return base::MsgResult::Ok;
  case QMessageBox::Yes: return base::MsgResult::Yes;
  case QMessageBox::No: return base::MsgResult::No;
  case QMessageBox::Cancel: return base::MsgResult::Cancel;
  default:
    // No button: closed, or its loop ended because the program ends.
    return BeendenAngefordert() ? endingAnswer(buttons, defaultButton) : closedAnswer(buttons);
  }
}

void QtUiServices::Beep() {
  if (!BeendenAngefordert())
    QApplication::beep();
}

QString QtUiServices::ClipboardText() {
  return QGuiApplication::clipboard()->text();
}

void QtUiServices::SetClipboardText(const QString& text) {
  // The program's texts end their lines with "\r" or "\r\n"; on this platform lines end with "\n".
  QGuiApplication::clipboard()->setText(MitZeilenumbruechen(text));
}

void QtUiServices::SetWaitCursor(bool on) {
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void QtUiServices::ShowHint(const QString& text) {
  auto* main = qobject_cast<QMainWindow*>(DialogParent());
  if (!main)
    return;
  if (QStatusBar* bar = main->findChild<QStatusBar*>()) {
    if (text.isEmpty())
      bar->clearMessage();
    else
      bar->showMessage(text);
  }
}

bool QtUiServices::OpenWithDesktop(const QString& target) {
  if (BeendenAngefordert())
    return false;
  // xdg-open itself, not QDesktopServices: that reports nothing when xdg-open fails, so a file that
  // no program can open went unreported. It is not waited for: without a desktop environment
  // xdg-open runs the viewer in the foreground until the viewer is closed. Its end comes through
  // the event loop, however late. The process belongs to the application, so one still running at
  // the program's end is killed then and reports nothing.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(QStringLiteral("xdg-open"));
  process->setArguments({desktopArgument(target)});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process->start();
  if (!process->waitForStarted()) {
    std::fprintf(stderr, "xdg-open: %s\n", qPrintable(process->errorString()));
    delete process;
    return false;
  }
  QObject::connect(process, &QProcess::finished, process, [process, target] {
    process->deleteLater();
    if (!openerFailed(*process))
      return;
    // The caller was told it opened, so the box ShellExecuteOpen shows for a file no program opens
    // comes from here. While the program ends, MessageBox shows nothing and writes it to stderr.
    try {
      base::ShellExecuteFehlerMeldung(target, 31);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "xdg-open: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "xdg-open: unknown exception while reporting its failure\n");
    }
  });
  return true;
}

bool QtUiServices::OpenFileDialog(const base::FileDialogRequest& r, QString& fileName) {
  if (BeendenAngefordert())
    return false;
  QString f = QFileDialog::getOpenFileName(DialogParent(), r.caption, DateiDialogStart(r.folder, r.fileName), r.filter);
  if (f.isEmpty())
    return false;
  fileName = f;
  return true;
}

QString DateiDialogStart(const QString& folder, const QString& fileName) {
  if (fileName.isEmpty())
    return folder;
  // A name that carries its own folder is taken as it is; prefixing the start folder again would
  // point the dialog to a folder that does not exist.
  if (folder.isEmpty() || QFileInfo(fileName).isAbsolute())
    return fileName;
  return QDir(folder).filePath(fileName);
}

bool QtUiServices::OpenFilesDialog(const base::FileDialogRequest& r, QStringList& fileNames) {
  if (BeendenAngefordert())
    return false;
  QStringList f = QFileDialog::getOpenFileNames(DialogParent(), r.caption, r.folder, r.filter);
  if (f.isEmpty())
    return false;
  fileNames = f;
  return true;
}

bool QtUiServices::SaveFileDialog(const base::FileDialogRequest& r, QString& fileName) {
  if (BeendenAngefordert())
    return false;
  QFileDialog dlg(DialogParent(), r.caption, r.folder, r.filter);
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
  if (BeendenAngefordert())
    return false;
  QString f = QFileDialog::getExistingDirectory(DialogParent(), caption, folder);
  if (f.isEmpty())
    return false;
  folder = f;
  return true;
}

bool QtUiServices::InputText(const QString& caption, const QString& prompt, QString& value) {
  if (BeendenAngefordert())
    return false;
  bool ok = false;
  QString t = QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
  if (!ok)
    return false;
  value = t;
  return true;
}

void QtUiServices::ProcessEvents() {
  QCoreApplication::processEvents();
}

} // namespace quendrel::controls
