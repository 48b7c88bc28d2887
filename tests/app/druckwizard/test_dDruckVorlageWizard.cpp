// The print run and the print wizard over a real database: template rows inserted here are
// written into temporary files, run through the template engine and printed into a recorder, a
// PDF file or an e-mail. A small derived run answers variables and records and records what its
// hooks saw; the runs into PDF files and e-mails need no window.

#include "app/druckwizard/dDruckVorlageWizard.h"
#include "app/data/printing/DruckLauf.h"
#include "documents/printdialogs/dDruckText.h"
#include "app/data/printing/EmailSenden.h"

#include "app/data/common/dm_Get.h"
#include "app/data/database/re_const.h"
#include "app/forms/dFormSL.h"
#include "app/data/rights/dm_Recht.h"

#include "documents/output/Printer.h"
#include "documents/preview/MailSenden.h"
#include "documents/preview/kqv_RPVorschau.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_KeyComboBox.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"

#include "tests/app/common/AppTestDatenbank.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/documents/TemplateTestHost.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using quendrel::test::AppTestDatenbank;

namespace {

// Per-user folders, and a temporary folder of this test program alone, so that leftovers of a
// run can be counted.
class PrivateFolders : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    qputenv("TMPDIR", m_dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
    QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
  }

private:
  QTemporaryDir m_dir;
};

const auto* const g_folders = ::testing::AddGlobalTestEnvironment(new test::TempUserFolders);
const auto* const g_tmp = ::testing::AddGlobalTestEnvironment(new PrivateFolders);

// The files the wizard leaves in the program's temporary folder.
QStringList Reste() {
  return QDir(base::GetTempVerzeichnis())
      .entryList({QStringLiteral("*.vor"), QStringLiteral("*.txt"), QStringLiteral("*.bmp"),
                  QStringLiteral("*.qlxReport")},
                 QDir::Files);
}

void Zeile(AppTestDatenbank& fx, int id, const char* art, const char* pfad, const char* datei, const QString& inhalt) {
  fx.Exec(QStringLiteral("INSERT INTO RE_DRUCKV (ID, ART, PFAD, DATEINAME, BEZPFAD, BEZDATEI, FREIGEGEBEN, READONLY, "
                         "INHALT) VALUES (%1, '%2', '%3', '%4', '%3', '%4', 1, 0, '%5')")
              .arg(id)
              .arg(QLatin1String(art), QLatin1String(pfad), QLatin1String(datei),
                   QString(inhalt).replace(QLatin1Char('\''), QStringLiteral("''"))));
}

// The own firm (for STAMM.*) and the templates of the folder "Tests".
void Grunddaten(AppTestDatenbank& fx) {
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, ORT) VALUES (1, 'E-1', 'Eigene', 0, 'Musterstadt')"));
  Zeile(fx, 1, "V", "TESTS", "_SCHLEIFE.VOR", QStringLiteral("SCHLEIFE.TXT\r\n"));
  Zeile(fx, 2, "T", "TESTS", "SCHLEIFE.TXT",
        QStringLiteral("Vor: &WENN_LETZTER_DATENSATZ&\\par\r\n"
                       ".BEGIN=POS\r\n"
                       "&POS_NR& &WENN_LETZTER_DATENSATZ& &WENN_NICHT_LETZTER_DATENSATZ&\\par\r\n"
                       ".END\r\n"
                       ".BEGIN=EINMAL\r\n"
                       "einmal &WENN_LETZTER_DATENSATZ&\\par\r\n"
                       ".END\r\n"
                       "&foo& &Stamm.Xyz& &STAMM.ORT&\\par\r\n"));
  Zeile(fx, 3, "V", "TESTS", "_EINFACH.VOR", QStringLiteral("EINFACH.TXT\r\n"));
  Zeile(fx, 4, "T", "TESTS", "EINFACH.TXT", QStringLiteral("Seite &BOOM_WENN&\\par\r\n"));
}

// Records every print of the preview component instead of a printer: the page lines and the
// wizard's caption at that moment; `beimDruck` runs for print 1, 2, ...
struct DruckRecorder {
  struct Druck {
    std::vector<QStringList> seiten;
    QString titel;
    QString caption;
  };
  std::vector<Druck> drucke;
  std::function<void(int)> beimDruck;
  QWidget* fenster = nullptr;
  documents::DruckAusgabe vorher;
  DruckRecorder() {
    vorher = documents::SetDruckAusgabe([this](const documents::PageStream& stream, int, int, const QString& titel) {
      drucke.push_back({test::SeitenZeilen(stream), titel, fenster ? fenster->windowTitle() : QString()});
      if (beimDruck)
        beimDruck(int(drucke.size()));
      return true;
    });
  }
  ~DruckRecorder() { documents::SetDruckAusgabe(vorher); }
};

