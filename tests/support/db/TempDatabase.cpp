/*
 * Gives each TempDatabase a Firebird file of its own by copying an empty template, which is built
 * once per build of the test program and stays on disk for later runs where the program's folder
 * can be written. The constructor gets the template, copies it into a temporary folder, attaches
 * and prepares a transaction; the destructor undoes this in reverse and reports handles the test
 * left open. The template has forced writes off, and only copies that ask for them get them
 * switched on. The remaining functions read single values, list open transactions and handle the
 * settings for tests against a server.
 */
#include "tests/support/db/TempDatabase.h"

#include "base/db/FbDatabaseLock.h"
#include "base/db/FbError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace quendrel::test {

namespace {

// An empty database as CreateDatabase leaves it.
void buildEmptyDatabase(const QString& path) {
  base::FbConnection c;
  base::FbConnectParams p;
  p.database = path;
  c.CreateDatabase(p, 8192, QStringLiteral("UNICODE_FSS"));
  // No attachment may be left when this function returns, since the caller renames the file and
  // later copies it as plain bytes.
  c.Detach();
  SetForcedWrites(path, ForcedWrites::Off);
}

} // namespace

TempDatabase::TempDatabase(const QString& fileName, ForcedWrites forcedWrites)
    : m_connection(std::make_unique<base::FbConnection>()) {
  // The engine's threads must be gone before the process (and the leak check) ends.
  static const bool shutdownRegistered = std::atexit(base::FbShutdown) == 0;
  // The static registers the handler once per process, however many databases follow.
  Q_UNUSED(shutdownRegistered);
  if (!m_dir.isValid())
    throw std::runtime_error("no temporary folder");
  m_path = m_dir.filePath(fileName);
  CopyDatabase(CachedDatabase(QStringLiteral("leer"), buildEmptyDatabase), m_path, forcedWrites);
  base::FbConnectParams p;
  p.database = m_path;
  m_connection->Attach(p);
  m_transaction = std::make_unique<base::FbTransaction>(m_connection.get());
}

TempDatabase::~TempDatabase() {
  // The transaction refers to the connection, and once started it would be counted as open below,
  // so it goes first.
  m_transaction.reset();
  if (m_connection->IsConnected())
    reportOpenHandles();
  // An exception that left the destructor would terminate the whole test program.
  try {
    if (m_connection->IsConnected())
      m_connection->DropDatabase();
  } catch (...) {
    // The folder goes anyway.
  }
  m_connection.reset();
}

void TempDatabase::reportOpenHandles() {
  // The client library keeps statements and transactions in memory pools of its own, which the
  // leak check cannot see; the engine's monitoring tables can. Everything the test made on this
  // connection must be freed by now: only the statement and transaction of this question remain.
  QString open;
  try {
    // The answer is one text such as "2 1" for two statements and one transaction. IS DISTINCT
    // FROM also counts statements whose transaction id is NULL, which a plain <> would drop.
    open = QueryValue(*m_connection,
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM MON$STATEMENTS s WHERE s.MON$ATTACHMENT_ID = "
                                     "CURRENT_CONNECTION AND s.MON$TRANSACTION_ID IS DISTINCT FROM "
                                     "CURRENT_TRANSACTION) || ' ' || (SELECT COUNT(*) FROM MON$TRANSACTIONS t "
                                     "WHERE t.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND t.MON$TRANSACTION_ID "
                                     "<> CURRENT_TRANSACTION) FROM RDB$DATABASE"));
  } catch (const std::exception&) {
    return; // a test that broke the connection on purpose; nothing to count
  }
  const QStringList counts = open.split(QLatin1Char(' '));
  // An answer of another shape fails the test too; value() gives an empty text where a part is
  // absent.
  if (counts.size() != 2 || counts[0] != QLatin1String("0") || counts[1] != QLatin1String("0"))
    ADD_FAILURE() << "the test database's connection still has " << qPrintable(counts.value(0))
                  << " open statement(s) and " << qPrintable(counts.value(1)) << " open transaction(s)";
}

void TempDatabase::Exec(const QString& sql) {
  m_connection->ExecuteImmediate(sql);
}

// Runs in a transaction of its own, so changes not yet committed in another transaction do not
// show.
QString TempDatabase::Value(const QString& sql) {
  return QueryValue(*m_connection, sql);
}

// Looks in `known` first, then on disk, and builds only when both fail. The name alone is the key:
// a later call with another `build` gets the first file. The mutex is held during the build, so
// `build` must not call this function.
QString CachedDatabase(const QString& name, const std::function<void(const QString& path)>& build) {
  static std::mutex mutex;
  static QHash<QString, QString> known;
  const std::lock_guard<std::mutex> lock(mutex);
  if (const auto it = known.constFind(name); it != known.constEnd())
    return *it;

  const QFileInfo program(QCoreApplication::applicationFilePath());
  QString folder = program.absoluteFilePath() + QStringLiteral(".testdb");
  static QTemporaryDir ownFolder; // where the program's folder cannot be written
  // mkpath also succeeds for a folder that exists but is read-only, hence the second question. The
  // static fallback folder lasts until the process ends, so paths in `known` stay valid.
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isWritable()) {
    if (!ownFolder.isValid())
      throw std::runtime_error("no folder for the cached test database");
    folder = ownFolder.path();
  }
  // Size and modification time tie the file to one build of the program: 5000 bytes changed at
  // 1700000000000 give "leer-5000-1700000000000.fdb".
  const QString stem = name + QLatin1Char('-') + QString::number(program.size()) + QLatin1Char('-') +
                       QString::number(program.lastModified().toMSecsSinceEpoch());
  const QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".fdb");
  if (!QFileInfo::exists(path)) {
    // Test processes of the program that start together may each build the file: each builds
    // its own and renames it into place, which replaces the file whole.
    const QString partial =
        folder + QLatin1Char('/') + stem + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
    // A process that ended in mid-build may have left a file under the same process id.
    QFile::remove(partial);
    try {
      build(partial);
    } catch (...) {
      QFile::remove(partial);
      throw;
    }
    // QFile::rename would refuse a target that another process has put there meanwhile;
    // std::rename replaces it.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
      QFile::remove(partial);
      throw std::runtime_error("cached test database cannot be put in place");
    }
    // Files of earlier builds of the program go.
    const QFileInfoList old = QDir(folder).entryInfoList({name + QStringLiteral("-*.fdb")}, QDir::Files);
    // Partial files do not end in ".fdb", so another process's running build is not touched.
    for (const QFileInfo& f : old)
      if (f.absoluteFilePath() != path)
        QFile::remove(f.absoluteFilePath());
  }
  // Reached only on success, so a failed build is tried again at the next call.
  known.insert(name, path);
  return path;
}

