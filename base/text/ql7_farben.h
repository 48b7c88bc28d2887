#pragma once

// Colour values, colour names and font texts as the program stores them in settings, templates
// and the database. A colour is a 32-bit TColor: $00BBGGRR (blue in the high byte) for plain
// colours; a negative value $FF0000nn names the system colour nn (COLOR_WINDOW = 5 and so on),
// which this program resolves to fixed classic desktop colours.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

namespace quendrel::base {

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// A system colour resolved to its $00BBGGRR value; other values unchanged.
TColor ColorToRGB(TColor farbe);
// The resolved colour as a QColor (opaque).
QColor FarbeAlsQColor(TColor farbe);
TColor QColorAlsFarbe(const QColor& farbe);

// Colour constant names ("clNavy", "clBtnFace", case ignored) or numbers (decimal, "$" or "0x"
// hex); `def` for an empty or unreadable text.
TColor StrToFarbeDef(const QString& text, TColor def);
// A whole number gives itself; otherwise the upper-cased text without a leading "CL" is one of
// RED GREEN BLUE SILVER BLACK WHITE AQUA YELLOW MAROON OLIVE NAVY PURPLE TEAL GRAY LTGRAY DKGRAY
// FUCHSIA LIME BLUE2; `def` when not found.
TColor FarbeAusName(const QString& text, TColor def);
// White on a dark colour, black on a light one: score 2 for green, 1 each for blue and red
// above `schwelle`; white when the score is below 2.
TColor KontrastFarbe(TColor farbe, int schwelle);

// Draws a colour field into `rect` (pixels, Qt's inclusive rectangle): the rect shrunk by 2 on
// every side filled with `farbe`, `text` centred in KontrastFarbe(farbe, 159), and with
// `mitRahmen` a 4-pixel blue frame. Nothing without a painter; the painter's state is restored.
void FarbFeldZeichnen(QPainter* canvas, const QRect& rect, const QString& text, TColor farbe, bool mitRahmen);

// "name;size;style;colour;" with style bits 1 bold, 2 italic, 4 underline, 8 strike-out;
// "Arial;10;0;0;" without a font. A font sized in pixels writes the negative pixel size.
QString FontAsString(const QFont* font, TColor farbe = clBlack);
// Sets name, size, exactly the stored styles and the colour from a FontAsString text. Nothing
// when text or font is missing; a field that cannot be read leaves that property as it was.
// `farbe` may be null when the caller keeps no colour.
void StringToFont(const QString& text, QFont* font, TColor* farbe = nullptr);

} // namespace quendrel::base
