#pragma once

// The paper every page writer lays out for: its size and the strips at its edges that the printer
// cannot print on, in millimetres. The core knows no printer; it asks a paper source, which the
// output side installs when a printer is selected (documents/output/Printer.h). Without a source
// the paper is A4 and the whole sheet is printable.

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>

#include <functional>

namespace quendrel::documents {

struct PrinterPaper {
  QSizeF sizeMM{210.0, 297.0};  // portrait
  QMarginsF wasteMM;            // unprintable strips, portrait: left, top, right, bottom
  bool found = false;           // a printer answered
};

// The paper of a printer's page layout, turned to portrait and converted to millimetres from
// whatever unit the layout uses (points, inches for US paper, ...).
PrinterPaper PaperOf(const QPageLayout& layout);

using PaperSource = std::function<PrinterPaper()>;

// Replaces the process-wide paper source; an empty one restores A4 without waste. Page writers ask
// the source when they are created and at the start of every job. Call it from the GUI thread.
void SetPaperSource(PaperSource source);
// What the current source answers.
PrinterPaper CurrentPaper();

} // namespace quendrel::documents
