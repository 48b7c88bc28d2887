#pragma once

// Progress window for work with a known number of steps: a bar, a label of position, maximum and
// percentage, the remaining and elapsed time, an optional cancel button; or a plain wait window
// with a running bar. All tachos of the program share one window: a tacho started while another
// is active opens none of its own and draws nothing until the inner one has stopped. Each step
// lets pending events run, so the window is painted and its cancel button works; the caller asks
// Abbruch() and ends its loop. Times come from base::Jetzt(), so tests fix them with a clock.

#include "controls/progress/FortschrittFenster.h"

#include "base/core/DateTime.h"

#include <QFlags>
#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;

namespace quendrel::controls {

enum class TqlxTachoOption {
  doCancel = 0x01,
  doLabel = 0x02,
  doModal = 0x04,
  doSmooth = 0x08,
  doAutomatic = 0x10,
  doZeit = 0x20,
};
Q_DECLARE_FLAGS(TqlxTachoOptions, TqlxTachoOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TqlxTachoOptions)

enum class TFormBorderStyle { bsNone, bsDialog };
enum class TProgressBarStyle { pbstNormal, pbstMarquee };

class TqlxTacho : public TqlxFortschritt {
  Q_OBJECT
public:
  explicit TqlxTacho(QObject* owner = nullptr);

  QString Caption() const { return m_caption; }
  void SetCaption(const QString& value);
  TqlxTachoOptions Options() const { return m_options; }
  // Ignored while active.
  void SetOptions(TqlxTachoOptions value);
  unsigned Interval() const { return m_interval; }
  void SetInterval(unsigned value);
  int Max() const { return m_max; }
  // While shown, 0 turns the bar into a running bar and any other value back into a normal one.
  void SetMax(int value);
  int Position() const { return m_position; }
  void SetPosition(int value);
  TFormBorderStyle Style() const { return m_style; }
  void SetStyle(TFormBorderStyle value) { m_style = value; }
  // Sets the style of the bar while it exists; not stored.
  void SetProgressbarStyle(TProgressBarStyle value);
  QString FormCaption() const { return m_formCaption; }
  // Ignored while a tacho is nested; the window title while active.
  void SetFormCaption(const QString& value);

  bool Cancel() const { return Abbruch(); }
  bool AbbruchVisible = true;
  // The bar while this tacho's window exists.
  QProgressBar* ProgressBar() const;
  // Time since the times were last shown.
  base::TDateTime StepDauer() const;

  void Start(const QString& aCaption, int aMax, bool aAbbruchVisible);
  void Start(int aMax, bool aAbbruchVisible);
  void Start(bool aAbbruchVisible);
  // Starts counting anew under another title; the cancel flag is kept.
  void Restart(const QString& aCaption, int aMax);
  void Restart(int aMax);
  void StepIt(int Delta);
  void Skip();
  void Skip(const QString& aCaption);
  void WartenEin(const QString& aCaption);
  void WartenAus();

  // The shared window, or nullptr while no tacho is active.
  static QWidget* Fenster();
  // -1 while no tacho is active, 0 with one, 1 with one nested inside it, ...
  static int Verschachtelung();

protected:
  void Zuruecksetzen() override;
  void Aufbauen() override;
  bool AbbruchFrage() override;

private:
  void BalkenAnpassen();

  QString m_caption;
  TqlxTachoOptions m_options{TqlxTachoOption::doCancel, TqlxTachoOption::doLabel, TqlxTachoOption::doModal,
                             TqlxTachoOption::doSmooth, TqlxTachoOption::doZeit};
  unsigned m_interval = 1000;
  int m_max = 100;
  int m_position = 0;
  TFormBorderStyle m_style = TFormBorderStyle::bsNone;
  QString m_formCaption;
  bool m_marquee = false;

  base::TDateTime m_restartZeit = 0;

  // The window's controls, set only for the tacho that built the window.
  QPointer<QLabel> m_lbCaption;
  QPointer<QLabel> m_lbZeit1;
  QPointer<QLabel> m_lbZeit2;
  QPointer<QProgressBar> m_bar;
  QPointer<QTimer> m_timer;
};

} // namespace quendrel::controls
