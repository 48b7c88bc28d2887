#pragma once

// The program's lock of one embedded database, its mark of a run that did not end cleanly, and
// the embedded engine's lock folder of the process.
//
// The lock and the mark lie beside the database file ("<file>.quendrel.lock",
// "<file>.quendrel.pruefen"): they depend only on the file's name, so every session and user that
// opens it by that name meets the same lock, and they survive a reboot, so a power cut is followed
// by a check. When the database's folder is not writable they lie in the user's data folder
// instead (LockFileFor). The lock is the kernel's (flock) on the lock file: it goes with the
// process that holds it, however that ends, and a reboot can never leave it held. While held, the
// file says which process runs; a clean end empties it. So a lock taken over a file that is not
// empty follows a run that did not end cleanly: the check mark is written, and it stays until
// CheckPassed, through later runs too, with the note the check keeps in it.
//
// Whoever may write in the database's folder could put a link or another user's file under these
// names: both are opened without following links, and only a regular file of this user with no
// other name is written; anything else is refused with a German message that names it. Both are
// created with mode 0600.
//
// The embedded Firebird engine keeps its shared state (lock table, trace and monitoring tables,
// user mapping) in memory-mapped files of its lock folder, each guarded by a process-shared mutex
// that is not robust: a process that dies while it holds one leaves it locked, and as long as any
// other process keeps the file open, every later attach through that folder waits for good. The
// engine only initialises the files afresh when no process uses them. So a program on an embedded
// database gives its engine a folder of its own for that database (EngineFolderFor), mode 0700;
// the process that holds the database's lock is the only process of the program that uses the
// folder, so it removes whatever engine files an earlier run left and lets the engine create them
// anew.

#include <QString>

namespace quendrel::base {

// The folder below which the program keeps the engine's lock folders: $XDG_RUNTIME_DIR when set
// and writable, else the user's cache folder. The engine's files may go at a reboot.
QString FbRuntimeFolder();

// Decides the embedded engine's lock folder of this process and points FIREBIRD_LOCK at it: the
// one place that does. The engine reads FIREBIRD_LOCK once, when the process first loads it, so
// only the first call of a process decides; later calls do nothing. A FIREBIRD_LOCK set before is
// kept. `databaseFolder`: the engine folder of an embedded database whose lock this process holds
// (FbDatabaseLock); its engine files of an earlier run are removed first, and the engine uses it.
// Without it: the engine's own default "/tmp/firebird" when this user may use it, else
// "firebird-<uid>" below FbRuntimeFolder (created with mode 0700). True when this call pointed the
// engine at `databaseFolder`. Called by every attach, create and service before the engine loads.
bool EnsureFirebirdLockFolder(const QString& databaseFolder = QString());
// The embedded engine's lock folder of this process: the one EnsureFirebirdLockFolder decided, or
// the one it would decide without a database lock.
QString FbEngineLockFolder();

class FbDatabaseLock {
public:
  enum class State {
    Taken,          // taken; the last run on the database ended cleanly (or there was none)
    TakenAfterKill, // taken; the last run did not end cleanly
    InUse,          // another running process of the program holds it
  };

  // Takes the lock of the embedded database `databasePath` (a local file). Creates the engine's
  // folder when missing, and points the process's engine at it when it is the first to decide.
  // Throws Exception (German, naming the file and what to do) when the folder, the lock file or
  // the check mark cannot be written, or is a link or a file that is not the user's own.
  explicit FbDatabaseLock(const QString& databasePath);
  // A clean end: empties the lock file and releases the lock, when this object holds it.
  ~FbDatabaseLock();
  FbDatabaseLock(const FbDatabaseLock&) = delete;
  FbDatabaseLock& operator=(const FbDatabaseLock&) = delete;

  State state() const { return m_state; }
  bool held() const { return m_state != State::InUse; }
  // The engine's folder of the database (EngineFolderFor).
  const QString& engineFolder() const { return m_engineFolder; }
  // The program's lock file of the database.
  const QString& lockFile() const { return m_lockFile; }
  // True when this lock pointed the process's engine at engineFolder() (and cleaned it first).
  bool enginePointedHere() const { return m_enginePointedHere; }

  // True while a run that did not end cleanly waits for a check of the database: set when the
  // lock is taken after such a run, kept through later runs (also clean ones) until CheckPassed.
  bool CheckDue() const;
  void CheckPassed();
  // A line kept in the check mark while the check is due, through every later start until the
  // check passes (the check notes the copy of the database it makes there, before it writes it);
  // empty without one.
  QString CheckNote() const;
  // False when the mark could not be written.
  bool SetCheckNote(const QString& note);

  // The engine's folder of `databasePath`:
  // FbRuntimeFolder()/quendrel-firebird/<file name>-<hash of the canonical path>.
  static QString EngineFolderFor(const QString& databasePath);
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
  QString m_engineFolder;
  QString m_lockFile;
  QString m_checkMark;
  int m_fd = -1;
  State m_state = State::InUse;
  bool m_enginePointedHere = false;
};

} // namespace quendrel::base
