#pragma once

// The embedded engine's lock folder in the state that makes every later attach through it wait:
// an engine file whose mutex a process that has ended left locked, while another process keeps
// the file in use (so the engine does not initialise it afresh).
//
// Each shared file of the engine (fb12_trace, fb_lock_*, fb12_monitor_*, fb_user_mapping) begins
// with a 16-byte header followed by a process-shared pthread mutex that is not robust.
// MutexToterProzessSperren forks a child that maps the file, locks that mutex and exits without
// unlocking it. EngineHalten is the body of a child role that keeps the engine's files in use: it
// attaches a database through the engine (FIREBIRD_LOCK of its environment) and waits until it
// is killed.

#include "base/db/FbConnection.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quendrel::test {

// True when a child locked the mutex of `file` and ended.
inline bool MutexToterProzessSperren(const QString& file) {
  const QByteArray name = QFile::encodeName(file);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only system calls and the mutex in the child of a threaded process.
    const int fd = ::open(name.constData(), O_RDWR);
    if (fd < 0)
      ::_exit(2);
    void* p = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED)
      ::_exit(3);
    ::_exit(::pthread_mutex_lock(reinterpret_cast<pthread_mutex_t*>(static_cast<char*>(p) + 16)) == 0 ? 0 : 4);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Creates (or attaches) `database` through the engine, says "HAELT" on stdout, and waits.
[[noreturn]] inline void EngineHalten(const QString& database) {
  base::FbConnection c;
  base::FbConnectParams cp;
  cp.database = database;
  if (QFile::exists(database))
    c.Attach(cp);
  else
    c.CreateDatabase(cp, 4096, QString());
  std::printf("HAELT\n");
  std::fflush(stdout);
  for (;;)
    std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace quendrel::test
