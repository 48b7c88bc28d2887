/*
 * Pins down the fixed-point money type, whose raw value counts ten-thousandths in a 64-bit
 * integer. Conversion, rounding to cents and multiplication all take halves away from zero, so
 * positive and negative amounts mirror each other. Input that cannot be represented throws
 * EConvertError.
 */
#include "base/core/Currency.h"
#include "base/core/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quendrel::base;

TEST(Currency, FromDoubleTakesTheNearestTenThousandth) {
  struct Case { double in; long long raw; };
  const Case cases[] = {
      {1.2345, 12345}, {0.1, 1000}, {-0.1, -1000}, {1.23455, 12346}, {-1.23455, -12346},
      {0.00005, 1}, {-0.00005, -1}, {0.00004, 0}, {19.99, 199900}, {1e11, 1000000000000000LL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.raw, Currency::FromDouble(c.in).Raw()) << c.in;
  EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), EConvertError);
  // Scaled by 10000 this is 1e20, beyond the 64-bit maximum of about 9.2e18.
  EXPECT_THROW(Currency::FromDouble(1e16), EConvertError);
}

// A cent is 100 raw units, so 12350 (1.2350) becomes 12400 and 12349 would become 12300.
TEST(Currency, RoundToCentsGoesHalfAwayFromZero) {
  struct Case { long long raw; long long cents; };
  const Case cases[] = {
      {12345, 12300}, {12350, 12400}, {-12350, -12400}, {-12349, -12300}, {50, 100}, {-50, -100}, {49, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.cents, Currency::FromRaw(c.raw).RoundToCents().Raw()) << c.raw;
}

TEST(Currency, ProductsRoundHalfAwayFromZero) {
  // 3 x 0.3333 = 0.9999; 1.5 x 0.0001 = 0.00015 -> 0.0002
  EXPECT_EQ(9999, (Currency::FromRaw(30000) * Currency::FromRaw(3333)).Raw());
  // The raw product 15000 is divided by 10000, giving 1.5, which rounds to 2.
  EXPECT_EQ(2, (Currency::FromRaw(15000) * Currency::FromRaw(1)).Raw());
  EXPECT_EQ(-2, (Currency::FromRaw(-15000) * Currency::FromRaw(1)).Raw());
  // net 100.00 x 1.19 = 119.00 exactly
  EXPECT_EQ(1190000, (Currency::FromDouble(100) * Currency::FromDouble(1.19)).Raw());
  EXPECT_EQ(Currency::FromDouble(39.98), Currency::FromDouble(19.99) * std::int64_t(2));
  EXPECT_THROW(Currency::FromRaw(1) / 0.0, EConvertError);
}

TEST(Currency, PlainText) {
  EXPECT_EQ(QStringLiteral("1234.5"), Currency::FromDouble(1234.5).ToPlainString());
  EXPECT_EQ(QStringLiteral("-0.0001"), Currency::FromRaw(-1).ToPlainString());
  EXPECT_EQ(QStringLiteral("0"), Currency().ToPlainString());
  // The smallest value has no positive counterpart in 64 bits, so simply negating it before
  // printing would overflow.
  EXPECT_EQ(QStringLiteral("-922337203685477.5808"),
            Currency::FromRaw(std::numeric_limits<std::int64_t>::min()).ToPlainString());
}
