#include "base/db/FbDataSet.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

namespace quendrel::base {
namespace {

using test::TempDatabase;

class FbDataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    db.Exec("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), ANGELEGT VARCHAR(10) DEFAULT 'neu')");
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME, ANGELEGT FROM R ORDER BY ID";
    ds.InsertSQL = "INSERT INTO R (ID, NAME) VALUES (:ID, :NAME)";
    ds.RefreshSQL = "SELECT ANGELEGT FROM R WHERE ID=:ID";
    ds.DeleteSQL = "DELETE FROM R WHERE ID=:OLD_ID";
    ds.Open();
  }
  void append(int id, const QString& name) {
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(id);
    ds.FieldByName("NAME")->SetAsString(name);
    ds.Post();
  }
  TempDatabase db;
  FbDataSet ds;
};

TEST_F(FbDataSetTest, PostRefreshesAndDeleteRemovesTheRow) {
  append(1, "a");
  EXPECT_EQ(ds.FieldByName("ANGELEGT")->AsString(), "neu");
  append(2, "b");
  ASSERT_TRUE(ds.Locate("NAME", {QStringLiteral("a")}));
  ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "b");
  db.transaction().Commit();
  EXPECT_EQ(db.Value("SELECT LIST(ID) FROM R"), "2");
}

TEST_F(FbDataSetTest, EveryListenerHearsScrollsAndHeldBackChangesComeOnce) {
  append(1, "a");
  append(2, "b");
  int first = 0, second = 0, changes = 0;
  QObject::connect(&ds, &TDataSet::scrolled, [&] { ++first; });
  {
    QObject listener;
    QObject::connect(&ds, &TDataSet::scrolled, &listener, [&] { ++second; });
    ds.First();
  }
  ds.Next();  // the second listener is gone
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
  QObject::connect(&ds, &TDataSet::dataChanged, [&] { ++changes; });
  ds.DisableControls();
  ds.First();
  ds.Next();
  ds.EnableControls();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(FbDataSetTest, ReadOnlyFieldAndMissingSqlRaiseWithoutChanges) {
  append(1, "a");
  ds.FieldByName("ANGELEGT")->ReadOnly = true;
  ds.Edit();
  EXPECT_THROW(ds.FieldByName("ANGELEGT")->SetAsString("x"), EDatabaseError);
  ds.FieldByName("NAME")->SetAsString("b");
  EXPECT_THROW(ds.Post(), EDatabaseError);  // no UpdateSQL
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "a");
}

} // namespace
} // namespace quendrel::base
