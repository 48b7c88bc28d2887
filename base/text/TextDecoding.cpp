/*
 * Turns the bytes of a text file into a QString and splits such a text into lines. DecodeText
 * looks for a byte-order mark first, then tries strict UTF-8, and falls back to the caller's code
 * page last; its result can go straight into SplitTextLines. Neither function keeps state between
 * calls.
 */
#include "base/text/TextDecoding.h"

#include <QStringDecoder>

#include <stdexcept>
#include <string>

namespace quendrel::base {

namespace {

// Decodes whole bytes at once: stateless, so a sequence cut off at the end is an error (U+FFFD),
// not a state kept for more bytes that never come.
QString decodeWhole(QStringConverter::Encoding encoding, QByteArrayView bytes) {
  QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
  return decoder(bytes);
}

} // namespace

QString DecodeText(const QByteArray& data, const char* fallback) {
  // Built before the bytes are looked at, so an unknown code page name throws even when a mark or
  // valid UTF-8 makes the fallback unnecessary.
  QStringDecoder fallbackDecoder(fallback ? fallback : "", QStringConverter::Flag::Stateless);
  if (!fallbackDecoder.isValid())
    throw std::invalid_argument(std::string("DecodeText: unknown code page ") + (fallback ? fallback : "(null)"));
  const QByteArrayView bytes(data);
  if (bytes.startsWith("\xEF\xBB\xBF"))
    return decodeWhole(QStringConverter::Utf8, bytes.sliced(3));
  if (bytes.startsWith("\xFF\xFE"))
    return decodeWhole(QStringConverter::Utf16LE, bytes.sliced(2));
  if (bytes.startsWith("\xFE\xFF"))
    return decodeWhole(QStringConverter::Utf16BE, bytes.sliced(2));
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  const QString text = utf8(bytes);
  if (!utf8.hasError())
    return text;
  return fallbackDecoder(bytes);
}

QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
      continue;
    lines << text.mid(start, i - start);
    // Takes the LF along with its CR, so "a\r\n\nb" gives "a", "" and "b" without a further empty
    // line.
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
      ++i;
    start = i + 1;
  }
  if (start < text.size())
    lines << text.mid(start);
  return lines;
}

} // namespace quendrel::base
