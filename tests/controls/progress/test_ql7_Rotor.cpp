/*
 * Checks the rotor, a progress window for work without a known total, by setting a fixed clock by
 * hand and reading block position, labels and messages after each step. Window and nesting depth
 * are static and shared by all rotors, so the fixture verifies after each test that both are back
 * at their idle values. A UI hook lets steps happen while the cancel question is open. The last
 * test needs no window: it renders the bar into an image and measures the block.
 */
#include "controls/progress/ql7_Rotor.h"

#include "controls/progress/FortschrittFenster.h"
#include "tests/support/RecordingUi.h"

#include "base/date/ql7_Datum.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace quendrel::controls {
namespace {

// A date is a count of days, so .5 is noon. The tests depend only on the time passed since T0.
constexpr base::TDateTime T0 = 45000.5;

// Runs a hook while a box is open, as the user's other work does during a modal question.
class HookUi : public test::RecordingUi {
public:
  std::function<void()> waehrendDerFrage;
  base::MsgResult MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                             base::MsgButtons buttons, base::MsgResult defaultButton) override {
    // The hook runs before the base class records the box and gives the queued answer, so its
    // steps fall into the time the question is open.
    if (waehrendDerFrage)
      waehrendDerFrage();
    return RecordingUi::MessageBox(kind, caption, text, buttons, defaultButton);
  }
};

class RotorTest : public ::testing::Test {
protected:
  // Kept by the fixture as well as handed to SetClock, so that At can move the time later.
  std::shared_ptr<base::FixedClock> clock = std::make_shared<base::FixedClock>(T0);
  HookUi ui;

  RotorTest() { base::SetClock(clock); }
  ~RotorTest() override {
    base::SetClock(nullptr);
    EXPECT_EQ(nullptr, TqlxRotor::Fenster());
    EXPECT_EQ(-1, TqlxRotor::Verschachtelung());
  }
  // Seconds count from T0, not from the previous call: At(0.6) after At(0.5) moves the clock by
  // 0.1 s.
  void At(double sekunden) { clock->Set(T0 + sekunden * EineSekunde); }
  // Sorted from top to bottom: 0 is the line with count and mean, 1 the one with the elapsed time.
  // Null if there is no such label.
  static QLabel* Label(int index) {
    QList<QLabel*> labels = TqlxRotor::Fenster()->findChildren<QLabel*>();
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    return labels.value(index);
  }
  static QPushButton* Knopf() { return TqlxRotor::Fenster()->findChild<QPushButton*>(); }
};

TEST_F(RotorTest, BarMovesAtMostEvery200MsAndTheLabelsShowCountMeanAndElapsedTime) {
  // At 0.6 only 0.1 s have passed since the last drawing, so block and labels stay although the
  // step counts. At 0.8 it is 0.3 s: three steps, 0.8 / 3 = 0,267 s each. The time label still
  // reads 00:00:00 at 1.4, 0.9 s after it was written at 0.5, and changes at 1.7.
  struct Schritt {
    double sekunde;
    int balken;         // block position after the step
    const char* zaehler;
    const char* zeit;
  };
  const Schritt schritte[] = {
      {0.5, 1, "1 / 00,500 ", "verstrichene Zeit = 00:00:00 "},
      {0.6, 1, "1 / 00,500 ", "verstrichene Zeit = 00:00:00 "},
      {0.8, 2, "3 / 00,267 ", "verstrichene Zeit = 00:00:00 "},
      {1.4, 3, "4 / 00,350 ", "verstrichene Zeit = 00:00:00 "},
      {1.7, 4, "5 / 00,340 ", "verstrichene Zeit = 00:00:01 "},
  };
  At(0);
  TqlxRotor rotor;
  rotor.Start(QString::fromUtf8("Rücksicherung"), true);
  EXPECT_EQ(QString::fromUtf8("Rücksicherung"), TqlxRotor::Fenster()->windowTitle());
  EXPECT_EQ(QStringLiteral("Vorbereitung ..."), Label(1)->text());
  EXPECT_EQ(Qt::ApplicationModal, TqlxRotor::Fenster()->windowModality());
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.sekunde);
    At(s.sekunde);
    rotor.Skip(QStringLiteral("nicht gezeigt"));
    EXPECT_EQ(s.balken, rotor.Balken()->Schritt());
    EXPECT_EQ(QString::fromUtf8(s.zaehler), Label(0)->text());
    EXPECT_EQ(QString::fromUtf8(s.zeit), Label(1)->text());
  }
  // Includes the step at 0.6 that was never drawn.
  EXPECT_EQ(5, rotor.SkipAnzahl());
  At(75);
  EXPECT_EQ(QStringLiteral("00:01:15"), rotor.GetVerstricheneZeitAsString());
  rotor.Stop(true);
  EXPECT_EQ(QString::fromUtf8("Rücksicherung nach 00:01:15 beendet."), ui.lastText());
}

