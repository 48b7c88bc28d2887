/*
 * Exercises the plain table panel with clicks, keys and painted pixels over a small database
 * table, from the offered buttons to row colours and column settings. The fixture's open() must
 * run before a test touches rows, since it fills the table, opens the data set, assigns it and
 * shows the panel. Edits go through the data set, while two helpers reach the table by separate
 * queries in the same transaction, so a test can tell what was stored from what the panel
 * displays. Parameter tables cover the rules that depend on mode, read-only flag or master. The
 * listener tests use a memory table of their own.
 */
#include "controls/panels/ql7_BrowserPanel.h"

#include "tests/controls/panels/BrowserPanelFixture.h"

#include "controls/grid/DataSetModel.h"
#include "controls/navigator/ql7_Navigator.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include "base/db/FbDataSet.h"
#include "base/db/kqv_MemData.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace quendrel::controls {
namespace {

using base::FbDataSet;
using base::TDataSetState;
using M = TqlxBrowserPanelModus;
using namespace paneltest;

// A panel over a query of table P (ID, NAME) with `rows` rows "n<ID>", shown.
class PanelTest : public ::testing::Test {
protected:
  void open(int rows) {
    PrepareTableP(db, ds, rows);
    ds.Open();
    // The data set is already open when assigned, so the panel has to take up its fields and rows
    // at once instead of waiting for an opening.
    panel.SetDataSource(&ds);
    ShowPanel(panel);
  }
  // NAME of a row as stored, read in the data set's transaction.
  QString stored(int id) {
    // An edit that has not been posted does not show up here, a posted one does even before a
    // commit. The Enter tests rely on that to tell the two apart.
    base::FbQuery q(&db.connection(), &db.transaction());
    q.SetSQL(QStringLiteral("SELECT NAME FROM P WHERE ID=%1").arg(id));
    q.ExecQuery();
    return q.Field(0).AsString();
  }
  // Changes the table behind the data set's back: the row count of the panel moves only if
  // something refreshes the data set.
  void execInTransaction(const QString& sql) {
    base::FbQuery q(&db.connection(), &db.transaction());
    q.SetSQL(sql);
    q.ExecQuery();
  }
  // The rectangle is in viewport coordinates, so mouse events and screenshots that use it must
  // address the viewport and not the grid itself.
  QRect cellRect(int row, int column) { return panel.Grid()->visualRect(panel.Model()->index(row, column)); }

  // The panel is declared last and thus destroyed first, while its data set and database still
  // exist.
  test::RecordingUi ui;
  test::TempDatabase db;
  FbDataSet ds;
  TqlxBrowserPanel panel;
};

// ---- what is offered

class AngebotTest : public PanelTest, public ::testing::WithParamInterface<Angebot> {};

// Handlers first, then the mode, then the read-only flag: the order in which owners set them up.
TEST_P(AngebotTest, ShowsButtonsAndEntriesByModeReadOnlyAndHandlers) {
  const Angebot& a = GetParam();
  open(2);
  QAction* extra = SetUpAngebot(panel, a);
  ExpectAngebot(panel, a, extra);
}

// The same three handlers, "NED", lead to "NED" in bp_RowSelect but to "SC" in bp_Editing: an
// editing mode puts its own buttons in place of those for the handlers.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, AngebotTest,
    ::testing::Values(Angebot{M::bp_RowSelect, false, "NED", "NED", "NDEX"},
                      Angebot{M::bp_RowSelect, true, "NED", "", ""},
                      Angebot{M::bp_RowSelect, false, "", "", "X"},
                      Angebot{M::bp_RowMultiSelect, false, "E", "E", "EX"},
                      Angebot{M::bp_RowMultiSelect, false, "ND", "ND", "NDX"},
                      Angebot{M::bp_RowSelect, false, "A", "", "AX"},
                      Angebot{M::bp_RowSelect, true, "A", "", "A"},
                      Angebot{M::bp_Editing, false, "NED", "SC", "X"},
                      Angebot{M::bp_Editing, true, "NED", "", ""},
                      Angebot{M::bp_EditMultiSelect, false, "NEDA", "SC", "AX"},
                      Angebot{M::bp_EditTransaction, false, "", "SC", "X"},
                      Angebot{M::bp_EditMultiTransaction, true, "A", "", "A"}));

