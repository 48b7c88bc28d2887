#pragma once

// Date-time values as the whole program stores and computes them: a double counting days since
// 1899-12-30 00:00, the fraction being the time of day. 0 means "no date" to every routine that
// tests for it. Negative values count backwards; their fraction is still the time of day
// (-1.25 is 1899-12-29 06:00). Decoding rounds to whole milliseconds.

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdint>

namespace quendrel::base {

using TDateTime = double;

constexpr std::int64_t MSecsPerDay = 86'400'000;
constexpr TDateTime NoDate = 0.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month); // 0 for a month outside 1..12

// False (and out untouched) for an invalid calendar date or a year outside 1..9999.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
// Throw EConvertError with a German text for invalid input.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
};
DateParts DecodeDateTime(TDateTime value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

TDateTime DateOf(TDateTime value); // the day, time dropped
TDateTime TimeOf(TDateTime value); // the time of day as a fraction in [0, 1)
// 1 = Sunday .. 7 = Saturday, as stored day numbers count.
int DayOfWeek(TDateTime value);

QDate ToQDate(TDateTime value);
TDateTime FromQDate(const QDate& date); // 0 for an invalid date
QDateTime ToQDateTime(TDateTime value); // local time, no zone conversion
TDateTime FromQDateTime(const QDateTime& value);

} // namespace quendrel::base
