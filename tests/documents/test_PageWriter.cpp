/*
 * Checks where the page writer puts text, lines and images, in millimetres, with a fake font of
 * fixed character width so that positions can be computed by hand. Most tests draw inside a print
 * handler, let execute() run the job and then read the recorded pages, whose ops hold what was
 * drawn. Margins, line positions and paper size can also be read from the writer without a job.
 * The paper source is shared by all writers, so the test that installs one has to remove it again.
 */
#include "documents/pages/PageWriter.h"
#include "tests/documents/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace quendrel::test {
namespace {

using namespace documents;

std::unique_ptr<PageWriter> FakeWriter() {
  return std::make_unique<PageWriter>(std::make_shared<FakeTextMetrics>());
}

// Returns the ops of one kind in drawing order. The pointers lead into page.ops, so the page, and
// the writer that owns it, must outlive the result.
std::vector<const PageOp*> OpsOf(const Page& page, OpKind kind) {
  std::vector<const PageOp*> out;
  for (const auto& op : page.ops)
    if (op.kind == kind)
      out.push_back(&op);
  return out;
}

TEST(PageWriter, WithoutPrinterThePageIsA4AndFullyPrintable) {
  auto w = FakeWriter();
  EXPECT_DOUBLE_EQ(w->pageWidth(), 210.0);
  EXPECT_DOUBLE_EQ(w->pageHeight(), 297.0);
  EXPECT_DOUBLE_EQ(w->leftWaste() + w->topWaste() + w->rightWaste() + w->bottomWaste(), 0.0);
  w->setOrientation(Orientation::Landscape);
  EXPECT_DOUBLE_EQ(w->pageWidth(), 297.0);
  EXPECT_DOUBLE_EQ(w->pageHeight(), 210.0);
}

// A printer's layout may be in points, inches (US paper) or millimetres, portrait or landscape:
// the writer gets the portrait paper and its unprintable strips in millimetres.
TEST(PrinterPaper, LayoutOfAnyUnitGivesMillimetres) {
  struct Case {
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    QPageLayout::Unit unit;
    QMarginsF minimum;  // in `unit`
    QSizeF sizeMM;
    QMarginsF wasteMM;
  };
  // The strips keep their sides in the landscape case: 72 pt on the left is one inch, so 25.4 mm
  // on the left, while the size is turned back to 210 x 297.
  const Case cases[] = {
      {QPageSize::A4, QPageLayout::Portrait, QPageLayout::Millimeter, {3, 4, 5, 6}, {210, 297}, {3, 4, 5, 6}},
      {QPageSize::A4, QPageLayout::Landscape, QPageLayout::Point, {72, 36, 72, 36}, {210, 297}, {25.4, 12.7, 25.4, 12.7}},
      {QPageSize::Letter, QPageLayout::Portrait, QPageLayout::Inch, {0.25, 0.5, 0.25, 0.5}, {215.9, 279.4},
       {6.35, 12.7, 6.35, 12.7}},
  };
  for (const auto& c : cases) {
    const QPageLayout layout(QPageSize(c.size), c.orientation, QMarginsF(), c.unit, c.minimum);
    const PrinterPaper paper = PaperOf(layout);
    SCOPED_TRACE(int(c.unit));
    EXPECT_TRUE(paper.found);
    // The tolerance is narrow enough to notice a size taken in whole points: A4 is 595 pt wide
    // there, which comes back as 209.90 mm.
    EXPECT_NEAR(paper.sizeMM.width(), c.sizeMM.width(), 0.01);
    EXPECT_NEAR(paper.sizeMM.height(), c.sizeMM.height(), 0.01);
    EXPECT_NEAR(paper.wasteMM.left(), c.wasteMM.left(), 0.01);
    EXPECT_NEAR(paper.wasteMM.top(), c.wasteMM.top(), 0.01);
    EXPECT_NEAR(paper.wasteMM.right(), c.wasteMM.right(), 0.01);
    EXPECT_NEAR(paper.wasteMM.bottom(), c.wasteMM.bottom(), 0.01);
  }
}

// The writer lays out for the paper the installed source gives: when it is created and again at the
// start of every job, so a printer whose paper changed is asked anew.
TEST(PageWriter, LaysOutForThePaperOfTheSourceAndAsksAgainForEveryJob) {
  // Runs even when an ASSERT leaves the test early. Without it later tests would lay out for this
  // paper, and the source would refer to a local variable that is gone.
  struct RestoreA4 {
    ~RestoreA4() { SetPaperSource({}); }
  } restore;
  PrinterPaper paper;
  paper.sizeMM = QSizeF(215.9, 279.4);
  paper.wasteMM = QMarginsF(6.35, 12.7, 4, 8);
  paper.found = true;
  // Captured by reference, so a later change to paper is what the source returns the next time it
  // is asked.
  SetPaperSource([&paper] { return paper; });

  auto w = FakeWriter();
  EXPECT_DOUBLE_EQ(w->pageWidth(), 215.9);
  EXPECT_DOUBLE_EQ(w->pageHeight(), 279.4);
  EXPECT_DOUBLE_EQ(w->sectionBottom(), 279.4);
  EXPECT_DOUBLE_EQ(w->leftWaste(), 6.35);
  EXPECT_DOUBLE_EQ(w->topWaste(), 12.7);
  EXPECT_DOUBLE_EQ(w->rightWaste(), 4.0);
  EXPECT_DOUBLE_EQ(w->bottomWaste(), 8.0);

  // The writer already exists here, so the new size can reach page 1 only if execute() asks the
  // source again.
  paper.sizeMM = QSizeF(148, 210);
  w->setPrintHandler([&] { w->print("A5"); });
  ASSERT_TRUE(w->execute());
  EXPECT_EQ(w->recordedPages().page(0).sizeMM, QSizeF(148, 210));
}

// 10 pt fake font: line height 5 mm, ascent 4 mm. Section 10..40 mm holds six lines.
TEST(PageWriter, LineGeometryAndLinesLeft) {
  auto w = FakeWriter();
  w->setTopMargin(10);
  // The bottom margin is measured from the lower edge of the sheet: 297 - 257 puts the section's
  // end at y 40.
  w->setBottomMargin(297 - 40);
  w->setLeftMargin(20);
  w->home();
  EXPECT_DOUBLE_EQ(w->lineTop(), 10.0);
  EXPECT_DOUBLE_EQ(w->y(), 14.0);
  EXPECT_DOUBLE_EQ(w->x(), 20.0);
  EXPECT_EQ(w->lineNum(), 1);
  // linesLeft() counts the lines that still fit below the current one. Six lines of 5 mm fit into
  // 10..40, so the first has 5 after it and the sixth 0; the seventh, 40..45, is already outside
  // and gives -1.
  const int expected[] = {5, 4, 3, 2, 1, 0, -1};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w->linesLeft(), expected[i]);
    EXPECT_EQ(w->lineNum(), i + 1);
    if (w->linesLeft() >= 0)
      EXPECT_LE(w->lineBottom(), w->sectionBottom() + 1e-9);
    else
      EXPECT_GT(w->lineBottom(), w->sectionBottom());
    // Outside a job a line feed past the section starts no new page, which is why the count can
    // reach -1.
    w->crlf();
  }
  // A bigger font after a line feed: adjustLine keeps the line top and moves the baseline.
  w->home();
  // At 20 pt the fake ascent is 8 mm, but the size change alone leaves the baseline at 14. Only
  // adjustLine() recomputes it from the line top: 10 + 8 = 18.
  w->setFontSize(20);
  EXPECT_DOUBLE_EQ(w->y(), 14.0);
  w->adjustLine();
  EXPECT_DOUBLE_EQ(w->y(), 18.0);
  EXPECT_EQ(w->linesLeft(), 2);  // 10 mm lines: 10..20 current, then 20..30, 30..40
}

