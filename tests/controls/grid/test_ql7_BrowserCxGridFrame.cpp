/*
 * Drives the browser grid frame over a real temporary database and checks what a user would see or
 * export. The fixture opens a dataset of five rows, binds it to the frame, which builds a column
 * per field, and shows the window. Tests then set filters, footers or read-only columns and read
 * the effect back through the view, its model or a walk over the filtered rows. File dialogs and
 * message boxes go through a recording object: a test puts the dialog answers in first and reads
 * the requests, boxes and opened files afterwards. Exports land in the temporary home and are read
 * back byte by byte or unzipped.
 */
#include "controls/grid/ql7_BrowserCxGridFrame.h"

#include "base/db/FbDataSet.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "controls/grid/GridFormat.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

using test::RecordingUi;
using test::TempDatabase;

QString U(const char* s) { return QString::fromUtf8(s); }

// A mask has up to three sections split by semicolons: positive, negative, zero. A comma in it
// asks for grouping and a point marks the decimals, but the result uses German signs, so
// 1234567.891 with two decimals becomes 1.234.567,89.
TEST(FormatFloatMask, GermanTextsOfTheSummaryFormats) {
  struct Case { const char* format; double value; const char* text; };
  // A negative section brings its own sign, so -7 under (0) gives (7) without a minus. Halves
  // round away from zero: 2.5 gives 3, where rounding to even would give 2. A # drops a digit that
  // is not needed, and the decimal comma goes with the last one.
  const Case cases[] = {
      {",0.00;-,0.00", 1234.5, "1.234,50"},
      {",0.00;-,0.00", -1234.5, "-1.234,50"},
      {",0.00;-,0.00", 0, "0,00"},
      {",0.00;-,0.00", 1234567.891, "1.234.567,89"},
      {",0;-,0;", 1234567, "1.234.567"},
      {",0;-,0;", -5, "-5"},
      {",0;-,0;", 0, "0"}, // empty zero section: the positive one
      {",0;-,0;", 2.5, "3"},
      {"#,##0.00", 0.5, "0,50"},
      {"0.00", -0.004, "0,00"}, // rounds to zero: no sign
      {"0.##", 1.5, "1,5"},
      {"0.##", 2, "2"},
      {"0.00 'EUR'", 3.1, "3,10 EUR"},
      {"0;(0);'null'", -7, "(7)"},
      {"0;(0);'null'", 0, "null"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U(c.text), FormatFloatMask(U(c.format), c.value)) << c.format << " " << c.value;
}

// A frame over five rows of K (ID, NAME, BETRAG NUMERIC(18,4), DATUM, AKTIV) in key order,
// with the documents folder in a temporary home.
class GridFrameTest : public ::testing::Test {
protected:
  // The environment is switched before the tests ask for folders, and connection and transaction
  // are set before the dataset opens. The frame is shown because the footer geometry and the
  // keyboard tests need a laid-out window.
  void SetUp() override {
    oldHome = qgetenv("HOME");
    oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + U("/config")).toUtf8());
    db.Exec("CREATE TABLE K (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), BETRAG NUMERIC(18,4), "
            "DATUM DATE, AKTIV BOOLEAN)");
    // The rows carry the edge cases of later tests: a semicolon and umlauts inside a name, a
    // letter outside Latin-1, and NULL in each column but ID.
    db.Exec(U("INSERT INTO K VALUES (1, 'Meier', 1234.5, '2025-01-15', TRUE)"));
    db.Exec(U("INSERT INTO K VALUES (2, 'Schulze', -20.25, '2025-03-02', FALSE)"));
    db.Exec(U("INSERT INTO K VALUES (3, 'Müller; Söhne', 0.75, NULL, TRUE)"));
    db.Exec(U("INSERT INTO K VALUES (4, 'Łukasz', 10, '2026-02-01', NULL)"));
    db.Exec(U("INSERT INTO K VALUES (5, NULL, NULL, '2025-03-31', FALSE)"));
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    // The fixed order makes row r hold ID r + 1, which the row numbers in the tests rely on.
    ds.SelectSQL = "SELECT ID, NAME, BETRAG, DATUM, AKTIV FROM K ORDER BY ID";
    ds.UpdateSQL = "UPDATE K SET NAME=:NAME, BETRAG=:BETRAG WHERE ID=:OLD_ID";
    ds.SetFetchBatch(2); // the frame must fetch the rest itself
    ds.Open();
    frame.SetqlxDataSource(&ds);
    frame.resize(600, 300);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  }
  void TearDown() override {
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
  base::TField* field(const char* name) { return ds.FieldByName(U(name)); }
  // Walks the rows that pass the current filter and returns their IDs in view order. The walk
  // moves the dataset cursor to each row, so the field reads the right record; returning true
  // keeps it going.
  QStringList shownIds() {
    QStringList ids;
    frame.ForEachFilteredRecordDo([&] {
      ids << field("ID")->AsString();
      return true;
    });
    return ids;
  }
  // Callers append a file name directly, so the path has to end with a separator.
  QString docs() { return base::GetEigeneDateienVerzeichnis(); }

  // Members are destroyed in reverse order: the frame goes before the dataset it is bound to, and
  // the dataset before its database.
  QByteArray oldHome, oldConfig;
  QTemporaryDir home;
  RecordingUi ui;
  TempDatabase db;
  base::FbDataSet ds;
  TqlxBrowserCxGridFrame frame;
};

