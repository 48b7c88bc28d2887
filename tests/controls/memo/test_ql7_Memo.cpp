/*
 * Drives the memo through its public calls and compares the texts it builds side by side: the
 * shown lines, the HTML list and the Brannik list. A column set given with SetPrintTabsX decides
 * cell widths and alignment, and from then on also the length of rules and the wrap width. Each
 * test builds its own memo; the duration and log file tests also run in fixtures that replace the
 * clock or the environment and put it back afterwards. Silence is checked in one table, because
 * some operations still write while it is on. The popup entries depend on a developer switch that
 * counts when the memo is created.
 */
#include "controls/memo/ql7_Memo.h"

#include "tests/support/RecordingUi.h"

#include "base/core/DateTime.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"
#include "base/xml/kqv_XMLFile.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace quendrel::controls {
namespace {

QString Zeichen(char c, int n) { return QString(n, QLatin1Char(c)); }

QStringList Captions(const TqlxMemo& memo) {
  QStringList captions;
  for (const QAction* a : memo.PopupMenu()->actions())
    captions << a->text();
  return captions;
}

// The caption must match exactly, case included. The first match wins, and null means that the
// menu has no such entry.
QAction* Eintrag(const TqlxMemo& memo, const QString& caption) {
  for (QAction* a : memo.PopupMenu()->actions())
    if (a->text() == caption)
      return a;
  return nullptr;
}

// --- Lines, rules, rows ---------------------------------------------------------------------

TEST(TqlxMemo, NewMemoIsEmptyAndEveryAddedLineCounts) {
  TqlxMemo memo;
  EXPECT_TRUE(memo.isLeer());
  memo.CRLF();
  // One empty line is not the same as an empty memo: Lines() now holds one empty string, and
  // Count() includes it later.
  EXPECT_EQ(memo.Lines(), QStringList{QString()});
  memo.Add(42);
  // Text of blanks only adds nothing, so the expected list goes straight from "42" to the error
  // line.
  memo.AddNZ(QStringLiteral("   "));
  memo.AddFehler(QStringLiteral("kaputt"));
  memo.AddGestartet(QStringLiteral("Import"));
  memo.AddBeendet(QStringLiteral("Import"));
  EXPECT_EQ(memo.Lines(), (QStringList{QString(), QStringLiteral("42"), QStringLiteral("FEHLER: kaputt"),
                                       QStringLiteral("Import gestartet."), QStringLiteral("Import beendet.")}));
  EXPECT_EQ(memo.Count(), 5);
}

// Both scroll bars stand always, so the text area keeps its size while a protocol grows.
TEST(TqlxMemo, ShowsBothScrollBarsAlsoForOneShortLine) {
  TqlxMemo memo;
  memo.resize(300, 200);
  memo.Add(QStringLiteral("kurz"));
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  EXPECT_TRUE(memo.horizontalScrollBar()->isVisible());
  EXPECT_TRUE(memo.verticalScrollBar()->isVisible());
}

// The memo shows its text in Courier New 10 whatever font its window has, so the cells of a column
// set start at one place in every row.
TEST(TqlxMemo, ColumnsLineUpInCourierNew10WhateverFontItsWindowHas) {
  QWidget fenster;
  // A proportional font in another size: if the memo took over its window's font, the family, size
  // and alignment checks below would fail.
  fenster.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
  fenster.resize(700, 200);
  auto* memo = new TqlxMemo(&fenster);
  memo->setGeometry(fenster.rect());
  memo->SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;L;"));
  // The last two rows swap wide and narrow letters between the cells. In a proportional font seven
  // W and seven i would push the second cell to clearly different places.
  for (const char* zeile : {"Nummer:;4711;", "Preis:;12,50 € / Stück;", "WWWWWWW;iiii;", "iiiiiii;WWWW;"})
    memo->PrintlnX(QString::fromUtf8(zeile));
  fenster.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));

  EXPECT_EQ(memo->font().family(), QStringLiteral("Courier New"));
  EXPECT_EQ(memo->font().pointSize(), 10);
  // Where the second cell starts, and where a row's text ends, in each row.
  std::set<int> zweiteZelle, zeilenende;
  // Stops at the first empty block, because positions 21 and 62 exist only in a printed row.
  for (QTextBlock block = memo->document()->begin(); block.isValid() && !block.text().isEmpty(); block = block.next()) {
    QTextCursor c(block);
    // The first cell takes 20 characters and one blank, so the second starts at offset 21. Its 40
    // characters and their blank end the row at 21 + 41 = 62.
    c.setPosition(block.position() + 21);
    zweiteZelle.insert(memo->cursorRect(c).left());
    c.setPosition(block.position() + 62);
    zeilenende.insert(memo->cursorRect(c).left());
  }
  // The sets keep distinct x positions, so a size of one means that all rows agree.
  EXPECT_EQ(zweiteZelle.size(), 1u);
  EXPECT_EQ(zeilenende.size(), 1u);
}

