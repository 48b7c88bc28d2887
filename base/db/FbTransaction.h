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
  void SetIsolation(TransactionIsolation isolation) { m_isolation = isolation; }
  // Seconds to wait for a lock; 0 (the default) fails at once on a lock conflict.
  void SetLockTimeout(int seconds) { m_lockTimeout = seconds; }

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

signals:
  void started();
  void ended(quendrel::base::TransactionEnd how);

private:
  friend class FbConnection;
  void connectionDetaching();

  FbConnection* m_connection = nullptr;
  isc_tr_handle m_handle = 0;
  bool m_readOnly = false;
  TransactionIsolation m_isolation = TransactionIsolation::ReadCommitted;
  int m_lockTimeout = 0;
};

// Commits on Commit(); rolls back when it goes out of scope unfinished. Starts `tr` when it is
// not active and ends only what it started.
class FbTransactionScope {
public:
  explicit FbTransactionScope(FbTransaction& tr);
  ~FbTransactionScope();
  void Commit();

private:
  FbTransaction& m_tr;
  bool m_owns = false;
  bool m_done = false;
};

} // namespace quendrel::base
