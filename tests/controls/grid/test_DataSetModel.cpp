/*
 * Drives a table model that shows a data set in a Qt view, along with the link that keeps the
 * view's current row and the data set's record in step. The fixture builds the chain from a
 * temporary database through data set and model to the view; tests then act on one end with keys
 * or data set calls and check the other. A typed value first lives in the open edit and reaches
 * the table when the row is left. Several tests also count model resets, since a reset would cost
 * the view its current cell and selection.
 */
#include "controls/grid/DataSetModel.h"

#include "base/db/FbDataSet.h"
#include "base/db/kqv_MemData.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

using base::FbDataSet;
using base::TDataSetState;
using test::RecordingUi;
using test::TempDatabase;

// A grid over a query of `rows` rows of A (ID, NAME "n<ID>", BETRAG ID*1.5) in key order, shown
// in a table view of about ten visible rows, with the current-row link in place.
class GridTest : public ::testing::Test {
protected:
  void open(int rows, int batch = 100) {
    // The check on NAME lets a value pass in the grid and fail only when the row is posted, which
    // the test of refused posts needs.
    db.Exec("CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) CHECK (NAME <> 'verboten'), "
            "BETRAG NUMERIC(18,4))");
    // Row numbers in the grid start at 0 and IDs at 1, so grid row 1 holds ID 2, "n2" and 3.0000.
    db.Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO A (ID, NAME, BETRAG) VALUES (:I, 'n' || :I, :I * 1.5); I = I + 1; END END")
                .arg(rows));
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME, BETRAG FROM A ORDER BY ID";
    // OLD_ID stands for the key before the edit. The statement is also what makes cells editable
    // at all: without it the model refuses editing.
    ds.UpdateSQL = "UPDATE A SET NAME=:NAME, BETRAG=:BETRAG WHERE ID=:OLD_ID";
    ds.SetFetchBatch(batch);
    ds.Open();
    model.SetDataSet(&ds);
    view.setModel(&model);
    // Not leaked: the view is its parent and deletes it.
    new TDataSetCurrentLink(&view);
    // Ten visible rows are far fewer than a batch of 100, so further rows are fetched only after
    // scrolling.
    view.resize(400, 10 * view.verticalHeader()->defaultSectionSize() + view.horizontalHeader()->height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QApplication::processEvents();
  }
  QModelIndex cell(int row, const char* field) const { return model.index(row, model.ColumnOfField(field)); }
  // Reads through the data set's own transaction, so it sees rows that were posted but not an edit
  // that is still open.
  QString stored(int id, const char* column) {
    base::FbQuery q(&db.connection(), &db.transaction());
    q.SetSQL(QStringLiteral("SELECT %1 FROM A WHERE ID=%2").arg(QLatin1String(column)).arg(id));
    q.ExecQuery();
    return q.Field(0).AsString();
  }
  // The open cell editor, nullptr when none is open (closed editors are deleted later).
  QLineEdit* editor() {
    // processEvents alone does not carry out deferred deletes here, so findChild could still
    // return an editor that was already closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return view.findChild<QLineEdit*>();
  }
  // Opens the editor of a cell with F2, replaces its text by typing, and ends with `endKey`.
  void typeInto(const QModelIndex& index, const QString& text, Qt::Key endKey) {
    // Through the link this also moves the data set to the row, so a row still being edited is
    // posted if the index lies in another one.
    view.setCurrentIndex(index);
    QTest::keyClick(&view, Qt::Key_F2);
    QLineEdit* editor = this->editor();
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, endKey);
    QApplication::processEvents();
  }

  // Members are destroyed in reverse order: the view goes before its model, the model before the
  // data set, and the data set before its database. Keep this order when adding members.
  RecordingUi ui;
  TempDatabase db;
  FbDataSet ds;
  TDataSetModel model;
  QTableView view;
};

TEST_F(GridTest, AnEditInTheDataSetShowsInItsCellWithoutAReset) {
  open(20);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  ds.SetRecNo(2);
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("Meier");
  EXPECT_EQ(cell(2, "NAME").data().toString(), "Meier");
  // One changed field must give one signal covering exactly that cell, not the whole row.
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].toModelIndex(), cell(2, "NAME"));
  EXPECT_EQ(changes[0][1].toModelIndex(), cell(2, "NAME"));
  ds.Cancel();
  EXPECT_EQ(cell(2, "NAME").data().toString(), "n3");
  EXPECT_EQ(resets.size(), 0);
}

