#pragma once

// The Firebird back end of the structure model: connects (creating a missing database file),
// reads the existing structure from the RDB$ system tables, runs scripts and keeps the
// bookkeeping row in KQV$UPDATE.
//
// The connection and the transaction are not owned; when either is destroyed the component reads
// it as unassigned. Server errors arrive as EFbError; a failing script statement shows the
// server's message and the statement in error boxes and ends the run with EAbort, after rolling
// back what the script did since its last "commit;". Before every statement it runs, the
// statement's text is put in LetztesIBDACStatement(), so that IBCFehlerMeldung shows the one that
// failed.
//
// A new database on a full local path (the embedded engine) is built in the creation's private
// folder beside its final name (FbConnection::CreateDatabaseAside, named after NewDatabaseBuildPath;
// where no such folder can be made, under NewDatabaseBuildPath itself) and moved into place, mode
// 0600, once its structure and bookkeeping row are committed, so a run killed half-way never leaves
// a half-built database under the final name; a build file left by such a run is removed by the
// next open. A database on a server is created in
// place, as the client cannot rename files on the server's machine; so is one named by a bare
// alias.
//
// Two programs that start on one server database at the same moment (the first start on a new
// database, the first starts after an update changed the model) do the structure work one after
// the other: the one that creates the file builds it, and one whose create meets the file of the
// other attaches to it; the work itself runs under the structure lock (LockStructure), and the
// one that waited finds the model current. An embedded database has the program's lock file
// (base/db/FbDatabaseLock.h) and takes no structure lock.

#include "base/core/UiServices.h"
#include "base/db/FbConnection.h"
#include "base/db/FbTransaction.h"
#include "base/structure/kqvIBDef.h"

#include <QPointer>

#include <memory>

namespace quendrel::base {

class TkqvIBConfigFile;

// The start lock of a server database: it serialises what several programs do to one database at
// their start, the structure work and the program's own first writes after it (raising the stored
// build, the corrections after an update, the forced master records).
//
// Take waits until no other program holds it, then holds a row (ID = the model's ProjektID) of the
// table KQV$SPERRE (Table) that a transaction of its own inserts and never commits: the table stays
// empty, and a program that dies gives the lock up with its attachment. The wait is shown from its
// start: a progress run titled StructureWaitText, which counts the seconds; its cancel (the user's
// "Abbruch", or SIGTERM/SIGINT, which the program's progress counts as a cancel) ends the start with
// EProgrammEnde(1).
//
// The table belongs to the structure work: a missing one is created (all rights to PUBLIC, so every
// user of the model can take the lock) by a program whose user may create tables, as the owner who
// runs an update does. A user who may not create it, or may not write it, takes no lock: Take
// answers false and the start goes on as before there was a lock. A committed row (left by a tool or
// an administrator's insert; a lock is never committed) would make every start wait: it is removed,
// and where that is refused Take raises Exception with a German text that says what to do.
//
// While the lock is held, boxes that only inform wait (DeferredMessages) and are shown once Release
// has rolled the lock back: nobody waits for another workstation's unanswered box. Release (and the
// destructor) roll the lock's transaction back. Errors other than another program's work pass on.
class StartLock {
public:
  StartLock(FbConnection& aConnection, int aProjektID);
  ~StartLock();
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

  // True once the lock is held; false when this user can take none (see above).
  bool Take();
  void Release();

  static const QString Table;

private:
  bool TableExists();
  // Creates the table; false when this user may not.
  bool CreateTable();
  // After a failed create of the table: whether another program's create has made it.
  bool TableCreatedElsewhere();
  // A row that another program's insert has committed: removed in a transaction of its own. False
  // when there is none (the row is another program's lock).
  bool RemoveCommittedRow();

  FbConnection* m_connection;
  int m_projektID;
  std::unique_ptr<FbTransaction> m_lock;
  std::unique_ptr<DeferredMessages> m_messages;
};

// The title of the progress window of a start that waits for the start lock (or for a database
// that another program creates), after `seconds`: short, as it is the window's title.
QString StructureWaitText(int seconds);

class TKqvIBCDef : public TKqvIBDef {
public:
  FbConnection* Connection() const { return m_connection; }
  void SetConnection(FbConnection* connection) { m_connection = connection; }
  FbTransaction* Transaction() const { return m_transaction; }
  void SetTransaction(FbTransaction* transaction) { m_transaction = transaction; }

