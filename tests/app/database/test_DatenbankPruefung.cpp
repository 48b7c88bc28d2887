// The start on an embedded database: its own lock folder for the engine, a second start refused,
// other engines refused by the database file's lock, and the check of the database after a run
// that did not end cleanly. Program starts that need a process of their own (the engine reads its
// lock folder once per process, a killed run) run this test program again as a child.

#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "app/data/start/DatenbankPruefung.h"
#include "app/main/ProgrammStart.h"
#include "app/main/am_Main.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/db/FbDatabaseLock.h"
#include "base/db/FbQuery.h"
#include "base/db/FbService.h"
#include "base/db/FbTransaction.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/ql7_sys.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/ProgrammKind.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"
#include "tests/support/db/EngineSperre.h"

#include <QApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

const char* const cRolle = "QUENDREL_PRUEF_ROLLE";
const char* const cOrdner = "QUENDREL_PRUEF_ORDNER";
const char* const cAlsNobody = "QUENDREL_PRUEF_ALS_NOBODY";
const uid_t cNobody = 65534;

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
Lauf Starten(const QString& ordner, const QString& rolle = QStringLiteral("start"),
             const QList<QPair<QString, QString>>& env = {}) {
  QProcess p;
  Kind(p, rolle, ordner, env);
  const QString alles = test::ChildOutputUntil(p, QStringLiteral("ENDE "));
  // The children are sanitizer builds: their end can take long on a busy machine.
  EXPECT_TRUE(test::ChildEnds(p, 120000)) << "the program child did not end";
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

// The first column of every row of `sql` on the detached database `datenbank`, as text.
QStringList Werte(const QString& datenbank, const QString& sql) {
  base::FbConnection c;
  base::FbConnectParams cp;
  cp.database = datenbank;
  c.Attach(cp);
  QStringList werte;
  {
    base::FbTransaction tr(&c);
    base::FbQuery q(&c, &tr);
    q.SetSQL(sql);
    q.ExecQuery();
    for (; !q.Eof(); q.Next())
      werte << q.Field(0).AsString();
    q.Close();
    tr.Commit();
  }
  c.Detach();
  return werte;
}

// The rows of RE_ARTIKEL. Reading them cleans up old record versions, which changes a damaged
// table: only for a database that is whole.
int Artikel(const QString& datenbank) {
  return Werte(datenbank, QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")).value(0, QStringLiteral("-1")).toInt();
}

// The file offset of RE_ARTIKEL's first pointer page.
qint64 ZeigerSeite(const QString& datenbank) {
  return Werte(datenbank,
               QStringLiteral("SELECT P.RDB$PAGE_NUMBER * (SELECT MON$PAGE_SIZE FROM MON$DATABASE) FROM RDB$PAGES P "
                              "JOIN RDB$RELATIONS R ON R.RDB$RELATION_ID = P.RDB$RELATION_ID WHERE R.RDB$RELATION_NAME = "
                              "'RE_ARTIKEL' AND P.RDB$PAGE_TYPE = 4 AND P.RDB$PAGE_SEQUENCE = 0"))
      .value(0)
      .toLongLong();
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
// "ende" appears in the folder, with "abbrechen" the check's progress is cancelled at once.
// "sigterm", "sigkill" signal the program as the check validates, "sigterm-kopie", "sigkill-kopie"
// at the first step of the check's copy.
// "halten" keeps the engine's files of its FIREBIRD_LOCK in use; "sperre-kill" takes the
// database's lock and is killed, as a run killed at any moment.
TEST(PruefKind, Rolle) {
  const QString rolle = qEnvironmentVariable(cRolle);
  if (rolle.isEmpty())
    GTEST_SKIP() << "runs only as a child of the tests below";
  const QString ordner = qEnvironmentVariable(cOrdner);
  // A test run by root starts its program as a user for whom file modes count.
  if (qEnvironmentVariableIsSet(cAlsNobody) && ::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setresgid(cNobody, cNobody, cNobody) != 0 ||
       ::setresuid(cNobody, cNobody, cNobody) != 0)) {
    std::perror("setresuid");
    std::exit(3);
  }
  if (rolle == QLatin1String("halten"))
    test::EngineHalten(ordner + QStringLiteral("/halter.fdb"));
  if (rolle == QLatin1String("sperre-kill")) {
    base::FbDatabaseLock sperre(Datenbankdatei(ordner));
    std::printf("ZUSTAND %d\n", int(sperre.state()));
    std::fflush(stdout);
    std::raise(SIGKILL);
  }
  test::ProgrammKindOptionen optionen;
  if (rolle == QLatin1String("offen"))
    optionen.endeDatei = EndeDatei(ordner);
  optionen.abbrechen = rolle == QLatin1String("abbrechen");
  if (rolle == QLatin1String("sigterm"))
    optionen.signalBeiPruefung = SIGTERM;
  if (rolle == QLatin1String("sigkill"))
    optionen.signalBeiPruefung = SIGKILL;
  if (rolle == QLatin1String("sigterm-kopie"))
    optionen.signalBeiKopie = SIGTERM;
  if (rolle == QLatin1String("sigkill-kopie"))
    optionen.signalBeiKopie = SIGKILL;
  test::ProgrammKindStarten(Programm(ordner), optionen);
}

// Each test: a start folder with its config file for the database "daten.fdb", the fake UI
// services and a fixed program date.
class DatenbankPruefung : public ::testing::Test {
protected:
  DatenbankPruefung() {
    test::WriteConfigFile(dir.path(), db, QStringLiteral("quendrel.IBConf"));
    FesteUmgebung();
  }
  ~DatenbankPruefung() override {
    base::SetClock(nullptr);
    base::ResetSystemdatum();
  }

  QTemporaryDir dir;
  const QString db = Datenbankdatei(dir.path());
  test::RecordingUi ui;
};

// The engine's trace file in the database's lock folder holds a mutex that a process which has
// ended left locked, and another process keeps the file in use: with the shared folder of old
// every attach through it waited for good. The start cleans its own folder and reaches the main
// window.
TEST_F(DatenbankPruefung, AStartReachesTheMainWindowOverAMutexThatADeadProcessLeftLocked) {
  ASSERT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), Starten(dir.path()).ausgabe) << "first start";
  const QString folder = base::FbDatabaseLock::EngineFolderFor(Datenbankdatei(dir.path()));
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
TEST_F(DatenbankPruefung, WhileTheProgramRunsASecondStartIsRefusedAndOtherEnginesToo) {
  QProcess erster;
  Kind(erster, QStringLiteral("offen"), dir.path());
  ASSERT_TRUE(test::ChildOutputUntil(erster, QStringLiteral("HAUPTFENSTER")).contains(QStringLiteral("HAUPTFENSTER 1")));

  const Lauf zweiter = Starten(dir.path());
  EXPECT_EQ(1, zweiter.exitCode);
  // The box of every failed connection, its text also in the clipboard.
  EXPECT_EQ(QStringLiteral("HAUPTFENSTER 0\n") +
                BoxZeile(QStringLiteral("Eine Verbindung zur Datenbank konnte nicht hergestellt werden.\rDas Programm wird "
                                        "beendet.\r") +
                         DatenbankInAnderemProgrammText(db) +
                         QStringLiteral("\r\rDie Fehlermeldung wurde in die Zwischenablage kopiert.")),
            zweiter.ausgabe);

  for (const QStringList& aufruf : {QStringList{QStringLiteral("isql-fb"), QStringLiteral("-q"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), db},
                                    QStringList{QStringLiteral("gbak"), QStringLiteral("-b"), QStringLiteral("-user"),
                                                QStringLiteral("SYSDBA"), db, dir.filePath(QStringLiteral("x.gbk"))}}) {
    if (QStandardPaths::findExecutable(aufruf.first()).isEmpty()) {
      ADD_FAILURE() << aufruf.first().toStdString() << " is not installed";
      continue;
    }
    QProcess werkzeug;
    werkzeug.setProcessChannelMode(QProcess::MergedChannels);
    werkzeug.start(aufruf.first(), aufruf.mid(1));
    ASSERT_TRUE(werkzeug.waitForStarted(60000));
    werkzeug.write("select 1 from rdb$database;\n");
    werkzeug.closeWriteChannel();
    ASSERT_TRUE(werkzeug.waitForFinished(60000));
    const QString ausgabe = QString::fromUtf8(werkzeug.readAll());
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Database already opened with engine instance"))) << ausgabe.toStdString();
  }

  QFile ende(EndeDatei(dir.path()));
  ASSERT_TRUE(ende.open(QIODevice::WriteOnly));
  ende.close();
  ASSERT_TRUE(test::ChildEnds(erster, 120000));
  EXPECT_EQ(0, erster.exitCode());
}

namespace {

// The copies the check and the restore kept beside the database: "daten_<anlass>_<time>.fdb".
QStringList Kopien(const QString& ordner, const QString& anlass) {
  QStringList kopien;
  for (const QString& name :
       QDir(ordner).entryList({QStringLiteral("daten_") + anlass + QStringLiteral("_*.fdb")}, QDir::Files, QDir::Name))
    kopien << ordner + QLatin1Char('/') + name;
  return kopien;
}

// The log-book entries the program wrote about its checks.
QStringList PruefEintraege(const QString& datenbank) {
  return Werte(datenbank, QStringLiteral("SELECT MELDUNG FROM RE_LOGBUCH WHERE MELDUNG STARTING WITH 'Prüfung der "
                                         "Datenbank' ORDER BY ID"));
}

// A backup of `datenbank` into `datei`, through the service; gives `datei`.
QString Sichern(const QString& datenbank, const QString& datei) {
  base::FbBackupService backup;
  backup.Database = datenbank;
  backup.BackupFile = QStringList{datei};
  backup.Run();
  return datei;
}

// A start whose question is answered "Ja" and whose restore window is worked as a user does: the
// backup typed in, "Rücksichern". A restore that failed shows its report and keeps the window
// open: both are closed, and the test fails. True when the start went on to the main window.
bool StartMitRuecksicherung(test::RecordingUi& ui, const QString& programm, const QString& sicherung) {
  ui.boxes.clear();
  ui.boxAnswers.push_back(base::MsgResult::Yes);
  test::Drehbuch buch;
  buch.Dann("quendrel::app::Tam_Restore_IBC", [sicherung](QWidget* w) {
    auto* datei = w->findChild<QLineEdit*>(QStringLiteral("ed_Restore"));
    ASSERT_NE(nullptr, datei);
    datei->setFocus();
    QTest::keyClick(datei, Qt::Key_A, Qt::ControlModifier);
    test::Tippe(datei, sicherung);
    test::Klicke(w, QStringLiteral("Rücksichern"));
  });
  buch.Dann("quendrel::app::Td_FormSL", [](QWidget* w) {
    ADD_FAILURE() << "the restore failed";
    w->close();
  });
  buch.Dann("quendrel::app::Tam_Restore_IBC", [](QWidget* w) { test::Klicke(w, QStringLiteral("Abbruch")); });
  buch.Starten();
  bool geoeffnet = false;
  const int code = Programmstart(programm, [&geoeffnet] {
    geoeffnet = true;
    return 0;
  });
  return code == 0 && geoeffnet;
}

// A run that did not end cleanly: a child takes the database's lock and is killed.
void GetoeteterLauf(const QString& ordner, const QList<QPair<QString, QString>>& env = {}) {
  QProcess getoetet;
  Kind(getoetet, QStringLiteral("sperre-kill"), ordner, env);
  ASSERT_TRUE(test::ChildOutputUntil(getoetet, QStringLiteral("ZUSTAND")).contains(QStringLiteral("ZUSTAND")));
  ASSERT_TRUE(test::ChildEnds(getoetet, 120000));
}

} // namespace

// A run killed while the engine wrote RE_ARTIKEL left data pages its pointer page does not list
// (the engine's validation reports them), and a reboot emptied the runtime folder. The next start
// checks the database with the progress, keeps a copy of the file as it was, mends it, says so
// (naming the copy), writes the log book, and opens it with every article; a start after a clean
// end checks nothing.
TEST_F(DatenbankPruefung, AfterAKilledRunTheDatabaseIsRepairedAndOpenedAndACleanEndChecksNothing) {
  test::RecordingProgress progress;
  test::ScopedProgress eingesetzt(progress);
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
  GetoeteterLauf(dir.path());
  ASSERT_TRUE(QDir(base::FbRuntimeFolder() + QStringLiteral("/quendrel-firebird")).removeRecursively());

  EXPECT_EQ(0, start());
  const QStringList kopien = Kopien(dir.path(), QStringLiteral("vor_Reparatur"));
  ASSERT_EQ(1, kopien.size()) << QDir(dir.path()).entryList().join(' ').toStdString();
  EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
            QFileInfo(kopien[0]).permissions());
  EXPECT_EQ(fehler, Fehler(kopien[0])) << "the copy is the database as it was before the mend";
  ASSERT_EQ(1u, ui.boxes.size()) << progress.Joined().toStdString();
  EXPECT_EQ(DatenbankRepariertText(db, fehler, kopien[0]), ui.boxes[0].text);
  EXPECT_TRUE(progress.Joined().contains(QStringLiteral("Datenbank wird repariert"))) << progress.Joined().toStdString();
  EXPECT_EQ(0, Fehler(db));
  EXPECT_EQ(vorher + 2000, Artikel(db));
  const QStringList eintraege = PruefEintraege(db);
  ASSERT_EQ(1, eintraege.size());
  EXPECT_TRUE(eintraege[0].contains(QStringLiteral(": %1 Fehler").arg(fehler))) << eintraege[0].toStdString();

  EXPECT_EQ(0, start());
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(progress.Joined().contains(QStringLiteral("Datenbank wird geprüft"))) << progress.Joined().toStdString();
  ModuleFreigeben();
}

