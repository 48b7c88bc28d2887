/*
 * Exercises the helpers that fill a popup menu from actions, cut forms to the work area, fit
 * widths, move focus and style toolbars. Widgets are built in code, and the calls are judged by
 * the resulting menu text, sizes, pages and focus. The start parameters are shared by the whole
 * process, so the one test that sets them also resets them.
 */
#include "controls/services/ql7_sysForms.h"

#include "base/core/CommandLine.h"
#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace quendrel;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// The menu as text: action names, "-" for separators.
QStringList menuText(const QMenu& menu) {
  QStringList out;
  for (QAction* a : menu.actions())
    out << (a->isSeparator() ? U("-") : a->text());
  return out;
}

} // namespace

TEST(ActionListToPopupMenu, SeparatorsBetweenCategoryChanges) {
  QObject owner;
  QList<QAction*> actions;
  for (const auto& [name, kat] : {std::pair{"Neu", "Datei"}, {"Öffnen", "Datei"}, {"Kopieren", "Bearbeiten"},
                                  {"Einfügen", "Bearbeiten"}, {"Drucken", "Datei Druck"}}) {
    auto* a = new QAction(U(name), &owner);
    a->setProperty("Category", U(kat));
    actions << a;
  }
  // "Datei" also takes the actions of "Datei Druck", and the separator between the two categories
  // stays. The match is case-sensitive, so "datei" gives an empty menu.
  const struct {
    const char* kategorie;
    QStringList expected;
  } cases[] = {
      {"", {U("Neu"), U("Öffnen"), U("-"), U("Kopieren"), U("Einfügen"), U("-"), U("Drucken")}},
      {"Datei", {U("Neu"), U("Öffnen"), U("-"), U("Drucken")}},
      {"datei", {}},
      {"Bearbeiten", {U("Kopieren"), U("Einfügen")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kategorie);
    QMenu menu;
    // An entry from an earlier filling; it appears in no expected list because the menu is emptied
    // first.
    menu.addAction(U("alt"));
    controls::ActionListToPopupMenu(actions, &menu, U(c.kategorie));
    EXPECT_EQ(c.expected, menuText(menu));
    EXPECT_FALSE(menu.separatorsCollapsible());
  }
  controls::ActionListToPopupMenu(actions, nullptr, QString());
}

TEST(Arbeitsbereich, FormIsCutToTheWorkArea) {
  // Must be set before the work area is fixed: 800 x 600 then wins over the 1920 x 1040 passed
  // next.
  base::SetStartParameters({U("/Screen800x600")});
  base::ArbeitsbereichFestlegen(1920, 1040);
  const struct {
    int w, h, ew, eh;
  } cases[] = {{1000, 500, 800, 500}, {640, 480, 640, 480}, {900, 700, 800, 600}};
  // Width and height are cut independently, and smaller forms are never enlarged: 1000 x 500
  // becomes 800 x 500.
  for (const auto& c : cases) {
    QWidget form;
    form.resize(c.w, c.h);
    controls::FormAnArbeitsbereichAnpassen(&form);
    EXPECT_EQ(QSize(c.ew, c.eh), form.size());
  }
  controls::FormAnArbeitsbereichAnpassen(nullptr);
  base::SetStartParameters({});
}

TEST(Breite, ControlsFitTheirParent) {
  QWidget parent;
  parent.resize(300, 100);
  auto* c = new QWidget(&parent);
  c->setGeometry(20, 0, 50, 20);
  // Parent width minus left edge minus the margin given: 300 - 20 - 10 = 270.
  controls::BreiteAnpassen(c, 10);
  EXPECT_EQ(270, c->width());
  // The left edge serves as right margin too: 300 - 2 * 20 = 260.
  controls::BreiteAnpassenSymmetrisch(c);
  EXPECT_EQ(260, c->width());
}

TEST(FocusControl, ShowsTheNearestPageAndFocusesOnlyAnEnabledControl) {
  QWidget window;
  auto* tabs = new QTabWidget(&window);
  tabs->addTab(new QWidget, QStringLiteral("Eins"));
  auto* page2 = new QWidget;
  auto* inner = new QStackedWidget(page2);
  inner->addWidget(new QWidget);
  auto* innerPage = new QWidget;
  inner->addWidget(innerPage);
  auto* edit = new QLineEdit(innerPage);
  auto* disabled = new QLineEdit(page2);
  disabled->setEnabled(false);
  tabs->addTab(page2, QStringLiteral("Zwei"));
  (new QVBoxLayout(&window))->addWidget(tabs);
  // hasFocus() is true only in an active window, so the window is shown and activated first.
  window.show();
  QApplication::setActiveWindow(&window);

  controls::FocusControl(edit);
  // The nearest page is the inner one; the tab widget is left as it is.
  EXPECT_EQ(innerPage, inner->currentWidget());
  EXPECT_EQ(0, tabs->currentIndex());

  // The nearest page of this edit is page2 itself, so now the tab widget turns.
  controls::FocusControl(disabled);
  EXPECT_EQ(1, tabs->currentIndex());
  EXPECT_FALSE(disabled->hasFocus());

  // With both levels turned to its pages, the edit is visible and can take the focus.
  controls::FocusControl(edit);
  EXPECT_TRUE(edit->hasFocus());
  controls::FocusControl(nullptr);
}

TEST(ToolBarsStil, ReachesToolBarsAtAnyDepth) {
  QWidget window;
  auto* top = new QToolBar(&window);
  auto* panel = new QWidget(&window);
  // Two levels below the window's direct children, so a search of direct children alone would miss
  // it.
  auto* nested = new QToolBar(new QWidget(panel));
  nested->addAction(U("Neu"));
  controls::ToolBarsStil(&window);
  for (QToolBar* bar : {top, nested}) {
    EXPECT_TRUE(bar->autoFillBackground());
    EXPECT_EQ(QPalette::Button, bar->backgroundRole());
  }
  controls::ToolBarsStil(nullptr);
  controls::ToolBarStil(nullptr);
}
