#include "base/sys/kqv_SHFolder.h"

#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quendrel::base;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Points HOME and the XDG folders into a temporary folder for one test.
class UserFolders : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_saved = {qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_DATA_HOME"),
               qEnvironmentVariable("XDG_CONFIG_HOME")};
    set("HOME", home());
    set("XDG_DATA_HOME", home() + U("/data"));
    set("XDG_CONFIG_HOME", home() + U("/config"));
    SetRoaming(false);
    ResetIniFile();
  }
  void TearDown() override {
    set("HOME", m_saved[0]);
    set("XDG_DATA_HOME", m_saved[1]);
    set("XDG_CONFIG_HOME", m_saved[2]);
    SetRoaming(false);
    ResetIniFile();
  }
  static void set(const char* name, const QString& value) {
    if (value.isEmpty())
      unsetenv(name);
    else
      setenv(name, value.toLocal8Bit().constData(), 1);
  }
  QString home() const { return m_dir.path(); }

private:
  QTemporaryDir m_dir;
  QStringList m_saved;
};

} // namespace

TEST_F(UserFolders, PerUserFolderLocalOrRoaming) {
  EXPECT_EQ(home() + U("/data/Norvane/"), GetUserDataDir());
  EXPECT_TRUE(QFileInfo(home() + U("/data/Norvane")).isDir());
  EXPECT_EQ(home() + U("/data/Norvane/LogFiles/"), GetUserAppDir(U("LogFiles"), U("Norvane")));
  SetRoaming(true);
  EXPECT_EQ(home() + U("/config/Norvane/"), GetUserDataDir());
}

TEST_F(UserFolders, SpecialFolderIds) {
  QString dir = U("unverändert");
  EXPECT_FALSE(GetSpecialFolderDir(4711, dir));
  EXPECT_EQ(U("unverändert"), dir);
  ASSERT_TRUE(GetSpecialFolderDir(CSIDL_LOCAL_APPDATA, dir));
  EXPECT_EQ(home() + U("/data/"), dir);
  ASSERT_TRUE(GetSpecialFolderDir(CSIDL_APPDATA, dir));
  EXPECT_EQ(home() + U("/config/"), dir);
  set("XDG_DATA_HOME", QString());
  ASSERT_TRUE(GetSpecialFolderDir(CSIDL_LOCAL_APPDATA, dir));
  EXPECT_EQ(home() + U("/.local/share/"), dir);
  ASSERT_TRUE(GetMyDocumentsDir(dir));
  EXPECT_TRUE(dir.startsWith(home() + U("/")));
  EXPECT_TRUE(dir.endsWith(U("/Quendrel/")));
  EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST_F(UserFolders, UnwritableDataFolderFallsBackBelowHome) {
  set("XDG_DATA_HOME", U("/proc/quendrel-nicht-beschreibbar"));
  EXPECT_EQ(home() + U("/.Norvane/"), GetUserDataDir());
  EXPECT_TRUE(QFileInfo(home() + U("/.Norvane")).isDir());
  set("HOME", QString());
  EXPECT_EQ(GetProgrammVerzeichnis(), GetUserDataDir());
}

TEST_F(UserFolders, GetIniFileIsOneObjectInThePerUserFolder) {
  TkqvIniFile& a = GetIniFile();
  TkqvIniFile& b = GetIniFile();
  EXPECT_EQ(&a, &b);
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  EXPECT_EQ(home() + U("/data/Norvane/") + exe + U(".ini"), a.FileName());
  EXPECT_TRUE(QFileInfo(home() + U("/data/Norvane")).isDir());
  a.WriteString(U("S"), U("K"), U("v"));
  EXPECT_TRUE(QFileInfo::exists(a.FileName()));
}
