// The embedded engine's lock folder of a database and the program's lock file in it, the notice
// of a call that waits on the engine, and the lock folder every test program gets. The cases that
// need a process of their own run this test program again as a child (TestChild.h): the engine
// reads FIREBIRD_LOCK once per process, and a wait on a lock left by a dead process never ends.

#include "base/core/Exceptions.h"
#include "base/db/FbConnection.h"
#include "base/db/FbEngineWait.h"
#include "base/db/FbDatabaseLock.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"
#include "tests/support/db/EngineSperre.h"
#include "tests/support/db/TempDatabase.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace quendrel;
using base::FbDatabaseLock;

namespace {

const char* const cRolle = "QUENDREL_SPERRE_ROLLE";
const char* const cDatenbank = "QUENDREL_SPERRE_DB";

QString zustand(FbDatabaseLock::State s) {
  switch (s) {
  case FbDatabaseLock::State::Taken: return QStringLiteral("Taken");
  case FbDatabaseLock::State::TakenAfterKill: return QStringLiteral("TakenAfterKill");
  case FbDatabaseLock::State::InUse: return QStringLiteral("InUse");
  }
  return QString();
}

// Starts this program as a child in `rolle` on `datenbank`; further variables in `env`.
void Kind(QProcess& p, const QString& rolle, const QString& datenbank, QList<QPair<QString, QString>> env = {}) {
  env << qMakePair(QString::fromLatin1(cRolle), rolle) << qMakePair(QString::fromLatin1(cDatenbank), datenbank);
  test::StartTestChild(p, QStringLiteral("SperreKind.Rolle"), env, QProcess::MergedChannels);
}

// A keeper child on its own database in `folder` (FIREBIRD_LOCK), and the mutex of the engine's
// trace file there locked by a process that has ended.
bool OrdnerVergiften(QProcess& halter, const QString& folder, const QString& halterDatenbank) {
  Kind(halter, QStringLiteral("halten"), halterDatenbank, {{QStringLiteral("FIREBIRD_LOCK"), folder}});
  if (!test::ChildOutputUntil(halter, QStringLiteral("HAELT")).contains(QStringLiteral("HAELT")))
    return false;
  return test::MutexToterProzessSperren(folder + QStringLiteral("/fb12_trace"));
}

} // namespace

// The children's roles.
TEST(SperreKind, Rolle) {
  const QString rolle = qEnvironmentVariable(cRolle);
  if (rolle.isEmpty())
    GTEST_SKIP() << "runs only as a child of the tests below";
  const QString datenbank = qEnvironmentVariable(cDatenbank);
  if (rolle == QLatin1String("halten"))
    test::EngineHalten(datenbank);
  if (rolle == QLatin1String("warten")) {
    test::RecordingUi ui;
    base::SetFbEngineWaitLimit(std::chrono::seconds(2));
    base::FbConnection c;
    base::FbConnectParams cp;
    cp.database = datenbank;
    c.Attach(cp); // waits for good
    std::exit(0);
  }
  // "nehmen", "nehmen-kill": takes the lock of the database; then attaches it or dies.
  FbDatabaseLock sperre(datenbank);
  std::printf("ZUSTAND %s\nFIREBIRD_LOCK %s\n", qPrintable(zustand(sperre.state())), qgetenv("FIREBIRD_LOCK").constData());
  std::fflush(stdout);
  if (rolle == QLatin1String("nehmen-kill"))
    std::raise(SIGKILL);
  if (sperre.held()) {
    base::FbConnection c;
    base::FbConnectParams cp;
    cp.database = datenbank;
    c.CreateDatabase(cp, 4096, QString());
    c.Detach();
    std::printf("ANGEMELDET\n");
    std::fflush(stdout);
  }
  std::exit(0);
}

