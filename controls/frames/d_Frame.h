#pragma once

// The base of every screen frame of the main window: its settings component `par`, its action
// list `ax` whose actions and shortcuts act only while the frame is the one shown, and the hooks
// the main window calls (refresh, caption, focus, disconnect, font size). Also the user messages
// that parts of the program post to the main window, and the factory that creates frames by class
// name for the frame container.

#include "base/core/WindowMessages.h"
#include "controls/forms/KqvFrame.h"

#include <QEvent>
#include <QKeySequence>
#include <QList>

#include <functional>

class QAction;

namespace quendrel::controls {

class TqlxParameter;

// ---- User messages ------------------------------------------------------------------------------

// Defined below the windows, so that logic can post them headless (base/core/WindowMessages.h).
using base::qlxPostMessage;
using base::qlxPostToMainForm;
using base::TqlxUserMessage;
using base::WM_QLX_CAPTION;
using base::WM_QLX_DATENGEAENDERT;
using base::WM_QLX_JUMP;
using base::WM_QLX_REFRESH;
using base::WM_QLX_REFRESHALLE;
using base::WM_USER;

// ---- Frame classes ------------------------------------------------------------------------------

using TkqvFrameFactory = std::function<TkqvFrame*(QWidget* owner)>;

// Registers how frames of a class are made; the key is the class's Qt class name.
void RegisterFrameClass(const QString& className, TkqvFrameFactory factory);
// Registers T (a frame class with Q_OBJECT and a constructor taking the owner) and returns its key.
template <class T>
QString FrameClass() {
  const QString name = QString::fromLatin1(T::staticMetaObject.className());
  RegisterFrameClass(name, [](QWidget* owner) -> TkqvFrame* { return new T(owner); });
  return name;
}
// A new frame of a registered class owned by `owner`; throws Exception for an unknown class.
TkqvFrame* CreateFrameOfClass(const QString& className, QWidget* owner);

// ---- Action list --------------------------------------------------------------------------------

enum class TActionListState { asNormal, asSuspended };

// The actions of a frame or window. While suspended, no action runs its handler and no shortcut
// is registered, so a covered screen's keys reach the shown one.
class TdActionList : public QObject {
  Q_OBJECT
public:
  explicit TdActionList(QWidget* owner);

  // A new action on the owner; `onExecute` runs when it is triggered in the normal state.
  QAction* Add(const QString& name, const QString& caption, const QKeySequence& shortcut = {},
               std::function<void()> onExecute = {});
  // Sets or replaces the handler of an action of this list.
  void SetOnExecute(QAction* action, std::function<void()> onExecute);
  QList<QAction*> Actions() const { return m_actions; }

  TActionListState State() const { return m_state; }
  void SetState(TActionListState state);

private:
  QWidget* m_owner;
  QList<QAction*> m_actions;
  TActionListState m_state = TActionListState::asNormal;
};

// ---- Frame --------------------------------------------------------------------------------------

class TdFrame : public TkqvFrame {
  Q_OBJECT
public:
  // Constructs the frame with that owner, which becomes its parent.
  explicit TdFrame(QWidget* owner = nullptr);

  TqlxParameter* par; // tags 0 and 99, no window position
  TdActionList* ax;

  bool qlxShortkeysEnabled() const { return m_shortkeysEnabled; }
  // The actions run (and their shortcuts work) only while enabled.
  void SetqlxShortkeysEnabled(bool value);

  // Reload the frame's data.
  virtual void qlxRefresh() {}
  // The text shown in square brackets in the main window's caption: the frame's name.
  virtual QString qlxGetCaption() { return objectName(); }
  // Put the focus on the frame's main control.
  virtual void qlxSetFocus() {}
  // Release every database resource before the database is disconnected.
  virtual void qlxTrennen() {}
  // The main window's new font size; a content frame keeps its own fonts.
  virtual void qlxSetFontSize(int size) {}

  void qlxParSpeichern();
  // Asks the window holding the frame to rebuild its caption.
  void qlxRefreshCaption();

protected:
  // Runs once, when the frame is first shown: loads `par`. Descendants call it first in their
  // own override and clear bAufbau when their loading is done.
  virtual void kqvFrameAfterCreate();

  bool bAufbau = false; // true while the frame is being built

private:
  bool m_shortkeysEnabled = true;
};

} // namespace quendrel::controls
