// The start on an embedded database: its own lock folder for the engine, a second start refused,
// other engines refused by the database file's lock, and the check of the database after a run
// that did not end cleanly. Program starts that need a process of their own (the engine reads its
// lock folder once per process, a killed run) run this test program again as a child.

#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "app/data/start/DatenbankPruefung.h"
#include "app/main/ProgrammStart.h"
#include "app/main/am_Main.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/db/FbLockFolder.h"
#include "base/db/FbQuery.h"
#include "base/db/FbService.h"
#include "base/db/FbTransaction.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"
#include "tests/support/db/EngineSperre.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

const char* const cRolle = "QUENDREL_PRUEF_ROLLE";
const char* const cOrdner = "QUENDREL_PRUEF_ORDNER";

QString Programm(const QString& ordner) {
  return ordner + QStringLiteral("/quendrel");
}
QString Datenbankdatei(const QString& ordner) {
  return ordner + QStringLiteral("/daten.fdb");
}
QString EndeDatei(const QString& ordner) {
  return ordner + QStringLiteral("/ende");
}

void FesteUmgebung() {
  base::SetClock(std::make_shared<base::FixedClock>(base::FromQDate(QDate(2024, 3, 1)) + 0.5));
  base::InitSystemdatum();
  base::SetStartParameters({});
}

// Starts this program as a child in `rolle` on the start folder `ordner`, without FIREBIRD_LOCK
// (so the program chooses the engine's lock folder) unless `env` sets it.
void Kind(QProcess& p, const QString& rolle, const QString& ordner, QList<QPair<QString, QString>> env = {}) {
  QList<QPair<QString, QString>> alle = {{QStringLiteral("FIREBIRD_LOCK"), QString()},
                                         {QString::fromLatin1(cRolle), rolle},
                                         {QString::fromLatin1(cOrdner), ordner}};
  alle << env;
  test::StartTestChild(p, QStringLiteral("PruefKind.Rolle"), alle, QProcess::MergedChannels);
}

// Runs a program child to its end; its exit code and its report lines ("HAUPTFENSTER", "BOX").
struct Lauf {
  int exitCode = -1;
  QString ausgabe;
};
Lauf Starten(const QString& ordner) {
  QProcess p;
  Kind(p, QStringLiteral("start"), ordner);
  const QString alles = test::ChildOutputUntil(p, QStringLiteral("ENDE "));
  p.waitForFinished(60000);
  test::KillTestChild(p);
  Lauf lauf;
  lauf.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  lauf.ausgabe = test::ReportLines(alles);
  return lauf;
}

QString BoxZeile(const QString& text) {
  return test::BoxReportLine(text) + QLatin1Char('\n');
}

// The errors the engine's validation finds, on a copy: the validation mends some faults itself.
int Fehler(const QString& datenbank) {
  QTemporaryDir kopieOrdner;
  const QString kopie = kopieOrdner.filePath(QStringLiteral("kopie.fdb"));
  QFile::copy(datenbank, kopie);
  base::FbRepairService dienst;
  dienst.Database = kopie;
  dienst.Run();
  return dienst.Result.errors;
}

// The rows of RE_ARTIKEL. Reading them cleans up old record versions, which changes a damaged
// table: only for a database that is whole.
int Artikel(const QString& datenbank) {
  base::FbConnection c;
  base::FbConnectParams cp;
  cp.database = datenbank;
  c.Attach(cp);
  int anzahl = -1;
  {
    base::FbTransaction tr(&c);
    base::FbQuery q(&c, &tr);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL"));
    q.ExecQuery();
    anzahl = int(q.Field(0).AsInt64());
    q.Close();
    tr.Commit();
  }
  c.Detach();
  return anzahl;
}

