/*
 * Does the rounding arithmetic of Currency on its raw count of 1/10000. Integer paths go through
 * divRound with 128-bit intermediates, paths involving a double through roundScaled. Both helpers
 * throw EConvertError when a result leaves their range, rather than wrapping.
 */
#include "base/core/Currency.h"

#include "base/core/Exceptions.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace quendrel::base {

namespace {

// a / b rounded halves away from zero, for b > 0.
std::int64_t divRound(__int128 a, __int128 b) {
  __int128 q = a / b;
  __int128 r = a % b;
  if (r < 0) r = -r;
  // The sign comes from a, since q may already have been truncated to 0: -7 / 10 gives q 0, r 7
  // and so -1.
  if (2 * r >= b)
    q += a < 0 ? -1 : 1;
  if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
    throw EConvertError(QStringLiteral("Der Betrag ist zu groß."));
  return std::int64_t(q);
}

std::int64_t roundScaled(double scaled) {
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
    throw EConvertError(QStringLiteral("Der Betrag ist zu groß."));
  // Values like 1.2345 * 10000 come out as 12344.999999999998: snap to the nearest integer
  // first when within a tiny relative distance, then round halves away from zero.
  double nearest = std::nearbyint(scaled);
  if (std::fabs(scaled - nearest) <= std::fabs(scaled) * 1e-12)
    return std::int64_t(nearest);
  return std::llround(scaled);
}

} // namespace

Currency Currency::FromDouble(double value) {
  return FromRaw(roundScaled(value * double(Scale)));
}

Currency Currency::Round(int decimals) const {
  if (decimals >= 4)
    return *this;
  if (decimals < 0)
    decimals = 0;
  std::int64_t unit = 1;
  for (int i = decimals; i < 4; ++i)
    unit *= 10;
  // For two decimals unit is 100: raw 12350 (1.235) becomes 124 * 100 = 12400, or 1.24.
  return FromRaw(divRound(m_raw, unit) * unit);
}

Currency Currency::RoundToCents() const {
  return Round(2);
}

Currency Currency::operator*(Currency o) const {
  // The product of two raws carries the scale twice and one division takes it out: 15000 * 22500 /
  // 10000 = 33750, so 1.5 * 2.25 = 3.375.
  return FromRaw(divRound(__int128(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator*(double factor) const {
  return FromRaw(roundScaled(double(m_raw) * factor));
}

Currency Currency::operator/(double divisor) const {
  if (divisor == 0.0 || !std::isfinite(divisor))
    throw EConvertError(QStringLiteral("Division durch Null"));
  return FromRaw(roundScaled(double(m_raw) / divisor));
}

QString Currency::ToPlainString() const {
  std::int64_t v = m_raw;
  bool neg = v < 0;
  // Unsigned negation also covers the smallest 64-bit value, whose magnitude has no signed
  // counterpart.
  unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  QString result = QString::number(a / Scale);
  unsigned long long frac = a % Scale;
  if (frac != 0) {
    // Padding to four digits keeps the place value: raw 10500 has frac 500, gives "0500" and ends
    // as "1.05".
    QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    while (f.endsWith(QLatin1Char('0')))
      f.chop(1);
    result += QLatin1Char('.') + f;
  }
  return neg ? QLatin1Char('-') + result : result;
}

} // namespace quendrel::base
