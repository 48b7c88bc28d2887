#include "base/db/FbDatabaseLock.h"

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
#include <cstring>
#include <pwd.h>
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

// The engine folder decided for this process (EnsureFirebirdLockFolder); empty until then.
bool g_engineFolderDecided = false;
QString g_engineFolder;

const char* const cEngineDefault = "/tmp/firebird";

// The lock folder the engine gets without a database lock.
QString defaultEngineFolder() {
  const QString engineDefault = QString::fromLatin1(cEngineDefault);
  // The engine creates its default folder itself when it can; it only fails when the folder
  // exists and belongs to someone else.
  if (::geteuid() == 0 || !QFileInfo::exists(engineDefault) || writableFolder(engineDefault))
    return engineDefault;
  return FbRuntimeFolder() + QStringLiteral("/firebird-%1").arg(::geteuid());
}

QString userName(uid_t uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buffer[1024];
  if (::getpwuid_r(uid, &pw, buffer, sizeof buffer, &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(uid);
}

// What makes the file `st` at `path` no file of the program's own (a link, not a regular file,
// another user's, a file with a second name), in German with what to do; empty when it is one.
QString notOwnFile(const QString& path, const struct stat& st) {
  const QString what = QStringLiteral("Löschen Sie sie (als ihr Besitzer oder als root, zum Beispiel mit\r"
                                      "sudo rm \"%1\")\rund starten Sie das Programm erneut.")
                           .arg(path);
  if (S_ISLNK(st.st_mode))
    return QStringLiteral("ist eine Verknüpfung (symbolischer Link) und keine Datei des Programms; "
                          "das Programm schreibt nicht durch sie hindurch.\r") + what;
  if (!S_ISREG(st.st_mode))
    return QStringLiteral("ist keine gewöhnliche Datei.\r") + what;
  if (st.st_uid != ::geteuid())
    return QStringLiteral("gehört dem Benutzer \"%1\", nicht Ihnen (\"%2\"); das Programm wurde wohl zuletzt von diesem "
                          "Benutzer gestartet.\r")
               .arg(userName(st.st_uid), userName(::geteuid())) + what;
  if (st.st_nlink != 1)
    return QStringLiteral("hat noch einen weiteren Namen (eine harte Verknüpfung) und ist deshalb keine Datei des "
                          "Programms.\r") + what;
  return QString();
}

// Opens the program's own file `path` (lock file or check mark) with `flags`, creating it with
// mode 0600 when it is missing. It is never opened through a link, and only a regular file of
// this user without another name is returned (and given mode 0600): -1 otherwise, with the
// reason in `why`. Nothing is truncated here: a caller that rewrites the file truncates it once it
// is known to be the program's.
int openOwnFile(const QString& path, int flags, QString& why) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), flags | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
  struct stat st {};
  if (fd < 0) {
    const int error = errno;
    if (::lstat(name.constData(), &st) == 0)
      why = notOwnFile(path, st);
    if (why.isEmpty())
      why = QStringLiteral("kann nicht geöffnet werden: ") + QString::fromLocal8Bit(std::strerror(error));
    return -1;
  }
  why = ::fstat(fd, &st) == 0 ? notOwnFile(path, st)
                              : QStringLiteral("kann nicht gelesen werden: ") + QString::fromLocal8Bit(std::strerror(errno));
  if (!why.isEmpty()) {
    ::close(fd);
    return -1;
  }
  if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR))
    ::fchmod(fd, S_IRUSR | S_IWUSR);
  return fd;
}

} // namespace

QString FbRuntimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && writableFolder(runtime))
    return runtime;
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

bool EnsureFirebirdLockFolder(const QString& databaseFolder) {
  if (g_engineFolderDecided)
    return false;
  g_engineFolderDecided = true;
  if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
    g_engineFolder = qEnvironmentVariable("FIREBIRD_LOCK");
    return false;
  }
  if (databaseFolder.isEmpty()) {
    g_engineFolder = defaultEngineFolder();
    if (g_engineFolder == QLatin1String(cEngineDefault))
      return false;
    PrivatenOrdnerAnlegen(g_engineFolder);
    QFile::setPermissions(g_engineFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  } else {
    // No other process of the program uses the folder: the engine files of an earlier run go,
    // with any mutex a dead process left locked in them, and the engine creates them anew.
    FbDatabaseLock::RemoveEngineFiles(databaseFolder);
    g_engineFolder = databaseFolder;
  }
  qputenv("FIREBIRD_LOCK", QFile::encodeName(g_engineFolder));
  return !databaseFolder.isEmpty();
}

QString FbEngineLockFolder() {
  if (g_engineFolderDecided)
    return g_engineFolder;
  if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
    return qEnvironmentVariable("FIREBIRD_LOCK");
  return defaultEngineFolder();
}

QString FbDatabaseLock::EngineFolderFor(const QString& databasePath) {
  return FbRuntimeFolder() + QStringLiteral("/quendrel-firebird/") + hashedName(databasePath);
}

