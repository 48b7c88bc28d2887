#pragma once

// The three renderers of recorded pages. None of them lays anything out: they draw the recorded
// operations at the recorded places, each page at its own size and orientation.

#include "documents/pages/PageStream.h"

#include <QImage>
#include <QString>

class QIODevice;
class QPainter;

namespace quendrel::documents {

// Draws one page on a painter whose device origin is the physical top-left corner of the sheet;
// the scale comes from the device's resolution. Pen modes other than copy draw as copy.
void PaintPage(QPainter& painter, const Page& page);

// The page as an image at `zoomPercent` of its size on a screen of `screenDpi` (zoom 100 on a
// 96-dpi screen gives an A4 page 794 x 1123 pixels).
QImage RenderPreview(const Page& page, int zoomPercent, double screenDpi = 96.0);

// Writes all pages as a PDF document. False when the stream holds no page or the device fails.
bool RenderPdf(const PageStream& stream, QIODevice& device, const QString& title = QString());
bool RenderPdfFile(const PageStream& stream, const QString& fileName, const QString& title = QString());

// Prints pages fromPage..toPage (1-based, clamped; 0 for toPage means the last) once on the named
// printer (empty: the default printer). With `outputFile` set the printer writes a PDF file
// there instead. False when there is no such printer, the range is empty or printing failed.
bool RenderPrinter(const PageStream& stream, const QString& printerName, int fromPage, int toPage,
                   const QString& documentName = QString(), const QString& outputFile = QString());

} // namespace quendrel::documents
