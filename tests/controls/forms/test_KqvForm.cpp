/*
 * Puts live forms and frames through show, activation, hiding, reparenting and deletion, and
 * checks which callbacks run, how often and in what order. The Enter cases each build their own
 * fixture, so focus and counters start afresh for every row. Deferred work becomes visible only
 * once the event loop has turned, and focus is reliable only in an active window, which is why
 * ProcessPendingEvents and the qWait calls stand before the checks. The main form and the list of
 * open forms outlive a single form, so a test that changes them has to put them back.
 */
#include "controls/forms/KqvForm.h"
#include "controls/forms/KqvFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

// Two separate classes let the AutoCreate test show that the lookup goes by class. Q_OBJECT gives
// each its own meta-object, and since they are declared in a .cpp, the .moc include at the end of
// the file is needed to link.
class AutoForm : public TKqvForm {
  Q_OBJECT
public:
  using TKqvForm::TKqvForm;
};

class OtherForm : public TKqvForm {
  Q_OBJECT
public:
  using TKqvForm::TKqvForm;
};

// Three edits, a plain push button and a default button, shown and active.
struct EnterFixture {
  // Declared before the pointers because their initialisers pass &form as parent. The form owns
  // these widgets and frees them, so the fixture needs no destructor.
  TKqvForm form;
  // The order of creation sets the tab order that Enter walks along: edit1, edit2, edit3, button,
  // ok.
  QLineEdit* edit1 = new QLineEdit(&form);
  QLineEdit* edit2 = new QLineEdit(&form);
  QLineEdit* edit3 = new QLineEdit(&form);
  QPushButton* button = new QPushButton(QStringLiteral("Knopf"), &form);
  QPushButton* ok = new QPushButton(QStringLiteral("OK"), &form);
  int buttonClicks = 0;
  int okClicks = 0;
  int testReturnCalls = 0;

  EnterFixture() {
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w : {static_cast<QWidget*>(edit1), static_cast<QWidget*>(edit2), static_cast<QWidget*>(edit3),
                       static_cast<QWidget*>(button), static_cast<QWidget*>(ok)})
      layout->addWidget(w);
    // The default button gets the Enter that was not turned into a move, so okClicks shows where
    // the key ended up.
    ok->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
    QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
    form.show();
    form.activateWindow();
    // EXPECT instead of ASSERT: a failed ASSERT returns from the function with a value, which a
    // constructor does not permit.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  }
};

