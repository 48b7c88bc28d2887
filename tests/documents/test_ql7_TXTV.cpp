/*
 * Tests the template reader at two levels. The first tests feed bytes straight to the reader and
 * compare the runs it yields, each a piece of text with the control word that ended it. The others
 * write a template to a temporary file, execute it inside a page writer's print handler and
 * compare the recorded text, grouped into lines by baseline. A replaceable evaluation function
 * stands between reading and printing, so a test can react to a marker word in the template by
 * changing fonts, positions or the skip state in mid-run.
 */
#include "base/core/Exceptions.h"
#include "documents/pages/PageWriter.h"
#include "documents/pages/TextMetrics.h"
#include "documents/templates/ql7_TXTV.h"
#include "tests/documents/FakeTextMetrics.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <map>

namespace quendrel::test {
namespace {

using namespace documents;

// Exposes the reader so that runs can be read one by one.
class Leser : public TqlxTXTV {
public:
  using TqlxTXTV::DatenSetzen;
  using TqlxTXTV::LiesTextUndSteuerwort;
  using TqlxTXTV::DateiEnde;
};

// One step of the reader: the text and the control word that ended it. Either may be empty, as
// with two control words in a row or a run ended by a line break. The stream operator below makes
// failed comparisons readable.
struct Lauf {
  QString text;
  QString wort;
  bool operator==(const Lauf&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Lauf& r) {
  return os << "(" << r.text.toStdString() << "|" << r.wort.toStdString() << ")";
}

std::vector<Lauf> Runs(const QByteArray& bytes, const QString& kommentar = QString()) {
  Leser leser;
  leser.Kommentarzeichen = kommentar;
  leser.DatenSetzen(bytes);
  std::vector<Lauf> runs;
  // One call reads one run, so the fields must be copied before the next call. Runs flagged as
  // comments are left out together with their control word.
  while (!leser.DateiEnde()) {
    leser.LiesTextUndSteuerwort();
    if (!leser.isKommentar())
      runs.push_back({leser.Textzeichen, leser.Steuerzeichen});
  }
  return runs;
}

TEST(TXTVLeser, BytesToRunsAndControlWords) {
  struct Case {
    QByteArray bytes;
    std::vector<Lauf> runs;
  };
  // Line breaks end a run without a control word: "ab\r\ncd" gives "ab" at the CR, an empty run at
  // the LF, then "cd". The blank after \b or \b0 stays in the text, while the one after \parX or
  // \x1 is swallowed. Hex escapes count in lower case and not for every letter: 'fc becomes "ü",
  // but 'FC and 'e9 stay as plain characters. The literal with \xdf is split because the "e" after
  // it would otherwise belong to the hex escape.
  const Case cases[] = {
      {"a\\\\b", {{"a\\b", ""}}},
      {"gr\\'fcn", {{QStringLiteral("grün"), ""}}},
      {"gr\\'FCn", {{"grFCn", ""}}},
      {"caf\\'e9", {{"cafe9", ""}}},
      {"\\'df\\'9f", {{QStringLiteral("ß§"), ""}}},
      {"\\bWort", {{"", "\\b"}, {"Wort", ""}}},
      {"\\b0 x", {{"", "\\b0"}, {" x", ""}}},
      {"\\b x", {{"", "\\b"}, {" x", ""}}},
      {"\\parX y", {{"", "\\parX"}, {"y", ""}}},
      {"\\par\\par", {{"", "\\par"}, {"", "\\par"}}},
      {"abc", {{"abc", ""}}},
      {"ab\r\ncd", {{"ab", ""}, {"", ""}, {"cd", ""}}},
      {"x\\par\r\n", {{"x", "\\par"}, {"", ""}, {"", ""}}},
      {"a\tb\x0c", {{"ab", ""}}},
      {QByteArray("Stra\xdf" "e \x80"), {{QStringLiteral("Straße €"), ""}}},
      {"\\x1 Punkt", {{"", "\\x1"}, {"Punkt", ""}}},
      {"end\\", {{"end", "\\"}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Runs(c.bytes), c.runs) << c.bytes.toStdString();
}

TEST(TXTVLeser, CommentRunIsDroppedWithItsControlWord) {
  // The CR after the control word and the LF each end one more, empty run.
  const std::vector<Lauf> expected = {{"", ""}, {"", ""}, {"Text", ""}};
  EXPECT_EQ(Runs("// weg \\b\r\nText", "//"), expected);
}

// In "ab\r\n\b cd" the first text starts at 0. CR and LF take 2 and 3, the control word 4 and 5,
// so " cd" starts at 6 with its blank.
TEST(TXTVLeser, AuswertungPosIsTheOffsetOfTheRunsFirstCharacter) {
  Leser leser;
  leser.DatenSetzen("ab\r\n\\b cd");
  std::vector<int> positions;
  while (!leser.DateiEnde()) {
    leser.LiesTextUndSteuerwort();
    if (!leser.Textzeichen.isEmpty())
      positions.push_back(leser.AuswertungPos());
  }
  EXPECT_EQ(positions, (std::vector<int>{0, 6}));
}

// Runs a template with the fake font (2 mm per character at 10 pt) and returns the printed lines
// per page: texts on one baseline joined.
class Drucker : public TqlxTXTV {
public:
  // Receives the text of each run and returns what is to be printed; while unset, the text passes
  // unchanged.
  std::function<QString(const QString&)> auswertung;
  int zeilenEnden = 0;

protected:
  QString Auswertung(const QString& s) override { return auswertung ? auswertung(s) : s; }
  void ZeilenEnde() override { ++zeilenEnden; }
};

struct Ergebnis {
  std::vector<QStringList> seiten;
  std::vector<const PageOp*> texte;
};

class TXTVTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  PageWriter rp{std::make_shared<FakeTextMetrics>()};
  Drucker txtv;
  // Runs inside the print handler just before the template, for settings that have to be made once
  // the job has started.
  std::function<void()> vorher;

  void SetUp() override {
    rp.setLeftMargin(20);
    rp.setRightMargin(150);  // 40 mm wide
    rp.setTopMargin(10);
    // The margin counts from the lower page edge: the body ends at 30 mm and starts at 10, which
    // leaves 20 mm.
    rp.setBottomMargin(297 - 30);  // four 5 mm lines
    txtv.BaseReport = &rp;
  }

  std::vector<QStringList> Drucke(const QByteArray& vorlage) {
    const QString datei = dir.filePath("vorlage.txt");
    QFile f(datei);
    f.open(QIODevice::WriteOnly);
    f.write(vorlage);
    f.close();
    txtv.Vorlage = datei;
    rp.setPrintHandler([&] {
      if (vorher)
        vorher();
      txtv.Execute();
    });
    EXPECT_TRUE(rp.execute());
    std::vector<QStringList> seiten;
    for (const Page& page : rp.recordedPages().pages()) {
      // The map sorts by baseline, so lines come out from top to bottom whatever order they were
      // printed in. Texts on the same baseline are joined in printing order, without regard to
      // their x position.
      std::map<double, QString> zeilen;
      for (const PageOp& op : page.ops)
        if (op.kind == OpKind::Text)
          zeilen[op.p1.y()] += op.text;
      QStringList liste;
      for (const auto& [y, text] : zeilen)
        liste << text;
      seiten.push_back(liste);
    }
    return seiten;
  }
};

TEST_F(TXTVTest, WordWrap) {
  struct Case {
    QByteArray text;
    QStringList zeilen;
  };
  // A break keeps the blank, comma or hyphen at the end of the upper line. A word too long for any
  // line is cut at the full 40 mm, without the reserve: 23 times "b" gives 20 and 3.
  const Case cases[] = {
      // 19 characters (38 mm) fit into 40 mm without the one-"M" reserve.
      {"abcdefghijklmnopqrs", {"abcdefghijklmnopqrs"}},
      // Wrapped lines keep a 2 mm reserve: 18 characters at most.
      {"aaaa bbbb cccc dddd eeee", {"aaaa bbbb cccc ", "dddd eeee"}},
      {"aaaa,bbbbbbbbbbbbbbbbbbbbbbb", {"aaaa,", "bbbbbbbbbbbbbbbbbbbb", "bbb"}},
      {"Vorsteuer-Abzugsberechtigung", {"Vorsteuer-", "Abzugsberechtigung"}},
      {"Donaudampfschifffahrtsgesellschaft", {"Donaudampfschifffahr", "tsgesellschaft"}},
  };
  for (const auto& c : cases) {
    // A new writer per case keeps the pages of earlier cases out of the result, and it has the
    // default bottom margin instead of the fixture's four lines.
    PageWriter frisch{std::make_shared<FakeTextMetrics>()};
    frisch.setLeftMargin(20);
    frisch.setRightMargin(150);
    txtv.BaseReport = &frisch;
    const QString datei = dir.filePath("w.txt");
    QFile f(datei);
    f.open(QIODevice::WriteOnly);
    f.write(c.text);
    f.close();
    txtv.Vorlage = datei;
    frisch.setPrintHandler([&] { txtv.Execute(); });
    ASSERT_TRUE(frisch.execute());
    std::map<double, QString> zeilen;
    for (const PageOp& op : frisch.recordedPages().page(0).ops)
      zeilen[op.p1.y()] += op.text;
    QStringList liste;
    for (const auto& [y, text] : zeilen)
      liste << text;
    EXPECT_EQ(liste, c.zeilen) << c.text.toStdString();
  }
}

// With the real fonts a long paragraph breaks after the last word that fits: every line stays
// within the margins, no line could have taken the next word, and no text is lost.
TEST_F(TXTVTest, WordWrapWithTheRealFontsFillsEachLine) {
  QString absatz;
  const char* const woerter[] = {"Lieferung", "und", "Montage", "der", "Fenster,", "Anstrich", "Fassade;",
                                 "Gerüst-Stellung", "Wochen.", "Material", "Aufmaß", "WWWWW", "iii"};
  // Since 7 and 13 share no factor, the index reaches all 13 words before it repeats, in the order
  // 0, 7, 1, 8, 2 and so on. This mixes wide, narrow and hyphenated neighbours.
  for (int i = 0; absatz.size() < 5000; ++i)
    absatz += QString::fromUtf8(woerter[(i * 7) % 13]) + QLatin1Char(' ');
  PageWriter echt{DefaultTextMetrics()};
  echt.setLeftMargin(20);
  echt.setRightMargin(20);
  txtv.BaseReport = &echt;
  const QString datei = dir.filePath("echt.txt");
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The reader takes bytes as code page 1252; written as UTF-8, each umlaut would arrive as two
  // characters and the comparison of the whole text would fail.
  f.write(QStringEncoder("windows-1252")(absatz));
  f.close();
  txtv.Vorlage = datei;
  echt.setPrintHandler([&] { txtv.Execute(); });
  ASSERT_TRUE(echt.execute());
  QStringList zeilen;
  QString alles;
  for (const Page& page : echt.recordedPages().pages()) {
    std::map<double, QString> proZeile;
    for (const PageOp& op : page.ops) {
      proZeile[op.p1.y()] += op.text;
      // The section ends at 210 - 20 = 190 mm; the small addend absorbs rounding in the sum of
      // position and width.
      EXPECT_LE(op.p1.x() + echt.metrics().textWidth(op.font, op.text), 190 + 1e-6) << op.text.toStdString();
    }
    for (const auto& [y, text] : proZeile)
      zeilen << text;
  }
  for (const QString& z : zeilen)
    alles += z;
  // Equality holds because blanks at a break stay at the end of their line instead of being
  // dropped.
  EXPECT_EQ(alles, absatz);
  // Guards the loop below, which would pass without checking anything if there were too few lines.
  ASSERT_GT(zeilen.size(), 20);
  const double reserve = echt.textWidth(QStringLiteral("M"));
  for (qsizetype i = 0; i + 1 < zeilen.size(); ++i) {
    // The next line's first chunk: up to and including its first blank, ",", "-", "." or ";".
    const QString naechste = zeilen.at(i + 1);
    // For a next line starting with "Gerüst-Stellung" the chunk is "Gerüst-". If no separator is
    // found, ende equals the length and left() returns the whole line.
    qsizetype ende = 0;
    while (ende < naechste.size() && !QStringLiteral(" ,-.;").contains(naechste.at(ende)))
      ++ende;
    EXPECT_GT(echt.textWidth(zeilen.at(i) + naechste.left(ende + 1)), 170 - reserve) << zeilen.at(i).toStdString();
  }
}

// Taking at least one character per line is what lets the wrap advance; a line that took none
// would leave the remaining text as long as before.
TEST_F(TXTVTest, ASectionNarrowerThanOneCharacterStillGetsOneCharacterPerLine) {
  rp.setRightMargin(209);  // 1 mm wide, a character is 2 mm
  rp.setBottomMargin(10);
  auto seiten = Drucke("abc");
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0], QStringList({"a", "b", "c"}));
}

TEST_F(TXTVTest, ControlWordsSwitchStylesAndFeedLines) {
  // Two \par make two line ends, while the CR and LF after them feed nothing. The blank after \b0
  // and \i is printed, the one after \x6 is not.
  auto seiten = Drucke("\\bfett\\b0 normal\\par\r\n\\i kursiv\\plain\\par\r\n\\x6 Punkt");
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0], QStringList({"fett normal", " kursiv", QStringLiteral("•Punkt")}));
  EXPECT_EQ(txtv.zeilenEnden, 2);
  EXPECT_FALSE(rp.bold());
  EXPECT_FALSE(rp.italic());
  const Page& page = rp.recordedPages().page(0);
  EXPECT_TRUE(page.ops[0].font.bold);
  EXPECT_FALSE(page.ops[1].font.bold);
}

