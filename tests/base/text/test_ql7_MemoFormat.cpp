/*
 * Checks the formatting of memo output, where one list of values separated by semicolons is turned
 * into three forms: plain text in padded columns, HTML, and rows with bars between the cells.
 * SetPrintTabsX or MemoStartSpalten supplies the column set, the WertlisteX functions build value
 * lists from typed values, and PrintlnXZeile turns both into a row. Paragraphs take a similar path
 * through PrintlnAbsatz, with a line width in place of columns. The remaining tests cover the
 * helpers for entities, durations, progress marks and start arguments.
 */
#include "base/text/ql7_MemoFormat.h"

#include "base/core/DateTime.h"

#include <gtest/gtest.h>

namespace quendrel::base {
namespace {

QString Blanks(int n) { return QString(n, QLatin1Char(' ')); }

// --- Column sets ----------------------------------------------------------------------------

struct SpaltenFall {
  const char* weite;
  const char* ausrichtung;
  int anzahl;
  int gesamt;
};

TEST(MemoFormat, SetPrintTabsXCountsColumnsBySemicolonsAndSumsWidthPlusOne) {
  // Each column adds its width plus one for the blank behind it: 20;40; gives 21 + 41 = 62. The
  // number of columns follows the longer of the two lists, and a missing or unreadable width
  // counts as 20, so three alignments without widths give 3 * 21 = 63.
  const SpaltenFall faelle[] = {
      {"20;40;", "L;L;", 2, 62},
      {"60;", "", 1, 61},
      {"40;20", "L;", 1, 41},   // no final ";": the second width is not a column
      {"x;", "", 1, 21},        // not a number: 20
      {"", "L;R;C;", 3, 63},    // alignments alone make columns of 20
      {"", "", 0, 0},
  };
  for (const SpaltenFall& f : faelle) {
    // The first operand has to be a std::string, since two plain character pointers cannot be
    // joined with +.
    SCOPED_TRACE(std::string(f.weite) + " / " + f.ausrichtung);
    const TMemoSpalten s = SetPrintTabsX(QString::fromUtf8(f.weite), QString::fromUtf8(f.ausrichtung));
    EXPECT_EQ(s.TabsAnz, f.anzahl);
    EXPECT_EQ(s.TabsGesamtWeite, f.gesamt);
  }
}

TEST(MemoFormat, StartColumnsAreFortyLeftTwentyRightWithLinesOfEighty) {
  const TMemoSpalten s = MemoStartSpalten();
  EXPECT_EQ(s.TabsXWeite, QStringLiteral("40;20;"));
  EXPECT_EQ(s.TabsXAusrichtung, QStringLiteral("L;R;"));
  EXPECT_EQ(s.TabsAnz, 2);
  // The start set carries a line width of its own. Summed as in SetPrintTabsX, its columns would
  // give only 41 + 21 = 62.
  EXPECT_EQ(s.TabsGesamtWeite, 80);
}

// --- Table rows -----------------------------------------------------------------------------

struct ZeilenFall {
  const char* name;
  TMemoSpalten spalten;
  QString werte;
  // Expected plain text, including the one blank that follows each cell, the last one too.
  QString memo;
  QString html;
  // Expected row with bars. It pads cells like the memo but does not cut them, so a long value
  // pushes the later bars to the right.
  QString brannik;
};

TEST(MemoFormat, PrintlnXGoldenRows) {
  // The number of cells follows the values, not the columns: an empty list still gives one cell,
  // and a field beyond the last column gets width 20, left aligned. When centring leaves an odd
  // number of blanks, the extra one goes in front: ab in width 5 has two before and one behind. Z
  // and C both centre, while a lower-case r does not align right.
  const ZeilenFall faelle[] = {
      {"empty value list under the start columns", MemoStartSpalten(), QString(), Blanks(41),
       QStringLiteral("<tr><td></td></tr>"), QLatin1Char('|') + Blanks(40) + QLatin1Char('|')},
      {"right cell cut in the memo, whole in Brannik", SetPrintTabsX(QStringLiteral("5;"), QStringLiteral("R;")),
       QStringLiteral("abcdefg"), QStringLiteral("abcde "), QStringLiteral("<tr><td>abcdefg</td></tr>"),
       QStringLiteral("|abcdefg|")},
      {"centred cell never cut", SetPrintTabsX(QStringLiteral("5;"), QStringLiteral("C;")),
       QStringLiteral("abcdefg"), QStringLiteral("abcdefg "), QStringLiteral("<tr><td>abcdefg</td></tr>"),
       QStringLiteral("|abcdefg|")},
      {"left, right, centred", SetPrintTabsX(QStringLiteral("3;3;3;"), QStringLiteral("L;R;C;")),
       QStringLiteral("a;b;c"), QStringLiteral("a   ") + QStringLiteral("  b ") + QStringLiteral(" c  "),
       QStringLiteral("<tr><td>a</td><td>b</td><td>c</td></tr>"), QStringLiteral("|a  |  b| c |")},
      {"final semicolon changes nothing", SetPrintTabsX(QStringLiteral("3;3;3;"), QStringLiteral("L;R;C;")),
       QStringLiteral("a;b;c;"), QStringLiteral("a   ") + QStringLiteral("  b ") + QStringLiteral(" c  "),
       QStringLiteral("<tr><td>a</td><td>b</td><td>c</td></tr>"), QStringLiteral("|a  |  b| c |")},
      {"first field keeps its leading blank, later ones are trimmed",
       SetPrintTabsX(QStringLiteral("4;4;"), QStringLiteral("L;L;")), QStringLiteral(" a;  b  ;"),
       QStringLiteral(" a   b    "), QStringLiteral("<tr><td> a</td><td>b</td></tr>"),
       QStringLiteral("| a  |b   |")},
      {"centring starts in front", SetPrintTabsX(QStringLiteral("5;6;"), QStringLiteral("Z;C;")),
       QStringLiteral("ab;ab"), QStringLiteral("  ab ") + QStringLiteral(" ") + QStringLiteral("  ab  ") + QStringLiteral(" "),
       QStringLiteral("<tr><td>ab</td><td>ab</td></tr>"), QStringLiteral("|  ab |  ab  |")},
      {"lower-case r is left", SetPrintTabsX(QStringLiteral("4;"), QStringLiteral("r;")), QStringLiteral("ab"),
       QStringLiteral("ab   "), QStringLiteral("<tr><td>ab</td></tr>"), QStringLiteral("|ab  |")},
      {"left cell cut to its width", SetPrintTabsX(QStringLiteral("3;"), QStringLiteral("L;")),
       QStringLiteral("abcdef"), QStringLiteral("abc "), QStringLiteral("<tr><td>abcdef</td></tr>"),
       QStringLiteral("|abcdef|")},
      {"extra field takes width 20, left", SetPrintTabsX(QStringLiteral("5;"), QStringLiteral("R;")),
       QStringLiteral("x;y"), QStringLiteral("    x ") + QStringLiteral("y") + Blanks(20),
       QStringLiteral("<tr><td>x</td><td>y</td></tr>"), QStringLiteral("|    x|y") + Blanks(19) + QLatin1Char('|')},
      {"cells encoded in HTML only", SetPrintTabsX(QStringLiteral("6;"), QStringLiteral("L;")),
       QStringLiteral("<b>&"), QStringLiteral("<b>&   "), QStringLiteral("<tr><td>&lt;b&gt;&amp;</td></tr>"),
       QStringLiteral("|<b>&  |")},
  };
  for (const ZeilenFall& f : faelle) {
    SCOPED_TRACE(f.name);
    const TMemoTabellenZeile z = PrintlnXZeile(f.spalten, f.werte);
    EXPECT_EQ(z.Memo, f.memo);
    EXPECT_EQ(z.HTML, f.html);
    EXPECT_EQ(z.Brannik, f.brannik);
  }
}

TEST(MemoFormat, RowWhoseCellsFitIsExactlyTheTotalWidth) {
  // The widths give 21 + 41 = 62 characters. With the last column right aligned, Wert ends at the
  // edge of its cell, so the closing blank checked below can only be the one added behind the
  // cell.
  const TMemoSpalten s = SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;R;"));
  const QString memo = PrintlnXZeile(s, QStringLiteral("Name;Wert;")).Memo;
  EXPECT_EQ(memo.size(), s.TabsGesamtWeite);
  EXPECT_TRUE(memo.endsWith(QLatin1Char(' ')));
}

// --- Typed rows -----------------------------------------------------------------------------

TEST(MemoFormat, TypedValueListsUseGermanNumbersAndDates) {
  const TDateTime d1 = EncodeDate(2024, 2, 1);
  const TDateTime d2 = EncodeDate(2024, 1, 31);
  // FromRaw counts ten-thousandths, so -12345000 is -1.234,50; FromCents counts hundredths. Plain
  // integers stay ungrouped, while the Int6 form groups thousands and pads to at least six
  // characters, and the Float84 form pads to eight with four decimals; longer values are not cut.
  // The comparison forms work out the sign themselves and end without a semicolon. Text is
  // compared with regard to case, and dates by their value: as text, 01.02.2024 would sort before
  // 31.01.2024.
  const struct {
    QString ist;
    QString soll;
  } faelle[] = {
      {WertlisteX(QStringLiteral("Summe"), Currency::FromRaw(-12345000)), QStringLiteral("Summe; -1.234,50;")},
      {WertlisteX(QStringLiteral("Summe"), Currency::FromRaw(12345678912)), QStringLiteral("Summe;1.234.567,89;")},
      {WertlisteX(QStringLiteral("Anzahl"), 1234567), QStringLiteral("Anzahl;1234567;")},
      {WertlisteX(7, QStringLiteral("Sieben")), QStringLiteral("7;Sieben;")},
      {WertlisteX(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a;b;")},
      {WertlisteXDat(QStringLiteral("Datum"), d1), QStringLiteral("Datum;01.02.2024;")},
      {WertlisteXFloat84(QStringLiteral("Pi"), 3.14159265), QStringLiteral("Pi;  3,1416;")},
      {WertlisteXFloat84(QStringLiteral("Groß"), 12345.5), QStringLiteral("Groß;12.345,5000;")},
      {WertlisteXInt6(QStringLiteral("Int"), 42), QStringLiteral("Int;    42;")},
      {WertlisteXInt6(QStringLiteral("Int"), -1234567), QStringLiteral("Int;-1.234.567;")},
      {WertlisteXVergleich(QStringLiteral("i"), 1, 2), QStringLiteral("i;1 < 2")},
      {WertlisteXVergleich(QStringLiteral("i"), 2, -2), QStringLiteral("i;2 > -2")},
      {WertlisteXVergleich(QStringLiteral("s"), QStringLiteral("b"), QStringLiteral("B")), QStringLiteral("s;b > B")},
      {WertlisteXVergleich(QStringLiteral("s"), QStringLiteral("Ab"), QStringLiteral("Ab")), QStringLiteral("s;Ab = Ab")},
      {WertlisteXVergleich(QStringLiteral("c"), Currency::FromCents(100000), Currency::FromCents(100001)),
       QStringLiteral("c;1.000,00 < 1.000,01")},
      {WertlisteXVergleichDat(QStringLiteral("d"), d1, d2), QStringLiteral("d;01.02.2024 > 31.01.2024")},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(f.ist, f.soll);
}

TEST(MemoFormat, PaddingOfTypedValuesNeverReachesTheRow) {
  // "%10.2n" puts a blank in front of -1.234,50; the trimmed second field drops it.
  const TMemoTabellenZeile z =
      PrintlnXZeile(MemoStartSpalten(), WertlisteX(QStringLiteral("Summe"), Currency::FromRaw(-12345000)));
  // Summe takes 5 of 40 characters, leaving 35 blanks plus the one behind the cell. The amount has
  // 9 characters, so right alignment in width 20 puts 11 blanks in front of it.
  EXPECT_EQ(z.Memo, QStringLiteral("Summe") + Blanks(36) + Blanks(11) + QStringLiteral("-1.234,50 "));
  EXPECT_EQ(z.Brannik, QStringLiteral("|Summe") + Blanks(35) + QStringLiteral("|") + Blanks(11) +
                           QStringLiteral("-1.234,50|"));
  EXPECT_EQ(z.HTML, QStringLiteral("<tr><td>Summe</td><td>-1.234,50</td></tr>"));
}

// --- Paragraphs -----------------------------------------------------------------------------

struct UmbruchFall {
  const char* name;
  QString text;
  int weite;
  QStringList zeilen;
};

TEST(MemoFormat, AbsatzUmbrechenWrapsAfterBlanksAndBreaksLongWords) {
  // A line may end only after a blank, and that blank counts towards the width: abc def with its
  // blank fills exactly 8. In width 3 the blank no longer fits behind abc and becomes a line of
  // its own. A word longer than the width is cut into pieces of that width, and widths below 1 act
  // like 1.
  const UmbruchFall faelle[] = {
      {"three words, width 8", QStringLiteral("abc def ghi"), 8, {QStringLiteral("abc def "), QStringLiteral("ghi")}},
      {"one word of 20 letters", QStringLiteral("abcdefghijklmnopqrst"), 8,
       {QStringLiteral("abcdefgh"), QStringLiteral("ijklmnop"), QStringLiteral("qrst")}},
      {"text of exactly the width", QStringLiteral("abcdefgh"), 8, {QStringLiteral("abcdefgh")}},
      {"blank just after the width", QStringLiteral("abc def"), 3,
       {QStringLiteral("abc"), QStringLiteral(" "), QStringLiteral("def")}},
      {"empty text", QString(), 8, {}},
      // A column set without columns has width 0; wrapping then goes one character a line.
      {"width 0", QStringLiteral("abc"), 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
      {"negative width", QStringLiteral("a b"), -5, {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b")}},
  };
  for (const UmbruchFall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(AbsatzUmbrechen(f.text, f.weite), f.zeilen);
  }
}

TEST(MemoFormat, PrintlnAbsatzGivesExportEntriesForEveryFieldAndLinesForNonEmptyOnes) {
  // Semicolons separate the paragraphs, and as in table rows the first keeps its leading blank
  // while later ones are trimmed. Width 80 is wider than either text, so no wrapping mixes into
  // the result. The empty middle field still yields an empty p element and an empty third-form
  // entry, which keeps those two lists in step; the memo list is shorter and must not be indexed
  // alongside them.
  const TMemoAbsatz a = PrintlnAbsatz(80, QStringLiteral(" erster & Absatz;;  dritter  "));
  EXPECT_EQ(a.Memo, (QStringList{QStringLiteral(" erster & Absatz"), QStringLiteral("dritter")}));
  EXPECT_EQ(a.HTML, (QStringList{QStringLiteral("<p> erster &amp; Absatz</p>"), QStringLiteral("<p></p>"),
                                 QStringLiteral("<p>dritter</p>")}));
  EXPECT_EQ(a.Brannik, (QStringList{QStringLiteral(" erster & Absatz"), QString(), QStringLiteral("dritter")}));
}

TEST(MemoFormat, MultiLineTextSplitsAtCrLfOnlyAndKeepsSemicolons) {
  // A lone \n stays inside its entry. Trimming follows the rule for fields: the first entry keeps
  // its leading blank, and the third loses the one before d.
  EXPECT_EQ(MemoTextAlsWertlisten(QStringLiteral(" a;b\r\nc\r\n d \nx")),
            (QStringList{QStringLiteral(" a;b"), QStringLiteral("c"), QStringLiteral("d \nx")}));
  // An empty text still gives one empty entry, whereas AbsatzUmbrechen gives no lines for it.
  EXPECT_EQ(MemoTextAlsWertlisten(QString()), QStringList{QString()});
}

// --- Entities -------------------------------------------------------------------------------

TEST(MemoFormat, HtmlEntitiesEncode) {
  // An ampersand is encoded even where it already starts an entity, so text must pass through only
  // once: a second pass would turn &auml; into &amp;auml;. Characters outside the known set, such
  // as ê, the apostrophe and the closing quote U+201C, pass through unchanged.
  const struct {
    QString ein;
    QString aus;
  } faelle[] = {
      {QStringLiteral("&auml;"), QStringLiteral("&amp;auml;")},
      {QStringLiteral("<b>fett</b>"), QStringLiteral("&lt;b&gt;fett&lt;/b&gt;")},
      {QStringLiteral("äöüßÄÖÜ"), QStringLiteral("&auml;&ouml;&uuml;&szlig;&Auml;&Ouml;&Uuml;")},
      {QStringLiteral("©®§™»«¶èé"),
       QStringLiteral("&copy;&reg;&sect;&trade;&raquo;&laquo;&para;&egrave;&eacute;")},
      // The quotes keep their look: the plain one is &quot;, the low one &bdquo;.
      {QStringLiteral("\"x\""), QStringLiteral("&quot;x&quot;")},
      {QStringLiteral("\u201EZitat\u201C"), QStringLiteral("&bdquo;Zitat\u201C")},
      {QStringLiteral("êÂ'x"), QStringLiteral("êÂ'x")},
      {QString(), QString()},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(HtmlEntitiesEncode(f.ein), f.aus);
}

// --- Durations, marks, arguments ------------------------------------------------------------

TEST(MemoFormat, ProtokollDauerCountsTotalHours) {
  // Durations are fractions of a day, the unit of TDateTime, so 3.0 stands for 72 hours.
  constexpr double Stunde = 1.0 / 24;
  constexpr double Sekunde = Stunde / 3600;
  const struct {
    double dauer;
    const char* text;
  } faelle[] = {
      {0, "00:00:00"},
      {1.5 * Stunde, "01:30:00"},
      {26 * Stunde + 3 * 60 * Sekunde + 4 * Sekunde, "26:03:04"}, // a run of more than a day
      {3.0, "72:00:00"},
      {-60 * Sekunde, "-00:01:00"},
  };
  // Adding 0.75 starts the run at 18:00, so the runs of 26 and 72 hours also cross midnight.
  const TDateTime start = EncodeDate(2024, 3, 1) + 0.75;
  for (const auto& f : faelle)
    EXPECT_EQ(ProtokollDauer(start, start + f.dauer), QString::fromUtf8(f.text));
}

TEST(MemoFormat, RotorZeichenCyclesThroughFourMarks) {
  QStringList folge;
  // The fifth call, n = 4, has to come back to the first mark.
  for (int n = 0; n < 5; ++n)
    folge << RotorZeichen(n);
  EXPECT_EQ(folge, (QStringList{QStringLiteral("|"), QStringLiteral("/"), QStringLiteral("-"),
                                QStringLiteral("\\"), QStringLiteral("|")}));
}

TEST(MemoFormat, StartparameterQuotesTrimmedNonEmptyLines) {
  // Each line becomes one quoted argument, so b c stays together despite its blank. Lines that are
  // empty after trimming add neither quotes nor a separating blank.
  EXPECT_EQ(MemoAlsStartparameter({QStringLiteral("  a "), QString(), QStringLiteral("b c"), QStringLiteral("   ")}),
            QStringLiteral("\"a\" \"b c\""));
  EXPECT_EQ(MemoAlsStartparameter({}), QString());
}

} // namespace
} // namespace quendrel::base
