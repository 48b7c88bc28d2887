#pragma once

// Starts this test program again as a child process that runs only one test. The child finds
// its role in the extra environment variables and leaves through std::exit with an exit code;
// the parent reads the child's standard output. Children run offscreen, with the same leak check
// as their parent: the exit code says how a child went. A variable given with a null value is
// removed from the child's environment.

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace quendrel::test {

inline void StartTestChild(QProcess& p, const QString& gtestFilter, const QList<QPair<QString, QString>>& env,
                           QProcess::ProcessChannelMode mode = QProcess::ForwardedErrorChannel) {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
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

} // namespace quendrel::test
