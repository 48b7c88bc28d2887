/*
 * Fixes the date the program treats as today and derives calendar facts, period boundaries and
 * German texts from TDateTime values. The program date sits in one state behind a mutex, filled by
 * InitSystemdatum() or by the first read, and its accessors work on a copy. The calendar functions
 * after it keep no state of their own: they split a value into parts, compute in whole days or
 * months and build the result again. Month and day-span captions go through IncMonth(), and the
 * Kita captions use the same month test as the Kita boundaries.
 */
#include "base/date/ql7_Datum.h"

#include "base/core/CommandLine.h"
#include "base/core/FormatSettings.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace quendrel::base {

namespace {

// realStart is kept beside the program date because the time-stamp functions need the distance
// between the real date and the program date, measured at the moment of fixing.
struct ProgramDate {
  bool fixed = false;
  TDateTime systemdatum = 0;   // the program date
  TDateTime heute = 0;         // the today copy
  TDateTime realStart = 0;     // the real date when the program date was fixed
  bool gesetzt = false;
};

// Hold programDateMutex() while using the returned reference.
ProgramDate& programDate() {
  static ProgramDate state;
  return state;
}

// Guards the program date: fixed by start-up before any thread runs, but a first read that fixes
// it lazily may come from anywhere.
std::mutex& programDateMutex() {
  static std::mutex m;
  return m;
}

// Never holds null: it starts with a SystemClock and SetClock() replaces nullptr by a new one,
// which lets Jetzt() dereference it unchecked.
std::shared_ptr<const Clock>& clock() {
  static std::shared_ptr<const Clock> c = std::make_shared<SystemClock>();
  return c;
}

// The program date: the real date, or the readable date of "/Systemdatum=".
void fixProgramDate(ProgramDate& s) {
  // Runs with programDateMutex() held. Nothing called from here may read the program date, because
  // a std::mutex must not be locked twice by the same thread.
  const TDateTime realDate = DateOf(Jetzt());
  s.realStart = realDate;
  s.systemdatum = realDate;
  const QString wert = GetStartParameterGross(QStringLiteral("/Systemdatum="));
  if (!wert.isEmpty())
    s.systemdatum = StrToDatumDef(wert, realDate);
  // Compares dates, not the presence of the parameter: naming the real date on the command line
  // leaves gesetzt false, and the caption stays empty.
  s.gesetzt = s.systemdatum != realDate;
  s.heute = s.systemdatum;
  s.fixed = true;
}

// Returns a copy taken under the lock, so a caller can combine several members without holding it
// and they all stem from the same fixing.
ProgramDate fixedProgramDate() {
  std::lock_guard<std::mutex> lock(programDateMutex());
  if (!programDate().fixed)
    fixProgramDate(programDate());
  return programDate();
}

// The real year, for texts that leave the year out.
int clockYear() {
  // The year comes from Jetzt() and not from Systemdatum(), since fixProgramDate() gets here
  // through StrToDatumDef() while it holds the lock.
  return DecodeDateTime(Jetzt()).year;
}

// Zero-padded to `width` digits, the sign before the digits.
QString pad(long long value, int width) {
  // rightJustified() does not cut longer numbers: with width 2, 7 gives "07", -7 gives "-07" and
  // 123 stays "123".
  QString digits = QString::number(std::llabs(value)).rightJustified(width, QLatin1Char('0'));
  return value < 0 ? QStringLiteral("-") + digits : digits;
}

QString pad2(long long value) { return pad(value, 2); }
QString year4(int year) { return pad(year, 4); }

// Day of the year 1..366 of (jahr, monat, tag); also for days past a month's end (29 February of a
// common year gives the day of 1 March).
int dayOfYear(int jahr, int monat, int tag) {
  // d is 0 for January and February, else 1. For 1 March: 5 * 611 / 20 = 152, so n = 1 + 152 - 2 -
  // 91 = 60, and a leap year adds d to make 61. The integer divisions carry the uneven month
  // lengths, so their order matters.
  int d = (monat + 10) / 13;
  int n = tag + (monat + 2) * 611 / 20 - 2 * d - 91;
  return Schaltjahr(jahr) ? n + d : n;
}

TDateTime date(int jahr, int monat, int tag) {
  return EncodeDate(jahr, monat, tag);
}

const QString& monatsName(int monat) {
  // Names are padded with blanks to nine characters; slot 0 is the empty answer for a month
  // outside 1..12. Running text needs trimRight() on the result.
  static const QString namen[13] = {
      QString(),
      QStringLiteral("Januar   "), QStringLiteral("Februar  "), QString::fromUtf8("März     "),
      QStringLiteral("April    "), QStringLiteral("Mai      "), QStringLiteral("Juni     "),
      QStringLiteral("Juli     "), QStringLiteral("August   "), QStringLiteral("September"),
      QStringLiteral("Oktober  "), QStringLiteral("November "), QStringLiteral("Dezember "),
  };
  return namen[monat >= 1 && monat <= 12 ? monat : 0];
}

QString trimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == QLatin1Char(' '))
    --n;
  return s.left(n);
}

