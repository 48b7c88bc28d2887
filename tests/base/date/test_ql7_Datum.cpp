/*
 * Checks the program date and the calendar functions built on date numbers. The program date is
 * global: it is worked out from a clock and the /Systemdatum= parameter, then stays fixed until it
 * is initialised again or reset, so those tests use a fixture that installs and removes all three.
 * The other tests are mostly tables of input and expected result, run in a loop. Dates are mostly
 * compared as formatted text, which makes failures readable and hides differences below a
 * millisecond.
 */
#include "base/date/ql7_Datum.h"

#include "base/core/CommandLine.h"
#include "base/core/FormatSettings.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace quendrel::base;

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
TDateTime DT(int y, int m, int d, int h, int n, int s, int z = 0) { return EncodeDateTime(y, m, d, h, n, s, z); }

// The result is UTF-8, so names such as März can be compared with plain string literals.
std::string S(const QString& s) { return s.toStdString(); }
// In this pattern nn stands for the minutes. Formatting to the millisecond lets two values that
// differ only by floating-point noise, for instance after a shift by whole days, compare as equal.
std::string Show(TDateTime v) { return S(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss.zzz"), v)); }

// Installs a fixed clock and a command line, and forgets the program date afterwards.
class ProgramDateTest : public ::testing::Test {
protected:
  // The clock and the parameters must be in place before InitSystemdatum, which reads both.
  // Calling this again within one test must replace the earlier program date, since nothing is
  // reset in between.
  void Start(const QStringList& parameters, TDateTime now) {
    m_clock = std::make_shared<FixedClock>(now);
    SetClock(m_clock);
    SetStartParameters(parameters);
    InitSystemdatum();
  }
  void TearDown() override {
    SetClock(nullptr);
    SetStartParameters({});
    // Without this a date fixed by one test would stay in force for the next one that reads it.
    ResetSystemdatum();
  }
  // Shared with the installed clock, so a test can move the time on after Start.
  std::shared_ptr<FixedClock> m_clock;
};

} // namespace

TEST_F(ProgramDateTest, CommandLineSetsTheProgramDateOnlyWhenReadable) {
  const TDateTime now = DT(2021, 3, 10, 14, 30, 0);
  struct Case { QStringList parameters; TDateTime expected; bool gesetzt; const char* caption; };
  // A readable date that equals the clock's own day does not count as set and gives no caption, as
  // 10.03.2021 shows. A date without a year takes the clock's year, so 24.12 becomes 24.12.2021. A
  // date followed by a time is refused as a whole rather than cut down to its date part.
  const Case cases[] = {
      {{}, D(2021, 3, 10), false, ""},
      {{QStringLiteral("/Systemdatum=01.02.2020")}, D(2020, 2, 1), true, " [01.02.2020] "},
      {{QStringLiteral("/SYSTEMDATUM= 5.6.21 ")}, D(2021, 6, 5), true, " [05.06.2021] "},
      {{QStringLiteral("/systemdatum=24.12")}, D(2021, 12, 24), true, " [24.12.2021] "},
      {{QStringLiteral("/Systemdatum=10.03.2021")}, D(2021, 3, 10), false, ""},
      // Unreadable values leave the real date.
      {{QStringLiteral("/Systemdatum=31.02.2021")}, D(2021, 3, 10), false, ""},
      {{QStringLiteral("/Systemdatum=")}, D(2021, 3, 10), false, ""},
      {{QStringLiteral("/Systemdatum=morgen")}, D(2021, 3, 10), false, ""},
      {{QStringLiteral("/Systemdatum=2021-02-01")}, D(2021, 3, 10), false, ""},
      {{QStringLiteral("/Systemdatum=02/01/2021")}, D(2021, 3, 10), false, ""},
      {{QStringLiteral("/Systemdatum=01.02.2021 10:00")}, D(2021, 3, 10), false, ""},
      {{QStringLiteral("/SYSTEMDATUM")}, D(2021, 3, 10), false, ""},
  };
  for (const Case& c : cases) {
    // The clock is the same for every case, so differences between the results come from the
    // parameters alone.
    Start(c.parameters, now);
    const std::string what = S(c.parameters.join(QLatin1Char(' ')));
    EXPECT_EQ(Show(c.expected), Show(Systemdatum())) << what;
    EXPECT_EQ(Show(c.expected), Show(Heute())) << what;
    EXPECT_EQ(c.gesetzt, isSystemdatumGesetzt()) << what;
    EXPECT_EQ(c.caption, S(SystemdatumCaption())) << what;
  }
}

TEST_F(ProgramDateTest, TimeStampsShiftTheRealClockToTheProgramDate) {
  Start({QStringLiteral("/Systemdatum=01.02.2020")}, DT(2021, 3, 10, 14, 30, 15, 250));
  EXPECT_EQ(Show(DT(2020, 2, 1, 14, 30, 15, 250)), Show(SystemdatumUhrzeit()));
  EXPECT_EQ(Show(DT(2020, 2, 1, 14, 30, 15, 250)), Show(HeuteUhrzeit()));
  EXPECT_EQ(Show(DT(2021, 3, 10, 14, 30, 15, 250)), Show(Jetzt()));

  // Past midnight the stamps keep running forward; the program date itself stays fixed.
  m_clock->Set(DT(2021, 3, 11, 0, 10, 0));
  // The shift stays at 403 days, so 11.03.2021 00:10 becomes 02.02.2020 00:10. The date part of a
  // stamp can therefore run ahead of Systemdatum when the program stays open past midnight.
  EXPECT_EQ(Show(DT(2020, 2, 2, 0, 10, 0)), Show(SystemdatumUhrzeit()));
  EXPECT_EQ(Show(D(2020, 2, 1)), Show(Systemdatum()));
  EXPECT_EQ(Show(DT(2021, 3, 11, 0, 10, 0)), Show(Jetzt()));

  // A changed command line does not move a fixed program date.
  SetStartParameters({QStringLiteral("/Systemdatum=01.01.2000")});
  EXPECT_EQ(Show(D(2020, 2, 1)), Show(Systemdatum()));
}

// InitSystemdatum is not called here on purpose of the case: the first call of Heute has to work
// out the date itself. The clock and parameters must therefore be set before that first read.
TEST_F(ProgramDateTest, FirstReadFixesTheDateWhenStartUpDidNot) {
  SetClock(std::make_shared<FixedClock>(DT(2022, 7, 4, 9, 0, 0)));
  SetStartParameters({QStringLiteral("/Systemdatum=03.07.2022")});
  // The reset comes after the new clock and parameters, so the next read can only see these.
  ResetSystemdatum();
  EXPECT_EQ(Show(D(2022, 7, 3)), Show(Heute()));
  EXPECT_TRUE(isSystemdatumGesetzt());
}

// The year comes from the installed clock and not from the computer's, which keeps the result the
// same in any year the test runs.
TEST_F(ProgramDateTest, TextsWithoutYearTakeTheClocksYear) {
  Start({}, DT(2030, 1, 5, 12, 0, 0));
  EXPECT_EQ(Show(D(2030, 2, 1)), Show(StrToDatumDef(QStringLiteral("1.2"), 0)));
  EXPECT_EQ(Show(D(2029, 2, 1)), Show(StrToDatumDef(QStringLiteral("1.2.29"), 0)));
}

TEST(DatumParsing, StrToDatumDefAndStrToDatumZeitDef) {
  // The fallback lies far from the 2021 dates in the table, so it cannot be mistaken for a parsed
  // value.
  const TDateTime def = 12345;
  struct Case { const char* text; TDateTime datum; TDateTime datumZeit; };
  // StrToDatumDef refuses a text that carries a time, while StrToDatumZeitDef also takes a bare
  // date and reads it as midnight. An impossible time such as 25:00 discards the whole text,
  // including its valid date.
  const Case cases[] = {
      {"", def, def},
      {"01.02.2021", D(2021, 2, 1), D(2021, 2, 1)},
      {" 1.2.2021 ", D(2021, 2, 1), D(2021, 2, 1)},
      {"01.02.2021 10:30", def, DT(2021, 2, 1, 10, 30, 0)},
      {"01.02.2021 10:30:15", def, DT(2021, 2, 1, 10, 30, 15)},
      {"31.02.2021", def, def},
      {"2021-02-01", def, def},
      {"abc", def, def},
      {"01.02.2021 25:00", def, def},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(c.datum), Show(StrToDatumDef(QString::fromUtf8(c.text), def))) << c.text;
    EXPECT_EQ(Show(c.datumZeit), Show(StrToDatumZeitDef(QString::fromUtf8(c.text), def))) << c.text;
  }
}

