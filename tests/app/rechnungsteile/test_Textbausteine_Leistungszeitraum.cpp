// The service-period block: the eight periods of a document date with their hints, the rebuild on
// a new date, and the click that writes a period into the dialog's data set.

#include "app/rechnungsteile/Textbausteine_Leistungszeitraum.h"

#include "base/core/DateTime.h"
#include "base/date/ql7_Datum.h"
#include "base/db/kqv_MemData.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace quendrel;
using namespace quendrel::app;
using base::EncodeDate;

namespace {

// The document's data set as the dialog holds it: one row in browse state.
class Leistungszeitraum : public ::testing::Test {
protected:
  // The clock is fixed before InitSystemdatum runs, so the program date comes out as 15 March 2024
  // on whatever day the tests run. The 0.5 puts the time at noon.
  Leistungszeitraum() {
    base::SetClock(std::make_shared<base::FixedClock>(EncodeDate(2024, 3, 15) + 0.5));
    base::InitSystemdatum();
    FelderAnlegen();
    dt.Open();
    dt.Append();
    dt.FieldByName(QStringLiteral("KURZ"))->SetAsString(QStringLiteral("Beleg"));
    // Post returns the row to browse state, so a click on a button has to switch the data set to
    // edit before it can write.
    dt.Post();
  }
  ~Leistungszeitraum() override {
    // Clock and program date are global to the process. Left in place, the fixed March date would
    // reach tests that run later.
    base::SetClock(nullptr);
    base::ResetSystemdatum();
  }
  void FelderAnlegen() {
    dt.AddField(QStringLiteral("KURZ"), base::ftString, 40);
    dt.AddField(QStringLiteral("LZRVON"), base::ftDate);
    dt.AddField(QStringLiteral("LZRBIS"), base::ftDate);
  }
  // The block has two holders: owner as its Qt parent and the returned pointer. This works because
  // the pointer is a local of the test body and goes first; a QWidget takes itself out of its
  // parent when destroyed, so owner does not delete it again.
  std::unique_ptr<Tam_TextbausteinLeistungszeitraum> Block() {
    return std::unique_ptr<Tam_TextbausteinLeistungszeitraum>(Tam_TextbausteinLeistungszeitraum::qlxCreate(
        &owner, dt.FieldByName(QStringLiteral("LZRVON")), dt.FieldByName(QStringLiteral("LZRBIS"))));
  }
  static QString Text(base::TDateTime d) { return base::DatumAsString(d); }

  QWidget owner;
  base::TkqvMemTable dt;
};

struct Periode {
  // Counted from 1. Buttons 1 to 4 belong to the month before the document date, 5 to 8 to the
  // month of the date itself.
  int knopf;
  base::TDateTime von;
  base::TDateTime bis;
};

// 1 February 2024 is a Thursday (mid-month the 15th), 1 March 2024 a Friday (the 14th).
const Periode cMaerz2024[] = {
    {1, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 15)},  {2, EncodeDate(2024, 2, 18), EncodeDate(2024, 2, 29)},
    {3, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 17)},  {4, EncodeDate(2024, 2, 18), EncodeDate(2024, 2, 29)},
    {5, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 14)},  {6, EncodeDate(2024, 3, 17), EncodeDate(2024, 3, 31)},
    {7, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 16)},  {8, EncodeDate(2024, 3, 17), EncodeDate(2024, 3, 31)},
};

TEST_F(Leistungszeitraum, TheFifteenthOfMarch2024GivesTheHalvesOfFebruaryAndMarch) {
  auto block = Block();
  block->SetRechnungsdatum(EncodeDate(2024, 3, 15));
  // In each group of four the first period ends on the mid-month day, and the second starts three
  // days later and runs to the month's end: for February 15 + 3 = 18. The third fills the gap up
  // to the day before, the 17th, and the fourth equals the second.
  for (const Periode& p : cMaerz2024) {
    SCOPED_TRACE(p.knopf);
    base::TDateTime von = 0, bis = 0;
    ASSERT_TRUE(block->Periode(p.knopf, von, bis));
    EXPECT_EQ(Text(p.von), Text(von));
    EXPECT_EQ(Text(p.bis), Text(bis));
    EXPECT_EQ(QStringLiteral("Leistungszeitraum von %1 bis %2").arg(Text(p.von), Text(p.bis)),
              block->Button(p.knopf)->toolTip());
    // The captions start again at 1 in the second group: button 5 gives (5 - 1) % 4 + 1 = 1,
    // button 8 gives 4.
    EXPECT_EQ(QString::number((p.knopf - 1) % 4 + 1), block->Button(p.knopf)->text());
  }
  EXPECT_EQ(8, block->mm->RecordCount());
  EXPECT_EQ(QStringLiteral("Leistungszeitraum Vormonat"), block->gb_Vormonat->title());
  EXPECT_EQ(QStringLiteral("Leistungszeitraum dieser Monat"), block->gb_DieserMonat->title());
  // Buttons 4 and 5 sit on either side of the border between the two group boxes.
  EXPECT_EQ(block->gb_Vormonat, block->Button(4)->parentWidget());
  EXPECT_EQ(block->gb_DieserMonat, block->Button(5)->parentWidget());
}

TEST_F(Leistungszeitraum, TheBlockStartsWithTheProgramDate) {
  auto block = Block(); // the program date is 15 March 2024
  EXPECT_EQ(EncodeDate(2024, 3, 15), block->Rechnungsdatum());
  EXPECT_EQ(&owner, block->parentWidget());
  base::TDateTime von = 0, bis = 0;
  // SetRechnungsdatum has not been called here, so the periods must already exist once the block
  // is created.
  ASSERT_TRUE(block->Periode(6, von, bis));
  EXPECT_EQ(Text(EncodeDate(2024, 3, 17)), Text(von));
}