// The split between the two Kita halves. The boundary functions spell out 1 August, 31 December, 1
// January and 31 July themselves, so a different split has to be changed there and in the captions
// too.
bool inKitaHerbst(int monat) { return monat >= 8; } // August to December

} // namespace

// ---- Clock and program date ----

TDateTime SystemClock::Now() const {
  return FromQDateTime(QDateTime::currentDateTime());
}

// A program date that is already fixed survives the change of clock; it follows the new clock
// after InitSystemdatum() or ResetSystemdatum().
void SetClock(std::shared_ptr<const Clock> c) {
  clock() = c ? std::move(c) : std::make_shared<SystemClock>();
}

void InitSystemdatum() {
  std::lock_guard<std::mutex> lock(programDateMutex());
  fixProgramDate(programDate());
}

void ResetSystemdatum() {
  std::lock_guard<std::mutex> lock(programDateMutex());
  programDate() = ProgramDate();
}

TDateTime Systemdatum() {
  return fixedProgramDate().systemdatum;
}

bool isSystemdatumGesetzt() {
  return fixedProgramDate().gesetzt;
}

TDateTime SystemdatumUhrzeit() {
  const ProgramDate s = fixedProgramDate();
  // Adds the time elapsed since midnight of the real start date. Fixed to 1 March on a real 10
  // May, a read on 10 May at 14:30 gives 1 March 14:30, and a read after the next midnight gives 2
  // March.
  return s.systemdatum + (Jetzt() - s.realStart);
}

TDateTime Heute() {
  return fixedProgramDate().heute;
}

TDateTime HeuteUhrzeit() {
  const ProgramDate s = fixedProgramDate();
  return s.heute + (Jetzt() - s.realStart);
}

TDateTime Jetzt() {
  return clock()->Now();
}

QString SystemdatumCaption() {
  if (!isSystemdatumGesetzt())
    return QString();
  return QStringLiteral(" [") + DateToStr(Systemdatum()) + QStringLiteral("] ");
}

// ---- Tests and parsing ----

bool isZeitraumGueltig(TDateTime Von, TDateTime Bis) {
  // Equal dates do not count as a period, so a span of one single day given as the same date twice
  // is refused.
  return Von > 0 && Bis > Von;
}

bool DatumZwischen(TDateTime Datum, TDateTime Von, TDateTime Bis) {
  // Times take part in the comparison: with Bis = 44227 (midnight) a Datum of 44227.5, noon of
  // that same day, lies outside.
  return Von <= Datum && Datum <= Bis;
}

TDateTime StrToDatumDef(const QString& Text, TDateTime Default) {
  TDateTime result;
  if (Text.isEmpty() || !TryStrToDate(Text, result, FormatSettings(), clockYear()))
    return Default;
  return result;
}

TDateTime StrToDatumZeitDef(const QString& Text, TDateTime Default) {
  TDateTime result;
  if (Text.isEmpty() || !TryStrToDateTime(Text, result, FormatSettings(), clockYear()))
    return Default;
  return result;
}

// ---- Parts of a date ----