// A period needs a start above 0 and an end strictly after it, so a period of zero length is
// invalid. Even 0.001 of a day, about 86 seconds, is enough.
TEST(DatumTests, ZeitraumAndZwischen) {
  const TDateTime d = D(2021, 5, 1);
  EXPECT_FALSE(isZeitraumGueltig(0, d));
  EXPECT_FALSE(isZeitraumGueltig(-1, d));
  EXPECT_FALSE(isZeitraumGueltig(d, d));
  EXPECT_FALSE(isZeitraumGueltig(d, d - 1));
  EXPECT_TRUE(isZeitraumGueltig(d, d + 1));
  EXPECT_TRUE(isZeitraumGueltig(d, d + 0.001));

  // Both limits belong to the range.
  EXPECT_TRUE(DatumZwischen(d, d, d));
  EXPECT_TRUE(DatumZwischen(d + 0.5, d, d + 1));
  // The time of day takes part in the comparison: noon on the last day lies after a limit that
  // stands at midnight. Callers who want the whole last day included have to drop the time first.
  EXPECT_FALSE(DatumZwischen(d + 0.5, d, d));
  EXPECT_FALSE(DatumZwischen(d - 1, d, d + 1));
}

TEST(DatumTeile, PartsOfADate) {
  // wochentag runs from 0 for Sunday to 6 for Saturday, unlike DayOfWeek, which counts from 1.
  // wocheJahr is the year that owns the ISO week and can differ from jahr around New Year.
  struct Case { TDateTime datum; int jahr, monat, tag, quartal, halbjahr, wochentag, woche, wocheJahr; };
  // An ISO week belongs to the year that holds its Thursday. Friday 01.01.2021 shares a week with
  // Thursday 31.12.2020 and so falls in week 53 of 2020. Tuesday 31.12.2024 shares one with
  // Thursday 02.01.2025 and falls in week 1 of 2025.
  const Case cases[] = {
      {D(2021, 1, 1), 2021, 1, 1, 1, 1, 5, 53, 2020},   // a Friday: last week of 2020
      {D(2024, 12, 31), 2024, 12, 31, 4, 2, 2, 1, 2025}, // a Tuesday: first week of 2025
      {D(2022, 1, 2), 2022, 1, 2, 1, 1, 0, 52, 2021},
      {D(2021, 1, 4), 2021, 1, 4, 1, 1, 1, 1, 2021},
      {D(2026, 12, 31), 2026, 12, 31, 4, 2, 4, 53, 2026},
      {DT(2021, 6, 30, 23, 59, 59), 2021, 6, 30, 2, 1, 3, 26, 2021},
      {D(2021, 7, 1), 2021, 7, 1, 3, 2, 4, 26, 2021},
      {D(2021, 4, 1), 2021, 4, 1, 2, 1, 4, 13, 2021},
      {D(2021, 10, 1), 2021, 10, 1, 4, 2, 5, 39, 2021},
      {D(2021, 9, 30), 2021, 9, 30, 3, 2, 4, 39, 2021},
  };
  for (const Case& c : cases) {
    const std::string what = Show(c.datum);
    EXPECT_EQ(c.jahr, Jahr(c.datum)) << what;
    EXPECT_EQ(c.monat, Monat(c.datum)) << what;
    EXPECT_EQ(c.tag, Tag(c.datum)) << what;
    EXPECT_EQ(c.quartal, Quartal(c.datum)) << what;
    EXPECT_EQ(c.halbjahr, Halbjahr(c.datum)) << what;
    EXPECT_EQ(c.wochentag, Wochentag(c.datum)) << what;
    EXPECT_EQ(c.woche, Kalenderwoche(c.datum)) << what;
    int woche = 0, jahr = 0;
    // Both results come back through reference parameters, and the week number must agree with
    // Kalenderwoche.
    KalenderwocheJahr(c.datum, woche, jahr);
    EXPECT_EQ(c.woche, woche) << what;
    EXPECT_EQ(c.wocheJahr, jahr) << what;
  }
}

