#pragma once

// The grid view every grid frame shows: a QTableView over a TDataSetModel (one row per data-set
// row, one model column per column object, in column order) with the view's own column objects,
// cell styles, footer summaries, a filter and option flags.
//
// Columns: TcxGridDBColumn binds to a field by name and carries caption, visibility, width,
// best-fit maximum, header and editor alignment, editor kind, focusing and editing flags and a
// content style. CreateAllItems makes one per field of the data set, in field order; columns live
// until the next CreateAllItems or ClearItems.
//
// Filter and summaries look at every row, so they fetch the data set's remaining rows first. The
// filter hides the rows it does not accept (the model stays the data set's model, so the current-
// row link keeps working); "shown rows" below means the rows not hidden, in model order.
//
// Sorting goes through the data set's SortBy, so the data set, the current-row link, the filter
// and the summaries all see one row order. A click on a column header sorts by that column
// (ascending first, then flipping); the header's drop-down button of a filterable column opens
// the filter drop-down instead.
//
// Cell styles: the OnGetContentStyle handler's style, else the column's content style, else the
// view's even/odd content style (by model row). A style's unset colours and font leave the
// platform's look.
//
// Widths: a new column starts as wide as its header text (with the sort indicator and the filter
// button) and its field's display width need (StartBreite). The start width is applied once the
// event loop turns after the columns were made, so that the owner's display settings of the
// opened data set (labels, widths) count. A width set before that, by the program (SetWidth,
// ApplyBestFit), the user or a loaded layout (StartBreitenVerwerfen), wins.

#include "controls/grid/DataSetModel.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTableView>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace quendrel::controls {

class TcxGridDBTableView;
struct TcxFilterDropDownItem;

enum class TcxDataSortOrder { soNone, soAscending, soDescending };

struct TcxStyle {
  QColor Color;     // background; invalid: not set
  QColor TextColor; // invalid: not set
  QFont Font;
  bool FontAssigned = false;
  int Tag = 0; // the owner's number (a group's id for the group styles)
};

// CheckBox, Date and Time matter to run-time sizing (no widening, room for the date button).
enum class TcxEditorKind { Default, Text, CheckBox, Date, Time, Currency };

class TcxGridDBColumn {
public:
  TcxGridDBColumn(TcxGridDBTableView* view, QString fieldName);

  TcxGridDBTableView* GridView() const { return m_view; }
  // Position in the view's column list (the model column).
  int Index() const;
  const QString& FieldName() const { return m_fieldName; }
  // The bound field of the open data set; nullptr when the name matches none.
  base::TField* Field() const;

  // Empty: the field's display label.
  QString Caption() const;
  void SetCaption(const QString& caption);
  bool Visible() const;
  void SetVisible(bool visible);
  int Width() const;
  void SetWidth(int width);
  int MinWidth = 0;
  // Upper bound for ApplyBestFit; 0: none.
  int BestFitMaxWidth = 0;
  void ApplyBestFit();

  Qt::Alignment HeaderAlignment = Qt::AlignLeft;
  TcxEditorKind EditorKind = TcxEditorKind::Default;
  // Cell alignment of a text editor; the field's alignment otherwise.
  Qt::Alignment EditorAlignment = Qt::AlignLeft;
  bool OptionsEditing = true;  // in-place editing allowed
  bool OptionsFocusing = true; // the cell cursor may stand in this column
  TcxStyle* ContentStyle = nullptr; // not owned
  // Component name (the footer layout's "Column"); empty for columns made by CreateAllItems.
  QString Name;
  // Buttons of the cell editor (the design helper's sizing allows 18 pixels for each).
  int EditButtonCount = 0;
  // Display-text handler: gets the model's text of the row and may replace it.
  std::function<void(int record, QString& text)> OnGetDisplayText;
  // Data-text handler: the text the filter and the exports use for a record.
  std::function<void(int recordIndex, QString& text)> OnGetDataText;

