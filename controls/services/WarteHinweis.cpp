/*
 * Starts the running program again as a detached process, passing the waiting process's id and the
 * text, and on the other side recognises such a call and runs a small application with just the
 * box.
 */
#include "controls/services/WarteHinweis.h"

#include "controls/services/DeutscheQtTexte.h"
#include "controls/services/QtUiServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstring>

namespace quendrel::controls {

namespace {
const char cSchalter[] = "--quendrel-wartehinweis=";
}

pid_t WarteHinweisStarten(const QString& programm, pid_t wartender, const QString& text) {
  qint64 pid = 0;
  if (!QProcess::startDetached(programm, {QLatin1String(cSchalter) + QString::number(wartender), text}, QString(), &pid))
    return 0;
  return pid_t(pid);
}

int WarteHinweisAusfuehren(int argc, char** argv) {
  // Exactly two arguments must follow the program name. sizeof counts the terminating zero, hence
  // the - 1 here and where the id is read behind the prefix.
  if (argc != 3 || std::strncmp(argv[1], cSchalter, sizeof cSchalter - 1) != 0)
    return -1;
  const pid_t wartender = pid_t(std::atol(argv[1] + sizeof cSchalter - 1));
  QApplication app(argc, argv);
  DeutscheQtTexteLaden();
  QMessageBox box(QMessageBox::Information, QStringLiteral("Quendrel"), MitZeilenumbruechen(QString::fromLocal8Bit(argv[2])),
                  QMessageBox::Ok);
  // Gone with the program that waits.
  QTimer pruefer;
  QObject::connect(&pruefer, &QTimer::timeout, [&box, wartender] {
    // Signal 0 delivers nothing and only tests whether the process can be signalled.
    if (::kill(wartender, 0) != 0)
      box.reject();
  });
  pruefer.start(1000);
  box.exec();
  return 0;
}

} // namespace quendrel::controls
