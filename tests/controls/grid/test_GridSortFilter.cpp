/*
 * Sorts and filters a browser frame over a temporary database table, using real mouse and key
 * events on the header and its drop-down menus. A click on a caption sorts; a click on the button
 * beside it opens a menu whose chosen entry becomes the column's filter, with an attached filter
 * object called along the way. Results are compared as a comma-separated list of row IDs read from
 * the view, while the current record is read from the data set, so a disagreement between the two
 * shows up. The helpers process pending events after a choice or caption click, before the tests
 * look at the outcome.
 */
#include "controls/grid/ql7_BrowserCxGridFrame.h"

#include "base/db/FbDataSet.h"
#include "controls/grid/kqvcxGridEditor.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quendrel::controls {
namespace {

using test::TempDatabase;
using SO = TcxDataSortOrder;

QString U(const char* s) { return QString::fromUtf8(s); }

// A frame over five rows of S (ID, NAME, BETRAG, DATUM) in key order, fetched two at a time;
// names in mixed case, one row with NULLs.
class SortFilterTest : public ::testing::Test {
protected:
  void SetUp() override {
    db.Exec("CREATE TABLE S (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), BETRAG NUMERIC(18,4), DATUM DATE)");
    // The lower-case "meier" tells the two sort modes apart: by character code it follows "Zahn",
    // without case it falls between "Becker" and "Schulze". Rows 2 and 5 share March 2025, and row
    // 4 is alone in 2026.
    db.Exec("INSERT INTO S VALUES (1, 'meier', 30, '2025-01-15')");
    db.Exec("INSERT INTO S VALUES (2, 'Schulze', 10, '2025-03-02')");
    db.Exec("INSERT INTO S VALUES (3, 'Adler', NULL, NULL)");
    db.Exec("INSERT INTO S VALUES (4, 'Zahn', 20, '2026-02-01')");
    db.Exec("INSERT INTO S VALUES (5, 'Becker', 40, '2025-03-31')");
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME, BETRAG, DATUM FROM S ORDER BY ID";
    // Five rows in batches of two need three fetches, so a sort or filter that worked on the first
    // batch alone would give wrong IDs.
    ds.SetFetchBatch(2);
    ds.Open();
    frame.SetqlxDataSource(&ds);
    frame.resize(700, 300);
    frame.show();
    // Header positions and button rectangles are used for clicks, so the window has to be on
    // screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QApplication::processEvents();
  }

  // Looks the column up afresh on each call, so no test holds a pointer across a rebuild of the
  // columns.
  TcxGridDBColumn* column(const char* name) { return gv()->GetColumnByFieldName(U(name)); }
  TcxGridDBTableView* gv() { return frame.gv; }
  QHeaderView* header() { return gv()->horizontalHeader(); }
  int currentId() { return ds.FieldByName(U("ID"))->AsInteger(); }

  // IDs of the shown rows in view order, read through the model (the current row stays).
  QString shownIds() {
    QStringList ids;
    // Positions run over the shown rows after sorting and filtering, and ShownRow turns each into
    // the model's row. Moving the data set instead would disturb the current record that the tests
    // check.
    for (int p = 0; p < gv()->ShownRowCount(); ++p)
      ids << gv()->DisplayText(gv()->ShownRow(p), column("ID"));
    return ids.join(QLatin1Char(','));
  }

  // A click on the header caption of a column (left of its drop-down button).
  void clickHeader(const char* name) {
    const int section = column(name)->Index();
    const QPoint at(header()->sectionViewportPosition(section) + 5, header()->height() / 2);
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }

  // Opens a column's filter drop-down with a click on its header button.
  QMenu* openDropDown(const char* name) {
    const QRect button = gv()->FilterButtonRect(column(name));
    EXPECT_FALSE(button.isEmpty());
    QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, button.center());
    QMenu* menu = gv()->FilterDropDown();
    EXPECT_NE(nullptr, menu);
    // ASSERT macros need a void function, so a missing menu is reported here and returned as null;
    // callers assert on it before use.
    if (menu) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    }
    return menu;
  }

  static QStringList entries(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
      out << a->text();
    return out;
  }
  // Gives the first checked entry, or an empty string when none is checked.
  static QString checkedEntry(QMenu* menu) {
    for (QAction* a : menu->actions())
      if (a->isChecked())
        return a->text();
    return {};
  }

  // Walks the drop-down with the arrow keys to the entry and takes it with Enter.
  static void chooseByKeys(QMenu* menu, const QString& text) {
    // No entry is active at first, so each press moves on from nothing or from the last entry. The
    // bound, one press more than there are entries, ends the walk when the text is not in the
    // menu.
    for (int i = 0; i <= menu->actions().size() && (!menu->activeAction() || menu->activeAction()->text() != text); ++i)
      QTest::keyClick(menu, Qt::Key_Down);
    // A failed assertion leaves this helper but not the calling test, which goes on to its own
    // checks.
    ASSERT_NE(nullptr, menu->activeAction());
    ASSERT_EQ(text, menu->activeAction()->text());
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
  }

  // The reverse order of destruction matters: the frame lets go of the data set first, and the
  // data set goes before the database whose connection and transaction it uses.
  test::RecordingUi ui;
  TempDatabase db;
  base::FbDataSet ds;
  TqlxBrowserCxGridFrame frame;
};

