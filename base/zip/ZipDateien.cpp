#include "base/zip/ZipDateien.h"

#include "base/core/Exceptions.h"
#include "base/core/TextCase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>

#include <zip.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quendrel::base {

namespace {

bool IsMask(const QString& name) {
  return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// "*.*" means every file, as on the system the masks come from.
QString NormalizedMask(const QString& mask) {
  return mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
}

bool MatchesMask(const QString& text, const QString& mask) {
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(NormalizedMask(mask)),
                              QRegularExpression::CaseInsensitiveOption);
  return re.match(text).hasMatch();
}

bool IsExcluded(const QFileInfo& file, const QStringList* masks) {
  if (!masks)
    return false;
  for (const QString& mask : *masks) {
    const QString m = mask.trimmed();
    if (m.isEmpty())
      continue;
    if (m.contains(QLatin1Char('/')) ? MatchesMask(file.absoluteFilePath(), m) : MatchesMask(file.fileName(), m))
      return true;
  }
  return false;
}

[[noreturn]] void Unreadable(const QString& path) {
  throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(path));
}

// The files to pack, in the order of Dateien; masks expand to their matches sorted by name.
QList<QFileInfo> CollectFiles(const QStringList& Dateien, const QStringList* AusschlussMasken) {
  QList<QFileInfo> files;
  QSet<QString> seen;
  auto add = [&](const QFileInfo& fi) {
    if (IsExcluded(fi, AusschlussMasken) || seen.contains(fi.absoluteFilePath()))
      return;
    QFile probe(fi.absoluteFilePath());
    if (!fi.isFile() || !probe.open(QIODevice::ReadOnly))
      Unreadable(fi.absoluteFilePath());
    seen.insert(fi.absoluteFilePath());
    files.append(fi);
  };
  for (const QString& line : Dateien) {
    const QString entry = line.trimmed();
    if (entry.isEmpty())
      continue;
    const QFileInfo fi(entry);
    if (!IsMask(fi.fileName())) {
      add(fi);
      continue;
    }
    QDir dir(fi.absolutePath());
    dir.setNameFilters({NormalizedMask(fi.fileName())}); // without QDir::CaseSensitive: ignores case
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name);
    for (const QFileInfo& match : dir.entryInfoList())
      add(match);
  }
  return files;
}

// The entry name for a file: its bare name, numbered when that name is taken already.
QString EntryName(const QFileInfo& file, QSet<QString>& used) {
  QString name = file.fileName();
  if (used.contains(UpperCase(name))) {
    const QString base = file.completeBaseName();
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (int n = 1;; ++n) {
      name = QStringLiteral("%1_%2%3").arg(base).arg(n, 4, 10, QLatin1Char('0')).arg(suffix);
      if (!used.contains(UpperCase(name)))
        break;
    }
  }
  used.insert(UpperCase(name));
  return name;
}

struct ZipDiscard {
  void operator()(zip_t* za) const { zip_discard(za); }
};

[[noreturn]] void WriteFailed(const QString& archive, const QString& reason) {
  throw Exception(QStringLiteral("Das ZIP-Archiv \"%1\" konnte nicht geschrieben werden: %2").arg(archive, reason));
}

[[noreturn]] void WriteFailed(const QString& archive, zip_t* za) {
  WriteFailed(archive, QString::fromLocal8Bit(zip_strerror(za)));
}

// Makes sure the archive is readable by its user only while it is written and after: a new one
// starts as an empty file with mode 0600, whose mode libzip gives the file it writes and renames
// over it; an existing one is set to 0600 first. The empty file is removed again unless Keep()
// is called.
class PrivateArchive {
public:
  explicit PrivateArchive(const QString& archive) : m_path(QFile::encodeName(archive)) {
    const int fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      ::close(fd);
      m_created = true;
    } else if (errno == EEXIST) {
      // Only a regular file: a folder or a pipe under that name is left as it is (and refused).
      const int existing = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      struct stat st {};
      if (existing >= 0 && ::fstat(existing, &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(existing, S_IRUSR | S_IWUSR);
      if (existing >= 0)
        ::close(existing);
    }
  }
  ~PrivateArchive() {
    if (m_created)
      ::unlink(m_path.constData());
  }
  PrivateArchive(const PrivateArchive&) = delete;
  PrivateArchive& operator=(const PrivateArchive&) = delete;
  void Keep() {
    m_created = false;
    ::chmod(m_path.constData(), S_IRUSR | S_IWUSR);
  }

private:
  QByteArray m_path;
  bool m_created = false;
};

} // namespace

void ZipDateien(const QStringList& Dateien, const QString& ArchivName, const QString& Passwort,
                const QString& Kommentar, const QStringList* AusschlussMasken) {
  const QList<QFileInfo> files = CollectFiles(Dateien, AusschlussMasken);
  if (files.isEmpty())
    throw Exception(QStringLiteral("Es wurden keine Dateien zum Packen gefunden."));

  PrivateArchive privat(ArchivName);
  // With ZIP_TRUNCATE the existing archive is not read; libzip writes the new one to a temporary
  // file in the same folder and renames it over the old one only when zip_close succeeds.
  int errorCode = 0;
  std::unique_ptr<zip_t, ZipDiscard> za(
      zip_open(QFile::encodeName(ArchivName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode));
  if (!za) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    const QString reason = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    WriteFailed(ArchivName, reason);
  }

  QByteArray password;
  if (!Passwort.isEmpty()) {
    QStringEncoder encoder("windows-1252");
    password = encoder.isValid() ? QByteArray(encoder(Passwort)) : Passwort.toLatin1();
  }

  QSet<QString> used;
  for (const QFileInfo& file : files) {
    zip_source_t* source = zip_source_file(za.get(), QFile::encodeName(file.absoluteFilePath()).constData(), 0, -1);
    if (!source)
      Unreadable(file.absoluteFilePath());
    const QByteArray name = EntryName(file, used).toUtf8();
    const zip_int64_t index = zip_file_add(za.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      WriteFailed(ArchivName, za.get());
    }
    if (!password.isEmpty() &&
        zip_file_set_encryption(za.get(), static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.constData()) < 0)
      WriteFailed(ArchivName, za.get());
  }

  if (!Kommentar.isEmpty()) {
    // libzip keeps archive comments in UTF-8 and refuses other encodings.
    const QByteArray comment = Kommentar.toUtf8();
    if (comment.size() > 0xFFFF)
      WriteFailed(ArchivName, QStringLiteral("Der Kommentar ist zu lang."));
    if (zip_set_archive_comment(za.get(), comment.constData(), static_cast<zip_uint16_t>(comment.size())) < 0)
      WriteFailed(ArchivName, za.get());
  }

  if (zip_close(za.get()) < 0)
    WriteFailed(ArchivName, za.get()); // za still open: discarded by its holder
  za.release(); // closed and freed by zip_close
  privat.Keep();
}

} // namespace quendrel::base