TEST(PageWriter, MarginsMoveTheSectionAndNewPageRestoresIt) {
  auto w = FakeWriter();
  w->setLeftMargin(20);
  w->setRightMargin(15);
  w->setTopMargin(10);
  w->setBottomMargin(12);
  // Section edges are coordinates from the top left of the sheet, margins are distances from their
  // own edge: 210 - 15 = 195 and 297 - 12 = 285.
  EXPECT_DOUBLE_EQ(w->sectionRight(), 195.0);
  EXPECT_DOUBLE_EQ(w->sectionBottom(), 285.0);
  w->setPrintHandler([&] {
    // Section changes hold for the current page only; newPage() sets the section back to the
    // margins and moves the cursor to its top left.
    w->setSectionLeft(50);
    w->setSectionTop(100);
    w->newPage();
    EXPECT_DOUBLE_EQ(w->sectionLeft(), 20.0);
    EXPECT_DOUBLE_EQ(w->sectionTop(), 10.0);
    EXPECT_DOUBLE_EQ(w->x(), 20.0);
    EXPECT_DOUBLE_EQ(w->lineTop(), 10.0);
    EXPECT_EQ(w->currentPage(), 2);
  });
  EXPECT_TRUE(w->execute());
  // Nothing was drawn, yet both pages count.
  EXPECT_EQ(w->recordedPages().pageCount(), 2);
}

