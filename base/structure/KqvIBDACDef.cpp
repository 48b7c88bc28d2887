#include "base/structure/KqvIBDACDef.h"

#include "base/core/Exceptions.h"
#include "base/core/Progress.h"
#include "base/core/TextCase.h"
#include "base/core/UiServices.h"
#include "base/db/FbQuery.h"
#include "base/db/kqvIBConfigFile.h"
#include "base/db/kqvIBDACConnection.h"
#include "base/sys/kqv_dbtools.h"
#include "base/sys/ql7_sys.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

namespace quendrel::base {

namespace {

QString Quoted(const QString& text) {
  QString result = text;
  return result.replace(u'\'', QLatin1String("''"));
}

QString TrimRight(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && text.at(end - 1).unicode() <= 32)
    --end;
  return text.left(end);
}

// Upper-cased, trimmed, runs of blanks reduced to one.
QString Simplified(const QString& text) {
  return UpperCase(text).simplified();
}

bool IsLocalDatabase(const QString& database) {
  if (database.startsWith(u'/'))
    return true;
  const qsizetype colon = database.indexOf(u':');
  return colon < 0 || (colon == 1 && database.at(0).isLetter());
}

// Firebird reports a file it cannot open (335544344) alike for a missing file, a file without
// permission and a locked one; only a missing file may be created.
bool DatabaseFileMissing(const QString& database, const EFbError& error) {
  if (IsLocalDatabase(database))
    return !QFileInfo::exists(database);
  const QString message = error.serverMessage();
  return message.contains(QLatin1String("No such file or directory"), Qt::CaseInsensitive) ||
         message.contains(QLatin1String("cannot find the file"), Qt::CaseInsensitive);
}

// An error that another program's structure work at the same moment causes: a conflict on a
// lock or a row, or an object in use. The try is repeated.
bool OtherProgramAtWork(const EFbError& e) {
  for (ISC_STATUS code : {isc_deadlock, isc_lock_conflict, isc_lock_timeout, isc_update_conflict, isc_obj_in_use,
                          isc_unique_key_violation, isc_no_dup})
    if (e.hasCode(code))
      return true;
  return false;
}

// A line in the structure engine's log of its runs (TKqvIBDef::Log writes the same file).
void OpenLog(const QString& text) {
  WriteLogLine(QStringLiteral("datenbank.open.log"), text);
}

// A wait made of tries, shown from its start: after the first failed try a progress run on
// Progress() whose title counts the seconds, a step after each try (the progress window's elapsed
// time goes on with it). Its cancel (the user's "Abbruch"; the program's progress counts SIGTERM
// and SIGINT as one) ends the start with EProgrammEnde(1): nothing is held while it waits, so
// nothing is left half done. The run ends with the wait; the log names what was waited for.
class StructureWait {
public:
  explicit StructureWait(QString database) : m_database(std::move(database)) {}
  StructureWait(const StructureWait&) = delete;
  StructureWait& operator=(const StructureWait&) = delete;

