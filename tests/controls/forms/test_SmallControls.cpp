/*
 * Checks the list holders, the colour button, the group box with a check box and the date edits by
 * calling them as a program or user would and comparing state, text and callback order.
 * RecordingUi stands in for message boxes and beeps, so a refused input can be counted instead of
 * blocking the run. For the bound date edit, data runs from the table's current row into the text
 * and, through ValidateEdit, back into the field. The custom colours are shared by the colour
 * buttons, so a test that confirms the dialog has to restore them.
 */
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/kqvBox.h"
#include "controls/forms/ql7_ColorButton.h"
#include "controls/forms/ql7_Groupbox.h"

#include "base/core/Exceptions.h"
#include "base/db/kqv_MemData.h"
#include "tests/support/RecordingUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

TEST(kqvBox, TestAufGleichFindsTheFirstRepeatedEntry) {
  struct Case {
    QList<int> ints;
    QStringList texts;
    int sameInt;
    int sameString;
  };
  // The result is the index of the earlier entry of the pair: 5,7,5 gives 0 and not 2, and 5,7,7
  // gives 1. Without a repeat, as with one entry or none, it is -1. Texts compare without regard
  // to case, so "B" and "b" match.
  const Case cases[] = {
      {{5, 7, 5}, {"x", "y", "z"}, 0, -1},
      {{5, 7, 7}, {"a", "B", "b"}, 1, 1},
      {{5, 7}, {"a", "A"}, -1, 0},
      {{5}, {"a"}, -1, -1},
      {{}, {}, -1, -1},
      {{1, 2, 3}, {"ä", "Ä", "ae"}, -1, -1}, // only a..z count as the same letter
  };
  for (const Case& c : cases) {
    TIntegerList list;
    // Runs over ints and indexes texts alongside, so a row needs at least as many texts as
    // numbers.
    for (int i = 0; i < c.ints.size(); ++i)
      list.AddInteger(c.texts[i], c.ints[i]);
    EXPECT_EQ(list.Test_auf_gleich_Int(), c.sameInt) << c.texts.join(',').toStdString();
    EXPECT_EQ(list.Test_auf_gleich_String(), c.sameString) << c.texts.join(',').toStdString();
  }
}

TEST(kqvBox, StringAndIntegerHolders) {
  QObject owner;
  auto* box = new TStringListBox(&owner);
  box->Add(QStringLiteral("Meier"));
  box->Add(QStringLiteral("Schulze"));
  // Removing an entry that is not there leaves the list as it was and raises nothing.
  box->Remove(QStringLiteral("Fehlt"));
  EXPECT_EQ(box->Strings(), (QStringList{"Meier", "Schulze"}));
  EXPECT_EQ(box->IndexOf(QStringLiteral("SCHULZE")), 1);
  box->Remove(QStringLiteral("meier"));
  EXPECT_EQ(box->Strings(), (QStringList{"Schulze"}));
  box->SetSorted(true);
  // A sorted list returns the place where the entry landed: "Albers" goes before "Schulze", so 0
  // instead of the 1 that appending would give.
  EXPECT_EQ(box->Add(QStringLiteral("Albers")), 0);

  TIntegerListBox ints;
  ints.Strings().AddInteger(QStringLiteral("a"), 10);
  ints.Strings().InsertInteger(0, QStringLiteral("b"), 20);
  EXPECT_EQ(ints.Int(0), 20);
  EXPECT_EQ(ints.Strings().IndexOfInt(10), 1);
  EXPECT_EQ(ints.Strings().IndexOfInt(30), -1);
  TIntegerListBox copy;
  // Takes a copy: the 99 written into the source afterwards does not reach it, and entry 0 still
  // reads 20.
  copy.SetStrings(ints.Strings());
  ints.SetInt(0, 99);
  EXPECT_EQ(copy.Int(0), 20);
}

