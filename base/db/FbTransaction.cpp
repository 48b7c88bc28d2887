/*
 * Drives one Firebird transaction through the client API and layers write and read scopes on it. A
 * non-zero m_handle is what counts as active: Start obtains it and registers the transaction with
 * its connection, while Commit and Rollback clear it and unregister. The scopes go through the
 * transaction and share its failed flag and savepoint counter, so a failure in an inner scope
 * reaches the commit of the outer one. Nested scopes must be left in reverse order of opening,
 * because an inner savepoint lies within the outer scope's work.
 */
#include "base/db/FbTransaction.h"

#include "base/db/FbConnection.h"

#include <vector>

namespace quendrel::base {

FbTransaction::FbTransaction(FbConnection* connection, QObject* parent) : QObject(parent), m_connection(connection) {}

FbTransaction::~FbTransaction() {
  if (m_handle) {
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &m_handle);
    m_handle = 0;
  }
  if (m_connection)
    m_connection->unregisterTransaction(this);
}

void FbTransaction::SetConnection(FbConnection* connection) {
  if (m_handle)
    throw EDatabaseError(QStringLiteral("Die Datenbank einer aktiven Transaktion kann nicht geändert werden"));
  if (m_connection)
    m_connection->unregisterTransaction(this);
  m_connection = connection;
}

isc_tr_handle* FbTransaction::Handle() {
  if (!m_handle)
    throw EDatabaseError(QStringLiteral("Die Transaktion ist nicht aktiv"));
  return &m_handle;
}

void FbTransaction::Start() {
  if (!m_connection)
    throw EDatabaseError(QStringLiteral("Der Transaktion ist keine Datenbank zugeordnet"));
  if (m_handle)
    throw EDatabaseError(QStringLiteral("Die Transaktion ist bereits aktiv"));
  std::vector<char> tpb{char(isc_tpb_version3), char(m_readOnly ? isc_tpb_read : isc_tpb_write)};
  if (m_isolation == TransactionIsolation::ReadCommitted) {
    tpb.push_back(char(isc_tpb_read_committed));
    // With record version, a reader takes the last committed version of a row instead of failing
    // on another transaction's uncommitted change.
    tpb.push_back(char(isc_tpb_rec_version));
  } else {
    tpb.push_back(char(isc_tpb_concurrency));
  }
  if (m_lockTimeout > 0) {
    tpb.push_back(char(isc_tpb_wait));
    tpb.push_back(char(isc_tpb_lock_timeout));
    tpb.push_back(4);
    // The value follows its length byte, low byte first: 300 seconds (0x12C) becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
      tpb.push_back(char((unsigned(m_lockTimeout) >> (8 * i)) & 0xff));
  } else {
    tpb.push_back(char(isc_tpb_nowait));
  }
  if (m_noAutoUndo && !m_readOnly)
    tpb.push_back(char(isc_tpb_no_auto_undo));
  ISC_STATUS_ARRAY st;
  isc_start_transaction(st, &m_handle, 1, m_connection->Handle(), short(tpb.size()), tpb.data());
  // A first element of 1 with a non-zero second one is an error. The handle is cleared so that
  // InTransaction stays false, and registration happens only after success.
  if (st[0] == 1 && st[1]) {
    m_handle = 0;
    throw EFbError(st);
  }
  m_connection->registerTransaction(this);
  emit started();
}

void FbTransaction::Commit() {
  ISC_STATUS_ARRAY st;
  isc_commit_transaction(st, Handle());
  // A failed commit throws here with the handle kept, so the transaction is still active and can
  // be rolled back, as ~FbReadScope does.
  FbCheck(st);
  m_handle = 0;
  resetAfterEnd();
  emit ended(TransactionEnd::Commit);
}

void FbTransaction::CommitRetaining() {
  ISC_STATUS_ARRAY st;
  isc_commit_retaining(st, Handle());
  FbCheck(st);
  emit ended(TransactionEnd::CommitRetaining);
}

void FbTransaction::Rollback() {
  ISC_STATUS_ARRAY st;
  isc_rollback_transaction(st, Handle());
  // The handle is gone even when the server reported an error (e.g. a lost connection).
  m_handle = 0;
  // State and signal come before the check, so listeners learn of the end even when this method
  // throws.
  resetAfterEnd();
  emit ended(TransactionEnd::Rollback);
  FbCheck(st);
}

