/*
 * Keeps a control and one dataset field in step in both directions. Dataset signals lead to
 * Anzeigen, which passes the current field, or null, to the subclass's Zeigen; the control's own
 * signal leads to Uebernehmen, which puts the dataset into edit mode and runs a small writer on
 * the field. Both directions share the flag m_zeigt, so that a change made by one does not come
 * back through the other. The concrete bindings call Anzeigen at the end of their constructors,
 * because the base constructor cannot reach their Zeigen.
 */
#include "controls/forms/DBControls.h"

#include "controls/forms/kqvEdit.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/sys/ql7_sys.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quendrel::controls {

using base::TDataSet;
using base::TField;

// The control is the parent, so the binding and its connections end with it. The first five
// signals can change the row or the state as a whole and refresh unconditionally; fieldChanged is
// filtered by name.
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

// The field is looked up by name on each call and not kept, so closing and reopening the dataset
// leaves no stale pointer here.
TField* TDBFeldBindung::Field() const {
  if (!m_dataSet || !m_dataSet->Active())
    return nullptr;
  return m_dataSet->FindField(m_fieldName);
}

void TDBFeldBindung::Anzeigen() {
  if (m_zeigt)
    return;
  // Zeigen changes the control, whose change signal may call Uebernehmen; the flag makes that call
  // return without writing the shown value back.
  m_zeigt = true;
  TField* f = Field();
  // Without a row there is nothing to show or edit.
  if (f && m_dataSet->IsEmpty() && !m_dataSet->IsEditing())
    f = nullptr;
  Zeigen(f);
  m_zeigt = false;
}

// Returns false only when an error was shown. A call during display, or without a field, counts as
// success and writes nothing.
bool TDBFeldBindung::Uebernehmen(const std::function<void(TField&)>& schreiben) {
  if (m_zeigt)
    return true;
  TField* f = Field();
  if (!f)
    return true;
  QString fehler;
  m_zeigt = true; // the field's change signal must not overwrite what is being typed
  try {
    // Edit stands inside the try, so a dataset that refuses editing is reported just like a value
    // the field refuses.
    if (!m_dataSet->IsEditing())
      m_dataSet->Edit();
    schreiben(*f);
  } catch (const base::Exception& e) {
    fehler = e.message();
  } catch (const std::exception& e) {
    fehler = QString::fromUtf8(e.what());
  }
  // Must be cleared before the Anzeigen below, which would otherwise return at once and leave the
  // refused input in the control.
  m_zeigt = false;
  if (fehler.isNull())
    return true;
  // This runs inside a key or click event: the error is shown here, and the control goes back to
  // what the field holds.
  base::FehlerMeldung(fehler);
  Anzeigen();
  return false;
}

// This constructor does not call Anzeigen, so the callback first runs at the next dataset signal
// or explicit Anzeigen.
TDBFeldRueckruf::TDBFeldRueckruf(QObject* control, TDataSet* dataSet, QString fieldName,
                                 std::function<void(const TField*)> zeigen)
    : TDBFeldBindung(control, dataSet, std::move(fieldName)), m_zeigen(std::move(zeigen)) {}

