/*
 * Couples the key list to one data set field in both directions. SetDataBinding creates a
 * TDBFeldRueckruf whose callback, FeldZeigen, selects the entry for the field's value, and Change
 * writes the key of the user's choice back through the same object. The enabled state is worked
 * out again after each rebinding, added key and field callback.
 */
#include "controls/keycombo/ql7_DBKeyComboBox.h"

namespace quendrel::controls {

TqlxDBKeyComboBox::TqlxDBKeyComboBox(QWidget* parent) : TqlxKeyComboBox(parent) {
  EnabledAnwenden();
}

void TqlxDBKeyComboBox::SetDataBinding(base::TDataSet* dataSet, const QString& fieldName) {
  if (m_bindung && m_bindung->DataSet())
    disconnect(m_bindung->DataSet(), nullptr, this, nullptr);
  // Deleting the object also nulls the QPointer, so with a null dataSet Field() finds nothing and
  // the box ends up disabled.
  delete m_bindung;
  if (dataSet) {
    m_bindung = new TDBFeldRueckruf(this, dataSet, fieldName, [this](const base::TField* f) { FeldZeigen(f); });
    m_bindung->Anzeigen();
    // A destroyed data set leaves the box unbound and disabled.
    connect(dataSet, &QObject::destroyed, this, [this] { EnabledAnwenden(); });
  }
  EnabledAnwenden();
}

base::TDataSet* TqlxDBKeyComboBox::DataSet() const {
  return m_bindung ? m_bindung->DataSet() : nullptr;
}

QString TqlxDBKeyComboBox::DataField() const {
  return m_bindung ? m_bindung->FieldName() : QString();
}

base::TField* TqlxDBKeyComboBox::Field() const {
  return m_bindung ? m_bindung->Field() : nullptr;
}

void TqlxDBKeyComboBox::EnabledAnwenden() {
  const base::TField* field = Field();
  setEnabled(field && !field->ReadOnly && qlxEnabled());
}

void TqlxDBKeyComboBox::FeldZeigen(const base::TField* field) {
  EnabledAnwenden();
  // A closed data set leaves the shown entry as it is.
  if (Field())
    SetKey(field ? field->AsString() : QString());
}

void TqlxDBKeyComboBox::AddKey(const QString& key, const QString& text) {
  TqlxKeyComboBox::AddKey(key, text);
  EnabledAnwenden();
  // SetKey ignores unlisted keys, so the field's value may become selectable only with this entry.
  if (m_bindung)
    m_bindung->Anzeigen();
}

// Does not call UserChange: a key is stored only by way of the field. OnChange fires even when
// nothing was written.
void TqlxDBKeyComboBox::Change() {
  const int index = currentIndex() >= 0 ? IndexOfText(currentText()) : -1;
  if (index >= 0 && Field()) {
    const QString key = KeyList()[index];
    m_bindung->Schreiben([&key](base::TField& f) { f.SetAsString(key); });
    m_bindung->Anzeigen();
  }
  Feuern();
}

} // namespace quendrel::controls
