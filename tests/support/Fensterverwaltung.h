#pragma once

// A virtual X server (Xvfb, on a display number it picks itself) with the window manager openbox,
// for tests of where windows come up once a window manager frames them; the test program runs a
// child of itself on that display with the xcb platform. Gerahmt waits in the child until the
// window manager has framed and shown a window.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMargins>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace quendrel::test {

class Fensterverwaltung {
public:
  Fensterverwaltung() = default;
  Fensterverwaltung(const Fensterverwaltung&) = delete;
  Fensterverwaltung& operator=(const Fensterverwaltung&) = delete;
  ~Fensterverwaltung() {
    for (QProcess* p : {&m_wm, &m_xvfb}) {
      if (p->state() == QProcess::NotRunning)
        continue;
      p->terminate();
      if (!p->waitForFinished(10000))
        p->kill();
      p->waitForFinished(10000);
    }
  }

  static bool Installiert() {
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
  }

  // Empty when the display is up and openbox manages it; otherwise what went wrong.
  QString Starten() {
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                         QStringLiteral("tcp")});
    QByteArray nummer;
    while (!nummer.contains('\n') && m_xvfb.waitForReadyRead(30000))
      nummer += m_xvfb.readAllStandardOutput();
    bool ok = false;
    nummer.trimmed().toInt(&ok);
    if (!ok)
      return QStringLiteral("Xvfb named no display");
    display = QLatin1Char(':') + QString::fromLatin1(nummer.trimmed());
    // openbox runs its start command once it manages the screen.
    const QString bereit = m_dir.filePath(QStringLiteral("bereit"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    m_wm.setProcessEnvironment(env);
    m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                           QStringLiteral("touch ") + bereit});
    QElapsedTimer uhr;
    uhr.start();
    while (!QFile::exists(bereit) && m_wm.state() != QProcess::NotRunning && uhr.elapsed() < 60000)
      QThread::msleep(20);
    if (!QFile::exists(bereit))
      return QStringLiteral("openbox did not start on ") + display;
    return {};
  }

  // Starts this test program on the display with only `gtestFilter`, `rolle` in the environment
  // variable `variable`. No session bus: nothing of the test's desktop reaches the child.
  void StarteKind(QProcess& p, const QString& gtestFilter, const char* variable, const QString& rolle) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), rolle);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
  }

  QString display;

private:
  QTemporaryDir m_dir;
  QProcess m_xvfb;
  QProcess m_wm;
};

// Waits until the window manager has framed the window and shown it (its title bar is known).
inline bool Gerahmt(QWidget* w) {
  QElapsedTimer uhr;
  uhr.start();
  while (uhr.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QWindow* h = w->windowHandle();
    const QMargins m = h ? h->frameMargins() : QMargins();
    if (w->isVisible() && h && h->isExposed() && m.top() > 0 && m.left() >= 0 && m.right() >= 0 && m.bottom() >= 0) {
      // The configure events the window manager sent along with the frame.
      QGuiApplication::sync();
      QCoreApplication::processEvents();
      return true;
    }
  }
  return false;
}

} // namespace quendrel::test
