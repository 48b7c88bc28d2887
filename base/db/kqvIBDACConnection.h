#pragma once

// The structure engine's connection (parameters from the config file before every connect, no
// login prompt), the error report of a failed backup or restore, and the error box for its errors.

#include "base/db/FbConnection.h"
#include "base/db/FbService.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/db/kqvIBConfigFile.h"

#include <QStringList>

#include <exception>

namespace quendrel::base {

class TkqvIBCConnection : public FbConnection {
  Q_OBJECT
public:
  explicit TkqvIBCConnection(QObject* parent = nullptr);

  TkqvIBConfigFile& ConfigFile() { return m_configFile; }
  TkqvChangeDatabaseNameEvent OnChangeDatabaseName;
  bool LoginPrompt = false;

  QString ClientLibrary;
  QString Server;
  QString Database;
  QString Port;
  QString Username;
  QString Password;
  QString Charset = QStringLiteral("UNICODE_FSS");

  void Loaded();
  void UpdateParams();
  // UpdateParams, then attach to "Server[/Port]:Database" (or Database without a server).
  void DoConnect();
  void Connect() { DoConnect(); }
  bool Connected() const { return IsConnected(); }
  void Disconnect() { Detach(); }

private:
  TkqvIBConfigFile m_configFile;
};

// The last statement the error box shows; empty at start.
QString& LetztesIBDACStatement();

// Fills `lines` and `titel` with the report of a failed backup or restore; password values of
// the parameters are masked. Another service kind raises InternerFehler.
void BackupRestoreFehlerbericht(const FbBackupRestoreService& service, const std::exception& e, QStringList& lines,
                                QString& titel);

// Error box: the exception's message, the last statement and `text`; in developer mode the
// statement goes formatted to the clipboard first and a beep sounds.
void IBCFehlerMeldung(const std::exception& e, const QString& text);

} // namespace quendrel::base
