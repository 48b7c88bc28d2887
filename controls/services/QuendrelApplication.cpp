#include "controls/services/QuendrelApplication.h"

#include "base/core/Exceptions.h"
#include "base/core/UiServices.h"

#include <exception>

namespace quendrel::controls {

namespace {

void showError(const QString& text) {
  try {
    base::Ui().Beep();
    base::Ui().MessageBox(base::MsgKind::Error, QStringLiteral("Fehler"), text, base::MsgButtons::Ok,
                          base::MsgResult::Ok);
  } catch (...) {
    // A failing box must not take the program down with it.
  }
}

} // namespace

void ShowCurrentException() {
  try {
    throw;
  } catch (const base::EAbort&) {
  } catch (const base::EProgrammEnde&) {
  } catch (const base::Exception& e) {
    showError(e.message());
  } catch (const std::exception& e) {
    showError(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    showError(QStringLiteral("Unbekannter Fehler"));
  }
}

QuendrelApplication::QuendrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuendrelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const base::EProgrammEnde& e) {
    // Every running event loop ends; the main loop returns the code, and the closing path runs.
    QCoreApplication::exit(e.ExitCode);
  } catch (...) {
    ShowCurrentException();
  }
  return false;
}

} // namespace quendrel::controls
