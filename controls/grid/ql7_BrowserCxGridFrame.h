#pragma once

// The grid part of the browser panels: a frame holding one grid view bound to a data set, the
// shared cell styles, and what the program's lists do with the grid: columns by field name,
// footer sums and counts, read-only columns, widths, filters (one condition, year and month
// ranges), walking the shown rows, and export of the shown rows to an ".xlsx" or a CSV file.
//
// Two column lookups: qlxGetGridColumn compares field names exactly (with case); the view's
// GetColumnByFieldName, used by footers, filters and record values, ignores case.
//
// Filters work on the rows in memory: a value typed by the user never becomes SQL text.

#include "controls/forms/KqvFrame.h"
#include "controls/grid/cxGridView.h"

#include <QStringList>

#include <functional>

namespace quendrel::controls {

using TqlxBrowserCxGridFrameDo = std::function<bool()>;

class TqlxBrowserCxGridFrame : public TkqvFrame {
  Q_OBJECT
public:
  explicit TqlxBrowserCxGridFrame(QWidget* parent = nullptr);
  ~TqlxBrowserCxGridFrame() override;

  TcxGridDBTableView* gv;

  TcxStyle cxStyle_ContentEven;
  TcxStyle cxStyle_ContentOdd;
  TcxStyle cxStyle_Normal;
  TcxStyle cxStyle_ReadOnly;
  TcxStyle cxStyle_Info;
  TcxStyle cxStyle_Courier;
  TcxStyle cxStyle_Minus;
  TcxStyle cxStyle_Plus;
  TcxStyle cxStyle_Fehler;

  // The data set shown (not owned). Setting it rebuilds the columns, one per field; nullptr drops them.
  base::TDataSet* qlxDataSource() const;
  void SetqlxDataSource(base::TDataSet* dataSet);
  void qlxCreateAllItems();
  // The frame's own content-style handler: no style (the panels put their own in its place).
  TcxStyle* gvStylesGetContentStyle(int row, TcxGridDBColumn* column);
  void SetOnDblClick(TNotifyEvent value);
  void SetFocus();
  void BeginUpdate();
  void EndUpdate();

  // The first column bound to an existing field of exactly that name; nullptr when none.
  TcxGridDBColumn* qlxGetGridColumn(const QString& aFieldname) const;
  void SetColumnVisible(const QString& aFeldName, bool aVisible);
  void SetColumnVisible(base::TField* aFeld, bool aVisible);
  void SetColumnAlignment(base::TField* aFeld, Qt::Alignment a);
  void SetColumnReadOnly(base::TField* aFeld, bool aReadOnly);
  void SetColumnsReadOnly(bool aReadOnly);
  void qlxSetGridColumnVisibleAusser(const QStringList& aAusserFieldnames, bool aVisible);
  void SetMaxColWidth(int aWidth);
  void SetMinMaxColWidth(int aMin, int aMax);
  void ApplyBestFit();
  void ApplyBestFitMaxWidth(int aWidth);

  // Values of a row of the view (the model row) in the column of that field (view lookup).
  QString qlxGetGridColumnAsString(int ARecord, const QString& aFieldname) const;
  int qlxGetGridColumnAsInteger(int ARecord, const QString& aFieldname) const;
  base::Currency qlxGetGridColumnAsCurrency(int ARecord, const QString& aFieldname) const;
  base::TDateTime qlxGetGridColumnAsDateTime(int ARecord, const QString& aFieldname) const;

  void AddFooterSumFloat(const QString& aFieldname);
  void AddFooterSumInt(const QString& aFieldname);
  void AddFooterCount(const QString& aFieldname);
  void AddFooterCount();

  void SetFilterStringAND(base::TField* aFeld, const QString& aWert);
  void SetFilterBooleanAND(base::TField* aFeld, bool aWert);
  void SetFilterRange_Year(const QString& aFieldname);
  void SetFilterRange_Year(int aColNum);
  void SetFilterRange_Month(const QString& aFieldname);

  // Puts the cell cursor on each shown row in turn, calling aDoIt on it; stops at the first false
  // and returns the last answer (true without rows). The cursor stays where the walk ended.
  bool ForEachFilteredRecordDo(const TqlxBrowserCxGridFrameDo& aDoIt);
  int qlxGetFilteredRowCount() const;

  // Spreadsheet export. An empty aDateiname proposes Export_<program name> (made unique) in the
  // documents folder; the save dialog may change it. Returns the writer's own result: false when
  // the dialog was cancelled or the file could not be written (a file left from before does not
  // count).
  bool ExportToExcel(QString& aDateiname, bool aMitMeldung, bool aMitDateiStarten, bool aUseXLSNativeFormat);
  // Writes the displayed texts to that file; no dialog, no message. The writer's result.
  bool ExportToExcelSilent(const QString& aDateiname);
  // The writer alone: header of the visible columns' captions, then the shown rows; native values
  // (numbers, dates, Booleans as such) or the display texts.
  bool WriteXlsx(const QString& aDateiname, bool aUseXLSNativeFormat);
  // The proposal for an empty name: "Export_" + program name, unique in the documents folder.
  static QString DefaultExportName();

  // CSV export in code page 1252 ("?" for what it cannot hold), CR LF line ends, fields as
  // AlsFeld. A file that cannot be written raises base::Exception.
  bool ExportToCSV(const QString& dn);
  bool ExportToCSVSilent(const QString& dn);
  void WriteCSV(const QString& dn);
  // The focused column's display texts, one line per shown row, into a file named after the
  // frame's caption and the column caption in aEigeneDateienDir (after the save dialog).
  bool ExportSpalteToCSV(const QString& aEigeneDateienDir);

private:
  void kqvFrameDestroy(QObject* sender);
  void columnReadOnly(TcxGridDBColumn* column, bool aReadOnly);
  void setFilterEqual(base::TField* aFeld, const QVariant& value, const QString& displayText);
  void writeLines(const QString& dn, const QStringList& lines);
  TNotifyEvent m_onDblClick;
};

// The data controller's value of a row and column of a view as text; empty for NULL.
QString cxGridWertAsString(TcxGridDBTableView* view, int itemIndex, int recordIndex);
// Header alignment, text editor and its alignment.
void cxGridColumnAlignment(TcxGridDBColumn* column, Qt::Alignment alignment);
// The panels' mode options: group-by box off, automatic header height on and, when asked, the
// constructor's six no-editing data options.
void cxGridSetViewOptions(TcxGridDBTableView* view, bool aNoEditing);

} // namespace quendrel::controls
