#pragma once

// Progress for work without a known number of steps: a block that moves along a bar, the step
// count with the mean time per step, the elapsed time, and a cancel button. The rotors of the
// program share one window, as the tachos do (ql7_Tacho.h), with a nesting count of their own.
// While the cancel question is open, steps are not counted.

#include "controls/canvas/ql7_Canvas.h"

#include "base/core/DateTime.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QPushButton;

namespace quendrel::controls {

class TqlxFortschrittFenster;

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

class TqlxRotor : public QObject {
  Q_OBJECT
public:
  explicit TqlxRotor(QObject* owner = nullptr);
  ~TqlxRotor() override;

  QString FormCaption;
  bool AbbruchVisible = true;

  bool Active() const { return m_active; }
  // Activating an active or deactivating an inactive rotor does nothing.
  void SetActive(bool value);
  bool Abbruch() const { return m_abbruch; }
  void SetAbbruch(bool value) { m_abbruch = value; }
  // Time since the last counted step.
  base::TDateTime SkipDauer() const;
  // Steps counted since the start.
  int SkipAnzahl() const { return m_anzahl; }

  void Start(const QString& aCaption, bool aAbbruchVisible);
  // One step; the text is not shown.
  void Skip(const QString& aCaption = QString());
  // As TqlxTacho::Stop.
  void Stop(bool mitMeldung);
  QString GetVerstricheneZeitAsString() const;

  // The shared window, or nullptr while no rotor is active.
  static QWidget* Fenster();
  static int Verschachtelung();
  // The moving bar while this rotor's window exists.
  TqlxRotorProgessbar* Balken() const { return m_bar.data(); }

private:
  void Aufbauen();
  void AbbruchGeklickt();

  bool m_active = false;
  bool m_abbruch = false;
  bool m_pause = false;
  int m_anzahl = 0;
  QString m_captionLabel;
  QString m_startCaption;
  base::TDateTime m_startZeit = 0;
  base::TDateTime m_letzterStep = 0;
  base::TDateTime m_letzteAnzeige = 0;
  base::TDateTime m_letzteBewegung = 0;

  QPointer<TqlxFortschrittFenster> m_fenster;
  QPointer<QLabel> m_lbCaption;
  QPointer<QLabel> m_lbZeit;
  QPointer<QPushButton> m_bbAbbruch;
  QPointer<TqlxRotorProgessbar> m_bar;
};

} // namespace quendrel::controls
