#include "base/db/kqv_MemData.h"

#include <gtest/gtest.h>

namespace quendrel::base {
namespace {

class MemTableTest : public ::testing::Test {
protected:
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
  EXPECT_TRUE(mt.FieldByName("NAME")->IsNull());
  EXPECT_FALSE(mt.FieldByName("MENGE")->IsNull());
  EXPECT_EQ(mt.FieldByName("MENGE")->AsInteger(), 0);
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
  const Case cases[] = {{false, false, {"A", "C", "b"}},
                        {true, true, {"C", "b", "A"}},
                        {true, false, {"A", "b", "C"}},
                        {false, true, {"b", "C", "A"}}};
  for (const Case& c : cases) {
    mt.OrderBy("NAME", c.ci, c.desc);
    EXPECT_EQ(names(), c.order) << c.ci << c.desc;
  }
}

} // namespace
} // namespace quendrel::base