TEST_F(TXTVTest, DeferredBreakKeepsSectionEdgesAndFont) {
  vorher = [&] { rp.setSectionLeft(30); };
  txtv.auswertung = [&](const QString& s) {
    if (s.startsWith("FONT")) {
      rp.setFontName("Courier New");
      return s.mid(4);
    }
    return s;
  };
  // The handler changes the font as a page header would. The text after the break must still come
  // in the font the template had chosen, at the section edge set before the run.
  rp.setNewPageHandler([&] { rp.setFontName("Kopf"); });
  auto seiten = Drucke("FONT1\\par 2\\par 3\\par 4\\par 5");
  ASSERT_EQ(seiten.size(), 2u);
  EXPECT_EQ(seiten[0], QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(seiten[1], QStringList({"5"}));
  const Page& zweite = rp.recordedPages().page(1);
  ASSERT_EQ(zweite.ops.size(), 1u);
  EXPECT_EQ(zweite.ops[0].font.family, "Courier New");
  EXPECT_DOUBLE_EQ(zweite.ops[0].p1.x(), 30);
  EXPECT_DOUBLE_EQ(zweite.ops[0].p1.y(), 15 + 4);  // the line after the first: break, then feed
  EXPECT_DOUBLE_EQ(rp.sectionLeft(), 30);
}

// Once the position moved back up, the break pending from a full page must not fire later.
TEST_F(TXTVTest, PendingBreakIsDecidedAnewAtEveryFeed) {
  txtv.auswertung = [&](const QString& s) {
    if (s.trimmed() == "HOCH") {
      rp.setLineTop(rp.sectionTop());
      return QString();
    }
    return s;
  };
  // The \b0 ends the run "4" without a feed, so the marker arrives as a run of its own while the
  // page is full. After the jump to the top, 5 and 6 land on baselines already in use, which keeps
  // the count at four.
  auto seiten = Drucke("1\\par 2\\par 3\\par 4\\b0 HOCH\\par 5\\par 6");
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0].size(), 4);
}

