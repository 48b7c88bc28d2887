#include "controls/keycombo/ql7_DBKeyComboBox.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"

namespace quendrel::controls {

TqlxDBKeyComboBox::TqlxDBKeyComboBox(QWidget* parent) : TqlxKeyComboBox(parent) {
  EnabledAnwenden();
}

void TqlxDBKeyComboBox::SetDataBinding(base::TDataSet* dataSet, const QString& fieldName) {
  if (m_dataSet)
    disconnect(m_dataSet, nullptr, this, nullptr);
  m_dataSet = dataSet;
  m_dataField = fieldName;
  if (dataSet) {
    const auto folgen = [this] {
      EnabledAnwenden();
      FeldAnzeigen();
    };
    connect(dataSet, &base::TDataSet::scrolled, this, folgen);
    connect(dataSet, &base::TDataSet::dataChanged, this, folgen);
    connect(dataSet, &base::TDataSet::stateChanged, this, folgen);
    connect(dataSet, &base::TDataSet::fieldChanged, this, [this](base::TField* field) {
      if (field == Field())
        FeldAnzeigen();
    });
    // A destroyed data set leaves the box unbound and disabled.
    connect(dataSet, &QObject::destroyed, this, [this] { EnabledAnwenden(); });
  }
  EnabledAnwenden();
  FeldAnzeigen();
}

base::TField* TqlxDBKeyComboBox::Field() const {
  return m_dataSet && m_dataSet->Active() ? m_dataSet->FindField(m_dataField) : nullptr;
}

void TqlxDBKeyComboBox::EnabledAnwenden() {
  const base::TField* field = Field();
  setEnabled(field && !field->ReadOnly && qlxEnabled());
}

void TqlxDBKeyComboBox::FeldAnzeigen() {
  if (m_schreibt || !m_dataSet || !m_dataSet->Active())
    return;
  const base::TField* field = Field();
  SetKey(field ? field->AsString() : QString());
}

void TqlxDBKeyComboBox::AddKey(const QString& key, const QString& text) {
  TqlxKeyComboBox::AddKey(key, text);
  EnabledAnwenden();
  FeldAnzeigen();
}

void TqlxDBKeyComboBox::Change() {
  const int index = currentIndex() >= 0 ? IndexOfText(currentText()) : -1;
  base::TField* field = Field();
  if (index >= 0 && field) {
    const QString key = KeyList()[index];
    // Runs inside an input event: a refused write is shown here and the field's value comes back.
    m_schreibt = true;
    try {
      if (!m_dataSet->IsEditing())
        m_dataSet->Edit();
      field->SetAsString(key);
      m_schreibt = false;
      SetKey(key);
    } catch (const base::Exception& e) {
      base::FehlerMeldung(e.message());
    } catch (const std::exception& e) {
      base::FehlerMeldung(QString::fromUtf8(e.what()));
    }
    m_schreibt = false;
    FeldAnzeigen();
  }
  Feuern();
}

} // namespace quendrel::controls
