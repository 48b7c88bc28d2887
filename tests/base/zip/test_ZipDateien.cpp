/*
 * Packs real files from a temporary folder with ZipDateien and checks the outcome by reading it
 * back through libzip, independently of the packing code. The fixture supplies the folder, the
 * archive path and the readers; a test writes its inputs, calls ZipDateien and then compares a
 * name-to-content map, raw bytes, a file mode or an exception. The out folder has to exist before
 * a call that should succeed, because a missing target folder raises an exception. googletest
 * builds a new fixture for each test, so no archive carries over from one test to the next.
 */
#include "base/zip/ZipDateien.h"

#include "base/core/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>

#include <sys/stat.h>

using namespace quendrel::base;

namespace {

class ZipTest : public ::testing::Test {
protected:
  // Creates dir/relPath with the given content and returns its full path.
  QString MakeFile(const QString& relPath, const QByteArray& content) {
    const QString path = m_dir.filePath(relPath);
    // Missing parent folders are created first, since QFile::open does not create them;
    // "kunde1/Rechnung.pdf" therefore works in an empty m_dir.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return path;
  }

  // The archive lies in a sub-folder apart from the inputs, so a listing of out shows just what
  // ZipDateien left there.
  QString Archive() const { return m_dir.filePath(QStringLiteral("out/archiv.zip")); }

  // Entry name -> content, read back with libzip (with the password when given).
  static std::map<std::string, std::string> ReadZip(const QString& path, const char* password = nullptr) {
    // Keyed by entry name: an archive holding one name twice would collapse to a single element
    // with the later content.
    std::map<std::string, std::string> entries;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za) {
      ADD_FAILURE() << "cannot open " << path.toStdString();
      return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
      const char* name = zip_get_name(za, i, 0);
      zip_file_t* f = password ? zip_fopen_index_encrypted(za, i, 0, password) : zip_fopen_index(za, i, 0);
      if (!f) {
        // The placeholder keeps the name of an entry that cannot be opened, so a refused password
        // can be checked with an ordinary map comparison.
        entries[name] = "<unreadable>";
        continue;
      }
      std::string content;
      char buf[256];
      // zip_fread returns 0 at the end and -1 on an error; both end the loop, so a failed read
      // shows up as shortened content.
      for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
        content.append(buf, static_cast<size_t>(n));
      zip_fclose(f);
      entries[name] = content;
    }
    // The archive was only read, so it is closed by discarding, which frees the handle without
    // writing anything.
    zip_discard(za);
    return entries;
  }

  // An unreadable or missing file gives an empty array, which differs from the bytes of a real
  // archive.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir m_dir;
};

using Entries = std::map<std::string, std::string>;

} // namespace

TEST_F(ZipTest, StoresBareNamesAndNumbersRepeatedOnes) {
  QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
  const QString a = MakeFile(QStringLiteral("kunde1/Rechnung.pdf"), "eins");
  const QString b = MakeFile(QStringLiteral("kunde2/Rechnung.pdf"), "zwei");
  const QString c = MakeFile(QStringLiteral("kunde3/rechnung.PDF"), "drei");
  const QString d = MakeFile(QStringLiteral("kunde3/Rechnung_0001.pdf"), "vier");
  const QString e = MakeFile(QStringLiteral("kunde3/liesmich"), "fünf");
  const QString f = MakeFile(QStringLiteral("kunde4/liesmich"), "sechs");
  // Names are compared without regard to case and in input order. The second Rechnung.pdf becomes
  // Rechnung_0001.pdf; rechnung.PDF finds the plain name and _0001 taken and becomes
  // rechnung_0002.PDF, keeping its own spelling. The file really called Rechnung_0001.pdf then
  // collides with the generated name and gets a further suffix. Without an extension the number
  // goes at the end.
  ZipDateien({a, b, c, d, e, f}, Archive(), QString(), QString());
  EXPECT_EQ(ReadZip(Archive()), (Entries{{"Rechnung.pdf", "eins"},
                                         {"Rechnung_0001.pdf", "zwei"},
                                         {"rechnung_0002.PDF", "drei"},
                                         {"Rechnung_0001_0001.pdf", "vier"},
                                         {"liesmich", "fünf"},
                                         {"liesmich_0001", "sechs"}}));
}

