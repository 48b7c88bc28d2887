/*
 * Turns texts into upper-case hex digits and back in two ways. The Hex pair is a plain xor with
 * the repeated key, while the Scramble pair is a chain in which each output byte feeds the next
 * step. KeyByte and HexValue serve both decoders, but an empty key passes the text through in the
 * first pair and throws in the second.
 */
#include "base/text/ql7_scramble.h"

#include "base/core/Exceptions.h"

#include <QRandomGenerator>

namespace quendrel::base {

namespace {

int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  return -1;
}

QString Hex2(int byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); }

// The key's character codes are used as bytes, so every step stays one byte and two hex digits.
int KeyByte(const QString& key, qsizetype index) { return key[index % key.size()].unicode() & 0xFF; }

void RequireKey(const QString& key) {
  if (key.isEmpty())
    throw Exception(QStringLiteral("Zum Verschlüsseln des Kennworts fehlt der Schlüssel."));
}

} // namespace

QString VerschluesselnHex(const QString& text, const QString& schluessel) {
  if (schluessel.isEmpty())
    return text;
  QString out;
  out.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size(); ++i)
    out += Hex2((text[i].unicode() ^ schluessel[i % schluessel.size()].unicode()) & 0xFF);
  return out;
}

QString EntschluesselnHex(const QString& hex, const QString& schluessel) {
  if (schluessel.isEmpty())
    return hex;
  // Checked for the whole text first, so HexValue cannot give -1 in the loop below.
  for (QChar c : hex)
    if (HexValue(c) < 0)
      return QString();
  QString out;
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    const int byte = HexValue(hex[i]) * 16 + HexValue(hex[i + 1]);
    out += QChar(char16_t(byte ^ KeyByte(schluessel, i / 2)));
  }
  return out;
}

QString ScrambleText(const QString& text, const QString& key) {
  RequireKey(key);
  // A generator of its own: the seed must not depend on, nor disturb, any other random numbers.
  QRandomGenerator generator(QRandomGenerator::system()->generate());
  return ScrambleText(text, key, std::uint8_t(generator.bounded(256)));
}

QString ScrambleText(const QString& text, const QString& key, std::uint8_t seed) {
  RequireKey(key);
  if (text.isEmpty())
    return QString();
  int s = seed;
  QString out = Hex2(s);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // The sum mod 255 is at most 254 and the key a byte, so s stays within two hex digits. Seed
    // 250, "A" (65) and key "K" (75): 315 mod 255 = 60, xor 75 = 119, giving "FA77".
    s = ((s + text[i].unicode()) % 255) ^ KeyByte(key, i);
    out += Hex2(s);
  }
  return out;
}

QString UnscrambleText(const QString& text, const QString& key) {
  RequireKey(key);
  if (text.isEmpty())
    return QString();
  auto pair = [&text](qsizetype i) {
    const int hi = HexValue(text[i]), lo = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    if (hi < 0 || lo < 0)
      throw EConvertError(QStringLiteral("'%1' ist kein gültiger Hexadezimalwert").arg(text.mid(i, 2)));
    return hi * 16 + lo;
  };
  int s = pair(0);
  QString out;
  for (qsizetype i = 2; i + 1 < text.size(); i += 2) {
    const int b = pair(i);
    const int c = b ^ KeyByte(key, i / 2 - 1);
    // Undoes the mod 255, adding 255 back after a wrap. For "FA77" and key "K", c is 60 and s is
    // 250, so 60 - 250 + 255 = 65, "A".
    out += QChar(char16_t(s < c ? c - s : c - s + 255));
    // The chain runs over the scrambled byte, not the decoded character.
    s = b;
  }
  return out;
}

} // namespace quendrel::base
