/*
 * Checks the tacho, the progress window for work with a known maximum, through its texts, bar,
 * button and closing message. Time comes from a fixed clock that a test moves with At, and every
 * box is recorded and answered from a queue, so nothing waits for a user. All tachos share one
 * static window and one nesting depth: the outermost one draws, nested ones only count. Each test
 * therefore has to stop what it starts, which the fixture verifies at the end.
 */
#include "controls/progress/ql7_Tacho.h"

#include "controls/progress/FortschrittFenster.h"
#include "tests/support/RecordingUi.h"

#include "base/date/ql7_Datum.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace quendrel::controls {
namespace {

constexpr base::TDateTime T0 = 45000.5; // noon of a fixed day

// A fixed clock and a recording UI for every test; no tacho window may survive a test.
class TachoTest : public ::testing::Test {
protected:
  std::shared_ptr<base::FixedClock> clock = std::make_shared<base::FixedClock>(T0);
  test::RecordingUi ui;

  TachoTest() { base::SetClock(clock); }
  ~TachoTest() override {
    base::SetClock(nullptr);
    EXPECT_EQ(nullptr, TqlxTacho::Fenster());
    EXPECT_EQ(-1, TqlxTacho::Verschachtelung());
  }
  // Sets the time as seconds after T0, whatever was set before, so a test can also go back to 0.
  void At(double sekunden) { clock->Set(T0 + sekunden * EineSekunde); }