TEST(TqlxMemo, RulesAreEightyLongUntilAColumnSetGivesItsOwnWidth) {
  TqlxMemo memo;
  memo.Strich();
  // The rule length becomes the sum of the columns with one blank after each: 20 + 1 + 40 + 1 =
  // 62. The rule printed before keeps its 80 characters.
  memo.SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;L;"));
  memo.DStrich();
  memo.H1(QStringLiteral("Titel"));
  EXPECT_EQ(memo.Lines(), (QStringList{Zeichen('-', 80), Zeichen('=', 62), Zeichen('=', 62), QStringLiteral("Titel"),
                                       Zeichen('-', 62)}));
  // Rules and headings leave the export lists alone.
  EXPECT_TRUE(memo.HTML().isEmpty());
  EXPECT_TRUE(memo.Brannik().isEmpty());
}

TEST(TqlxMemo, GoldenRowsReachLinesAndBothExportLists) {
  TqlxMemo memo;
  // No column set has been given yet, and the row still gets one cell: 40 blanks and the blank
  // after it make 41 in Lines(), while Brannik puts the 40 between bars.
  memo.PrintlnX(QString());
  memo.SetPrintTabsX(QStringLiteral("5;"), QStringLiteral("R;"));
  // Right alignment cuts the seven letters to the cell width of 5, which leaves "abcde" and the
  // blank after it.
  memo.PrintlnX(QStringLiteral("abcdefg"));
  memo.SetPrintTabsX(QStringLiteral("5;"), QStringLiteral("C;"));
  // Centred text that is too long is not cut: all seven letters stand in the line although the
  // cell is 5 wide.
  memo.PrintlnX(QStringLiteral("abcdefg"));
  EXPECT_EQ(memo.Lines(), (QStringList{Zeichen(' ', 41), QStringLiteral("abcde "), QStringLiteral("abcdefg ")}));
  // The export lists take the full text in both cases, so the cut seen in the right-aligned line
  // never reaches them.
  EXPECT_EQ(memo.HTML(), (QStringList{QStringLiteral("<tr><td></td></tr>"), QStringLiteral("<tr><td>abcdefg</td></tr>"),
                                      QStringLiteral("<tr><td>abcdefg</td></tr>")}));
  EXPECT_EQ(memo.Brannik(), (QStringList{QLatin1Char('|') + Zeichen(' ', 40) + QLatin1Char('|'),
                                         QStringLiteral("|abcdefg|"), QStringLiteral("|abcdefg|")}));
}

TEST(TqlxMemo, TypedRowsPrintThroughTheColumnSet) {
  TqlxMemo memo;
  memo.SetPrintTabsX(QStringLiteral("6;12;"), QStringLiteral("L;R;"));
  // The amount with its thousands points is exactly 12 characters long and fills the second cell
  // without padding.
  memo.PrintlnX(QStringLiteral("Summe"), base::Currency::FromCents(123456789));
  memo.PrintlnXInt6(QStringLiteral("Stück"), 42);
  // The two values are joined by the sign of their relation into "3 > 2". These 5 characters get 7
  // blanks in front to fill the right-aligned cell of 12.
  memo.PrintlnXVergleich(QStringLiteral("Wert"), 3, 2);
  // Cells of 6 and 12 characters, each followed by one blank.
  EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("Summe  1.234.567,89 "),
                                       QStringLiteral("Stück ") + Zeichen(' ', 11) + QStringLiteral("42 "),
                                       QStringLiteral("Wert  ") + Zeichen(' ', 8) + QStringLiteral("3 > 2 ")}));
}