int Jahr(TDateTime Datum) { return DecodeDateTime(Datum).year; }
int Monat(TDateTime Datum) { return DecodeDateTime(Datum).month; }
int Tag(TDateTime Datum) { return DecodeDateTime(Datum).day; }
// Integer division groups the months by three: August gives (8 - 1) / 3 + 1 = 3.
int Quartal(TDateTime Datum) { return (Monat(Datum) - 1) / 3 + 1; }
int Halbjahr(TDateTime Datum) { return Monat(Datum) <= 6 ? 1 : 2; }
int Wochentag(TDateTime Datum) { return DayOfWeek(Datum) - 1; }

// Friday, 1 January 2021: Wochentag is 5, so the date goes back (5 + 6) % 7 = 4 days to Monday and
// forward 3 to Thursday, 31 December 2020. That is day 366, and (366 - 1) / 7 + 1 gives week 53 of
// 2020.
void KalenderwocheJahr(TDateTime Datum, int& Woche, int& WocheJahr) {
  // The Thursday of the Monday-to-Sunday week decides the year; weeks count from its 1 January.
  const TDateTime donnerstag = DateOf(Datum) - (Wochentag(Datum) + 6) % 7 + 3;
  const DateParts p = DecodeDateTime(donnerstag);
  WocheJahr = p.year;
  Woche = (dayOfYear(p.year, p.month, p.day) - 1) / 7 + 1;
}

int Kalenderwoche(TDateTime Datum) {
  int woche, jahr;
  KalenderwocheJahr(Datum, woche, jahr);
  return woche;
}

int TageImMonat(int Jahr, int Monat) {
  switch (Monat) {
  case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
  case 2: return Schaltjahr(Jahr) ? 29 : 28;
  default: return 30;
  }
}

int TageImJahr(int Jahr) { return Schaltjahr(Jahr) ? 366 : 365; }

bool Schaltjahr(int Jahr) { return IsLeapYear(Jahr); }

int AlterInJahren(TDateTime Geburtsdatum, TDateTime Stichtag) {
  const DateParts g = DecodeDateTime(Geburtsdatum);
  const DateParts s = DecodeDateTime(Stichtag);
  int alter = s.year - g.year;
  // Someone born on 29 February has the birthday on 28 February in a common year.
  const bool schalttagskind = g.month == 2 && g.day == 29;
  // Must come before the general comparison, where dayOfYear() puts 29 February of a common year
  // on 1 March. Born 29 February 2004, someone is 17 on 28 February 2021.
  if (schalttagskind && !Schaltjahr(s.year) && s.month == 2 && s.day == 28)
    return alter;
  // Both days are numbered within the year of the Stichtag, so a leap day shifts them alike and
  // birthdays after February compare correctly. A Stichtag before the birth gives a negative age.
  if (dayOfYear(s.year, s.month, s.day) < dayOfYear(s.year, g.month, g.day))
    --alter;
  return alter;
}

TDateTime IncMonth(TDateTime Datum, int Monate) {
  DateParts p = DecodeDateTime(Datum);
  // Counts months from year 0 so that the year carry falls out of the division: January 2021 plus
  // 1 is 2021 * 12 + 0 + 1 = 24253, which splits into year 2021 and month 2.
  long long m = (long long)p.year * 12 + (p.month - 1) + Monate;
  int jahr = int(m / 12), monat = int(m % 12) + 1;
  int tag = std::min(p.day, DaysInMonth(jahr, monat));
  TDateTime result = date(jahr, monat, tag);
  TDateTime zeit = TimeOf(Datum);
  // In values before 1899-12-30 the fraction counts away from zero: -1.25 is 06:00 on the day
  // numbered -1. The time must therefore be subtracted there to stay the same time of day.
  return result >= 0 ? result + zeit : result - zeit;
}

// ---- Period boundaries ----

TDateTime ErsterTagDerWoche(TDateTime Datum) {
  // (Wochentag + 6) % 7 is the number of days since Monday: 0 for Monday, 6 for Sunday.
  return DateOf(Datum) - (Wochentag(Datum) + 6) % 7;
}

TDateTime LetzterTagDerWoche(TDateTime Datum) {
  return ErsterTagDerWoche(Datum) + 6;
}

TDateTime ErsterTagImMonat(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  return date(p.year, p.month, 1);
}

