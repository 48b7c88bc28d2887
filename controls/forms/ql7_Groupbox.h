#pragma once

// A group box whose caption is a check box that enables or disables everything inside, and the
// plain captioned group box the dialogs build their forms from.

#include "controls/forms/KqvForm.h"

#include <QGroupBox>

class QCheckBox;

namespace quendrel::controls {

// A group box named `name` with `caption` holding `inhalt` (when given) in a vertical layout.
QGroupBox* Gruppe(QWidget* parent, const QString& name, const QString& caption, QWidget* inhalt = nullptr);

class Tqlx_Groupbox : public QGroupBox {
  Q_OBJECT
public:
  explicit Tqlx_Groupbox(QWidget* parent = nullptr);

  bool AllEnabled() const { return m_allEnabled; }
  // Checks or unchecks the caption box and enables or disables every control inside; group boxes
  // inside also get their caption colour and pass the state on to their own controls.
  void SetAllEnabled(bool value);
  bool Checked() const { return m_allEnabled; }
  void SetChecked(bool value) { SetAllEnabled(value); }

  QString Caption() const { return m_caption; }
  void SetCaption(const QString& caption);

  QCheckBox* CheckBox() const { return m_cx; }

  TNotifyEvent OnAfterClick;

protected:
  // Disabling the box unchecks it; enabling it again leaves it unchecked with its controls off.
  void changeEvent(QEvent* event) override;

private:
  void CheckBoxClicked();

  QCheckBox* m_cx;
  QString m_caption;
  bool m_allEnabled = true;
  bool m_explicitlyDisabled = false;
};

} // namespace quendrel::controls