TEST(TqlxMemo, MultiLineTextPrintsOneRowPerLine) {
  TqlxMemo memo;
  memo.SetPrintTabsX(QStringLiteral("2;2;"), QStringLiteral("L;L;"));
  memo.PrintlnXMemoAsString(QStringLiteral("a;b\r\nc"));
  // A row has as many cells as its line has fields, not as the column set has columns.
  EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("a  b  "), QStringLiteral("c  ")}));
  // Brannik cells are padded to the column width like those in the lines, but a bar closes each
  // cell in place of the blank.
  EXPECT_EQ(memo.Brannik(), (QStringList{QStringLiteral("|a |b |"), QStringLiteral("|c |")}));
}

TEST(TqlxMemo, PrintlnWrapsParagraphsAtTheTotalWidth) {
  TqlxMemo memo;
  memo.SetPrintTabsX(QStringLiteral("7;"), QStringLiteral("L;"));
  // The total width is 7 + 1 = 8, and the semicolon separates two paragraphs. The first breaks
  // after the blank behind "def", which is the eighth character. The second has no blank to break
  // at, so its 20 letters are cut into 8, 8 and 4.
  memo.Println(QStringLiteral("abc def ghi;abcdefghijklmnopqrst"));
  EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("abc def "), QStringLiteral("ghi"), QStringLiteral("abcdefgh"),
                                       QStringLiteral("ijklmnop"), QStringLiteral("qrst")}));
  // Wrapping concerns the shown lines only; in HTML each paragraph stays whole.
  EXPECT_EQ(memo.HTML(), (QStringList{QStringLiteral("<p>abc def ghi</p>"), QStringLiteral("<p>abcdefghijklmnopqrst</p>")}));
}

TEST(TqlxMemo, PrintlnUnderAColumnSetWithoutColumnsEnds) {
  TqlxMemo memo;
  memo.SetPrintTabsX(QString(), QString());
  ASSERT_EQ(memo.Spalten().TabsGesamtWeite, 0);
  // With a total width of 0 each line must still take one character. A wrap that took none would
  // never get to the end of the text.
  memo.Println(QStringLiteral("ab"));
  EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(TqlxMemo, JoinsOntoTheLastLine) {
  TqlxMemo memo;
  // The memo is still empty here, so this first call has to create the line that the later ones
  // extend.
  memo.AddEnde(QStringLiteral(" mitte "));
  memo.AddEnde(QStringLiteral("ende "));
  memo.AddAnfang(QStringLiteral(" anfang"));
  memo.Nachsilbe(QStringLiteral("."));
  // Blanks alone change nothing: the line still ends with the full stop.
  memo.AddEnde(QStringLiteral("   "));
  EXPECT_EQ(memo.Lines(), QStringList{QStringLiteral("anfang mitte ende .")});
  TqlxMemo leer;
  // Joining to the front of an empty memo creates the line as well.
  leer.AddAnfang(QStringLiteral("x"));
  EXPECT_EQ(leer.Lines(), QStringList{QStringLiteral("x")});
}

TEST(TqlxMemo, AddIfNotExistsComparesIgnoringCase) {
  TqlxMemo memo;
  memo.Add(QStringLiteral("Straße"));
  // Ignoring case does not make ß equal to SS, so this counts as a new text. The next two differ
  // from the first line only in upper and lower case and are dropped.
  memo.AddIfNotExists(QStringLiteral("STRASSE"));
  memo.AddIfNotExists(QStringLiteral("STRAßE"));
  memo.AddIfNotExists(QStringLiteral("straße"));
  EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("Straße"), QStringLiteral("STRASSE")}));
}