// The file offset of RE_ARTIKEL's first pointer page.
qint64 ZeigerSeite(const QString& datenbank) {
  base::FbConnection c;
  base::FbConnectParams cp;
  cp.database = datenbank;
  c.Attach(cp);
  qint64 seite = 0;
  {
    base::FbTransaction tr(&c);
    base::FbQuery q(&c, &tr);
    q.SetSQL(QStringLiteral("SELECT P.RDB$PAGE_NUMBER * (SELECT MON$PAGE_SIZE FROM MON$DATABASE) FROM RDB$PAGES P "
                            "JOIN RDB$RELATIONS R ON R.RDB$RELATION_ID = P.RDB$RELATION_ID WHERE R.RDB$RELATION_NAME = "
                            "'RE_ARTIKEL' AND P.RDB$PAGE_TYPE = 4 AND P.RDB$PAGE_SEQUENCE = 0"));
    q.ExecQuery();
    seite = q.Field(0).AsInt64();
    q.Close();
    tr.Commit();
  }
  c.Detach();
  return seite;
}

// RE_ARTIKEL as a kill in the middle of a large update leaves it: the engine has written data
// pages (the updated articles' back versions and longer texts) that its pointer page does not list
// yet. Built by updating every article after their insert and setting the pointer page's count of
// data pages back to what it was before the update.
void ArtikelseitenVerlieren(const QString& datenbank, int anzahl) {
  base::FbConnection c;
  base::FbConnectParams cp;
  cp.database = datenbank;
  auto ausfuehren = [&c](const QString& sql) {
    base::FbTransaction tr(&c);
    base::FbQuery q(&c, &tr);
    q.SetSQL(sql);
    q.ExecQuery();
    q.Close();
    tr.Commit();
  };
  c.Attach(cp);
  ausfuehren(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                            "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, KENNUNG) VALUES (100000 + :I, 'A' || :I, 'Artikel ' || :I, 1); "
                            "I = I + 1; END END")
                 .arg(anzahl));
  c.Detach();
  const qint64 seite = ZeigerSeite(datenbank);
  QFile datei(datenbank);
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  // The pointer page: a 16-byte page header, sequence, next page, then the count of data pages.
  ASSERT_TRUE(datei.seek(seite + 24));
  const QByteArray vorher = datei.read(2);
  datei.close();
  c.Attach(cp);
  ausfuehren(QStringLiteral("UPDATE RE_ARTIKEL SET KURZ = KURZ || ' ' || UUID_TO_CHAR(GEN_UUID())"));
  c.Detach();
  ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
  ASSERT_TRUE(datei.seek(seite + 24));
  ASSERT_EQ(2, datei.write(vorher));
  datei.close();
}

} // namespace

// The children: one program start (main window included) on a start folder, printing whether
// the main window was shown and every box; with "offen" the main window stays until the file
// "ende" appears in the folder. "halten" keeps the engine's files of its FIREBIRD_LOCK in use;
// "sperre-kill" takes the database's lock and is killed, as a run killed at any moment.
TEST(PruefKind, Rolle) {
  const QString rolle = qEnvironmentVariable(cRolle);
  if (rolle.isEmpty())
    GTEST_SKIP() << "runs only as a child of the tests below";
  const QString ordner = qEnvironmentVariable(cOrdner);
  if (rolle == QLatin1String("halten"))
    test::EngineHalten(ordner + QStringLiteral("/halter.fdb"));
  if (rolle == QLatin1String("sperre-kill")) {
    base::FbLockFolder sperre(Datenbankdatei(ordner));
    std::printf("ZUSTAND %d\n", int(sperre.state()));
    std::fflush(stdout);
    std::raise(SIGKILL);
  }
  test::RecordingUi ui;
  FesteUmgebung();
  const bool offen = rolle == QLatin1String("offen");
  bool hauptfenster = false;
  const int code = Programmstart(Programm(ordner), [&] {
    QTimer pruefer;
    QObject::connect(&pruefer, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Tam_Main*>(w) && w->isVisible() && !hauptfenster) {
          hauptfenster = true;
          std::printf("HAUPTFENSTER 1\n");
          std::fflush(stdout);
        }
      if (hauptfenster && (!offen || QFileInfo::exists(EndeDatei(ordner))))
        QCoreApplication::quit();
    });
    pruefer.start(50);
    return HauptfensterAusfuehren();
  });
  if (!hauptfenster)
    std::printf("HAUPTFENSTER 0\n");
  for (const test::RecordedBox& box : ui.boxes)
    std::printf("%s\n", test::BoxReportLine(box.text).toUtf8().constData());
  std::printf("ENDE %d\n", code);
  std::fflush(stdout);
  std::exit(code);
}

