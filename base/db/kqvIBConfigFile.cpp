/*
 * Reads the connection settings from KEY=value lines, or from default lines when the file is
 * missing and may be created, and works out the Firebird port and client library from the
 * installation. CommandParameter may redirect ConfigFile and so has to run before LoadFromFile.
 * LoadFromFile finds the path, gathers the lines and passes them to LoadFromList, which stores the
 * values; the URL methods and SetParams then report what was stored.
 */
#include "base/db/kqvIBConfigFile.h"

#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/core/TextCase.h"
#include "base/db/FbConnection.h"
#include "base/sys/ql7_sys.h"
#include "base/text/TextDecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quendrel::base {

namespace {

const QString ClientLibraryName = QStringLiteral("libfbclient.so.2");

QString programDir() {
  return QCoreApplication::applicationDirPath();
}

QString withSlash(QString dir) {
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
    dir += QLatin1Char('/');
  return dir;
}

} // namespace

QString ConfigFileValue(const QStringList& lines, const QString& key) {
  for (const QString& line : lines) {
    // Only the first "=" splits the line, so "DATABASE=a=b" gives "a=b".
    int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
      continue;
    if (SameText(line.left(eq), key))
      return line.mid(eq + 1);
  }
  return QString();
}

bool ReadTextLines(const QString& fileName, QStringList& lines) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  lines = SplitTextLines(DecodeText(f.readAll(), "Windows-1252"));
  return true;
}

QString GetFirebirdInstanceDir(const QString& instance) {
  Q_UNUSED(instance);
  // The variable wins without a check that its folder exists; only the fallback is tested.
  QString dir = qEnvironmentVariable("FIREBIRD").trimmed();
  if (dir.isEmpty() && QFileInfo(QStringLiteral("/etc/firebird/3.0")).isDir())
    dir = QStringLiteral("/etc/firebird/3.0");
  return withSlash(dir);
}

QString GetFirebirdClientLibrary(const QString& instance) {
  QString own = QDir(programDir()).filePath(ClientLibraryName);
  if (QFileInfo::exists(own))
    return own;
  QString d = GetFirebirdInstanceDir(instance);
  if (!d.isEmpty() && QFileInfo(d + QStringLiteral("lib")).isDir())
    return d + QStringLiteral("lib/") + ClientLibraryName;
  return d + ClientLibraryName;
}

QString GetFirebirdRemotePort(const QString& instance) {
  if (instance.trimmed().isEmpty())
    return QString();
  QString d = GetFirebirdInstanceDir(instance);
  QStringList lines;
  if (d.isEmpty() || !ReadTextLines(d + QStringLiteral("firebird.conf"), lines))
    return QString();
  for (const QString& raw : lines) {
    QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('#')))
      continue;
    int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
      continue;
    // Unlike in ConfigFileValue, both sides are trimmed: "RemoteServicePort = 3051" gives "3051".
    if (SameText(line.left(eq).trimmed(), QStringLiteral("RemoteServicePort")))
      return line.mid(eq + 1).trimmed();
  }
  return QString();
}

// Each pair of hexadecimal digits is one byte. The first byte only starts the chain; each later
// one is XORed with the next key character and then reduced by the scrambled byte before it, so a
// wrong byte spoils its own character and the following one. A text of 6 digits gives 2
// characters.
QString UnscramblePassword(const QString& text) {
  if (text.isEmpty())
    return QString();
  auto hex = [&text](qsizetype pos, qsizetype len) {
    bool ok = false;
    int v = text.mid(pos, len).toInt(&ok, 16);
    QString part = text.mid(pos, len);
    // toInt alone would also accept a sign, reading "+5" as 5, so every character is checked.
    for (QChar c : part)
      if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))))
        ok = false;
    if (!ok)
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Integerwert").arg(QLatin1Char('$') + part));
    return v;
  };
  if (text.size() <= 2)
    throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges verschlüsseltes Kennwort").arg(text));
  static const char key[] = "Wd4pRz8Nm2x";
  int p = hex(0, 2);
  QString result;
  int k = 0;
  // 1-based positions 3, 5, 7, ... while less than the length.
  for (qsizetype pos = 3; pos < text.size(); pos += 2) {
    int v = hex(pos - 1, 2);
    int c = v ^ int(key[k]);
    k = (k + 1) % 11;
    // Undoes an addition that wraps at 255: c 100 and p 30 give 70, c 10 and p 250 give 15, and
    // equal values give 255 rather than 0.
    int code = c > p ? c - p : c + 255 - p;
    result += QChar(code);
    p = v;
  }
  return result;
}

TkqvIBConfigFile::TkqvIBConfigFile() = default;

QString TkqvIBConfigFile::DBServer_URL() const {
  // The database text of an empty path, without the ":" before the path.
  return m_dbServer.isEmpty() ? QString() : FbDatabaseText(m_dbServer, m_dbPort, QString()).chopped(1);
}

QString TkqvIBConfigFile::DB_URL() const {
  return FbDatabaseText(m_dbServer, m_dbPort, DBName);
}

QString TkqvIBConfigFile::FilePath() const {
  // Without the program folder option the path may hold environment variables. With it only the
  // file name counts, so "conf/a.ibconf" is looked for as "a.ibconf" beside the program.
  if (!(Options & cfoApplicationDir))
    return ExpandEnvVars(ConfigFile.trimmed());
  return QDir(programDir()).filePath(QFileInfo(ConfigFile.trimmed()).fileName());
}