TEST_F(ZipTest, MasksAndExclusionMasks) {
  QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
  MakeFile(QStringLiteral("pdf/a.pdf"), "a");
  MakeFile(QStringLiteral("pdf/B.PDF"), "b");
  MakeFile(QStringLiteral("pdf/entwurf_c.pdf"), "c");
  MakeFile(QStringLiteral("pdf/notiz.txt"), "n");
  MakeFile(QStringLiteral("pdf/sub/d.pdf"), "d");
  const QString extra = MakeFile(QStringLiteral("extra/x.txt"), "x");
  // The first mask is a bare name and matches entwurf_c.pdf despite the different case; the second
  // carries a folder and is matched against the full path.
  const QStringList exclude = {QStringLiteral("ENTWURF*"), m_dir.filePath(QStringLiteral("extra/*.txt"))};
  // The mask finds a.pdf, B.PDF and entwurf_c.pdf but neither notiz.txt nor sub/d.pdf. Exclusion
  // then removes entwurf_c.pdf and also x.txt, although that file was named directly and not
  // through a mask.
  ZipDateien({m_dir.filePath(QStringLiteral("pdf/*.pdf")), extra}, Archive(), QString(), QString(), &exclude);
  EXPECT_EQ(ReadZip(Archive()), (Entries{{"a.pdf", "a"}, {"B.PDF", "b"}}));

  // Without exclusion masks the four are a.pdf, B.PDF, entwurf_c.pdf and notiz.txt.
  ZipDateien({m_dir.filePath(QStringLiteral("pdf/*.*"))}, Archive(), QString(), QString());
  EXPECT_EQ(ReadZip(Archive()).size(), 4u) << "*.* means every file of the folder, no sub-folders";
}

TEST_F(ZipTest, ExistingArchiveIsReplacedNotExtended) {
  const QString a = MakeFile(QStringLiteral("a.txt"), "alt");
  const QString b = MakeFile(QStringLiteral("b.txt"), "neu");
  QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
  ZipDateien({a}, Archive(), QString(), QString());
  ZipDateien({b}, Archive(), QString(), QString());
  EXPECT_EQ(ReadZip(Archive()), (Entries{{"b.txt", "neu"}}));

  // Also when the old file is no archive at all.
  QFile junk(Archive());
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a zip file");
  // Closing flushes the text to disk, so the next call really meets a non-empty file that is no
  // archive.
  junk.close();
  ZipDateien({a}, Archive(), QString(), QString());
  EXPECT_EQ(ReadZip(Archive()), (Entries{{"a.txt", "alt"}}));
}

TEST_F(ZipTest, CommentAndPasswordAreReadable) {
  const QString a = MakeFile(QStringLiteral("geheim.txt"), "Inhalt");
  QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
  ZipDateien({a}, Archive(), QStringLiteral("Passwort1"), QStringLiteral("Rechnungen für Müller"));

  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(Archive()).constData(), ZIP_RDONLY, &err);
  ASSERT_NE(za, nullptr);
  int len = 0;
  const char* comment = zip_get_archive_comment(za, &len, 0);
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(QString::fromUtf8(comment, len), QStringLiteral("Rechnungen für Müller"));
  // No default password was set on this handle, so opening the entry has to fail, and the error
  // code shows that the missing password is the cause.
  EXPECT_EQ(zip_fopen_index(za, 0, 0), nullptr) << "no access without the password";
  EXPECT_EQ(zip_error_code_zip(zip_get_error(za)), ZIP_ER_NOPASSWD);
  zip_discard(za);

  EXPECT_EQ(ReadZip(Archive(), "Passwort1"), (Entries{{"geheim.txt", "Inhalt"}}));
  // Entry names stay readable with a wrong password; just the content is refused.
  EXPECT_EQ(ReadZip(Archive(), "falsch"), (Entries{{"geheim.txt", "<unreadable>"}}));
}

