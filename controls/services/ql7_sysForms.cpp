/*
 * Adjusts sizes, fonts, focus and tool bars of existing widgets and fills popup menus from action
 * lists. The functions keep no state and work directly on the widget passed in; a null widget or
 * menu makes them return without effect. The width, tool bar and focus helpers read the widget's
 * current parent or children, so they must run once the widget sits in its final place.
 */
#include "controls/services/ql7_sysForms.h"

#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

namespace quendrel::controls {

void FormAnArbeitsbereichAnpassen(QWidget* form) {
  if (!form || form->isMaximized() || qobject_cast<QMdiSubWindow*>(form->parentWidget()))
    return;
  const int w = base::ArbeitsbereichBreite(), h = base::ArbeitsbereichHoehe();
  // A work area that start-up never measured (0) limits nothing.
  if (w <= 0 || h <= 0)
    return;
  if (form->width() <= w && form->height() <= h)
    return;
  // Each side is cut on its own: in a work area of 1280 x 960 a window of 1600 x 700 becomes 1280
  // x 700. The move below uses the size after the cut.
  form->resize(std::min(form->width(), w), std::min(form->height(), h));
  if (QScreen* screen = form->screen()) {
    const QRect area = screen->geometry();
    form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
  }
}

void FocusControl(QWidget* control) {
  if (!control)
    return;
  // Climbs from the control towards its window, with `child` as the branch that holds the control.
  // It stops at the first page container, so outer containers keep their current page. The switch
  // has to come before the focus, because a control on a hidden page is not visible and would be
  // passed over below.
  for (QWidget* child = control; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
    QWidget* parent = child->parentWidget();
    // A tab widget's pages sit in its inner page stack: switch through the tab widget so the tab
    // bar follows.
    if (auto* tabs = qobject_cast<QTabWidget*>(parent->parentWidget()); tabs && tabs->indexOf(child) >= 0) {
      tabs->setCurrentWidget(child);
      break;
    }
    if (auto* pages = qobject_cast<QStackedWidget*>(parent)) {
      pages->setCurrentWidget(child);
      break;
    }
  }
  if (control->isEnabled() && control->isVisible())
    control->setFocus(Qt::OtherFocusReason);
}

void SetParentFont(QWidget* form) {
  if (form && form->parentWidget())
    form->setFont(form->parentWidget()->font());
}

void FormMaximieren(QWidget* form) {
  if (form)
    form->setWindowState((form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void BreiteAnpassen(QWidget* control, int rand) {
  if (!control || !control->parentWidget())
    return;
  // With an inner parent width of 400, a left edge of 20 and a `rand` of 10 the control becomes
  // 370 wide.
  control->resize(control->parentWidget()->contentsRect().width() - control->x() - rand, control->height());
}

void BreiteAnpassenSymmetrisch(QWidget* control) {
  if (control)
    BreiteAnpassen(control, control->x());
}

void ToolBarStil(QToolBar* toolBar) {
  if (!toolBar)
    return;
  // The look is a gradient between two equal button-face colours, which is one plain fill.
  toolBar->setBackgroundRole(QPalette::Button);
  toolBar->setAutoFillBackground(true);
  // Tool buttons already take the size of their contents; the bar follows them.
  toolBar->adjustSize();
}

void ToolBarsStil(QWidget* control) {
  if (!control)
    return;
  for (QToolBar* bar : control->findChildren<QToolBar*>())
    ToolBarStil(bar);
}

void ActionListToPopupMenu(const QList<QAction*>& actions, QMenu* menu, const QString& kategorie) {
  if (!menu)
    return;
  menu->clear();
  if (actions.isEmpty())
    return;
  // Otherwise Qt would hide separators that stand next to each other or at either end of the menu.
  menu->setSeparatorsCollapsible(false);
  const bool filtern = !kategorie.trimmed().isEmpty();
  bool erste = true;
  QString vorige;
  for (QAction* a : actions) {
    if (!a)
      continue;
    const QString kat = a->property("Category").toString();
    if (filtern && !kat.contains(kategorie))
      continue;
    // `vorige` is set only by actions that were added, so filtered ones cause no separator.
    // Categories A, A, B, A give A A | B | A.
    if (!erste && kat != vorige)
      menu->addSeparator();
    menu->addAction(a);
    vorige = kat;
    erste = false;
  }
}

} // namespace quendrel::controls
