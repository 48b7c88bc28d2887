/*
 * Checks the widget around the layout: its set-up, the refresh through a callback, painting, and
 * the reaction to the mouse. A refresh runs the callback, which writes the content anew, and then
 * sizes the paint box to it; painting and mouse handling work from the resulting items and jumps.
 * Message boxes land in a recorder, so they can be counted and compared without blocking the run.
 */
#include "controls/textview/qldx10_RichViewFrame.h"
#include "controls/textview/rv_Minimal.h"

#include "tests/support/RecordingUi.h"

#include "base/sys/ql7_sys.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quendrel::controls {
namespace {

class RichViewFrameTest : public ::testing::Test {
protected:
  RichViewFrameTest() : owner(std::make_unique<QWidget>()) { owner->resize(700, 400); }
  // Declared before owner, so the recorder outlives the frames, which are destroyed together with
  // owner.
  test::RecordingUi ui;
  std::unique_ptr<QWidget> owner;
};

TEST_F(RichViewFrameTest, CreateSetsFontsColumnsAndPage) {
  auto* f = new Tam_RichViewFrame(owner.get());
  EXPECT_EQ(f->parentWidget(), owner.get());
  EXPECT_EQ(f->MaxWidth(), 600);
  EXPECT_EQ(f->FTabsWeite, "120;300;180;");
  EXPECT_EQ(f->FTabsAusrichtung, "L;L;L;");
  EXPECT_EQ(f->FTabsDefaultTabWeite, 60);
  ASSERT_EQ(f->Fonts().size(), 5);
  EXPECT_EQ(f->FFontURL_ID, 4);
  EXPECT_TRUE(f->Fonts().at(f->FFontH1_ID).isBold);
  EXPECT_EQ(f->Fonts().at(f->FFontH1_ID).VGFarbe, QColor(0, 0, 255));
  EXPECT_TRUE(f->Fonts().at(f->FFontURL_ID).isUnderline);
  EXPECT_EQ(f->CurrentFont_ID(), f->FFontNormal_ID);
  EXPECT_EQ(f->pb->pos(), QPoint(5, 5));
  EXPECT_FALSE(f->IsOpen());
}

TEST_F(RichViewFrameTest, CreateAnzeigeColumns) {
  struct Fall {
    int w0, w1, w2;
    const char* weite;
    const char* ausrichtung;
    int maxWidth;
  };
  // A third width of 0 leaves the column out, while 0 in the first two becomes the default 60. A
  // negative width is kept and counted: 120 - 50 + 160 = 230.
  const Fall faelle[] = {
      {120, 410, 160, "120;410;160;", "L;L;L;", 690},
      {100, 200, 0, "100;200;", "L;L;", 300},
      {0, 0, 0, "60;60;", "L;L;", 120},
      {120, -50, 160, "120;-50;160;", "L;L;L;", 230},
  };
  for (const Fall& c : faelle) {
    auto* f = new Tam_rvMinimal(owner.get(), {}, c.w0, c.w1, c.w2);
    EXPECT_EQ(f->FTabsWeite, c.weite);
    EXPECT_EQ(f->FTabsAusrichtung, c.ausrichtung);
    EXPECT_EQ(f->MaxWidth(), c.maxWidth);
    delete f;
  }
}

TEST_F(RichViewFrameTest, RefreshRunsTheCallbackAndSizesThePaintBox) {
  int aufrufe = 0;
  // Declared apart from its creation because the callback captures the variable by reference; it
  // runs at the refresh, when the pointer is set.
  Tam_rvMinimal* f = nullptr;
  f = new Tam_rvMinimal(owner.get(), [&] {
    ++aufrufe;
    f->Spalte2H1H1("Firma", "Muster GmbH");
    f->HR(0, 2);
    f->AddLogoTarlowObenRechts();
  }, 120, 300, 160);
  f->qlxRefresh();
  const auto items = f->Items();
  f->pb->grab(); // a paint between the refreshes changes nothing
  f->qlxRefresh();
  EXPECT_EQ(aufrufe, 2);
  EXPECT_EQ(f->Items(), items);
  ASSERT_EQ(f->Items().size(), 4);
  const TRichViewItem& logo = f->Items().at(3);
  // The page is 120 + 300 + 160 = 580 wide, and the logo ends at its right edge.
  EXPECT_EQ(logo.PosX, 580 - f->imTarlowLogo.width());
  EXPECT_EQ(logo.PosY, 0);
  EXPECT_EQ(logo.Text, "imTarlowLogo");
  EXPECT_EQ(f->pb->size(), f->InhaltGroesse());
  EXPECT_EQ(f->pb->width(), 580);
}

TEST_F(RichViewFrameTest, PaintBeforeClearReportsOnceAfterThePaint) {
  auto* f = new Tam_RichViewFrame(owner.get());
  owner->show();
  f->Anzeigen();
  // Gives the paint box an area without a refresh, which would open the layout.
  f->pb->resize(50, 50);
  f->pb->grab();
  EXPECT_TRUE(ui.boxes.empty()); // nothing from inside the paint
  f->pb->grab();
  // The message is deferred until the event loop runs, so no box opens while painting is still
  // under way.
  QApplication::processEvents();
  QApplication::processEvents();
  ASSERT_EQ(ui.boxes.size(), 1u);
  const QString text = base::InternerFehlerText("qldx10_RichViewFrame", "Bitte zuerst Clear aufrufen.");
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Error);
  // Only the beginning is compared, as the box may show more than the text put on the clipboard.
  EXPECT_EQ(ui.boxes[0].text.left(text.size()), text);
  EXPECT_EQ(ui.clipboard, text);

