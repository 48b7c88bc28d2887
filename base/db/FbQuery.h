#pragma once

// A prepared statement on one connection and transaction.
//
// SQL text uses named parameters ":NAME" (letters, digits, "_" and "$"); they are rewritten to "?"
// outside string literals, quoted identifiers and comments, and one name may stand at several
// places (every place gets the value). Names are matched without regard to case. Bodies of
// procedures, triggers and EXECUTE BLOCK (statements that begin with CREATE, ALTER, RECREATE or
// EXECUTE BLOCK) are sent unchanged, as their ":name" are PSQL variables.
//
// ExecQuery() runs the statement; for a SELECT it opens the cursor and fetches the first row, so
// the usual loop is `q.ExecQuery(); while (!q.Eof()) { ...; q.Next(); }`. Values of the current
// row are read through FbField. Texts cross as UTF-8; CHAR values are returned without their
// trailing blanks. Dates are TDateTime (days since 1899-12-30), NUMERIC/DECIMAL can be read as
// Currency (1/10000) exactly, integers as 64 bits.
//
// With AutoStartTransaction (the default) ExecQuery starts the transaction when it is not active;
// nothing here commits. Errors: EFbError from the client or server, EDatabaseError for an unknown
// parameter or field name and for reading without a current row.

#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/db/FbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace quendrel::base {

class FbConnection;
class FbTransaction;
class FbQuery;

enum class FbStatementType { Unknown, Select, Insert, Update, Delete, Ddl, ExecProcedure, SelectForUpdate, Other };

// Rewrites ":NAME" to "?" as described above. `names` receives one entry per "?" in order,
// upper-cased ("" for a "?" written in the text).
QString FbRewriteParams(const QString& sql, QStringList& names);

// The SQL that stands for a search text compared with text columns (CONTAINING, STARTING WITH,
// LIKE, =). The server describes each place of a parameter by the column it stands against and
// refuses a longer value there ("string right truncation"), so a search over columns of different
// lengths cannot bind its text bare. FbSearchParam("S", text) gives ":S" cast to a UTF8 text that
// holds the whole search text: a VARCHAR for texts up to FbSearchVarcharLength characters, else a
// text blob. A column shorter than the text then simply does not contain it. Only the type
// depends on `text`; the text itself is still bound as the parameter `name`.
constexpr int FbSearchVarcharLength = 8191; // characters of up to 4 bytes in a VARCHAR's 32765 bytes
QString FbSearchParam(const QString& name, const QString& text);

// One named parameter of a prepared FbQuery (every place where the name stands).
class FbParam {
public:
  QString Name() const;
  bool IsNull() const;
  void SetNull();
  void SetString(const QString& value);
  void SetInteger(std::int64_t value);
  void SetDouble(double value);
  void SetCurrency(Currency value);
  void SetDateTime(TDateTime value);
  void SetBoolean(bool value);
  // Binary data: a binary blob, or an OCTETS text.
  void SetBytes(const QByteArray& value);
  // A null QVariant sets NULL; otherwise by its type (bool, integers, double, QString, QByteArray,
  // QDate, QDateTime).
  void SetVariant(const QVariant& value);
  // The value as text for logs ("NULL" for NULL).
  QString ValueAsText() const;

private:
  friend class FbQuery;
  FbParam(FbQuery* q, int name) : m_q(q), m_name(name) {}
  FbQuery* m_q;
  int m_name;
};

// One column of an FbQuery's current row.
class FbField {
public:
  QString Name() const;      // alias name as the statement gives it
  QString Relation() const;  // table of the column, if any
  short SqlType() const;     // SQL_* without the nullable bit
  short SubType() const;
  short Scale() const;
  int ByteLength() const;
  bool IsTextBlob() const;

