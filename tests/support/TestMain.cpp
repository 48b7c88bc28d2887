// Test entry point: an application object exists for every test (Qt Gui, or Qt Widgets when
// built with QUENDREL_TEST_WIDGETS), running on the offscreen platform unless told otherwise.
// Each test process keeps its settings, data and temporary files in a folder of its own
// (XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR, XDG_RUNTIME_DIR, XDG_CACHE_HOME, and the embedded
// Firebird engine's lock folder FIREBIRD_LOCK), removed at its end, so no test reads what another
// test or an earlier run saved, the user's own settings stay untouched, and no test program waits
// on engine locks that another one left. Child processes inherit the folder. Widget tests see Qt's German texts and default locale, as the program does.

#include <gtest/gtest.h>

#ifdef QUENDREL_TEST_WIDGETS
#include "controls/services/DeutscheQtTexte.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <QDir>
#include <QFileDevice>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir eigeneDateien;
  if (!std::getenv("QUENDREL_TEST_ORDNER") && eigeneDateien.isValid()) {
    const QByteArray ordner = eigeneDateien.path().toLocal8Bit();
    setenv("QUENDREL_TEST_ORDNER", ordner.constData(), 1);
    setenv("XDG_CONFIG_HOME", (ordner + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (ordner + "/data").constData(), 1);
    // Temporary files too: names the program picks as "the first free one" are then never
    // taken by a test running at the same time.
    QDir().mkpath(QString::fromLocal8Bit(ordner + "/tmp"));
    setenv("TMPDIR", (ordner + "/tmp").constData(), 1);
    // The embedded engine's lock folder of its own: a child killed inside the engine can leave a
    // mutex of the engine's shared files locked, and every program that shares the folder would
    // wait for it. The program's own lock folders of a database land here too.
    QDir().mkpath(QString::fromLocal8Bit(ordner + "/firebird"));
    setenv("FIREBIRD_LOCK", (ordner + "/firebird").constData(), 1);
    QDir().mkdir(QString::fromLocal8Bit(ordner + "/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", (ordner + "/run").constData(), 1);
    setenv("XDG_CACHE_HOME", (ordner + "/cache").constData(), 1);
  }
  TestApplication app(argc, argv);
#ifdef QUENDREL_TEST_WIDGETS
  quendrel::controls::DeutscheQtTexteLaden();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
