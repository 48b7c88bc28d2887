#pragma once

// Text metrics with fixed widths for layout tests: 10 pixels a character (12 in bold), every
// line 16 pixels high.

#include "controls/textview/RichViewMetrics.h"

namespace quendrel::test {

class FixedMetrics : public controls::TRichViewMetrics {
public:
  static constexpr int Breite = 10;
  static constexpr int BreiteFett = 12;
  static constexpr int Hoehe = 16;
  int TextWidth(const controls::TqlxRichViewFont& font, const QString& text) const override {
    return int(text.size()) * (font.isBold ? BreiteFett : Breite);
  }
  int TextHeight(const controls::TqlxRichViewFont&, const QString&) const override { return Hoehe; }
};

} // namespace quendrel::test
