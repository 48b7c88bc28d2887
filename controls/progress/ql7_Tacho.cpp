/*
 * Shows progress against a maximum, or a running bar for plain waiting. Start, Restart and
 * WartenEin store the settings and then activate the tacho; the first active one builds its
 * controls from those settings in Aufbauen. StepIt advances the position and, where this tacho may
 * draw, updates bar, label and times before it lets events run. BalkenAnpassen is where position,
 * maximum and m_marquee are turned into the state of the bar.
 */
#include "controls/progress/ql7_Tacho.h"

#include "controls/forms/KqvForm.h"

#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace quendrel::controls {

namespace {

const QString BitteWartenPunkte = QStringLiteral("Bitte warten...");

// One window for all tachos and the number of tachos nested inside the first.
TqlxFortschrittArt& Tachos() {
  // Created on first use; the nesting count in it spans all tachos, separately from the rotors.
  static TqlxFortschrittArt art;
  return art;
}

} // namespace

TqlxTacho::TqlxTacho(QObject* owner) : TqlxFortschritt(Tachos(), owner) {}

QWidget* TqlxTacho::Fenster() {
  return Tachos().fenster.data();
}

int TqlxTacho::Verschachtelung() {
  return Tachos().verschachtelung;
}

QProgressBar* TqlxTacho::ProgressBar() const {
  return m_bar.data();
}

base::TDateTime TqlxTacho::StepDauer() const {
  // Measured from the last refresh of the time labels, not from the last step, which is
  // m_letzterStep.
  return base::Jetzt() - m_letzteAnzeige;
}

void TqlxTacho::SetCaption(const QString& value) {
  if (value == m_caption)
    return;
  m_caption = value;
  if (Active() && m_lbCaption) {
    // The text lasts until the next drawn step, when StepIt writes the count over it.
    m_lbCaption->setText(value);
    ProcessPendingEvents();
  }
}

void TqlxTacho::SetOptions(TqlxTachoOptions value) {
  // The controls are built from the options once, so a change while active would not match the
  // window.
  if (!Active())
    m_options = value;
}

void TqlxTacho::SetInterval(unsigned value) {
  m_interval = value;
  if (Active() && m_timer)
    m_timer->setInterval(int(value));
}

void TqlxTacho::SetMax(int value) {
  m_max = value;
  if (Active() && m_bar) {
    // Before activation only the number is stored: Aufbauen clears m_marquee, so a running bar
    // needs SetMax(0) after the window exists.
    m_marquee = value == 0;
    BalkenAnpassen();
  }
}

void TqlxTacho::SetPosition(int value) {
  m_position = value;
  // The position is kept even when nothing is drawn; the next drawn step shows it.
  if (Zeichnet() && !m_marquee)
    BalkenAnpassen();
}

void TqlxTacho::SetProgressbarStyle(TProgressBarStyle value) {
  if (!m_bar)
    return;
  m_marquee = value == TProgressBarStyle::pbstMarquee;
  BalkenAnpassen();
}

void TqlxTacho::SetFormCaption(const QString& value) {
  // While tachos are nested, neither the title nor the stored text changes, not even for the
  // outermost one.
  if (Verschachtelung() > 0)
    return;
  m_formCaption = value;
  if (Active() && EigenesFenster())
    EigenesFenster()->setWindowTitle(value);
}

void TqlxTacho::BalkenAnpassen() {
  if (!m_bar)
    return;
  if (m_marquee) {
    m_bar->setRange(0, 0);
    return;
  }
  // Qt shows a range of 0..0 as a running bar; a maximum of 0 here means an empty normal bar.
  const int maximum = std::max(m_max, 1);
  // The range comes first because QProgressBar ignores a value outside it. Position 12 of 10 is
  // shown as 10.
  m_bar->setRange(0, maximum);
  m_bar->setValue(std::clamp(m_position, 0, maximum));
}

void TqlxTacho::Zuruecksetzen() {
  // The elapsed time in StepIt counts from here; Restart moves this time without touching
  // m_startZeit.
  m_restartZeit = m_startZeit;
}

