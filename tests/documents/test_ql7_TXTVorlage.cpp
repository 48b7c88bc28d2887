#include "base/core/Exceptions.h"
#include "documents/pages/PageWriter.h"
#include "documents/templates/ql7_TXTVorlage.h"
#include "documents/templates/ql7_TXTVorlage_Eingabe.h"
#include "tests/documents/FakeTextMetrics.h"
#include "tests/documents/TemplateTestHost.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace quendrel::test {
namespace {

using namespace documents;

// Answers the input dialog from a map and records what it was shown.
class FakeEingabe : public TXTVorlageEingabe {
public:
  QMap<QString, QString> antworten;
  bool bestaetigen = true;
  QStringList gezeigt;
  bool Execute(QStringList& liste) override {
    gezeigt = liste;
    std::vector<TInputFeld> felder = InputFelder(liste);
    for (TInputFeld& f : felder)
      if (antworten.contains(f.name))
        f.wert = antworten.value(f.name);
    InputZurueckschreiben(liste, felder);
    return bestaetigen;
  }
};

// The fake font: 2 mm per character and 5 mm per line at 10 pt. The project set-up gives
// margins 20/20/10/10 on A4: a section 170 mm wide and 55 lines high.
class Vorlagen : public ::testing::Test {
protected:
  QTemporaryDir dir;
  PageWriter rp{std::make_shared<FakeTextMetrics>()};
  TqlxTXTVorlage engine;
  RecordingUi ui;
  TemplateHost host;
  FakeEingabe eingabe;

  void SetUp() override {
    engine.BaseReport = &rp;
    engine.Eingabe = &eingabe;
  }

  QString Ordner() const { return dir.filePath("Druckvorlagen"); }

  void Datei(const QString& name, const QByteArray& inhalt) {
    const QString pfad = dir.filePath(name);
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
  }

  // Writes the templates into Druckvorlagen and a project naming them, prepares and prints it.
  PageStream Projekt(const std::vector<std::pair<QString, QByteArray>>& vorlagen, int dokumente = 1) {
    QByteArray projekt;
    for (const auto& [name, inhalt] : vorlagen) {
      Datei("Druckvorlagen/" + name, inhalt);
      projekt += name.toUtf8() + "\r\n";
    }
    Datei("Druckvorlagen/projekt.vor", projekt);
    EXPECT_TRUE(engine.BeforeDruckeProjekt(Ordner(), "projekt.vor"));
    rp.setPrintHandler([&] {
      for (int i = 0; i < dokumente; ++i)
        engine.DruckeProjekt(Ordner(), "projekt.vor");
    });
    EXPECT_TRUE(rp.execute());
    return rp.recordedPages();
  }
  PageStream Drucke(const QByteArray& vorlage) { return Projekt({{"vorlage.txt", vorlage}}); }
  std::vector<QStringList> Zeilen(const QByteArray& vorlage) { return SeitenZeilen(Drucke(vorlage)); }

  static std::vector<const PageOp*> Ops(const PageStream& s, OpKind kind, int seite = 0) {
    std::vector<const PageOp*> ops;
    for (const PageOp& op : s.page(seite).ops)
      if (op.kind == kind)
        ops.push_back(&op);
    return ops;
  }
};

TEST_F(Vorlagen, LetterheadCopyWinsAndNamesMatchWithoutCase) {
  Datei("Briefpapier/kopf.txt", "aus Briefpapier");
  Datei("Druckvorlagen/KOPF.TXT", "aus Druckvorlagen");
  Datei("Druckvorlagen/nur.txt", "nur hier");
  Datei("Druckvorlagen/projekt.vor", "Kopf.txt\r\nNUR.TXT\r\nfehlt.txt\r\n");
  ASSERT_TRUE(engine.BeforeDruckeProjekt(Ordner(), "PROJEKT.VOR"));
  rp.setPrintHandler([&] { EXPECT_TRUE(engine.DruckeProjekt(Ordner(), "projekt.vor")); });
  ASSERT_TRUE(rp.execute());
  EXPECT_EQ(SeitenZeilen(rp.recordedPages())[0], QStringList({"aus Briefpapiernur hier"}));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Vorlagen, MissingProjectIsReportedAndAbortsTheWriter) {
  rp.setPrintHandler([&] { EXPECT_FALSE(engine.DruckeProjekt(Ordner(), "nichtda.vor")); });
  EXPECT_FALSE(rp.execute());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.lastText().contains("[qlx_TXTVorlage]")) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.lastText().contains("nichtda.vor\rnicht gefunden.")) << ui.lastText().toStdString();
  EXPECT_EQ(ui.beeps, 1);
}

