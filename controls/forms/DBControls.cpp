#include "controls/forms/DBControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quendrel::controls {

using base::TDataSet;
using base::TField;

TDBFeldBindung::TDBFeldBindung(QObject* control, TDataSet* dataSet, QString fieldName)
    : QObject(control), m_dataSet(dataSet), m_fieldName(std::move(fieldName)) {
  setObjectName(QStringLiteral("DBBindung_") + m_fieldName);
  const auto anzeigen = [this] { Anzeigen(); };
  connect(dataSet, &TDataSet::scrolled, this, anzeigen);
  connect(dataSet, &TDataSet::dataChanged, this, anzeigen);
  connect(dataSet, &TDataSet::stateChanged, this, anzeigen);
  connect(dataSet, &TDataSet::afterOpen, this, anzeigen);
  connect(dataSet, &TDataSet::rowsChanged, this, anzeigen);
  connect(dataSet, &TDataSet::fieldChanged, this, [this](TField* f) {
    // A value set by code (or by another control on the same field) shows at once.
    if (f && f->FieldName().compare(m_fieldName, Qt::CaseInsensitive) == 0)
      Anzeigen();
  });
}

TField* TDBFeldBindung::Field() const {
  if (!m_dataSet || !m_dataSet->Active())
    return nullptr;
  return m_dataSet->FindField(m_fieldName);
}

void TDBFeldBindung::Anzeigen() {
  if (m_zeigt)
    return;
  m_zeigt = true;
  TField* f = Field();
  // Without a row there is nothing to show or edit.
  if (f && m_dataSet->IsEmpty() && !m_dataSet->IsEditing())
    f = nullptr;
  Zeigen(f);
  m_zeigt = false;
}

void TDBFeldBindung::Uebernehmen(const std::function<void(TField&)>& schreiben) {
  if (m_zeigt)
    return;
  TField* f = Field();
  if (!f)
    return;
  m_zeigt = true; // the field's change signal must not overwrite what is being typed
  try {
    if (!m_dataSet->IsEditing())
      m_dataSet->Edit();
    schreiben(*f);
  } catch (...) {
    m_zeigt = false;
    throw;
  }
  m_zeigt = false;
}

namespace {

class LineEditBindung : public TDBFeldBindung {
public:
  LineEditBindung(QLineEdit* edit, TDataSet* ds, const QString& name) : TDBFeldBindung(edit, ds, name), m_edit(edit) {
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
      Uebernehmen([&text](TField& f) { f.SetAsString(text); });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    m_edit->setEnabled(f != nullptr);
    if (f && f->IsStringType() && f->Size() > 0)
      m_edit->setMaxLength(f->Size());
    const QString text = f ? f->AsString() : QString();
    if (m_edit->text() != text)
      m_edit->setText(text);
  }

private:
  QLineEdit* m_edit;
};

class PlainTextBindung : public TDBFeldBindung {
public:
  PlainTextBindung(QPlainTextEdit* edit, TDataSet* ds, const QString& name)
      : TDBFeldBindung(edit, ds, name), m_edit(edit) {
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
      const QString text = m_edit->toPlainText();
      Uebernehmen([&text](TField& f) {
        if (f.AsString() != text)
          f.SetAsString(text);
      });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    m_edit->setEnabled(f != nullptr);
    const QString text = f ? f->AsString() : QString();
    if (m_edit->toPlainText() != text)
      m_edit->setPlainText(text);
  }

private:
  QPlainTextEdit* m_edit;
};

class CheckBoxBindung : public TDBFeldBindung {
public:
  CheckBoxBindung(QCheckBox* box, TDataSet* ds, const QString& name, QVariant an, QVariant aus)
      : TDBFeldBindung(box, ds, name), m_box(box), m_an(std::move(an)), m_aus(std::move(aus)) {
    connect(box, &QAbstractButton::toggled, this, [this](bool checked) {
      Uebernehmen([this, checked](TField& f) { f.SetValue(checked ? m_an : m_aus); });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    m_box->setEnabled(f != nullptr);
    m_box->setChecked(f && !f->IsNull() && f->AsString() == m_an.toString());
  }

private:
  QCheckBox* m_box;
  QVariant m_an, m_aus;
};

class RadioGroupBindung : public TDBFeldBindung {
public:
  RadioGroupBindung(QButtonGroup* group, TDataSet* ds, const QString& name)
      : TDBFeldBindung(group, ds, name), m_group(group) {
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
      if (checked)
        Uebernehmen([id](TField& f) { f.SetAsInteger(id); });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    const int wert = (f && !f->IsNull()) ? f->AsInteger() : -1;
    const bool exklusiv = m_group->exclusive();
    m_group->setExclusive(false); // lets every button go unchecked for NULL
    for (QAbstractButton* b : m_group->buttons()) {
      b->setEnabled(f != nullptr);
      b->setChecked(f && m_group->id(b) == wert);
    }
    m_group->setExclusive(exklusiv);
  }

private:
  QButtonGroup* m_group;
};

} // namespace

TDBFeldBindung* DBBindLineEdit(QLineEdit* edit, TDataSet* dataSet, const QString& fieldName) {
  return new LineEditBindung(edit, dataSet, fieldName);
}
TDBFeldBindung* DBBindPlainTextEdit(QPlainTextEdit* edit, TDataSet* dataSet, const QString& fieldName) {
  return new PlainTextBindung(edit, dataSet, fieldName);
}
TDBFeldBindung* DBBindCheckBox(QCheckBox* box, TDataSet* dataSet, const QString& fieldName, const QVariant& wertAn,
                               const QVariant& wertAus) {
  return new CheckBoxBindung(box, dataSet, fieldName, wertAn, wertAus);
}
TDBFeldBindung* DBBindRadioGroup(QButtonGroup* group, TDataSet* dataSet, const QString& fieldName) {
  return new RadioGroupBindung(group, dataSet, fieldName);
}

} // namespace quendrel::controls
