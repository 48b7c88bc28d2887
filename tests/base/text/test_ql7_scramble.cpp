/*
 * Checks two keyed text-to-hex codings against fixed vectors and round trips. The Hex pair XORs
 * characters with the key, while ScrambleText writes a seed byte first and chains each result into
 * the next character, so UnscrambleText needs the key but not the seed. An empty key leaves the
 * text unchanged in the first pair and throws in the second.
 */
#include "base/text/ql7_scramble.h"

#include "base/core/Exceptions.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace quendrel::base;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Every character from 1 to 254 once, and a few repeated.
QString Latin1Sample() {
  QString text;
  // Leaves out 0 and 255, which coincide in ScrambleText's sums modulo 255.
  for (char16_t c = 1; c < 255; ++c)
    text += QChar(c);
  return text + U("Kennwort äöü ß");
}

} // namespace

TEST(ql7_scramble, HexFixedVectorAndRoundTrip) {
  EXPECT_EQ(U("2A0908"), VerschluesselnHex("Abc", "k"));
  EXPECT_EQ(U("Abc"), EntschluesselnHex("2A0908", "k"));
  EXPECT_EQ(U("Abc"), EntschluesselnHex("2a0908", "k"));
  QString alle;
  for (char16_t c = 0; c < 256; ++c)
    alle += QChar(c);
  for (const char* key : {"k", "Schlüssel", "ab"})
    EXPECT_EQ(alle, EntschluesselnHex(VerschluesselnHex(alle, U(key)), U(key))) << key;
}

TEST(ql7_scramble, HexEdgeCases) {
  EXPECT_EQ(U("geheim"), VerschluesselnHex("geheim", ""));
  EXPECT_EQ(U("2A09"), EntschluesselnHex("2A09", ""));
  EXPECT_EQ(U(""), EntschluesselnHex("2A0G08", "k"));
  EXPECT_EQ(U(""), EntschluesselnHex("2A 09", "k"));
  EXPECT_EQ(U("Ab"), EntschluesselnHex("2A090", "k"));
  EXPECT_EQ(U(""), VerschluesselnHex("", "k"));
}

TEST(ql7_scramble, ScrambleFixedVectors) {
  // The seed 10 comes first. Then 'A' 41 + 10 = 51, XOR 'x' 78 gives 29; 'b' 62 + 29 = 8B, XOR 'y'
  // 79 gives F2; 'c' 63 + F2 = 155, modulo 255 is 56, XOR 'x' gives 2E.
  EXPECT_EQ(U("1029F22E"), ScrambleText("Abc", "xy", 0x10));
  EXPECT_EQ(U("FF2CF40B1CFA071EF77030"), ScrambleText(U("Kennwort ä"), "geheim", 255));
  EXPECT_EQ(U("Abc"), UnscrambleText("1029F22E", "xy"));
  EXPECT_EQ(U("Abc"), UnscrambleText("1029f22e", "xy"));
  EXPECT_EQ(U("Kennwort ä"), UnscrambleText("FF2CF40B1CFA071EF77030", "geheim"));
}

TEST(ql7_scramble, ScrambleRoundTripsForEverySeed) {
  const QString text = Latin1Sample();
  for (int seed = 0; seed < 256; ++seed)
    ASSERT_EQ(text, UnscrambleText(ScrambleText(text, "qlx", std::uint8_t(seed)), "qlx")) << seed;
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(text, UnscrambleText(ScrambleText(text, U("Schlüssel")), U("Schlüssel")));
}

TEST(ql7_scramble, ScrambleDiffersBetweenCalls) {
  QStringList ergebnisse;
  for (int i = 0; i < 20; ++i)
    ergebnisse << ScrambleText("Kennwort", "key");
  ergebnisse.removeDuplicates();
  EXPECT_GT(ergebnisse.size(), 1);
}

TEST(ql7_scramble, KeyAboveByteRangeKeepsTwoDigitsPerCharacter) {
  const QString key = U("€uro");
  const QString scrambled = ScrambleText("Kennwort", key, 200);
  // The seed takes a pair of digits too, and '€' in the key must not widen a pair.
  EXPECT_EQ(2 * (8 + 1), scrambled.size());
  EXPECT_EQ(U("Kennwort"), UnscrambleText(scrambled, key));
}

TEST(ql7_scramble, EmptyTextsAndKeys) {
  EXPECT_EQ(U(""), ScrambleText("", "key"));
  EXPECT_EQ(U(""), UnscrambleText("", "key"));
  EXPECT_THROW(ScrambleText("geheim", ""), Exception);
  EXPECT_THROW(ScrambleText("geheim", "", 1), Exception);
  EXPECT_THROW(UnscrambleText("1029F22E", ""), Exception);
  EXPECT_THROW(UnscrambleText("10ZZ", "xy"), EConvertError);
  EXPECT_EQ(U("Abc"), UnscrambleText("1029F22E2", "xy")) << "a last unpaired digit is ignored";
}
