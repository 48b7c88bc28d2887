/*
 * Checks the path of a page document from recording through its stream file to PDF and preview.
 * PageWriter runs a print handler and records pages, which are written as a ".qlxReport" file,
 * loaded again as a PageStream and handed to the renderers. The results are judged by the outside
 * tools pdfinfo, pdftotext and pdfimages, which must be installed, and by counting pixels. Other
 * tests write pages directly with PageStreamWriter, compare them after reading, and damage the
 * bytes to see them refused.
 */
#include "base/core/Exceptions.h"
#include "documents/pages/PageRenderer.h"
#include "documents/pages/PageStream.h"
#include "documents/pages/PageWriter.h"
#include "documents/pages/TextMetrics.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace quendrel::test {
namespace {

using namespace documents;

// Returns standard output only. A program that cannot be started or runs longer than 60 seconds
// fails the expectation, but the caller still gets whatever text there was.
QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString() << " did not end";
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the number after the six characters of "Pages:". Without such a line it gives -1, which
// matches no real page count.
int PdfPages(const QString& pdf) {
  const QString info = RunTool("pdfinfo", {pdf});
  for (const QString& line : info.split('\n'))
    if (line.startsWith("Pages:"))
      return line.mid(6).trimmed().toInt();
  return -1;
}

// Encodes the picture in memory. Each call returns a new array with equal bytes, so pages that use
// it do not share one object.
QByteArray RedBmp() {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  image.save(&b, "BMP");
  return bytes;
}

// "Arial" must measure like Arial (its metric twin from fonts-liberation2), whatever the case of
// the name: "M" is 1706/2048 em wide, at 10 pt 2.939 mm. A fallback font would shift every layout.
TEST(TextMetrics, ArialHasArialsWidthsWhateverTheCaseOfItsName) {
  QtTextMetrics metrics;
  FontSpec arial;
  arial.family = "Arial";
  // The test sets only the family, so the size is the one FontSpec starts with, 10 pt. That makes
  // 10 * 25.4 / 72 = 3.528 mm per em, times 1706/2048.
  EXPECT_NEAR(metrics.textWidth(arial, "M"), 10 * 25.4 / 72 * 1706 / 2048, 0.0005);
  FontSpec lower = arial;
  lower.family = "arial";
  EXPECT_DOUBLE_EQ(metrics.textWidth(lower, "Rechnung"), metrics.textWidth(arial, "Rechnung"));
  EXPECT_DOUBLE_EQ(metrics.lineHeight(lower), metrics.lineHeight(arial));
}

// Three pages with real fonts: texts with umlauts and the euro sign, a tab row with box lines,
// a picture, a landscape third page.
void RecordThreePages(PageWriter& w) {
  // The handler keeps a reference to the writer, so the writer must still exist when execute() is
  // called.
  w.setPrintHandler([&w] {
    w.setLeftMargin(20);
    w.setTopMargin(15);
    w.home();
    w.println(QStringLiteral("Rechnung Nr. 4711 für Müller & Söhne"));
    w.clearTabs();
    w.setTab(NA, Justify::Left, 60, 1, BoxAll, 10);
    w.setTab(NA, Justify::Right, 40, 1, BoxAll, 0);
    // Each tab character moves on to the next tab column, so the leading one puts the text into
    // the first box and the second puts the amount into the right-aligned one.
    w.print(QStringLiteral("\tGesamtbetrag\t1.234,56 €"));
    w.crlf();
    w.printImageRect(20, 60, 60, 100, RedBmp());
    w.newPage();
    w.setBold(true);
    w.println(QStringLiteral("Zweite Seite: Größe und Maße"));
    // Must come before newPage(): the new orientation applies to the page that begins next, and
    // the second page stays portrait.
    w.setOrientation(Orientation::Landscape);
    w.newPage();
    w.println(QStringLiteral("Dritte Seite quer"));
  });
}

TEST(PageStream, RecordedDocumentRendersToPdfWithAllPagesAndTexts) {
  QTemporaryDir dir;
  PageWriter w;
  const QString stream = dir.filePath("doc.qlxReport");
  // The output file is named before execute(), and the document is then loaded from disk rather
  // than taken from the writer.
  w.setOutputFile(stream);
  RecordThreePages(w);
  ASSERT_TRUE(w.execute());
  const PageStream pages = PageStream::load(stream);
  ASSERT_EQ(pages.pageCount(), 3);
  // Pages count from 0, so this is the landscape third page.
  EXPECT_EQ(pages.page(2).sizeMM, QSizeF(297, 210));

  const QString pdf = dir.filePath("doc.pdf");
  ASSERT_TRUE(RenderPdfFile(pages, pdf, "Rechnung"));
  EXPECT_EQ(PdfPages(pdf), 3);
  const QString text = RunTool("pdftotext", {"-layout", pdf, "-"});
  for (const char* expected : {"Rechnung Nr. 4711 für Müller & Söhne", "Gesamtbetrag", "1.234,56 €",
                               "Zweite Seite: Größe und Maße", "Dritte Seite quer"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  const QString info = RunTool("pdfinfo", {"-f", "3", "-l", "3", pdf});
  // In points, 297 mm is 841.9 and 210 mm is 595.3, which pdfinfo shows rounded.
  EXPECT_TRUE(info.contains("842 x 595")) << info.toStdString();  // the last page is landscape A4

  // Preview of page 2 at zoom 100 on a 96-dpi screen: A4 in pixels, with dark text pixels.
  const QImage preview = RenderPreview(pages.page(1), 100);
  // At 96 dpi, 210 mm gives 793.7 and 297 mm gives 1122.5 pixels, rounded to 794 and 1123. Zoom 50
  // is worked out from the millimetres too: 396.9 and 561.3 give 397 and 561.
  EXPECT_EQ(preview.size(), QSize(794, 1123));
  EXPECT_EQ(RenderPreview(pages.page(1), 50).size(), QSize(397, 561));
  int dark = 0;
  // The top 120 rows cover about 32 mm and so include the first text line below the 15 mm margin.
  // The threshold tells real glyphs from a few stray pixels.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < preview.width(); ++x)
      dark += qGray(preview.pixel(x, y)) < 128;
  EXPECT_GT(dark, 100);
}

// A letterhead picture on every page goes into the PDF once.
TEST(PageStream, PictureOfEveryPageIsStoredOnceInThePdf) {
  PageWriter w;
  w.setPrintHandler([&] {
    for (int page = 0; page < 3; ++page) {
      // Pages after the first need an explicit newPage(); calling it before the first picture
      // would leave an empty page in front.
      if (page > 0)
        w.newPage();
      w.printImageRect(20, 10, 80, 34, RedBmp());
    }
  });
  ASSERT_TRUE(w.execute());
  QTemporaryDir dir;
  const QString pdf = dir.filePath("kopf.pdf");
  // No output file was set, so the pages come straight from the writer's memory.
  ASSERT_TRUE(RenderPdfFile(w.recordedPages(), pdf));
  // pdfimages -list: one row per placed image; the 10th column is the object number.
  QSet<QString> objects;
  int placed = 0;
  // Skips the heading and the line of dashes. The size check below drops the empty last line, and
  // at(10) counts from 0, with the page number at index 0.
  for (const QString& line : RunTool("pdfimages", {"-list", pdf}).split('\n').mid(2)) {
    const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
    if (columns.size() > 10) {
      ++placed;
      objects.insert(columns.at(10));
    }
  }
  EXPECT_EQ(placed, 3);
  EXPECT_EQ(objects.size(), 1);
}

// Writes a stream file, then starts this test program again to read it in a second process.
TEST(PageStream, FileWrittenByOneRunIsReadByAnother) {
  // The child process inherits this variable, so the guard keeps it from starting a further child
  // should this test run there.
  if (qEnvironmentVariableIsSet("QUENDREL_STREAM_CHILD"))
    GTEST_SKIP() << "child run";
  QTemporaryDir dir;
  const QString stream = dir.filePath("shared.qlxReport");
  PageWriter w;
  w.setOutputFile(stream);
  RecordThreePages(w);
  ASSERT_TRUE(w.execute());

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The variable carries the path of the stream file and also marks the process as the child.
  env.insert("QUENDREL_STREAM_CHILD", stream);
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PageStreamChild.*"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // The exit code alone is not enough: it is also 0 when the filter matches no test or the test is
  // skipped. This line appears only if the reading test really ran and passed.
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST(PageStreamChild, ReadsTheFileOfTheParentRun) {
  const QString stream = qEnvironmentVariable("QUENDREL_STREAM_CHILD");
  if (stream.isEmpty())
    GTEST_SKIP() << "started only by FileWrittenByOneRunIsReadByAnother";
  const PageStream pages = PageStream::load(stream);
  ASSERT_EQ(pages.pageCount(), 3);
  const Page& first = pages.page(0);
  ASSERT_FALSE(first.ops.empty());
  // The heading is printed first, so it must also be the first operation read back.
  EXPECT_EQ(first.ops.front().text, QStringLiteral("Rechnung Nr. 4711 für Müller & Söhne"));
  ASSERT_EQ(first.images.size(), 1u);
  // Decoding the bytes shows that the picture survived the file as a whole and not just as an
  // entry in the list.
  EXPECT_FALSE(QImage::fromData(first.images.front()).isNull());
}

TEST(PageStream, RoundTripKeepsEveryOperation) {
  Page page;
  page.sizeMM = QSizeF(297, 210);
  page.orientation = Orientation::Landscape;
  PageOp text;
  text.p1 = QPointF(1.5, 2.25);
  text.text = QStringLiteral("Größe €");
  text.font = FontSpec{"Wingdings", 12, true, true, true, false, 0x0000FF};
  text.angle = 90;
  PageOp rect;
  rect.kind = OpKind::Rect;
  rect.p1 = QPointF(1, 2);
  rect.p2 = QPointF(3, 4);
  rect.pen = PenSpec{0x123456, PenStyle::Dot, 0.5, PenUnit::Millimetres, PenMode::Xor};
  rect.brush = BrushSpec{0xC0C0C0, BrushStyle::Cross};
  PageOp poly;
  poly.kind = OpKind::Polygon;
  poly.points = QPolygonF({QPointF(0, 0), QPointF(5, 0), QPointF(5, 5)});
  PageOp image;
  image.kind = OpKind::Image;
  // The picture belongs to the page and the operation keeps only what addImage() returns, so it
  // must be added to the same page that holds the operation.
  image.image = page.addImage(RedBmp());
  page.ops = {text, rect, poly, image};

  QTemporaryDir dir;
  const QString file = dir.filePath("x.qlxReport");
  PageStreamWriter writer(file);
  writer.writePage(page);
  // Writing the page twice makes the second one readable only if reading the first stops at
  // exactly the right place.
  writer.writePage(page);
  writer.finish();
  const PageStream read = PageStream::load(file);
  ASSERT_EQ(read.pageCount(), 2);
  // Equal serialized bytes cover all that SerializePage writes. A field it left out would be
  // missing on both sides, so the checks below compare texts, fonts, pens and brushes directly.
  EXPECT_EQ(SerializePage(read.page(1)), SerializePage(page));
  const PageOp& t = read.page(0).ops[0];
  EXPECT_EQ(t.text, text.text);
  EXPECT_EQ(t.font, text.font);
  EXPECT_EQ(read.page(0).ops[1].pen, rect.pen);
  EXPECT_EQ(read.page(0).ops[1].brush, rect.brush);
}

// The bytes of a ".qlxReport" file holding `page` once.
QByteArray StreamFileOf(const Page& page) {
  // The folder is deleted on return, so the bytes are read into memory first. A failed open gives
  // an empty array.
  QTemporaryDir dir;
  const QString file = dir.filePath("p.qlxReport");
  PageStreamWriter writer(file);
  writer.writePage(page);
  writer.finish();
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PageStream, ForeignOrDamagedFilesAreRefusedWithAGermanMessage) {
  Page page;
  PageOp op;
  op.text = "abc";
  page.ops.push_back(op);
  const QByteArray bytes = StreamFileOf(page);
  ASSERT_FALSE(bytes.isEmpty());
  // Only this one byte differs from a readable file, so a refusal can come from the version alone.
  QByteArray newer = bytes;
  newer[9] = char(99);  // format version 99
  // In order: an empty file, a foreign format, a file cut off 10 bytes before its end, and the
  // newer version. All must give the same message with the name passed in.
  const QByteArray cases[] = {QByteArray(), QByteArray("%PDF-1.4 something"), bytes.left(bytes.size() - 10),
                              newer};
  for (const auto& c : cases) {
    try {
      PageStream::fromBytes(c, "kaputt.qlxReport");
      ADD_FAILURE() << "accepted " << c.size() << " bytes";
    } catch (const base::Exception& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Die Datei \"kaputt.qlxReport\" ist kein gültiger Seitenstrom."));
    }
  }
  QTemporaryDir dir;
  EXPECT_THROW(PageStream::load(dir.filePath("missing.qlxReport")), base::Exception);
}

// A damaged element count must be refused, not allocated: the page's own size bounds every count.
TEST(PageStream, DamagedCountsAreRefusedWithoutHugeAllocations) {
  Page page;
  PageOp poly;
  poly.kind = OpKind::Polygon;
  poly.points = QPolygonF({QPointF(1.5, 2.5), QPointF(3.5, 4.5), QPointF(5.5, 6.5)});
  page.ops.push_back(poly);
  const QByteArray bytes = StreamFileOf(page);
  QByteArray count;
  // Rebuilds the bytes of the point count followed by the first x coordinate. Searching for the
  // count together with 1.5 finds the right place, where a bare 3 could match elsewhere.
  QDataStream(&count, QIODevice::WriteOnly) << quint32(3) << 1.5;
  const qsizetype at = bytes.indexOf(count);
  ASSERT_GE(at, 0);
  // The unpatched bytes must load, so that the exceptions below can be put down to the changed
  // count.
  ASSERT_NO_THROW(PageStream::fromBytes(bytes, "p.qlxReport"));
  // Two counts are huge, and 4 is just one too many: it calls for 64 bytes of points where 48 were
  // written.
  for (const quint32 damaged : {quint32(0x7FFFFFFF), quint32(0xFFFFFFFE), quint32(4)}) {
    QByteArray patched = bytes;
    QByteArray value;
    QDataStream(&value, QIODevice::WriteOnly) << damaged;
    // Replaces four bytes with four, so the length of the file and the place of all later data
    // stay the same.
    patched.replace(at, 4, value);
    EXPECT_THROW(PageStream::fromBytes(patched, "p.qlxReport"), base::Exception) << damaged;
  }
}

} // namespace
} // namespace quendrel::test