void TqlxTacho::Aufbauen() {
  TqlxFortschrittFenster* fenster = NeuesFenster(m_style != TFormBorderStyle::bsNone);
  m_marquee = false;

  // The top of the next control; it grows with each optional row. With labels 13 high the time
  // rows stand at 32 and 50 and the bar at 73; without any labels the bar stays at 14.
  int zeile = 14;
  if (m_options & TqlxTachoOption::doLabel) {
    m_lbCaption = fenster->NeuesLabel(14, m_caption, Qt::blue);
    zeile = m_lbCaption->height() + 19;
  }
  if (m_options & TqlxTachoOption::doZeit) {
    const QString vorbereitung = QStringLiteral("Vorbereitung ...");
    m_lbZeit1 = fenster->NeuesLabel(zeile, vorbereitung, Qt::darkRed);
    m_lbZeit2 = fenster->NeuesLabel(m_lbZeit1->geometry().bottom() + 1 + 5, vorbereitung, Qt::darkGreen);
    zeile = m_lbZeit2->geometry().bottom() + 1 + 10;
  }
  m_bar = new QProgressBar(fenster->Panel());
  m_bar->setGeometry(14, zeile, 337, 15);
  m_bar->setTextVisible(false);
  BalkenAnpassen();
  // The client height without a cancel button: 14 + 15 + 14 = 43 for a bar alone. With the button,
  // its lower edge plus 9 counts instead.
  int unten = m_bar->geometry().bottom() + 1 + 14;
  if (m_options & TqlxTachoOption::doCancel) {
    unten = NeuerAbbruchKnopf(m_bar->geometry().bottom() + 1 + 10)->geometry().bottom() + 1 + 9;
  }
  if (m_options & TqlxTachoOption::doAutomatic) {
    // As a child of the window the timer is deleted with it, and m_timer becomes null.
    m_timer = new QTimer(fenster);
    m_timer->setInterval(int(m_interval));
    // Moves the bar without any StepIt and leaves m_position alone. After the maximum it starts
    // over: 100 is followed by 0.
    connect(m_timer, &QTimer::timeout, this, [this] {
      if (!m_bar)
        return;
      const int v = m_bar->value() + 1;
      m_bar->setValue(v > m_bar->maximum() ? m_bar->minimum() : v);
    });
    m_timer->start();
  }
  fenster->Zeigen(unten, bool(m_options & TqlxTachoOption::doModal));
}

bool TqlxTacho::AbbruchFrage() {
  // Unlike the rotor, a tacho goes on counting steps that arrive while this question is open.
  return base::MeldungsDialogKurz(QStringLiteral("Soll die Verarbeitung wirklich abgebrochen werden ?"),
                                  base::MsgKind::Question, base::MsgButtons::YesNo,
                                  base::MsgResult::Yes) == base::MsgResult::Yes;
}

void TqlxTacho::Start(const QString& aCaption, int aMax, bool aAbbruchVisible) {
  m_startCaption = aCaption;
  SetFormCaption(m_caption);
  m_style = TFormBorderStyle::bsDialog;
  TqlxTachoOptions options{TqlxTachoOption::doLabel, TqlxTachoOption::doModal, TqlxTachoOption::doSmooth,
                           TqlxTachoOption::doZeit};
  if (aAbbruchVisible)
    options |= TqlxTachoOption::doCancel;
  // Options, position and maximum must be set before SetActive, since Aufbauen reads them while
  // building. On a tacho already active the options are ignored, but position and maximum still
  // take effect.
  SetOptions(options);
  SetPosition(0);
  SetMax(aMax);
  SetActive(true);
}

void TqlxTacho::Start(int aMax, bool aAbbruchVisible) {
  Start(BitteWartenPunkte, aMax, aAbbruchVisible);
}

void TqlxTacho::Start(bool aAbbruchVisible) {
  Start(BitteWartenPunkte, 0, aAbbruchVisible);
}