TEST(TqlxMemo, AnzeigeXmlListsAttributesAndDirectChildrenOnly) {
  base::TkqvXMLFile xml(QStringLiteral("Wurzel"));
  base::TkqvXmlElement* root = xml.Root();
  root->SetAttr(QStringLiteral("Name"), QStringLiteral("Müller & Co"));
  root->SetAttr(QStringLiteral("Nr"), QStringLiteral("7"));
  base::TkqvXmlElement* kind = xml.Add(root, QStringLiteral("Kind"));
  // A grandchild of the root, which must not show up in any row.
  xml.Add(kind, QStringLiteral("Enkel"));
  TqlxMemo memo;
  memo.SetPrintTabsX(QStringLiteral("5;12;"), QStringLiteral("L;L;"));
  memo.AnzeigeXML(root);
  // A null element is accepted and adds no row, so the expected lines come from the root alone.
  memo.AnzeigeXML(nullptr);
  EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("Name  Müller & Co  "),
                                       QStringLiteral("Nr    7") + Zeichen(' ', 12),
                                       QStringLiteral("Kind") + Zeichen(' ', 15)}));
  // Umlauts and the ampersand become HTML entities in the export list, while the shown line keeps
  // the plain characters.
  EXPECT_EQ(memo.HTML()[0], QStringLiteral("<tr><td>Name</td><td>M&uuml;ller &amp; Co</td></tr>"));
}

TEST(TqlxMemo, SortStringsAndStartparameter) {
  TqlxMemo memo;
  memo.AddStrings({QStringLiteral("beta"), QStringLiteral(" Alpha "), QString(), QStringLiteral("gamma")});
  // The order is by the text as it stands: the empty line comes first, then the one with the
  // leading blank.
  memo.SortStrings();
  EXPECT_EQ(memo.Lines(), (QStringList{QString(), QStringLiteral(" Alpha "), QStringLiteral("beta"),
                                       QStringLiteral("gamma")}));
  // Each line is trimmed and put in quotes, and the empty line is left out. The memo's own lines
  // keep their blanks.
  EXPECT_EQ(memo.asStartparameter(), QStringLiteral("\"Alpha\" \"beta\" \"gamma\""));
}

// --- Progress marks -------------------------------------------------------------------------

TEST(TqlxMemo, RotorShowsItsFourMarksInTheLastLine) {
  TqlxMemo memo;
  memo.Add(QStringLiteral("Lauf"));
  memo.RotorStart();
  QStringList folge;
  for (int n = 0; n < 4; ++n) {
    // Each step replaces the last line instead of adding one, which is why the count below stays
    // at 2 after four steps.
    memo.RotorSkip();
    folge << memo.Lines().last();
  }
  EXPECT_EQ(folge, (QStringList{QStringLiteral("/"), QStringLiteral("-"), QStringLiteral("\\"), QStringLiteral("|")}));
  EXPECT_EQ(memo.Count(), 2);
  memo.RotorStop();
  // Stopping leaves the last mark in place and adds an empty line below it.
  EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("Lauf"), QStringLiteral("|"), QString()}));

  TqlxMemo leer;
  // Without a start and without a line to replace, the step creates the line itself, beginning
  // with the upright mark.
  leer.RotorSkip();
  EXPECT_EQ(leer.Lines(), QStringList{QStringLiteral("|")});
}

TEST(TqlxMemo, TachoFillsTheLineToTheWidthThenStartsANewOne) {
  TqlxMemo memo;
  // Before TachoStart a step writes nothing into an empty memo.
  memo.TachoSkip();
  EXPECT_TRUE(memo.isLeer());
  memo.TachoStart();
  // The start has already put one star into the line, so 79 steps fill it to 80.
  for (int n = 0; n < 79; ++n)
    memo.TachoSkip();
  EXPECT_EQ(memo.Lines(), QStringList{Zeichen('*', 80)});
  // The line is full at 80, so this star opens the next one. TachoStop adds nothing more.
  memo.TachoSkip();
  memo.TachoStop();
  EXPECT_EQ(memo.Lines(), (QStringList{Zeichen('*', 80), QStringLiteral("*")}));
}

// --- Protocol -------------------------------------------------------------------------------