QString FbDatabaseLock::LockFileFor(const QString& databasePath) {
  const QString path = canonicalPath(databasePath);
  if (writableFolder(QFileInfo(path).path()))
    return path + QStringLiteral(".quendrel.lock");
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/quendrel-sperren/") +
         hashedName(databasePath) + QStringLiteral(".quendrel.lock");
}

QString FbDatabaseLock::CheckMarkFor(const QString& databasePath) {
  QString mark = LockFileFor(databasePath);
  mark.chop(int(qstrlen(".lock")));
  return mark + QStringLiteral(".pruefen");
}

bool FbDatabaseLock::CheckDue() const {
  return held() && QFileInfo::exists(m_checkMark);
}

void FbDatabaseLock::CheckPassed() {
  // Removes the name, never what a link there points at.
  if (held() && QFile::remove(m_checkMark))
    OrdnerSyncen(QFileInfo(m_checkMark).path());
}

QString FbDatabaseLock::CheckNote() const {
  if (!CheckDue())
    return QString();
  const int fd = ::open(QFile::encodeName(m_checkMark).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return QString();
  QFile mark;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !mark.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return QString();
  }
  return QString::fromUtf8(mark.read(64 * 1024)).trimmed();
}

bool FbDatabaseLock::SetCheckNote(const QString& note) {
  if (!CheckDue())
    return false;
  QString why;
  const int fd = openOwnFile(m_checkMark, O_WRONLY, why);
  if (fd < 0)
    return false;
  const QByteArray text = note.toUtf8() + '\n';
  const bool ok = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size() &&
                  ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

int FbDatabaseLock::RemoveEngineFiles(const QString& folder) {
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

FbDatabaseLock::FbDatabaseLock(const QString& databasePath)
    : m_engineFolder(EngineFolderFor(databasePath)), m_lockFile(LockFileFor(databasePath)),
      m_checkMark(CheckMarkFor(databasePath)) {
  if (!PrivatenOrdnerAnlegen(m_engineFolder))
    throw Exception(QStringLiteral("Der Sperrordner der Datenbank\r%1\rkann nicht angelegt werden.").arg(m_engineFolder));
  const QString lockFolder = QFileInfo(m_lockFile).path();
  // `why` continues the sentence that names the file.
  const auto cannotWrite = [this](const QString& why) {
    return Exception(QStringLiteral("Die Sperrdatei der Datenbank\r%1\r%2").arg(m_lockFile, why));
  };
  const auto systemError = [](int error) {
    return QStringLiteral("kann nicht geschrieben werden: ") + QString::fromLocal8Bit(std::strerror(error));
  };
  if (!PrivatenOrdnerAnlegen(lockFolder))
    throw cannotWrite(QStringLiteral("kann nicht angelegt werden."));
  const bool created = !QFileInfo::exists(m_lockFile) && !QFileInfo(m_lockFile).isSymLink();
  QString why;
  m_fd = openOwnFile(m_lockFile, O_RDWR, why);
  if (m_fd < 0)
    throw cannotWrite(why);
  if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error == EWOULDBLOCK)
      return; // InUse
    throw cannotWrite(systemError(error));
  }
  const auto release = [this] {
    ::close(m_fd);
    m_fd = -1;
    m_state = State::InUse;
  };
  struct stat st {};
  // A run that ended cleanly left the file empty. Earlier versions kept their lock file and mark
  // in the engine's folder: a lock file left there is a run that did not end cleanly too.
  const QString oldLock = m_engineFolder + QStringLiteral("/quendrel.lock");
  const QString oldMark = m_engineFolder + QStringLiteral("/quendrel.pruefen");
  const bool leftBehind = (::fstat(m_fd, &st) == 0 && st.st_size > 0) || QFileInfo::exists(oldLock);
  m_state = leftBehind ? State::TakenAfterKill : State::Taken;
  if (leftBehind || QFileInfo::exists(oldMark)) {
    // The mark keeps what a check that was due already noted in it (the copy it made).
    const int mark = openOwnFile(m_checkMark, O_WRONLY, why);
    if (mark < 0) {
      release();
      throw Exception(QStringLiteral("Die Prüfmarke der Datenbank\r%1\r%2").arg(m_checkMark, why));
    }
    ::fsync(mark);
    ::close(mark);
    OrdnerSyncen(lockFolder);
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
    const int error = errno;
    release();
    throw cannotWrite(systemError(error));
  }
  if (created)
    OrdnerSyncen(lockFolder);
  m_enginePointedHere = EnsureFirebirdLockFolder(m_engineFolder);
}

FbDatabaseLock::~FbDatabaseLock() {
  if (m_fd < 0)
    return;
  if (::ftruncate(m_fd, 0) == 0)
    ::fsync(m_fd);
  ::close(m_fd);
}

} // namespace quendrel::base