TEST_F(GridTest, RolesGiveTextValueAndAlignment) {
  open(20);
  // The data set still stands on its first record, ID 1, while row 1 is read. "#2" can only appear
  // if the fields point to the painted row during the call.
  ds.FieldByName("NAME")->OnGetText = [this](const base::TField& f) {
    return f.AsString() + " #" + ds.FieldByName("ID")->AsString();
  };
  const QModelIndex betrag = cell(1, "BETRAG");
  EXPECT_EQ(cell(1, "NAME").data().toString(), "n2 #2");  // OnGetText reads the painted row
  EXPECT_EQ(cell(1, "NAME").data(Qt::EditRole).toString(), "n2");
  EXPECT_EQ(betrag.data(TDataSetModel::ValueRole).toLongLong(), 30000);  // 3.0000 as 1/10000
  EXPECT_EQ(betrag.data().toString(), ds.TextAt(1, 2));
  EXPECT_EQ(Qt::Alignment(betrag.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(Qt::Alignment(cell(1, "NAME").data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
  ds.FieldByName("NAME")->DisplayLabel = "Name";
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
  // A name without a field keeps its column, which stays empty and not editable, so the later
  // columns do not shift. Names match regardless of case: "id" finds ID.
  model.SetFieldNames({"BETRAG", "FEHLT", "id"});
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.index(0, 2).data().toString(), "1");
  EXPECT_FALSE(model.index(0, 1).data().isValid());
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, TypedCellsReachTheDataSetAndLeavingTheRowPostsThem) {
  open(20);
  typeInto(cell(1, "NAME"), "Meier", Qt::Key_Return);
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);  // the row stays open until it is left
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "Meier");
  typeInto(cell(1, "BETRAG"), "1234,50", Qt::Key_Return);  // German input
  // The raw value counts ten-thousandths: 1234.50 * 10000 = 12345000.
  EXPECT_EQ(ds.FieldByName("BETRAG")->AsCurrency().Raw(), 12345000);
  EXPECT_EQ(stored(2, "NAME"), "n2");
  // Moving down takes the link to the next record, and leaving the edited one posts both typed
  // cells together.
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(stored(2, "NAME"), "Meier");
  EXPECT_EQ(stored(2, "BETRAG"), "1234,5");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GridTest, EscapeCancelsTheRowAndAnUnchangedCellOpensNoEdit) {
  open(20);
  // Row 3 already holds "n4", so committing the same text must not put the data set into edit
  // state.
  typeInto(cell(3, "NAME"), "n4", Qt::Key_Return);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  typeInto(cell(3, "NAME"), "Schulze", Qt::Key_Tab);
  ASSERT_EQ(ds.State(), TDataSetState::dsEdit);
  QLineEdit* next = editor();  // Tab went on to the next cell's editor
  ASSERT_NE(next, nullptr);
  // This editor holds no change of its own, yet Escape in it drops the whole row, including the
  // "Schulze" typed one cell earlier.
  QTest::keyClick(next, Qt::Key_Escape);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(cell(3, "NAME").data().toString(), "n4");
}

TEST_F(GridTest, RefusedWritesAndPostsShowTheErrorAndKeepTheRow) {
  open(20);
  typeInto(cell(1, "BETRAG"), "zwei", Qt::Key_Return);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.lastText().contains("kein gültiger Währungswert"));
  EXPECT_EQ(cell(1, "BETRAG").data(TDataSetModel::ValueRole).toLongLong(), 30000);
  // Emptied so that the next count covers only the error from posting.
  ui.boxes.clear();
  typeInto(cell(1, "NAME"), "verboten", Qt::Key_Return);  // refused by the table's check
  // The move triggers the post, which the database refuses. The data set stays on record 1 in edit
  // state, so the input is kept, and the view has to return from row 2.
  QTest::keyClick(&view, Qt::Key_Down);
  QApplication::processEvents();  // the view is put back once the move is over
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  EXPECT_EQ(view.currentIndex().row(), 1);
  ds.Cancel();
  EXPECT_EQ(stored(2, "NAME"), "n2");
}

TEST_F(GridTest, CellsAreEditableOnlyWhereFieldAndDataSetAllowIt) {
  open(5);
  struct Case {
    const char* what;
    bool fieldReadOnly, dataSetReadOnly, withUpdateSql, editable;
  };
  const Case cases[] = {
      {"open", false, false, true, true},
      {"read-only field", true, false, true, false},
      {"read-only data set", false, true, true, false},
      {"no SQL to store an edit", false, false, false, false},
  };
  // Kept because the last case clears UpdateSQL.
  const QString update = ds.UpdateSQL;
  for (const Case& c : cases) {
    ds.FieldByName("NAME")->ReadOnly = c.fieldReadOnly;
    ds.ReadOnly = c.dataSetReadOnly;
    ds.UpdateSQL = c.withUpdateSql ? update : QString();
    EXPECT_EQ(bool(model.flags(cell(0, "NAME")) & Qt::ItemIsEditable), c.editable) << c.what;
    view.setCurrentIndex(cell(0, "NAME"));
    QTest::keyClick(&view, Qt::Key_F2);
    QLineEdit* open = editor();
    EXPECT_EQ(open != nullptr, c.editable) << c.what;
    // An editor left open would be found again by the next case, where none may appear.
    if (open)
      QTest::keyClick(open, Qt::Key_Escape);
  }
}

