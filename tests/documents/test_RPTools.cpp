/*
 * Checks the RP helpers that work on a page writer: page setups, text blocks in columns, bullets,
 * rotated text, frames and fills. They take their place from the writer's margins, tabs, section
 * and font, so each test sets these first, calls the helper inside a print job and compares the
 * recorded ops with numbers worked out from the fake font. A few tests need no job and check plain
 * mappings from words or screen heights to codes. The last two turn a recorded stream file into a
 * PDF, with message boxes caught by RecordingUi.
 */
#include "base/core/Exceptions.h"
#include "documents/pages/PageRenderer.h"
#include "documents/pages/RPTools.h"
#include "tests/documents/FakeTextMetrics.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace quendrel::test {
namespace {

using namespace documents;

// The text ops in drawing order, as pointers into the page, which must stay alive while they are
// used.
std::vector<const PageOp*> Texts(const Page& page) {
  std::vector<const PageOp*> out;
  for (const auto& op : page.ops)
    if (op.kind == OpKind::Text)
      out.push_back(&op);
  return out;
}

TEST(RPTools, Ausrichtung) {
  // The codes are 0 centred, 1 left and 2 right. Case matters, a capital R alone is enough for
  // right, and empty or unmatched text falls back to left.
  const std::pair<const char*, int> cases[] = {
      {"Rechts", 2}, {"rechts", 1}, {"Zentriert", 0}, {"zentriert", 1}, {"Links", 1}, {"", 1}, {"R", 2}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(RPAusrichtung(text), expected) << text;
}

TEST(RPTools, BoxLinien) {
  // The letters add up as bits: R is 2, O is 4, L and U together 9, so all four give 15. Their
  // order does not matter, and lower case or other characters add nothing.
  const std::pair<const char*, int> cases[] = {
      {"LU", 9}, {"LROU", 15}, {"", 0}, {"R", 2}, {"O", 4}, {"lu", 0}, {"UL,", 9}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(RPBoxLinien(text), expected) << text;
}

TEST(RPTools, ZoomFaktor) {
  struct Case {
    Orientation orientation;
    int height;
    int zoom;
  };
  // Zoom 100 needs a height of at least 1200 in portrait but only 1000 in landscape; below that it
  // is 80. The pairs 1199/1200 and 999/1000 sit on both sides of each limit.
  const Case cases[] = {{Orientation::Portrait, 1080, 80},  {Orientation::Landscape, 1080, 100},
                        {Orientation::Portrait, 1199, 80},  {Orientation::Portrait, 1200, 100},
                        {Orientation::Landscape, 999, 80}, {Orientation::Landscape, 1000, 100}};
  for (const auto& c : cases)
    EXPECT_EQ(RPZoomFaktor(c.orientation, c.height), c.zoom) << c.height;
  PageWriter w(std::make_shared<FakeTextMetrics>());
  w.setOrientation(Orientation::Landscape);
  EXPECT_EQ(RPZoomFaktor(w, 1080), 100);
}

TEST(RPTools, PageSetupMMAndWidths) {
  PageWriter w(std::make_shared<FakeTextMetrics>());
  PageSetupHochformat(w);
  EXPECT_DOUBLE_EQ(w.leftMargin(), 20);
  EXPECT_DOUBLE_EQ(w.rightMargin(), 20);
  EXPECT_DOUBLE_EQ(w.topMargin(), 10);
  EXPECT_DOUBLE_EQ(w.bottomMargin(), 10);
  // 210 - 20 - 20. The setup also leaves one left-justified tab of this width, so text can be
  // printed into a column at once.
  EXPECT_DOUBLE_EQ(RPDruckBreite(w), 170);
  ASSERT_EQ(w.tabCount(), 1);
  EXPECT_DOUBLE_EQ(w.tab(1).width, 170);
  EXPECT_EQ(w.tab(1).justify, Justify::Left);
  w.setX(150);
  // What remains from the cursor to the right margin: 210 - 20 - 150.
  EXPECT_DOUBLE_EQ(RPRestBreite(w), 40);
  PageSetupDruckbereich(w);  // no printer: no waste
  EXPECT_DOUBLE_EQ(w.leftMargin(), 0);
  // Even with no waste this setup keeps 1 mm free on the right and 0.25 mm at the bottom, hence
  // the print width of 209.
  EXPECT_DOUBLE_EQ(w.rightMargin(), 1);
  EXPECT_DOUBLE_EQ(w.bottomMargin(), 0.25);
  EXPECT_DOUBLE_EQ(RPDruckBreite(w), 209);
}

// 2 mm per character; a 40 mm column holds 20 characters.
TEST(RPTools, MemoInTabPadsAShortTextToThreeLines) {
  PageWriter w(std::make_shared<FakeTextMetrics>());
  double yAfter = 0;
  w.setPrintHandler([&] {
    PageSetupMM(w);
    w.home();
    w.clearTabs();
    w.setTab(30, Justify::Left, 40);
    RPMemoInTab(w, "Kurz", 1, 3);
    yAfter = w.lineTop();
  });
  ASSERT_TRUE(w.execute());
  auto texts = Texts(w.recordedPages().page(0));
  // The two missing lines are filled with blanks and recorded as text ops of their own. The first
  // line may be padded as well, so its text is trimmed before comparing.
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->text.trimmed(), "Kurz");
  EXPECT_DOUBLE_EQ(texts[0]->p1.x(), 30);
  EXPECT_DOUBLE_EQ(texts[2]->p1.y() - texts[0]->p1.y(), 10);
  EXPECT_DOUBLE_EQ(yAfter, 10 + 2 * 5);  // no line feed after the block
}

// A font whose blank has no width: padding cannot reach its goal and must not loop.
class ZeroBlankMetrics : public FakeTextMetrics {
public:
  // Counts only the characters that are not blanks: "Kurz" measures 8 mm however many blanks
  // follow it.
  double textWidth(const FontSpec& font, const QString& text) const override {
    return (text.size() - text.count(' ')) * charWidth(font);
  }
};

TEST(RPTools, MemoInTabWithZeroWidthBlanksDoesNotHang) {
  PageWriter w(std::make_shared<ZeroBlankMetrics>());
  w.setPrintHandler([&] {
    w.clearTabs();
    w.setTab(30, Justify::Left, 40);
    RPMemoInTab(w, "Kurz", 1, 3);
    RPZeilenInTab(w, "Kurz", 1, 3);
  });
  ASSERT_TRUE(w.execute());
  // One text per call: here the padding lines leave no ops.
  EXPECT_EQ(Texts(w.recordedPages().page(0)).size(), 2u);
}

TEST(RPTools, ZeilenInTabPrintsEachLineAtTheColumnAndBreaksPages) {
  PageWriter w(std::make_shared<FakeTextMetrics>());
  w.setPrintHandler([&] {
    w.setTopMargin(10);
    w.setBottomMargin(297 - 20);  // two lines per page
    w.home();
    w.clearTabs();
    w.setTab(50, Justify::Left, 40);
    // The tab inside the second line becomes a single blank, since printed as it is it would move
    // to the next column. The section 10..20 takes two lines, so "vier" goes to page 2, still at
    // the column.
    RPZeilenInTab(w, "eins\r\nzwei\tdrei\r\nvier", 1, 0);
  });
  ASSERT_TRUE(w.execute());
  const auto& pages = w.recordedPages();
  ASSERT_EQ(pages.pageCount(), 2);
  auto first = Texts(pages.page(0));
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[1]->text, "zwei drei");
  EXPECT_DOUBLE_EQ(first[1]->p1.x(), 50);
  auto second = Texts(pages.page(1));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0]->text, "vier");
  EXPECT_LE(second[0]->p1.y(), 20);
}

