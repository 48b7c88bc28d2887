/*
 * Drives the grid panel and its extended variant through clicks, keys and data set calls, and
 * checks the buttons, popup entries, columns, exports and signal listeners that result. Most tests
 * share a fixture whose open() fills table P, hands the data set to the panel and shows it;
 * handlers assigned by the test then record what the panel fires. The recording UI stands in for
 * file dialogs and message boxes, so answers must be queued in it before the action and requests
 * are read afterwards. Tests that need a surrounding dialog or a count of signal receivers build
 * their own objects instead of using the fixture.
 */
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "tests/controls/panels/BrowserPanelFixture.h"

#include "controls/navigator/ql7_Navigator.h"
#include "tests/base/xlsx/XlsxPruefung.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include "base/db/FbDataSet.h"
#include "base/db/kqv_MemData.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace quendrel::controls {
namespace {

using base::FbDataSet;
using M = TqlxBrowserPanelModus;
using namespace paneltest;

// A panel over a query of table P (ID, NAME) with `rows` rows, shown.
class CxPanelTest : public ::testing::Test {
protected:
  // A handler assigned before this call sees the column build caused by the opening; one assigned
  // after it sees later builds alone. Tests that count builds depend on that difference.
  void open(int rows) {
    PrepareTableP(db, ds, rows);
    // Assigned while closed: the columns are built when the data set opens.
    panel.SetDataSource(&ds);
    ds.Open();
    ShowPanel(panel);
  }
  // Opens the popup and clicks the entry, as the user does.
  void clickEntry(QAction* entry) {
    // A failed ASSERT in this helper returns from the helper, not from the test that called it.
    QMenu* popup = panel.Popup();
    popup->popup(panel.mapToGlobal(QPoint(20, 40)));
    // The click position comes from the entry's geometry, which is reliable once the popup is laid
    // out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(entry).center());
    QApplication::processEvents();
  }

  // Members are destroyed in reverse order: the panel goes before the data set it shows, the data
  // set before its database, and the recording UI goes last.
  test::RecordingUi ui;
  test::TempDatabase db;
  FbDataSet ds;
  TqlxBrowserCxPanelEx panel;
};

// ---- what is offered

class AngebotTest : public CxPanelTest, public ::testing::WithParamInterface<Angebot> {};

TEST_P(AngebotTest, ShowsButtonsAndEntriesByModeReadOnlyAndHandlers) {
  const Angebot& a = GetParam();
  open(2);
  QAction* extra = SetUpAngebot(panel, a);
  ExpectAngebot(panel, a, extra);
  // Row modes make every column read-only; edit modes follow the flag.
  const bool columnsReadOnly = IsRowModus(a.modus) || a.readOnly;
  // Two levels must agree, the option of each column and that of the whole view. For bp_Editing
  // with the read-only flag set, columnsReadOnly is false || true, so both levels expect editing
  // to be off.
  TcxGridDBTableView* gv = panel.GridDBTableView();
  ASSERT_EQ(gv->ColumnCount(), 2);
  for (int i = 0; i < gv->ColumnCount(); ++i)
    EXPECT_EQ(gv->Columns(i)->OptionsEditing, !columnsReadOnly) << "column " << i;
  EXPECT_EQ(gv->OptionsData.Editing, !columnsReadOnly);
}

// Rows that differ in the flag alone show its effect: bp_RowSelect with "A" expects "AX" while
// writable and "A" when read-only, so the added entry outlives the flag and the X entry does not.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, AngebotTest,
    ::testing::Values(Angebot{M::bp_RowSelect, false, "NED", "NED", "NDEX"},
                      Angebot{M::bp_RowSelect, true, "NED", "", ""},
                      Angebot{M::bp_RowSelect, false, "", "", "X"},
                      Angebot{M::bp_RowMultiSelect, false, "E", "E", "EX"},
                      Angebot{M::bp_RowMultiSelect, true, "ND", "", ""},
                      Angebot{M::bp_RowSelect, false, "A", "", "AX"},
                      Angebot{M::bp_RowSelect, true, "A", "", "A"},
                      Angebot{M::bp_Editing, false, "NED", "SC", "X"},
                      Angebot{M::bp_Editing, true, "NED", "", ""},
                      Angebot{M::bp_EditMultiSelect, false, "NEDA", "SC", "AX"},
                      Angebot{M::bp_EditTransaction, false, "", "SC", "X"},
                      Angebot{M::bp_EditMultiTransaction, true, "A", "", "A"}));

