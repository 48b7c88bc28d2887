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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

using namespace quendrel;

namespace {

const char* const cOrdner = "QUENDREL_GLEICHZEITIG_ORDNER";

struct Arbeitsplatz {
  QProcess p;
  QString ausgabe;
  void Starten(const QString& ordner) {
    test::StartTestChild(p, QStringLiteral("GleichzeitigerStartKind.Start"), {{QString::fromLatin1(cOrdner), ordner}});
  }
  bool Bereit() {
    ausgabe += test::ChildOutputUntil(p, QStringLiteral("BEREIT"));
    return ausgabe.contains(QLatin1String("BEREIT"));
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
  // The raised build imports the shipped print templates.
  optionen.druckvorlagen = QStringLiteral(QUENDREL_DRUCKVORLAGEN);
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