class TqlxMemoProtokoll : public ::testing::Test {
protected:
  void SetUp() override {
    // The memo reads the same clock object that Vergehen moves, so a test decides how long a run
    // lasts without waiting.
    base::SetClock(m_clock);
    base::ResetSystemdatum();
  }
  void TearDown() override {
    // Takes the fixed clock out again so that later tests do not run on its time.
    base::SetClock(nullptr);
    base::ResetSystemdatum();
  }
  // The unit is days, as in the date values: 1.5 / 24 is one and a half hours.
  void Vergehen(double tage) { m_clock->Set(m_clock->Now() + tage); }

  // The runs start at 22:00 on 1 March 2024.
  std::shared_ptr<base::FixedClock> m_clock =
      std::make_shared<base::FixedClock>(base::EncodeDate(2024, 3, 1) + 22.0 / 24);
};

TEST_F(TqlxMemoProtokoll, RunOfMoreThanADayShowsTotalHours) {
  TqlxMemo memo;
  memo.ProtokollAnfang(QStringLiteral("Import"));
  // One day and 2:03:04, which ends at 00:03:04 on 3 March. The hours must add up to 24 + 2 = 26;
  // a difference of the times of day alone would lose the full day.
  Vergehen(1.0 + (2 * 3600 + 3 * 60 + 4) / 86400.0);
  memo.ProtokollEnde(QStringLiteral("Import fertig"));
  const QString g = Zeichen('=', 80);
  // The start prints its title between two double rules. The end prints a double rule, its title,
  // a single rule, the duration and a closing double rule.
  EXPECT_EQ(memo.Lines(), (QStringList{g, QStringLiteral("Import"), g, g, QStringLiteral("Import fertig"),
                                       Zeichen('-', 80), QStringLiteral("Dauer 26:03:04"), g}));
}

TEST_F(TqlxMemoProtokoll, TimesAreTakenWhileSilent) {
  TqlxMemo memo;
  memo.setQlxSilent(true);
  // Writes nothing but must still note the start time, because the end takes its duration from it
  // even when the memo is no longer silent.
  memo.ProtokollAnfang(QStringLiteral("still"));
  EXPECT_TRUE(memo.isLeer());
  Vergehen(1.5 / 24);
  memo.setQlxSilent(false);
  memo.ProtokollEnde(QStringLiteral("laut"));
  // Index 3 counts from the end block alone, since the silent start left no lines: rule, title,
  // single rule, duration.
  EXPECT_EQ(memo.Lines().at(3), QStringLiteral("Dauer 01:30:00"));
}

// --- Silence --------------------------------------------------------------------------------

struct StillFall {
  const char* name;
  bool leerAnfangen; // start from an empty memo instead of two lines and one row
  std::function<void(TqlxMemo&)> operation;
  // True when the operation must leave the lines unchanged while silent, false when it must change
  // them all the same.
  bool stumm;
};

