/*
 * Builds plain group boxes with a caption and a group box that switches its contents through a
 * check box placed on its caption line. The user's click, SetAllEnabled and disabling the box
 * itself all go through the check box, whose toggled signal leads back to SetAllEnabled and then
 * to OnAfterClick.
 */
#include "controls/forms/ql7_Groupbox.h"

#include <QVBoxLayout>

#include <QCheckBox>
#include <QEvent>

namespace quendrel::controls {

QGroupBox* Gruppe(QWidget* parent, const QString& name, const QString& caption, QWidget* inhalt) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  if (inhalt)
    (new QVBoxLayout(box))->addWidget(inhalt);
  return box;
}

namespace {

// `except` is the caption's check box: were it disabled too, the user could not switch the
// contents on again.
void EnableChildren(QWidget* parent, bool enabled, const QWidget* except) {
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget == except || widget->isWindow())
      continue;
    widget->setEnabled(enabled);
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      QPalette palette = group->palette();
      palette.setColor(QPalette::WindowText, enabled ? palette.color(QPalette::Active, QPalette::WindowText)
                                                     : palette.color(QPalette::Disabled, QPalette::WindowText));
      group->setPalette(palette);
      EnableChildren(group, enabled, nullptr);
    }
  }
}

} // namespace

Tqlx_Groupbox::Tqlx_Groupbox(QWidget* parent) : QGroupBox(parent), m_cx(new QCheckBox(this)) {
  m_cx->move(8, -1);
  m_cx->setChecked(true);
  connect(m_cx, &QCheckBox::toggled, this, &Tqlx_Groupbox::CheckBoxClicked);
}

void Tqlx_Groupbox::CheckBoxClicked() {
  SetAllEnabled(m_cx->isChecked());
  if (OnAfterClick)
    OnAfterClick(this);
}

void Tqlx_Groupbox::SetAllEnabled(bool value) {
  // Set before the check box changes, because its signal calls this method again from within
  // setChecked. That inner call finds the box already in the wanted state, so the nesting ends
  // there.
  m_allEnabled = value;
  // A change of state counts as a click and so also runs the click handling.
  m_cx->setChecked(value);
  EnableChildren(this, value, m_cx);
}

void Tqlx_Groupbox::SetCaption(const QString& caption) {
  m_caption = caption;
  m_cx->setText(caption);
  m_cx->resize(fontMetrics().horizontalAdvance(caption) + 22, m_cx->sizeHint().height());
}

void Tqlx_Groupbox::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() != QEvent::EnabledChange)
    return;
  // Only this box's own Enabled counts, not that of a window or box around it.
  const bool explicitlyDisabled = testAttribute(Qt::WA_ForceDisabled);
  if (explicitlyDisabled == m_explicitlyDisabled)
    return;
  m_explicitlyDisabled = explicitlyDisabled;
  if (explicitlyDisabled) {
    // Unchecking sends the signal that disables the contents. They stay disabled when the box is
    // enabled again, since only the check box is enabled then.
    m_cx->setChecked(false);
    m_allEnabled = false;
    m_cx->setEnabled(false);
  } else {
    m_allEnabled = m_cx->isChecked();
    m_cx->setEnabled(true);
  }
}

} // namespace quendrel::controls
