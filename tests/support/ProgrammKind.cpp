/*
 * Runs the program's start in this process with recorded message boxes and a fixed clock, and
 * prints what happens as lines on stdout. Progress and open boxes are printed as they occur, the
 * recorded boxes and the exit code at the end. On request, a substitute progress cancels the run
 * or raises a signal at a chosen point of the database check. The process ends with the program's
 * exit code, so control does not come back to the caller.
 */
#include "tests/support/ProgrammKind.h"

#include "app/data/common/dm_OT.h"
#include "app/main/ProgrammStart.h"
#include "app/main/am_Main.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "controls/services/SignalBeenden.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace quendrel::test {

namespace {

// Sends the process a signal as the check of the database begins (its validation, or the first
// step of its copy) and, as the program's own progress does, counts a requested end as a cancel.
class SignalProgress : public RecordingProgress {
public:
  // A signal number of 0 means that none is sent at that point.
  SignalProgress(int signal, int signalBeiKopie, bool melden)
      : m_signal(signal), m_signalBeiKopie(signalBeiKopie), m_melden(melden) {}
  void Start(int count, const QString& text) override {
    RecordingProgress::Start(count, text);
    // Arms the signal for the first step only when the run starts with the check's text; a later
    // SetText disarms it.
    m_kopie = text == QStringLiteral("Datenbank wird geprüft");
    melden(text);
  }
  // The check's copy steps before its validation sets the run's text.
  void Step(const QString& text) override {
    RecordingProgress::Step(text);
    if (m_kopie && m_signalBeiKopie != 0) {
      // Cleared before the signal, so that later steps do not send it again when the process
      // survives it.
      m_kopie = false;
      std::raise(m_signalBeiKopie);
    }
  }
  void SetText(const QString& text) override {
    RecordingProgress::SetText(text);
    m_kopie = false;
    // Reported before the signal, which may end the process at once.
    melden(text);
    if (m_signal != 0 && text == QStringLiteral("Datenbank wird geprüft"))
      std::raise(m_signal);
  }
  bool Cancelled() const override {
    // Pending events run first, so a request to end that arrives through the event loop counts in
    // this very answer.
    QCoreApplication::processEvents();
    return controls::BeendenAngefordert() || RecordingProgress::Cancelled();
  }

private:
  void melden(const QString& text) const {
    if (!m_melden)
      return;
    // A carriage return becomes "|" so that one text stays one line: "A\rB" is printed as
    // "FORTSCHRITT A|B".
    std::printf("FORTSCHRITT %s\n", QString(text).replace(QLatin1Char('\r'), QLatin1Char('|')).toUtf8().constData());
    // Output to a pipe is buffered and would be lost if a signal killed the process.
    std::fflush(stdout);
  }

  int m_signal;
  int m_signalBeiKopie;
  bool m_kopie = false;
  bool m_melden;
};

// A box that stays open until a file exists, the window's events going on meanwhile.
class KindUi : public RecordingUi {
public:
  // With an empty path the box does not wait.
  explicit KindUi(QString offenBis) : m_offenBis(std::move(offenBis)) {}
  base::MsgResult MessageBox(base::MsgKind kind, const QString& caption, const QString& text, base::MsgButtons buttons,
                             base::MsgResult defaultButton) override {
    if (!m_offenBis.isEmpty()) {
      std::printf("BOX-OFFEN %s\n", QString(text).replace(QLatin1Char('\r'), QLatin1Char('|')).toUtf8().constData());
      std::fflush(stdout);
      // The wait has no time limit: whoever reads the BOX-OFFEN line has to create the file.
      while (!QFileInfo::exists(m_offenBis)) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
      }
    }
    return RecordingUi::MessageBox(kind, caption, text, buttons, defaultButton);
  }

private:
  QString m_offenBis;
};

} // namespace

void ProgrammKindStarten(const QString& programm, const ProgrammKindOptionen& optionen) {
  KindUi ui(optionen.boxOffenBis);
  SignalProgress progress(optionen.signalBeiPruefung, optionen.signalBeiKopie, optionen.fortschrittMelden);
  // Declared outside the condition below, so that the substitute stays in place during the whole
  // program start.
  std::unique_ptr<ScopedProgress> eingesetzt;
  if (optionen.abbrechen)
    progress.cancelAfter = 0;
  if (optionen.signalBeiPruefung == SIGTERM || optionen.signalBeiKopie == SIGTERM || optionen.fortschrittMelden)
    controls::InstallSignalBeenden();
  if (optionen.abbrechen || optionen.signalBeiPruefung != 0 || optionen.signalBeiKopie != 0 ||
      optionen.fortschrittMelden)
    eingesetzt = std::make_unique<ScopedProgress>(progress);
  // Set before the program starts, so that its dates do not depend on the day of the test run.
  base::SetClock(std::make_shared<base::FixedClock>(base::FromQDate(QDate(2024, 3, 1)) + 0.5));
  base::InitSystemdatum();
  base::SetStartParameters({});
  if (!optionen.druckvorlagen.isEmpty())
    app_data::dmOT().SetProgrammDruckvorlagenDir(optionen.druckvorlagen);
  bool hauptfenster = false;
  // The function is passed in for the main window's stage; if the start ends before calling it,
  // `hauptfenster` stays false and 0 is reported.
  const int code = app::Programmstart(programm, [&] {
    QTimer pruefer;
    // Looks every 50 ms while the main window's event loop runs. Once seen, the window is not
    // reported again; without an `endeDatei` the same tick also quits, otherwise the first tick
    // that finds the file.
    QObject::connect(&pruefer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (!hauptfenster && qobject_cast<app::Tam_Main*>(w) && w->isVisible()) {
          hauptfenster = true;
          std::printf("HAUPTFENSTER 1\n");
          std::fflush(stdout);
        }
      if (hauptfenster && (optionen.endeDatei.isEmpty() || QFileInfo::exists(optionen.endeDatei)))
        QCoreApplication::quit();
    });
    pruefer.start(50);
    return app::HauptfensterAusfuehren();
  });
  if (!hauptfenster)
    std::printf("HAUPTFENSTER 0\n");
  for (const RecordedBox& box : ui.boxes)
    std::printf("%s\n", BoxReportLine(box.text).toUtf8().constData());
  std::printf("ENDE %d\n", code);
  std::fflush(stdout);
  // Ends the process without destroying this function's local objects, so the substitutes are not
  // taken back.
  std::exit(code);
}

} // namespace quendrel::test