// The engine's trace file in the database's lock folder holds a mutex that a process which has
// ended left locked, and another process keeps the file in use: with the shared folder of old
// every attach through it waited for good. The start cleans its own folder and reaches the main
// window.
TEST(DatenbankPruefung, AStartReachesTheMainWindowOverAMutexThatADeadProcessLeftLocked) {
  QTemporaryDir dir;
  test::WriteConfigFile(dir.path(), Datenbankdatei(dir.path()), QStringLiteral("quendrel.IBConf"));
  ASSERT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), Starten(dir.path()).ausgabe) << "first start";
  const QString folder = base::FbLockFolder::FolderFor(Datenbankdatei(dir.path()));
  QProcess halter;
  Kind(halter, QStringLiteral("halten"), dir.path(), {{QStringLiteral("FIREBIRD_LOCK"), folder}});
  ASSERT_TRUE(test::ChildOutputUntil(halter, QStringLiteral("HAELT")).contains(QStringLiteral("HAELT")));
  ASSERT_TRUE(test::MutexToterProzessSperren(folder + QStringLiteral("/fb12_trace")));

  const Lauf lauf = Starten(dir.path());
  test::KillTestChild(halter);
  EXPECT_EQ(0, lauf.exitCode) << lauf.ausgabe.toStdString();
  EXPECT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), lauf.ausgabe);
}

// While the program runs on its database, a second start is refused in German, and isql-fb and
// gbak (their engine in another lock folder) are refused by the engine: the database file's own
// lock, not the lock folder, keeps a second engine out.
TEST(DatenbankPruefung, WhileTheProgramRunsASecondStartIsRefusedAndOtherEnginesToo) {
  QTemporaryDir dir;
  const QString db = Datenbankdatei(dir.path());
  test::WriteConfigFile(dir.path(), db, QStringLiteral("quendrel.IBConf"));
  QProcess erster;
  Kind(erster, QStringLiteral("offen"), dir.path());
  ASSERT_TRUE(test::ChildOutputUntil(erster, QStringLiteral("HAUPTFENSTER")).contains(QStringLiteral("HAUPTFENSTER 1")));

  const Lauf zweiter = Starten(dir.path());
  EXPECT_EQ(1, zweiter.exitCode);
  EXPECT_EQ(QStringLiteral("HAUPTFENSTER 0\n") + BoxZeile(DatenbankInAnderemProgrammText(db)), zweiter.ausgabe);

  for (const QStringList& aufruf : {QStringList{QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), db},
                                    QStringList{QStringLiteral("gbak"), QStringLiteral("-b"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), db, dir.filePath(QStringLiteral("x.gbk"))}}) {
    QProcess werkzeug;
    werkzeug.setProcessChannelMode(QProcess::MergedChannels);
    werkzeug.start(aufruf.first(), aufruf.mid(1));
    if (!werkzeug.waitForStarted(5000)) {
      ADD_FAILURE() << aufruf.first().toStdString() << " is not installed";
      continue;
    }
    werkzeug.write("select 1 from rdb$database;\n");
    werkzeug.closeWriteChannel();
    ASSERT_TRUE(werkzeug.waitForFinished(60000));
    const QString ausgabe = QString::fromUtf8(werkzeug.readAll());
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Database already opened with engine instance"))) << ausgabe.toStdString();
  }

  QFile ende(EndeDatei(dir.path()));
  ASSERT_TRUE(ende.open(QIODevice::WriteOnly));
  ende.close();
  ASSERT_TRUE(erster.waitForFinished(120000));
  EXPECT_EQ(0, erster.exitCode());
}