TEST(KqvForm, EnterMovesLikeTabUnlessExemptVetoedOrOff) {
  struct Case {
    const char* name;
    int focusIndex; // 0..2 edits, 3 plain button, -1 no active control
    Qt::KeyboardModifiers mods;
    bool activReturn;
    bool vetoEdit2;
    int expectFocus; // index after Enter
    int buttonClicks;
    int okClicks;
    int testReturnCalls;
  };
  // In the vetoed row the focus starts on edit2, the handler is asked once and clears replace, so
  // the focus stays at 1 and ok is clicked once. With ActivReturn off the outcome is the same but
  // the handler is not asked, nor is it for a focused button or when nothing has the focus.
  const Case cases[] = {
      {"edit moves to next", 1, Qt::NoModifier, true, false, 2, 0, 0, 1},
      {"shift moves back", 1, Qt::ShiftModifier, true, false, 0, 0, 0, 1},
      {"keypad enter too", 0, Qt::KeypadModifier, true, false, 1, 0, 0, 1},
      {"focused button is pressed", 3, Qt::NoModifier, true, false, 3, 1, 0, 0},
      {"ActivReturn off reaches default button", 1, Qt::NoModifier, false, false, 1, 0, 1, 0},
      {"vetoed control reaches default button", 1, Qt::NoModifier, true, true, 1, 0, 1, 1},
      {"veto is per control", 0, Qt::NoModifier, true, true, 1, 0, 0, 1},
      {"no active control moves without asking", -1, Qt::NoModifier, true, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnterFixture f;
    QWidget* widgets[] = {f.edit1, f.edit2, f.edit3, f.button};
    f.form.ActivReturn = c.activReturn;
    f.form.OnTestReturn = [&](QObject* sender, bool& replace) {
      // The sender is the form, not the edit, so a handler has to ask focusWidget() which control
      // the Enter belongs to.
      EXPECT_EQ(sender, &f.form);
      ++f.testReturnCalls;
      if (c.vetoEdit2 && f.form.focusWidget() == f.edit2)
        replace = false;
    };
    QWidget* target = &f.form;
    if (c.focusIndex >= 0) {
      widgets[c.focusIndex]->setFocus();
      target = widgets[c.focusIndex];
    } else if (QWidget* focused = f.form.focusWidget()) {
      // The active form may already have given a child the focus; it must lose it again for the -1
      // row, whose key goes to the form itself.
      focused->clearFocus();
    }
    ASSERT_EQ(c.focusIndex < 0, f.form.focusWidget() == nullptr);
    // Qt reports the keypad key as Key_Enter and the main one as Key_Return. & binds tighter than
    // ?:, so the modifier picks the key.
    QTest::keyClick(target, c.mods & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, c.mods);
    EXPECT_EQ(f.form.focusWidget(), widgets[c.expectFocus]);
    EXPECT_EQ(f.buttonClicks, c.buttonClicks);
    EXPECT_EQ(f.okClicks, c.okClicks);
    EXPECT_EQ(f.testReturnCalls, c.testReturnCalls);
  }
}

TEST(KqvForm, AfterCreateRunsOnceAfterCallerAndPendingEvents) {
  QStringList log;
  auto* form = new TKqvForm;
  log << "construct";
  form->OnAfterCreate = [&](QObject* sender) {
    EXPECT_EQ(sender, form);
    log << "afterCreate";
  };
  // Started after the constructor, yet expected before afterCreate in the log: a call made
  // straight from the constructor or from show() would fail the comparison.
  QTimer::singleShot(0, [&] { log << "pending"; });
  log << "caller";
  form->show();
  ProcessPendingEvents();
  // Neither another turn of the loop nor hiding and showing again may add a second afterCreate.
  ProcessPendingEvents();
  form->hide();
  form->show();
  ProcessPendingEvents();
  EXPECT_EQ(log, (QStringList{"construct", "caller", "pending", "afterCreate"}));
  delete form;
}

TEST(KqvForm, FormFreedBeforeTheLoopTurnsNeverSeesAfterCreate) {
  int fired = 0;
  auto* form = new TKqvForm;
  form->OnAfterCreate = [&](QObject*) { ++fired; };
  // Deleted before any event is handled: a call still queued for the form has to die with it, or
  // it would work on a freed object.
  delete form;
  ProcessPendingEvents();
  EXPECT_EQ(fired, 0);
}

TEST(KqvForm, FirstActivateOnceBeforeTheFirstActivate) {
  QStringList log;
  TKqvForm form;
  TKqvForm other;
  form.OnFirstActivate = [&](QObject*) { log << "first"; };
  form.OnActivate = [&](QObject*) { log << "activate"; };
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  // Activating another window takes the activation from the form, so the next activateWindow() is
  // a real change and logs a second "activate" without a second "first".
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(log, (QStringList{"first", "activate", "activate"}));
}

// A window that no one activates (no window manager, focus-stealing prevention) still does its
// first-activation work once shown, and only once when it is activated later.
TEST(KqvForm, FirstActivateAlsoForAWindowThatIsNeverActivated) {
  // Swallows the activation, as a desktop that never activates the window would.
  struct KeineAktivierung : QObject {
    bool sperren = true;
    // Returning true stops the event before the form sees it. Only WindowActivate is held back;
    // show and the rest pass.
    bool eventFilter(QObject*, QEvent* e) override { return sperren && e->type() == QEvent::WindowActivate; }
  } filter;
  int first = 0, activate = 0;
  TKqvForm form;
  form.installEventFilter(&filter);
  form.OnFirstActivate = [&](QObject*) { ++first; };
  form.OnActivate = [&](QObject*) { ++activate; };
  form.show();
  ProcessPendingEvents();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(activate, 0);

  filter.sperren = false;
  // The other window must be active first, otherwise activating the form might change nothing and
  // send no WindowActivate.
  TKqvForm other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(activate, 1);
}

TEST(KqvForm, MaxWindowFollowsTheMainWindowByDesktopWidth) {
  QWidget main;
  main.setGeometry(30, 40, 700, 500);
  struct Case {
    const char* name;
    bool withMain;
    int desktopWidth;
    bool maximized;
    bool mainBounds;
  };
  // The widths pin the limit only to somewhere above 800 and at most 1024.
  const Case cases[] = {
      {"wide desktop takes main bounds", true, 1024, false, true},
      {"narrow desktop maximizes", true, 800, true, false},
      {"no main window keeps own size", false, 1024, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetMainForm(c.withMain ? &main : nullptr);
    TKqvForm form;
    form.setGeometry(5, 6, 200, 100);
    form.MaxWindow(QRect(0, 0, c.desktopWidth, 600));
    EXPECT_EQ(form.isMaximized(), c.maximized);
    // The narrow row expects 5,6,200,100 too: maximizing sets the window state and leaves this
    // rectangle alone, as the test itself has not shown the form.
    EXPECT_EQ(form.geometry(), c.mainBounds ? main.geometry() : QRect(5, 6, 200, 100));
  }
  // The main window is a local of this test; the pointer must not outlast it.
  SetMainForm(nullptr);
}

// A window shown again keeps its place, but inside the screens' work area: one left where no
// screen is any more (a monitor unplugged while it was hidden) comes up where it can be reached.
TEST(KqvForm, AWindowShownAgainComesUpInsideTheWorkAreaOfAScreen) {
  // The whole frame has to lie within one screen; a window straddling two screens does not count.
  const auto aufEinemSchirm = [](const QRect& rahmen) {
    for (QScreen* screen : QGuiApplication::screens())
      if (screen->availableGeometry().contains(rahmen))
        return true;
    return false;
  };
  const QRect start(100, 80, 300, 200);
  ASSERT_TRUE(aufEinemSchirm(start));
  struct Fall {
    const char* name;
    QPoint ort;
    bool bleibt; // comes up exactly where it was
  };
  const Fall faelle[] = {
      {"far right and below every screen", {5000, 4000}, false},
      {"left of every screen", {-3000, 100}, false},
      {"above every screen", {100, -1000}, false},
      {"inside a screen keeps its place", {120, 90}, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TKqvForm form;
    form.setGeometry(start);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Moved while visible and then hidden, so the form remembers a place off the screens, as after
    // a monitor is gone.
    form.move(f.ort);
    form.hide();
    // Read back instead of taken from f.ort, because move() places the frame while geometry()
    // leaves the frame out.
    const QRect vorher = form.geometry();
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(aufEinemSchirm(form.frameGeometry()))
        << "frame at " << form.frameGeometry().x() << "," << form.frameGeometry().y();
    // The correction may move the window but not resize it.
    EXPECT_EQ(form.size(), start.size());
    if (f.bleibt)
      EXPECT_EQ(form.geometry(), vorher);
  }
}

TEST(KqvForm, AutoCreateReturnsTheOpenFormOfThatClass) {
  EXPECT_FALSE(TKqvForm::isFormCreate<AutoForm>());
  OtherForm other;
  AutoForm* first = TKqvForm::AutoCreate<AutoForm>();
  EXPECT_TRUE(TKqvForm::isFormCreate<AutoForm>());
  EXPECT_EQ(TKqvForm::AutoCreate<AutoForm>(), first);
  // Forms are listed in order of creation. The exact comparison also needs every form of earlier
  // tests to be gone.
  EXPECT_EQ(TKqvForm::OpenForms(), (QList<TKqvForm*>{&other, first}));
  delete first;
  EXPECT_FALSE(TKqvForm::isFormCreate<AutoForm>());
}

TEST(KqvForm, TagIsAnIntegerPropertyOfAnyObject) {
  QObject object;
  // An unset tag and a null object both read as 0, so a caller cannot tell them from a tag set to
  // 0.
  EXPECT_EQ(Tag(&object), 0);
  SetTag(&object, 99);
  EXPECT_EQ(Tag(&object), 99);
  EXPECT_EQ(Tag(nullptr), 0);
}

TEST(KqvFrame, AfterCreateOnFirstShowAndAfterEveryReparenting) {
  QWidget first;
  QWidget second;
  auto* frame = new TkqvFrame(&first);
  QList<bool> firstRuns;
  frame->OnAfterCreate = [&](QObject* sender) {
    EXPECT_EQ(sender, frame);
    firstRuns << frame->isFirstAfterCreate();
  };
  ProcessPendingEvents();
  EXPECT_TRUE(firstRuns.isEmpty()) << "never shown, never created";
  first.show();
  ProcessPendingEvents();
  EXPECT_EQ(firstRuns, (QList<bool>{true}));
  // Qt hides a widget when its parent changes, so the frame needs its own show() before the new
  // window appears.
  frame->setParent(&second);
  frame->show();
  second.show();
  ProcessPendingEvents();
  // The flag is true during the first run and false in the run after reparenting.
  EXPECT_EQ(firstRuns, (QList<bool>{true, false}));
  EXPECT_EQ(frame->AfterCreateCount(), 2);
}

TEST(KqvFrame, ReleasedFromItsOwnClickHandlerIsFreedAfterTheHandler) {
  TKqvForm form;
  auto* frame = new TkqvFrame(&form);
  auto* button = new QPushButton(frame);
  QPointer<TkqvFrame> guard(frame);
  int destroyed = 0;
  bool aliveAfterRelease = false;
  frame->OnDestroy = [&](QObject*) { ++destroyed; };
  QObject::connect(button, &QPushButton::clicked, [&] {
    // Called while the button's clicked signal is still on the stack: deleting the frame at once
    // would destroy the button under its own handler.
    frame->Release();
    aliveAfterRelease = !guard.isNull() && button->text().isEmpty();
  });
  form.show();
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(aliveAfterRelease);
  // Carries out the deferred deletion here, without depending on a return to the main event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(destroyed, 1);
}

TEST(KqvFrame, GetParentFormIsTheNearestWindow) {
  TKqvForm form;
  auto* panel = new QWidget(&form);
  auto* frame = new TkqvFrame(panel);
  // The search passes over the plain panel and stops at the form; a frame without a parent gets
  // null instead of itself.
  EXPECT_EQ(frame->GetParentForm(), &form);
  TkqvFrame loose;
  EXPECT_EQ(loose.GetParentForm(), nullptr);
}

} // namespace
} // namespace quendrel::controls

#include "test_KqvForm.moc"
