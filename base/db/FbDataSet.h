#pragma once

// The editable Firebird data set: Open runs SelectSQL and fetches its first FetchBatch() rows;
// the cursor stays open on the data set's transaction while rows remain, and further rows are
// fetched on demand (see DataSet.h: RecordCount counts the rows fetched so far, RecordCountFromSrv
// counts on the server). Post and Delete run InsertSQL, UpdateSQL or DeleteSQL with the fields as
// parameters (":NAME" the new value, ":OLD_NAME" the value read), then RefreshSQL (with the same
// parameters) when given; Refresh runs SelectSQL anew. Fields come from the statement's columns.
// A commit or rollback of the transaction closes the data set (and with it the cursor); the
// retaining variants keep both open. With KeepRowsAfterCommit a commit that finds every row
// fetched and no edit pending leaves the data set open on its rows (a list whose read transaction
// has ended). The data set closes when its connection detaches. Errors: EFbError, EDatabaseError.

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

  void SetConnection(FbConnection* connection);
  void SetTransaction(FbTransaction* transaction);
  FbConnection* Connection() const { return m_connection; }
  FbTransaction* Transaction() const { return m_transaction; }
  // The transaction of the writes (Post, Delete and the refresh after them); none: Transaction().
  // Reading and writing in two transactions lets a data set be read and shown in a read-only
  // transaction while the read-write one runs only for the save. The end of the update
  // transaction leaves the data set open.
  void SetUpdateTransaction(FbTransaction* transaction) { m_updateTransaction = transaction; }
  FbTransaction* UpdateTransaction() const { return m_updateTransaction ? m_updateTransaction : m_transaction; }

  QString SelectSQL, InsertSQL, UpdateSQL, DeleteSQL, RefreshSQL;
  // Post stores an empty text (string or memo field) as NULL.
  bool EmptyStrToNull = false;
  // See the header comment; off by default.
  bool KeepRowsAfterCommit = false;

  // Parameters of SelectSQL, set before Open (name -> value; a null QVariant is NULL).
  void SetParam(const QString& name, const QVariant& value);
  void ClearParams() { m_params.clear(); }

  // Rows of SelectSQL counted on the server.
  std::int64_t RecordCountFromSrv();

  // Rows can be changed when not ReadOnly and UpdateSQL is given.
  bool CanModify() const override;

protected:
  void DoOpen(std::vector<Row>& rows) override;
  void DoClose() override;
  bool DoCanFetch() const override;
  void DoFetch(std::vector<Row>& rows, int maxRows) override;
  bool DoRefresh(std::vector<Row>& rows, int minRows) override;
  void BeforePostHook(Row& row) override;
  void DoPost(Row& row, bool inserting) override;
  void DoDelete(const Row& row) override;

private:
  void bindParams(FbQuery& q);
  // Runs SelectSQL on a new cursor; makes the fields when `makeFields`.
  void execSelect(bool makeFields);
  void runModify(const QString& sql, const Row& row, const Row* oldRow, Row* refreshInto);
  void transactionEnded(TransactionEnd how);

  FbConnection* m_connection = nullptr;
  FbTransaction* m_transaction = nullptr;
  FbTransaction* m_updateTransaction = nullptr;
  QMetaObject::Connection m_endedLink;
  QMetaObject::Connection m_disconnectedLink;
  std::vector<std::pair<QString, QVariant>> m_params;
  // The open cursor of SelectSQL; its current row is the next one to hand out.
  std::unique_ptr<FbQuery> m_cursor;
};

} // namespace quendrel::base