  // The filter drop-down offers ranges of whole years or months instead of single values.
  enum class FilterRange { Values, Years, Months };
  FilterRange FilterRangeMode = FilterRange::Values;
  // Shows the header's drop-down button.
  bool OptionsFiltering = true;
  // Filter events of the drop-down, in the order they run: date ranges are about to be offered
  // (range modes only); the entries are built and may be changed; an entry was chosen, before
  // its filter applies; after it applied. Value: the entry's value, a range's start; null for
  // the special entries.
  std::function<void(TcxGridDBColumn* column)> OnInitFilteringDateRanges;
  std::function<void(TcxGridDBColumn* column, std::vector<TcxFilterDropDownItem>& items)> OnGetFilterValues;
  std::function<void(TcxGridDBColumn* column, const QVariant& value, const QString& text)> OnUserFiltering;
  std::function<void(TcxGridDBColumn* column, const QVariant& value, const QString& text)> OnUserFilteringEx;

  // The view's sort order of this column (soNone unless it is the sorted column).
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder order);

private:
  friend class TcxGridDBTableView;
  TcxGridDBTableView* m_view;
  QString m_fieldName;
  QString m_caption;
  // The column still has the width it started with (no width set by the program, the user or a
  // loaded layout since it was made).
  bool m_startBreite = false;
};

// The platform's numbering, also written into the footer layout.
enum class TcxSummaryKind { Sum = 1, Min = 2, Max = 3, Count = 4, Average = 5 };

struct TcxGridSummaryItem {
  TcxGridDBColumn* Column = nullptr;
  TcxSummaryKind Kind = TcxSummaryKind::Sum;
  QString Format; // FormatFloatMask format; empty: plain number
  // Replaces the text of the summary value (null when no row has a value); isFooter false for a
  // group footer.
  std::function<void(const QVariant& value, bool isFooter, QString& text)> OnGetText;
};

// One condition of the filter: the column's value compared with Value.
struct TcxFilterCondition {
  enum class Op { Equal, GreaterEqual, Less, IsNull, NotNull };
  TcxGridDBColumn* Column = nullptr;
  Op Operator = Op::Equal;
  QVariant Value;
  QString DisplayText;
};

// An entry of a column's filter drop-down. Special entries have no condition; a value entry
// filters on one value, a range entry on [From, To).
struct TcxFilterDropDownItem {
  enum class Kind { All, Custom, Blanks, NonBlanks, Value, Range };
  Kind ItemKind = Kind::All;
  QString Text;
  QVariant Value;
  double From = 0;
  double To = 0;
};

struct TcxGridOptionsView {
  bool GroupByBox = true;
  bool HeaderAutoHeight = false;
  bool Footer = false;
  bool FooterAutoHeight = false;
  // Flags the design helper reads and writes; the view keeps them for its owner.
  bool Indicator = false;
  bool Navigator = false;
  bool Preview = false;
  bool NewItemRow = false;
  bool ColumnAutoWidth = false;
  bool CellAutoHeight = false;
  bool ShowEditButtons = false;
  bool FooterMultiSummaries = false;
  bool GroupFooterMultiSummaries = false;
};

struct TcxDataControllerOptions {
  // After a sort the first row becomes current; otherwise the current record stays current.
  bool FocusTopRowAfterSorting = false;
  // Texts sort without regard to case.
  bool CaseInsensitive = false;
};

struct TcxGridOptionsCustomize {
  bool ColumnSizing = true;
  bool ColumnMoving = true;
  bool DataRowSizing = false;
};

struct TcxGridOptionsData {
  bool Appending = true;
  bool CancelOnExit = true;
  bool Deleting = true;
  bool DeletingConfirmation = true;
  bool Editing = true;
  bool Inserting = true;
};

class TcxGridDBTableView : public QTableView {
  Q_OBJECT
public:
  explicit TcxGridDBTableView(QWidget* parent = nullptr);
  ~TcxGridDBTableView() override;

