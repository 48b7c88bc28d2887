#pragma once

// The application's main connection: an FbConnection that takes its parameters from the
// connection config file before every Open (no login prompt, SQL dialect 3).

#include "base/db/FbConnection.h"
#include "base/db/kqvIBConfigFile.h"

#include <functional>

namespace quendrel::base {

// May change the database path read from the config file before it is used.
using TkqvChangeDatabaseNameEvent = std::function<void(QObject* sender, QString& databaseName)>;

// The connection character set sent for a config CharSet: UNICODE_FSS columns are read through UTF8.
QString ConnectionCharSet(const QString& configCharSet);

class TkqvFIBDatabase : public FbConnection {
  Q_OBJECT
public:
  explicit TkqvFIBDatabase(QObject* parent = nullptr);

  TkqvIBConfigFile& ConfigFile() { return m_configFile; }
  TkqvChangeDatabaseNameEvent OnChangeDatabaseName;
  int SQLDialect = 3;

  // Connect parameters as UpdateParams leaves them.
  QString DBName;
  QString LibraryName;
  QString ConnectUserName;
  QString ConnectPassword;
  QString ConnectCharSet = QStringLiteral("UNICODE_FSS");

  // After the owner has set ConfigFile and Options: "-ibConf" (then OnChangeDatabaseName is
  // cleared), then UpdateParams.
  void Loaded();
  void UpdateParams();
  // UpdateParams, then the parameters Open attaches with.
  FbConnectParams ConnectParams();
  // Nothing when connected. Otherwise writes "Open: <ConfigFile>" to the log "datenbank.open.log",
  // re-reads the file, attaches and logs "Datenbank geoeffnet" (no second line on failure). With
  // raiseExcept false a failure returns false instead of throwing.
  bool Open(bool raiseExcept = true);
  bool Connected() const { return IsConnected(); }
  void Close() { Detach(); }

private:
  TkqvIBConfigFile m_configFile;
};

} // namespace quendrel::base