TEST_F(GridTest, ARefreshKeepsTheCurrentRowAndShowsOtherChanges) {
  open(50);
  view.setCurrentIndex(cell(5, "NAME"));
  ASSERT_EQ(ds.RecNo(), 5);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  // ID 6 is grid row 5, the current one, so the refresh has to bring in the new text without
  // losing the position.
  db.Exec("UPDATE A SET NAME='anders' WHERE ID=6");  // committed by another transaction
  ds.Refresh();
  EXPECT_EQ(resets.size(), 0);
  EXPECT_EQ(view.currentIndex(), cell(5, "NAME"));
  EXPECT_EQ(ds.RecNo(), 5);
  EXPECT_EQ(cell(5, "NAME").data().toString(), "anders");
}

TEST_F(GridTest, TheCurrentRowFollowsBothWays) {
  open(50);
  EXPECT_EQ(view.currentIndex().row(), 0);
  view.setCurrentIndex(cell(3, "NAME"));
  EXPECT_EQ(ds.RecNo(), 3);
  QTest::keyClick(&view, Qt::Key_Down);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 5);
  ds.Next();
  EXPECT_EQ(view.currentIndex(), cell(5, "NAME"));  // the column stays
  ASSERT_TRUE(ds.Locate("ID", {30}));
  EXPECT_EQ(view.currentIndex().row(), 29);
  // Held back while controls are disabled, caught up when they come back.
  ds.DisableControls();
  // The data set moves at once, but the view stays on row 29 until controls are enabled again.
  ds.First();
  EXPECT_EQ(view.currentIndex().row(), 29);
  ds.EnableControls();
  EXPECT_EQ(view.currentIndex().row(), 0);
  // A closed data set empties the grid; opening it again puts the view on its first row.
  ds.Close();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 0);
  ds.Open();
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(GridTest, ALargeQueryOpensWithItsFirstBatchAndScrollingFetchesMore) {
  open(10000);
  EXPECT_EQ(ds.RecordCount(), 100);
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_TRUE(model.canFetchMore(QModelIndex()));
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QScrollBar* bar = view.verticalScrollBar();
  // Reaching the end of the scroll range makes the view ask the model for more, which adds one
  // batch: 100 rows become 200.
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  EXPECT_EQ(model.rowCount(), 200);
  // maximum() has to be read again, as the range grew with the new rows.
  bar->setValue(bar->maximum());
  QApplication::processEvents();
  EXPECT_EQ(model.rowCount(), 300);
  EXPECT_EQ(view.currentIndex().row(), 0);
  // The last record is known only once the remaining rows are fetched, so the model jumps from 300
  // to 10000 rows, still without a reset.
  ds.Last();
  EXPECT_EQ(model.rowCount(), 10000);
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
  EXPECT_EQ(view.currentIndex().row(), 9999);
  EXPECT_EQ(cell(9999, "NAME").data().toString(), "n10000");
  EXPECT_EQ(resets.size(), 0);
}

TEST_F(GridTest, DeletedAndSortedRowsMoveInTheGridWithoutAReset) {
  base::TkqvMemTable mt;
  mt.AddField("NAME", base::ftString, 20);
  mt.Open();
  for (const char* name : {"c", "a", "b"}) {
    mt.Append();
    mt.FieldByName("NAME")->SetAsString(name);
    mt.Post();
  }
  model.SetDataSet(&mt);
  view.setModel(&model);
  new TDataSetCurrentLink(&view);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  view.setCurrentIndex(model.index(0, 0));  // "c"
  // "c", "a", "b" becomes "a", "b", "c". The current row does not follow "c" to the end but goes
  // back to the top.
  mt.OrderBy("NAME", false, false);
  EXPECT_EQ(model.index(0, 0).data().toString(), "a");
  EXPECT_EQ(view.currentIndex().row(), 0);  // the data set starts at its first row after sorting
  view.setCurrentIndex(model.index(1, 0));
  // Removes "b" at row 1. "c" moves up into its place and becomes current, so the row number stays
  // 1.
  mt.Delete();
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.index(1, 0).data().toString(), "c");
  EXPECT_EQ(view.currentIndex().row(), 1);
  mt.Edit();
  mt.FieldByName("NAME")->SetAsString("0");
  // "0" sorts before "a", so posting moves the record from row 1 to row 0, and the current row
  // goes with it.
  mt.Post();  // moves to the top
  EXPECT_EQ(model.index(0, 0).data().toString(), "0");
  EXPECT_EQ(view.currentIndex().row(), 0);
  EXPECT_EQ(resets.size(), 0);
}

} // namespace
} // namespace quendrel::controls
