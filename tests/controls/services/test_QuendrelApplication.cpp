/*
 * Checks that exceptions thrown while events are delivered are handled by the application object
 * and do not cross the event loop. A Werfer throws when a posted user event reaches it, and a
 * RecordingUi living in the test collects the boxes that follow. This depends on main having
 * created a QuendrelApplication. The last test calls ShowCurrentException directly, without a
 * loop.
 */
#include "controls/services/QuendrelApplication.h"

#include "base/core/Exceptions.h"
#include "tests/support/RecordingUi.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace quendrel;
using quendrel::test::RecordingUi;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

class Werfer : public QObject {
public:
  explicit Werfer(std::function<void()> wirf) : m_wirf(std::move(wirf)) {}
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User)
      m_wirf();
    return QObject::event(e);
  }

private:
  std::function<void()> m_wirf;
};

} // namespace

TEST(QuendrelApplication, NoExceptionCrossesTheEventLoop) {
  const struct {
    const char* name;
    std::function<void()> wirf;
    const char* box; // nullptr: no box
  } cases[] = {
      {"EAbort", [] { base::Abort(); }, nullptr},
      {"Exception", [] { throw base::Exception(U("Die Datei fehlt.")); }, "Die Datei fehlt."},
      {"std", [] { throw std::runtime_error("kaputt"); }, "kaputt"},
      {"other", [] { throw 42; }, "Unbekannter Fehler"},
  };
  // The other checks mean nothing under a plain QApplication, so the test stops here if the
  // instance is of another type.
  ASSERT_NE(nullptr, qobject_cast<controls::QuendrelApplication*>(QCoreApplication::instance()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New for each case, so boxes from an earlier case are not counted.
    RecordingUi ui;
    Werfer w(c.wirf);
    // Posted, so the exception arises inside the running event loop.
    QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
    EXPECT_NO_THROW(QCoreApplication::sendPostedEvents(&w));
    if (!c.box) {
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(0, ui.beeps);
      continue;
    }
    // Fatal, because the next lines read boxes[0].
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
    EXPECT_EQ(U(c.box), ui.boxes[0].text);
  }
}

// Thrown from a handler deep inside a running loop, the program's end leaves every loop with its
// exit code and shows nothing.
TEST(QuendrelApplication, ProgrammEndeFromAHandlerEndsTheLoopWithItsCode) {
  RecordingUi ui;
  Werfer w([] { throw base::EProgrammEnde(3); });
  // The event waits in the queue until loop.exec() delivers it; nothing else in the test ends that
  // loop.
  QCoreApplication::postEvent(&w, new QEvent(QEvent::User));
  QEventLoop loop;
  EXPECT_EQ(3, loop.exec());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(QuendrelApplication, ShowCurrentExceptionOutsideTheLoop) {
  RecordingUi ui;
  try {
    throw base::Exception(U("Start fehlgeschlagen"));
  } catch (...) {
    // Has to be called inside the catch block, where an exception is current.
    controls::ShowCurrentException();
  }
  EXPECT_EQ(U("Start fehlgeschlagen"), ui.lastText());
}
