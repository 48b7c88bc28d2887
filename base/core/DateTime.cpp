/*
 * Converts between calendar fields, Qt dates and the day-count double. Encoding goes through
 * daysFromCivil, which counts from year 1, less DateDelta; decoding goes through split and then
 * civilFromDays. Since DateOf, TimeOf, DayOfWeek and DecodeDateTime share split, they agree on the
 * day a value rounds to. Code that joins a date and a time has to subtract the time from a
 * negative date.
 */
#include "base/core/DateTime.h"

#include "base/core/Exceptions.h"

#include <cmath>

namespace quendrel::base {

namespace {

// Day number of 1899-12-30 counted from 0001-01-01 as day 1 (the proleptic Gregorian count).
constexpr std::int64_t DateDelta = 693594;

// Adds the whole years with their leap days, then the months before m, then d. 1900-01-01 gives
// 693596, which is 2 once DateDelta is taken off. m must be 1 to 12, as it indexes cum unchecked.
std::int64_t daysFromCivil(int y, int m, int d) {
  // Days from 0001-01-01 (= 1).
  std::int64_t yy = y - 1;
  std::int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
  static const int cum[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  days += cum[m - 1] + d;
  if (m > 2 && IsLeapYear(y))
    ++days;
  return days;
}

// Peels off blocks of 400, 100, 4 and 1 years, then months. The last day of a 400-year or 4-year
// block would divide to 4, hence the clamps to 3: for 2000-12-31 n is 730485, y100 and y1 both
// come out as 4 and are cut to 3, leaving t = 365, which is day 31 of month 12. n must be at least
// 1.
void civilFromDays(std::int64_t n, int& y, int& m, int& d) {
  // n counts from 0001-01-01 as day 1.
  std::int64_t t = n - 1;
  std::int64_t y400 = t / 146097; t %= 146097;
  std::int64_t y100 = t / 36524;  if (y100 == 4) y100 = 3; t -= y100 * 36524;
  std::int64_t y4 = t / 1461;     t %= 1461;
  std::int64_t y1 = t / 365;      if (y1 == 4) y1 = 3; t -= y1 * 365;
  y = int(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  m = 1;
  for (;;) {
    int dim = DaysInMonth(y, m);
    if (t < dim) break;
    t -= dim;
    ++m;
  }
  d = int(t + 1);
}

// Splits into a day offset and milliseconds of the day, rounding to the millisecond.
void split(TDateTime value, std::int64_t& day, std::int64_t& ms) {
  double whole = std::trunc(value);
  day = std::int64_t(whole);
  ms = std::llround(std::fabs(value - whole) * double(MSecsPerDay));
  // A time just short of midnight can round up to a full day: 1.9999999999 yields 86400000 ms,
  // which becomes day 2 and 0 ms.
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    day += value < 0 ? -1 : 1;
  }
}

} // namespace

bool IsLeapYear(int year) {
  return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12)
    return 0;
  return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  out = double(daysFromCivil(year, month, day) - DateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  out = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(MSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result))
    throw EConvertError(QStringLiteral("Ungültiges Datum: %1.%2.%3").arg(day).arg(month).arg(year));
  return result;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, minute, second, msec, result))
    throw EConvertError(QStringLiteral("Ungültige Uhrzeit: %1:%2:%3").arg(hour).arg(minute).arg(second));
  return result;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  TDateTime date = EncodeDate(year, month, day);
  TDateTime time = EncodeTime(hour, minute, second, msec);
  // -1 with 06:00 must become -1.25; adding would give -0.75, which decodes as 18:00 on the next
  // day.
  return date >= 0 ? date + time : date - time;
}

DateParts DecodeDateTime(TDateTime value) {
  std::int64_t day, ms;
  split(value, day, ms);
  DateParts p;
  civilFromDays(day + DateDelta, p.year, p.month, p.day);
  p.hour = int(ms / 3600000);
  p.minute = int(ms / 60000 % 60);
  p.second = int(ms / 1000 % 60);
  p.msec = int(ms % 1000);
  return p;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  DateParts p = DecodeDateTime(value);
  year = p.year; month = p.month; day = p.day;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  DateParts p = DecodeDateTime(value);
  hour = p.hour; minute = p.minute; second = p.second; msec = p.msec;
}

TDateTime DateOf(TDateTime value) {
  std::int64_t day, ms;
  split(value, day, ms);
  return double(day);
}

TDateTime TimeOf(TDateTime value) {
  std::int64_t day, ms;
  split(value, day, ms);
  return double(ms) / double(MSecsPerDay);
}

// The remainder is negative for days before the epoch, so 7 is added first; the 6 puts day 0 on
// Saturday. Day 1 gives 14 % 7 = 0 and so 1, Sunday.
int DayOfWeek(TDateTime value) {
  std::int64_t day, ms;
  split(value, day, ms);
  // 1899-12-30 was a Saturday (7).
  std::int64_t r = ((day % 7) + 7 + 6) % 7;
  return int(r) + 1;
}

QDate ToQDate(TDateTime value) {
  DateParts p = DecodeDateTime(value);
  return QDate(p.year, p.month, p.day);
}

TDateTime FromQDate(const QDate& date) {
  TDateTime result = 0;
  // Years that QDate accepts but TryEncodeDate does not also yield 0.
  if (!date.isValid() || !TryEncodeDate(date.year(), date.month(), date.day(), result))
    return 0;
  return result;
}

QDateTime ToQDateTime(TDateTime value) {
  DateParts p = DecodeDateTime(value);
  return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second, p.msec));
}

TDateTime FromQDateTime(const QDateTime& value) {
  if (!value.isValid())
    return 0;
  TDateTime date = FromQDate(value.date());
  QTime t = value.time();
  TDateTime time = double(t.msecsSinceStartOfDay()) / double(MSecsPerDay);
  return date >= 0 ? date + time : date - time;
}

} // namespace quendrel::base
