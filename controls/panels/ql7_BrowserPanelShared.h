#pragma once

// Pieces both browser panels build alike: the measures of their bars and buttons, the flags of an
// action with its button and popup entry, the speed buttons and popup entries themselves, and the
// settings component's row that keeps the layout of a panel's grid.

#include "controls/forms/KqvForm.h"

#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTableView;
class QToolButton;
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

// An action of a panel: its enabled and visible flags, its button (none for "Anzeige") and its
// popup entry (gone after PUClear). Changing a flag changes both.
struct TqlxPanelAction {
  bool enabled = true;
  bool visible = true;
  QToolButton* button = nullptr;
  QPointer<QAction> entry;

  void SetVisible(bool value);
  void SetEnabled(bool value);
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

// Adds the settings component's rows for both browser panels (once): the layout of the panel's
// grid (column order, widths, visibility) as a grid layout with an empty prefix.
void RegisterBrowserPanelKinds();

} // namespace quendrel::controls