  bool IsNull() const;
  QString AsString() const;
  std::int64_t AsInt64() const;
  int AsInteger() const;
  double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  QByteArray AsBytes() const;
  // Null QVariant for NULL; else qint64, double, QString, QByteArray, bool, or (for date and time
  // columns) a double TDateTime; NUMERIC/DECIMAL with scale come as Currency raw qint64 when
  // asCurrencyRaw, else double.
  QVariant AsVariant(bool asCurrencyRaw = false) const;

private:
  friend class FbQuery;
  FbField(const FbQuery* q, int index) : m_q(q), m_index(index) {}
  const FbQuery* m_q;
  int m_index;
};

class FbQuery {
public:
  explicit FbQuery(FbConnection* connection = nullptr, FbTransaction* transaction = nullptr);
  ~FbQuery();

  FbQuery(const FbQuery&) = delete;
  FbQuery& operator=(const FbQuery&) = delete;

  void SetConnection(FbConnection* connection);
  void SetTransaction(FbTransaction* transaction);
  FbConnection* Connection() const { return m_connection; }
  FbTransaction* Transaction() const { return m_transaction; }
  void SetAutoStartTransaction(bool on) { m_autoStart = on; }

  // Closes, unprepares and sets the text.
  void SetSQL(const QString& sql);
  const QString& SQL() const { return m_sql; }
  // The text as sent to the server (parameters as "?").
  const QString& SQLSent() const { return m_sent; }

  // A statement prepared on an earlier attachment of the connection (EnsurePageBuffers attaches
  // anew) is prepared again here, at its next use, and keeps the parameter values set before and
  // the row read last. Should the new statement describe its parameters otherwise (a table changed
  // meanwhile), the values are dropped and EDatabaseError says so; the statement is then
  // prepared, with every parameter NULL.
  void Prepare();
  bool Prepared() const { return m_stmt != 0; }
  FbStatementType StatementType() const { return m_type; }

  // Distinct parameter names in order of first appearance; unnamed "?" are named "1", "2", ...
  QStringList ParamNames();
  int ParamCount();
  // Prepares when needed. Unknown name: EDatabaseError.
  FbParam ParamByName(const QString& name);
  // nullptr-like: false when there is no such parameter.
  bool HasParam(const QString& name);

  void ExecQuery();
  // Advances to the next row of an open cursor; false (and Eof) at the end.
  bool Next();
  bool Eof() const { return m_eof; }
  bool IsOpen() const { return m_open; }
  // Rows fetched so far by this cursor (the current one included).
  int RecordCount() const { return m_fetched; }
  // Counts the rows of this SELECT on the server, with the current parameter values.
  std::int64_t RecordCountFromServer();
  // Rows inserted, updated or deleted by the last execution.
  std::int64_t RowsAffected();
  // Closes the cursor (keeps the statement prepared).
  void Close();
  // Closes and frees the statement.
  void Unprepare();

  int FieldCount() const;
  FbField Field(int index) const;
  FbField FieldByName(const QString& name) const;
  // -1 when no column has that name (compared without regard to case).
  int FieldIndex(const QString& name) const;

private:
  friend class FbParam;
  friend class FbField;
  friend struct FbVarReader;
  struct Impl;
  void requireConnection() const;
  // The statement handle belongs to the connection's present attachment.
  bool statementIsCurrent() const;
  // Prepares m_sql on the present attachment (no statement yet).
  void prepareStatement();
  // Replaces a statement of an earlier attachment, keeping the parameter values and the last row.
  void prepareAgain();
  void describeOutput();
  void describeInput();
  void bindPendingBlobs();
  QByteArray readBlob(const ISC_QUAD& id) const;

  FbConnection* m_connection = nullptr;
  FbTransaction* m_transaction = nullptr;
  bool m_autoStart = true;
  QString m_sql;
  QString m_sent;
  isc_stmt_handle m_stmt = 0;
  std::uint64_t m_stmtAttach = 0; // FbConnection::AttachSerial() the handle was made in
  FbStatementType m_type = FbStatementType::Unknown;
  bool m_open = false;
  bool m_eof = true;
  int m_fetched = 0;
  std::unique_ptr<Impl> m_impl;
};

} // namespace quendrel::base
