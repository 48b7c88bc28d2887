#pragma once

// What both browser panels build alike: the measures of their bars and buttons, the flags of an
// action with its button and popup entry, the speed buttons and popup entries themselves, the
// panels' common base with the bars, buttons and actions they share, and the settings
// component's row that keeps the layout of a panel's grid.

#include "controls/forms/KqvForm.h"
#include "controls/panels/ql7_BrowserPanelTypes.h"

#include "base/db/DataSet.h"

#include <QFrame>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QContextMenuEvent;
class QHBoxLayout;
class QLabel;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace quendrel::controls {

class TqlxNavigator;

namespace panel {
constexpr int BarHeight = 24;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 20;
constexpr int ButtonGap = 5;
constexpr int RightPartWidth = 175;
// Popup entries with this Tag show only while the panel is not read-only.
constexpr int TagNurSchreibbar = 100;
} // namespace panel

// An action of a panel: the owner's handler, its enabled and visible flags, its button (none for
// "Anzeige") and its popup entry (gone after PUClear). Changing a flag changes both.
struct TqlxPanelAction {
  TNotifyEvent handler;
  bool enabled = true;
  bool visible = true;
  QToolButton* button = nullptr;
  QPointer<QAction> entry;

  void SetVisible(bool value);
  void SetEnabled(bool value);
  // The flag setters of the panels: a flag holds only while the handler is assigned.
  void SetVisibleIfHandled(bool value) { SetVisible(value && bool(handler)); }
  void SetEnabledIfHandled(bool value) { SetEnabled(value && bool(handler)); }
  // New, Edit and Delete show only while their handler is assigned and the panel is writable.
  void ShowForHandler(bool readOnly) { SetVisible(!readOnly && bool(handler)); }
  // The button's caption; the popup entry's too while it exists.
  QString Caption() const;
  void SetCaption(const QString& value);
};

// A speed button of the button bar: 80 x 20 at top 2, the x-th from the left (5 pixels apart),
// with the hint; it takes no focus, so the grid keeps it. `onClick` gets the button.
QToolButton* MakePanelButton(QWidget* parent, const QString& caption, const QString& hint, int x,
                             std::function<void(QObject*)> onClick);

// Appends an entry to the popup whose shortcut (read by TextToShortCut; empty: none) acts while
// the focus is anywhere in `panel`. `onClick` gets the entry.
QAction* AddPanelEntry(QWidget* panel, QMenu* popup, const QString& caption, const QString& shortCut,
                       std::function<void(QObject*)> onClick);

// Runs a handler at the event-loop boundary: an exception ends it there (the silent abort
// quietly, any other in the error box).
void RunPanelHandler(const std::function<void()>& handler);

// What both browser panels have alike: the top bar with caption and navigator, the button bar
// with New, Edit and Delete on the left and Save and Cancel on the right, the popup with its
// built-in entries, the actions with their flags and handlers, the mode and the read-only flag.
// A panel builds its bars with the Build functions around its own grid and supplies how its
// grid reflects the mode (applyModus), which data set an action refreshes (autoRefresh) and
// where the focus goes (SetFocus). Where the panels differ on purpose (Enter posting, the grid's
// options, the grid's colours) they keep their own code.
class TqlxBrowserPanelBase : public QFrame {
  Q_OBJECT
public:
  ~TqlxBrowserPanelBase() override;

  // Parts, owned by the panel.
  QFrame* PanelTop() const { return FPanelTop; }
  QLabel* LabelTop() const { return FLabelTop; }
  TqlxNavigator* Navigator() const { return FNavigator; }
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
  // Row colours; OnGetColorDataCol wins when both are assigned (the plain-table panel uses them).
  TqlxGetColorEvent OnGetColor;
  TqlxGetColorDataColEvent OnGetColorDataCol;

  QString Caption() const;
  void SetCaption(const QString& value);
  QString PanelTopCaption() const { return Caption(); }
  void SetPanelTopCaption(const QString& value) { SetCaption(value); }

  // Background colour of the grid's cells.
  base::TColor ColorGrid() const { return FColorGrid; }

  // The data set of the grid and the navigator (not owned; let go when destroyed).
  base::TDataSet* DataSource() const { return FDataSource.data(); }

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
  virtual void SetqlxReadOnly(bool value);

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
  virtual void SetFocus() = 0;

protected:
  explicit TqlxBrowserPanelBase(QWidget* aOwner);

  // The grid's part of a mode change; the panel ends it with ShowByModus.
  virtual void applyModus() = 0;
  // Refreshes the panel's data set after an action, when the panel's rule says so.
  virtual void autoRefresh() = 0;
  void contextMenuEvent(QContextMenuEvent* event) override;

  // The top bar (caption label, stretch) added to `layout`; the caller adds the navigator.
  QHBoxLayout* BuildTop(QVBoxLayout* layout);
  // The record navigator at the right of the top bar, with refresh and without edit buttons.
  void BuildNavigator(QHBoxLayout* topLayout);
  // The button bar with New, Edit and Delete on the left and disabled Save and Cancel on the right.
  void BuildButtonBar(QVBoxLayout* layout);
  // The popup with New, Delete and Edit; AddAnzeigeEntry adds the hidden "Anzeige" after the
  // panel's own entries.
  void BuildPopup();
  void AddAnzeigeEntry();

  // The bars' part of a mode change: New, Edit and Delete only in the row modes, Save and Cancel
  // in the edit modes unless read-only.
  void ShowByModus();
  // The grid view's cell background.
  static void SetViewColor(QWidget* view, base::TColor value);
  // Save and Cancel follow the edit state; in the transaction modes they stay enabled after an
  // edit until qlxTransactionComplete.
  void UpdateSaveCancel();
  // Listens to the data set's state (once, ended with the panel or the data set) for Save and
  // Cancel, then calls `onState` too (may be empty).
  void ConnectDataSource(base::TDataSet* value, std::function<void()> onState);
  // Stops listening; a panel's destructor calls it before its own parts go.
  void DisconnectDataSource();

  // The actions: the owner's handler, then the panel's refresh and the focus to the grid. Edit on
  // an empty list is New; Delete on an empty list does nothing.
  void New(QObject* sender);
  void Edit(QObject* sender);
  void Delete(QObject* sender);
  void Anzeige(QObject* sender);

  QFrame* FPanelTop = nullptr;
  QLabel* FLabelTop = nullptr;
  TqlxNavigator* FNavigator = nullptr;
  QFrame* FPanelButton = nullptr;
  QFrame* FPanelButtonRight = nullptr;
  QToolButton* FButtonOK = nullptr;
  QToolButton* FButtonCancel = nullptr;
  QMenu* FPopup = nullptr;
  TqlxPanelAction FNew, FEdit, FDel, FAnz;

  TqlxBrowserPanelModus FModus = TqlxBrowserPanelModus::bp_RowSelect;
  bool FReadOnly = false;
  bool FFlat = false;
  base::TColor FColorGrid = base::clWindow;

  QPointer<base::TDataSet> FDataSource;

private:
  QMetaObject::Connection FStateConnection;
};

// Adds the settings component's rows for both browser panels (once): the layout of the panel's
// grid (column order, widths, visibility) as a grid layout with an empty prefix.
void RegisterBrowserPanelKinds();

} // namespace quendrel::controls
