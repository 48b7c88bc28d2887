#include "base/db/FbService.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

namespace quendrel::base {
namespace {

using test::TempDatabase;

TEST(FbService, BackupAndRestoreRoundTripWithVerboseLines) {
  TempDatabase db;
  db.Exec("CREATE TABLE T (S VARCHAR(10))");
  db.Exec("INSERT INTO T VALUES ('gesichert')");
  const QString gbk = db.folder() + "/q.gbk";
  const QString restored = db.folder() + "/wieder.fdb";

  FbBackupService backup;
  backup.Database = db.path();
  backup.BackupFile = QStringList{gbk};
  QStringList lines;
  backup.OnLine = [&](const QString& line) { lines << line; };
  backup.Run();
  EXPECT_TRUE(QFile::exists(gbk));
  EXPECT_FALSE(lines.isEmpty());

  FbRestoreService restore;
  restore.BackupFile = QStringList{gbk};
  restore.Database = QStringList{restored};
  restore.Run();
  FbConnection c;
  FbConnectParams p;
  p.database = restored;
  c.Attach(p);
  EXPECT_EQ(test::QueryValue(c, "SELECT S FROM T"), "gesichert");
  c.DropDatabase();
}

TEST(FbService, FailuresRaise) {
  TempDatabase db;
  FbBackupService backup;
  backup.Database = db.folder() + "/fehlt.fdb";
  backup.BackupFile = QStringList{db.folder() + "/x.gbk"};
  EXPECT_THROW(backup.Run(), EFbError);

  FbRestoreService restore;
  restore.BackupFile = QStringList{db.folder() + "/fehlt.gbk"};
  restore.Database = QStringList{db.folder() + "/neu.fdb"};
  EXPECT_THROW(restore.Run(), EFbError);
  EXPECT_FALSE(QFile::exists(db.folder() + "/neu.fdb"));
}

} // namespace
} // namespace quendrel::base
