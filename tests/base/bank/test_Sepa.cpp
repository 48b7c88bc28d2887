/*
 * Feeds literal IBANs, BICs and the SEPA country table through the bank checks. The is...
 * functions answer yes or no and BicPruefen returns a code, while IbanPruefsumme and IbanPruefen
 * report bad input by throwing. The tests share no state and can run in any order.
 */
#include "base/bank/Sepa.h"

#include "base/core/Exceptions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace quendrel::base;

TEST(Sepa, IbanTable) {
  struct Case {
    const char* iban;
    bool valid;
  } cases[] = {
      {"DE89370400440532013000", true},
      {"  DE89370400440532013000 ", true},  // blanks at the ends are trimmed
      {"DE89370400440532013001", false},    // last digit changed
      {"DE89 3704 0044 0532 0130 00", false}, // blanks inside
      {"de89370400440532013000", false},    // lower case
      {"GB82WEST12345698765432", true},
      {"GB82WEST12345698765433", false},
      {"DE8", false},
      {"", false},
      {"XX00", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isIbanGueltig(QString::fromLatin1(c.iban)), c.valid) << c.iban;
}

TEST(Sepa, PruefsummeRaisesForForeignCharacters) {
  EXPECT_EQ(IbanPruefsumme(QString()), 98);
  // The argument is the IBAN rearranged: account part, country code, then 00 in place of the check
  // digits. The result 89 is the pair in DE89370400440532013000.
  EXPECT_EQ(IbanPruefsumme(QStringLiteral("370400440532013000DE00")), 89);
  try {
    IbanPruefsumme(QStringLiteral("3704 0044"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Ungültiges Zeichen: 3704 0044"));
  }
  EXPECT_THROW(IbanPruefen(QStringLiteral("de89370400440532013000")), Exception);
}

TEST(Sepa, BicTable) {
  struct Case {
    const char* bic;
    int result;
  } cases[] = {
      {"COBADEFF", 0},    {"COBADEFFXXX", 0}, {" COBADEFF ", 0}, {"COBAdeFF", 3},
      {"COBADEFFX", 2},   {"COBADE", 2},      {"  ", 1},         {"", 1},
      {"CHASUS33", 3},    {"BKAUATWW", 0},    {"NWBKGB2L", 0},
  };
  // 0 is valid, 1 blank after trimming, 2 a wrong length (6 or 9 here), 3 a code of proper length
  // that is still refused.
  for (const Case& c : cases) {
    EXPECT_EQ(BicPruefen(QString::fromLatin1(c.bic)), c.result) << c.bic;
    EXPECT_EQ(isBicGueltig(QString::fromLatin1(c.bic)), c.result == 0) << c.bic;
  }
}

TEST(Sepa, CountryTableHasUniqueTwoLetterCodes) {
  std::set<std::string> codes;
  for (const TSepaLand& row : SepaLaender) {
    EXPECT_EQ(std::string(row.LaenderCode).size(), 2u) << row.Land;
    codes.insert(row.LaenderCode);
  }
  // The set drops repeats, so this counts distinct codes.
  EXPECT_EQ(codes.size(), 33u);
  EXPECT_EQ(QString::fromUtf8(SepaLaender[2].Land), QStringLiteral("Dänemark"));
}
