#include "app/database/dm_Datenbank.h"

#include "base/core/Exceptions.h"
#include "tests/support/db/TempDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quendrel::app;
using namespace quendrel::base;
using quendrel::test::TempDatabase;

namespace {

// A config file next to a temp database, and the module connected through it.
struct ConnectedModule : ::testing::Test {
  TempDatabase database;
  QString configFile;

  void SetUp() override {
    configFile = database.folder() + QStringLiteral("/test.IBConf");
    QFile f(configFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("DATABASE=" + database.path() + "\r\n").toUtf8());
    f.close();
    database.Exec(QStringLiteral("CREATE GENERATOR RE_PAR"));
    Datenbank().OpenDB(configFile);
  }
  void TearDown() override { ResetDatenbank(); }
};

TEST_F(ConnectedModule, NeueNummerWithMinimumTakesEffectFromTheNextCall) {
  EXPECT_EQ(1, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 100));
  EXPECT_EQ(101, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 100));
  EXPECT_EQ(102, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 0));
}

TEST_F(ConnectedModule, ConnectionFactsComeFromTheConfigFile) {
  EXPECT_TRUE(Datenbank().Connected());
  EXPECT_EQ(database.path(), Datenbank().GetDBName());
  EXPECT_EQ(configFile, Datenbank().GetIBConfName());
  EXPECT_EQ(database.path(), Datenbank().VerbundenMit());
}

TEST(TDatenbankOpen, MissingConfigFileNamesTheFile) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("fehlt.IBConf"));
  try {
    Datenbank().OpenDB(missing);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Die Datei \r") + missing +
                  QStringLiteral("\rfehlt. Eine Verbindung zur Datenbank ist deshalb nicht möglich."),
              e.message());
  }
  EXPECT_FALSE(Datenbank().Connected());
  ResetDatenbank();
}

} // namespace