TEST_F(GridFrameTest, BindingMakesOneColumnPerFieldAndUnbindingDropsThem) {
  ASSERT_EQ(5, frame.gv->ColumnCount());
  EXPECT_EQ(U("DATUM"), frame.gv->Columns(3)->FieldName());
  EXPECT_FALSE(frame.gv->OptionsData.Editing);
  EXPECT_FALSE(frame.gv->OptionsView.Footer);
  // Gives the unbinding below a footer item to remove; without it the zero count would prove
  // nothing.
  frame.AddFooterCount(U("ID"));
  frame.SetqlxDataSource(nullptr);
  EXPECT_EQ(0, frame.gv->ColumnCount());
  EXPECT_EQ(0, frame.gv->FooterSummaryCount());
  EXPECT_EQ(0, frame.gv->model()->columnCount());
}

// Two lookups with different rules: qlxGetGridColumn and SetColumnVisible want the exact field
// name, while the value getters and the footer calls also accept another case.
TEST_F(GridFrameTest, OwnLookupHeedsCaseWhileGridLookupDoesNot) {
  EXPECT_EQ(nullptr, frame.qlxGetGridColumn(U("name")));
  ASSERT_NE(nullptr, frame.qlxGetGridColumn(U("NAME")));
  frame.SetColumnVisible(U("name"), false); // own lookup: no column, nothing changes
  EXPECT_TRUE(frame.qlxGetGridColumn(U("NAME"))->Visible());

  EXPECT_EQ(U("Meier"), frame.qlxGetGridColumnAsString(0, U("name")));
  EXPECT_EQ(2, frame.qlxGetGridColumnAsInteger(1, U("id")));
  // The raw value counts ten-thousandths: -20.25 times 10000 is -202500.
  EXPECT_EQ(base::Currency::FromRaw(-202500), frame.qlxGetGridColumnAsCurrency(1, U("betrag")));
  EXPECT_EQ(base::EncodeDate(2025, 3, 2), frame.qlxGetGridColumnAsDateTime(1, U("datum")));
  // An unknown field gives an empty text instead of an error, and NULL read as an integer gives 0.
  EXPECT_EQ(QString(), frame.qlxGetGridColumnAsString(0, U("GIBTSNICHT")));
  EXPECT_EQ(0, frame.qlxGetGridColumnAsInteger(4, U("BETRAG"))); // NULL

  frame.AddFooterSumFloat(U("betrag"));
  ASSERT_EQ(1, frame.gv->FooterSummaryCount());
  // 1234.50 - 20.25 + 0.75 + 10.00 = 1225.00; the NULL in row 5 adds nothing.
  EXPECT_EQ(U("1.225,00"), frame.gv->SummaryText(frame.gv->FooterSummary(0)));
  EXPECT_TRUE(frame.gv->OptionsView.Footer);
  EXPECT_GE(frame.gv->GetColumnByFieldName(U("BETRAG"))->Width(), 80);
}

