// System helpers of the system unit: folders, file names, file tests, desktop opening, dialogs,
// system facts and the wait cursor.

#include "base/sys/ql7_sys.h"

#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/core/TextCase.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/ql7_sysIntern.h"
#include "base/text/TextDecoding.h"
#include "base/text/ql7_str.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#include <cerrno>

#ifndef QUENDREL_VERSION
// Fallback for builds that do not define the version. GetVersionsInfo splits it at the dots and
// reads up to four numbers from it.
#define QUENDREL_VERSION "0.0.0"
#endif

namespace quendrel::base {

namespace {

// Nesting depth of the wait cursor. SanduhrEin raises it and SanduhrAus lowers it; the cursor
// itself switches only on the steps 0 to 1 and 1 to 0.
int g_sanduhr = 0;

// An empty `dir` becomes "/", the root folder, so callers that may get an empty name have to test
// for it first, as VerzeichnisVorhanden does.
QString withSlash(const QString& dir) {
  return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Part of the temporary folder's name and of the log file's name, so a renamed executable gets its
// own of both. Only the last extension is dropped: "ql.v2.bin" gives "ql.v2".
QString programmName() {
  const QString n = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return n.isEmpty() ? QStringLiteral("quendrel") : n;
}

// Lets callers pass "tmp" or ".tmp" alike. An empty extension stays empty, so no lone dot ends up
// at the end of a name.
QString dotted(const QString& ext) {
  return ext.isEmpty() || ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
}

QString joined(const QString& verzeichnis, const QString& name) {
  return withSlash(verzeichnis) + name;
}

// "*.*" means every file, also one without an extension.
QString qtMaske(const QString& maske) {
  // Qt takes "*.*" literally and would demand a dot in the name, hence the translation to "*". An
  // empty mask also selects every file.
  const QString m = maske.trimmed();
  return m.isEmpty() || m == QLatin1String("*.*") ? QStringLiteral("*") : m;
}

void addFiles(const QString& verzeichnis, const QString& maske, QStringList& out) {
  QDir dir(verzeichnis);
  // Without QDir::Hidden in the filter, dot files are left out, and without QDir::CaseSensitive
  // the mask matches "A.TXT" for "*.txt" too.
  const QFileInfoList files =
      dir.entryInfoList({qtMaske(maske)}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& fi : files)
    out << joined(verzeichnis, fi.fileName());
}

void addRecursive(const QString& verzeichnis, const QString& maske, QStringList& out) {
  QDir dir(verzeichnis);
  // NoSymLinks keeps a link that points to a parent folder from sending the recursion round in
  // circles.
  const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                               QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& sub : subs)
    addRecursive(joined(verzeichnis, sub.fileName()), maske, out);
  // Comes after the loop, so the files of the subfolders stand in `out` before those of the folder
  // itself.
  addFiles(verzeichnis, maske, out);
}

// The code a successful desktop opening reports; the failures use the shell codes 2, 3 and 31.
constexpr qint64 kErfolg = 42;

// Turns a bare extension into a mask: ".txt" becomes "*.txt", while "*.txt" passes unchanged.
QString maskeOf(const QString& filter) {
  QString m = filter.trimmed();
  if (m.startsWith(QLatin1Char('.')))
    m = QLatin1Char('*') + m;
  return m;
}

// The extension the dialog is given as default: "*.txt" yields "txt". A wildcard after the last
// dot, as in "*.*", names no real extension and yields an empty string.
QString suffixOf(const QString& maske) {
  const qsizetype dot = maske.lastIndexOf(QLatin1Char('.'));
  if (dot < 0)
    return QString();
  const QString s = maske.mid(dot + 1);
  return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')) ? QString() : s;
}

// `datei` goes in as the suggestion and comes out as the choice. It is written only when the
// dialog was confirmed, so a cancel leaves the caller's value alone.
bool dateiDialog(const QString& titel, QString& datei, const QString& filter, bool speichern) {
  FileDialogRequest r;
  r.caption = titel;
  r.filter = maskeOf(filter);
  r.defaultSuffix = suffixOf(r.filter);
  const QFileInfo fi(datei);
  r.fileName = datei.isEmpty() ? QString() : fi.fileName();
  // A folder that no longer exists is not passed on; `folder` then stays as FileDialogRequest sets
  // it up.
  if (!datei.isEmpty() && fi.dir().exists())
    r.folder = fi.absolutePath();
  r.askOverwrite = !isEntwickler();
  QString chosen;
  const bool ok = speichern ? Ui().SaveFileDialog(r, chosen) : Ui().OpenFileDialog(r, chosen);
  if (ok)
    datei = chosen;
  return ok;
}

// The account database goes first; the environment variable USER helps only where the user id has
// no entry there. The result can be empty: GetCurrentUserName throws then, GetWindowsBenutzer
// hands the empty name on.
QString loginName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
    return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

} // namespace

// Sets only the counter back and leaves the cursor as it is. The next SanduhrEin counts as the
// outermost one again and switches the cursor on.
void ResetSanduhr() {
  g_sanduhr = 0;
}

// ---------------------------------------------------------------------------------------------
// Folders and file names

QString GetTempVerzeichnis() {
  // The user id in the name gives each user a folder of their own below a shared temp folder.
  // GetTempDir is joined as it is and has to bring its own trailing slash.
  const QString dir = GetTempDir() + programmName() + QLatin1Char('-') + QString::number(getuid()) + QLatin1Char('/');
  // The trailing slash has to go: with it, lstat below would follow a symbolic link and test the
  // link's target instead of the link.
  const QByteArray native = QFile::encodeName(dir.chopped(1));
  // EEXIST is the normal case from the second call on. Whether the existing entry may be used is
  // decided by the next check.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
    throw Exception(QStringLiteral("Das temporäre Verzeichnis %1 konnte nicht erstellt werden.").arg(dir));
  // lstat does not follow links, so a link under this name fails S_ISDIR. The owner test refuses a
  // folder that another user created first.
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
    throw Exception(QStringLiteral("Das temporäre Verzeichnis %1 gehört nicht dem angemeldeten Benutzer.").arg(dir));
  // An older folder with wider rights, say 0755, is narrowed to 0700 before anybody puts files
  // into it.
  if ((st.st_mode & 0777) != 0700)
    ::chmod(native.constData(), 0700);
  return dir;
}

// True only when this very call created the file. For an existing regular file the answer is
// false, but its mode is still narrowed to 0600. O_EXCL makes the test and the creation one step
// and also refuses a symbolic link.
bool PrivateDateiAnlegen(const QString& datei) {
  const QByteArray pfad = QFile::encodeName(datei);
  int fd = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != EEXIST)
    return false;
  // O_NOFOLLOW refuses a link, so the mode of its target is not touched. O_NONBLOCK keeps the open
  // from hanging when a pipe lies under the name.
  fd = ::open(pfad.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st {};
  // Test and change both go through the descriptor, so they concern the same file even if the name
  // is replaced in between.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != (S_IRUSR | S_IWUSR))
    ::fchmod(fd, S_IRUSR | S_IWUSR);
  ::close(fd);
  return false;
}

// Creates the folder with all missing parents, each with mode 0700; folders that already exist
// keep their mode.
bool PrivatenOrdnerAnlegen(const QString& ordner) {
  QStringList fehlend;
  for (QString pfad = QDir::cleanPath(QDir(ordner).absolutePath()); !QFileInfo::exists(pfad);
       pfad = QFileInfo(pfad).path()) {
    // The root is its own parent, so without this stop the loop could run for ever.
    if (QFileInfo(pfad).path() == pfad)
      break;
    // The loop climbs upwards, so prepending yields the order for creation. With only /home/u
    // present, /home/u/a/b gives the list /home/u/a, /home/u/a/b.
    fehlend.prepend(pfad);
  }
  // EEXIST is accepted because another program may have created the same folder since the search.
  for (const QString& pfad : fehlend)
    if (::mkdir(QFile::encodeName(pfad).constData(), 0700) != 0 && errno != EEXIST)
      return false;
  // Settles the case in which the name exists but is a file: nothing was missing then, yet the
  // answer has to be false.
  return QFileInfo(ordner).isDir();
}

namespace {

// Why a write failed, in German; a full disk says so.
QString schreibGrund(int fehler) {
  // A used-up quota (EDQUOT) counts as a full disk as well.
  if (fehler == ENOSPC || fehler == EDQUOT)
    return QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei.");
  if (fehler == EACCES || fehler == EPERM || fehler == EROFS)
    return QStringLiteral("Keine Schreibrechte (%1).").arg(QString::fromLocal8Bit(std::strerror(fehler)));
  return QString::fromLocal8Bit(std::strerror(fehler));
}

// Rounds up, so a small file never shows as 0 MB: 1 byte gives 1 MB and 1048577 bytes give 2 MB.
QString megabyte(qint64 bytes) {
  return QStringLiteral("%1 MB").arg((bytes + 1048575) / 1048576);
}

// Copies the open file `ein` (of `groesse` bytes) into `ziel`, created new with mode 0600 and
// synced, telling `fortschritt` after each part. Empty when it worked, else why not; nothing is
// left of `ziel` then. `abgebrochen` is set when `fortschritt` cancelled.
QString kopieSchreiben(int ein, qint64 groesse, const QString& ziel, const KopieFortschritt& fortschritt,
                       bool& abgebrochen) {
  const QByteArray pfad = QFile::encodeName(ziel);
  // O_EXCL refuses an existing name. A failure here returns without unlink, because whatever lies
  // under that name is not ours.
  const int aus = ::open(pfad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (aus < 0)
    return schreibGrund(errno);
  int fehler = 0;
  std::vector<char> block(1 << 20);
  qint64 geschrieben = 0;
  for (off_t pos = 0; fehler == 0;) {
    // pread takes its own offset and leaves that of `ein` alone. PrivateKopie can therefore pass
    // the same descriptor again for the next folder, and the copy starts at byte 0 each time.
    const ssize_t n = ::pread(ein, block.data(), block.size(), pos);
    if (n < 0) {
      // An interrupted read is simply repeated at the same position.
      if (errno == EINTR)
        continue;
      ::close(aus);
      ::unlink(pfad.constData());
      return QStringLiteral("Die Datei kann nicht gelesen werden: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (n == 0)
      break;
    // write may take only part of the block, so `w` moves on by what was really written until all
    // `n` bytes are out. An interrupted write is repeated.
    for (ssize_t w = 0; w < n && fehler == 0;) {
      const ssize_t m = ::write(aus, block.data() + w, size_t(n - w));
      if (m < 0 && errno != EINTR)
        fehler = errno;
      else if (m > 0)
        w += m;
    }
    pos += n;
    geschrieben += n;
    // Asked after each fully written block of at most 1 MiB; false cancels. An empty file never
    // gets here.
    if (fehler == 0 && fortschritt && !fortschritt(geschrieben, groesse)) {
      ::close(aus);
      ::unlink(pfad.constData());
      abgebrochen = true;
      return QStringLiteral("Abgebrochen.");
    }
  }
  // The data has to be on the disk before the caller renames the file, otherwise a power cut could
  // leave the final name on an incomplete copy.
  if (fehler == 0 && ::fsync(aus) != 0)
    fehler = errno;
  // Some file systems, network ones above all, report a write error only on close. An earlier
  // error keeps precedence.
  if (::close(aus) != 0 && fehler == 0)
    fehler = errno;
  // Catches a source that changed during the copy: if it had 5000 bytes at the start and only 4000
  // could be read, the copy is rejected with EIO.
  if (fehler == 0 && geschrieben != groesse)
    fehler = EIO;
  if (fehler != 0) {
    ::unlink(pfad.constData());
    return schreibGrund(fehler);
  }
  return QString();
}

} // namespace

// Syncing a file does not secure its name; the entry in the folder needs a sync of its own after a
// rename or removal. It is done as far as possible, and failures are not reported.
void OrdnerSyncen(const QString& ordner) {
  const int fd = ::open(QFile::encodeName(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Moves a file without ever choosing to overwrite: three ways are tried, from the strictest to the
// plainest. `grund` is set only when the result is false.
bool OhneErsetzenVerschieben(const QString& von, const QString& nach, QString& grund) {
  const QByteArray quelle = QFile::encodeName(von);
  const QByteArray ziel = QFile::encodeName(nach);
  // With RENAME_NOREPLACE the kernel tests and renames in one step, so no other program can slip a
  // file in between.
  int rc = ::renameat2(AT_FDCWD, quelle.constData(), AT_FDCWD, ziel.constData(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
    // A file system without that flag: a hard link refuses an existing name just as well.
    rc = ::link(quelle.constData(), ziel.constData());
    // After the link the file has both names; removing the old one completes the move.
    if (rc == 0) {
      ::unlink(quelle.constData());
    } else if (errno == EPERM || errno == EOPNOTSUPP) {
      // Nor hard links (FAT): a plain rename after the check.
      if (QFileInfo::exists(nach) || QFileInfo(nach).isSymLink()) {
        // Set by hand so that the shared error branch below reports the file as already present.
        errno = EEXIST;
        rc = -1;
      } else {
        rc = std::rename(quelle.constData(), ziel.constData());
      }
    }
  }
  if (rc != 0) {
    grund = errno == EEXIST ? QStringLiteral("Die Datei ist bereits vorhanden.") : schreibGrund(errno);
    return false;
  }
  // Only the target's folder is synced, so that the new name lasts.
  OrdnerSyncen(QFileInfo(nach).absolutePath());
  return true;
}

// Builds a name from the file, the occasion and the current time: "kunde.db" with "Umbau" becomes
// kunde_Umbau_yyyy-MM-dd_HHmmss.db. If that is taken, "_2", "_3" and so on follow before the
// extension.
QString FreierKopieName(const QString& datei, const QString& ordner, const QString& anlass) {
  const QFileInfo quelle(datei);
  const QString basis = QDir::cleanPath(ordner) + QLatin1Char('/') + quelle.completeBaseName() + QLatin1Char('_') +
                        anlass + QLatin1Char('_') +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
  const QString endung = quelle.suffix().isEmpty() ? QString() : QLatin1Char('.') + quelle.suffix();
  QString kopie = basis + endung;
  // exists follows links and is false for a dangling one, hence the extra isSymLink. The ".teil"
  // name has to be free too, because PrivateKopie writes under it first.
  for (int n = 2; QFileInfo::exists(kopie) || QFileInfo(kopie).isSymLink() ||
                  QFileInfo::exists(kopie + QStringLiteral(".teil"));
       ++n)
    kopie = basis + QStringLiteral("_%1").arg(n) + endung;
  return kopie;
}

// Compares in whole blocks, rounded up: 5000 bytes at a block size of 4096 need 2 blocks, so 1
// free block is too few and the result is true. A negative size counts as 0.
bool KopieOhnePlatz(quint64 bloecke, quint64 frei, quint64 blockgroesse, qint64 groesse) {
  // A file system that reports no sizes must not block the copy; the write itself will show
  // whether there is room.
  if (bloecke == 0 || blockgroesse == 0)
    return false;
  return frei < (quint64(std::max<qint64>(groesse, 0)) + blockgroesse - 1) / blockgroesse;
}

// Tries the folders in the given order and returns the path of the first copy that succeeds. An
// empty result means cancelled; if no folder works, an exception lists the reason for each.
QString PrivateKopie(const QString& datei, const QStringList& ordner, const QString& anlass,
                     const std::function<void(const QString&)>& vorDemSchreiben, const KopieFortschritt& fortschritt) {
  const int ein = ::open(QFile::encodeName(datei).constData(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (ein < 0 || ::fstat(ein, &st) != 0) {
    // Saved first, because close may overwrite errno.
    const int fehler = errno;
    if (ein >= 0)
      ::close(ein);
    throw Exception(QStringLiteral("Die Datei\r%1\rkann nicht gelesen werden: %2")
                        .arg(datei, QString::fromLocal8Bit(std::strerror(fehler))));
  }
  // The size is fixed here once; the space check, the progress and the final length check all
  // refer to it.
  const qint64 groesse = st.st_size;
  QStringList versucht;
  for (const QString& o : ordner) {
    const QString ort = QDir::cleanPath(o);
    QString grund;
    struct statvfs platz {};
    // The tests run before anything is written. A failing statvfs does not rule the folder out, it
    // only skips the space check.
    if (!PrivatenOrdnerAnlegen(ort)) {
      grund = QStringLiteral("Der Ordner kann nicht angelegt werden.");
    } else if (::access(QFile::encodeName(ort).constData(), W_OK | X_OK) != 0) {
      grund = schreibGrund(errno);
    } else if (::statvfs(QFile::encodeName(ort).constData(), &platz) == 0 &&
               KopieOhnePlatz(platz.f_blocks, platz.f_bavail, platz.f_frsize, groesse)) {
      grund = QStringLiteral("Auf dem Datenträger ist nicht genug Platz frei (nötig: %1, frei: %2).")
                  .arg(megabyte(groesse), megabyte(qint64(platz.f_bavail) * qint64(platz.f_frsize)));
    } else {
      // The final name is settled before the writing so that `vorDemSchreiben` can learn it while
      // nothing of the copy exists yet.
      const QString kopie = FreierKopieName(datei, ort, anlass);
      if (vorDemSchreiben)
        vorDemSchreiben(kopie);
      // Written under a name of its own and renamed when whole: a copy under its final name is
      // always complete, and a kill leaves only the part, which the caller can name and remove.
      const QString teil = kopie + QStringLiteral(".teil");
      bool abgebrochen = false;
      grund = kopieSchreiben(ein, groesse, teil, fortschritt, abgebrochen);
      // A cancel ends the whole call; the remaining folders are not tried. The sync also secures
      // the removal of the part.
      if (abgebrochen) {
        OrdnerSyncen(ort);
        ::close(ein);
        return QString();
      }
      if (grund.isEmpty()) {
        if (::rename(QFile::encodeName(teil).constData(), QFile::encodeName(kopie).constData()) == 0) {
          OrdnerSyncen(ort);
          ::close(ein);
          return kopie;
        }
        // A failed rename counts like any other failure of this folder: the part is removed and
        // the next folder has its turn.
        grund = schreibGrund(errno);
        ::unlink(QFile::encodeName(teil).constData());
      }
    }
    versucht << QStringLiteral("%1: %2").arg(ort, grund);
  }
  ::close(ein);
  throw Exception(QStringLiteral("Die Kopie der Datei\r%1\r(%2) kann nirgends geschrieben werden:\r%3")
                      .arg(datei, megabyte(groesse), versucht.join(QLatin1Char('\r'))));
}

// The hidden folder lies beside the file: "/d/kunde.db" with "neu" gives "/d/.kunde.db.neu". Being
// on the same file system, a file built in it can be moved next to the original by a mere rename.
QString PrivaterBauordnerName(const QString& datei, const QString& anlass) {
  const QFileInfo fi(datei);
  return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') + anlass;
}

// The name is fixed for a given file and occasion, and a leftover folder is cleared at the start.
// Two runs with the same pair must therefore not work at the same time.
QString PrivaterBauordner(const QString& datei, const QString& anlass) {
  const QString ordner = PrivaterBauordnerName(datei, anlass);
  const QByteArray pfad = QFile::encodeName(ordner);
  // What a killed run left: a folder of this user is emptied, anything else under the name goes.
  struct stat st {};
  // lstat looks at the entry itself: a link is removed as a link, and the folder it points to is
  // not emptied.
  if (::lstat(pfad.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
      QDir(ordner).removeRecursively();
    else
      ::unlink(pfad.constData());
  }
  // EEXIST is an error here, unlike in PrivatenOrdnerAnlegen: the folder has to be fresh. This
  // also catches another user's folder, which unlink cannot remove.
  if (::mkdir(pfad.constData(), 0700) != 0)
    throw Exception(QStringLiteral("Der Ordner\r%1\rkann nicht angelegt werden: %2")
                        .arg(ordner, schreibGrund(errno)));
  return ordner;
}

// Last step after building in PrivaterBauordner. On failure the built file stays where it is, and
// the caller can drop it with PrivatVerwerfen.
bool PrivatHinstellen(const QString& gebaut, const QString& ziel, QString& grund) {
  // The mode is set before the move, so the file never stands under its final name with wider
  // rights.
  if (::chmod(QFile::encodeName(gebaut).constData(), S_IRUSR | S_IWUSR) != 0) {
    grund = schreibGrund(errno);
    return false;
  }
  if (!OhneErsetzenVerschieben(gebaut, ziel, grund))
    return false;
  ::rmdir(QFile::encodeName(QFileInfo(gebaut).absolutePath()).constData());
  return true;
}

// Counterpart of PrivatHinstellen for a build that is given up. rmdir removes only an empty
// folder, so other files in it keep it alive; a file that was never created does no harm.
void PrivatVerwerfen(const QString& gebaut) {
  ::unlink(QFile::encodeName(gebaut).constData());
  ::rmdir(QFile::encodeName(QFileInfo(gebaut).absolutePath()).constData());
}

// With just one folder in the list there is no second choice: if the file's own folder cannot take
// the copy, PrivateKopie throws.
QString PrivateKopieDaneben(const QString& datei, const QString& anlass) {
  return PrivateKopie(datei, {QFileInfo(datei).absolutePath()}, anlass);
}

QString GetEigeneDateienVerzeichnis() {
  QString dir;
  if (!GetMyDocumentsDir(dir))
    dir = withSlash(QDir::homePath());
  return dir;
}

// Returns the path with a trailing slash, whether or not the folder could be created.
QString GetEigeneDateienUnterverzeichnis(const QString& unterverzeichnis) {
  const QString dir = withSlash(GetEigeneDateienVerzeichnis() + unterverzeichnis);
  PrivatenOrdnerAnlegen(dir);
  return dir;
}

// Returns the bare name, such as "@qlx0007", without folder and extension; the caller adds both.
// Nothing is reserved, so the name is free only at the moment of the test. After 10000 taken names
// it throws.
QString GetTempDateiname(const QString& verzeichnis, const QString& ext) {
  const QString e = dotted(ext);
  for (int n = 0; n <= 9999; ++n) {
    const QString name = QStringLiteral("@qlx") + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(joined(verzeichnis, name + e)))
      return name;
  }
  throw Exception(QStringLiteral("Im Verzeichnis %1 ist kein freier temporärer Dateiname mehr.").arg(verzeichnis));
}

QString GetTempDatei(const QString& ext) {
  const QString dir = GetTempVerzeichnis();
  // The name is claimed by creating the file, so two programs of one user (two windows printing
  // at once) never get the same file; a name taken in between is passed over.
  for (int versuch = 0; versuch < 100; ++versuch) {
    const QString datei = dir + GetTempDateiname(dir, ext) + dotted(ext);
    QFile f(datei);
    // NewOnly fails if the file has appeared since the test, and the next round looks for another
    // name. On success the file exists, empty and closed, and removing it is left to the caller.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
      return datei;
  }
  throw Exception(QStringLiteral("Im Verzeichnis %1 ist kein freier temporärer Dateiname mehr.").arg(dir));
}

// `ext` has to bring its dot, as it is appended unchanged. "Brief" with ".pdf" stays "Brief" while
// free, then becomes "Brief_0001"; the result carries no extension.
QString EindeutigerDateiname(const QString& verzeichnis, const QString& name, const QString& ext) {
  if (!QFileInfo::exists(joined(verzeichnis, name + ext)))
    return name;
  for (int n = 1;; ++n) {
    const QString kandidat = name + QStringLiteral("_%1").arg(n, 4, 10, QLatin1Char('0'));
    if (!QFileInfo::exists(joined(verzeichnis, kandidat + ext)))
      return kandidat;
  }
}

// Keeps folder and last extension and numbers the part between: if "/d/a.tar.gz" exists, the
// result is "/d/a.tar_0001.gz".
QString FreierDateiname(const QString& datei) {
  if (!QFileInfo::exists(datei))
    return datei;
  const QFileInfo fi(datei);
  const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  const QString folder = withSlash(fi.path());
  return folder + EindeutigerDateiname(folder, fi.completeBaseName(), ext) + ext;
}

QString GetLogDateiname() {
  return GetTempVerzeichnis() + programmName() + QStringLiteral(".log");
}

// Leaves exactly one slash at the end: "/a//" becomes "/a/". The root stays "/", and an empty path
// becomes "/" too.
QString TrimDirWithDelimiter(const QString& path) {
  QString p = path.trimmed();
  while (p.endsWith(QLatin1Char('/')) && p.size() > 1)
    p.chop(1);
  return p == QLatin1String("/") ? p : p + QLatin1Char('/');
}

QString ExpandEnvVars(const QString& path) {
  // The slash is excluded inside the percent signs, so two single ones in different parts of a
  // path do not form a pair.
  static const QRegularExpression var(QStringLiteral("%([^%/]+)%"));
  QString out;
  qsizetype last = 0;
  for (auto it = var.globalMatch(path); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += path.mid(last, m.capturedStart() - last);
    const QByteArray name = m.captured(1).toLocal8Bit();
    // An unknown variable stays in the text with its percent signs. Inserted values are not
    // searched again for further variables.
    out += qEnvironmentVariableIsSet(name.constData()) ? qEnvironmentVariable(name.constData()) : m.captured(0);
    last = m.capturedEnd();
  }
  return out + path.mid(last);
}

QString PathToEnvVars(const QString& path) {
  // The first match wins, so the order counts: HOME comes last because the other folders usually
  // lie below it. With XDG_CACHE_HOME set to /home/u/.cache, "/home/u/.cache/a" becomes
  // "%XDG_CACHE_HOME%/a".
  static const char* const variables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR", "HOME"};
  // The added slash lets a path match that equals the value itself: "/home/u" becomes "%HOME%".
  const QString p = withSlash(path);
  for (const char* v : variables) {
    QString value = qEnvironmentVariable(v);
    while (value.size() > 1 && value.endsWith(QLatin1Char('/')))
      value.chop(1);
    // An empty value or the root would match any absolute path and say nothing about it.
    if (value.isEmpty() || value == QLatin1String("/"))
      continue;
    // The value must be a whole folder of the path: /home/u is not above /home/user2.
    if (p.startsWith(value + QLatin1Char('/')))
      return QLatin1Char('%') + QLatin1String(v) + QLatin1Char('%') + path.mid(value.size());
  }
  return path;
}

// ---------------------------------------------------------------------------------------------
// Files and folders

bool DateiLoeschen(const QString& datei) {
  if (QFileInfo(datei).isFile())
    QFile::remove(datei);
  // The answer is whether the name is gone, so a file that never existed counts as deleted. A
  // folder is not touched and gives false.
  return !QFileInfo::exists(datei);
}

bool VerzeichnisVorhanden(const QString& verzeichnis) {
  return !verzeichnis.isEmpty() && QFileInfo(withSlash(verzeichnis)).isDir();
}

bool VerzeichnisVorhandenMeldung(const QString& verzeichnis, bool mitMeldung) {
  const bool ok = VerzeichnisVorhanden(verzeichnis);
  if (!ok && mitMeldung)
    VerzeichnisNichtGefunden(verzeichnis);
  return ok;
}

bool isVerzeichnisBeschreibbar(const QString& verzeichnis, bool mitMeldung) {
  const QString dir = withSlash(verzeichnis);
  if (!VerzeichnisVorhanden(dir)) {
    if (mitMeldung)
      VerzeichnisNichtGefunden(dir);
    return false;
  }
  // Rights are tested by really creating a file, since mode bits alone say nothing about a
  // read-only mount. The extension goes into the name search as well, so that the name tested is
  // the one created.
  const QString probe = dir + GetTempDateiname(dir, QStringLiteral(".tmp")) + QStringLiteral(".tmp");
  QFile f(probe);
  const bool ok = f.open(QIODevice::NewOnly);
  if (ok) {
    f.close();
    f.remove();
  } else if (mitMeldung) {
    FehlerMeldung(QString::fromUtf8("Sie haben keine Schreibrechte für das Verzeichnis\r") + dir);
  }
  return ok;
}

bool VerzeichnisErzeugen(const QString& verzeichnis, bool mitMeldung) {
  // Without this test withSlash would turn an empty name into the root, which exists, and the
  // method would report success.
  if (TrimAll(verzeichnis).isEmpty())
    return false;
  const QString dir = withSlash(verzeichnis);
  if (VerzeichnisVorhanden(dir))
    return true;
  PrivatenOrdnerAnlegen(dir);
  Ui().ProcessEvents();
  const bool ok = VerzeichnisVorhanden(dir);
  if (!ok && mitMeldung)
    InfoMeldung(QStringLiteral("Das Verzeichnis\r") + dir + QStringLiteral("\rkonnte nicht erstellt werden."));
  return ok;
}

QString DateiGroesseAsString(const QString& datei) {
  const QFileInfo fi(datei);
  return GroesseAsString(fi.isFile() ? fi.size() : 0);
}

QStringList DateiToStringList(const QString& datei) {
  QStringList result;
  QFile f(datei);
  // A missing or unreadable file gives an empty list, just as a file without content may; callers
  // who need the difference have to test beforehand.
  if (!QFileInfo(datei).isFile() || !f.open(QIODevice::ReadOnly))
    return result;
  for (const QString& line : SplitTextLines(DecodeText(f.readAll(), "ISO-8859-1")))
    result << TrimAll(line);
  return result;
}

void DateienMitPfadToItems(const QString& verzeichnis, const QString& maske, QStringList* items, bool leeren) {
  // This call must not return, because `items` is dereferenced right after it.
  if (!items)
    InternerFehler(QStringLiteral("qlx_sys"), QStringLiteral("DateienMitPfadToItems SL nicht zugewiesen."));
  if (leeren)
    items->clear();
  addFiles(verzeichnis, maske, *items);
}

void DateienRekursivToItems(const QString& verzeichnis, const QString& maske, QStringList* liste, bool leeren) {
  if (!liste)
    InternerFehler(QStringLiteral("qlx_sys"), QStringLiteral("DateienRekursivToItems SL nicht zugewiesen."));
  if (leeren)
    liste->clear();
  addRecursive(verzeichnis, maske, *liste);
}

// Sorts without regard to case. Being stable, it keeps entries that differ only in case in their
// old order: b, A, a becomes A, a, b.
void StringsSortieren(QStringList& strings) {
  std::stable_sort(strings.begin(), strings.end(),
                   [](const QString& a, const QString& b) { return UpperCase(a) < UpperCase(b); });
}

// Empties only the object slot of each entry; texts and number of entries stay. StringListLeeren
// removes the entries as well. A null list is allowed in both.
void StringListObjekteFreigeben(TObjektListe* liste) {
  if (!liste)
    return;
  for (TListenEintrag& e : *liste)
    e.objekt = std::monostate();
}

void StringListLeeren(TObjektListe* liste) {
  StringListObjekteFreigeben(liste);
  if (liste)
    liste->clear();
}

void StringsSortieren(TObjektListe* liste) {
  if (!liste)
    return;
  std::stable_sort(liste->begin(), liste->end(), [](const TListenEintrag& a, const TListenEintrag& b) {
    return UpperCase(a.text) < UpperCase(b.text);
  });
}

// ---------------------------------------------------------------------------------------------
// Opening files with the desktop

QString ShellExecuteFehlerText(qint64 code) {
  // Both 0 and 42 give an empty text. ShellExecuteOpen itself produces only 2, 3, 31 and 42.
  switch (code) {
  case 0:
  case 42: return QString();
  case 2: return QStringLiteral("Datei nicht gefunden.");
  case 3: return QStringLiteral("Das angegebene Verzeichnis/Datei existiert nicht.");
  case 5: return QStringLiteral("The operating system denied access to the specified file.");
  case 8: return QStringLiteral("Windows 95 only: There was not enough memory to complete the operation.");
  case 11: return QStringLiteral("The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).");
  case 26: return QStringLiteral("A sharing violation occurred.");
  case 27: return QStringLiteral("The filename association is incomplete or invalid.");
  case 28: return QStringLiteral("The DDE transaction could not be completed because the request timed out.");
  case 29: return QStringLiteral("The DDE transaction failed.");
  case 30:
    return QStringLiteral(
        "The DDE transaction could not be completed because other DDE transactions were being processed.");
  case 31: return QStringLiteral("There is no application associated with the given filename extension.");
  case 32: return QStringLiteral("The specified dynamic-link library was not found.");
  case 0xC0000138: return QStringLiteral("A older or mismatched version of a DLL in your path.");
  default: return QStringLiteral("Unbekannter Fehler (") + QString::number(code) + QLatin1Char(')');
  }
}

bool ShellErgebnisErfolg(qint64 code) {
  // Follows the rule of the Windows call ShellExecute, where values above 32 mean success; kErfolg
  // is chosen to lie above it.
  return code > 32;
}

void ShellExecuteFehlerMeldung(const QString& datei, qint64 code) {
  InfoMeldungFmt(QStringLiteral("Bei der Ausführung von \r%s\rist folgender Fehler aufgetreten :\r%s"),
                 {datei, ShellExecuteFehlerText(code)});
}

bool ShellExecuteOpen(const QString& datei, const QString& parameter, const QString& verzeichnis, bool mitMeldung) {
  Ui().ProcessEvents();
  qint64 code = kErfolg;
  const QUrl url(datei);
  // A scheme of one letter is taken for a drive, as in "c:/x", not for a web address. Real
  // addresses skip the file tests below.
  const bool isUrl = url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
  QString target = datei;
  if (!isUrl && !datei.isEmpty() && QFileInfo(datei).isRelative() && !verzeichnis.isEmpty())
    target = joined(verzeichnis, datei);
  // The order decides which error is reported: a bad folder (3) before a missing file (2). The
  // desktop is asked only when both tests have passed.
  if (!verzeichnis.isEmpty() && !QFileInfo(verzeichnis).isDir())
    code = 3;
  else if (datei.isEmpty() || (!isUrl && !QFileInfo::exists(target)))
    code = 2;
  else if (!Ui().OpenWithDesktop(target))
    code = 31;
  if (!ShellErgebnisErfolg(code) && mitMeldung)
    ShellExecuteFehlerMeldung(datei, code);
  return ShellErgebnisErfolg(code);
}

bool qlxDateiStarten(const QString& datei, const QString& parameter, const QString& verzeichnis, bool mitMeldung) {
  return ShellExecuteOpen(datei, parameter, verzeichnis, mitMeldung);
}

bool DateiStarten(const QString& datei, bool mitMeldung) {
  return qlxDateiStarten(datei, QString(), QString(), mitMeldung);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

bool DateiOeffnenDialog(const QString& titel, QString& datei, const QString& filter) {
  return dateiDialog(titel, datei, filter, false);
}

bool DateiSpeichernDialog(const QString& titel, QString& datei, const QString& filter) {
  return dateiDialog(titel, datei, filter, true);
}

bool VerzeichnisWaehlenFilter(QString& verzeichnis, const QString& filter) {
  // The dialog works on a copy, so a cancel leaves `verzeichnis` unchanged.
  QString dir = verzeichnis;
  if (!Ui().SelectFolderDialog(QString::fromUtf8("Verzeichnis wählen"), dir))
    return false;
  verzeichnis = withSlash(dir);
  return true;
}

bool VerzeichnisWaehlen(QString& verzeichnis) {
  return VerzeichnisWaehlenFilter(verzeichnis, QStringLiteral("*.*"));
}

bool SaveDialogExecute(const QString& title, const QString& filter, QString& fileName, bool overwritePrompt) {
  FileDialogRequest r;
  r.caption = title;
  r.filter = filter;
  const QFileInfo fi(fileName);
  // Only the name and extension of `fileName` are used. The dialog starts in the documents folder,
  // whatever folder the name carried, and the default extension comes from the name, not from the
  // filter as in dateiDialog.
  r.fileName = fi.fileName();
  r.defaultSuffix = fi.suffix();
  r.folder = GetEigeneDateienVerzeichnis();
  r.askOverwrite = overwritePrompt;
  QString chosen;
  if (!Ui().SaveFileDialog(r, chosen))
    return false;
  fileName = chosen;
  return true;
}

bool SelectDirectoryDialog(const QString& caption, QString& dir) {
  QString d = dir;
  if (!Ui().SelectFolderDialog(caption, d))
    return false;
  // Taken over as chosen, without the trailing slash that VerzeichnisWaehlenFilter ensures.
  dir = d;
  return true;
}

// ---------------------------------------------------------------------------------------------
// System facts

QString GetVersionsInfo(const QString& datei) {
  int v[4] = {0, 0, 0, 0};
  // Only the running program's version is known, so any other file yields 0.0.0.0. Canonical paths
  // let a link to the program count as the program.
  if (!datei.isEmpty() && QFileInfo(datei).canonicalFilePath() ==
                              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
    const QStringList parts = QString::fromLatin1(QUENDREL_VERSION).split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i)
      v[i] = parts[i].toInt();
  }
  QString nummer;
  for (int i = 0; i < 4; ++i)
    nummer += (i ? QStringLiteral(".") : QString()) + QString::number(v[i]);
  return QStringLiteral("Fileversion: ") + nummer + QStringLiteral(" / Productversion: ") + nummer;
}

QString GetWindowsBenutzer() {
  return loginName().left(99);
}

QString GetCurrentUserName() {
  const QString name = loginName();
  if (name.isEmpty())
    throw Exception(QStringLiteral("Der Benutzername konnte nicht ermittelt werden."));
  return name;
}

QString GetRechnername() {
  return QSysInfo::machineHostName();
}

// False only when the system query fails. A machine without a suitable interface gives true and an
// empty list.
bool GetLocalIPs(QStringList& liste) {
  liste.clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may have no address at all, so the null test has to come first. What remains is
    // IPv4 on interfaces that are up, without loopback.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK))
      continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
      liste << QString::fromLatin1(text);
  }
  freeifaddrs(list);
  return true;
}

QString GetLocalHost() {
  return QStringLiteral("localhost");
}

bool IsWow64() {
  return false;
}

bool IsWindows64() {
  return IsWow64();
}

QString DeveloperMachineMarker() {
  return QStringLiteral("{3C9F2E71-8A4B-4F0D-B6E5-2D17C0A95B48}.txt");
}

bool IsDeveloperMachine(const QString& userName) {
  // The switch "kunde" takes precedence and makes the program behave as on a customer's machine
  // even where the marker file exists.
  if (FindCmdLineSwitch(QStringLiteral("kunde")))
    return false;
  if (!QFileInfo::exists(GetProgrammVerzeichnis() + DeveloperMachineMarker()))
    return false;
  // An empty `userName` accepts any user once the marker file is there.
  return userName.isEmpty() || SameText(GetWindowsBenutzer(), userName);
}

// ---------------------------------------------------------------------------------------------
// Wait cursor and hint

void SanduhrEin() {
  // Calls may be nested, and each needs its SanduhrAus. With Ein, Ein, Aus, Aus the counter runs
  // 1, 2, 1, 0, and the cursor changes only at the first and the last call.
  if (g_sanduhr == 0)
    Ui().SetWaitCursor(true);
  ++g_sanduhr;
  Ui().ProcessEvents();
}

void SanduhrEinHinweis(const QString& text) {
  SanduhrEin();
  Ui().ShowHint(text);
}

void SQLAnfrageEin() {
  SanduhrEinHinweis(QStringLiteral("SQL-Anfrage wird bearbeitet ..."));
}

void SanduhrAus() {
  // The test for greater than 0 keeps a surplus call from pushing the counter below zero, which
  // would stop the next SanduhrEin from showing the cursor.
  if (g_sanduhr > 0 && --g_sanduhr == 0)
    Ui().SetWaitCursor(false);
  // The hint is cleared on each call, even when an outer SanduhrEin is still active.
  Ui().ShowHint(QString());
  Ui().ProcessEvents();
}

void SetHinweis(const QString& text) {
  Ui().ShowHint(text);
  Ui().ProcessEvents();
}

int SanduhrZaehler() {
  return g_sanduhr;
}

} // namespace quendrel::base