// Covers the reverse order of set-up: every assignment of a handler has to re-evaluate the
// buttons, not just a change of mode.
TEST_F(PanelTest, AHandlerAssignedAfterTheModeShowsItsButtonUnlessReadOnly) {
  open(1);
  panel.SetPanelButtonVisible(true);
  panel.SetBrowserPanelModus(M::bp_RowSelect);
  panel.SetOnNewClick([](QObject*) {});
  EXPECT_TRUE(panel.ButtonNew()->isVisibleTo(&panel));
  // Taking the handler away withdraws the button and the popup entry together.
  panel.SetOnNewClick(nullptr);
  EXPECT_FALSE(panel.ButtonNew()->isVisibleTo(&panel));
  EXPECT_FALSE(panel.MenuNew()->isVisible());
  // The flag is set before the handler arrives, so the assignment must not bring the button up.
  panel.SetqlxReadOnly(true);
  panel.SetOnDeleteClick([](QObject*) {});
  EXPECT_FALSE(panel.ButtonDel()->isVisibleTo(&panel));
}

TEST_F(PanelTest, TheButtonBarGivesTheNavigatorItsBrowseButtons) {
  open(1);
  panel.SetNavigator(true);
  // Without the button bar the navigator also offers editing; once the bar is shown it is reduced
  // to moving between records.
  EXPECT_EQ(panel.Navigator()->VisibleButtons(), NavBrowseEditButtons);
  panel.SetPanelButtonVisible(true);
  EXPECT_TRUE(panel.PanelButtonVisible());
  EXPECT_EQ(panel.Navigator()->VisibleButtons(), NavBrowseButtons);
}

// ---- actions through clicks and keys

TEST_F(PanelTest, ButtonsAndShortcutsFireTheirHandlersWithTheirSender) {
  open(3);
  QStringList log;
  auto logger = [&log](const char* name) {
    // The inner lambda keeps the name as a plain pointer. That works because the callers pass
    // string literals, which outlive the handler.
    return [&log, name](QObject* sender) {
      log << QString::fromLatin1(name) + ":" + SenderText(sender);
    };
  };
  panel.SetPanelButtonVisible(true);
  panel.SetOnNewClick(logger("new"));
  panel.SetOnEditClick(logger("edit"));
  panel.SetOnDeleteClick(logger("delete"));
  panel.Grid()->setFocus();
  QTest::mouseClick(panel.ButtonNew(), Qt::LeftButton);
  QTest::mouseClick(panel.ButtonEdit(), Qt::LeftButton);
  QTest::mouseClick(panel.ButtonDel(), Qt::LeftButton);
  // From here on the popup entry is the sender, since the shortcut belongs to it. The log
  // therefore holds the entry's text, such as "Neuer Eintrag", where the click on the button gave
  // "Neu...".
  QTest::keyClick(panel.Grid(), Qt::Key_Insert);
  QTest::keyClick(panel.Grid(), Qt::Key_F2);
  QTest::keyClick(panel.Grid(), Qt::Key_Delete);
  EXPECT_EQ(log, QStringList({"new:Neu...", "edit:Bearbeiten...", "delete:Löschen", "new:Neuer Eintrag",
                              "edit:Eintrag bearbeiten", "delete:Eintrag löschen"}));
  // The grid has the focus after each action.
  EXPECT_TRUE(panel.Grid()->hasFocus());
}

TEST_F(PanelTest, EditOnAnEmptyListFiresNewAndDeleteDoesNothing) {
  open(0);
  QStringList log;
  panel.SetPanelButtonVisible(true);
  panel.SetOnNewClick([&](QObject*) { log << "new"; });
  panel.SetOnEditClick([&](QObject*) { log << "edit"; });
  panel.SetOnDeleteClick([&](QObject*) { log << "delete"; });
  // With no row to edit, Edit falls back to New, which accounts for the single log entry.
  QTest::mouseClick(panel.ButtonEdit(), Qt::LeftButton);
  QTest::mouseClick(panel.ButtonDel(), Qt::LeftButton);
  EXPECT_EQ(log, QStringList{"new"});
}

TEST_F(PanelTest, AnExceptionInAHandlerEndsTheActionInTheErrorBox) {
  open(2);
  panel.SetPanelButtonVisible(true);
  // The panel has to catch this itself: Qt does not support exceptions that travel out of an event
  // handler through its event loop.
  panel.SetOnNewClick([](QObject*) { throw base::EDatabaseError("Neu geht nicht"); });
  QTest::mouseClick(panel.ButtonNew(), Qt::LeftButton);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains("Neu geht nicht"));
}

