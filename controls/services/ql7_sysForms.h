#pragma once

// The system unit's helpers for windows, controls and menus.

#include <QList>
#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace quendrel::controls {

// Fits a window into the work area (base::ArbeitsbereichBreite/Hoehe): nothing for null, a
// maximized window or an MDI child, nothing when it fits; otherwise a width or height above the
// work area is cut to it and the window is centred on its screen.
void FormAnArbeitsbereichAnpassen(QWidget* form);
// The window takes its parent's font.
void SetParentFont(QWidget* form);
void FormMaximieren(QWidget* form);
// Width := parent's inner width - left - rand.
void BreiteAnpassen(QWidget* control, int rand);
// BreiteAnpassen with the control's left as right margin.
void BreiteAnpassenSymmetrisch(QWidget* control);
// The program's tool bar look: the bar filled evenly in the button face colour, bar and buttons
// sized to their contents. Nothing for null.
void ToolBarStil(QToolBar* toolBar);
// ToolBarStil for every tool bar among the widget's children, at any depth.
void ToolBarsStil(QWidget* control);
// Shows the nearest page (of a tab widget or page stack) that holds the control, then gives the
// control the focus when it is enabled and visible.
void FocusControl(QWidget* control);

// Fills `menu` with `actions` in list order: only those whose category (the dynamic property
// "Category") contains `kategorie` when that is not blank (case counts); a separator goes before
// an action whose category differs from that of the action added before it. Clears the menu
// first; nothing without a menu.
void ActionListToPopupMenu(const QList<QAction*>& actions, QMenu* menu, const QString& kategorie);

} // namespace quendrel::controls