TDateTime LetzterTagImMonat(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  return date(p.year, p.month, TageImMonat(p.year, p.month));
}

TDateTime ErsterTagImVormonat(TDateTime Datum) {
  return IncMonth(ErsterTagImMonat(Datum), -1);
}

TDateTime ErsterTagImFolgemonat(TDateTime Datum) {
  return IncMonth(ErsterTagImMonat(Datum), 1);
}

TDateTime ErsterTagImQuartal(TDateTime Datum) {
  return date(Jahr(Datum), (Quartal(Datum) - 1) * 3 + 1, 1);
}

TDateTime LetzterTagImQuartal(TDateTime Datum) {
  // Steps back one day from the start of the next quarter, so no month length is needed: May 2021
  // goes to 1 April, 1 July, then 30 June.
  return IncMonth(ErsterTagImQuartal(Datum), 3) - 1;
}

TDateTime ErsterTagImHalbjahr(TDateTime Datum) {
  return date(Jahr(Datum), Halbjahr(Datum) == 1 ? 1 : 7, 1);
}

TDateTime LetzterTagImHalbjahr(TDateTime Datum) {
  return IncMonth(ErsterTagImHalbjahr(Datum), 6) - 1;
}

TDateTime ErsterTagImJahr(TDateTime Datum) { return date(Jahr(Datum), 1, 1); }
TDateTime LetzterTagImJahr(TDateTime Datum) { return date(Jahr(Datum), 12, 31); }

TDateTime ErsterTagImKitaJahr(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  // January to July belong to the Kita year that began the August before: 15 March 2021 gives 1
  // August 2020.
  return date(inKitaHerbst(p.month) ? p.year : p.year - 1, 8, 1);
}

TDateTime LetzterTagImKitaJahr(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  return date(inKitaHerbst(p.month) ? p.year + 1 : p.year, 7, 31);
}

TDateTime ErsterTagImKitaHalbjahr(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  return inKitaHerbst(p.month) ? date(p.year, 8, 1) : date(p.year, 1, 1);
}

TDateTime LetzterTagImKitaHalbjahr(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  return inKitaHerbst(p.month) ? date(p.year, 12, 31) : date(p.year, 7, 31);
}

TDateTime KitaHalbjahrVerschieben(int Anzahl, TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  TDateTime start = DateOf(Datum);
  // An odd count changes the half and lands on its first day; the rest is whole years. From 15
  // October 2021 with 3: start is 1 January 2022, then 3 / 2 = 1 year more gives 1 January 2023.
  // From March 2021 with -3: 1 August 2020, then 1 August 2019.
  if (Anzahl % 2 != 0) {
    if (Anzahl > 0)
      start = inKitaHerbst(p.month) ? date(p.year + 1, 1, 1) : date(p.year, 8, 1);
    else
      start = inKitaHerbst(p.month) ? date(p.year, 1, 1) : date(p.year - 1, 8, 1);
  }
  return IncMonth(start, (Anzahl / 2) * 12);
}

// ---- Date texts ----

QString DatumAsString(TDateTime Datum) {
  return Datum <= 0 ? QString() : DateToStr(Datum);
}

QString DatumZeitAsString(TDateTime Datum) {
  return Datum <= 0 ? QString() : DateTimeToStr(Datum);
}

QString DatumAsJJJJMMTT(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  return year4(p.year) + pad2(p.month) + pad2(p.day);
}

QString DatumAsJJJJ_MM_TT(TDateTime Datum, const QString& Trenner) {
  const DateParts p = DecodeDateTime(Datum);
  return year4(p.year) + Trenner + pad2(p.month) + Trenner + pad2(p.day);
}

QString DatumAsJJJJ_MM(TDateTime Datum, const QString& Trenner) {
  const DateParts p = DecodeDateTime(Datum);
  return year4(p.year) + Trenner + pad2(p.month);
}

QString DatumAsJJJJMM(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  // The year is not padded here, unlike in DatumAsJJJJ_MM(): March of the year 987 gives "98703".
  return QString::number(p.year) + pad2(p.month);
}

QString DatumAsMMJJJJ(TDateTime Datum) {
  if (Datum <= 0)
    return QString();
  const DateParts p = DecodeDateTime(Datum);
  return pad2(p.month) + QLatin1Char('/') + year4(p.year);
}