TEST(VorlagenPfad, LetterheadFolderBesideTheGivenOne) {
  EXPECT_EQ(TqlxTXTVorlage::BriefpapierPfad("/a/Druckvorlagen/"), "/a/Briefpapier/");
  EXPECT_EQ(TqlxTXTVorlage::BriefpapierPfad("/a/Druckvorlagen"), "/a/Briefpapier/");
  EXPECT_EQ(TqlxTXTVorlage::BriefpapierPfad("/a/briefpapier/x/"), "/a/briefpapier/x/");
  EXPECT_EQ(TqlxTXTVorlage::BriefpapierPfad(""), "Briefpapier/");
}

TEST_F(Vorlagen, LfdNrCountsThePassesOfALoop) {
  host.Lesen("[POS]\nBEZ=Schraube\nBEZ=Mutter\nBEZ=Scheibe\n");
  host.Anschliessen(engine);
  QStringList nachher;
  engine.AfterLastRecord = [&](TqlxTXTVorlage&, const QString& k) { nachher << k; };
  const auto seiten = Zeilen("vor &LFDNR&\\par\r\n.BEGIN=pos\r\n&LFDNR& &BEZ&\\par\r\n.END\r\nEnde\r\n");
  EXPECT_EQ(seiten[0], QStringList({"vor 0", "1 Schraube", "2 Mutter", "3 Scheibe", "Ende"}));
  EXPECT_EQ(nachher, QStringList({"POS"}));
}

// An IF left open in a loop's body must not keep the next pass skipped: the loop asks for its next
// record at every pass and ends (found by the fuzz target as a loop without end).
TEST_F(Vorlagen, IfLeftOpenInALoopBodyEndsWithThePass) {
  host.Lesen("[POS]\nBEZ=a\nBEZ=b\nBEZ=c\n");
  host.Anschliessen(engine);
  const auto seiten =
      Zeilen(".BEGIN=pos\r\n&LFDNR&\\par\r\n.IF(&LFDNR&=2)\r\nzwei\\par\r\n.END\r\nEnde\\par\r\n");
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0], QStringList({"1", "2", "zwei", "3", "Ende"}));
}

// The body may also close an IF opened before the loop and open another one at the same depth: the
// next pass still starts with the IF state of the loop's start, and so does what follows the loop
// (found by the fuzz target as a loop without end).
TEST_F(Vorlagen, IfStateOfTheLoopsStartReturnsAtEveryPassAndAfterTheLoop) {
  host.Lesen("[POS]\nBEZ=a\nBEZ=b\nBEZ=c\n");
  host.Anschliessen(engine);
  const auto seiten = Zeilen(".IF(1=1)\r\n.BEGIN=pos\r\n&LFDNR&\\par\r\n.ENDIF\r\n.IF(&LFDNR&=2)\r\n"
                             "zwei\\par\r\n.END\r\nEnde\\par\r\n.ENDIF\r\n");
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0], QStringList({"1", "2", "zwei", "3", "Ende"}));
}

// A page break inside a header block is ignored: it would print the header again on the new page,
// and so on without end (found by the fuzz target).
TEST_F(Vorlagen, PageBreakInsideAHeaderBlockIsIgnored) {
  QByteArray text = ".KOPF=10\r\n.POSXY=20,12\r\nKopf\\par\r\n.PA\r\n.CP=500\r\n.ENDKOPF\r\n";
  for (int i = 0; i < 60; ++i)
    text += "Zeile\\par\r\n";
  const auto seiten = Zeilen(text);
  ASSERT_EQ(seiten.size(), 2u);
  EXPECT_EQ(seiten[0].first(), "Kopf");
  EXPECT_EQ(seiten[1].first(), "Kopf");
}

