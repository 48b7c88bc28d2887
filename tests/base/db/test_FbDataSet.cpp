/*
 * Drives an FbDataSet against a temporary Firebird database and checks both what the data set
 * shows and what the tables hold after the commit. Two fixtures supply a table R: one starts empty
 * and follows posts, deletes and edits, the other holds ten rows and a fetch batch of three, so
 * that Open leaves a cursor with rows still to come. Connection, transaction and SQL texts are set
 * before Open in both. The data set hangs on its reading transaction: a commit closes it, and Open
 * then starts again.
 */
#include "base/db/FbDataSet.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

#include <functional>

namespace quendrel::base {
namespace {

using test::TempDatabase;

// No UpdateSQL is set here, so a test that posts an edit supplies its own, and one test relies on
// the gap.
class FbDataSetTest : public ::testing::Test {
protected:
  void SetUp() override {
    db.Exec("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), ANGELEGT VARCHAR(10) DEFAULT 'neu')");
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME, ANGELEGT FROM R ORDER BY ID";
    // ANGELEGT is left out on purpose: the server fills in 'neu', and the data set can learn it
    // solely through RefreshSQL after the post.
    ds.InsertSQL = "INSERT INTO R (ID, NAME) VALUES (:ID, :NAME)";
    ds.RefreshSQL = "SELECT ANGELEGT FROM R WHERE ID=:ID";
    // :OLD_ID carries the key as the row was read, :ID the value now in the field.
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
  // The second append left the data set on "b"; without this move Delete would take the wrong row.
  ASSERT_TRUE(ds.Locate("NAME", {QStringLiteral("a")}));
  ds.Delete();
  EXPECT_EQ(ds.RecordCount(), 1);
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "b");
  db.transaction().Commit();
  // LIST joins the IDs with commas, so "2" proves that row 1 is gone and row 2 was stored.
  EXPECT_EQ(db.Value("SELECT LIST(ID) FROM R"), "2");
}

TEST_F(FbDataSetTest, EmptyTextsArePostedAsNullOnlyWhenAsked) {
  ds.UpdateSQL = "UPDATE R SET NAME=:NAME WHERE ID=:OLD_ID";
  append(1, "");
  // Row 1 was posted before the switch and keeps ''. Row 2 goes through InsertSQL and then
  // UpdateSQL with the switch on; if the update did not convert too, the counts below would be 0
  // and 2 instead of 1 and 1.
  ds.EmptyStrToNull = true;
  append(2, "");
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("");
  ds.Post();
  db.transaction().Commit();
  EXPECT_EQ(db.Value("SELECT COUNT(*) FROM R WHERE NAME IS NULL"), "1");
  EXPECT_EQ(db.Value("SELECT COUNT(*) FROM R WHERE NAME = ''"), "1");
}

// Read in a read-only transaction, written in the update transaction: the refresh after the post
// sees the row written, the end of the update transaction leaves the data set open, the end of
// the reading one closes it.
TEST_F(FbDataSetTest, WritesRunInTheUpdateTransaction) {
  ds.Close();
  // Ends the fixture's transaction, so that the check after Open can tell that reading did not
  // start it again.
  db.transaction().Commit(); // the fixture's open read
  FbTransaction lesen(&db.connection());
  lesen.SetReadOnly(true);
  ds.SetTransaction(&lesen);
  ds.SetUpdateTransaction(&db.transaction());
  ds.Open();
  EXPECT_TRUE(lesen.InTransaction());
  EXPECT_FALSE(db.transaction().InTransaction());

  // No explicit start is needed: the post itself begins the update transaction.
  append(1, "a");
  EXPECT_TRUE(db.transaction().InTransaction());
  EXPECT_EQ(ds.FieldByName("ANGELEGT")->AsString(), "neu"); // refreshed in the writing transaction
  db.transaction().Commit();
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(db.Value("SELECT NAME FROM R WHERE ID=1"), "a");

  lesen.Commit();
  EXPECT_FALSE(ds.Active());
}

TEST(FbDataSetDisplayFormat, DateTimeAndTimeFieldsUseTheDataSetsFormats) {
  TempDatabase db;
  db.Exec("CREATE TABLE Z (AM TIMESTAMP, UM TIME, AN DATE)");
  db.Exec("INSERT INTO Z VALUES ('2021-06-15 09:05:30', '17:45:10', '2021-06-15')");
  FbDataSet ds;
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  ds.SelectSQL = "SELECT AM, UM, AN FROM Z";
  ds.DateTimeDisplayFormat = "dd.mm.yyyy hh:nn";
  ds.TimeDisplayFormat = "hh:nn";
  ds.Open();
  EXPECT_EQ(ds.FieldByName("AM")->DisplayText(), "15.06.2021 09:05");
  // In these formats mm is the month and nn the minutes, so 17:45:10 shows as 17:45.
  EXPECT_EQ(ds.FieldByName("UM")->DisplayText(), "17:45");
  // A plain date takes neither format; with the date-time one it would show a time as well.
  EXPECT_EQ(ds.FieldByName("AN")->DisplayText(), "15.06.2021");
  // AsString ignores the display format and keeps the seconds.
  EXPECT_EQ(ds.FieldByName("AM")->AsString(), "15.06.2021 09:05:30");
}

TEST_F(FbDataSetTest, EveryListenerHearsScrollsAndHeldBackChangesComeOnce) {
  append(1, "a");
  append(2, "b");
  int first = 0, second = 0, changes = 0;
  QObject::connect(&ds, &TDataSet::scrolled, [&] { ++first; });
  {
    QObject listener;
    // The listener is the context object of the connection, so Qt drops the connection when the
    // block ends.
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
  // The two moves made while the controls were disabled are not made up for as scrolls;
  // EnableControls reports them together as one dataChanged.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(FbDataSetTest, ReadOnlyFieldAndMissingSqlRaiseWithoutChanges) {
  append(1, "a");
  ds.FieldByName("ANGELEGT")->ReadOnly = true;
  ds.Edit();
  EXPECT_THROW(ds.FieldByName("ANGELEGT")->SetAsString("x"), EDatabaseError);
  ds.FieldByName("NAME")->SetAsString("b");
  // A refused post keeps the edit pending, so the user's input survives until Cancel brings back
  // "a".
  EXPECT_THROW(ds.Post(), EDatabaseError);  // no UpdateSQL
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "a");
}

// Ten rows R(ID 1..10, NAME "n<ID>") through a data set that fetches `batch` rows at a time.
class FbDataSetFetchTest : public ::testing::Test {
protected:
  void SetUp() override {
    db.Exec("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    db.Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 10) DO BEGIN "
            "INSERT INTO R (ID, NAME) VALUES (:I, 'n' || :I); I = I + 1; END END");
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME FROM R ORDER BY ID";
    ds.InsertSQL = "INSERT INTO R (ID, NAME) VALUES (:ID, :NAME)";
    // Sets the key from :ID and finds the row by :OLD_ID, which lets an edit change the key
    // itself.
    ds.UpdateSQL = "UPDATE R SET ID=:ID, NAME=:NAME WHERE ID=:OLD_ID";
    ds.DeleteSQL = "DELETE FROM R WHERE ID=:OLD_ID";
    // Must precede Open, which fetches the first batch: 3 of the 10 rows.
    ds.SetFetchBatch(3);
    ds.Open();
  }
  int id() const { return ds.FieldByName("ID")->AsInteger(); }
  // The IDs of every row, fetching all.
  QList<int> ids() {
    QList<int> r;
    // Next fetches when it runs past the held rows, so Eof comes after the server's last row. The
    // walk leaves everything fetched and the position at the end; check CanFetchMore before
    // calling this.
    for (ds.First(); !ds.Eof(); ds.Next())
      r << id();
    return r;
  }
  TempDatabase db;
  FbDataSet ds;
};

TEST_F(FbDataSetFetchTest, OpenHoldsTheFirstBatchAndAWalkFetchesTheRest) {
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_TRUE(ds.CanFetchMore());
  EXPECT_EQ(ds.RecordCountFromSrv(), 10);  // a second statement beside the open cursor
  EXPECT_EQ(ids(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(ds.RecordCount(), 10);
  EXPECT_FALSE(ds.CanFetchMore());
  EXPECT_EQ(ds.FetchMore(5), 0);
}

TEST_F(FbDataSetFetchTest, FetchMoreAppendsAndAnnouncesTheRows) {
  ds.Next();
  QStringList seen;
  QObject::connect(&ds, &TDataSet::rowsAboutToBeInserted, [&](int a, int b) { seen << QStringLiteral("vor %1-%2").arg(a).arg(b); });
  QObject::connect(&ds, &TDataSet::rowsInserted, [&](int a, int b) { seen << QStringLiteral("nach %1-%2").arg(a).arg(b); });
  EXPECT_EQ(ds.FetchMore(4), 4);
  EXPECT_EQ(ds.FetchMore(100), 3);
  // Row numbers count from 0 and both ends are included: three rows held, so four more are 3-6 and
  // the last three 7-9.
  EXPECT_EQ(seen, QStringList({"vor 3-6", "nach 3-6", "vor 7-9", "nach 7-9"}));
  EXPECT_FALSE(ds.CanFetchMore());
  EXPECT_EQ(ds.RecNo(), 1);  // fetching does not move
  EXPECT_EQ(ds.ValueAt(9, 1).toString(), "n10");
}

TEST_F(FbDataSetFetchTest, OperationsThatNeedLaterRowsFetchThem) {
  struct Case {
    const char* what;
    std::function<void(FbDataSet&)> run;
    int currentId;
    // RecordCount afterwards, which shows how far the operation had to fetch.
    int held;
  };
  // Row 7 lacks five rows beyond the three held and brings just those, 8 in all. Locate reads
  // batch by batch and stops at 6 once ID 5 is there. A target that does not exist costs all ten
  // rows and leaves the position on ID 1.
  const Case cases[] = {
      {"Last", [](FbDataSet& d) { d.Last(); }, 10, 10},
      {"SetRecNo", [](FbDataSet& d) { d.SetRecNo(7); }, 8, 8},
      {"SetRecNo behind the end", [](FbDataSet& d) { d.SetRecNo(20); }, 1, 10},
      {"Locate", [](FbDataSet& d) { EXPECT_TRUE(d.Locate("ID", {5})); }, 5, 6},
      {"Locate without a match", [](FbDataSet& d) { EXPECT_FALSE(d.Locate("NAME", {QStringLiteral("n99")})); }, 1, 10},
      {"SortBy", [](FbDataSet& d) { d.SortBy("ID", false, true); }, 10, 10},
      {"Append", [](FbDataSet& d) { d.Append(); d.Cancel(); }, 1, 10},
  };
  for (const Case& c : cases) {
    ds.Close();
    // Clears the order set by the SortBy case before the next case opens.
    ds.SortBy("", false, false);
    ds.Open();
    c.run(ds);
    EXPECT_EQ(id(), c.currentId) << c.what;
    EXPECT_EQ(ds.RecordCount(), c.held) << c.what;
  }
}

TEST_F(FbDataSetFetchTest, AnInsertPostedBeforeTheRestIsFetchedComesOnce) {
  // The open cursor walks the primary key and would hand the new row out again.
  ds.SetRecNo(1);
  ds.Insert();
  ds.FieldByName("ID")->SetAsInteger(50);
  ds.Post();
  EXPECT_EQ(id(), 50);
  EXPECT_EQ(ds.RecNo(), 1);
  // An edit may stay pending on a large result: the cursor does not deliver an updated row again.
  db.Exec("DELETE FROM R WHERE ID=9");
  ds.Close();
  ds.Open();
  ds.Edit();
  // The key 9 is free because that row was deleted above; otherwise the primary key would refuse
  // the post.
  ds.FieldByName("ID")->SetAsInteger(9);
  ds.Post();
  EXPECT_TRUE(ds.CanFetchMore());
  // The edited row stays first under its new key 9 and is not delivered again between 8 and 10; 50
  // comes last, read in key order.
  EXPECT_EQ(ids(), QList<int>({9, 2, 3, 4, 5, 6, 7, 8, 10, 50}));
}

TEST_F(FbDataSetFetchTest, CommitClosesAndCommitRetainingKeepsTheCursor) {
  db.transaction().CommitRetaining();
  ASSERT_TRUE(ds.Active());
  ds.Last();
  EXPECT_EQ(id(), 10);
  ds.Close();
  ds.Open();
  ASSERT_TRUE(ds.CanFetchMore());
  db.transaction().Commit();
  EXPECT_FALSE(ds.Active());
  EXPECT_FALSE(ds.CanFetchMore());
  // On a closed data set FetchMore reports 0 rows instead of raising.
  EXPECT_EQ(ds.FetchMore(5), 0);
  ds.Open();  // a new cursor on a new transaction
  EXPECT_EQ(ids().size(), 10);
}

TEST_F(FbDataSetFetchTest, RefreshKeepsTheRowNumberAndReplacesTheRowsInPlace) {
  ds.SetRecNo(4);
  // Row 4 lacks two rows, yet a whole batch of three is fetched: 6 held.
  ASSERT_EQ(ds.RecordCount(), 6);
  QStringList seen;
  QObject::connect(&ds, &TDataSet::rowsChanged, [&](int a, int b) { seen << QStringLiteral("neu %1-%2").arg(a).arg(b); });
  QObject::connect(&ds, &TDataSet::rowsRemoved, [&](int a, int b) { seen << QStringLiteral("weg %1-%2").arg(a).arg(b); });
  QObject::connect(&ds, &TDataSet::rowsInserted, [&](int a, int b) { seen << QStringLiteral("dazu %1-%2").arg(a).arg(b); });
  QObject::connect(&ds, &TDataSet::rowsReset, [&] { seen << QStringLiteral("reset"); });
  db.Exec("UPDATE R SET NAME='anders' WHERE ID=5");
  db.Exec("DELETE FROM R WHERE ID=2");
  ds.Refresh();
  EXPECT_EQ(ds.RecNo(), 4);
  // The six rows are now 1, 3, 4, 5, 6, 7, so row number 4 moves from ID 5 to ID 6.
  EXPECT_EQ(id(), 6);
  EXPECT_EQ(ds.ValueAt(3, 1).toString(), "anders");
  EXPECT_EQ(ds.RecordCount(), 6);
  EXPECT_TRUE(ds.CanFetchMore());
  db.Exec("DELETE FROM R WHERE ID>3");
  ds.Refresh();
  EXPECT_EQ(ds.RecNo(), 1);  // the last row that came back
  EXPECT_EQ(id(), 3);
  // The first refresh brings six rows for six and reports a change alone. The second finds two, so
  // rows 2-5 are removed before 0-1 are reported as changed. A reset in the list would mean the
  // rows were not replaced in place.
  EXPECT_EQ(seen, QStringList({"neu 0-5", "weg 2-5", "neu 0-1"}));
}

TEST_F(FbDataSetFetchTest, ReadOnlyRefusesChangesAndViewsAskCanModify) {
  EXPECT_TRUE(ds.CanModify());
  ds.ReadOnly = true;
  EXPECT_FALSE(ds.CanModify());
  EXPECT_THROW(ds.Edit(), EDatabaseError);
  EXPECT_THROW(ds.Append(), EDatabaseError);
  EXPECT_THROW(ds.Delete(), EDatabaseError);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  ds.ReadOnly = false;
  // InsertSQL and DeleteSQL are still set, but CanModify depends on UpdateSQL too.
  ds.UpdateSQL.clear();
  EXPECT_FALSE(ds.CanModify());  // nothing to store an edit with
}

} // namespace
} // namespace quendrel::base
