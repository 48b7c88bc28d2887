#include "base/db/FbDatenTrio.h"

#include <QSignalBlocker>

namespace quendrel::base {

FbDatenTrio::FbDatenTrio(QObject* owner, FbConnection* connection) {
  if (owner) {
    m_tr = new FbTransaction(connection, owner);
    m_dt = new FbDataSet(owner);
  } else {
    m_eigeneTr = std::make_unique<FbTransaction>(connection);
    m_eigenesDt = std::make_unique<FbDataSet>();
    m_tr = m_eigeneTr.get();
    m_dt = m_eigenesDt.get();
  }
  m_tr->setObjectName(QStringLiteral("tr"));
  m_dt->setObjectName(QStringLiteral("dt"));
  m_dt->SetConnection(connection);
  m_dt->SetTransaction(m_tr);
  m_qu = std::make_unique<FbQuery>(connection, m_tr);

  m_links.push_back(QObject::connect(m_tr, &FbTransaction::ended, m_tr, [this](TransactionEnd how) {
    if (how == TransactionEnd::Commit || how == TransactionEnd::Rollback)
      m_liest = false;
  }));
  // The grid fetches further rows as it scrolls; the last fetch ends the read.
  m_links.push_back(QObject::connect(m_dt, &TDataSet::rowsInserted, m_dt, [this] { LesenBeendenWennGeholt(); }));
}

FbDatenTrio::~FbDatenTrio() {
  for (const QMetaObject::Connection& link : m_links)
    QObject::disconnect(link);
  try {
    // The owner is going: nobody is told that the data set closes.
    if (m_dt) {
      const QSignalBlocker stumm(m_dt.data());
      m_dt->Close();
    }
    m_qu->Close();
    if (m_tr && m_tr->InTransaction())
      m_tr->Rollback();
  } catch (...) {
    // The connection is gone already; the server has ended the transaction itself.
  }
  m_qu.reset();
}

void FbDatenTrio::SetConnection(FbConnection* connection) {
  m_tr->SetConnection(connection);
  m_dt->SetConnection(connection);
  m_qu->SetConnection(connection);
}

void FbDatenTrio::OeffnenLesend() {
  if (m_liest && m_tr->InTransaction()) {
    m_dt->Close();
    m_tr->Commit();
  }
  if (!m_tr->InTransaction()) {
    const bool readOnlyVorher = m_tr->ReadOnly();
    m_tr->SetReadOnly(true);
    try {
      m_tr->Start();
    } catch (...) {
      m_tr->SetReadOnly(readOnlyVorher);
      throw;
    }
    m_tr->SetReadOnly(readOnlyVorher);
    m_liest = true;
  }
  // A list's rows stay on screen when their read transaction commits.
  m_dt->KeepRowsAfterCommit = true;
  try {
    m_dt->Open();
  } catch (...) {
    if (m_liest && m_tr->InTransaction()) {
      try {
        m_tr->Rollback();
      } catch (...) {
        // The opening's failure is the one to report.
      }
    }
    throw;
  }
  LesenBeendenWennGeholt();
}

void FbDatenTrio::LesenBeendenWennGeholt() {
  if (m_liest && m_tr->InTransaction() && m_dt->Active() && !m_dt->CanFetchMore() && !m_dt->IsEditing())
    m_tr->Commit();
}

void FbDatenTrio::Schliessen() {
  m_dt->Close();
  m_qu->Close();
  if (m_tr->InTransaction())
    m_tr->Rollback();
}

} // namespace quendrel::base