QString DatumZeitAsJJJJMMTTHHMMSS(TDateTime Datum) {
  return DatumAsJJJJMMTT(Datum) + ZeitAsHHMMSS(Datum);
}

QString DatumZeitAsJJJJMMTT_HHMMSS(TDateTime Datum) {
  return DatumAsJJJJMMTT(Datum) + QLatin1Char('_') + ZeitAsHHMMSS(Datum);
}

QString ZeitAsHHMMSS(TDateTime Zeit) {
  const DateParts p = DecodeDateTime(Zeit);
  return pad2(p.hour) + pad2(p.minute) + pad2(p.second);
}

QString ZeitAsString(TDateTime Zeit) {
  const DateParts p = DecodeDateTime(Zeit);
  return pad2(p.hour) + QLatin1Char(':') + pad2(p.minute) + QLatin1Char(':') + pad2(p.second);
}

QString ZeitAsSekunden(TDateTime Zeit) {
  const DateParts p = DecodeDateTime(Zeit);
  // Five and a quarter seconds after midnight give "05,250", 01:01:01 gives "3661,000".
  return pad2(p.hour * 3600 + p.minute * 60 + p.second) + QLatin1Char(',') + pad(p.msec, 3);
}

QString DauerAsHHMM(TDateTime Dauer, const QString& Trenner) {
  // Decodes the magnitude and adds the sign at the end, so that -0.25 reads "-06:00". Days turn
  // into hours: 1.5 gives 1 * 24 + 12, hence "36:00". Seconds are dropped.
  const DateParts p = DecodeDateTime(std::fabs(Dauer));
  // Whole days of the magnitude, counted from its decoded (millisecond-rounded) day.
  const long long tage = (long long)DateOf(std::fabs(Dauer));
  const QString text = pad2(tage * 24 + p.hour) + Trenner + pad2(p.minute);
  return Dauer < 0 ? QStringLiteral("-") + text : text;
}

QString MinutenAsHHMM(int Minuten) {
  // Widened before taking the magnitude, because the smallest int has no positive counterpart in
  // int. -75 gives "-01:15".
  const long long betrag = std::llabs((long long)Minuten);
  const QString text = pad2(betrag / 60) + QLatin1Char(':') + pad2(betrag % 60);
  return Minuten < 0 ? QStringLiteral("-") + text : text;
}

QString JahrAsText(TDateTime Datum) { return QString::number(Jahr(Datum)); }
QString JahrAsString(TDateTime Datum) { return QString::number(Jahr(Datum)); }

QString MonatAsString(TDateTime Datum) {
  // Tests for exactly 0, so a negative value, a date before 1899-12-30, still gets its month.
  return Datum == 0 ? QString() : pad2(Monat(Datum));
}

QString KalenderwocheAsString(TDateTime Datum) { return pad2(Kalenderwoche(Datum)); }
QString WochentagAsString(TDateTime Datum) { return QString::number(Wochentag(Datum)); }

QString WochentagName(int Index) {
  static const QString namen[8] = {
      QStringLiteral("Sonntag  "), QStringLiteral("Montag   "), QStringLiteral("Dienstag "),
      QStringLiteral("Mittwoch "), QStringLiteral("Donnerstag"), QStringLiteral("Freitag  "),
      QStringLiteral("Samstag  "), QStringLiteral("Sonntag  "),
  };
  // Accepts 0 to 6 counted from Sunday as well as 1 to 7 counted from Monday, hence Sunday at both
  // ends.
  return Index >= 0 && Index <= 7 ? namen[Index] : QString();
}

QString DatumAsMonatJahr(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  return trimRight(monatsName(p.month)) + QLatin1Char(' ') + year4(p.year);
}

QString DatumAsMonat_Jahr(TDateTime Datum) {
  return Datum <= 0 ? QString() : DatumAsMonatJahr(Datum);
}

QString JahreAsString(int n) {
  return n == 1 ? QStringLiteral("1 Jahr") : QString::number(n) + QStringLiteral(" Jahre");
}

