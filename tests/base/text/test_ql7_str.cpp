/*
 * Pins the exact results of the German text helpers: padding, trimming, comparing, number and date
 * reading, field lists, path parts and RTF stripping. Tests with plain text results hand a table
 * of named lambdas to CheckAll, and the others loop over local case tables or compare directly.
 * Several helpers differ from the Qt functions they resemble, or from each other, in trimming,
 * index base and handling of empty input, and the tables hold those differences in place.
 */
#include "base/text/ql7_str.h"

#include "base/core/DateTime.h"
#include "base/core/Exceptions.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quendrel::base;

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// One row of a table: the call is kept as a lambda and runs only when CheckAll reaches it, and the
// name labels a failure, since the lambda itself cannot be printed.
struct TextCase {
  const char* name;
  std::function<QString()> call;
  const char* expected;
};

// Uses EXPECT, so a wrong row is reported and the remaining rows still run.
void CheckAll(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases)
    EXPECT_EQ(U(c.expected), c.call()) << c.name;
}

} // namespace

TEST(ql7_str, PaddingAndCutting) {
  const QChar x = QLatin1Char('x');
  // The Auffuellen functions only fill and return a longer text whole, whereas LinksbuendigMit and
  // RechtsbuendigMit force the width. Both cut at the right end, so even the right-aligned
  // "abcdef" becomes "abcd". A sign counts towards the width, and an odd remainder goes to the
  // left when centering: "abc" in 6 leaves 3 stars, 2 before and 1 after. Width and fill character
  // change places between AuffuellenRechtsMit and AuffuellenLinksMit.
  CheckAll({
      {"AuffuellenRechts", [] { return AuffuellenRechts("ab", 4); }, "ab  "},
      {"AuffuellenRechts long", [] { return AuffuellenRechts("abcde", 4); }, "abcde"},
      {"AuffuellenLinks", [] { return AuffuellenLinks("ab", 4); }, "  ab"},
      {"AuffuellenRechtsMit", [x] { return AuffuellenRechtsMit("ab", x, 5); }, "abxxx"},
      {"AuffuellenLinksMit", [x] { return AuffuellenLinksMit("ab", 5, x); }, "xxxab"},
      {"NullenRechts", [] { return NullenRechts("7", 3); }, "700"},
      {"NullenLinks", [] { return NullenLinks("7", 3); }, "007"},
      {"IntToStr2Stellig", [] { return IntToStr2Stellig(5); }, "05"},
      {"IntToStr2Stellig minus", [] { return IntToStr2Stellig(-5); }, "-5"},
      {"IntToStr2Stellig long", [] { return IntToStr2Stellig(123); }, "123"},
      {"IntToStr4Stellig", [] { return IntToStr4Stellig(42); }, "0042"},
      {"ZeichenKette", [x] { return ZeichenKette(x, 3); }, "xxx"},
      {"ZeichenKette negative", [x] { return ZeichenKette(x, -2); }, ""},
      {"Wiederholen", [] { return Wiederholen("ab", 2); }, "abab"},
      {"Wiederholen zero", [] { return Wiederholen("ab", 0); }, ""},
      {"ZentrierenMit odd", [] { return ZentrierenMit("abc", 6, '*'); }, "**abc*"},
      {"ZentrierenMit even", [] { return ZentrierenMit("ab", 6, '*'); }, "**ab**"},
      {"Zentrieren long", [] { return Zentrieren("abcdef", 3); }, "abcdef"},
      {"LinksbuendigMit pad", [] { return LinksbuendigMit("ab", 4, '.'); }, "ab.."},
      {"LinksbuendigMit cut", [] { return LinksbuendigMit("abcdef", 4, '.'); }, "abcd"},
      {"RechtsbuendigMit pad", [] { return RechtsbuendigMit("ab", 4, '.'); }, "..ab"},
      {"RechtsbuendigMit cut", [] { return RechtsbuendigMit("abcdef", 4, '.'); }, "abcd"},
      {"Abschneiden", [] { return Abschneiden("abcdef", 2); }, "ab"},
      {"Abschneiden short", [] { return Abschneiden("ab", 5); }, "ab"},
      {"Abschneiden negative", [] { return Abschneiden("ab", -1); }, ""},
  });
}

