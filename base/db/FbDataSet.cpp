/*
 * Turns a SELECT into rows held in memory and writes edits back through separate statements.
 * Opening runs the query, builds the fields from its columns and pulls a first batch; m_cursor
 * then stays set while rows remain, and its absence means there is nothing more to fetch. Post and
 * delete meet in runModify, which matches statement parameters to fields by name and runs in the
 * update transaction. Signals from the read transaction and the connection close the data set, so
 * connection and transaction must be set before opening.
 */
#include "base/db/FbDataSet.h"

#include "base/core/TextCase.h"
#include "base/db/FbConnection.h"
#include "base/db/FbTransaction.h"

#include <limits>

namespace quendrel::base {

// Scaled integers become ftBCD up to four decimals and ftFloat beyond: scale -2 gives ftBCD, scale
// -6 gives ftFloat. For text, subtype 1 is the character set OCTETS, hence bytes; for blobs it
// marks text.
TFieldType FieldTypeOf(const FbField& c) {
  switch (c.SqlType()) {
  case SQL_TEXT: return c.SubType() == 1 ? ftBytes : ftFixedChar;
  case SQL_VARYING: return c.SubType() == 1 ? ftVarBytes : ftString;
  case SQL_SHORT: return c.Scale() == 0 ? ftSmallint : (c.Scale() >= -4 ? ftBCD : ftFloat);
  case SQL_LONG: return c.Scale() == 0 ? ftInteger : (c.Scale() >= -4 ? ftBCD : ftFloat);
  case SQL_INT64: return c.Scale() == 0 ? ftLargeint : (c.Scale() >= -4 ? ftBCD : ftFloat);
  case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return ftFloat;
  case SQL_TIMESTAMP: return ftDateTime;
  case SQL_TYPE_DATE: return ftDate;
  case SQL_TYPE_TIME: return ftTime;
  case SQL_BOOLEAN: return ftBoolean;
  case SQL_BLOB: return c.SubType() == 1 ? ftMemo : ftBlob;
  default: return ftUnknown;
  }
}

FbDataSet::FbDataSet(QObject* parent) : TDataSet(parent) {}
FbDataSet::~FbDataSet() = default;

void FbDataSet::SetTransaction(FbTransaction* transaction) {
  // Closing comes first because the cursor belongs to the old transaction.
  Close();
  QObject::disconnect(m_endedLink);
  m_transaction = transaction;
  if (transaction)
    m_endedLink = connect(transaction, &FbTransaction::ended, this, &FbDataSet::transactionEnded);
}

void FbDataSet::SetConnection(FbConnection* connection) {
  QObject::disconnect(m_disconnectedLink);
  m_connection = connection;
  // Rows kept past their transaction's commit belong to a database that is no longer there.
  if (connection)
    m_disconnectedLink = connect(connection, &FbConnection::disconnected, this, [this] { Close(); });
}

void FbDataSet::transactionEnded(TransactionEnd how) {
  // DoFetch drops the cursor at the last row, so a missing cursor stands for a complete list. The
  // retaining ends match neither test and leave everything open.
  if (how == TransactionEnd::Commit && KeepRowsAfterCommit && !m_cursor && !IsEditing())
    return;
  if (how == TransactionEnd::Commit || how == TransactionEnd::Rollback)
    Close();
}

void FbDataSet::SetParam(const QString& name, const QVariant& value) {
  for (auto& p : m_params)
    if (SameText(p.first, name)) {
      p.second = value;
      return;
    }
  m_params.emplace_back(name, value);
}

void FbDataSet::bindParams(FbQuery& q) {
  for (const auto& p : m_params)
    q.ParamByName(p.first).SetVariant(p.second);
}

std::int64_t FbDataSet::RecordCountFromSrv() {
  // A query of its own leaves the position of the open cursor alone.
  FbQuery q(m_connection, m_transaction);
  q.SetSQL(SelectSQL);
  bindParams(q);
  return q.RecordCountFromServer();
}

bool FbDataSet::CanModify() const { return TDataSet::CanModify() && !UpdateSQL.trimmed().isEmpty(); }

void FbDataSet::execSelect(bool makeFields) {
  m_cursor.reset();
  auto q = std::make_unique<FbQuery>(m_connection, m_transaction);
  q->SetSQL(SelectSQL);
  bindParams(*q);
  q->ExecQuery();
  if (makeFields) {
    ClearFields();
    for (int i = 0; i < q->FieldCount(); ++i) {
      FbField c = q->Field(i);
      TFieldType t = FieldTypeOf(c);
      // In UTF-8 a character takes up to four bytes, so a VARCHAR(30) described with 120 bytes
      // gets size 30.
      int size = (t == ftString || t == ftFixedChar) ? c.ByteLength() / 4 : 0;
      TField* f = AddField(c.Name(), t, size);
      f->DisplayWidth = size;
    }
  } else if (q->FieldCount() != FieldCount()) {
    throw EDatabaseError(QStringLiteral("Die Abfrage liefert andere Spalten als beim Öffnen"));
  }
  // Stored only after everything above succeeded; an exception leaves the data set without a
  // cursor.
  m_cursor = std::move(q);
}

void FbDataSet::DoOpen(std::vector<Row>& rows) {
  execSelect(true);
  DoFetch(rows, FetchBatch());
}

bool FbDataSet::DoCanFetch() const { return m_cursor && !m_cursor->Eof(); }

void FbDataSet::DoFetch(std::vector<Row>& rows, int maxRows) {
  if (!m_cursor)
    return;
  // q refers to the object m_cursor owns and is invalid after either reset below.
  FbQuery& q = *m_cursor;
  const int n = q.FieldCount();
  try {
    for (int k = 0; k < maxRows && !q.Eof(); ++k) {
      Row r(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i)
        r[size_t(i)] = q.Field(i).AsVariant(true);
      rows.push_back(std::move(r));
      q.Next();
    }
  } catch (...) {
    // A cursor that failed once is not asked again: the rows read so far are all there are.
    m_cursor.reset();
    throw;
  }
  // At the end the query has closed its cursor already; the statement goes too.
  if (q.Eof())
    m_cursor.reset();
}

bool FbDataSet::DoRefresh(std::vector<Row>& rows, int minRows) {
  execSelect(false);
  // A negative minRows reads to the end; otherwise the cursor stays for later fetches.
  DoFetch(rows, minRows < 0 ? std::numeric_limits<int>::max() : minRows);
  return true;
}

void FbDataSet::DoClose() { m_cursor.reset(); }

void FbDataSet::runModify(const QString& sql, const Row& row, const Row* oldRow, Row* refreshInto) {
  FbQuery q(m_connection, UpdateTransaction());
  q.SetSQL(sql);
  for (const QString& name : q.ParamNames()) {
    bool old = name.startsWith(QLatin1String("OLD_"));
    // OLD_PRICE looks for the field PRICE first; if there is none, a column really named OLD_PRICE
    // is taken, with its value from row.
    TField* f = FindField(old ? name.mid(4) : name);
    if (!f)
      f = FindField(name);
    if (!f)
      throw EDatabaseError(QStringLiteral("Parameter \"%1\" nicht gefunden").arg(name));
    const Row& src = (old && oldRow && FindField(name.mid(4)) == f) ? *oldRow : row;
    QVariant v = src[size_t(f->Index())];
    FbParam p = q.ParamByName(name);
    // Rows hold these types as a raw integer or a double, so they are converted back before
    // binding; an invalid QVariant goes on to SetVariant as NULL.
    if (v.isValid() && (f->DataType() == ftCurrency || f->DataType() == ftBCD))
      p.SetCurrency(Currency::FromRaw(v.toLongLong()));
    else if (v.isValid() && (f->DataType() == ftDate || f->DataType() == ftTime || f->DataType() == ftDateTime))
      p.SetDateTime(v.toDouble());
    else
      p.SetVariant(v);
  }
  q.ExecQuery();
  if (refreshInto && !RefreshSQL.trimmed().isEmpty()) {
    // In the writing transaction: it sees the row just written.
    FbQuery r(m_connection, UpdateTransaction());
    r.SetSQL(RefreshSQL);
    for (const QString& name : r.ParamNames()) {
      TField* f = FindField(name.startsWith(QLatin1String("OLD_")) ? name.mid(4) : name);
      if (!f)
        throw EDatabaseError(QStringLiteral("Parameter \"%1\" nicht gefunden").arg(name));
      // Even OLD_ names take the new values here, so a record whose key was just changed is found
      // under its new key.
      r.ParamByName(name).SetVariant((*refreshInto)[size_t(f->Index())]);
    }
    r.ExecQuery();
    // Without a result the row keeps the posted values; result columns that have no field are
    // skipped.
    if (!r.Eof())
      for (int i = 0; i < r.FieldCount(); ++i)
        if (TField* f = FindField(r.Field(i).Name()))
          (*refreshInto)[size_t(f->Index())] = r.Field(i).AsVariant(true);
    r.Close();
  }
}

void FbDataSet::BeforePostHook(Row& row) {
  if (!EmptyStrToNull)
    return;
  for (int i = 0; i < FieldCount(); ++i) {
    const TField* f = Fields(i);
    QVariant& v = row[size_t(i)];
    if ((f->IsStringType() || f->DataType() == ftMemo) && v.isValid() && v.toString().isEmpty())
      v = QVariant();
  }
}

void FbDataSet::DoPost(Row& row, bool inserting) {
  const QString& sql = inserting ? InsertSQL : UpdateSQL;
  if (sql.trimmed().isEmpty())
    throw EDatabaseError(inserting ? QStringLiteral("Kein SQL zum Einfügen angegeben")
                                   : QStringLiteral("Kein SQL zum Ändern angegeben"));
  // An insert has no stored row, so its OLD_ parameters fall back to the new values. The row is
  // also the refresh target, which brings values set by the server back to the caller.
  runModify(sql, row, inserting ? nullptr : storedRow(), &row);
}

void FbDataSet::DoDelete(const Row& row) {
  if (DeleteSQL.trimmed().isEmpty())
    throw EDatabaseError(QStringLiteral("Kein SQL zum Löschen angegeben"));
  // The row serves as both old and new, so :NAME and :OLD_NAME bind the same value.
  runModify(DeleteSQL, row, &row, nullptr);
}

} // namespace quendrel::base
