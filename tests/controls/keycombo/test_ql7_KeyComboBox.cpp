/*
 * Drives the visible key combo box with simulated keys, clicks and focus events and checks which
 * key is chosen, which text shows and whether OnChange runs. Typed letters gather in a search
 * string that is matched with the beginnings of the texts, until Backspace or entering the box
 * empties it. Box fills the widget and logs the key at each OnChange, which separates a user's
 * choice from a key set quietly with SetKey. Further tests cover the row limit, enabling and
 * filling from a query through the interface.
 */
#include "controls/keycombo/ql7_KeyComboBox.h"

#include "base/db/DataSet.h"
#include "base/db/FbDataSet.h"
#include "base/db/ql7_fib.h"
#include "tests/support/db/TempDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

// The OnChange handler keeps a pointer to this object, so a Box must stay where it was built and
// not be copied or moved.
struct Box {
  TqlxKeyComboBox box;
  QStringList changes; // the key at each OnChange

  explicit Box(std::initializer_list<std::pair<const char*, const char*>> eintraege) {
    for (const auto& [key, text] : eintraege)
      box.AddKey(QString::fromUtf8(key), QString::fromUtf8(text));
    box.OnChange = [this](QObject* sender) {
      EXPECT_EQ(&box, sender);
      changes << box.Key();
    };
    box.show();
  }
  // What the user sees: the chosen row's text, or the placeholder without a row.
  QString shown() const { return box.currentIndex() >= 0 ? box.currentText() : box.placeholderText(); }
};

TEST(TqlxKeyComboBox, TypingChoosesByTheBeginningOfTheText) {
  Box b{{"1", "Schmidt"}, {"2", "Schulze"}, {"3", "Meier"}};
  QStringList shown;
  // S, SC and SCH all find Schmidt first, as it stands before Schulze. SCHX fits no entry.
  for (char c : {'s', 'c', 'h', 'x'}) {
    QTest::keyClick(&b.box, c);
    shown << b.shown();
  }
  EXPECT_EQ((QStringList{"Schmidt", "Schmidt", "Schmidt", "Schmidt"}), shown);
  // Every step that found an entry ran the user's change, the x too (it fell back to "SCH").
  EXPECT_EQ((QStringList{"1", "1", "1", "1"}), b.changes);
  // Backspace starts the search again.
  QTest::keyClick(&b.box, Qt::Key_Backspace);
  // The search now begins with M alone. Had SCH been kept, the m would have made SCHM and stayed
  // on Schmidt.
  QTest::keyClicks(&b.box, QStringLiteral("me"));
  EXPECT_EQ(QStringLiteral("3"), b.box.Key());
  EXPECT_EQ(QStringLiteral("Meier"), b.shown());
  // MEQ fits nothing, so the choice stays on Meier.
  QTest::keyClicks(&b.box, QStringLiteral("q"));
  EXPECT_EQ(QStringLiteral("3"), b.box.Key());
}

TEST(TqlxKeyComboBox, WraparoundTypingWalksTheEntriesWithThatInitial) {
  Box b{{"1", "Schmidt"}, {"2", "Meier"}, {"3", "Schulze"}};
  b.box.Wraparound = true;
  for (int i = 0; i < 3; ++i)
    QTest::keyClick(&b.box, Qt::Key_S, Qt::ShiftModifier);
  // Each S moves on to the next entry with that initial, past Meier, and the third press comes
  // round to the first one again.
  EXPECT_EQ((QStringList{"1", "3", "1"}), b.changes);
  EXPECT_EQ(QStringLiteral("Schmidt"), b.shown());
}

TEST(TqlxKeyComboBox, EnteringTheBoxStartsANewSearch) {
  Box b{{"1", "Schmidt"}, {"2", "Meier"}};
  int entered = 0;
  b.box.OnEnter = [&](QObject*) { ++entered; };
  QTest::keyClicks(&b.box, QStringLiteral("sch"));
  EXPECT_EQ(QStringLiteral("SCH"), b.box.SuchString());
  // The event is sent directly, so the test does not depend on the window system giving the box
  // the focus.
  QFocusEvent fokus(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&b.box, &fokus);
  EXPECT_EQ(1, entered);
  EXPECT_EQ(QString(), b.box.SuchString());
  QTest::keyClick(&b.box, 'm');
  EXPECT_EQ(QStringLiteral("2"), b.box.Key());
}

