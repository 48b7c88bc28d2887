#pragma once

// The printer every page writer lays out for, chosen once per process by name (empty: the
// system's default printer), and what the writer takes from it: the paper size and the strips at
// the paper's edges that the printer cannot print on. Without any printer the paper is A4 and
// the whole sheet is printable.

#include <QMarginsF>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

namespace quendrel::documents {

void SelectPrinter(const QString& name);
QString SelectedPrinter();

struct PrinterPaper {
  QSizeF sizeMM{210.0, 297.0};  // portrait
  QMarginsF wasteMM;            // unprintable strips, portrait: left, top, right, bottom
  bool found = false;           // a printer answered
};

// The paper of the named printer (empty: the default printer); A4 without waste when there is none.
PrinterPaper PaperOf(const QString& printerName);
// The paper of a printer's page layout, turned to portrait and converted to millimetres from
// whatever unit the layout uses (points, inches for US paper, ...).
PrinterPaper PaperOf(const QPageLayout& layout);

} // namespace quendrel::documents