TEST(PageWriter, JobRunsHandlersInOrderAndHandlersCanBeReplacedAndRestored) {
  auto w = FakeWriter();
  QStringList log;
  w->setBeforePrintHandler([&] { log << "before"; });
  w->setNewPageHandler([&] { log << QStringLiteral("newpage%1").arg(w->currentPage()); });
  w->setPrintFooterHandler([&] { log << QStringLiteral("footer%1").arg(w->currentPage()); });
  w->setAfterPrintHandler([&] { log << "after"; });
  w->setPrintHandler([&] {
    log << "print";
    // A copy of the handler, needed because the next line overwrites the one in the writer.
    PageWriter::Handler saved = w->newPageHandler();
    w->setNewPageHandler([&] { log << "replaced"; });
    w->newPage();
    w->setNewPageHandler(saved);
    w->newPage();
  });
  EXPECT_TRUE(w->execute());
  // Page 1 gets its new-page call before the print handler runs. Each newPage() first calls the
  // footer, while currentPage() is still the old page, and then the new-page handler in force at
  // that moment, so page 2 logs "replaced". The last page's footer follows once the print handler
  // returns, before the after-print handler.
  EXPECT_EQ(log.join(','), "before,newpage1,print,footer1,replaced,footer2,newpage3,footer3,after");
  EXPECT_FALSE(w->printing());
}

TEST(PageWriter, AbortRemovesTheOutputFileAndSkipsAfterPrint) {
  QTemporaryDir dir;
  auto w = FakeWriter();
  const QString file = dir.filePath("job.qlxReport");
  w->setOutputFile(file);
  bool after = false;
  w->setAfterPrintHandler([&] { after = true; });
  w->setPrintHandler([&] {
    w->print("Text");
    w->newPage();
    // Page 1 is finished and page 2 begun by now, so the abort has to discard work already done,
    // not just an empty job.
    w->abort();
  });
  EXPECT_FALSE(w->execute());
  EXPECT_TRUE(w->aborted());
  EXPECT_FALSE(after);
  EXPECT_FALSE(QFile::exists(file));
}

TEST(PageWriter, OrientationChangesTheEmptyPageAtOnceAndOtherwiseTheNextPage) {
  auto w = FakeWriter();
  w->setPrintHandler([&] {
    w->setOrientation(Orientation::Landscape);  // page 1 still empty
    w->print("A");
    w->setOrientation(Orientation::Portrait);   // from page 2 on
    // Page 1 already holds text, so the switch to portrait waits and the width stays that of
    // landscape until newPage().
    EXPECT_DOUBLE_EQ(w->pageWidth(), 297.0);
    w->newPage();
    w->print("B");
  });
  ASSERT_TRUE(w->execute());
  const auto& pages = w->recordedPages();
  ASSERT_EQ(pages.pageCount(), 2);
  EXPECT_EQ(pages.page(0).orientation, Orientation::Landscape);
  EXPECT_EQ(pages.page(0).sizeMM, QSizeF(297, 210));
  EXPECT_EQ(pages.page(1).orientation, Orientation::Portrait);
  EXPECT_EQ(pages.page(1).sizeMM, QSizeF(210, 297));
}

