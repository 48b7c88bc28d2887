// Two workstations that start at the same moment on one database of the Firebird server: the
// first starts after an update changed the model and the build, and the first start on a new
// database. Both are children of this test program, the program as main() runs it, released
// together once both are ready; each must reach the main window without a box. The database must
// hold the whole model, and what a start writes after the structure check must stand once. Needs
// the server of QUENDREL_TEST_SERVER (the CI starts one); skipped without it.

#include "app/data/database/dm_DatenbankStruktur.h"
#include "base/core/Progress.h"
#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/structure/KqvIBDACDef.h"
#include "tests/support/ProgrammKind.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"
#include "tests/support/db/TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

using namespace quendrel;

namespace {

const char* const cOrdner = "QUENDREL_GLEICHZEITIG_ORDNER";
// The child's options, each a line: "ohne Vorlagen", "Fortschritt", "Abbrechen", "Box offen bis <file>".
const char* const cOptionen = "QUENDREL_GLEICHZEITIG_OPTIONEN";

struct Arbeitsplatz {
  QProcess p;
  QString ausgabe;
  void Starten(const QString& ordner, const QStringList& optionen = {}) {
    test::StartTestChild(p, QStringLiteral("GleichzeitigerStartKind.Start"),
                         {{QString::fromLatin1(cOrdner), ordner},
                          {QString::fromLatin1(cOptionen), optionen.join(QLatin1Char('\n'))}});
  }
  bool Bereit() { return Bis(QStringLiteral("BEREIT")); }
  // Reads the child's output until it holds `text`.
  bool Bis(const QString& text) {
    ausgabe += test::ChildOutputUntil(p, text);
    return ausgabe.contains(text);
  }
  // Reads the child's output until its wait has counted `sekunden` or more. The count is the time
  // waited: on a loaded machine a try may take longer than a second, and a number is skipped.
  bool WartetMindestens(int sekunden) {
    const auto erreicht = [sekunden](const QString& text) {
      static const QRegularExpression zaehler(QStringLiteral("FORTSCHRITT Warten auf anderen Arbeitsplatz \\((\\d+) s\\)"));
      for (const QRegularExpressionMatch& m : zaehler.globalMatch(text))
        if (m.captured(1).toInt() >= sekunden)
          return true;
      return false;
    };
    const QString bisher = ausgabe;
    ausgabe += test::ChildOutputUntil(p, [&](const QString& neu) { return erreicht(bisher + neu); });
    return erreicht(ausgabe);
  }
  void Los() {
    p.write("los\n");
    // QProcess writes its buffer only while it waits.
    p.waitForBytesWritten(10000);
  }
  // The child's report lines ("HAUPTFENSTER", "BOX") once it has ended.
  QString Ende() {
    EXPECT_TRUE(test::ChildEnds(p, 300000)) << "the program child did not end";
    ausgabe += QString::fromUtf8(p.readAll());
    return test::ReportLines(ausgabe);
  }
};

base::FbConnectParams Verbindung(const test::ServerTestSettings& s, const QString& datenbank) {
  base::FbConnectParams cp;
  cp.database = base::FbDatabaseText(s.server, s.port, datenbank);
  cp.userName = s.user;
  cp.password = s.password;
  return cp;
}

// What an update of the program does to the database: the stored creation script and the stored
// build are older ones.
void ModellVeraltet(const test::ServerTestSettings& s, const QString& datenbank) {
  base::FbConnection c;
  c.Attach(Verbindung(s, datenbank));
  c.ExecuteImmediate(
      QStringLiteral("UPDATE KQV$UPDATE SET SQL = 'CREATE TABLE ALT (ID INTEGER);', DATUM = '2000-01-01'"));
  c.ExecuteImmediate(QStringLiteral("UPDATE RE_PAR SET WERT = '1000' WHERE NAME = 'PROJEKTBUILD'"));
  c.Detach();
}

// The database holds the application's whole model: the bookkeeping row is its creation script,
// and every table has every field. What a start writes after the structure check stands once: the
// stored build, the standard operator and the own address, and an entry of the raised build in the
// log book for each update (`updates`). Drops the database afterwards.
void ErwarteModellUndLoeschen(const test::ServerTestSettings& s, const QString& datenbank, int updates) {
  base::FbConnection c;
  c.Attach(Verbindung(s, datenbank));
  EXPECT_EQ(QStringLiteral("1038"), test::QueryValue(c, QStringLiteral("SELECT LIST(WERT) FROM RE_PAR WHERE NAME = 'PROJEKTBUILD'")));
  EXPECT_EQ(QStringLiteral("1"), test::QueryValue(c, QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ART = 0")));
  EXPECT_EQ(QStringLiteral("1"), test::QueryValue(c, QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ART = 1")));
  EXPECT_EQ(QString::number(updates),
            test::QueryValue(c, QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH WHERE MELDUNG STARTING WITH 'Neue Programmversion'")));
  {
    base::FbTransaction tr(&c);
    base::TKqvIBCDef def;
    app_data::DatenbankStrukturDefinieren(def);
    def.SetConnection(&c);
    def.SetTransaction(&tr);
    QStringList create;
    def.SQL_Create(create);
    EXPECT_EQ(base::ScriptText(create), test::QueryValue(c, QStringLiteral("SELECT SQL FROM KQV$UPDATE")));
    for (int i = 0; i < def.Table().Count(); ++i) {
      base::TTableItem* table = def.Table()[i];
      QStringList modelliert;
      for (int f = 0; f < table->Fields().Count(); ++f)
        modelliert << table->Fields()[f]->SQLName();
      QStringList vorhanden;
      def.GetOldItems(base::TIBTypen::itField, table->SQLName(), vorhanden);
      modelliert.sort();
      vorhanden.sort();
      EXPECT_EQ(modelliert, vorhanden) << table->SQLName().toStdString();
    }
  }
  c.DropDatabase();
}

} // namespace

// The child: waits for a line, then one start of the program on the folder its parent names.
TEST(GleichzeitigerStartKind, Start) {
  const QString ordner = qEnvironmentVariable(cOrdner);
  if (ordner.isEmpty())
    GTEST_SKIP() << "runs only as the child of GleichzeitigerStart";
  std::cout << "BEREIT" << std::endl;
  std::string zeile;
  std::getline(std::cin, zeile);
  test::ProgrammKindOptionen optionen;
  const QStringList gegeben = qEnvironmentVariable(cOptionen).split(QLatin1Char('\n'));
  // The raised build imports the shipped print templates; without them it says so in a box.
  if (!gegeben.contains(QStringLiteral("ohne Vorlagen")))
    optionen.druckvorlagen = QStringLiteral(QUENDREL_DRUCKVORLAGEN);
  optionen.fortschrittMelden = gegeben.contains(QStringLiteral("Fortschritt"));
  optionen.abbrechen = gegeben.contains(QStringLiteral("Abbrechen"));
  for (const QString& o : gegeben)
    if (o.startsWith(QLatin1String("Box offen bis ")))
      optionen.boxOffenBis = o.mid(14);
  test::ProgrammKindStarten(ordner + QStringLiteral("/quendrel"), optionen);
}

TEST(GleichzeitigerStart, BothWorkstationsReachTheMainWindowOnTheWholeModel) {
  const test::ServerTestSettings s = test::ServerSettings();
  if (!s.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const struct {
    const char* name;
    bool update; // the database exists and the program was updated since
  } faelle[] = {{"nach einem Programmupdate", true}, {"neue Datenbank", false}};
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    ++n;
    const QString datenbank =
        s.dir + QStringLiteral("/quendrel_gleichzeitig_%1_%2.fdb").arg(QCoreApplication::applicationPid()).arg(n);
    const auto ordner = [&](const char* name) {
      const QString pfad = dir.filePath(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(n));
      QDir().mkpath(pfad);
      test::WriteServerConfigFile(s, pfad, datenbank);
      return pfad;
    };
    if (fall.update) {
      Arbeitsplatz vorher;
      vorher.Starten(ordner("vorher"));
      ASSERT_TRUE(vorher.Bereit()) << vorher.ausgabe.toStdString();
      vorher.Los();
      ASSERT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), vorher.Ende());
      ModellVeraltet(s, datenbank);
    }
    Arbeitsplatz a;
    Arbeitsplatz b;
    a.Starten(ordner("a"));
    b.Starten(ordner("b"));
    ASSERT_TRUE(a.Bereit()) << a.ausgabe.toStdString();
    ASSERT_TRUE(b.Bereit()) << b.ausgabe.toStdString();
    a.Los();
    b.Los();
    const QString erwartet = QStringLiteral("HAUPTFENSTER 1\n");
    EXPECT_EQ(erwartet, a.Ende()) << a.ausgabe.toStdString();
    EXPECT_EQ(erwartet, b.Ende()) << b.ausgabe.toStdString();
    EXPECT_EQ(0, a.p.exitCode());
    EXPECT_EQ(0, b.p.exitCode());
    ErwarteModellUndLoeschen(s, datenbank, fall.update ? 2 : 1);
  }
}

namespace {

// The start on one database of the test server, made by a first start of the program; dropped at
// the end.
class Verbunden : public ::testing::Test {
protected:
  void SetUp() override {
    s = test::ServerSettings();
    if (!s.available())
      GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
    ASSERT_TRUE(dir.isValid());
    datenbank = s.dir + QStringLiteral("/quendrel_startsperre_%1.fdb").arg(QCoreApplication::applicationPid());
    Arbeitsplatz erster;
    erster.Starten(Ordner("erster"));
    ASSERT_TRUE(erster.Bereit()) << erster.ausgabe.toStdString();
    erster.Los();
    ASSERT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), erster.Ende());
    eigentuemer.Attach(Verbindung(s, datenbank));
  }
  void TearDown() override {
    if (!s.available())
      return;
    if (!benutzer.isEmpty())
      eigentuemer.ExecuteImmediate(QStringLiteral("DROP USER %1 USING PLUGIN Srp").arg(benutzer));
    eigentuemer.DropDatabase();
  }
  // A start folder with its config file; `anmeldung` names another user than the test server's.
  QString Ordner(const QString& name, const test::ServerTestSettings* anmeldung = nullptr) {
    const QString pfad = dir.filePath(name);
    QDir().mkpath(pfad);
    test::WriteServerConfigFile(anmeldung ? *anmeldung : s, pfad, datenbank);
    return pfad;
  }
  // What an update of the program does to the database: the stored build is an older one.
  void BuildVeraltet() { eigentuemer.ExecuteImmediate(QStringLiteral("UPDATE RE_PAR SET WERT = '1000' WHERE NAME = 'PROJEKTBUILD'")); }
  // A user of the server who is neither SYSDBA nor the owner, with the rights the firm gives its
  // users on the model: every right on every table, EXECUTE on the procedures, USAGE on the
  // sequences.
  test::ServerTestSettings GewoehnlicherBenutzer() {
    benutzer = QStringLiteral("QUSER%1").arg(QCoreApplication::applicationPid());
    eigentuemer.ExecuteImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD 'geheim' USING PLUGIN Srp").arg(benutzer));
    const auto namen = [this](const QString& sql) {
      return test::QueryValue(eigentuemer, sql).split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    for (const QString& t : namen(QStringLiteral("SELECT LIST(TRIM(RDB$RELATION_NAME)) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0")))
      eigentuemer.ExecuteImmediate(QStringLiteral("GRANT ALL ON %1 TO USER %2").arg(t, benutzer));
    for (const QString& p : namen(QStringLiteral("SELECT LIST(TRIM(RDB$PROCEDURE_NAME)) FROM RDB$PROCEDURES")))
      eigentuemer.ExecuteImmediate(QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO USER %2").arg(p, benutzer));
    for (const QString& g : namen(QStringLiteral("SELECT LIST(TRIM(RDB$GENERATOR_NAME)) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0")))
      eigentuemer.ExecuteImmediate(QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO USER %2").arg(g, benutzer));
    test::ServerTestSettings anmeldung = s;
    anmeldung.user = benutzer;
    anmeldung.password = QStringLiteral("geheim");
    return anmeldung;
  }

  test::ServerTestSettings s;
  QTemporaryDir dir;
  QString datenbank;
  base::FbConnection eigentuemer;
  QString benutzer;
};

} // namespace

// A workstation that logs in as an ordinary user starts after an update: on a database of the
// previous version, whose lock table it may not create, as on one where the owner made it.
TEST_F(Verbunden, AnOrdinaryUserStartsAfterAnUpdate) {
  const test::ServerTestSettings anmeldung = GewoehnlicherBenutzer();
  const struct {
    const char* name;
    bool sperrtabelle;
  } faelle[] = {{"Datenbank der vorigen Version", false}, {"Sperrtabelle vom Eigentümer angelegt", true}};
  const auto sperrtabelle = [this] {
    return test::QueryValue(eigentuemer, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE "
                                                        "RDB$RELATION_NAME = 'KQV$SPERRE'")) == QLatin1String("1");
  };
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    ASSERT_TRUE(sperrtabelle()) << "the owner's starts make the table";
    if (!fall.sperrtabelle)
      eigentuemer.ExecuteImmediate(QStringLiteral("DROP TABLE KQV$SPERRE"));
    BuildVeraltet();
    Arbeitsplatz a;
    a.Starten(Ordner(QStringLiteral("u%1").arg(++n), &anmeldung));
    ASSERT_TRUE(a.Bereit()) << a.ausgabe.toStdString();
    a.Los();
    EXPECT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), a.Ende()) << a.ausgabe.toStdString();
    EXPECT_EQ(0, a.p.exitCode());
    EXPECT_EQ(QStringLiteral("1038"),
              test::QueryValue(eigentuemer, QStringLiteral("SELECT WERT FROM RE_PAR WHERE NAME = 'PROJEKTBUILD'")));
    if (!fall.sperrtabelle) {
      // The owner's next start makes the table for everyone.
      Arbeitsplatz e;
      e.Starten(Ordner(QStringLiteral("e%1").arg(n)));
      ASSERT_TRUE(e.Bereit()) << e.ausgabe.toStdString();
      e.Los();
      ASSERT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), e.Ende());
    }
  }
}

