#pragma once

// What the tacho and the rotor windows share: a window the user cannot close, its panel and
// labels, centring on the main window, and the time texts.

#include "base/core/DateTime.h"

#include <QColor>
#include <QPointer>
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

// A duration as "hh:nn:ss" (hours counted on beyond a day); negative durations give 00:00:00.
QString DauerAsZeitText(base::TDateTime dauer);

// Durations compared in days.
constexpr base::TDateTime EineSekunde = 1.0 / 86400;
constexpr base::TDateTime EineMillisekunde = EineSekunde / 1000;

} // namespace quendrel::controls
