#pragma once

// Watches a folder while a test writes into it and records every file or folder that appears
// there (created or moved in) with a mode that lets group or others in, as it is the moment the
// kernel reports it. A file whose mode is narrowed only after its creation is seen open: the
// watch shows whether a file is the user's only from its creation on.

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrel::test {

class ModusWaechter {
public:
  explicit ModusWaechter(const QString& ordner) : m_ordner(ordner) {
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(ordner).constData(), IN_CREATE | IN_MOVED_TO) >= 0)
      m_thread = std::thread([this] { Beobachten(); });
  }
  ~ModusWaechter() { Stop(); }
  ModusWaechter(const ModusWaechter&) = delete;
  ModusWaechter& operator=(const ModusWaechter&) = delete;

  bool laeuft() const { return m_thread.joinable(); }

  // Ends the watch; every entry that appeared open to others, as "<name> <octal mode>".
  QStringList Stop() {
    m_stop = true;
    if (m_thread.joinable())
      m_thread.join();
    if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_offen;
  }

private:
  void Beobachten() {
    alignas(inotify_event) char puffer[8192];
    while (!m_stop) {
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0)
        continue;
      const ssize_t n = ::read(m_fd, puffer, sizeof puffer);
      for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(puffer + i);
        if (e->len > 0) {
          const QString name = QString::fromLocal8Bit(e->name);
          struct stat st {};
          if (::lstat(QFile::encodeName(m_ordner + QLatin1Char('/') + name).constData(), &st) == 0 &&
              !S_ISLNK(st.st_mode) && (st.st_mode & 077) != 0) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_offen << name + QStringLiteral(" %1").arg(st.st_mode & 0777, 0, 8);
          }
        }
        i += ssize_t(sizeof(inotify_event)) + e->len;
      }
    }
  }

  QString m_ordner;
  int m_fd = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
  std::mutex m_mutex;
  QStringList m_offen;
};

} // namespace quendrel::test
