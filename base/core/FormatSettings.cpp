/*
 * Turns numbers, amounts, dates and times into text and back under an explicit set of separators
 * and patterns. Doubles are printed from 15 significant decimal digits, which fixedParts and
 * FloatToStr place around the decimal point, while amounts are formatted from their integer raw
 * value. Dates and times are read through a Scanner whose position scanDate and scanTime advance
 * in turn; the public functions then demand that nothing is left over. Date output goes through
 * FormatDateTime, which calls itself for the stored patterns.
 */
#include "base/core/FormatSettings.h"

#include "base/core/Exceptions.h"

#include <QDate>

#include <charconv>
#include <cmath>

namespace quendrel::base {

namespace {

TFormatSettings makeGerman() {
  TFormatSettings fs;
  fs.DecimalSeparator = QLatin1Char(',');
  fs.ThousandSeparator = QLatin1Char('.');
  fs.DateSeparator = QLatin1Char('.');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
  fs.LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
  fs.ShortTimeFormat = QStringLiteral("hh:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  return fs;
}

// Upper-case M and lower-case m are the same code to FormatDateTime; the leading y makes dateOrder
// read year, month, day.
TFormatSettings makeInvariant() {
  TFormatSettings fs;
  fs.DecimalSeparator = QLatin1Char('.');
  fs.ThousandSeparator = QLatin1Char(',');
  fs.DateSeparator = QLatin1Char('/');
  fs.TimeSeparator = QLatin1Char(':');
  fs.ShortDateFormat = QStringLiteral("yyyy/MM/dd");
  fs.LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
  fs.ShortTimeFormat = QStringLiteral("hh:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  return fs;
}

// Decimal digits of |value| rounded to 15 significant digits: `digits` holds them without
// leading zeros (or "0"), `pointPos` is how many of them stand before the decimal point
// (may be <= 0 or > digits.size()).
void significantDigits(double value, QString& digits, int& pointPos) {
  // std::to_chars never looks at the process locale (QCoreApplication sets LC_NUMERIC from the
  // environment, and printf would then write a decimal comma).
  char buf[64];
  // Scientific form with 14 decimals is 15 significant digits: 1234.56 becomes
  // 1.23456000000000e+03, so mant ends as 123456, exp as 3 and pointPos as 4. value has to be
  // finite, otherwise there is no e to split at; the callers deal with NaN and infinities before.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  QString s = QString::fromLatin1(buf, res.ptr - buf);
  int e = s.indexOf(QLatin1Char('e'));
  QString mant = s.left(e);
  mant.remove(QLatin1Char('.'));
  int exp = s.mid(e + 1).toInt();
  while (mant.size() > 1 && mant.endsWith(QLatin1Char('0')))
    mant.chop(1);
  digits = mant;
  pointPos = exp + 1;
  if (digits == QLatin1String("0"))
    pointPos = 1;
}

// A separator follows a digit when a positive multiple of three digits is still to come: 1234567
// with a dot gives 1.234.567. A sign would be counted as a digit, so callers add it afterwards.
QString groupThousands(const QString& intPart, QChar sep) {
  QString out;
  int n = intPart.size();
  for (int i = 0; i < n; ++i) {
    out += intPart[i];
    int rest = n - 1 - i;
    if (rest > 0 && rest % 3 == 0)
      out += sep;
  }
  return out;
}

// Fixed text of |value| with `decimals` decimals, as integer part and fraction part.
void fixedParts(double value, int decimals, QString& intPart, QString& fracPart) {
  // Rounding works on the decimal digits instead of the binary value, so 1.005 at two decimals has
  // the digits 1005 and rounds up to 1.01, although the double lies slightly below 1.005.
  QString d;
  int point;
  significantDigits(value, d, point);
  int keep = point + decimals; // digits to keep counted from the first significant digit
  // The number is too small for its first digit to round anything up: 0.0001 at two decimals has
  // point -3 and keep -1.
  if (keep < 0) {
    intPart = QStringLiteral("0");
    fracPart = QString(decimals, QLatin1Char('0'));
    return;
  }
  if (keep < d.size()) {
    // keep may be 0 here; then d becomes empty and only the carry produces a digit. 0.006 at two
    // decimals has point -2, turns into "1" with point -1 and gives 0.01.
    bool up = d[keep] >= QLatin1Char('5');
    d.truncate(keep);
    if (up) {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (d[i] == QLatin1Char('9')) {
          d[i] = QLatin1Char('0');
        } else {
          d[i] = QChar(d[i].unicode() + 1);
          break;
        }
      }
      // The carry ran through every digit, so the number gains a place: 9.996 at two decimals goes
      // from 999 to 000 to 1000, and point 2 reads it as 10.00.
      if (i < 0) {
        d.prepend(QLatin1Char('1'));
        ++point;
        ++keep;
      }
    }
  }
  // Puts back zeros: 1234.5 at two decimals is padded from 12345 to 123450.
  while (d.size() < keep)
    d += QLatin1Char('0');
  // d now holds `keep` digits: `point` integer digits (if positive) and `decimals` decimals.
  if (point <= 0) {
    intPart = QStringLiteral("0");
    fracPart = QString(-point, QLatin1Char('0')) + d;
  } else {
    intPart = d.left(point);
    fracPart = d.mid(point);
  }
  fracPart = fracPart.left(decimals);
  while (fracPart.size() < decimals)
    fracPart += QLatin1Char('0');
  if (intPart.isEmpty())
    intPart = QStringLiteral("0");
}

bool isZeroText(const QString& intPart, const QString& fracPart) {
  for (QChar c : intPart + fracPart)
    if (c != QLatin1Char('0'))
      return false;
  return true;
}

// A cursor over s, which it only references, so the text must outlive it. Its readers skip blanks
// first, even when they then fail, so blanks may stand between the parts of a date or time.
struct Scanner {
  const QString& s;
  int pos = 0;
  void skipBlanks() {
    while (pos < s.size() && s[pos] == QLatin1Char(' '))
      ++pos;
  }
  bool atEnd() {
    skipBlanks();
    return pos >= s.size();
  }
  // digits counts leading zeros too, which lets scanDate tell the year 05 from 0005. Fails without
  // a digit, or once the value passes 99999, which keeps v far from overflow.
  bool number(int& value, int& digits) {
    skipBlanks();
    int start = pos;
    long long v = 0;
    // isDigit also accepts digits of other scripts; the bound of 128 leaves 0 to 9.
    while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128) {
      v = v * 10 + (s[pos].unicode() - '0');
      if (v > 99999) return false;
      ++pos;
    }
    digits = pos - start;
    value = int(v);
    return digits > 0;
  }
  bool ch(QChar c) {
    skipBlanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
};

enum class DateOrder { DMY, MDY, YMD };

// The first day, month or year letter of the pattern decides: dd.mm.yyyy gives DMY, yyyy/MM/dd
// gives YMD.
DateOrder dateOrder(const QString& shortFormat) {
  for (QChar c : shortFormat) {
    QChar u = c.toUpper();
    if (u == QLatin1Char('D')) return DateOrder::DMY;
    if (u == QLatin1Char('M')) return DateOrder::MDY;
    if (u == QLatin1Char('Y')) return DateOrder::YMD;
  }
  return DateOrder::DMY;
}

// Reads two or three numbers in the order of fs.ShortDateFormat; with two, the year is
// currentYear, or today's year if that is 0 or less. The calendar is checked at the end by
// TryEncodeDate, where 31.2.2024 fails.
bool scanDate(Scanner& sc, TDateTime& out, const TFormatSettings& fs, int currentYear) {
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  if (!(sc.number(n1, l1) && sc.ch(fs.DateSeparator) && sc.number(n2, l2)))
    return false;
  bool haveThird = false;
  // A separator with no number behind it is given back, so that the caller finds unread text:
  // 24.12 is accepted, 24.12. is not.
  int save = sc.pos;
  if (sc.ch(fs.DateSeparator)) {
    if (sc.number(n3, l3))
      haveThird = true;
    else
      sc.pos = save;
  }
  if (currentYear <= 0)
    currentYear = QDate::currentDate().year();
  int y, m, d, yDigits;
  DateOrder order = dateOrder(fs.ShortDateFormat);
  if (!haveThird) {
    y = currentYear;
    yDigits = 4;
    if (order == DateOrder::MDY) { m = n1; d = n2; }
    else if (order == DateOrder::DMY) { d = n1; m = n2; }
    else { m = n1; d = n2; }
  } else {
    switch (order) {
    case DateOrder::MDY: m = n1; d = n2; y = n3; yDigits = l3; break;
    case DateOrder::DMY: d = n1; m = n2; y = n3; yDigits = l3; break;
    default: y = n1; m = n2; d = n3; yDigits = l1; break;
    }
  }
  // Places a one- or two-digit year in the hundred years that start at base. With currentYear 2024
  // and a window of 50, base is 1974: 80 becomes 1980, while 24 first becomes 1924, is below base
  // and ends as 2024.
  if (y <= 99 && yDigits <= 2) {
    int base = currentYear - fs.TwoDigitYearCenturyWindow;
    y += base / 100 * 100;
    if (fs.TwoDigitYearCenturyWindow > 0 && y < base)
      y += 100;
  }
  return TryEncodeDate(y, m, d, out);
}

// Parts may be missing from the right and count as 0, so 8 alone is 08:00, but a separator that
// was read must be followed by a number.
bool scanTime(Scanner& sc, TDateTime& out, const TFormatSettings& fs) {
  int h, n = 0, s = 0, z = 0, l;
  if (!sc.number(h, l))
    return false;
  if (sc.ch(fs.TimeSeparator)) {
    if (!sc.number(n, l))
      return false;
    if (sc.ch(fs.TimeSeparator)) {
      if (!sc.number(s, l))
        return false;
      if (sc.ch(fs.DecimalSeparator)) {
        if (!sc.number(z, l))
          return false;
      }
    }
  }
  sc.skipBlanks();
  QString rest = sc.s.mid(sc.pos).trimmed().toUpper();
  if (rest == QLatin1String("AM") || rest == QLatin1String("PM")) {
    // 12-hour input runs from 1 to 12; 12 AM becomes hour 0 and 12 PM stays 12.
    if (h == 0 || h > 12)
      return false;
    if (rest == QLatin1String("AM") && h == 12) h = 0;
    if (rest == QLatin1String("PM") && h < 12) h += 12;
    // Marks the suffix as read; any other rest stays unread and fails the callers' atEnd test.
    sc.pos = sc.s.size();
  }
  return TryEncodeTime(h, n, s, z, out);
}

} // namespace

const TFormatSettings& FormatSettings() {
  static const TFormatSettings fs = makeGerman();
  return fs;
}

const TFormatSettings& InvariantFormatSettings() {
  static const TFormatSettings fs = makeInvariant();
  return fs;
}

QString LongMonthName(int month) {
  static const char* names[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli",
                                "August", "September", "Oktober", "November", "Dezember"};
  return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString ShortMonthName(int month) {
  static const char* names[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString LongDayName(int dayOfWeek) {
  static const char* names[] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromLatin1(names[dayOfWeek - 1]) : QString();
}

QString ShortDayName(int dayOfWeek) {
  static const char* names[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromLatin1(names[dayOfWeek - 1]) : QString();
}

QString FloatToStr(double value, const TFormatSettings& fs) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0) return QStringLiteral("0");
  QString d;
  int point;
  significantDigits(value, d, point);
  QString sign = value < 0 ? QStringLiteral("-") : QString();
  int exp = point - 1;
  // Chooses the exponent form from 1E15 upwards and below 0.00001: 0.00001 has exp -5 and is
  // written out, 0.000001 becomes 1E-6.
  if (point > 15 || exp < -5) {
    QString mant = d.left(1);
    if (d.size() > 1)
      mant += fs.DecimalSeparator + d.mid(1);
    return sign + mant + QLatin1Char('E') + QString::number(exp);
  }
  QString intPart, frac;
  if (point <= 0) {
    intPart = QStringLiteral("0");
    frac = QString(-point, QLatin1Char('0')) + d;
  } else {
    intPart = d.left(point);
    // significantDigits dropped the trailing zeros, so 1200 arrives as 12 with point 4.
    while (intPart.size() < point)
      intPart += QLatin1Char('0');
    frac = d.mid(point);
  }
  return sign + intPart + (frac.isEmpty() ? QString() : fs.DecimalSeparator + frac);
}

QString FormatFixed(double value, int decimals, bool thousands, const TFormatSettings& fs) {
  if (!std::isfinite(value))
    return FloatToStr(value, fs);
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  QString intPart, frac;
  fixedParts(value, decimals, intPart, frac);
  if (thousands)
    intPart = groupThousands(intPart, fs.ThousandSeparator);
  // A value that rounds to zero loses its minus: -0.004 at two decimals is 0,00 in German
  // settings.
  QString sign = (value < 0 && !isZeroText(intPart, frac)) ? QStringLiteral("-") : QString();
  return sign + intPart + (decimals > 0 ? fs.DecimalSeparator + frac : QString());
}

QString CurrToStr(Currency value, const TFormatSettings& fs) {
  QString s = value.ToPlainString();
  // ToPlainString writes no thousands separators, so the only dot is the decimal point.
  s.replace(QLatin1Char('.'), fs.DecimalSeparator);
  return s;
}

QString FormatCurr(Currency value, int decimals, bool thousands, const TFormatSettings& fs) {
  if (decimals < 0) decimals = 0;
  if (decimals > 4) decimals = 4;
  // Rounding comes before cutting, so left(decimals) below removes only zeros: 1.235 at two
  // decimals becomes raw 12400, parts 1 and 2400, and prints as 1,24. Taking the sign from the
  // rounded value keeps -0.004 from showing a minus.
  Currency r = value.Round(decimals);
  std::int64_t raw = r.Raw();
  bool neg = raw < 0;
  unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
  QString intPart = QString::number(a / 10000);
  QString frac = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0')).left(decimals);
  if (thousands)
    intPart = groupThousands(intPart, fs.ThousandSeparator);
  return (neg ? QStringLiteral("-") : QString()) + intPart + (decimals > 0 ? fs.DecimalSeparator + frac : QString());
}

bool TryStrToFloat(const QString& text, double& out, const TFormatSettings& fs) {
  QString s = text.trimmed();
  if (s.isEmpty())
    return false;
  QByteArray c;
  int i = 0;
  if (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))
    c += char(s[i++].unicode());
  int mantDigits = 0;
  while (i < s.size() && s[i].unicode() < 128 && s[i].isDigit()) { c += char(s[i++].unicode()); ++mantDigits; }
  if (i < s.size() && s[i] == fs.DecimalSeparator) {
    c += '.';
    ++i;
    while (i < s.size() && s[i].unicode() < 128 && s[i].isDigit()) { c += char(s[i++].unicode()); ++mantDigits; }
  }
  // One digit on either side of the separator is enough; a lone sign or separator is not.
  if (mantDigits == 0)
    return false;
  if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    c += 'e';
    ++i;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
      c += char(s[i++].unicode());
    int expDigits = 0;
    while (i < s.size() && s[i].unicode() < 128 && s[i].isDigit()) { c += char(s[i++].unicode()); ++expDigits; }
    if (expDigits == 0)
      return false;
  }
  if (i != s.size())
    return false;
  bool ok = false;
  double v = QByteArray(c).toDouble(&ok); // QByteArray::toDouble is locale-independent
  if (!ok || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

double StrToFloatDef(const QString& text, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(text, v, fs) ? v : def;
}

double StrToFloat(const QString& text, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(text, v, fs))
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
  return v;
}

bool TryStrToCurr(const QString& text, Currency& out, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(text, v, fs) || std::fabs(v) >= 922337203685477.0)
    return false;
  out = Currency::FromDouble(v);
  return true;
}

// out is written only once the whole text has been read; trailing blanks are allowed, other text
// after the date is not.
bool TryStrToDate(const QString& text, TDateTime& out, const TFormatSettings& fs, int currentYear) {
  Scanner sc{text};
  TDateTime d;
  if (!scanDate(sc, d, fs, currentYear) || !sc.atEnd())
    return false;
  out = d;
  return true;
}

bool TryStrToTime(const QString& text, TDateTime& out, const TFormatSettings& fs) {
  Scanner sc{text};
  TDateTime t;
  if (!scanTime(sc, t, fs) || !sc.atEnd())
    return false;
  out = t;
  return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& out, const TFormatSettings& fs, int currentYear) {
  Scanner sc{text};
  TDateTime d, t = 0;
  if (!scanDate(sc, d, fs, currentYear))
    return false;
  if (!sc.atEnd() && !scanTime(sc, t, fs))
    return false;
  if (!sc.atEnd())
    return false;
  // Negative days take the time off instead of adding it, as in EncodeDateTime.
  out = d >= 0 ? d + t : d - t;
  return true;
}

QString DateToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(fs.ShortDateFormat, value, fs);
}

QString TimeToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(fs.LongTimeFormat, value, fs);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings& fs) {
  return FormatDateTime(QStringLiteral("c"), value, fs);
}