TEST(kqvBox, ObjectHolderFreesReplacedObjectsAndCopiesOnlyIntoNonOwningLists) {
  TObjectListBox owning;
  // QPointer turns null when its object is destroyed, so the test can see who freed what without
  // touching freed memory.
  QPointer<QObject> first(new QObject);
  QPointer<QObject> second(new QObject);
  owning.Add(first);
  owning.SetItem(0, second);
  EXPECT_TRUE(first.isNull()) << "a replaced object of an owning list is freed";
  EXPECT_EQ(owning.Item(0), second.data());

  TObjectListBox view;
  // Has to come before SetObjects: a list that owns its objects refuses the copy, since two owners
  // would free the same object twice.
  view.SetOwnsObjects(false);
  view.SetObjects(owning.Objects());
  EXPECT_EQ(view.Item(0), second.data());

  TObjectListBox other;
  EXPECT_THROW(other.SetObjects(owning.Objects()), base::Exception);
  // The refusal comes before anything is taken over.
  EXPECT_EQ(other.Count(), 0);

  // The view is emptied while the owner still holds the object; the other way round it would hold
  // a dangling pointer.
  view.Clear();
  EXPECT_FALSE(second.isNull()) << "a non-owning list frees nothing";
  owning.Clear();
  EXPECT_TRUE(second.isNull());
}

// Answers the colour dialog that the button opens: accepted with `color`, or cancelled.
void AnswerColorDialog(bool accept, QColor color = {}) {
  // Call this before click(): the click blocks in the modal dialog, whose own event loop then runs
  // this timer. The lambda copies its arguments because the function has long returned by then.
  QTimer::singleShot(0, [accept, color] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (!accept) {
      QColorDialog::setCustomColor(0, Qt::red); // changed in the dialog, then cancelled
      dialog->reject();
      return;
    }
    // Slot 1 is ColorB. The text form puts blue first, so red 11, green 22, blue 33 reads as
    // 332211.
    QColorDialog::setCustomColor(1, QColor(0x11, 0x22, 0x33));
    dialog->setCurrentColor(color);
    dialog->accept();
  });
}

TEST(ColorButton, CancelledDialogChangesNothingButRunsAfterDialog) {
  TqlxColorButton button;
  button.SetColor(Qt::blue);
  QStringList log;
  button.OnBeforeDialog = [&](QObject*) { log << "before"; };
  button.OnColorChanged = [&](QObject*) { log << "changed"; };
  button.OnAfterDialog = [&](QObject*) { log << "after"; };
  const QString customBefore = TqlxColorButton::CustomColors();
  EXPECT_EQ(customBefore, QStringLiteral("ColorA=A6CAF0;ColorB=C0DCC0;ColorC=FFFBF0;ColorD=A56E3A;ColorE=808000;ColorF=F0CAA6;"));
  AnswerColorDialog(false);
  button.click();
  EXPECT_EQ(button.Color(), QColor(Qt::blue));
  // The answer changed custom slot 0 before rejecting, and Qt keeps those slots for the whole
  // program, so a cancel has to put the old colours back.
  EXPECT_EQ(TqlxColorButton::CustomColors(), customBefore);
  EXPECT_EQ(log, (QStringList{"before", "after"}));
}

TEST(ColorButton, ConfirmedDialogTakesColourAndCustomColours) {
  TqlxColorButton button;
  QStringList log;
  button.OnColorChanged = [&](QObject*) { log << "changed"; };
  button.OnAfterDialog = [&](QObject*) { log << "after"; };
  AnswerColorDialog(true, QColor(0x12, 0x34, 0x56));
  button.click();
  EXPECT_EQ(button.Color(), QColor(0x12, 0x34, 0x56));
  // Red sits in the lowest byte: 0x12 + (0x34 << 8) + (0x56 << 16) = 0x563412.
  EXPECT_EQ(ColorToInt(button.Color()), 0x563412);
  const QString custom = TqlxColorButton::CustomColors();
  EXPECT_TRUE(custom.startsWith(QStringLiteral("ColorA=A6CAF0;ColorB=332211;ColorC=FFFBF0;"))) << custom.toStdString();
  EXPECT_TRUE(custom.endsWith(QStringLiteral(";"))) << custom.toStdString();
  EXPECT_EQ(log, (QStringList{"changed", "after"}));
  // Puts the starting colours back; the cancel test compares the complete string and would fail
  // after this one otherwise.
  TqlxColorButton::SetCustomColors(QStringLiteral("ColorA=A6CAF0;ColorB=C0DCC0;ColorC=FFFBF0;ColorD=A56E3A;ColorE=808000;ColorF=F0CAA6;"));
}

