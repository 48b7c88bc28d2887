#pragma once

// A fresh embedded Firebird database in a temporary folder for one test (page size 8192, default
// character set UNICODE_FSS, connection character set UTF8): an empty database made once per
// build of the test program (CachedDatabase) is copied and attached on construction, and dropped
// with its folder on destruction. Exec() runs DDL or DML in its own committed transaction.
// Destruction fails the test when a statement or transaction is still open on the connection:
// whatever the test made on it must be freed by then.
//
// Test databases write without forced writes: a killed process loses nothing the engine wrote,
// only a crash of the machine could. A test that needs every commit on disk asks for
// ForcedWrites::On.
//
// Server mode: ServerTestSettings() reads QUENDREL_TEST_SERVER, set by the CI once a Firebird
// server runs: "server=127.0.0.1;port=3050;user=SYSDBA;password=...;dir=/var/lib/firebird/3.0/data"
// (dir: a folder where the server may create database files). Empty `server` when unset.

#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace quendrel::test {

enum class ForcedWrites { Off, On };

class TempDatabase {
public:
  explicit TempDatabase(const QString& fileName = QStringLiteral("test.fdb"),
                        ForcedWrites forcedWrites = ForcedWrites::Off);
  explicit TempDatabase(ForcedWrites forcedWrites) : TempDatabase(QStringLiteral("test.fdb"), forcedWrites) {}
  ~TempDatabase();

  const QString& path() const { return m_path; }
  QString folder() const { return m_dir.path(); }
  base::FbConnection& connection() { return *m_connection; }
  base::FbTransaction& transaction() { return *m_transaction; }

  void Exec(const QString& sql);
  // The first column of the first row of a query, as text (empty for no row or NULL).
  QString Value(const QString& sql);

private:
  void reportOpenHandles();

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

// The path of a database file that `build` made once for this build of the test program, kept in
// "<program>.testdb" beside it: every test process of the program copies it instead of making
// its own. `build` gets the path to create the file at and must leave it detached. A rebuilt
// program builds the file anew (the name carries the program's size and time), so the file
// never outlives the code that made it. Tests must not attach the returned file itself.
QString CachedDatabase(const QString& name, const std::function<void(const QString& path)>& build);

// Copies the database file `from` to `to`, writable by its owner, with forced writes as asked.
void CopyDatabase(const QString& from, const QString& to, ForcedWrites forcedWrites);

// Switches forced writes of a detached embedded database on or off.
void SetForcedWrites(const QString& path, ForcedWrites forcedWrites);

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
