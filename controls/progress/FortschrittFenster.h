#pragma once

// What the tacho and the rotor share: a window the user cannot close, its panel and labels,
// centring on the main window, the time texts, and TqlxFortschritt, the component that counts
// its nesting per kind and builds and closes the window it shares with the nested ones.

#include "base/core/DateTime.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace quendrel::controls {

// Closing by the user is refused; the owning component deletes the window.
class TqlxFortschrittFenster : public QWidget {
  Q_OBJECT
public:
  // Owner: `owner` when it is a window, else none. `rahmen` false gives a window without border.
  TqlxFortschrittFenster(QObject* owner, bool rahmen);

  QFrame* Panel() const { return m_panel; }
  // A centred bold label of 337 pixels at (14, top), at least 13 high.
  QLabel* NeuesLabel(int top, const QString& text, const QColor& farbe);
  QPushButton* NeuerAbbruchKnopf(int top);
  // Sets the client height, centres the window on the main window (or the screen) and shows it.
  // Application-modal when `modal`: every other window of the program is blocked meanwhile.
  void Zeigen(int clientHoehe, bool modal);
  // Hides and deletes the window; gives the window active before it the focus again.
  static void Schliessen(TqlxFortschrittFenster* fenster);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  QFrame* m_panel;
  QPointer<QWidget> m_vorher;
};

// The window of one kind of progress component and how many of them are nested inside the first:
// -1 while none is active, 0 with one, 1 with one nested inside it, ...
struct TqlxFortschrittArt {
  QPointer<TqlxFortschrittFenster> fenster;
  int verschachtelung = -1;
};

// The active state, the cancel flag, the start time and the shared window of a progress component.
// The first component of a kind to become active builds the window; components activated while it
// is active open none of their own. The last one to stop closes the window, whichever built it.
class TqlxFortschritt : public QObject {
  Q_OBJECT
public:
  // An active component is deactivated.
  ~TqlxFortschritt() override;

  bool Active() const { return m_active; }
  // Activating an active or deactivating an inactive component does nothing; only a change counts,
  // so a second deactivation does not lower the shared count again.
  void SetActive(bool value);
  bool Abbruch() const { return m_abbruch; }
  void SetAbbruch(bool value) { m_abbruch = value; }

  // With mitMeldung an information box tells how long the work took and whether it was
  // cancelled (a beep first when the window is not visible); then deactivates.
  void Stop(bool mitMeldung);
  QString GetVerstricheneZeitAsString() const;

protected:
  TqlxFortschritt(TqlxFortschrittArt& art, QObject* owner);

  // Called on every activation before the window is built: resets the kind's own state.
  virtual void Zuruecksetzen() {}
  // Called when this component is the first of its kind to become active: builds the window
  // with NeuesFenster, fills and shows it.
  virtual void Aufbauen() = 0;
  // Asks whether to cancel; true when the user agreed.
  virtual bool AbbruchFrage() = 0;

  // A new shared window titled with the start caption; this component is its builder.
  TqlxFortschrittFenster* NeuesFenster(bool rahmen);
  // The window's cancel button: a click asks AbbruchFrage and on consent sets the cancel flag and
  // greys the button.
  QPushButton* NeuerAbbruchKnopf(int top);
  // True while this component is active, built the window and no other is nested in it.
  bool Zeichnet() const;
  TqlxFortschrittFenster* EigenesFenster() const { return m_fenster.data(); }
  QPushButton* AbbruchKnopf() const;

  QString m_startCaption;
  // Reset on every activation: the start, the last counted step, the last time the times were shown.
  base::TDateTime m_startZeit = 0;
  base::TDateTime m_letzterStep = 0;
  base::TDateTime m_letzteAnzeige = 0;

private:
  TqlxFortschrittArt& m_art;
  bool m_active = false;
  bool m_abbruch = false;
  // Set only for the component that built the window.
  QPointer<TqlxFortschrittFenster> m_fenster;
  QPointer<QPushButton> m_bbAbbruch;
};

// A duration as "hh:nn:ss" (hours counted on beyond a day); negative durations give 00:00:00.
QString DauerAsZeitText(base::TDateTime dauer);

// Durations compared in days.
constexpr base::TDateTime EineSekunde = 1.0 / 86400;
constexpr base::TDateTime EineMillisekunde = EineSekunde / 1000;

} // namespace quendrel::controls
