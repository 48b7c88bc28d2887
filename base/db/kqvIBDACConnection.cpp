/*
 * Holds a connection whose settings are copied from its config file object before each attach, and
 * the reports for failures of database work. UpdateParams does the copying for both Loaded and
 * DoConnect, so values changed in the config file object take effect at the next connect. The
 * error box reads the shared static text of LetztesIBDACStatement, which callers fill through the
 * returned reference.
 */
#include "base/db/kqvIBDACConnection.h"

#include "base/core/Exceptions.h"
#include "base/core/UiServices.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

namespace quendrel::base {

TkqvIBCConnection::TkqvIBCConnection(QObject* parent) : FbConnection(parent) {}

void TkqvIBCConnection::Loaded() {
  // Cleared before UpdateParams, which would otherwise call the handler and let it replace the
  // database name.
  if (m_configFile.CommandParameter())
    OnChangeDatabaseName = nullptr;
  UpdateParams();
}

void TkqvIBCConnection::UpdateParams() {
  if (m_configFile.Options & cfoNotConfigFile)
    return;
  // LoadFromFile runs only when the cache is not to be used. If it fails, every field keeps its
  // earlier value and DoConnect attaches with those.
  if (!m_configFile.UseCache() && !m_configFile.LoadFromFile())
    return;
  ClientLibrary = m_configFile.LibraryName();
  if (OnChangeDatabaseName) {
    QString name = m_configFile.DBName;
    OnChangeDatabaseName(this, name);
    m_configFile.DBName = name;
  }
  Server = m_configFile.DBServer();
  Database = m_configFile.DBName;
  Port = m_configFile.DBPort();
  Charset = m_configFile.CharSet();
  // Without a user name in the config file both Username and Password stay as they are, even if
  // the file holds a password.
  if (!m_configFile.UserName().isEmpty()) {
    Username = m_configFile.UserName();
    if (!m_configFile.Password().isEmpty())
      Password = m_configFile.Password();
  }
}

void TkqvIBCConnection::DoConnect() {
  UpdateParams();
  FbConnectParams p;
  p.database = FbDatabaseText(Server, Port, Database);
  p.userName = Username;
  p.password = Password;
  p.charSet = ConnectionCharSet(Charset);
  Attach(p);
}

QString& LetztesIBDACStatement() {
  static QString text;
  return text;
}

namespace {

QString masked(const QString& line) {
  int eq = line.indexOf(QLatin1Char('='));
  // eq > 0 demands a name before the sign: "Password=abc" becomes "Password=*****".
  if (eq > 0 && line.left(eq).trimmed().contains(QLatin1String("password"), Qt::CaseInsensitive))
    return line.left(eq + 1) + QStringLiteral("*****");
  return line;
}

} // namespace

void BackupRestoreFehlerbericht(const FbBackupRestoreService& service, const std::exception& e, QStringList& lines,
                                QString& titel) {
  auto* backup = dynamic_cast<const FbBackupService*>(&service);
  auto* restore = dynamic_cast<const FbRestoreService*>(&service);
  // From here on, not a backup means a restore, so the code below dereferences restore unchecked.
  if (!backup && !restore)
    InternerFehler(QStringLiteral("ql7_fib"), QStringLiteral("TIBCBackupRestoreService unbekannt"));
  titel = backup ? QStringLiteral("Fehler beim Backup") : QStringLiteral("Fehler beim Restore");
  lines.clear();
  lines << titel + QStringLiteral(" mit folgenden Parametern:");
  for (const QString& p : service.Params)
    lines << masked(p);
  lines << QStringLiteral("Datenbank");
  if (backup)
    lines << backup->Database;
  else
    lines << restore->Database;
  lines << QStringLiteral("Sicherungsdatei");
  lines << service.BackupFile;
  if (restore) {
    lines << QStringLiteral("Restore Servername: ") + service.Server;
    lines << QStringLiteral("Restore Protocol: ") + QString::number(int(service.Protocol));
  }
  lines << QStringLiteral("Library : ") + service.ClientLibrary;
  lines << QString();
  lines << QStringLiteral("Fehlermeldung : ") + ExceptionText(e);
}

void IBCFehlerMeldung(const std::exception& e, const QString& text) {
  if (isEntwickler()) {
    FormatSQL(LetztesIBDACStatement());
    Ui().Beep();
  }
  FehlerMeldung(ExceptionText(e) + QLatin1Char('\r') + LetztesIBDACStatement() + QLatin1Char('\r') + text);
}

} // namespace quendrel::base
