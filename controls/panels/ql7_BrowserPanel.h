#pragma once

// The standard-grid browser panel: a panel that fills its parent with, from top to bottom, a top
// bar (caption label and record navigator), a plain table view over a data set, and an optional
// button bar with New, Edit and Delete on the left and Save and Cancel on the right. A popup menu
// repeats New, Delete and Edit (shortcuts Einfg, Entf, F2) and offers "Anzeige".
//
// Which actions are offered follows the mode, the read-only flag and the handlers the owner
// assigns: New, Edit and Delete show (button and popup entry) only while their handler is
// assigned and the panel is not read-only, and only in the row modes; Save and Cancel show in the
// edit modes unless read-only. The owner does the work in the handlers; after each action the
// panel refreshes a data set without master (auto-refresh) and gives the grid the focus.
//
// Rows are coloured through OnGetColorDataCol or OnGetColor with a contrasting text colour;
// Enter in the grid posts the edited row in bp_Editing only.

#include "controls/forms/KqvForm.h"
#include "controls/panels/ql7_BrowserPanelShared.h"
#include "controls/panels/ql7_BrowserPanelTypes.h"

#include "base/db/DataSet.h"

#include <QFrame>
#include <QHash>
#include <QKeySequence>
#include <QMetaObject>
#include <QPointer>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace quendrel::controls {

class TDataSetModel;
class TqlxNavigator;

// Event of a typed character; setting `key` to a null QChar swallows it.
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

// Whether a data set is linked to a master data set. The data layer has no master-detail link
// yet, so a detail data set is marked by the dynamic property "MasterSource" holding the master
// (a QObject*); unset or null means no master.
bool HatMasterSource(const base::TDataSet* dataSet);

class TqlxBrowserPanel : public QFrame {
  Q_OBJECT
public:
  explicit TqlxBrowserPanel(QWidget* aOwner = nullptr);
  ~TqlxBrowserPanel() override;

  // Parts, owned by the panel.
  QFrame* PanelTop() const { return FPanelTop; }
  QLabel* LabelTop() const { return FLabelTop; }
  TqlxNavigator* Navigator() const { return FNavigator; }
  QTableView* Grid() const { return FGrid; }
  TDataSetModel* Model() const { return FModel; }
  QFrame* PanelButton() const { return FPanelButton; }
  QToolButton* ButtonNew() const { return FNew.button; }
  QToolButton* ButtonEdit() const { return FEdit.button; }
  QToolButton* ButtonDel() const { return FDel.button; }
  QToolButton* ButtonOK() const { return FButtonOK; }
  QToolButton* ButtonCancel() const { return FButtonCancel; }
  QMenu* Popup() const { return FPopup; }
  // The built-in popup entries; null after PUClear.
  QAction* MenuNew() const { return FNew.entry; }
  QAction* MenuDel() const { return FDel.entry; }
  QAction* MenuEdit() const { return FEdit.entry; }
  QAction* MenuAnzeige() const { return FAnz.entry; }

  TqlxBrowserPanelModus BrowserPanelModus() const { return FModus; }
  void SetBrowserPanelModus(TqlxBrowserPanelModus value);

  // Kept for form files; the panel does not use them.
  Qt::Alignment ButtonAlignment = Qt::AlignLeft;
  base::TColor ColorSelected = base::clWhite;

  QString Caption() const;
  void SetCaption(const QString& value);
  QString PanelTopCaption() const { return Caption(); }
  void SetPanelTopCaption(const QString& value) { SetCaption(value); }

  // Background colour of the grid's cells.
  base::TColor ColorGrid() const { return FColorGrid; }
  void SetColorGrid(base::TColor value);

  // The data set of the grid and the navigator (not owned; let go when destroyed).
  base::TDataSet* DataSource() const { return FDataSource.data(); }
  void SetDataSource(base::TDataSet* value);

  bool Flat() const { return FFlat; }
  void SetFlat(bool value);

  // Shows or hides the button bar; also gives the navigator its browse buttons (SetNavigator(false)).
  bool PanelButtonVisible() const;
  void SetPanelButtonVisible(bool value);
  bool PanelTopVisible() const;
  void SetPanelTopVisible(bool value);

  bool qlxAutoRefresh = true;
  // Whether the grid takes the focus back after Edit.
  bool qlxOwnerVisible = true;
  bool qlxReadOnly() const { return FReadOnly; }
  void SetqlxReadOnly(bool value);

  // Handlers whose assignment shows or hides their button and popup entry.
  const TNotifyEvent& OnNewClick() const { return FNew.handler; }
  void SetOnNewClick(TNotifyEvent value);
  const TNotifyEvent& OnEditClick() const { return FEdit.handler; }
  void SetOnEditClick(TNotifyEvent value);
  const TNotifyEvent& OnDeleteClick() const { return FDel.handler; }
  void SetOnDeleteClick(TNotifyEvent value);
  const TNotifyEvent& OnAnzeigeClick() const { return FAnz.handler; }
  void SetOnAnzeigeClick(TNotifyEvent value);

  // Fired by Save and Cancel; the sender is the button.
  TNotifyEvent OnOKClick;
  TNotifyEvent OnCancelClick;
  // Fired by the navigator's refresh button.
  TNotifyEvent OnRefreshClick;
  // A double click in the grid; the sender is the grid.
  TNotifyEvent OnDblClick;
  // Characters typed in the grid; the sender is the grid.
  TKeyPressEvent OnKeyPress;
  // Row colours; OnGetColorDataCol wins when both are assigned.
  TqlxGetColorEvent OnGetColor;
  TqlxGetColorDataColEvent OnGetColorDataCol;