TEST_F(GridFrameTest, FooterSumsAndCounts) {
  frame.AddFooterSumInt(U("ID"));
  frame.AddFooterSumInt(U("ID")); // each call adds an item
  frame.AddFooterCount(U("NAME"));
  frame.AddFooterCount(U("GIBTSNICHT"));
  // Two sums and one count; the unknown field name added no item.
  ASSERT_EQ(3, frame.gv->FooterSummaryCount());
  // 1 + 2 + 3 + 4 + 5 = 15, although the fetch batch is two rows: a sum over the first batch alone
  // would show 3.
  EXPECT_EQ(U("15"), frame.gv->SummaryText(frame.gv->FooterSummary(0)));
  EXPECT_EQ(U("4"), frame.gv->SummaryText(frame.gv->FooterSummary(2))); // NULL not counted
  EXPECT_EQ(5, ds.RecordCount());
  ASSERT_NE(nullptr, frame.gv->FooterWidget());
  EXPECT_TRUE(frame.gv->FooterWidget()->isVisible());
  // The strip sits below the rows and paints once the sums are in.
  QApplication::processEvents();
  EXPECT_GT(frame.gv->FooterWidget()->height(), 0);
  // QRect::bottom() is the last pixel row inside the rectangle, so one more is the first row below
  // it.
  EXPECT_EQ(frame.gv->viewport()->geometry().bottom() + 1, frame.gv->FooterWidget()->y());
  EXPECT_FALSE(frame.grab().isNull());
}

TEST_F(GridFrameTest, CountWithoutFieldGoesUnderTheFirstVisibleColumn) {
  frame.SetColumnVisible(U("ID"), false);
  frame.AddFooterCount();
  ASSERT_EQ(1, frame.gv->FooterSummaryCount());
  EXPECT_EQ(U("NAME"), frame.gv->FooterSummary(0)->Column->FieldName());

  // The list names the columns to spare; empty, it spares none. With no visible column left, the
  // next count has no place to go and the item count stays at 1.
  frame.qlxSetGridColumnVisibleAusser({}, false); // every column hidden
  frame.AddFooterCount();
  EXPECT_EQ(1, frame.gv->FooterSummaryCount());
}

TEST_F(GridFrameTest, SecondStringFilterReplacesTheFirst) {
  frame.SetFilterStringAND(field("NAME"), U("Meier"));
  EXPECT_EQ(QStringList{U("1")}, shownIds());
  frame.SetFilterStringAND(field("NAME"), U("Schulze"));
  ASSERT_EQ(1u, frame.gv->FilterConditions().size());
  EXPECT_EQ(U("Schulze"), frame.gv->FilterConditions()[0].DisplayText);
  EXPECT_EQ(QStringList{U("2")}, shownIds());
  EXPECT_EQ(1, frame.qlxGetFilteredRowCount());

  // A new filter replaces the old one even on another column, despite the AND in the name: were
  // both in force, row 5 with its NULL name could not appear. Row 4 stays out because NULL is not
  // false.
  frame.SetFilterBooleanAND(field("AKTIV"), false);
  ASSERT_EQ(1u, frame.gv->FilterConditions().size());
  EXPECT_EQ(U("Nein"), frame.gv->FilterConditions()[0].DisplayText);
  EXPECT_EQ((QStringList{U("2"), U("5")}), shownIds());
}

// Quotes and SQL inside a filter value are compared as plain characters, so no row matches. The
// last value shows that the comparison heeds case: meier does not find Meier.
TEST_F(GridFrameTest, FilterTextFromTheUserStaysText) {
  for (const char* wert : {"x' OR '1'='1", "Meier'; DELETE FROM K; --", "meier"}) {
    frame.SetFilterStringAND(field("NAME"), U(wert));
    EXPECT_EQ(QStringList(), shownIds()) << wert;
  }
  // Asks the database itself, not the filtered view, whether all five rows are still there.
  EXPECT_EQ(U("5"), db.Value(U("SELECT COUNT(*) FROM K")));
}

TEST_F(GridFrameTest, FilterOnAFieldWithoutColumnChangesNothing) {
  frame.SetFilterStringAND(field("NAME"), U("Meier"));
  base::FbDataSet other;
  other.SetConnection(&db.connection());
  other.SetTransaction(&db.transaction());
  // RDB$DATABASE is Firebird's system table with a single row, which gives a field the frame has
  // no column for.
  other.SelectSQL = "SELECT 1 AS ANDERS FROM RDB$DATABASE";
  other.Open();
  frame.SetFilterStringAND(other.FieldByName(U("ANDERS")), U("1"));
  // The Meier filter is still in force, so the call neither cleared nor replaced it.
  EXPECT_EQ(QStringList{U("1")}, shownIds());
}

