/*
 * Drives QtProgress through starts, steps and stops and reads the result off the one shared
 * TqlxTacho window, found through static accessors. Each Start adds a run and each Stop ends the
 * innermost one, and the window goes with the last. The ProgressRun tests swap the window for a
 * recording fake and compare its joined log, which shows order and number of calls in one string.
 * The last two tests work as a pair: one starts the other in a child process, because that one
 * ends its whole process.
 */
#include "controls/progress/QtProgress.h"

#include "controls/progress/ql7_Tacho.h"
#include "controls/services/SignalBeenden.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace quendrel::controls {
namespace {

// No tacho window may survive a test.
class QtProgressTest : public ::testing::Test {
protected:
  test::RecordingUi ui;

  // Runs after the locals of the test body are destroyed, so it also checks what the destructor of
  // a QtProgress leaves behind. The depth is -1 without a tacho, 0 with one and 1 with a second
  // one nested in it.
  ~QtProgressTest() override {
    EXPECT_EQ(nullptr, TqlxTacho::Fenster());
    EXPECT_EQ(-1, TqlxTacho::Verschachtelung());
  }
  static QWidget* Fenster() { return TqlxTacho::Fenster(); }
  // Gives a placeholder when no window is open, so a failed comparison prints readable text
  // instead of dereferencing null.
  static QString Titel() { return Fenster() ? Fenster()->windowTitle() : QStringLiteral("<kein Fenster>"); }
  // The label of position, maximum and percentage (the topmost one).
  static QString Stand() {
    // The order of findChildren says nothing about the layout, hence the sort by y. A window must
    // be open here; without any label the result is an empty string.
    QList<QLabel*> labels = Fenster()->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    return labels.value(0) ? labels.value(0)->text() : QString();
  }
  static QProgressBar* Balken() { return Fenster()->findChild<QProgressBar*>(); }
};

TEST_F(QtProgressTest, NestedRunsShareTheWindowAndItsCancelButtonCancelsBoth) {
  QtProgress progress;
  progress.Start(10, QStringLiteral("Import"));
  ASSERT_NE(nullptr, Fenster());
  EXPECT_TRUE(Fenster()->isVisible());
  EXPECT_EQ(QStringLiteral("Import"), Titel());
  for (int i = 0; i < 3; ++i)
    progress.Step();
  EXPECT_EQ(QStringLiteral("3 / 10 = 30,00 %"), Stand());
  EXPECT_EQ(3, Balken()->value());

  QWidget* fenster = Fenster();
  // The same object opens a second run: Runs() goes to 2, but the window and its title stay those
  // of the first.
  progress.Start(0, QStringLiteral("Datei"));
  EXPECT_EQ(2, progress.Runs());
  EXPECT_EQ(fenster, Fenster());
  EXPECT_EQ(1, TqlxTacho::Verschachtelung());
  // The inner run counts without drawing, as a nested tacho does.
  progress.Step(QStringLiteral("a.txt"));
  EXPECT_EQ(QStringLiteral("Import"), Titel());
  EXPECT_EQ(QStringLiteral("3 / 10 = 30,00 %"), Stand());
  EXPECT_FALSE(progress.Cancelled());

  QPushButton* abbruch = Fenster()->findChild<QPushButton*>();
  ASSERT_NE(nullptr, abbruch);
  // The answer has to be queued before the click, because the question is asked and answered
  // inside mouseClick.
  ui.boxAnswers.push_back(base::MsgResult::Yes);
  QTest::mouseClick(abbruch, Qt::LeftButton);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?"), ui.boxes[0].text);
  EXPECT_TRUE(progress.Cancelled());
  EXPECT_FALSE(abbruch->isEnabled());

  // Ends only the inner run. The cancellation belongs to both, so the outer run still reports it.
  progress.Stop();
  EXPECT_EQ(0, TqlxTacho::Verschachtelung());
  EXPECT_TRUE(progress.Cancelled());
  // The outer run goes on from its own 3 to 4 of 10; the step of the inner run was not added to
  // it.
  progress.Step();
  EXPECT_EQ(QStringLiteral("4 / 10 = 40,00 %"), Stand());
  progress.Stop();
  EXPECT_EQ(nullptr, Fenster());
  // Without a run every call is harmless and nothing is cancelled.
  progress.Stop();
  progress.Step(QStringLiteral("x"));
  progress.SetCount(3);
  progress.SetText(QStringLiteral("y"));
  EXPECT_FALSE(progress.Cancelled());
  EXPECT_EQ(nullptr, Fenster());
  // Still the one cancel question: no Stop has put up a message of its own.
  EXPECT_EQ(1u, ui.boxes.size());
}

TEST_F(QtProgressTest, UnknownCountRunsTheBarAndTextsBecomeTheTitle) {
  QtProgress progress;
  progress.Start(0);
  EXPECT_EQ(QStringLiteral("Bitte warten..."), Titel());
  // Minimum and maximum both 0 is how QProgressBar shows a busy bar without a known end.
  EXPECT_EQ(0, Balken()->minimum());
  EXPECT_EQ(0, Balken()->maximum());

  progress.SetCount(4);
  EXPECT_EQ(4, Balken()->maximum());
  EXPECT_EQ(0, Balken()->value());
  EXPECT_EQ(QStringLiteral("Bitte warten..."), Titel());
  // A step with a text does two things, it renames the window and counts: 1 of 4 is 25,00 %.
  progress.Step(QStringLiteral("Artikel"));
  EXPECT_EQ(QStringLiteral("Artikel"), Titel());
  EXPECT_EQ(QStringLiteral("1 / 4 = 25,00 %"), Stand());

  // SetText changes the title alone; the bar stays at 1.
  progress.SetText(QStringLiteral("Preise"));
  EXPECT_EQ(QStringLiteral("Preise"), Titel());
  EXPECT_EQ(1, Balken()->value());
  // A new count starts from 0 and keeps the title.
  progress.SetCount(8);
  EXPECT_EQ(QStringLiteral("Preise"), Titel());
  EXPECT_EQ(0, Balken()->value());
  progress.Step();
  EXPECT_EQ(QStringLiteral("1 / 8 = 12,50 %"), Stand());
  // Going back to 0 makes the bar a busy one again in the middle of the run.
  progress.SetCount(0);
  EXPECT_EQ(0, Balken()->maximum());
  progress.Stop();
}

TEST_F(QtProgressTest, InstalledProgressRunLeftByAnExceptionClosesTheWindow) {
  QtProgress progress;
  // Declared after progress and before the run, so the run ends first, then the installation, then
  // the progress itself.
  test::ScopedProgress installed(progress);
  try {
    base::ProgressRun run(5, QStringLiteral("Rechnen"));
    ASSERT_NE(nullptr, Fenster());
    EXPECT_EQ(QStringLiteral("Rechnen"), Titel());
    run.Step();
    throw std::runtime_error("Fehler");
  } catch (const std::runtime_error&) {
  }
  // Unwinding destroys the run before the handler is entered, so its Stop has already reached
  // progress here.
  EXPECT_EQ(0, progress.Runs());
}

TEST_F(QtProgressTest, DestroyingTheProgressStopsItsOpenRuns) {
  auto progress = std::make_unique<QtProgress>();
  progress->Start(3, QStringLiteral("Außen"));
  progress->Start(3, QStringLiteral("Innen"));
  // Two runs are open, depth 1. The destructor has to end both; the fixture then expects depth -1
  // and no window.
  progress.reset();
}

// ProgressRun over the recording fake: the run ends exactly once, however it is left.
TEST(ProgressRun, EndsOnceAndIgnoresCallsAfterItsStop) {
  struct Case {
    const char* name;
    bool stopEarly;
    bool throwOut;
  };
  const Case cases[] = {
      {"left normally", false, false},
      {"left by an exception", false, true},
      {"stopped early, then stepped and stopped again", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::RecordingProgress recorded;
    try {
      // Lives inside the try block so that its destructor has logged the final Stop before the log
      // is compared.
      base::ProgressRun run(recorded, 3, QStringLiteral("Titel"));
      run.Step(QStringLiteral("a"));
      run.SetText(QStringLiteral("x"));
      run.SetCount(5);
      run.Step();
      if (c.throwOut)
        throw std::runtime_error("Fehler");
      if (c.stopEarly) {
        run.Stop();
        run.Step(QStringLiteral("danach"));
        run.Stop();
        EXPECT_FALSE(run.Cancelled());
      }
    } catch (const std::runtime_error&) {
    }
    // One expected log serves all three cases: "Stop" stands there once, and the step "danach"
    // made after an early Stop is missing.
    EXPECT_EQ(QStringLiteral("Start 3 Titel|Step a|Text x|SetCount 5|Step|Stop"), recorded.Joined());
    EXPECT_EQ(0, recorded.depth);
  }
}

TEST(ProgressRun, AsksTheInstalledProgressAndWithoutOneNothingIsCancelled) {
  {
    // No progress is installed here, so the run has nothing to report to and must still accept
    // steps.
    base::ProgressRun headless(3);
    headless.Step();
    EXPECT_FALSE(headless.Cancelled());
  }
  test::RecordingProgress recorded;
  // The fake reports a cancel from the second step on: false after the first, true after the
  // second.
  recorded.cancelAfter = 2;
  {
    test::ScopedProgress installed(recorded);
    base::ProgressRun run(4);
    run.Step();
    EXPECT_FALSE(run.Cancelled());
    run.Step();
    EXPECT_TRUE(run.Cancelled());
  }
  EXPECT_NE(&recorded, &base::Progress());
  EXPECT_EQ(QStringLiteral("Start 4|Step|Step|Stop"), recorded.Joined());
}

// The child: a run is active when the program is asked to end (as SIGTERM does).
TEST(QtProgressKind, Beenden) {
  // Without this guard a normal run of all tests would reach std::exit below and end there.
  if (!qEnvironmentVariableIsSet("QUENDREL_PROGRESS_KIND"))
    GTEST_SKIP() << "runs only as the child of QtProgress.AProgramAskedToEndCancelsItsRunningWork";
  test::RecordingUi ui;
  QtProgress progress;
  std::printf("OHNE LAUF %d\n", int(progress.Cancelled()));
  progress.Start(0, QStringLiteral("Datenbank wird geprüft"));
  std::printf("VORHER %d\n", int(progress.Cancelled()));
  BeendenAnfordern();
  std::printf("NACHHER %d\n", int(progress.Cancelled()));
  progress.Stop();
  std::fflush(stdout);
  // Ends the process without destroying the locals, so the explicit Stop above is what closes the
  // run.
  std::exit(0);
}

// A program asked to end cancels its running work (the check of the database after an unclean
// end, an import), which would otherwise hold the end up; an ending program is a process of its
// own, so the child shows it.
TEST(QtProgress, AProgramAskedToEndCancelsItsRunningWork) {
  QProcess kind;
  // The name must match the child test above exactly, and the variable is what lets it get past
  // its skip.
  test::StartTestChild(kind, QStringLiteral("QtProgressKind.Beenden"), {{QStringLiteral("QUENDREL_PROGRESS_KIND"), QStringLiteral("1")}});
  const QString ausgabe = test::ChildOutputUntil(kind, QStringLiteral("NACHHER"));
  ASSERT_TRUE(test::ChildEnds(kind, 120000));
  // Searches for the three lines instead of comparing everything, since the test framework writes
  // its own output around them. Only the last value is 1: neither a missing run nor a merely
  // started one counts as cancelled.
  EXPECT_TRUE(ausgabe.contains(QStringLiteral("OHNE LAUF 0\nVORHER 0\nNACHHER 1"))) << ausgabe.toStdString();
}

} // namespace
} // namespace quendrel::controls