// A run killed while the engine wrote RE_ARTIKEL left data pages its pointer page does not list
// (the engine's validation reports them). The next start checks the database with the progress,
// mends it, says so, and opens it with every article; a start after a clean end checks nothing.
TEST(DatenbankPruefung, AfterAKilledRunTheDatabaseIsRepairedAndOpenedAndACleanEndChecksNothing) {
  QTemporaryDir dir;
  const QString db = Datenbankdatei(dir.path());
  test::WriteConfigFile(dir.path(), db, QStringLiteral("quendrel.IBConf"));
  test::RecordingUi ui;
  test::RecordingProgress progress;
  test::ScopedProgress eingesetzt(progress);
  FesteUmgebung();
  auto start = [&] {
    ui.boxes.clear();
    progress.lines.clear();
    return Programmstart(Programm(dir.path()), [] { return 0; });
  };
  ASSERT_EQ(0, start());
  const int vorher = Artikel(db);
  ArtikelseitenVerlieren(db, 2000);
  const int fehler = Fehler(db);
  ASSERT_GT(fehler, 0) << "the engine's validation must see the damage";
  QProcess getoetet;
  Kind(getoetet, QStringLiteral("sperre-kill"), dir.path());
  ASSERT_TRUE(test::ChildOutputUntil(getoetet, QStringLiteral("ZUSTAND")).contains(QStringLiteral("ZUSTAND")));
  getoetet.waitForFinished(30000);

  EXPECT_EQ(0, start());
  ASSERT_EQ(1u, ui.boxes.size()) << progress.Joined().toStdString();
  EXPECT_EQ(DatenbankRepariertText(db, fehler), ui.boxes[0].text);
  EXPECT_TRUE(progress.Joined().contains(QStringLiteral("Datenbank wird repariert"))) << progress.Joined().toStdString();
  EXPECT_EQ(0, Fehler(db));
  EXPECT_EQ(vorher + 2000, Artikel(db));

  EXPECT_EQ(0, start());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(progress.Joined().contains(QStringLiteral("Datenbank wird geprüft"))) << progress.Joined().toStdString();
  ModuleFreigeben();
  base::SetClock(nullptr);
  base::ResetSystemdatum();
}

// Damage the engine cannot mend (RE_ARTIKEL's pointer page no longer is one): the start says so
// with the advice to restore the last backup and does not open the database, at the next start
// neither.
TEST(DatenbankPruefung, ADatabaseTheEngineCannotRepairIsNotOpened) {
  QTemporaryDir dir;
  const QString db = Datenbankdatei(dir.path());
  test::WriteConfigFile(dir.path(), db, QStringLiteral("quendrel.IBConf"));
  test::RecordingUi ui;
  FesteUmgebung();
  ASSERT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  const qint64 seite = ZeigerSeite(db);
  {
    QFile datei(db);
    ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
    ASSERT_TRUE(datei.seek(seite));
    ASSERT_EQ(1, datei.write("\x07", 1)); // the page type
  }
  const int fehler = Fehler(db);
  ASSERT_GT(fehler, 0);
  QProcess getoetet;
  Kind(getoetet, QStringLiteral("sperre-kill"), dir.path());
  ASSERT_TRUE(test::ChildOutputUntil(getoetet, QStringLiteral("ZUSTAND")).contains(QStringLiteral("ZUSTAND")));
  getoetet.waitForFinished(30000);

  for (int start = 1; start <= 2; ++start) {
    ui.boxes.clear();
    bool geoeffnet = false;
    EXPECT_EQ(1, Programmstart(Programm(dir.path()), [&geoeffnet] {
                geoeffnet = true;
                return 0;
              }));
    EXPECT_FALSE(geoeffnet) << "start " << start;
    ASSERT_EQ(1u, ui.boxes.size()) << "start " << start;
    EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
    EXPECT_EQ(DatenbankDefektText(db, fehler), ui.boxes[0].text);
  }
  base::SetClock(nullptr);
  base::ResetSystemdatum();
}
