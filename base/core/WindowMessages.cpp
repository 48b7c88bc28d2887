/*
 * Wraps a message number and two parameters in a heap event and queues it; the main window is held
 * in one function-local QPointer.
 */
#include "base/core/WindowMessages.h"

#include <QCoreApplication>
#include <QPointer>

namespace quendrel::base {

namespace {

QPointer<QObject>& mainFormTarget() {
  static QPointer<QObject> target;
  return target;
}

} // namespace

const QEvent::Type TqlxUserMessage::EventType = static_cast<QEvent::Type>(QEvent::registerEventType());

void qlxPostMessage(QObject* target, int msg, quintptr wParam, qintptr lParam) {
  // postEvent takes ownership of the event, so nothing here deletes it.
  if (target)
    QCoreApplication::postEvent(target, new TqlxUserMessage(msg, wParam, lParam));
}

void qlxPostToMainForm(int msg, quintptr wParam, qintptr lParam) {
  qlxPostMessage(mainFormTarget().data(), msg, wParam, lParam);
}

void SetMainFormTarget(QObject* target) {
  mainFormTarget() = target;
}

} // namespace quendrel::base
