/*
 * Queues notices as Qt events to one object: the registered receiver while it lives, else the main
 * form.
 */
#include "app/database/MainformNachricht.h"

#include "controls/forms/KqvForm.h"

#include <QCoreApplication>
#include <QPointer>

namespace quendrel::app {

namespace {
QPointer<QObject>& empfaenger() {
  // QPointer turns null when the receiver is destroyed, so MainformZiel then falls back to the
  // main form instead of using a dangling pointer.
  static QPointer<QObject> receiver;
  return receiver;
}
} // namespace

const QEvent::Type MainformNachricht::Jump = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type MainformNachricht::Sicherung = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type MainformNachricht::Refresh = static_cast<QEvent::Type>(QEvent::registerEventType());

void SetMainformEmpfaenger(QObject* receiver) {
  empfaenger() = receiver;
}

QObject* MainformZiel() {
  if (QObject* receiver = empfaenger().data())
    return receiver;
  return controls::MainForm();
}

bool PostMainformNachricht(QEvent::Type type, qint64 wParam, qint64 lParam) {
  QObject* target = MainformZiel();
  if (!target)
    return false;
  // postEvent takes ownership, so the event must be heap-allocated and not touched afterwards.
  QCoreApplication::postEvent(target, new MainformNachricht(type, wParam, lParam));
  return true;
}

} // namespace quendrel::app
