/*
 * Fills the connection parameters from the config file and attaches with them. Each Open that
 * finds no connection goes through ConnectParams and UpdateParams, so a changed file takes effect
 * at the next attach. When no file is used or it yields nothing, the public fields are used as
 * they stand.
 */
#include "base/db/kqvFIBDatabase.h"

#include "base/sys/kqv_dbtools.h"

namespace quendrel::base {

QString ConnectionCharSet(const QString& configCharSet) {
  return configCharSet.compare(QLatin1String("UNICODE_FSS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("UTF8")
                                                                                       : configCharSet;
}

TkqvFIBDatabase::TkqvFIBDatabase(QObject* parent) : FbConnection(parent) {}

void TkqvFIBDatabase::Loaded() {
  // The hook must go before UpdateParams, or it would still alter the path from the named file.
  if (m_configFile.CommandParameter())
    OnChangeDatabaseName = nullptr;
  UpdateParams();
}

void TkqvFIBDatabase::UpdateParams() {
  if ((m_configFile.Options & cfoNotConfigFile) || !m_configFile.LoadFromFile())
    return;
  LibraryName = m_configFile.LibraryName();
  if (OnChangeDatabaseName) {
    // The hook edits a copy, which is written back before DB_URL builds the full database text
    // from it.
    QString name = m_configFile.DBName;
    OnChangeDatabaseName(this, name);
    m_configFile.DBName = name;
  }
  DBName = m_configFile.DB_URL();
  ConnectCharSet = m_configFile.CharSet();
  // A file without a user name leaves both login fields alone; a user name without a password
  // replaces only the user.
  if (!m_configFile.UserName().isEmpty()) {
    ConnectUserName = m_configFile.UserName();
    if (!m_configFile.Password().isEmpty())
      ConnectPassword = m_configFile.Password();
  }
}

FbConnectParams TkqvFIBDatabase::ConnectParams() {
  UpdateParams();
  FbConnectParams p;
  p.database = DBName;
  p.userName = ConnectUserName;
  p.password = ConnectPassword;
  p.charSet = ConnectionCharSet(ConnectCharSet);
  return p;
}

bool TkqvFIBDatabase::Open(bool raiseExcept) {
  if (IsConnected())
    return true;
  const QString logFile = QStringLiteral("datenbank.open.log");
  WriteLogLine(logFile, QStringLiteral("Open: ") + m_configFile.ConfigFile, false);
  try {
    Attach(ConnectParams());
  } catch (const Exception&) {
    if (raiseExcept)
      throw;
    return false;
  }
  WriteLogLine(logFile, QStringLiteral("Datenbank geoeffnet"), false);
  return true;
}

} // namespace quendrel::base
