#pragma once

// Number and date texts. The program's own settings are fixed German ones ("dd.mm.yyyy", ","
// decimal, "." thousands) and never taken from the process locale; the invariant settings serve
// stored formats (XML attributes). Every routine takes the settings to use, defaulting to the
// program's German ones.

#include "base/core/Currency.h"
#include "base/core/DateTime.h"

#include <QChar>
#include <QString>

namespace quendrel::base {

struct TFormatSettings {
  QChar DecimalSeparator;
  QChar ThousandSeparator;
  QChar DateSeparator;
  QChar TimeSeparator;
  QString ShortDateFormat;
  QString LongDateFormat;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  int TwoDigitYearCenturyWindow = 50;
};

// German: ',' '.' '.' ':' "dd.mm.yyyy" "dddd, d. mmmm yyyy" "hh:nn" "hh:nn:ss".
const TFormatSettings& FormatSettings();
// Invariant (en-US style): '.' ',' '/' ':' "yyyy/MM/dd" "hh:nn:ss".
const TFormatSettings& InvariantFormatSettings();

// German month and weekday names; index 1..12 for months, 1 (Sunday) .. 7 for weekdays.
QString LongMonthName(int month);
QString ShortMonthName(int month);
QString LongDayName(int dayOfWeek);
QString ShortDayName(int dayOfWeek);

// Shortest general text with 15 significant digits ("1234,5", "0,1", "1E20", "1E-6").
QString FloatToStr(double value, const TFormatSettings& fs = FormatSettings());
// Fixed number of decimals after rounding to 15 significant digits, then halves away from zero;
// with thousands separators when `thousands` ("%n" gives FormatFixed(v, 2, true)).
QString FormatFixed(double value, int decimals, bool thousands, const TFormatSettings& fs = FormatSettings());
// Currency general text: up to four decimals, trailing zeros dropped, no thousands separators.
QString CurrToStr(Currency value, const TFormatSettings& fs = FormatSettings());
QString FormatCurr(Currency value, int decimals, bool thousands, const TFormatSettings& fs = FormatSettings());

// Reads a float: blanks around it allowed, optional sign, the settings' decimal separator,
// optional exponent; no thousands separators. False for anything else.
bool TryStrToFloat(const QString& text, double& out, const TFormatSettings& fs = FormatSettings());
double StrToFloatDef(const QString& text, double def, const TFormatSettings& fs = FormatSettings());
// Throws EConvertError with a German text naming the input.
double StrToFloat(const QString& text, const TFormatSettings& fs = FormatSettings());
bool TryStrToCurr(const QString& text, Currency& out, const TFormatSettings& fs = FormatSettings());

// Dates in the order of the settings' short date format, numbers separated by the date
// separator: day.month.year or day.month (the current year); one- or two-digit years use the
// century window around `currentYear` (0 = the clock's year). Blanks around are allowed.
bool TryStrToDate(const QString& text, TDateTime& out, const TFormatSettings& fs = FormatSettings(),
                  int currentYear = 0);
// hh[:nn[:ss[<decimal separator>zzz]]] with an optional AM/PM.
bool TryStrToTime(const QString& text, TDateTime& out, const TFormatSettings& fs = FormatSettings());
// A date, optionally followed by blanks and a time.
bool TryStrToDateTime(const QString& text, TDateTime& out, const TFormatSettings& fs = FormatSettings(),
                      int currentYear = 0);

QString DateToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());
QString TimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());
// Short date, then a blank and the long time when the time of day is not 0.
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings());

// Format specifiers, case-insensitive: c d dd ddd dddd ddddd dddddd m mm mmm mmmm (minutes after
// h/hh) yy yyyy h hh n nn s ss z zzz t tt; "/" and ":" give the separators; text between
// '...' or "..." is copied.
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs = FormatSettings());

} // namespace quendrel::base
