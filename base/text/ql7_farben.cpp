/*
 * Converts colours between TColor numbers, names and QColor, draws a colour field, and writes and
 * reads fonts as text. Painting goes through FarbeAlsQColor, which lets ColorToRGB replace system
 * colours by entries of a fixed table, so the result does not follow the desktop's theme.
 * StrToFarbeDef searches the table of colour constants, FarbeAusName the separate one of template
 * colours. FontAsString and StringToFont are a pair and must agree on field order, style bits and
 * the sign of the size.
 */
#include "base/text/ql7_farben.h"

#include "base/core/TextCase.h"
#include "base/text/ql7_str.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <optional>

namespace quendrel::base {

namespace {

// The classic desktop's system colours as RGB (0xRRGGBB), by system colour index.
constexpr std::uint32_t SystemColours[] = {
  0xC8C8C8, // 0 scroll bar
  0x000000, // 1 background
  0x99B4D1, // 2 active caption
  0xBFCDDB, // 3 inactive caption
  0xF0F0F0, // 4 menu
  0xFFFFFF, // 5 window
  0x646464, // 6 window frame
  0x000000, // 7 menu text
  0x000000, // 8 window text
  0x000000, // 9 caption text
  0xB4B4B4, // 10 active border
  0xF4F7FC, // 11 inactive border
  0xABABAB, // 12 application work space
  0x0078D7, // 13 highlight
  0xFFFFFF, // 14 highlight text
  0xF0F0F0, // 15 button face
  0xA0A0A0, // 16 button shadow
  0x6D6D6D, // 17 grey text
  0x000000, // 18 button text
  0x000000, // 19 inactive caption text
  0xFFFFFF, // 20 button highlight
  0x696969, // 21 3D dark shadow
  0xE3E3E3, // 22 3D light
  0x000000, // 23 info text
  0xFFFFE1, // 24 info background
  0x000000, // 25 unused
  0x0066CC, // 26 hot light
  0xB9D1EA, // 27 gradient active caption
  0xD7E4F2, // 28 gradient inactive caption
  0x3399FF, // 29 menu highlight
  0xF0F0F0, // 30 menu bar
};

// Values are in TColor order with blue high, unlike the RGB entries of SystemColours.
struct NamedColour {
  const char* name;
  TColor value;
};

// The platform's colour constant names, as colour texts in settings use them.
constexpr NamedColour ColourConstants[] = {
  {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
  {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
  {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
  {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
  {"clScrollBar", clSystemColor | 0}, {"clBackground", clSystemColor | 1},
  {"clActiveCaption", clSystemColor | 2}, {"clInactiveCaption", clSystemColor | 3},
  {"clMenu", clSystemColor | 4}, {"clWindow", clWindow}, {"clWindowFrame", clSystemColor | 6},
  {"clMenuText", clSystemColor | 7}, {"clWindowText", clWindowText}, {"clCaptionText", clSystemColor | 9},
  {"clActiveBorder", clSystemColor | 10}, {"clInactiveBorder", clSystemColor | 11},
  {"clAppWorkSpace", clSystemColor | 12}, {"clHighlight", clSystemColor | 13},
  {"clHighlightText", clSystemColor | 14}, {"clBtnFace", clBtnFace}, {"clBtnShadow", clSystemColor | 16},
  {"clGrayText", clSystemColor | 17}, {"clBtnText", clSystemColor | 18},
  {"clInactiveCaptionText", clSystemColor | 19}, {"clBtnHighlight", clSystemColor | 20},
  {"cl3DDkShadow", clSystemColor | 21}, {"cl3DLight", clSystemColor | 22}, {"clInfoText", clSystemColor | 23},
  {"clInfoBk", clSystemColor | 24}, {"clHotLight", clSystemColor | 26},
  {"clGradientActiveCaption", clSystemColor | 27}, {"clGradientInactiveCaption", clSystemColor | 28},
  {"clMenuHighlight", clSystemColor | 29}, {"clMenuBar", clSystemColor | 30},
  {"clNone", clNone}, {"clDefault", clDefault},
};

// The names of colours in templates, without their "CL".
constexpr NamedColour TemplateColours[] = {
  {"RED", 0x0000FF}, {"GREEN", 0x008000}, {"BLUE", 0xFF0000}, {"SILVER", 0xC0C0C0},
  {"BLACK", 0}, {"WHITE", 0xFFFFFF}, {"AQUA", 0xFFFF00}, {"YELLOW", 0x00FFFF},
  {"MAROON", 0x000080}, {"OLIVE", 0x008080}, {"NAVY", 0x800000}, {"PURPLE", 0x800080},
  {"TEAL", 0x808000}, {"GRAY", 0x808080}, {"LTGRAY", 0xC0C0C0}, {"DKGRAY", 0x808080},
  {"FUCHSIA", 0xFF00FF}, {"LIME", 0x00FF00}, {"BLUE2", 0xA56E3A},
};

std::optional<int> ReadInt(const QString& text) {
  // Two different defaults tell an unreadable text from a number equal to the default.
  const int a = StrToIntDefTrim(text, 0);
  const int b = StrToIntDefTrim(text, 1);
  // "abc" gives 0 and 1 and so no number, while "0" gives 0 twice and "1" gives 1 twice.
  if (a != b)
    return std::nullopt;
  return a;
}

enum StyleBit { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

} // namespace

TColor ColorToRGB(TColor farbe) {
  // clNone and clDefault are positive and pass unchanged; FarbeAlsQColor then uses just their
  // lower three bytes, which makes them white and black.
  if (farbe >= 0)
    return farbe;
  const int index = farbe & 0xFF;
  // The low byte can reach 255 but the table ends at 30; a higher index gives black instead of a
  // read past its end.
  if (index >= int(std::size(SystemColours)))
    return clBlack;
  const std::uint32_t rgb = SystemColours[index];
  // Swaps red and blue, since the table is RGB: entry 13, 0x0078D7, becomes $D77800.
  return TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

QColor FarbeAlsQColor(TColor farbe) {
  const TColor c = ColorToRGB(farbe);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor QColorAlsFarbe(const QColor& farbe) {
  return TColor(farbe.red() | (farbe.green() << 8) | (farbe.blue() << 16));
}

TColor StrToFarbeDef(const QString& text, TColor def) {
  const QString name = TrimAll(text);
  if (name.isEmpty())
    return def;
  for (const NamedColour& c : ColourConstants)
    if (SameText(name, QLatin1String(c.name)))
      return c.value;
  return ReadInt(name).value_or(def);
}

TColor FarbeAusName(const QString& text, TColor def) {
  if (isGanzzahl(text))
    return GanzzahlDef(text, def);
  // Upper case because the table is compared exactly. "clRed" and "red" both end as RED, while
  // "clWindow" ends as WINDOW, which this table lacks, and gives def.
  QString name = UpperCase(text);
  if (name.startsWith(QLatin1String("CL")))
    name.remove(0, 2);
  for (const NamedColour& c : TemplateColours)
    if (name == QLatin1String(c.name))
      return c.value;
  return def;
}

TColor KontrastFarbe(TColor farbe, int schwelle) {
  const TColor c = ColorToRGB(farbe);
  const int rot = c & 0xFF, gruen = (c >> 8) & 0xFF, blau = (c >> 16) & 0xFF;
  // Green counts double, so it can turn the text black on its own. With threshold 159, lime scores
  // 2 and gets black, blue scores 1 and gets white, fuchsia scores 1 + 1 and gets black; a channel
  // of exactly 159 adds nothing.
  const int score = (gruen > schwelle ? 2 : 0) + (blau > schwelle ? 1 : 0) + (rot > schwelle ? 1 : 0);
  return score < 2 ? clWhite : clBlack;
}

void FarbFeldZeichnen(QPainter* canvas, const QRect& rect, const QString& text, TColor farbe, bool mitRahmen) {
  if (!canvas)
    return;
  canvas->save();
  // Edges as exclusive coordinates, the way the rectangle's right and bottom are counted here.
  const int links = rect.left(), oben = rect.top(), rechts = rect.right() + 1, unten = rect.bottom() + 1;

  canvas->fillRect(rect.adjusted(2, 2, -2, -2), FarbeAlsQColor(farbe));

  const QFontMetrics fm(canvas->font());
  const int breite = fm.horizontalAdvance(text) + 4;
  const int hoehe = fm.height() + 4;
  // The 4 extra pixels are a margin of 2 on each side, taken up by the + 2 in drawText. In a rect
  // 100 wide at 0, a text of 40 gets breite 44 and x 28, and so runs from 30 to 70. A text wider
  // than the rect overhangs on both sides, as no clip is set here.
  const int x = links + (rechts - links - breite) / 2;
  const int y = oben + (unten - oben - hoehe) / 2;
  canvas->setPen(FarbeAlsQColor(KontrastFarbe(farbe, 159)));
  // drawText takes the baseline, not the top of the text, hence the ascent.
  canvas->drawText(QPoint(x + 2, y + 2 + fm.ascent()), text);

  if (mitRahmen) {
    QPen pen(FarbeAlsQColor(clBlue));
    pen.setWidth(4);
    pen.setJoinStyle(Qt::MiterJoin);
    canvas->setPen(pen);
    // The frame is drawn last, so a brush left in the painter would fill the rectangle over the
    // colour and the text.
    canvas->setBrush(Qt::NoBrush);
    canvas->drawRect(QRect(QPoint(links + 1, oben + 2), QPoint(rechts - 2, unten - 2)));
  }
  canvas->restore();
}

QString FontAsString(const QFont* font, TColor farbe) {
  if (!font)
    return QStringLiteral("Arial;10;0;0;");
  int stil = 0;
  if (font->bold())
    stil |= Bold;
  if (font->italic())
    stil |= Italic;
  if (font->underline())
    stil |= Underline;
  if (font->strikeOut())
    stil |= StrikeOut;
  // pointSize() is -1 for a font sized in pixels; the negative number lets StringToFont tell the
  // units apart. A bold, underlined, red font of 12 pixels ends in ";-12;5;255;".
  const int groesse = font->pointSize() > 0 ? font->pointSize() : -font->pixelSize();
  return font->family() + QLatin1Char(';') + QString::number(groesse) + QLatin1Char(';') + QString::number(stil) +
         QLatin1Char(';') + QString::number(farbe) + QLatin1Char(';');
}

void StringToFont(const QString& text, QFont* font, TColor* farbe) {
  if (!font || text.isEmpty())
    return;
  const QString name = GetFeld(text, 0);
  if (!isLeer(name))
    font->setFamily(name);
  if (const auto groesse = ReadInt(GetFeld(text, 1))) {
    // Size 0 fits neither branch and leaves the font's size as it was. In QFont each of the two
    // setters replaces the other unit.
    if (*groesse > 0)
      font->setPointSize(*groesse);
    else if (*groesse < 0)
      font->setPixelSize(-*groesse); // a negative size is a height in pixels
  }
  if (const auto stil = ReadInt(GetFeld(text, 2))) {
    // All four setters run, so a missing bit switches its style off: 5 sets bold and underline and
    // clears italic and strike-out.
    font->setBold(*stil & Bold);
    font->setItalic(*stil & Italic);
    font->setUnderline(*stil & Underline);
    font->setStrikeOut(*stil & StrikeOut);
  }
  if (farbe)
    if (const auto wert = ReadInt(GetFeld(text, 3)))
      *farbe = *wert;
}

} // namespace quendrel::base
