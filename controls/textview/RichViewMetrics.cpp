#include "controls/textview/RichViewMetrics.h"

#include <QFontMetrics>

namespace quendrel::controls {

QFont TRichViewQtMetrics::FontFor(const TqlxRichViewFont& font) const {
  QFont f(m_face);
  if (font.FontSize > 0)
    f.setPointSize(font.FontSize);
  f.setBold(font.isBold);
  f.setUnderline(font.isUnderline);
  return f;
}

int TRichViewQtMetrics::TextWidth(const TqlxRichViewFont& font, const QString& text) const {
  return QFontMetrics(FontFor(font)).horizontalAdvance(text);
}

int TRichViewQtMetrics::TextHeight(const TqlxRichViewFont& font, const QString& text) const {
  // The canvas text height is the font's line height, whatever the characters.
  Q_UNUSED(text);
  return QFontMetrics(FontFor(font)).height();
}

} // namespace quendrel::controls
