// Records a 200-page document (text, tab rows with box lines, one picture per page) into a page
// stream, renders it to PDF, and compares with QPdfWriter drawing the same texts directly.
// Goal: recording plus rendering within 2 times the direct drawing. Prints the medians of a few
// rounds.

#include "documents/pages/PageRenderer.h"
#include "documents/pages/PageWriter.h"
#include "documents/pages/RPTools.h"
#include "documents/pages/TextMetrics.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quendrel::documents;

namespace {

// Each round takes one document down two roads: main encodes the picture once, RunRound records
// the pages into a stream file, loads that file back and renders it, then draws the texts straight
// to a second PDF. The text helpers serve both roads, so their wording costs the same on each. The
// rounds share one temporary folder and reuse its file names, and recording must come before
// rendering because the stream file is the only link between them. main collects the times per
// round and reduces them to medians at the end.
constexpr int Pages = 200;
constexpr int TextLines = 30;
constexpr int TabRows = 8;
constexpr int Rounds = 5;

QString TextLine(int page, int line) {
  return QStringLiteral("Seite %1, Zeile %2: Lieferung und Montage für Müller & Söhne, 1.234,56 €")
      .arg(page)
      .arg(line);
}

// One row of the tab table; `separator` is a TAB for the writer and a blank for direct drawing.
QString TabRow(int row, QChar separator) {
  return QStringLiteral("%2%1%2Artikel %3 mit Text%2%4,00%2%5,50 €")
      .arg(row)
      .arg(separator)
      .arg(row * 7)
      .arg(row)
      .arg(row * 3);
}

QByteArray Picture() {
  QImage image(300, 120, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb(x % 256, y * 2 % 256, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 85);
  return bytes;
}

// Times are in milliseconds; `rendered` stays false until RenderPdfFile reports success.
struct Round {
  double recordMs = 0, renderMs = 0, directMs = 0;
  bool rendered = false;
};

Round RunRound(const QTemporaryDir& dir, const QByteArray& picture) {
  Round round;
  const QString stream = dir.filePath("bench.qlxReport");

  // Recording.
  QElapsedTimer timer;
  timer.start();
  PageWriter writer;
  writer.setOutputFile(stream);
  // The handler holds `writer` and `picture` by reference, so it has to run while both are alive;
  // execute() is called in the same scope.
  writer.setPrintHandler([&] {
    PageSetupMM(writer);
    for (int page = 1; page <= Pages; ++page) {
      if (page > 1)
        writer.newPage();
      writer.home();
      writer.printImageRect(20, 10, 80, 34, picture);
      writer.setLineTop(40);
      for (int line = 1; line <= TextLines; ++line)
        writer.println(TextLine(page, line));
      writer.clearTabs();
      writer.setTab(NA, Justify::Left, 20, 1, BoxAll, 0);
      writer.setTab(NA, Justify::Left, 80, 1, BoxAll, 0);
      writer.setTab(NA, Justify::Right, 35, 1, BoxAll, 10);
      writer.setTab(NA, Justify::Right, 35, 1, BoxAll, 0);
      for (int row = 1; row <= TabRows; ++row) {
        writer.print(TabRow(row, QLatin1Char('\t')));
        writer.crlf();
      }
    }
  });
  writer.execute();
  round.recordMs = timer.nsecsElapsed() / 1e6;

  // Rendering the stream to PDF.
  timer.restart();
  // Loading the stream counts as rendering time, since the direct drawing has no such step.
  const PageStream pages = PageStream::load(stream);
  round.rendered = RenderPdfFile(pages, dir.filePath("bench.pdf"));
  round.renderMs = timer.nsecsElapsed() / 1e6;

  // The limit: QPdfWriter drawing the same texts directly.
  timer.restart();
  {
    QPdfWriter pdf(dir.filePath("direct.pdf"));
    pdf.setResolution(LayoutDpi);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // With zero margins the coordinates count from the paper's edge, so 20 mm here is 20 mm on the
    // sheet.
    pdf.setPageMargins(QMarginsF());
    QPainter painter(&pdf);
    QFont font = MakeQFont(FontSpec{});
    painter.setFont(font);
    const double dotsPerMM = LayoutDpi / 25.4;
    // Measured against `pdf`, so the spacing is in the writer's dots; the resolution must be set
    // before this.
    const double lineHeight = QFontMetricsF(font, &pdf).lineSpacing();
    for (int page = 1; page <= Pages; ++page) {
      // QPdfWriter already starts on a first page; a break before page 1 would leave a blank
      // sheet.
      if (page > 1)
        pdf.newPage();
      // drawText takes the baseline, so the first one lies a line height below the 40 mm mark. `y`
      // then runs on from the text lines into the tab rows.
      double y = 40 * dotsPerMM + lineHeight;
      for (int line = 1; line <= TextLines; ++line, y += lineHeight)
        painter.drawText(QPointF(20 * dotsPerMM, y), TextLine(page, line));
      for (int row = 1; row <= TabRows; ++row, y += lineHeight)
        painter.drawText(QPointF(20 * dotsPerMM, y), TabRow(row, QLatin1Char(' ')));
    }
  }
  round.directMs = timer.nsecsElapsed() / 1e6;
  return round;
}

// Sorts its own copy, so the caller's order stays. Needs at least one value: with 5 it takes index
// 2, with 4 the mean of indexes 1 and 2.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv) {
  // Fonts and text drawing need the application object, so it is created before any round.
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const QByteArray picture = Picture();

  std::vector<double> record, render, road, direct;
  bool rendered = true;
  for (int i = 0; i < Rounds; ++i) {
    const Round round = RunRound(dir, picture);
    // One failed round keeps this false to the end, though the remaining rounds still run.
    rendered = rendered && round.rendered;
    record.push_back(round.recordMs);
    render.push_back(round.renderMs);
    // Summed per round, because the median of sums can differ from the sum of medians: recording
    // 1, 2, 9 and rendering 9, 1, 2 give 2 + 2 = 4, but the sums 10, 3, 11 have the median 10.
    road.push_back(round.recordMs + round.renderMs);
    direct.push_back(round.directMs);
  }

  // 200 pages in 400 ms give 500 pages/s; a time of 0 yields 0 instead of a division by zero.
  auto perSecond = [](double ms) { return ms > 0 ? Pages * 1000.0 / ms : 0.0; };
  std::printf("pages: %d (%d text lines, %d tab rows with box lines, 1 picture each); medians of %d rounds\n",
              Pages, TextLines, TabRows, Rounds);
  const std::pair<const char*, double> rows[] = {{"recording        ", Median(record)},
                                                 {"rendering to PDF ", Median(render)},
                                                 {"whole road       ", Median(road)},
                                                 {"direct QPdfWriter", Median(direct)}};
  for (const auto& [name, ms] : rows)
    std::printf("%s %8.1f ms  %8.1f pages/s\n", name, ms, perSecond(ms));
  const double ratio = Median(direct) > 0 ? Median(road) / Median(direct) : 0;
  std::printf("whole road / direct: %.2f (goal <= 2.00) %s%s\n", ratio, ratio <= 2.0 ? "met" : "NOT met",
              rendered ? "" : "; rendering FAILED");
  // Only a failed rendering sets the exit code; a missed goal is just printed.
  return rendered ? 0 : 1;
}
