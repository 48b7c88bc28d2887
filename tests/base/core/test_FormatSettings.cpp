/*
 * Checks the conversion between text and numbers, money, dates and times. Calls without explicit
 * settings use German conventions, and the invariant settings switch to a decimal point and
 * year-first dates. The Try functions report failure through their result, while StrToFloat throws
 * and StrToFloatDef falls back to a given value. One test changes the process locale and has to
 * put it back.
 */
#include "base/core/FormatSettings.h"
#include "base/core/Exceptions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace quendrel::base;

// Output is limited to 15 significant digits, which hides the binary noise of 0.1 + 0.2.
// 123456789012345 just fits as plain digits, while 1.5e15 needs 16 and switches to an exponent. On
// the small side the switch lies between 0.00001 and 1e-6.
TEST(FormatSettings, FloatToStrIsShortestGermanText) {
  struct Case { double v; const char* text; };
  const Case cases[] = {
      {0, "0"}, {1234.5, "1234,5"}, {-0.1, "-0,1"}, {0.1 + 0.2, "0,3"}, {1e20, "1E20"}, {1e-6, "1E-6"},
      {0.00001, "0,00001"}, {123456789012345.0, "123456789012345"}, {1.5e15, "1,5E15"}, {100, "100"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QString::fromUtf8(c.text), FloatToStr(c.v)) << c.v;
  EXPECT_EQ(QStringLiteral("1234.5"), FloatToStr(1234.5, InvariantFormatSettings()));
}

TEST(FormatSettings, FormatFixedRoundsHalfAwayOnDecimalDigits) {
  struct Case { double v; int dec; bool th; const char* text; };
  const Case cases[] = {
      {1234.5, 2, true, "1.234,50"}, {0.125, 2, false, "0,13"}, {-0.125, 2, false, "-0,13"},
      {1.005, 2, false, "1,01"}, {2.5, 0, false, "3"}, {-2.5, 0, false, "-3"}, {999.995, 2, true, "1.000,00"},
      {-0.001, 2, false, "0,00"}, {1234567.891, 0, true, "1.234.568"}, {0.0004, 3, false, "0,000"},
      {0, 2, true, "0,00"}, {123, 0, true, "123"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QString::fromUtf8(c.text), FormatFixed(c.v, c.dec, c.th)) << c.v;
}

TEST(FormatSettings, CurrencyTexts) {
  EXPECT_EQ(QStringLiteral("1234,5"), CurrToStr(Currency::FromDouble(1234.5)));
  EXPECT_EQ(QStringLiteral("-1.234,57"), FormatCurr(Currency::FromDouble(-1234.565), 2, true));
  EXPECT_EQ(QStringLiteral("0,00"), FormatCurr(Currency(), 2, true));
}

// Thousands separators are refused on input although FormatFixed can write them, so grouped output
// cannot be read back this way.
TEST(FormatSettings, TryStrToFloat) {
  struct Case { const char* text; bool ok; double v; };
  const Case cases[] = {
      {"1234,5", true, 1234.5}, {" -0,25 ", true, -0.25}, {"1,5E3", true, 1500}, {"+7", true, 7},
      {"1.234,5", false, 0}, {"1234.5", false, 0}, {",", false, 0}, {"", false, 0}, {"+", false, 0},
      {"1e", false, 0}, {"12a", false, 0}, {",5", true, 0.5},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(c.ok, TryStrToFloat(QString::fromUtf8(c.text), v)) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(c.v, v) << c.text;
    }
  }
  EXPECT_THROW(StrToFloat(QStringLiteral("x")), EConvertError);
  EXPECT_EQ(3.0, StrToFloatDef(QStringLiteral("x"), 3.0));
}

TEST(FormatSettings, TryStrToDateAcceptsTheLenientForms) {
  struct Case { const char* text; bool ok; int y, m, d; };
  const Case cases[] = {
      {"24.12.2026", true, 2026, 12, 24}, {"1.2.2026", true, 2026, 2, 1}, {" 01.02.26 ", true, 2026, 2, 1},
      {"1.2.80", true, 1980, 2, 1}, {"24.12", true, 2026, 12, 24}, {"29.02.2023", false, 0, 0, 0},
      {"24-12-2026", false, 0, 0, 0}, {"", false, 0, 0, 0}, {"24.12.2026x", false, 0, 0, 0},
      {"2026", false, 0, 0, 0}, {"1.1.1", true, 2001, 1, 1},
  };
  for (const Case& c : cases) {
    TDateTime v = -1;
    // The last argument is the reference year. It completes 24.12 to 2026 and places two-digit
    // years: 26 becomes 2026, but 80 becomes 1980.
    EXPECT_EQ(c.ok, TryStrToDate(QString::fromUtf8(c.text), v, FormatSettings(), 2026)) << c.text;
    if (c.ok) {
      EXPECT_EQ(EncodeDate(c.y, c.m, c.d), v) << c.text;
    }
  }
}

TEST(FormatSettings, DateTimeTexts) {
  TDateTime v = EncodeDateTime(2021, 1, 4, 7, 5, 9, 12);
  EXPECT_EQ(QStringLiteral("04.01.2021"), DateToStr(v));
  EXPECT_EQ(QStringLiteral("07:05:09"), TimeToStr(v));
  EXPECT_EQ(QStringLiteral("04.01.2021 07:05:09"), DateTimeToStr(v));
  // A value at midnight is written without its time.
  EXPECT_EQ(QStringLiteral("04.01.2021"), DateTimeToStr(EncodeDate(2021, 1, 4)));
  EXPECT_EQ(QStringLiteral("2021/01/04"), DateToStr(v, InvariantFormatSettings()));
  // Here mm follows h and so means minutes, while mmmm is the month name. Quoted parts are copied
  // literally.
  EXPECT_EQ(QString::fromUtf8("Montag, 4. Januar 2021 um 7:05 Uhr 012"),
            FormatDateTime(QStringLiteral("dddd, d. mmmm yyyy 'um' h:mm \"Uhr\" zzz"), v));
  // The slash stands for the date separator, which is a dot in the German settings.
  EXPECT_EQ(QString::fromUtf8("Mo 04.Jan.21"), FormatDateTime(QStringLiteral("ddd dd/mmm/yy"), v));
  TDateTime t;
  ASSERT_TRUE(TryStrToDateTime(QStringLiteral("04.01.2021 07:05:09"), t));
  EXPECT_EQ(DateTimeToStr(v).left(19), DateTimeToStr(t));
  ASSERT_TRUE(TryStrToTime(QStringLiteral("7:05"), t));
  EXPECT_EQ(QStringLiteral("07:05:00"), TimeToStr(t));
  EXPECT_FALSE(TryStrToTime(QStringLiteral("25:00"), t));
}

// printf-family conversions follow LC_NUMERIC, which QCoreApplication takes from the
// environment: under German settings they wrote "1,23.45" for an invariant 1234.5.
TEST(FormatSettings, NumberTextsIgnoreTheProcessLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The text is copied because a later setlocale call may overwrite the buffer behind the returned
  // pointer.
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  // These checks use EXPECT rather than ASSERT, so a failure still reaches the line that restores
  // the locale.
  EXPECT_EQ(QStringLiteral("1234.5"), FloatToStr(1234.5, InvariantFormatSettings()));
  EXPECT_EQ(QStringLiteral("1.234,50"), FormatFixed(1234.5, 2, true));
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(QStringLiteral("0.25"), v, InvariantFormatSettings()));
  EXPECT_EQ(0.25, v);
  std::setlocale(LC_NUMERIC, saved.c_str());
}
