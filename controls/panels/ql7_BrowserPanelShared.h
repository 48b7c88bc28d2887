#pragma once

// What both browser panels build alike: the measures of their bars and buttons, the flags of an
// action with its button and popup entry, the speed buttons and popup entries themselves, the bars,
// buttons and actions they share (TqlxBrowserPanelCommon), and the settings component's row that
// keeps the layout of a panel's grid.

#include "controls/forms/KqvForm.h"
#include "controls/panels/ql7_BrowserPanelTypes.h"

#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QContextMenuEvent;
class QHBoxLayout;
class QTableView;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace quendrel::controls {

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

// What both panels do alike, written once. Each panel befriends its instance and provides the
// members used here (FPanelTop, FLabelTop, FNavigator, FPanelButton, FPanelButtonRight, FButtonOK,
// FButtonCancel, FPopup, FNew, FEdit, FDel, FAnz, FModus, FReadOnly, FFlat, FDataSource) and
// autoRefresh(), applyModus() and SetFocus(). Where the panels differ on purpose (which data sets
// autoRefresh() refreshes, Enter posting, the grid's options) they keep their own code.
template <class Panel>
struct TqlxBrowserPanelCommon {
  // The top bar (caption label, stretch) added to `layout`; the caller adds the navigator.
  static QHBoxLayout* BuildTop(Panel& p, QVBoxLayout* layout);
  // The record navigator at the right of the top bar, with refresh and without edit buttons.
  static void BuildNavigator(Panel& p, QHBoxLayout* topLayout);
  // The button bar with New, Edit and Delete on the left and disabled Save and Cancel on the right.
  static void BuildButtonBar(Panel& p, QVBoxLayout* layout);
  // The popup with New, Delete and Edit; AddAnzeigeEntry adds the hidden "Anzeige" after the
  // panel's own entries.
  static void BuildPopup(Panel& p);
  static void AddAnzeigeEntry(Panel& p);

  // The bars' part of a mode change: New, Edit and Delete only in the row modes, Save and Cancel
  // in the edit modes unless read-only.
  static void ShowByModus(Panel& p);
  static void SetReadOnly(Panel& p, bool value);
  static void SetFlat(Panel& p, bool value);
  static void SetPanelButtonVisible(Panel& p, bool value);
  static void SetNavigator(Panel& p, bool mitEditButtons);
  static void SetColorGrid(QWidget* view, base::TColor value);
  // Save and Cancel follow the edit state; in the transaction modes they stay enabled after an
  // edit until qlxTransactionComplete.
  static void UpdateSaveCancel(Panel& p);
  static void TransactionComplete(Panel& p);

  static void PUClear(Panel& p);
  static QAction* AddMenuItem(Panel& p, const QString& aCaption, const QString& aShortCut, TNotifyEvent aOnClick);
  static void AddMenuItem(Panel& p, QAction* aAction);
  static void ContextMenu(Panel& p, QContextMenuEvent* event);

  // The actions: the owner's handler, then the panel's refresh and the focus to the grid. Edit on
  // an empty list is New; Delete on an empty list does nothing.
  static void New(Panel& p, QObject* sender);
  static void Edit(Panel& p, QObject* sender);
  static void Delete(Panel& p, QObject* sender);
  static void Anzeige(Panel& p, QObject* sender);
};

// Adds the settings component's rows for both browser panels (once): the layout of the panel's
// grid (column order, widths, visibility) as a grid layout with an empty prefix.
void RegisterBrowserPanelKinds();

} // namespace quendrel::controls
