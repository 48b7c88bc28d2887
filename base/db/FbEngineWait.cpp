/*
 * Runs a thread beside a blocking engine call, for as long as the watch object lives. The thread
 * sleeps until the destructor sets m_done or the limit passes, and only the latter shows a notice.
 * The limit is shared by the process and read once per watch, so a change affects later watches
 * only.
 */
#include "base/db/FbEngineWait.h"

#include "base/core/UiServices.h"
#include "base/db/FbDatabaseLock.h"

#include <atomic>

namespace quendrel::base {

namespace {

std::atomic<long long> g_limitMs{15000};

bool isLocal(const QString& database) {
  // The slash is tested first, so "/data/a:b.fdb" stays local, while "host:/data/a.fdb" counts as
  // remote.
  if (database.startsWith(QLatin1Char('/')) || database == QLatin1String("service_mgr"))
    return true;
  return !database.contains(QLatin1Char(':'));
}

} // namespace

std::chrono::milliseconds FbEngineWaitLimit() {
  return std::chrono::milliseconds(g_limitMs.load());
}

void SetFbEngineWaitLimit(std::chrono::milliseconds limit) {
  g_limitMs = limit.count();
}

QString FbEngineWaitText(int seconds, const QString& database, const QString& lockFolder) {
  if (!isLocal(database))
    return QStringLiteral("Das Programm wartet seit %1 Sekunden auf den Datenbankserver (Datenbank\r%2).\r"
                          "Prüfen Sie, ob der Server läuft und über das Netz erreichbar ist.")
        .arg(seconds)
        .arg(database);
  return QStringLiteral("Das Programm wartet seit %1 Sekunden auf die Datenbank-Engine (Datenbank\r%2).\r"
                        "Vermutlich hat ein abgebrochenes Programm eine Sperre der Engine in ihrem Sperrordner\r%3\r"
                        "zurückgelassen. Beenden Sie dieses Programm (notfalls über die Systemüberwachung) und die "
                        "anderen Programme, die diesen Sperrordner benutzen, und starten Sie es dann neu.")
      .arg(seconds)
      .arg(database, lockFolder);
}

FbEngineWait::FbEngineWait(QString database) : m_database(std::move(database)) {
  const std::chrono::milliseconds limit = FbEngineWaitLimit();
  m_thread = std::thread([this, limit] {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate also covers a call that returns before this wait begins: m_done is already
    // true, and no wakeup is missed.
    if (m_returned.wait_for(lock, limit, [this] { return m_done; }))
      return;
    m_noticeGiven = true;
    const QString text = FbEngineWaitText(int(std::chrono::duration_cast<std::chrono::seconds>(limit).count()),
                                          m_database, FbEngineLockFolder());
    // Lets the destructor set m_done while WaitNotice is still running.
    lock.unlock();
    Ui().WaitNotice(text);
  });
}

FbEngineWait::~FbEngineWait() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
  }
  m_returned.notify_all();
  // Once joined, m_noticeGiven needs no mutex, and WaitNoticeEnd cannot overtake WaitNotice.
  m_thread.join();
  if (m_noticeGiven)
    Ui().WaitNoticeEnd();
}

} // namespace quendrel::base