struct AutoRefresh {
  bool autoRefresh;
  bool master;
  // Starting from two rows, 3 means the inserted row became visible and 2 that no refresh took
  // place.
  int rowsAfterNew;
};

// The rule is the opposite of the one for the grid panel with columns: here a master suppresses
// the refresh.
class AutoRefreshTest : public PanelTest, public ::testing::WithParamInterface<AutoRefresh> {};

// The New handler adds a row in the data set's transaction; only a refresh shows it.
TEST_P(AutoRefreshTest, RefreshesAfterNewOnlyWithoutMaster) {
  const AutoRefresh& a = GetParam();
  open(2);
  base::TkqvMemTable master;
  if (a.master)
    ds.setProperty("MasterSource", QVariant::fromValue<QObject*>(&master));
  panel.qlxAutoRefresh = a.autoRefresh;
  panel.SetPanelButtonVisible(true);
  panel.SetOnNewClick([this](QObject*) { execInTransaction("INSERT INTO P (ID, NAME) VALUES (3, 'n3')"); });
  QTest::mouseClick(panel.ButtonNew(), Qt::LeftButton);
  EXPECT_EQ(ds.RecordCount(), a.rowsAfterNew);
  // The model is checked besides the data set, because the grid would show the old rows if a
  // refresh did not reach it.
  EXPECT_EQ(panel.Model()->rowCount(), a.rowsAfterNew);
}

INSTANTIATE_TEST_SUITE_P(Tabelle, AutoRefreshTest,
                         ::testing::Values(AutoRefresh{true, false, 3}, AutoRefresh{true, true, 2},
                                           AutoRefresh{false, false, 2}));

// ---- Enter posts in bp_Editing only

struct Enter {
  // Posting on Enter takes bp_Editing and a data set without a master; one missing condition
  // leaves the edit open.
  M modus;
  bool master;
  bool posts;
};

void PrintTo(const Enter& e, std::ostream* os) { *os << "mode " << int(e.modus) << (e.master ? " master" : ""); }

class EnterTest : public PanelTest, public ::testing::WithParamInterface<Enter> {};

TEST_P(EnterTest, EnterPostsAnEditedRowInBpEditingWithoutMaster) {
  const Enter& e = GetParam();
  open(2);
  base::TkqvMemTable master;
  if (e.master)
    ds.setProperty("MasterSource", QVariant::fromValue<QObject*>(&master));
  panel.SetBrowserPanelModus(e.modus);
  panel.Grid()->setFocus();
  // The edit is begun on the data set, not through the grid, so that even bp_RowSelect, which
  // opens no editor, can be tested with a pending change.
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("geändert");
  QTest::keyClick(panel.Grid(), Qt::Key_Return);
  EXPECT_EQ(ds.State(), e.posts ? TDataSetState::dsBrowse : TDataSetState::dsEdit);
  // Reads the table itself: without a post the first row still holds "n1" although the field
  // already reads "geändert".
  EXPECT_EQ(stored(1), e.posts ? "geändert" : "n1");
}

INSTANTIATE_TEST_SUITE_P(Tabelle, EnterTest,
                         ::testing::Values(Enter{M::bp_Editing, false, true}, Enter{M::bp_Editing, true, false},
                                           Enter{M::bp_EditTransaction, false, false},
                                           Enter{M::bp_EditMultiSelect, false, false},
                                           Enter{M::bp_RowSelect, false, false}));

TEST_F(PanelTest, EnterInTheCellEditorStoresTheTypedText) {
  open(2);
  panel.SetBrowserPanelModus(M::bp_Editing);
  panel.Grid()->setFocus();
  // Row index 1 is the second record, ID 2, which is the one read back at the end.
  panel.Grid()->setCurrentIndex(panel.Model()->index(1, panel.qlxGetGridColumn("NAME")));
  // Lets pending events run before the search, so that an editor opened for the new current cell
  // exists by then.
  QApplication::processEvents();
  auto* editor = panel.Grid()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the editor is always shown in bp_Editing";
  // Selecting the old text makes the typing replace it; otherwise the stored value would be a mix
  // of "n2" and "neu".
  editor->selectAll();
  QTest::keyClicks(editor, "neu");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(stored(2), "neu");
}

// ---- Save and Cancel