TEST_F(TXTVTest, PageNumberIsNotAddedWhileSkipping) {
  txtv.auswertung = [&](const QString& s) {
    if (s == "AUS") {
      txtv.setUeberspringen(true);
      return QString();
    }
    if (s == "EIN") {
      txtv.setUeberspringen(false);
      return QString();
    }
    return txtv.Ueberspringen() ? QString() : s;
  };
  // A run's text is evaluated before its control word acts: "AUS" already suppresses its own \s,
  // and "EIN" already allows its own. That leaves two page numbers, both 1, hence "11".
  auto seiten = Drucke("Seite \\s AUS\\s EIN\\s");
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0], QStringList({"Seite 11"}));
}

TEST_F(TXTVTest, SkippingSuppressesFeedsAndBulletsButNotStylesUnlessInTestMode) {
  txtv.auswertung = [&](const QString& s) {
    if (s == "AUS") {
      txtv.setUeberspringen(true);
      return QString();
    }
    return s;
  };
  Drucke("AUS\\b\\par\\x6\\par");
  EXPECT_EQ(txtv.zeilenEnden, 0);
  EXPECT_TRUE(rp.bold());
  EXPECT_EQ(rp.lineNum(), 1);
  // The line-end counter carries on from the first run, where it stayed 0, so the 1 expected below
  // comes from the single \par of this second template.
  txtv.Testmodus = true;
  Drucke("AUS\\par\\x6");
  EXPECT_FALSE(txtv.Ueberspringen());
  EXPECT_EQ(txtv.zeilenEnden, 1);
}

