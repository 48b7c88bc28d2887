/*
 * Renders a scene into an image and hit-tests its objects in world coordinates. Painting on screen
 * and exporting share RenderTo, which prepares the painter and calls the virtual qlxRender; that
 * render picks its mapping through SetWorldWindow. The mapping stays in m_welt, and the mouse
 * handlers turn pixels back into world points with it, so hits match the last picture on screen.
 * The base render does not draw the objects; a derived render can walk them with
 * qlxForEachCanvasObject.
 */
#include "controls/canvas/ql7_Canvas.h"

#include "base/core/Exceptions.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace quendrel::controls {

namespace {

constexpr int ExportGroesse = 2000;

} // namespace

// Example: 200 x 100 pixels for the world 0..100 by 0..100 gives Faktor min(1, 2) = 1, OffsetX 50
// and OffsetY 100. The visible window then grows to x -50..150, while y stays 0..100.
std::optional<TqlxWorldWindow> WorldWindow(int breite, int hoehe, double minX, double minY, double maxX,
                                           double maxY) {
  // An empty control or a world window without extent would divide by zero.
  if (breite <= 0 || hoehe <= 0 || !(maxX > minX) || !(maxY > minY))
    return std::nullopt;
  TqlxWorldWindow w;
  w.Faktor = std::min(hoehe / (maxY - minY), breite / (maxX - minX));
  w.OffsetX = std::trunc(breite / 2.0 - (minX + (maxX - minX) / 2) * w.Faktor);
  w.OffsetY = std::trunc(hoehe / 2.0 + (minY + (maxY - minY) / 2) * w.Faktor);
  w.MinX = w.WeltX(0);
  w.MaxX = w.WeltX(breite);
  // World y points up, so the bottom pixel row gives the minimum and pixel 0 the maximum.
  w.MinY = w.WeltY(hoehe);
  w.MaxY = w.WeltY(0);
  w.MaxW = w.MaxX - w.MinX;
  w.MaxH = w.MaxY - w.MinY;
  return w;
}

TqlxCanvas::TqlxCanvas(QWidget* aOwner) : QWidget(aOwner) {
  // Every pixel is drawn from the off-screen image: no background erase, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves arrive only while a button is held and the hover cursor would not
  // change.
  setMouseTracking(true);
}

TqlxCanvas::~TqlxCanvas() = default;

void TqlxCanvas::SetCanvasColor(const QColor& color) {
  if (color == m_canvasColor)
    return;
  m_canvasColor = color;
  qlxRefresh();
}

TqlxCanvasObject* TqlxCanvas::qlxAddCanvasObj(int aID, double mx, double my, double aRadius, const QString& aText) {
  auto k = std::make_unique<TqlxCanvasObject>();
  k->x1 = mx - aRadius;
  k->y1 = my - aRadius;
  k->x2 = mx + aRadius;
  k->y2 = my + aRadius;
  k->mx = mx;
  k->my = my;
  k->radius = aRadius;
  return qlxAddCanvasObj(std::move(k), aID, aText);
}

// The returned pointer stays valid until qlxClearCanvasObj, because a growing vector moves the
// unique_ptrs and not the objects. The object added last also supplies the click handler. Adding
// does not repaint.
TqlxCanvasObject* TqlxCanvas::qlxAddCanvasObj(std::unique_ptr<TqlxCanvasObject> k, int aID, const QString& aText) {
  k->ID = aID;
  k->Caption = aText;
  m_objects.push_back(std::move(k));
  return m_objects.back().get();
}

void TqlxCanvas::qlxClearCanvasObj() {
  // m_clicked holds plain pointers into m_objects, so it is emptied before the objects are
  // destroyed.
  m_clicked.clear();
  m_objects.clear();
}

bool TqlxCanvas::qlxForEachCanvasObject(QPainter& canvas, const TqlxForEachCanvasObject& p) {
  bool result = true;
  for (const auto& k : m_objects) {
    result = p(canvas, *k);
    if (!result)
      break;
  }
  return result;
}

void TqlxCanvas::qlxRefresh() {
  if (m_firstPaint && isVisible())
    update();
}