TEST(RPTools, MemoFeldDruckenWrapsBetweenTheMarginsAndSkipsNull) {
  PageWriter w(std::make_shared<FakeTextMetrics>());
  w.setPrintHandler([&] {
    w.setLeftMargin(20);
    w.setRightMargin(170);  // 20 mm: ten characters
    w.setTopMargin(10);
    w.setBottomMargin(297 - 20);
    w.home();
    // A null value, untyped or typed as a string, must not even take up a line: two extra lines
    // would make five and so a third page.
    RPMemoFeldDrucken(w, QVariant());
    RPMemoFeldDrucken(w, QVariant(QMetaType::fromType<QString>()));
    RPMemoFeldDrucken(w, QString("Erste Zeile\tund mehr Text"));
  });
  ASSERT_TRUE(w.execute());
  const auto& pages = w.recordedPages();
  QStringList lines;
  for (const auto& page : pages.pages())
    for (const auto* op : Texts(page)) {
      lines << op->text;
      EXPECT_LE(op->p1.y(), 20);
    }
  // "Erste Zeile" has eleven characters and the width holds ten, so it breaks there. "Zeile und"
  // and "mehr Text" have nine each; the third line no longer fits on page 1.
  EXPECT_EQ(lines, QStringList({"Erste", "Zeile und", "mehr Text"}));
  EXPECT_EQ(pages.pageCount(), 2);
}