TEST_F(GridFrameTest, WalkOverAnEmptyViewCallsNothingAndAnswersTrue) {
  frame.SetFilterStringAND(field("NAME"), U("Niemand"));
  int calls = 0;
  // With no row to visit, no callback can answer false, so the walk counts as completed.
  EXPECT_TRUE(frame.ForEachFilteredRecordDo([&] { return ++calls, true; }));
  EXPECT_EQ(0, calls);
}

TEST_F(GridFrameTest, WalkStopsAtTheFirstFalseAndTheCursorStaysThere) {
  QStringList seen;
  EXPECT_FALSE(frame.ForEachFilteredRecordDo([&] {
    seen << field("ID")->AsString();
    // False at ID 3 ends the walk, but that row has already been noted, so three IDs are seen.
    // Dataset cursor and grid row both count from 0 and stay at 2.
    return field("ID")->AsInteger() < 3;
  }));
  EXPECT_EQ((QStringList{U("1"), U("2"), U("3")}), seen);
  EXPECT_EQ(2, ds.RecNo());
  EXPECT_EQ(2, frame.gv->currentIndex().row());
}

TEST_F(GridFrameTest, YearAndMonthRangesInTheFilterDropDown) {
  using K = TcxFilterDropDownItem::Kind;
  // Builds the drop-down afresh on each call, so a range set in between shows up in the next
  // result.
  auto texts = [&](const char* name) {
    QStringList out;
    for (const auto& item : frame.gv->FilterDropDownItems(frame.gv->GetColumnByFieldName(U(name))))
      out << item.Text;
    return out;
  };
  const QStringList specials{U("(Alle)"), U("(Benutzerdefiniert...)"), U("(Leer)"), U("(Nicht leer)")};
  // Single values (four distinct ones besides NULL) follow the specials.
  EXPECT_EQ(specials, texts("BETRAG").mid(0, 4));
  // Four special entries plus the amounts 1234.5, -20.25, 0.75 and 10; NULL is covered by the
  // special entry for empty values.
  EXPECT_EQ(8, texts("BETRAG").size());
  frame.SetFilterRange_Year(U("DATUM"));
  EXPECT_EQ(specials + (QStringList{U("2025"), U("2026")}), texts("DATUM"));
  frame.SetFilterRange_Month(U("datum"));
  // The month range replaces the year range. Entries follow the calendar, not the alphabet, and
  // the two dates in March 2025 share one entry.
  EXPECT_EQ(specials + (QStringList{U("Januar 2025"), U("März 2025"), U("Februar 2026")}), texts("DATUM"));

  TcxGridDBColumn* datum = frame.gv->GetColumnByFieldName(U("DATUM"));
  const auto items = frame.gv->FilterDropDownItems(datum);
  // Indexes 0 to 3 are the special entries, 4 is January 2025 and 5 March 2025. Row 5 is dated 31
  // March, so a range ending before the last day would lose it.
  frame.gv->ChooseFilterDropDownItem(datum, items[5]); // März 2025, its last day included
  EXPECT_EQ((QStringList{U("2"), U("5")}), shownIds());
  frame.gv->ChooseFilterDropDownItem(datum, items[2]); // (Leer)
  EXPECT_EQ(QStringList{U("3")}, shownIds());
  EXPECT_EQ(K::All, items[0].ItemKind);
  frame.gv->ChooseFilterDropDownItem(datum, items[0]);
  EXPECT_EQ(5, frame.qlxGetFilteredRowCount());
}

