/*
 * Drives widgets from a test through synthetic mouse and key events and reports a missing control
 * as a failure of the running test instead of stopping it. A script polls for the modal dialog its
 * front step names and runs that step in it, while the free functions look up a control by its
 * caption, check it and click the centre of its area. The captions are compared without mnemonics,
 * and hidden controls are passed over.
 */
#include "tests/support/Drehbuch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quendrel::test {

void Drehbuch::Starten() {
  m_uhr.start();
  weiter();
}

// Polls by rescheduling itself every 20 ms until the queue is empty. The match is tested before
// the time limit, so a step whose dialog is up still runs even after the limit has passed.
void Drehbuch::weiter() {
  if (m_schritte.empty())
    return;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal->isVisible() && modal->inherits(m_schritte.front().klasse)) {
    // The step is taken off the queue and the next poll scheduled before it runs, because the step
    // may open a dialog and not return until that one closes. The poll then fires in the nested
    // event loop and finds the following step at the front.
    Schritt s = std::move(m_schritte.front());
    m_schritte.pop_front();
    QTimer::singleShot(20, this, [this] { weiter(); });
    QApplication::setActiveWindow(modal);
    s.tun(modal);
    return;
  }
  // The time counts from Starten() for the whole script, not from the previous step.
  if (m_uhr.elapsed() > 60000) {
    ADD_FAILURE() << "still waiting for a " << m_schritte.front().klasse;
    // Emptied first, so a poll that runs while the dialogs close finds nothing to do.
    m_schritte.clear();
    while (QWidget* offen = QApplication::activeModalWidget())
      offen->close();
    return;
  }
  QTimer::singleShot(20, this, [this] { weiter(); });
}

void Tippe(QWidget* w, const QString& text) {
  w->setFocus();
  QTest::keyClicks(w, text);
}

namespace {

// Works on its own copy, so the control keeps its caption: "&Datei" compares as "Datei".
QString OhneKuerzel(QString text) {
  return text.remove(QLatin1Char('&'));
}

} // namespace

QAbstractButton* Knopf(QWidget* wurzel, const QString& text) {
  for (QAbstractButton* b : wurzel->findChildren<QAbstractButton*>())
    if (b->isVisible() && OhneKuerzel(b->text()) == text)
      return b;
  ADD_FAILURE() << "no visible button \"" << text.toStdString() << "\" in "
                << wurzel->metaObject()->className();
  return nullptr;
}

void Klicke(QWidget* wurzel, const QString& text) {
  QAbstractButton* b = Knopf(wurzel, text);
  if (!b)
    return;
  if (!b->isEnabled()) {
    ADD_FAILURE() << "the button \"" << text.toStdString() << "\" is disabled";
    return;
  }
  QTest::mouseClick(b, Qt::LeftButton);
}

namespace {

// Serves both the menu bar and popups. It reports nothing itself, so that each caller can say
// where the entry was missing.
QAction* Eintrag(const QList<QAction*>& eintraege, const QString& text) {
  for (QAction* a : eintraege)
    if (a->isVisible() && OhneKuerzel(a->text()) == text)
      return a;
  return nullptr;
}

// Clicks the entry in an open popup menu.
void KlickeEintrag(QMenu* menu, const QString& text) {
  QAction* a = Eintrag(menu->actions(), text);
  if (!a) {
    ADD_FAILURE() << "no entry \"" << text.toStdString() << "\" in the popup";
    // A popup left open would take the input meant for the test's next actions.
    menu->close();
    return;
  }
  if (!a->isEnabled()) {
    ADD_FAILURE() << "the entry \"" << text.toStdString() << "\" is disabled";
    menu->close();
    return;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
}

} // namespace

void Menue(QWidget* fenster, const QString& text, const QString& untermenue) {
  auto* leiste = fenster->findChild<QMenuBar*>();
  if (!leiste) {
    ADD_FAILURE() << "the window has no menu bar";
    return;
  }
  // With an `untermenue` of "Datei" and a `text` of "Beenden", the bar is searched for "Datei" and
  // the opened menu for "Beenden"; without one, `text` itself is looked up in the bar.
  const QString inDerLeiste = untermenue.isEmpty() ? text : untermenue;
  QAction* a = Eintrag(leiste->actions(), inDerLeiste);
  if (!a) {
    ADD_FAILURE() << "no menu entry \"" << inDerLeiste.toStdString() << "\"";
    return;
  }
  QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(a).center());
  if (untermenue.isEmpty())
    return;
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  // Compared with the clicked entry's own menu, so another popup that happens to be open is not
  // mistaken for it.
  if (!menu || menu != a->menu()) {
    ADD_FAILURE() << "the menu \"" << untermenue.toStdString() << "\" did not open";
    return;
  }
  KlickeEintrag(menu, text);
}

void Seite(QWidget* wurzel, const QString& text) {
  for (QTabBar* leiste : wurzel->findChildren<QTabBar*>()) {
    if (!leiste->isVisible())
      continue;
    for (int i = 0; i < leiste->count(); ++i)
      if (OhneKuerzel(leiste->tabText(i)) == text) {
        QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->tabRect(i).center());
        return;
      }
  }
  ADD_FAILURE() << "no page \"" << text.toStdString() << "\"";
}

void Doppelklick(QWidget* w, QPoint stelle) {
  QTest::mousePress(w, Qt::LeftButton, {}, stelle);
  QTest::mouseRelease(w, Qt::LeftButton, {}, stelle);
  QTest::mousePress(w, Qt::LeftButton, {}, stelle);
  QTest::mouseDClick(w, Qt::LeftButton, {}, stelle);
  QTest::mouseRelease(w, Qt::LeftButton, {}, stelle);
}

// Without a current row the first one is taken. The point is in viewport coordinates, so events
// using it go to viewport(), not to the list.
QPoint ZeileMitte(QAbstractItemView* liste) {
  QModelIndex index = liste->currentIndex();
  if (!index.isValid())
    index = liste->model()->index(0, 0);
  return liste->visualRect(index).center();
}

void Popup(QAbstractItemView* liste, const QString& eintrag) {
  const QPoint stelle = ZeileMitte(liste);
  QTest::mouseClick(liste->viewport(), Qt::RightButton, {}, stelle);
  // A click sent to a widget does not pass the window system, which turns the right button into
  // the context-menu event: that event follows, as the window system would send it.
  if (!QApplication::activePopupWidget()) {
    QContextMenuEvent kontext(QContextMenuEvent::Mouse, stelle, liste->viewport()->mapToGlobal(stelle));
    QApplication::sendEvent(liste->viewport(), &kontext);
  }
  // The popup is looked for after the events have returned, so the list has to open it without
  // waiting for its end.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) {
    ADD_FAILURE() << "no popup opened on the list";
    return;
  }
  KlickeEintrag(menu, eintrag);
}

} // namespace quendrel::test
