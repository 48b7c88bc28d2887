#pragma once

// Drives modal dialogs in tests: each time the dialog is shown, the next step of a script runs
// inside its event loop. A dialog shown with no step left is cancelled and the test fails. The
// per-user folders point into a temporary folder, so saved positions never reach the real INI file.

#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"

#include <QDialog>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>

namespace quendrel::test {

class Drehbuch : public QObject {
public:
  using Schritt = std::function<void(QDialog*)>;

  Drehbuch(QDialog* dialog, std::deque<Schritt> schritte) : m_dialog(dialog), m_schritte(std::move(schritte)) {
    dialog->installEventFilter(this);
  }
  ~Drehbuch() override { EXPECT_TRUE(m_schritte.empty()) << m_schritte.size() << " steps left"; }
  int Gezeigt() const { return m_gezeigt; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_dialog && event->type() == QEvent::Show) {
      ++m_gezeigt;
      Schritt s;
      if (!m_schritte.empty()) {
        s = std::move(m_schritte.front());
        m_schritte.pop_front();
      } else {
        ADD_FAILURE() << "dialog shown without a step";
        s = [](QDialog* d) { d->reject(); };
      }
      QDialog* d = m_dialog;
      QTimer::singleShot(0, d, [d, s] { s(d); });
    }
    return false;
  }

private:
  QDialog* m_dialog;
  std::deque<Schritt> m_schritte;
  int m_gezeigt = 0;
};

// Per-user folders in a temporary folder and a work area of 1920 x 1080 for the whole test program.
class TempUserFolders : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    base::ResetIniFile();
    // The work area that start-up fixes from the screen; dialogs fit themselves into it.
    base::ArbeitsbereichFestlegen(1920, 1080);
  }
  void TearDown() override { base::ResetIniFile(); }

private:
  QTemporaryDir m_dir;
};

} // namespace quendrel::test
