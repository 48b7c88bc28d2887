#pragma once

// The program's application object. Every event passes through notify(), which catches every
// exception so that none crosses the Qt event loop: the silent abort (base::EAbort) ends its
// operation without a word, base::EProgrammEnde ends every running event loop with its exit code
// (the main loop returns it), every other exception is shown in the error box.

#include <QApplication>

namespace quendrel::controls {

class QuendrelApplication : public QApplication {
  Q_OBJECT

public:
  QuendrelApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the exception being handled (call inside a catch block): nothing for base::EAbort and
// base::EProgrammEnde, the
// error box with its message for any other. Never throws. For code that runs outside the event
// loop, such as the start-up in main().
void ShowCurrentException();

} // namespace quendrel::controls
