// The built program, ended by SIGTERM or SIGINT while it waits in a box with its database attached:
// it must end through its normal closing path and leave the database clean. Before,
// the Firebird client caught the signal for itself, shut its engine down and the program waited
// on in its box.
//
// On a fresh database the program opens its main window and waits there; SIGTERM closes the window
// through its closing path (its settings are saved) and the program ends with exit code 0, in the
// sanitizer build with its leak check on.
//
// The box: a database last used by a newer build (PROJEKTBUILD " 1039 ") makes the start show an
// information box before the structure check, with the main connection attached; once the box is
// answered the start ends with exit code 1. The signal answers the box as OK would, so the
// closing path gives that same code 1.

#include "base/db/FbConnection.h"
#include "base/db/FbDatabaseLock.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "tests/support/db/TempDatabase.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <cstdlib>
#include <signal.h>

using namespace quendrel;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// The summed user and system CPU time of a process in clock ticks, -1 when it is gone; its state
// letter goes to `state`.
long long cpuTicks(qint64 pid, char& state) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray stat = f.readAll();
  // The command name in parentheses may hold spaces; the fields follow the last ')'.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13)
    return -1;
  state = fields[0].isEmpty() ? '?' : fields[0][0];
  return fields[11].toLongLong() + fields[12].toLongLong();
}

// True when the process holds `file` open.
bool holdsOpen(qint64 pid, const QString& file) {
  const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
  const QString wanted = QFileInfo(file).canonicalFilePath();
  for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    if (fd.symLinkTarget() == wanted)
      return true;
  return false;
}

// A folder with the config file of an embedded database in it, the program started on it with
// the offscreen platform and its home folders in the same folder.
struct ProgrammOrdner {
  QTemporaryDir dir;
  QString datenbank = dir.filePath(U("daten.fdb"));
  QString conf = dir.filePath(U("quendrel.IBConf"));

  ProgrammOrdner() {
    QFile f(conf);
    if (f.open(QIODevice::WriteOnly))
      f.write(("SERVER=\r\nDATABASE=" + datenbank + "\r\nUSER_NAME=SYSDBA\r\n").toUtf8());
    // The program and this test must share the embedded engine's lock folder.
    base::EnsureFirebirdLockFolder();
    // The engine's threads must be gone before this process (and its leak check) ends.
    static const bool shutdownRegistered = std::atexit(base::FbShutdown) == 0;
    Q_UNUSED(shutdownRegistered);
  }

