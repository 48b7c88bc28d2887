#include "controls/grid/kqvcxGridEditor.h"

#include "base/db/FbDataSet.h"
#include "tests/support/db/TempDatabase.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace quendrel::controls {
namespace {

using test::TempDatabase;

// One key press on the focused grid, from a start cell, and what it must lead to.
struct SkipCase {
  const char* name;
  int startRow;
  const char* startColumn;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::set<QString> skip; // OnAutoSkipCell answers true when the focus arrives at these
  int endRow;
  const char* endColumn;
  std::vector<QString> asked; // "PREV>FOCUSED" per question, in order
};

void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

// A shown, focused grid over three rows of P (ID, NAME, MENGE, PREIS, NOTIZ) with a design helper
// on it; the handler logs every question and skips into the columns of `skip`.
class AutoSkipTest : public ::testing::TestWithParam<SkipCase> {
protected:
  void SetUp() override {
    db.Exec("CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), MENGE INTEGER, "
            "PREIS NUMERIC(18,4), NOTIZ VARCHAR(40))");
    db.Exec("INSERT INTO P VALUES (1, 'Schraube', 10, 0.25, 'lose')");
    db.Exec("INSERT INTO P VALUES (2, 'Mutter', 20, 0.10, NULL)");
    db.Exec("INSERT INTO P VALUES (3, 'Scheibe', 30, 0.05, 'verzinkt')");
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME, MENGE, PREIS, NOTIZ FROM P ORDER BY ID";
    ds.Open();
    gv.SetDataSet(&ds);
    gv.CreateAllItems();
    gv.resize(700, 300);
    gv.show();
    gv.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gv));
    gv.setFocus();
    QApplication::processEvents();
    helper.SetView(&gv);
  }

  // Puts the cell cursor on a cell before the handler is set, so the move is not logged.
  void focusCell(int row, const char* column) {
    helper.OnAutoSkipCell = nullptr;
    gv.setCurrentIndex(gv.model()->index(row, gv.GetColumnByFieldName(QString::fromUtf8(column))->Index()));
    QApplication::processEvents();
  }

  void logQuestions(const std::set<QString>& skip) {
    helper.OnAutoSkipCell = [this, skip](TcxGridDBColumn* prev, TcxGridDBColumn* focused, bool& autoSkip) {
      EXPECT_FALSE(autoSkip);
      asked.push_back(prev->FieldName() + QLatin1Char('>') + focused->FieldName());
      autoSkip = skip.count(focused->FieldName()) > 0;
    };
  }

  // Presses a key and lets the queued Tabs of the auto-skip run.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    for (int i = 0; i < 5; ++i)
      QApplication::processEvents();
  }

  QString focusedName() {
    TcxGridDBColumn* c = gv.FocusedColumn();
    return c ? c->FieldName() : QString();
  }

  TempDatabase db;
  base::FbDataSet ds;
  TcxGridDBTableView gv;
  TcxGridDesignHelper helper;
  std::vector<QString> asked;
};

TEST_P(AutoSkipTest, KeyMovesOnTheGrid) {
  const SkipCase& c = GetParam();
  focusCell(c.startRow, c.startColumn);
  logQuestions(c.skip);
  press(c.key, c.modifiers);
  EXPECT_EQ(QString::fromUtf8(c.endColumn), focusedName());
  EXPECT_EQ(c.endRow, gv.currentIndex().row());
  EXPECT_EQ(c.asked, asked);
  // The skip moved the cursor, so the selection follows it instead of the cell the key reached.
  const QModelIndexList selected = gv.selectionModel()->selectedIndexes();
  ASSERT_EQ(1, selected.size());
  EXPECT_EQ(std::make_pair(c.endRow, gv.GetColumnByFieldName(QString::fromUtf8(c.endColumn))->Index()),
            std::make_pair(selected.first().row(), selected.first().column()));
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;

INSTANTIATE_TEST_SUITE_P(Keys, AutoSkipTest, ::testing::Values(
  SkipCase{"TabWithoutSkip", 0, "ID", Qt::Key_Tab, kNone, {}, 0, "NAME", {"ID>NAME"}},
  SkipCase{"TabSkipsOneColumn", 0, "ID", Qt::Key_Tab, kNone, {"NAME"}, 0, "MENGE", {"ID>NAME", "NAME>MENGE"}},
  SkipCase{"TabSkipsTwoColumns", 1, "ID", Qt::Key_Tab, kNone, {"NAME", "MENGE"}, 1, "PREIS",
           {"ID>NAME", "NAME>MENGE", "MENGE>PREIS"}},
  SkipCase{"RightArrowSkips", 2, "NAME", Qt::Key_Right, kNone, {"MENGE"}, 2, "PREIS", {"NAME>MENGE", "MENGE>PREIS"}},
  // Backward moves are never asked, so a column the handler would skip is reached.
  SkipCase{"LeftArrowNotAsked", 0, "MENGE", Qt::Key_Left, kNone, {"NAME"}, 0, "NAME", {}},
  SkipCase{"BacktabNotAsked", 0, "MENGE", Qt::Key_Backtab, Qt::ShiftModifier, {"NAME"}, 0, "NAME", {}},
  // A row change within one column is no focus move between columns.
  SkipCase{"DownArrowNotAsked", 0, "NAME", Qt::Key_Down, kNone, {"NAME"}, 1, "NAME", {}},
  // Tab on the last column wraps to the first column of the next row: a lower index, not asked.
  SkipCase{"TabWrapNotAsked", 0, "NOTIZ", Qt::Key_Tab, kNone, {"ID"}, 1, "ID", {}}),
  [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// The helper stops listening to a view it no longer serves.
TEST_F(AutoSkipTest, ViewReplacedStopsSkipping) {
  focusCell(0, "ID");
  logQuestions({"MENGE"});
  helper.SetView(nullptr);
  press(Qt::Key_Tab);
  EXPECT_EQ(QStringLiteral("NAME"), focusedName());
  EXPECT_TRUE(asked.empty());

  helper.SetView(&gv);
  press(Qt::Key_Tab);
  EXPECT_EQ(QStringLiteral("PREIS"), focusedName());
  EXPECT_EQ((std::vector<QString>{"NAME>MENGE", "MENGE>PREIS"}), asked);
}

} // namespace
} // namespace quendrel::controls