QImage TqlxCanvas::ToBMP() {
  QImage image(ExportGroesse, ExportGroesse, QImage::Format_RGB32);
  // The export renders with its own mapping; the mouse keeps hitting through the one on screen.
  struct Zurueck {
    double& skalierung;
    TqlxWorldWindow& welt;
    const TqlxWorldWindow vorher;
    // Runs on every exit, also when a render throws.
    ~Zurueck() {
      skalierung = 1;
      welt = vorher;
    }
  } zurueck{m_skalierung, m_welt, m_welt};
  // The longer side decides: a control of 800 x 400 gives 2000 / 800 = 2.5, the Faktor the base
  // render also gets for the square.
  if (width() > 0 && height() > 0)
    m_skalierung = double(ExportGroesse) / (width() > height() ? width() : height());
  QPainter painter(&image);
  RenderTo(painter, QRect(0, 0, ExportGroesse, ExportGroesse));
  return image;
}

void TqlxCanvas::SaveToBMPFile(const QString& aDateiname) {
  if (!ToBMP().save(aDateiname, "BMP"))
    throw base::Exception(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(aDateiname));
}

void TqlxCanvas::RenderTo(QPainter& canvas, const QRect& rect) {
  canvas.setFont(font());
  canvas.fillRect(rect, m_canvasColor);
  canvas.setPen(Qt::black);
  canvas.setBrush(Qt::white);
  // Saved after font, pen and brush are set, so the restore drops the clipping and whatever
  // qlxRender changed, but keeps these defaults.
  canvas.save();
  canvas.setClipRect(rect);
  struct ClipZurueck {
    QPainter& p;
    ~ClipZurueck() { p.restore(); }
  } zurueck{canvas};
  qlxRender(canvas, rect);
}

void TqlxCanvas::qlxRender(QPainter& canvas, const QRect& aRect) {
  if (!SetWorldWindow(canvas, aRect, 0, 0, width(), height()))
    return;
  DrawRectangleInset(canvas, aRect, 5);
  DrawEllipseInset(canvas, aRect, 20);
  AfterRender(canvas, aRect);
}

// Only stores the mapping; the painter gets no transformation, so a render must convert its points
// with PixelX and PixelY.
bool TqlxCanvas::SetWorldWindow(QPainter&, const QRect& rect, double minX, double minY, double maxX, double maxY) {
  const std::optional<TqlxWorldWindow> w = WorldWindow(rect.width(), rect.height(), minX, minY, maxX, maxY);
  if (!w)
    return false;
  m_welt = *w;
  return true;
}

void TqlxCanvas::DrawRectangleInset(QPainter& canvas, const QRect& rect, int inset) {
  const int l = rect.left() + inset, t = rect.top() + inset;
  // Uses left + width because QRect::right() is one less. For a 100 pixel wide rectangle and inset
  // 5, l is 5 and r is 95; drawRect gets width 89, since a one-pixel pen adds one, and covers
  // pixels 5 to 94.
  const int r = rect.left() + rect.width() - inset, b = rect.top() + rect.height() - inset;
  if (r - l < 1 || b - t < 1)
    return;
  canvas.drawRect(l, t, r - l - 1, b - t - 1);
}

void TqlxCanvas::DrawEllipseInset(QPainter& canvas, const QRect& rect, int inset) {
  const int l = rect.left() + inset, t = rect.top() + inset;
  const int r = rect.left() + rect.width() - inset, b = rect.top() + rect.height() - inset;
  if (r - l < 1 || b - t < 1)
    return;
  canvas.drawEllipse(l, t, r - l - 1, b - t - 1);
}

void TqlxCanvas::paintEvent(QPaintEvent*) {
  // From here on qlxRefresh may request repaints.
  m_firstPaint = true;
  if (width() <= 0 || height() <= 0)
    return;
  QImage bild(size(), QImage::Format_RGB32);
  {
    QPainter painter(&bild);
    RenderTo(painter, rect());
  }
  QPainter(this).drawImage(0, 0, bild);
}

void TqlxCanvas::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (event->buttons() & Qt::LeftButton)
    return;
  const double x = m_welt.WeltX(event->position().x()), y = m_welt.WeltY(event->position().y());
  bool getroffen = false;
  for (const auto& k : m_objects)
    getroffen = getroffen || k->Enthaelt(x, y);
  if (getroffen)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
}

void TqlxCanvas::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  const double x = m_welt.WeltX(event->position().x()), y = m_welt.WeltY(event->position().y());
  m_clicked.clear();
  for (const auto& k : m_objects)
    if (k->Enthaelt(x, y))
      m_clicked.append(k.get());
  // The last object's handler answers every click, also one that hit nothing.
  if (!m_objects.empty() && m_objects.back()->OnClick)
    m_objects.back()->OnClick(m_clicked);
}

// The QWidget implementation forwards to mousePressEvent, so the hit test and OnClick run again
// before OnDblClick.
void TqlxCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  if (OnDblClick)
    OnDblClick(this);
}

} // namespace quendrel::controls
