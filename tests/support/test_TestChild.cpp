#include "tests/support/TestChild.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace quendrel::test {
namespace {

const char* const cRolle = "QUENDREL_TESTCHILD_ROLLE";
const uid_t cNobody = 65534;

// A test run from a checkout that other users cannot enter names a suppressions file inside it
// (scripts/test.sh): a child that runs as another user ("nobody", when the test runs as root) or
// that may not read the file still ends well, with the suppressions the test program carries.
//
// The child (the same test, with the role variable set): run by root, it goes on as "nobody"; then
// it leaves an iconv converter open, as the Firebird client does, which the project's leak
// suppressions cover, so the leak check at its end reads the suppressions it was given.
TEST(TestChild, AChildEndsWellWhereItsUserCannotReadTheParentsSuppressionsFile) {
  if (qEnvironmentVariableIsSet(cRolle)) {
    if (::geteuid() == 0) {
      ASSERT_TRUE(::setgroups(0, nullptr) == 0 && ::setresgid(cNobody, cNobody, cNobody) == 0 &&
                  ::setresuid(cNobody, cNobody, cNobody) == 0);
    }
    iconv_t konverter = ::iconv_open("UTF-8", "ISO-8859-1");
    ASSERT_NE(konverter, iconv_t(-1));
    konverter = nullptr;
    return;
  }
  QTemporaryDir privat; // mode 0700
  ASSERT_TRUE(privat.isValid());
  const QString datei = privat.filePath(QStringLiteral("lsan.supp"));
  {
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("leak:__gconv_open\n");
  }
  // Root reads any file: the child goes on as "nobody", who cannot enter the folder.
  if (::geteuid() != 0) {
    ASSERT_EQ(0, ::chmod(QFile::encodeName(datei).constData(), 0));
  }

  const QByteArray vorher = qgetenv("LSAN_OPTIONS");
  const bool warGesetzt = qEnvironmentVariableIsSet("LSAN_OPTIONS");
  qputenv("LSAN_OPTIONS", "suppressions=" + QFile::encodeName(datei) + ":print_suppressions=0");
  QProcess kind;
  StartTestChild(kind, QStringLiteral("TestChild.AChildEndsWellWhereItsUserCannotReadTheParentsSuppressionsFile"),
                 {{QString::fromLatin1(cRolle), QStringLiteral("1")}}, QProcess::MergedChannels);
  if (warGesetzt)
    qputenv("LSAN_OPTIONS", vorher);
  else
    qunsetenv("LSAN_OPTIONS");

  ASSERT_TRUE(ChildEnds(kind, 120000));
  const QString ausgabe = QString::fromUtf8(kind.readAll());
  EXPECT_EQ(QProcess::NormalExit, kind.exitStatus());
  EXPECT_EQ(0, kind.exitCode()) << ausgabe.toStdString();
}

} // namespace
} // namespace quendrel::test