// ---- sorting

struct SortCase {
  std::vector<const char*> clicks; // header clicks in order
  bool caseInsensitive;
  const char* ids;                 // the shown order afterwards
  const char* sorted;              // the column with the indicator
  SO order;
};

// GoogleTest calls this to describe a failing case; without it the parameter would appear as raw
// bytes.
void PrintTo(const SortCase& c, std::ostream* os) {
  for (const char* click : c.clicks)
    *os << click << " ";
  *os << (c.caseInsensitive ? "without case" : "with case");
}

// The fixture already derives from testing::Test, so the parameter comes in through the interface
// class instead of TestWithParam.
class HeaderSortTest : public SortFilterTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(HeaderSortTest, HeaderClicksSortAndTheCurrentRecordStays) {
  const SortCase& c = GetParam();
  // 30 + 10 + 20 + 40 gives 100,00, the NULL adding nothing. The sum must be the same after each
  // reordering.
  frame.AddFooterSumFloat(U("BETRAG"));
  gv()->DataControllerOptions.CaseInsensitive = c.caseInsensitive;
  gv()->setFocus();
  // Makes the second row current before the clicks. Sorting has to carry that record along: with
  // the order 3,5,2,4,1 it ends up in row 2, counted from zero.
  gv()->setCurrentIndex(gv()->model()->index(1, 1)); // Schulze
  ASSERT_EQ(2, currentId());

  for (const char* name : c.clicks)
    clickHeader(name);

  EXPECT_EQ(U(c.ids), shownIds());
  EXPECT_EQ(column(c.sorted), gv()->SortedColumn());
  EXPECT_EQ(c.order, column(c.sorted)->SortOrder());
  EXPECT_EQ(column(c.sorted)->Index(), header()->sortIndicatorSection());
  EXPECT_EQ(c.order == SO::soAscending ? Qt::AscendingOrder : Qt::DescendingOrder, header()->sortIndicatorOrder());
  // The data set, the grid's current row and the footer agree after the sort.
  EXPECT_EQ(2, currentId());
  // Compares the record number with the view row directly, so both have to use the same zero-based
  // count in sorted order.
  EXPECT_EQ(ds.RecNo(), gv()->currentIndex().row());
  EXPECT_EQ(1, gv()->currentIndex().column()) << "a header click does not select the column";
  EXPECT_EQ(U("Schulze"), gv()->currentIndex().data().toString());
  EXPECT_EQ(U("100,00"), gv()->SummaryText(gv()->FooterSummary(0)));
}

// The first click on a column sorts ascending and further clicks alternate, so a third one is
// ascending again, not unsorted. NULL counts as smallest: row 3 leads when BETRAG ascends and
// comes last when DATUM descends.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, HeaderSortTest,
    ::testing::Values(SortCase{{"NAME"}, false, "3,5,2,4,1", "NAME", SO::soAscending},
                      SortCase{{"NAME"}, true, "3,5,1,2,4", "NAME", SO::soAscending},
                      SortCase{{"NAME", "NAME"}, false, "1,4,2,5,3", "NAME", SO::soDescending},
                      SortCase{{"NAME", "NAME", "NAME"}, false, "3,5,2,4,1", "NAME", SO::soAscending},
                      // NULL first; another column starts ascending again
                      SortCase{{"NAME", "NAME", "BETRAG"}, false, "3,2,4,1,5", "BETRAG", SO::soAscending},
                      SortCase{{"DATUM", "DATUM"}, false, "4,5,2,1,3", "DATUM", SO::soDescending}));

TEST_F(SortFilterTest, FocusTopRowAfterSortingMovesToTheFirstRow) {
  gv()->DataControllerOptions.FocusTopRowAfterSorting = true;
  // Starts on row 5, which the descending order puts fourth. With the option set the focus goes to
  // the top row, ID 1, instead of following the record.
  ds.Last(); // Becker
  column("NAME")->SetSortOrder(SO::soDescending);
  EXPECT_EQ(U("1,4,2,5,3"), shownIds());
  EXPECT_EQ(1, currentId());
  EXPECT_EQ(0, gv()->currentIndex().row());
}