TEST_F(GridFrameTest, ReadOnlyColumnsTakeNoEditorAndNoCursor) {
  // Order matters: the call for all columns comes first, then BETRAG is released. The other way
  // round it would be locked again.
  frame.SetColumnsReadOnly(true);
  frame.SetColumnReadOnly(field("BETRAG"), false); // switches the view's editing on
  EXPECT_TRUE(frame.gv->OptionsData.Editing);
  TcxGridDBColumn* name = frame.gv->GetColumnByFieldName(U("NAME"));
  EXPECT_EQ(&frame.cxStyle_ReadOnly, name->ContentStyle);
  // Text headers align left and number headers right, read-only or not.
  EXPECT_EQ(Qt::AlignLeft, name->HeaderAlignment);
  EXPECT_EQ(Qt::AlignRight, frame.gv->GetColumnByFieldName(U("ID"))->HeaderAlignment);
  EXPECT_EQ(&frame.cxStyle_Normal, frame.gv->GetColumnByFieldName(U("BETRAG"))->ContentStyle);

  QAbstractItemModel* m = frame.gv->model();
  EXPECT_EQ(frame.cxStyle_ReadOnly.Color, m->index(0, 1).data(Qt::BackgroundRole).value<QColor>());

  // F2 on a read-only cell opens nothing; Right from there jumps to the editable column.
  frame.gv->setFocus();
  // Sets the current cell from code, because the arrow keys pass over read-only columns.
  frame.gv->setCurrentIndex(m->index(0, 1));
  QTest::keyClick(frame.gv, Qt::Key_F2);
  EXPECT_EQ(nullptr, frame.gv->findChild<QLineEdit*>());
  QTest::keyClick(frame.gv, Qt::Key_Right);
  EXPECT_EQ(2, frame.gv->currentIndex().column());
  QTest::keyClick(frame.gv, Qt::Key_Right); // nothing focusable further right
  EXPECT_EQ(2, frame.gv->currentIndex().column());

  // An open editor is a line edit below the view, so findChild tells whether editing has started:
  // none above, one here.
  QTest::keyClick(frame.gv, Qt::Key_F2);
  QLineEdit* editor = frame.gv->findChild<QLineEdit*>();
  ASSERT_NE(nullptr, editor);
  // Selecting everything lets the typed digits replace the old amount instead of joining it.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, U("99,5"));
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(frame.gv, Qt::Key_Down); // moving posts
  EXPECT_EQ(base::TDataSetState::dsBrowse, ds.State());
  // The dataset stores NUMERIC(18,4) as a scaled integer: 99.5 times 10000 is 995000.
  EXPECT_EQ(995000, ds.ValueAt(0, field("BETRAG")->Index()).toLongLong());
}

TEST_F(GridFrameTest, CsvFileMatchesTheGoldenFile) {
  // Puts the separator into a header text, and the next call hides a column, so both cases go
  // through the comparison.
  field("BETRAG")->DisplayLabel = U("Betrag; brutto");
  frame.SetColumnVisible(U("AKTIV"), false);
  const QString dn = home.filePath(U("liste.csv"));
  ASSERT_TRUE(frame.ExportToCSVSilent(dn));
  QFile out(dn);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray bytes = out.readAll();
  const QString golden = QStringLiteral(QUENDREL_GRID_GOLDEN "/liste.csv");
  // With this variable set, the expected file is rewritten from the current output and the
  // comparison below passes by construction. Look through the changed file before keeping it.
  if (qEnvironmentVariableIsSet("QUENDREL_UPDATE_GOLDEN")) {
    // This inner file closes at the end of the block, which flushes the bytes before the file is
    // read again below.
    QFile g(golden);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(bytes);
  }
  QFile g(golden);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), bytes);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(GridFrameTest, CsvDialogCancelledWritesNothing) {
  // An empty answer means that the dialog was cancelled. The second run answers with another name
  // than the one proposed, and the chosen one gets the file.
  ui.fileAnswers = {QString()};
  EXPECT_FALSE(frame.ExportToCSV(home.filePath(U("x.csv"))));
  EXPECT_FALSE(QFile::exists(home.filePath(U("x.csv"))));
  ui.fileAnswers = {home.filePath(U("y.csv"))};
  EXPECT_TRUE(frame.ExportToCSV(home.filePath(U("x.csv"))));
  EXPECT_TRUE(QFile::exists(home.filePath(U("y.csv"))));
  // One box after two runs: the cancelled export reports nothing.
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_TRUE(ui.lastText().contains(U("wurde mit"))) << ui.lastText().toStdString();
}

TEST_F(GridFrameTest, CsvIntoAFolderThatCannotTakeItRaises) {
  // The folder does not exist and is not created; the failure arrives as an exception, not as a
  // false result.
  EXPECT_THROW(frame.ExportToCSVSilent(home.filePath(U("fehlt/liste.csv"))), base::Exception);
}