namespace {

class LineEditBindung : public TDBFeldBindung {
public:
  LineEditBindung(QLineEdit* edit, TDataSet* ds, const QString& name) : TDBFeldBindung(edit, ds, name), m_edit(edit) {
    // textEdited comes only from user input, not from setText.
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
      Uebernehmen([&text](TField& f) { f.SetAsString(text); });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    m_edit->setEnabled(f != nullptr);
    // The limit is set before the text. Other field types and a size of 0 leave the edit's limit
    // as it is.
    if (f && f->IsStringType() && f->Size() > 0)
      m_edit->setMaxLength(f->Size());
    const QString text = f ? f->AsString() : QString();
    // Setting an equal text would still move the cursor to the end while the user types.
    if (m_edit->text() != text)
      m_edit->setText(text);
  }

private:
  QLineEdit* m_edit;
};

class KqvEditBindung : public TDBFeldBindung {
public:
  KqvEditBindung(TkqvEdit* edit, TDataSet* ds, const QString& name) : TDBFeldBindung(edit, ds, name), m_edit(edit) {
    // textChanged, not textEdited: the edit's own normalising on leaving is written too.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { Schreiben(text); });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    m_edit->setEnabled(f != nullptr);
    QString text;
    if (f && !f->IsNull()) {
      // A text being typed that already means the field's value stays as it is ("0,10" for 0.1).
      TWert getippt;
      // In a whole-number edit "007" reads as 7 and stays while the field holds 7; if the field
      // changes to 8, the text is replaced by "8".
      if (Lesen(m_edit->text(), getippt) && getippt == FeldWert(*f))
        return;
      text = FeldText(*f);
    }
    if (m_edit->text() != text)
      m_edit->setText(text);
  }

private:
  // The value of a text or a field in the edit's type: a whole number, an amount, or a text.
  struct TWert {
    // Only the member for the edit's type is filled. The others keep their defaults, so the
    // defaulted comparison compares just that one.
    std::int64_t zahl = 0;
    base::Currency betrag;
    QString text;
    bool operator==(const TWert&) const = default;
  };
  bool Ganzzahlig() const {
    return m_edit->DataType() == TkqvEditDataTye::kqvdtWord || m_edit->DataType() == TkqvEditDataTye::kqvdtInteger;
  }
  bool Freitext() const { return m_edit->DataType() == TkqvEditDataTye::kqvdtText; }
  // FeldWert, FeldText, Lesen and Schreiben must branch alike: text, whole number, and an amount
  // for all remaining data types. A new type has to be considered in all four.
  TWert FeldWert(const TField& f) const {
    if (Freitext())
      return {0, {}, f.AsString()};
    if (Ganzzahlig())
      return {f.AsLargeInt(), {}, {}};
    return {0, f.AsCurrency(), {}};
  }
  QString FeldText(const TField& f) const {
    if (Freitext())
      return f.AsString();
    if (Ganzzahlig())
      return QString::number(f.AsLargeInt());
    return base::CurrToStr(f.AsCurrency());
  }
  // False for an empty text and for one that is no number of the edit's type.
  bool Lesen(const QString& text, TWert& wert) const {
    wert = {};
    if (text.isEmpty())
      return false;
    if (Freitext()) {
      wert.text = text;
      return true;
    }
    if (Ganzzahlig()) {
      bool ok = false;
      // " 12 " gives 12; "12a" and a lone "-" are refused.
      wert.zahl = text.trimmed().toLongLong(&ok);
      return ok;
    }
    return base::TryStrToCurr(text, wert.betrag);
  }
  void Schreiben(const QString& text) {
    // An emptied edit means NULL, not zero or an empty text.
    if (text.isEmpty()) {
      Uebernehmen([](TField& f) {
        if (!f.IsNull())
          f.Clear();
      });
      return;
    }
    TWert wert;
    // A half-typed number is not written and gives no message; the field keeps its last value
    // until the text can be read.
    if (!Lesen(text, wert))
      return;
    Uebernehmen([this, &wert](TField& f) {
      if (Freitext())
        f.SetAsString(wert.text);
      else if (Ganzzahlig())
        f.SetAsInteger(wert.zahl);
      else
        f.SetAsCurrency(wert.betrag);
    });
  }

  TkqvEdit* m_edit;
};

class PlainTextBindung : public TDBFeldBindung {
public:
  PlainTextBindung(QPlainTextEdit* edit, TDataSet* ds, const QString& name)
      : TDBFeldBindung(edit, ds, name), m_edit(edit) {
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
      const QString text = m_edit->toPlainText();
      // textChanged can also come from a mere format change, so the field is set only when the
      // text differs.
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
    // setPlainText resets the cursor and the undo history, so it is left out for an equal text.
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
    // The comparison is made on strings, so m_an must convert to the same text as the field: with
    // m_an = 1 a field of 1 checks the box, while 2 or NULL unchecks it.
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
      // Switching buttons signals twice, once for the button going off and once for the one going
      // on; only the latter writes its id.
      if (checked)
        Uebernehmen([id](TField& f) { f.SetAsInteger(id); });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    // QButtonGroup gives out automatic ids from -2 downwards and uses -1 for "no button", so -1
    // matches none and NULL leaves all unchecked.
    const int wert = (f && !f->IsNull()) ? f->AsInteger() : -1;
    const bool exklusiv = m_group->exclusive();
    m_group->setExclusive(false); // lets every button go unchecked for NULL
    for (QAbstractButton* b : m_group->buttons()) {
      b->setEnabled(f != nullptr);
      b->setChecked(f && m_group->id(b) == wert);
    }
    // Restored only after the loop, so that exclusivity cannot interfere while the buttons are set
    // one by one.
    m_group->setExclusive(exklusiv);
  }

private:
  QButtonGroup* m_group;
};

} // namespace

// The functions from here on return a binding owned by its control, which the caller must not need
// to delete; it already shows the field's current value.
TDBFeldBindung* DBBindLineEdit(QLineEdit* edit, TDataSet* dataSet, const QString& fieldName) {
  return new LineEditBindung(edit, dataSet, fieldName);
}
TDBFeldBindung* DBBindKqvEdit(TkqvEdit* edit, TDataSet* dataSet, const QString& fieldName) {
  return new KqvEditBindung(edit, dataSet, fieldName);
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
