// Test entry point: an application object exists for every test (Qt Gui, or Qt Widgets when
// built with QUENDREL_TEST_WIDGETS), running on the offscreen platform unless told otherwise.

#include <gtest/gtest.h>

#ifdef QUENDREL_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
