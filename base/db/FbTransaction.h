#pragma once

// A transaction on one FbConnection.
//
// Start() begins it (read committed, record version, no wait, read-write unless ReadOnly);
// Commit()/Rollback() end it, CommitRetaining()/RollbackRetaining() end its work but keep the
// context, so cursors and data sets on it stay open. Every end is announced by `ended` with the
// way it ended. A transaction still active when the object is destroyed, or when its connection
// detaches, is rolled back (announced as Rollback). Failures throw EFbError.

#include "base/db/FbError.h"

#include <QObject>
#include <QString>

namespace quendrel::base {

class FbConnection;

enum class TransactionEnd { Commit, CommitRetaining, Rollback, RollbackRetaining };

enum class TransactionIsolation { ReadCommitted, Snapshot };

class FbTransaction : public QObject {
  Q_OBJECT
public:
  explicit FbTransaction(FbConnection* connection = nullptr, QObject* parent = nullptr);
  ~FbTransaction() override;

  FbTransaction(const FbTransaction&) = delete;
  FbTransaction& operator=(const FbTransaction&) = delete;

  // The default database; may change only while the transaction is not active.
  void SetConnection(FbConnection* connection);
  FbConnection* Connection() const { return m_connection; }

  void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
  bool ReadOnly() const { return m_readOnly; }
  void SetIsolation(TransactionIsolation isolation) { m_isolation = isolation; }
  // Seconds to wait for a lock; 0 (the default) fails at once on a lock conflict.
  void SetLockTimeout(int seconds) { m_lockTimeout = seconds; }
  // Off by default. When on, the next Start() asks the server to keep no undo log for the
  // transaction as a whole: a Rollback() still undoes all its work (the server marks the
  // transaction dead and its record versions are collected as garbage later), but a transaction
  // writing millions of rows no longer holds the old versions of every row in memory. Savepoints
  // (nested scopes) keep their own undo logs as before.
  void SetNoAutoUndo(bool noAutoUndo) { m_noAutoUndo = noAutoUndo; }
  bool NoAutoUndo() const { return m_noAutoUndo; }

  void Start();
  // Start() when not active.
  void EnsureActive() { if (!InTransaction()) Start(); }
  void Commit();
  void CommitRetaining();
  void Rollback();
  void RollbackRetaining();

  bool InTransaction() const { return m_handle != 0; }
  bool Active() const { return InTransaction(); }

  isc_tr_handle* Handle();
  // Runs one statement without parameters in this active transaction (DDL, savepoints); commits
  // nothing. EFbError on failure.
  void ExecuteImmediate(const QString& sql);

  // True when a nested FbTransactionScope was left by an exception since the start: the work
  // cannot be committed whole any more.
  bool Failed() const { return m_failed; }

signals:
  void started();
  void ended(quendrel::base::TransactionEnd how);

private:
  friend class FbConnection;
  friend class FbTransactionScope;
  void connectionDetaching();
  void resetAfterEnd();

  FbConnection* m_connection = nullptr;
  isc_tr_handle m_handle = 0;
  bool m_readOnly = false;
  TransactionIsolation m_isolation = TransactionIsolation::ReadCommitted;
  int m_lockTimeout = 0;
  bool m_noAutoUndo = false;
  bool m_failed = false;
  int m_savepoints = 0;
};

// The scope of one write: every edit runs inside one, so that leaving it by an exception undoes
// the edit.
//
// A scope opened while `tr` is not active starts it (read-write) and owns it: Commit() commits,
// leaving the scope unfinished rolls back. A scope opened while `tr` is active nests: it sets a
// savepoint; Commit() releases the savepoint and leaves the decision to the outer scope, and
// leaving it unfinished rolls back to the savepoint and marks the transaction failed, so that the
// outer scope's Commit() rolls back and throws instead of committing half an operation.
//
// Leave() ends a scope successfully without committing: a nested scope releases its savepoint, a
// scope that started the transaction leaves it running for its caller to commit. Operations whose
// caller commits (they work on the caller's query) end with Leave().
//
// CommitTransaction() ends the whole transaction: a scope that started it commits as Commit(); a
// nested scope releases its savepoint and then commits the transaction it runs in, with the work
// begun before it that was left running for this moment (a save that also keeps what the user
// stored before it). A failed nested part rolls all of it back and throws, as Commit() does.
class FbTransactionScope {
public:
  explicit FbTransactionScope(FbTransaction& tr);
  ~FbTransactionScope();
  FbTransactionScope(const FbTransactionScope&) = delete;
  FbTransactionScope& operator=(const FbTransactionScope&) = delete;

  void Commit();
  void Leave();
  void CommitTransaction();
  // True when this scope started the transaction.
  bool Owns() const { return m_owns; }

private:
  // Commits the running transaction; rolls back and throws when a nested part failed.
  void CommitRunning();

  FbTransaction& m_tr;
  QString m_savepoint;
  bool m_owns = false;
  bool m_done = false;
};

// The scope of one read: a scope opened while `tr` is not active starts it read-only (read
// committed, so it holds back no garbage collection on Firebird 3) and ends it when left, however
// it is left; opened while `tr` is active it reads in that transaction and ends nothing.
class FbReadScope {
public:
  explicit FbReadScope(FbTransaction& tr);
  ~FbReadScope();
  FbReadScope(const FbReadScope&) = delete;
  FbReadScope& operator=(const FbReadScope&) = delete;

private:
  FbTransaction& m_tr;
  bool m_owns = false;
  bool m_readOnlyBefore = false;
};

} // namespace quendrel::base