// A KOPF or FUSS line inside a header or footer block does nothing when the block prints: it would
// collect the block's following lines, and then the body's, into the header again, which doubled
// the header at every page (found by the fuzz target as an input that ran for minutes).
TEST_F(Vorlagen, HeaderAndFooterCommandsInsideABlockDoNothing) {
  for (const QByteArray befehl : {".KOPF=10", ".FUSS=10"}) {
    SCOPED_TRACE(befehl.toStdString());
    // The block prints its runs one after the other: "Kopf" and "Noch" make one line.
    QByteArray text = ".KOPF=10\r\n.POSXY=20,12\r\nKopf\r\n" + befehl + "\r\nNoch\r\n.ENDKOPF\r\n";
    for (int i = 0; i < 60; ++i)
      text += "Zeile\\par\r\n";
    text += "Ende\\par\r\n";
    const auto seiten = Zeilen(text);
    ASSERT_EQ(seiten.size(), 2u);
    EXPECT_EQ(seiten[0].first(), "KopfNoch");
    EXPECT_EQ(seiten[1].first(), "KopfNoch");
    EXPECT_EQ(seiten[1].count("KopfNoch"), 1);
    EXPECT_EQ(seiten[1].last(), "Ende");
  }
}

// A header taller than the page leaves the body no room on any page. The break from the first page
// is made once; the lines then stay on the new page instead of opening a page each (the fuzz target
// found a template of 3 KB that made 7,700 pages).
TEST_F(Vorlagen, ABodyWithoutRoomOnAFreshPageOpensNoFurtherPages) {
  QByteArray text = ".KOPF=300\r\nKopf\r\n.ENDKOPF\r\n";
  for (int i = 1; i <= 20; ++i)
    text += "Zeile " + QByteArray::number(i) + "\\par\r\n";
  text += ".PA\r\nDanach\\par\r\n";
  const auto seiten = Zeilen(text);
  ASSERT_EQ(seiten.size(), 3u);
  EXPECT_TRUE(seiten[1].contains("Zeile 3"));
  EXPECT_TRUE(seiten[1].contains("Zeile 20"));
  EXPECT_TRUE(seiten[2].contains("Danach"));
}

// Loops inside a header block do nothing: the block prints from a list of lines, and a jump to a
// recorded position would land in the body (found by the fuzz target as a loop without end).
TEST_F(Vorlagen, LoopsInsideAHeaderBlockDoNothing) {
  host.Lesen("[POS]\nBEZ=a\nBEZ=b\n");
  host.Anschliessen(engine);
  QByteArray text = ".KOPF=10\r\n.POSXY=20,12\r\nKopf\\par\r\n.REPLICATE=20\r\n.BEGIN=pos\r\n.ENDKOPF\r\n";
  for (int i = 0; i < 60; ++i)
    text += "Zeile\\par\r\n";
  text += ".END\r\n.ENDREPLICATE\r\nEnde\\par\r\n";
  const auto seiten = Zeilen(text);
  ASSERT_EQ(seiten.size(), 2u);
  EXPECT_EQ(seiten[0].first(), "Kopf");
  EXPECT_EQ(seiten[1].first(), "Kopf");
  EXPECT_EQ(seiten[1].last(), "Ende");
}

TEST_F(Vorlagen, VariablesLoneAmpersandAndUnansweredNames) {
  host.variablen["FIRMA"] = "Müller & Söhne";
  host.Anschliessen(engine);
  // An unanswered name prints nothing, not the value asked for before it.
  const auto seiten = Zeilen("Meier & Co\\par\r\n&FIRMA& / &UNBEKANNT& / &FIRMA&\\par\r\n");
  EXPECT_EQ(seiten[0], QStringList({"Meier & Co", QStringLiteral("Müller & Söhne /  / Müller & Söhne")}));
  EXPECT_TRUE(host.gefragt.contains("UNBEKANNT"));
}

TEST_F(Vorlagen, InputDefaultAndAnswerReplaceTheWholeVariable) {
  host.Anschliessen(engine);
  eingabe.antworten["Ort"] = "Bremen";
  const auto seiten = Zeilen(".INPUT_Name= Max \r\n.INPUT_Ort=Berlin\r\n&INPUT_Name& in &INPUT_Ort&\\par\r\n");
  EXPECT_EQ(eingabe.gezeigt, QStringList({"Name= Max", "Ort=Berlin"}));
  EXPECT_EQ(seiten[0], QStringList({"Max in Bremen"}));
  EXPECT_TRUE(host.gefragt.isEmpty()) << host.gefragt.join(",").toStdString();
}

