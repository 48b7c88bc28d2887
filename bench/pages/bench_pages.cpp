// Records a 200-page document (text, tab rows with box lines, one picture per page) into a page
// stream, renders it to PDF, and compares with QPdfWriter drawing the same texts directly.
// Goal: recording plus rendering within 2 times the direct drawing.

#include "documents/pages/PageRenderer.h"
#include "documents/pages/PageWriter.h"
#include "documents/pages/RPTools.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

using namespace quendrel::documents;

namespace {

constexpr int Pages = 200;
constexpr int TextLines = 30;
constexpr int TabRows = 8;

QString TextLine(int page, int line) {
  return QStringLiteral("Seite %1, Zeile %2: Lieferung und Montage für Müller & Söhne, 1.234,56 €")
      .arg(page)
      .arg(line);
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

} // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  const QByteArray picture = Picture();
  const QString stream = dir.filePath("bench.qlxReport");

  // Recording.
  QElapsedTimer timer;
  timer.start();
  PageWriter writer;
  writer.setOutputFile(stream);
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
        writer.print(QStringLiteral("\t%1\tArtikel %2 mit Text\t%3,00\t%4,50 €").arg(row).arg(row * 7).arg(row).arg(row * 3));
        writer.crlf();
      }
    }
  });
  writer.execute();
  const double recordMs = timer.nsecsElapsed() / 1e6;

  // Rendering the stream to PDF.
  timer.restart();
  const PageStream pages = PageStream::load(stream);
  const bool rendered = RenderPdfFile(pages, dir.filePath("bench.pdf"));
  const double renderMs = timer.nsecsElapsed() / 1e6;

  // The limit: QPdfWriter drawing the same texts directly.
  timer.restart();
  {
    QPdfWriter pdf(dir.filePath("direct.pdf"));
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF());
    QPainter painter(&pdf);
    QFont font = MakeQFont(FontSpec{});
    painter.setFont(font);
    const double dotsPerMM = 1200 / 25.4;
    const double lineHeight = QFontMetricsF(font, &pdf).lineSpacing();
    for (int page = 1; page <= Pages; ++page) {
      if (page > 1)
        pdf.newPage();
      double y = 40 * dotsPerMM + lineHeight;
      for (int line = 1; line <= TextLines; ++line, y += lineHeight)
        painter.drawText(QPointF(20 * dotsPerMM, y), TextLine(page, line));
      for (int row = 1; row <= TabRows; ++row, y += lineHeight)
        painter.drawText(QPointF(20 * dotsPerMM, y),
                         QStringLiteral("%1 Artikel %2 mit Text %3,00 %4,50 €").arg(row).arg(row * 7).arg(row).arg(row * 3));
    }
  }
  const double directMs = timer.nsecsElapsed() / 1e6;

  auto perSecond = [](double ms) { return ms > 0 ? Pages * 1000.0 / ms : 0.0; };
  std::printf("pages: %d (%d text lines, %d tab rows with box lines, 1 picture each)\n", Pages, TextLines, TabRows);
  std::printf("recording          %8.1f ms  %8.1f pages/s\n", recordMs, perSecond(recordMs));
  std::printf("rendering to PDF   %8.1f ms  %8.1f pages/s%s\n", renderMs, perSecond(renderMs), rendered ? "" : "  (FAILED)");
  std::printf("whole road         %8.1f ms  %8.1f pages/s\n", recordMs + renderMs, perSecond(recordMs + renderMs));
  std::printf("direct QPdfWriter  %8.1f ms  %8.1f pages/s (text only, the limit)\n", directMs, perSecond(directMs));
  const double ratio = directMs > 0 ? (recordMs + renderMs) / directMs : 0;
  std::printf("whole road / direct: %.2f (goal <= 2.00) %s\n", ratio, ratio <= 2.0 ? "met" : "NOT met");
  return rendered ? 0 : 1;
}