TEST(Groupbox, CheckBoxEnablesContentAndDisablingLeavesItUnchecked) {
  QWidget window;
  auto* box = new Tqlx_Groupbox(&window);
  auto* edit = new QLineEdit(box);
  auto* inner = new QGroupBox(box);
  // Nested one level deeper, to show that switching reaches the contents of an inner group as
  // well.
  auto* innerEdit = new QLineEdit(inner);
  int clicks = 0;
  box->OnAfterClick = [&](QObject*) { ++clicks; };
  box->SetCaption(QStringLiteral("Mahnwesen"));
  EXPECT_EQ(box->CheckBox()->text(), QStringLiteral("Mahnwesen"));
  EXPECT_TRUE(box->AllEnabled());

  box->CheckBox()->click();
  EXPECT_FALSE(box->AllEnabled());
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(innerEdit->isEnabled());
  // The check box is exempt from the disabling, or the user could not switch the group on again.
  EXPECT_TRUE(box->CheckBox()->isEnabled());
  EXPECT_EQ(clicks, 1);

  box->SetAllEnabled(true);
  EXPECT_TRUE(box->CheckBox()->isChecked());
  EXPECT_TRUE(innerEdit->isEnabled());
  EXPECT_EQ(clicks, 2) << "a change of state counts as a click";

  // Disabling the window disables the box along with it, but that must not untick it; otherwise
  // the group would come back switched off.
  window.setEnabled(false);
  window.setEnabled(true);
  EXPECT_TRUE(box->AllEnabled()) << "only the box's own Enabled counts";

  // Here the box itself is disabled, which unticks it. Enabling it again frees only the check box;
  // the content waits for a tick.
  box->setEnabled(false);
  box->setEnabled(true);
  EXPECT_FALSE(box->AllEnabled());
  EXPECT_FALSE(box->CheckBox()->isChecked());
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_TRUE(box->CheckBox()->isEnabled());
}

TEST(DateEdit, DateInFutureCompletesForwardFromTheProgramDate) {
  // The date is passed in as an argument, so the results do not depend on the clock.
  const base::TDateTime today = base::EncodeDate(2024, 5, 20);
  struct Case {
    const char* typed;
    const char* shown;
  };
  // The missing parts are filled with the nearest date not before 20.05.2024: "3" has passed in
  // May and becomes 03.06., "1.5." has passed this year and becomes 2025. "29.2" would move on
  // too, but 2025 has no such day, so it stays in 2024. A year that was typed is kept even when it
  // lies in the past.
  const Case cases[] = {
      {"25", "25.05.2024"},       // later this month
      {"20", "20.05.2024"},       // today counts
      {"3", "03.06.2024"},        // passed this month: next month
      {"31", "31.05.2024"},
      {"1.6", "01.06.2024"},      // day and month this year
      {"1.5.", "01.05.2025"},     // passed this year: next year; trailing separator dropped
      {"29.2", "29.02.2024"},     // none next year: read as typed
      {"3.4.25 ", "03.04.2025"},  // two-digit year in this century
      {"3.4.1999", "03.04.1999"},
      {"32", "32"},               // no day: left to the validation
      {"abc", "abc"},
      {"", ""},
  };
  TkqvcxDateEditProperties properties;
  properties.DateInFuture = true;
  for (const Case& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(properties.ValidateDisplayValue(typed, today), QString::fromUtf8(c.shown)) << c.typed;
  }
  properties.DateInFuture = false;
  EXPECT_EQ(properties.ValidateDisplayValue(QStringLiteral("25"), today), QStringLiteral("25"));
}

TEST(DateEdit, IsDatumLeerAsksForTheFieldAndFocusesItsPage) {
  test::RecordingUi ui;
  QTabWidget tabs;
  auto* first = new QWidget;
  auto* second = new QWidget;
  tabs.addTab(first, QStringLiteral("Allgemein"));
  tabs.addTab(second, QStringLiteral("Termine"));
  // On the page that is not showing: the check must bring up that page first, because a widget on
  // a hidden page cannot hold the focus.
  auto* edit = new TkqvcxDateEdit(second);
  tabs.show();
  tabs.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));

  EXPECT_TRUE(isDatumLeer(QStringLiteral("Datum"), edit));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Information);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Das Feld Datum muss ausgefüllt werden."));
  EXPECT_EQ(tabs.currentWidget(), second);
  EXPECT_TRUE(edit->hasFocus());

  edit->SetDate(base::EncodeDate(2024, 5, 20));
  EXPECT_EQ(edit->text(), QStringLiteral("20.05.2024"));
  // A filled edit gives false and no message, so the count stays at the one box from before.
  EXPECT_FALSE(isDatumLeer(QStringLiteral("Datum"), edit));
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(DateEdit, TypedTextBecomesTheDateOrFallsBack) {
  test::RecordingUi ui;
  TkqvcxDateEdit edit;
  edit.SetDate(base::EncodeDate(2024, 5, 20));
  edit.setText(QStringLiteral("1.2.2023"));
  edit.ValidateEdit();
  EXPECT_EQ(edit.Date(), base::EncodeDate(2023, 2, 1));
  EXPECT_EQ(edit.text(), QStringLiteral("01.02.2023"));
  edit.setText(QStringLiteral("kein Datum"));
  edit.ValidateEdit();
  // Unreadable text brings back the last valid date with a beep and no box, while empty text is
  // valid and means NoDate.
  EXPECT_EQ(edit.Date(), base::EncodeDate(2023, 2, 1));
  EXPECT_EQ(ui.beeps, 1);
  edit.setText(QString());
  edit.ValidateEdit();
  EXPECT_EQ(edit.Date(), base::NoDate);
}