TEST_F(PanelTest, SaveAndCancelFollowTheEditStateOutsideTransactionModes) {
  open(2);
  panel.SetBrowserPanelModus(M::bp_Editing);
  EXPECT_FALSE(panel.ButtonOK()->isEnabled());
  ds.Edit();
  EXPECT_TRUE(panel.ButtonOK()->isEnabled());
  EXPECT_TRUE(panel.ButtonCancel()->isEnabled());
  // Outside the transaction modes the post completes the change, so there is nothing left to save
  // or cancel.
  ds.Post();
  EXPECT_FALSE(panel.ButtonOK()->isEnabled());
  EXPECT_FALSE(panel.ButtonCancel()->isEnabled());
}

TEST_F(PanelTest, SaveAndCancelStayEnabledInTransactionModesUntilComplete) {
  open(2);
  panel.SetBrowserPanelModus(M::bp_EditTransaction);
  ds.Edit();
  ds.Post();
  // A second row is edited and cancelled so that the last state change is a cancel. The post on
  // the first row is still pending in the transaction, and the buttons have to stay enabled for
  // it.
  ds.Next();
  ds.Edit();
  ds.Cancel();
  EXPECT_TRUE(panel.ButtonOK()->isEnabled());
  EXPECT_TRUE(panel.ButtonCancel()->isEnabled());
  QStringList log;
  panel.OnOKClick = [&](QObject* sender) { log << qobject_cast<QToolButton*>(sender)->text(); };
  panel.OnCancelClick = [&](QObject* sender) { log << qobject_cast<QToolButton*>(sender)->text(); };
  // The clicks need the button bar on show; the enabled state checked above was already correct
  // before this call.
  panel.SetPanelButtonVisible(true);
  QTest::mouseClick(panel.ButtonOK(), Qt::LeftButton);
  QTest::mouseClick(panel.ButtonCancel(), Qt::LeftButton);
  EXPECT_EQ(log, QStringList({"Speichern", "Abbruch"}));
  // The owner reports the end of the transaction with this call. Clicking Save or Cancel alone
  // does not reset the buttons in the panel.
  panel.qlxTransactionComplete();
  EXPECT_FALSE(panel.ButtonOK()->isEnabled());
  EXPECT_FALSE(panel.ButtonCancel()->isEnabled());
}

// A memory table that counts the panel-side listeners of its state.
class ZaehlendeTabelle : public base::TkqvMemTable {
public:
  ZaehlendeTabelle() { AddField("ID", base::ftInteger); }
  int Hoerer() const { return receivers(SIGNAL(stateChanged(quendrel::base::TDataSetState))); }
};

TEST(BrowserPanelDataSource, ListensOnceAndNeverAfterItIsGone) {
  test::RecordingUi ui;
  ZaehlendeTabelle tabelle;
  tabelle.Open();
  // The count before any panel exists; every later count is compared with it or with the one taken
  // after the first assignment.
  const int ohne = tabelle.Hoerer();
  {
    TqlxBrowserPanel panel;
    panel.SetDataSource(&tabelle);
    const int mit = tabelle.Hoerer();
    panel.SetDataSource(&tabelle);
    EXPECT_EQ(tabelle.Hoerer(), mit) << "assigning the same data set again";
    panel.SetDataSource(nullptr);
    EXPECT_EQ(tabelle.Hoerer(), ohne);
    // Assigned once more so that the panel is destroyed while attached, which leaves the
    // disconnecting to its destructor.
    panel.SetDataSource(&tabelle);
  }
  EXPECT_EQ(tabelle.Hoerer(), ohne);
  tabelle.Append(); // reaches no destroyed panel
  tabelle.Cancel();
  {
    // A data set destroyed before the panel leaves it without one.
    TqlxBrowserPanel panel;
    auto kurz = std::make_unique<ZaehlendeTabelle>();
    panel.SetDataSource(kurz.get());
    // The panel outlives its data set here and has to drop the pointer by itself, because nobody
    // calls SetDataSource(nullptr).
    kurz.reset();
    EXPECT_EQ(panel.DataSource(), nullptr);
  }
}

// ---- row colours

// Pixels of a cell of the grid as painted.
QImage Zelle(QTableView* grid, const QRect& rect) { return grid->viewport()->grab(rect).toImage(); }

// A weighted grey value from 0 for black to 255 for white.
int Helligkeit(QRgb p) { return qGray(p); }