  // Labels by height: 0 is position and percentage, 1 the remaining and 2 the elapsed time. An
  // index past the end gives null; a window must be open.
  static QLabel* Label(int index) {
    QList<QLabel*> labels = TqlxTacho::Fenster()->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    return index < labels.size() ? labels[index] : nullptr;
  }
  static QPushButton* Knopf() { return TqlxTacho::Fenster()->findChild<QPushButton*>(); }
};

TEST_F(TachoTest, StartAndFiftyStepsShowPositionMaximumAndGermanPercentage) {
  TqlxTacho tacho;
  tacho.Start(QStringLiteral("Import"), 200, true);
  ASSERT_NE(nullptr, TqlxTacho::Fenster());
  for (int i = 0; i < 50; ++i)
    tacho.Skip();
  EXPECT_EQ(QStringLiteral("50 / 200 = 25,00 %"), Label(0)->text());
  EXPECT_EQ(QStringLiteral("Import"), TqlxTacho::Fenster()->windowTitle());
  ASSERT_NE(nullptr, Knopf());
  EXPECT_EQ(QStringLiteral("Abbruch"), Knopf()->text());
  EXPECT_TRUE(Knopf()->isVisible());
  EXPECT_EQ(50, tacho.ProgressBar()->value());
  EXPECT_EQ(Qt::ApplicationModal, TqlxTacho::Fenster()->windowModality());
  // The user cannot close the window.
  EXPECT_FALSE(TqlxTacho::Fenster()->close());
  EXPECT_TRUE(TqlxTacho::Fenster()->isVisible());
  tacho.Stop(false);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TachoTest, NestedTachoShowsNoWindowAndBothCountWhileNothingIsDrawn) {
  TqlxTacho aussen, innen;
  aussen.Start(QStringLiteral("Außen"), 100, false);
  QWidget* fenster = TqlxTacho::Fenster();
  for (int i = 0; i < 10; ++i)
    aussen.Skip();
  // Counting the top-level widgets before and after also reveals an extra window that Fenster()
  // would not return.
  const int fensterVorher = QApplication::topLevelWidgets().size();
  innen.Start(QStringLiteral("Innen"), 10, false);
  EXPECT_EQ(fenster, TqlxTacho::Fenster());
  EXPECT_EQ(fensterVorher, QApplication::topLevelWidgets().size());
  EXPECT_EQ(1, TqlxTacho::Verschachtelung());
  // A nested tacho owns no bar, so callers of ProgressBar() must expect null.
  EXPECT_EQ(nullptr, innen.ProgressBar());
  for (int i = 0; i < 5; ++i)
    aussen.Skip();
  for (int i = 0; i < 3; ++i)
    innen.Skip();
  // Still the state from before the nesting: the five further outer steps are counted but not
  // drawn.
  EXPECT_EQ(QStringLiteral("10 / 100 = 10,00 %"), Label(0)->text());
  EXPECT_EQ(10, aussen.ProgressBar()->value());
  innen.Stop(false);
  EXPECT_EQ(3, innen.Position());
  // The steps taken while nested count: the next one shows 16, not 11.
  aussen.Skip();
  EXPECT_EQ(QStringLiteral("16 / 100 = 16,00 %"), Label(0)->text());
  aussen.Stop(false);
}

TEST_F(TachoTest, RepeatedStopDoesNotBreakTheNextStart) {
  TqlxTacho tacho;
  tacho.Start(QStringLiteral("Eins"), 10, false);
  tacho.Stop(false);
  // Neither this Stop nor WartenAus may lower the depth again. Below -1 the next Start would not
  // arrive at 0, the depth of the tacho that owns the window.
  tacho.Stop(false);
  tacho.WartenAus();
  EXPECT_EQ(-1, TqlxTacho::Verschachtelung());
  tacho.Start(QStringLiteral("Zwei"), 10, false);
  ASSERT_NE(nullptr, TqlxTacho::Fenster());
  EXPECT_TRUE(TqlxTacho::Fenster()->isVisible());
  tacho.Stop(false);
}

TEST_F(TachoTest, CancelQuestionAndStopTexts) {
  // The closing message follows the cancel flag, not the click: only a Yes turns "beendet" into
  // "abgebrochen", and a No leaves the button usable.
  struct Case {
    const char* name;
    bool druecken;
    base::MsgResult antwort;
    bool abbruch;
    const char* meldung;
  };
  const Case cases[] = {
      {"not pressed", false, base::MsgResult::No, false, "Import nach 00:01:05 beendet."},
      {"answered No", true, base::MsgResult::No, false, "Import nach 00:01:05 beendet."},
      {"answered Yes", true, base::MsgResult::Yes, true, "Import nach 00:01:05 abgebrochen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The UI is shared by all cases, and the closing message of the case before would upset the
    // count of boxes below.
    ui.boxes.clear();
    // The clock still stands at 65 from the previous case and has to be back at 0 before Start
    // takes its start time.
    At(0);
    TqlxTacho tacho;
    tacho.Start(QStringLiteral("Import"), 200, true);
    if (c.druecken) {
      ui.boxAnswers.push_back(c.antwort);
      Knopf()->click();
      ASSERT_EQ(1u, ui.boxes.size());
      EXPECT_EQ(QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?"), ui.boxes[0].text);
      EXPECT_EQ(base::MsgButtons::YesNo, ui.boxes[0].buttons);
    }
    EXPECT_EQ(c.abbruch, tacho.Abbruch());
    EXPECT_EQ(!c.abbruch, Knopf()->isEnabled());
    At(65);
    tacho.Stop(true);
    EXPECT_EQ(QString::fromUtf8(c.meldung), ui.lastText());
    EXPECT_EQ(base::MsgKind::Information, ui.boxes.back().kind);
    // The window is visible, so the message comes without a beep.
    EXPECT_EQ(0, ui.beeps);
  }
}

TEST_F(TachoTest, StopWithMessageBeepsOnlyWhenTheWindowIsHidden) {
  TqlxTacho tacho;
  tacho.Start(QStringLiteral("Export"), 5, false);
  // Hiding leaves the tacho active; Stop then beeps once in addition to its message. The clock has
  // not moved, hence 00:00:00.
  TqlxTacho::Fenster()->hide();
  tacho.Stop(true);
  EXPECT_EQ(1, ui.beeps);
  EXPECT_EQ(QStringLiteral("Export nach 00:00:00 beendet."), ui.lastText());
}

TEST_F(TachoTest, MaxZeroTurnsTheShownBarIntoARunningBar) {
  TqlxTacho tacho;
  tacho.Start(QStringLiteral("Lesen"), 0, false);
  QProgressBar* bar = tacho.ProgressBar();
  // Opened with Max 0: a normal, empty bar.
  EXPECT_LT(bar->minimum(), bar->maximum());
  EXPECT_EQ(0, bar->value());
  tacho.SetMax(50);
  tacho.Skip();
  EXPECT_EQ(QStringLiteral("1 / 50 = 2,00 %"), Label(0)->text());
  // Setting 0 on an open window gives the range 0 to 0, Qt's busy bar, unlike opening with 0
  // above.
  tacho.SetMax(0);
  EXPECT_EQ(0, bar->minimum());
  EXPECT_EQ(0, bar->maximum());
  tacho.Skip();
  // Without a total it shows only that it works: no count, no percentage, no remaining time.
  EXPECT_EQ(QString(), Label(0)->text());
  tacho.Stop(false);
}

// All 215 steps are made without a maximum, so there is nothing to work out a percentage or a
// remaining time from, and both labels stay empty. The elapsed time needs no total and appears.
TEST_F(TachoTest, WithoutATotalOnlyTheElapsedTimeIsShown) {
  TqlxTacho tacho;
  At(0);
  tacho.Start(QStringLiteral("Datenbank wird geprüft"), 0, true);
  for (int i = 0; i < 214; ++i)
    tacho.Skip();
  At(5);
  tacho.Skip();
  EXPECT_EQ(QString(), Label(0)->text());
  EXPECT_EQ(QString(), Label(1)->text());
  EXPECT_EQ(QStringLiteral("verstrichene Zeit = 00:00:05 "), Label(2)->text());
  tacho.Stop(false);
}

TEST_F(TachoTest, WartenEinShowsOnlyARunningBar) {
  TqlxTacho tacho;
  // An empty text is replaced by a default title.
  tacho.WartenEin(QString());
  QWidget* fenster = TqlxTacho::Fenster();
  ASSERT_NE(nullptr, fenster);
  EXPECT_EQ(QStringLiteral("Bitte warten ..."), fenster->windowTitle());
  // This form of the window has neither labels nor a button, so Label() and Knopf() would return
  // null here.
  EXPECT_TRUE(fenster->findChildren<QLabel*>().isEmpty());
  EXPECT_EQ(nullptr, fenster->findChild<QPushButton*>());
  EXPECT_EQ(0, tacho.ProgressBar()->maximum());
  EXPECT_EQ(Qt::ApplicationModal, fenster->windowModality());
  tacho.WartenAus();
}

TEST_F(TachoTest, WithoutModalOptionOtherWindowsStayUsable) {
  TqlxTacho tacho;
  // The options are set before the window opens. Only the labels are asked for, and without the
  // modal option the window blocks nothing.
  tacho.SetOptions(TqlxTachoOption::doLabel);
  tacho.SetActive(true);
  EXPECT_EQ(Qt::NonModal, TqlxTacho::Fenster()->windowModality());
  tacho.SetActive(false);
}

TEST_F(TachoTest, TimesAreShownAtMostOncePerSecondAndRemainingTimeNeverNegative) {
  // Remaining time is the mean per step times the steps left: 1 of 10 after 2 s gives 9 * 2 = 18
  // s. At 2.5 and 2.9 less than a second has passed since then, so both texts stay. At 3.5 it is 6
  // * 0.875 = 5.25, shown as 5. The last step adds 9 and reaches 13 of 10; the negative rest is
  // shown as 0.
  struct Schritt {
    double sekunde;
    int delta;
    const char* verbleibend;
    const char* verstrichen;
  };
  // Max 10; the first step shows the times at once, later ones only after more than a second.
  const Schritt schritte[] = {
      {2.0, 1, "verbleibende Zeit = 00:00:18 ", "verstrichene Zeit = 00:00:02 "},
      {2.5, 1, "verbleibende Zeit = 00:00:18 ", "verstrichene Zeit = 00:00:02 "},
      {2.9, 1, "verbleibende Zeit = 00:00:18 ", "verstrichene Zeit = 00:00:02 "},
      // 4 of 10 after 3.5 s: 0.875 s a step, 6 to go.
      {3.5, 1, "verbleibende Zeit = 00:00:05 ", "verstrichene Zeit = 00:00:03 "},
      {7200.0, 9, "verbleibende Zeit = 00:00:00 ", "verstrichene Zeit = 02:00:00 "},
  };
  TqlxTacho tacho;
  At(0);
  tacho.Start(QStringLiteral("Rechnen"), 10, false);
  // The placeholder stands until the first step, when there is a mean to calculate with.
  EXPECT_EQ(QStringLiteral("Vorbereitung ..."), Label(1)->text());
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.sekunde);
    At(s.sekunde);
    tacho.StepIt(s.delta);
    EXPECT_EQ(QString::fromUtf8(s.verbleibend), Label(1)->text());
    EXPECT_EQ(QString::fromUtf8(s.verstrichen), Label(2)->text());
  }
  tacho.Stop(false);
}

TEST_F(TachoTest, RestartKeepsTheCancelFlagAndEnablesTheButtonAgain) {
  TqlxTacho tacho;
  tacho.Start(QStringLiteral("Teil 1"), 10, true);
  ui.boxAnswers.push_back(base::MsgResult::Yes);
  Knopf()->click();
  ASSERT_FALSE(Knopf()->isEnabled());
  tacho.Skip();
  tacho.Restart(QStringLiteral("Teil 2"), 20);
  EXPECT_TRUE(Knopf()->isEnabled());
  // Restart resets position, maximum and title but not the cancel flag. Work that asks Abbruch()
  // between its parts therefore still sees the user's Yes, even though the button can be pressed
  // again.
  EXPECT_TRUE(tacho.Abbruch());
  EXPECT_EQ(0, tacho.Position());
  EXPECT_EQ(QStringLiteral("Teil 2"), TqlxTacho::Fenster()->windowTitle());
  tacho.Stop(false);
  // A new activation clears it.
  tacho.Start(QStringLiteral("Neu"), 5, true);
  EXPECT_FALSE(tacho.Abbruch());
  tacho.Stop(false);
}

TEST_F(TachoTest, DestroyingAnActiveTachoClosesTheWindow) {
  auto tacho = std::make_unique<TqlxTacho>();
  tacho->Start(QStringLiteral("Weg"), 3, true);
  // QPointer turns null when the widget is deleted, so the check below is valid whether the window
  // was deleted or only hidden.
  QPointer<QWidget> fenster = TqlxTacho::Fenster();
  ASSERT_FALSE(fenster.isNull());
  ASSERT_TRUE(fenster->isVisible());
  tacho.reset();
  EXPECT_TRUE(fenster.isNull() || !fenster->isVisible());
  EXPECT_EQ(nullptr, TqlxTacho::Fenster());
  EXPECT_EQ(-1, TqlxTacho::Verschachtelung());
}

// Durations are fractions of a day, hence the factor EineSekunde. Parts of a second are cut off,
// not rounded: 59.9994 stays 59. Hours do not wrap at 24, so 90000 / 3600 gives 25, and a negative
// duration is shown as zero.
TEST(DauerAsZeitText, HoursCountOnBeyondADay) {
  const struct {
    double sekunden;
    const char* text;
  } cases[] = {{0, "00:00:00"}, {59.9994, "00:00:59"}, {3661, "01:01:01"}, {90000, "25:00:00"}, {-5, "00:00:00"}};
  for (const auto& c : cases)
    EXPECT_EQ(QString::fromUtf8(c.text), DauerAsZeitText(c.sekunden * EineSekunde)) << c.sekunden;
}

} // namespace
} // namespace quendrel::controls