TEST_F(TXTVTest, TabColumnsWithoutWordWrap) {
  rp.clearTabs();
  rp.setTab(20, Justify::Left, 20);
  rp.setTab(NA, Justify::Right, 20);
  txtv.auswertung = [&](const QString& s) {
    if (s == "SPALTEN") {
      txtv.AutoUmbruch = false;
      // The tabs have to come from the evaluation, because the reader drops tab characters found
      // in the template itself.
      return QStringLiteral("\t  links \trechts ");
    }
    return s;
  };
  Drucke("SPALTEN");
  const Page& page = rp.recordedPages().page(0);
  ASSERT_EQ(page.ops.size(), 2u);
  EXPECT_EQ(page.ops[0].text, "  links ");  // without TABCUT the row goes out as a whole
  EXPECT_EQ(txtv.qlxTabIndex(), 2);
}

TEST_F(TXTVTest, PreconditionsAreCheckedInOrderAndNothingIsPrinted) {
  const QString prefix = QStringLiteral("Interner Fehler im Modul [qlx_TXTV]\r");
  struct Case {
    std::function<void()> setup;
    QString message;
  };
  const QString fehlt = dir.filePath("fehlt.txt");
  const Case cases[] = {
      {[&] { txtv.BaseReport = nullptr; }, "Reportbase not assigned"},
      {[&] { rp.setUnits(Units::Inches); }, "RP Units muß auf unMM eingestellt sein."},
      {[&] { rp.setLineHeightMethod(LineHeightMethod::LinesPerInch); },
       "RP LineHeightMethod muß auf lhmFont eingestellt sein."},
      {[&] { txtv.Vorlage = fehlt; }, "Die Vorlage " + fehlt + " existiert nicht."},
  };
  for (const auto& c : cases) {
    PageWriter w{std::make_shared<FakeTextMetrics>()};
    // Each pass first restores a valid set-up, including an existing template file, so that the
    // case breaks exactly one condition. Execute is called outside a print job here, and the
    // exception reaches the test directly.
    rp.setUnits(Units::Millimetres);
    rp.setLineHeightMethod(LineHeightMethod::Font);
    txtv.BaseReport = &rp;
    txtv.Vorlage = dir.filePath("da.txt");
    QFile f(txtv.Vorlage);
    f.open(QIODevice::WriteOnly);
    f.write("Text");
    f.close();
    c.setup();
    try {
      txtv.Execute();
      ADD_FAILURE() << c.message.toStdString();
    } catch (const base::Exception& e) {
      EXPECT_EQ(e.message(), prefix + c.message);
    }
  }
}

