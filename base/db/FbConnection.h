#pragma once

// A connection to one Firebird database over the client library.
//
// The database text is a local path (opened through the embedded engine) or "server:path" /
// "server/port:path" (TCP). The connection character set defaults to UTF8, so every text crosses
// the API as UTF-8 while the columns keep their own character set. Every failure throws EFbError;
// misuse (attaching twice, using a detached connection) throws EDatabaseError.
//
// Transactions (FbTransaction) and statements (FbQuery) refer to the connection by pointer; they
// must be destroyed or closed before it is. Detach() rolls back and ends every transaction that
// is still registered.

#include "base/db/FbError.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace quendrel::base {

class FbTransaction;

struct FbConnectParams {
  QString database;                 // path or "server[/port]:path"
  QString userName;                 // empty: SYSDBA for the embedded engine, none sent otherwise
  QString password;                 // sent only when not empty
  QString charSet = QStringLiteral("UTF8");
  QString role;
  // Pages of page cache this attachment asks the embedded engine for; 0 takes the engine's
  // setting. The engine sets the cache of a database, which the process's attachments share,
  // when an attachment opens it (none of the process is attached) and keeps it until the last
  // one is gone; a later attachment's wish is ignored. A server keeps its own setting.
  int pageBuffers = 0;
};

// The database text of a connection: the path alone without a server, else "server:path" or
// "server/port:path".
QString FbDatabaseText(const QString& server, const QString& port, const QString& path);

class FbConnection : public QObject {
  Q_OBJECT
public:
  explicit FbConnection(QObject* parent = nullptr);
  ~FbConnection() override;

  FbConnection(const FbConnection&) = delete;
  FbConnection& operator=(const FbConnection&) = delete;

  void Attach(const FbConnectParams& params);
  // Creates the database file and leaves the connection attached to it. `pageSize` 0 takes the
  // engine's default; `defaultCharSet` empty leaves NONE.
  void CreateDatabase(const FbConnectParams& params, int pageSize = 0,
                      const QString& defaultCharSet = QStringLiteral("UNICODE_FSS"));
  // For a database that its caller puts in place once it is complete: the file of a full local
  // path is created in its private folder (PrivaterBauordner(params.database, "anlegen"), which
  // no one else can enter) and the connection stays attached to it there, so it is opened once
  // and moved once (the caller detaches and calls PrivatHinstellen; removing that folder discards
  // it). Where no such folder can be made, and for any other database text, the engine creates
  // it under params.database, as CreateDatabase does. Returns the file's path, which Params()
  // names too.
  QString CreateDatabaseAside(const FbConnectParams& params, int pageSize = 0,
                              const QString& defaultCharSet = QStringLiteral("UNICODE_FSS"));
  // Rolls back open transactions and detaches; nothing when not attached.
  void Detach();
  // Detaches and deletes the database file.
  void DropDatabase();

  bool IsConnected() const { return m_handle != 0; }
  const FbConnectParams& Params() const { return m_params; }
  // Tells the attachments of this connection apart (a new number at every attach).
  std::uint64_t AttachSerial() const { return m_attachSerial; }

  // Pages of the page cache the engine works with for this attachment.
  int PageBuffers();
  // Makes the embedded engine's page cache of this local database at least `pages` pages: when
  // it is smaller, detaches and attaches anew asking for them. That is refused while a
  // transaction of the connection is active (its work would be rolled back); and the engine
  // keeps the smaller cache while another attachment of the process holds the database. The
  // connection stays attached (no disconnected() signal): data sets keep their rows, statements
  // prepared before are prepared again at their next use. If the new attach fails, the
  // connection attaches as before; only when that fails too is it detached and the error thrown.
  // True when the cache then has the pages; false for a server database or when not attached.
  bool EnsurePageBuffers(int pages);

  // The client handle; for the layer's own classes and the services API.
  isc_db_handle* Handle();

  // Runs one statement in its own transaction and commits (DDL, maintenance).
  void ExecuteImmediate(const QString& sql);

  // Server version text ("LI-V3.0.11.33637 Firebird 3.0") of the attached database.
  QString ServerVersion();
  // ODS major version of the attached database.
  int OdsVersion();

signals:
  void connected();
  void disconnected();

private:
  friend class FbTransaction;
  void registerTransaction(FbTransaction* tr);
  void unregisterTransaction(FbTransaction* tr);
  int dbInfoInt(char item);
  // Attaches the handle and takes the parameters; no signal.
  void attachHandle(const FbConnectParams& params);
  // Creates the database and attaches the handle to it (a local file in its private folder
  // where one can be made); gives the file's path. No parameters taken, no signal.
  QString createHandle(const FbConnectParams& params, int pageSize, const QString& defaultCharSet);

  isc_db_handle m_handle = 0;
  std::uint64_t m_attachSerial = 0;
  FbConnectParams m_params;
  std::vector<FbTransaction*> m_transactions;
};

// Stops the client library's and the embedded engine's threads; call once at program end, after
// every connection is closed.
void FbShutdown();

// Once a database or service is attached, the client library catches SIGINT and SIGTERM itself
// and shuts its engine down while the program runs on. With a hook set, that shutdown is refused
// and the hook is called instead, so the program can end through its own closing path and still
// roll back and detach. The hook runs on one of the client library's threads: it must be
// thread-safe and must not block (writing to a self-pipe is the intended use). nullptr restores
// the client library's own handling; returns the previous hook. The first call registers the
// shutdown callback with the client library, so call it before the first attach. The client's
// signal thread starts at the first attach and loses, for good, a signal that comes before it
// runs: a program keeps its own handler too (installed before the first attach, the client's
// handler calls it).
using FbSignalHook = void (*)();
FbSignalHook SetFbSignalHook(FbSignalHook hook);

// Pages of the embedded engine's page cache that large writes (the Datanorm import) ask for
// through EnsurePageBuffers: a write transaction that outgrows the cache can leave a table
// damaged when the process is killed (docs/transactions.md). The start keeps the engine's smaller
// cache, which sets up faster.
constexpr int FbEmbeddedPageBuffers = 32768;

// Builds a DPB (database parameter block) in the client library's format.
class FbDpb {
public:
  FbDpb() { m_buf.push_back(char(isc_dpb_version1)); }
  void addString(char item, const QByteArray& value);
  void addInt(char item, int value);
  const char* data() const { return m_buf.data(); }
  short length() const { return short(m_buf.size()); }

private:
  std::vector<char> m_buf;
};

} // namespace quendrel::base