TEST(RPTools, BulletsUseTheirFontsAndRestoreTheCurrentOne) {
  struct Case {
    int nummer;
    const char* family;
    const char* text;
  };
  // The texts are the characters as recorded, which only their symbol font turns into a bullet.
  const Case cases[] = {{1, "Wingdings", "q "}, {2, "Symbol", "Æ"}, {3, "Symbol", "¸"}, {4, "Wingdings", "ý"},
                        {5, "Wingdings", "¨"}, {6, "Arial", "•"},  {7, "Arial", " • "}};
  for (const auto& c : cases) {
    PageWriter w(std::make_shared<FakeTextMetrics>());
    w.setPrintHandler([&] {
      RPBullet(w, c.nummer);
      EXPECT_EQ(w.fontName(), "Arial");
      EXPECT_DOUBLE_EQ(w.fontSize(), 10);
    });
    ASSERT_TRUE(w.execute());
    auto texts = Texts(w.recordedPages().page(0));
    ASSERT_EQ(texts.size(), 1u) << c.nummer;
    EXPECT_EQ(texts[0]->font.family, QString::fromUtf8(c.family));
    EXPECT_EQ(texts[0]->text, QString::fromUtf8(c.text));
    // Bullets from Wingdings and Symbol are set at 12 pt, those in Arial keep the current 10 pt.
    EXPECT_DOUBLE_EQ(texts[0]->font.sizePt, QString(c.family) == "Arial" ? 10 : 12);
  }
  // For drawing, the character is translated to the Unicode sign that looks like it, while the
  // recorded op keeps the original.
  EXPECT_EQ(DrawnText(FontSpec{"Wingdings"}, "q "), QString::fromUtf8("❑ "));
}

TEST(RPTools, TextXYWithAngleShiftsByLineHeightAndResetsRotation) {
  PageWriter w(std::make_shared<FakeTextMetrics>());
  w.setPrintHandler([&] {
    RPTextXY(w, "ab", 1, 100, 50, 0);
    RPTextXY(w, "ab", 2, 100, 60, 0);
    RPTextXY(w, "ab", 2, 100, 150, 90.7);  // right end at y 150, moved one line (5 mm) left
    // The rotation must be back at 0, or whatever is printed next would be turned too.
    EXPECT_EQ(w.fontRotation(), 0);
  });
  ASSERT_TRUE(w.execute());
  auto texts = Texts(w.recordedPages().page(0));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_DOUBLE_EQ(texts[0]->p1.x(), 100);
  EXPECT_DOUBLE_EQ(texts[1]->p1.x(), 96);
  // The angle is cut to whole degrees, 90.7 to 90. The text then runs upwards: with its right end
  // at y 150 and a width of 4 mm it starts at 154, and one line height to the left gives x 95.
  EXPECT_DOUBLE_EQ(texts[2]->angle, 90);
  EXPECT_NEAR(texts[2]->p1.x(), 95, 1e-9);
  EXPECT_NEAR(texts[2]->p1.y(), 154, 1e-9);
}