TEST_F(Vorlagen, CancelledInputFailsThePreparationButKeepsTheValues) {
  eingabe.bestaetigen = false;
  eingabe.antworten["X"] = "neu";
  Datei("Druckvorlagen/v.txt", ".INPUT_X=alt\r\n");
  Datei("Druckvorlagen/p.vor", "v.txt\r\n");
  EXPECT_FALSE(engine.BeforeDruckeProjekt(Ordner(), "p.vor"));
  EXPECT_EQ(engine.InputListe(), QStringList({"X=neu"}));
}

TEST_F(Vorlagen, DesignerModusEchoesWhatMatchesNoCommand) {
  const QByteArray vorlage = ".foo bar\r\n.POSX =5\r\n.POSXY=5,A\r\n.PAWENN=N\r\n.POSX=+\r\n.posx=50\r\nda\r\n";
  EXPECT_EQ(Zeilen(vorlage)[0], QStringList({"da"}));
  engine.DesignerModus = true;
  rp.setPrintHandler(nullptr);
  const auto seiten = Zeilen(vorlage);
  ASSERT_EQ(seiten.size(), 1u);
  EXPECT_EQ(seiten[0], QStringList({".FOO BAR;.POSX =5;.POSXY=5,A;.PAWENN=N;.POSX=+;da"}));
}

TEST_F(Vorlagen, LowerCaseCommandsWorkAndTextArgumentsArriveInUpperCase) {
  const PageStream s = Drucke(".posxy=50,100\r\nda\r\n.he=Kopfzeile\r\n.pdfanhang=agb.pdf\r\n");
  const auto texte = Ops(s, OpKind::Text);
  ASSERT_EQ(texte.size(), 1u);
  EXPECT_DOUBLE_EQ(texte[0]->p1.x(), 50);
  EXPECT_DOUBLE_EQ(texte[0]->p1.y(), 100);
  EXPECT_EQ(engine.PDFAnhaenge, QStringList({"AGB.PDF"}));
}

TEST_F(Vorlagen, TabWithOneFixedColumnSharesTheRestAmongTheAutomaticOnes) {
  rp.setPrintHandler(nullptr);
  const PageStream s = Drucke(".TAB=3;;40,R,LU,20,1;\r\n#a#b#c\r\n");
  ASSERT_EQ(rp.tabCount(), 3);
  const double breiten[] = {65, 40, 65};
  const double links[] = {20, 85, 125};
  const Justify ausrichtung[] = {Justify::Left, Justify::Right, Justify::Right};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(rp.tab(i + 1).width, breiten[i]) << i;
    EXPECT_DOUBLE_EQ(rp.tab(i + 1).left, links[i]) << i;
    EXPECT_EQ(rp.tab(i + 1).justify, ausrichtung[i]) << i;
  }
  EXPECT_EQ(rp.tab(2).boxLines, BoxLeft | BoxBottom);
  EXPECT_EQ(rp.tab(2).shade, 20);
  EXPECT_EQ(rp.tab(2).margin, 1);
  EXPECT_EQ(SeitenZeilen(s)[0], QStringList({"abc"}));
}

TEST_F(Vorlagen, HalbierenTwiceCutsThenStartsANewPage) {
  const PageStream s = Drucke("oben\r\n.HALBIEREN\r\nmitte\r\n.HALBIEREN\r\nneu\r\n");
  ASSERT_EQ(s.pageCount(), 2);
  const auto linien = Ops(s, OpKind::Line);
  ASSERT_EQ(linien.size(), 1u);
  EXPECT_DOUBLE_EQ(linien[0]->p1.y(), 148.5);
  EXPECT_DOUBLE_EQ(linien[0]->p2.x(), 210);
  EXPECT_EQ(SeitenZeilen(s)[1], QStringList({"neu"}));
}

TEST_F(Vorlagen, LineAndBmpActInsideAFalseConditionRectangleDoesNot) {
  QImage bild(20, 10, QImage::Format_RGB32);
  bild.fill(Qt::red);
  QDir().mkpath(dir.filePath("Briefpapier"));
  ASSERT_TRUE(bild.save(dir.filePath("Briefpapier/logo.bmp"), "BMP"));
  const PageStream s = Drucke(".IF(A=B)\r\n.LINE=10,20,30,0\r\n.BMP=Logo.bmp\r\n.RECTANGLE=10,20,30,40\r\n"
                              "versteckt\r\n.ENDIF\r\n");
  EXPECT_EQ(Ops(s, OpKind::Line).size(), 1u);
  const auto bilder = Ops(s, OpKind::Image);
  ASSERT_EQ(bilder.size(), 1u);
  // Scaled to the section width with the aspect ratio kept.
  EXPECT_DOUBLE_EQ(bilder[0]->p2.x() - bilder[0]->p1.x(), 170);
  EXPECT_DOUBLE_EQ(bilder[0]->p2.y() - bilder[0]->p1.y(), 85);
  EXPECT_TRUE(Ops(s, OpKind::Rect).empty());
  EXPECT_TRUE(Ops(s, OpKind::Text).empty());
}