  // The count starts at the first failed try: it shows 0 however long that try took.
  void Pause() {
    if (!m_run) {
      m_timer.start();
      OpenLog(QStringLiteral("Warten auf einen anderen Arbeitsplatz, der die Datenbank %1 anlegt oder anpasst")
                  .arg(m_database));
      m_run.emplace(0, StructureWaitText(0));
      m_shown = 0;
    } else if (const int seconds = int(m_timer.elapsed() / 1000); seconds != m_shown) {
      m_run->SetText(StructureWaitText(seconds));
      m_shown = seconds;
    }
    m_run->Step();
    Ui().ProcessEvents();
    if (m_run->Cancelled()) {
      OpenLog(QStringLiteral("Warten auf einen anderen Arbeitsplatz abgebrochen nach %1 Sekunden")
                  .arg(m_timer.elapsed() / 1000));
      throw EProgrammEnde(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

private:
  QString m_database;
  QElapsedTimer m_timer;
  std::optional<ProgressRun> m_run;
  int m_shown = -1;
};

void RollbackQuietly(FbTransaction& transaction) {
  try {
    if (transaction.InTransaction())
      transaction.Rollback();
  } catch (...) {
    // A transaction that cannot roll back ends with its attachment; the error that led here counts.
  }
}

// Every statement the back end runs goes through here first, so that the IBDAC error box shows
// the one that failed.
const QString& Statement(const QString& sql) {
  LetztesIBDACStatement() = sql;
  return sql;
}

bool RelationExists(FbConnection* connection, FbTransaction* transaction, const QString& name) {
  FbQuery query(connection, transaction);
  query.SetSQL(Statement(QStringLiteral("select 1 from RDB$RELATIONS where RDB$RELATION_NAME = '%1'").arg(Quoted(name))));
  query.ExecQuery();
  const bool found = !query.Eof();
  query.Close();
  return found;
}

void ExecuteStatement(FbConnection* connection, FbTransaction* transaction, const QString& sql) {
  Statement(sql);
  if (Simplified(sql) == QLatin1String("COMMIT") || Simplified(sql) == QLatin1String("COMMIT WORK")) {
    // The structure transaction itself commits; the next statement starts it again.
    if (transaction->InTransaction())
      transaction->Commit();
    return;
  }
  Q_UNUSED(connection);
  transaction->EnsureActive();
  // Inside the structure transaction, so a failure rolls back to the last "commit;".
  transaction->ExecuteImmediate(sql);
}

[[noreturn]] void ScriptStatementFailed(FbTransaction* transaction, const QString& message, const QString& sql) {
  try {
    if (transaction->InTransaction())
      transaction->Rollback();
  } catch (...) {
    // The run ends here anyway; the statement's own error is the one to show.
  }
  FehlerMeldung(message);
  FehlerMeldung(sql.left(50));
  Abort();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Routines

QString ObjectNamesSQL(TIBTypen kind, const QString& tableName) {
  const char* table = nullptr;
  const char* column = nullptr;
  const char* condition = nullptr;
  const char* systemFlag = "rdb$system_flag is null or rdb$system_flag=0";
  switch (kind) {
  case TIBTypen::itGenerator: table = "GENERATORS"; column = "GENERATOR_NAME"; condition = systemFlag; break;
  case TIBTypen::itDomain: table = "FIELDS"; column = "FIELD_NAME"; condition = systemFlag; break;
  case TIBTypen::itProcedure: table = "PROCEDURES"; column = "PROCEDURE_NAME"; break;
  case TIBTypen::itTable:
    table = "RELATIONS"; column = "RELATION_NAME"; condition = "RDB$VIEW_BLR is NULL and RDB$SYSTEM_FLAG = 0";
    break;
  case TIBTypen::itField: table = "RELATION_FIELDS"; column = "FIELD_NAME"; condition = "RDB$RELATION_NAME = '%1'"; break;
  case TIBTypen::itIndex: table = "INDICES"; column = "INDEX_NAME"; condition = "RDB$RELATION_NAME = '%1'"; break;
  case TIBTypen::itForeignKey:
    table = "RELATION_CONSTRAINTS"; column = "CONSTRAINT_NAME";
    condition = "RDB$CONSTRAINT_TYPE='FOREIGN KEY' and RDB$RELATION_NAME='%1'";
    break;
  case TIBTypen::itTrigger:
    table = "TRIGGERS"; column = "TRIGGER_NAME"; condition = "RDB$SYSTEM_FLAG=0 and RDB$RELATION_NAME = '%1'";
    break;
  case TIBTypen::itException: table = "EXCEPTIONS"; column = "EXCEPTION_NAME"; break;
  case TIBTypen::itExternal: table = "FUNCTIONS"; column = "FUNCTION_NAME"; break;
  case TIBTypen::itUser: return QString();
  case TIBTypen::itView:
    table = "RELATIONS"; column = "RELATION_NAME"; condition = "RDB$VIEW_BLR is not NULL and RDB$SYSTEM_FLAG = 0";
    break;
  case TIBTypen::itDBTrigger:
    table = "TRIGGERS"; column = "TRIGGER_NAME"; condition = "RDB$SYSTEM_FLAG=0 and RDB$RELATION_NAME is null";
    break;
  }
  QString sql = QStringLiteral("select RDB$%1 from RDB$%2").arg(QLatin1String(column), QLatin1String(table));
  if (condition) {
    QString where = QLatin1String(condition);
    if (where.contains(QLatin1String("%1")))
      where = where.arg(Quoted(tableName));
    sql += QLatin1String(" where ") + where;
  }
  return sql + QLatin1String(" order by 1");
}

void IBCQuToStrings(FbConnection* connection, FbTransaction* transaction, const QString& SQL, QStringList& Liste,
                    bool upper) {
  Liste.clear();
  FbQuery query(connection, transaction);
  query.SetSQL(Statement(SQL));
  query.ExecQuery();
  int column = 0;
  if (query.FieldCount() > 1 && SameText(query.Field(0).Name(), QStringLiteral("ID")))
    column = 1;
  while (!query.Eof()) {
    const QString text = query.Field(column).AsString().trimmed();
    Liste << (upper ? UpperCase(text) : text);
    query.Next();
  }
  query.Close();
}

void GetIBCObjectNames(FbConnection* connection, FbTransaction* transaction, QStringList& Liste, TIBTypen Kind,
                       const QString& TableName) {
  Liste.clear();
  if (!transaction || !connection || !connection->IsConnected())
    return;
  const QString sql = ObjectNamesSQL(Kind, TableName);
  if (sql.isEmpty())
    return;
  const bool wasActive = transaction->InTransaction();
  IBCQuToStrings(connection, transaction, sql, Liste, true);
  if (!wasActive && transaction->InTransaction())
    transaction->Commit();
}

void ExecuteIBCScript(FbConnection* connection, FbTransaction* transaction, const QStringList& Script,
                      IProgress* Book) {
  std::optional<ProgressRun> progress;
  if (Book)
    progress.emplace(*Book, static_cast<int>(Script.size()));
  QString terminator = QStringLiteral(";");
  QStringList buffer;
  auto run = [&] {
    const QString sql = buffer.join(QLatin1String("\r\n"));
    buffer.clear();
    if (sql.trimmed().isEmpty())
      return;
    try {
      ExecuteStatement(connection, transaction, sql);
    } catch (const EFbError& e) {
      ScriptStatementFailed(transaction, e.serverMessage(), sql);
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      // Any other failure ends the run as well: the structure must not be recorded as updated.
      ScriptStatementFailed(transaction, QString::fromUtf8(e.what()), sql);
    }
  };
  for (const QString& line : Script) {
    QString text = TrimRight(line);
    while (!text.isEmpty()) {
      const qsizetype pos = text.indexOf(terminator);
      if (pos < 0) {
        buffer << text;
        text.clear();
        continue;
      }
      if (pos > 0)
        buffer << text.left(pos);
      const QString whole = Simplified(text);
      if (whole == QLatin1String("SET TERM ^;")) {
        buffer.clear();
        terminator = QStringLiteral("^");
      } else if (whole == QLatin1String("SET TERM ;^")) {
        buffer.clear();
        terminator = QStringLiteral(";");
      } else {
        run();
      }
      text = text.mid(pos + 1);
    }
    if (progress)
      progress->Step();
  }
  // A last statement without its terminator is run rather than silently dropped.
  run();
  if (transaction->InTransaction())
    transaction->Commit();
}

// ---------------------------------------------------------------------------------------------
// TKqvIBCDef

void TKqvIBCDef::SetConnectParams(const TkqvIBConfigFile& config) {
  ConnectParams.database = config.DB_URL();
  ConnectParams.userName = config.UserName();
  ConnectParams.password = config.Password();
}

QString TKqvIBCDef::NewDatabaseBuildPath(const QString& database) {
  return database + QStringLiteral(".neu");
}

TibDBOpenResult TKqvIBCDef::OpenAndUpgrade(IProgress* Book, TDateTime ExeDate, bool ErweiterteFehler) {
  m_newDatabase.clear();
  try {
    return TKqvIBDef::OpenAndUpgrade(Book, ExeDate, ErweiterteFehler);
  } catch (...) {
    DiscardNewDatabase();
    throw;
  }
}

void TKqvIBCDef::DiscardNewDatabase() {
  if (m_newDatabase.isEmpty())
    return;
  const QString build = std::exchange(m_newDatabase, QString());
  try {
    if (m_connection)
      m_connection->Detach();
  } catch (...) {
    // The run's own failure is the one reported; the file goes in any case.
  }
  // With its private folder (CreateDatabaseAside), unless it was made under the build name.
  if (build == NewDatabaseBuildPath(ConnectParams.database))
    QFile::remove(build);
  else
    PrivatVerwerfen(build);
}

void TKqvIBCDef::NewDatabaseComplete() {
  if (m_newDatabase.isEmpty())
    return;
  // The engine holds the file while it is attached; it moves closed, from its private folder
  // (mode 0600 then) or, where none could be made, from the build name beside the final one.
  m_connection->Detach();
  QString error;
  const bool moved = m_newDatabase == NewDatabaseBuildPath(ConnectParams.database)
                         ? OhneErsetzenVerschieben(m_newDatabase, ConnectParams.database, error)
                         : PrivatHinstellen(m_newDatabase, ConnectParams.database, error);
  if (!moved)
    throw Exception(QStringLiteral("Die neu angelegte Datenbank\r%1\rkann nicht in\r%2\rumbenannt werden: %3")
                        .arg(m_newDatabase, ConnectParams.database, error));
  m_newDatabase.clear();
  m_connection->Attach(ConnectParams);
}

bool TKqvIBCDef::IsConnected() {
  return m_connection && m_connection->IsConnected();
}

void TKqvIBCDef::Disconnect() {
  if (m_connection)
    m_connection->Detach();
}

void TKqvIBCDef::CheckComponents() {
  if (!m_transaction)
    throw Exception(QStringLiteral("keine Transaction zugewiesen !"));
  if (!m_connection)
    throw Exception(QStringLiteral("keine Connection zugewiesen !"));
  if (m_transaction->Connection() != m_connection && !m_transaction->InTransaction())
    m_transaction->SetConnection(m_connection);
}

TibDBOpenResult TKqvIBCDef::ConnectOrCreate() {
  CheckComponents();
  if (m_connection->IsConnected())
    return TibDBOpenResult::iboNone;
  // Only a full local path is surely the file itself; a bare name may be an alias of the
  // engine's databases.conf that names a file elsewhere.
  const bool local = IsLocalDatabase(ConnectParams.database) && ConnectParams.database.startsWith(u'/');
  // What an earlier run that was killed while it built the database left behind.
  const QString build = NewDatabaseBuildPath(ConnectParams.database);
  if (local && (QFileInfo::exists(build) || QFileInfo(build).isSymLink()))
    QFile::remove(build);
  try {
    m_connection->Attach(ConnectParams);
    return TibDBOpenResult::iboNone;
  } catch (const EFbError& e) {
    switch (e.gdscode()) {
    case fbcode::DatabaseMissing:
      if (!DatabaseFileMissing(ConnectParams.database, e))
        throw;
      // Outside the catch: the creation may fail with its own error.
      break;
    case fbcode::LoginRefused:
      return TibDBOpenResult::iboUserPassword;
    case fbcode::ServerNotFound:
      return TibDBOpenResult::iboConfigError;
    default:
      throw;
    }
  }
  if (!local) {
    try {
      m_connection->CreateDatabase(ConnectParams, 4096, Charset);
      return TibDBOpenResult::iboNewFile;
    } catch (const EFbError&) {
      // Another program may have created the file at the same moment.
      if (!AttachCreatedElsewhere())
        throw;
      return TibDBOpenResult::iboNone;
    }
  }
  if (QFileInfo::exists(build) || QFileInfo(build).isSymLink())
    throw Exception(QStringLiteral("Die unvollständige Datenbank\r%1\reines abgebrochenen Starts kann nicht gelöscht "
                                   "werden.")
                        .arg(build));
  // Built in the creation's private folder and moved to the final name once complete: the file is
  // opened for the build and again under its name, and moved once.
  FbConnectParams params = ConnectParams;
  params.database = build;
  m_newDatabase = m_connection->CreateDatabaseAside(params, 4096, Charset);
  return TibDBOpenResult::iboNewFile;
}

bool TKqvIBCDef::AttachCreatedElsewhere() {
  StructureWait wait(ConnectParams.database);
  // A file that the other program is still creating may refuse an attach for a moment.
  for (int tries = 1;; ++tries) {
    try {
      m_connection->Attach(ConnectParams);
      return true;
    } catch (const EFbError& e) {
      if (e.gdscode() == fbcode::DatabaseMissing && DatabaseFileMissing(ConnectParams.database, e))
        return false;
      if (!OtherProgramAtWork(e) && tries >= 50)
        throw;
    }
    wait.Pause();
  }
}

QString StructureWaitText(int seconds) {
  return QStringLiteral("Warten auf anderen Arbeitsplatz (%1 s)").arg(seconds);
}

const QString StartLock::Table = QStringLiteral("KQV$SPERRE");

StartLock::StartLock(FbConnection& aConnection, int aProjektID) : m_connection(&aConnection), m_projektID(aProjektID) {}

StartLock::~StartLock() {
  Release();
}

bool StartLock::TableExists() {
  return RelationExists(m_connection, m_lock.get(), Table);
}

bool StartLock::CreateTable() {
  try {
    m_lock->EnsureActive();
    m_lock->ExecuteImmediate(
        Statement(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL, CONSTRAINT PK_%1 PRIMARY KEY (ID))").arg(Table)));
    m_lock->ExecuteImmediate(Statement(QStringLiteral("GRANT ALL ON %1 TO PUBLIC").arg(Table)));
    m_lock->Commit();
    return true;
  } catch (const EFbError& e) {
    RollbackQuietly(*m_lock);
    // A create that lost against another program's finds the table made.
    if (TableCreatedElsewhere())
      return true;
    if (OtherProgramAtWork(e))
      throw;
    OpenLog(QStringLiteral("Startsperre: die Tabelle %1 fehlt und kann mit den Rechten des Benutzers %2 nicht "
                           "angelegt werden; der Start läuft ohne Sperre weiter (%3)")
                .arg(Table, m_connection->Params().userName, e.serverMessage().simplified()));
    return false;
  }
}

bool StartLock::TableCreatedElsewhere() {
  try {
    m_lock->Start();
    const bool exists = TableExists();
    m_lock->Rollback();
    return exists;
  } catch (const EFbError&) {
    RollbackQuietly(*m_lock);
    return false;
  }
}

bool StartLock::RemoveCommittedRow() {
  FbTransaction remove(m_connection);
  try {
    remove.Start();
    // A read-committed select sees a committed row only, never another program's lock.
    FbQuery query(m_connection, &remove);
    query.SetSQL(Statement(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = %2").arg(Table).arg(m_projektID)));
    query.ExecQuery();
    const bool committed = !query.Eof() && query.Field(0).AsInteger() > 0;
    query.Close();
    if (!committed) {
      remove.Rollback();
      return false;
    }
    remove.ExecuteImmediate(Statement(QStringLiteral("DELETE FROM %1 WHERE ID = %2").arg(Table).arg(m_projektID)));
    remove.Commit();
    OpenLog(QStringLiteral("Startsperre: eine gespeicherte Zeile der Tabelle %1 wurde entfernt").arg(Table));
    return true;
  } catch (const EFbError& e) {
    RollbackQuietly(remove);
    // Another program that removes the same row at the same moment is no reason to stop.
    if (OtherProgramAtWork(e))
      return false;
    throw Exception(QStringLiteral("In der Tabelle %1 der Datenbank\r%2\rsteht eine gespeicherte Zeile (ID = %3). Sie "
                                   "hält den Start aller Arbeitsplätze auf, und das Programm darf sie mit dem Benutzer "
                                   "%4 nicht entfernen:\r%5\r\rBitte lassen Sie den Verwalter der Datenbank die Zeile "
                                   "löschen (DELETE FROM %1; COMMIT;) und starten Sie das Programm erneut.")
                        .arg(Table, m_connection->Params().database)
                        .arg(m_projektID)
                        .arg(m_connection->Params().userName, e.serverMessage().simplified()));
  }
}

bool StartLock::Take() {
  Release();
  m_lock = std::make_unique<FbTransaction>(m_connection);
  StructureWait wait(m_connection->Params().database);
  // The first try fails at once on a held lock, so the wait shows from its start; the later ones
  // wait a second each inside the server.
  m_lock->SetLockTimeout(0);
  for (;;) {
    bool inserting = false;
    try {
      m_lock->EnsureActive();
      if (!TableExists() && !CreateTable()) {
        Release();
        return false;
      }
      m_lock->EnsureActive();
      inserting = true;
      // Waits (a second at a time) while another program's transaction holds the row.
      m_lock->ExecuteImmediate(Statement(QStringLiteral("INSERT INTO %1 (ID) VALUES (%2)").arg(Table).arg(m_projektID)));
      m_messages = std::make_unique<DeferredMessages>();
      return true;
    } catch (const EFbError& e) {
      RollbackQuietly(*m_lock);
      if (e.hasCode(isc_no_priv)) {
        OpenLog(QStringLiteral("Startsperre: der Benutzer %1 darf die Tabelle %2 nicht schreiben; der Start läuft "
                               "ohne Sperre weiter")
                    .arg(m_connection->Params().userName, Table));
        Release();
        return false;
      }
      // A lock is never committed: a row the insert meets that a read-committed select sees is one
      // that stays. (A create of the table that loses against another program's fails alike.)
      if (inserting && (e.hasCode(isc_unique_key_violation) || e.hasCode(isc_no_dup)) && RemoveCommittedRow())
        continue;
      if (!OtherProgramAtWork(e))
        throw;
    }
    wait.Pause();
    m_lock->SetLockTimeout(1);
  }
}

void StartLock::Release() {
  if (m_lock) {
    RollbackQuietly(*m_lock);
    m_lock.reset();
  }
  // Shown once nothing is held any more.
  m_messages.reset();
}

bool TKqvIBCDef::LockStructure() {
  if (IsLocalDatabase(ConnectParams.database))
    return false;
  CheckComponents();
  // The structure transaction has only read so far; what it reads next comes after the wait.
  if (m_transaction->InTransaction())
    m_transaction->Commit();
  m_lock = std::make_unique<StartLock>(*m_connection, ProjektID);
  if (m_lock->Take())
    return true;
  m_lock.reset();
  return false;
}

void TKqvIBCDef::UnlockStructure() {
  m_lock.reset();
}


bool TKqvIBCDef::ReadUpdateRecord(const QString& Script, TDateTime& Datum, bool& TableExists) {
  // Only a missing table means "never recorded"; every other error passes on.
  if (!RelationExists(m_connection, m_transaction, QStringLiteral("KQV$UPDATE"))) {
    TableExists = false;
    return true;
  }
  FbQuery query(m_connection, m_transaction);
  query.SetSQL(Statement(QStringLiteral("select ID,DATUM,SQL from KQV$UPDATE where ID=%1").arg(ProjektID)));
  query.ExecQuery();
  bool differs = true;
  if (!query.Eof()) {
    differs = query.FieldByName(QStringLiteral("SQL")).AsString() != Script;
    Datum = query.FieldByName(QStringLiteral("DATUM")).AsDateTime();
  }
  query.Close();
  return differs;
}

void TKqvIBCDef::WriteUpdateRecord(const QStringList& Script, TDateTime Datum) {
  bool exists = false;
  {
    FbQuery query(m_connection, m_transaction);
    query.SetSQL(Statement(QStringLiteral("select ID,DATUM,SQL from KQV$UPDATE where ID=%1").arg(ProjektID)));
    query.ExecQuery();
    exists = !query.Eof();
    query.Close();
  }
  FbQuery write(m_connection, m_transaction);
  write.SetSQL(Statement(exists ? QStringLiteral("UPDATE KQV$UPDATE SET DATUM = :DATUM,SQL = :SQL WHERE ID = :ID")
                                : QStringLiteral("INSERT INTO KQV$UPDATE(ID,DATUM,SQL) VALUES(:ID,:DATUM,:SQL)")));
  write.ParamByName(QStringLiteral("ID")).SetInteger(ProjektID);
  write.ParamByName(QStringLiteral("DATUM")).SetDateTime(Datum);
  write.ParamByName(QStringLiteral("SQL")).SetString(ScriptText(Script));
  write.ExecQuery();
  if (m_transaction->InTransaction())
    m_transaction->Commit();
}

bool TKqvIBCDef::DomainUnchanged(const TDomainItem* domain) {
  const QString type = UpperCase(domain->DataType());
  if (type != QLatin1String("INTEGER") && type != QLatin1String("VARCHAR") && type != QLatin1String("BIGINT"))
    return true;
  FbQuery query(m_connection, m_transaction);
  query.SetSQL(Statement(QStringLiteral("SELECT RDB$FIELD_NAME,RDB$FIELD_LENGTH,RDB$FIELD_SCALE,RDB$FIELD_TYPE,"
                                        "RDB$FIELD_SUB_TYPE,RDB$SEGMENT_LENGTH,RDB$CHARACTER_LENGTH FROM RDB$FIELDS "
                                        "WHERE upper(RDB$FIELD_NAME) = '%1'")
                             .arg(Quoted(domain->SQLName()))));
  query.ExecQuery();
  bool unchanged = true;
  if (!query.Eof()) {
    const int fieldType = query.FieldByName(QStringLiteral("RDB$FIELD_TYPE")).AsInteger();
    if (type == QLatin1String("INTEGER"))
      unchanged = fieldType != 7;
    else if (type == QLatin1String("BIGINT"))
      unchanged = fieldType != 8;
    else
      unchanged = !(fieldType == 37 &&
                    query.FieldByName(QStringLiteral("RDB$CHARACTER_LENGTH")).AsInteger() < domain->Size());
  }
  query.Close();
  return unchanged;
}

bool TKqvIBCDef::FieldUnchanged(TkqvIBDefItem* Item) {
  if (Item->GetIBTypen() == TIBTypen::itDomain)
    return DomainUnchanged(static_cast<const TDomainItem*>(Item));
  return TKqvIBDef::FieldUnchanged(Item);
}

void TKqvIBCDef::ExecuteScriptBook(const QStringList& Script, IProgress* Book) {
  CheckComponents();
  ExecuteIBCScript(m_connection, m_transaction, Script, Book);
}

void TKqvIBCDef::GetOldItems(TIBTypen Was, const QString& aTableName, QStringList& Liste) {
  GetIBCObjectNames(m_connection, m_transaction, Liste, Was, aTableName);
}

} // namespace quendrel::base
