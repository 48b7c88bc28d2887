#include "tests/support/db/TempDatabase.h"

#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace quendrel::test {

TempDatabase::TempDatabase(const QString& fileName)
    : m_connection(std::make_unique<base::FbConnection>()) {
  // The engine's threads must be gone before the process (and the leak check) ends.
  static const bool shutdownRegistered = std::atexit(base::FbShutdown) == 0;
  Q_UNUSED(shutdownRegistered);
  if (!m_dir.isValid())
    throw std::runtime_error("no temporary folder");
  m_path = m_dir.filePath(fileName);
  base::FbConnectParams p;
  p.database = m_path;
  m_connection->CreateDatabase(p, 8192, QStringLiteral("UNICODE_FSS"));
  m_transaction = std::make_unique<base::FbTransaction>(m_connection.get());
}

TempDatabase::~TempDatabase() {
  m_transaction.reset();
  try {
    if (m_connection->IsConnected())
      m_connection->DropDatabase();
  } catch (...) {
    // The folder goes anyway.
  }
  m_connection.reset();
}

void TempDatabase::Exec(const QString& sql) {
  m_connection->ExecuteImmediate(sql);
}

QString TempDatabase::Value(const QString& sql) {
  return QueryValue(*m_connection, sql);
}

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

// The Firebird client keeps its character-set converters (iconv) for the life of the process.
// Sanitizer builds pick this up through every test that links the fixture.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfbclient.so\n";
}

// The embedded engine's threads may still be winding down when the process ends; the leak check's
// stop-the-world then crashes now and again ("Tracer caught signal 11"). Database tests therefore
// run with AddressSanitizer but without the exit-time leak check.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}