  // Binds the data set (not owned) without touching the columns; nullptr unbinds.
  void SetDataSet(base::TDataSet* dataSet);
  base::TDataSet* DataSet() const;
  TDataSetModel* DataModel() const;

  // Drops every column, then makes one per field of the data set in field order.
  void CreateAllItems();
  // Header text (with sort indicator and filter button) and display width: the field's
  // DisplayWidth in characters (a text's average character, a number's or date's digit), else its
  // size up to 30 characters, else 10; never below MinWidth.
  int StartBreite(const TcxGridDBColumn* column) const;
  // The widths shown now are the columns' own (a layout was loaded): no start width replaces them.
  void StartBreitenVerwerfen();
  void ClearItems();
  int ColumnCount() const { return int(m_columns.size()); }
  TcxGridDBColumn* Columns(int index) const { return m_columns.at(size_t(index)).get(); }
  TcxGridDBColumn* CreateColumn(const QString& fieldName);
  // The first column bound to that field name, case ignored; nullptr when none.
  TcxGridDBColumn* GetColumnByFieldName(const QString& fieldName) const;
  // The column of the cell cursor; nullptr when there is none.
  TcxGridDBColumn* FocusedColumn() const;

  TcxGridOptionsView OptionsView;
  TcxGridOptionsData OptionsData;
  TcxGridOptionsCustomize OptionsCustomize;
  TcxDataControllerOptions DataControllerOptions;
  // Visibility of the navigator's 16 buttons (first, prior page, prior, ... filter).
  std::array<bool, 16> NavigatorButtonsVisible{true, true, true, true, true, true, true, true,
                                               true, true, true, true, true, false, false, true};
  // Summaries skip NULL values (they always do here; kept for the owner).
  bool SummaryIgnoreNullValues = false;
  // Applies changed option flags (footer on or off, editing).
  void OptionsChanged();

  TcxStyle* StyleContentEven = nullptr; // not owned
  TcxStyle* StyleContentOdd = nullptr;
  std::function<TcxStyle*(int row, TcxGridDBColumn* column)> OnGetContentStyle;
  TcxStyle* ContentStyle(int row, TcxGridDBColumn* column) const;

  // Summaries in the footer; the items live until ClearItems.
  TcxGridSummaryItem* AddFooterSummary(TcxGridDBColumn* column, TcxSummaryKind kind, const QString& format);
  int FooterSummaryCount() const { return int(m_summaries.size()); }
  TcxGridSummaryItem* FooterSummary(int index) const { return m_summaries.at(size_t(index)).get(); }
  // Group-footer summaries: kept for the owner; this view does not group rows, so they are
  // never shown.
  TcxGridSummaryItem* AddGroupSummary(TcxGridDBColumn* column, TcxSummaryKind kind, const QString& format);
  int GroupSummaryCount() const { return int(m_groupSummaries.size()); }
  TcxGridSummaryItem* GroupSummary(int index) const { return m_groupSummaries.at(size_t(index)).get(); }
  // Removes the footer and group summaries of one column, or of every column (nullptr).
  void RemoveSummaries(TcxGridDBColumn* column);
  // The first column of that component name; nullptr when none or for an empty name.
  TcxGridDBColumn* FindItemByName(const QString& name) const;
  // The summary's value over the shown rows (a count counts values that are not NULL) and its text.
  double SummaryValue(const TcxGridSummaryItem* item) const;
  QString SummaryText(const TcxGridSummaryItem* item) const;