// Taken, held by another process, left by a killed one: what each start finds, and the check
// that a killed run asks for, which stays due until it has passed.
TEST(FbDatabaseLock, ALockLeftByAKilledProcessMakesTheCheckDueUntilItPasses) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("daten.fdb"));
  {
    FbDatabaseLock erste(db);
    EXPECT_EQ(FbDatabaseLock::State::Taken, erste.state());
    EXPECT_FALSE(erste.CheckDue());
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser,
              QFileInfo(erste.engineFolder()).permissions());
    EXPECT_EQ(erste.engineFolder(), FbDatabaseLock::EngineFolderFor(dir.path() + QStringLiteral("/./daten.fdb")));
    EXPECT_TRUE(erste.engineFolder().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/')));
    // The lock lies beside the database, the user's only.
    EXPECT_EQ(QFileInfo(dir.path()).canonicalFilePath() + QStringLiteral("/daten.fdb.quendrel.lock"), erste.lockFile());
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
              QFileInfo(erste.lockFile()).permissions());

    // A second process meets the lock whatever its session's runtime folder is.
    for (const QString& runtime : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QString()}) {
      QProcess zweite;
      Kind(zweite, QStringLiteral("nehmen"), db, {{QStringLiteral("XDG_RUNTIME_DIR"), runtime}});
      EXPECT_TRUE(test::ChildOutputUntil(zweite, QStringLiteral("ZUSTAND")).contains(QStringLiteral("ZUSTAND InUse")))
          << "XDG_RUNTIME_DIR " << runtime.toStdString();
      // The children are sanitizer builds: their end can take long on a busy machine.
      ASSERT_TRUE(test::ChildEnds(zweite, 120000));
    }
  }
  QProcess getoetet;
  Kind(getoetet, QStringLiteral("nehmen-kill"), db);
  EXPECT_TRUE(test::ChildOutputUntil(getoetet, QStringLiteral("ZUSTAND")).contains(QStringLiteral("ZUSTAND Taken")));
  // Only once it is gone is its lock a lock left by a killed process.
  ASSERT_TRUE(test::ChildEnds(getoetet, 120000));
  // A reboot empties the runtime folder: the mark of the killed run is not there.
  ASSERT_TRUE(QDir(base::FbRuntimeFolder() + QStringLiteral("/quendrel-firebird")).removeRecursively());
  {
    FbDatabaseLock nachKill(db);
    EXPECT_EQ(FbDatabaseLock::State::TakenAfterKill, nachKill.state());
    EXPECT_TRUE(nachKill.CheckDue());
  }
  {
    FbDatabaseLock ohnePruefung(db);
    EXPECT_EQ(FbDatabaseLock::State::Taken, ohnePruefung.state());
    EXPECT_TRUE(ohnePruefung.CheckDue()) << "a clean run without the check leaves it due";
    ohnePruefung.CheckPassed();
  }
  FbDatabaseLock danach(db);
  EXPECT_EQ(FbDatabaseLock::State::Taken, danach.state());
  EXPECT_FALSE(danach.CheckDue());
}

// The engine's shared file of the database's folder holds a mutex locked by a process that has
// ended, and another process keeps the file in use: the first lock of a process without
// FIREBIRD_LOCK removes the engine's files, points the engine at the folder, and the attach goes
// through.
TEST(FbDatabaseLock, AStartAttachesOverAMutexThatADeadProcessLeftLocked) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("daten.fdb"));
  const QString folder = FbDatabaseLock::EngineFolderFor(db);
  ASSERT_TRUE(QDir().mkpath(folder));
  QProcess halter;
  ASSERT_TRUE(OrdnerVergiften(halter, folder, dir.filePath(QStringLiteral("halter.fdb"))));

  QProcess start;
  Kind(start, QStringLiteral("nehmen"), db, {{QStringLiteral("FIREBIRD_LOCK"), QString()}});
  const QString ausgabe = test::ChildOutputUntil(start, QStringLiteral("ANGEMELDET"));
  test::KillTestChild(start);
  test::KillTestChild(halter);
  EXPECT_TRUE(ausgabe.contains(QStringLiteral("FIREBIRD_LOCK ") + folder)) << ausgabe.toStdString();
  EXPECT_TRUE(ausgabe.contains(QStringLiteral("ANGEMELDET"))) << ausgabe.toStdString();
}

