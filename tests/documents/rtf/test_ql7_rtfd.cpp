#include "base/core/Exceptions.h"
#include "documents/pages/PageRenderer.h"
#include "documents/rtf/ql7_rtfd.h"
#include "tests/documents/FakeTextMetrics.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

namespace quendrel::test {
namespace {

using namespace documents;

// One printed text as the writer recorded it.
struct Gedruckt {
  int seite;
  QString text;
  double x;
  double y;
  FontSpec font;
};

// Prints `rtf` (bytes as a word processor writes them) inside one job of a writer with fixed
// character widths (2 mm per character at 10 pt, 5 mm lines) and hands back the texts.
class RtfDruck {
public:
  RtfDruck() : writer(std::make_shared<FakeTextMetrics>()) {}

  std::vector<Gedruckt> Drucke(const QByteArray& rtf, const std::function<void(PageWriter&)>& lauf) {
    const QString datei = dir.filePath(QStringLiteral("text.rtf"));
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(rtf);
    f.close();
    druck.RTFDateiName = datei;
    writer.setPrintHandler([&] { lauf(writer); });
    EXPECT_TRUE(writer.execute());
    std::vector<Gedruckt> out;
    const PageStream& pages = writer.recordedPages();
    for (int p = 0; p < pages.pageCount(); ++p)
      for (const PageOp& op : pages.page(p).ops)
        if (op.kind == OpKind::Text)
          out.push_back({p + 1, op.text, op.p1.x(), op.p1.y(), op.font});
    return out;
  }

  std::vector<Gedruckt> Drucken(const QByteArray& rtf) {
    return Drucke(rtf, [this](PageWriter& w) { EXPECT_TRUE(druck.Drucken(&w)); });
  }

  static QStringList Texte(const std::vector<Gedruckt>& gedruckt) {
    QStringList out;
    for (const auto& g : gedruckt)
      out << g.text;
    return out;
  }