TEST(DatumTeile, WeeksAndWeekdaysAgreeWithQDateOverDecades) {
  // The range starts before day 0, so negative date numbers are covered too. It includes 1900 and
  // 2100, which are not leap years, and 2000, which is one.
  for (QDate q(1899, 12, 25); q <= QDate(2101, 1, 10); q = q.addDays(1)) {
    const TDateTime d = FromQDate(q);
    int qJahr = 0;
    const int qWoche = q.weekNumber(&qJahr);
    int woche = 0, jahr = 0;
    KalenderwocheJahr(d, woche, jahr);
    // ASSERT stops at the first wrong day; with EXPECT one mistake could print thousands of
    // failures.
    ASSERT_EQ(qWoche, woche) << S(q.toString(Qt::ISODate));
    ASSERT_EQ(qJahr, jahr) << S(q.toString(Qt::ISODate));
    // Qt numbers Monday to Sunday as 1 to 7, and the remainder turns Sunday into 0.
    ASSERT_EQ(q.dayOfWeek() % 7, Wochentag(d)) << S(q.toString(Qt::ISODate));
    // The week starts on Monday: a Sunday (7) goes back 6 days and a Monday (1) stays where it is.
    ASSERT_EQ(FromQDate(q.addDays(1 - q.dayOfWeek())), ErsterTagDerWoche(d)) << S(q.toString(Qt::ISODate));
  }
}

