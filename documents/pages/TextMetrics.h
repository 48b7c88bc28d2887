#pragma once

// Text measurement for the page writer. All results are in millimetres. Production uses Qt's
// fonts at a fixed resolution (QtTextMetrics), so recording does not depend on the screen or the
// printer; tests use a fake with fixed character widths.

#include "documents/pages/PageStream.h"

#include <QFont>
#include <QString>

#include <memory>

namespace quendrel::documents {

class TextMetrics {
public:
  virtual ~TextMetrics() = default;
  virtual double textWidth(const FontSpec& font, const QString& text) const = 0;
  virtual double ascent(const FontSpec& font) const = 0;
  virtual double descent(const FontSpec& font) const = 0;
  // Distance from one baseline to the next.
  virtual double lineHeight(const FontSpec& font) const = 0;
};

// The resolution at which text is measured and the PDF is drawn. Qt sizes a font in whole pixels;
// at a multiple of 72 dpi every size in twentieths of a point is a whole number of pixels (10 pt
// = 200), so the text has the font's own widths and not those of a rounded size.
inline constexpr int LayoutDpi = 1440;

// Qt fonts measured at LayoutDpi without hinting: the renderers use the same fonts, so what is
// drawn has the recorded widths.
class QtTextMetrics : public TextMetrics {
public:
  QtTextMetrics();
  ~QtTextMetrics() override;
  double textWidth(const FontSpec& font, const QString& text) const override;
  double ascent(const FontSpec& font) const override;
  double descent(const FontSpec& font) const override;
  double lineHeight(const FontSpec& font) const override;

private:
  struct Cache;
  std::unique_ptr<Cache> m_cache;
};

// The metrics every new page writer starts with (a QtTextMetrics shared by the process).
std::shared_ptr<TextMetrics> DefaultTextMetrics();

// The symbol fonts of the templates ("Wingdings", "Symbol") have no glyphs here; their texts stay
// recorded as given and are drawn with Unicode look-alikes in an ordinary font.
bool isSymbolFont(const QString& family);
// The text that is actually drawn for `text` in `font`.
QString DrawnText(const FontSpec& font, const QString& text);
// The Qt font that draws `font` (symbol fonts replaced, no hinting, point size as recorded).
QFont MakeQFont(const FontSpec& font);

} // namespace quendrel::documents