// Warnings are no damage: a database whose check finds only warnings (the page inventory's count
// of used pages too low) opens without a box, without a mend or a copy, and the log book says
// what was found.
TEST_F(DatenbankPruefung, ADatabaseWithWarningsOnlyOpensAndTheLogBookHasThem) {
  test::RecordingProgress progress;
  test::ScopedProgress eingesetzt(progress);
  ASSERT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  {
    QFile datei(db);
    ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
    // The page size stands in the header page; the page inventory is page 1, its count of used
    // pages follows its header, minimum and extent.
    ASSERT_TRUE(datei.seek(16));
    const QByteArray groesse = datei.read(2);
    const qint64 seitengroesse = qint64(quint8(groesse[0])) | (qint64(quint8(groesse[1])) << 8);
    ASSERT_TRUE(datei.seek(seitengroesse + 24));
    QByteArray benutzt = datei.read(4);
    benutzt[0] = char(quint8(benutzt[0]) - 5);
    ASSERT_TRUE(datei.seek(seitengroesse + 24));
    ASSERT_EQ(4, datei.write(benutzt));
  }
  GetoeteterLauf(dir.path());

  bool geoeffnet = false;
  EXPECT_EQ(0, Programmstart(Programm(dir.path()), [&geoeffnet] {
              geoeffnet = true;
              return 0;
            }));
  EXPECT_TRUE(geoeffnet);
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
  EXPECT_TRUE(progress.Joined().contains(QStringLiteral("Datenbank wird geprüft"))) << progress.Joined().toStdString();
  EXPECT_FALSE(progress.Joined().contains(QStringLiteral("Datenbank wird repariert"))) << progress.Joined().toStdString();
  EXPECT_TRUE(Kopien(dir.path(), QStringLiteral("vor_Reparatur")).isEmpty());
  const QStringList eintraege = PruefEintraege(db);
  ASSERT_EQ(1, eintraege.size());
  EXPECT_TRUE(eintraege[0].contains(QStringLiteral(": 0 Fehler, 1 Warnung")) && !eintraege[0].contains(QStringLiteral("Warnungen"))) << eintraege[0].toStdString();
}