// The mid-month day falls on a Thursday when the month starts on a Thursday or Friday, and on a
// Friday otherwise. One month for each weekday covers the whole rule, with offsets from 10 to 16
// days.
TEST_F(Leistungszeitraum, TheMidMonthDayDependsOnTheWeekdayOfTheFirst) {
  const struct {
    base::TDateTime erster;
    base::TDateTime mitte;
  } faelle[] = {
      {EncodeDate(2024, 9, 1), EncodeDate(2024, 9, 13)},  // Sunday +12
      {EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 12)},  // Monday +11
      {EncodeDate(2024, 10, 1), EncodeDate(2024, 10, 11)}, // Tuesday +10
      {EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 17)},  // Wednesday +16
      {EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 15)},  // Thursday +14
      {EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 14)},  // Friday +13
      {EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 14)},  // Saturday +13
  };
  for (const auto& f : faelle)
    EXPECT_EQ(Text(f.mitte), Text(Tam_TextbausteinLeistungszeitraum::HalbmonatsEnde(f.erster)));
}

TEST_F(Leistungszeitraum, ANewDateRebuildsAllButtonsAndZeroLeavesThem) {
  auto block = Block();
  // January: the month before lies in the previous year.
  block->SetRechnungsdatum(EncodeDate(2024, 1, 10));
  base::TDateTime von = 0, bis = 0;
  ASSERT_TRUE(block->Periode(2, von, bis));
  EXPECT_EQ(Text(EncodeDate(2023, 12, 17)), Text(von)); // 1 Dec 2023 is a Friday: mid-month the 14th
  EXPECT_EQ(Text(EncodeDate(2023, 12, 31)), Text(bis));
  ASSERT_TRUE(block->Periode(5, von, bis));
  // 1 January 2024 is a Monday, so the first half ends 11 days later, on the 12th.
  EXPECT_EQ(Text(EncodeDate(2024, 1, 12)), Text(bis));

  QStringList vorher;
  for (int k = 1; k <= 8; ++k)
    vorher << block->Button(k)->toolTip();
  // A zero date counts as no date: the block keeps its date, its rows and its hints.
  block->SetRechnungsdatum(0);
  EXPECT_EQ(EncodeDate(2024, 1, 10), block->Rechnungsdatum());
  // Still eight rows after creation and a date change, so a rebuild replaces the old rows and does
  // not add to them.
  EXPECT_EQ(8, block->mm->RecordCount());
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(vorher[k - 1], block->Button(k)->toolTip());
}

TEST_F(Leistungszeitraum, AClickWritesItsPeriodIntoTheDataSetInEditState) {
  auto block = Block();
  // The buttons are children of owner, so the window has to be on screen before mouse clicks can
  // be simulated on them.
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  block->SetRechnungsdatum(EncodeDate(2024, 3, 15));
  for (const Periode& p : cMaerz2024) {
    SCOPED_TRACE(p.knopf);
    // Cancel drops the edit left by the round before and its two dates. Each click therefore
    // starts from browse state and must write both fields itself.
    dt.Cancel();
    ASSERT_EQ(base::TDataSetState::dsBrowse, dt.State());
    QTest::mouseClick(block->Button(p.knopf), Qt::LeftButton);
    EXPECT_EQ(base::TDataSetState::dsEdit, dt.State());
    EXPECT_EQ(Text(p.von), Text(dt.FieldByName(QStringLiteral("LZRVON"))->AsDateTime()));
    EXPECT_EQ(Text(p.bis), Text(dt.FieldByName(QStringLiteral("LZRBIS"))->AsDateTime()));
  }
  // Posted, the row keeps the last period; the other fields are untouched.
  dt.Post();
  EXPECT_EQ(QStringLiteral("Beleg"), dt.FieldByName(QStringLiteral("KURZ"))->AsString());
  EXPECT_EQ(Text(EncodeDate(2024, 3, 31)), Text(dt.FieldByName(QStringLiteral("LZRBIS"))->AsDateTime()));
}

TEST_F(Leistungszeitraum, AClickReachesTheFieldsAfterTheDataSetMadeThemAnew) {
  auto block = Block();
  // A Firebird data set makes new fields each time it opens: the block must not hold the old ones.
  dt.Close();
  // The block was created with pointers to the fields that go away here. The new ones share only
  // their names and their data set, so a click that wrote through the old pointers would miss
  // them.
  dt.ClearFields();
  FelderAnlegen();
  dt.Open();
  dt.Append();
  block->BB_Click(1);
  EXPECT_EQ(Text(EncodeDate(2024, 2, 1)), Text(dt.FieldByName(QStringLiteral("LZRVON"))->AsDateTime()));
  EXPECT_EQ(Text(EncodeDate(2024, 2, 15)), Text(dt.FieldByName(QStringLiteral("LZRBIS"))->AsDateTime()));
  EXPECT_EQ(base::TDataSetState::dsInsert, dt.State()); // an insert stays an insert
}

TEST_F(Leistungszeitraum, AClickOnAClosedDataSetChangesNothing) {
  auto block = Block();
  dt.Close();
  EXPECT_NO_THROW(block->BB_Click(3));
  EXPECT_EQ(base::TDataSetState::dsInactive, dt.State());

  // Without fields there is no data set to reach through them, and a click must return without an
  // exception.
  Tam_TextbausteinLeistungszeitraum ohneFelder(&owner, nullptr, nullptr);
  EXPECT_NO_THROW(ohneFelder.BB_Click(3));
}

} // namespace
