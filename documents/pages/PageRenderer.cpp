/*
 * Draws recorded pages with QPainter on an image, a PDF or another paged device. RenderPdfFile
 * opens the file and calls RenderPdf, which sets up a PDF writer and calls RenderPages; that sets
 * the layout of each page and hands it to one PagePainter. RenderPreview goes through PaintPage
 * instead, with a painter on its image. PagePainter turns millimetres into device dots by the
 * resolution of the painter's device.
 */
#include "documents/pages/PageRenderer.h"

#include "documents/pages/TextMetrics.h"

#include "base/sys/ql7_sys.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace quendrel::documents {

namespace {

// Red is the lowest byte: 0x0000FF is red, 0xFF0000 blue. Bits above 23 are ignored.
QColor FromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

QPen MakePen(const PenSpec& s, double dotsPerMM) {
  if (s.style == PenStyle::Clear)
    return QPen(Qt::NoPen);
  double width = 0.0;  // cosmetic: the thinnest line of the device
  if (s.width > 0) {
    switch (s.unit) {
    // At 600 dpi dotsPerMM is about 23.62, so 1 point gives 600 / 72 = 8.33 dots and 1 pixel 600 /
    // 96 = 6.25.
    case PenUnit::Points: width = s.width * 25.4 / 72.0 * dotsPerMM; break;
    case PenUnit::Millimetres: width = s.width * dotsPerMM; break;
    case PenUnit::Pixels: width = s.width * 25.4 / 96.0 * dotsPerMM; break;
    }
  }
  QPen pen(FromBgr(s.color), width);
  switch (s.style) {
  case PenStyle::Dash: pen.setStyle(Qt::DashLine); break;
  case PenStyle::Dot: pen.setStyle(Qt::DotLine); break;
  case PenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
  case PenStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
  default: pen.setStyle(Qt::SolidLine); break;
  }
  // A flat cap ends the stroke at the recorded points; Qt's default square cap would add half the
  // pen width at both ends.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

QBrush MakeBrush(const BrushSpec& s) {
  const QColor color = FromBgr(s.color);
  switch (s.style) {
  case BrushStyle::Solid: return QBrush(color, Qt::SolidPattern);
  case BrushStyle::Clear: return QBrush(Qt::NoBrush);
  case BrushStyle::Cross: return QBrush(color, Qt::CrossPattern);
  case BrushStyle::DiagCross: return QBrush(color, Qt::DiagCrossPattern);
  case BrushStyle::Horizontal: return QBrush(color, Qt::HorPattern);
  case BrushStyle::Vertical: return QBrush(color, Qt::VerPattern);
  }
  return QBrush(Qt::NoBrush);
}

// QPageLayout expects the portrait size and swaps it itself for landscape: a recorded 297 x 210
// page is passed as 210 x 297 and comes out 297 x 210. ExactMatch keeps a size that is nearly a
// standard one from being taken for it.
QPageLayout LayoutOf(const Page& page) {
  QSizeF portrait = page.sizeMM;
  if (page.orientation == Orientation::Landscape)
    portrait.transpose();
  return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                     page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(), QPageLayout::Millimeter);
}

// Fonts and decoded pictures shared by the pages of one rendering: a picture that every page shows
// (a letterhead) is decoded once, and the PDF engine stores it once because it is the same image.
class PagePainter {
public:
  explicit PagePainter(QPainter& painter) : m_painter(painter) {}
  void paint(const Page& page);

private:
  const QFont& font(const FontSpec& s);
  const QImage& image(const QByteArray& bytes);