// The check cancelled through its progress ("Abbruch", "Ja") ends the program at once with exit
// code 1, and the next start checks again.
TEST_F(DatenbankPruefung, ACancelledCheckEndsTheProgramAndStaysDue) {
  ASSERT_EQ(0, Starten(dir.path()).exitCode);
  GetoeteterLauf(dir.path());

  QProcess abbruch;
  Kind(abbruch, QStringLiteral("abbrechen"), dir.path());
  ASSERT_TRUE(test::ChildEnds(abbruch, 120000));
  EXPECT_EQ(QProcess::NormalExit, abbruch.exitStatus());
  EXPECT_EQ(1, abbruch.exitCode());
  const QString ausgabe = QString::fromUtf8(abbruch.readAll());
  EXPECT_FALSE(ausgabe.contains(QStringLiteral("HAUPTFENSTER 1"))) << ausgabe.toStdString();

  test::RecordingProgress progress;
  test::ScopedProgress eingesetzt(progress);
  EXPECT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  EXPECT_TRUE(progress.Joined().contains(QStringLiteral("Datenbank wird geprüft"))) << progress.Joined().toStdString();
}

// Damage the engine cannot mend (RE_ARTIKEL's pointer page no longer is one): the start keeps a
// copy, says so and does not open the database; answered "Nein", the next start neither. Answered
// "Ja", the program's restore window takes a backup, the damaged file is kept beside it, and the
// start goes on to the main window with the backup's data; the check has passed then.
TEST_F(DatenbankPruefung, ADatabaseTheEngineCannotRepairIsNotOpenedButOffersTheRestore) {
  ASSERT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  const int artikel = Artikel(db);
  const QString sicherung = Sichern(db, dir.filePath(QStringLiteral("sicherung.gbk")));
  const qint64 seite = ZeigerSeite(db);
  {
    QFile datei(db);
    ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
    ASSERT_TRUE(datei.seek(seite));
    ASSERT_EQ(1, datei.write("\x07", 1)); // the page type
  }
  const int fehler = Fehler(db);
  ASSERT_GT(fehler, 0);
  GetoeteterLauf(dir.path());

  for (int start = 1; start <= 2; ++start) {
    ui.boxes.clear();
    bool geoeffnet = false;
    EXPECT_EQ(1, Programmstart(Programm(dir.path()), [&geoeffnet] {
                geoeffnet = true;
                return 0;
              }));
    EXPECT_FALSE(geoeffnet) << "start " << start;
    // One copy of the database as it was, however often the check runs again.
    const QStringList kopien = Kopien(dir.path(), QStringLiteral("vor_Reparatur"));
    ASSERT_EQ(1, kopien.size());
    EXPECT_EQ(fehler, Fehler(kopien[0]));
    ASSERT_EQ(1u, ui.boxes.size()) << "start " << start;
    EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
    EXPECT_EQ(base::MsgButtons::YesNo, ui.boxes[0].buttons);
    EXPECT_EQ(DatenbankDefektText(db, fehler, kopien.last()), ui.boxes[0].text);
  }

  EXPECT_TRUE(StartMitRuecksicherung(ui, Programm(dir.path()), sicherung));
  const QStringList beschaedigt = Kopien(dir.path(), QStringLiteral("vor_Restore"));
  ASSERT_EQ(1, beschaedigt.size()) << QDir(dir.path()).entryList().join(' ').toStdString();
  EXPECT_GT(Fehler(beschaedigt[0]), 0) << "the damaged file is kept";
  ASSERT_EQ(2u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Die Datenbank wurde rückgesichert.\rDie beschädigte Datenbank liegt als Kopie in\r") +
                beschaedigt[0],
            ui.boxes[1].text);
  EXPECT_EQ(0, Fehler(db));
  EXPECT_EQ(artikel, Artikel(db));
  EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
            QFileInfo(db).permissions());

  ui.boxes.clear();
  EXPECT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  EXPECT_TRUE(ui.boxes.empty());
}