TEST_F(PanelTest, RowColoursWithContrastingTextAndDefaultForTheSelectedRow) {
  open(3);
  // Rows 1 and 2 get navy and yellow in column 1 and silver in column 0; the current row 0 is
  // selected and keeps the default look.
  panel.OnGetColorDataCol = [this](QObject* sender, int dataCol, int row) -> base::TColor {
    EXPECT_EQ(sender, panel.Grid());
    if (dataCol == 0)
      return base::clSilver;
    return row == 1 ? base::clNavy : base::clYellow;
  };
  panel.OnGetColor = [](QObject*, int) -> base::TColor { return base::clRed; }; // DataCol wins
  ds.Edit();
  // A row of wide letters with thick strokes gives the search for the brightest and darkest pixel
  // enough solid text to hit.
  ds.FieldByName("NAME")->SetAsString("MMMMMMMM");
  ds.Post();
  ds.Next();
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("MMMMMMMM");
  ds.Post();
  ds.Next();
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("MMMMMMMM");
  ds.Post();
  // Back to row 0, which makes it the selected row and leaves rows 1 and 2 free to show their
  // event colours.
  ds.First();
  QApplication::processEvents();
  const int name = panel.qlxGetGridColumn("NAME");

  const QImage navy = Zelle(panel.Grid(), cellRect(1, name));
  const QImage gelb = Zelle(panel.Grid(), cellRect(2, name));
  const QImage silber = Zelle(panel.Grid(), cellRect(1, panel.qlxGetGridColumn("ID")));
  const QImage gewaehlt = Zelle(panel.Grid(), cellRect(0, name));
  // The pixel at (3, 3) lies near the cell's corner, so it is meant to hit the background and not
  // a letter.
  EXPECT_EQ(QColor(navy.pixel(3, 3)), base::FarbeAlsQColor(base::clNavy));
  EXPECT_EQ(QColor(gelb.pixel(3, 3)), base::FarbeAlsQColor(base::clYellow));
  EXPECT_EQ(QColor(silber.pixel(3, 3)), base::FarbeAlsQColor(base::clSilver));
  EXPECT_NE(QColor(gewaehlt.pixel(3, 3)), base::FarbeAlsQColor(base::clNavy));
  EXPECT_NE(QColor(gewaehlt.pixel(3, 3)), base::FarbeAlsQColor(base::clRed));

  // Text on navy is white: its brightest pixel; on yellow black: its darkest.
  int hellste = 0;
  // Searches the whole cell, since the position of the strokes depends on the font.
  for (int y = 0; y < navy.height(); ++y)
    for (int x = 0; x < navy.width(); ++x)
      hellste = std::max(hellste, Helligkeit(navy.pixel(x, y)));
  int dunkelste = 255;
  for (int y = 0; y < gelb.height(); ++y)
    for (int x = 0; x < gelb.width(); ++x)
      dunkelste = std::min(dunkelste, Helligkeit(gelb.pixel(x, y)));
  // Smoothed letter edges mix text and background colour, hence a small tolerance. The background
  // cannot meet the limits: yellow with full red and green has a grey value of 255 * 27 / 32 =
  // 215, far above 5, and navy is far below 250.
  EXPECT_GE(hellste, 250);
  EXPECT_LE(dunkelste, 5);
}

TEST_F(PanelTest, OnGetColorColoursWholeRowsWithoutTheColumnEvent) {
  open(2);
  // With no column event assigned, the row event decides for both columns. Row 1 is checked
  // because row 0 is the selected one.
  panel.OnGetColor = [](QObject*, int row) -> base::TColor { return row == 1 ? base::clTeal : base::clWhite; };
  QApplication::processEvents();
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(QColor(Zelle(panel.Grid(), cellRect(1, c)).pixel(3, 3)), base::FarbeAlsQColor(base::clTeal)) << c;
}

// ---- selection, grid events, columns

TEST_F(PanelTest, MultiSelectModesSelectSeveralRows) {
  for (auto [modus, erwartet] : {std::pair{M::bp_RowSelect, 1}, std::pair{M::bp_RowMultiSelect, 3}}) {
    // The data set is opened in the first pass alone. The second pass switches the mode of the
    // same panel, so the selection behaviour has to follow a change of mode at run time.
    if (!ds.Active())
      open(4);
    panel.SetBrowserPanelModus(modus);
    panel.Grid()->clearSelection();
    // A plain click on row 0 and Ctrl clicks on rows 2 and 3 give three selected rows where
    // several are allowed; in bp_RowSelect one remains.
    QTest::mouseClick(panel.Grid()->viewport(), Qt::LeftButton, {}, cellRect(0, 0).center());
    QTest::mouseClick(panel.Grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, cellRect(2, 0).center());
    QTest::mouseClick(panel.Grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, cellRect(3, 0).center());
    EXPECT_EQ(panel.Grid()->selectionModel()->selectedRows().size(), erwartet) << int(modus);
  }
}

