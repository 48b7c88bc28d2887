#pragma once

// The program date and the calendar helpers built on it.
//
// Dates are TDateTime values (days since 1899-12-30, the fraction being the time of day); 0 means
// "no date" where a routine says so. The program date is the date the whole program treats as
// today: the real date, or the date given on the command line with "/Systemdatum=dd.mm.yyyy". It
// is fixed once by InitSystemdatum() at start-up and never changes during the run. The real clock
// is read only through the installed Clock, so tests can fix "now".
//
// Texts use the program's German format settings, never the process locale. Numbers in texts are
// zero-padded to the stated width; a "four-digit" year has at least four digits, a "plain" year
// has no padding.

#include "base/core/DateTime.h"

#include <QString>

#include <memory>

namespace quendrel::base {

// Source of the real local date and time.
class Clock {
public:
  virtual ~Clock() = default;
  virtual TDateTime Now() const = 0;
};

// The computer's clock (local time).
class SystemClock : public Clock {
public:
  TDateTime Now() const override;
};

// A clock that shows a set value until it is set again; for tests.
class FixedClock : public Clock {
public:
  explicit FixedClock(TDateTime now) : m_now(now) {}
  void Set(TDateTime now) { m_now = now; }
  TDateTime Now() const override { return m_now; }

private:
  TDateTime m_now;
};

// Installs the clock that Jetzt() and the program date read; nullptr restores the system clock.
void SetClock(std::shared_ptr<const Clock> clock);

// ---- Program date ------------------------------------------------------------------------------

// Fixes the program date from the installed clock and the command line (see CommandLine.h):
// "/Systemdatum=" with a date in the form d.m.y (two-digit years use the century window, d.m
// means the current year) gives the program date; an empty or unreadable value leaves the real
// date. Start-up calls it once, after installing the command line. Calling it again fixes the
// date anew (tests do so after changing clock or parameters). When nothing has called it, the
// first read of the program date calls it.
void InitSystemdatum();
// Forgets the program date, so that the next read fixes it anew; for tests.
void ResetSystemdatum();

TDateTime Systemdatum();          // the program date, no time part
bool isSystemdatumGesetzt();      // the program date differs from the real date at start
// The program date plus the time of day: the real clock shifted by the whole days between the
// program date and the real date at start. Used for time stamps.
TDateTime SystemdatumUhrzeit();
TDateTime Heute();                // equal to Systemdatum()
TDateTime HeuteUhrzeit();         // equal to SystemdatumUhrzeit()
TDateTime Jetzt();                // the real date and time, not shifted
// " [dd.mm.yyyy] " while the program date is set from the command line, else empty.
QString SystemdatumCaption();

// ---- Tests and parsing -------------------------------------------------------------------------

bool isZeitraumGueltig(TDateTime Von, TDateTime Bis); // Von > 0 and Bis strictly later
bool DatumZwischen(TDateTime Datum, TDateTime Von, TDateTime Bis); // Von <= Datum <= Bis
// The date of Text (d.m.y or d.m, blanks around allowed); Default for an empty or unreadable text.
TDateTime StrToDatumDef(const QString& Text, TDateTime Default);
// The same for a date optionally followed by a time (hh:nn[:ss]).
TDateTime StrToDatumZeitDef(const QString& Text, TDateTime Default);

// ---- Parts of a date ---------------------------------------------------------------------------

int Jahr(TDateTime Datum);
int Monat(TDateTime Datum);     // 1..12
int Tag(TDateTime Datum);       // day of the month
int Quartal(TDateTime Datum);   // 1..4
int Halbjahr(TDateTime Datum);  // 1 (January to June) or 2
int Wochentag(TDateTime Datum); // 0 Sunday, 1 Monday .. 6 Saturday
int Kalenderwoche(TDateTime Datum); // ISO 8601 week, 1..53
// ISO 8601 week and the year that week belongs to (1 Jan 2021 is week 53 of 2020).
void KalenderwocheJahr(TDateTime Datum, int& Woche, int& WocheJahr);
int TageImMonat(int Jahr, int Monat); // 30 for a month outside 1..12
int TageImJahr(int Jahr);
bool Schaltjahr(int Jahr);
// Full years of age on Stichtag. In a common year a 29 February birthday counts from 28 February.
int AlterInJahren(TDateTime Geburtsdatum, TDateTime Stichtag);

// The date moved by `Monate` months, the time of day kept; a day beyond the target month's end
// becomes its last day (31 Jan + 1 month = 28/29 Feb). Throws EConvertError outside 1..9999.
TDateTime IncMonth(TDateTime Datum, int Monate);

// ---- Period boundaries (each returns a date without time) --------------------------------------
// A boundary outside the years 1..9999 throws EConvertError.

// The Kita year runs from 1 August to 31 July; its halves are August to December and January to
// July. 1 August 1999 is its reference date.
constexpr TDateTime KitaJahrReferenzdatum = 36373;

TDateTime ErsterTagDerWoche(TDateTime Datum);  // Monday of the Monday-to-Sunday week
TDateTime LetzterTagDerWoche(TDateTime Datum); // Sunday of that week
TDateTime ErsterTagImMonat(TDateTime Datum);
TDateTime LetzterTagImMonat(TDateTime Datum);
TDateTime ErsterTagImVormonat(TDateTime Datum);
TDateTime ErsterTagImFolgemonat(TDateTime Datum);
TDateTime ErsterTagImQuartal(TDateTime Datum);
TDateTime LetzterTagImQuartal(TDateTime Datum);
TDateTime ErsterTagImHalbjahr(TDateTime Datum);
TDateTime LetzterTagImHalbjahr(TDateTime Datum);
TDateTime ErsterTagImJahr(TDateTime Datum);
TDateTime LetzterTagImJahr(TDateTime Datum);
TDateTime ErsterTagImKitaJahr(TDateTime Datum);
TDateTime LetzterTagImKitaJahr(TDateTime Datum);
TDateTime ErsterTagImKitaHalbjahr(TDateTime Datum);
TDateTime LetzterTagImKitaHalbjahr(TDateTime Datum);
// Moves by Anzahl Kita half-years: an odd Anzahl first jumps to the start of the next (or, when
// negative, the previous) half, an even one keeps the day; then Anzahl/2 years (towards zero).
TDateTime KitaHalbjahrVerschieben(int Anzahl, TDateTime Datum);

// ---- Date texts --------------------------------------------------------------------------------

QString DatumAsString(TDateTime Datum);     // "dd.mm.yyyy"; empty for Datum <= 0
QString DatumZeitAsString(TDateTime Datum); // "dd.mm.yyyy hh:nn:ss" (time left out at 0:00); empty for Datum <= 0
QString DatumAsJJJJMMTT(TDateTime Datum);   // "yyyymmdd"
QString DatumAsJJJJ_MM_TT(TDateTime Datum, const QString& Trenner);
QString DatumAsJJJJ_MM(TDateTime Datum, const QString& Trenner);
QString DatumAsJJJJMM(TDateTime Datum);     // plain year + "mm"
QString DatumAsMMJJJJ(TDateTime Datum);     // "mm/yyyy"; empty for Datum <= 0
QString DatumZeitAsJJJJMMTTHHMMSS(TDateTime Datum);  // "yyyymmddhhnnss"
QString DatumZeitAsJJJJMMTT_HHMMSS(TDateTime Datum); // "yyyymmdd_hhnnss"
QString ZeitAsHHMMSS(TDateTime Zeit);       // "hhnnss" of the time of day
QString ZeitAsString(TDateTime Zeit);       // "hh:nn:ss"
QString ZeitAsSekunden(TDateTime Zeit);     // seconds of the day (>= 2 digits) + "," + "zzz"
// Total hours (>= 2 digits) + Trenner + "nn"; a negative duration gets "-" before its magnitude.
QString DauerAsHHMM(TDateTime Dauer, const QString& Trenner);
QString MinutenAsHHMM(int Minuten);         // "hh:nn"; negative with "-" before the magnitude
QString JahrAsText(TDateTime Datum);        // plain year
QString JahrAsString(TDateTime Datum);      // plain year
QString MonatAsString(TDateTime Datum);     // "mm"; empty when Datum is exactly 0
QString KalenderwocheAsString(TDateTime Datum); // two-digit ISO week
QString WochentagAsString(TDateTime Datum); // Wochentag as a number
// The weekday name padded with blanks to nine characters ("Donnerstag" has ten); 0 and 7 are
// Sunday; empty outside 0..7.
QString WochentagName(int Index);
QString DatumAsMonat_Jahr(TDateTime Datum); // "Januar 2021"; empty for Datum <= 0
QString DatumAsMonatJahr(TDateTime Datum);  // "Januar 2021", also for Datum <= 0
QString JahreAsString(int n);               // "1 Jahr", else "<n> Jahre"
QString AlterAsString(TDateTime Geburtsdatum, TDateTime Stichtag); // empty when Geburtsdatum is 0

// ---- Period captions ---------------------------------------------------------------------------

QString DatumAsKitaJahr(TDateTime Datum);     // "2020/2021" for January to July 2021
QString DatumAsKitaHalbjahr(TDateTime Datum); // "08/2021 - 12/2021" or "01/2021 - 07/2021"
QString DatumAsQuartal(TDateTime Datum, const QString& Text);   // "II" + Text + "yyyy"
QString DatumAsQuartalLang(TDateTime Datum);                    // "II.Quartal 2021"
QString DatumAsHalbjahr(TDateTime Datum, const QString& Text);  // "1" + Text + "yyyy"
QString DatumAsHalbjahrLang(TDateTime Datum);                   // "1. Halbjahr 2021"
// Two-digit ISO week + Text + the year the week belongs to.
QString DatumAsKalenderwoche(TDateTime Datum, const QString& Text);
QString DatumAsKalenderwocheLang(TDateTime Datum);              // "53. Kalenderwoche 2020"
QString DatumAs12Monate(TDateTime Datum);     // "01/2021 - 12/2021"
QString DatumAs12MonateKurz(TDateTime Datum); // "01/2021-12/2021"
QString DatumAs13Monate(TDateTime Datum);     // "01/2021 - 01/2022"
QString DatumAs13MonateKurz(TDateTime Datum); // "01/2021-01/2022"
QString DatumAs02terBis01ter(TDateTime Datum);     // "02.01.2021 - 01.02.2021"
QString DatumAs02terBis01terKurz(TDateTime Datum); // "02.01.2021-01.02.2021"
QString DatumAs15terBis14ter(TDateTime Datum);     // "15.01.2021 - 14.02.2021"
QString DatumAs15terBis14terKurz(TDateTime Datum); // "15.01.2021-14.02.2021"

} // namespace quendrel::base
