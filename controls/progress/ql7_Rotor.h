#pragma once

// Progress for work without a known number of steps: a block that moves along a bar, the step
// count with the mean time per step, the elapsed time, and a cancel button. The rotors of the
// program share one window, as the tachos do (ql7_Tacho.h), with a nesting count of their own.
// While the cancel question is open, steps are not counted.

#include "controls/canvas/ql7_Canvas.h"
#include "controls/progress/FortschrittFenster.h"

#include "base/core/DateTime.h"

#include <QPointer>

class QLabel;

namespace quendrel::controls {

// A block of a tenth of the width that moves one step right per Skip and starts over at the
// left after ten steps.
class TqlxRotorProgessbar : public TqlxCanvas {
  Q_OBJECT
public:
  using TqlxCanvas::TqlxCanvas;

  void Skip();
  int Schritt() const { return fSchritt; }

protected:
  void qlxRender(QPainter& canvas, const QRect& aRect) override;

private:
  int fSchritt = 0; // 0..9
};

class TqlxRotor : public TqlxFortschritt {
  Q_OBJECT
public:
  explicit TqlxRotor(QObject* owner = nullptr);

  QString FormCaption;
  bool AbbruchVisible = true;

  // Time since the last counted step.
  base::TDateTime SkipDauer() const;
  // Steps counted since the start.
  int SkipAnzahl() const { return m_anzahl; }

  void Start(const QString& aCaption, bool aAbbruchVisible);
  // One step; the text is not shown.
  void Skip(const QString& aCaption = QString());

  // The shared window, or nullptr while no rotor is active.
  static QWidget* Fenster();
  static int Verschachtelung();
  // The moving bar while this rotor's window exists.
  TqlxRotorProgessbar* Balken() const { return m_bar.data(); }

protected:
  void Zuruecksetzen() override;
  void Aufbauen() override;
  // Steps are not counted while the question is open, nor after the user agreed.
  bool AbbruchFrage() override;

private:
  bool m_pause = false;
  int m_anzahl = 0;
  QString m_captionLabel;
  base::TDateTime m_letzteBewegung = 0;

  QPointer<QLabel> m_lbCaption;
  QPointer<QLabel> m_lbZeit;
  QPointer<TqlxRotorProgessbar> m_bar;
};

} // namespace quendrel::controls