// The same folder with FIREBIRD_LOCK set (so the program leaves the engine's files alone): the
// attach waits for good, and says so in German after the wait limit.
TEST(FbEngineWait, AnAttachThatWaitsOnALockLeftByADeadProcessSaysSoInGerman) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("sperrordner"));
  ASSERT_TRUE(QDir().mkpath(folder));
  QProcess halter;
  ASSERT_TRUE(OrdnerVergiften(halter, folder, dir.filePath(QStringLiteral("halter.fdb"))));
  const QString db = dir.filePath(QStringLiteral("daten.fdb"));
  {
    // The database must exist, so the attach reaches the engine's files.
    base::FbConnection c;
    base::FbConnectParams cp;
    cp.database = db;
    c.CreateDatabase(cp, 4096, QString());
  }
  QProcess wartet;
  Kind(wartet, QStringLiteral("warten"), db, {{QStringLiteral("FIREBIRD_LOCK"), folder}});
  const QString ausgabe = test::ChildOutputUntil(wartet, QStringLiteral("neu."));
  test::KillTestChild(wartet);
  test::KillTestChild(halter);
  QString erwartet = base::FbEngineWaitText(2, db, folder);
  erwartet.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  EXPECT_TRUE(ausgabe.contains(erwartet)) << ausgabe.toStdString();
}

// A database whose folder cannot take the lock file (here: a folder not made yet) is locked in
// the user's data folder, by a name of the database's path: every process meets it there.
TEST(FbDatabaseLock, WithoutAWritableDatabaseFolderTheLockLiesInTheUsersDataFolder) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("fehlt/daten.fdb"));
  FbDatabaseLock sperre(db);
  EXPECT_EQ(FbDatabaseLock::State::Taken, sperre.state());
  EXPECT_TRUE(sperre.lockFile().startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                           QStringLiteral("/quendrel-sperren/daten.fdb-")))
      << sperre.lockFile().toStdString();
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("fehlt"))));
  QProcess zweite;
  Kind(zweite, QStringLiteral("nehmen"), db, {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}});
  EXPECT_TRUE(test::ChildOutputUntil(zweite, QStringLiteral("ZUSTAND")).contains(QStringLiteral("ZUSTAND InUse")));
  ASSERT_TRUE(test::ChildEnds(zweite, 120000));
}

// The engine's files of an earlier run go; the program's own files stay.
TEST(FbDatabaseLock, RemoveEngineFilesKeepsTheProgramsOwnFiles) {
  QTemporaryDir dir;
  for (const char* name : {"fb_init", "fb12_trace", "fb_lock_00fe", "quendrel.lock", "quendrel.pruefen"}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QDir().mkpath(dir.filePath(QStringLiteral("fb_trace_x")));
  EXPECT_EQ(4, FbDatabaseLock::RemoveEngineFiles(dir.path()));
  EXPECT_EQ(QStringList({QStringLiteral("quendrel.lock"), QStringLiteral("quendrel.pruefen")}),
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name));
}

// Every test program runs its embedded engine in a lock folder inside its own temporary folder,
// and its children inherit it: a child killed inside the engine cannot make another test program
// wait.
TEST(TestMain, EveryTestProgramHasAnEngineLockFolderOfItsOwn) {
  const QString ordner = qEnvironmentVariable("QUENDREL_TEST_ORDNER");
  ASSERT_FALSE(ordner.isEmpty());
  EXPECT_EQ(ordner + QStringLiteral("/firebird"), qEnvironmentVariable("FIREBIRD_LOCK"));
  test::TempDatabase db;
  EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("/firebird/fb_init")));
}

namespace {

// A run that did not end cleanly, as the next start finds it: a lock file that names a process.
void UnsauberesEnde(const QString& db) {
  QFile sperre(FbDatabaseLock::LockFileFor(db));
  ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
  sperre.write("4711 rechner 2024-03-01T12:00:00Z\n");
}

} // namespace

