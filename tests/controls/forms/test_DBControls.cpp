// Data-aware bindings over a memory table: what the user types lands in the field (edit state
// first), scrolling and reopening show the current row, and showing never writes back; a write
// the field refuses is reported, never thrown out of the key event; a numeric edit shows what its
// field holds.

#include "controls/forms/DBControls.h"

#include "controls/forms/kqvEdit.h"
#include "tests/support/RecordingUi.h"

#include "base/db/kqv_MemData.h"

#include <QApplication>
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
    for (int id : {1, 2}) {
      auto* b = new QRadioButton(&fenster);
      gruppe.addButton(b, id);
    }
    DBBindLineEdit(&name, &t, QStringLiteral("NAME"));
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
  QTest::keyClicks(&name, QStringLiteral("neu"));
  EXPECT_EQ(t.State(), base::TDataSetState::dsEdit);
  EXPECT_EQ(t.FieldByName(QStringLiteral("NAME"))->AsString(), "neu");
  EXPECT_EQ(name.text(), "neu");
  aktiv.setFocus();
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
  t.Cancel();
  EXPECT_EQ(name.text(), "neu");
}

TEST_F(DBControls, NullLeavesEveryRadioButtonUnchecked) {
  t.Edit();
  t.FieldByName(QStringLiteral("ART"))->Clear();
  EXPECT_EQ(gruppe.checkedId(), -1);
  EXPECT_TRUE(gruppe.exclusive());
}

// A line edit on a number field: a key the field cannot take raises no exception out of the key
// event; the error box says why and the edit shows the field's value again.
TEST(DBControlsFehler, ARefusedWriteIsReportedAndNotThrownOutOfTheKeyEvent) {
  test::RecordingUi ui;
  base::TkqvMemTable t;
  t.AddField(QStringLiteral("ANZAHL"), base::ftInteger);
  t.Open();
  t.Append();
  t.FieldByName(QStringLiteral("ANZAHL"))->SetAsInteger(5);
  t.Post();
  QLineEdit edit;
  DBBindLineEdit(&edit, &t, QStringLiteral("ANZAHL"));
  edit.setFocus();
  edit.end(false);
  EXPECT_NO_THROW(QTest::keyClick(&edit, Qt::Key_X));
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("\"5x\" ist kein gültiger Integerwert"), ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("5"), edit.text());
  EXPECT_EQ(5, t.FieldByName(QStringLiteral("ANZAHL"))->AsInteger());
}

// Numeric edits over an amount field of four decimals and a whole-number field.
class DBKqvEdit : public ::testing::Test {
protected:
  DBKqvEdit() {
    t.AddField(QStringLiteral("SATZ"), base::ftBCD);
    t.AddField(QStringLiteral("TAGE"), base::ftInteger);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("SATZ"))->SetAsCurrency(base::Currency::FromRaw(1900));
    t.FieldByName(QStringLiteral("TAGE"))->SetAsInteger(14);
    t.Post();
    satz->SetDataType(TkqvEditDataTye::kqvdtFloat);
    satz->SetDezimalstellen(3);
    tage->SetDataType(TkqvEditDataTye::kqvdtWord);
    DBBindKqvEdit(satz, &t, QStringLiteral("SATZ"));
    DBBindKqvEdit(tage, &t, QStringLiteral("TAGE"));
    auto* lay = new QVBoxLayout(&fenster);
    lay->addWidget(satz);
    lay->addWidget(tage);
    fenster.show();
    QApplication::setActiveWindow(&fenster);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&fenster));
  }
  QString Satz() { return t.FieldByName(QStringLiteral("SATZ"))->AsString(); }
  // Empties the edit as a user does and types `text` key by key; the text and field after each key.
  QStringList Tippen(TkqvEdit* e, const QString& text, const QString& feld) {
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Backspace);
    QStringList schritte;
    for (QChar c : text) {
      QTest::keyClick(e, c.toLatin1());
      schritte << e->text() + QLatin1Char('=') + t.FieldByName(feld)->AsString();
    }
    return schritte;
  }

  test::RecordingUi ui;
  base::TkqvMemTable t;
  QWidget fenster;
  TkqvEdit* satz = new TkqvEdit(&fenster);
  TkqvEdit* tage = new TkqvEdit(&fenster);
};

TEST_F(DBKqvEdit, EveryKeyThatMakesANumberIsWrittenAndLeavingWritesTheNormalisedText) {
  EXPECT_EQ(QStringLiteral("0,19"), satz->text());
  EXPECT_EQ(QStringLiteral("14"), tage->text());

  // An emptied edit is NULL; "-" is no number yet and writes nothing; "0,10" stays as typed.
  EXPECT_EQ((QStringList{"-=", "-0=0", "-0,=0", "-0,1=-0,1", "-0,10=-0,1"}),
            Tippen(satz, QStringLiteral("-0,10"), QStringLiteral("SATZ")));
  EXPECT_EQ(base::TDataSetState::dsEdit, t.State());
  EXPECT_EQ((QStringList{"0=0", "0,=0", "0,0=0", "0,07=0,07", "0,075=0,075", "0,0755=0,0755"}),
            Tippen(satz, QStringLiteral("0,0755"), QStringLiteral("SATZ")));
  tage->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QStringLiteral("0,076"), satz->text()); // three decimals kept
  EXPECT_EQ(QStringLiteral("0,076"), Satz());

  EXPECT_EQ((QStringList{"0=0", "07=7"}), Tippen(tage, QStringLiteral("07"), QStringLiteral("TAGE")));
  satz->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(QStringLiteral("7"), tage->text());
  EXPECT_TRUE(ui.boxes.empty());

  // A value set by code shows at once; NULL shows empty.
  t.FieldByName(QStringLiteral("SATZ"))->SetAsCurrency(base::Currency::FromRaw(700));
  EXPECT_EQ(QStringLiteral("0,07"), satz->text());
  t.FieldByName(QStringLiteral("TAGE"))->Clear();
  EXPECT_EQ(QString(), tage->text());
  t.Cancel();
  EXPECT_EQ(QStringLiteral("0,19"), satz->text());
  EXPECT_EQ(QStringLiteral("14"), tage->text());
}

TEST_F(DBKqvEdit, AKeypadDotIsTheDecimalCommaAndTheMainDotIsRefused) {
  satz->setFocus();
  QTest::keyClick(satz, Qt::Key_A, Qt::ControlModifier);
  for (char c : {'0', '.', '5'})
    QTest::keyClick(satz, c, Qt::KeypadModifier);
  EXPECT_EQ(QStringLiteral("0,5"), satz->text());
  EXPECT_EQ(QStringLiteral("0,5"), Satz());
  EXPECT_EQ(0, ui.beeps);
  QTest::keyClick(satz, '.', Qt::KeypadModifier); // a second separator
  QTest::keyClick(satz, '.');
  EXPECT_EQ(QStringLiteral("0,5"), satz->text());
  EXPECT_EQ(2, ui.beeps);
  // A whole-number edit refuses the keypad's separator as well.
  QTest::keyClick(tage, '.', Qt::KeypadModifier);
  EXPECT_EQ(QStringLiteral("14"), tage->text());
  EXPECT_EQ(3, ui.beeps);
}

} // namespace