// While one workstation's box waits for its answer, another workstation takes the start lock at
// once: the box comes only after the first has ended its lock.
TEST_F(Verbunden, WhileAStartsBoxIsOpenAnotherStartTakesTheLock) {
  const struct {
    const char* name;
    const char* build;        // stored before both start
    const char* zweiter;      // what the second start reports
    int zweiterCode;
  } faelle[] = {
      {"Update ohne Druckvorlagen", "1000", "HAUPTFENSTER 1\n", 0},
      {"neuere Programmversion", "9999",
       "HAUPTFENSTER 0\nBOX Die Datenbank wurde bereits mit einer neueren Programmversion (9999) benutzt|und darf "
       "deshalb mit diesem Programm (1038) nicht benutzt werden.\n",
       1},
  };
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    ++n;
    eigentuemer.ExecuteImmediate(
        QStringLiteral("UPDATE RE_PAR SET WERT = '%1' WHERE NAME = 'PROJEKTBUILD'").arg(QLatin1String(fall.build)));
    const QString antwort = dir.filePath(QStringLiteral("antwort%1").arg(n));
    Arbeitsplatz y;
    y.Starten(Ordner(QStringLiteral("y%1").arg(n)),
              {QStringLiteral("ohne Vorlagen"), QStringLiteral("Box offen bis ") + antwort});
    ASSERT_TRUE(y.Bereit()) << y.ausgabe.toStdString();
    y.Los();
    ASSERT_TRUE(y.Bis(QStringLiteral("BOX-OFFEN "))) << y.ausgabe.toStdString();
    Arbeitsplatz z;
    z.Starten(Ordner(QStringLiteral("z%1").arg(n)));
    ASSERT_TRUE(z.Bereit()) << z.ausgabe.toStdString();
    z.Los();
    // Z ends while Y's box is still open.
    EXPECT_TRUE(test::ChildEnds(z.p, 120000)) << "the second start waits for the first one's box";
    EXPECT_EQ(QString::fromLatin1(fall.zweiter), z.Ende()) << z.ausgabe.toStdString();
    EXPECT_EQ(fall.zweiterCode, z.p.exitCode());
    EXPECT_EQ(QProcess::Running, y.p.state());
    QFile(antwort).open(QIODevice::WriteOnly);
    y.Ende();
  }
}

