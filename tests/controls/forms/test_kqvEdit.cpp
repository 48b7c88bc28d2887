/*
 * Tests the number edit at three points: the key filter while typing, conversion when the program
 * reads or writes a value, and the check when the focus leaves. Text set by setText() skips the
 * key filter, so the later stages are tested with input that could not be typed. LeaveFixture
 * places the edit in an active form, because leaving, OnExit and the error box depend on real
 * focus changes. Amounts are compared as raw values with four decimals, so 2,5 is 25000.
 */
#include "controls/forms/kqvEdit.h"

#include "base/core/Exceptions.h"
#include "tests/support/RecordingUi.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

using T = TkqvEditDataTye;
using base::Currency;

TEST(kqvEdit, KeyFilterByTypeTextAndSelection) {
  struct Case {
    T type;
    const char* text;
    bool selectAll;
    QChar key;
    bool accepted;
  };
  // The filter judges the key by what the text would become. After setText() the cursor is at the
  // end, so "-" behind "12" is refused, but with the text selected the sign replaces it and stands
  // first. For the same reason a second comma passes in "1,5" only when everything is selected.
  // The Word type takes no sign at all.
  const Case cases[] = {
      {T::kqvdtWord, "", false, u'5', true},
      {T::kqvdtWord, "12", false, u'-', false},
      {T::kqvdtWord, "", false, u'-', false},
      {T::kqvdtWord, "12", false, u',', false},
      {T::kqvdtWord, "12", false, QChar(8), true}, // backspace
      {T::kqvdtWord, "12", false, u'a', false},
      {T::kqvdtInteger, "12", false, u'-', false},
      {T::kqvdtInteger, "12", true, u'-', true},
      {T::kqvdtInteger, "", false, u'+', true},
      {T::kqvdtInteger, "1", false, u',', false},
      {T::kqvdtFloat, "1", false, u',', true},
      {T::kqvdtFloat, "1", false, u'.', false},
      {T::kqvdtCurrency, "1,5", false, u',', false},
      {T::kqvdtCurrency, "1,5", true, u',', true},
      {T::kqvdtCurrency, "1,5", false, u'7', true},
      {T::kqvdtText, "x", false, u'a', true},
      {T::kqvdtText, "x", false, QChar(0x3A9), true}, // outside Latin-1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("type %1 text '%2' key '%3'").arg(int(c.type)).arg(c.text).arg(c.key).toStdString());
    TkqvEdit edit;
    edit.SetDataType(c.type);
    edit.setText(QString::fromUtf8(c.text));
    if (c.selectAll)
      edit.selectAll();
    EXPECT_EQ(edit.KeyAccepted(c.key), c.accepted);
  }
}

TEST(kqvEdit, RefusedKeyBeepsAndLeavesTheTextWhileBackspaceWorks) {
  test::RecordingUi ui;
  TkqvEdit edit;
  edit.SetDataType(T::kqvdtWord);
  edit.setText(QStringLiteral("12"));
  QTest::keyClick(&edit, Qt::Key_Minus);
  QTest::keyClick(&edit, Qt::Key_Comma);
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  // Refused keys count one beep each. Backspace then turns "12" into "1" and the 7 makes "17",
  // with no further beep.
  EXPECT_EQ(ui.beeps, 2);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_7);
  EXPECT_EQ(edit.text(), QStringLiteral("17"));
  EXPECT_EQ(ui.beeps, 2);
}

// Key combinations are the edit's own also in a number edit: Ctrl+A selects everything, so the
// next digit replaces the text.
TEST(kqvEdit, CtrlASelectsAllInANumberEdit) {
  test::RecordingUi ui;
  TkqvEdit ed;
  ed.SetDataType(T::kqvdtInteger);
  ed.setText(QStringLiteral("12"));
  ed.setFocus();
  QTest::keyClick(&ed, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(&ed, QStringLiteral("8"));
  EXPECT_EQ(ed.text(), QStringLiteral("8"));
  // Without the exemption for key combinations the filter would take Ctrl+A for the letter a and
  // beep.
  EXPECT_EQ(ui.beeps, 0);
}

TEST(kqvEdit, ConversionsOfWrittenValues) {
  struct Case {
    const char* name;
    T type;
    double value;
    const char* text; // nullptr: a conversion error with `error`
    const char* error;
    // The default -1 sets no limit of its own: the Float row without a number keeps its four
    // decimals.
    int stellen = -1; // Dezimalstellen
  };
  // FromDouble first brings the value to four decimals, so 2.345 is exactly 2,3450 and not the
  // slightly smaller double; the half then rounds up to 2,35. With three decimals 0.0755 becomes
  // 0,076, and the negative rows round away from zero in the same way.
  const Case cases[] = {
      {"integer truncates 3.99", T::kqvdtInteger, 3.99, "3", nullptr},
      {"integer truncates towards zero", T::kqvdtInteger, -3.99, "-3", nullptr},
      {"word refuses negative", T::kqvdtWord, -1.5, nullptr, "Wert kann nicht negativ sein"},
      {"currency rounds to cents", T::kqvdtCurrency, 2.345, "2,35", nullptr},
      {"currency rounds halves away from zero", T::kqvdtCurrency, -2.345, "-2,35", nullptr},
      {"currency drops trailing zeros", T::kqvdtCurrency, 1.5, "1,5", nullptr},
      {"float keeps four decimals", T::kqvdtFloat, 1.2345, "1,2345", nullptr},
      {"float keeps the decimals set", T::kqvdtFloat, 0.0755, "0,076", nullptr, 3},
      {"float rounds halves away from zero", T::kqvdtFloat, -0.0755, "-0,076", nullptr, 3},
      {"text writes general text", T::kqvdtText, 1000.5, "1000,5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TkqvEdit edit;
    edit.SetDataType(c.type);
    edit.SetDezimalstellen(c.stellen);
    // A text no conversion would produce, so the error case can prove that a refused value leaves
    // the edit untouched.
    edit.setText(QStringLiteral("alt"));
    if (c.text) {
      edit.SetasFloat(Currency::FromDouble(c.value));
      EXPECT_EQ(edit.text(), QString::fromUtf8(c.text));
    } else {
      // Caught by hand rather than with EXPECT_THROW, because the message is checked as well.
      try {
        edit.SetasFloat(Currency::FromDouble(c.value));
        ADD_FAILURE() << "no error";
      } catch (const base::EConvertError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.error));
      }
      EXPECT_EQ(edit.text(), QStringLiteral("alt"));
    }
  }
}

