/*
 * Keeps one printer name for the whole process and sends recorded pages to that or another
 * printer, or into a PDF, through RenderPages. SelectPrinter stores the name and sets a paper
 * source that reads it back at each call. An empty name stays empty in the store and becomes the
 * system's default printer only at lookup.
 */
#include "documents/output/Printer.h"

#include "documents/pages/PageRenderer.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace quendrel::documents {

namespace {
QString& Selected() {
  static QString name;
  return name;
}

QPrinterInfo InfoOf(const QString& printerName) {
  return printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
}
} // namespace

void SelectPrinter(const QString& name) {
  Selected() = name.trimmed();
  // Asked again for every job: the printer's paper may change while the program runs.
  SetPaperSource([] { return PaperOf(SelectedPrinter()); });
}

QString SelectedPrinter() { return Selected(); }

PrinterPaper PaperOf(const QString& printerName) {
  const QPrinterInfo info = InfoOf(printerName);
  if (info.isNull())
    return PrinterPaper();
  QPrinter printer(info, QPrinter::HighResolution);
  return PaperOf(printer.pageLayout());
}

bool RenderPrinter(const PageStream& stream, const QString& printerName, int fromPage, int toPage,
                   const QString& documentName, const QString& outputFile) {
  // With 5 pages, 2..9 becomes 2..5 and 0..0 becomes 1..5; 7..9 gives first 7 and last 5 and is
  // refused, as is an empty stream with last 0.
  const int last = toPage <= 0 ? stream.pageCount() : std::min(toPage, stream.pageCount());
  const int first = std::max(1, fromPage);
  if (first > last)
    return false;
  QPrinter printer(QPrinter::HighResolution);
  if (outputFile.isEmpty()) {
    const QPrinterInfo info = InfoOf(printerName);
    if (info.isNull())
      return false;
    printer.setPrinterName(info.printerName());
  } else {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(outputFile);
  }
  // Puts the origin at the sheet's corner, from which PaintPage measures, not at the printable
  // area's.
  printer.setFullPage(true);
  printer.setCopyCount(1);
  printer.setDocName(documentName.isEmpty() ? QStringLiteral("Quendrel") : documentName);
  return RenderPages(stream, printer, first, last);
}

} // namespace quendrel::documents