TEST(DatumTeile, MonthAndYearLengths) {
  struct Case { int jahr, monat, tage; };
  // A month outside 1 to 12 raises no error but yields 30, so a wrong month number goes unnoticed
  // by the caller.
  const Case cases[] = {
      {2021, 1, 31}, {2021, 4, 30}, {2021, 7, 31}, {2021, 8, 31}, {2021, 9, 30}, {2021, 12, 31},
      {2023, 2, 28}, {2024, 2, 29}, {1900, 2, 28}, {2000, 2, 29},
      {2021, 0, 30}, {2021, 13, 30}, {2024, -2, 30},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.tage, TageImMonat(c.jahr, c.monat)) << c.jahr << "-" << c.monat;

  struct YearCase { int jahr; bool schalt; };
  // Years divisible by 100 are leap years only if 400 divides them as well, hence 1600 and 2000
  // but not 1900 or 2100.
  const YearCase years[] = {{2023, false}, {2024, true}, {1900, false}, {2000, true}, {2100, false}, {1600, true}};
  for (const YearCase& c : years) {
    EXPECT_EQ(c.schalt, Schaltjahr(c.jahr)) << c.jahr;
    EXPECT_EQ(c.schalt ? 366 : 365, TageImJahr(c.jahr)) << c.jahr;
  }
}

TEST(DatumTeile, AgeInYears) {
  struct Case { TDateTime geburt, stichtag; int alter; const char* text; };
  // A year counts from the birthday itself, and the time of day on the reference date does not
  // matter. Someone born on 29 February has the birthday on the 28th only in years without a 29th,
  // so the age on 28.02. is complete in 2021 but not in 2024.
  const Case cases[] = {
      {D(2000, 2, 29), D(2021, 2, 28), 21, "21 Jahre"}, // common year: the birthday is 28 February
      {D(2000, 2, 29), D(2021, 2, 27), 20, "20 Jahre"},
      {D(2000, 2, 29), D(2021, 3, 1), 21, "21 Jahre"},
      {D(2000, 2, 29), D(2024, 2, 28), 23, "23 Jahre"}, // leap year: it is 29 February
      {D(2000, 2, 29), D(2024, 2, 29), 24, "24 Jahre"},
      {D(2000, 3, 1), D(2024, 2, 29), 23, "23 Jahre"},
      {D(2001, 3, 1), D(2024, 3, 1), 23, "23 Jahre"},
      {D(1980, 6, 15), D(2020, 6, 14), 39, "39 Jahre"},
      {D(1980, 6, 15), DT(2020, 6, 15, 8, 0, 0), 40, "40 Jahre"},
      {D(2019, 12, 31), D(2020, 12, 31), 1, "1 Jahr"},
      {D(2020, 5, 5), D(2020, 12, 31), 0, "0 Jahre"},
  };
  for (const Case& c : cases) {
    const std::string what = Show(c.geburt) + " / " + Show(c.stichtag);
    EXPECT_EQ(c.alter, AlterInJahren(c.geburt, c.stichtag)) << what;
    EXPECT_EQ(c.text, S(AlterAsString(c.geburt, c.stichtag))) << what;
  }
  // A birth date of 0 means no date and gives an empty text instead of an age counted from 1899.
  EXPECT_EQ("", S(AlterAsString(0, D(2020, 1, 1))));
}

