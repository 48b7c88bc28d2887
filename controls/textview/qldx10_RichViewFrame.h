#pragma once

// The text-view frame: a small formatted page (rows of text in columns, headings, rules,
// pictures, clickable jump regions) drawn on a paint box inside a scroll box. The layout lives in
// TRichViewLayout (headless); this frame measures with the paint box's font, paints the items
// and handles the mouse. The owner supplies the content through a callback that qlxRefresh calls.

#include "controls/forms/KqvFrame.h"
#include "controls/textview/RichViewLayout.h"
#include "controls/textview/RichViewMetrics.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QScrollArea;

namespace quendrel::controls {


using TOnMinimalAnzeige = std::function<void()>;

// The paint box: it paints and reports the mouse to its frame.
class TRichViewPaintBox : public QWidget {
  Q_OBJECT
public:
  explicit TRichViewPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}
  std::function<void(QPainter&)> OnPaint;
  std::function<void(QMouseEvent*)> OnMouseDown;
  std::function<void(QMouseEvent*)> OnMouseMove;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class Tam_RichViewFrame : public TkqvFrame, public TRichViewLayout {
  Q_OBJECT
public:
  static constexpr const char* ModulName = "qldx10_RichViewFrame";

  // qlxCreate: a child of aOwner filling its client area; page width 600, columns "120;300;180;"
  // with "L;L;L;", default column width 60, the five fonts, no callback.
  explicit Tam_RichViewFrame(QWidget* aOwner);
  // CreateAnzeige: qlxCreate, then the callback and the columns w0, w1 (a 0 becomes the default
  // width) and, unless aWeite2 is 0, w2; the page is as wide as the three together.
  Tam_RichViewFrame(QWidget* Owner, TOnMinimalAnzeige aOnAnzeige, int aWeite0, int aWeite1, int aWeite2);
  ~Tam_RichViewFrame() override;

  TOnMinimalAnzeige OnMinimalAnzeige() const { return fOnMinimalAnzeige; }
  void SetOnMinimalAnzeige(TOnMinimalAnzeige value) { fOnMinimalAnzeige = std::move(value); }

  // Calls the content callback when one is set.
  virtual void DoAnzeige();
  // Clear, DoAnzeige, Anzeigen.
  virtual void qlxRefresh();
  // Sizes the paint box to the content and repaints.
  void Anzeigen();

  void AddLogoTarlow(int aPosX, int aPosY);
  void AddLogoVorx(int aPosX, int aPosY);
  void AddLogoTarlowObenRechts();
  void AddLogoVorxObenRechts();

  QPoint MousePos() const { return FMousePos; }

  QScrollArea* sb = nullptr;
  TRichViewPaintBox* pb = nullptr;
  QImage imTarlowLogo;
  QImage imVorxLogo;
  QAction* ax_Druck = nullptr;
  QAction* ax_Debugmm = nullptr;
  QMenu* pu = nullptr;

  // Handler of ax_Debugmm: the item table under the frame's name in the data-set viewer.
  void ax_DebugmmExecute();

protected:
  void pbPaint(QPainter& painter);
  void pbMouseDown(QMouseEvent* event);
  void pbMouseMove(QMouseEvent* event);

private:
  void AddLogo(const QImage& bild, const QString& name, int aPosX, int aPosY);

  TRichViewQtMetrics m_metrics;
  QWidget* m_sbInhalt = nullptr;
  TOnMinimalAnzeige fOnMinimalAnzeige;
  QPoint FMousePos;
  bool m_paintFehlerGemeldet = false;
};

} // namespace quendrel::controls
