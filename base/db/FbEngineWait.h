#pragma once

// A watch over one call into the Firebird engine that may wait on another process (attach,
// create, detach, service attach). The embedded engine waits without a limit on a lock that a
// killed process left behind; a server that does not answer keeps the client waiting too. When the
// call has not returned after FbEngineWaitLimit(), a thread of the watch gives the German notice
// FbEngineWaitText through Ui().WaitNotice, and withdraws it (WaitNoticeEnd) once the call
// returns. Nothing else changes: the call itself goes on waiting.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quendrel::base {

// How long a call may wait before the notice (15 s unless set).
std::chrono::milliseconds FbEngineWaitLimit();
void SetFbEngineWaitLimit(std::chrono::milliseconds limit);

// The notice for a call on `database` ("server:path" or a local file) that has waited `seconds`;
// `lockFolder` is the embedded engine's lock folder (FbEngineLockFolder, FbDatabaseLock.h).
QString FbEngineWaitText(int seconds, const QString& database, const QString& lockFolder);

class FbEngineWait {
public:
  explicit FbEngineWait(QString database);
  ~FbEngineWait();
  FbEngineWait(const FbEngineWait&) = delete;
  FbEngineWait& operator=(const FbEngineWait&) = delete;

private:
  QString m_database;
  std::mutex m_mutex;
  std::condition_variable m_returned;
  bool m_done = false;
  bool m_noticeGiven = false;
  std::thread m_thread;
};

} // namespace quendrel::base