// Records the texts shown in the text-list window.
struct ListenRecorder {
  struct Anzeige {
    QStringList zeilen;
    QString caption;
  };
  std::vector<Anzeige> anzeigen;
  ListenRecorder() {
    SetStatusanzeige([this](const QStringList& sl, const QString& caption) {
      anzeigen.push_back({sl, caption});
      return true;
    });
  }
  ~ListenRecorder() { SetStatusanzeige({}); }
};

// Records the messages handed to the mail program, with the attachment's size at that moment.
struct MailRecorder : documents::IMailProgramm {
  struct Mail {
    documents::MailNachricht nachricht;
    qint64 groesse;
  };
  std::vector<Mail> mails;
  documents::IMailProgramm* vorher;
  MailRecorder() { vorher = documents::SetMailProgramm(this); }
  ~MailRecorder() override { documents::SetMailProgramm(vorher); }
  bool Senden(const documents::MailNachricht& nachricht, QString&) override {
    mails.push_back({nachricht, nachricht.anhaenge.isEmpty() ? -1 : QFileInfo(nachricht.anhaenge.first()).size()});
    return true;
  }
};

// What the hooks were asked, in order.
struct MitPunkt {
  QString name, feld, prefix;
};

class TProbeLauf : public TDruckLauf {
public:
  int positionen = 3;         // records of the loop POS
  std::map<QString, QString> werte;  // answers of VariableOhnePunkt by NAME
  std::vector<MitPunkt> mitPunkt;
  QStringList nachLetztem;    // loops whose end was announced
  int druckBeginn = 0;
  int druckEnde = 0;

  using TDruckLauf::m_isLetzterDatensatz;

  // Folder and template for the runs, as the dialog sets them.
  void Setzen(const QString& aVerzeichnis, const QString& aVorlage) {
    SetVerzeichnis(aVerzeichnis);
    SetDruckVorlage(aVorlage);
  }

protected:
  void BeimDruckBeginn(documents::PageWriter& aReport) override {
    TDruckLauf::BeimDruckBeginn(aReport);
    ++druckBeginn;
  }
  void BeimDruckEnde(documents::PageWriter&) override { ++druckEnde; }
  void VariableOhnePunkt(documents::PageWriter&, const QString& aName, QString& aWert) override {
    if (aName == QLatin1String("POS_NR")) {
      aWert = QString::number(m_pos);
    } else if (aName == QLatin1String("BOOM_WENN")) {
      if (werte.count(aName))
        throw base::Exception(QStringLiteral("Kaputt"));
      aWert = QString();
    } else if (auto it = werte.find(aName); it != werte.end()) {
      aWert = it->second;
    }
  }
  void VariableMitPunkt(documents::PageWriter&, const QString& aName, QString& aWert, const QString& aFeld,
                        const QString& aPrefix) override {
    mitPunkt.push_back({aName, aFeld, aPrefix});
    if (aPrefix == QLatin1String("KUNDE"))
      aWert = QStringLiteral("Meier");
  }
  void NaechsterDatensatz(documents::PageWriter& aReport, const QString& aSchleife, bool& Ende, bool First) override {
    if (aSchleife.compare(QLatin1String("POS"), Qt::CaseInsensitive) != 0) {
      TDruckLauf::NaechsterDatensatz(aReport, aSchleife, Ende, First);
      return;
    }
    m_pos = First ? 1 : m_pos + 1;
    Ende = m_pos >= positionen;
  }
  void NachLetztemDatensatz(documents::PageWriter&, const QString& aSchleife) override { nachLetztem << aSchleife; }

private:
  int m_pos = 0;
};

// The wizard over a probe run, titled "Probe"; its actions follow the run's folder and template.
class TProbeWizard : public Td_DruckVorlageWizard {
public:
  explicit TProbeWizard(TProbeLauf& aLauf) : Td_DruckVorlageWizard(&aLauf), lauf(aLauf) {
    setWindowTitle(QStringLiteral("Probe"));
  }
  void Setzen(const QString& aVerzeichnis, const QString& aVorlage) {
    lauf.Setzen(aVerzeichnis, aVorlage);
    AktionenAktualisieren();
  }
  TProbeLauf& lauf;
};

class DruckVorlageWizardTest : public ::testing::Test {
protected:
  void SetUp() override { Grunddaten(fx); }
  void TearDown() override {
    documents::SelectPrinter(QString());
    Resetdmget();
  }

  AppTestDatenbank fx;
  test::RecordingUi ui;
};