TEST_F(Vorlagen, ListHeaderIsPrintedAgainAfterABreak) {
  for (int i = 0; i < 60; ++i)
    host.records["POS"] << QMap<QString, QString>{{"N", QString::number(i + 1)}};
  host.Anschliessen(engine);
  const auto seiten = Zeilen(".LISTENKOPF\r\nKopf\\par\r\n.ENDLISTENKOPF\r\n.BEGIN=POS\r\nZeile &N&\\par\r\n.END\r\n"
                             "Schluss\r\n");
  ASSERT_EQ(seiten.size(), 2u);
  EXPECT_EQ(seiten[0].first(), "Kopf");
  EXPECT_EQ(seiten[0].last(), "Zeile 54");
  EXPECT_EQ(seiten[1].mid(0, 2), QStringList({"Kopf", "Zeile 55"}));
  EXPECT_EQ(seiten[1].last(), "Schluss");
  EXPECT_EQ(seiten[1].size(), 8);
}

TEST_F(Vorlagen, ReplicateFillsThePageAndAnEmptyOneEnds) {
  const auto seiten = Zeilen(".REPLICATE=250\r\nx\\par\r\n.ENDREPLICATE\r\n.REPLICATE=10\r\n.IF(A=B)\r\nnie\\par\r\n"
                             ".ENDIF\r\n.ENDREPLICATE\r\nEnde\r\n");
  ASSERT_EQ(seiten.size(), 1u);
  // Baselines 14, 19, ...: after a pass the block repeats while more than 250 mm are left.
  EXPECT_EQ(seiten[0].count("x"), 5);
  EXPECT_EQ(seiten[0].last(), "Ende");
}

TEST_F(Vorlagen, HeaderOfTheFirstTemplateRepeatsOnPagesOfTheSecond) {
  QByteArray zweite;
  for (int i = 0; i < 60; ++i)
    zweite += "Zeile\\par\r\n";
  const auto seiten = SeitenZeilen(Projekt({{"eins.txt", ".KOPF=10\r\n.POSXY=20,12\r\nKopf S.&SNR&\r\n.ENDKOPF\r\n"},
                                           {"zwei.txt", zweite}}));
  ASSERT_EQ(seiten.size(), 2u);
  EXPECT_EQ(seiten[0].first(), "Kopf S.1");
  EXPECT_EQ(seiten[1].first(), "Kopf S.2");
}

// A series prints a project several times in one job: each document has its header once.
TEST_F(Vorlagen, HeaderBlocksDoNotPileUpOverASeries) {
  const PageStream s = Projekt({{"v.txt", ".KOPF=10\r\n.POSXY=20,12\r\nKopf\r\n.ENDKOPF\r\nText\r\n.PA\r\n"}}, 3);
  ASSERT_EQ(s.pageCount(), 3);
  for (int i = 0; i < s.pageCount(); ++i) {
    int koepfe = 0;
    for (const PageOp* op : Ops(s, OpKind::Text, i))
      koepfe += op->text == "Kopf";
    EXPECT_EQ(koepfe, 1) << "Seite " << i + 1;
  }
}

TEST_F(Vorlagen, AMissingHeaderOrFooterLeavesTheBodyOnTheMargins) {
  QByteArray lang;
  for (int i = 0; i < 120; ++i)
    lang += "Zeile\\par\r\n";
  {
    const PageStream s = Drucke(".KOPF=20\r\n.POSXY=20,12\r\nKopf\r\n.ENDKOPF\r\n" + lang);
    for (int i = 0; i < s.pageCount(); ++i)
      for (const PageOp* op : Ops(s, OpKind::Text, i))
        EXPECT_LE(op->p1.y(), 287) << "Seite " << i + 1;
  }
  rp.setPrintHandler(nullptr);
  const PageStream s = Drucke(".FUSS=10\r\n.POSXY=20,280\r\nFuss\r\n.ENDFUSS\r\n" + lang);
  ASSERT_GE(s.pageCount(), 2);
  // A break feeds one line on the new page: line top 10 (the top margin) + 5, baseline 4 mm lower.
  EXPECT_EQ(Ops(s, OpKind::Text, 1).front()->text, "Fuss");
  double oben = 1000;
  for (const PageOp* op : Ops(s, OpKind::Text, 1))
    if (op->text == "Zeile")
      oben = std::min(oben, op->p1.y());
  EXPECT_DOUBLE_EQ(oben, 19);
}

