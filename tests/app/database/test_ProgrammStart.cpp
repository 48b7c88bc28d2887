// The start road through Programmstart with injected arguments, on real embedded databases: the
// config file name, the first start that creates the database, the build check, "/REORG", and the
// corrections of an older build.

#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/main/ProgrammStart.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/database/re_const.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "app/data/start/DatenbankStart.h"
#include "base/db/FbError.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using quendrel::test::RecordingUi;
using quendrel::test::WriteConfigFile;

namespace {

const QString cFehlt = QStringLiteral("fehlt. Eine Verbindung zur Datenbank ist deshalb nicht möglich.");

// A program file "quendrel" in a temporary folder with its default config file "quendrel.IBConf"
// naming an embedded database "daten.fdb" there; a fixed program date; the command line and the
// boxes of one test.
struct StartOrdner {
  QTemporaryDir dir;
  QString programm = dir.filePath(QStringLiteral("quendrel"));
  QString datenbank = dir.filePath(QStringLiteral("daten.fdb"));
  QString conf = WriteConfigFile(dir.path(), datenbank, QStringLiteral("quendrel.IBConf"));
  RecordingUi ui;

  StartOrdner() {
    base::SetClock(std::make_shared<base::FixedClock>(base::FromQDate(QDate(2024, 3, 1)) + 0.5));
    base::InitSystemdatum();
  }
  ~StartOrdner() {
    // Every module the start made (the connection module last), not only the connection's.
    ModuleFreigeben();
    base::SetStartParameters({});
    base::SetClock(nullptr);
    base::ResetSystemdatum();
  }

  int Start(const QStringList& argumente = {}) {
    base::SetStartParameters(argumente);
    ui.boxes.clear();
    return Programmstart(programm, [] { return 0; }); // the start road only, without the main window
  }

  // Runs statements on the database, then frees the connection module again.
  void Exec(const QStringList& statements) {
    Datenbank().OpenDB(conf);
    for (const QString& sql : statements) {
      base::FbTransaction tr(&Datenbank().db());
      base::FbQuery q(&Datenbank().db(), &tr);
      q.SetSQL(sql);
      q.ExecQuery();
      q.Close();
      tr.Commit();
    }
    ResetDatenbank();
  }
  // The rows of a query, each row's columns joined by "|" (NULL as "-").
  QStringList Rows(const QString& sql) {
    Datenbank().OpenDB(conf);
    QStringList rows;
    {
      base::FbTransaction tr(&Datenbank().db());
      base::FbQuery q(&Datenbank().db(), &tr);
      q.SetSQL(sql);
      q.ExecQuery();
      while (!q.Eof()) {
        QStringList cols;
        for (int i = 0; i < q.FieldCount(); ++i)
          cols << (q.Field(i).IsNull() ? QStringLiteral("-") : q.Field(i).AsString().trimmed());
        rows << cols.join(QLatin1Char('|'));
        q.Next();
      }
      q.Close();
      tr.Commit();
    }
    ResetDatenbank();
    return rows;
  }
  QString Value(const QString& sql) {
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QString() : rows.first();
  }
  QString Par(const QString& name) {
    return Value(QStringLiteral("SELECT WERT FROM RE_PAR WHERE NAME='%1'").arg(name));
  }
};

} // namespace

// ---- The config file name

struct ConfNameFall {
  const char* name;
  QStringList argumente;
  QString erwartet; // "<dir>" stands for the program folder
};

TEST(StartIBConfDateiname, Table) {
  const QString programm = QStringLiteral("/opt/quendrel/bin/quendrel");
  const std::vector<ConfNameFall> faelle = {
      {"no value", {}, QStringLiteral("<dir>/quendrel.IBConf")},
      {"Datenbank=", {QStringLiteral("Datenbank=firma.IBConf")}, QStringLiteral("<dir>/firma.IBConf")},
      {"/Datenbank=", {QStringLiteral("/Datenbank=sub/firma.IBConf")}, QStringLiteral("<dir>/sub/firma.IBConf")},
      {"both: Datenbank= first",
       {QStringLiteral("/Datenbank=b.IBConf"), QStringLiteral("Datenbank=a.IBConf")},
       QStringLiteral("<dir>/a.IBConf")},
      {"blank value", {QStringLiteral("Datenbank=  ")}, QStringLiteral("<dir>/quendrel.IBConf")},
      {"absolute value as given", {QStringLiteral("Datenbank=/srv/firma.IBConf")}, QStringLiteral("/srv/firma.IBConf")},
  };
  for (const auto& fall : faelle) {
    base::SetStartParameters(fall.argumente);
    QString erwartet = fall.erwartet;
    erwartet.replace(QStringLiteral("<dir>"), QStringLiteral("/opt/quendrel/bin"));
    EXPECT_EQ(erwartet, StartIBConfDateiname(programm)) << fall.name;
  }
  base::SetStartParameters({});
  EXPECT_EQ(QStringLiteral("/opt/quendrel/bin/quendrel.IBConf"),
            StartIBConfDateiname(QStringLiteral("/opt/quendrel/bin/quendrel.exe")));
}

