/*
 * Binds a key combo box to the ADR_ID field of an invoice row in a temporary database and checks
 * both directions: the field's value decides the shown entry, and a typed letter writes the
 * entry's key into the field. SetUp creates the tables, opens both data sets and fills the box
 * before a test binds it with SetDataBinding. The tests then scroll, edit, close or reopen the
 * invoices and compare the box's key and text, the data set's state and the number of OnChange
 * calls.
 */
#include "controls/keycombo/ql7_DBKeyComboBox.h"

#include "base/db/FbDataSet.h"
#include "base/db/ql7_fib.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

using base::FbDataSet;

// Invoices (R) with a customer key ADR_ID; the box lists the customers (ADR) and key 0.
struct DBKeyComboBoxTest : ::testing::Test {
  // Members are destroyed from the last to the first, so the box and the data sets go before the
  // database whose connection and transaction they point to.
  test::TempDatabase db;
  FbDataSet kunden;
  FbDataSet rechnungen;
  TqlxDBKeyComboBox box;
  int changes = 0;

  void SetUp() override {
    db.Exec(QStringLiteral("CREATE TABLE ADR (ID INTEGER NOT NULL PRIMARY KEY, KURZ VARCHAR(20))"));
    db.Exec(QStringLiteral("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, ADR_ID INTEGER, NR VARCHAR(10))"));
    db.Exec(QStringLiteral("INSERT INTO ADR VALUES (1, 'Meier')"));
    db.Exec(QStringLiteral("INSERT INTO ADR VALUES (2, 'Schulze')"));
    db.Exec(QStringLiteral("INSERT INTO R VALUES (10, 2, 'R-10')"));
    db.Exec(QStringLiteral("INSERT INTO R VALUES (11, NULL, 'R-11')"));
    db.Exec(QStringLiteral("INSERT INTO R VALUES (12, 1, 'R-12')"));
    for (FbDataSet* ds : {&kunden, &rechnungen}) {
      ds->SetConnection(&db.connection());
      ds->SetTransaction(&db.transaction());
    }
    kunden.SelectSQL = QStringLiteral("SELECT ID, KURZ FROM ADR ORDER BY ID");
    rechnungen.SelectSQL = QStringLiteral("SELECT ID, ADR_ID, NR FROM R ORDER BY ID");
    // ADR_ID is the only column written back; the row is found by its ID.
    rechnungen.UpdateSQL = QStringLiteral("UPDATE R SET ADR_ID=:ADR_ID WHERE ID=:OLD_ID");
    kunden.Open();
    rechnungen.Open();
    // Key 0 goes in before the customers. The false in the next call keeps it, where true would
    // empty the box first.
    box.AddKeyIntNZ();
    base::DataSetToKeyComboBox(&kunden, &box, QStringLiteral("ID"), QStringLiteral("KURZ"), false);
    // Set after the filling, so the count starts with what a test does.
    box.OnChange = [this](QObject*) { ++changes; };
    box.show();
  }
  // Without a chosen row currentIndex is -1 and the text stands in the placeholder.
  QString shown() const { return box.currentIndex() >= 0 ? box.currentText() : box.placeholderText(); }
};

TEST_F(DBKeyComboBoxTest, ShowsTheKeyOfTheCurrentRowAndFollowsScrolling) {
  box.SetDataBinding(&rechnungen, QStringLiteral("ADR_ID"));
  EXPECT_EQ(QStringLiteral("Schulze"), shown());
  rechnungen.Next();
  EXPECT_EQ(QStringLiteral("0"), box.Key()); // NULL: the unassigned entry
  EXPECT_EQ(QStringLiteral("[nicht zugeordnet]"), shown());
  rechnungen.Next();
  EXPECT_EQ(QStringLiteral("Meier"), shown());
  // A change of the field from elsewhere shows at once.
  rechnungen.Edit();
  // The row is R-12, whose key goes from 1 to 2. The box follows without a Post.
  rechnungen.FieldByName(QStringLiteral("ADR_ID"))->SetAsInteger(2);
  EXPECT_EQ(QStringLiteral("Schulze"), shown());
  EXPECT_EQ(0, changes);
}

TEST_F(DBKeyComboBoxTest, TheUsersChoiceIsWrittenIntoTheField) {
  box.SetDataBinding(&rechnungen, QStringLiteral("ADR_ID"));
  rechnungen.Next(); // R-11 without a customer
  ASSERT_TRUE(box.isEnabled());
  // Schulze is the only entry beginning with S. The key press alone puts the data set into edit
  // state; the test never calls Edit.
  QTest::keyClick(&box, 's');
  EXPECT_EQ(base::TDataSetState::dsEdit, rechnungen.State());
  EXPECT_EQ(2, rechnungen.FieldByName(QStringLiteral("ADR_ID"))->AsInteger());
  EXPECT_EQ(QStringLiteral("2"), box.Key());
  EXPECT_EQ(1, changes);
  rechnungen.Post();
  db.transaction().Commit();
  // Read back by a SELECT, so the UpdateSQL is checked and not just the field in memory.
  EXPECT_EQ(QStringLiteral("2"), db.Value(QStringLiteral("SELECT ADR_ID FROM R WHERE ID=11")));
}

