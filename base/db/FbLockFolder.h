#pragma once

// The embedded engine's lock folder of one database, and the program's lock file in it.
//
// The embedded Firebird engine keeps its shared state (lock table, trace and monitoring tables,
// user mapping) in memory-mapped files of its lock folder, each guarded by a process-shared mutex
// that is not robust: a process that dies while it holds one leaves it locked, and as long as any
// other process keeps the file open, every later attach through that folder waits for good. The
// engine only initialises the files afresh when no process uses them.
//
// So a program on an embedded database gives its engine a folder of its own for that database,
// below $XDG_RUNTIME_DIR (else the user's cache folder), mode 0700, named from the database's
// canonical path. The folder holds the program's lock file (QLockFile, which knows the lock of a
// dead process). The process that holds it is the only process of the program that uses the
// folder and the database; so the start that takes it removes whatever engine files an earlier
// run left and lets the engine create them anew. A lock file left by a process that died means
// that run did not end cleanly.
//
// The engine reads FIREBIRD_LOCK once, when the process first loads it: the folder switch happens
// only for the first lock taken in a process, and only when FIREBIRD_LOCK was not set before
// (then the engine's files stay where FIREBIRD_LOCK says; the lock file is still taken).

#include <QString>

#include <memory>

class QLockFile;

namespace quendrel::base {

class FbLockFolder {
public:
  enum class State {
    Taken,         // taken; the last run on the database ended cleanly (or there was none)
    TakenAfterKill, // taken; the last run left its lock file behind: it did not end cleanly
    InUse,         // another running process of the program holds it
  };

  // Takes the lock of the embedded database `databasePath` (a local file). Creates the folder when
  // missing. Throws Exception (German) when the folder cannot be created or the lock file cannot
  // be written.
  explicit FbLockFolder(const QString& databasePath);
  // Releases the lock file when this object holds it.
  ~FbLockFolder();
  FbLockFolder(const FbLockFolder&) = delete;
  FbLockFolder& operator=(const FbLockFolder&) = delete;

  State state() const { return m_state; }
  bool held() const { return m_state != State::InUse; }
  // The folder of the database.
  const QString& folder() const { return m_folder; }
  // True when this lock pointed the process's engine at the folder (and cleaned it first).
  bool engineFolder() const { return m_engineFolder; }

  // True while a run that did not end cleanly waits for a check of the database: set when the
  // lock is taken after such a run, kept through later runs (also clean ones) until CheckPassed.
  bool CheckDue() const;
  void CheckPassed();

  // The folder of `databasePath`: <base>/quendrel-firebird/<file name>-<hash of the canonical path>,
  // base $XDG_RUNTIME_DIR when set and writable, else the user's cache folder.
  static QString FolderFor(const QString& databasePath);
  // The name of the program's lock file in the folder.
  static QString LockFileName();
  // Removes every file and folder in `folder` except the program's own ("quendrel*"): the engine's
  // files of an earlier run. Returns the number of entries removed.
  static int RemoveEngineFiles(const QString& folder);

private:
  QString m_folder;
  std::unique_ptr<QLockFile> m_lock;
  State m_state = State::InUse;
  bool m_engineFolder = false;
};

} // namespace quendrel::base