TEST_F(PanelTest, DoubleClickAndKeyPressReachTheOwner) {
  open(2);
  QObject* doppelt = nullptr;
  panel.OnDblClick = [&](QObject* sender) { doppelt = sender; };
  QString getippt;
  // The key is passed by reference, so the owner can change it; a null character stops the grid
  // from handling it.
  panel.OnKeyPress = [&](QObject*, QChar& key) {
    getippt += key;
    key = QChar(); // swallowed: no editor opens
  };
  panel.SetBrowserPanelModus(M::bp_Editing);
  panel.Grid()->setFocus();
  QTest::mouseDClick(panel.Grid()->viewport(), Qt::LeftButton, {}, cellRect(1, 0).center());
  EXPECT_EQ(doppelt, panel.Grid());
  QTest::keyClicks(panel.Grid(), "ab");
  EXPECT_EQ(getippt, "ab");
  // Still browsing, although the mode allows editing: the swallowed keys did not start an edit.
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
}

TEST_F(PanelTest, ColumnOperationsFindFieldsByExactNameAndSurviveAReopen) {
  open(2);
  EXPECT_EQ(panel.qlxGetGridColumn("NAME"), 1);
  // The lookup is case-sensitive and answers an unknown name with -1.
  EXPECT_EQ(panel.qlxGetGridColumn("name"), -1);
  panel.qlxSetGridColumnVisible("name", false); // ignored
  panel.qlxSetGridColumnVisible("ID", false);
  panel.qlxSetGridColumnReadOnly("NAME", true, base::clSilver, base::clWhite);
  // Hidden and read-only settings have to outlast the reopening on this panel, while the grid
  // panel with columns builds its columns anew and loses them.
  ds.Close();
  ds.Open();
  QApplication::processEvents();
  EXPECT_TRUE(panel.Grid()->isColumnHidden(0));
  EXPECT_FALSE(panel.Grid()->isColumnHidden(1));
  // Row 1 is not the current row, so the selection does not cover the silver given for the
  // read-only column.
  EXPECT_EQ(QColor(Zelle(panel.Grid(), cellRect(1, 1)).pixel(3, 3)), base::FarbeAlsQColor(base::clSilver));

  // A read-only column opens no editor even in bp_Editing.
  panel.SetBrowserPanelModus(M::bp_Editing);
  panel.Grid()->setFocus();
  panel.Grid()->setCurrentIndex(panel.Model()->index(1, 1));
  QTest::keyClicks(panel.Grid(), "x");
  EXPECT_EQ(panel.Grid()->findChild<QLineEdit*>(), nullptr);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);

  // The width of 200 lies above the limit set next, so the column must shrink to exactly 60.
  panel.Grid()->horizontalHeader()->resizeSection(1, 200);
  panel.SetMaxColWidth(60);
  EXPECT_EQ(panel.Grid()->horizontalHeader()->sectionSize(1), 60);
}

TEST_F(PanelTest, CaptionsAndPopupClear) {
  open(1);
  panel.SetCaption("Historie");
  EXPECT_EQ(panel.PanelTopCaption(), "Historie");
  panel.SetNew_Caption("Anlegen");
  EXPECT_EQ(panel.MenuNew()->text(), "Anlegen");
  panel.PUClear();
  EXPECT_TRUE(panel.Popup()->actions().isEmpty());
  // The accessor returns null once the popup is cleared, so the setters called below have to work
  // without the entries they normally update.
  EXPECT_EQ(panel.MenuNew(), nullptr);
  panel.SetOnNewClick([](QObject*) {});
  panel.SetEdit_Caption("Ändern");
  // The caption is still readable although no entry carries it any more.
  EXPECT_EQ(panel.Edit_Caption(), "Ändern");
  // Without the entry the Insert key does nothing.
  int neu = 0;
  panel.SetOnNewClick([&](QObject*) { ++neu; });
  panel.Grid()->setFocus();
  // The shortcut hung on the removed entry, so the handler stays uncalled even though it is
  // assigned and the grid has the focus.
  QTest::keyClick(panel.Grid(), Qt::Key_Insert);
  EXPECT_EQ(neu, 0);
}

} // namespace
} // namespace quendrel::controls