TEST_F(Vorlagen, AbortedTemplateGivesBackTheHandlersAndItsConditions) {
  int seitenDesHosts = 0;
  rp.setNewPageHandler([&] { ++seitenDesHosts; });
  // The run is handed out before it is evaluated, also while skipping.
  engine.BeforeTextString = [](TqlxTXTV&, QString& s) {
    if (s == "BOOM")
      throw base::Exception("Abbruch");
  };
  Datei("Druckvorlagen/v.txt", ".IF(A=B)\r\n.ENDIF\r\n.IF(1=2)\r\nBOOM\r\n");
  Datei("Druckvorlagen/p.vor", "v.txt\r\n");
  ASSERT_TRUE(engine.BeforeDruckeProjekt(Ordner(), "p.vor"));
  rp.setPrintHandler([&] {
    EXPECT_THROW(engine.DruckeProjekt(Ordner(), "p.vor"), base::Exception);
    EXPECT_FALSE(engine.Ueberspringen());
    rp.newPage();
  });
  ASSERT_TRUE(rp.execute());
  EXPECT_EQ(seitenDesHosts, 2);
}

TEST_F(Vorlagen, LfAndCrLfTemplatesPrintAlike) {
  host.records["P"] = {{{"A", "1"}}, {{"A", "2"}}};
  host.Anschliessen(engine);
  const QByteArray crlf = "\\b Fett\\b0\\par\r\n.BEGIN=P\r\nPos &A&\\par\r\n.END\r\nA\\par\r\nB\r\n";
  QByteArray lf = crlf;
  lf.replace("\r\n", "\n");
  const QString erwartet = OpsText(Drucke(crlf));
  rp.setPrintHandler(nullptr);
  EXPECT_EQ(OpsText(Drucke(lf)), erwartet);
  EXPECT_EQ(SeitenZeilen(Drucke(lf))[0], QStringList({" Fett", "Pos 1", "Pos 2", "A", "B"}));
}

TEST_F(Vorlagen, ABreakAtTheEndOpensNoEmptyPage) {
  QByteArray voll;
  for (int i = 0; i < 55; ++i)
    voll += "Zeile\\par\r\n";
  const struct {
    QByteArray ende;
    int seiten;
  } cases[] = {{"", 1}, {"\\par\r\n\\par\r\n", 1}, {".PA\r\n.IF(A=B)\r\nnie\r\n.ENDIF\r\n", 1}, {"mehr\r\n", 2}};
  for (const auto& c : cases) {
    rp.setPrintHandler(nullptr);
    const PageStream s = Drucke(voll + c.ende);
    EXPECT_EQ(s.pageCount(), c.seiten) << c.ende.toStdString() << OpsText(s).right(300).toStdString();
  }
}

TEST_F(Vorlagen, CommandNamesInTheirOrder) {
  QStringList namen;
  TqlxTXTVorlage::PunktBefehleInStringlistEintragen(namen);
  ASSERT_EQ(namen.size(), 79);
  EXPECT_EQ(namen.first(), "POSX");
  EXPECT_EQ(namen.indexOf("STRICHTEXTSTRICH"), 54);
  EXPECT_EQ(namen.last(), "KREUZWENN");
}

