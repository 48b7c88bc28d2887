/*
 * Puts a key combo box and a "..." button into one widget and places both by hand instead of with
 * a layout. A click leads to Durchsuchen, which hands the current key to the derived class's
 * Waehlen and then adds and selects the path that comes back. Anordnen runs at construction and
 * again on each resize, so the geometry follows the width.
 */
#include "controls/keycombo/ql7_PfadKeyComboBox.h"

#include "controls/keycombo/ql7_KeyComboBoxParameter.h"

#include "base/text/ql7_str.h"

#include <QToolButton>

namespace quendrel::controls {

TqlxPfadKeyComboBox::TqlxPfadKeyComboBox(QWidget* parent, const QString& buttonHint)
    : QWidget(parent), m_cb(new TqlxKeyComboBox(this, Qt::CaseSensitive)), m_bb(new QToolButton(this)) {
  RegisterKeyComboBoxKinds();
  m_bb->setText(QStringLiteral("..."));
  m_bb->setToolTip(buttonHint);
  m_bb->setFocusPolicy(Qt::NoFocus);
  setFocusProxy(m_cb);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(m_bb, &QToolButton::clicked, this, &TqlxPfadKeyComboBox::Durchsuchen);
  resize(sizeHint());
  Anordnen();
}

QSize TqlxPfadKeyComboBox::sizeHint() const {
  const QSize box = m_cb->sizeHint();
  // The extra height pays for button and gap: with a box 24 high the button is 22 wide, plus the 2
  // pixels between them.
  return {box.width() + box.height(), box.height()};
}

QSize TqlxPfadKeyComboBox::minimumSizeHint() const {
  const QSize box = m_cb->minimumSizeHint();
  return {box.width() + box.height(), box.height()};
}

void TqlxPfadKeyComboBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Anordnen();
}

// The box at the left over the whole height, the square button flush right, 2 pixels apart.
void TqlxPfadKeyComboBox::Anordnen() {
  const int hoehe = m_cb->sizeHint().height();
  const int knopf = std::max(hoehe - 2, 1);
  m_bb->setGeometry(width() - knopf, 0, knopf, knopf);
  m_cb->setGeometry(0, 0, std::max(width() - knopf - 2, 0), hoehe);
}

void TqlxPfadKeyComboBox::AddPfad(const QString& pfad) {
  const QString p = base::TrimAll(pfad);
  if (!p.isEmpty())
    m_cb->AddKey(p, p);
}

void TqlxPfadKeyComboBox::Durchsuchen() {
  QString pfad = m_cb->Key();
  if (!Waehlen(pfad))
    return;
  AddPfad(pfad);
  // Trimmed as in AddPfad, because the exact comparison must find the key just stored.
  m_cb->SelectKey(base::TrimAll(pfad));
}

} // namespace quendrel::controls