  // The filter: a root list of conditions joined by AND.
  void FilterClear();
  void FilterAdd(const TcxFilterCondition& condition);
  const std::vector<TcxFilterCondition>& FilterConditions() const { return m_filter; }
  bool FilterActive() const { return m_filterActive; }
  void SetFilterActive(bool active);
  bool RowAccepted(int row) const;
  // The drop-down entries of a column: the special ones, then single values or, in a range mode,
  // the years or months that occur; ChooseFilterDropDownItem filters the column by one of them.
  std::vector<TcxFilterDropDownItem> FilterDropDownItems(TcxGridDBColumn* column) const;
  void ChooseFilterDropDownItem(TcxGridDBColumn* column, const TcxFilterDropDownItem& item);

  // The filter drop-down of a column under its header: the entries of FilterDropDownItems (after
  // the column's filter events), "(Benutzerdefiniert...)" only while OnFilterDialogShow is
  // assigned; choosing one filters. FilterDropDown: the open drop-down, nullptr when none.
  void ShowFilterDropDown(TcxGridDBColumn* column);
  QMenu* FilterDropDown() const;
  // The header's drop-down button of a column, in header coordinates; empty when it has none.
  QRect FilterButtonRect(TcxGridDBColumn* column) const;

  // Sorts the rows by one column (nullptr or soNone: the sort order is dropped, rows stay as
  // they are). The data set keeps the order through reopening; so does the view's indicator.
  void SetSortOrder(TcxGridDBColumn* column, TcxDataSortOrder order);
  TcxGridDBColumn* SortedColumn() const;
  TcxDataSortOrder SortOrder() const { return m_sortOrder; }

  // Rows shown, in order; the view's row of the shown position.
  int ShownRowCount() const;
  int ShownRow(int position) const;

  // Display text (the model's) and stored value of a cell.
  QString DisplayText(int row, TcxGridDBColumn* column) const;
  QVariant Value(int row, TcxGridDBColumn* column) const;

  void BeginUpdate();
  void EndUpdate();
  // Ends an open cell editor, keeping what was typed.
  void EndEditing();

  // The footer's text of a summary as last shown; empty while not yet computed.
  QString FooterText(int index) const;
  // Asked before the filter dialog of a column opens; true: the handler showed its own.
  std::function<bool(TcxGridDBColumn* column)> OnFilterDialogShow;

  // The footer strip below the rows (nullptr while the footer is off).
  QWidget* FooterWidget() const;
  // The cell of a footer summary in the strip's coordinates; empty while the footer is off or
  // the summary's column is hidden.
  QRect FooterCellRect(int index) const;

signals:
  void dblClicked();
  // The cell cursor moved to another column (a move within one column does not count); prev is
  // nullptr when there was no cursor before, focused nullptr when there is none now.
  void FocusedItemChanged(quendrel::controls::TcxGridDBColumn* prev, quendrel::controls::TcxGridDBColumn* focused);

protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  class Model;
  class Footer;
  class Header;
  friend class Model;
  friend class Footer;
  friend class Header;
  friend class TcxGridDBColumn;
  void applyFieldNames();
  void applyFilter(int first, int last);
  void fetchAll() const;
  void invalidateSummaries();
  void chooseFromDropDown(TcxGridDBColumn* column, const TcxFilterDropDownItem& item);
  void showSortIndicator();
  void startBreitenVormerken();
  void startBreitenSetzen();

  Model* m_model;
  Footer* m_footer;
  std::vector<std::unique_ptr<TcxGridDBColumn>> m_columns;
  std::vector<std::unique_ptr<TcxGridSummaryItem>> m_summaries;
  std::vector<std::unique_ptr<TcxGridSummaryItem>> m_groupSummaries;
  std::vector<TcxFilterCondition> m_filter;
  bool m_filterActive = false;
  int m_updateCount = 0;
  bool m_inGeometries = false;
  Header* m_header;
  QPointer<QMenu> m_dropDown;
  // The sort by field name, so that it survives the columns' rebuild.
  QString m_sortFieldName;
  TcxDataSortOrder m_sortOrder = TcxDataSortOrder::soNone;
  bool m_startBreitenGeplant = false;
  bool m_inStartBreiten = false;
};

} // namespace quendrel::controls