// The host answers Ende on the call that selects the last record: that pass still prints, the
// counter keeps the number of records, and what follows the loop comes on the next line. Without
// records the loop prints once with empty values.
TEST_F(Vorlagen, LoopPrintsEveryRecordOnceAndWhatFollowsComesRightAfter) {
  for (const int anzahl : {0, 1, 2, 30}) {
    host.records.clear();
    host.records["POS"];
    for (int i = 1; i <= anzahl; ++i)
      host.records["POS"] << QMap<QString, QString>{{"BEZ", QStringLiteral("Artikel %1").arg(i)}};
    host.Anschliessen(engine);
    rp.setPrintHandler(nullptr);
    const PageStream s = Drucke("vor\\par\r\n.BEGIN=POS\r\n&LFDNR&: &BEZ&\\par\r\n.END\r\nSumme &LFDNR&\\par\r\n");
    ASSERT_EQ(s.pageCount(), 1) << anzahl;
    QStringList erwartet{"vor"};
    for (int i = 1; i <= anzahl; ++i)
      erwartet << QStringLiteral("%1: Artikel %1").arg(i);
    if (anzahl == 0)
      erwartet << "1: ";
    erwartet << QStringLiteral("Summe %1").arg(std::max(anzahl, 1));
    EXPECT_EQ(SeitenZeilen(s)[0], erwartet) << anzahl;
    const auto texte = Ops(s, OpKind::Text);
    ASSERT_FALSE(texte.empty());
    // One 5 mm line per pass between "vor" and the sum.
    EXPECT_DOUBLE_EQ(texte.back()->p1.y() - texte.front()->p1.y(), 5.0 * (std::max(anzahl, 1) + 1)) << anzahl;
  }
}

// The last record's pass is a pass like the others: when the page breaks in it, the list header
// stands on the new page too; after the loop it repeats no more.
TEST_F(Vorlagen, ListHeaderRepeatsInTheLastPassAndNotAfterTheLoop) {
  for (int i = 0; i < 55; ++i)
    host.records["POS"] << QMap<QString, QString>{{"N", QString::number(i + 1)}};
  host.Anschliessen(engine);
  QByteArray text = ".LISTENKOPF\r\nKopf\\par\r\n.ENDLISTENKOPF\r\n.BEGIN=POS\r\nZeile &N&\\par\r\n.END\r\n";
  for (int i = 0; i < 60; ++i)
    text += "Schluss\\par\r\n";
  const auto seiten = Zeilen(text);
  ASSERT_EQ(seiten.size(), 3u);
  EXPECT_EQ(seiten[0].last(), "Zeile 54");
  EXPECT_EQ(seiten[1].mid(0, 3), QStringList({"Kopf", "Zeile 55", "Schluss"}));
  EXPECT_EQ(seiten[2].first(), "Schluss");
}

// A paragraph that crosses the bottom of the body goes on at the top of the next page's body, line
// by line within the margins, and what follows comes right after it.
TEST_F(Vorlagen, ParagraphCrossingThePageBottomGoesOnAtTheTopOfTheNextPage) {
  QString satz;
  for (int i = 1; satz.size() < 260; ++i)
    satz += QStringLiteral("Wort%1 ").arg(i);
  satz = satz.trimmed();
  const PageStream s = Drucke(".POSXY=20,282\r\n" + satz.toLatin1() + "\\par\r\nDanach\\par\r\n");
  ASSERT_EQ(s.pageCount(), 2);
  QString alles;
  for (int seite = 0; seite < 2; ++seite)
    for (const PageOp* op : Ops(s, OpKind::Text, seite)) {
      EXPECT_LE(op->p1.x() + op->text.size() * 2.0, 190 + 1e-6) << op->text.toStdString();
      alles += op->text;
    }
  EXPECT_EQ(alles, satz + "Danach");
  const auto zweite = SeitenZeilen(s)[1];
  ASSERT_GE(zweite.size(), 2);
  EXPECT_EQ(zweite.last(), "Danach");
  // The same height as any line after a break (a line feed below the top margin), then line by line.
  const auto texte = Ops(s, OpKind::Text, 1);
  EXPECT_DOUBLE_EQ(texte.front()->p1.y(), 19);
  EXPECT_DOUBLE_EQ(texte.back()->p1.y(), 19 + 5.0 * (zweite.size() - 1));
}

// Header and footer keep their own font on every page, whatever style the body switches on where
// the page breaks: after .PA and after a full page, both before a bold line.
TEST_F(Vorlagen, HeaderAndFooterAreNotBoldAfterABreakBeforeABoldLine) {
  QByteArray voll;
  for (int i = 0; i < 60; ++i)
    voll += "Zeile\\par\r\n";
  const QByteArray kopfFuss = ".KOPF=10\r\n.POSXY=20,12\r\nKopf\r\n.ENDKOPF\r\n.FUSS=10\r\n.POSXY=20,285\r\nFuss\r\n.ENDFUSS\r\n";
  for (const QByteArray& vorher : {QByteArray("Text\\par\r\n.PA\r\n"), voll}) {
    rp.setPrintHandler(nullptr);
    const PageStream s = Drucke(kopfFuss + vorher + "\\b Summe\\b0\\par\r\n");
    ASSERT_EQ(s.pageCount(), 2);
    int gesehen = 0;
    for (const PageOp* op : Ops(s, OpKind::Text, 1)) {
      if (op->text == "Kopf" || op->text == "Fuss") {
        EXPECT_FALSE(op->font.bold) << op->text.toStdString();
        ++gesehen;
      }
      if (op->text.contains("Summe")) {
        EXPECT_TRUE(op->font.bold);
      }
    }
    EXPECT_EQ(gesehen, 2);
  }
}