TEST(kqvEdit, ReadingEmptyGivesZeroAndInvalidTextThrows) {
  TkqvEdit edit;
  edit.SetDataType(T::kqvdtInteger);
  // Empty text reads as zero, while a lone "-", which the key filter lets through as a beginning,
  // is an error.
  EXPECT_EQ(edit.asInteger(), 0);
  EXPECT_EQ(edit.asFloat(), Currency());
  edit.setText(QStringLiteral("-"));
  EXPECT_THROW(edit.asInteger(), base::EConvertError);
  EXPECT_THROW(edit.asFloat(), base::EConvertError);
  edit.setText(QStringLiteral("-12"));
  EXPECT_EQ(edit.asInteger(), -12);
  edit.setText(QStringLiteral("2,5"));
  // asFloat() reads decimals even in an Integer edit; the type does not limit what is read.
  EXPECT_EQ(edit.asFloat(), Currency::FromRaw(25000));
}

// A dialog with a numeric edit, a second edit, and OK and Abbruch buttons, shown and active.
struct LeaveFixture {
  // Declared first, so it is there before the form and is destroyed after it.
  test::RecordingUi ui;
  TKqvForm form;
  TkqvEdit* number = new TkqvEdit(&form);
  QLineEdit* other = new QLineEdit(&form);
  QPushButton* cancel = new QPushButton(QStringLiteral("Abbruch"), &form);
  int exits = 0;

  explicit LeaveFixture(T type) {
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(number);
    layout->addWidget(other);
    layout->addWidget(cancel);
    // This property marks the button that may take the focus while the number is invalid.
    cancel->setProperty("Cancel", true);
    number->SetDataType(type);
    number->OnExit = [this](QObject*) { ++exits; };
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    // The tests start inside the edit, so moving the focus to the other one is a real leave.
    number->setFocus();
  }
};

TEST(kqvEdit, LeavingNormalisesTheText) {
  struct Case {
    T type;
    const char* typed;
    const char* shown;
    bool readOnly = false;
  };
  // Normalising reads the text and writes the value back in the form of its type: "+007" loses
  // sign and zeros, "2,345" is rounded to cents. Empty text stays empty instead of turning into 0,
  // and a Text edit is left alone.
  const Case cases[] = {
      {T::kqvdtCurrency, "2,345", "2,35"},
      {T::kqvdtCurrency, "1,50", "1,50", true}, // the program's text of a read-only edit stays
      {T::kqvdtCurrency, "-2,345", "-2,35"},
      {T::kqvdtCurrency, "1,5", "1,5"},
      {T::kqvdtInteger, "+007", "7"},
      {T::kqvdtWord, "", ""},
      {T::kqvdtText, "2,345", "2,345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    LeaveFixture f(c.type);
    f.number->setReadOnly(c.readOnly);
    f.number->setText(QString::fromUtf8(c.typed));
    f.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.number->text(), QString::fromUtf8(c.shown));
    // OnExit runs once per leave, also when the edit is read-only and nothing was normalised.
    EXPECT_EQ(f.exits, 1);
    EXPECT_TRUE(f.ui.boxes.empty());
  }
}