TEST_F(TXTVTest, JumpOutsideTheFileIsAnInternalError) {
  RecordingUi ui;
  txtv.auswertung = [&](const QString& s) {
    // The template holds three bytes, so position 1000 matches no run. The error has to leave
    // execute() as an exception and also show up in a message box.
    txtv.setAuswertungPos(1000);
    return s;
  };
  rp.setPrintHandler([&] {
    QFile f(dir.filePath("s.txt"));
    f.open(QIODevice::WriteOnly);
    f.write("abc");
    f.close();
    txtv.Vorlage = f.fileName();
    txtv.Execute();
  });
  EXPECT_THROW(rp.execute(), base::Exception);
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_TRUE(ui.lastText().contains("Auswertungsposition nicht gefunden.")) << ui.lastText().toStdString();
}

TEST_F(TXTVTest, JumpBackReadsTheRunAgain) {
  int gelesen = 0;
  txtv.auswertung = [&](const QString& s) {
    // The jump is made on the first reading alone; repeating it each time would never end. The
    // current run is still printed before the jump takes effect, so "ab" appears twice, and "cd"
    // follows on the same line because CR and LF feed none.
    if (s == "ab" && ++gelesen == 1)
      txtv.setAuswertungPos(txtv.AuswertungPos());
    return s;
  };
  auto seiten = Drucke("ab\r\ncd");
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0], QStringList({"ababcd"}));
}

} // namespace
} // namespace quendrel::test