// A value from the host is data: column separators, backslashes, variable characters and the
// command character in it print as they are and change neither the columns nor the commands.
TEST_F(Vorlagen, ValuesPrintLiterallyWhateverCharactersTheyHold) {
  host.variablen["PROJEKT"] = QStringLiteral("Küche & Bad #1");
  host.variablen["KUNDE"] = "Meier \\par \\b Co. &PROJEKT&";
  host.variablen["BEFEHL"] = ".PA";
  host.variablen["A"] = "&B&";
  host.variablen["B"] = "b";
  host.Anschliessen(engine);
  const PageStream s = Drucke(".TABCUT=J\r\n.TAB=2;80;80\r\n#&PROJEKT&#&KUNDE&\r\n.TAB=0\r\n\\par\r\n&BEFEHL&\\par\r\n&A& &B&\\par\r\n");
  ASSERT_EQ(s.pageCount(), 1);
  QStringList texte;
  for (const PageOp* op : Ops(s, OpKind::Text)) {
    texte << op->text;
    EXPECT_FALSE(op->font.bold) << op->text.toStdString();
  }
  EXPECT_EQ(texte, QStringList({QStringLiteral("Küche & Bad #1"), "Meier \\par \\b Co. &PROJEKT&", ".PA", "&B& b"}));
  EXPECT_EQ(host.gefragt.count("B"), 1);
}

// Templates built to hang: each ends, with a page count bounded by its size. A text block beyond
// the right edge of the page gets one character per line, as any block too narrow for one.
TEST_F(Vorlagen, HostileTemplatesEndWithBoundedOutput) {
  host.variablen["A"] = "x";
  host.Anschliessen(engine);
  struct Fall {
    const char* name;
    QByteArray text;
    int zeichen;  // printed characters at most; a line holds 80 at least, a page 50 lines
  };
  const int groesse = 1 << 20;
  QByteArray woerter;
  while (woerter.size() < groesse)
    woerter += "Wort ";
  const std::vector<Fall> faelle = {
      {"words", woerter, groesse},
      {"one word", QByteArray(groesse, 'w'), groesse},
      {"variables", QByteArray("&A&").repeated(groesse / 3), groesse / 3},
      {"backslashes", QByteArray(groesse, '\\'), groesse / 2},
  };
  for (const Fall& fall : faelle) {
    rp.setPrintHandler(nullptr);
    const PageStream s = Drucke(fall.text);
    EXPECT_GE(s.pageCount(), 1) << fall.name;
    EXPECT_LE(s.pageCount(), fall.zeichen / 80 / 50 + 2) << fall.name;
  }
  rp.setPrintHandler(nullptr);
  const PageStream s = Drucke("Titel\\par\r\n.POSXYB=250,10,50\r\n" + woerter.left(10000));
  EXPECT_LE(s.pageCount(), 10000 / 50 + 2);
  EXPECT_EQ(Ops(s, OpKind::Text, 1).front()->text.size(), 1);
}

TEST(InputListe, FieldsAndWriteBack) {
  QStringList liste{"Name= Max ", "=ohne Namen", "Ort", "Plz=1=2"};
  std::vector<TInputFeld> felder = InputFelder(liste);
  ASSERT_EQ(felder.size(), 3u);
  EXPECT_EQ(felder[0].name, "Name");
  EXPECT_EQ(felder[0].wert, "Max");
  EXPECT_EQ(felder[1].index, 2);
  EXPECT_EQ(felder[2].wert, "1=2");
  felder[0].wert = "Moritz";
  InputZurueckschreiben(liste, felder);
  EXPECT_EQ(liste, QStringList({"Name=Moritz", "=ohne Namen", "Ort=", "Plz=1=2"}));
}

} // namespace
} // namespace quendrel::test
