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
    tpb.push_back(char(isc_tpb_rec_version));
  } else {
    tpb.push_back(char(isc_tpb_concurrency));
  }
  if (m_lockTimeout > 0) {
    tpb.push_back(char(isc_tpb_wait));
    tpb.push_back(char(isc_tpb_lock_timeout));
    tpb.push_back(4);
    for (int i = 0; i < 4; ++i)
      tpb.push_back(char((unsigned(m_lockTimeout) >> (8 * i)) & 0xff));
  } else {
    tpb.push_back(char(isc_tpb_nowait));
  }
  ISC_STATUS_ARRAY st;
  isc_start_transaction(st, &m_handle, 1, m_connection->Handle(), short(tpb.size()), tpb.data());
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
  FbCheck(st);
  m_handle = 0;
  m_connection->unregisterTransaction(this);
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
  m_connection->unregisterTransaction(this);
  emit ended(TransactionEnd::Rollback);
  FbCheck(st);
}

void FbTransaction::RollbackRetaining() {
  ISC_STATUS_ARRAY st;
  isc_rollback_retaining(st, Handle());
  FbCheck(st);
  emit ended(TransactionEnd::RollbackRetaining);
}

void FbTransaction::connectionDetaching() {
  if (m_handle) {
    ISC_STATUS_ARRAY st;
    isc_rollback_transaction(st, &m_handle);
    m_handle = 0;
    m_connection->unregisterTransaction(this);
    emit ended(TransactionEnd::Rollback);
  }
}

FbTransactionScope::FbTransactionScope(FbTransaction& tr) : m_tr(tr) {
  if (!m_tr.InTransaction()) {
    m_tr.Start();
    m_owns = true;
  }
}

FbTransactionScope::~FbTransactionScope() {
  if (m_owns && !m_done && m_tr.InTransaction()) {
    try {
      m_tr.Rollback();
    } catch (...) {
      // Unwinding already; the rollback's own failure has nowhere to go.
    }
  }
}

void FbTransactionScope::Commit() {
  if (m_owns && m_tr.InTransaction())
    m_tr.Commit();
  m_done = true;
}

} // namespace quendrel::base
