#include "base/db/FbLockFolder.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrel::base {

namespace {

bool writableFolder(const QString& folder) {
  return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// The path of a database file with links resolved, also before the file exists.
QString canonicalPath(const QString& databasePath) {
  const QFileInfo fi(databasePath);
  if (fi.exists())
    return fi.canonicalFilePath();
  const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return dir.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : dir + QLatin1Char('/') + fi.fileName();
}

// "<file name>-<hash of the canonical path>": one name per database file.
QString hashedName(const QString& databasePath) {
  const QString path = canonicalPath(databasePath);
  const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QFileInfo(path).fileName() + QLatin1Char('-') + QString::fromLatin1(hash);
}

// Makes a created or removed entry of `folder` durable.
void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The engine of this process got its folder already (it reads FIREBIRD_LOCK once).
bool g_engineFolderDecided = false;

const char* const cEngineDefault = "/tmp/firebird";

} // namespace

QString FbRuntimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && writableFolder(runtime))
    return runtime;
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

QString FbEngineLockFolder() {
  if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
    return qEnvironmentVariable("FIREBIRD_LOCK");
  const QString engineDefault = QString::fromLatin1(cEngineDefault);
  // The engine creates its default folder itself when it can; it only fails when the folder
  // exists and belongs to someone else.
  if (::geteuid() == 0 || !QFileInfo::exists(engineDefault) || writableFolder(engineDefault))
    return engineDefault;
  return FbRuntimeFolder() + QStringLiteral("/firebird-%1").arg(::geteuid());
}

QString FbLockFolder::FolderFor(const QString& databasePath) {
  return FbRuntimeFolder() + QStringLiteral("/quendrel-firebird/") + hashedName(databasePath);
}

QString FbLockFolder::LockFileFor(const QString& databasePath) {
  const QString path = canonicalPath(databasePath);
  if (writableFolder(QFileInfo(path).path()))
    return path + QStringLiteral(".quendrel.lock");
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quendrel-sperren/") +
         hashedName(databasePath) + QStringLiteral(".quendrel.lock");
}

QString FbLockFolder::CheckMarkFor(const QString& databasePath) {
  QString mark = LockFileFor(databasePath);
  mark.chop(int(qstrlen(".lock")));
  return mark + QStringLiteral(".pruefen");
}

bool FbLockFolder::CheckDue() const {
  return held() && QFileInfo::exists(m_checkMark);
}

void FbLockFolder::CheckPassed() {
  if (held() && QFile::remove(m_checkMark))
    syncFolder(QFileInfo(m_checkMark).path());
}

QString FbLockFolder::CheckNote() const {
  QFile mark(m_checkMark);
  if (!CheckDue() || !mark.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromUtf8(mark.readAll()).trimmed();
}

void FbLockFolder::SetCheckNote(const QString& note) {
  if (!CheckDue())
    return;
  QFile mark(m_checkMark);
  if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    mark.write(note.toUtf8() + '\n');
    mark.flush();
    ::fsync(mark.handle());
  }
}

int FbLockFolder::RemoveEngineFiles(const QString& folder) {
  int removed = 0;
  const QDir dir(folder);
  for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // The program's own files (earlier versions kept their lock and mark here).
    if (fi.fileName().startsWith(QLatin1String("quendrel")))
      continue;
    const bool ok = fi.isDir() && !fi.isSymLink() ? QDir(fi.absoluteFilePath()).removeRecursively()
                                                  : QFile::remove(fi.absoluteFilePath());
    if (ok)
      ++removed;
  }
  return removed;
}

FbLockFolder::FbLockFolder(const QString& databasePath)
    : m_folder(FolderFor(databasePath)), m_lockFile(LockFileFor(databasePath)), m_checkMark(CheckMarkFor(databasePath)) {
  if (!PrivatenOrdnerAnlegen(m_folder))
    throw Exception(QStringLiteral("Der Sperrordner der Datenbank\r%1\rkann nicht angelegt werden.").arg(m_folder));
  const QString lockFolder = QFileInfo(m_lockFile).path();
  const auto cannotWrite = [this] {
    return Exception(QStringLiteral("Die Sperrdatei der Datenbank\r%1\rkann nicht angelegt werden.").arg(m_lockFile));
  };
  if (!PrivatenOrdnerAnlegen(lockFolder))
    throw cannotWrite();
  const bool created = !QFileInfo::exists(m_lockFile);
  m_fd = ::open(QFile::encodeName(m_lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (m_fd < 0)
    throw cannotWrite();
  if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error == EWOULDBLOCK)
      return; // InUse
    throw cannotWrite();
  }
  struct stat st {};
  // A run that ended cleanly left the file empty. Earlier versions kept their lock file and mark
  // in the engine's folder: a lock file left there is a run that did not end cleanly too.
  const QString oldLock = m_folder + QStringLiteral("/quendrel.lock");
  const QString oldMark = m_folder + QStringLiteral("/quendrel.pruefen");
  const bool leftBehind = (::fstat(m_fd, &st) == 0 && st.st_size > 0) || QFileInfo::exists(oldLock);
  m_state = leftBehind ? State::TakenAfterKill : State::Taken;
  if (leftBehind || QFileInfo::exists(oldMark)) {
    QFile mark(m_checkMark);
    if (!mark.open(QIODevice::WriteOnly)) {
      ::close(m_fd);
      m_fd = -1;
      m_state = State::InUse;
      throw Exception(QStringLiteral("Die Prüfmarke der Datenbank\r%1\rkann nicht geschrieben werden.").arg(m_checkMark));
    }
    mark.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ::fsync(mark.handle());
    mark.close();
    syncFolder(lockFolder);
  }
  QFile::remove(oldLock);
  QFile::remove(oldMark);
  // The file says that this process runs until the clean end empties it.
  const QByteArray running = QStringLiteral("%1 %2 %3\n")
                                 .arg(::getpid())
                                 .arg(QSysInfo::machineHostName(), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                                 .toUtf8();
  if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, running.constData(), size_t(running.size()), 0) != running.size() ||
      ::fsync(m_fd) != 0) {
    ::close(m_fd);
    m_fd = -1;
    m_state = State::InUse;
    throw cannotWrite();
  }
  if (created)
    syncFolder(lockFolder);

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
  if (m_fd < 0)
    return;
  if (::ftruncate(m_fd, 0) == 0)
    ::fsync(m_fd);
  ::close(m_fd);
}

} // namespace quendrel::base