// The note the check keeps in the mark (the copy it made) outlasts every later start, killed or
// clean, until the check has passed.
TEST(FbDatabaseLock, TheCheckNoteOutlastsEveryStartUntilTheCheckPasses) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("daten.fdb"));
  UnsauberesEnde(db);
  {
    FbDatabaseLock sperre(db);
    ASSERT_TRUE(sperre.CheckDue());
    EXPECT_TRUE(sperre.SetCheckNote(QStringLiteral("/ort/daten_vor_Reparatur_1.fdb")));
  }
  UnsauberesEnde(db);
  {
    FbDatabaseLock nachKill(db);
    EXPECT_EQ(FbDatabaseLock::State::TakenAfterKill, nachKill.state());
    EXPECT_EQ(QStringLiteral("/ort/daten_vor_Reparatur_1.fdb"), nachKill.CheckNote());
  }
  {
    FbDatabaseLock sauber(db);
    EXPECT_EQ(QStringLiteral("/ort/daten_vor_Reparatur_1.fdb"), sauber.CheckNote());
    sauber.CheckPassed();
  }
  FbDatabaseLock danach(db);
  EXPECT_FALSE(danach.CheckDue());
  EXPECT_TRUE(danach.CheckNote().isEmpty());
}

// Whoever may write in the database's folder can put a link, or a second name of another file, in
// place of the lock file or the mark. The program writes through none of them: the start is refused
// with a message that names the file, and the file they lead to is unchanged.
TEST(FbDatabaseLock, LinksInPlaceOfTheLockFileOrTheMarkAreRefusedAndWhatTheyLeadToStaysUnchanged) {
  struct Fall {
    const char* name;
    bool marke;      // in place of the mark (after a run that did not end cleanly), else the lock file
    bool harterLink; // a second name of the user's file, else a symbolic link
    const char* meldung;
  };
  const Fall faelle[] = {
      {"lock file, symbolic link", false, false, "ist eine Verknüpfung (symbolischer Link)"},
      {"lock file, hard link", false, true, "hat noch einen weiteren Namen"},
      {"mark, symbolic link", true, false, "ist eine Verknüpfung (symbolischer Link)"},
      {"mark, hard link", true, true, "hat noch einen weiteren Namen"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("daten.fdb"));
    const QString fremd = dir.filePath(QStringLiteral("lebenslauf.txt"));
    const QByteArray inhalt = "Lebenslauf\n";
    {
      QFile datei(fremd);
      ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
      datei.write(inhalt);
    }
    ASSERT_TRUE(QFile::setPermissions(fremd, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ReadOther));
    const QString name = f.marke ? FbDatabaseLock::CheckMarkFor(db) : FbDatabaseLock::LockFileFor(db);
    if (f.marke)
      UnsauberesEnde(db);
    const QByteArray von = QFile::encodeName(fremd);
    const QByteArray nach = QFile::encodeName(name);
    ASSERT_EQ(0, f.harterLink ? ::link(von.constData(), nach.constData()) : ::symlink(von.constData(), nach.constData()));
    try {
      FbDatabaseLock sperre(db);
      ADD_FAILURE() << "taken over the link";
    } catch (const base::Exception& e) {
      EXPECT_TRUE(e.message().contains(name)) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(f.meldung))) << e.message().toStdString();
    }
    QFile datei(fremd);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    EXPECT_EQ(inhalt, datei.readAll());
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                  QFileDevice::ReadGroup | QFileDevice::ReadOther,
              QFileInfo(fremd).permissions());
  }
}

// A lock file another user left (a run of the program by root, for instance) cannot be taken:
// the message says whose file it is and how to remove it.
TEST(FbDatabaseLock, ALockFileOfAnotherUserSaysWhoseItIs) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("daten.fdb"));
  { FbDatabaseLock erste(db); }
  const QString sperre = FbDatabaseLock::LockFileFor(db);
  // Only root can give a file away; for any other user, a file of root's is what the test needs,
  // and a test cannot make one.
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to give the lock file to another user";
  ASSERT_EQ(0, ::chown(QFile::encodeName(sperre).constData(), 65534, 65534));
  try {
    FbDatabaseLock zweite(db);
    ADD_FAILURE() << "taken";
  } catch (const base::Exception& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("gehört dem Benutzer \"nobody\""))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("sudo rm \"") + sperre + QLatin1Char('"'))) << e.message().toStdString();
  }
}