// The display format ",0.00": thousands separators while the edit is not being edited, the
// plain number while it is; both read back as the value, and separators typed out of place are
// no number.
TEST(kqvEdit, DisplayFormatShowsThousandsSeparatorsOnlyWhileNotEdited) {
  struct Case {
    T type;
    int stellen;
    const char* typed;
    const char* shown;   // after leaving
    const char* editing; // when entered again
    // The value times 10000: 1234,5 is 12345000.
    qint64 raw;
  };
  // In the Currency row "999,999" is rounded to cents first and only then grouped, so it gains a
  // digit and a separator: 1.000,00. The Float row "1234,125" is not cut to two places, since the
  // text is where the value lives. With 0 places only the grouping is left.
  const Case cases[] = {
      {T::kqvdtCurrency, 2, "1234,5", "1.234,50", "1234,50", 12345000},
      {T::kqvdtCurrency, 2, "1.234,5", "1.234,50", "1234,50", 12345000},
      {T::kqvdtCurrency, 2, "-1234567", "-1.234.567,00", "-1234567,00", -12345670000},
      {T::kqvdtCurrency, 2, "999,999", "1.000,00", "1000,00", 10000000},
      {T::kqvdtFloat, 2, "2,5", "2,50", "2,50", 25000},
      // More places than the format shows stay in the text: the edit holds the value.
      {T::kqvdtFloat, 2, "1234,125", "1.234,125", "1234,125", 12341250},
      {T::kqvdtFloat, 0, "12000", "12.000", "12000", 120000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    LeaveFixture f(c.type);
    f.number->SetAnzeigeStellen(c.stellen);
    f.number->setText(QString::fromUtf8(c.typed));
    f.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QString::fromUtf8(c.shown), f.number->text());
    EXPECT_EQ(Currency::FromRaw(c.raw), f.number->asFloat());
    // Entering again removes the separators but keeps the padded decimals, so "2,50" does not fall
    // back to "2,5".
    f.number->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QString::fromUtf8(c.editing), f.number->text());
    EXPECT_EQ(Currency::FromRaw(c.raw), f.number->asFloat());
    EXPECT_TRUE(f.ui.boxes.empty());
  }

  // A dot must be followed by groups of exactly three digits: "1.23,4" and "1.234.5" break that,
  // "1..234" has an empty group, and "12.34" is not taken for a decimal point.
  for (const char* falsch : {"1.23,4", "12.34", "1..234", "1.234.5"}) {
    SCOPED_TRACE(falsch);
    LeaveFixture f(T::kqvdtCurrency);
    f.number->SetAnzeigeStellen(2);
    f.number->setText(QString::fromUtf8(falsch));
    f.other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(1u, f.ui.boxes.size());
    EXPECT_EQ(f.number, f.form.focusWidget());
  }

  // Without a display format a value keeps its plain text.
  LeaveFixture f(T::kqvdtCurrency);
  f.number->SetasFloat(Currency::FromRaw(12345000));
  EXPECT_EQ(QStringLiteral("1234,5"), f.number->text());
  // The text that reads as 1234,5 with a display format is an error without one: dots are accepted
  // only when the edit itself writes them.
  f.number->setText(QStringLiteral("1.234,5"));
  EXPECT_THROW(f.number->asFloat(), base::EConvertError);
}

TEST(kqvEdit, InvalidTextKeepsTheFocusButLetsCancelThroughAndOkChecksAgain) {
  LeaveFixture f(T::kqvdtInteger);
  f.number->setText(QStringLiteral("-"));
  f.other->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes.back().kind, base::MsgKind::Error);
  EXPECT_EQ(f.ui.boxes.back().text, QStringLiteral("'-' ist kein gültiger Integerwert"));
  EXPECT_EQ(f.form.focusWidget(), f.number);
  // A leave that is refused is no exit, so OnExit has to wait until the text is valid.
  EXPECT_EQ(f.exits, 0);

  // Abbruch takes the focus although the text is still "-", and no second box appears; otherwise
  // the user could not get out of the form.
  f.cancel->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(f.form.focusWidget(), f.cancel);
  EXPECT_EQ(f.ui.boxes.size(), 1u);

  // The focus left through Abbruch without a check, so accept() has to check again: it shows the
  // second box, keeps the form open and returns the focus to the edit.
  f.form.accept();
  EXPECT_TRUE(f.form.isVisible());
  EXPECT_EQ(f.ui.boxes.size(), 2u);
  EXPECT_EQ(f.form.focusWidget(), f.number);

  // Rejecting closes the form with the invalid text still in the edit.
  f.form.reject();
  EXPECT_FALSE(f.form.isVisible());
  EXPECT_EQ(f.form.result(), QDialog::Rejected);
}

TEST(kqvEdit, NumbersStandRightWhileNotEdited) {
  LeaveFixture f(T::kqvdtFloat);
  // While it has the focus a number stands left like ordinary text, and moves to the right only
  // when left.
  EXPECT_TRUE(f.number->alignment() & Qt::AlignLeft);
  f.other->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(f.number->alignment() & Qt::AlignRight);
  // An edit with no type set stays left even without the focus.
  TkqvEdit text;
  EXPECT_TRUE(text.alignment() & Qt::AlignLeft);
}

} // namespace
} // namespace quendrel::controls