TEST(TqlxMemo, SilentMatrix) {
  base::TkqvXMLFile xml(QStringLiteral("X"));
  xml.Root()->SetAttr(QStringLiteral("a"), QStringLiteral("1"));
  // Differs from both prepared lines, so AddIfNotExists really has something to add.
  const QString s = QStringLiteral("neu");
  const StillFall faelle[] = {
      {"Add", false, [&](TqlxMemo& m) { m.Add(s); }, true},
      {"Add int", false, [](TqlxMemo& m) { m.Add(1); }, true},
      {"AddNZ", false, [&](TqlxMemo& m) { m.AddNZ(s); }, true},
      {"AddFehler", false, [&](TqlxMemo& m) { m.AddFehler(s); }, true},
      {"AddGestartet", false, [&](TqlxMemo& m) { m.AddGestartet(s); }, true},
      {"AddBeendet", false, [&](TqlxMemo& m) { m.AddBeendet(s); }, true},
      {"AddAnfang", false, [&](TqlxMemo& m) { m.AddAnfang(s); }, true},
      {"AddEnde", false, [&](TqlxMemo& m) { m.AddEnde(s); }, true},
      {"CRLF", false, [](TqlxMemo& m) { m.CRLF(); }, true},
      {"Strich", false, [](TqlxMemo& m) { m.Strich(); }, true},
      {"DStrich", false, [](TqlxMemo& m) { m.DStrich(); }, true},
      {"H1", false, [&](TqlxMemo& m) { m.H1(s); }, true},
      {"PrintlnX", false, [&](TqlxMemo& m) { m.PrintlnX(s); }, true},
      {"PrintlnX currency", false, [&](TqlxMemo& m) { m.PrintlnX(s, base::Currency::FromCents(1)); }, true},
      {"PrintlnX int", false, [&](TqlxMemo& m) { m.PrintlnX(s, 1); }, true},
      {"PrintlnX int first", false, [&](TqlxMemo& m) { m.PrintlnX(1, s); }, true},
      {"PrintlnX two texts", false, [&](TqlxMemo& m) { m.PrintlnX(s, s); }, true},
      {"PrintlnXDat", false, [&](TqlxMemo& m) { m.PrintlnXDat(s, 45000); }, true},
      {"PrintlnXFloat84", false, [&](TqlxMemo& m) { m.PrintlnXFloat84(s, 1.5); }, true},
      {"PrintlnXInt6", false, [&](TqlxMemo& m) { m.PrintlnXInt6(s, 1); }, true},
      {"PrintlnXVergleich int", false, [&](TqlxMemo& m) { m.PrintlnXVergleich(s, 1, 2); }, true},
      {"PrintlnXVergleich text", false, [&](TqlxMemo& m) { m.PrintlnXVergleich(s, s, s); }, true},
      {"PrintlnXVergleich currency", false,
       [&](TqlxMemo& m) { m.PrintlnXVergleich(s, base::Currency(), base::Currency()); }, true},
      {"PrintlnXVergleichDat", false, [&](TqlxMemo& m) { m.PrintlnXVergleichDat(s, 1, 2); }, true},
      {"PrintlnXMemoAsString", false, [&](TqlxMemo& m) { m.PrintlnXMemoAsString(s); }, true},
      {"Println", false, [&](TqlxMemo& m) { m.Println(s); }, true},
      {"AnzeigeXML", false, [&](TqlxMemo& m) { m.AnzeigeXML(xml.Root()); }, true},
      {"Clear", false, [](TqlxMemo& m) { m.Clear(); }, true},
      {"ProtokollAnfang", false, [&](TqlxMemo& m) { m.ProtokollAnfang(s); }, true},
      {"ProtokollEnde", false, [&](TqlxMemo& m) { m.ProtokollEnde(s); }, true},
      {"RotorStart", false, [](TqlxMemo& m) { m.RotorStart(); }, true},
      {"RotorStop", false, [](TqlxMemo& m) { m.RotorStop(); }, true},
      {"Nachsilbe on an empty memo", true, [&](TqlxMemo& m) { m.Nachsilbe(s); }, true},
      {"RotorSkip on an empty memo", true, [](TqlxMemo& m) { m.RotorSkip(); }, true},
      {"AddIfNotExists", false, [&](TqlxMemo& m) { m.AddIfNotExists(s); }, false},
      {"AddStrings", false, [&](TqlxMemo& m) { m.AddStrings({s}); }, false},
      {"Nachsilbe", false, [&](TqlxMemo& m) { m.Nachsilbe(s); }, false},
      {"TachoStart", false, [](TqlxMemo& m) { m.TachoStart(); }, false},
      {"TachoSkip", false, [](TqlxMemo& m) { m.TachoSkip(); }, false},
      {"RotorSkip", false, [](TqlxMemo& m) { m.RotorSkip(); }, false},
      {"SortStrings", false, [](TqlxMemo& m) { m.SortStrings(); }, false},
  };
  for (const StillFall& f : faelle) {
    SCOPED_TRACE(f.name);
    TqlxMemo memo;
    if (!f.leerAnfangen) {
      // "b" stands before "a" so that sorting visibly changes the lines. The row also fills both
      // export lists, so that a Clear taking effect would be noticed there.
      memo.Add(QStringLiteral("b"));
      memo.PrintlnX(QStringLiteral("a"));
    }
    const QStringList zeilen = memo.Lines();
    const QStringList html = memo.HTML();
    const QStringList brannik = memo.Brannik();
    // Switched on only after the preparation and the snapshots, since a silent memo would have
    // taken neither the line nor the row.
    memo.setQlxSilent(true);
    f.operation(memo);
    // Comparing the result with the flag tests both directions: a silent operation that writes
    // fails, and so does a writing one that has gone silent. Nachsilbe and RotorSkip appear twice
    // in the table because their answer depends on whether a line exists.
    EXPECT_EQ(memo.Lines() == zeilen, f.stumm) << memo.Lines().join(QLatin1Char('|')).toStdString();
    // Only rows, paragraphs and Clear touch the export lists, and none of them runs while silent.
    EXPECT_EQ(memo.HTML(), html);
    EXPECT_EQ(memo.Brannik(), brannik);
  }
}

