/*
 * Checks the canvas from its coordinate arithmetic up to its bitmap export. WorldWindow maps a
 * world rectangle to pixels, the render stores such a mapping in the canvas, and mouse hits are
 * resolved through it. An export renders at a larger scale and must afterwards leave both scale
 * and mapping as they were for the screen. Tests that click therefore show the canvas and wait for
 * a paint first, while export tests work on a canvas that was never shown.
 */
#include "controls/canvas/ql7_Canvas.h"

#include "base/core/Exceptions.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

TEST(Canvas, WorldWindowIsCentredWithOneScaleAndYUp) {
  // breite and hoehe are control pixels, min and max the requested world, faktor the pixels per
  // world unit. The sicht values are the world edges really visible, which reach beyond the
  // request on the side with room to spare.
  struct Case {
    const char* name;
    int breite, hoehe;
    double minX, minY, maxX, maxY;
    double faktor, offsetX, offsetY;
    double sichtMinX, sichtMinY, sichtMaxX, sichtMaxY;
  };
  // First case: faktor = min(200/10, 100/10) = 10, offsetX = 200/2 - 5*10 = 50 and offsetY = 100/2
  // + 5*10 = 100. Pixel columns 0 to 200 then show x from (0-50)/10 = -5 to (200-50)/10 = 15.
  const Case cases[] = {
      // Twice as wide as high: the height decides, the square stands in the middle.
      {"square in 2:1", 200, 100, 0, 0, 10, 10, 10, 50, 100, -5, 0, 15, 10},
      {"square in 1:2", 100, 200, 0, 0, 10, 10, 10, 0, 150, 0, -5, 10, 15},
      {"control size, scale 1", 300, 40, 0, 0, 300, 40, 1, 0, 40, 0, 0, 300, 40},
      // The offsets are cut toward zero: 101/2 - 5 = 45.5 -> 45.
      {"odd width cut to whole pixels", 101, 10, -5, -5, 5, 5, 1, 50, 5, -50, -5, 51, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto w = WorldWindow(c.breite, c.hoehe, c.minX, c.minY, c.maxX, c.maxY);
    ASSERT_TRUE(w.has_value());
    EXPECT_DOUBLE_EQ(c.faktor, w->Faktor);
    EXPECT_DOUBLE_EQ(c.offsetX, w->OffsetX);
    EXPECT_DOUBLE_EQ(c.offsetY, w->OffsetY);
    EXPECT_DOUBLE_EQ(c.sichtMinX, w->MinX);
    EXPECT_DOUBLE_EQ(c.sichtMinY, w->MinY);
    EXPECT_DOUBLE_EQ(c.sichtMaxX, w->MaxX);
    EXPECT_DOUBLE_EQ(c.sichtMaxY, w->MaxY);
    // MaxW and MaxH are the size of the visible world, not of the requested one: 20 and not 10 in
    // the first case.
    EXPECT_DOUBLE_EQ(c.sichtMaxX - c.sichtMinX, w->MaxW);
    EXPECT_DOUBLE_EQ(c.sichtMaxY - c.sichtMinY, w->MaxH);
    // World (0,0) and back.
    EXPECT_DOUBLE_EQ(0, w->WeltX(w->PixelX(0)));
    EXPECT_DOUBLE_EQ(3, w->WeltY(w->PixelY(3)));
  }
}

// A control or world without extent leaves no usable scale, so the result is an empty optional
// that callers have to test. A maximum below the minimum counts as degenerate too and is not
// swapped.
TEST(Canvas, DegenerateWorldWindowOrEmptyControlHasNoMapping) {
  struct Case {
    const char* name;
    int breite, hoehe;
    double minX, minY, maxX, maxY;
  };
  const Case cases[] = {
      {"no width", 0, 100, 0, 0, 10, 10},
      {"no height", 100, 0, 0, 0, 10, 10},
      {"world without width", 100, 100, 5, 0, 5, 10},
      {"world without height", 100, 100, 0, 3, 10, 3},
      {"world turned round", 100, 100, 10, 0, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(WorldWindow(c.breite, c.hoehe, c.minX, c.minY, c.maxX, c.maxY).has_value());
  }
}

// A canvas of 200 x 100 whose world is its pixel grid with y pointing up (the base render).
struct ShownCanvas {
  TqlxCanvas canvas;
  ShownCanvas() {
    canvas.resize(200, 100);
    canvas.show();
    // Waits until the window is on screen; the short wait after it lets pending paint events run.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QTest::qWait(20);
  }
  // World point -> pixel, with the base render's mapping: pixel y = 100 - y.
  static QPoint At(int x, int y) { return QPoint(x, 100 - y); }
};

TEST(Canvas, ClickCollectsObjectsUnderTheMouseAndCallsTheLastObjectsHandler) {
  struct Case {
    const char* name;
    QPoint world;
    QList<int> clickedIds;
  };
  // The fourth argument of qlxAddCanvasObj is half the side of the hit box: object 1 covers x 40
  // to 60, object 2 covers 40 to 80. So x = 60 hits both, 75 just the second and 150 neither.
  const Case cases[] = {
      {"overlap, in order added", {50, 50}, {1, 2}},
      {"box border counts", {60, 50}, {1, 2}},
      {"only the second", {75, 50}, {2}},
      {"outside every object still calls", {150, 20}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownCanvas f;
    // At relies on the mapping of the base render, so a case goes on only once a paint has taken
    // place.
    ASSERT_TRUE(f.canvas.isFirstPaintDone());
    f.canvas.qlxAddCanvasObj(1, 50, 50, 10, QStringLiteral("eins"));
    TqlxCanvasObject* zwei = f.canvas.qlxAddCanvasObj(2, 60, 50, 20, QStringLiteral("zwei"));
    int calls = 0;
    QList<int> seen;
    // Set on the object added last; it also receives hits on object 1, and an empty list when
    // nothing was hit.
    zwei->OnClick = [&](const QList<TqlxCanvasObject*>& clicked) {
      ++calls;
      for (TqlxCanvasObject* k : clicked)
        seen << k->ID;
    };
    QTest::mouseClick(&f.canvas, Qt::RightButton, {}, ShownCanvas::At(c.world.x(), c.world.y()));
    EXPECT_EQ(1, calls);
    EXPECT_EQ(c.clickedIds, seen);
  }
}

TEST(Canvas, ClickWithoutObjectsCallsNothingAndHandCursorOverObjects) {
  ShownCanvas f;
  QTest::mouseClick(&f.canvas, Qt::LeftButton, {}, ShownCanvas::At(10, 10));
  EXPECT_TRUE(f.canvas.Clicked().isEmpty());

  f.canvas.qlxAddCanvasObj(7, 100, 50, 5, QString());
  f.canvas.ToBMP(); // an export leaves the mapping of the screen
  // The box around (100, 50) with half side 5 ends at x = 105, so 104 is inside and 120 outside.
  QTest::mouseMove(&f.canvas, ShownCanvas::At(104, 52));
  EXPECT_EQ(Qt::PointingHandCursor, f.canvas.cursor().shape());
  QTest::mouseMove(&f.canvas, ShownCanvas::At(120, 52));
  EXPECT_EQ(Qt::ArrowCursor, f.canvas.cursor().shape());

  f.canvas.qlxClearCanvasObj();
  EXPECT_EQ(0, f.canvas.ObjectCount());
}

TEST(Canvas, ForEachStopsAtTheFirstFalse) {
  TqlxCanvas canvas;
  // The image is declared before the painter so that it is destroyed after it; a QPainter must not
  // outlive its paint device.
  QImage bild(10, 10, QImage::Format_RGB32);
  QPainter painter(&bild);
  // With no objects the callback is not called, so its false has no effect and the loop counts as
  // completed.
  EXPECT_TRUE(canvas.qlxForEachCanvasObject(painter, [](QPainter&, TqlxCanvasObject&) { return false; }));
  for (int id : {1, 2, 3})
    canvas.qlxAddCanvasObj(id, 0, 0, 1, QString());
  QList<int> besucht;
  EXPECT_FALSE(canvas.qlxForEachCanvasObject(painter, [&](QPainter&, TqlxCanvasObject& k) {
    besucht << k.ID;
    // Object 1 continues, object 2 returns false and ends the loop, so 3 is never visited and the
    // overall result is false.
    return k.ID < 2;
  }));
  EXPECT_EQ((QList<int>{1, 2}), besucht);
}

// Records the export scale it sees and fails when told to.
class ProbeCanvas : public TqlxCanvas {
public:
  bool werfen = false;
  double gesehen = 0;
  double faktor = 0;
  QRect rechteck;

protected:
  void qlxRender(QPainter& canvas, const QRect& aRect) override {
    // Scale and rectangle are noted before the possible throw, so they can be checked after a
    // failed render; faktor is read after the base render, which sets up the mapping.
    gesehen = Skalierung();
    rechteck = aRect;
    if (werfen)
      throw base::Exception(QStringLiteral("Zeichenfehler"));
    TqlxCanvas::qlxRender(canvas, aRect);
    faktor = Weltfenster().Faktor;
  }
};

TEST(Canvas, ExportScalesUpAndResetsTheScaleAlsoAfterAFailingRender) {
  ProbeCanvas canvas;
  canvas.resize(400, 100);
  const QImage bild = canvas.ToBMP();
  EXPECT_EQ(QSize(2000, 2000), bild.size());
  // The longer side fills the 2000 pixels: 2000/400 = 5 here, and 2000/250 = 8 in the second half
  // of the test.
  EXPECT_DOUBLE_EQ(5, canvas.gesehen);
  EXPECT_EQ(QRect(0, 0, 2000, 2000), canvas.rechteck);
  EXPECT_DOUBLE_EQ(5, canvas.faktor);
  EXPECT_DOUBLE_EQ(1, canvas.Skalierung());
  // Mouse hits after the export still map through the control's own world window.
  EXPECT_DOUBLE_EQ(1, canvas.Weltfenster().Faktor);
  // The frame at inset 5 is drawn in black, the middle left of the ellipse stays white.
  EXPECT_EQ(qRgb(0, 0, 0), bild.pixel(5, 1000));
  EXPECT_EQ(qRgb(255, 255, 255), bild.pixel(10, 1000));

  canvas.resize(100, 250);
  canvas.werfen = true;
  EXPECT_THROW(canvas.ToBMP(), base::Exception);
  // Shows that the larger scale was in force when the render threw, so the 1 below is a real
  // reset.
  EXPECT_DOUBLE_EQ(8, canvas.gesehen);
  EXPECT_DOUBLE_EQ(1, canvas.Skalierung());
}

TEST(Canvas, ZeroSizeCanvasExportsBlankWithoutScaling) {
  ProbeCanvas canvas;
  canvas.resize(0, 0);
  canvas.SetCanvasColor(QColor(10, 20, 30));
  const QImage bild = canvas.ToBMP();
  // A width and height of 0 give no ratio to 2000, so the scale stays 1 and the image holds
  // nothing but the canvas colour.
  EXPECT_DOUBLE_EQ(1, canvas.gesehen);
  for (const QPoint p : {QPoint(0, 0), QPoint(5, 1000), QPoint(1999, 1999)})
    EXPECT_EQ(qRgb(10, 20, 30), bild.pixel(p));
  EXPECT_DOUBLE_EQ(1, canvas.Weltfenster().Faktor);
}

TEST(Canvas, SaveToBMPFileWritesABitmapAndRefusesAnUnwritablePath) {
  QTemporaryDir dir;
  TqlxCanvas canvas;
  canvas.resize(50, 50);
  const QString datei = dir.filePath(QStringLiteral("bild.bmp"));
  canvas.SaveToBMPFile(datei);
  QImage gelesen(datei, "BMP");
  // The file has the fixed export size, not the 50 x 50 of the control. A missing folder is not
  // created but reported as an exception.
  EXPECT_EQ(QSize(2000, 2000), gelesen.size());
  EXPECT_THROW(canvas.SaveToBMPFile(dir.filePath(QStringLiteral("fehlt/bild.bmp"))), base::Exception);
}

} // namespace
} // namespace quendrel::controls
