#include "documents/pages/Printer.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace quendrel::documents {

namespace {
QString& Selected() {
  static QString name;
  return name;
}
} // namespace

void SelectPrinter(const QString& name) { Selected() = name.trimmed(); }
QString SelectedPrinter() { return Selected(); }

PrinterPaper PaperOf(const QString& printerName) {
  PrinterPaper paper;
  QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                            : QPrinterInfo::printerInfo(printerName);
  if (info.isNull())
    return paper;
  QPrinter printer(info, QPrinter::HighResolution);
  QPageLayout layout = printer.pageLayout();
  layout.setOrientation(QPageLayout::Portrait);
  QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  if (size.isEmpty())
    return paper;
  paper.sizeMM = size;
  QMarginsF waste = layout.minimumMargins();
  // minimumMargins() is in the layout's units; convert points to millimetres when needed.
  if (layout.units() == QPageLayout::Point)
    waste *= 25.4 / 72.0;
  paper.wasteMM = waste;
  paper.found = true;
  return paper;
}

} // namespace quendrel::documents
