#include "documents/output/Printer.h"
#include "documents/pages/PageWriter.h"
#include "tests/documents/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace quendrel::test {
namespace {

using namespace documents;

QString PdfInfo(const QStringList& args) {
  QProcess p;
  p.start("pdfinfo", args);
  EXPECT_TRUE(p.waitForFinished(60000)) << "pdfinfo did not end";
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
  for (const QString& line : PdfInfo({pdf}).split('\n'))
    if (line.startsWith("Pages:"))
      return line.mid(6).trimmed().toInt();
  return -1;
}

// Pages 1 and 2 portrait A4, page 3 landscape A4, each with its number as text.
PageStream ThreePages() {
  PageWriter w(std::make_shared<FakeTextMetrics>());
  w.setPrintHandler([&w] {
    w.println("Seite 1");
    w.newPage();
    w.println("Seite 2");
    w.setOrientation(Orientation::Landscape);
    w.newPage();
    w.println("Seite 3");
  });
  EXPECT_TRUE(w.execute());
  return w.recordedPages();
}

// The printer prints the asked range once, clamped to the stream, each page in its own orientation
// (here into a PDF file in place of a real printer).
TEST(Printer, PrintsTheClampedRangeOnceEachPageInItsOrientation) {
  struct Case {
    int from, to;
    int pages;          // printed pages, 0: refused
    QString lastSize;   // pdfinfo's size of the last printed page
  };
  const Case cases[] = {
      {2, 3, 2, "842 x 595"},  // the landscape page stays landscape
      {0, 0, 3, "842 x 595"},  // 0 .. last
      {1, 2, 2, "595 x 842"},
      {2, 99, 2, "842 x 595"}, // clamped to the last page
      {3, 2, 0, {}},
      {4, 0, 0, {}},
  };
  const PageStream pages = ThreePages();
  ASSERT_EQ(pages.pageCount(), 3);
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1..%2").arg(c.from).arg(c.to).toStdString());
    const QString pdf = dir.filePath(QStringLiteral("printed%1-%2.pdf").arg(c.from).arg(c.to));
    EXPECT_EQ(RenderPrinter(pages, QString(), c.from, c.to, "Test", pdf), c.pages > 0);
    if (c.pages == 0) {
      EXPECT_FALSE(QFile::exists(pdf));
      continue;
    }
    EXPECT_EQ(PdfPages(pdf), c.pages);
    const QString last = QString::number(c.pages);
    EXPECT_TRUE(PdfInfo({"-f", last, "-l", last, pdf}).contains(c.lastSize)) << c.lastSize.toStdString();
  }
}

// A printer that is not there prints nothing; selected, it leaves the writers on A4 without waste.
TEST(Printer, MissingPrinterPrintsNothingAndLeavesTheWriterOnA4) {
  struct RestoreA4 {
    ~RestoreA4() { SetPaperSource({}); }
  } restore;
  const QString missing = "Quendrel-Drucker-gibt-es-nicht";
  EXPECT_FALSE(RenderPrinter(ThreePages(), missing, 1, 0));
  EXPECT_FALSE(PaperOf(missing).found);

  SelectPrinter("  " + missing + " ");
  EXPECT_EQ(SelectedPrinter(), missing);
  PageWriter w(std::make_shared<FakeTextMetrics>());
  EXPECT_DOUBLE_EQ(w.pageWidth(), 210.0);
  EXPECT_DOUBLE_EQ(w.pageHeight(), 297.0);
  EXPECT_DOUBLE_EQ(w.leftWaste() + w.topWaste() + w.rightWaste() + w.bottomWaste(), 0.0);
}

} // namespace
} // namespace quendrel::test