TEST(ql7_str, TrimmingRemovesBlanksOnly) {
  // Only the blank is removed, unlike QString::trimmed(), which takes tabs and line breaks too.
  // TrimGross keeps 'ß' as one character, where QString::toUpper() would write "SS" and change the
  // length.
  CheckAll({
      {"TrimRechts", [] { return TrimRechts("  a b  "); }, "  a b"},
      {"TrimLinks", [] { return TrimLinks("  a b  "); }, "a b  "},
      {"TrimAll", [] { return TrimAll("  a b  "); }, "a b"},
      {"TrimAll keeps tabs", [] { return TrimAll("\ta\t "); }, "\ta\t"},
      {"TrimAll blanks only", [] { return TrimAll("   "); }, ""},
      {"TrimGross keeps sharp s", [] { return TrimGross(" straße "); }, "STRAßE"},
  });
  EXPECT_TRUE(isLeer("   "));
  EXPECT_TRUE(isLeer(""));
  EXPECT_FALSE(isLeer(" \t "));
}

TEST(ql7_str, CaseInsensitiveTests) {
  // Both sides are trimmed and compared without regard to case, but 'ß' never equals "ss".
  EXPECT_TRUE(isGleich(" Müller ", "MÜLLER"));
  EXPECT_TRUE(isGleich("Straße", "STRAßE"));
  EXPECT_FALSE(isGleich("Strasse", "Straße"));
  EXPECT_TRUE(isUngleich("a", "b"));
  EXPECT_TRUE(BeginntMit("Rechnung", "rech"));
  // An empty prefix does not match here, although QString::startsWith() would accept it.
  EXPECT_FALSE(BeginntMit("Rechnung", ""));
  EXPECT_FALSE(BeginntMit("Re", "Rech"));
  // Positions count from 1, so 0 is free to mean "not found", which is also the answer for an
  // empty search text.
  EXPECT_EQ(3, PosIgnoreCase("CH", "Rechnung"));
  EXPECT_EQ(0, PosIgnoreCase("xy", "Rechnung"));
  EXPECT_EQ(0, PosIgnoreCase("", "Rechnung"));

  // The prefix is trimmed before the comparison but the rest is returned as it stands, with its
  // leading blank. A missing prefix gives nullopt, so callers can tell it from a match with
  // nothing after it.
  EXPECT_EQ(std::optional<QString>(U("=5")), BeginntMitRest(" anz ", "ANZ=5"));
  EXPECT_EQ(std::optional<QString>(U(" Rest")), BeginntMitRest("key", "KEY Rest"));
  EXPECT_EQ(std::nullopt, BeginntMitRest("xyz", "KEY Rest"));
}

TEST(ql7_str, NumberTexts) {
  struct Case { const char* text; bool ganz; bool zahl; };
  // isZahl is a looser test than isGanzzahl: it accepts a lone sign, a lone point and any one
  // comma, but not a second comma, an exponent or a sign in the middle. A text that passes can
  // therefore still lack digits; StrToBetrag reads "+" as 0.
  const Case cases[] = {
      {"123", true, true},   {" -42 ", true, true}, {"+7", true, true},   {"+", false, true},
      {"-", false, true},    {"", false, false},    {"  ", false, false}, {"1-2", false, false},
      {"1,5", false, true},  {"1.234,56", false, true}, {"1,5,0", false, false}, {",5", false, true},
      {".", false, true},    {"1e3", false, false}, {"a1", false, false}, {"1 2", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ganz, isGanzzahl(U(c.text))) << c.text;
    EXPECT_EQ(c.zahl, isZahl(U(c.text))) << c.text;
  }
  // The lower bound itself counts as between.
  EXPECT_TRUE(ZahlZwischen(5, 5, 6));
  EXPECT_FALSE(ZahlZwischen(6.5, 5, 6));
  EXPECT_EQ(7, IntMax(3, 7));
  EXPECT_EQ(3, IntMin(3, 7));
}

