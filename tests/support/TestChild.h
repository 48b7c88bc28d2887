#pragma once

// Starts this test program again as a child process that runs only one test. The child finds
// its role in the extra environment variables and leaves through std::exit with an exit code;
// the parent reads the child's standard output. Children run offscreen, with the same leak check
// as their parent: the exit code says how a child went. A variable given with a null value is
// removed from the child's environment.
//
// A child is this test program, which carries the project's leak suppressions itself
// (SanitizerDefaults.cpp.in): the suppressions file that LSAN_OPTIONS may name for the parent is
// left out of the child's, since a child that runs as another user may not be allowed to read it
// (a checkout in a folder only its owner may enter) and its leak check would fail on that alone.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace quendrel::test {

inline void StartTestChild(QProcess& p, const QString& gtestFilter, const QList<QPair<QString, QString>>& env,
                           QProcess::ProcessChannelMode mode = QProcess::ForwardedErrorChannel) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  if (e.contains(QStringLiteral("LSAN_OPTIONS"))) {
    QStringList optionen = e.value(QStringLiteral("LSAN_OPTIONS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    optionen.removeIf([](const QString& o) { return o.startsWith(QLatin1String("suppressions=")); });
    e.insert(QStringLiteral("LSAN_OPTIONS"), optionen.join(QLatin1Char(':')));
  }
  for (const auto& [name, wert] : env) {
    if (wert.isNull())
      e.remove(name);
    else
      e.insert(name, wert);
  }
  e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(e);
  p.setProcessChannelMode(mode);
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
}

// Reads a child's output until `fertig` holds for what was read, the child ends or `fristMs` pass;
// gives all it read.
inline QString ChildOutputUntil(QProcess& p, const std::function<bool(const QString&)>& fertig,
                                int fristMs = 180000) {
  QString ausgabe;
  QDeadlineTimer frist(fristMs);
  while (!fertig(ausgabe) && !frist.hasExpired()) {
    if (!p.waitForReadyRead(500) && p.state() == QProcess::NotRunning)
      break;
    ausgabe += QString::fromUtf8(p.readAll());
  }
  return ausgabe + QString::fromUtf8(p.readAll());
}

// Reads a child's output until it holds `text`, the child ends or `fristMs` pass; gives all it read.
inline QString ChildOutputUntil(QProcess& p, const QString& text, int fristMs = 180000) {
  return ChildOutputUntil(p, [&text](const QString& ausgabe) { return ausgabe.contains(text); }, fristMs);
}

// True when the child has ended or ends within `fristMs`. A plain waitForFinished answers false
// for a child whose end was already seen while its output was read.
inline bool ChildEnds(QProcess& p, int fristMs) {
  return p.state() == QProcess::NotRunning || p.waitForFinished(fristMs);
}

// Kills a child that still runs and waits for its end; a child that outlives SIGKILL fails the
// test.
inline void KillTestChild(QProcess& p) {
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    EXPECT_TRUE(p.waitForFinished(120000)) << "a killed child did not end";
  }
}

// A program child reports to its parent in lines: "HAUPTFENSTER 0" or "HAUPTFENSTER 1" (whether
// the main window came up) and one "BOX <text>" line per message box, its line breaks as "|".
inline QString BoxReportLine(const QString& text) {
  return QStringLiteral("BOX ") + QString(text).replace(QLatin1Char('\r'), QLatin1Char('|'));
}

// The report lines of a child's output, each ended by a line break; the rest is left out.
inline QString ReportLines(const QString& output) {
  QString lines;
  for (const QString& line : output.split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("HAUPTFENSTER ")) || line.startsWith(QLatin1String("BOX ")))
      lines += line + QLatin1Char('\n');
  return lines;
}

} // namespace quendrel::test