TEST(PageWriter, TabCellsJustifyTextAndDrawShadeAndBoxLinesAlsoWhenEmpty) {
  auto w = FakeWriter();
  w->setPrintHandler([&] {
    w->setLeftMargin(20);
    w->home();
    w->clearTabs();
    // A column set at NA starts where the previous one ends, the first at the left margin, giving
    // 20..60, 60..90 and 90..110.
    w->setTab(NA, Justify::Left, 40, 1, BoxLeft | BoxTop, 0);
    w->setTab(NA, Justify::Right, 30, 2, 0, 0);
    w->setTab(NA, Justify::Center, 20, 0, BoxAll, 50);
    w->print("\tab\tcd\t");  // the third cell stays empty
    // After the third tab the writer stands at the right end of the last cell and the index is one
    // past the last column. The line feed starts again at column 1.
    EXPECT_DOUBLE_EQ(w->x(), 110.0);
    EXPECT_EQ(w->tabIndex(), 4);
    w->crlf();
    EXPECT_EQ(w->tabIndex(), 1);
  });
  ASSERT_TRUE(w->execute());
  const Page& page = w->recordedPages().page(0);
  auto texts = OpsOf(page, OpKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_DOUBLE_EQ(texts[0]->p1.x(), 21.0);             // left + margin
  // "cd" is 4 mm wide, so it starts at 84 and ends 2 mm before the column's end at 90.
  EXPECT_DOUBLE_EQ(texts[1]->p1.x(), 60.0 + 30 - 2 - 4);  // right end − margin − width
  EXPECT_DOUBLE_EQ(texts[0]->p1.y(), 4.0);
  auto lines = OpsOf(page, OpKind::Line);
  // Two lines from BoxLeft | BoxTop and four from BoxAll; the middle column has none.
  EXPECT_EQ(lines.size(), 2u + 4u);
  auto rects = OpsOf(page, OpKind::Rect);
  ASSERT_EQ(rects.size(), 1u);
  // The 50 percent shade covers the empty third cell over its full width and one line height. Its
  // pen is clear, so the border comes from the box lines alone.
  EXPECT_EQ(rects[0]->p1, QPointF(90, 0));
  EXPECT_EQ(rects[0]->p2, QPointF(110, 5));
  EXPECT_EQ(rects[0]->brush.color, 0x808080u);
  EXPECT_EQ(rects[0]->pen.style, PenStyle::Clear);
}

TEST(PageWriter, PrintAtPlacesTextByJustification) {
  struct Case {
    Justify justify;
    double left;
  };
  // The x given is the text's left end, middle or right end: 8 mm of text at 100 starts at 100,
  // 100 - 4 or 100 - 8. The y is the baseline.
  const Case cases[] = {{Justify::Left, 100}, {Justify::Center, 96}, {Justify::Right, 92}};
  for (const auto& c : cases) {
    auto w = FakeWriter();
    w->setPrintHandler([&] { w->printAt("abcd", 100, 50, c.justify); });  // 8 mm wide
    ASSERT_TRUE(w->execute());
    auto texts = OpsOf(w->recordedPages().page(0), OpKind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0]->p1.x(), c.left) << int(c.justify);
    EXPECT_DOUBLE_EQ(texts[0]->p1.y(), 50.0);
  }
}

TEST(PageWriter, FontStackAndSuperscript) {
  auto w = FakeWriter();
  w->setPrintHandler([&] {
    w->setFontName("Times New Roman");
    w->setFontSize(12);
    w->setBold(true);
    w->pushFont();
    w->setFontName("Arial");
    w->setFontSize(9);
    w->setBold(false);
    w->setSuperscript(true);
    w->print("x");
    EXPECT_TRUE(w->popFont());
    // Only one font was pushed. Popping an empty stack returns false and leaves the current font
    // as it is, as the checks below show.
    EXPECT_FALSE(w->popFont());
    EXPECT_EQ(w->fontName(), "Times New Roman");
    EXPECT_DOUBLE_EQ(w->fontSize(), 12.0);
    EXPECT_TRUE(w->bold());
    EXPECT_FALSE(w->superscript());
  });
  ASSERT_TRUE(w->execute());
  auto texts = OpsOf(w->recordedPages().page(0), OpKind::Text);
  ASSERT_EQ(texts.size(), 1u);
  // Superscript draws at two thirds of the set size, 9 pt becoming 6, and on a raised baseline; y
  // grows downwards, so higher means smaller.
  EXPECT_DOUBLE_EQ(texts[0]->font.sizePt, 6.0);
  EXPECT_LT(texts[0]->p1.y(), w->y());
}

