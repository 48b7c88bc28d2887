#pragma once

// Text metrics with fixed character widths, so that layouts can be computed by hand: every
// character is 0.2 mm per point wide (2 mm at 10 pt), doubled for bold; ascent 0.4 mm per point,
// descent 0.1 mm per point, line height 0.5 mm per point (5 mm at 10 pt).

#include "documents/pages/TextMetrics.h"

namespace quendrel::test {

class FakeTextMetrics : public documents::TextMetrics {
public:
  double textWidth(const documents::FontSpec& font, const QString& text) const override {
    return text.size() * charWidth(font);
  }
  double ascent(const documents::FontSpec& font) const override { return 0.4 * font.sizePt; }
  double descent(const documents::FontSpec& font) const override { return 0.1 * font.sizePt; }
  double lineHeight(const documents::FontSpec& font) const override { return 0.5 * font.sizePt; }
  static double charWidth(const documents::FontSpec& font) { return 0.2 * font.sizePt * (font.bold ? 2 : 1); }
};

} // namespace quendrel::test
