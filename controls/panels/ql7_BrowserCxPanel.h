#pragma once

// The grid browser panel through which the program's lists show a data set: a panel that fills
// its parent with, from top to bottom, a top bar (caption label and record navigator), the grid
// frame over the data set, and an optional button bar with New, Edit and Delete on the left and
// Save and Cancel on the right. A popup menu repeats New, Delete and Edit (shortcuts Einfg, Entf,
// F2) and adds the two spreadsheet exports and "Anzeige".
//
// Which actions are offered follows the mode, the read-only flag and the handlers the owner
// assigns: New, Edit and Delete show (button and popup entry) only in the row modes, while their
// handler is assigned and the panel is not read-only; Save and Cancel show in the edit modes
// unless read-only. The owner does the work in the handlers; after each action the panel
// refreshes a detail data set (one with a master) and gives the grid the focus.
//
// The grid's columns are the data set's fields: they are built anew at the first browse state
// after the data source was assigned to a closed data set or after the data set was closed, and
// OnAfterCreateAllItems then lets the owner apply its column settings again. A refresh keeps them.
//
// TqlxBrowserCxPanelEx adds a search edit with a clear button "X" at the left of the top bar.

#include "controls/forms/KqvForm.h"
#include "controls/grid/ql7_BrowserCxGridFrame.h"
#include "controls/panels/ql7_BrowserPanelShared.h"
#include "controls/panels/ql7_BrowserPanelTypes.h"

#include "base/db/DataSet.h"

#include <QPointer>

#include <map>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace quendrel::controls {

class TqlxNavigator;

// Asked for the style of every cell; the handler sets `style` (nullptr: none of its own). The
// sender is the grid view.
using TqlxGetContentStyleEvent =
    std::function<void(QObject* sender, int aRecord, TcxGridDBColumn* aItem, TcxStyle*& aStyle)>;
using TOnSuchStringChanged = std::function<void(const QString& aSuchstring)>;

class TqlxBrowserCxPanel : public TqlxBrowserPanelBase {
  Q_OBJECT
public:
  explicit TqlxBrowserCxPanel(QWidget* aOwner = nullptr);
  ~TqlxBrowserCxPanel() override;

  TqlxBrowserCxGridFrame* GF() const { return FGF; }
  TcxGridDBTableView* GridView() const { return FGF->gv; }
  TcxGridDBTableView* GridDBTableView() const { return FGF->gv; }
  QAction* MenuXLS() const { return FMenuXLS; }
  QAction* MenuXLSNative() const { return FMenuXLSNative; }

  // Background of the grid frame; colours of the frame's normal and read-only styles.
  void SetColorGrid(base::TColor value);
  base::TColor ColorNormal() const;
  void SetColorNormal(base::TColor value);
  base::TColor ColorReadOnly() const;
  void SetColorReadOnly(base::TColor value);

  void SetDataSource(base::TDataSet* value);

  // Also makes the columns read-only outside the row modes.
  void SetqlxReadOnly(bool value) override;