TEST(Programmstart, MissingConfigFileIsNamedAndTheStartFails) {
  StartOrdner s;
  QFile::remove(s.conf);
  EXPECT_EQ(1, s.Start({QStringLiteral("/Datenbank=fehlt.IBConf")}));
  ASSERT_EQ(1u, s.ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Die Datei \r") + s.dir.filePath(QStringLiteral("fehlt.IBConf")) + QStringLiteral("\r") + cFehlt,
            s.ui.boxes[0].text);
  EXPECT_FALSE(QFile::exists(s.datenbank));
}

// A config file that names no database is reported with its name; nothing is created.
TEST(Programmstart, ConfigFileWithoutDatabaseIsReported) {
  for (const QByteArray& inhalt : {QByteArray("USER_NAME=SYSDBA\r\n"), QByteArray("DATABASE=  \r\nUSER_NAME=SYSDBA\r\n")}) {
    StartOrdner s;
    QFile f(s.conf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
    f.close();
    EXPECT_EQ(1, s.Start({}));
    ASSERT_EQ(1u, s.ui.boxes.size()) << inhalt.constData();
    EXPECT_EQ(QStringLiteral("In der Datei \r") + s.conf +
                  QStringLiteral("\rist keine Datenbank angegeben (DATABASE=). Eine Verbindung zur Datenbank ist "
                                 "deshalb nicht möglich."),
              s.ui.boxes[0].text);
    EXPECT_FALSE(QFile::exists(s.datenbank));
  }
}

// A database that the embedded engine of another program holds open (here isql-fb) is reported in
// one German error box with its name, instead of Firebird's English lock error, and copied to the
// clipboard; the start ends with exit code 1.
TEST(Programmstart, DatabaseOpenInAnotherProgramIsReportedInGerman) {
  StartOrdner s;
  ASSERT_EQ(0, s.Start());
  const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
  if (isql.isEmpty())
    GTEST_SKIP() << "isql-fb is not installed";
  QProcess anderes;
  anderes.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), s.datenbank});
  // Budgets for a busy machine: isql-fb starts its own embedded engine.
  ASSERT_TRUE(anderes.waitForStarted(60000));
  // isql-fb attaches at once and then waits for input on its open standard input.
  anderes.write("select 1 from rdb$database;\n");
  ASSERT_TRUE(anderes.waitForReadyRead(60000));
  EXPECT_EQ(1, s.Start());
  // One box: no "Operation abgebrochen" after it.
  ASSERT_EQ(1u, s.ui.boxes.size()) << s.ui.boxes.back().text.toStdString();
  // The box of every failed connection, its text also in the clipboard.
  const QString text = QStringLiteral("Eine Verbindung zur Datenbank konnte nicht hergestellt werden.\rDas Programm wird "
                                      "beendet.\rDie Datenbank\r") +
                       s.datenbank +
                       QStringLiteral("\rist bereits in einem anderen Programm geöffnet.\rMehrere Arbeitsplätze können "
                                      "eine Datenbank nur über den Firebird-Server gemeinsam nutzen.");
  EXPECT_EQ(text + QStringLiteral("\r\rDie Fehlermeldung wurde in die Zwischenablage kopiert."), s.ui.boxes.front().text);
  EXPECT_EQ(base::MsgKind::Error, s.ui.boxes.front().kind);
  EXPECT_EQ(text, s.ui.clipboard);
  anderes.closeWriteChannel();
  ASSERT_TRUE(anderes.waitForFinished(60000));
  // The other program kept its connection; once it has ended, the start works again.
  EXPECT_EQ(0, s.Start());
}