QString AlterAsString(TDateTime Geburtsdatum, TDateTime Stichtag) {
  return Geburtsdatum == 0 ? QString() : JahreAsString(AlterInJahren(Geburtsdatum, Stichtag));
}

// ---- Period captions ----

QString DatumAsKitaJahr(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  const int erstes = inKitaHerbst(p.month) ? p.year : p.year - 1;
  return QString::number(erstes) + QLatin1Char('/') + QString::number(erstes + 1);
}

QString DatumAsKitaHalbjahr(TDateTime Datum) {
  const DateParts p = DecodeDateTime(Datum);
  const QString jahr = QString::number(p.year);
  if (inKitaHerbst(p.month))
    return QStringLiteral("08/") + jahr + QStringLiteral(" - 12/") + jahr;
  return QStringLiteral("01/") + jahr + QStringLiteral(" - 07/") + jahr;
}

QString DatumAsQuartal(TDateTime Datum, const QString& Text) {
  static const char* const roemisch[] = {"I", "II", "III", "IV"};
  return QLatin1String(roemisch[Quartal(Datum) - 1]) + Text + year4(Jahr(Datum));
}

QString DatumAsQuartalLang(TDateTime Datum) {
  return DatumAsQuartal(Datum, QStringLiteral(".Quartal "));
}

QString DatumAsHalbjahr(TDateTime Datum, const QString& Text) {
  return QString::number(Halbjahr(Datum)) + Text + year4(Jahr(Datum));
}

QString DatumAsHalbjahrLang(TDateTime Datum) {
  return DatumAsHalbjahr(Datum, QStringLiteral(". Halbjahr "));
}

QString DatumAsKalenderwoche(TDateTime Datum, const QString& Text) {
  int woche, jahr;
  KalenderwocheJahr(Datum, woche, jahr);
  // Takes the year from the week, not from Jahr(Datum), since the two differ around New Year.
  return pad2(woche) + Text + year4(jahr);
}

QString DatumAsKalenderwocheLang(TDateTime Datum) {
  return DatumAsKalenderwoche(Datum, QStringLiteral(". Kalenderwoche "));
}

namespace {

QString monate(TDateTime Datum, int anzahl, const QString& trenner) {
  const TDateTime erster = ErsterTagImMonat(Datum);
  // The end is the last day before the month that follows the span. From January 2021, 12 months
  // lead to 1 January 2022 less a day, so "12/2021"; 13 months end in "01/2022".
  return DatumAsMMJJJJ(erster) + trenner + DatumAsMMJJJJ(IncMonth(erster, anzahl) - 1);
}

QString tagBisTag(TDateTime Datum, int vonTag, int bisTag, const QString& trenner) {
  const DateParts p = DecodeDateTime(Datum);
  const TDateTime von = date(p.year, p.month, vonTag);
  // Moving the end by IncMonth() carries December into the next year: 15 December 2021 ends on 14
  // January 2022. The end days in use, 1 and 14, exist in each month and are never shortened.
  const TDateTime bis = IncMonth(date(p.year, p.month, bisTag), 1);
  return DateToStr(von) + trenner + DateToStr(bis);
}

const QString langTrenner = QStringLiteral(" - ");
const QString kurzTrenner = QStringLiteral("-");

} // namespace

QString DatumAs12Monate(TDateTime Datum) { return monate(Datum, 12, langTrenner); }
QString DatumAs12MonateKurz(TDateTime Datum) { return monate(Datum, 12, kurzTrenner); }
QString DatumAs13Monate(TDateTime Datum) { return monate(Datum, 13, langTrenner); }
QString DatumAs13MonateKurz(TDateTime Datum) { return monate(Datum, 13, kurzTrenner); }
QString DatumAs02terBis01ter(TDateTime Datum) { return tagBisTag(Datum, 2, 1, langTrenner); }
QString DatumAs02terBis01terKurz(TDateTime Datum) { return tagBisTag(Datum, 2, 1, kurzTrenner); }
QString DatumAs15terBis14ter(TDateTime Datum) { return tagBisTag(Datum, 15, 14, langTrenner); }
QString DatumAs15terBis14terKurz(TDateTime Datum) { return tagBisTag(Datum, 15, 14, kurzTrenner); }

} // namespace quendrel::base
