/*
 * Turns the first show of a frame under each new parent into one posted event that runs
 * OnAfterCreate, and lets OnDestroy run at most once, whichever destructor asks first.
 */
#include "controls/forms/KqvFrame.h"

#include <QCoreApplication>

namespace quendrel::controls {

const QEvent::Type TkqvFrame::AfterCreateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

TkqvFrame::TkqvFrame(QWidget* parent) : QFrame(parent) {}

TkqvFrame::~TkqvFrame() {
  // Does nothing when a derived destructor has already fired it; here the members of derived
  // classes are gone.
  FireDestroy();
}

void TkqvFrame::FireDestroy() {
  if (m_destroyFired)
    return;
  m_destroyFired = true;
  if (OnDestroy)
    OnDestroy(this);
}

void TkqvFrame::Release() {
  deleteLater();
}

QWidget* TkqvFrame::GetParentForm() const {
  for (QWidget* p = parentWidget(); p; p = p->parentWidget())
    if (p->isWindow())
      return p;
  return nullptr;
}

bool TkqvFrame::event(QEvent* event) {
  switch (event->type()) {
  case QEvent::ParentChange:
    m_afterCreatePending = true;
    break;
  case QEvent::Show:
    // Qt has no window handle per frame: the first show in a parent stands for its creation.
    if (m_afterCreatePending) {
      m_afterCreatePending = false;
      QCoreApplication::postEvent(this, new QEvent(AfterCreateEvent));
    }
    break;
  default:
    if (event->type() == AfterCreateEvent) {
      // Raised before the handler runs, so isFirstAfterCreate() is already true inside the first
      // call.
      ++m_afterCreateCount;
      if (OnAfterCreate)
        OnAfterCreate(this);
      return true;
    }
    break;
  }
  return QFrame::event(event);
}

} // namespace quendrel::controls