TEST_F(SortFilterTest, SortOrderSurvivesTheReopenAndTheColumnRebuild) {
  clickHeader("BETRAG");
  clickHeader("BETRAG");
  // The query returns rows by ID again and the columns are built anew, so the order 5,1,4,2,3 (40,
  // 30, 20, 10, NULL) appears only if the sort is kept and reapplied.
  ds.Close();
  ds.Open();
  frame.qlxCreateAllItems();
  EXPECT_EQ(U("5,1,4,2,3"), shownIds());
  EXPECT_EQ(column("BETRAG")->Index(), header()->sortIndicatorSection());
  EXPECT_EQ(SO::soDescending, column("BETRAG")->SortOrder());

  // Removing the order must clear the header's indicator as well; -1 is Qt's value for no section.
  column("BETRAG")->SetSortOrder(SO::soNone);
  EXPECT_EQ(nullptr, gv()->SortedColumn());
  EXPECT_EQ(-1, header()->sortIndicatorSection());
}

// ---- the filter drop-down

TEST_F(SortFilterTest, YearDropDownChosenByKeysFiltersAndSortingKeepsTheFilter) {
  // The menu then lists one entry per year found in the data. Row 3 has no date and is reached
  // through "(Leer)".
  frame.SetFilterRange_Year(U("DATUM"));
  QMenu* menu = openDropDown("DATUM");
  ASSERT_NE(nullptr, menu);
  // No filter dialog handler: no custom entry.
  EXPECT_EQ((QStringList{U("(Alle)"), U("(Leer)"), U("(Nicht leer)"), U("2025"), U("2026")}), entries(menu));
  EXPECT_EQ(U("(Alle)"), checkedEntry(menu));
  EXPECT_EQ(nullptr, gv()->SortedColumn()) << "the drop-down button does not sort";
  EXPECT_EQ(-1, header()->sortIndicatorSection());
  chooseByKeys(menu, U("2025"));
  EXPECT_EQ(nullptr, gv()->FilterDropDown());
  EXPECT_EQ(U("1,2,5"), shownIds());
  EXPECT_EQ(3, frame.qlxGetFilteredRowCount());

  clickHeader("BETRAG"); // 30, 10, 40 sorted; the hidden rows stay hidden
  EXPECT_EQ(U("2,1,5"), shownIds());

  // The menu is opened again for each choice, because the view reports no drop-down once an entry
  // has been taken.
  menu = openDropDown("DATUM");
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(U("2025"), checkedEntry(menu));
  QTest::keyClick(menu, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(U("2,1,5"), shownIds()) << "Escape changes nothing";

  menu = openDropDown("DATUM");
  ASSERT_NE(nullptr, menu);
  chooseByKeys(menu, U("(Alle)"));
  EXPECT_EQ(5, frame.qlxGetFilteredRowCount());
}

TEST_F(SortFilterTest, MonthAndValueDropDownsByClick) {
  struct Case {
    const char* field;
    bool months;
    const char* entry;
    const char* ids;
  };
  const Case cases[] = {
      {"DATUM", true, "März 2025", "2,5"},
      {"DATUM", true, "(Leer)", "3"},
      {"NAME", false, "Schulze", "2"},
      {"NAME", false, "(Nicht leer)", "1,2,3,4,5"},
      {"BETRAG", false, "(Leer)", "3"},
  };
  // This applies to DATUM alone; NAME and BETRAG keep listing their values.
  frame.SetFilterRange_Month(U("DATUM"));
  for (const Case& c : cases) {
    QMenu* menu = openDropDown(c.field);
    ASSERT_NE(nullptr, menu) << c.field;
    if (c.months) {
      // Months come in calendar order, not alphabetically, and March 2025 appears once although
      // two rows fall in it. Months without rows are left out.
      EXPECT_EQ((QStringList{U("(Alle)"), U("(Leer)"), U("(Nicht leer)"), U("Januar 2025"), U("März 2025"),
                             U("Februar 2026")}),
                entries(menu));
    }
    QAction* entry = nullptr;
    for (QAction* a : menu->actions())
      if (a->text() == U(c.entry))
        entry = a;
    ASSERT_NE(nullptr, entry) << c.entry;
    // Clicks the middle of the entry's own rectangle, so the mouse path through the menu is
    // covered beside the key path.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QApplication::processEvents();
    EXPECT_EQ(U(c.ids), shownIds()) << c.field << " " << c.entry;
    // One column's filter at a time in this table: back to all rows.
    gv()->ChooseFilterDropDownItem(column(c.field), TcxFilterDropDownItem{});
  }
}

// A filter object that logs its calls (with the shown row count at that moment), drops the
// entry "2026" and brings its own dialog.
class LoggingFilter : public TcxGridFilterHelper {
public:
  // Keeps references, so the log and the frame must outlive the filter object; the tests declare
  // the log before the helper for that reason.
  LoggingFilter(QStringList& log, TqlxBrowserCxGridFrame& frame) : m_log(log), m_frame(frame) {}
  void InitFilteringDateRanges(TcxGridDBColumn* column) override { m_log << "Bereiche " + column->FieldName(); }
  void GetFilterValues(TcxGridDBColumn* column, std::vector<TcxFilterDropDownItem>& items) override {
    m_log << "Werte " + column->FieldName();
    // The list arrives already filled, and what is erased here no longer appears in the menu.
    std::erase_if(items, [](const TcxFilterDropDownItem& i) { return i.Text == QLatin1String("2026"); });
  }
  void UserFiltering(TcxGridDBColumn*, const QVariant& value, const QString& text) override {
    // Runs before the filter takes effect, so the logged count is still the old one: 5 here
    // against 3 in the call that follows the filtering.
    m_log << QStringLiteral("vorher %1 %2 %3").arg(text).arg(value.toDouble()).arg(m_frame.qlxGetFilteredRowCount());
  }
  void UserFilteringEx(TcxGridDBColumn*, const QVariant&, const QString& text) override {
    m_log << QStringLiteral("nachher %1 %2").arg(text).arg(m_frame.qlxGetFilteredRowCount());
  }
  // Returning true puts the "(Benutzerdefiniert...)" entry into the menu.
  bool HasOwnDialog() const override { return true; }
  bool ShowDialog(TcxGridDBColumn* column) override {
    m_log << "Dialog " + column->FieldName();
    return true;
  }

private:
  QStringList& m_log;
  TqlxBrowserCxGridFrame& m_frame;
};

TEST_F(SortFilterTest, DropDownRunsTheFilterObjectsHandlersInOrder) {
  QStringList log;
  TcxGridDesignHelper helper;
  helper.SetView(gv());
  helper.AddFilter(column("DATUM"), new LoggingFilter(log, frame));
  frame.SetFilterRange_Year(U("DATUM"));

  QMenu* menu = openDropDown("DATUM");
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ((QStringList{U("(Alle)"), U("(Benutzerdefiniert...)"), U("(Leer)"), U("(Nicht leer)"), U("2025")}),
            entries(menu));
  chooseByKeys(menu, U("2025"));
  // A year entry carries the first day of its year as value, and the log holds that date as a
  // number.
  const double jan1 = base::EncodeDate(2025, 1, 1);
  EXPECT_EQ((QStringList{U("Bereiche DATUM"), U("Werte DATUM"), QStringLiteral("vorher 2025 %1 5").arg(jan1),
                         U("nachher 2025 3")}),
            log);

  // The custom entry shows the filter object's dialog and leaves the filter as it is.
  log.clear();
  menu = openDropDown("DATUM");
  ASSERT_NE(nullptr, menu);
  chooseByKeys(menu, U("(Benutzerdefiniert...)"));
  EXPECT_EQ((QStringList{U("Bereiche DATUM"), U("Werte DATUM"), U("Dialog DATUM")}), log);
  EXPECT_EQ(3, frame.qlxGetFilteredRowCount());

  // A plain value column served by the object: no date ranges asked.
  log.clear();
  helper.AddFilter(column("NAME"), new LoggingFilter(log, frame));
  menu = openDropDown("NAME");
  ASSERT_NE(nullptr, menu);
  // Closing without a choice must log neither of the two filtering calls, so the value request
  // stands alone.
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_EQ(QStringList{U("Werte NAME")}, log);
}

TEST_F(SortFilterTest, FilterEventsOutliveNoHelper) {
  QStringList log;
  {
    // The inner block ends the helper while the view lives on. Events still tied to its filter
    // object would then call into a destroyed object when the menu opens.
    TcxGridDesignHelper helper;
    helper.SetView(gv());
    helper.AddFilter(column("NAME"), new LoggingFilter(log, frame));
  }
  QMenu* menu = openDropDown("NAME");
  ASSERT_NE(nullptr, menu);
  chooseByKeys(menu, U("Zahn"));
  EXPECT_TRUE(log.isEmpty());
  // Filtering itself belongs to the view and goes on working without a helper.
  EXPECT_EQ(U("4"), shownIds());
}

} // namespace
} // namespace quendrel::controls
