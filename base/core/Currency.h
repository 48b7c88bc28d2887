#pragma once

// Money amounts: a signed 64-bit count of 1/10000 (four decimals), as the database's NUMERIC(18,4)
// columns hold them. Conversions from double take the nearest 1/10000; every rounding here goes
// halves away from zero. Amounts shown or stored as prices are rounded to cents with RoundToCents
// where the program's rules say so (unit price, net amount, gross total).

#include <QString>

#include <compare>
#include <cstdint>

namespace quendrel::base {

class Currency {
public:
  static constexpr std::int64_t Scale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(std::int64_t raw) { Currency c; c.m_raw = raw; return c; }
  static constexpr Currency FromCents(std::int64_t cents) { return FromRaw(cents * 100); }
  // Nearest 1/10000, halves away from zero. Throws EConvertError for NaN, infinities and overflow.
  static Currency FromDouble(double value);

  constexpr std::int64_t Raw() const { return m_raw; }
  double ToDouble() const { return double(m_raw) / double(Scale); }
  constexpr bool IsZero() const { return m_raw == 0; }

  // Rounded to two decimals, halves away from zero.
  Currency RoundToCents() const;
  // Rounded to the given number of decimals (0..4), halves away from zero.
  Currency Round(int decimals) const;

  constexpr Currency operator-() const { return FromRaw(-m_raw); }
  constexpr Currency operator+(Currency o) const { return FromRaw(m_raw + o.m_raw); }
  constexpr Currency operator-(Currency o) const { return FromRaw(m_raw - o.m_raw); }
  Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
  Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
  // Products keep four decimals, rounded halves away from zero.
  Currency operator*(Currency o) const;
  Currency operator*(double factor) const;
  constexpr Currency operator*(std::int64_t factor) const { return FromRaw(m_raw * factor); }
  // Division by zero throws EConvertError.
  Currency operator/(double divisor) const;

  constexpr auto operator<=>(const Currency&) const = default;

  // Plain text with "." as decimal point and no thousands separators, trailing zeros dropped
  // ("1234.5", "-0.0001", "0"); the form stored in settings and used in tests.
  QString ToPlainString() const;

private:
  std::int64_t m_raw = 0;
};

} // namespace quendrel::base
