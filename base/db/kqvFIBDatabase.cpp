#include "base/db/kqvFIBDatabase.h"

#include "base/sys/kqv_dbtools.h"

namespace quendrel::base {

QString ConnectionCharSet(const QString& configCharSet) {
  return configCharSet.compare(QLatin1String("UNICODE_FSS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("UTF8")
                                                                                       : configCharSet;
}

TkqvFIBDatabase::TkqvFIBDatabase(QObject* parent) : FbConnection(parent) {}

void TkqvFIBDatabase::Loaded() {
  if (m_configFile.CommandParameter())
    OnChangeDatabaseName = nullptr;
  UpdateParams();
}

void TkqvFIBDatabase::UpdateParams() {
  if ((m_configFile.Options & cfoNotConfigFile) || !m_configFile.LoadFromFile())
    return;
  LibraryName = m_configFile.LibraryName();
  if (OnChangeDatabaseName) {
    QString name = m_configFile.DBName;
    OnChangeDatabaseName(this, name);
    m_configFile.DBName = name;
  }
  DBName = m_configFile.DB_URL();
  ConnectCharSet = m_configFile.CharSet();
  if (!m_configFile.UserName().isEmpty()) {
    ConnectUserName = m_configFile.UserName();
    if (!m_configFile.Password().isEmpty())
      ConnectPassword = m_configFile.Password();
  }
}

bool TkqvFIBDatabase::Open(bool raiseExcept) {
  if (IsConnected())
    return true;
  const QString logFile = QStringLiteral("datenbank.open.log");
  WriteLogLine(logFile, QStringLiteral("Open: ") + m_configFile.ConfigFile, false);
  try {
    UpdateParams();
    FbConnectParams p;
    p.database = DBName;
    p.userName = ConnectUserName;
    p.password = ConnectPassword;
    p.charSet = ConnectionCharSet(ConnectCharSet);
    // The main connection hosts the large writes of the program (the Datanorm import), whose
    // kill safety needs a large page cache (docs/transactions.md). The embedded engine sets a
    // database's cache, shared by the process's attachments, at the first attachment and does
    // not enlarge it for a later one; the start's structure check attaches and detaches before
    // this connection and keeps the engine's smaller cache, which sets up faster.
    p.pageBuffers = FbEmbeddedPageBuffers;
    Attach(p);
  } catch (const Exception&) {
    if (raiseExcept)
      throw;
    return false;
  }
  WriteLogLine(logFile, QStringLiteral("Datenbank geoeffnet"), false);
  return true;
}

} // namespace quendrel::base
