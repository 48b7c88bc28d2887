/*
 * Reduces a printer's page layout to portrait millimetre figures and holds the process-wide
 * callback that supplies them to page writers.
 */
#include "documents/pages/Paper.h"

#include <utility>

namespace quendrel::documents {

namespace {
PaperSource& Source() {
  static PaperSource source;
  return source;
}
} // namespace

PrinterPaper PaperOf(const QPageLayout& printerLayout) {
  PrinterPaper paper;
  QPageLayout layout = printerLayout;
  layout.setOrientation(QPageLayout::Portrait);
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  // A layout without a valid page size keeps the A4 defaults, with found still false.
  if (size.isEmpty())
    return paper;
  paper.sizeMM = size;
  // The minimum margins are kept in the layout's own unit.
  layout.setUnits(QPageLayout::Millimeter);
  paper.wasteMM = layout.minimumMargins();
  paper.found = true;
  return paper;
}

void SetPaperSource(PaperSource source) { Source() = std::move(source); }

// The source is called on every request; nothing is cached here.
PrinterPaper CurrentPaper() { return Source() ? Source()() : PrinterPaper(); }

} // namespace quendrel::documents