TEST(TqlxKeyComboBox, ArrowKeysAndClicksAreTheUsersChoice) {
  Box b{{"1", "Meier"}, {"2", "Schulze"}, {"3", "Schmidt"}};
  // This text is only a placeholder and no row: the list still has three entries, and the first
  // Down key lands on key 1.
  b.box.SetErsterEintrag(QStringLiteral("(Kunde wählen)"));
  EXPECT_EQ(QStringLiteral("(Kunde wählen)"), b.shown());
  QTest::keyClick(&b.box, Qt::Key_Down);
  EXPECT_EQ(QStringLiteral("1"), b.box.Key());
  QTest::keyClick(&b.box, Qt::Key_Down);
  EXPECT_EQ((QStringList{"1", "2"}), b.changes);

  b.box.showPopup();
  QAbstractItemView* view = b.box.view();
  ASSERT_TRUE(view->isVisible());
  // Row 2 counts from zero and is Schmidt with key 3. The popup has to be open before the row has
  // a place to click on.
  const QRect zeile = view->visualRect(view->model()->index(2, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, zeile.center());
  EXPECT_EQ(QStringLiteral("3"), b.box.Key());
  EXPECT_EQ(QStringLiteral("Schmidt"), b.shown());
  EXPECT_EQ((QStringList{"1", "2", "3"}), b.changes);
}

// Code sets keys quietly; the choosing operations fire, except while updating.
TEST(TqlxKeyComboBox, CodeShowsItsChoiceAndFiresOnlyWhereTheRulesSay) {
  Box b{{"1", "Meier"}, {"2", "Schulze"}};
  b.box.SetKey(QStringLiteral(" 2 "));
  EXPECT_EQ(QStringLiteral("Schulze"), b.shown());
  // Key 7 is not listed, so the choice stays on 2.
  b.box.SetKey(QStringLiteral("7"));
  EXPECT_EQ(QStringLiteral("Schulze"), b.shown());
  EXPECT_TRUE(b.changes.isEmpty());
  b.box.FirstKey();
  EXPECT_EQ(QStringLiteral("Meier"), b.shown());
  b.box.qlxBeginUpdate();
  // LastKey still moves the choice to Schulze; just its OnChange is held back, and qlxEndUpdate
  // does not make up for it. The log keeps the single entry from FirstKey.
  b.box.LastKey();
  b.box.qlxEndUpdate();
  EXPECT_EQ(QStringLiteral("Schulze"), b.shown());
  EXPECT_EQ((QStringList{"1"}), b.changes);
  // The user's own change still fires while updating.
  b.box.qlxBeginUpdate();
  QTest::keyClick(&b.box, 'm');
  b.box.qlxEndUpdate();
  EXPECT_EQ((QStringList{"1", "1"}), b.changes);

  b.box.Clear();
  EXPECT_EQ(0, b.box.count());
  // Clearing drops the chosen key together with the entries.
  EXPECT_EQ(QString(), b.box.Key());
  b.box.AddKeyIntNZ();
  // With key 0 in the list the empty key chooses that entry, and IsLeer counts it as empty.
  b.box.SetKey(QString());
  EXPECT_EQ(QStringLiteral("[nicht zugeordnet]"), b.shown());
  EXPECT_TRUE(b.box.IsLeer());
}

TEST(TqlxKeyComboBox, DropDownShowsAtMostEightRowsOnceFilled) {
  TqlxKeyComboBox box;
  box.SetDropDownCount(25);
  for (int i = 1; i <= 3; ++i)
    box.AddKeyInt(i, QString::number(i));
  // The limit follows the number of entries up to 8: three entries give 3 and twenty give 8. The
  // 25 set beforehand does not outlast the filling.
  EXPECT_EQ(3, box.maxVisibleItems());
  for (int i = 4; i <= 20; ++i)
    box.AddKeyInt(i, QString::number(i));
  EXPECT_EQ(8, box.maxVisibleItems());
  EXPECT_EQ(20, box.count());
}

TEST(TqlxKeyComboBox, QlxEnabledSetsEnabled) {
  TqlxKeyComboBox box;
  box.SetqlxEnabled(false);
  EXPECT_FALSE(box.isEnabled());
  box.SetqlxEnabled(true);
  EXPECT_TRUE(box.isEnabled());
}

// The SQL helper fills the real box through its interface; the first key is then chosen quietly.
TEST(TqlxKeyComboBox, FilledFromADataSetThroughTheInterface) {
  test::TempDatabase db;
  db.Exec(QStringLiteral("CREATE TABLE ADR (ID INTEGER NOT NULL PRIMARY KEY, KURZ VARCHAR(20))"));
  db.Exec(QStringLiteral("INSERT INTO ADR VALUES (4, 'Meier')"));
  db.Exec(QStringLiteral("INSERT INTO ADR VALUES (9, 'Schulze')"));
  base::FbDataSet ds;
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  ds.SelectSQL = QStringLiteral("SELECT ID, KURZ FROM ADR ORDER BY KURZ");
  ds.Open();
  // This entry has to vanish, because the true passed below empties the box before the rows go in.
  Box b{{"alt", "Alt"}};
  base::IKeyComboBox* schnittstelle = &b.box;
  // The result is the number of rows taken over. Filling alone chooses nothing, so the key is
  // still empty afterwards.
  EXPECT_EQ(2, base::DataSetToKeyComboBox(&ds, schnittstelle, QStringLiteral("ID"), QStringLiteral("KURZ"), true));
  EXPECT_EQ((QStringList{"4", "9"}), b.box.KeyList());
  EXPECT_EQ(QString(), b.box.Key());
  schnittstelle->FirstKeyOhneOnChange();
  EXPECT_EQ(QStringLiteral("4"), b.box.Key());
  EXPECT_EQ(QStringLiteral("Meier"), b.shown());
  EXPECT_TRUE(b.changes.isEmpty());
  schnittstelle->SetHint(QStringLiteral("Kunde"));
  EXPECT_EQ(QStringLiteral("Kunde"), b.box.toolTip());
}

} // namespace
} // namespace quendrel::controls