TEST(RPTools, FramesFillsAndPenSnapshotKeepThePosition) {
  PageWriter w(std::make_shared<FakeTextMetrics>());
  w.setPrintHandler([&] {
    w.setSectionLeft(30);
    w.setSectionTop(40);
    w.setSectionRight(100);
    w.setSectionBottom(80);
    w.setX(55);
    // Taken before the pen is changed; setting it again at the end must bring back every field, so
    // the pen equals the default the writer started with.
    const TRPPen saved = RPPenLesen(w);
    RPPenSetzen(w, TRPPen{0x0000FF, PenStyle::Dash, 3, PenMode::Xor, PenUnit::Points});
    RPViertelRahmen(w);
    RPSectionFuellen(w, 0x00FF00);
    EXPECT_DOUBLE_EQ(w.x(), 55);
    RPPenSetzen(w, saved);
    EXPECT_EQ(w.pen(), PenSpec());
  });
  ASSERT_TRUE(w.execute());
  std::vector<const PageOp*> rects;
  for (const auto& op : w.recordedPages().page(0).ops)
    if (op.kind == OpKind::Rect)
      rects.push_back(&op);
  // Four quarter frames first, then the fill.
  ASSERT_EQ(rects.size(), 5u);
  // No printer: no waste, so the quarters meet at the middle of the A4 sheet.
  const QRectF quarters[] = {{QPointF(0, 0), QPointF(105, 148.5)},
                             {QPointF(105, 0), QPointF(210, 148.5)},
                             {QPointF(0, 148.5), QPointF(105, 297)},
                             {QPointF(105, 148.5), QPointF(210, 297)}};
  // The frames follow the sheet and ignore the section set above: half of 210 is 105, half of 297
  // is 148.5. They use the current pen and no fill.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(QRectF(rects[i]->p1, rects[i]->p2), quarters[i]) << i;
    EXPECT_EQ(rects[i]->brush.style, BrushStyle::Clear);
    EXPECT_EQ(rects[i]->pen, (PenSpec{0x0000FF, PenStyle::Dash, 3, PenUnit::Points, PenMode::Xor}));
  }
  // The fill, unlike the frames, covers exactly the current section.
  EXPECT_EQ(QRectF(rects[4]->p1, rects[4]->p2), QRectF(QPointF(30, 40), QPointF(100, 80)));
  EXPECT_EQ(rects[4]->brush, (BrushSpec{0x00FF00, BrushStyle::Cross}));
}

TEST(RPTools, NdrToPdfWithMissingSourceShowsTheMessageAndLeavesTheTarget) {
  // Must exist before the call, so that the message lands in ui.boxes.
  RecordingUi ui;
  QTemporaryDir dir;
  const QString target = dir.filePath("ziel.pdf");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Known old content, to show that a failed conversion does not touch an existing target.
    f.write("alt");
  }
  EXPECT_FALSE(RPNdrToPdf(dir.filePath("fehlt.qlxReport"), target));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.lastText().contains("fehlt.qlxReport")) << ui.lastText().toStdString();
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "alt");

  // A damaged source throws and also leaves the target.
  const QString damaged = dir.filePath("kaputt.qlxReport");
  {
    QFile d(damaged);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    // The length is given because the data contains a zero byte, at which a plain string write
    // would stop: 8 + 2 + 6 = 16 bytes.
    d.write("QLXRPT\r\n\x00\x01PAGExx", 16);
  }
  EXPECT_THROW(RPNdrToPdf(damaged, target), base::Exception);
  // The first readAll() left the file at its end.
  f.seek(0);
  EXPECT_EQ(f.readAll(), "alt");
}

TEST(RPTools, NdrToPdfConvertsARecordedStream) {
  RecordingUi ui;
  QTemporaryDir dir;
  const QString stream = dir.filePath("d.qlxReport");
  // Created without fake metrics, so this job measures text with the writer's default ones.
  PageWriter w;
  w.setOutputFile(stream);
  w.setPrintHandler([&] {
    PageSetupMM(w);
    w.home();
    w.println(QStringLiteral("Überweisung bis 31.12."));
    w.newPage();
    w.println(QStringLiteral("Seite zwei"));
  });
  ASSERT_TRUE(w.execute());
  const QString pdf = dir.filePath("d.pdf");
  EXPECT_TRUE(RPNdrToPdf(stream, pdf));
  EXPECT_TRUE(ui.boxes.empty());
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Every PDF file begins with these five characters.
  EXPECT_TRUE(f.read(5) == "%PDF-");
}

} // namespace
} // namespace quendrel::test