TEST_F(ZipTest, FailureRaisesAndKeepsThePreviousArchive) {
  const QString a = MakeFile(QStringLiteral("a.txt"), "alt");
  QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
  ZipDateien({a}, Archive(), QString(), QString());
  // The whole file is compared byte by byte, so even a rewrite with the same entries but other
  // metadata would be noticed.
  const QByteArray before = Bytes(Archive());
  const QStringList faultyInputs[] = {
      {a, m_dir.filePath(QStringLiteral("fehlt.txt"))}, // missing file
      {m_dir.filePath(QStringLiteral("out"))},          // a folder
      {m_dir.filePath(QStringLiteral("*.none"))},       // nothing to pack
      {},
  };
  for (const QStringList& inputs : faultyInputs) {
    // The joined input list in the message tells which of the four cases failed.
    EXPECT_THROW(ZipDateien(inputs, Archive(), QString(), QString()), Exception) << inputs.join(',').toStdString();
    EXPECT_EQ(Bytes(Archive()), before);
  }
  // A failure after the new archive was begun (libzip refuses a comment beyond 65535 bytes).
  EXPECT_THROW(ZipDateien({a}, Archive(), QString(), QString(70000, QLatin1Char('x'))), Exception);
  EXPECT_EQ(Bytes(Archive()), before);
  const QStringList leftovers = QDir(m_dir.filePath(QStringLiteral("out"))).entryList(QDir::Files);
  EXPECT_EQ(leftovers, QStringList{QStringLiteral("archiv.zip")}) << "no temporary files are left";

  EXPECT_THROW(ZipDateien({a}, m_dir.filePath(QStringLiteral("no/such/dir/x.zip")), QString(), QString()), Exception);
}

// The archives hold business data (the backup's copy holds the whole database): readable by the
// user only, new or replaced, whatever the umask; a failed first write leaves no file behind.
TEST_F(ZipTest, ArchiveIsReadableByTheUserOnly) {
  // Strips the file type bits and keeps the permissions; a file that cannot be examined gives 0,
  // which no expectation here accepts.
  const auto mode = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
  };
  const QString a = MakeFile(QStringLiteral("a.txt"), "Inhalt");
  QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
  // With mask 022 a file created in the usual way gets 0666 & ~022 = 0644, so a result of 0600
  // shows that the mode was set on purpose. The mask belongs to the whole process and is put back
  // at the end.
  const mode_t umaskVorher = ::umask(022);
  ZipDateien({a}, Archive(), QString(), QString());
  EXPECT_EQ(0600u, mode(Archive()));

  // Opens the old archive to others, so the next call would be caught if it took over the mode of
  // the file it replaces.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(Archive()).constData(), 0644));
  ZipDateien({a}, Archive(), QString(), QString());
  EXPECT_EQ(0600u, mode(Archive()));
  EXPECT_EQ(ReadZip(Archive()), (Entries{{"a.txt", "Inhalt"}}));

  const QString neu = m_dir.filePath(QStringLiteral("out/neu.zip"));
  EXPECT_THROW(ZipDateien({a}, neu, QString(), QString(70000, QLatin1Char('x'))), Exception);
  EXPECT_FALSE(QFileInfo::exists(neu));

  // A folder under the archive's name is refused and keeps its mode.
  const QString ordner = m_dir.filePath(QStringLiteral("out/ordner.zip"));
  ASSERT_TRUE(QDir().mkpath(ordner));
  EXPECT_THROW(ZipDateien({a}, ordner, QString(), QString()), Exception);
  // 0755 is what mkpath produced under the mask 022 (0777 & ~022).
  EXPECT_EQ(0755u, mode(ordner));
  ::umask(umaskVorher);
}

TEST_F(ZipTest, MissingFileMessage) {
  const QString missing = m_dir.filePath(QStringLiteral("fehlt.pdf"));
  try {
    ZipDateien({missing}, Archive(), QString(), QString());
    // FAIL records the failure and returns from the test; it does not throw, so the handler below
    // is not involved.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(missing));
  }
}