// Each variable name goes to the first rule that matches; the hooks see the upper-cased name.
TEST_F(DruckVorlageWizardTest, VariablesGoToTheFirstMatchingRule) {
  TProbeLauf lauf;
  lauf.werte[QStringLiteral("PROGNAME")] = QStringLiteral("vom Haken");  // the fixed rule wins
  lauf.werte[QStringLiteral("BETRAG")] = QStringLiteral("12,50");
  struct Fall {
    const char* name;
    QString wert;
  };
  const std::vector<Fall> faelle = {
      {"STAMM.ORT", QStringLiteral("Musterstadt")},
      {"Stamm.Ort", QStringLiteral("Musterstadt")},
      {"stamm .ort", QStringLiteral("Musterstadt")},   // blanks in the prefix do not count
      {"Stamm.Xyz", QStringLiteral("Stamm.Xyz")},      // a missing column: the name as written
      {"PROGNAME", ProgName},
      {"progname", ProgName},
      {"PROGVERSION", ProgVersion()},
      {"PROGNAMEVERSIONBUILD", ProgNameVersionBuild()},
      {"DRUCKDATUM", QStringLiteral("15.06.2021")},    // the program date
      {"WENN_LETZTER_DATENSATZ", QStringLiteral("Ja")},
      {"WENN_NICHT_LETZTER_DATENSATZ", QStringLiteral("Nein")},
      {"Pos_Tabellenanfang", QStringLiteral("Pos_Tabellenanfang")},  // as written, not upper-cased
      {"X_TABELLENANFANG.FELD", QStringLiteral("X_TABELLENANFANG.FELD")},  // before the prefix rule
      {"Kunde.Name", QStringLiteral("Meier")},         // prefix: VariableMitPunkt
      {"RECHNUNG.NR", QStringLiteral("RECHNUNG.NR")},  // prefix the hook does not answer
      {"betrag", QStringLiteral("12,50")},             // no prefix: VariableOhnePunkt
      {"foo", QStringLiteral("FOO")},                  // nobody answers: the upper-cased name
  };
  for (const Fall& fall : faelle)
    EXPECT_EQ(fall.wert, lauf.VariablenWert(QString::fromUtf8(fall.name))) << fall.name;

  ASSERT_EQ(2u, lauf.mitPunkt.size());
  EXPECT_EQ(QStringLiteral("KUNDE.NAME"), lauf.mitPunkt[0].name);
  EXPECT_EQ(QStringLiteral("NAME"), lauf.mitPunkt[0].feld);
  EXPECT_EQ(QStringLiteral("KUNDE"), lauf.mitPunkt[0].prefix);
  EXPECT_EQ(QStringLiteral("RECHNUNG"), lauf.mitPunkt[1].prefix);

  // The field is the part up to the next dot.
  lauf.mitPunkt.clear();
  lauf.VariablenWert(QStringLiteral("a.b.c"));
  ASSERT_EQ(1u, lauf.mitPunkt.size());
  EXPECT_EQ(QStringLiteral("B"), lauf.mitPunkt[0].feld);
  EXPECT_EQ(QStringLiteral("A"), lauf.mitPunkt[0].prefix);

  lauf.m_isLetzterDatensatz = false;
  EXPECT_EQ(QStringLiteral("Nein"), lauf.VariablenWert(QStringLiteral("WENN_LETZTER_DATENSATZ")));
  EXPECT_EQ(QStringLiteral("Ja"), lauf.VariablenWert(QStringLiteral("WENN_NICHT_LETZTER_DATENSATZ")));
  EXPECT_TRUE(ui.boxes.empty());
}

// A loop prints one pass per record the hook hands out; WENN_LETZTER_DATENSATZ follows the hook's
// answer, and before any loop it is "Ja". A loop the base answers prints once.
TEST_F(DruckVorlageWizardTest, LastRecordFlagFollowsTheLoop) {
  struct Fall {
    int positionen;
    QStringList schleife;
  };
  const std::vector<Fall> faelle = {
      {3, {QStringLiteral("1 Nein Ja"), QStringLiteral("2 Nein Ja"), QStringLiteral("3 Ja Nein")}},
      {1, {QStringLiteral("1 Ja Nein")}},
  };
  for (const Fall& fall : faelle) {
    DruckRecorder drucker;
    TProbeLauf lauf;
    TProbeWizard wz(lauf);
    lauf.positionen = fall.positionen;
    wz.Setzen(QStringLiteral("Tests"), QStringLiteral("_SCHLEIFE.VOR"));
    wz.DruckenAusfuehren();
    ASSERT_EQ(1u, drucker.drucke.size()) << fall.positionen;
    ASSERT_EQ(1u, drucker.drucke[0].seiten.size());
    QStringList erwartet{QStringLiteral("Vor: Ja")};
    erwartet += fall.schleife;
    erwartet << QStringLiteral("einmal Ja") << QStringLiteral("FOO Stamm.Xyz Musterstadt");
    EXPECT_EQ(erwartet, drucker.drucke[0].seiten[0]) << fall.positionen;
    EXPECT_EQ((QStringList{QStringLiteral("POS"), QStringLiteral("EINMAL")}), lauf.nachLetztem);
    EXPECT_TRUE(Reste().isEmpty()) << Reste().join(QLatin1Char(' ')).toStdString();
  }
}

