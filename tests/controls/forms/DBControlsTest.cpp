// Data-aware bindings over a memory table: what the user types lands in the field (edit state
// first), scrolling and reopening show the current row, and showing never writes back.

#include "controls/forms/DBControls.h"

#include "base/db/kqv_MemData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::controls;

namespace {

// Each test starts with two posted rows, the cursor on the first and four controls bound to one
// table.
class DBControls : public ::testing::Test {
protected:
  DBControls() {
    t.AddField(QStringLiteral("NAME"), base::ftString, 5);
    t.AddField(QStringLiteral("TEXT"), base::ftMemo);
    t.AddField(QStringLiteral("AKTIV"), base::ftInteger);
    t.AddField(QStringLiteral("ART"), base::ftInteger);
    t.Open();
    zeile(QStringLiteral("eins"), QStringLiteral("a\nb"), 1, 2);
    zeile(QStringLiteral("zwei"), QString(), 0, 1);
    t.First();
    // The button ids are the values stored in ART: the 2 in the first row checks button 2, the 1
    // in the second row checks button 1.
    for (int id : {1, 2}) {
      auto* b = new QRadioButton(&fenster);
      gruppe.addButton(b, id);
    }
    DBBindLineEdit(&name, &t, QStringLiteral("NAME"));
    // The field was added as TEXT, so this binding also shows that the case of a field name does
    // not matter.
    DBBindPlainTextEdit(&text, &t, QStringLiteral("text"));
    DBBindCheckBox(&aktiv, &t, QStringLiteral("AKTIV"));
    DBBindRadioGroup(&gruppe, &t, QStringLiteral("ART"));
    auto* lay = new QVBoxLayout(&fenster);
    for (QWidget* w : {static_cast<QWidget*>(&name), static_cast<QWidget*>(&text), static_cast<QWidget*>(&aktiv)})
      lay->addWidget(w);
    fenster.show();
  }
  void zeile(const QString& n, const QString& tx, int a, int art) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME"))->SetAsString(n);
    t.FieldByName(QStringLiteral("TEXT"))->SetAsString(tx);
    t.FieldByName(QStringLiteral("AKTIV"))->SetAsInteger(a);
    t.FieldByName(QStringLiteral("ART"))->SetAsInteger(art);
    t.Post();
  }
  // The order of the members matters. They are destroyed from the bottom up, so the controls go
  // before the window, which would otherwise try to delete children that are not on the heap, and
  // the table outlives all of them.
  base::TkqvMemTable t;
  QWidget fenster;
  QLineEdit name{&fenster};
  QPlainTextEdit text{&fenster};
  QCheckBox aktiv{&fenster};
  QButtonGroup gruppe;
};

TEST_F(DBControls, ShowsTheCurrentRowAndNeverWritesWhileShowing) {
  EXPECT_EQ(name.text(), "eins");
  EXPECT_EQ(name.maxLength(), 5);
  EXPECT_EQ(text.toPlainText(), "a\nb");
  EXPECT_TRUE(aktiv.isChecked());
  EXPECT_TRUE(gruppe.button(2)->isChecked());
  t.Next();
  EXPECT_EQ(name.text(), "zwei");
  EXPECT_EQ(text.toPlainText(), "");
  EXPECT_FALSE(aktiv.isChecked());
  EXPECT_TRUE(gruppe.button(1)->isChecked());
  // Filling the controls after scrolling changes their contents too, but must not be taken for
  // user input; otherwise merely moving through the rows would start an edit.
  EXPECT_EQ(t.State(), base::TDataSetState::dsBrowse);
  EXPECT_FALSE(t.Modified());

  t.Close();
  EXPECT_FALSE(name.isEnabled());
  EXPECT_EQ(name.text(), "");
  t.Open(); // a memory table opens empty: nothing to edit until a row is appended
  EXPECT_FALSE(name.isEnabled());
  t.Append();
  EXPECT_TRUE(name.isEnabled());
}

TEST_F(DBControls, UserInputPutsTheDataSetIntoEditAndWritesTheField) {
  name.setFocus();
  name.selectAll();
  // The first key already puts the table into edit state. The selected "eins" is replaced, and
  // "neu" stays within the field's five characters.
  QTest::keyClicks(&name, QStringLiteral("neu"));
  EXPECT_EQ(t.State(), base::TDataSetState::dsEdit);
  EXPECT_EQ(t.FieldByName(QStringLiteral("NAME"))->AsString(), "neu");
  EXPECT_EQ(name.text(), "neu");
  aktiv.setFocus();
  // The space bar toggles the box, so the stored 1 turns into 0.
  QTest::keyClick(&aktiv, Qt::Key_Space);
  EXPECT_EQ(t.FieldByName(QStringLiteral("AKTIV"))->AsInteger(), 0);
  gruppe.button(1)->click();
  EXPECT_EQ(t.FieldByName(QStringLiteral("ART"))->AsInteger(), 1);
  text.setPlainText(QStringLiteral("x\ny"));
  EXPECT_EQ(t.FieldByName(QStringLiteral("TEXT"))->AsString(), "x\ny");
  t.Post();
  t.First();
  EXPECT_EQ(t.FieldByName(QStringLiteral("NAME"))->AsString(), "neu");

  // A value set by code shows at once.
  t.Edit();
  t.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("code"));
  EXPECT_EQ(name.text(), "code");
  // Cancelling drops only the change made since Edit, so the control returns to the posted "neu",
  // not to "eins".
  t.Cancel();
  EXPECT_EQ(name.text(), "neu");
}

TEST_F(DBControls, NullLeavesEveryRadioButtonUnchecked) {
  t.Edit();
  // Qt does not let the checked button of an exclusive group be unchecked, so showing a null takes
  // more than unchecking it. The group must still be exclusive afterwards, or later clicks could
  // leave two buttons checked.
  t.FieldByName(QStringLiteral("ART"))->Clear();
  EXPECT_EQ(gruppe.checkedId(), -1);
  EXPECT_TRUE(gruppe.exclusive());
}

} // namespace
