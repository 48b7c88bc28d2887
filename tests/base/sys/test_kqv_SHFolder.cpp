/*
 * Checks which folders the per-user functions choose, and that the ini file lies in one of them.
 * The tests change environment variables through the UserFolders fixture and compare the resulting
 * paths with home(). Since the choice depends on those variables, each change must come before the
 * call it is meant to influence.
 */
#include "base/sys/kqv_SHFolder.h"

#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "tests/base/sys/UserFolders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quendrel::base;
using quendrel::test::UserFolders;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

} // namespace

TEST_F(UserFolders, PerUserFolderLocalOrRoaming) {
  EXPECT_EQ(home() + U("/data/Norvane/"), GetUserDataDir());
  // Asking for the path must also leave the folder in place.
  EXPECT_TRUE(QFileInfo(home() + U("/data/Norvane")).isDir());
  EXPECT_EQ(home() + U("/data/Norvane/LogFiles/"), GetUserAppDir(U("LogFiles"), U("Norvane")));
  SetRoaming(true);
  EXPECT_EQ(home() + U("/config/Norvane/"), GetUserDataDir());
}

TEST_F(UserFolders, SpecialFolderIds) {
  QString dir = U("unverändert");
  EXPECT_FALSE(GetSpecialFolderDir(4711, dir));
  // An unknown id reports false and leaves the caller's text as it was.
  EXPECT_EQ(U("unverändert"), dir);
  ASSERT_TRUE(GetSpecialFolderDir(CSIDL_LOCAL_APPDATA, dir));
  EXPECT_EQ(home() + U("/data/"), dir);
  ASSERT_TRUE(GetSpecialFolderDir(CSIDL_APPDATA, dir));
  EXPECT_EQ(home() + U("/config/"), dir);
  set("XDG_DATA_HOME", QString());
  ASSERT_TRUE(GetSpecialFolderDir(CSIDL_LOCAL_APPDATA, dir));
  // Without XDG_DATA_HOME the usual default below the home folder applies.
  EXPECT_EQ(home() + U("/.local/share/"), dir);
  ASSERT_TRUE(GetMyDocumentsDir(dir));
  EXPECT_TRUE(dir.startsWith(home() + U("/")));
  EXPECT_TRUE(dir.endsWith(U("/Quendrel/")));
  EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST_F(UserFolders, UnwritableDataFolderFallsBackBelowHome) {
  set("XDG_DATA_HOME", U("/proc/quendrel-nicht-beschreibbar"));
  // The first choice cannot be created below /proc, so a hidden folder in the home folder takes
  // its place.
  EXPECT_EQ(home() + U("/.Norvane/"), GetUserDataDir());
  EXPECT_TRUE(QFileInfo(home() + U("/.Norvane")).isDir());
  set("HOME", QString());
  // With no home folder either, the program's own folder is the last resort.
  EXPECT_EQ(GetProgrammVerzeichnis(), GetUserDataDir());
}

TEST_F(UserFolders, GetIniFileIsOneObjectInThePerUserFolder) {
  TkqvIniFile& a = GetIniFile();
  TkqvIniFile& b = GetIniFile();
  // Comparing addresses shows that both calls hand out the same object and not two equal ones.
  EXPECT_EQ(&a, &b);
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  EXPECT_EQ(home() + U("/data/Norvane/") + exe + U(".ini"), a.FileName());
  EXPECT_TRUE(QFileInfo(home() + U("/data/Norvane")).isDir());
  a.WriteString(U("S"), U("K"), U("v"));
  EXPECT_TRUE(QFileInfo::exists(a.FileName()));
}