// Customer data are the user's only: the database file the first start creates, and the folders
// the program makes for its documents, PDF archive, backups and logs.
TEST_F(DatenbankPruefung, TheDatabaseFileAndTheFoldersTheProgramMakesAreTheUsersOnly) {
  const auto nurBenutzer = [](const QString& pfad) {
    const QFileDevice::Permissions p = QFileInfo(pfad).permissions();
    return !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                  QFileDevice::WriteOther | QFileDevice::ExeOther));
  };
  QStringList ordner;
  ASSERT_EQ(0, Programmstart(Programm(dir.path()), [&] {
              TDatenbank& d = Datenbank();
              // A documents folder of the test's own: folders that exist keep their mode.
              d.SetEigeneDateienDir(dir.filePath(QStringLiteral("Dokumente/Quendrel")));
              ordner << dir.filePath(QStringLiteral("Dokumente")) << d.EigeneDateienDir()
                     << d.GetPfad_GesendetePDFDateien() << d.GetPfad_PDFArchiv(1, base::Systemdatum())
                     << base::GetUserDataDir();
              const QString sicherungen = dir.filePath(QStringLiteral("neu/Sicherungen"));
              EXPECT_TRUE(base::VerzeichnisErzeugen(sicherungen, false));
              ordner << dir.filePath(QStringLiteral("neu")) << sicherungen;
              return 0;
            }));
  EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
            QFileInfo(db).permissions());
  for (const QString& o : ordner) {
    EXPECT_TRUE(QFileInfo(o).isDir()) << o.toStdString();
    EXPECT_TRUE(nurBenutzer(o)) << o.toStdString() << " " << std::oct << int(QFileInfo(o).permissions());
  }
}