// Two rows, the second without a date, and a read-only date field.
struct DateTable {
  base::TkqvMemTable table;
  // The initialisers run after table and before the constructor body, so both fields exist when
  // Open() is called.
  base::TField* datum = table.AddField(QStringLiteral("DATUM"), base::ftDate);
  base::TField* fest = table.AddField(QStringLiteral("FEST"), base::ftDate);

  DateTable() {
    table.Open();
    for (base::TDateTime d : {base::EncodeDate(2024, 5, 20), base::NoDate}) {
      table.Append();
      // Skipping the write leaves the field NULL, which is what a row without a date means here.
      if (d > 0)
        datum->SetAsDateTime(d);
      fest->SetAsDateTime(base::EncodeDate(2000, 1, 1));
      table.Post();
    }
    // Set only after the rows are filled, since the loop above writes this field itself.
    fest->ReadOnly = true;
    table.First();
  }
};

TEST(DBDateEdit, ShowsTheCurrentRowsFieldAndFollowsScrolling) {
  DateTable t;
  TkqvcxDBDateEdit edit;
  EXPECT_TRUE(edit.isReadOnly()) << "unbound";
  // The field is called DATUM; the binding finds it regardless of case.
  edit.SetDataBinding(&t.table, QStringLiteral("datum"));
  EXPECT_FALSE(edit.isReadOnly());
  EXPECT_EQ(edit.text(), QStringLiteral("20.05.2024"));
  t.table.Next();
  EXPECT_EQ(edit.Date(), base::NoDate);
  EXPECT_EQ(edit.text(), QString());
  t.table.Close();
  // Closing leaves no row to show or write to, so the text goes and the edit locks itself.
  EXPECT_EQ(edit.text(), QString());
  EXPECT_TRUE(edit.isReadOnly());
}

TEST(DBDateEdit, ValidatedDateIsWrittenIntoTheFieldAndEmptyTextClearsIt) {
  test::RecordingUi ui;
  DateTable t;
  TkqvcxDBDateEdit edit;
  edit.SetDataBinding(&t.table, QStringLiteral("DATUM"));
  edit.setText(QStringLiteral("1.2.2023"));
  edit.ValidateEdit();
  // The edit put the table into edit state by itself; the test has not called Edit().
  EXPECT_EQ(t.table.State(), base::TDataSetState::dsEdit);
  EXPECT_EQ(t.datum->AsDateTime(), base::EncodeDate(2023, 2, 1));
  EXPECT_EQ(edit.text(), QStringLiteral("01.02.2023"));
  edit.setText(QString());
  edit.ValidateEdit();
  // Empty text is stored as NULL, and it is still NULL after posting and rereading the row.
  EXPECT_TRUE(t.datum->IsNull());
  t.table.Post();
  t.table.First();
  EXPECT_TRUE(t.datum->IsNull());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(DBDateEdit, ReadOnlyFieldKeepsItsValue) {
  DateTable t;
  TkqvcxDBDateEdit edit;
  edit.SetDataBinding(&t.table, QStringLiteral("FEST"));
  EXPECT_TRUE(edit.isReadOnly());
  // setText() works on a read-only edit too, so validation has to refuse the write by itself: the
  // table stays in browse state and the field's date returns.
  edit.setText(QStringLiteral("3.3.2023"));
  edit.ValidateEdit();
  EXPECT_EQ(t.table.State(), base::TDataSetState::dsBrowse);
  EXPECT_EQ(edit.text(), QStringLiteral("01.01.2000"));
}

} // namespace
} // namespace quendrel::controls