  QTemporaryDir dir;
  PageWriter writer;
  TqlxRTFDruck druck;
};

TEST(RTFDruck, HexEscapesGiveTheirCharacters) {
  // Lower-case pairs of the table by name, any other pair (upper case too) by its code.
  const std::pair<const char*, QString> cases[] = {
      {"80", QStringLiteral("€")}, {"e9", QStringLiteral("é")}, {"FC", QStringLiteral("ü")},
      {"fc", QStringLiteral("ü")}, {"c4", QStringLiteral("Ä")}, {"df", QStringLiteral("ß")},
      {"a7", QStringLiteral("§")}, {"41", QStringLiteral("A")}};
  for (const auto& [paar, zeichen] : cases) {
    RtfDruck d;
    const auto gedruckt = d.Drucken(QByteArray("{\\rtf1 x\\'") + paar + "y\\par}");
    EXPECT_EQ(RtfDruck::Texte(gedruckt), QStringList{QStringLiteral("x") + zeichen + QStringLiteral("y")}) << paar;
  }
}

TEST(RTFDruck, EscapedBackslashAndBracesAreText) {
  RtfDruck d;
  const auto gedruckt = d.Drucken("{\\rtf1 a\\\\b\\{c\\}\\par}");
  EXPECT_EQ(RtfDruck::Texte(gedruckt), QStringList{QStringLiteral("a\\b{c}")});
}

// The light forms take hex escapes of the body only; the bullet group's "·" one level deeper is
// not printed.
TEST(RTFDruck, LightPrintsHexEscapesOfTheBodyOnly) {
  RtfDruck d;
  const auto gedruckt = d.Drucke("{\\rtf1 gr\\'fc\\'dfe {x\\'e9}\\par}",
                                 [&](PageWriter& w) { EXPECT_TRUE(d.druck.DruckenLight(&w)); });
  EXPECT_EQ(RtfDruck::Texte(gedruckt), (QStringList{QStringLiteral("grüße "), QStringLiteral("x")}));
}

TEST(RTFDruck, FontTableAndSizeSelectTheFont) {
  struct Case {
    const char* body;
    QString family;
    double size;
  };
  // The writer starts in Arial 10; a font number takes effect with the next size.
  const Case cases[] = {
      {"\\f1\\fs24 Hallo", QStringLiteral("Times New Roman"), 12},
      {"\\f0\\fs21 Hallo", QStringLiteral("Arial"), 10},
      {"\\f1 Hallo", QStringLiteral("Arial"), 10},
      {"\\fs24 Hallo", QStringLiteral("Tahoma"), 12},
      {"\\f7\\fs24 Hallo", QStringLiteral("Tahoma"), 12},
      {"\\f1\\fs Hallo", QStringLiteral("Times New Roman"), 10},
  };
  for (const auto& c : cases) {
    RtfDruck d;
    const auto gedruckt = d.Drucken(QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                                               "{\\f1\\froman\\fprq2 Times New Roman;}}"
                                               "{\\*\\generator Riched20 10.0;}\\viewkind4\\uc1\\pard ") +
                                    c.body + "\\par}");
    SCOPED_TRACE(c.body);
    ASSERT_EQ(RtfDruck::Texte(gedruckt), QStringList{QStringLiteral("Hallo")});
    EXPECT_EQ(gedruckt[0].font.family, c.family);
    EXPECT_EQ(gedruckt[0].font.sizePt, c.size);
  }
}

TEST(RTFDruck, FontListIsReadFromTheTableInOrder) {
  RtfDruck d;
  QStringList schriften;
  d.druck.BeforeTextString = [&](TqlxRTFDruck& sender, QString&) { schriften = sender.Schriften(); };
  d.Drucken("{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fnil\\fcharset2 Symbol;}}Text\\par}");
  EXPECT_EQ(schriften, (QStringList{QStringLiteral("Calibri"), QStringLiteral("Symbol")}));
  EXPECT_TRUE(d.druck.Schriften().isEmpty()) << "the lists are emptied at the end of the run";
}

TEST(RTFDruck, ColourReferences) {
  struct Case {
    bool enabled;
    const char* wort;
    quint32 farbe;
  };
  const quint32 vorher = 0x00AA00;
  const Case cases[] = {
      {true, "\\cf1", 0x0000FF},  // red 255: BGR
      {true, "\\cf2", 0xFF0000},  // blue 255
      {true, "\\cf0", 0x000000},  // the automatic first entry
      {true, "\\cf5", vorher},    // outside the list
      {false, "\\cf1", vorher},
  };
  for (const auto& c : cases) {
    RtfDruck d;
    d.druck.ColorEnabled = c.enabled;
    d.writer.setFontColor(vorher);
    const auto gedruckt = d.Drucken(QByteArray("{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}") +
                                    c.wort + " Farbe\\par}");
    SCOPED_TRACE(c.wort);
    ASSERT_EQ(RtfDruck::Texte(gedruckt), QStringList{QStringLiteral("Farbe")});
    EXPECT_EQ(gedruckt[0].font.color, c.farbe) << c.enabled;
  }
}

TEST(RTFDruck, PageBreaksOnlyWhenFewerThanFiveLinesAreLeft) {
  const std::pair<int, int> cases[] = {{10, 1}, {5, 1}, {4, 2}, {0, 2}};  // lines left, pages
  for (const auto& [zeilen, seiten] : cases) {
    RtfDruck d;
    const auto gedruckt = d.Drucke("{\\rtf1 Eins\\page Zwei\\par}", [&](PageWriter& w) {
      // 5 mm lines on a 297 mm page: the line top that leaves `zeilen` lines below the current one.
      w.setLineTop(297.0 - 5.0 - 5.0 * zeilen);
      ASSERT_EQ(w.linesLeft(), zeilen);
      EXPECT_TRUE(d.druck.Drucken(&w));
    });
    SCOPED_TRACE(zeilen);
    ASSERT_EQ(RtfDruck::Texte(gedruckt), (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")}));
    EXPECT_EQ(gedruckt[1].seite, seiten);
    if (seiten == 2) {
      EXPECT_DOUBLE_EQ(gedruckt[1].y, 4.0) << "first line of the new page";
    }
  }
}

// A line feed past the section bottom starts a new page whose text keeps the file's font and the
// section's edges, whatever the new-page handler of the writer sets.
TEST(RTFDruck, FlowingOntoTheNextPageKeepsFontAndEdges) {
  RtfDruck d;
  d.writer.setNewPageHandler([&] {
    d.writer.setFontName(QStringLiteral("Courier New"));
    d.writer.setFontSize(8);
  });
  const auto gedruckt = d.Drucke("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f1\\fs20 Eins\\par Zwei\\par}",
                                 [&](PageWriter& w) {
                                   w.setSectionLeft(30);
                                   w.setLineTop(297.0 - 5.0);  // the last line of the page
                                   EXPECT_TRUE(d.druck.Drucken(&w));
                                 });
  ASSERT_EQ(RtfDruck::Texte(gedruckt), (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei")}));
  EXPECT_EQ(gedruckt[1].seite, 2);
  EXPECT_EQ(gedruckt[1].font.family, QStringLiteral("Times New Roman"));
  EXPECT_EQ(gedruckt[1].font.sizePt, 10);
  EXPECT_DOUBLE_EQ(gedruckt[1].x, 30.0);
}

TEST(RTFDruck, TablesAndIgnoredGroupsPrintNothing) {
  RtfDruck d;
  const auto gedruckt =
      d.Drucken("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red1\\green2\\blue3;}{\\*\\generator Wordpad x}"
                "{\\*\\listtable{\\list Ignoriert}}Sichtbar\\par}");
  EXPECT_EQ(RtfDruck::Texte(gedruckt), QStringList{QStringLiteral("Sichtbar")});
}

TEST(RTFDruck, TabMovesToTheNextStandardStop) {
  RtfDruck d;
  int stops = 0;
  const auto gedruckt = d.Drucke("{\\rtf1 A\\tab B\\par}", [&](PageWriter& w) {
    EXPECT_TRUE(d.druck.Drucken(&w));
    stops = w.tabCount();
  });
  ASSERT_EQ(RtfDruck::Texte(gedruckt), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_NEAR(gedruckt[1].x, 12.676, 1e-9);
  EXPECT_EQ(stops, 15) << "whole part of 210 / 12.676, less one";
}

// Runs wrap at the last blank, ",", "-", "." or ";" inside the space left; without one the run is
// cut where it fits. A character wider than the whole line still gets a line of its own (the
// light form once cut such a run to nothing on every line and never ended).
TEST(RTFDruck, SectionWrapsAndPrintsAtLeastOneCharacterPerLine) {
  struct Case {
    double breite;
    const char* text;
    QStringList zeilen;
  };
  const Case cases[] = {
      {14, "Hallo schöne Welt", {"Hallo ", "schöne ", "Welt"}},
      {14, "Unterschrift", {"Untersc", "hrift"}},
      {14, "eins,zwei-drei", {"eins,", "zwei-", "drei"}},
      {1, "ABC", {"A", "B", "C"}},
  };
  for (const auto& c : cases) {
    RtfDruck d;
    const auto gedruckt = d.Drucke(QByteArray("{\\rtf1\\pard ") + QString::fromUtf8(c.text).toLatin1() + "\\par}",
                                   [&](PageWriter& w) { EXPECT_TRUE(d.druck.DruckenSection(&w, 20, 50, c.breite, 100)); });
    SCOPED_TRACE(c.text);
    ASSERT_EQ(RtfDruck::Texte(gedruckt), c.zeilen);
    for (size_t i = 0; i < gedruckt.size(); ++i) {
      EXPECT_DOUBLE_EQ(gedruckt[i].x, 20.0);
      // Y = y, one line feed, then 5 mm per line; baseline 4 mm below the line top.
      EXPECT_DOUBLE_EQ(gedruckt[i].y, 50.0 - 4.0 + 5.0 * double(i + 1) + 4.0);
    }
  }
}

TEST(RTFDruck, FlowingPrintsAtLeastOneCharacterPerLine) {
  RtfDruck d;
  const auto gedruckt = d.Drucke("{\\rtf1 WM\\par}", [&](PageWriter& w) {
    w.setRightMargin(209);  // 1 mm of line for 2 mm characters
    EXPECT_TRUE(d.druck.Drucken(&w));
  });
  EXPECT_EQ(RtfDruck::Texte(gedruckt), (QStringList{QStringLiteral("W"), QStringLiteral("M")}));
}

// A run that only overflows by its surrounding blanks, or a lone punctuation mark, stays on the
// line in the light forms.
TEST(RTFDruck, SectionKeepsTrimmedRunsAndPunctuationOnTheLine) {
  struct Case {
    const char* lauf;
    const char* erwartet;
    double breite;  // "12345" takes 10 mm
  };
  const Case cases[] = {{" Wort ", "Wort", 19}, {"!", "!", 11}, {" ) ", ")", 11}};
  for (const auto& c : cases) {
    RtfDruck d;
    const auto gedruckt = d.Drucke(QByteArray("{\\rtf1\\pard 12345{") + c.lauf + "}\\par}", [&](PageWriter& w) {
      EXPECT_TRUE(d.druck.DruckenSection(&w, 0, 0, c.breite, 100));
    });
    SCOPED_TRACE(c.lauf);
    ASSERT_EQ(RtfDruck::Texte(gedruckt), (QStringList{QStringLiteral("12345"), QString::fromLatin1(c.erwartet)}));
    EXPECT_DOUBLE_EQ(gedruckt[1].y, gedruckt[0].y) << "same line";
  }
}

// A bullet paragraph as a word processor writes it: "·" in Symbol at the start edge, the text and
// its continuation lines behind the bullet and two blanks.
TEST(RTFDruck, BulletParagraphHangsBehindTheBullet) {
  RtfDruck d;
  const auto gedruckt = d.Drucke(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\pard{\\pntext\\f1\\'b7\\tab}"
      "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720\\f0\\fs20 Eins zwei drei vier\\par"
      "\\pard Ende\\par}",
      [&](PageWriter& w) { EXPECT_TRUE(d.druck.DruckenSection(&w, 20, 50, 30, 100)); });
  ASSERT_EQ(RtfDruck::Texte(gedruckt), (QStringList{QString(QChar(0xB7)), QStringLiteral("Eins zwei "),
                                                    QStringLiteral("drei vier"), QStringLiteral("Ende")}));
  EXPECT_EQ(gedruckt[0].font.family, QStringLiteral("Symbol"));
  EXPECT_DOUBLE_EQ(gedruckt[0].x, 20.0);
  EXPECT_EQ(gedruckt[1].font.family, QStringLiteral("Arial"));
  EXPECT_DOUBLE_EQ(gedruckt[1].x, 26.0) << "width of the bullet and two blanks";
  EXPECT_DOUBLE_EQ(gedruckt[2].x, 26.0);
  EXPECT_DOUBLE_EQ(gedruckt[3].x, 20.0) << "\\pard ends the indent";
}

TEST(RTFDruck, LightFormsHandTheWriterBackAsItCame) {
  RtfDruck d;
  double links = 0;
  int tabs = 0;
  FontSpec font;
  d.Drucke("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs30\\b\\i Fett\\par}", [&](PageWriter& w) {
    w.setSectionLeft(15);
    w.setTab(40, Justify::Right, 20);
    EXPECT_TRUE(d.druck.DruckenSection(&w, 60, 20, 80, 50));
    links = w.sectionLeft();
    tabs = w.tabCount();
    font = w.effectiveFont();
  });
  EXPECT_DOUBLE_EQ(links, 15.0);
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(font, FontSpec());
}

TEST(RTFDruck, TestFrameIsALimeRectangleAroundTheSection) {
  RtfDruck d;
  d.druck.Test = true;
  d.Drucke("{\\rtf1 x\\par}", [&](PageWriter& w) { EXPECT_TRUE(d.druck.DruckenSection(&w, 10, 20, 30, 40)); });
  const Page& page = d.writer.recordedPages().page(0);
  const auto polygon = std::find_if(page.ops.begin(), page.ops.end(),
                                    [](const PageOp& op) { return op.kind == OpKind::Polygon; });
  ASSERT_NE(polygon, page.ops.end());
  EXPECT_EQ(polygon->points, QPolygonF({QPointF(10, 20), QPointF(40, 20), QPointF(40, 60), QPointF(10, 60)}));
  EXPECT_EQ(polygon->brush, (BrushSpec{0x00FF00, BrushStyle::Solid}));
  EXPECT_EQ(polygon->pen.width, 2.0);
}

TEST(RTFDruck, HandlersSeeAndChangeTextAndControlWords) {
  RtfDruck d;
  QStringList woerter;
  d.druck.BeforeSteuerString = [&](TqlxRTFDruck&, QString& s) {
    woerter << s;
    if (s == QLatin1String("\\b"))
      s = QStringLiteral("\\i");
  };
  d.druck.BeforeTextString = [&](TqlxRTFDruck& sender, QString& s) {
    s = s.toUpper();
    sender.Ueberspringen = s == QLatin1String("GEHEIM");
  };
  const auto gedruckt = d.Drucken("{\\rtf1\\b offen\\par geheim\\par}");
  EXPECT_EQ(woerter, (QStringList{QStringLiteral("\\rtf1"), QStringLiteral("\\b"), QStringLiteral("\\par"),
                                  QStringLiteral("\\par")}));
  ASSERT_EQ(RtfDruck::Texte(gedruckt), QStringList{QStringLiteral("OFFEN")});
  EXPECT_TRUE(gedruckt[0].font.italic);
  EXPECT_FALSE(gedruckt[0].font.bold);
}

TEST(RTFDruck, MissingWriterOrFileIsAnInternalError) {
  QTemporaryDir dir;
  PageWriter writer(std::make_shared<FakeTextMetrics>());
  const QString fehlt = dir.filePath(QStringLiteral("fehlt.rtf"));
  const struct {
    PageWriter* br;
    QString datei;
    QString meldung;
  } cases[] = {
      {nullptr, fehlt, QStringLiteral("Sender (TBaseReport) nicht angegeben.")},
      {&writer, QStringLiteral("  "), QStringLiteral("RTFDateiName ist leer.")},
      {&writer, fehlt, QStringLiteral("RTFDatei \r") + fehlt + QStringLiteral("\rnicht gefunden.")},
  };
  for (const auto& c : cases) {
    TqlxRTFDruck druck;
    druck.RTFDateiName = c.datei;
    try {
      druck.Drucken(c.br);
      ADD_FAILURE() << "no exception for " << c.meldung.toStdString();
    } catch (const base::Exception& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Interner Fehler im Modul [qlx_RTFD]\r") + c.meldung);
    }
  }
}

// A letter as a word processor saves it, printed with the real fonts at 20 mm margins: every line
// stays inside the margins and the PDF holds the text with its special characters.
TEST(RTFDruck, LetterWithRealFontsGivesAReadablePdf) {
  QTemporaryDir dir;
  const QString rtf = dir.filePath(QStringLiteral("brief.rtf"));
  QFile f(rtf);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
          "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}\r\n"
          "{\\*\\generator Riched20 10.0.19041;}\\viewkind4\\uc1 \r\n"
          "\\pard\\f0\\fs24\\b Sehr geehrte Damen und Herren,\\b0\\par \r\n"
          "\\f1\\fs22 wir berechnen Ihnen f\\'fcr die Lieferung der Gr\\'f6\\'dfe XL den Betrag von "
          "100 \\'80 und bitten um Zahlung innerhalb von vierzehn Tagen nach Erhalt dieser Rechnung, "
          "ohne jeden Abzug.\\par \r\n"
          "}\r\n");
  f.close();
  PageWriter writer;
  writer.setLeftMargin(20);
  writer.setRightMargin(20);
  TqlxRTFDruck druck;
  druck.RTFDateiName = rtf;
  writer.setPrintHandler([&] {
    writer.home();
    EXPECT_TRUE(druck.Drucken(&writer));
  });
  ASSERT_TRUE(writer.execute());
  const Page& page = writer.recordedPages().page(0);
  int zeilen = 0;
  for (const PageOp& op : page.ops) {
    if (op.kind != OpKind::Text)
      continue;
    ++zeilen;
    EXPECT_GE(op.p1.x(), 20.0 - 1e-6) << op.text.toStdString();
    EXPECT_LE(op.p1.x() + writer.metrics().textWidth(op.font, op.text), 190.0 + 1e-6) << op.text.toStdString();
  }
  EXPECT_GE(zeilen, 3) << "the long paragraph wraps";

  const QString pdf = dir.filePath(QStringLiteral("brief.pdf"));
  ASSERT_TRUE(RenderPdfFile(writer.recordedPages(), pdf));
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  for (const char* erwartet : {"Sehr geehrte Damen und Herren,", "Lieferung der Größe XL", "100 €", "ohne jeden Abzug."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

} // namespace
} // namespace quendrel::test