// A name stored both among the letter-paper rows and in the folder prints the letter-paper row;
// names are looked up in upper case; a name of another folder prints nothing.
TEST_F(DruckVorlageWizardTest, LetterPaperRowWins) {
  Zeile(fx, 10, "V", "TESTS", "_BRIEF.VOR",
        QStringLiteral("kopf.txt\r\nNURORDNER.TXT\r\nNURBRIEF.TXT\r\nFREMD.TXT\r\nFUSS.TXT\r\n"));
  Zeile(fx, 11, "T", "BRIEFPAPIER", "KOPF.TXT", QStringLiteral("Briefpapier-Kopf\\par\r\n"));
  Zeile(fx, 12, "T", "TESTS", "KOPF.TXT", QStringLiteral("Ordner-Kopf\\par\r\n"));
  Zeile(fx, 13, "T", "TESTS", "NURORDNER.TXT", QStringLiteral("Nur Ordner\\par\r\n"));
  Zeile(fx, 14, "T", "BRIEFPAPIER", "NURBRIEF.TXT", QStringLiteral("Nur Briefpapier\\par\r\n"));
  Zeile(fx, 15, "T", "ANDERE", "FREMD.TXT", QStringLiteral("Fremd\\par\r\n"));
  Zeile(fx, 16, "T", "TESTS", "FUSS.TXT", QStringLiteral("Ende\\par\r\n"));
  // The project itself is looked up the same way.
  Zeile(fx, 17, "V", "BRIEFPAPIER", "_EINFACH.VOR", QStringLiteral("NURBRIEF.TXT\r\n"));

  DruckRecorder drucker;
  TProbeLauf lauf;
  TProbeWizard wz(lauf);
  wz.Setzen(QStringLiteral("Tests"), QStringLiteral("_brief.vor"));
  wz.DruckenAusfuehren();
  ASSERT_EQ(1u, drucker.drucke.size());
  EXPECT_EQ((QStringList{QStringLiteral("Briefpapier-Kopf"), QStringLiteral("Nur Ordner"),
                         QStringLiteral("Nur Briefpapier"), QStringLiteral("Ende")}),
            drucker.drucke[0].seiten.at(0));

  wz.Setzen(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"));
  wz.DruckenAusfuehren();
  ASSERT_EQ(2u, drucker.drucke.size());
  EXPECT_EQ(QStringList{QStringLiteral("Nur Briefpapier")}, drucker.drucke[1].seiten.at(0));
  EXPECT_TRUE(Reste().isEmpty());
}

// Copies: the caption counts them, "Abbruch" during one copy prevents the next, and the caption
// is empty afterwards; a single copy leaves the caption alone.
TEST_F(DruckVorlageWizardTest, CopiesStopAfterAbort) {
  struct Fall {
    int kopien;
    int abbruchBei;  // 0: never
    QStringList captions;
  };
  const std::vector<Fall> faelle = {
      {3, 2, {QStringLiteral("Drucke Exemplar 1 von 3"), QStringLiteral("Drucke Exemplar 2 von 3")}},
      {3, 0,
       {QStringLiteral("Drucke Exemplar 1 von 3"), QStringLiteral("Drucke Exemplar 2 von 3"),
        QStringLiteral("Drucke Exemplar 3 von 3")}},
      {1, 0, {QStringLiteral("Probe")}},
      {0, 0, {QStringLiteral("Probe")}},  // below 1 prints once
  };
  for (const Fall& fall : faelle) {
    TProbeLauf lauf;
    TProbeWizard wz(lauf);
    DruckRecorder drucker;
    drucker.fenster = &wz;
    drucker.beimDruck = [&](int n) {
      if (n == fall.abbruchBei)
        wz.ax_Abbruch->trigger();
    };
    lauf.SetDruckjobname(QStringLiteral("Probe Job"));
    wz.Setzen(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"));
    const int vorher = lauf.druckBeginn;
    wz.ed_KopieAnz->setValue(fall.kopien);
    wz.ax_Drucken->trigger();
    QStringList captions;
    for (const auto& druck : drucker.drucke) {
      captions << druck.caption;
      EXPECT_EQ(QStringLiteral("Probe_Job"), druck.titel);
    }
    EXPECT_EQ(fall.captions, captions) << fall.kopien;
    EXPECT_EQ(int(fall.captions.size()), lauf.druckBeginn - vorher) << "renders";
    EXPECT_EQ(fall.kopien > 1 ? QString() : QStringLiteral("Probe"), wz.windowTitle());
    EXPECT_EQ(TDruckModus::Drucker, lauf.Modus());
    EXPECT_TRUE(wz.ax_Drucken->isEnabled());
    EXPECT_TRUE(Reste().isEmpty());
  }
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(ui.waitCursorOn, ui.waitCursorOff);
}

// The variable lists: "Anzeige Variablen" lists all names used by the folder's texts, "Check
// Variablen" only those nobody answers, never LFDNR, table starts or OP_LISTE names.
TEST_F(DruckVorlageWizardTest, VariableCheckListsOnlyUndefinedNames) {
  Zeile(fx, 20, "T", "LISTE", "A.TXT",
        QStringLiteral("&LFDNR& &foo& &KUNDE.NAME& &POS_TABELLENANFANG& &OP_LISTE_SUMME& &Stamm.Xyz& &STAMM.ORT& "
                       "&PROGNAME&"));
  auto zeile = [](const char* name, const QString& wert) {
    return QString::fromUtf8(name).leftJustified(30, QLatin1Char(' ')) + QStringLiteral(" = ") + wert;
  };
  ListenRecorder liste;
  TProbeLauf lauf;
  TProbeWizard wz(lauf);
  wz.Setzen(QStringLiteral("Liste"), QString());

  wz.ax_CheckVariablen->trigger();
  wz.ax_AnzeigeVariablen->trigger();
  ASSERT_EQ(2u, liste.anzeigen.size());
  EXPECT_EQ(QStringLiteral("Undefinierte Druckvariablen für Liste"), liste.anzeigen[0].caption);
  EXPECT_EQ((QStringList{zeile("foo", QStringLiteral("FOO")), zeile("Stamm.Xyz", QStringLiteral("Stamm.Xyz"))}),
            liste.anzeigen[0].zeilen);
  EXPECT_EQ(QStringLiteral("Druckvariablen für Liste"), liste.anzeigen[1].caption);
  EXPECT_EQ(8, liste.anzeigen[1].zeilen.size());
  EXPECT_TRUE(liste.anzeigen[1].zeilen.contains(zeile("LFDNR", QStringLiteral("LFDNR"))));
  EXPECT_TRUE(liste.anzeigen[1].zeilen.contains(zeile("KUNDE.NAME", QStringLiteral("Meier"))));
  EXPECT_TRUE(liste.anzeigen[1].zeilen.contains(zeile("PROGNAME", ProgName)));
  EXPECT_TRUE(liste.anzeigen[1].zeilen.contains(zeile("STAMM.ORT", QStringLiteral("Musterstadt"))));
  for (const QString& z : liste.anzeigen[0].zeilen)
    EXPECT_FALSE(z.startsWith(QLatin1String("LFDNR"))) << z.toStdString();
  EXPECT_EQ(2, lauf.druckBeginn);
  EXPECT_EQ(2, lauf.druckEnde);

  // A folder whose texts use no variables shows nothing.
  wz.Setzen(QStringLiteral("Leer"), QString());
  wz.ax_CheckVariablen->trigger();
  EXPECT_EQ(2u, liste.anzeigen.size());
  EXPECT_TRUE(ui.boxes.empty());
}

// A variable's exception is shown once, with the variable's name; the entry point raises it, the
// action keeps it; cursor and actions come back.
TEST_F(DruckVorlageWizardTest, VariableExceptionIsShownOnce) {
  DruckRecorder drucker;
  TProbeLauf lauf;
  TProbeWizard wz(lauf);
  lauf.werte[QStringLiteral("BOOM_WENN")] = QStringLiteral("x");
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
  EXPECT_THROW(lauf.PDFSpeichern(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"), pdf), base::Exception);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("Kaputt"))) << ui.boxes[0].text.toStdString();
  EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("Druckvariable: BOOM_WENN")));
  EXPECT_FALSE(QFile::exists(pdf));

  ui.boxes.clear();
  wz.Setzen(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"));
  wz.ax_Drucken->trigger();  // caught in the action: no exception leaves it
  EXPECT_EQ(1u, ui.boxes.size());
  EXPECT_TRUE(drucker.drucke.empty());
  EXPECT_TRUE(wz.ax_Drucken->isEnabled());
  EXPECT_TRUE(wz.ax_Vorschau->isEnabled());
  EXPECT_EQ(ui.waitCursorOn, ui.waitCursorOff);
  EXPECT_TRUE(Reste().isEmpty());
}

QString PdfText(const QString& datei) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
  if (!p.waitForFinished(30000)) {
    ADD_FAILURE() << "pdftotext did not end";
    return QString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A print to PDF through the run alone: no window is made, the pages are in the file (read back
// with pdftotext), and the progress counts one step per record of each loop.
TEST_F(DruckVorlageWizardTest, PdfHoldsThePagesWithoutAWindow) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("schleife.pdf"));
  test::RecordingProgress fortschritt;
  test::ScopedProgress installiert(fortschritt);
  const auto fensterVorher = QApplication::allWidgets().size();
  TProbeLauf lauf;
  lauf.PDFSpeichern(QStringLiteral("Tests"), QStringLiteral("_SCHLEIFE.VOR"), pdf);
  EXPECT_EQ(fensterVorher, QApplication::allWidgets().size());
  const QString text = PdfText(pdf);
  for (const char* s : {"Vor: Ja", "1 Nein Ja", "2 Nein Ja", "3 Ja Nein", "FOO Stamm.Xyz Musterstadt"})
    EXPECT_TRUE(text.contains(QLatin1String(s))) << s << "\n" << text.toStdString();
  EXPECT_EQ(QStringLiteral("Start 0|SetCount 1|Step|Step|Step|SetCount 1|Step|Stop"), fortschritt.Joined());
  EXPECT_EQ(0, fortschritt.depth);
  EXPECT_EQ(TDruckModus::PDF, lauf.Modus());
  EXPECT_TRUE(Reste().isEmpty());
  EXPECT_TRUE(ui.boxes.empty());
}

// A picture of the folder (".BMP=") is written from its BITMAP column and stands in the pages
// with its own bytes; no temporary file is left.
TEST_F(DruckVorlageWizardTest, PictureComesFromTheStore) {
  QImage bild(4, 2, QImage::Format_RGB32);
  bild.fill(Qt::red);
  QByteArray png;
  QBuffer puffer(&png);
  puffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(bild.save(&puffer, "PNG"));
  Zeile(fx, 30, "V", "TESTS", "_BILD.VOR", QStringLiteral("BILD.TXT\r\n"));
  Zeile(fx, 31, "T", "TESTS", "BILD.TXT", QStringLiteral("Oben\\par\r\n.BMP=Logo.bmp\r\nUnten\\par\r\n"));
  fx.Exec(QStringLiteral("INSERT INTO RE_DRUCKV (ID, ART, PFAD, DATEINAME, BITMAP) VALUES (32, 'B', 'TESTS', "
                         "'LOGO.BMP', x'%1')")
              .arg(QString::fromLatin1(png.toHex())));
  std::vector<QByteArray> bilder;
  TProbeLauf lauf;
  lauf.SetSeitenAusgabe([&](TDruckModus, const QString& datei, const documents::PageWriter&) {
    const documents::PageStream seiten = documents::PageStream::load(datei);
    for (const documents::PageOp& op : seiten.page(0).ops)
      if (op.kind == documents::OpKind::Image)
        bilder.push_back(seiten.page(0).images.at(std::size_t(op.image)));
  });
  lauf.Setzen(QStringLiteral("Tests"), QStringLiteral("_BILD.VOR"));
  lauf.Ausfuehren(TDruckModus::Vorschau);
  ASSERT_EQ(1u, bilder.size());
  EXPECT_EQ(png, bilder[0]);
  EXPECT_TRUE(Reste().isEmpty());
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
}

// The wizard lends its bar and preview to its own runs only: a run of the same object without the
// wizard reports to the program's progress and shows nothing.
TEST_F(DruckVorlageWizardTest, WizardServesOnlyItsOwnRuns) {
  test::RecordingProgress fortschritt;
  test::ScopedProgress installiert(fortschritt);
  DruckRecorder drucker;
  TProbeLauf lauf;
  TProbeWizard wz(lauf);
  wz.Setzen(QStringLiteral("Tests"), QStringLiteral("_SCHLEIFE.VOR"));
  wz.DruckenAusfuehren();
  EXPECT_EQ(1u, drucker.drucke.size());
  EXPECT_TRUE(fortschritt.lines.isEmpty()) << fortschritt.Joined().toStdString();

  lauf.Ausfuehren(TDruckModus::Drucker);
  EXPECT_EQ(1u, drucker.drucke.size());
  EXPECT_EQ(QStringLiteral("Start 0|SetCount 1|Step|Step|Step|SetCount 1|Step|Stop"), fortschritt.Joined());
  EXPECT_TRUE(Reste().isEmpty());
  EXPECT_TRUE(ui.boxes.empty());
}

// The progress's cancel question stops a run as "Abbruch" does: the running loop ends with the
// pass that starts, and no further copy is made; the progress run ends.
TEST_F(DruckVorlageWizardTest, CancelledProgressStopsTheCopies) {
  std::vector<QString> ausgaben;
  TProbeLauf lauf;
  lauf.SetSeitenAusgabe([&](TDruckModus modus, const QString& datei, const documents::PageWriter&) {
    EXPECT_EQ(TDruckModus::Drucker, modus);
    EXPECT_TRUE(QFile::exists(datei));
    ausgaben.push_back(datei);
  });
  test::RecordingProgress fortschritt;
  fortschritt.cancelAfter = 2;
  lauf.SetFortschritt(&fortschritt);
  lauf.Setzen(QStringLiteral("Tests"), QStringLiteral("_SCHLEIFE.VOR"));
  lauf.Ausfuehren(TDruckModus::Drucker, 3);
  EXPECT_EQ(1u, ausgaben.size());
  EXPECT_EQ(2, fortschritt.steps);
  EXPECT_EQ(0, fortschritt.depth);
  EXPECT_TRUE(Reste().isEmpty());
  EXPECT_TRUE(ui.boxes.empty());
}

QString PdfTitel(const QString& datei) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {datei});
  if (!p.waitForFinished(30000)) {
    ADD_FAILURE() << "pdfinfo did not end";
    return QString();
  }
  for (const QString& zeile : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (zeile.startsWith(QLatin1String("Title:")))
      return zeile.mid(6).trimmed();
  return QString();
}

// The record hook answers Ende with the last record: the loop prints each record once, the counter
// keeps the number of records, and what follows the loop comes on the next line.
TEST_F(DruckVorlageWizardTest, LoopEndsWithItsLastRecord) {
  Zeile(fx, 20, "V", "TESTS", "_ZAEHLER.VOR", QStringLiteral("ZAEHLER.TXT\r\n"));
  Zeile(fx, 21, "T", "TESTS", "ZAEHLER.TXT",
        QStringLiteral("vor\\par\r\n.BEGIN=POS\r\n&POS_NR&\\par\r\n.END\r\nSumme &LFDNR&\\par\r\n"));
  std::vector<std::pair<double, QString>> texte;
  const auto vorher = documents::SetDruckAusgabe([&](const documents::PageStream& stream, int, int, const QString&) {
    for (const documents::PageOp& op : stream.page(0).ops)
      if (op.kind == documents::OpKind::Text)
        texte.emplace_back(op.p1.y(), op.text);
    return true;
  });
  TProbeLauf lauf;
  TProbeWizard wz(lauf);
  wz.Setzen(QStringLiteral("Tests"), QStringLiteral("_ZAEHLER.VOR"));
  wz.DruckenAusfuehren();
  documents::SetDruckAusgabe(vorher);
  ASSERT_EQ(5u, texte.size());
  const QStringList erwartet{QStringLiteral("vor"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("Summe 3")};
  const double zeile = texte[1].first - texte[0].first;
  for (std::size_t i = 0; i < texte.size(); ++i) {
    EXPECT_EQ(erwartet[int(i)], texte[i].second);
    EXPECT_NEAR(texte[0].first + zeile * double(i), texte[i].first, 1e-6) << i;
  }
  EXPECT_EQ((QStringList{QStringLiteral("POS")}), lauf.nachLetztem);
}

// Names the user can act on: without a job name the PDF's title is the template's name; a missing
// template is reported by its own name, not by the temporary file's.
TEST_F(DruckVorlageWizardTest, MessagesAndTitleNameTheTemplate) {
  Zeile(fx, 22, "V", "TESTS", "_LEER.VOR", QStringLiteral("NICHTDA.TXT\r\n"));
  QTemporaryDir dir;
  {
    const QString pdf = dir.filePath(QStringLiteral("einfach.pdf"));
    TProbeLauf lauf;
    lauf.PDFSpeichern(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"), pdf);
    EXPECT_EQ(QStringLiteral("EINFACH"), PdfTitel(pdf));
    EXPECT_TRUE(ui.boxes.empty());
  }
  struct Fall {
    const char* vorlage;
    const char* genannt;
  };
  for (const Fall& fall : {Fall{"_FEHLT.VOR", "\"_FEHLT.VOR\""}, Fall{"_LEER.VOR", "\"NICHTDA.TXT\" aus \"_LEER.VOR\""}}) {
    ui.boxes.clear();
    const QString pdf = dir.filePath(QStringLiteral("fehlt.pdf"));
    TProbeLauf lauf;
    lauf.PDFSpeichern(QStringLiteral("Tests"), QLatin1String(fall.vorlage), pdf);
    ASSERT_EQ(1u, ui.boxes.size()) << fall.vorlage;
    EXPECT_TRUE(ui.lastText().contains(QLatin1String(fall.genannt))) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains(QLatin1String("nicht vorhanden"))) << ui.lastText().toStdString();
    EXPECT_FALSE(ui.lastText().contains(base::GetTempVerzeichnis())) << ui.lastText().toStdString();
    EXPECT_TRUE(Reste().isEmpty());
  }
}

// SofortEmail hands a fresh PDF to the mail program: a second mail of the same name gets a free
// name and leaves the first file alone; without a job name the file is named by template and
// date; without a PDF nothing is mailed and the answer is false.
TEST_F(DruckVorlageWizardTest, ImmediateMailUsesAFreshFile) {
  QTemporaryDir dir;
  const QString ordner = dir.filePath(QStringLiteral("neu/mail"));
  MailRecorder mail;
  TProbeLauf lauf;
  lauf.SetDruckjobname(QStringLiteral("Rechnung 7"));
  ASSERT_TRUE(lauf.SofortEmail(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"), QStringLiteral("a@b.de"),
                             QStringLiteral("Betreff"), QStringLiteral("Text"), ordner));
  ASSERT_TRUE(lauf.SofortEmail(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"), QStringLiteral("a@b.de"),
                             QStringLiteral("Betreff"), QStringLiteral("Text"), ordner));
  lauf.SetDruckjobname(QString());
  ASSERT_TRUE(lauf.SofortEmail(QStringLiteral("Tests"), QStringLiteral("_EINFACH.VOR"), QStringLiteral("a@b.de"),
                             QStringLiteral("Betreff"), QStringLiteral("Text"), ordner));
  ASSERT_EQ(3u, mail.mails.size());
  const QStringList namen{QStringLiteral("Rechnung_7.pdf"), QStringLiteral("Rechnung_7_0001.pdf"),
                          QStringLiteral("EINFACH_2021-06-15.pdf")};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& m = mail.mails[i].nachricht;
    EXPECT_EQ(QStringLiteral("a@b.de"), m.adresse);
    EXPECT_EQ(QStringLiteral("Betreff"), m.betreff);
    EXPECT_EQ(QStringLiteral("Text"), m.text);
    ASSERT_EQ(1, m.anhaenge.size());
    EXPECT_EQ(QDir(ordner).filePath(namen[int(i)]), QDir::cleanPath(m.anhaenge[0]));
    EXPECT_GT(mail.mails[i].groesse, 0);
    EXPECT_TRUE(QFile::exists(m.anhaenge[0]));
  }
  EXPECT_TRUE(ui.boxes.empty());

  // No PDF: the project does not exist.
  lauf.SetDruckjobname(QStringLiteral("Fehlt"));
  EXPECT_FALSE(lauf.SofortEmail(QStringLiteral("Tests"), QStringLiteral("_FEHLT.VOR"), QStringLiteral("a@b.de"),
                              QStringLiteral("Betreff"), QStringLiteral("Text"), ordner));
  EXPECT_EQ(3u, mail.mails.size());
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_TRUE(ui.lastText().contains(QLatin1String("nicht erstellt"))) << ui.lastText().toStdString();
  EXPECT_FALSE(QFile::exists(QDir(ordner).filePath(QStringLiteral("Fehlt.pdf"))));
  EXPECT_TRUE(Reste().isEmpty());
}

// The dialog: the folder's templates with the given one chosen, "[Standarddrucker]" and the
// installed printers, one copy; copies below 1 are saved as 1.
TEST_F(DruckVorlageWizardTest, DialogFillsTemplatesAndPrinters) {
  dmRecht().SetAdminDa(false);
  TProbeLauf lauf;
  TProbeWizard wz(lauf);
  test::Drehbuch drehbuch(&wz, {[&](QDialog* d) {
                            QStringList keys{QString()};
                            QStringList texte{documents::Td_DruckText::Standarddrucker};
                            keys += QPrinterInfo::availablePrinterNames();
                            texte += QPrinterInfo::availablePrinterNames();
                            EXPECT_EQ(keys, wz.cb_Drucker->KeyList());
                            EXPECT_EQ(texte, wz.cb_Drucker->Items());
                            EXPECT_EQ(QString(), wz.cb_Drucker->Key());
                            EXPECT_EQ((QStringList{QString(), QStringLiteral("_EINFACH.VOR"),
                                                   QStringLiteral("_SCHLEIFE.VOR")}),
                                      wz.cb_Auswahl->KeyList());
                            // Keys compare without regard to case.
                            EXPECT_EQ(QStringLiteral("_SCHLEIFE.VOR"), wz.cb_Auswahl->Key().toUpper());
                            EXPECT_EQ(QStringLiteral("_SCHLEIFE.VOR"), wz.cb_Auswahl->ShownText());
                            EXPECT_EQ(1, wz.ed_KopieAnz->value());
                            EXPECT_FALSE(wz.ax_CheckVariablen->isVisible());
                            EXPECT_TRUE(wz.ax_Vorschau->isEnabled());
                            wz.ed_KopieAnz->setValue(0);
                            d->reject();
                          }});
  wz.Execute(QStringLiteral("Tests"), QStringLiteral("_schleife.vor"), 1);
  EXPECT_EQ(1, drehbuch.Gezeigt());
  EXPECT_EQ(1, wz.ed_KopieAnz->value());
  EXPECT_EQ(QStringLiteral("_SCHLEIFE.VOR"), wz.DruckVorlage().toUpper());
}

} // namespace