// ---- Save and Cancel

struct Sticky {
  M modus;
  // Despite its name, this is compared after a posted edit on one row and a cancelled edit on the
  // next.
  bool enabledAfterPost;
};

class StickyTest : public CxPanelTest, public ::testing::WithParamInterface<Sticky> {};

TEST_P(StickyTest, SaveAndCancelFollowTheEditStateOrStayUntilComplete) {
  open(2);
  panel.SetBrowserPanelModus(GetParam().modus);
  panel.SetPanelButtonVisible(true);
  // Nothing has been edited yet, so Save must be off in the transaction modes as well.
  EXPECT_FALSE(panel.ButtonOK()->isEnabled());
  ds.Edit();
  EXPECT_TRUE(panel.ButtonOK()->isEnabled());
  EXPECT_TRUE(panel.ButtonCancel()->isEnabled());
  ds.Post();
  // The second edit is on another row and is cancelled. In a transaction mode that must not switch
  // the buttons off, because the post of the first row still awaits saving.
  ds.Next();
  ds.Edit();
  ds.Cancel();
  EXPECT_EQ(panel.ButtonOK()->isEnabled(), GetParam().enabledAfterPost);
  EXPECT_EQ(panel.ButtonCancel()->isEnabled(), GetParam().enabledAfterPost);
  QStringList log;
  panel.OnOKClick = [&](QObject* s) { log << qobject_cast<QToolButton*>(s)->text(); };
  // A disabled button emits no click, so in the modes without a transaction the log has to stay
  // empty.
  QTest::mouseClick(panel.ButtonOK(), Qt::LeftButton);
  EXPECT_EQ(log, GetParam().enabledAfterPost ? QStringList{"Speichern"} : QStringList{});
  // Ends the waiting state of the transaction modes. In the other modes the buttons are already
  // off and must remain so.
  panel.qlxTransactionComplete();
  EXPECT_FALSE(panel.ButtonOK()->isEnabled());
  EXPECT_FALSE(panel.ButtonCancel()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Tabelle, StickyTest,
                         ::testing::Values(Sticky{M::bp_Editing, false}, Sticky{M::bp_EditMultiSelect, false},
                                           Sticky{M::bp_EditTransaction, true},
                                           Sticky{M::bp_EditMultiTransaction, true}));

// ---- columns

TEST_F(CxPanelTest, ColumnsAreRebuiltOncePerReopenAndNotOnRefresh) {
  int rebuilt = 0;
  // Assigned before open(), so the first build is counted too.
  panel.OnAfterCreateAllItems = [&](QObject* sender) {
    EXPECT_EQ(sender, &panel);
    ++rebuilt;
  };
  open(3);
  EXPECT_EQ(rebuilt, 1);
  // The changed caption serves as a marker: a rebuilt column would fall back to its field name.
  panel.qlxSetHeaderCaption("NAME", "Benennung");
  ds.Refresh();
  ds.Edit();
  ds.Post();
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(panel.qlxGetGridColumn("NAME")->Caption(), "Benennung") << "a refresh keeps the column settings";
  for (int i = 0; i < 2; ++i) {
    ds.Close();
    ds.Open();
  }
  // One build from open() and one for each of the two reopenings; refresh, edit and post added
  // none.
  EXPECT_EQ(rebuilt, 3);
  EXPECT_EQ(panel.qlxGetGridColumn("NAME")->Caption(), "NAME") << "a reopen builds the columns anew";
  EXPECT_EQ(panel.GridDBTableView()->ColumnCount(), 2);
}

// Tests the order of side effects in the sorting call: the focus option is switched on even when
// the column is not found, but the sort order and the current record then stay as they were.
TEST_F(CxPanelTest, SortAscendingFocusesTheTopRowAlsoForANameWithoutColumn) {
  open(3);
  TcxGridDBTableView* view = panel.GridDBTableView();
  // Descending order puts ID 1 in the last row, and the record is still current there, so the view
  // has not jumped to the top.
  view->GetColumnByFieldName("ID")->SetSortOrder(TcxDataSortOrder::soDescending);
  ASSERT_EQ(ds.FieldByName("ID")->AsInteger(), 1) << "without the option the record stays current";
  ds.First(); // ID 3

  panel.qlxSetGridColumnSortAscending("id"); // the panel's lookup heeds case: no column
  EXPECT_TRUE(view->DataControllerOptions.FocusTopRowAfterSorting);
  EXPECT_EQ(view->SortOrder(), TcxDataSortOrder::soDescending);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 3);

  // Starts from ID 3, the top of the old order. Ascending order reverses the rows, so ending on ID
  // 1 shows that the cursor moved to the new top row and did not follow its record.
  panel.qlxSetGridColumnSortAscending("NAME");
  EXPECT_EQ(view->SortedColumn(), panel.qlxGetGridColumn("NAME"));
  EXPECT_EQ(view->SortOrder(), TcxDataSortOrder::soAscending);
  // RecNo counts from zero here. Data set position, field value and view row are checked
  // separately, since the view could move without the data set or the other way round.
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 1);
  EXPECT_EQ(view->currentIndex().row(), 0);
}