  // Replaces both spreadsheet exports; shows or hides the displayed-data entry.
  const TNotifyEvent& OnXLSClick() const { return FOnXLSClick; }
  void SetOnXLSClick(TNotifyEvent value);
  const TNotifyEvent& OnRefreshClick() const { return FOnRefreshClick; }
  void SetOnRefreshClick(TNotifyEvent value);
  // A double click in the grid; the sender is the grid view.
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent value);

  // Fired with the panel as sender after the columns were rebuilt from the data set's fields.
  TNotifyEvent OnAfterCreateAllItems;
  TqlxGetContentStyleEvent OnGetContentStyle;

  // The name every spreadsheet export starts from (empty: the grid frame's proposal).
  QString DefaultXLSDateiname;
  bool UseXLSNativeFormat = false;
  // Runs the displayed-data export without sender; the grid frame's ExportToExcel result (false
  // when OnXLSClick took the export's place).
  bool ExportToExcelDefault();

  // Focuses the grid frame.
  void SetFocus() override;

  TcxStyle* GetcxStyle_Normal() { return &FGF->cxStyle_Normal; }
  TcxStyle* GetcxStyle_Minus() { return &FGF->cxStyle_Minus; }
  TcxStyle* GetcxStyle_Plus() { return &FGF->cxStyle_Plus; }
  TcxStyle* GetcxStyle_Info() { return &FGF->cxStyle_Info; }
  TcxStyle* GetcxStyle_Courier() { return &FGF->cxStyle_Courier; }
  TcxStyle* GetcxStyle_Fehler() { return &FGF->cxStyle_Fehler; }

  // Column operations by exact field name; a name without a column is ignored.
  TcxGridDBColumn* qlxGetGridColumn(const QString& aFieldname) const { return FGF->qlxGetGridColumn(aFieldname); }
  void qlxSetGridColumnVisible(const QString& aFieldname, bool aVisible);
  void qlxSetHeaderAlignment(const QString& aFieldname, Qt::Alignment aAlignment);
  void qlxSetHeaderCaption(const QString& aFieldname, const QString& aCaption);
  void qlxSetColMinWidth(const QString& aFieldname, int aMinWidth);
  // Switches on focusing the top row after sorting (also for a name without a column), then
  // sorts the column ascending.
  void qlxSetGridColumnSortAscending(const QString& aFieldname);
  // Editing allowed := not aReadOnly; the cells get aColorRO or aColorRW.
  void qlxSetGridColumnReadOnly(const QString& aFieldname, bool aReadOnly, base::TColor aColorRO,
                                base::TColor aColorRW);

  // Forwarded unchanged to the grid frame.
  void AddFooterCount(const QString& aFieldname) { FGF->AddFooterCount(aFieldname); }
  void AddFooterCount() { FGF->AddFooterCount(); }
  void AddFooterSumInt(const QString& aFieldname) { FGF->AddFooterSumInt(aFieldname); }
  void AddFooterSumFloat(const QString& aFieldname) { FGF->AddFooterSumFloat(aFieldname); }
  void SetJahresFilter(const QString& aFieldname) { FGF->SetFilterRange_Year(aFieldname); }
  void SetJahresFilter(int aColNum) { FGF->SetFilterRange_Year(aColNum); }
  void SetMonatsFilter(const QString& aFieldname) { FGF->SetFilterRange_Month(aFieldname); }
  void SetFilterBooleanAND(base::TField* aFeld, bool aWert) { FGF->SetFilterBooleanAND(aFeld, aWert); }
  void SetFilterStringAND(base::TField* aFeld, const QString& aWert) { FGF->SetFilterStringAND(aFeld, aWert); }
  void BeginUpdate() { FGF->BeginUpdate(); }
  void EndUpdate() { FGF->EndUpdate(); }
  void ApplyBestFit() { FGF->ApplyBestFit(); }
  void ApplyBestFitMaxWidth(int aWidth) { FGF->ApplyBestFitMaxWidth(aWidth); }
  void SetMaxColWidth(int aWidth) { FGF->SetMaxColWidth(aWidth); }
  void SetMinMaxColWidth(int aMin, int aMax) { FGF->SetMinMaxColWidth(aMin, aMax); }
  void SetColumnsReadOnly(bool aReadOnly) { FGF->SetColumnsReadOnly(aReadOnly); }
  void SetColumnReadOnly(base::TField* aFeld, bool aReadOnly) { FGF->SetColumnReadOnly(aFeld, aReadOnly); }
  void SetColumnVisible(base::TField* aFeld, bool aVisible) { FGF->SetColumnVisible(aFeld, aVisible); }
  void SetColumnVisible(const QString& aFeldName, bool aVisible) { FGF->SetColumnVisible(aFeldName, aVisible); }
  void SetColumnAlignment(base::TField* aFeld, Qt::Alignment a) { FGF->SetColumnAlignment(aFeld, a); }
  void qlxSetGridColumnVisibleAusser(const QStringList& aAusserFieldnames, bool aVisible) {
    FGF->qlxSetGridColumnVisibleAusser(aAusserFieldnames, aVisible);
  }
  bool ForEachFilteredRecordDo(const TqlxBrowserCxGridFrameDo& aDoIt) { return FGF->ForEachFilteredRecordDo(aDoIt); }
  int qlxGetFilteredRowCount() const { return FGF->qlxGetFilteredRowCount(); }
  int qlxGetGridColumnAsInteger(int ARecord, const QString& aFieldname) const {
    return FGF->qlxGetGridColumnAsInteger(ARecord, aFieldname);
  }
  base::Currency qlxGetGridColumnAsCurrency(int ARecord, const QString& aFieldname) const {
    return FGF->qlxGetGridColumnAsCurrency(ARecord, aFieldname);
  }
  base::TDateTime qlxGetGridColumnAsDateTime(int ARecord, const QString& aFieldname) const {
    return FGF->qlxGetGridColumnAsDateTime(ARecord, aFieldname);
  }
  bool ExportToExcel(QString& aDateiname, bool aMitMeldung, bool aMitDateiStarten, bool aUseXLSNativeFormat) {
    return FGF->ExportToExcel(aDateiname, aMitMeldung, aMitDateiStarten, aUseXLSNativeFormat);
  }
  bool ExportToExcelSilent(const QString& aDateiname) { return FGF->ExportToExcelSilent(aDateiname); }
  bool ExportSpalteToCSV(const QString& aEigeneDateienDir) { return FGF->ExportSpalteToCSV(aEigeneDateienDir); }
  bool ExportToCSV(const QString& dn) { return FGF->ExportToCSV(dn); }
  bool ExportToCSVSilent(const QString& dn) { return FGF->ExportToCSVSilent(dn); }

protected:
  void applyModus() override;
  // Refreshes a data set WITH master after an action (the plain-table panel: one without).
  void autoRefresh() override;

private:
  void stateChanged();
  bool exportXLS(bool native);
  // The spreadsheet exports: the owner's OnXLSClick in their place when assigned.
  void actionXLS(QObject* sender, bool native);

  TqlxBrowserCxGridFrame* FGF;
  QPointer<QAction> FMenuXLS;
  QPointer<QAction> FMenuXLSNative;

  bool FRebuild = false;
  TNotifyEvent FOnXLSClick, FOnRefreshClick, FOnDblClick;

  std::map<base::TColor, std::unique_ptr<TcxStyle>> FColumnStyles;
};

class TqlxBrowserCxPanelEx : public TqlxBrowserCxPanel {
  Q_OBJECT
public:
  explicit TqlxBrowserCxPanelEx(QWidget* aOwner = nullptr);

  QLineEdit* SuchEdit() const { return FSuchEdit; }
  QToolButton* SuchLoeschen() const { return FSuchLoeschen; }

  // The search text trimmed; writing puts the trimmed value in the edit.
  QString Suchstring() const;
  void SetSuchstring(const QString& value);
  // Every change of the edit's text (typed, set or cleared), untrimmed.
  TOnSuchStringChanged OnSuchStringChanged;

private:
  QLineEdit* FSuchEdit;
  QToolButton* FSuchLoeschen;
};

} // namespace quendrel::controls
