#pragma once

// A fresh embedded Firebird database in a temporary folder for one test: created on construction
// (page size 8192, default character set UNICODE_FSS, connection character set UTF8), attached,
// and dropped with its folder on destruction. Exec() runs DDL or DML in its own committed
// transaction.
//
// Server mode: ServerTestSettings() reads QUENDREL_TEST_SERVER, set by the CI once a Firebird
// server runs: "server=127.0.0.1;port=3050;user=SYSDBA;password=...;dir=/var/lib/firebird/3.0/data"
// (dir: a folder where the server may create database files). Empty `server` when unset.

#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace quendrel::test {

class TempDatabase {
public:
  explicit TempDatabase(const QString& fileName = QStringLiteral("test.fdb"));
  ~TempDatabase();

  const QString& path() const { return m_path; }
  QString folder() const { return m_dir.path(); }
  base::FbConnection& connection() { return *m_connection; }
  base::FbTransaction& transaction() { return *m_transaction; }

  void Exec(const QString& sql);
  // The first column of the first row of a query, as text (empty for no row or NULL).
  QString Value(const QString& sql);

private:
  QTemporaryDir m_dir;
  QString m_path;
  std::unique_ptr<base::FbConnection> m_connection;
  std::unique_ptr<base::FbTransaction> m_transaction;
};

// The first column of the first row of a query on any connection, read in a transaction of its
// own, as text (empty for no row or NULL).
QString QueryValue(base::FbConnection& connection, const QString& sql);

// The transactions open on the other attachments to the database of `connection`, as the
// monitoring tables show them to an attachment of their own made for the question: their IDs,
// ascending and comma-separated, empty when there are none. `readOnly` chooses read-only or
// read-write ones.
QString OffeneTransaktionen(base::FbConnection& connection, bool readOnly);

struct ServerTestSettings {
  QString server;
  QString port;
  QString user;
  QString password;
  QString dir;
  bool available() const { return !server.isEmpty(); }
};
ServerTestSettings ServerSettings();
// Writes `folder`/quendrel.IBConf naming `database` (a path as the server sees it) on the test
// server with its user and password, as a workstation's config file does; returns its path.
QString WriteServerConfigFile(const ServerTestSettings& s, const QString& folder, const QString& database);

} // namespace quendrel::test
