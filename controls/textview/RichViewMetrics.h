#pragma once

// Text measuring for the text-view frame. The layout asks only this interface, so it runs
// headless in tests with fixed widths; the frame measures with Qt fonts of its paint box.

#include <QColor>
#include <QFont>
#include <QString>

namespace quendrel::controls {

// A font of the text view (TqlxRichViewFont). Name and background are stored but not applied:
// text is drawn in the paint box's own font face with this size, style and text colour.
struct TqlxRichViewFont {
  QString FontName;
  int FontSize = 10; // points
  QColor VGFarbe;    // text colour
  QColor HGFarbe;    // background
  bool isBold = false;
  bool isUnderline = false;
};

class TRichViewMetrics {
public:
  virtual ~TRichViewMetrics() = default;
  // Width and height in pixels of `text` drawn in `font`.
  virtual int TextWidth(const TqlxRichViewFont& font, const QString& text) const = 0;
  virtual int TextHeight(const TqlxRichViewFont& font, const QString& text) const = 0;
};

// Measures with a Qt font: the face of `face`, the size and style of the view font.
class TRichViewQtMetrics : public TRichViewMetrics {
public:
  explicit TRichViewQtMetrics(const QFont& face = QFont()) : m_face(face) {}
  void SetFace(const QFont& face) { m_face = face; }
  // The face with the size and style of `font`; painting uses the same.
  QFont FontFor(const TqlxRichViewFont& font) const;
  int TextWidth(const TqlxRichViewFont& font, const QString& text) const override;
  int TextHeight(const TqlxRichViewFont& font, const QString& text) const override;

private:
  QFont m_face;
};

} // namespace quendrel::controls