  // Enabled and visible flags of the actions. Writing stores value-and-handler-assigned and gives
  // it to the button and the popup entry ("Anzeige" has no button).
  bool New_Enabled() const { return FNew.enabled; }
  void SetNew_Enabled(bool value) { FNew.SetEnabledIfHandled(value); }
  bool Edit_Enabled() const { return FEdit.enabled; }
  void SetEdit_Enabled(bool value) { FEdit.SetEnabledIfHandled(value); }
  bool Del_Enabled() const { return FDel.enabled; }
  void SetDel_Enabled(bool value) { FDel.SetEnabledIfHandled(value); }
  bool Anz_Enabled() const { return FAnz.enabled; }
  void SetAnz_Enabled(bool value) { FAnz.SetEnabledIfHandled(value); }
  bool New_Visible() const { return FNew.visible; }
  void SetNew_Visible(bool value) { FNew.SetVisibleIfHandled(value); }
  bool Edit_Visible() const { return FEdit.visible; }
  void SetEdit_Visible(bool value) { FEdit.SetVisibleIfHandled(value); }
  bool Del_Visible() const { return FDel.visible; }
  void SetDel_Visible(bool value) { FDel.SetVisibleIfHandled(value); }
  bool Anz_Visible() const { return FAnz.visible; }
  void SetAnz_Visible(bool value) { FAnz.SetVisibleIfHandled(value); }
  // Button captions; writing sets the popup entry's caption too.
  QString New_Caption() const { return FNew.Caption(); }
  void SetNew_Caption(const QString& value) { FNew.SetCaption(value); }
  QString Edit_Caption() const { return FEdit.Caption(); }
  void SetEdit_Caption(const QString& value) { FEdit.SetCaption(value); }
  QString Del_Caption() const { return FDel.Caption(); }
  void SetDel_Caption(const QString& value) { FDel.SetCaption(value); }

  // Removes every popup entry, the built-in ones included; later changes reach only the buttons.
  void PUClear();
  // Appends an entry with the caption, the shortcut read by TextToShortCut (empty: none) and the
  // handler (sender: the entry). The entry is returned; its shortcut acts while the focus is in
  // the panel.
  QAction* AddMenuItem(const QString& aCaption, const QString& aShortCut, TNotifyEvent aOnClick);
  // Appends an entry bound to the action (not owned).
  void AddMenuItem(QAction* aAction);
  void AddMenuStrich();
  // With edit buttons the navigator shows first, prior, next, last, insert, delete, post, cancel
  // and refresh; without, first, prior, next, last and refresh.
  void SetNavigator(bool mitEditButtons);
  // Disables Save and Cancel (they stay enabled after an edit in the transaction modes).
  void qlxTransactionComplete();
  // Focuses the grid.
  void SetFocus();

  // The first grid column bound to a field named exactly aFieldname; -1 when none.
  int qlxGetGridColumn(const QString& aFieldname) const;
  // Each ignores a name without a column. Column settings hold until the data set's fields
  // change (the columns are the fields of the open data set).
  void qlxSetGridColumnVisible(const QString& aFieldname, bool aVisible);
  // Read-only columns open no editor; the column's cells get aColorRO or aColorRW.
  void qlxSetGridColumnReadOnly(const QString& aFieldname, bool aReadOnly, base::TColor aColorRO,
                                base::TColor aColorRW);
  // Every column wider than aWidth pixels gets width aWidth.
  void SetMaxColWidth(int aWidth);

  // Whether the column opens no editor / its background colour (clNone: none of its own).
  bool ColumnReadOnly(int column) const;
  base::TColor ColumnColor(int column) const;
  // The background a cell of an unselected, unfocused row gets from the colour events; nullopt
  // without a handler.
  std::optional<base::TColor> RowColor(int row, int column) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  struct ColumnSettings {
    bool readOnly = false;
    base::TColor color = base::clNone;
  };
  class Delegate;

  using Common = TqlxBrowserPanelCommon<TqlxBrowserPanel>;
  friend Common;
  void applyModus();
  void applyGridOptions();
  void reapplyColumnSettings();
  // Refreshes a data set WITHOUT master after an action (the grid-frame panel: one with master).
  void autoRefresh();

  friend class Delegate;
  // Enter in the grid or its editor.
  void gridEnter();

  QFrame* FPanelTop;
  QLabel* FLabelTop;
  TqlxNavigator* FNavigator;
  QTableView* FGrid;
  TDataSetModel* FModel;
  QFrame* FPanelButton;
  QFrame* FPanelButtonRight;
  QToolButton* FButtonOK;
  QToolButton* FButtonCancel;
  QMenu* FPopup;
  TqlxPanelAction FNew, FEdit, FDel, FAnz;

  TqlxBrowserPanelModus FModus = TqlxBrowserPanelModus::bp_RowSelect;
  bool FReadOnly = false;
  bool FFlat = false;
  base::TColor FColorGrid = base::clWindow;

  QPointer<base::TDataSet> FDataSource;
  QMetaObject::Connection FStateConnection;
  // Column settings by exact field name, applied again whenever the model's columns are rebuilt.
  QHash<QString, ColumnSettings> FColumnSettings;
  QHash<QString, bool> FColumnHidden;
};

} // namespace quendrel::controls
