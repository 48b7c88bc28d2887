// Start-up of the program to a connected database, each run a process of its own: the first start
// that creates the embedded database, and the start on an up-to-date database (the Verbunden road
// with every check, no main window), next to isql-fb attaching to the same database and selecting
// one row. Prints the median of 10 runs of each and the ratio of the start to the attach (goal: at
// most 2).
//
// Child mode (used by the benchmark itself): bench_start --start <program file> runs the start road
// for that program file and exits with its code.

#include "app/data/database/dm_Datenbank.h"
#include "app/main/ProgrammStart.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/sys/ql7_sys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quendrel;

namespace {

constexpr int Runs = 10;

int childStart(int argc, char** argv, const QString& programm) {
  int exitCode = 1;
  {
    QApplication application(argc, argv);
    base::SetStartParameters({});
    base::InitSystemdatum();
    base::InitSys();
    exitCode = app::Programmstart(programm, [] { return 0; }); // the start road only
  }
  base::FbShutdown();
  return exitCode;
}

QString writeConf(const QString& folder) {
  const QString conf = folder + QStringLiteral("/quendrel.IBConf");
  QFile f(conf);
  f.open(QIODevice::WriteOnly);
  f.write(("SERVER=\r\nDATABASE=" + folder + "/quendrel.fdb\r\nUSER_NAME=SYSDBA\r\n").toUtf8());
  return conf;
}

// Wall milliseconds of one process run; -1 when it failed.
double timed(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  if (!p.waitForStarted())
    return -1;
  if (!input.isEmpty()) {
    p.write(input);
    p.closeWriteChannel();
  }
  p.waitForFinished(120000);
  const double ms = double(t.nsecsElapsed()) / 1e6;
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAll().constData());
    return -1;
  }
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QByteArray(argv[1]) == "--start")
    return childStart(argc, argv, QString::fromLocal8Bit(argv[2]));

  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString self = QString::fromLocal8Bit(argv[0]);
  std::vector<double> erster, aktuell, isql;

  for (int i = 0; i < Runs; ++i) {
    QTemporaryDir dir;
    writeConf(dir.path());
    erster.push_back(timed(self, {QStringLiteral("--start"), dir.filePath(QStringLiteral("quendrel"))}));
  }

  QTemporaryDir dir;
  writeConf(dir.path());
  const QString programm = dir.filePath(QStringLiteral("quendrel"));
  const QString db = dir.filePath(QStringLiteral("quendrel.fdb"));
  if (timed(self, {QStringLiteral("--start"), programm}) < 0)
    return 1;
  for (int i = 0; i < Runs; ++i) {
    aktuell.push_back(timed(self, {QStringLiteral("--start"), programm}));
    isql.push_back(timed(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db},
                         "SELECT 1 FROM RDB$DATABASE;\n"));
  }
  for (const auto* v : {&erster, &aktuell, &isql})
    if (std::count(v->begin(), v->end(), -1.0) > 0)
      return 1;

  const double mErster = median(erster), mAktuell = median(aktuell), mIsql = median(isql);
  std::printf("first start, database created:   median %8.1f ms (%d runs)\n", mErster, Runs);
  std::printf("start on an up-to-date database: median %8.1f ms (%d runs)\n", mAktuell, Runs);
  std::printf("isql-fb attach and select 1 row: median %8.1f ms (%d runs)\n", mIsql, Runs);
  std::printf("up-to-date start / isql attach:  %.2f (goal: at most 2)%s\n", mAktuell / mIsql,
              mAktuell / mIsql <= 2 ? "  goal met" : "  goal missed");
  return 0;
}