void CopyDatabase(const QString& from, const QString& to, ForcedWrites forcedWrites) {
  // QFile::copy does not overwrite an existing file.
  QFile::remove(to);
  if (!QFile::copy(from, to))
    throw std::runtime_error("test database cannot be copied");
  QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
  // For Off nothing is done: the copy keeps the flag of `from`.
  if (forcedWrites == ForcedWrites::On)
    SetForcedWrites(to, ForcedWrites::On);
}

// The flag is stored in the database itself, and attaching with isc_dpb_force_write sets it, so an
// attach and a detach are enough.
void SetForcedWrites(const QString& path, ForcedWrites forcedWrites) {
  base::EnsureFirebirdLockFolder();
  base::FbDpb dpb;
  dpb.addString(isc_dpb_user_name, QByteArrayLiteral("SYSDBA"));
  // Keeps the attach to the embedded engine, so no server is involved.
  dpb.addString(isc_dpb_config, QByteArrayLiteral("Providers=Engine12"));
  dpb.addString(isc_dpb_utf8_filename, QByteArray());
  dpb.addInt(isc_dpb_force_write, forcedWrites == ForcedWrites::On ? 1 : 0);
  const QByteArray name = path.toUtf8();
  ISC_STATUS_ARRAY st;
  isc_db_handle h = 0;
  isc_attach_database(st, short(name.size()), name.constData(), &h, dpb.length(), dpb.data());
  // Checked before the detach, which overwrites `st`.
  base::FbCheck(st);
  isc_detach_database(st, &h);
  base::FbCheck(st);
}

// Gives the first field of the first row as text, or an empty text when there is no row.
QString QueryValue(base::FbConnection& connection, const QString& sql) {
  base::FbTransaction tr(&connection);
  base::FbQuery q(&connection, &tr);
  q.SetSQL(sql);
  q.ExecQuery();
  QString r = q.Eof() ? QString() : q.Field(0).AsString();
  q.Close();
  tr.Commit();
  return r;
}

QString OffeneTransaktionen(base::FbConnection& connection, bool readOnly) {
  // The monitoring tables show a snapshot taken at the first question of a transaction; a fresh
  // attachment sees the state as it is now.
  base::FbConnection frage;
  frage.Attach(connection.Params());
  // Counts the user attachments of the whole database, not just `connection`, and leaves out the
  // one asking.
  return QueryValue(frage, QStringLiteral("SELECT LIST(T.MON$TRANSACTION_ID, ',') FROM ("
                                          "SELECT T.MON$TRANSACTION_ID FROM MON$TRANSACTIONS T"
                                          " JOIN MON$ATTACHMENTS A ON A.MON$ATTACHMENT_ID=T.MON$ATTACHMENT_ID"
                                          " WHERE A.MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND A.MON$SYSTEM_FLAG=0"
                                          " AND T.MON$READ_ONLY=%1 ORDER BY T.MON$TRANSACTION_ID) T")
                                          .arg(readOnly ? 1 : 0));
}

ServerTestSettings ServerSettings() {
  ServerTestSettings s;
  const QString env = qEnvironmentVariable("QUENDREL_TEST_SERVER");
  for (const QString& part : env.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Splits at the first "=", so "password=a=b" gives "a=b"; a value cannot contain ";".
    int eq = part.indexOf(QLatin1Char('='));
    if (eq < 0)
      continue;
    QString key = part.left(eq).trimmed().toLower();
    QString value = part.mid(eq + 1).trimmed();
    if (key == QLatin1String("server")) s.server = value;
    else if (key == QLatin1String("port")) s.port = value;
    else if (key == QLatin1String("user")) s.user = value;
    else if (key == QLatin1String("password")) s.password = value;
    else if (key == QLatin1String("dir")) s.dir = value;
  }
  return s;
}

// The folder must exist; a config file already there is overwritten. Port and dir are not written.
QString WriteServerConfigFile(const ServerTestSettings& s, const QString& folder, const QString& database) {
  const QString conf = folder + QStringLiteral("/quendrel.IBConf");
  QFile f(conf);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("config file cannot be written");
  f.write(("SERVER=" + s.server + "\r\nDATABASE=" + database + "\r\nUSER_NAME=" + s.user + "\r\nPASSWORD=" +
           s.password + "\r\n")
              .toUtf8());
  return conf;
}

} // namespace quendrel::test