TEST(Programmstart, AbsoluteConfigFileIsUsedAsGiven) {
  StartOrdner s;
  QTemporaryDir anderswo;
  const QString conf = WriteConfigFile(anderswo.path(), s.datenbank, QStringLiteral("firma.IBConf"));
  QFile::remove(s.conf);
  EXPECT_EQ(0, s.Start({QStringLiteral("Datenbank=") + conf}));
  EXPECT_TRUE(s.ui.boxes.empty());
  EXPECT_TRUE(QFile::exists(s.datenbank));
}

// ---- First start, second start, a newer database

TEST(Programmstart, FirstStartCreatesTheDatabaseAndTheSecondWritesNothing) {
  StartOrdner s;
  ASSERT_EQ(0, s.Start());
  EXPECT_TRUE(s.ui.boxes.empty()) << s.ui.lastText().toStdString();
  EXPECT_EQ(QStringLiteral("1038"), s.Par(QStringLiteral("PROJEKTBUILD")));
  EXPECT_EQ(QStringLiteral("01.03.2024 12:00:00"), s.Par(QStringLiteral("PROJEKTINSTALLIERTAM")));
  EXPECT_EQ(QStringList{QStringLiteral("3|Neue Programmversion: Update von 0 nach 1038")},
            s.Rows(QStringLiteral("SELECT KATEGORIE, MELDUNG FROM RE_LOGBUCH")));
  // The operator is forced first, so it has the lower ID.
  EXPECT_EQ((QStringList{QStringLiteral("1|Standardbearbeiter"), QStringLiteral("0|Eigene Adresse")}),
            s.Rows(QStringLiteral("SELECT ART, KURZ FROM RE_ADRESSEN ORDER BY ID")));

  base::SetClock(std::make_shared<base::FixedClock>(base::FromQDate(QDate(2024, 3, 2)) + 0.5));
  base::ResetSystemdatum();
  base::InitSystemdatum();
  ASSERT_EQ(0, s.Start());
  EXPECT_TRUE(s.ui.boxes.empty());
  EXPECT_EQ(QStringLiteral("01.03.2024 12:00:00"), s.Par(QStringLiteral("PROJEKTINSTALLIERTAM")));
  EXPECT_EQ(QStringLiteral("1"), s.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH")));
  EXPECT_EQ(QStringLiteral("2"), s.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN")));
}

TEST(Programmstart, NewerBuildIsRefusedWithoutForcingRecords) {
  StartOrdner s;
  ASSERT_EQ(0, s.Start());
  s.Exec({QStringLiteral("UPDATE RE_PAR SET WERT=' 1039 ' WHERE NAME='PROJEKTBUILD'"),
          QStringLiteral("DELETE FROM RE_ADRESSEN")});
  const QString text = QStringLiteral("Die Datenbank wurde bereits mit einer neueren Programmversion (1039) benutzt\r"
                                      "und darf deshalb mit diesem Programm (1038) nicht benutzt werden.");

  // Without a structure change only the build check sees it.
  EXPECT_EQ(1, s.Start());
  ASSERT_EQ(1u, s.ui.boxes.size());
  EXPECT_EQ(text, s.ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("0"), s.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN")));

  // With "/REORG" the structure changes, and the check before the alteration ends the start.
  EXPECT_EQ(1, s.Start({QStringLiteral("/REORG")}));
  ASSERT_EQ(1u, s.ui.boxes.size());
  EXPECT_EQ(text, s.ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("0"), s.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN")));
  EXPECT_EQ(QStringLiteral("1039"), s.Par(QStringLiteral("PROJEKTBUILD")));
}

TEST(Programmstart, SecondVerbundenWhileConnectedReadsNothing) {
  StartOrdner s;
  base::SetStartParameters({});
  Datenbank().SetProgrammDatei(s.programm);
  ASSERT_TRUE(Verbunden(Datenbank(), true));
  QFile::remove(s.conf);
  EXPECT_TRUE(Verbunden(Datenbank(), true));
  EXPECT_TRUE(s.ui.boxes.empty());
  EXPECT_FALSE(Datenbank().bAufbau());
  EXPECT_NE(0, Datenbank().Bearbeiter_ID());
}

// ---- "/REORG"

TEST(Programmstart, ReorgInAnyCaseAppliesTheStructureAgain) {
  StartOrdner s;
  // On a missing database file: the drop is skipped and the database is created.
  ASSERT_EQ(0, s.Start({QStringLiteral("/reorg")}));
  EXPECT_TRUE(s.ui.boxes.empty()) << s.ui.lastText().toStdString();

  // A marker row is gone once the bookkeeping table was dropped and written anew.
  s.Exec({QStringLiteral("INSERT INTO KQV$UPDATE (ID, DATUM, SQL) VALUES (99, '2024-03-01', 'Marke')")});
  ASSERT_EQ(0, s.Start({QStringLiteral("/ReOrg")}));
  EXPECT_TRUE(s.ui.boxes.empty()) << s.ui.lastText().toStdString();
  EXPECT_EQ(QStringLiteral("0"), s.Value(QStringLiteral("SELECT COUNT(*) FROM KQV$UPDATE WHERE ID=99")));
  EXPECT_EQ(QStringLiteral("1"), s.Value(QStringLiteral("SELECT COUNT(*) FROM KQV$UPDATE")));

  // Without the bookkeeping table there is nothing to drop.
  s.Exec({QStringLiteral("DROP TABLE KQV$UPDATE")});
  ASSERT_EQ(0, s.Start({QStringLiteral("/REORG")}));
  EXPECT_TRUE(s.ui.boxes.empty()) << s.ui.lastText().toStdString();
  EXPECT_EQ(QStringLiteral("1"), s.Value(QStringLiteral("SELECT COUNT(*) FROM KQV$UPDATE")));

  // Without mitUpdate neither the drop nor the structure check runs.
  s.Exec({QStringLiteral("INSERT INTO KQV$UPDATE (ID, DATUM, SQL) VALUES (99, '2024-03-01', 'Marke')")});
  base::SetStartParameters({QStringLiteral("/REORG")});
  Datenbank().SetProgrammDatei(s.programm);
  ASSERT_TRUE(Verbunden(Datenbank(), false));
  ResetDatenbank();
  EXPECT_EQ(QStringLiteral("1"), s.Value(QStringLiteral("SELECT COUNT(*) FROM KQV$UPDATE WHERE ID=99")));
}

// ---- An older build

TEST(Programmstart, OlderBuildIsRaisedAfterItsCorrections) {
  StartOrdner s;
  ASSERT_EQ(0, s.Start());
  s.Exec({QStringLiteral("UPDATE RE_PAR SET WERT='1005' WHERE NAME='PROJEKTBUILD'"),
          QStringLiteral("UPDATE RE_ADRESSEN SET ISUNTERNEHMER=NULL")});
  ASSERT_EQ(0, s.Start());
  EXPECT_EQ(QStringLiteral("1038"), s.Par(QStringLiteral("PROJEKTBUILD")));
  EXPECT_EQ(QStringLiteral("0"), s.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ISUNTERNEHMER IS NULL")));
  EXPECT_EQ((QStringList{QStringLiteral("Neue Programmversion: Update von 0 nach 1038"),
                         QStringLiteral("Neue Programmversion: Update von 1005 nach 1038")}),
            s.Rows(QStringLiteral("SELECT MELDUNG FROM RE_LOGBUCH WHERE KATEGORIE=3 ORDER BY ID")));
}

// A failing correction leaves the old build stored, so the next start runs the corrections again.
TEST(Programmstart, FailedCorrectionKeepsTheOldBuildForTheNextStart) {
  StartOrdner s;
  ASSERT_EQ(0, s.Start());
  s.Exec({QStringLiteral("UPDATE RE_PAR SET WERT='1005' WHERE NAME='PROJEKTBUILD'"),
          QStringLiteral("UPDATE RE_ADRESSEN SET ISUNTERNEHMER=NULL"),
          QStringLiteral("CREATE EXCEPTION E_TEST 'Korrektur verweigert'"),
          QStringLiteral("CREATE TRIGGER T_TEST FOR RE_ADRESSEN BEFORE UPDATE AS BEGIN EXCEPTION E_TEST; END")});
  EXPECT_EQ(1, s.Start());
  ASSERT_FALSE(s.ui.boxes.empty());
  EXPECT_TRUE(s.ui.boxes.back().text.contains(QStringLiteral("Korrektur verweigert"))) << s.ui.lastText().toStdString();
  EXPECT_EQ(QStringLiteral("1005"), s.Par(QStringLiteral("PROJEKTBUILD")));
  EXPECT_EQ(QStringLiteral("0"), s.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH WHERE MELDUNG LIKE '%1005%'")));

  s.Exec({QStringLiteral("DROP TRIGGER T_TEST")});
  ASSERT_EQ(0, s.Start());
  EXPECT_EQ(QStringLiteral("1038"), s.Par(QStringLiteral("PROJEKTBUILD")));
  EXPECT_EQ(QStringLiteral("0"), s.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ISUNTERNEHMER IS NULL")));
}

// A template file that cannot be read does not stop the first start: the other templates are
// imported, one warning names the file, the build is stored, and the next start is silent.
TEST(Programmstart, UnreadableTemplateIsNamedAndTheFirstStartGoesOn) {
  StartOrdner s;
  const QString vorlagen = s.dir.filePath(QStringLiteral("Druckvorlagen/"));
  QDir().mkpath(vorlagen + QStringLiteral("Rechnungen"));
  QFile(vorlagen + QStringLiteral("rd_manu.dat")).open(QIODevice::WriteOnly);
  QFile gut(vorlagen + QStringLiteral("Rechnungen/_Rechnung.vor"));
  ASSERT_TRUE(gut.open(QIODevice::WriteOnly));
  gut.write("Rechnung");
  gut.close();
  // Reading fails for root too; a file without read permission only for other users.
  const QString unlesbar = vorlagen + QStringLiteral("Rechnungen/_Speicher.vor");
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unlesbar));
  QStringList genannt{unlesbar};
  if (::geteuid() != 0) {
    const QString gesperrt = vorlagen + QStringLiteral("Rechnungen/_Angebot.vor");
    QFile f(gesperrt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(QFile::setPermissions(gesperrt, QFileDevice::WriteOwner));
    genannt.prepend(gesperrt);
  }

  dmOT().SetProgrammDruckvorlagenDir(vorlagen);
  ASSERT_EQ(0, s.Start());
  ASSERT_EQ(1u, s.ui.boxes.size()) << s.ui.lastText().toStdString();
  EXPECT_EQ(base::MsgKind::Warning, s.ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("Folgende Druckvorlagen können nicht gelesen werden und wurden nicht importiert:\r") +
                genannt.join(QLatin1Char('\r')),
            s.ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("1038"), s.Par(QStringLiteral("PROJEKTBUILD")));
  EXPECT_EQ(QStringList{QStringLiteral("_RECHNUNG.VOR")}, s.Rows(QStringLiteral("SELECT DATEINAME FROM RE_DRUCKV")));

  dmOT().SetProgrammDruckvorlagenDir(vorlagen);
  ASSERT_EQ(0, s.Start());
  EXPECT_TRUE(s.ui.boxes.empty()) << s.ui.lastText().toStdString();
}

// A database that cannot be opened or created: one German box that names the file and says what
// the user can do, Firebird's own text below it at most; no second box, and the start fails.
TEST(Programmstart, UnusableDatabaseGivesOneGermanBoxNamingTheFileAndTheWayOut) {
  struct Fall {
    const char* name;
    std::function<void(StartOrdner&)> vorbereiten;  // may leave the database or the config file unusable
    std::function<QString(StartOrdner&)> anfang;     // the box begins with it
    const char* ausweg;                              // what the user can do, within the box
  };
  const QString kopf = QStringLiteral("Eine Verbindung zur Datenbank konnte nicht hergestellt werden.\rDas Programm wird beendet.\r");
  const std::vector<Fall> faelle = {
      {"the config file names a folder",
       [](StartOrdner& s) { WriteConfigFile(s.dir.path(), s.dir.path(), QStringLiteral("quendrel.IBConf")); },
       [&](StartOrdner& s) { return kopf + QStringLiteral("Die Datenbank\r") + s.dir.path() + QStringLiteral("\rist ein Ordner"); },
       "Tragen Sie in der Datei"},
      {"the database's folder is missing",
       [](StartOrdner& s) {
         WriteConfigFile(s.dir.path(), s.dir.filePath(QStringLiteral("fehlt/daten.fdb")), QStringLiteral("quendrel.IBConf"));
       },
       [&](StartOrdner& s) { return kopf + QStringLiteral("Der Ordner\r") + s.dir.filePath(QStringLiteral("fehlt")) + QStringLiteral("\rfehlt"); },
       "Legen Sie den Ordner an"},
      {"the file is no database",
       [](StartOrdner& s) {
         QFile f(s.datenbank);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray("Einkaufsliste: Farbe, Pinsel, Abdeckfolie\n").repeated(200));
       },
       // The way out that damage has: the restore, which keeps the file.
       [&](StartOrdner& s) { return QStringLiteral("Die Datenbank\r") + s.datenbank + QStringLiteral("\rlässt sich nicht öffnen"); },
       "Soll jetzt eine Datensicherung zurückgespielt werden?"},
      {"the scrambled password cannot be read",
       [](StartOrdner& s) {
         QFile f(s.conf);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(("DATABASE=" + s.datenbank + "\r\nUSER_NAME=SYSDBA\r\nPASSWORD=%%41\r\nisKey=ja\r\n").toUtf8());
       },
       [](StartOrdner& s) { return QStringLiteral("Das Kennwort (PASSWORD=) in der Datei\r") + s.conf; },
       "löschen Sie die Zeile isKey=ja"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    StartOrdner s;
    fall.vorbereiten(s);
    EXPECT_EQ(1, s.Start());
    QStringList alle;
    for (const auto& box : s.ui.boxes)
      alle << box.text;
    EXPECT_EQ(1u, s.ui.boxes.size()) << alle.join(QStringLiteral("\n----\n")).toStdString();
    if (s.ui.boxes.empty())
      continue;
    const QString text = s.ui.boxes[0].text;
    EXPECT_TRUE(text.startsWith(fall.anfang(s))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(fall.ausweg))) << text.toStdString();
  }
}

// The engine's refusal of a read-only database as its status vector carries it (what a user
// without write permission gets, tested as root, who may write every file): the box says it in
// German with the file and the way out, the engine's English below.
TEST(Programmstart, ReadOnlyDatabaseRefusalIsSaidInGermanAboveTheEnginesText) {
  const QString datenbank = QStringLiteral("/srv/firma/daten.fdb");
  const QByteArray pfad = datenbank.toUtf8();
  const ISC_STATUS status[] = {isc_arg_gds, isc_no_priv, isc_arg_string, ISC_STATUS(reinterpret_cast<intptr_t>("read-write")),
                               isc_arg_string, ISC_STATUS(reinterpret_cast<intptr_t>("database")), isc_arg_string,
                               ISC_STATUS(reinterpret_cast<intptr_t>(pfad.constData())), isc_arg_end};
  const base::EFbError fehler(status);
  const QString text = StartFehlerText(StrukturFehlerText, fehler, datenbank, QStringLiteral("/opt/q/quendrel.IBConf"), true);
  EXPECT_TRUE(text.startsWith(StrukturFehlerText + QStringLiteral("Die Datenbank\r") + datenbank +
                              QStringLiteral("\rdarf nur gelesen werden; das Programm muss sie auch beschreiben.\r"
                                             "Geben Sie Ihrem Benutzer Schreibrechte auf die Datei und ihren Ordner, "
                                             "oder tragen Sie in der Datei\r/opt/q/quendrel.IBConf\rbei DATABASE= eine "
                                             "andere Datenbank ein.\r\rMeldung der Datenbank:\r")))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("no permission for read-write access to database ") + datenbank))
      << text.toStdString();
}

// Read-only for the engine: a user without write permission on the file (root has it always).
TEST(Programmstart, ReadOnlyDatabaseGivesOneGermanBoxNamingTheFile) {
  if (geteuid() == 0)
    GTEST_SKIP() << "root may write every file";
  StartOrdner s;
  ASSERT_EQ(0, s.Start());
  QFile::setPermissions(s.datenbank, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  EXPECT_EQ(1, s.Start());
  ASSERT_EQ(1u, s.ui.boxes.size()) << s.ui.boxes.back().text.toStdString();
  EXPECT_TRUE(s.ui.boxes[0].text.contains(QStringLiteral("Die Datenbank\r") + s.datenbank +
                                          QStringLiteral("\rdarf nur gelesen werden")))
      << s.ui.boxes[0].text.toStdString();
  QFile::setPermissions(s.datenbank, QFile::ReadOwner | QFile::WriteOwner);
}
