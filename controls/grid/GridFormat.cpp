/*
 * Turns a number into German text by a mask of up to three sections. The mask is cut at its
 * semicolons, the sign of the value picks a section, and a negative value goes in as its absolute
 * value, so a minus sign comes from the section's own text or is put in front at the end. Quotes
 * stay in the text through the cutting and the placeholder scan and are taken out just before
 * output.
 */
#include "controls/grid/GridFormat.h"

#include "base/core/FormatSettings.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace quendrel::controls {
namespace {

// Splits at ";" outside quotes.
QStringList sections(const QString& format) {
  QStringList out;
  QString cur;
  QChar quote;
  for (QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      cur += c;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      cur += c;
    } else if (c == QLatin1Char(';')) {
      out << cur;
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last piece is added even when it is empty, so the list has at least one entry and s.at(0)
  // in FormatFloatMask is valid for an empty format too.
  out << cur;
  return out;
}

// Literal text with quotes taken out.
QString literal(const QString& text) {
  QString out;
  QChar quote;
  for (QChar c : text) {
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      else
        out += c;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else {
      out += c;
    }
  }
  return out;
}

bool isPlaceholder(QChar c) {
  return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// `value` (not negative) in one section.
QString formatSection(const QString& section, double value) {
  int first = -1, last = -1;
  QChar quote;
  for (int i = 0; i < section.size(); ++i) {
    const QChar c = section.at(i);
    if (!quote.isNull()) {
      if (c == quote)
        quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      continue;
    }
    if (isPlaceholder(c)) {
      if (first < 0)
        first = i;
      last = i;
    }
  }
  if (first < 0)
    return literal(section);
  // The number replaces the whole span from the first to the last placeholder: in "-,0.00" that
  // span is ",0.00", and the "-" before it stays as literal text.
  const QString digits = section.mid(first, last - first + 1);
  const int point = digits.indexOf(QLatin1Char('.'));
  const QString intPart = point < 0 ? digits : digits.left(point);
  const QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
  const bool thousands = intPart.contains(QLatin1Char(','));
  const int minDecimals = int(fracPart.count(QLatin1Char('0')));
  const int maxDecimals = minDecimals + int(fracPart.count(QLatin1Char('#')));
  QString number = base::FormatFixed(value, maxDecimals, thousands);
  // "0.##" with 1.5: FormatFixed gives "1,50" and the loop drops the last zero, leaving "1,5".
  // With 2 it gives "2,00"; both zeros go, then the comma, leaving "2".
  if (maxDecimals > minDecimals) {
    int keep = number.size();
    const int comma = number.lastIndexOf(QLatin1Char(','));
    while (keep > comma + 1 + minDecimals && number.at(keep - 1) == QLatin1Char('0'))
      --keep;
    if (keep == comma + 1)
      --keep; // no decimals left: drop the comma
    number.truncate(keep);
  }
  // Only "#" before the point: a zero integer part is not written.
  if (!intPart.contains(QLatin1Char('0')) && number.startsWith(QLatin1Char('0')))
    number.remove(0, 1);
  return literal(section.left(first)) + number + literal(section.mid(last + 1));
}

} // namespace

QString FormatFloatMask(const QString& format, double value) {
  const QStringList s = sections(format);
  if (value < 0) {
    // With ",0.00;-,0.00", -1234.5 goes to the second section as 1234.5 and comes out as
    // "-1.234,50".
    if (s.size() > 1 && !s.at(1).isEmpty())
      return formatSection(s.at(1), -value);
    const QString text = formatSection(s.at(0), -value);
    // A negative value that rounds to zero shows no sign.
    const bool allZero = !text.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return allZero ? text : QLatin1Char('-') + text;
  }
  if (value == 0 && s.size() > 2 && !s.at(2).isEmpty())
    return formatSection(s.at(2), 0);
  return formatSection(s.at(0), value);
}

} // namespace quendrel::controls