TEST_F(GridFrameTest, ColumnCsvNamedAfterFrameAndColumn) {
  frame.setWindowTitle(U("Kunden"));
  EXPECT_FALSE(frame.ExportSpalteToCSV(home.path())); // no focused column
  frame.gv->setCurrentIndex(frame.gv->model()->index(0, 1));
  frame.SetFilterBooleanAND(field("AKTIV"), true);
  const QString target = home.filePath(U("Kunden_NAME.csv"));
  ui.fileAnswers = {target};
  ASSERT_TRUE(frame.ExportSpalteToCSV(home.path()));
  EXPECT_EQ(target, ui.fileRequests.back().folder + U("/") + ui.fileRequests.back().fileName);
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // No header line, and each value ends with a semicolon. The semicolon inside the name of row 3
  // became a space, which with the following one makes two. Umlauts are single bytes, and rows
  // without a true AKTIV are filtered out.
  EXPECT_EQ(QByteArray("Meier;\r\nM\xfcller  S\xf6hne;\r\n"), f.readAll());
}

// Needs the unzip program on the search path; -p writes the member to standard output. EXPECT is
// used because ASSERT cannot return from a function with a result. A failed call leaves the output
// empty.
QByteArray unzipped(const QString& file, const char* member) {
  QProcess p;
  p.start(U("unzip"), {U("-p"), file, U(member)});
  EXPECT_TRUE(p.waitForFinished(60000)) << "unzip did not end";
  return p.readAllStandardOutput();
}

// The cell element of `ref` in the sheet XML.
QString cell(const QByteArray& sheet, const char* ref) {
  const QRegularExpression re(U("<c r=\"%1\"[^>]*(/>|>.*?</c>)").arg(U(ref)));
  // A cell missing from the sheet gives an empty string, so a check that something is absent
  // passes for it too.
  return re.match(QString::fromUtf8(sheet)).captured(0);
}

TEST_F(GridFrameTest, XlsxKeepsNumbersAndDatesAsSuch) {
  QString name = home.filePath(U("nativ.xlsx"));
  ui.fileAnswers = {name};
  ASSERT_TRUE(frame.ExportToExcel(name, false, false, true));
  // Row 1 holds the headers, so ID n sits in row n + 1: C3 is the amount of ID 2 and D4 the NULL
  // date of ID 3. In the sheet t="s" marks a shared string, t="b" a boolean, and no type a number.
  const QByteArray sheet = unzipped(name, "xl/worksheets/sheet1.xml");
  ASSERT_FALSE(sheet.isEmpty());
  EXPECT_TRUE(cell(sheet, "A1").contains(U("t=\"s\""))); // the header
  EXPECT_TRUE(cell(sheet, "A2").contains(U("<v>1</v>"))) << cell(sheet, "A2").toStdString();
  EXPECT_FALSE(cell(sheet, "A2").contains(U("t=\"")));
  EXPECT_TRUE(cell(sheet, "C3").contains(U("<v>-20.25</v>"))) << cell(sheet, "C3").toStdString();
  const QString d = cell(sheet, "D2");
  EXPECT_TRUE(d.contains(QStringLiteral("<v>%1</v>").arg(base::EncodeDate(2025, 1, 15)))) << d.toStdString();
  EXPECT_TRUE(cell(sheet, "E2").contains(U("t=\"b\""))) << cell(sheet, "E2").toStdString();
  EXPECT_FALSE(cell(sheet, "D4").contains(U("<v>"))); // NULL date: empty
  // The date cell's style carries a date format.
  const QRegularExpression s(U("s=\"(\\d+)\""));
  // The cell's s attribute is a position in the cellXfs list, counted from 0. That entry names a
  // numFmtId, and the format code is looked up under this id, so the check follows the same chain
  // as a spreadsheet program.
  const int styleIndex = s.match(d).captured(1).toInt();
  const QString styles = QString::fromUtf8(unzipped(name, "xl/styles.xml"));
  const QString xfs = QRegularExpression(U("<cellXfs[^>]*>(.*)</cellXfs>")).match(styles).captured(1);
  const QStringList xf = xfs.split(U("<xf "), Qt::SkipEmptyParts);
  ASSERT_GT(xf.size(), styleIndex);
  const QString numFmtId = QRegularExpression(U("numFmtId=\"(\\d+)\"")).match(xf[styleIndex]).captured(1);
  EXPECT_TRUE(styles.contains(U("numFmtId=\"%1\" formatCode=\"dd.mm.yyyy\"").arg(numFmtId))) << styles.toStdString();

  QString shown = home.filePath(U("anzeige.xlsx"));
  // The silent export writes the displayed texts, so date and amount become strings here.
  EXPECT_TRUE(frame.ExportToExcelSilent(shown));
  const QByteArray sheet2 = unzipped(shown, "xl/worksheets/sheet1.xml");
  EXPECT_TRUE(cell(sheet2, "D2").contains(U("t=\"s\""))) << cell(sheet2, "D2").toStdString();
  EXPECT_TRUE(cell(sheet2, "C3").contains(U("t=\"s\"")));
}

