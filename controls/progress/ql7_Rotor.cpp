#include "controls/progress/ql7_Rotor.h"

#include "controls/forms/KqvForm.h"
#include "controls/progress/FortschrittFenster.h"

#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace quendrel::controls {

namespace {

QPointer<TqlxFortschrittFenster>& SharedFenster() {
  static QPointer<TqlxFortschrittFenster> fenster;
  return fenster;
}
int g_nesting = -1;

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
  const int a = (aRect.width() - 2) / 10;
  if (a > 0 && aRect.height() > 2) {
    // Left + a * s + 1 up to Left + a * (s + 1) + 1, right edge exclusive: a pixels wide.
    canvas.fillRect(QRect(aRect.left() + a * fSchritt + 1, aRect.top() + 1, a, aRect.height() - 2), BlockFarbe);
  }
  AfterRender(canvas, aRect);
}

TqlxRotor::TqlxRotor(QObject* owner) : QObject(owner) {}

TqlxRotor::~TqlxRotor() {
  SetActive(false);
}

QWidget* TqlxRotor::Fenster() {
  return SharedFenster().data();
}

int TqlxRotor::Verschachtelung() {
  return g_nesting;
}

base::TDateTime TqlxRotor::SkipDauer() const {
  return base::Jetzt() - m_letzterStep;
}

void TqlxRotor::SetActive(bool value) {
  if (value == m_active)
    return;
  if (value) {
    m_abbruch = false;
    m_pause = false;
    m_startZeit = base::Jetzt();
    m_letzterStep = 0;
    m_letzteAnzeige = 0;
    m_letzteBewegung = 0;
    if (g_nesting == -1)
      Aufbauen();
    ++g_nesting;
    m_active = true;
    ProcessPendingEvents();
  } else {
    m_active = false;
    if (g_nesting == 0) {
      TqlxFortschrittFenster::Schliessen(SharedFenster().data());
      SharedFenster() = nullptr;
    }
    --g_nesting;
  }
}

void TqlxRotor::Aufbauen() {
  auto* fenster = new TqlxFortschrittFenster(parent(), true);
  SharedFenster() = fenster;
  m_fenster = fenster;
  fenster->setWindowTitle(m_startCaption);
  m_lbCaption = fenster->NeuesLabel(14, m_captionLabel, Qt::blue);
  m_lbZeit = fenster->NeuesLabel(m_lbCaption->height() + 19, QStringLiteral("Vorbereitung ..."), Qt::darkRed);
  m_bar = new TqlxRotorProgessbar(fenster->Panel());
  m_bar->setGeometry(14, m_lbCaption->height() + m_lbZeit->height() + 24, 337, 15);
  m_bbAbbruch = fenster->NeuerAbbruchKnopf(m_bar->geometry().bottom() + 1 + 10);
  connect(m_bbAbbruch, &QPushButton::clicked, this, &TqlxRotor::AbbruchGeklickt);
  fenster->Zeigen(m_bbAbbruch->geometry().bottom() + 1 + 9, true);
}

void TqlxRotor::AbbruchGeklickt() {
  m_pause = true;
  if (base::FrageJaNein(QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?"))) {
    m_abbruch = true;
    if (m_bbAbbruch)
      m_bbAbbruch->setEnabled(false);
  } else {
    m_pause = false;
  }
}

void TqlxRotor::Start(const QString& aCaption, bool aAbbruchVisible) {
  m_startCaption = aCaption;
  FormCaption = m_captionLabel;
  m_anzahl = 0;
  SetActive(true);
  if (m_bbAbbruch)
    m_bbAbbruch->setVisible(aAbbruchVisible);
}

void TqlxRotor::Skip(const QString&) {
  if (!m_active || m_pause)
    return;
  // Nested rotors keep counting; only the outermost window draws, once no rotor is nested.
  ++m_anzahl;
  const base::TDateTime jetzt = base::Jetzt();
  m_letzterStep = jetzt;
  if (g_nesting != 0 || !m_fenster)
    return;
  const base::TDateTime verstrichen = jetzt - m_startZeit;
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
  ProcessPendingEvents();
}

void TqlxRotor::Stop(bool mitMeldung) {
  if (mitMeldung) {
    QWidget* fenster = Fenster();
    if (!fenster || !fenster->isVisible())
      base::Ui().Beep();
    base::InfoMeldung(m_startCaption + QStringLiteral(" nach ") + GetVerstricheneZeitAsString() +
                      (m_abbruch ? QStringLiteral(" abgebrochen.") : QStringLiteral(" beendet.")));
  }
  SetActive(false);
}

QString TqlxRotor::GetVerstricheneZeitAsString() const {
  return DauerAsZeitText(base::Jetzt() - m_startZeit);
}

} // namespace quendrel::controls