namespace {

// The detail lines of the log-book entries about the checks.
QStringList PruefZeilen(const QString& datenbank) {
  return Werte(datenbank, QStringLiteral("SELECT BEM FROM RE_LOGBUCH WHERE MELDUNG STARTING WITH 'Prüfung der "
                                         "Datenbank' ORDER BY ID"));
}

} // namespace

// Checks interrupted by SIGTERM, by the check's "Abbruch" and by a kill while they validate each
// leave the program without a check that passed; the next start checks again. The copy the first
// of them made is used by every later one (its note in the mark outlasts the starts), so one copy
// is left, and the check that passes names it in the log book.
TEST_F(DatenbankPruefung, InterruptedChecksLeaveOneCopyThatTheLogBookNames) {
  ASSERT_EQ(0, Starten(dir.path()).exitCode);
  GetoeteterLauf(dir.path());
  for (const char* rolle : {"sigterm", "abbrechen", "sigkill", "abbrechen"}) {
    QProcess p;
    Kind(p, QString::fromLatin1(rolle), dir.path());
    ASSERT_TRUE(test::ChildEnds(p, 120000)) << rolle;
    const QString ausgabe = QString::fromUtf8(p.readAll());
    EXPECT_FALSE(ausgabe.contains(QStringLiteral("HAUPTFENSTER 1"))) << rolle << ausgabe.toStdString();
    EXPECT_FALSE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << rolle;
    EXPECT_EQ(1, Kopien(dir.path(), QStringLiteral("vor_Reparatur")).size())
        << rolle << " " << QDir(dir.path()).entryList().join(' ').toStdString();
  }
  const QStringList kopien = Kopien(dir.path(), QStringLiteral("vor_Reparatur"));
  ASSERT_EQ(1, kopien.size());

  test::RecordingProgress progress;
  test::ScopedProgress eingesetzt(progress);
  EXPECT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text.toStdString();
  EXPECT_EQ(kopien, Kopien(dir.path(), QStringLiteral("vor_Reparatur")));
  const QStringList zeilen = PruefZeilen(db);
  ASSERT_EQ(1, zeilen.size());
  EXPECT_TRUE(zeilen[0].contains(QStringLiteral("Kopie vor der Reparatur: ") + kopien[0])) << zeilen[0].toStdString();
  // The check passed: the next start neither checks nor copies.
  progress.lines.clear();
  EXPECT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  EXPECT_FALSE(progress.Joined().contains(QStringLiteral("Datenbank wird geprüft"))) << progress.Joined().toStdString();
  EXPECT_EQ(kopien, Kopien(dir.path(), QStringLiteral("vor_Reparatur")));
}