TEST_F(GridFrameTest, EmptyNameProposesAUniqueExportName) {
  const QString base = U("Export_") + base::MakeDateiname(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  // Occupies the first proposed name, so the export has to move on to the suffix _0001.
  QFile stale(docs() + base + U(".xlsx"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  QString name;
  ui.fileAnswers = {QString()};
  EXPECT_FALSE(frame.ExportToExcel(name, true, false, true));
  // The proposal is written back without extension even though the dialog was cancelled; the
  // dialog itself got the name with .xlsx.
  EXPECT_EQ(base + U("_0001"), name);
  ASSERT_EQ(1u, ui.fileRequests.size());
  EXPECT_EQ(U("Speichern als XLS-Datei"), ui.fileRequests[0].caption);
  EXPECT_EQ(base + U("_0001.xlsx"), ui.fileRequests[0].fileName);
  EXPECT_TRUE(ui.boxes.empty());
}

// Success is the writer's answer: a file of that name left from before never counts.
TEST_F(GridFrameTest, ExcelResultIsTheWritersOwn) {
  // The flag starten asks for the file to be opened after writing. box is a part of the expected
  // message, or null when no message may appear.
  struct Case { const char* what; bool cancel; bool folderInTheWay; bool tooLong; bool starten; bool result; const char* box; };
  const Case cases[] = {
      {"dialog cancelled over a stale file", true, false, false, false, false, nullptr},
      {"a folder of that name cannot be overwritten", false, true, false, false, false, "konnte nicht erzeugt werden"},
      {"a cell longer than a spreadsheet cell holds, over a stale file", false, false, true, true, false,
       "konnte nicht erzeugt werden"},
      {"written, message", false, false, false, false, true, "wurde mit"},
      {"written, opened", false, false, false, true, true, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A fresh name per case, so that no case meets the file of an earlier one.
    const QString target = home.filePath(QStringLiteral("e%1.xlsx").arg(++n));
    if (c.folderInTheWay) {
      ASSERT_TRUE(QDir().mkpath(target));
    } else {
      // Leaves an empty file behind, so a result based on the file's mere existence would wrongly
      // be true.
      QFile stale(target);
      ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    // 40000 characters exceed the 32767 that an Excel cell holds. The hook stays on the field
    // between rounds, so the other cases have to remove it.
    if (c.tooLong)
      field("NAME")->OnGetText = [](const base::TField&) { return QString(40000, QLatin1Char('x')); };
    else
      field("NAME")->OnGetText = nullptr;
    ui.boxes.clear();
    ui.opened.clear();
    ui.fileAnswers = {c.cancel ? QString() : target};
    // The export may change the name it is given, so it gets a copy and target stays fit for the
    // comparison below.
    QString name = target;
    EXPECT_EQ(c.result, frame.ExportToExcel(name, true, c.starten, false)) << c.what;
    if (c.box) {
      ASSERT_EQ(1u, ui.boxes.size()) << c.what;
      EXPECT_TRUE(ui.lastText().contains(U(c.box))) << c.what << ": " << ui.lastText().toStdString();
    } else {
      EXPECT_TRUE(ui.boxes.empty()) << c.what;
    }
    // Opening needs both the request and a successful write: the oversized cell case asks for it
    // but must open nothing.
    EXPECT_EQ(c.starten && c.result ? QStringList{target} : QStringList(), ui.opened) << c.what;
  }
}

} // namespace
} // namespace quendrel::controls
