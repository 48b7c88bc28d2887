#include "base/db/FbLockFolder.h"

#include "base/core/Exceptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace quendrel::base {

namespace {

constexpr QFileDevice::Permissions cNurBenutzer = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The path of a database file with links resolved, also before the file exists.
QString canonicalPath(const QString& databasePath) {
  const QFileInfo fi(databasePath);
  if (fi.exists())
    return fi.canonicalFilePath();
  const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return dir.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : dir + QLatin1Char('/') + fi.fileName();
}

QString baseFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && ::access(QFile::encodeName(runtime).constData(), W_OK | X_OK) == 0)
    return runtime;
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

// Creates `folder` and its missing parents readable by the user only.
bool makePrivate(const QString& folder) {
  QStringList missing;
  for (QString p = QDir::cleanPath(folder); !QFileInfo::exists(p); p = QFileInfo(p).path()) {
    if (QFileInfo(p).path() == p)
      break;
    missing.prepend(p);
  }
  for (const QString& p : missing)
    if (!QDir().mkdir(p, cNurBenutzer) && !QFileInfo(p).isDir())
      return false;
  return QFileInfo(folder).isDir();
}

// The engine of this process got its folder already (it reads FIREBIRD_LOCK once).
bool g_engineFolderDecided = false;

} // namespace

QString FbLockFolder::FolderFor(const QString& databasePath) {
  const QString path = canonicalPath(databasePath);
  const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return baseFolder() + QStringLiteral("/quendrel-firebird/") + QFileInfo(path).fileName() + QLatin1Char('-') +
         QString::fromLatin1(hash);
}

QString FbLockFolder::LockFileName() {
  return QStringLiteral("quendrel.lock");
}

namespace {
QString checkMark(const QString& folder) {
  return folder + QStringLiteral("/quendrel.pruefen");
}
} // namespace

bool FbLockFolder::CheckDue() const {
  return held() && QFileInfo::exists(checkMark(m_folder));
}

void FbLockFolder::CheckPassed() {
  if (held())
    QFile::remove(checkMark(m_folder));
}

int FbLockFolder::RemoveEngineFiles(const QString& folder) {
  int removed = 0;
  const QDir dir(folder);
  for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // The lock file, the helper files QLockFile makes beside it, the check mark.
    if (fi.fileName().startsWith(QLatin1String("quendrel")))
      continue;
    const bool ok = fi.isDir() && !fi.isSymLink() ? QDir(fi.absoluteFilePath()).removeRecursively()
                                                  : QFile::remove(fi.absoluteFilePath());
    if (ok)
      ++removed;
  }
  return removed;
}

FbLockFolder::FbLockFolder(const QString& databasePath) : m_folder(FolderFor(databasePath)) {
  if (!makePrivate(m_folder))
    throw Exception(QStringLiteral("Der Sperrordner der Datenbank\r%1\rkann nicht angelegt werden.").arg(m_folder));
  const QString lockPath = m_folder + QLatin1Char('/') + LockFileName();
  m_lock = std::make_unique<QLockFile>(lockPath);
  // Only the lock of a process that has ended is stale, however old a running one's is.
  m_lock->setStaleLockTime(0);
  const bool leftBehind = QFileInfo::exists(lockPath);
  if (!m_lock->tryLock(0)) {
    if (m_lock->error() == QLockFile::LockFailedError) {
      m_state = State::InUse;
      return;
    }
    throw Exception(QStringLiteral("Die Sperrdatei der Datenbank\r%1\rkann nicht angelegt werden.").arg(lockPath));
  }
  m_state = leftBehind ? State::TakenAfterKill : State::Taken;
  if (leftBehind) {
    QFile mark(checkMark(m_folder));
    if (!mark.open(QIODevice::WriteOnly))
      throw Exception(QStringLiteral("Im Sperrordner der Datenbank\r%1\rkann nicht geschrieben werden.").arg(m_folder));
  }
  if (g_engineFolderDecided)
    return;
  g_engineFolderDecided = true;
  if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
    return;
  // No other process of the program uses the folder: the engine files of an earlier run go, with
  // any mutex a dead process left locked in them, and the engine creates them anew.
  RemoveEngineFiles(m_folder);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(m_folder));
  m_engineFolder = true;
}

FbLockFolder::~FbLockFolder() {
  if (m_lock && held())
    m_lock->unlock();
}

} // namespace quendrel::base