namespace {

// A progress that notes, at the start of each run, whether the check has named its copy yet and,
// at each step, the size of the copy's part ("<copy>.teil"; 0 once it is gone).
class KopieBeobachter : public test::RecordingProgress {
public:
  QString kopie;               // told by the check before the copy is written
  QStringList kopieBeimStart;  // per run: the copy's name as known at its start
  QList<qint64> teil;          // per step
  void Start(int count, const QString& text) override {
    RecordingProgress::Start(count, text);
    kopieBeimStart << kopie;
  }
  void Step(const QString& text) override {
    RecordingProgress::Step(text);
    teil << QFileInfo(kopie + QStringLiteral(".teil")).size();
  }
};

} // namespace

// The check's window shows from the copy's first byte: the run "Datenbank wird geprüft" starts
// before the copy is begun, counts the copy's parts of 1 MB while they are written, and goes on as
// the validation's running bar.
TEST_F(DatenbankPruefung, TheChecksProgressRunsFromTheCopysFirstByteAndCountsItsParts) {
  ASSERT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  ModuleFreigeben();
  const qint64 mb = 1024 * 1024;
  const qint64 groesse = QFileInfo(db).size();
  const int teile = int((groesse + mb - 1) / mb);
  ASSERT_GE(teile, 2) << groesse;
  KopieBeobachter progress;
  test::ScopedProgress eingesetzt(progress);
  const TPruefErgebnis ergebnis =
      DatenbankPruefen(db, {}, {}, {}, [&progress](const QString& kopie) { progress.kopie = kopie; });
  EXPECT_TRUE(ergebnis.oeffnen);
  ASSERT_FALSE(progress.kopie.isEmpty());
  EXPECT_EQ(QStringList{QString()}, progress.kopieBeimStart) << "one run, begun before the copy was named";
  QStringList erwartet{QStringLiteral("Start 0 Datenbank wird geprüft"), QStringLiteral("SetCount %1").arg(teile)};
  QList<qint64> erwarteteTeile;
  for (int i = 1; i <= teile; ++i) {
    erwartet << QStringLiteral("Step");
    erwarteteTeile << std::min(i * mb, groesse);
  }
  erwartet << QStringLiteral("SetCount 0") << QStringLiteral("Text Datenbank wird geprüft");
  EXPECT_EQ(erwartet.join('|'), progress.lines.mid(0, erwartet.size()).join('|'));
  EXPECT_EQ(erwarteteTeile, progress.teil.mid(0, teile));
  // No errors: the copy made now goes.
  EXPECT_FALSE(QFileInfo::exists(progress.kopie));
  EXPECT_FALSE(QFileInfo::exists(progress.kopie + QStringLiteral(".teil")));
}

