// The ending on SIGTERM and SIGINT inside one process: the Firebird client hands its signal on and
// keeps the engine up, a signal ends the loops of an open box, and once ending was requested the
// UI services show nothing more. The state is one-way for the process, as in the program: the tests
// that need it unrequested come first and skip when it is not.

#include "controls/services/SignalBeenden.h"

#include "base/db/FbConnection.h"
#include "controls/services/QtUiServices.h"
#include "tests/support/db/TempDatabase.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>

#include <unistd.h>

using namespace quendrel;
using controls::BeendenAngefordert;
using controls::InstallSignalBeenden;
using controls::QtUiServices;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

std::atomic<int> g_hookCalls{0};
void countHook() {
  ++g_hookCalls;
}

// Lets events through until `done` holds or 20 s have passed.
bool waitFor(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

// Waits until the process's other threads have been the same and all asleep for 300 ms in a row
// (at most 60 s): by then the client's signal thread waits for its signal. A fixed pause was not
// enough on a busy machine. False when they never came to rest.
[[nodiscard]] bool waitForQuietThreads() {
  const QString self = QString::number(gettid());
  QStringList before;
  QDeadlineTimer deadline(60000);
  QDeadlineTimer quiet(300);
  while (!deadline.hasExpired()) {
    const QStringList tasks = QDir(U("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool asleep = true;
    for (const QString& task : tasks) {
      QFile f(U("/proc/self/task/") + task + U("/stat"));
      if (task == self || !f.open(QIODevice::ReadOnly))
        continue;
      // The state follows the command name in parentheses.
      const QByteArray stat = f.readAll();
      const int close = stat.lastIndexOf(')');
      asleep = asleep && close > 0 && stat.mid(close + 2, 1) == "S";
    }
    if (tasks != before || !asleep) {
      before = tasks;
      quiet.setRemainingTime(300);
    } else if (quiet.hasExpired()) {
      return true;
    }
    QThread::msleep(10);
  }
  return false;
}

// Once a box is visible, hands it to `act` (which leaves it open).
void whenBoxOpens(std::function<void(QMessageBox*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        timer->stop();
        timer->deleteLater();
        act(box);
        return;
      }
  });
  timer->start();
}

// Records every dialog that is shown.
class ShowSpy : public QObject {
public:
  ShowSpy() { qApp->installEventFilter(this); }
  ~ShowSpy() override { qApp->removeEventFilter(this); }
  QStringList shown;

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && qobject_cast<QDialog*>(o))
      shown << QString::fromLatin1(o->metaObject()->className());
    return false;
  }
};

} // namespace

// Without the refusal, the client library shuts its engine down on the signal and every later
// call on the attached database fails with "invalid database handle".
TEST(FbSignalHook, TheClientRefusesItsShutdownOnASignalAndCallsTheHook) {
  const base::FbSignalHook previous = base::SetFbSignalHook(countHook);
  test::TempDatabase db;
  // The first attach starts the client's signal thread; a signal that comes before that thread
  // waits is lost for good (the thread ends), so wait until it waits.
  if (!waitForQuietThreads()) {
    base::SetFbSignalHook(previous);
    FAIL() << "the client's threads never came to rest";
  }
  for (int sig : {SIGTERM, SIGINT}) {
    const int before = g_hookCalls;
    std::raise(sig);
    EXPECT_TRUE(waitFor([&] { return g_hookCalls > before; })) << sig;
    EXPECT_EQ(U("1"), db.Value(U("SELECT 1 FROM RDB$DATABASE"))) << sig;
  }
  base::SetFbSignalHook(previous);
}