// Walks the pattern by runs of one letter, case ignored, and copies characters it has no rule for.
// c, t and five or more d call back with a pattern from fs, so those patterns must not contain a
// code that leads back to themselves, or the recursion would not end.
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs) {
  DateParts p = DecodeDateTime(value);
  QString out;
  const int n = format.size();
  // Decides whether m or mm means minutes: set by an hour, kept across separators, quoted text and
  // n, s, z or t, cleared by a date code. hh:mm gives minutes, dd.mm the month.
  bool lastWasHour = false;
  auto pad2 = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  auto run = [&](int i, QChar c) {
    int k = i;
    while (k < n && format[k].toUpper() == c) ++k;
    return k - i;
  };
  for (int i = 0; i < n;) {
    QChar c = format[i];
    QChar u = c.toUpper();
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int end = format.indexOf(c, i + 1);
      // An unclosed quote takes the rest of the pattern as text.
      if (end < 0) end = n;
      out += format.mid(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == QLatin1Char('/')) { out += fs.DateSeparator; ++i; continue; }
    if (c == QLatin1Char(':')) { out += fs.TimeSeparator; ++i; continue; }
    if (u == QLatin1Char('C')) {
      out += FormatDateTime(fs.ShortDateFormat, value, fs);
      // At midnight, to the millisecond, the time is left out.
      if (p.hour || p.minute || p.second || p.msec)
        out += QLatin1Char(' ') + FormatDateTime(fs.LongTimeFormat, value, fs);
      ++i;
      lastWasHour = false;
      continue;
    }
    if (u == QLatin1Char('D')) {
      int len = run(i, u);
      int dow = DayOfWeek(value);
      switch (len) {
      case 1: out += QString::number(p.day); break;
      case 2: out += pad2(p.day); break;
      case 3: out += ShortDayName(dow); break;
      case 4: out += LongDayName(dow); break;
      case 5: out += FormatDateTime(fs.ShortDateFormat, value, fs); break;
      default: out += FormatDateTime(fs.LongDateFormat, value, fs); break;
      }
      i += len;
      lastWasHour = false;
      continue;
    }
    if (u == QLatin1Char('M')) {
      int len = run(i, u);
      // Three or more m are a month name even after an hour.
      if (lastWasHour && len <= 2) {
        out += len == 1 ? QString::number(p.minute) : pad2(p.minute);
      } else {
        switch (len) {
        case 1: out += QString::number(p.month); break;
        case 2: out += pad2(p.month); break;
        case 3: out += ShortMonthName(p.month); break;
        default: out += LongMonthName(p.month); break;
        }
      }
      i += len;
      lastWasHour = false;
      continue;
    }
    if (u == QLatin1Char('Y')) {
      int len = run(i, u);
      out += len <= 2 ? pad2(p.year % 100) : QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0'));
      i += len;
      lastWasHour = false;
      continue;
    }
    if (u == QLatin1Char('H')) {
      int len = run(i, u);
      out += len == 1 ? QString::number(p.hour) : pad2(p.hour);
      i += len;
      lastWasHour = true;
      continue;
    }
    if (u == QLatin1Char('N') || u == QLatin1Char('S')) {
      int len = run(i, u);
      int v = u == QLatin1Char('N') ? p.minute : p.second;
      out += len == 1 ? QString::number(v) : pad2(v);
      i += len;
      continue;
    }
    if (u == QLatin1Char('Z')) {
      int len = run(i, u);
      out += len >= 3 ? QStringLiteral("%1").arg(p.msec, 3, 10, QLatin1Char('0')) : QString::number(p.msec);
      i += len;
      continue;
    }
    if (u == QLatin1Char('T')) {
      int len = run(i, u);
      out += FormatDateTime(len == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs);
      i += len;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

} // namespace quendrel::base
