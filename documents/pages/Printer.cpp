/*
 * Remembers the selected printer name for the process and reads a printer's paper by resolving its
 * name to a page layout, which the second PaperOf converts. Neither PaperOf reads the remembered
 * name; callers pass it in.
 */
#include "documents/pages/Printer.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace quendrel::documents {

namespace {
QString& Selected() {
  static QString name;
  return name;
}
} // namespace

// A name of blanks only becomes empty and so means the default printer.
void SelectPrinter(const QString& name) { Selected() = name.trimmed(); }
QString SelectedPrinter() { return Selected(); }

PrinterPaper PaperOf(const QString& printerName) {
  PrinterPaper paper;
  QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                            : QPrinterInfo::printerInfo(printerName);
  // Null covers both an unknown name and a system without a default printer.
  if (info.isNull())
    return paper;
  QPrinter printer(info, QPrinter::HighResolution);
  return PaperOf(printer.pageLayout());
}

PrinterPaper PaperOf(const QPageLayout& printerLayout) {
  PrinterPaper paper;
  QPageLayout layout = printerLayout;
  layout.setOrientation(QPageLayout::Portrait);
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  if (size.isEmpty())
    return paper;
  paper.sizeMM = size;
  // The minimum margins are kept in the layout's own unit.
  layout.setUnits(QPageLayout::Millimeter);
  paper.wasteMM = layout.minimumMargins();
  paper.found = true;
  return paper;
}

} // namespace quendrel::documents
