/*
 * Progress for work of unknown length. Start activates the rotor, and the first active one builds
 * the window in Aufbauen. Skip then counts a step, redraws at limited rates and lets events run,
 * so a click on the cancel button is handled between two steps of the caller's loop.
 */
#include "controls/progress/ql7_Rotor.h"

#include "controls/forms/KqvForm.h"

#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace quendrel::controls {

namespace {

// One window for all rotors and the number of rotors nested inside the first.
TqlxFortschrittArt& Rotoren() {
  // Created on first use; all rotors refer to this one object.
  static TqlxFortschrittArt art;
  return art;
}

const QColor BlockFarbe(0xC0, 0xDC, 0xC0);

} // namespace

void TqlxRotorProgessbar::Skip() {
  fSchritt = (fSchritt + 1) % 10;
  update();
}

void TqlxRotorProgessbar::qlxRender(QPainter& canvas, const QRect& aRect) {
  if (!SetWorldWindow(canvas, aRect, 0, 0, width(), height()))
    return;
  DrawRectangleInset(canvas, aRect, 0);
  // At a width of 337, a is 33: step 9 fills offsets 298 to 330.
  const int a = (aRect.width() - 2) / 10;
  if (a > 0 && aRect.height() > 2) {
    // Left + a * s + 1 up to Left + a * (s + 1) + 1, right edge exclusive: a pixels wide.
    canvas.fillRect(QRect(aRect.left() + a * fSchritt + 1, aRect.top() + 1, a, aRect.height() - 2), BlockFarbe);
  }
  AfterRender(canvas, aRect);
}

TqlxRotor::TqlxRotor(QObject* owner) : TqlxFortschritt(Rotoren(), owner) {}

QWidget* TqlxRotor::Fenster() {
  return Rotoren().fenster.data();
}

int TqlxRotor::Verschachtelung() {
  return Rotoren().verschachtelung;
}

base::TDateTime TqlxRotor::SkipDauer() const {
  return base::Jetzt() - m_letzterStep;
}

void TqlxRotor::Zuruecksetzen() {
  m_pause = false;
  // Zero makes the first drawn step move the block at once.
  m_letzteBewegung = 0;
}

void TqlxRotor::Aufbauen() {
  TqlxFortschrittFenster* fenster = NeuesFenster(true);
  m_lbCaption = fenster->NeuesLabel(14, m_captionLabel, Qt::blue);
  // Top margin 14 plus a gap of 5: a label 13 high puts this one at 32 and the bar at 50.
  m_lbZeit = fenster->NeuesLabel(m_lbCaption->height() + 19, QStringLiteral("Vorbereitung ..."), Qt::darkRed);
  m_bar = new TqlxRotorProgessbar(fenster->Panel());
  m_bar->setGeometry(14, m_lbCaption->height() + m_lbZeit->height() + 24, 337, 15);
  QPushButton* abbruch = NeuerAbbruchKnopf(m_bar->geometry().bottom() + 1 + 10);
  fenster->Zeigen(abbruch->geometry().bottom() + 1 + 9, true);
}

bool TqlxRotor::AbbruchFrage() {
  // Set before asking, because steps may arrive while the dialog runs its event loop. After a yes
  // it stays set until the next activation.
  m_pause = true;
  if (base::FrageJaNein(QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?")))
    return true;
  m_pause = false;
  return false;
}

void TqlxRotor::Start(const QString& aCaption, bool aAbbruchVisible) {
  m_startCaption = aCaption;
  FormCaption = m_captionLabel;
  m_anzahl = 0;
  SetActive(true);
  // The button is built in any case and only hidden here, so the window keeps the height for it.
  if (AbbruchKnopf())
    AbbruchKnopf()->setVisible(aAbbruchVisible);
}

void TqlxRotor::Skip(const QString&) {
  if (!Active() || m_pause)
    return;
  // Nested rotors keep counting; only the outermost window draws, once no rotor is nested.
  ++m_anzahl;
  const base::TDateTime jetzt = base::Jetzt();
  m_letzterStep = jetzt;
  if (!Zeichnet())
    return;
  const base::TDateTime verstrichen = jetzt - m_startZeit;
  // The count was raised above, so the divisor is at least 1: 4 steps in 10 s give 2.5 s.
  const base::TDateTime mittel = verstrichen / m_anzahl;
  if (jetzt - m_letzteAnzeige > EineSekunde && m_lbZeit) {
    m_letzteAnzeige = jetzt;
    m_lbZeit->setText(QStringLiteral("verstrichene Zeit = %1 ").arg(DauerAsZeitText(verstrichen)));
  }
  if (jetzt - m_letzteBewegung > 200 * EineMillisekunde && m_bar) {
    m_letzteBewegung = jetzt;
    m_bar->Skip();
    if (m_lbCaption)
      m_lbCaption->setText(QStringLiteral("%1 / %2 ").arg(m_anzahl).arg(base::ZeitAsSekunden(mittel)));
  }
  // Runs on every drawn step, even when neither time limit was reached.
  ProcessPendingEvents();
}

} // namespace quendrel::controls
