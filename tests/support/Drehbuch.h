#pragma once

// What widget tests use to work the way a user does: a script of steps
// for the modal dialogs that a click opens, and the controls found by their German text and
// pressed with QTest clicks and keys.

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QString>

#include <deque>
#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace quendrel::test {

// A script of steps, each run once a modal window of its class is the active one. The next step
// is looked for before a step runs, so a step that opens a nested dialog (and waits in it) is
// followed into that dialog. Steps still waiting after the limit fail the test and close what is
// open, so the test never hangs. Its timers end with it.
class Drehbuch : public QObject {
public:
  void Dann(const char* klasse, std::function<void(QWidget*)> tun) { m_schritte.push_back({klasse, std::move(tun)}); }
  void Starten();
  bool Fertig() const { return m_schritte.empty(); }

private:
  struct Schritt {
    const char* klasse;
    std::function<void(QWidget*)> tun;
  };
  void weiter();
  std::deque<Schritt> m_schritte;
  QElapsedTimer m_uhr;
};

// Focuses the widget and types the text.
void Tippe(QWidget* w, const QString& text);

// The visible button below `wurzel` whose text, without the mnemonic "&", is `text`; nullptr
// (and a failure of the test) when there is none.
QAbstractButton* Knopf(QWidget* wurzel, const QString& text);
// Clicks that button when it is there and enabled; a failure of the test otherwise.
void Klicke(QWidget* wurzel, const QString& text);
// Clicks the entry of the window's main menu with that text: one in the menu bar directly, or
// `untermenue`'s entry after opening that menu from the bar.
void Menue(QWidget* fenster, const QString& text, const QString& untermenue = QString());
// Clicks the tab with that caption below `wurzel`.
void Seite(QWidget* wurzel, const QString& text);
// Right-clicks the list's current row and clicks the entry of the popup that opens.
void Popup(QAbstractItemView* liste, const QString& eintrag);
// A double click at `stelle` with the events a window system sends for one: press, release,
// press, double click, release (QTest's own double click sends the double click alone).
void Doppelklick(QWidget* w, QPoint stelle);
// The centre of the list's current row in its viewport.
QPoint ZeileMitte(QAbstractItemView* liste);

} // namespace quendrel::test
