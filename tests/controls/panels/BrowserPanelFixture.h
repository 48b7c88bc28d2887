#pragma once

// Fixture parts both browser-panel tests use: table P with its data set, showing a panel, the
// handlers an offer table assigns, the visible buttons and popup entries as letters, and the
// caption of a handler's sender.

#include "controls/forms/KqvForm.h"
#include "controls/panels/ql7_BrowserPanelTypes.h"
#include "tests/support/db/TempDatabase.h"

#include "base/db/FbDataSet.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace quendrel::controls::paneltest {

// Creates table P (ID, NAME) with `rows` rows "n<ID>" and sets the data set up to query and
// update it; the data set stays closed.
inline void PrepareTableP(test::TempDatabase& db, base::FbDataSet& ds, int rows) {
  db.Exec("CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
  for (int id = 1; id <= rows; ++id)
    db.Exec(QStringLiteral("INSERT INTO P (ID, NAME) VALUES (%1, 'n%1')").arg(id));
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  ds.SelectSQL = "SELECT ID, NAME FROM P ORDER BY ID";
  ds.UpdateSQL = "UPDATE P SET NAME=:NAME WHERE ID=:OLD_ID";
}

// Shows the panel at 500 x 300 and waits until it is on screen.
inline void ShowPanel(QWidget& panel) {
  panel.resize(500, 300);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  QApplication::processEvents();
}

// The caption of a handler's sender: a popup entry's or a button's text.
inline QString SenderText(QObject* sender) {
  if (auto* entry = qobject_cast<QAction*>(sender))
    return entry->text();
  return qobject_cast<QToolButton*>(sender)->text();
}

// A row of the table of what a panel offers.
struct Angebot {
  TqlxBrowserPanelModus modus;
  bool readOnly;
  const char* handlers; // N New, E Edit, D Delete, A Anzeige
  const char* buttons;  // visible buttons: N E D, S Save, C Cancel
  const char* entries;  // visible popup entries in menu order: N New, D Delete, E Edit, A Anzeige,
                        // X the owner's entry with Tag 100
};

inline void PrintTo(const Angebot& a, std::ostream* os) {
  *os << "mode " << int(a.modus) << (a.readOnly ? " read-only" : " writable") << " handlers \"" << a.handlers
      << "\"";
}

// Sets up a shown panel as the row says, in the order owners do: the button bar and an owner's
// entry with Tag 100 (returned), the handlers, the mode, the read-only flag.
template <class Panel>
QAction* SetUpAngebot(Panel& panel, const Angebot& a) {
  const QString h = QString::fromLatin1(a.handlers);
  const TNotifyEvent handler = [](QObject*) {};
  panel.SetPanelButtonVisible(true);
  QAction* extra = panel.AddMenuItem("Extra", "", handler);
  SetTag(extra, 100);
  if (h.contains('N')) panel.SetOnNewClick(handler);
  if (h.contains('E')) panel.SetOnEditClick(handler);
  if (h.contains('D')) panel.SetOnDeleteClick(handler);
  if (h.contains('A')) panel.SetOnAnzeigeClick(handler);
  panel.SetBrowserPanelModus(a.modus);
  panel.SetqlxReadOnly(a.readOnly);
  return extra;
}

// The letters of the buttons visible in the panel (N E D, S Save, C Cancel).
template <class Panel>
QString VisibleButtons(Panel& panel) {
  QString buttons;
  const std::pair<char, QToolButton*> allButtons[] = {{'N', panel.ButtonNew()}, {'E', panel.ButtonEdit()},
                                                      {'D', panel.ButtonDel()}, {'S', panel.ButtonOK()},
                                                      {'C', panel.ButtonCancel()}};
  for (auto [letter, button] : allButtons)
    if (button->isVisibleTo(&panel))
      buttons += QChar::fromLatin1(letter);
  return buttons;
}

// The letters of the visible popup entries in menu order (N D E A, X for `extra`).
template <class Panel>
QString VisibleEntries(Panel& panel, QAction* extra) {
  QString entries;
  const std::pair<char, QAction*> allEntries[] = {{'N', panel.MenuNew()}, {'D', panel.MenuDel()},
                                                  {'E', panel.MenuEdit()}, {'A', panel.MenuAnzeige()},
                                                  {'X', extra}};
  for (QAction* entry : panel.Popup()->actions())
    for (auto [letter, known] : allEntries)
      if (entry == known && entry->isVisible())
        entries += QChar::fromLatin1(letter);
  return entries;
}

// Checks the buttons and entries the row expects, and the visible flags against the buttons.
template <class Panel>
void ExpectAngebot(Panel& panel, const Angebot& a, QAction* extra) {
  const QString buttons = VisibleButtons(panel);
  EXPECT_EQ(buttons, QString::fromLatin1(a.buttons));
  EXPECT_EQ(VisibleEntries(panel, extra), QString::fromLatin1(a.entries));
  EXPECT_EQ(panel.New_Visible(), buttons.contains('N'));
  EXPECT_EQ(panel.Edit_Visible(), buttons.contains('E'));
  EXPECT_EQ(panel.Del_Visible(), buttons.contains('D'));
}

} // namespace quendrel::controls::paneltest
