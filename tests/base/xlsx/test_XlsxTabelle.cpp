/*
 * Writes numbers to a workbook while the process uses the German LC_NUMERIC, then unpacks the file
 * and checks that its XML has decimal points. The locale guard must be active before the table is
 * written and stay alive to the end, because the last checks need the program's own formatting to
 * be German still.
 */
#include "base/xlsx/XlsxTabelle.h"

#include "tests/base/xlsx/XlsxPruefung.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace quendrel::base {
namespace {

using test::CZahl;

// Shows the decimal character that LC_NUMERIC gives printf at the moment of the call.
std::string PrintfZahl(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

TEST(XlsxTabelle, NumbersAndMarginsHaveADecimalPointUnderAGermanLocale) {
  test::DeutscheZahlen de;
  ASSERT_TRUE(de.aktiv()) << "de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
  ASSERT_EQ("0,5", PrintfZahl(0.5)) << "printf must write a decimal comma here, or the test shows nothing";

  struct Case { double wert; XlsxTabelle::Format format; };
  const Case cases[] = {
      {12258.71, XlsxTabelle::Format::Geld},      {-0.5, XlsxTabelle::Format::Standard},
      {45678.75, XlsxTabelle::Format::DatumZeit}, {0.3125, XlsxTabelle::Format::Zeit},
      {45678, XlsxTabelle::Format::Datum},        {1.5e20, XlsxTabelle::Format::Standard},
      {2.5e-7, XlsxTabelle::Format::Standard},
  };
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("zahlen.xlsx"));
  {
    // Each case gets its own row, so the values read back in file order match the table by index.
    // The file must be closed before it can be unpacked.
    XlsxTabelle t(datei);
    int zeile = 0;
    for (const Case& c : cases)
      t.Zahl(zeile++, 0, c.wert, c.format);
    ASSERT_TRUE(t.Schliessen());
  }

  const std::map<QString, QByteArray> members = test::Entpackt(datei);
  const QString sheet = test::ErstesBlatt(members);
  ASSERT_FALSE(sheet.isEmpty());
  const QStringList werte = test::Zellwerte(sheet);
  ASSERT_EQ(qsizetype(std::size(cases)), werte.size()) << sheet.toStdString();
  for (qsizetype i = 0; i < werte.size(); ++i) {
    const std::optional<double> v = CZahl(werte[i]);
    EXPECT_TRUE(v) << "not a number of the file format: " << werte[i].toStdString();
    // NaN equals nothing, so an unreadable value fails here without an access to an empty
    // optional.
    EXPECT_DOUBLE_EQ(cases[i].wert, v.value_or(std::nan(""))) << "row " << i;
  }

  const QStringList raender = test::Seitenraender(sheet);
  EXPECT_EQ(6, raender.size()) << sheet.toStdString();
  for (const QString& r : raender)
    EXPECT_TRUE(test::AttributWert(r).contains(QLatin1Char('.')) && CZahl(test::AttributWert(r))) << r.toStdString();

  // No part of the file holds a number with a decimal comma in an attribute.
  const QRegularExpression komma(QStringLiteral("=\"-?\\d+,\\d+\""));
  for (const auto& [name, data] : members)
    EXPECT_FALSE(komma.match(QString::fromUtf8(data)).hasMatch()) << name.toStdString();

  // The program's own numbers stay German, in the process and in this thread.
  EXPECT_EQ("0,5", PrintfZahl(0.5));
  // With a null argument both calls only query; LC_GLOBAL_LOCALE means this thread has no locale
  // of its own left over.
  EXPECT_STREQ("de_DE.UTF-8", std::setlocale(LC_NUMERIC, nullptr));
  EXPECT_EQ(LC_GLOBAL_LOCALE, uselocale(locale_t(nullptr)));
}

} // namespace
} // namespace quendrel::base
