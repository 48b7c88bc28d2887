/*
 * Checks how rows of cells become positioned items, jump regions and pictures, using fixed text
 * metrics so that each coordinate can be worked out by hand. Cells are placed at the current PosY
 * while the row height grows with the tallest cell; ending the row adds that height to PosY and
 * raises the row number. Clear opens the layout and drops the content but keeps fonts and columns,
 * so it comes before each fresh run of content.
 */
#include "controls/textview/RichViewLayout.h"

#include "tests/controls/textview/FixedMetrics.h"

#include "base/db/kqv_MemData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quendrel::controls {
namespace {

using test::FixedMetrics;
// Height of one text line; the expected vertical positions are mostly multiples of it.
constexpr int LH = FixedMetrics::Hoehe;

// The frame's set-up without the widget: five fonts, columns "120;300;180;", page width 600.
class RichViewLayoutTest : public ::testing::Test {
protected:
  RichViewLayoutTest() : lv(&metrics) {
    lv.FFontNormal_ID = lv.AddFont("Arial", 10, Qt::black, Qt::white, false, false);
    lv.FFontH1_ID = lv.AddFont("Arial", 10, Qt::blue, Qt::white, true, false);
    lv.FFontH2_ID = lv.AddFont("Arial", 10, Qt::black, Qt::white, true, false);
    lv.FFontH3_ID = lv.AddFont("Arial", 10, Qt::black, Qt::white, false, false);
    lv.FFontURL_ID = lv.AddFont("Arial", 10, Qt::blue, Qt::white, false, true);
    // Each width ends with a semicolon. The columns start at 0, 120 and 420, and the last ends at
    // 600, the page width.
    lv.FTabsWeite = "120;300;180;";
    lv.FTabsAusrichtung = "L;L;L;";
    // Opens the layout; a new one is closed until this call.
    lv.Clear();
  }
  // Declared before lv, which holds its address, so it is built first and destroyed last.
  FixedMetrics metrics;
  TRichViewLayout lv;
};

// --- Wrapping ------------------------------------------------------------------------------------

struct WrapCase {
  const char* name;
  QString text;
  int breite;
  QStringList zeilen;
};

class UmbrechenTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(UmbrechenTest, Lines) {
  const WrapCase& c = GetParam();
  FixedMetrics m;
  EXPECT_EQ(TRichViewLayout::Umbrechen(m, TqlxRichViewFont{}, c.text, c.breite), c.zeilen);
}

// Width 70 holds 7 characters. In "abc def ghi" these are "abc def", and the cut falls after the
// last separator among them, giving "abc " and then "def ghi". The separator stays on the upper
// line. Without a separator the text is cut at the last character that fits, and each line takes
// at least one character, so widths of zero or less still come to an end.
INSTANTIATE_TEST_SUITE_P(
    Cases, UmbrechenTest,
    ::testing::Values(
        WrapCase{"fits", "abc def", 70, {"abc def"}},
        WrapCase{"cutAfterLastBlank", "abc def ghi", 70, {"abc ", "def ghi"}},
        WrapCase{"cutAfterComma", "1,2,3", 30, {"1,", "2,3"}},
        WrapCase{"cutAfterHyphenDotSemicolon", "ab-cd.ef;gh", 30, {"ab-", "cd.", "ef;", "gh"}},
        WrapCase{"noSeparatorDropsCharacters", "abcdefgh", 30, {"abc", "def", "gh"}},
        WrapCase{"continuationTrimmedFirstKept", " aa   bb", 50, {" aa  ", "bb"}},
        WrapCase{"barBecomesBlank", "a|b", 100, {"a b"}},
        WrapCase{"onlyBarsAndBlanksGiveNothing", "| | |", 100, {}},
        WrapCase{"blankWordDropped", "ab      cd", 20, {"ab", "cd"}},
        // A column narrower than one character still ends, one character a line.
        WrapCase{"widthZeroOneCharacterALine", "abc", 0, {"a", "b", "c"}},
        WrapCase{"negativeWidth", "a b", -40, {"a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Text and rows -------------------------------------------------------------------------------

TEST_F(RichViewLayoutTest, BlankCellsAddNothingAndAdvanceByZero) {
  // Row numbers start at 1 and rise even for a row of height zero, so two blank rows lead to row 3
  // at an unchanged PosY.
  lv.Spalte2("", "   ");
  lv.Spalte3("|", " | ", "");
  EXPECT_TRUE(lv.Items().isEmpty());
  EXPECT_EQ(lv.PosY(), 0);
  EXPECT_EQ(lv.Row(), 3);
}

TEST_F(RichViewLayoutTest, BlankCellDoesNotRaiseTheRowHeight) {
  lv.AddTextTab(0, "abc", lv.FFontNormal_ID);
  lv.AddTextTab(1, "  ", lv.FFontNormal_ID);
  EXPECT_EQ(lv.ZeilenHoehe(), LH);
  // Only the row end moves PosY; until then the cells of a row share one top edge.
  lv.AddCrLf();
  EXPECT_EQ(lv.PosY(), LH);
}

TEST_F(RichViewLayoutTest, WrappedTextLinesAndRowHeight) {
  // Makes item 0 and ends its row, so the cells under test start at LH and their items at index 1.
  lv.Spalte1Memo("x");
  // Column 0 is 120 pixels: 12 characters a line.
  lv.AddTextTab(0, "eins zwei drei vier", lv.FFontNormal_ID);
  lv.AddTextTab(1, "kurz", lv.FFontNormal_ID);
  ASSERT_EQ(lv.Items().size(), 4);
  const TRichViewItem& z0 = lv.Items().at(1);
  const TRichViewItem& z1 = lv.Items().at(2);
  // Each wrapped line is an item of its own, with the full column width but the height of one
  // line. The first 12 characters are "eins zwei dr", so the cut falls after "zwei ".
  EXPECT_EQ(z0, (TRichViewItem{rvaText, 0, LH, 120, LH, 2, 0, lv.FFontNormal_ID, "eins zwei ", 2, 0}));
  EXPECT_EQ(z1, (TRichViewItem{rvaText, 0, 2 * LH, 120, LH, 2, 0, lv.FFontNormal_ID, "drei vier", 2, 0}));
  EXPECT_EQ(lv.Items().at(3).PosX, 120);
  EXPECT_EQ(lv.Items().at(3).PosY, LH);
  // The tallest cell decides: two lines in column 0 against one in column 1 give 32, and the row
  // end then moves PosY from 16 to 48.
  EXPECT_EQ(lv.ZeilenHoehe(), 2 * LH);
  lv.AddCrLf();
  EXPECT_EQ(lv.PosY(), 3 * LH);
}

TEST_F(RichViewLayoutTest, BarShowsABlank) {
  lv.Println("Soll|Ist");
  ASSERT_EQ(lv.Items().size(), 1);
  EXPECT_EQ(lv.Items().at(0).Text, "Soll Ist");
}

TEST_F(RichViewLayoutTest, LongLineCutToTheTextField) {
  // 1500 characters need 15000 pixels, so at this page width nothing wraps and the length limit
  // alone shortens the text.
  lv.SetMaxWidth(100000);
  lv.Println(QString(1500, QLatin1Char('x')));
  ASSERT_EQ(lv.Items().size(), 1);
  EXPECT_EQ(lv.Items().at(0).Text.size(), TRichViewLayout::TextLaenge);
}

TEST_F(RichViewLayoutTest, BoldFontMeasuresWider) {
  // 10 characters: 100 pixels normal, 120 bold, so in 110 pixels only the heading wraps.
  lv.AddText(0, 110, "abcde fghi", lv.FFontNormal_ID);
  lv.AddText(200, 110, "abcde fghi", lv.FFontH1_ID);
  ASSERT_EQ(lv.Items().size(), 3);
  EXPECT_EQ(lv.Items().at(0).Zeilenzahl, 1);
  // Item 1 is the first of the heading's two lines; each line carries the line count of its whole
  // cell.
  EXPECT_EQ(lv.Items().at(1).Zeilenzahl, 2);
  EXPECT_EQ(lv.CurrentFont_ID(), lv.FFontH1_ID);
}

TEST_F(RichViewLayoutTest, UnknownFontThrows) {
  // The fixture registers five fonts with ids 0 to 4, so 9 refers to none.
  EXPECT_THROW(lv.AddText(0, 100, "a", 9), base::Exception);
}

// --- Rules ---------------------------------------------------------------------------------------

TEST_F(RichViewLayoutTest, RuleAfterTextMakesTheRowTwelveHigh) {
  lv.AddTextTab(0, "eins zwei drei vier", lv.FFontNormal_ID); // two lines, 32 pixels
  // The rule sits at the top of the open row, sets the row height to its own 12 instead of keeping
  // the larger 32, and ends the row. PosY therefore goes from 0 to 12.
  lv.AddStrich(0, 120);
  EXPECT_EQ(lv.PosY(), TRichViewLayout::StrichHoehe);
  EXPECT_EQ(lv.Items().constLast(), (TRichViewItem{rvaStrich, 0, 0, 120, 12, 1, -1, 0, "---", 1, 0}));
  EXPECT_EQ(lv.Row(), 2);
}

struct HRCase {
  const char* name;
  // First column the rule covers; its left edge is where the rule starts.
  int von;
  // Column at whose left edge the rule stops, so it is not covered itself: 0 to 2 spans 120 + 300
  // = 420.
  int bis;
  int x;
  int breite;
};

class HRTest : public RichViewLayoutTest, public ::testing::WithParamInterface<HRCase> {};

TEST_P(HRTest, SpansColumns) {
  const HRCase& c = GetParam();
  lv.HR(c.von, c.bis);
  ASSERT_EQ(lv.Items().size(), 1);
  EXPECT_EQ(lv.Items().at(0).PosX, c.x);
  EXPECT_EQ(lv.Items().at(0).Breite, c.breite);
}

// A reversed range gives width 0, not a negative one. Columns beyond the three defined count with
// the default width of 60.
INSTANTIATE_TEST_SUITE_P(Cases, HRTest,
                         ::testing::Values(HRCase{"column1Only", 1, 2, 120, 300},
                                           HRCase{"columns0And1", 0, 2, 0, 420},
                                           HRCase{"reversedIsEmpty", 2, 1, 420, 0},
                                           HRCase{"missingColumnsUseTheDefault", 2, 5, 420, 180 + 60 + 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RichViewLayoutTest, HROverThePageWidth) {
  lv.HR();
  EXPECT_EQ(lv.Items().at(0).Breite, 600);
}

// --- Columns -------------------------------------------------------------------------------------

TEST_F(RichViewLayoutTest, SetTabAppendsAndAlignmentsAreStoredOnly) {
  lv.qlxClearTabs();
  // Each call appends one width and one alignment, so the clearing before it is what removes the
  // fixture's three columns.
  lv.qlxSetTab(50, 0, 0);
  lv.qlxSetTab(70, 0, 0);
  EXPECT_EQ(lv.FTabsWeite, "50;70;");
  EXPECT_EQ(lv.FTabsAusrichtung, "L;L;");
  // A column starts at the sum of the widths before it, 50 + 70 = 120, even when it is not defined
  // itself; its own width is then the default.
  EXPECT_EQ(lv.TabX(2), 120);
  EXPECT_EQ(lv.TabWeite(2), 60);
  lv.Spalte2LR("a", "b");
  EXPECT_EQ(lv.FTabsAusrichtung, "L;L;");
  EXPECT_EQ(lv.Items().at(1).PosX, 50); // not moved to the right edge
}

TEST_F(RichViewLayoutTest, SpalteXPutsFieldsInColumns) {
  lv.SpalteX("a;b;c;d", 4);
  ASSERT_EQ(lv.Items().size(), 4);
  // The fourth field has no column of its own and starts where the third ends, 120 + 300 + 180 =
  // 600.
  const int xs[] = {0, 120, 420, 600};
  for (int n = 0; n < 4; ++n)
    EXPECT_EQ(lv.Items().at(n).PosX, xs[n]) << n;
  EXPECT_EQ(lv.Items().at(3).Text, "d");
}

// --- Conditional rows ----------------------------------------------------------------------------

TEST_F(RichViewLayoutTest, ConditionalRowsSkipWithoutRowEnd) {
  struct Fall {
    const char* name;
    std::function<void(TRichViewLayout&)> row;
    int items;
  };
  // Spalte2NZ drops the row only if both cells are empty, and the number 0 counts as empty.
  // Spalte2NZ2 and Spalte3LLNZJ drop it for a blank second cell, whatever the others hold.
  const Fall faelle[] = {
      {"Spalte2NZ both blank", [](TRichViewLayout& l) { l.Spalte2NZ(" ", ""); }, 0},
      {"Spalte2NZ one text", [](TRichViewLayout& l) { l.Spalte2NZ("", "b"); }, 1},
      {"Spalte2NZ zero", [](TRichViewLayout& l) { l.Spalte2NZ(" ", 0); }, 0},
      {"Spalte2NZ number", [](TRichViewLayout& l) { l.Spalte2NZ("", 7); }, 1},
      {"Spalte2NZ2 blank second", [](TRichViewLayout& l) { l.Spalte2NZ2("a", " "); }, 0},
      {"Spalte3LLNZJ blank second", [](TRichViewLayout& l) { l.Spalte3LLNZJ("a", "", "c", 1, 2); }, 0},
      {"qlxTabellenAnfang without text", [](TRichViewLayout& l) { l.qlxTabellenAnfang(3, 1); }, 0},
  };
  for (const Fall& f : faelle) {
    // Puts the row number back to 1, so each case can tell a skipped row (still 1) from a written
    // one (2).
    lv.Clear();
    f.row(lv);
    EXPECT_EQ(lv.Items().size(), f.items) << f.name;
    EXPECT_EQ(lv.Row(), f.items == 0 ? 1 : 2) << f.name;
  }
}

// --- Jumps ---------------------------------------------------------------------------------------

TEST_F(RichViewLayoutTest, JumpCoversTheLastLineOverTheColumnWidth) {
  lv.Spalte1Memo("oben");
  lv.Spalte2TextJump("Kunde", "Meier GmbH Hauptstrasse", 7, 42); // column 1: 30 characters
  ASSERT_EQ(lv.Jumps().size(), 1);
  // The region is as wide as the column, 300, although the 23 characters take only 230. The first
  // two numbers stand in the reverse order of the call, 42 before 7.
  EXPECT_EQ(lv.Jumps().at(0), (TRichViewJump{42, 7, 120, LH, 300, LH, "Meier GmbH Hauptstrasse"}));
  EXPECT_EQ(lv.Items().constLast().Font_ID, lv.FFontURL_ID);

  struct Punkt {
    QPoint p;
    int jump;
  };
  // Both edges belong to the region: x runs from 120 to 420 and y from 16 to 32. One pixel further
  // out gives -1 instead of the index of a jump.
  const Punkt punkte[] = {{{120, LH}, 0},      {{420, 2 * LH}, 0}, {{119, LH}, -1},
                          {{421, 2 * LH}, -1}, {{200, LH - 1}, -1}, {{200, 2 * LH + 1}, -1}};
  for (const Punkt& pt : punkte)
    EXPECT_EQ(lv.JumpAt(pt.p), pt.jump) << pt.p.x() << "," << pt.p.y();
}

TEST_F(RichViewLayoutTest, JumpOnWrappedTextTakesTheLastLine) {
  lv.AddTextJumpTab(0, "eins zwei drei vier", lv.FFontURL_ID, 1, 2);
  ASSERT_EQ(lv.Jumps().size(), 1);
  // The text takes two lines from y 0, and the region lies on the second one, so the first line
  // does not react.
  EXPECT_EQ(lv.Jumps().at(0).PosY, LH);
  EXPECT_EQ(lv.Jumps().at(0).Text, "drei vier");
}

TEST_F(RichViewLayoutTest, BlankJumpCellMakesNoRegion) {
  // Leaves an older item in the list. The blank jump cell adds none, and no region may be attached
  // to that older item instead.
  lv.Spalte1Memo("davor");
  lv.Spalte1Jump("  ", 1, 2);
  EXPECT_TRUE(lv.Jumps().isEmpty());
}

TEST_F(RichViewLayoutTest, TableRowJumpsByColumn) {
  // After the column count, the numbers come in threes of column, jump and target. Column 1 has
  // target 0 and stays plain text; column 2 gets a region and the URL font.
  lv.qlxTabellenZeile("a;b;c", 3, 1, 11, 0, 2, 22, 5);
  ASSERT_EQ(lv.Jumps().size(), 1); // jump 1 has target 0
  EXPECT_EQ(lv.Jumps().at(0).Jump_ID, 22);
  EXPECT_EQ(lv.Items().at(1).Font_ID, lv.FFontNormal_ID);
  EXPECT_EQ(lv.Items().at(2).Font_ID, lv.FFontURL_ID);
}

// --- Pictures, size, refresh ---------------------------------------------------------------------

TEST_F(RichViewLayoutTest, PictureSitsAtItsAbsolutePositionAndLeavesTheRow) {
  lv.Spalte1Memo("a");
  lv.Spalte1Memo("b");
  QImage bild(30, 20, QImage::Format_RGB32);
  // Returns the index of the picture. It is placed at the given point, not at PosY, and the open
  // row keeps its height.
  EXPECT_EQ(lv.AddImage(570, 0, bild, "imLogo"), 0);
  EXPECT_EQ(lv.Items().constLast(), (TRichViewItem{rvaBild, 570, 0, 30, 20, 0, 0, 0, "imLogo", 3, 0}));
  EXPECT_EQ(lv.PosY(), 2 * LH);
  // The right edge is 570 + 30 = 600; the height is that of the text, 32, since the picture ends
  // at 20.
  EXPECT_EQ(lv.InhaltGroesse(), QSize(600, 2 * LH));
}

TEST_F(RichViewLayoutTest, EmptyContentHasSizeZero) { EXPECT_EQ(lv.InhaltGroesse(), QSize(0, 0)); }

TEST_F(RichViewLayoutTest, TwoRefreshesGiveTheSameLayout) {
  // The content ends inside an open row of two lines, taller than the first row: the next layout
  // must still start at the top with a first row of one line.
  QImage bild(30, 20, QImage::Format_RGB32);
  auto inhalt = [&] {
    lv.Spalte2H1H1("Firma", "Muster GmbH");
    lv.HR(1, 2);
    lv.Spalte2TextJump("Verbunden mit", "localhost:/daten/q.fdb", 1, 1);
    lv.HR(0, 2);
    lv.AddImage(570, 0, bild, "imLogo");
    lv.Println(QString("offene Zeile ").repeated(6)); // 78 characters in 60: two lines
  };
  lv.Clear();
  inhalt();
  // Copies, because the second pass clears and refills the lists inside lv.
  const auto items = lv.Items();
  const auto jumps = lv.Jumps();
  lv.Clear();
  inhalt();
  EXPECT_EQ(lv.Items(), items);
  EXPECT_EQ(lv.Jumps(), jumps);
  // Clear must drop the pictures too, or each refresh would add another.
  EXPECT_EQ(lv.Images().size(), 1);
  // A row height of 32 left over from the first pass would push this rule down to 32.
  EXPECT_EQ(lv.Items().at(2).PosY, LH); // the rule under the first row
}

TEST_F(RichViewLayoutTest, ClearKeepsFontsAndColumns) {
  lv.qlxSetTab(80, 0, 0);
  const QString tabs = lv.FTabsWeite;
  lv.Clear();
  EXPECT_EQ(lv.FTabsWeite, tabs);
  EXPECT_EQ(lv.Fonts().size(), 5);
  EXPECT_TRUE(lv.IsOpen());
}

TEST(RichViewLayoutClosed, TablesClosedUntilClear) {
  TRichViewLayout lv;
  EXPECT_FALSE(lv.IsOpen());
}

TEST_F(RichViewLayoutTest, ItemTableHoldsTheItemsInFieldOrder) {
  lv.Spalte2("a", "b");
  lv.HR();
  // The caller takes over the returned table and must free it.
  std::unique_ptr<base::TkqvMemTable> mm(lv.ItemTable(nullptr));
  ASSERT_EQ(mm->RecordCount(), 3);
  ASSERT_EQ(mm->FieldCount(), 11);
  EXPECT_EQ(mm->Fields(0)->FieldName(), "Art");
  EXPECT_EQ(mm->TextAt(2, mm->FieldByName("Text")->Index()), "---");
  // Record 1 is the cell "b", which starts at the left edge of column 1.
  EXPECT_EQ(mm->ValueAt(1, mm->FieldByName("PosX")->Index()).toInt(), 120);
}

TEST(RichViewGeburtstag, ZeroDateGivesEmptyText) { EXPECT_EQ(TRichViewLayout::GetGeburtstagAlter(0), QString()); }

} // namespace
} // namespace quendrel::controls
