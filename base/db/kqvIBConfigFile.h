#pragma once

// The connection config file and its settings object.
//
// The file holds lines "KEY=value". A key is found in the first line whose text before its first
// "=" equals the key without regard to case; nothing is trimmed, so "SERVER =x" and "#SERVER=x"
// match nothing. Keys: SERVER, DATABASE, INSTANCE, USER_NAME, PASSWORD, isKey, FIREBIRD
// (BACKUPDIR is read by the backup dialogs). A missing key reads as empty text.
//
// Firebird lookups on Linux: the instance folder is $FIREBIRD, else /etc/firebird/3.0 (one
// instance per installation, so every instance name gives the same folder); its firebird.conf
// gives RemoteServicePort; the client library is libfbclient.so.2 (linked; the name is reported).

#include <QString>
#include <QStringList>

#include <cstdint>

namespace quendrel::base {

enum TConfigFileOption : std::uint8_t {
  cfoApplicationDir = 1,
  cfoUseUser = 2,
  cfoUsePassword = 4,
  cfoNotConfigFile = 8,
  cfoCommandParameter = 16,
};
using TConfigFileOptions = std::uint8_t;

// The value of `key` by the config file's rule (see above); empty when no line matches.
QString ConfigFileValue(const QStringList& lines, const QString& key);

// Reads a text file as lines (DecodeText with the fallback Windows-1252, then SplitTextLines).
// False when the file cannot be read.
bool ReadTextLines(const QString& fileName, QStringList& lines);

// The instance folder, ending with "/"; empty when there is none.
QString GetFirebirdInstanceDir(const QString& instance);
// The client library: the program folder's libfbclient.so.2 when present, else the instance
// folder's lib/ when present, else the instance folder (the bare name without one).
QString GetFirebirdClientLibrary(const QString& instance);
// RemoteServicePort of the instance's firebird.conf; blanks around "=" are allowed there and
// "#" lines are comments. Empty for an empty instance name or a missing file or key.
QString GetFirebirdRemotePort(const QString& instance);
// The clear text of a scrambled PASSWORD value. Empty gives empty. Throws EConvertError for one
// or two characters and for a character that is not a hexadecimal digit.
QString UnscramblePassword(const QString& text);

class TkqvIBConfigFile {
public:
  TkqvIBConfigFile();

  TConfigFileOptions Options = cfoApplicationDir;
  QString ConfigFile;
  bool CreateDefaultFile = false;

  const QString& CharSet() const { return m_charSet; }
  void SetCharSet(const QString& value) { m_charSet = value.toUpper(); }

  QString DBName;
  const QString& DBServer() const { return m_dbServer; }
  const QString& DBPort() const { return m_dbPort; }
  const QString& UserName() const { return m_userName; }
  const QString& Password() const { return m_password; }
  const QString& LibraryName() const { return m_libraryName; }
  bool UseCache() const { return m_useCache; }

  // "server" or "server/port"; empty without a server.
  QString DBServer_URL() const;
  // "server[/port]:path", or the path alone without a server.
  QString DB_URL() const;

  // The file's full path as LoadFromFile reads it.
  QString FilePath() const;
  // True when the file (or the default lines) yielded at least one line. Throws EConvertError
  // for a broken scrambled password; the settings are then unchanged.
  bool LoadFromFile();
  void LoadFromList(const QStringList& lines);
  // Applies "-ibConf <name>" of the command line with cfoCommandParameter; true when it changed
  // ConfigFile.
  bool CommandParameter();
  // Writes "user_name", "lc_ctype" and "password" as "name=value" lines into `params`.
  void SetParams(QStringList& params) const;

  // The lines of a default file for this program.
  static QStringList DefaultLines();

private:
  QString m_charSet = QStringLiteral("UNICODE_FSS");
  QString m_dbServer, m_dbPort, m_userName, m_password, m_libraryName;
  bool m_useCache = false;
};

} // namespace quendrel::base
