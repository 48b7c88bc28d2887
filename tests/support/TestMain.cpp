// Test entry point: an application object exists for every test (Qt Gui, or Qt Widgets when
// built with QUENDREL_TEST_WIDGETS), running on the offscreen platform unless told otherwise.
// Each test process keeps its settings, data and temporary files in a folder of its own
// (XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR), removed at its end, so no test reads what another
// test or an earlier run saved, and the user's own settings stay untouched. Child processes
// inherit the folder. Widget tests see Qt's German texts and default locale, as the program does.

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
  }
  TestApplication app(argc, argv);
#ifdef QUENDREL_TEST_WIDGETS
  quendrel::controls::DeutscheQtTexteLaden();
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