TEST(WrapText, BreaksAtBlanksSplitsLongWordsAndKeepsOneCharacterPerLine) {
  FakeTextMetrics metrics;
  FontSpec font;  // 2 mm per character
  struct Case {
    QString text;
    double width;
    QStringList lines;
  };
  // A line may fill the width exactly: seven characters need 14 mm, and 13.9 forces a break. The
  // blank at a break is swallowed, so of the three blanks after "ab" only two reach the next line.
  // CR LF counts as one break.
  const Case cases[] = {
      {"abc def", 14, {"abc def"}},
      {"abc def", 13.9, {"abc", "def"}},
      {"abcdefgh", 8, {"abcd", "efgh"}},
      {"ab\r\ncd\nef", 100, {"ab", "cd", "ef"}},
      {"abc", 1, {"a", "b", "c"}},   // narrower than one character
      {"ab   ", 4, {"ab", "  "}},   // padding blanks make lines
  };
  for (const auto& c : cases)
    EXPECT_EQ(WrapText(metrics, font, c.text, c.width), c.lines) << c.text.toStdString() << " " << c.width;
}

TEST(PageWriter, PrintMemoBreaksPagesAndNeverPrintsBelowTheSection) {
  auto w = FakeWriter();
  w->setTopMargin(10);
  w->setBottomMargin(297 - 30);  // four 5 mm lines per page
  w->setPrintHandler([&] {
    MemoBuffer memo;
    memo.text = "aa bb cc dd ee ff gg hh ii jj";
    memo.left = 20;
    // 6 mm hold three characters, too few for two words with their blank. Ten words on four lines
    // per page make 4 + 4 + 2, hence three pages.
    memo.right = 26;  // one word of two characters per line
    memo.noNewLine = true;
    w->printMemo(memo);
  });
  ASSERT_TRUE(w->execute());
  const auto& pages = w->recordedPages();
  ASSERT_EQ(pages.pageCount(), 3);
  int texts = 0;
  for (const auto& page : pages.pages())
    for (const auto* op : OpsOf(page, OpKind::Text)) {
      ++texts;
      EXPECT_LE(op->p1.y() + 1.0, 30.0);  // baseline + descent inside the section
      EXPECT_DOUBLE_EQ(op->p1.x(), 20.0);
    }
  EXPECT_EQ(texts, 10);
}

TEST(PageWriter, ImagesAreRecognisedByContent) {
  auto w = FakeWriter();
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bmp, jpeg;
  {
    // The block ends the buffers' life before the byte arrays are used.
    QBuffer b(&bmp);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "BMP");
    QBuffer j(&jpeg);
    j.open(QIODevice::WriteOnly);
    // Needs Qt's JPEG image plugin; without it the array stays empty and the second image below is
    // refused.
    image.save(&j, "JPG");
  }
  w->setPrintHandler([&] {
    EXPECT_TRUE(w->printImageRect(10, 10, 50, 40, bmp));
    EXPECT_TRUE(w->printImageRect(10, 50, 50, 80, jpeg));
    // Neither bytes that are no image nor a file that does not exist leave an op or a stored image
    // behind, so the counts below stay at two.
    EXPECT_FALSE(w->printImageRect(10, 50, 50, 80, QByteArray("no picture")));
    EXPECT_FALSE(w->printImageFileRect(10, 50, 50, 80, "/nonexistent/bild.bmp"));
  });
  ASSERT_TRUE(w->execute());
  const Page& page = w->recordedPages().page(0);
  EXPECT_EQ(OpsOf(page, OpKind::Image).size(), 2u);
  EXPECT_EQ(page.images.size(), 2u);
}

} // namespace
} // namespace quendrel::test