  QPainter& m_painter;
  QHash<QString, QFont> m_fonts;
  QHash<QByteArray, QImage> m_images;
};

const QFont& PagePainter::font(const FontSpec& s) {
  // The styles add up to one character: bold and underline give 1 + 4, so '5'. Colour is not in
  // the key, because paint sets it through the pen.
  const QString key = s.family + QChar(u'|') + QString::number(s.sizePt, 'g', 10) + QChar(u'|') +
                      QChar(u'0' + (s.bold ? 1 : 0) + (s.italic ? 2 : 0) + (s.underline ? 4 : 0) +
                            (s.strikeOut ? 8 : 0));
  auto it = m_fonts.find(key);
  if (it == m_fonts.end())
    it = m_fonts.insert(key, MakeQFont(s));
  // The reference holds only until the next insert, which may move the entries, so use it at once.
  return *it;
}

const QImage& PagePainter::image(const QByteArray& bytes) {
  // Bytes that can't be decoded are kept as a null image, so they are tried once; paint skips null
  // images.
  auto it = m_images.find(bytes);
  if (it == m_images.end())
    it = m_images.insert(bytes, QImage::fromData(bytes));
  return *it;
}

void PagePainter::paint(const Page& page) {
  QPainter& painter = m_painter;
  // The axes scale separately, as a device may differ in x and y; pen widths use the horizontal
  // scale.
  const double dotsPerMM = painter.device()->logicalDpiX() / 25.4;
  const double dotsPerMMY = painter.device()->logicalDpiY() / 25.4;
  auto at = [&](const QPointF& mm) { return QPointF(mm.x() * dotsPerMM, mm.y() * dotsPerMMY); };

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QVector<QLineF> lines;  // consecutive lines of one pen go out as one path
  for (std::size_t i = 0; i < page.ops.size(); ++i) {
    const PageOp& op = page.ops[i];
    switch (op.kind) {
    case OpKind::Text: {
      painter.setFont(font(op.font));
      painter.setPen(FromBgr(op.font.color));
      if (op.angle == 0.0) {
        painter.drawText(at(op.p1), DrawnText(op.font, op.text));
        break;
      }
      painter.save();
      painter.translate(at(op.p1));
      // With the origin moved to the text's start, the text turns about that point. QPainter turns
      // clockwise for positive angles, hence the minus: an angle of 90 makes the text run upwards.
      painter.rotate(-op.angle);
      painter.drawText(QPointF(0, 0), DrawnText(op.font, op.text));
      painter.restore();
      break;
    }
    case OpKind::Line:
      lines.append(QLineF(at(op.p1), at(op.p2)));
      // Flushes at the last operation, before another kind or before another pen; pens A, A, B
      // make two paths. The size check must come first, as it guards the access to i + 1.
      if (i + 1 == page.ops.size() || page.ops[i + 1].kind != OpKind::Line || !(page.ops[i + 1].pen == op.pen)) {
        painter.setPen(MakePen(op.pen, dotsPerMM));
        painter.drawLines(lines);
        lines.clear();
      }
      break;
    case OpKind::Rect:
      painter.setPen(MakePen(op.pen, dotsPerMM));
      painter.setBrush(MakeBrush(op.brush));
      // The two corners may be recorded in either order; normalized makes width and height
      // positive.
      painter.drawRect(QRectF(at(op.p1), at(op.p2)).normalized());
      break;
    case OpKind::Polygon: {
      QPolygonF points;
      for (const QPointF& p : op.points)
        points << at(p);
      painter.setPen(MakePen(op.pen, dotsPerMM));
      painter.setBrush(MakeBrush(op.brush));
      painter.drawPolygon(points);
      break;
    }
    case OpKind::Image: {
      const QImage& picture = image(page.images.at(std::size_t(op.image)));
      if (!picture.isNull())
        painter.drawImage(QRectF(at(op.p1), at(op.p2)).normalized(), picture);
      break;
    }
    }
  }
  painter.restore();
}

} // namespace

void PaintPage(QPainter& painter, const Page& page) { PagePainter(painter).paint(page); }

QImage RenderPreview(const Page& page, int zoomPercent, double screenDpi) {
  // Zoom 150 at 96 dpi gives 144 dpi, so 210 mm become 1191 pixels. A zoom below 1 counts as 1.
  const double dpi = screenDpi * std::max(1, zoomPercent) / 100.0;
  const QSize size(qRound(page.sizeMM.width() / 25.4 * dpi), qRound(page.sizeMM.height() / 25.4 * dpi));
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  // paint reads its scale from the image, so the resolution must be set before drawing; 96 dpi are
  // 3780 dots per metre.
  const int dotsPerMeter = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  QPainter painter(&image);
  PaintPage(painter, page);
  return image;
}

bool RenderPages(const PageStream& stream, QPagedPaintDevice& device, int first, int last) {
  if (first < 1 || first > last || last > stream.pageCount())
    return false;
  // begin opens the first page, so its layout must be set before; for later pages the layout
  // likewise precedes newPage.
  device.setPageLayout(LayoutOf(stream.page(first - 1)));
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  PagePainter pages(painter);
  for (int i = first; i <= last; ++i) {
    if (i > first) {
      device.setPageLayout(LayoutOf(stream.page(i - 1)));
      if (!device.newPage())
        return false;
    }
    pages.paint(stream.page(i - 1));
  }
  return painter.end();
}

bool RenderPdf(const PageStream& stream, QIODevice& device, const QString& title) {
  if (stream.pageCount() == 0)
    return false;
  QPdfWriter writer(&device);
  // Must come before RenderPages, because the drawing scale follows from it.
  writer.setResolution(LayoutDpi);
  writer.setCreator(QStringLiteral("Quendrel"));
  writer.setTitle(title);
  return RenderPages(stream, writer, 1, stream.pageCount());
}

bool RenderPdfFile(const PageStream& stream, const QString& fileName, const QString& title) {
  // A private target makes the save file private from its creation on (it takes the target's mode).
  const bool angelegt = base::PrivateDateiAnlegen(fileName);
  QSaveFile file(fileName);
  // Stops at the first failing step, so commit, which replaces the target, is reached only after
  // the whole PDF was rendered.
  const bool geschrieben = file.open(QIODevice::WriteOnly) && RenderPdf(stream, file, title) && file.commit();
  if (!geschrieben) {
    // Drops the written data. The target is then removed only if PrivateDateiAnlegen returned true
    // and it is still empty; a target with content stays.
    file.cancelWriting();
    if (angelegt && QFileInfo(fileName).size() == 0)
      QFile::remove(fileName);
  }
  return geschrieben;
}

} // namespace quendrel::documents
