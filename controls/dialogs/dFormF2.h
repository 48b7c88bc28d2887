#pragma once

// The base OK/Cancel dialog. Its OK action "Speichern" is bound to F2 (Enter moves between the
// fields), its Cancel action is "Abbruch"; neither button is the default or the escape button,
// so no other key ends the dialog with OK. It fits itself into the work area and keeps its
// position between runs. Descendants put their controls into pa_Client.

#include "controls/forms/KqvForm.h"

class QAction;
class QPushButton;
class QVBoxLayout;

namespace quendrel::controls {

class TqlxParameter;

class Td_FormF2 : public TKqvForm {
  Q_OBJECT
public:
  explicit Td_FormF2(QWidget* parent = nullptr);
  ~Td_FormF2() override;

  // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
  virtual int ShowModal() { return exec(); }
  // A self-test hook; true in the base.
  virtual bool UnitTest() { return true; }

  QWidget* pa_Client;      // the area above the buttons, with a vertical layout
  QWidget* pa_button;      // bottom, 30 high
  QWidget* pa_ButtonRight; // inside pa_button, right, 168 wide
  QPushButton* bb_OK;
  QPushButton* bb_Cancel;
  QAction* ax_OK;     // "Speichern", F2
  QAction* ax_Cancel; // "Abbruch"
  TqlxParameter* PAR; // only the window position is saved

protected:
  // Fits into the work area, loads PAR (the saved position) and fits again.
  virtual void KqvFormAfterCreate();

  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  bool bAufbau = false; // true while being built; descendants clear it when loaded
  QVBoxLayout* ClientLayout() const { return m_clientLayout; }

private:
  QVBoxLayout* m_clientLayout;
  bool m_zentriert = false;
};

} // namespace quendrel::controls
