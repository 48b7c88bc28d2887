#pragma once

// Base of every window and dialog: Enter moves on like Tab, a posted after-create event tells the
// window that it has been built and shown, and the first activation is announced once. Forms are
// built in C++ (no resource files); docs/forms.md describes the model.

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QRect>

#include <functional>

class QMetaObject;

namespace quendrel::controls {

// The integer Tag of any control or component (the settings component chooses by it); 0 when unset.
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);

// Lets every pending event through (posted events, paint, layout) before the caller goes on.
void ProcessPendingEvents();

// The program's main window; nullptr until one is set. Held weakly: it resets itself when the
// window is destroyed.
QWidget* MainForm();
void SetMainForm(QWidget* form);

// The window area `client` of `window` (the part inside its frame) moved, and shrunk where it must
// be, so that its title bar can be reached on a screen's work area: the place a window takes when
// it is shown again and the place restored from the settings between runs.
QRect ImArbeitsbereich(const QWidget* window, const QRect& client);

using TNotifyEvent = std::function<void(QObject* sender)>;
using TTestReturnEvent = std::function<void(QObject* sender, bool& replaceReturn)>;

class TKqvForm : public QDialog {
  Q_OBJECT
public:
  // The event type of the after-create event posted by the constructor.
  static const QEvent::Type AfterCreateEvent;

  explicit TKqvForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~TKqvForm() override;

  bool ActivReturn = true;   // Enter acts as Tab
  QString TagString;         // free text for the form's user
  bool MainFormSize = false; // take the main window's bounds when first shown

  TNotifyEvent OnAfterCreate;   // once, after construction and all then pending events
  // Before the first OnActivate; at the latest once the first show's pending events have run, as
  // a window that is never activated (no window manager, focus-stealing prevention) must still
  // do its first-activation work.
  TNotifyEvent OnFirstActivate;
  TNotifyEvent OnActivate;      // every activation
  TTestReturnEvent OnTestReturn;

  // Takes the main window's bounds when the desktop is wider than 800 pixels, else maximizes.
  // Nothing happens without a main window or for the main window itself.
  void MaxWindow();
  void MaxWindow(const QRect& desktop);

  // Open forms of the program in creation order.
  static QList<TKqvForm*> OpenForms();
  // The first open form of class T, or a new one without parent (freed when the application quits).
  template <class T>
  static T* AutoCreate() {
    if (TKqvForm* form = FindOpenForm(T::staticMetaObject.className()))
      return static_cast<T*>(form);
    T* form = new T(nullptr);
    AdoptByApplication(form);
    return form;
  }
  // True when a form of class T is open.
  template <class T>
  static bool isFormCreate() {
    return FindOpenForm(T::staticMetaObject.className()) != nullptr;
  }
  static TKqvForm* FindOpenForm(const char* className);

  // Classes whose focused instances keep Enter (push buttons and everything derived from them).
  static bool isExempt(const QObject* control);

  // Accepting checks the numeric edits of the form first; an invalid one keeps the form open.
  void done(int result) override;

protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  static void AdoptByApplication(TKqvForm* form);
  bool HandleEnter(QKeyEvent* key);
  // Fires OnFirstActivate once; false when the form was freed by the handler.
  bool FirstActivate();

  bool m_firstActivateDone = false;
  bool m_firstShowDone = false;
};

} // namespace quendrel::controls