// Which bindings leave the box enabled.
TEST_F(DBKeyComboBoxTest, EnabledOnlyOnAWritableFieldOfAnOpenDataSet) {
  struct Fall {
    const char* name;
    bool binden;
    const char* feld;
    bool offen;
    bool readOnly;
    bool qlxEnabled;
    bool enabled;
  };
  // Each further row differs from the first in one condition, so the traced name tells which
  // condition failed.
  const Fall faelle[] = {
      {"bound to a writable field", true, "ADR_ID", true, false, true, true},
      {"no data set", false, "ADR_ID", true, false, true, false},
      {"closed data set", true, "ADR_ID", false, false, true, false},
      {"missing field", true, "KUNDE", true, false, true, false},
      {"read-only field", true, "ADR_ID", true, true, true, false},
      {"qlxEnabled off", true, "ADR_ID", true, false, false, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TqlxDBKeyComboBox b;
    b.AddKeyIntNZ();
    b.AddKey(QStringLiteral("1"), QStringLiteral("Meier"));
    // The data set is shared by the rows and keeps its state between them, so each row opens or
    // closes it anew.
    if (f.offen)
      rechnungen.Open();
    else
      rechnungen.Close();
    // The field is touched only while the set is open. False is written as well, because the
    // qlxEnabled row runs after the read-only one.
    if (f.offen)
      rechnungen.FieldByName(QStringLiteral("ADR_ID"))->ReadOnly = f.readOnly;
    b.SetqlxEnabled(f.qlxEnabled);
    b.SetDataBinding(f.binden ? &rechnungen : nullptr, QString::fromUtf8(f.feld));
    EXPECT_EQ(f.enabled, b.isEnabled());
    // Adding a key keeps the rule.
    b.AddKey(QStringLiteral("2"), QStringLiteral("Schulze"));
    EXPECT_EQ(f.enabled, b.isEnabled());
  }
}

TEST_F(DBKeyComboBoxTest, AReadOnlyFieldKeepsTheBoxDisabledAndUnchanged) {
  rechnungen.FieldByName(QStringLiteral("ADR_ID"))->ReadOnly = true;
  box.SetDataBinding(&rechnungen, QStringLiteral("ADR_ID"));
  // Switching off and on again must not enable the box: qlxEnabled is one condition among several,
  // and the read-only field still forbids it.
  box.SetqlxEnabled(false);
  box.SetqlxEnabled(true);
  EXPECT_FALSE(box.isEnabled());
  QTest::keyClick(&box, 'm');
  EXPECT_EQ(QStringLiteral("Schulze"), shown());
  EXPECT_EQ(base::TDataSetState::dsBrowse, rechnungen.State());
  EXPECT_EQ(2, rechnungen.FieldByName(QStringLiteral("ADR_ID"))->AsInteger());
  EXPECT_EQ(0, changes);
}

TEST_F(DBKeyComboBoxTest, ClosingDisablesAndReopeningShowsTheFieldAgain) {
  box.SetDataBinding(&rechnungen, QStringLiteral("ADR_ID"));
  rechnungen.Close();
  EXPECT_FALSE(box.isEnabled());
  EXPECT_EQ(nullptr, box.Field());
  // Changed while the data set is closed, so Meier can appear only if reopening reads the row
  // again.
  db.Exec(QStringLiteral("UPDATE R SET ADR_ID=1 WHERE ID=10"));
  rechnungen.Open();
  EXPECT_TRUE(box.isEnabled());
  EXPECT_EQ(QStringLiteral("Meier"), shown());
}

// A key that the field refuses shows the error, and the box shows the field's value again.
TEST_F(DBKeyComboBoxTest, ARefusedWriteShowsTheErrorAndTheFieldsValue) {
  test::RecordingUi ui;
  // The key x is no number, so the integer field ADR_ID cannot take it.
  box.AddKey(QStringLiteral("x"), QStringLiteral("Xaver"));
  box.SetDataBinding(&rechnungen, QStringLiteral("ADR_ID"));
  QTest::keyClick(&box, 'x');
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
  EXPECT_EQ(2, rechnungen.FieldByName(QStringLiteral("ADR_ID"))->AsInteger());
  EXPECT_EQ(QStringLiteral("Schulze"), shown());
  // OnChange runs once for the user's choice although the write failed.
  EXPECT_EQ(1, changes);
}

} // namespace
} // namespace quendrel::controls
