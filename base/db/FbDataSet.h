#pragma once

// The editable Firebird data set: SelectSQL is run at Open and its rows are held in memory;
// Post and Delete run InsertSQL, UpdateSQL or DeleteSQL with the fields as parameters (":NAME"
// the new value, ":OLD_NAME" the value read), then RefreshSQL (with the same parameters) when
// given. Fields come from the statement's columns. A commit or rollback of the transaction
// closes the data set; the retaining variants keep it open. Errors: EFbError, EDatabaseError.

#include "base/db/DataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

namespace quendrel::base {

class FbConnection;
class FbTransaction;

// Field type of a column described by the server.
TFieldType FieldTypeOf(const FbField& column);

class FbDataSet : public TDataSet {
  Q_OBJECT
public:
  explicit FbDataSet(QObject* parent = nullptr);
  ~FbDataSet() override;

  void SetConnection(FbConnection* connection) { m_connection = connection; }
  void SetTransaction(FbTransaction* transaction);
  FbConnection* Connection() const { return m_connection; }
  FbTransaction* Transaction() const { return m_transaction; }

  QString SelectSQL, InsertSQL, UpdateSQL, DeleteSQL, RefreshSQL;

  // Parameters of SelectSQL, set before Open (name -> value; a null QVariant is NULL).
  void SetParam(const QString& name, const QVariant& value);
  void ClearParams() { m_params.clear(); }

  // Rows of SelectSQL counted on the server.
  std::int64_t RecordCountFromSrv();

protected:
  void DoOpen(std::vector<Row>& rows) override;
  void DoClose() override;
  void DoPost(Row& row, bool inserting) override;
  void DoDelete(const Row& row) override;

private:
  void bindParams(FbQuery& q);
  void runModify(const QString& sql, const Row& row, const Row* oldRow, Row* refreshInto);
  void transactionEnded(TransactionEnd how);

  FbConnection* m_connection = nullptr;
  FbTransaction* m_transaction = nullptr;
  QMetaObject::Connection m_endedLink;
  std::vector<std::pair<QString, QVariant>> m_params;
};

} // namespace quendrel::base