TEST(SignalBeenden, SigtermEndsEveryLoopAndTheOpenBoxAnswersItsDefaultButton) {
  InstallSignalBeenden();
  if (BeendenAngefordert())
    GTEST_SKIP() << "ending was already requested in this process";
  QtUiServices ui;
  base::UiServices* previous = base::SetUiServices(&ui);
  bool shown = false;
  whenBoxOpens([&](QMessageBox*) {
    shown = true;
    std::raise(SIGTERM);
  });
  // The box runs its loop inside the main loop; the signal must end both.
  base::MsgResult answer = base::MsgResult::Ok;
  QTimer::singleShot(0, [&] {
    answer = base::Ui().MessageBox(base::MsgKind::Question, U("Frage"), U("Speichern?"),
                                   base::MsgButtons::YesNoCancel, base::MsgResult::No);
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(20000);
  const int exitCode = QCoreApplication::exec();
  guard.stop();
  base::SetUiServices(previous);

  EXPECT_TRUE(shown);
  EXPECT_EQ(0, exitCode);
  EXPECT_TRUE(BeendenAngefordert());
  // No: the default button, not Cancel that a box closed without a button answers.
  EXPECT_EQ(base::MsgResult::No, answer);
}

// Ending requested (by SIGINT when the earlier test did not run in this process).
class NachDemSignal : public ::testing::Test {
protected:
  void SetUp() override {
    InstallSignalBeenden();
    if (!BeendenAngefordert())
      std::raise(SIGINT);
    ASSERT_TRUE(waitFor(BeendenAngefordert));
    m_previous = base::SetUiServices(&m_ui);
  }
  void TearDown() override { base::SetUiServices(m_previous); }
  QtUiServices m_ui;

private:
  base::UiServices* m_previous = nullptr;
};

TEST_F(NachDemSignal, BoxesAnswerTheirDefaultButtonWithoutShowing) {
  struct Fall {
    base::MsgButtons buttons;
    base::MsgResult standard;
    base::MsgResult erwartet;
  };
  using B = base::MsgButtons;
  using R = base::MsgResult;
  const Fall faelle[] = {
      {B::Ok, R::Ok, R::Ok},
      {B::OkCancel, R::Ok, R::Ok},
      {B::OkCancel, R::Cancel, R::Cancel},
      {B::YesNo, R::Yes, R::Yes},
      {B::YesNo, R::No, R::No},
      {B::YesNoCancel, R::Yes, R::Yes},
      {B::YesNoCancel, R::No, R::No},
      // A default that names no button of the box: the answer of a box closed without one.
      {B::YesNo, R::Ok, R::No},
      {B::OkCancel, R::Yes, R::Cancel},
      {B::Ok, R::Cancel, R::Ok},
  };
  ShowSpy spy;
  for (const Fall& fall : faelle)
    EXPECT_EQ(fall.erwartet, m_ui.MessageBox(base::MsgKind::Question, U("Frage"), U("Weiter?"), fall.buttons,
                                             fall.standard))
        << int(fall.buttons) << " " << int(fall.standard);
  EXPECT_EQ(QStringList(), spy.shown);
}

TEST_F(NachDemSignal, DialogsAreCancelledWithoutShowing) {
  ShowSpy spy;
  base::FileDialogRequest request;
  request.caption = U("Datei");
  QString file = U("vorher");
  QStringList files;
  QString folder = U("/tmp");
  QString text = U("Vorschlag");
  EXPECT_FALSE(m_ui.OpenFileDialog(request, file));
  EXPECT_FALSE(m_ui.OpenFilesDialog(request, files));
  EXPECT_FALSE(m_ui.SaveFileDialog(request, file));
  EXPECT_FALSE(m_ui.SelectFolderDialog(U("Ordner"), folder));
  EXPECT_FALSE(m_ui.InputText(U("Eingabe"), U("Name:"), text));
  EXPECT_FALSE(m_ui.OpenWithDesktop(U("/tmp")));
  EXPECT_EQ(U("vorher"), file);
  EXPECT_EQ(U("/tmp"), folder);
  EXPECT_EQ(U("Vorschlag"), text);
  EXPECT_EQ(QStringList(), spy.shown);
}

TEST_F(NachDemSignal, AMainLoopStartedLaterEndsAtOnce) {
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  guard.start(20000);
  EXPECT_EQ(0, QCoreApplication::exec());
}