  // What ConnectOrCreate attaches (and creates) with.
  FbConnectParams ConnectParams;
  // Takes database, user and password from a connection config file.
  void SetConnectParams(const TkqvIBConfigFile& config);

  // A failed run of a new local database removes its build file.
  TibDBOpenResult OpenAndUpgrade(IProgress* Book, TDateTime ExeDate, bool ErweiterteFehler) override;
  bool IsConnected() override;
  void Disconnect() override;
  // Exception "keine Transaction zugewiesen !" / "keine Connection zugewiesen !".
  void CheckComponents() override;
  // Attaches. A database file that does not exist is created (page size 4096, the model's
  // Charset): iboNewFile; a local one in the creation's private folder, attached there. A server
  // database that another program created at the same moment is attached: iboNone. A refused
  // login gives iboUserPassword, an unreachable server iboConfigError; every other error passes
  // on.
  TibDBOpenResult ConnectOrCreate() override;
  bool ReadUpdateRecord(const QString& Script, TDateTime& Datum, bool& TableExists) override;
  // Domains: only INTEGER, BIGINT and VARCHAR are ever widened (SMALLINT to INTEGER, INTEGER to
  // BIGINT, a shorter VARCHAR to the modelled size).
  bool FieldUnchanged(TkqvIBDefItem* Item) override;
  void ExecuteScriptBook(const QStringList& Script, IProgress* Book) override;
  void WriteUpdateRecord(const QStringList& Script, TDateTime Datum) override;
  // A database on a server: commits the structure transaction (it has only read) and takes the
  // StartLock on the engine's connection. An embedded database, or a user who can take no start
  // lock: false, nothing is locked.
  bool LockStructure() override;
  // Releases the StartLock.
  void UnlockStructure() override;
  // Detaches from a new local database's build file, moves it to the final name (mode 0600)
  // without ever replacing a file there, and attaches the final name. Raises Exception (German)
  // when the move fails.
  void NewDatabaseComplete() override;
  void GetOldItems(TIBTypen Was, const QString& aTableName, QStringList& Liste) override;

  // The name a new local database is built under: the final name with ".neu" appended.
  static QString NewDatabaseBuildPath(const QString& database);

private:
  void DiscardNewDatabase();
  // After a failed create of a server database: attaches to the file that another program has
  // just created, waiting while that program still creates it. False when there is no such file.
  bool AttachCreatedElsewhere();
  bool DomainUnchanged(const TDomainItem* domain);

  QPointer<FbConnection> m_connection;
  QPointer<FbTransaction> m_transaction;
  QString m_newDatabase; // build file of the new local database this run creates
  std::unique_ptr<StartLock> m_lock; // the start lock while it is taken
};

// The statement that lists the database's objects of one kind ("" for a kind without one).
QString ObjectNamesSQL(TIBTypen kind, const QString& tableName);

// Liste := the first column of every row of a query (upper-cased when asked).
void IBCQuToStrings(FbConnection* connection, FbTransaction* transaction, const QString& SQL, QStringList& Liste,
                    bool upper);

// Liste := the names of the objects of a kind; commits afterwards when the transaction was not
// active before.
void GetIBCObjectNames(FbConnection* connection, FbTransaction* transaction, QStringList& Liste, TIBTypen Kind,
                       const QString& TableName);

// Runs a script: statements end with ";" or, between "SET TERM ^;" and "SET TERM ;^", with "^";
// a line may hold several statements; "commit;" commits and the next statement starts the
// transaction again; a statement left without a terminator at the end is run too. Commits at
// the end. Book (may be nullptr) gets a run of the line count, a step after every line and its
// Stop however the script ends.
void ExecuteIBCScript(FbConnection* connection, FbTransaction* transaction, const QStringList& Script,
                      IProgress* Book);

} // namespace quendrel::base