// The check's copy interrupted by its "Abbruch" or by SIGTERM ends at once: the program ends with
// exit code 1 as a cancelled check does, and the copy's part goes. A kill leaves its part. Nothing
// ever stands under the copy's name, the mark keeps the check due with the copy's name noted, and
// the next start writes the copy anew (its part removed), checks and opens the database.
TEST_F(DatenbankPruefung, ACopyInterruptedByCancelSigtermOrKillLeavesNoCopyAndTheNextStartCopiesAnew) {
  ASSERT_EQ(0, Starten(dir.path()).exitCode);
  struct Fall {
    const char* rolle;
    bool teilBleibt;
  } faelle[] = {{"abbrechen", false}, {"sigterm-kopie", false}, {"sigkill-kopie", true}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.rolle);
    GetoeteterLauf(dir.path());
    QProcess p;
    Kind(p, QString::fromLatin1(f.rolle), dir.path());
    ASSERT_TRUE(test::ChildEnds(p, 120000));
    const QString ausgabe = QString::fromUtf8(p.readAll());
    EXPECT_FALSE(ausgabe.contains(QStringLiteral("HAUPTFENSTER 1"))) << ausgabe.toStdString();
    if (f.teilBleibt) {
      EXPECT_EQ(QProcess::CrashExit, p.exitStatus());
    } else {
      EXPECT_EQ(QProcess::NormalExit, p.exitStatus());
      EXPECT_EQ(1, p.exitCode()) << ausgabe.toStdString();
    }
    QString notiz;
    {
      base::FbDatabaseLock sperre(db);
      EXPECT_TRUE(sperre.CheckDue());
      notiz = sperre.CheckNote();
    }
    EXPECT_TRUE(QFileInfo(notiz).fileName().startsWith(QStringLiteral("daten_vor_Reparatur_"))) << notiz.toStdString();
    EXPECT_FALSE(QFileInfo::exists(notiz));
    EXPECT_EQ(f.teilBleibt, QFileInfo::exists(notiz + QStringLiteral(".teil")));
    EXPECT_TRUE(Kopien(dir.path(), QStringLiteral("vor_Reparatur")).isEmpty());

    KopieBeobachter progress;
    test::ScopedProgress eingesetzt(progress);
    bool geoeffnet = false;
    EXPECT_EQ(0, Programmstart(Programm(dir.path()), [&geoeffnet] {
                geoeffnet = true;
                return 0;
              }));
    EXPECT_TRUE(geoeffnet);
    EXPECT_TRUE(progress.Joined().startsWith(QStringLiteral("Start 0 Datenbank wird geprüft|SetCount ")))
        << progress.Joined().toStdString();
    const QStringList reste = QDir(dir.path()).entryList({QStringLiteral("*.teil"), QStringLiteral("daten_vor_*")});
    EXPECT_TRUE(reste.isEmpty()) << reste.join(' ').toStdString();
  }
}

// A kill while the copy is written leaves only its part under a name of its own, noted in the
// mark: the next check removes it and copies again; no copy under a copy's name is ever partial.
TEST_F(DatenbankPruefung, ThePartOfACopyThatAKillInterruptedGoes) {
  ASSERT_EQ(0, Starten(dir.path()).exitCode);
  GetoeteterLauf(dir.path());
  const QString kopie = dir.filePath(QStringLiteral("daten_vor_Reparatur_2024-03-01_120000.fdb"));
  {
    base::FbDatabaseLock sperre(db);
    ASSERT_TRUE(sperre.CheckDue());
    ASSERT_TRUE(sperre.SetCheckNote(kopie));
    QFile teil(kopie + QStringLiteral(".teil"));
    ASSERT_TRUE(teil.open(QIODevice::WriteOnly));
    teil.write(QByteArray(4096, 'x'));
  }
  const Lauf lauf = Starten(dir.path());
  EXPECT_EQ(0, lauf.exitCode) << lauf.ausgabe.toStdString();
  EXPECT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), lauf.ausgabe);
  const QStringList reste = QDir(dir.path()).entryList({QStringLiteral("*.teil"), QStringLiteral("daten_vor_*")});
  EXPECT_TRUE(reste.isEmpty()) << reste.join(' ').toStdString();
}