TEST_F(RotorTest, StepsDuringTheCancelQuestionAreNotCounted) {
  // Two steps before the question and four during it leave the count at 2. After No the next step
  // makes 3; after Yes the rotor no longer counts and stays at 2.
  struct Case {
    const char* name;
    base::MsgResult antwort;
    bool abbruch;
    int anzahlDanach; // after one more step
  };
  const Case cases[] = {
      {"No: work goes on", base::MsgResult::No, false, 3},
      {"Yes: cancelled, button greyed", base::MsgResult::Yes, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TqlxRotor rotor;
    rotor.Start(QStringLiteral("Lauf"), true);
    rotor.Skip();
    rotor.Skip();
    ui.waehrendDerFrage = [&] {
      for (int i = 0; i < 4; ++i)
        rotor.Skip();
    };
    ui.boxAnswers.push_back(c.antwort);
    Knopf()->click();
    // The hook holds a reference to this pass's rotor, so it is cleared before the rotor goes out
    // of scope.
    ui.waehrendDerFrage = nullptr;
    EXPECT_EQ(2, rotor.SkipAnzahl());
    EXPECT_EQ(base::MsgKind::Question, ui.boxes.back().kind);
    EXPECT_EQ(base::MsgResult::No, ui.boxes.back().defaultButton);
    EXPECT_EQ(c.abbruch, rotor.Abbruch());
    EXPECT_EQ(!c.abbruch, Knopf()->isEnabled());
    rotor.Skip();
    EXPECT_EQ(c.anzahlDanach, rotor.SkipAnzahl());
    rotor.Stop(false);
  }
}

TEST_F(RotorTest, NestedRotorSharesTheWindowAndAStopTooManyIsHarmless) {
  TqlxRotor aussen, innen;
  aussen.Start(QStringLiteral("Außen"), false);
  // Without the cancel option the button exists but is hidden, so Knopf() is not null.
  EXPECT_FALSE(Knopf()->isVisible());
  QWidget* fenster = TqlxRotor::Fenster();
  innen.Start(QStringLiteral("Innen"), true);
  EXPECT_EQ(fenster, TqlxRotor::Fenster());
  EXPECT_EQ(nullptr, innen.Balken());
  aussen.Skip();
  innen.Skip();
  EXPECT_EQ(0, aussen.Balken()->Schritt());
  innen.Stop(false);
  // The second Stop must not lower the depth again: the outer rotor is still active and stands at
  // 0.
  innen.Stop(false);
  EXPECT_EQ(0, TqlxRotor::Verschachtelung());
  aussen.Skip();
  // The step taken while the inner rotor was active counts too, though the block did not move for
  // it.
  EXPECT_EQ(2, aussen.SkipAnzahl());
  aussen.Stop(false);
  aussen.Start(QStringLiteral("Wieder"), true);
  EXPECT_NE(nullptr, TqlxRotor::Fenster());
  aussen.Stop(false);
}

// At a width of 337 the block is 33 pixels wide and starts at 1 + 33 * step: 1, 34 and, for step
// 9, 298. The tenth step returns to 0.
TEST(RotorProgessbar, BlockIsATenthOfTheWidthAndWrapsAfterTenSteps) {
  TqlxRotorProgessbar bar;
  bar.resize(337, 15);
  const QRgb gruen = qRgb(0xC0, 0xDC, 0xC0);
  auto block = [&] {
    // grab() renders the bar without showing it. RGB32 pixels read back fully opaque, as qRgb
    // builds its values, so plain equality finds the colour. Row 7 is the middle of the 15 pixel
    // height; a block without a match gives -1 and 0.
    const QImage bild = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int links = -1, breite = 0;
    for (int x = 0; x < bild.width(); ++x)
      if (bild.pixel(x, 7) == gruen) {
        if (links < 0)
          links = x;
        ++breite;
      }
    return std::pair(links, breite);
  };
  EXPECT_EQ(std::pair(1, 33), block());
  bar.Skip();
  EXPECT_EQ(std::pair(34, 33), block());
  for (int i = 0; i < 8; ++i)
    bar.Skip();
  EXPECT_EQ(std::pair(298, 33), block());
  bar.Skip();
  EXPECT_EQ(0, bar.Schritt());
  EXPECT_EQ(std::pair(1, 33), block());
}

} // namespace
} // namespace quendrel::controls
