/*
 * Joins the key list logic to a QComboBox. The list is the master: its changes arrive through
 * Anzeigen and are copied into the rows, while a user's choice goes the other way, from the
 * activated signal or a typed character through Change into UserChange and then OnChange.
 */
#include "controls/keycombo/ql7_KeyComboBox.h"

#include "controls/keycombo/ql7_KeyComboBoxParameter.h"

#include <QKeyEvent>

namespace quendrel::controls {

TqlxKeyComboBox::TqlxKeyComboBox(QWidget* parent, Qt::CaseSensitivity keyCase)
    : QComboBox(parent), TqlxKeyListe(keyCase) {
  RegisterKeyComboBoxKinds();
  setMaxVisibleItems(DropDownCount());
  // Only the user's choices arrive here; setCurrentIndex from code does not emit activated.
  connect(this, &QComboBox::activated, this, [this] { Change(); });
}

void TqlxKeyComboBox::SetqlxEnabled(bool enabled) {
  if (enabled == m_qlxEnabled)
    return;
  m_qlxEnabled = enabled;
  EnabledAnwenden();
}

void TqlxKeyComboBox::EnabledAnwenden() {
  setEnabled(m_qlxEnabled);
}

// Settles the name between the bases: the key list is emptied, and its display call then empties
// the rows. QComboBox::clear alone would leave the keys in place.
void TqlxKeyComboBox::Clear() {
  TqlxKeyListe::Clear();
}

void TqlxKeyComboBox::AddKey(const QString& key, const QString& text) {
  TqlxKeyListe::AddKey(key, text);
}

// The row is set last because removing or adding rows can move QComboBox's current index by
// itself.
void TqlxKeyComboBox::AnzeigeAbgleichen() {
  const QStringList& texte = Items();
  if (texte.isEmpty()) {
    clear();
  } else {
    while (count() > texte.size())
      removeItem(count() - 1);
    for (int i = 0; i < count(); ++i)
      if (itemText(i) != texte[i])
        setItemText(i, texte[i]);
    for (int i = count(); i < texte.size(); ++i)
      addItem(texte[i]);
  }
  setMaxVisibleItems(std::max(DropDownCount(), 1));
  // Without a row the placeholder shows the shown text (ErsterEintrag as a rule).
  setPlaceholderText(ShownIndex() < 0 ? ShownText() : ErsterEintrag());
  setCurrentIndex(ShownIndex());
}

void TqlxKeyComboBox::Feuern() {
  if (OnChange)
    OnChange(this);
}

// Calls Feuern directly, so the list's update lock does not hold back a user's choice.
void TqlxKeyComboBox::Change() {
  UserChange(currentIndex() >= 0 ? currentText() : QString());
  Feuern();
}

void TqlxKeyComboBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace) {
    ResetSuchString();
    event->accept();
    return;
  }
  const QString text = event->text();
  // Key combinations with Ctrl, Alt or Meta are commands and must not feed the text search.
  const bool befehl = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (text.size() == 1 && !befehl) {
    const Tipp tipp = TypeChar(text[0]);
    // A swallowed character without a hit ends here too; otherwise QComboBox would run its own
    // keyboard search on it.
    if (tipp.swallowed) {
      if (tipp.chosen)
        Change();
      event->accept();
      return;
    }
  }
  QComboBox::keyPressEvent(event);
}

void TqlxKeyComboBox::focusInEvent(QFocusEvent* event) {
  QComboBox::focusInEvent(event);
  ResetSuchString();
  if (OnEnter)
    OnEnter(this);
}

void TqlxKeyComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  if (OnExit)
    OnExit(this);
}

} // namespace quendrel::controls