TEST(ql7_str, ZeichenArtClassifies) {
  struct Case { char16_t c; int art; };
  // The cases sit on the borders of the classes: '@' comes just before 'A' and is 3, '[' just
  // after 'Z' and is 2, and among the high codes 'þ' (254) is 2 while 'ÿ' (255) and '€' are 3. Of
  // the letters outside ASCII, the German ones belong to class 1 and 'é' does not.
  const Case cases[] = {
      {u'0', 0}, {u'9', 0}, {u'A', 1}, {u'z', 1}, {u'Ä', 1}, {u'ß', 1}, {u'ü', 1}, {u'[', 2},
      {u'é', 2}, {u'þ', 2}, {u'ÿ', 3}, {u'@', 3}, {u' ', 3}, {u'€', 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.art, ZeichenArt(QChar(c.c))) << int(c.c);
  // An empty text yields the null character instead of an access out of range.
  EXPECT_EQ(QChar(0), ErstesZeichen(""));
  EXPECT_EQ(QChar(0), LetztesZeichen(""));
  EXPECT_EQ(QLatin1Char('a'), ErstesZeichen("ab"));
  EXPECT_EQ(QLatin1Char('b'), LetztesZeichen("ab"));
}

TEST(ql7_str, ReplacingAndCleaning) {
  // DoppelteZeichenEntfernen turns pairs into single characters in one pass and does not look at
  // its own output again, so three become two and four become two. MakeDateiname shows the same
  // effect after replacing characters: the five between a and b in "a //: b" become five
  // underscores, then three. StrErsetzen likewise goes on after each match, and an empty search
  // text changes nothing, where QString::replace() would insert between the characters.
  CheckAll({
      {"StrErsetzen", [] { return StrErsetzen("aXbXc", "X", "--"); }, "a--b--c"},
      {"StrErsetzen non-overlapping", [] { return StrErsetzen("aaaa", "aa", "b"); }, "bb"},
      {"StrErsetzen case-sensitive", [] { return StrErsetzen("aAa", "A", "b"); }, "aba"},
      {"StrErsetzen empty old", [] { return StrErsetzen("abc", "", "x"); }, "abc"},
      {"AnfuehrungszeichenErsetzen", [] { return AnfuehrungszeichenErsetzen("a \"b\""); }, "a 'b'"},
      {"OhneAnfuehrungszeichenGross", [] { return OhneAnfuehrungszeichenGross("\"groß\""); }, " GROß "},
      {"Doppelte two", [] { return DoppelteZeichenEntfernen("a;;b", ';'); }, "a;b"},
      {"Doppelte three", [] { return DoppelteZeichenEntfernen("a;;;b", ';'); }, "a;;b"},
      {"Doppelte four", [] { return DoppelteZeichenEntfernen(";;;;", ';'); }, ";;"},
      {"OhneEndzeichen", [] { return OhneEndzeichen("a;", ';'); }, "a"},
      {"OhneEndzeichen other", [] { return OhneEndzeichen("a;b", ';'); }, "a;b"},
      {"MitEndzeichen", [] { return MitEndzeichen("a", ';'); }, "a;"},
      {"MitEndzeichen present", [] { return MitEndzeichen("a;", ';'); }, "a;"},
      {"MitEndzeichen empty", [] { return MitEndzeichen("", ';'); }, ";"},
      {"OhnePraefix", [] { return OhnePraefix("RE-123", "RE-"); }, "123"},
      {"OhnePraefix case", [] { return OhnePraefix("re-123", "RE-"); }, "re-123"},
      {"Ungueltige", [] { return UngueltigeZeichenErsetzen("a.b/c:ä€é$~@", "#"); }, "a#b#c#ä€#$~@"},
      {"MakeDateiname", [] { return MakeDateiname("Rechnung 12/2021"); }, "Rechnung_12_2021"},
      {"MakeDateiname four underscores", [] { return MakeDateiname("a____b"); }, "a__b"},
      {"MakeDateiname one pass", [] { return MakeDateiname("a //: b"); }, "a___b"},
      {"MakeDateiname umlauts", [] { return MakeDateiname("Müller & Söhne"); }, "Müller__Söhne"},
  });
}

TEST(ql7_str, AnredeErsetzen) {
  // The three-letter codes are matched with their case and only the code is replaced, so name and
  // punctuation stay. The default salutation appears for a truly empty text only; a single blank
  // is kept, although isLeer would call it empty.
  CheckAll({
      {"empty", [] { return AnredeErsetzen(""); }, "Sehr geehrte Damen und Herren "},
      {"SGH", [] { return AnredeErsetzen("SGH Meier,"); }, "Sehr geehrter Herr Meier,"},
      {"SGF", [] { return AnredeErsetzen("SGF Meier"); }, "Sehr geehrte Frau Meier"},
      {"SGX", [] { return AnredeErsetzen("SGX Meier"); }, "Sehr geehrte Familie Meier"},
      {"SGE", [] { return AnredeErsetzen("SGE Meier"); }, "Sehr geehrte Eheleute Meier"},
      {"lower case stays", [] { return AnredeErsetzen("sgh"); }, "sgh"},
      {"blank is not empty", [] { return AnredeErsetzen(" "); }, " "},
  });
}

TEST(ql7_str, NummerEinsetzenAndNummerErhoehen) {
  // The position counts from 1 and is followed by the length of the old number. The new number is
  // filled with zeros to that length but never cut, so 99 grows to 100 and the text gets longer.
  // NummerErhoehen counts an unreadable or missing number as 0 and writes 1, and a position past
  // the end appends it: "AB" at 5 becomes "AB01".
  CheckAll({
      {"Einsetzen", [] { return NummerEinsetzen("RE-0041-X", 4, 4, 42); }, "RE-0042-X"},
      {"Einsetzen longer number", [] { return NummerEinsetzen("RE99X", 3, 2, 123); }, "RE123X"},
      {"Erhoehen", [] { return NummerErhoehen("RE-0041-X", 4, 4); }, "RE-0042-X"},
      {"Erhoehen carry", [] { return NummerErhoehen("A99", 2, 2); }, "A100"},
      {"Erhoehen unreadable", [] { return NummerErhoehen("A??B", 2, 2); }, "A01B"},
      {"Erhoehen empty", [] { return NummerErhoehen("", 1, 3); }, "001"},
      {"Erhoehen past end", [] { return NummerErhoehen("AB", 5, 2); }, "AB01"},
  });
}

TEST(ql7_str, FieldLists) {
  // Field numbers start at 0, unlike the text positions elsewhere in these helpers. Field 0 comes
  // back untrimmed while later fields are trimmed, and LetztesFeld also leaves a text without
  // separator untouched. A separator at the very end closes the last field and does not open an
  // empty one. AlsFeld keeps lists readable by turning separators inside the value into blanks
  // before it appends its own: " a;b " becomes "a b;".
  CheckAll({
      {"GetFeld 1", [] { return GetFeld("a; b ;c", 1); }, "b"},
      {"GetFeld 0", [] { return GetFeld("a; b ;c", 0); }, "a"},
      {"GetFeld 0 untrimmed", [] { return GetFeld(" a ;b", 0); }, " a "},
      {"GetFeld 2", [] { return GetFeld("a; b ;c", 2); }, "c"},
      {"GetFeld 3", [] { return GetFeld("a; b ;c", 3); }, ""},
      {"GetFeld negative", [] { return GetFeld("a;b", -1); }, ""},
      {"GetFeld no separator", [] { return GetFeld("abc", 0); }, "abc"},
      {"GetFeld empty field", [] { return GetFeld("a;;c", 1); }, ""},
      {"GetFeldTrenner", [] { return GetFeldTrenner("a|b|c", '|', 1); }, "b"},
      {"RestNachFeld", [] { return RestNachFeld("a; b ;c ", ';', 1); }, "b ;c"},
      {"RestNachFeld 0", [] { return RestNachFeld(" a;b", ';', 0); }, " a;b"},
      {"RestNachFeld fewer", [] { return RestNachFeld("a;b", ';', 2); }, ""},
      {"LetztesFeld", [] { return LetztesFeld("a;b; c ;", ';'); }, "c"},
      {"LetztesFeld appended", [] { return LetztesFeld("a;b; c ", ';'); }, "c"},
      {"LetztesFeld single", [] { return LetztesFeld(" abc ", ';'); }, " abc "},
      {"LetztesFeld empty", [] { return LetztesFeld("", ';'); }, ""},
      {"AlsFeld", [] { return AlsFeld(" a;b "); }, "a b;"},
      {"AlsFeldTrenner", [] { return AlsFeldTrenner("a|b", '|'); }, "a b|"},
  });
  EXPECT_EQ(5, GetFeldInt("x; 5 ;y", 1));
  EXPECT_EQ(0, GetFeldInt("x;y", 1));
  // A field that is not a number and a field that does not exist both give the default.
  EXPECT_EQ(-1, GetFeldIntDef("x;y", 1, -1));
  EXPECT_EQ(-1, GetFeldIntDef("x;y", 7, -1));
  EXPECT_EQ(12, GetFeldIntTrenner("3|12", '|', 1, 0));
  EXPECT_EQ(2, AnzahlFelder("a;b;"));
  EXPECT_EQ(3, AnzahlZeichen("a.b.c.", '.'));
}

TEST(ql7_str, HoleNaechstenParameter) {
  struct Case { const char* text; const char* item; const char* rest; };
  // Only a comma outside parentheses ends an item. In "f(g(1,2),3),4" the first comma lies two
  // levels deep and the second one level deep, so the third one splits. A closing parenthesis
  // without an opening one does not hide the comma after it, while an unclosed one takes the whole
  // remaining text.
  const Case cases[] = {
      {"a(1,2),b", "a(1,2)", "b"},
      {" x , y,z", " x ", " y,z"},
      {"f(g(1,2),3),4", "f(g(1,2),3)", "4"},
      {"abc", "abc", ""},
      {"", "", ""},
      {"a),b", "a)", "b"},
      {"(a,b", "(a,b", ""},
  };
  for (const Case& c : cases) {
    // The call removes the item and its comma from its argument, so it needs a variable of its
    // own, and the rest can be compared only after the call.
    QString text = U(c.text);
    EXPECT_EQ(U(c.item), HoleNaechstenParameter(text)) << c.text;
    EXPECT_EQ(U(c.rest), text) << c.text;
  }
}

TEST(ql7_str, TextZwischen) {
  // The result lies between the first two marks; with fewer than two it is empty.
  EXPECT_EQ(U("mitte"), TextZwischen('#', "vor#mitte#nach#x"));
  EXPECT_EQ(U(""), TextZwischen('#', "vor#nach"));
  QString text = U("vor#mitte#nach");
  // Taking the text out removes both marks with it, but a text with a single mark is left as it
  // was.
  EXPECT_EQ(U("mitte"), TextZwischenEntnehmen('#', text));
  EXPECT_EQ(U("vornach"), text);
  text = U("vor#nach");
  EXPECT_EQ(U(""), TextZwischenEntnehmen('#', text));
  EXPECT_EQ(U("vor#nach"), text);
}

TEST(ql7_str, JoiningAndSqlConditions) {
  // The SQL helpers put the blank and the keyword in front only when there is a condition, so
  // their result can be appended to a statement without a dangling WHERE or AND. Verbinden trims
  // both parts and sets the separator only between two that are not blank.
  CheckAll({
      {"Verbinden", [] { return Verbinden(" a ", " b ", ", "); }, "a, b"},
      {"Verbinden first empty", [] { return Verbinden("  ", " b ", ", "); }, "b"},
      {"Verbinden both empty", [] { return Verbinden("", " ", ", "); }, ""},
      {"SQLAnd", [] { return SQLAnd("X=1"); }, " AND X=1"},
      {"SQLAnd empty", [] { return SQLAnd(""); }, ""},
      {"SQLWhere", [] { return SQLWhere("X=1"); }, " WHERE X=1"},
      {"SQLWhere empty", [] { return SQLWhere(""); }, ""},
      {"SQLAndVerbinden", [] { return SQLAndVerbinden("A=1", "B=2"); }, "A=1 AND B=2"},
      {"SQLAndVerbinden one", [] { return SQLAndVerbinden("", "B=2"); }, "B=2"},
  });
}

TEST(ql7_str, PositionsAndWordCutting) {
  EXPECT_EQ(4, LetztePos("a.b.c", '.'));
  EXPECT_EQ(0, LetztePos("abc", '.'));
  // The last character is never taken as the separator: "Herr Meier " is cut at the blank before
  // the name, not at the one behind it. Without an earlier blank just that last character goes,
  // which is why "Meier" gives "Meie".
  CheckAll({
      {"BisLetztesZeichen", [] { return BisLetztesZeichen("a.b.c", '.'); }, "a.b."},
      {"BisLetztesZeichen none", [] { return BisLetztesZeichen("abc", '.'); }, "abc"},
      {"OhneLetztesWort", [] { return OhneLetztesWort("Herr Dr. Meier"); }, "Herr Dr. "},
      {"OhneLetztesWort trailing blank", [] { return OhneLetztesWort("Herr Meier "); }, "Herr "},
      {"OhneLetztesWort one word", [] { return OhneLetztesWort("Meier"); }, "Meie"},
      {"OhneLetztesWort empty", [] { return OhneLetztesWort(""); }, ""},
      {"OhneLetztesWortTrenner", [] { return OhneLetztesWortTrenner("Bad-Homburg"); }, "Bad-"},
      {"OhneLetztesWortTrenner comma", [] { return OhneLetztesWortTrenner("a,b;c"); }, "a,b;"},
  });
}

TEST(ql7_str, FileNameParts) {
  // Both slash and backslash count as folder separators, and a dot counts as the start of an
  // extension only after the last of them. MitBackslash appends a slash, accepts either kind at
  // the end, and leaves an empty path empty so that it does not turn into the root folder. In
  // DateinameAusPfad a slash takes precedence: "a\b/c\d.txt" gives "c\d.txt", and the backslash
  // splits only when there is no slash. UebergeordnetesVerzeichnis drops the file name and one
  // more folder.
  CheckAll({
      {"MitBackslash", [] { return MitBackslash("/home/a"); }, "/home/a/"},
      {"MitBackslash present", [] { return MitBackslash("/home/a/"); }, "/home/a/"},
      {"MitBackslash backslash", [] { return MitBackslash("Briefpapier\\"); }, "Briefpapier\\"},
      {"MitBackslash empty", [] { return MitBackslash(""); }, ""},
      {"Dateipfad", [] { return Dateipfad("/home/a/datei.txt"); }, "/home/a/"},
      {"Dateipfad backslash", [] { return Dateipfad("Vorlagen\\Brief.vor"); }, "Vorlagen\\"},
      {"Dateipfad none", [] { return Dateipfad("datei.txt"); }, ""},
      {"DateinameOhneExt", [] { return DateinameOhneExt("/a.b/datei.tar.gz"); }, "datei.tar"},
      {"DateinameOhneExt no ext", [] { return DateinameOhneExt("/a.b/datei"); }, "datei"},
      {"DateiErweiterung", [] { return DateiErweiterung("/a/datei.PDF"); }, ".PDF"},
      {"DateiErweiterung dot in folder", [] { return DateiErweiterung("/a.b/datei"); }, ""},
      {"BisLetztemTrenner", [] { return BisLetztemTrenner("a:b/c.d", ":/"); }, "a:b/"},
      {"BisLetztemTrenner none", [] { return BisLetztemTrenner("abc", ":/"); }, ""},
      {"NachLetztemTrenner", [] { return NachLetztemTrenner("a:b/c.d", ":/"); }, "c.d"},
      {"NachLetztemTrenner none", [] { return NachLetztemTrenner("abc", ":/"); }, "abc"},
      {"DateinameAusPfad slash", [] { return DateinameAusPfad("a\\b/c\\d.txt"); }, "c\\d.txt"},
      {"DateinameAusPfad backslash", [] { return DateinameAusPfad("a\\b\\d.txt"); }, "d.txt"},
      {"Uebergeordnet", [] { return UebergeordnetesVerzeichnis("/home/a/b/datei.txt"); }, "/home/a/"},
      {"Uebergeordnet backslash", [] { return UebergeordnetesVerzeichnis("x\\y\\z.vor"); }, "x\\"},
  });
}

TEST(ql7_str, IntegerTexts) {
  struct Case { const char* text; int def; int expected; };
  // Hexadecimal texts may fill all 32 bits, so $FFFFFFFF is -1, while a decimal text beyond the
  // int range gives the default. The default in that row is 0, to keep it apart from the -1 that
  // was read. The smallest int is written as a subtraction because the literal 2147483648 does not
  // fit an int.
  const Case cases[] = {
      {" 42 ", -1, 42},           {"-17", 0, -17},        {"+5", 0, 5},
      {"", -1, -1},               {"abc", -1, -1},        {"12a", -1, -1},
      {"2147483647", 0, 2147483647}, {"2147483648", -1, -1}, {"-2147483648", 0, -2147483647 - 1},
      {"$FF", 0, 255},            {"0x10", 0, 16},        {"$FFFFFFFF", 0, -1},
      {"$", -1, -1},              {"-", -1, -1},          {"1,5", -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, StrToIntDefTrim(U(c.text), c.def)) << c.text;
}

TEST(ql7_str, GanzzahlDefNeverThrows) {
  struct Case { const char* text; int expected; };
  // Blanks around the number are allowed as in StrToIntDefTrim, but hexadecimal texts are not.
  const Case cases[] = {
      {"12", 12}, {" -3 ", -3}, {"+", 99}, {"-", 99}, {"", 99}, {"$10", 99}, {"99999999999", 99}, {"1.0", 99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, GanzzahlDef(U(c.text), 99)) << c.text;
}

TEST(ql7_str, DezimalzahlDefTakesOnlyPlainDecimals) {
  struct Case { const char* text; int expected; };
  // The strictest of the three readers: blanks give the default too, and so does U+0661, an Arabic
  // digit that QChar::isDigit() would accept.
  const Case cases[] = {
      {"12", 12}, {"-3", -3}, {"+5", 5}, {" 4", 99}, {"4 ", 99}, {"+", 99}, {"", 99}, {"0x10", 99}, {"$10", 99},
      {"2147483647", 2147483647}, {"2147483648", 99}, {"1,0", 99}, {"\u0661", 99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, DezimalzahlDef(U(c.text), 99)) << c.text;
}

TEST(ql7_str, StrToBetragReadsGermanAmounts) {
  struct Case { const char* text; double expected; };
  // Points are dropped as thousands marks wherever they stand, so "1.5" is 15 and only the comma
  // starts the decimals. Unreadable texts give 0, which a caller cannot tell from a real zero
  // amount.
  const Case cases[] = {
      {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {" -12,5 ", -12.5}, {"+3", 3.0}, {"", 0.0},
      {"+", 0.0},            {"-", 0.0},           {"abc", 0.0},       {"1,2,3", 0.0}, {"1.000.000", 1000000.0},
      {",5", 0.5},           {"1.5", 15.0},        {"1e400", 0.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.expected, StrToBetrag(U(c.text))) << c.text;
  // The raw value counts ten-thousandths: 1234.56 is 12345600. Half a unit, 0.00005, rounds up to
  // 1, and an amount too large for the type becomes zero.
  EXPECT_EQ(Currency::FromRaw(12345600), StrToCurrency("1.234,56"));
  EXPECT_EQ(Currency::FromRaw(1), StrToCurrency("0,00005"));
  EXPECT_EQ(Currency(), StrToCurrency("1000000000000000000"));
}

TEST(ql7_str, NumberFormats) {
  // Sizes change to the next unit at a full 1024, so 1023 stays in bytes, and 3 << 29 is one and a
  // half times 2^30. GB is the largest unit used here, hence 2.000,00 GB. The LL suffix is needed
  // because 2000 << 30 would overflow an int. IntAsTausender fills to six characters and lets
  // longer numbers run over.
  CheckAll({
      {"IntAsTausender", [] { return IntAsTausender(1234); }, " 1.234"},
      {"IntAsTausender big", [] { return IntAsTausender(1234567); }, "1.234.567"},
      {"FloatAsN", [] { return FloatAsN(1234.565); }, "1.234,57"},
      {"FloatAsN negative", [] { return FloatAsN(-0.5); }, "-0,50"},
      {"FloatAs10_2N", [] { return FloatAs10_2N(12.3); }, "     12,30"},
      {"FloatAsNLeer zero", [] { return FloatAsNLeer(0); }, ""},
      {"FloatAsNLeer", [] { return FloatAsNLeer(2); }, "2,00"},
      {"IntToStrLeer", [] { return IntToStrLeer(0); }, ""},
      {"IntAsStringLeer", [] { return IntAsStringLeer(-4); }, "-4"},
      {"IntAsStringOhneNull", [] { return IntAsStringOhneNull(7); }, "7"},
      {"Groesse GB", [] { return GroesseAsString(3LL << 29); }, "1,50 GB"},
      {"Groesse MB", [] { return GroesseAsString(1LL << 20); }, "1,00 MB"},
      {"Groesse KB", [] { return GroesseAsString(1536); }, "1,50 KB"},
      {"Groesse Byte", [] { return GroesseAsString(1023); }, "1023 Byte"},
      {"Groesse zero", [] { return GroesseAsString(0); }, "0 Byte"},
      {"Groesse negative", [] { return GroesseAsString(-1); }, "??? Byte"},
      {"Groesse thousands", [] { return GroesseAsString(2000LL << 30); }, "2.000,00 GB"},
  });
}

TEST(ql7_str, YesAndNoWords) {
  // In janein, 1 and 0 are the answers JaNeinDef must give, and -1 marks a text it does not know,
  // for which the default comes back. "yes" and "1" are such texts although isJa accepts them.
  struct Case { const char* text; bool ja; int janein; };
  const Case cases[] = {
      {"J", true, 1},     {"ja", true, 1},      {"True", true, 1},   {"wahr", true, 1},
      {"yes", true, -1},  {"1", true, -1},      {"N", false, 0},     {"nein", false, 0},
      {"FALSE", false, 0}, {"falsch", false, 0}, {" J", false, -1},  {"", false, -1},
      {"0", false, -1},   {"jä", false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ja, isJa(U(c.text))) << c.text;
    EXPECT_EQ(c.ja, isJaWert(U(c.text))) << c.text;
    if (c.janein >= 0) {
      // Passes the opposite of the expected answer as default, so falling back to it would fail
      // the test.
      EXPECT_EQ(c.janein == 1, JaNeinDef(U(c.text), c.janein != 1)) << c.text;
    } else {
      EXPECT_TRUE(JaNeinDef(U(c.text), true)) << c.text;
      EXPECT_FALSE(JaNeinDef(U(c.text), false)) << c.text;
    }
  }
  EXPECT_EQ(U("Ja"), JaNein(true));
  EXPECT_EQ(U("Nein"), JaNein(false));
  EXPECT_EQ(U("J"), JN(true));
  EXPECT_EQ(U("N"), IntToJN(0));
  EXPECT_EQ(U("J"), IntToJN(-3));
  EXPECT_TRUE(IntToBool(2));
  EXPECT_EQ(1, BoolToInt(true));
  EXPECT_EQ(0, BoolToInt(false));
  EXPECT_EQ(U("1"), WahrAsString());
}

TEST(ql7_str, TextToDatum) {
  const TDateTime d = EncodeDate(2021, 3, 4);
  // A default of 0 means that there is none: an empty or invalid text then throws, while any other
  // default is returned in its place. Valid texts never touch the default.
  EXPECT_THROW(TextToDatum("", 0), EConvertError);
  EXPECT_THROW(TextToDatum("31.02.2021", 0), EConvertError);
  EXPECT_EQ(5.0, TextToDatum("", 5));
  EXPECT_EQ(5.0, TextToDatum("  ", 5));
  EXPECT_EQ(5.0, TextToDatum("kein Datum", 5));
  EXPECT_EQ(d, TextToDatum("04.03.2021", 0));
  EXPECT_EQ(d, TextToDatum(" 4.3.2021 ", 7));
  EXPECT_THROW(TextToDatum("04.03.2021 10:00", 0), EConvertError);

  // The whole part of a TDateTime counts days and the fraction is the time of day, so noon adds
  // 0.5.
  EXPECT_EQ(d + 0.5, TextToDatumZeit("04.03.2021 12:00", 0));
  EXPECT_EQ(d, TextToDatumZeit("04.03.2021", 0));
  EXPECT_EQ(3.0, TextToDatumZeit("", 3));
  EXPECT_EQ(3.0, TextToDatumZeit("04.13.2021", 3));

  EXPECT_TRUE(isDatum("04.03.2021"));
  EXPECT_FALSE(isDatum(""));
  EXPECT_FALSE(isDatum("30.02.2021"));
  EXPECT_FALSE(isDatum("abc"));
}

TEST(ql7_str, DatumAsSQL) {
  // The time, here 18:00 as 0.75, is left out, and the year always has four digits. The quote
  // comes from the caller and is set on both sides.
  EXPECT_EQ(U("\"2021/03/04\""), DatumAsSQL("\"", EncodeDate(2021, 3, 4) + 0.75));
  EXPECT_EQ(U("0099/12/31"), DatumAsSQL("", EncodeDate(99, 12, 31)));
}

TEST(ql7_str, DocumentTexts) {
  // IbanGruppiert joins six groups with five blanks even when the later groups are empty, which
  // leaves four blanks after "DE89 37". GlaeubigerIdGruppiert cuts after 4, 3, 3, 4 and 4
  // characters, appends what remains as a last group, and ends without trailing blanks.
  CheckAll({
      {"Iban", [] { return IbanGruppiert("DE89370400440532013000"); }, "DE89 3704 0044 0532 0130 00"},
      {"Iban short", [] { return IbanGruppiert("DE8937"); }, "DE89 37    "},
      {"GlaeubigerId", [] { return GlaeubigerIdGruppiert("DE98ZZZ09999999999"); }, "DE98 ZZZ 099 9999 9999"},
      {"GlaeubigerId long", [] { return GlaeubigerIdGruppiert("DE98ZZZ09999999999XY"); },
       "DE98 ZZZ 099 9999 9999 XY"},
      {"GlaeubigerId short", [] { return GlaeubigerIdGruppiert("DE98Z"); }, "DE98 Z"},
  });
}

TEST(ql7_str, RTFtoText) {
  // Groups inside the outer one are skipped whole, which removes the font table. A control word
  // takes the one blank after it, so of the two after \b0 one remains, and a word still pending at
  // the end has no effect. Raw line breaks are ignored; only \par writes one. The literal with
  // \x7f is split because the following c would otherwise be read as a further hex digit.
  CheckAll({
      {"umlaut and par",
       [] { return RTFtoText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Gr\\'fc\\'dfe\\par\r\n M\\'e4rz}"); },
       "Grüße\r\nMärz"},
      {"nested groups skipped", [] { return RTFtoText("{\\rtf1 a{\\*\\x {b} c}d}"); }, "ad"},
      {"blank after word dropped", [] { return RTFtoText("{\\b fett\\b0  normal}"); }, "fett normal"},
      {"other control words", [] { return RTFtoText("{\\rtf1 \\'a7 5\\tab x}"); }, "§ 5x"},
      {"pending word at end dropped", [] { return RTFtoText("ab\\par"); }, "ab"},
      {"non-ascii dropped", [] { return RTFtoText("{\\rtf1 a\tb\x7f" "c}"); }, "abc"},
      {"plain text", [] { return RTFtoText("Hallo Welt"); }, "Hallo Welt"},
      {"other hex", [] { return RTFtoText("{\\rtf1 a\\'e9b}"); }, "ab"},
  });
}

TEST(ql7_str, InfoDialogShowsInformationBox) {
  // Must exist before the call, since it records the message box that InfoDialog would otherwise
  // show.
  quendrel::test::RecordingUi ui;
  EXPECT_EQ(MsgResult::Ok, InfoDialog("Fertig."));
  // Stops here when no box was recorded, because the next lines index the first one.
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(MsgKind::Information, ui.boxes[0].kind);
  EXPECT_EQ(MsgButtons::Ok, ui.boxes[0].buttons);
  EXPECT_EQ(U("Fertig."), ui.boxes[0].text);
  EXPECT_EQ(0, ui.beeps);
}
