#include "controls/services/SignalBeenden.h"

#include "base/db/FbConnection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quendrel::controls {

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<bool> g_angefordert{false};

// Async-signal-safe: one byte into the non-blocking pipe. A full pipe already holds a request.
void weitergeben() {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

extern "C" void onSignal(int) {
  weitergeben();
}

void leeren() {
  char buf[64];
  while (::read(g_pipe[0], buf, sizeof buf) > 0) {
  }
}

} // namespace

void InstallSignalBeenden() {
  if (g_pipe[0] >= 0 || !QCoreApplication::instance())
    return;
  // The pipe stays open for the life of the process: a signal may still come after the
  // application object is gone, and the handler must always have somewhere to write.
  if (::pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    qWarning("Signale SIGTERM und SIGINT: keine Pipe (%d)", errno);
    return;
  }
  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    leeren();
    BeendenAnfordern();
  });

  struct sigaction sa = {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  // SA_RESTART: the main thread's system calls go on instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  // Installed before the first attach, our handler is kept and called by the client library's
  // own one; the hook covers the client library's shutdown on the same signal.
  base::SetFbSignalHook(weitergeben);
}

void BeendenAnfordern() {
  g_angefordert = true;
  // exit() ends every running loop of the main thread, nested ones included, and lets a loop
  // entered afterwards return at once. QCoreApplication::exec() clears that again on entry (and
  // quit() does nothing outside it), so a timer keeps ending whatever loop runs later.
  QCoreApplication::exit(0);
  static QPointer<QTimer> weiter;
  if (!weiter && QCoreApplication::instance()) {
    weiter = new QTimer(QCoreApplication::instance());
    weiter->setInterval(50);
    QObject::connect(weiter, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    weiter->start();
  }
}

bool BeendenAngefordert() {
  return g_angefordert;
}

} // namespace quendrel::controls