TEST_F(CxPanelTest, AnOpenDataSetAssignedKeepsItsColumnsThroughTheFirstEdit) {
  open(2);
  int rebuilt = 0;
  // Assigned after the opening, so any count would come from the repeated assignment or from the
  // edit.
  panel.OnAfterCreateAllItems = [&](QObject*) { ++rebuilt; };
  panel.SetDataSource(&ds);
  // The hidden column is the marker: a rebuild during Edit or Post would bring it back as visible.
  panel.qlxSetGridColumnVisible("ID", false);
  ds.Edit();
  ds.Post();
  EXPECT_EQ(rebuilt, 0);
  EXPECT_FALSE(panel.qlxGetGridColumn("ID")->Visible());
  panel.qlxSetGridColumnVisible("FEHLT", false); // ignored
}

// ---- actions

TEST_F(CxPanelTest, EditOnAnEmptyListFiresNewByButtonAndKey) {
  open(0);
  QStringList log;
  panel.SetPanelButtonVisible(true);
  panel.SetOnNewClick([&](QObject*) { log << "new"; });
  panel.SetOnEditClick([&](QObject*) { log << "edit"; });
  panel.SetOnDeleteClick([&](QObject*) { log << "delete"; });
  // On an empty list there is no row to edit, so both the Edit button and F2 end in the New
  // handler. Deleting by key or button has nothing to act on and logs nothing.
  QTest::mouseClick(panel.ButtonEdit(), Qt::LeftButton);
  panel.GridView()->setFocus();
  QTest::keyClick(panel.GridView(), Qt::Key_F2);
  QTest::keyClick(panel.GridView(), Qt::Key_Delete);
  QTest::mouseClick(panel.ButtonDel(), Qt::LeftButton);
  EXPECT_EQ(log, QStringList({"new", "new"}));
}

