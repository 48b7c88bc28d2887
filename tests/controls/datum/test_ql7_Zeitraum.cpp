/*
 * Checks how a date button's mode and date become a period and how that period is worded.
 * ZeitraumBerechnen takes the mode, the date and the current day as arguments and returns the
 * bounds; the caption functions then get that result, not the date itself. Because the current day
 * is a fixed constant here, the expected values hold on whatever day the tests run. Two
 * parameterised tables cover the bounds and the stepping, and the plain tests cover free periods,
 * modes without a step and the long texts. Days are mostly compared as formatted text, so a
 * failure prints readable dates.
 */
#include "controls/datum/ql7_Zeitraum.h"

#include "base/core/FormatSettings.h"

#include <gtest/gtest.h>

#include <ostream>

namespace quendrel::controls {
namespace {

using base::TDateTime;

TDateTime D(int y, int m, int d) { return base::EncodeDate(y, m, d); }
QString S(TDateTime d) { return base::DateToStr(d); }

// Stands in for the current day in each calculation. Rows that count from today depend on it:
// 15.06.2021 plus 7 days ends on 22.06.2021, and one month ends on 15.07.2021.
const TDateTime Heute = D(2021, 6, 15);

struct Fall {
  TqlxDatumButtonModus modus;
  TDateTime datum;
  TDateTime von, bis;
  const char* caption;
};

// GoogleTest finds this operator through the namespace of Fall and uses it to name the failing
// row; without it the parameter would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Fall& f) {
  return os << "mode " << int(f.modus) << " on " << S(f.datum).toStdString();
}

class Zeitraumtafel : public ::testing::TestWithParam<Fall> {};

TEST_P(Zeitraumtafel, VonBisAndCaption) {
  const Fall& f = GetParam();
  const TqlxZeitraum z = ZeitraumBerechnen(f.modus, f.datum, Heute);
  EXPECT_EQ(S(z.Von), S(f.von));
  EXPECT_EQ(S(z.Bis), S(f.bis));
  EXPECT_EQ(ZeitraumCaption(f.modus, z), QString::fromUtf8(f.caption));
}

// The dates sit at the edges of the rules. 17.02.2021 is a Wednesday, so its week runs from Monday
// the 15th to Sunday the 21st, while 01.01.2021 is a Friday and still belongs to week 53 of 2020.
// The Kita year starts on 1 August, which puts May 2021 into 2020/2021. Twelve months end with the
// month of the date, and thirteen begin one month earlier. 01.03.2021 closes the period begun on
// 02.02., and 02.03.2021 opens the next one.
INSTANTIATE_TEST_SUITE_P(
    Modi, Zeitraumtafel,
    ::testing::Values(
        Fall{qlxdbm_Nop, D(2021, 2, 17), 0, 0, "Alles"},
        Fall{qlxdbm_Tag, D(2021, 2, 17), D(2021, 2, 17), D(2021, 2, 17), "17.02.2021"},
        Fall{qlxdbm_Woche, D(2021, 2, 17), D(2021, 2, 15), D(2021, 2, 21), "07.KW 2021"},
        Fall{qlxdbm_Woche, D(2021, 1, 1), D(2020, 12, 28), D(2021, 1, 3), "53.KW 2020"},
        Fall{qlxdbm_Monat, D(2021, 2, 17), D(2021, 2, 1), D(2021, 2, 28), "02/2021"},
        Fall{qlxdbm_Quartal, D(2021, 5, 10), D(2021, 4, 1), D(2021, 6, 30), "II/2021"},
        Fall{qlxdbm_Halbjahr, D(2021, 8, 1), D(2021, 7, 1), D(2021, 12, 31), "2.HJ 2021"},
        Fall{qlxdbm_Jahr, D(2021, 5, 10), D(2021, 1, 1), D(2021, 12, 31), "2021"},
        Fall{qlxdbm_KitaJahr, D(2021, 5, 10), D(2020, 8, 1), D(2021, 7, 31), "2020/2021"},
        Fall{qlxdbm_12Monate, D(2021, 5, 10), D(2020, 6, 1), D(2021, 5, 31), "06/2020-05/2021"},
        Fall{qlxdbm_13Monate, D(2021, 5, 10), D(2020, 5, 1), D(2021, 5, 31), "05/2020-05/2021"},
        Fall{qlxdbm_KitaHalbJahr, D(2021, 9, 3), D(2021, 8, 1), D(2021, 12, 31), "08/2021 - 12/2021"},
        // The "ab heute" periods start today whatever the date says.
        Fall{qlxdbm_Next7days, D(2019, 1, 1), Heute, Heute + 7, "7 Tage ab heute "},
        Fall{qlxdbm_Next1Month, D(2019, 1, 1), Heute, D(2021, 7, 15), "1 Monat ab heute"},
        Fall{qlxdbm_Next13Month, D(2019, 1, 1), Heute, D(2022, 7, 15), "13 Monate ab heute"},
        Fall{qlxdbm_02terbis01ter, D(2021, 3, 1), D(2021, 2, 2), D(2021, 3, 1), "02.02.2021-01.03.2021"},
        Fall{qlxdbm_02terbis01ter, D(2021, 3, 2), D(2021, 3, 2), D(2021, 4, 1), "02.03.2021-01.04.2021"},
        Fall{qlxdbm_15terbis14ter, D(2021, 3, 14), D(2021, 2, 15), D(2021, 3, 14), "15.02.2021-14.03.2021"},
        Fall{qlxdbm_15terbis14ter, D(2021, 1, 20), D(2021, 1, 15), D(2021, 2, 14), "15.01.2021-14.02.2021"}));

TEST(ql7_Zeitraum, AFreePeriodKeepsItsDays) {
  // For a free period the bounds come from the previous period handed in as the last argument. The
  // date 05.03. lies inside it and must not move either end.
  TqlxZeitraum bisher{D(2021, 3, 1), D(2021, 3, 1), D(2021, 3, 20)};
  const TqlxZeitraum z = ZeitraumBerechnen(qlxdbm_FreierZeitraum, D(2021, 3, 5), Heute, bisher);
  EXPECT_EQ(S(z.Von), QStringLiteral("01.03.2021"));
  EXPECT_EQ(S(z.Bis), QStringLiteral("20.03.2021"));
  EXPECT_EQ(ZeitraumCaption(qlxdbm_FreierZeitraum, z), QStringLiteral("01.03.2021-20.03.2021"));
}

// ">" moves to the period that begins the day after the current one ends, and "<" comes back to
// the same period; in the 12- and 13-month modes too.
class Schritte : public ::testing::TestWithParam<TqlxDatumButtonModus> {};

TEST_P(Schritte, ForwardAdjoinsAndBackReturnsHome) {
  const TqlxDatumButtonModus m = GetParam();
  // Dates where simple month arithmetic goes astray: 31 January has no counterpart in February, 29
  // February exists only in leap years, and 1 and 14 March are the last days of the two periods
  // that cross a month end. For the month mode, 31.01.2021 must step to a period starting on
  // 01.02.2021 and return to 01.01.2021.
  for (TDateTime datum : {D(2021, 5, 10), D(2021, 1, 31), D(2020, 2, 29), D(2021, 3, 1), D(2021, 3, 14)}) {
    const TqlxZeitraum jetzt = ZeitraumBerechnen(m, datum, Heute);
    const TqlxZeitraum vor = ZeitraumBerechnen(m, ZeitraumSchritt(m, datum, 1), Heute);
    // The way back starts from the date the forward calculation reports, not from the original
    // date, just as a second click would.
    const TqlxZeitraum zurueck = ZeitraumBerechnen(m, ZeitraumSchritt(m, vor.Datum, -1), Heute);
    EXPECT_EQ(S(vor.Von), S(jetzt.Bis + 1)) << S(datum).toStdString();
    EXPECT_EQ(S(zurueck.Von), S(jetzt.Von)) << S(datum).toStdString();
    EXPECT_EQ(S(zurueck.Bis), S(jetzt.Bis)) << S(datum).toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Modi, Schritte,
                         ::testing::Values(qlxdbm_Tag, qlxdbm_Woche, qlxdbm_Monat, qlxdbm_Quartal, qlxdbm_Halbjahr,
                                           qlxdbm_Jahr, qlxdbm_KitaJahr, qlxdbm_12Monate, qlxdbm_13Monate,
                                           qlxdbm_KitaHalbJahr, qlxdbm_02terbis01ter, qlxdbm_15terbis14ter));

TEST(ql7_Zeitraum, TwelveMonthsKeepTheGivenDate) {
  // The date stays as given, so that saving and loading it gives the same period.
  const TqlxZeitraum z = ZeitraumBerechnen(qlxdbm_12Monate, D(2021, 5, 10), Heute);
  EXPECT_EQ(S(z.Datum), QStringLiteral("10.05.2021"));
  const TqlxZeitraum wieder = ZeitraumBerechnen(qlxdbm_12Monate, z.Datum, Heute);
  EXPECT_EQ(S(wieder.Von), S(z.Von));
}

TEST(ql7_Zeitraum, WithoutAStepTheDateStays) {
  // These modes have no neighbouring period: hatSchritt denies a step, and ZeitraumSchritt must
  // hand back the date unchanged even when asked for one.
  for (TqlxDatumButtonModus m : {qlxdbm_Nop, qlxdbm_FreierZeitraum, qlxdbm_Next7days, qlxdbm_Next13Month}) {
    EXPECT_FALSE(hatSchritt(m)) << int(m);
    EXPECT_EQ(ZeitraumSchritt(m, D(2021, 5, 10), 1), D(2021, 5, 10)) << int(m);
  }
}

TEST(ql7_Zeitraum, LongTexts) {
  struct L {
    TqlxDatumButtonModus modus;
    TDateTime datum;
    const char* lang;
    const char* im;
  };
  // Both texts are compared character by character, so the blank before "im I.Quartal" and the one
  // after "7 Tage ab heute" count as part of the expected result.
  const L faelle[] = {
      {qlxdbm_Nop, D(2021, 2, 17), "", ""},
      {qlxdbm_Tag, D(2021, 2, 17), "17.02.2021", "am 17.02.2021"},
      {qlxdbm_Woche, D(2021, 2, 17), "07. Kalenderwoche 2021", "in der Woche 07. Kalenderwoche 2021"},
      {qlxdbm_Monat, D(2021, 2, 17), "Februar 2021", "im Monat Februar 2021"},
      {qlxdbm_Quartal, D(2021, 2, 17), "I.Quartal 2021", " im I.Quartal 2021"},
      {qlxdbm_Jahr, D(2021, 2, 17), "Jahr 2021", "im Jahr 2021"},
      {qlxdbm_12Monate, D(2021, 5, 10), "06/2020 - 05/2021", "im Zeitraum 06/2020 - 05/2021"},
      {qlxdbm_Next7days, D(2021, 2, 17), "7 Tage ab heute", "7 Tage ab heute "},
      {qlxdbm_Next3Month, D(2021, 2, 17), "3 Monate ab heute", "3 Monate ab heute"},
      {qlxdbm_02terbis01ter, D(2021, 3, 1), "02.02.2021 - 01.03.2021", "im Zeitraum 02.02.2021-01.03.2021"},
  };
  for (const L& f : faelle) {
    const TqlxZeitraum z = ZeitraumBerechnen(f.modus, f.datum, Heute);
    EXPECT_EQ(ZeitraumCaptionLang(f.modus, z), QString::fromUtf8(f.lang)) << int(f.modus);
    EXPECT_EQ(ZeitraumCaptionImZeitraum(f.modus, z), QString::fromUtf8(f.im)) << int(f.modus);
  }
}

} // namespace
} // namespace quendrel::controls
