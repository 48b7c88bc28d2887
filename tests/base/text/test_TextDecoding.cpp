/*
 * Checks how raw bytes become a QString and how text is cut into lines. A byte order mark chooses
 * the encoding; without one the bytes are taken as UTF-8, and the named fallback decodes them only
 * if they are not valid UTF-8. The cases sit in tables, and a failing row reports its name or its
 * text.
 */
#include "base/text/TextDecoding.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quendrel::base;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// UTF-16 data holds zero bytes. QByteArray built from a bare pointer would stop at the first one,
// so the size is passed.
QByteArray B(const char* bytes, qsizetype size) { return QByteArray(bytes, size); }

// The fallbacks the program's readers use: file lists, the connection config file, the INI file.
const char* const Latin1 = "ISO-8859-1";
const char* const Ansi = "Windows-1252";
const char* const Utf8 = "UTF-8";

} // namespace

TEST(TextDecoding, MarksSelectTheEncodingAndTheFallbackServesOnlyBrokenUtf8) {
  struct Case {
    const char* name;
    QByteArray data;
    const char* fallback;
    QString expected;
  };
  const QString gruesse = U("Grüße");
  // Literals are split where a hex digit follows an escape, or C++ would read the e of Grüße into
  // \x9F. The byte 0x80 tells the fallbacks apart: ISO-8859-1 makes it U+0080, Windows-1252 the
  // euro sign. Broken input after a mark becomes U+FFFD.
  const Case cases[] = {
      {"UTF-8 mark", QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e"), Ansi, gruesse},
      {"UTF-8 mark, broken byte after it", QByteArray("\xEF\xBB\xBF" "a\xFC" "b"), Latin1, U("a\xEF\xBF\xBD" "b")},
      {"UTF-16 LE mark", B("\xFF\xFEG\0r\0\xFC\0\xDF\0" "e\0", 12), Latin1, gruesse},
      {"UTF-16 BE mark", B("\xFE\xFF\0G\0r\0\xFC\0\xDF\0" "e", 12), Latin1, gruesse},
      {"UTF-16 LE mark, odd last byte", B("\xFF\xFEG\0r", 5), Ansi, U("G\xEF\xBF\xBD")},
      {"UTF-16 LE mark, Latin-1 fallback unused", B("\xFF\xFE\xAC\x20", 4), Latin1, U("€")},
      {"valid UTF-8, no mark", QByteArray("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"), Latin1, U("Grüße €")},
      {"no mark, Latin-1 fallback", QByteArray("Gr\xFC\xDF" "e \x80"), Latin1, gruesse + U(" \xC2\x80")},
      {"no mark, Windows-1252 fallback", QByteArray("Gr\xFC\xDF" "e \x80"), Ansi, U("Grüße €")},
      {"no mark, UTF-8 fallback", QByteArray("Gr\xFC\xDF" "e"), Utf8, U("Gr\xEF\xBF\xBD\xEF\xBF\xBD" "e")},
      // A lead byte at the very end is no unfinished UTF-8 sequence: the file ends there.
      {"no mark, last byte a Latin-1 letter", QByteArray("Caf\xE9"), Latin1, U("Café")},
      {"no mark, last byte a Windows-1252 letter", QByteArray("Caf\xE9"), Ansi, U("Café")},
      {"empty, Latin-1", QByteArray(), Latin1, QString()},
      {"empty, Windows-1252", QByteArray(), Ansi, QString()},
      {"empty, UTF-8", QByteArray(), Utf8, QString()},
      {"UTF-8 mark alone", QByteArray("\xEF\xBB\xBF"), Latin1, QString()},
      {"UTF-16 LE mark alone", QByteArray("\xFF\xFE"), Latin1, QString()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, DecodeText(c.data, c.fallback)) << c.name;
}

TEST(TextDecoding, UnknownFallbackIsRefused) {
  // The byte a is valid UTF-8 and needs no fallback, yet the name is still checked.
  EXPECT_THROW(DecodeText(QByteArray("a"), "Keine-Codepage-4711"), std::invalid_argument);
  EXPECT_THROW(DecodeText(QByteArray("a"), nullptr), std::invalid_argument);
}

TEST(TextDecoding, SplitTextLinesEndsLinesAtEveryBreakAndDropsOnlyTheFinalOne) {
  struct Case {
    const char* text;
    QStringList expected;
  };
  // CR LF is one break, a lone CR or LF is one each, so a\r\r\n gives a and an empty line. A break
  // closes a line without opening another: the empty text has no lines, a single \n has one.
  const Case cases[] = {
      {"", {}},
      {"a", {U("a")}},
      {"a\n", {U("a")}},
      {"a\r\nb\rc\nd", {U("a"), U("b"), U("c"), U("d")}},
      {"\n", {QString()}},
      {"\r\n\r\n", {QString(), QString()}},
      {"a\n\n", {U("a"), QString()}},
      {"a\r\r\n", {U("a"), QString()}},
      {"\n\rx", {QString(), QString(), U("x")}},
      {" a \t\nb ", {U(" a \t"), U("b ")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, SplitTextLines(U(c.text))) << '"' << c.text << '"';
}
