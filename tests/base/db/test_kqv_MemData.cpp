/*
 * Exercises the in-memory table through its data set interface. A row is filled in a buffer after
 * Append, Insert or Edit and becomes part of the table only with Post, while Cancel drops the
 * changes. The tests check what that step does to null values, record numbers, sort order, the
 * cursor and the signals by which views follow the table.
 */
#include "base/db/kqv_MemData.h"

#include <gtest/gtest.h>

#include <functional>

namespace quendrel::base {
namespace {

class MemTableTest : public ::testing::Test {
protected:
  // The table stays closed here, and each test opens it itself, because EmptyTable must also work
  // on a closed one.
  void SetUp() override {
    mt.AddField("NAME", ftString, 20);
    mt.AddField("MENGE", ftInteger);
  }
  void add(const QString& name, int menge) {
    mt.Append();
    mt.FieldByName("NAME")->SetAsString(name);
    mt.FieldByName("MENGE")->SetAsInteger(menge);
    mt.Post();
  }
  // Moves the table's own cursor and leaves it at the end, so a test that needs a certain row
  // afterwards has to go there again.
  QStringList names() {
    QStringList r;
    for (mt.First(); !mt.Eof(); mt.Next())
      r << mt.FieldByName("NAME")->AsString();
    return r;
  }
  TkqvMemTable mt;
};

TEST_F(MemTableTest, EmptyTextIsPostedAsNullAndZeroStays) {
  mt.Open();
  add("", 0);
  // Post leaves the cursor on the new row, so its fields can be read without moving.
  EXPECT_TRUE(mt.FieldByName("NAME")->IsNull());
  EXPECT_FALSE(mt.FieldByName("MENGE")->IsNull());
  EXPECT_EQ(mt.FieldByName("MENGE")->AsInteger(), 0);
}

// The record number names a row for the table's life: given at insert, kept through sorting,
// editing and deleting others, never given twice, not even after emptying.
TEST(MemTableRecId, EveryNewRowGetsTheNextNumberAndKeepsIt) {
  TkqvMemTable mt;
  mt.AddField("RecId", ftAutoInc);
  mt.AddField("NAME", ftString, 10);
  mt.Open();
  for (const char* name : {"c", "a", "b"}) {
    mt.Append();
    EXPECT_FALSE(mt.FieldByName("RecId")->IsNull()); // known before the post
    mt.FieldByName("NAME")->SetAsString(name);
    mt.Post();
  }
  mt.OrderBy("NAME", false, false);
  QStringList folge;
  for (mt.First(); !mt.Eof(); mt.Next())
    folge << mt.FieldByName("NAME")->AsString() + mt.FieldByName("RecId")->AsString();
  // The rows came in as c, a, b and got 1, 2, 3. Sorting moves the rows but not their numbers, so
  // "a" still carries 2.
  EXPECT_EQ(folge, (QStringList{"a2", "b3", "c1"}));
  mt.First();
  mt.Delete();
  // The deleted row had number 2, yet the new one gets 4. Cancel does not give 4 back, so the row
  // after EmptyTable gets 5.
  mt.Insert();
  EXPECT_EQ(mt.FieldByName("RecId")->AsInteger(), 4);
  mt.Cancel();
  mt.EmptyTable();
  mt.Append();
  EXPECT_EQ(mt.FieldByName("RecId")->AsInteger(), 5);
}

TEST_F(MemTableTest, EmptyTable) {
  mt.EmptyTable();
  EXPECT_FALSE(mt.Active());
  mt.Open();
  add("a", 1);
  int changes = 0;
  QObject::connect(&mt, &TDataSet::dataChanged, [&] { ++changes; });
  mt.Edit();
  mt.FieldByName("NAME")->SetAsString("b");
  mt.EmptyTable();
  EXPECT_TRUE(mt.Active());
  EXPECT_EQ(mt.RecordCount(), 0);
  EXPECT_EQ(mt.State(), TDataSetState::dsBrowse);
  EXPECT_GE(changes, 2);  // the posted edit, then the emptied table
}

TEST_F(MemTableTest, OrderByUsesOnlyTheLastFlags) {
  mt.Open();
  add("b", 1);
  add("A", 2);
  add("C", 3);
  struct Case {
    bool ci, desc;
    QStringList order;
  };
  // By character code capitals come before small letters: A, C, b. Ignoring case gives A, b, C.
  // The third case follows a descending one and would stay descending if flags were carried over.
  const Case cases[] = {{false, false, {"A", "C", "b"}},
                        {true, true, {"C", "b", "A"}},
                        {true, false, {"A", "b", "C"}},
                        {false, true, {"b", "C", "A"}}};
  for (const Case& c : cases) {
    mt.OrderBy("NAME", c.ci, c.desc);
    EXPECT_EQ(names(), c.order) << c.ci << c.desc;
  }
}

TEST_F(MemTableTest, RowSignalsSayWhichRowsChanged) {
  mt.Open();
  add("C", 1);
  add("E", 2);
  QStringList log;
  // As the receiver it ends the connections when it is destroyed. It is declared after log and so
  // goes first, and no signal can reach a list that is gone.
  QObject context;
  auto range = [&](const char* what) {
    return [&log, what](int a, int b) { log << QStringLiteral("%1 %2-%3").arg(QLatin1String(what)).arg(a).arg(b); };
  };
  QObject::connect(&mt, &TDataSet::rowsInserted, &context, range("dazu"));
  QObject::connect(&mt, &TDataSet::rowsRemoved, &context, range("weg"));
  QObject::connect(&mt, &TDataSet::rowsChanged, &context, range("neu"));
  QObject::connect(&mt, &TDataSet::rowMoved, &context, [&](int a, int b) { log << QStringLiteral("zieht %1>%2").arg(a).arg(b); });
  QObject::connect(&mt, &TDataSet::rowsSorted, &context, [&](const QList<int>& to) {
    QStringList s;
    for (int r : to)
      s << QString::number(r);
    log << QStringLiteral("sortiert ") + s.join(QLatin1Char(','));
  });
  QObject::connect(&mt, &TDataSet::rowsReset, &context, [&] { log << QStringLiteral("reset"); });
  struct Step {
    const char* what;
    std::function<void()> run;
    QStringList emitted;
    QStringList namesAfter;
  };
  auto edit = [&](int row, const QString& name) {
    mt.SetRecNo(row);
    mt.Edit();
    mt.FieldByName("NAME")->SetAsString(name);
    mt.Post();
  };
  // The steps build on each other: each starts from the rows the one before it left. Rows count
  // from 0, and "sortiert" gives the new place of each old row: D, A, E becomes A, D, E, hence
  // 1,0,2. From then on the order is kept by Post. When A in row 0 turns into F, the move 0>2 is
  // announced first and the change after it, already with the new row 2. A cancelled edit also
  // reports its row, since the shown text goes back.
  const Step steps[] = {
      {"insert in the middle", [&] { mt.SetRecNo(1); mt.Insert(); mt.FieldByName("NAME")->SetAsString("A"); mt.Post(); },
       {"dazu 1-1"}, {"C", "A", "E"}},
      {"edit", [&] { edit(0, "D"); }, {"neu 0-0"}, {"D", "A", "E"}},
      {"cancelled edit", [&] { mt.First(); mt.Edit(); mt.FieldByName("NAME")->SetAsString("X"); mt.Cancel(); },
       {"neu 0-0"}, {"D", "A", "E"}},
      {"sort", [&] { mt.OrderBy("NAME", false, false); }, {"sortiert 1,0,2"}, {"A", "D", "E"}},
      {"edit moves the row down", [&] { edit(0, "F"); }, {"zieht 0>2", "neu 2-2"}, {"D", "E", "F"}},
      {"edit moves the row up", [&] { edit(2, "B"); }, {"zieht 2>0", "neu 0-0"}, {"B", "D", "E"}},
      {"insert into the sort order", [&] { mt.First(); mt.Insert(); mt.FieldByName("NAME")->SetAsString("C"); mt.Post(); },
       {"dazu 1-1"}, {"B", "C", "D", "E"}},
      {"delete", [&] { mt.SetRecNo(3); mt.Delete(); }, {"weg 3-3"}, {"B", "C", "D"}},
      {"empty", [&] { mt.EmptyTable(); }, {"reset", "reset"}, {}},
  };
  for (const Step& s : steps) {
    log.clear();
    s.run();
    EXPECT_EQ(log, s.emitted) << s.what;
    EXPECT_EQ(names(), s.namesAfter) << s.what;
  }
}

// Finding the end or the beginning is announced once, so a navigator disables Next or Prior at once.
TEST_F(MemTableTest, ReachingTheEndOrTheBeginningIsAnnouncedOnce) {
  mt.Open();
  add("a", 1);
  add("b", 2);
  mt.First();
  int gemeldet = 0;
  QObject::connect(&mt, &TDataSet::scrolled, [&] { ++gemeldet; });
  // Starting on "a", the first Next reaches "b". The second finds no further row, stays there and
  // sets Eof, which is news as well; the third changes nothing.
  mt.Next();
  EXPECT_EQ(gemeldet, 1);
  mt.Next();
  EXPECT_TRUE(mt.Eof());
  EXPECT_EQ(gemeldet, 2);
  mt.Next();
  EXPECT_EQ(gemeldet, 2) << "no news the second time";
  // Leads from "b" to "a"; the Prior after it finds the beginning, which brings the count to 4.
  mt.Prior();
  mt.Prior();
  EXPECT_TRUE(mt.Bof());
  EXPECT_EQ(gemeldet, 4);
  mt.Prior();
  EXPECT_EQ(gemeldet, 4);
}

TEST_F(MemTableTest, ReadingAnotherRowLeavesTheCurrentOne) {
  mt.Open();
  add("a", 1);
  add("b", 2);
  TField* name = mt.FieldByName("NAME");
  TField* menge = mt.FieldByName("MENGE");
  // The text of one field from another field of the same row.
  name->OnGetText = [menge](const TField& f) { return f.AsString() + "/" + menge->AsString(); };
  mt.First();
  // The handler reads a second field while row 1 is being asked for. Both fields must then refer
  // to row 1, and the cursor must be back on row 0 afterwards, as the next check shows.
  EXPECT_EQ(mt.DisplayTextAt(1, name->Index()), "b/2");
  EXPECT_EQ(name->DisplayText(), "a/1");
  mt.Edit();
  menge->SetAsInteger(7);
  EXPECT_EQ(mt.ValueAt(0, menge->Index()).toInt(), 7);  // the edit buffer of the row being edited
  EXPECT_EQ(mt.DisplayTextAt(0, name->Index()), "a/7");
  EXPECT_EQ(mt.DisplayTextAt(1, name->Index()), "b/2");
  EXPECT_EQ(menge->AsInteger(), 7);
  // Row 2 lies past the last row and gives an invalid value instead of raising.
  EXPECT_FALSE(mt.ValueAt(2, 0).isValid());
  // A row being inserted is not among the rows yet.
  mt.Post();
  mt.Insert();
  menge->SetAsInteger(9);
  // The new row will stand before row 0, but until it is posted index 0 still means the old row
  // with its 7.
  EXPECT_EQ(mt.ValueAt(0, menge->Index()).toInt(), 7);
  EXPECT_EQ(mt.RecordCount(), 2);
}

} // namespace
} // namespace quendrel::base