void FbTransaction::RollbackRetaining() {
  ISC_STATUS_ARRAY st;
  isc_rollback_retaining(st, Handle());
  FbCheck(st);
  // All work is undone, the failed nested part included, so a later commit is allowed again.
  m_failed = false;
  emit ended(TransactionEnd::RollbackRetaining);
}

void FbTransaction::connectionDetaching() {
  if (m_handle) {
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &m_handle);
    m_handle = 0;
    resetAfterEnd();
    emit ended(TransactionEnd::Rollback);
  }
}

void FbTransaction::resetAfterEnd() {
  m_connection->unregisterTransaction(this);
  m_failed = false;
  m_savepoints = 0;
}

void FbTransaction::ExecuteImmediate(const QString& sql) {
  const QByteArray text = sql.toUtf8();
  ISC_STATUS_ARRAY st;
  isc_dsql_execute_immediate(st, m_connection->Handle(), Handle(), 0, text.constData(), 3, nullptr);
  FbCheck(st);
}


FbTransactionScope::FbTransactionScope(FbTransaction& tr) : m_tr(tr) {
  if (!m_tr.InTransaction()) {
    m_tr.Start();
    m_owns = true;
    return;
  }
  // Counts on through the whole transaction, so scopes opened one after another get QSP_1, QSP_2
  // and so on without reusing a name.
  m_savepoint = QStringLiteral("QSP_%1").arg(++m_tr.m_savepoints);
  m_tr.ExecuteImmediate(QStringLiteral("SAVEPOINT ") + m_savepoint);
}

FbTransactionScope::~FbTransactionScope() {
  if (m_done || !m_tr.InTransaction())
    return;
  try {
    if (m_owns) {
      m_tr.Rollback();
    } else {
      // Set before the statements, which may throw: the outer scope must refuse to commit even if
      // the savepoint could not be restored. Rolling back to a savepoint keeps it, hence the
      // release afterwards.
      m_tr.m_failed = true;
      m_tr.ExecuteImmediate(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
      m_tr.ExecuteImmediate(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    }
  } catch (...) {
    // Unwinding already; the failed transaction is rolled back by its outer scope or owner.
  }
}

void FbTransactionScope::Commit() {
  if (m_done)
    return;
  if (!m_owns) {
    Leave();
    return;
  }
  m_done = true;
  CommitRunning();
}

void FbTransactionScope::CommitTransaction() {
  if (m_done)
    return;
  if (m_owns) {
    Commit();
    return;
  }
  Leave();
  CommitRunning();
}

void FbTransactionScope::CommitRunning() {
  // Nothing is left to commit when code inside the scope has already ended the transaction.
  if (!m_tr.InTransaction())
    return;
  if (m_tr.Failed()) {
    m_tr.Rollback();
    throw EDatabaseError(QStringLiteral("Ein Teil der Änderungen ist fehlgeschlagen; es wurde nichts gespeichert."));
  }
  m_tr.Commit();
}

void FbTransactionScope::Leave() {
  if (m_done)
    return;
  m_done = true;
  if (!m_owns && m_tr.InTransaction())
    m_tr.ExecuteImmediate(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
}

FbReadScope::FbReadScope(FbTransaction& tr) : m_tr(tr) {
  if (m_tr.InTransaction())
    return;
  m_readOnlyBefore = m_tr.ReadOnly();
  // Start builds its parameters from this flag, so it is set first. The destructor does not run
  // when the constructor throws, so the catch block restores it.
  m_tr.SetReadOnly(true);
  try {
    m_tr.Start();
  } catch (...) {
    m_tr.SetReadOnly(m_readOnlyBefore);
    throw;
  }
  m_owns = true;
}

FbReadScope::~FbReadScope() {
  if (!m_owns)
    return;
  try {
    // A read-only transaction has nothing to keep; committing ends it cheaply.
    if (m_tr.InTransaction())
      m_tr.Commit();
  } catch (...) {
    try {
      if (m_tr.InTransaction())
        m_tr.Rollback();
    } catch (...) {
      // The connection is gone; the server ends the transaction itself.
    }
  }
  m_tr.SetReadOnly(m_readOnlyBefore);
}

} // namespace quendrel::base
