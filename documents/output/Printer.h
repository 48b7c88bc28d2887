#pragma once

// The printer: which one every page writer lays out for, and printing recorded pages on it.
// Printers are found through Qt Print Support (CUPS); names are the system's printer names.

#include "documents/pages/PageStream.h"
#include "documents/pages/Paper.h"

#include <QPageLayout>
#include <QString>

namespace quendrel::documents {

// Chooses the printer once per process by name (empty: the system's default printer) and makes
// every page writer ask it for the paper (SetPaperSource): a printer that is missing gives A4
// without waste.
void SelectPrinter(const QString& name);
QString SelectedPrinter();

// The paper of the named printer (empty: the default printer); A4 without waste when there is none.
PrinterPaper PaperOf(const QString& printerName);

// Prints pages fromPage..toPage (1-based, clamped; 0 for toPage means the last) once on the named
// printer (empty: the default printer). With `outputFile` set the printer writes a PDF file
// there instead. False when there is no such printer, the range is empty or printing failed.
bool RenderPrinter(const PageStream& stream, const QString& printerName, int fromPage, int toPage,
                   const QString& documentName = QString(), const QString& outputFile = QString());

} // namespace quendrel::documents
