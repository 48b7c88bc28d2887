/*
 * Turns a kind of period and a reference date into first and last day, caption texts and the next
 * or previous reference date. The functions hold no state: ZeitraumBerechnen() fills a
 * TqlxZeitraum, and the caption functions read that result under the same mode. ZeitraumSchritt()
 * moves only the reference date, so a caller has to run ZeitraumBerechnen() again afterwards to
 * get matching limits. Mode ranges are tested by ordinal in two places, which ties the code to the
 * order of the enumeration.
 */
#include "controls/datum/ql7_Zeitraum.h"

#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"

namespace quendrel::controls {

using base::TDateTime;

namespace {

// The day `tag` of the month of `datum`.
TDateTime TagImMonat(TDateTime datum, int tag) {
  int j, m, t;
  base::DecodeDate(datum, j, m, t);
  return base::EncodeDate(j, m, tag);
}

// The month period that begins on day `ersterTag` and holds `datum`.
TDateTime MonatsZeitraumVon(TDateTime datum, int ersterTag) {
  const TDateTime imMonat = TagImMonat(datum, ersterTag);
  // A day before ersterTag still belongs to the period that began in the previous month. With
  // ersterTag 15, 20 March gives 15 March, while 10 March gives 15 February.
  return base::Tag(datum) >= ersterTag ? imMonat : base::IncMonth(imMonat, -1);
}

// Must know each month mode that ZeitraumBerechnen() passes in: the fallback 0 would shift by no
// months and shrink the period to today alone.
int MonateAbHeute(TqlxDatumButtonModus modus) {
  switch (modus) {
    case qlxdbm_Next1Month: return 1;
    case qlxdbm_Next2Month: return 2;
    case qlxdbm_Next3Month: return 3;
    case qlxdbm_Next6Month: return 6;
    case qlxdbm_Next12Month: return 12;
    case qlxdbm_Next13Month: return 13;
    default: return 0;
  }
}

bool isAbHeute(TqlxDatumButtonModus modus) {
  // Treats the ordinals 12 to 18 as one block. A new mode counted from today that lies outside it
  // would be computed from the given date instead of from heute.
  return modus >= qlxdbm_Next7days && modus <= qlxdbm_Next13Month;
}

QString VonBisKurz(const TqlxZeitraum& z) {
  return base::DateToStr(z.Von) + QStringLiteral("-") + base::DateToStr(z.Bis);
}

} // namespace

TqlxZeitraum ZeitraumBerechnen(TqlxDatumButtonModus modus, TDateTime datum, TDateTime heute, const TqlxZeitraum& bisher) {
  TqlxZeitraum z;
  // In these modes the date passed in is dropped and heute is also returned as the reference date,
  // so the caller's old date does not survive the calculation.
  z.Datum = isAbHeute(modus) ? heute : datum;
  // The limits are computed from the whole day, while z.Datum keeps any time of day it was given.
  const TDateTime d = base::DateOf(z.Datum);
  switch (modus) {
    // Von and Bis stay 0, the value for no date.
    case qlxdbm_Nop: break;
    case qlxdbm_Tag: z.Von = d; z.Bis = d; break;
    case qlxdbm_Woche: z.Von = base::ErsterTagDerWoche(d); z.Bis = base::LetzterTagDerWoche(d); break;
    case qlxdbm_Monat: z.Von = base::ErsterTagImMonat(d); z.Bis = base::LetzterTagImMonat(d); break;
    case qlxdbm_Quartal: z.Von = base::ErsterTagImQuartal(d); z.Bis = base::LetzterTagImQuartal(d); break;
    case qlxdbm_Halbjahr: z.Von = base::ErsterTagImHalbjahr(d); z.Bis = base::LetzterTagImHalbjahr(d); break;
    case qlxdbm_Jahr: z.Von = base::ErsterTagImJahr(d); z.Bis = base::LetzterTagImJahr(d); break;
    case qlxdbm_KitaJahr: z.Von = base::ErsterTagImKitaJahr(d); z.Bis = base::LetzterTagImKitaJahr(d); break;
    case qlxdbm_12Monate:
    case qlxdbm_13Monate: {
      // The period ends with the month of the date given.
      const int monate = modus == qlxdbm_12Monate ? 12 : 13;
      // Counts back from the month of the date, that month included. For 15 May in the 12-month
      // mode, 1 May moves by -11 months to 1 June of the year before, and 12 months on less one
      // day is 31 May. The 13-month mode starts on 1 May of the year before and ends on the same
      // 31 May.
      z.Von = base::IncMonth(base::ErsterTagImMonat(d), 1 - monate);
      z.Bis = base::IncMonth(z.Von, monate) - 1;
      break;
    }
    case qlxdbm_KitaHalbJahr:
      z.Von = base::ErsterTagImKitaHalbjahr(d);
      z.Bis = base::LetzterTagImKitaHalbjahr(d);
      break;
    // Nothing can be derived from the date here, so the caller must pass the current period as
    // bisher; with the default argument both limits become 0.
    case qlxdbm_FreierZeitraum: z.Von = bisher.Von; z.Bis = bisher.Bis; break;
    case qlxdbm_Next7days: z.Von = d; z.Bis = d + 7; break;
    case qlxdbm_Next1Month:
    case qlxdbm_Next2Month:
    case qlxdbm_Next3Month:
    case qlxdbm_Next6Month:
    case qlxdbm_Next12Month:
    case qlxdbm_Next13Month: z.Von = d; z.Bis = base::IncMonth(d, MonateAbHeute(modus)); break;
    case qlxdbm_02terbis01ter:
      // The 1st of a month closes the period begun in the month before: 1 March gives 2 February
      // to 1 March, and 2 March gives 2 March to 1 April.
      z.Von = MonatsZeitraumVon(d, 2);
      z.Bis = base::ErsterTagImFolgemonat(z.Von);
      break;
    case qlxdbm_15terbis14ter:
      z.Von = MonatsZeitraumVon(d, 15);
      // The first of the following month plus 13 days is the 14th, whatever the length of the
      // month: from 15 February to 1 March, then to 14 March.
      z.Bis = base::ErsterTagImFolgemonat(z.Von) + 13;
      break;
  }
  return z;
}

bool hatSchritt(TqlxDatumButtonModus modus) {
  // Excludes ordinal 0 and the block 11 to 18, that is the free period and the modes counted from
  // today. The modes 19 and 20 come after the block and do step. Keep this in line with the cases
  // of ZeitraumSchritt().
  return modus != qlxdbm_Nop && !(modus >= qlxdbm_FreierZeitraum && modus <= qlxdbm_Next13Month);
}

// The result is a reference date, not the start of a period. One quarter forward from 15 May is 15
// August, from which ZeitraumBerechnen() then derives 1 July to 30 September.
TDateTime ZeitraumSchritt(TqlxDatumButtonModus modus, TDateTime datum, int richtung) {
  switch (modus) {
    case qlxdbm_Tag: return datum + richtung;
    case qlxdbm_Woche: return datum + 7 * richtung;
    case qlxdbm_Monat:
    case qlxdbm_02terbis01ter:
    case qlxdbm_15terbis14ter: return base::IncMonth(datum, richtung);
    case qlxdbm_Quartal: return base::IncMonth(datum, 3 * richtung);
    case qlxdbm_Halbjahr: return base::IncMonth(datum, 6 * richtung);
    case qlxdbm_Jahr:
    case qlxdbm_KitaJahr:
    case qlxdbm_12Monate: return base::IncMonth(datum, 12 * richtung);
    // A step as long as the period makes neighbouring periods meet without gap or overlap: a
    // period ending in May is followed by one that runs from June to June of the next year.
    case qlxdbm_13Monate: return base::IncMonth(datum, 13 * richtung);
    case qlxdbm_KitaHalbJahr: return base::KitaHalbjahrVerschieben(richtung, datum);
    default: return datum;
  }
}

QString PopupCaption(TqlxDatumButtonModus modus) {
  switch (modus) {
    case qlxdbm_Nop: return QStringLiteral("ohne Zeitraum");
    case qlxdbm_Tag: return QStringLiteral("Zeitraum ein Tag");
    case qlxdbm_Woche: return QStringLiteral("Zeitraum eine Woche");
    case qlxdbm_Monat: return QStringLiteral("Zeitraum ein Monat");
    case qlxdbm_Quartal: return QStringLiteral("Zeitraum ein Quartal");
    case qlxdbm_Halbjahr: return QStringLiteral("Zeitraum ein halbes Jahr");
    case qlxdbm_Jahr: return QStringLiteral("Zeitraum ein Jahr");
    case qlxdbm_KitaJahr: return QStringLiteral("Zeitraum ein Kindergartenjahr");
    case qlxdbm_12Monate: return QStringLiteral("Zeitraum 12 Monate");
    case qlxdbm_13Monate: return QStringLiteral("Zeitraum 13 Monate");
    case qlxdbm_KitaHalbJahr: return QStringLiteral("Zeitraum ein Kindergartenhalbjahr");
    case qlxdbm_FreierZeitraum: return QStringLiteral("freier Zeitraum");
    case qlxdbm_Next7days: return QStringLiteral("7 Tage ab heute");
    case qlxdbm_Next1Month: return QStringLiteral("1 Monat ab heute");
    case qlxdbm_Next2Month: return QStringLiteral("2 Monate ab heute");
    case qlxdbm_Next3Month: return QStringLiteral("3 Monate ab heute");
    case qlxdbm_Next6Month: return QStringLiteral("6 Monate ab heute");
    case qlxdbm_Next12Month: return QStringLiteral("12 Monate ab heute");
    case qlxdbm_Next13Month: return QStringLiteral("13 Monate ab heute");
    case qlxdbm_02terbis01ter: return QStringLiteral("Zeitraum vom 02. bis 01.");
    case qlxdbm_15terbis14ter: return QStringLiteral("Zeitraum vom 15. bis 14.");
  }
  // Reached only by a value outside the enumeration, such as an unknown number cast to the mode.
  // The switch has no default, so compilers that check enum switches can report a newly added mode
  // without a text.
  return {};
}

// The captions read the period's first day: in the 12- and 13-month modes the date is a day of the
// last month, and every other mode has its date inside the period.
QString ZeitraumCaption(TqlxDatumButtonModus modus, const TqlxZeitraum& z) {
  switch (modus) {
    case qlxdbm_Nop: return QStringLiteral("Alles");
    case qlxdbm_Tag: return base::DateToStr(z.Datum);
    case qlxdbm_Woche: return base::DatumAsKalenderwoche(z.Von, QStringLiteral(".KW "));
    case qlxdbm_Monat: return base::DatumAsMMJJJJ(z.Von);
    case qlxdbm_Quartal: return base::DatumAsQuartal(z.Von, QStringLiteral("/"));
    case qlxdbm_Halbjahr: return base::DatumAsHalbjahr(z.Von, QStringLiteral(".HJ "));
    case qlxdbm_Jahr: return base::JahrAsString(z.Von);
    case qlxdbm_KitaJahr: return base::DatumAsKitaJahr(z.Von);
    case qlxdbm_12Monate: return base::DatumAs12MonateKurz(z.Von);
    case qlxdbm_13Monate: return base::DatumAs13MonateKurz(z.Von);
    case qlxdbm_KitaHalbJahr: return base::DatumAsKitaHalbjahr(z.Von);
    // These periods are labelled with both of their limits, so the text depends on Bis as well as
    // on Von.
    case qlxdbm_FreierZeitraum:
    case qlxdbm_02terbis01ter:
    case qlxdbm_15terbis14ter: return VonBisKurz(z);
    case qlxdbm_Next7days: return QStringLiteral("7 Tage ab heute ");
    // The month modes counted from today end up here and show the fixed popup text, which does not
    // depend on z.
    default: return PopupCaption(modus);
  }
}

QString ZeitraumCaptionLang(TqlxDatumButtonModus modus, const TqlxZeitraum& z) {
  switch (modus) {
    // Callers have to expect an empty text for these two modes, although the button caption has
    // one for both.
    case qlxdbm_Nop:
    case qlxdbm_FreierZeitraum: return {};
    case qlxdbm_Tag: return base::DateToStr(z.Datum);
    case qlxdbm_Woche: return base::DatumAsKalenderwocheLang(z.Von);
    case qlxdbm_Monat: return base::DatumAsMonatJahr(z.Von);
    case qlxdbm_Quartal: return base::DatumAsQuartalLang(z.Von);
    case qlxdbm_Halbjahr: return base::DatumAsHalbjahrLang(z.Von);
    case qlxdbm_Jahr: return QStringLiteral("Jahr ") + base::JahrAsString(z.Von);
    case qlxdbm_KitaJahr: return QStringLiteral("Kindergartenjahr ") + base::DatumAsKitaJahr(z.Von);
    case qlxdbm_12Monate: return base::DatumAs12Monate(z.Von);
    case qlxdbm_13Monate: return base::DatumAs13Monate(z.Von);
    case qlxdbm_KitaHalbJahr: return QStringLiteral("Kindergartenhalbjahr ") + base::DatumAsKitaHalbjahr(z.Von);
    case qlxdbm_Next7days: return QStringLiteral("7 Tage ab heute");
    case qlxdbm_02terbis01ter: return base::DatumAs02terBis01ter(z.Von);
    case qlxdbm_15terbis14ter: return base::DatumAs15terBis14ter(z.Von);
    default: return PopupCaption(modus);
  }
}

// Builds the wording with its preposition, for use inside a sentence. As in ZeitraumCaptionLang(),
// no period and the free period give an empty text, and the month modes counted from today fall
// back to the popup text.
QString ZeitraumCaptionImZeitraum(TqlxDatumButtonModus modus, const TqlxZeitraum& z) {
  switch (modus) {
    case qlxdbm_Nop:
    case qlxdbm_FreierZeitraum: return {};
    case qlxdbm_Tag: return QStringLiteral("am ") + base::DateToStr(z.Datum);
    case qlxdbm_Woche: return QStringLiteral("in der Woche ") + base::DatumAsKalenderwocheLang(z.Von);
    case qlxdbm_Monat: return QStringLiteral("im Monat ") + base::DatumAsMonatJahr(z.Von);
    case qlxdbm_Quartal: return QStringLiteral(" im ") + base::DatumAsQuartalLang(z.Von);
    case qlxdbm_Halbjahr: return QStringLiteral(" im ") + base::DatumAsHalbjahrLang(z.Von);
    case qlxdbm_Jahr: return QStringLiteral("im Jahr ") + base::JahrAsString(z.Von);
    case qlxdbm_KitaJahr: return QStringLiteral("im Kindergartenjahr ") + base::DatumAsKitaJahr(z.Von);
    case qlxdbm_12Monate: return QStringLiteral("im Zeitraum ") + base::DatumAs12Monate(z.Von);
    case qlxdbm_13Monate: return QStringLiteral("im Zeitraum ") + base::DatumAs13Monate(z.Von);
    case qlxdbm_KitaHalbJahr:
      return QStringLiteral("im Kindergartenhalbjahr ") + base::DatumAsKitaHalbjahr(z.Von);
    case qlxdbm_Next7days: return QStringLiteral("7 Tage ab heute ");
    case qlxdbm_02terbis01ter: return QStringLiteral("im Zeitraum ") + base::DatumAs02terBis01terKurz(z.Von);
    case qlxdbm_15terbis14ter: return QStringLiteral("im Zeitraum ") + base::DatumAs15terBis14terKurz(z.Von);
    default: return PopupCaption(modus);
  }
}

} // namespace quendrel::controls
