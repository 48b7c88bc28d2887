#pragma once

// A flicker-free drawing control with a world coordinate system. A virtual render draws onto an
// off-screen image that is then copied to the screen; a world window maps world coordinates (y
// axis pointing up) onto the control with one common scale, centred; circular objects can be
// hit-tested with the mouse. The scene can be exported as a 2000 x 2000 image.

#include <QColor>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace quendrel::controls {

// The mapping of a world window onto a rectangle of pixels: pixel x = OffsetX + x * Faktor,
// pixel y = OffsetY - y * Faktor. Min/Max/W/H describe the world window actually visible, which
// is wider or higher than the one asked for when the rectangle's shape differs.
struct TqlxWorldWindow {
  double Faktor = 1;
  double OffsetX = 0;
  double OffsetY = 0;
  double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  double MaxW = 0, MaxH = 0;

  double PixelX(double x) const { return OffsetX + x * Faktor; }
  double PixelY(double y) const { return OffsetY - y * Faktor; }
  double WeltX(double pixelX) const { return (pixelX - OffsetX) / Faktor; }
  double WeltY(double pixelY) const { return (OffsetY - pixelY) / Faktor; }
};

// Fits the world window (minX, minY)-(maxX, maxY) centred into a rectangle of breite x hoehe
// pixels with the smaller of the two scales; the offsets are cut toward zero to whole pixels.
// Nothing for an empty rectangle or a world window without width or height.
std::optional<TqlxWorldWindow> WorldWindow(int breite, int hoehe, double minX, double minY, double maxX,
                                           double maxY);

class TqlxCanvasObject {
public:
  int ID = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0; // hit box in world coordinates
  double mx = 0, my = 0;                 // centre
  double radius = 0;
  QColor PenColor = Qt::black;
  QColor BrushColor = Qt::black;
  QString Hint;
  QString Caption;
  // Called after a click on the canvas with the objects under the mouse (see TqlxCanvas).
  std::function<void(const QList<TqlxCanvasObject*>& clicked)> OnClick;

  // Whether the world point lies in the hit box, borders included.
  bool Enthaelt(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

class TqlxCanvas : public QWidget {
  Q_OBJECT
public:
  using TqlxForEachCanvasObject = std::function<bool(QPainter& canvas, TqlxCanvasObject& r)>;

  explicit TqlxCanvas(QWidget* aOwner = nullptr);
  ~TqlxCanvas() override;

  QColor CanvasColor() const { return m_canvasColor; }
  // Repaints when the colour changes.
  void SetCanvasColor(const QColor& color);

  // A circle object with its box around the centre; the canvas owns it.
  TqlxCanvasObject* qlxAddCanvasObj(int aID, double mx, double my, double aRadius, const QString& aText);
  // Takes over `k` with the given ID and caption.
  TqlxCanvasObject* qlxAddCanvasObj(std::unique_ptr<TqlxCanvasObject> k, int aID, const QString& aText);
  void qlxClearCanvasObj();
  // Calls p for each object in order until one call returns false; that last result (true for
  // no objects).
  bool qlxForEachCanvasObject(QPainter& canvas, const TqlxForEachCanvasObject& p);
  int ObjectCount() const { return static_cast<int>(m_objects.size()); }
  // The objects under the last mouse press, in the order they were added.
  const QList<TqlxCanvasObject*>& Clicked() const { return m_clicked; }

  // Repaints once the control has been painted, is visible and not being built.
  void qlxRefresh();

  // The scene rendered into a 2000 x 2000 image (fitted to the square, so scaled up).
  QImage ToBMP();
  // Writes ToBMP as a BMP file; throws Exception when the file cannot be written.
  void SaveToBMPFile(const QString& aDateiname);

  // 1, except while an export renders: the factor from the control to the export size.
  double Skalierung() const { return m_skalierung; }
  const TqlxWorldWindow& Weltfenster() const { return m_welt; }
  bool isFirstPaintDone() const { return m_firstPaint; }

  std::function<void(QObject* sender)> OnDblClick;

protected:
  // Draws the scene. The base draws a frame (inset 5) and an ellipse (inset 20) over a world
  // window of the control's size.
  virtual void qlxRender(QPainter& canvas, const QRect& aRect);
  // Sets the world window for `rect`. False, with the mapping unchanged, when the rectangle is
  // empty or the world window has no width or height: the render then draws nothing.
  bool SetWorldWindow(QPainter& canvas, const QRect& rect, double minX, double minY, double maxX, double maxY);
  // The rectangle or ellipse from (Left + inset, Top + inset) to (Right - inset, Bottom - inset),
  // right and bottom exclusive, with the painter's pen and brush.
  static void DrawRectangleInset(QPainter& canvas, const QRect& rect, int inset);
  static void DrawEllipseInset(QPainter& canvas, const QRect& rect, int inset);
  // Called last by the renders.
  virtual void AfterRender(QPainter& canvas, const QRect& rect) {}

  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void RenderTo(QPainter& canvas, const QRect& rect);

  bool m_firstPaint = false;
  QColor m_canvasColor = Qt::white;
  std::vector<std::unique_ptr<TqlxCanvasObject>> m_objects;
  QList<TqlxCanvasObject*> m_clicked;
  TqlxWorldWindow m_welt;
  double m_skalierung = 1;
};

} // namespace quendrel::controls
