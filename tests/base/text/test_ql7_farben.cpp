/*
 * Checks colour parsing, colour conversion, the painting of colour fields and the storing of fonts
 * as text. TColor holds blue in the high byte and red in the low one, the reverse of the usual RGB
 * notation, which is why navy is 0x800000 here. The painting tests draw into a QImage and read
 * single pixels back, so they need no window. The font tests check writing and reading separately,
 * then both together.
 */
#include "base/text/ql7_farben.h"


#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace quendrel::base;

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
} // namespace

TEST(ql7_farben, FarbeAusName) {
  struct Case { const char* text; TColor expected; };
  // The cl prefix may be missing and case is ignored, but a bare CL is no name. Blanks around a
  // number are accepted, a blank before a name is not. The default -7 also covers numbers too
  // large for a colour.
  const Case cases[] = {
      {"clNavy", 0x800000}, {"NAVY", 0x800000}, {"red", 0x0000FF}, {"clBlue2", 0xA56E3A},
      {"LtGray", 0xC0C0C0}, {"DKGRAY", 0x808080}, {"4711", 4711}, {" -5 ", -5},
      {"pink", -7},         {"", -7},           {"+", -7},        {"CL", -7},
      {"99999999999", -7},  {" NAVY", -7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, FarbeAusName(U(c.text), -7)) << c.text;
}

TEST(ql7_farben, StrToFarbeDef) {
  struct Case { const char* text; TColor expected; };
  // Unlike FarbeAusName, this needs the cl prefix: navy gives the default. System colours are
  // stored as negative numbers; -16777201 is 0xFF00000F, the value of clBtnFace.
  const Case cases[] = {
      {"clNavy", clNavy},   {"CLWINDOW", clWindow}, {"clBtnFace", TColor(0xFF00000F)}, {"clMoneyGreen", 0xC0DCC0},
      {"$00FF00", 0xFF00},  {"255", 255},          {"-16777201", clBtnFace},        {"", 42},
      {"navy", 42},         {"$XYZ", 42},          {"clNone", clNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, StrToFarbeDef(U(c.text), 42)) << c.text;
}

TEST(ql7_farben, KontrastFarbe) {
  struct Case { TColor farbe; TColor expected; };
  // The two greys mark the limit of 159: 0x9F is 159 and still gets white, 0xA0 is 160 and gets
  // black. System colours are judged by the colour they resolve to, so clWindow counts as white.
  const Case cases[] = {
      {clWhite, clBlack},   {clNavy, clWhite},   {clBlack, clWhite},   {clLime, clBlack},
      {clYellow, clBlack},  {clAqua, clBlack},   {clFuchsia, clBlack}, {clRed, clWhite},
      {0xA0A0A0, clBlack},  {0x9F9F9F, clWhite}, {clWindow, clBlack},  {clWindowText, clWhite},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, KontrastFarbe(c.farbe, 159)) << std::hex << c.farbe;
}

TEST(ql7_farben, ColourConversions) {
  EXPECT_EQ(TColor(0xFFFFFF), ColorToRGB(clWindow));
  EXPECT_EQ(TColor(0xF0F0F0), ColorToRGB(clBtnFace));
  EXPECT_EQ(clNavy, ColorToRGB(clNavy));
  EXPECT_EQ(QColor(0, 0, 128), FarbeAlsQColor(clNavy));
  EXPECT_EQ(QColor(0x3A, 0x6E, 0xA5), FarbeAlsQColor(0xA56E3A));
  EXPECT_EQ(TColor(0xA56E3A), QColorAlsFarbe(QColor(0x3A, 0x6E, 0xA5)));
}

TEST(ql7_farben, FarbFeldZeichnenFillsShrunkRectAndFrames) {
  QImage bild(40, 20, QImage::Format_RGB32);
  bild.fill(Qt::white);
  QPainter painter(&bild);
  // A pen and brush unlike the painter's defaults make it visible whether the function restores
  // both.
  QPen pen(Qt::green);
  pen.setWidth(3);
  painter.setPen(pen);
  painter.setBrush(Qt::Dense4Pattern);
  FarbFeldZeichnen(&painter, QRect(0, 0, 40, 20), QString(), clNavy, false);
  EXPECT_EQ(QColor(Qt::green), painter.pen().color());
  EXPECT_EQ(3, painter.pen().width());
  EXPECT_EQ(Qt::Dense4Pattern, painter.brush().style());
  painter.end();
  // The field is two pixels smaller on each side, so the fill covers x from 2 to 37 and y from 2
  // to 17. The pixels tested lie just inside and just outside two opposite corners.
  EXPECT_EQ(QColor(Qt::white), bild.pixelColor(1, 1));
  EXPECT_EQ(QColor(0, 0, 128), bild.pixelColor(2, 2));
  EXPECT_EQ(QColor(0, 0, 128), bild.pixelColor(37, 17));
  EXPECT_EQ(QColor(Qt::white), bild.pixelColor(38, 18));

  bild.fill(Qt::white);
  painter.begin(&bild);
  FarbFeldZeichnen(&painter, QRect(0, 0, 40, 20), QString(), clYellow, true);
  painter.end();
  EXPECT_EQ(QColor(0, 0, 255), bild.pixelColor(20, 2)) << "frame on the top edge";
  EXPECT_EQ(QColor(255, 255, 0), bild.pixelColor(20, 10)) << "fill inside the frame";

  // A null painter must simply be tolerated; there is no result to compare.
  FarbFeldZeichnen(nullptr, QRect(0, 0, 40, 20), U("x"), clNavy, true);
}

TEST(ql7_farben, FarbFeldZeichnenWritesTextInContrastColour) {
  QImage bild(80, 30, QImage::Format_RGB32);
  bild.fill(Qt::white);
  QPainter painter(&bild);
  FarbFeldZeichnen(&painter, QRect(0, 0, 80, 30), U("MMM"), clNavy, false);
  painter.end();
  bool weiss = false;
  // The fill covers this whole area in navy, so a pure white pixel here can only come from the
  // text. Blended pixels at the edges of letters do not count.
  for (int x = 20; x < 60 && !weiss; ++x)
    for (int y = 5; y < 25 && !weiss; ++y)
      weiss = bild.pixelColor(x, y) == QColor(Qt::white);
  EXPECT_TRUE(weiss) << "white text on navy";
}

TEST(ql7_farben, FontAsString) {
  EXPECT_EQ(U("Arial;10;0;0;"), FontAsString(nullptr));
  QFont font(U("Liberation Sans"), 12);
  font.setBold(true);
  font.setUnderline(true);
  // The third field adds up style bits: bold 1, italic 2, underline 4, strike-out 8. Bold and
  // underline give 5; the font below has italic, underline and strike-out, which give 14.
  EXPECT_EQ(U("Liberation Sans;12;5;255;"), FontAsString(&font, clRed));
  // A size set in pixels is written as a negative number, which keeps it apart from a size in
  // points.
  font.setPixelSize(15);
  font.setBold(false);
  font.setItalic(true);
  font.setStrikeOut(true);
  EXPECT_EQ(U("Liberation Sans;-15;14;-16777211;"), FontAsString(&font, clWindow));
}

TEST(ql7_farben, StringToFontSetsExactlyTheStoredStyles) {
  QFont font(U("Liberation Serif"), 9);
  font.setBold(true);
  font.setStrikeOut(true);
  TColor farbe = clBlack;
  // Style 6 is italic plus underline. The stored styles replace the old ones, so bold and
  // strike-out must go.
  StringToFont(U("Liberation Sans;14;6;255;"), &font, &farbe);
  EXPECT_EQ(U("Liberation Sans"), font.family());
  EXPECT_EQ(14, font.pointSize());
  EXPECT_FALSE(font.bold());
  EXPECT_TRUE(font.italic());
  EXPECT_TRUE(font.underline());
  EXPECT_FALSE(font.strikeOut());
  EXPECT_EQ(clRed, farbe);

  // Fields that are empty or unreadable leave their old value in place, each independently of the
  // others.
  StringToFont(U(";x;?;blau;"), &font, &farbe);
  EXPECT_EQ(U("Liberation Sans"), font.family());
  EXPECT_EQ(14, font.pointSize());
  EXPECT_TRUE(font.italic());
  EXPECT_EQ(clRed, farbe);

  // The colour field and its target may both be missing. Size -20 is read back as 20 pixels, and
  // style 0 clears italic.
  StringToFont(U("A;-20;0"), &font, nullptr);
  EXPECT_EQ(20, font.pixelSize());
  EXPECT_FALSE(font.italic());

  StringToFont(QString(), &font, &farbe);
  // Without a font the colour is not written either, or farbe would now be 0 instead of red.
  StringToFont(U("A;1;0;0;"), nullptr, &farbe);
  EXPECT_EQ(clRed, farbe);
}

TEST(ql7_farben, FontTextRoundTrip) {
  QFont font(U("Liberation Mono"), 11);
  font.setItalic(true);
  QFont kopie;
  // Starts at a value other than the stored colour, so the last check fails if the colour is not
  // read back.
  TColor farbe = 0;
  StringToFont(FontAsString(&font, 0xA56E3A), &kopie, &farbe);
  EXPECT_EQ(font.family(), kopie.family());
  EXPECT_EQ(11, kopie.pointSize());
  EXPECT_TRUE(kopie.italic());
  EXPECT_FALSE(kopie.bold());
  EXPECT_EQ(TColor(0xA56E3A), farbe);
}