void TqlxTacho::Restart(const QString& aCaption, int aMax) {
  SetFormCaption(aCaption);
  m_style = TFormBorderStyle::bsDialog;
  SetPosition(0);
  SetMax(aMax);
  m_restartZeit = base::Jetzt();
  // An inactive tacho builds its window now, and Zuruecksetzen sets m_restartZeit again. On an
  // active one the button, greyed by an earlier cancel, can be clicked once more.
  if (!Active())
    SetActive(true);
  else if (AbbruchKnopf())
    AbbruchKnopf()->setEnabled(true);
}

void TqlxTacho::Restart(int aMax) {
  Restart(BitteWartenPunkte, aMax);
}

void TqlxTacho::StepIt(int Delta) {
  if (!Active())
    return;
  // A nested tacho and the one it is nested in keep counting; only the drawing waits.
  m_position += Delta;
  m_letzterStep = base::Jetzt();
  if (!Zeichnet())
    return;
  if (!m_marquee)
    BalkenAnpassen();
  // Without a known total the running bar shows that the work goes on; a count of steps, a
  // percentage or a remaining time would say nothing true.
  const bool ohneMax = m_max <= 0;
  if ((m_options & TqlxTachoOption::doLabel) && m_lbCaption) {
    // The cast avoids integer division: 3 of 8 gives 37.5. Past the maximum the figure goes above
    // 100, while the bar stops at its end.
    const double prozent = ohneMax ? 0 : double(m_position) / m_max * 100;
    m_lbCaption->setText(ohneMax ? QString()
                                 : QStringLiteral("%1 / %2 = %3 %").arg(m_position).arg(m_max).arg(base::FormatFixed(prozent, 2, true)));
  }
  if ((m_options & TqlxTachoOption::doZeit) && m_lbZeit1 && m_lbZeit2) {
    const base::TDateTime jetzt = base::Jetzt();
    const base::TDateTime verstrichen = jetzt - m_restartZeit;
    // 20 of 100 steps in 10 s make 0.5 s per step, so 40 s remain. At position 0 or below, the
    // whole elapsed time stands for one step, which avoids a division by zero.
    const base::TDateTime proSchritt = m_position > 0 ? verstrichen / m_position : verstrichen;
    // Past the maximum the estimate would turn negative.
    const base::TDateTime verbleibend = std::max<base::TDateTime>(0, (m_max - m_position) * proSchritt);
    // Only the times are held to one refresh per second; the step label changes with each drawn
    // step.
    if (jetzt - m_letzteAnzeige > EineSekunde) {
      m_letzteAnzeige = jetzt;
      m_lbZeit1->setText(ohneMax ? QString() : QStringLiteral("verbleibende Zeit = %1 ").arg(DauerAsZeitText(verbleibend)));
      m_lbZeit2->setText(QStringLiteral("verstrichene Zeit = %1 ").arg(DauerAsZeitText(verstrichen)));
    }
  }
  EigenesFenster()->raise();
  // Comes last because handlers run inside this call and may change this tacho's state.
  ProcessPendingEvents();
}

void TqlxTacho::Skip() {
  StepIt(1);
}

void TqlxTacho::Skip(const QString& aCaption) {
  // While tachos are nested the text is dropped, but the step still counts.
  SetFormCaption(aCaption);
  StepIt(1);
}

void TqlxTacho::WartenEin(const QString& aCaption) {
  m_startCaption = aCaption.isEmpty() ? QStringLiteral("Bitte warten ...") : aCaption;
  SetFormCaption(m_caption);
  m_style = TFormBorderStyle::bsDialog;
  SetOptions(TqlxTachoOptions{TqlxTachoOption::doModal, TqlxTachoOption::doSmooth, TqlxTachoOption::doAutomatic});
  SetActive(true);
  // Must follow SetActive: before it there is no bar to set, and Aufbauen would clear m_marquee
  // again. A nested tacho has no bar, so nothing happens there.
  SetProgressbarStyle(TProgressBarStyle::pbstMarquee);
}

void TqlxTacho::WartenAus() {
  // The window stays open while another tacho is still active.
  SetActive(false);
}

} // namespace quendrel::controls
