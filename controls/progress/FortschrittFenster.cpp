/*
 * Shows a fixed-width progress window while work runs and reports the elapsed time when it stops.
 * Activating a component resets it and, if no other component of the same m_art is active, builds
 * the shared window; nested ones only raise the counter there. That counter is -1 when idle and 0
 * with one active component, and whichever component stops last closes the window.
 */
#include "controls/progress/FortschrittFenster.h"

#include "controls/forms/KqvForm.h"

#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace quendrel::controls {

namespace {

// A non-window owner yields null, so the progress window then has no parent widget.
QWidget* FensterVon(QObject* owner) {
  auto* widget = qobject_cast<QWidget*>(owner);
  return widget && widget->isWindow() ? widget : nullptr;
}

} // namespace

TqlxFortschrittFenster::TqlxFortschrittFenster(QObject* owner, bool rahmen)
    : QWidget(FensterVon(owner),
              rahmen ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint : Qt::Dialog | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFixedWidth(364);
  m_panel = new QFrame(this);
  m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

QLabel* TqlxFortschrittFenster::NeuesLabel(int top, const QString& text, const QColor& farbe) {
  auto* label = new QLabel(text, m_panel);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, farbe);
  label->setPalette(palette);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  // Larger fonts stretch the label beyond the minimum height of 13, so text isn't clipped.
  label->setGeometry(14, top, 337, std::max(13, label->fontMetrics().height()));
  return label;
}

QPushButton* TqlxFortschrittFenster::NeuerAbbruchKnopf(int top) {
  auto* button = new QPushButton(QStringLiteral("Abbruch"), m_panel);
  button->setGeometry(145, top, 75, 25);
  return button;
}

void TqlxFortschrittFenster::Zeigen(int clientHoehe, bool modal) {
  setFixedHeight(clientHoehe);
  m_panel->setGeometry(0, 0, width(), clientHoehe);
  QRect bezug;
  if (QWidget* main = MainForm(); main && main->isVisible())
    bezug = main->geometry();
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    bezug = screen->availableGeometry();
  if (bezug.isValid())
    move(bezug.center() - QPoint(width() / 2, clientHoehe / 2));
  if (modal) {
    // Must be read before show(), which can change the active window; Schliessen reactivates it.
    // Non-modal windows leave it unset.
    m_vorher = QApplication::activeWindow();
    setWindowModality(Qt::ApplicationModal);
  }
  show();
}

void TqlxFortschrittFenster::Schliessen(TqlxFortschrittFenster* fenster) {
  if (!fenster)
    return;
  // Copied out because the member dies with the window; the QPointer turns null if that earlier
  // window is destroyed meanwhile.
  QPointer<QWidget> vorher = fenster->m_vorher;
  fenster->hide();
  delete fenster;
  if (vorher)
    vorher->activateWindow();
}

// Refuses the user's attempts to close the window; Schliessen still works because it hides and
// deletes instead of calling close().
void TqlxFortschrittFenster::closeEvent(QCloseEvent* event) {
  event->ignore();
}

TqlxFortschritt::TqlxFortschritt(TqlxFortschrittArt& art, QObject* owner) : QObject(owner), m_art(art) {}

TqlxFortschritt::~TqlxFortschritt() {
  // Gives back the nesting level if still active, so m_art must still exist here.
  SetActive(false);
}

void TqlxFortschritt::SetActive(bool value) {
  if (value == m_active)
    return;
  if (value) {
    m_abbruch = false;
    m_startZeit = base::Jetzt();
    m_letzterStep = 0;
    m_letzteAnzeige = 0;
    Zuruecksetzen();
    if (m_art.verschachtelung == -1)
      Aufbauen();
    // Raised only after Aufbauen, so Zeichnet() is still false while the window is being built.
    ++m_art.verschachtelung;
    m_active = true;
    ProcessPendingEvents();
  } else {
    m_active = false;
    if (m_art.verschachtelung == 0) {
      // The window may have been built by a component that has already stopped.
      TqlxFortschrittFenster::Schliessen(m_art.fenster.data());
      m_art.fenster = nullptr;
    }
    --m_art.verschachtelung;
  }
}

TqlxFortschrittFenster* TqlxFortschritt::NeuesFenster(bool rahmen) {
  auto* fenster = new TqlxFortschrittFenster(parent(), rahmen);
  m_art.fenster = fenster;
  m_fenster = fenster;
  fenster->setWindowTitle(m_startCaption);
  return fenster;
}

// Needs NeuesFenster first, as m_fenster is dereferenced. A confirmed click only sets m_abbruch
// and disables the button; it does not stop the component.
QPushButton* TqlxFortschritt::NeuerAbbruchKnopf(int top) {
  m_bbAbbruch = m_fenster->NeuerAbbruchKnopf(top);
  connect(m_bbAbbruch, &QPushButton::clicked, this, [this] {
    if (!AbbruchFrage())
      return;
    m_abbruch = true;
    if (m_bbAbbruch)
      m_bbAbbruch->setEnabled(false);
  });
  return m_bbAbbruch;
}

QPushButton* TqlxFortschritt::AbbruchKnopf() const {
  return m_bbAbbruch.data();
}

bool TqlxFortschritt::Zeichnet() const {
  return m_active && m_art.verschachtelung == 0 && m_fenster;
}

void TqlxFortschritt::Stop(bool mitMeldung) {
  if (mitMeldung) {
    // The message comes before SetActive(false), so the window is still up behind it; the beep
    // sounds only when none is visible.
    QWidget* fenster = m_art.fenster.data();
    if (!fenster || !fenster->isVisible())
      base::Ui().Beep();
    base::InfoMeldung(m_startCaption + QStringLiteral(" nach ") + GetVerstricheneZeitAsString() +
                      (m_abbruch ? QStringLiteral(" abgebrochen.") : QStringLiteral(" beendet.")));
  }
  SetActive(false);
}

QString TqlxFortschritt::GetVerstricheneZeitAsString() const {
  return DauerAsZeitText(base::Jetzt() - m_startZeit);
}

QString DauerAsZeitText(base::TDateTime dauer) {
  // Durations are in days, hence 86400000 ms per day; negative ones count as 0. Example: 3661500
  // ms gives 3661 s, shown as 01:01:01. Hours don't wrap at 24.
  const long long ms = dauer > 0 ? std::llround(dauer * 86400000.0) : 0;
  const long long s = ms / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600, 2, 10, QLatin1Char('0'))
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace quendrel::controls