QStringList TkqvIBConfigFile::DefaultLines() {
  QFileInfo exe(QCoreApplication::applicationFilePath());
  QString db = exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".fdb");
  // When the library is not found the key is written as "#Firebird", which no lookup matches, so
  // LoadFromList falls back to the bare library name.
  bool haveLibrary = QFileInfo::exists(GetFirebirdClientLibrary(QString()));
  return {QStringLiteral("SERVER=127.0.0.1"),
          QStringLiteral("#Instance=kqv"),
          QStringLiteral("DATABASE=") + db,
          QStringLiteral("USER_NAME=sysdba"),
          QStringLiteral("PASSWORD=vendolank"),
          QString(haveLibrary ? "Firebird" : "#Firebird") + QStringLiteral("=JA")};
}

bool TkqvIBConfigFile::LoadFromFile() {
  if (ConfigFile.trimmed().isEmpty())
    return false;
  QString path = FilePath();
  QStringList lines;
  // A file that exists but cannot be read leaves `lines` empty and ends in false below; the
  // defaults do not take its place.
  if (QFileInfo::exists(path)) {
    ReadTextLines(path, lines);
  } else if (CreateDefaultFile) {
    // The defaults apply to this load even when the folder is missing or the file cannot be
    // written.
    lines = DefaultLines();
    QFileInfo fi(path);
    if (fi.absoluteDir().exists()) {
      // The file holds the password: readable by the user only.
      QFile f(path);
      if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        f.write(lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n");
    }
  }
  if (lines.isEmpty())
    return false;
  try {
    LoadFromList(lines);
  } catch (const EConvertError& e) {
    // Only the scrambled password can fail: say which file and which line, and the way out.
    throw EConvertError(QStringLiteral("Das Kennwort (PASSWORD=) in der Datei\r") + path +
                        QStringLiteral("\rlässt sich nicht entschlüsseln (isKey=ja sagt, es sei verschlüsselt).\r"
                                       "Tragen Sie es verschlüsselt neu ein, oder tragen Sie es im Klartext ein und "
                                       "löschen Sie die Zeile isKey=ja.\r\r") +
                        e.message());
  }
  // LoadFromList has just set this to true; it stays so only when the lines were handed over
  // directly.
  m_useCache = false;
  return true;
}

void TkqvIBConfigFile::LoadFromList(const QStringList& lines) {
  // Everything that can fail is read first, so a broken password changes nothing.
  QString userName, password = m_password;
  // Without cfoUseUser both name and password end up empty. With it but without cfoUsePassword,
  // the password held before is kept.
  if (Options & cfoUseUser) {
    userName = ConfigFileValue(lines, QStringLiteral("USER_NAME"));
    if (Options & cfoUsePassword) {
      password = ConfigFileValue(lines, QStringLiteral("PASSWORD"));
      if (ConfigFileValue(lines, QStringLiteral("isKey")).toLower() == QLatin1String("ja"))
        password = UnscramblePassword(password);
    }
  } else {
    password.clear();
  }
  m_dbServer = ConfigFileValue(lines, QStringLiteral("SERVER"));
  DBName = ConfigFileValue(lines, QStringLiteral("DATABASE"));
  const QString instance = ConfigFileValue(lines, QStringLiteral("INSTANCE"));
  m_dbPort = GetFirebirdRemotePort(instance);
  m_userName = userName;
  m_password = password;
  if (ConfigFileValue(lines, QStringLiteral("FIREBIRD")).toUpper() == QLatin1String("JA"))
    m_libraryName = GetFirebirdClientLibrary(instance);
  else
    m_libraryName = ClientLibraryName;
  m_useCache = true;
}

bool TkqvIBConfigFile::CommandParameter() {
  if (!(Options & cfoCommandParameter) || ConfigFile.isEmpty())
    return false;
  const QStringList& args = StartParameters();
  // The bound skips a last argument that has no name after it.
  for (qsizetype i = 0; i + 1 < args.size(); ++i) {
    if (SameText(args.at(i), QStringLiteral("-ibConf"))) {
      QFileInfo named(args.at(i + 1));
      QString folder = QFileInfo(ConfigFile).path();
      QString name = args.at(i + 1);
      if (!named.suffix().isEmpty())
        name.chop(named.suffix().size() + 1);
      name += QStringLiteral(".ibconf");
      // Keeps the folder of the configured file: "conf/app.ibconf" with the argument "test.old"
      // becomes "conf/test.ibconf". A bare file name stays bare instead of gaining "./".
      ConfigFile = (folder == QLatin1String(".") && !ConfigFile.startsWith(QLatin1String("./")))
                       ? name
                       : QDir(folder).filePath(name);
      return true;
    }
  }
  return false;
}

void TkqvIBConfigFile::SetParams(QStringList& params) const {
  auto put = [&params](const QString& name, const QString& value) {
    // The first line with this name, in upper or lower case, is rewritten in place; otherwise one
    // is appended, so repeated calls add no duplicates.
    for (QString& line : params)
      if (SameText(line.section(QLatin1Char('='), 0, 0), name)) {
        line = name + QLatin1Char('=') + value;
        return;
      }
    params << name + QLatin1Char('=') + value;
  };
  put(QStringLiteral("user_name"), m_userName);
  put(QStringLiteral("lc_ctype"), m_charSet);
  put(QStringLiteral("password"), m_password);
}

} // namespace quendrel::base
