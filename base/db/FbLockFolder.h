#pragma once

// The program's lock of one embedded database, its mark of a run that did not end cleanly, and
// the embedded engine's lock folder of that database.
//
// The lock and the mark lie beside the database file ("<file>.quendrel.lock",
// "<file>.quendrel.pruefen"): they depend only on the file, so every session and user that
// opens it meets the same lock, and they survive a reboot, so a power cut is followed by a check.
// When the database's folder is not writable they lie in the user's data folder instead
// (LockFileFor). The lock is the kernel's (flock) on the lock file: it goes with the process
// that holds it, however that ends, and a reboot can never leave it held. While held, the file
// says which process runs; a clean end empties it. So a lock taken over a file that is not empty
// follows a run that did not end cleanly: the check mark is written, and it stays until
// CheckPassed, through later runs too.
//
// The embedded Firebird engine keeps its shared state (lock table, trace and monitoring tables,
// user mapping) in memory-mapped files of its lock folder, each guarded by a process-shared mutex
// that is not robust: a process that dies while it holds one leaves it locked, and as long as any
// other process keeps the file open, every later attach through that folder waits for good. The
// engine only initialises the files afresh when no process uses them. So a program on an embedded
// database gives its engine a folder of its own for that database (FolderFor), mode 0700; the
// process that holds the database's lock is the only process of the program that uses the folder,
// so it removes whatever engine files an earlier run left and lets the engine create them anew.
//
// The engine reads FIREBIRD_LOCK once, when the process first loads it: the folder switch happens
// only for the first lock taken in a process, and only when FIREBIRD_LOCK was not set before
// (then the engine's files stay where FIREBIRD_LOCK says; the lock is still taken).

#include <QString>

namespace quendrel::base {

// The embedded engine's lock folder of this process: FIREBIRD_LOCK when set; else the engine's
// own default "/tmp/firebird" when this user may use it; else "firebird-<uid>" below the
// program's runtime folder (FbRuntimeFolder). The one place that decides it.
QString FbEngineLockFolder();
// The folder below which the program keeps the engine's lock folders: $XDG_RUNTIME_DIR when set
// and writable, else the user's cache folder. The engine's files may go at a reboot.
QString FbRuntimeFolder();

class FbLockFolder {
public:
  enum class State {
    Taken,          // taken; the last run on the database ended cleanly (or there was none)
    TakenAfterKill, // taken; the last run did not end cleanly
    InUse,          // another running process of the program holds it
  };

  // Takes the lock of the embedded database `databasePath` (a local file). Creates the engine's
  // folder when missing. Throws Exception (German) when the folder, the lock file or the check
  // mark cannot be written.
  explicit FbLockFolder(const QString& databasePath);
  // A clean end: empties the lock file and releases the lock, when this object holds it.
  ~FbLockFolder();
  FbLockFolder(const FbLockFolder&) = delete;
  FbLockFolder& operator=(const FbLockFolder&) = delete;

  State state() const { return m_state; }
  bool held() const { return m_state != State::InUse; }
  // The engine's folder of the database.
  const QString& folder() const { return m_folder; }
  // The program's lock file of the database.
  const QString& lockFile() const { return m_lockFile; }
  // True when this lock pointed the process's engine at the folder (and cleaned it first).
  bool engineFolder() const { return m_engineFolder; }

  // True while a run that did not end cleanly waits for a check of the database: set when the
  // lock is taken after such a run, kept through later runs (also clean ones) until CheckPassed.
  bool CheckDue() const;
  void CheckPassed();
  // A line kept in the check mark while the check is due (the check notes the copy of the
  // database it made, so a check that has to run again does not copy again); empty without one.
  QString CheckNote() const;
  void SetCheckNote(const QString& note);

  // The engine's folder of `databasePath`:
  // FbRuntimeFolder()/quendrel-firebird/<file name>-<hash of the canonical path>.
  static QString FolderFor(const QString& databasePath);
  // The program's lock file of `databasePath`: "<database file>.quendrel.lock" beside it when its
  // folder is writable, else "<file name>-<hash of the canonical path>.quendrel.lock" in the
  // folder "quendrel-sperren" of the user's data folder.
  static QString LockFileFor(const QString& databasePath);
  // The check mark beside the lock file ("....quendrel.pruefen").
  static QString CheckMarkFor(const QString& databasePath);
  // Removes every file and folder in `folder` except the program's own ("quendrel*"): the engine's
  // files of an earlier run. Returns the number of entries removed.
  static int RemoveEngineFiles(const QString& folder);

private:
  QString m_folder;
  QString m_lockFile;
  QString m_checkMark;
  int m_fd = -1;
  State m_state = State::InUse;
  bool m_engineFolder = false;
};

} // namespace quendrel::base
