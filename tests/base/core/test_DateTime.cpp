/*
 * Pins down the date number: whole days counted from 1899-12-30, with the time of day as a
 * fraction. Encoding and decoding are checked against each other, against fixed day numbers and
 * against Qt. Values before day 0 need special care, because their fraction does not count
 * backwards.
 */
#include "base/core/DateTime.h"
#include "base/core/Exceptions.h"

#include <gtest/gtest.h>

using namespace quendrel::base;

TEST(DateTime, KnownDayNumbers) {
  struct Case { int y, m, d; double days; };
  const Case cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
      {1999, 8, 1, 36373}, {2000, 2, 29, 36585}, {2024, 12, 31, 45657}, {1899, 12, 29, -1},
      {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.days, EncodeDate(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.days, y, m, d);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.m, m);
    EXPECT_EQ(c.d, d);
  }
}

TEST(DateTime, InvalidDatesAreRefused) {
  TDateTime out = 42;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, out));
  EXPECT_FALSE(TryEncodeDate(2024, 13, 1, out));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, out));
  // A failed attempt must leave the caller's variable as it was.
  EXPECT_EQ(42, out);
  EXPECT_THROW(EncodeDate(2024, 4, 31), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

TEST(DateTime, TimeRoundsToMilliseconds) {
  // 12:00:00.000 minus a sliver below half a millisecond still decodes as 12:00:00.000.
  TDateTime v = EncodeDate(2024, 5, 17) + 0.5 - 0.4 / double(MSecsPerDay);
  DateParts p = DecodeDateTime(v);
  EXPECT_EQ(12, p.hour);
  EXPECT_EQ(0, p.minute);
  EXPECT_EQ(0, p.msec);
  // 23:59:59.9996 rounds over midnight into the next day.
  TDateTime late = EncodeDate(2024, 12, 31) + (double(MSecsPerDay) - 0.4) / double(MSecsPerDay);
  p = DecodeDateTime(late);
  EXPECT_EQ(2025, p.year);
  EXPECT_EQ(1, p.month);
  EXPECT_EQ(1, p.day);
  EXPECT_EQ(0, p.hour);
}

// The whole part picks the day and the size of the fraction gives the time: -1.25 is day -1
// (1899-12-29) plus 0.25 of a day, 06:00. Plain addition would give -0.75 instead.
TEST(DateTime, NegativeValuesKeepTheTimeOfDayAsFraction) {
  DateParts p = DecodeDateTime(-1.25);
  EXPECT_EQ(1899, p.year);
  EXPECT_EQ(29, p.day);
  EXPECT_EQ(6, p.hour);
  EXPECT_EQ(-1.0, DateOf(-1.25));
  EXPECT_DOUBLE_EQ(0.25, TimeOf(-1.25));
  EXPECT_DOUBLE_EQ(-1.25, EncodeDateTime(1899, 12, 29, 6, 0, 0, 0));
}

TEST(DateTime, DayOfWeekCountsFromSunday) {
  EXPECT_EQ(7, DayOfWeek(0));                       // 1899-12-30 Saturday
  EXPECT_EQ(1, DayOfWeek(EncodeDate(2026, 12, 13))); // Sunday
  EXPECT_EQ(6, DayOfWeek(EncodeDate(2026, 12, 11))); // Friday
  EXPECT_EQ(6, DayOfWeek(-1));
}

TEST(DateTime, QtRoundTrip) {
  QDateTime q(QDate(2021, 1, 1), QTime(13, 14, 15, 16));
  TDateTime v = FromQDateTime(q);
  EXPECT_EQ(q, ToQDateTime(v));
  // An invalid QDate becomes 0, the same number as 1899-12-30.
  EXPECT_EQ(0, FromQDate(QDate()));
}
