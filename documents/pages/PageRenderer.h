#pragma once

// The renderers of recorded pages: preview image and PDF here, the printer on the output side
// (documents/output/Printer.h) through RenderPages. None of them lays anything out: they draw the
// recorded operations at the recorded places, each page at its own size and orientation.

#include "documents/pages/PageStream.h"

#include <QImage>
#include <QString>

class QIODevice;
class QPagedPaintDevice;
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

// Draws pages first..last (1-based) on a paged device (a QPdfWriter, a QPrinter), each page at its
// own size and orientation; the caller sets up the device before. False, and nothing started, when
// the range is empty or leaves the stream; false when the device refuses to start or to begin a page.
bool RenderPages(const PageStream& stream, QPagedPaintDevice& device, int first, int last);

} // namespace quendrel::documents