// In a dialog that saves on F2, F2 in the grid edits the row while the panel offers editing, and
// saves the dialog when it does not; the two shortcuts never cancel each other out.
TEST(CxPanelInDialog, F2InTheGridEditsTheRowAndElseReachesTheDialog) {
  for (const bool mitBearbeiten : {true, false}) {
    SCOPED_TRACE(mitBearbeiten);
    // Database, data set and dialog are created anew in each pass, so no handler or shortcut
    // carries over. The dialog is declared after the data set and is thus destroyed first, taking
    // its child panel with it.
    test::TempDatabase db;
    FbDataSet ds;
    PrepareTableP(db, ds, 2);
    QDialog dialog;
    int gespeichert = 0;
    auto* speichern = new QAction(&dialog);
    // Qt triggers neither of two enabled actions that claim the same key in the same context, it
    // reports the shortcut as ambiguous. Both counters would then stay at 0.
    speichern->setShortcut(QKeySequence(Qt::Key_F2));
    dialog.addAction(speichern);
    QObject::connect(speichern, &QAction::triggered, [&] { ++gespeichert; });
    auto* panel = new TqlxBrowserCxPanel(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(panel);
    panel->SetDataSource(&ds);
    ds.Open();
    int bearbeitet = 0;
    if (mitBearbeiten)
      panel->SetOnEditClick([&](QObject*) { ++bearbeitet; });
    dialog.show();
    // Being exposed is not enough here: Qt matches window shortcuts against the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    panel->GridView()->setFocus();
    QTest::keyClick(panel->GridView(), Qt::Key_F2);
    // The two counters complement each other: 1 and 0 with an edit handler, 0 and 1 without.
    EXPECT_EQ(bearbeitet, mitBearbeiten ? 1 : 0);
    EXPECT_EQ(gespeichert, mitBearbeiten ? 0 : 1);
  }
}

TEST_F(CxPanelTest, ShortcutsAndButtonsFireTheirHandlersWithTheirSender) {
  open(2);
  QStringList log;
  auto logger = [&log](QObject* s) { log << SenderText(s); };
  panel.SetPanelButtonVisible(true);
  panel.SetOnNewClick(logger);
  panel.SetOnEditClick(logger);
  panel.SetOnDeleteClick(logger);
  panel.GridView()->setFocus();
  QTest::keyClick(panel.GridView(), Qt::Key_Insert);
  QTest::keyClick(panel.GridView(), Qt::Key_F2);
  QTest::keyClick(panel.GridView(), Qt::Key_Delete);
  QTest::mouseClick(panel.ButtonEdit(), Qt::LeftButton);
  // The sender tells the ways in apart: a key reports the popup entry that owns the shortcut,
  // while the Edit button reports its own text, "Bearbeiten...".
  EXPECT_EQ(log, QStringList({"Neuer Eintrag", "Eintrag bearbeiten", "Eintrag löschen", "Bearbeiten..."}));
  EXPECT_TRUE(panel.GridView()->hasFocus());
}

// On this panel the refresh needs both the option and a master; the plain panel refreshes when
// there is no master.
struct AutoRefresh {
  bool autoRefresh;
  bool master;
  bool refreshed;
};

class AutoRefreshTest : public CxPanelTest, public ::testing::WithParamInterface<AutoRefresh> {};

// The New handler adds a row in the data set's transaction; only a refresh shows it.
TEST_P(AutoRefreshTest, RefreshesADetailDataSetOnly) {
  const AutoRefresh& a = GetParam();
  open(2);
  // The table stays closed: the MasterSource property on the data set is all that marks it as a
  // detail.
  base::TkqvMemTable master;
  if (a.master)
    ds.setProperty("MasterSource", QVariant::fromValue<QObject*>(&master));
  panel.qlxAutoRefresh = a.autoRefresh;
  panel.SetPanelButtonVisible(true);
  panel.SetOnNewClick([&](QObject*) {
    // Sharing the data set's transaction makes the new row visible to a refresh without a commit.
    base::FbQuery q(&db.connection(), &db.transaction());
    q.SetSQL("INSERT INTO P (ID, NAME) VALUES (9, 'neu')");
    q.ExecQuery();
  });
  QTest::mouseClick(panel.ButtonNew(), Qt::LeftButton);
  EXPECT_EQ(ds.RecordCount(), a.refreshed ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Tabelle, AutoRefreshTest,
                         ::testing::Values(AutoRefresh{true, true, true}, AutoRefresh{true, false, false},
                                           AutoRefresh{false, true, false}));

// ---- spreadsheet export

TEST_F(CxPanelTest, OnXLSClickTakesThePlaceOfBothExportsAndWritesNoFile) {
  open(2);
  QTemporaryDir dir;
  panel.DefaultXLSDateiname = dir.filePath("liste.xlsx");
  QList<QObject*> senders;
  panel.SetOnXLSClick([&](QObject* s) { senders << s; });
  EXPECT_TRUE(panel.MenuXLS()->isVisible());
  clickEntry(panel.MenuXLS());
  clickEntry(panel.MenuXLSNative());
  // Called directly there is no clicked entry, so the handler gets a null sender. The result is
  // false because the handler took over and no file was written.
  EXPECT_FALSE(panel.ExportToExcelDefault());
  EXPECT_EQ(senders, (QList<QObject*>{panel.MenuXLS(), panel.MenuXLSNative(), nullptr}));
  EXPECT_TRUE(ui.fileRequests.empty()) << "no save dialog";
  EXPECT_FALSE(QFile::exists(panel.DefaultXLSDateiname));
  // Without the handler the entry disappears again, so its visibility follows the assignment.
  panel.SetOnXLSClick(nullptr);
  EXPECT_FALSE(panel.MenuXLS()->isVisible());
}

TEST_F(CxPanelTest, ExportToExcelDefaultReportsTheWritersResultNotAStaleFile) {
  open(2);
  QTemporaryDir dir;
  const QString datei = dir.filePath("liste.xlsx");
  panel.DefaultXLSDateiname = datei;
  {
    // A file of three bytes already lies at the target. A check for mere existence would report
    // success for the cancelled dialog, and the later size above 3 shows that the export replaced
    // the content.
    QFile alt(datei);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
  }
  ui.fileAnswers.push_back(QString()); // the dialog is cancelled
  EXPECT_FALSE(panel.ExportToExcelDefault());
  ui.fileAnswers.push_back(datei);
  EXPECT_TRUE(panel.ExportToExcelDefault());
  EXPECT_GT(QFile(datei).size(), 3);
  // Every export starts from the default name again.
  ASSERT_EQ(ui.fileRequests.size(), 2u);
}

// The program runs with the user's German numbers: both popup exports still write numbers the file
// format allows, and a file that no program opens afterwards is named to the user.
TEST_F(CxPanelTest, PopupExportsUnderGermanNumbersAreValidFilesAndAFailedOpeningNamesTheFile) {
  open(2);
  // German number format writes 1.5 as "1,5". Such a comma inside the sheet's XML would make the
  // file invalid, which is what the checks below look for.
  test::DeutscheZahlen de;
  ASSERT_TRUE(de.aktiv()) << "de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
  QTemporaryDir dir;
  struct Case { const char* eintrag; const char* name; };
  const Case cases[] = {{"Als XLS-Datei speichern (Native Format)", "nativ.xlsx"},
                        {"Als XLS-Datei speichern (Angezeigte Daten)", "angezeigt.xlsx"}};
  for (const auto& [eintrag, name] : cases) {
    const QString datei = dir.filePath(QString::fromUtf8(name));
    panel.DefaultXLSDateiname = datei;
    // Assigning a list of one answer discards leftovers of the previous pass; the records of
    // opened files and boxes are cleared for the same reason.
    ui.fileAnswers = {datei};
    ui.openResult = false;
    ui.opened.clear();
    ui.boxes.clear();
    test::Popup(panel.GridDBTableView(), QString::fromUtf8(eintrag));
    EXPECT_EQ(QStringList{datei}, ui.opened) << eintrag;
    ASSERT_EQ(1u, ui.boxes.size()) << eintrag;
    // The carriage returns on both sides require the path to stand on a line of its own in the
    // message.
    EXPECT_TRUE(ui.lastText().contains(QLatin1Char('\r') + datei + QLatin1Char('\r')))
        << eintrag << ": " << ui.lastText().toStdString();

    const QString sheet = test::ErstesBlatt(test::Entpackt(datei));
    ASSERT_FALSE(sheet.isEmpty()) << eintrag;
    for (const QString& v : test::Zellwerte(sheet))
      EXPECT_TRUE(test::CZahl(v)) << eintrag << ": <v>" << v.toStdString() << "</v>";
    // The page margins of a sheet are six attributes: left, right, top, bottom, header and footer.
    // Each must contain a decimal point, so a comma or a value cut to a whole number fails.
    const QStringList raender = test::Seitenraender(sheet);
    EXPECT_EQ(6, raender.size()) << eintrag;
    for (const QString& r : raender)
      EXPECT_TRUE(test::AttributWert(r).contains(QLatin1Char('.')) && test::CZahl(test::AttributWert(r)))
          << eintrag << ": " << r.toStdString();
  }
}

// ---- data source listeners

class ZaehlendeTabelle : public base::TkqvMemTable {
public:
  ZaehlendeTabelle() { AddField("ID", base::ftInteger); }
  // QObject::receivers is protected, hence the subclass. The signature has to match the signal's
  // declaration including its namespace, otherwise the count would be 0.
  int Hoerer() const { return receivers(SIGNAL(stateChanged(quendrel::base::TDataSetState))); }
};

TEST(BrowserCxPanelDataSource, SeveralListenersEachOnceAndNoneAfterDestroy) {
  test::RecordingUi ui;
  ZaehlendeTabelle tabelle;
  tabelle.Open();
  // Taken as the baseline, because only the difference to it belongs to the panels.
  const int ohne = tabelle.Hoerer();
  // On the heap, so that it can be destroyed while the other panel goes on listening.
  auto a = std::make_unique<TqlxBrowserCxPanel>();
  TqlxBrowserCxPanel b;
  a->SetBrowserPanelModus(M::bp_Editing);
  b.SetBrowserPanelModus(M::bp_Editing);
  a->SetDataSource(&tabelle);
  // The panel's own listener and those of its grid and navigator.
  const int proPanel = tabelle.Hoerer() - ohne;
  a->SetDataSource(&tabelle); // the same again: no second listener, no chain to itself
  EXPECT_EQ(tabelle.Hoerer(), ohne + proPanel);
  b.SetDataSource(&tabelle);
  EXPECT_EQ(tabelle.Hoerer(), ohne + 2 * proPanel);
  // Appending changes the table's state. Both panels must react, which shows that the second
  // assignment did not displace the first panel's listener.
  tabelle.Append();
  EXPECT_TRUE(a->ButtonOK()->isEnabled());
  EXPECT_TRUE(b.ButtonOK()->isEnabled());
  tabelle.Cancel();
  a.reset();
  EXPECT_EQ(tabelle.Hoerer(), ohne + proPanel);
  tabelle.Append(); // reaches no destroyed panel
  EXPECT_TRUE(b.ButtonOK()->isEnabled());
  tabelle.Cancel();
  b.SetDataSource(nullptr);
  EXPECT_EQ(tabelle.Hoerer(), ohne);
}

// ---- extended panel

TEST_F(CxPanelTest, SearchEditReportsEveryChangeAndXClearsIt) {
  open(1);
  QStringList log;
  panel.OnSuchStringChanged = [&](const QString& s) { log << s; };
  // Text set by the program is trimmed and reported once, as "Meier".
  panel.SetSuchstring("  Meier ");
  EXPECT_EQ(panel.SuchEdit()->text(), "Meier");
  // Typed text is not trimmed: the two keys give "Meier " and then "Meier x", so the log holds
  // four entries once the field is cleared.
  QTest::keyClicks(panel.SuchEdit(), " x");
  EXPECT_EQ(panel.Suchstring(), "Meier x");
  QTest::mouseClick(panel.SuchLoeschen(), Qt::LeftButton);
  EXPECT_EQ(log, QStringList({"Meier", "Meier ", "Meier x", ""}));
  EXPECT_EQ(panel.SuchLoeschen()->toolTip(), "Suchfeld löschen");
}

TEST_F(CxPanelTest, CaptionAndPanelTopCaptionAreOneLabel) {
  open(1);
  panel.SetCaption("Kunden");
  EXPECT_EQ(panel.PanelTopCaption(), "Kunden");
  panel.SetPanelTopCaption("Lieferanten");
  EXPECT_EQ(panel.Caption(), "Lieferanten");
  panel.PUClear();
  EXPECT_TRUE(panel.Popup()->actions().isEmpty());
  // The popup is empty by now, yet the caption of the New entry can still be set and read back.
  panel.SetNew_Caption("Anlegen");
  EXPECT_EQ(panel.New_Caption(), "Anlegen");
}

} // namespace
} // namespace quendrel::controls
