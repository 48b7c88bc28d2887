#pragma once

// Messages posted to the program's main window: data changed, refresh, jump, caption. They are
// queued Qt events that run once control is back in the event loop. Logic below the windows
// posts them without knowing any window: the main window registers itself as the target, and
// while none is registered a post does nothing.

#include <QEvent>
#include <QObject>

namespace quendrel::base {

constexpr int WM_USER = 0x0400;
constexpr int WM_QLX_REFRESH = WM_USER + 3;       // refresh the current screen
constexpr int WM_QLX_JUMP = WM_USER + 4;          // wParam low byte: screen kind, lParam: record ID
constexpr int WM_QLX_DATENGEAENDERT = WM_USER + 5; // data were changed (the application handles it)
constexpr int WM_QLX_REFRESHALLE = WM_USER + 6;   // refresh every created screen
constexpr int WM_QLX_CAPTION = WM_USER + 10;      // rebuild the window caption

// A posted message.
class TqlxUserMessage : public QEvent {
public:
  static const QEvent::Type EventType;
  TqlxUserMessage(int msg, quintptr wParam, qintptr lParam)
      : QEvent(EventType), Msg(msg), WParam(wParam), LParam(lParam) {}
  const int Msg;
  const quintptr WParam;
  const qintptr LParam;
};

// Posts a message to `target`; nothing when there is none.
void qlxPostMessage(QObject* target, int msg, quintptr wParam = 0, qintptr lParam = 0);
// Posts a message to the registered main window; nothing while there is none.
void qlxPostToMainForm(int msg, quintptr wParam = 0, qintptr lParam = 0);
// The main window that qlxPostToMainForm posts to (not owned; cleared when it is destroyed).
void SetMainFormTarget(QObject* target);

} // namespace quendrel::base
