#pragma once

// Base of every frame: an after-create event each time the frame is shown in a new parent, a
// destroy event, deferred release, and the window that holds it.

#include "controls/forms/KqvForm.h"

#include <QFrame>

namespace quendrel::controls {

class TkqvFrame : public QFrame {
  Q_OBJECT
public:
  static const QEvent::Type AfterCreateEvent;

  explicit TkqvFrame(QWidget* parent = nullptr);
  ~TkqvFrame() override;

  QString TagString;
  // Fired once the frame is first shown and again after every move to another parent. Loading
  // settings or data belongs to the first run only: check isFirstAfterCreate().
  TNotifyEvent OnAfterCreate;
  // Fired before the frame is torn down.
  TNotifyEvent OnDestroy;

  // True while the first after-create event of this frame runs.
  bool isFirstAfterCreate() const { return m_afterCreateCount == 1; }
  int AfterCreateCount() const { return m_afterCreateCount; }

  // Frees the frame once control is back in the event loop, so an event handler of the frame or
  // of one of its controls may end it.
  void Release();
  // The nearest window above the frame, or nullptr.
  QWidget* GetParentForm() const;

protected:
  bool event(QEvent* event) override;
  // Fires OnDestroy once. Derived frames whose handlers need their own members call it at the
  // start of their destructor; the base destructor calls it otherwise.
  void FireDestroy();

private:
  bool m_afterCreatePending = true;
  bool m_destroyFired = false;
  int m_afterCreateCount = 0;
};

} // namespace quendrel::controls