  // Later paints stay silent.
  f->pb->grab();
  QApplication::processEvents();
  EXPECT_EQ(ui.boxes.size(), 1u);
}

class RichViewFramePaintTest : public RichViewFrameTest {
protected:
  void SetUp() override {
    f = new Tam_RichViewFrame(owner.get(), [this] {
      f->Spalte2TextJump("Kunde", "Meier GmbH", 3, 17);
      f->HR(0, 2);
      f->AddLogoVorx(300, 0);
    }, 120, 300, 0);
    // Shown before the refresh and then awaited, since the tests below need a window that is
    // really on screen.
    owner->show();
    f->qlxRefresh();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get()));
  }
  Tam_RichViewFrame* f = nullptr;
};

TEST_F(RichViewFramePaintTest, DrawsRuleTextAndPicture) {
  const QImage bild = f->pb->grab().toImage();
  // Items follow the order of the callback: label, jump text, rule, picture.
  const TRichViewItem& strich = f->Items().at(2);
  ASSERT_EQ(strich.Art, rvaStrich);
  const QColor himmel(166, 202, 240);
  // The line is drawn at half the height of the rule; three pixels above it the background shows.
  const int y = strich.PosY + strich.Hoehe / 2;
  EXPECT_EQ(bild.pixelColor(10, y), QColor(Qt::black));
  EXPECT_EQ(bild.pixelColor(10, y - 3), himmel);
  // The picture starts at (300, 0), so this point shows its own pixel (10, 16).
  EXPECT_EQ(bild.pixelColor(310, 16), f->imVorxLogo.pixelColor(10, 16));
  // Some pixel of the jump text is drawn in the URL font's blue.
  const TRichViewItem& text = f->Items().at(1);
  bool blau = false;
  // Glyph shapes and smoothing differ between systems, so the area is searched for a mostly blue
  // pixel instead of testing a fixed one.
  for (int x = text.PosX; x < text.PosX + 100 && !blau; ++x)
    for (int yy = text.PosY; yy < text.PosY + text.Hoehe && !blau; ++yy)
      blau = bild.pixelColor(x, yy).blue() > 200 && bild.pixelColor(x, yy).red() < 80;
  EXPECT_TRUE(blau);
}

TEST_F(RichViewFramePaintTest, ClickOnJumpShowsItsText) {
  const TRichViewJump j = f->Jumps().at(0);
  QTest::mouseClick(f->pb, Qt::LeftButton, {}, QPoint(j.PosX + 10, j.PosY + 2));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Information);
  EXPECT_EQ(ui.boxes[0].text,
            QString("Jump gefunden. X:%1 Y:%2 Meier GmbH").arg(j.PosX + 10).arg(j.PosY + 2));
  EXPECT_EQ(f->MousePos(), QPoint(j.PosX + 10, j.PosY + 2));

  // Five pixels left of the region lies the label column, which has no jump, so the number of
  // boxes stays at one.
  QTest::mouseClick(f->pb, Qt::LeftButton, {}, QPoint(j.PosX - 5, j.PosY + 2));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(RichViewFramePaintTest, CursorIsAHandOverJumps) {
  const TRichViewJump j = f->Jumps().at(0);
  QTest::mouseMove(f->pb, QPoint(j.PosX + 5, j.PosY + 5));
  EXPECT_EQ(f->pb->cursor().shape(), Qt::PointingHandCursor);
  // Leaving the region must restore the arrow; the hand does not go away by itself.
  QTest::mouseMove(f->pb, QPoint(5, j.PosY + 5));
  EXPECT_EQ(f->pb->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
} // namespace quendrel::controls
