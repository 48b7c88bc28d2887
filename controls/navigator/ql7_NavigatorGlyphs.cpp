// The navigator's glyphs, drawn with simple shapes at run time: one picture in the glyph's colour
// for the normal button and the same shape in grey for the disabled one.

#include "controls/navigator/ql7_Navigator.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>
#include <vector>

namespace quendrel::controls {

namespace {

constexpr int GlyphHeight = 13;
constexpr int GlyphWidth = 14;
constexpr int ArrowWidth = 10; // prior and next

const QColor MoveColor(0x00, 0x00, 0x80);
const QColor AddColor(0x00, 0x80, 0x00);
const QColor RemoveColor(0xC0, 0x00, 0x00);
const QColor DisabledColor(0xA0, 0xA0, 0xA0);

using Painter = std::function<void(QPainter&, const QColor&)>;

// The base is the upright edge at right, and the tip lies width further left at y 6.5, half the
// glyph height. With right 11.5 and width 6.5 the tip comes to x 5.
void triangleLeft(QPainter& p, qreal right, qreal width) {
  p.drawPolygon(QPolygonF{{right, 1.5}, {right, 11.5}, {right - width, 6.5}});
}

void triangleRight(QPainter& p, qreal left, qreal width) {
  p.drawPolygon(QPolygonF{{left, 1.5}, {left, 11.5}, {left + width, 6.5}});
}

// A new pixmap has undefined contents, so it is made transparent before anything is painted. Pen
// and brush start in the given colour; a shape sets its own only where it needs another line width
// or no filling.
QPixmap draw(int width, const Painter& paint, const QColor& color) {
  QPixmap pixmap(width, GlyphHeight);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 1.0));
  p.setBrush(color);
  paint(p, color);
  return pixmap;
}

// The paint function gets its colour as an argument instead of using the color field, so that one
// shape serves both the coloured and the grey picture.
struct Glyph {
  const char* name;
  int width;
  QColor color;
  Painter paint;
};

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<Glyph>& glyphs() {
  static const std::vector<Glyph> table{
      {"QLX_FIRST", GlyphWidth, MoveColor,
       [](QPainter& p, const QColor& c) {
         // The bar covers x 2 to 4 and the triangle's tip lies at x 5, so the two shapes stay
         // distinct.
         p.fillRect(QRectF(2, 1.5, 2, 10), c);
         triangleLeft(p, 11.5, 6.5);
       }},
      {"QLX_PRIOR", ArrowWidth, MoveColor, [](QPainter& p, const QColor&) { triangleLeft(p, 7.5, 5); }},
      {"QLX_NEXT", ArrowWidth, MoveColor, [](QPainter& p, const QColor&) { triangleRight(p, 2.5, 5); }},
      {"QLX_LAST", GlyphWidth, MoveColor,
       [](QPainter& p, const QColor& c) {
         // Mirror image of the first glyph: the tip reaches x 9 and the bar starts at x 10.
         triangleRight(p, 2.5, 6.5);
         p.fillRect(QRectF(10, 1.5, 2, 10), c);
       }},
      {"QLX_INSERT", GlyphWidth, AddColor,
       [](QPainter& p, const QColor& c) {
         // Both bars are centred on (7, 6): the upright one covers y 1 to 11, the level one x 2 to
         // 12.
         p.fillRect(QRect(6, 1, 2, 10), c);
         p.fillRect(QRect(2, 5, 10, 2), c);
       }},
      {"QLX_DELETE", GlyphWidth, RemoveColor,
       [](QPainter& p, const QColor& c) { p.fillRect(QRect(2, 5, 10, 2), c); }},
      {"QLX_EDIT", GlyphWidth, MoveColor,
       [](QPainter& p, const QColor& c) {
         // A pencil: a slanted shaft with its tip at the lower left.
         p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::FlatCap));
         p.drawLine(QPointF(5, 8), QPointF(11, 2));
         // The tip gets the thin pen, since an outline 2.5 wide would blunt it. Its filling is the
         // brush set in draw.
         p.setPen(QPen(c, 1.0));
         p.drawPolygon(QPolygonF{{3.8, 7.2}, {5.8, 9.2}, {2.5, 10.5}});
       }},
      {"QLX_POST", GlyphWidth, AddColor,
       [](QPainter& p, const QColor& c) {
         p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.setBrush(Qt::NoBrush);
         p.drawPolyline(QPolygonF{{2.5, 6.5}, {5.5, 9.5}, {11.5, 3}});
       }},
      {"QLX_CANCEL", GlyphWidth, RemoveColor,
       [](QPainter& p, const QColor& c) {
         p.setPen(QPen(c, 2.0, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(3, 2.5), QPointF(11, 10.5));
         p.drawLine(QPointF(11, 2.5), QPointF(3, 10.5));
       }},
      {"QLX_REFRESH", GlyphWidth, AddColor,
       [](QPainter& p, const QColor& c) {
         // Three quarters of a circle with an arrow head at its open end.
         p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::FlatCap));
         p.setBrush(Qt::NoBrush);
         // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
         // therefore starts at the top, (7, 2), and runs by way of the left and the bottom to the
         // right side, leaving the upper right quarter open.
         p.drawArc(QRectF(2.5, 2, 9, 9), 90 * 16, 270 * 16);
         p.setPen(QPen(c, 1.0));
         // The brush was switched off for the arc; without setting it again the arrow head would
         // be a mere outline.
         p.setBrush(c);
         p.drawPolygon(QPolygonF{{7, 0}, {10.5, 2}, {7, 4.5}});
       }},
  };
  return table;
}

} // namespace

// Names are compared exactly, including case. Both pictures are drawn anew on each call. The grey
// one is added explicitly, because Qt would otherwise derive a disabled look from the normal
// picture.
QIcon NavigatorGlyph(const QString& aGlyphName) {
  for (const Glyph& g : glyphs()) {
    if (aGlyphName != QLatin1String(g.name))
      continue;
    QIcon icon;
    icon.addPixmap(draw(g.width, g.paint, g.color), QIcon::Normal);
    icon.addPixmap(draw(g.width, g.paint, DisabledColor), QIcon::Disabled);
    return icon;
  }
  return QIcon();
}

} // namespace quendrel::controls