TEST(TqlxMemo, GotoTopMovesTheCaretWhileSilent) {
  TqlxMemo memo;
  memo.AddStrings({QStringLiteral("eins"), QStringLiteral("zwei")});
  // The caret has to leave the top first, or position 0 would prove nothing.
  memo.moveCursor(QTextCursor::End);
  memo.setQlxSilent(true);
  memo.GotoTop();
  EXPECT_EQ(memo.textCursor().position(), 0);
}

// --- Popup menu and clipboard ---------------------------------------------------------------

TEST(TqlxMemo, PopupMenuHasDeveloperEntriesOnlyInDeveloperMode) {
  // Set explicitly, so the result does not depend on what the switch held before.
  base::SetEntwickler(false);
  TqlxMemo memo;
  EXPECT_EQ(Captions(memo), (QStringList{QStringLiteral("Alles Markieren"), QStringLiteral("Alles ins Clipboard")}));
  EXPECT_EQ(Eintrag(memo, QStringLiteral("Alles Markieren"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
  EXPECT_TRUE(Eintrag(memo, QStringLiteral("Alles ins Clipboard"))->shortcut().isEmpty());

  base::SetEntwickler(true);
  TqlxMemo entwickler;
  // Switched back right after construction. The memo keeps its developer entries, so the switch
  // matters when the menu is built and not when it is read.
  base::SetEntwickler(false);
  EXPECT_EQ(Captions(entwickler),
            (QStringList{QStringLiteral("Alles Markieren"), QStringLiteral("Alles ins Clipboard"),
                         QStringLiteral("Zeilen Sortieren"), QStringLiteral("Alles im HTML-Format ins Clipboard"),
                         QStringLiteral("Alles im Brannik-Format ins Clipboard")}));
}

TEST(TqlxMemo, ErzeugePUEintragParsesTheShortcutAndCallsTheHandler) {
  TqlxMemo memo;
  int klicks = 0;
  // The German key names Strg and Umsch stand for Ctrl and Shift.
  QAction* a = memo.ErzeugePUEintrag(QStringLiteral("Test"), QStringLiteral("Strg+Umsch+F5"), [&] { ++klicks; });
  EXPECT_EQ(a->parent(), memo.PopupMenu());
  EXPECT_EQ(a->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
  a->trigger();
  EXPECT_EQ(klicks, 1);
  // A shortcut text that cannot be parsed leaves the entry without a key but still creates it, and
  // a null handler is accepted.
  EXPECT_TRUE(memo.ErzeugePUEintrag(QStringLiteral("Ohne"), QStringLiteral("Quatsch+"), nullptr)->shortcut().isEmpty());
}

TEST(TqlxMemo, ClipboardEntriesCopyTextAndExportLists) {
  // Records the clipboard text and the beeps, which is where the checks below read them.
  test::RecordingUi ui;
  base::SetEntwickler(true);
  TqlxMemo memo;
  base::SetEntwickler(false);
  memo.SetPrintTabsX(QStringLiteral("3;"), QStringLiteral("L;"));
  memo.PrintlnX(QStringLiteral("ä"));
  memo.Println(QStringLiteral("\"b\""));

  Eintrag(memo, QStringLiteral("Alles ins Clipboard"))->trigger();
  // The cell of 3 and its blank give "ä" three blanks. Every line, the last one too, ends with a
  // plain LF here, unlike in the export lists.
  EXPECT_EQ(ui.clipboard, QStringLiteral("ä   \n\"b\"\n"));
  EXPECT_EQ(ui.beeps, 1);
  // Exactly the entries, each with CR LF; no document around them.
  Eintrag(memo, QStringLiteral("Alles im HTML-Format ins Clipboard"))->trigger();
  EXPECT_EQ(ui.clipboard, QStringLiteral("<tr><td>&auml;</td></tr>\r\n<p>&quot;b&quot;</p>\r\n"));
  Eintrag(memo, QStringLiteral("Alles im Brannik-Format ins Clipboard"))->trigger();
  // The row stands between bars without the blank after the cell, and the paragraph goes in as it
  // is, with its quotes not encoded.
  EXPECT_EQ(ui.clipboard, QStringLiteral("|ä  |\r\n\"b\"\r\n"));
}

TEST(TqlxMemo, CtrlASelectsAllText) {
  TqlxMemo memo;
  memo.AddStrings({QStringLiteral("eins"), QStringLiteral("zwei")});
  memo.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
  // Sends a real key press instead of triggering the menu entry, so the shortcut itself is tested.
  QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(memo.textCursor().selectionStart(), 0);
  // A line break counts as one character both in the caret position and in the plain text, so the
  // two numbers can be compared directly.
  EXPECT_EQ(memo.textCursor().selectionEnd(), memo.toPlainText().size());
}

// --- Log file -------------------------------------------------------------------------------

// Points the documents folder into a temporary folder for the test's lifetime.
class TqlxMemoLogfile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    // The old values have to be read before the next lines overwrite them, as TearDown restores
    // from these copies.
    m_home = qgetenv("HOME");
    m_config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", m_dir.path().toUtf8());
    // On Linux the user's folder settings are looked up under this path, so changing HOME alone
    // could still lead to the real documents folder.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/.config")).toUtf8());
  }
  void TearDown() override {
    qputenv("HOME", m_home);
    // An empty value is what qgetenv gives for a variable that was not set, so it is removed again
    // here instead of staying behind as an empty one.
    if (m_config.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", m_config);
  }
  static QString Inhalt(const QString& datei) {
    QFile f(datei);
    // The marker keeps a file that cannot be opened apart from one that is empty.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<fehlt>");
  }

  // Deletes the folder with the log files in it when the fixture goes.
  QTemporaryDir m_dir;
  QByteArray m_home;
  QByteArray m_config;
};

TEST_F(TqlxMemoLogfile, SavesUnderAFreeNameAndNeverOverwrites) {
  TqlxMemo memo;
  memo.AddStrings({QStringLiteral("Zeile 1"), QStringLiteral("Größe")});
  const QString erste = memo.qlxSaveToEigeneDateieDir();
  EXPECT_EQ(QFileInfo(erste).fileName(), QStringLiteral("Logfile.txt"));
  // The slash makes sure that the file lies inside the temporary folder and not in a neighbour
  // whose name merely begins the same way. Subfolders are allowed.
  EXPECT_TRUE(erste.startsWith(m_dir.path() + QLatin1Char('/'))) << erste.toStdString();
  EXPECT_EQ(Inhalt(erste), QStringLiteral("Zeile 1\nGröße\n"));

  memo.Clear();
  memo.Add(QStringLiteral("zweiter Lauf"));
  const QString zweite = memo.qlxSaveToEigeneDateieDir();
  // The plain name is taken, so a four-digit counter is added in front of the extension.
  EXPECT_EQ(QFileInfo(zweite).fileName(), QStringLiteral("Logfile_0001.txt"));
  EXPECT_EQ(QFileInfo(zweite).path(), QFileInfo(erste).path());
  EXPECT_EQ(Inhalt(zweite), QStringLiteral("zweiter Lauf\n"));
  // Reading the first file again after the second save shows that its content was left alone.
  EXPECT_EQ(Inhalt(erste), QStringLiteral("Zeile 1\nGröße\n"));
}

} // namespace
} // namespace quendrel::controls