  // With `leckpruefung` the sanitizer build checks the program for leaks when it ends (with the
  // project's suppressions); without, the signal tests look at its end alone (the leak check at
  // the end of the closing path is the last test's).
  void Start(QProcess& p, bool leckpruefung = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(U("QT_QPA_PLATFORM"), U("offscreen"));
    env.insert(U("HOME"), dir.path());
    env.insert(U("XDG_CONFIG_HOME"), dir.filePath(U("config")));
    env.insert(U("XDG_DATA_HOME"), dir.filePath(U("data")));
    const QString asan = env.value(U("ASAN_OPTIONS"));
    const QString leck = leckpruefung ? U("detect_leaks=1:intercept_tls_get_addr=0") : U("detect_leaks=0");
    env.insert(U("ASAN_OPTIONS"), asan.isEmpty() ? leck : asan + U(":") + leck);
    if (leckpruefung)
      env.insert(U("LSAN_OPTIONS"), U("suppressions=") + U(QUENDREL_LSAN_SUPP) + U(":print_suppressions=0"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(U(QUENDREL_PROGRAM), {U("Datenbank=") + conf});
  }

  // Runs `work` on the database in one committed transaction of a connection of its own.
  template <class F> void MitDatenbank(F work) {
    base::FbConnection db;
    base::FbConnectParams params;
    params.database = datenbank;
    db.Attach(params);
    work(db);
    db.Detach();
  }
};

// Waits until the program waits for the user: the database file is open and the process has used
// no CPU for a second. False when it ended or never came to rest within two minutes.
bool WartetAufBenutzer(QProcess& programm, const QString& datenbank) {
  const qint64 pid = programm.processId();
  QDeadlineTimer deadline(120000);
  int ruhig = 0;
  long long zuletzt = -2;
  while (ruhig < 10 && !deadline.hasExpired() && programm.state() == QProcess::Running) {
    QThread::msleep(100);
    char state = '?';
    const long long ticks = cpuTicks(pid, state);
    ruhig = (ticks == zuletzt && state == 'S' && holdsOpen(pid, datenbank)) ? ruhig + 1 : 0;
    zuletzt = ticks;
  }
  return ruhig == 10 && programm.state() == QProcess::Running;
}

// Sends `signal` and waits for the end; the program's output goes to `ausgabe`. False when the
// program still runs after `ms`: a program that ignores the signal waits for good, so the budget
// only has to hold for the sanitizer build on two busy cores.
bool BeendenMit(QProcess& programm, int signal, QByteArray& ausgabe, int ms = 60000) {
  if (::kill(pid_t(programm.processId()), signal) != 0)
    return false;
  const bool beendet = programm.waitForFinished(ms);
  if (!beendet) {
    programm.kill();
    programm.waitForFinished();
  }
  ausgabe = programm.readAll();
  return beendet;
}

struct SignalFall {
  const char* name;
  int signal;
};

void PrintTo(const SignalFall& fall, std::ostream* os) {
  *os << fall.name;
}

class ProgrammSignal : public ::testing::TestWithParam<SignalFall> {};

} // namespace

TEST_P(ProgrammSignal, EndsThroughTheClosingPathAndLeavesTheDatabaseClean) {
  ProgrammOrdner o;
  ASSERT_TRUE(o.dir.isValid());

  // The first start creates the database and waits in its main window.
  {
    QProcess erster;
    o.Start(erster);
    ASSERT_TRUE(erster.waitForStarted());
    ASSERT_TRUE(WartetAufBenutzer(erster, o.datenbank)) << erster.readAll().constData();
    QByteArray ausgabe;
    ASSERT_TRUE(BeendenMit(erster, SIGTERM, ausgabe)) << ausgabe.constData();
    ASSERT_EQ(0, erster.exitCode()) << ausgabe.constData();
  }
  o.MitDatenbank([](base::FbConnection& db) {
    base::FbTransaction tr(&db);
    base::FbQuery q(&db, &tr);
    q.SetSQL(U("UPDATE RE_PAR SET WERT = :WERT WHERE NAME = 'PROJEKTBUILD'"));
    q.ParamByName(U("WERT")).SetString(U(" 1039 "));
    q.ExecQuery();
    q.Close();
    tr.Commit();
  });

  QProcess programm;
  o.Start(programm);
  ASSERT_TRUE(programm.waitForStarted());
  ASSERT_TRUE(WartetAufBenutzer(programm, o.datenbank)) << "the program never came to wait in its box\n"
                                                        << programm.readAll().constData();

  QByteArray ausgabe;
  ASSERT_TRUE(BeendenMit(programm, GetParam().signal, ausgabe)) << "still running after the signal\n"
                                                                << ausgabe.constData();
  EXPECT_EQ(QProcess::NormalExit, programm.exitStatus()) << ausgabe.constData();
  EXPECT_EQ(1, programm.exitCode()) << ausgabe.constData();

  // The database opens again and holds what it held.
  QString build;
  o.MitDatenbank([&](base::FbConnection& db) {
    build = test::QueryValue(db, U("SELECT WERT FROM RE_PAR WHERE NAME = 'PROJEKTBUILD'"));
  });
  EXPECT_EQ(U(" 1039 "), build);
}

// The end through the closing path is also checked for leaks: the program frees what it made.
TEST(Programm, OpensItsMainWindowAndEndsWithZeroWhenTerminated) {
  ProgrammOrdner o;
  ASSERT_TRUE(o.dir.isValid());
  QProcess programm;
  o.Start(programm, true);
  ASSERT_TRUE(programm.waitForStarted());
  ASSERT_TRUE(WartetAufBenutzer(programm, o.datenbank)) << programm.readAll().constData();
  // Before it closes, the window has saved nothing.
  const QString ini = o.dir.filePath(U("data/Norvane/quendrel.ini"));
  EXPECT_FALSE(QFile::exists(ini));

  QByteArray ausgabe;
  ASSERT_TRUE(BeendenMit(programm, SIGTERM, ausgabe, 120000)) << ausgabe.constData();
  EXPECT_EQ(QProcess::NormalExit, programm.exitStatus()) << ausgabe.constData();
  EXPECT_EQ(0, programm.exitCode()) << ausgabe.constData();
  EXPECT_FALSE(ausgabe.contains("Sanitizer")) << ausgabe.constData();

  // The closing path saved the window's settings in its section.
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << ini.toStdString();
  const QString inhalt = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(inhalt.contains(U("[Tam_Main]"))) << inhalt.toStdString();
  EXPECT_TRUE(inhalt.contains(U("qlxFontSize=8"))) << inhalt.toStdString();
  // The start completed: the operator and the own address exist.
  QString eigene;
  o.MitDatenbank([&](base::FbConnection& db) {
    eigene = test::QueryValue(db, U("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ART = 0"));
  });
  EXPECT_EQ(U("1"), eigene);
}

INSTANTIATE_TEST_SUITE_P(Signale, ProgrammSignal,
                         ::testing::Values(SignalFall{"SIGTERM", SIGTERM}, SignalFall{"SIGINT", SIGINT}),
                         [](const ::testing::TestParamInfo<SignalFall>& info) { return info.param.name; });