// A start that waits for the lock shows its wait from the start with a count that moves, and ends
// on SIGTERM (a logout, a shutdown) and on the progress's cancel; a committed row is no lock.
TEST_F(Verbunden, AWaitingStartCountsAndEndsOnSigtermAndOnCancel) {
  BuildVeraltet();
  base::FbTransaction sperre(&eigentuemer);
  sperre.Start();
  sperre.ExecuteImmediate(QStringLiteral("INSERT INTO KQV$SPERRE (ID) VALUES (%1)").arg(app_data::cStrukturProjektID));
  const struct {
    const char* name;
    bool sigterm;
  } faelle[] = {{"SIGTERM", true}, {"Abbruch", false}};
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    Arbeitsplatz w;
    QStringList optionen{QStringLiteral("Fortschritt")};
    if (!fall.sigterm)
      optionen << QStringLiteral("Abbrechen");
    w.Starten(Ordner(QStringLiteral("w%1").arg(++n)), optionen);
    ASSERT_TRUE(w.Bereit()) << w.ausgabe.toStdString();
    w.Los();
    ASSERT_TRUE(w.Bis(QStringLiteral("FORTSCHRITT Warten auf anderen Arbeitsplatz (0 s)"))) << w.ausgabe.toStdString();
    if (fall.sigterm) {
      ASSERT_TRUE(w.WartetMindestens(2)) << w.ausgabe.toStdString();
      w.p.terminate();
    }
    EXPECT_TRUE(test::ChildEnds(w.p, 60000)) << "the waiting start did not end";
    EXPECT_EQ(QStringLiteral("HAUPTFENSTER 0\n"), w.Ende()) << w.ausgabe.toStdString();
    EXPECT_EQ(1, w.p.exitCode());
  }
  sperre.Rollback();
  // A row that a tool committed is removed by the next start.
  eigentuemer.ExecuteImmediate(QStringLiteral("INSERT INTO KQV$SPERRE (ID) VALUES (%1)").arg(app_data::cStrukturProjektID));
  Arbeitsplatz a;
  a.Starten(Ordner(QStringLiteral("a")), {QStringLiteral("Fortschritt")});
  ASSERT_TRUE(a.Bereit()) << a.ausgabe.toStdString();
  a.Los();
  EXPECT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), a.Ende()) << a.ausgabe.toStdString();
  EXPECT_FALSE(a.ausgabe.contains(QLatin1String("FORTSCHRITT Warten auf anderen Arbeitsplatz"))) << a.ausgabe.toStdString();
  EXPECT_EQ(QStringLiteral("0"), test::QueryValue(eigentuemer, QStringLiteral("SELECT COUNT(*) FROM KQV$SPERRE")));
}