// A database in a folder its user may not write (a shared or managed folder) with the file itself
// writable: after a kill, the copy before the check goes to the user's data folder, and the
// database is checked and opened.
TEST_F(DatenbankPruefung, AfterAKillADatabaseInAFolderTheUserMayNotWriteIsCheckedAndOpened) {
  // Root may write everywhere: a test run by root runs the program as "nobody" in a folder tree
  // of its own that "nobody" can reach.
  const bool root = ::geteuid() == 0;
  QString basis = dir.path();
  QList<QPair<QString, QString>> env;
  std::unique_ptr<QTemporaryDir> fuerNobody;
  if (root) {
    fuerNobody = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/quendrel-pruefung-XXXXXX"));
    ASSERT_TRUE(fuerNobody->isValid());
    basis = fuerNobody->path();
    ASSERT_EQ(0, ::chmod(QFile::encodeName(basis).constData(), 0755));
    for (const char* unter : {"home", "home/data", "home/config", "home/run", "home/cache", "home/tmp", "start"})
      ASSERT_TRUE(QDir().mkpath(basis + QLatin1Char('/') + QLatin1String(unter)));
    ASSERT_EQ(0, ::chmod(QFile::encodeName(basis + QStringLiteral("/home/run")).constData(), 0700));
    test::WriteConfigFile(basis + QStringLiteral("/start"), Datenbankdatei(basis + QStringLiteral("/start")),
                          QStringLiteral("quendrel.IBConf"));
    for (const QString& pfad : QDir(basis).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      QDirIterator it(basis + QLatin1Char('/') + pfad, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
      ASSERT_EQ(0, ::chown(QFile::encodeName(basis + QLatin1Char('/') + pfad).constData(), cNobody, cNobody));
      while (it.hasNext())
        ASSERT_EQ(0, ::chown(QFile::encodeName(it.next()).constData(), cNobody, cNobody));
    }
    const QString home = basis + QStringLiteral("/home");
    env = {{QString::fromLatin1(cAlsNobody), QStringLiteral("1")},
           {QStringLiteral("HOME"), home},
           {QStringLiteral("QUENDREL_TEST_ORDNER"), home},
           {QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data")},
           {QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config")},
           {QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run")},
           {QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache")},
           {QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp")}};
    basis += QStringLiteral("/start");
  }
  ASSERT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), Starten(basis, QStringLiteral("start"), env).ausgabe) << "first start";
  const QStringList dateien = QDir(basis).entryList(QDir::Files);
  ASSERT_EQ(0, ::chmod(QFile::encodeName(basis).constData(), 0555));
  const auto wiederBeschreibbar = qScopeGuard([&basis] { ::chmod(QFile::encodeName(basis).constData(), 0755); });
  GetoeteterLauf(basis, env);

  const Lauf lauf = Starten(basis, QStringLiteral("start"), env);
  EXPECT_EQ(0, lauf.exitCode) << lauf.ausgabe.toStdString();
  EXPECT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), lauf.ausgabe);
  EXPECT_EQ(dateien, QDir(basis).entryList(QDir::Files));
  // The check passed: the next start opens the database at once.
  EXPECT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), Starten(basis, QStringLiteral("start"), env).ausgabe);
}

// A database whose header page is damaged cannot be opened by the engine at all. Every start
// offers the restore, as for damage the check finds: "Nein" ends the start, after a kill too (the
// copy the check made is named); "Ja" restores a backup, keeps the damaged file beside it and goes
// on to the main window.
TEST_F(DatenbankPruefung, ADatabaseWhoseFirstPageIsDamagedOffersTheRestore) {
  ASSERT_EQ(0, Programmstart(Programm(dir.path()), [] { return 0; }));
  const int artikel = Artikel(db);
  const QString sicherung = Sichern(db, dir.filePath(QStringLiteral("sicherung.gbk")));
  {
    QFile datei(db);
    ASSERT_TRUE(datei.open(QIODevice::ReadWrite));
    ASSERT_EQ(64, datei.write(QByteArray(64, '\0')));
  }
  const QString kopf = QStringLiteral("Die Datenbank\r") + db + QStringLiteral("\rlässt sich nicht öffnen");
  for (const bool nachKill : {false, true}) {
    if (nachKill)
      GetoeteterLauf(dir.path());
    ui.boxes.clear();
    bool geoeffnet = false;
    EXPECT_EQ(1, Programmstart(Programm(dir.path()), [&geoeffnet] {
                geoeffnet = true;
                return 0;
              }));
    EXPECT_FALSE(geoeffnet);
    ASSERT_EQ(1u, ui.boxes.size()) << "after a kill: " << nachKill;
    EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
    EXPECT_EQ(base::MsgButtons::YesNo, ui.boxes[0].buttons);
    EXPECT_TRUE(ui.boxes[0].text.startsWith(kopf)) << ui.boxes[0].text.toStdString();
    EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral("Soll jetzt eine Datensicherung zurückgespielt werden? Die "
                                                         "Datei wird vorher als Kopie aufbewahrt.")));
    const QStringList kopien = Kopien(dir.path(), QStringLiteral("vor_Reparatur"));
    EXPECT_EQ(nachKill ? 1 : 0, kopien.size());
    if (nachKill && !kopien.isEmpty()) {
      EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("liegt als Kopie in\r") + kopien[0]));
    }
  }

  EXPECT_TRUE(StartMitRuecksicherung(ui, Programm(dir.path()), sicherung));
  const QStringList beschaedigt = Kopien(dir.path(), QStringLiteral("vor_Restore"));
  ASSERT_EQ(1, beschaedigt.size()) << QDir(dir.path()).entryList().join(' ').toStdString();
  QFile kopie(beschaedigt[0]);
  ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
  EXPECT_EQ(QByteArray(64, '\0'), kopie.read(64)) << "the damaged file is kept";
  EXPECT_EQ(artikel, Artikel(db));
}
