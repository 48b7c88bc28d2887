#pragma once

// Notices that data modules and dialogs post to the main window. Each is a queued event carrying
// two integers (wParam, lParam); its type tells what is meant:
//   MainformNachricht::Jump        show record lParam on the screen of kind wParam (a TJumpZiel)
//   MainformNachricht::Sicherung   data were changed, a backup is wanted (wParam: the ID given)
//   MainformNachricht::Refresh     every created screen refreshes
// The events go to the registered receiver, else to the application's main form; with neither
// nothing is posted. The receiver handles them in its event() override.

#include <QEvent>
#include <QObject>

namespace quendrel::app {

class MainformNachricht : public QEvent {
public:
  static const QEvent::Type Jump;
  static const QEvent::Type Sicherung;
  static const QEvent::Type Refresh;

  MainformNachricht(QEvent::Type type, qint64 wParam, qint64 lParam)
      : QEvent(type), m_wParam(wParam), m_lParam(lParam) {}
  qint64 wParam() const { return m_wParam; }
  qint64 lParam() const { return m_lParam; }

private:
  qint64 m_wParam;
  qint64 m_lParam;
};

// The object that receives the notices in place of the main form (held weakly); nullptr removes it.
void SetMainformEmpfaenger(QObject* receiver);
// The receiver, else the main form, else nullptr.
QObject* MainformZiel();
// Posts the notice to MainformZiel(); false (nothing posted) without one.
bool PostMainformNachricht(QEvent::Type type, qint64 wParam, qint64 lParam);

} // namespace quendrel::app