TEST(DatumPerioden, IncMonthClampsToTheMonthEndAndKeepsTheTime) {
  struct Case { TDateTime datum; int monate; TDateTime expected; };
  // The day is kept if the target month has it and is otherwise cut to the month's last day. Going
  // back 27 months from 31.05.2021 leads to February 2019 and so to the 28th. The cut is not
  // undone later: 31 January plus one month and minus one month ends on 28 January.
  const Case cases[] = {
      {D(2021, 1, 31), 1, D(2021, 2, 28)},
      {D(2024, 1, 31), 1, D(2024, 2, 29)},
      {D(2021, 1, 15), -1, D(2020, 12, 15)},
      {D(2021, 12, 1), 1, D(2022, 1, 1)},
      {D(2024, 2, 29), 12, D(2025, 2, 28)},
      {D(2021, 5, 31), -27, D(2019, 2, 28)},
      {DT(2021, 3, 31, 12, 0, 0), -1, DT(2021, 2, 28, 12, 0, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(c.expected), Show(IncMonth(c.datum, c.monate))) << Show(c.datum) << " " << c.monate;
}

TEST(DatumPerioden, Boundaries) {
  using Fn = TDateTime (*)(TDateTime);
  // The functions share one signature, so a plain function pointer lets one table cover them all;
  // name only serves the failure message.
  struct Case { const char* name; Fn fn; TDateTime datum; TDateTime expected; };
  // Results stand at midnight, for last days as well, so a time during the last day is already
  // later than the value returned. The Kita year runs from 1 August to 31 July. Its halves are
  // uneven, August to December and January to July, so they differ from the calendar half-years:
  // 31.07.2021 lies in the Kita half that began on 01.01.2021.
  const Case cases[] = {
      {"ErsterTagDerWoche", ErsterTagDerWoche, D(2022, 1, 2), D(2021, 12, 27)}, // a Sunday
      {"ErsterTagDerWoche", ErsterTagDerWoche, DT(2022, 1, 3, 18, 0, 0), D(2022, 1, 3)},
      {"LetzterTagDerWoche", LetzterTagDerWoche, D(2021, 12, 27), D(2022, 1, 2)},
      {"LetzterTagDerWoche", LetzterTagDerWoche, D(2022, 1, 2), D(2022, 1, 2)},
      {"ErsterTagImMonat", ErsterTagImMonat, DT(2021, 3, 15, 14, 0, 0), D(2021, 3, 1)},
      {"LetzterTagImMonat", LetzterTagImMonat, D(2024, 2, 10), D(2024, 2, 29)},
      {"LetzterTagImMonat", LetzterTagImMonat, DT(2023, 2, 10, 9, 0, 0), D(2023, 2, 28)},
      {"ErsterTagImVormonat", ErsterTagImVormonat, D(2021, 1, 15), D(2020, 12, 1)},
      {"ErsterTagImFolgemonat", ErsterTagImFolgemonat, D(2021, 12, 31), D(2022, 1, 1)},
      {"ErsterTagImQuartal", ErsterTagImQuartal, D(2021, 5, 15), D(2021, 4, 1)},
      {"ErsterTagImQuartal", ErsterTagImQuartal, D(2021, 12, 31), D(2021, 10, 1)},
      {"LetzterTagImQuartal", LetzterTagImQuartal, D(2021, 5, 15), D(2021, 6, 30)},
      {"LetzterTagImQuartal", LetzterTagImQuartal, D(2021, 1, 1), D(2021, 3, 31)},
      {"LetzterTagImQuartal", LetzterTagImQuartal, D(2021, 11, 1), D(2021, 12, 31)},
      {"ErsterTagImHalbjahr", ErsterTagImHalbjahr, D(2021, 6, 30), D(2021, 1, 1)},
      {"ErsterTagImHalbjahr", ErsterTagImHalbjahr, D(2021, 7, 1), D(2021, 7, 1)},
      {"LetzterTagImHalbjahr", LetzterTagImHalbjahr, D(2021, 3, 10), D(2021, 6, 30)},
      {"LetzterTagImHalbjahr", LetzterTagImHalbjahr, D(2021, 7, 1), D(2021, 12, 31)},
      {"ErsterTagImJahr", ErsterTagImJahr, DT(2021, 7, 1, 8, 0, 0), D(2021, 1, 1)},
      {"LetzterTagImJahr", LetzterTagImJahr, D(2021, 7, 1), D(2021, 12, 31)},
      {"ErsterTagImKitaJahr", ErsterTagImKitaJahr, D(2021, 8, 15), D(2021, 8, 1)},
      {"ErsterTagImKitaJahr", ErsterTagImKitaJahr, D(2021, 7, 31), D(2020, 8, 1)},
      {"LetzterTagImKitaJahr", LetzterTagImKitaJahr, D(2021, 8, 15), D(2022, 7, 31)},
      {"LetzterTagImKitaJahr", LetzterTagImKitaJahr, D(2021, 7, 31), D(2021, 7, 31)},
      {"ErsterTagImKitaHalbjahr", ErsterTagImKitaHalbjahr, D(2021, 12, 31), D(2021, 8, 1)},
      {"ErsterTagImKitaHalbjahr", ErsterTagImKitaHalbjahr, D(2021, 7, 31), D(2021, 1, 1)},
      {"LetzterTagImKitaHalbjahr", LetzterTagImKitaHalbjahr, D(2021, 8, 1), D(2021, 12, 31)},
      {"LetzterTagImKitaHalbjahr", LetzterTagImKitaHalbjahr, D(2021, 1, 1), D(2021, 7, 31)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(c.expected), Show(c.fn(c.datum))) << c.name << " " << Show(c.datum);
  EXPECT_EQ(D(1999, 8, 1), KitaJahrReferenzdatum);
}

// An even count moves by whole years and keeps the day, while an odd count lands on the first day
// of a Kita half. From 15.10.2021 a step of 2 gives 15.10.2022, but 3 gives 01.01.2023: one half
// on to 01.01.2022, then one year more.
TEST(DatumPerioden, KitaHalbjahrVerschieben) {
  struct Case { int anzahl; TDateTime datum; TDateTime expected; };
  // A count of 0 still drops the time of day. Whole years cut the day as IncMonth does, so
  // 29.02.2024 moved by 2 becomes 28.02.2025.
  const Case cases[] = {
      {1, D(2021, 10, 15), D(2022, 1, 1)},
      {-1, D(2021, 10, 15), D(2021, 1, 1)},
      {2, D(2021, 10, 15), D(2022, 10, 15)},
      {0, DT(2021, 10, 15, 10, 0, 0), D(2021, 10, 15)},
      {3, D(2021, 10, 15), D(2023, 1, 1)},
      {-3, D(2021, 10, 15), D(2020, 1, 1)},
      {1, D(2021, 3, 15), D(2021, 8, 1)},
      {-1, D(2021, 3, 15), D(2020, 8, 1)},
      {-2, D(2021, 3, 15), D(2020, 3, 15)},
      {-4, D(2021, 3, 15), D(2019, 3, 15)},
      {2, D(2024, 2, 29), D(2025, 2, 28)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(c.expected), Show(KitaHalbjahrVerschieben(c.anzahl, c.datum))) << c.anzahl << " " << Show(c.datum);
}

TEST(DatumTexte, Texts) {
  // Wrapping each call in a function lets one table hold formatters with different parameters.
  struct Case { std::function<QString()> fn; const char* expected; };
  // The lambdas capture d and dt by reference, so both must stay alive until the loop below has
  // run.
  const TDateTime d = D(2021, 2, 1);
  const TDateTime dt = DT(2021, 2, 1, 8, 5, 3);
  // Similar functions differ at the edges. DatumAsJJJJMMTT pads the year 999 to four digits, but
  // DatumAsJJJJMM does not. For 0, DatumAsMonat_Jahr is empty, while DatumAsMonatJahr gives
  // Dezember 1899. Durations do not wrap at 24 hours: 1.5 days are 36:00. Seconds are cut off, not
  // rounded, so 2:05:59 becomes 02h05. WochentagName pads short names with blanks to nine
  // characters, and accepts both 0 and 7 for Sunday.
  const Case cases[] = {
      {[] { return DatumAsString(0); }, ""},
      {[] { return DatumAsString(-1); }, ""},
      {[&] { return DatumAsString(d + 0.75); }, "01.02.2021"},
      {[] { return DatumZeitAsString(0); }, ""},
      {[&] { return DatumZeitAsString(dt); }, "01.02.2021 08:05:03"},
      {[&] { return DatumZeitAsString(d); }, "01.02.2021"},
      {[&] { return DatumAsJJJJMMTT(dt); }, "20210201"},
      {[] { return DatumAsJJJJMMTT(D(999, 3, 4)); }, "09990304"},
      {[&] { return DatumAsJJJJ_MM_TT(d, QStringLiteral("-")); }, "2021-02-01"},
      {[&] { return DatumAsJJJJ_MM(d, QStringLiteral("/")); }, "2021/02"},
      {[&] { return DatumAsJJJJMM(d); }, "202102"},
      {[] { return DatumAsJJJJMM(D(999, 3, 4)); }, "99903"},
      {[&] { return DatumAsMMJJJJ(d); }, "02/2021"},
      {[] { return DatumAsMMJJJJ(0); }, ""},
      {[&] { return DatumZeitAsJJJJMMTTHHMMSS(dt); }, "20210201080503"},
      {[&] { return DatumZeitAsJJJJMMTT_HHMMSS(dt); }, "20210201_080503"},
      {[] { return ZeitAsHHMMSS(DT(2021, 2, 1, 23, 59, 59)); }, "235959"},
      {[] { return ZeitAsString(EncodeTime(7, 5, 9, 0)); }, "07:05:09"},
      {[] { return ZeitAsSekunden(EncodeTime(1, 0, 5, 7)); }, "3605,007"},
      {[] { return ZeitAsSekunden(EncodeTime(0, 0, 0, 50)); }, "00,050"},
      {[&] { return ZeitAsSekunden(d + 0.5); }, "43200,000"},
      {[] { return DauerAsHHMM(1.5, QStringLiteral(":")); }, "36:00"},
      {[] { return DauerAsHHMM(-1.5, QStringLiteral(":")); }, "-36:00"},
      {[] { return DauerAsHHMM(0, QStringLiteral(":")); }, "00:00"},
      {[] { return DauerAsHHMM(EncodeTime(2, 5, 59, 0), QStringLiteral("h")); }, "02h05"},
      {[] { return DauerAsHHMM(5 + EncodeTime(0, 30, 0, 0), QStringLiteral(":")); }, "120:30"},
      {[] { return DauerAsHHMM(-EncodeTime(0, 45, 0, 0), QStringLiteral(":")); }, "-00:45"},
      {[] { return MinutenAsHHMM(90); }, "01:30"},
      {[] { return MinutenAsHHMM(0); }, "00:00"},
      {[] { return MinutenAsHHMM(6000); }, "100:00"},
      {[] { return MinutenAsHHMM(-90); }, "-01:30"},
      {[&] { return JahrAsText(d); }, "2021"},
      {[] { return JahrAsString(D(999, 1, 1)); }, "999"},
      {[&] { return MonatAsString(d); }, "02"},
      {[] { return MonatAsString(0); }, ""},
      {[] { return MonatAsString(-1); }, "12"},
      {[&] { return KalenderwocheAsString(d); }, "05"},
      {[] { return WochentagAsString(D(2022, 1, 2)); }, "0"},
      {[] { return WochentagAsString(D(2022, 1, 8)); }, "6"},
      {[] { return WochentagName(0); }, "Sonntag  "},
      {[] { return WochentagName(1); }, "Montag   "},
      {[] { return WochentagName(4); }, "Donnerstag"},
      {[] { return WochentagName(7); }, "Sonntag  "},
      {[] { return WochentagName(-1); }, ""},
      {[] { return WochentagName(8); }, ""},
      {[] { return DatumAsMonat_Jahr(D(2021, 1, 15)); }, "Januar 2021"},
      {[] { return DatumAsMonat_Jahr(D(2021, 3, 1)); }, "März 2021"},
      {[] { return DatumAsMonat_Jahr(D(2021, 9, 30)); }, "September 2021"},
      {[] { return DatumAsMonat_Jahr(0); }, ""},
      {[] { return DatumAsMonatJahr(0); }, "Dezember 1899"},
      {[] { return DatumAsMonatJahr(D(999, 5, 1)); }, "Mai 0999"},
      {[] { return JahreAsString(1); }, "1 Jahr"},
      {[] { return JahreAsString(0); }, "0 Jahre"},
      {[] { return JahreAsString(2); }, "2 Jahre"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, S(c.fn()));
}

TEST(DatumTexte, PeriodCaptions) {
  struct Case { std::function<QString()> fn; const char* expected; };
  // The month of the date alone decides the period, even if the day lies outside it: 01.12.2021
  // gives 02.12.2021 to 01.01.2022, and 03.12.2021 gives 15.12.2021 to 14.01.2022. The 12-month
  // texts end 11 months after the starting month and the 13-month texts end 12 months after it, so
  // March 2021 leads to 02/2022 and 03/2022. The Kurz forms leave out the blanks around the dash.
  const Case cases[] = {
      {[] { return DatumAsKitaJahr(D(2021, 7, 31)); }, "2020/2021"},
      {[] { return DatumAsKitaJahr(D(2021, 8, 1)); }, "2021/2022"},
      {[] { return DatumAsKitaHalbjahr(D(2021, 10, 15)); }, "08/2021 - 12/2021"},
      {[] { return DatumAsKitaHalbjahr(D(2021, 3, 1)); }, "01/2021 - 07/2021"},
      {[] { return DatumAsQuartal(D(2021, 5, 1), QStringLiteral("/")); }, "II/2021"},
      {[] { return DatumAsQuartalLang(D(2021, 3, 31)); }, "I.Quartal 2021"},
      {[] { return DatumAsQuartalLang(D(2021, 5, 1)); }, "II.Quartal 2021"},
      {[] { return DatumAsQuartalLang(D(2021, 7, 1)); }, "III.Quartal 2021"},
      {[] { return DatumAsQuartalLang(D(2021, 12, 31)); }, "IV.Quartal 2021"},
      {[] { return DatumAsHalbjahr(D(2021, 7, 1), QStringLiteral("/")); }, "2/2021"},
      {[] { return DatumAsHalbjahrLang(D(2021, 6, 30)); }, "1. Halbjahr 2021"},
      {[] { return DatumAsHalbjahrLang(D(2021, 7, 1)); }, "2. Halbjahr 2021"},
      {[] { return DatumAsKalenderwoche(D(2021, 2, 1), QStringLiteral("/")); }, "05/2021"},
      {[] { return DatumAsKalenderwocheLang(D(2021, 2, 1)); }, "05. Kalenderwoche 2021"},
      // The year is the one the ISO week belongs to.
      {[] { return DatumAsKalenderwocheLang(D(2021, 1, 1)); }, "53. Kalenderwoche 2020"},
      {[] { return DatumAsKalenderwocheLang(D(2024, 12, 31)); }, "01. Kalenderwoche 2025"},
      {[] { return DatumAs12Monate(D(2021, 1, 15)); }, "01/2021 - 12/2021"},
      {[] { return DatumAs12Monate(D(2021, 3, 31)); }, "03/2021 - 02/2022"},
      {[] { return DatumAs12MonateKurz(D(2021, 3, 31)); }, "03/2021-02/2022"},
      {[] { return DatumAs13Monate(D(2021, 3, 31)); }, "03/2021 - 03/2022"},
      {[] { return DatumAs13MonateKurz(D(2021, 1, 1)); }, "01/2021-01/2022"},
      {[] { return DatumAs02terBis01ter(D(2021, 12, 20)); }, "02.12.2021 - 01.01.2022"},
      {[] { return DatumAs02terBis01terKurz(D(2021, 12, 1)); }, "02.12.2021-01.01.2022"},
      {[] { return DatumAs15terBis14ter(D(2021, 1, 31)); }, "15.01.2021 - 14.02.2021"},
      {[] { return DatumAs15terBis14terKurz(D(2021, 12, 3)); }, "15.12.2021-14.01.2022"},
  };
  // Each formatter runs here and not when the table is built.
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, S(c.fn()));
}
