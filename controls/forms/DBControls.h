#pragma once

// Data-aware editing: a binding ties an editor widget to a field of a data set, by field name, so
// it survives the data set's reopening. It shows the current row's value whenever the row, the
// state or the data change (an inactive data set or a missing field shows empty and disables the
// control), and writes what the user changes into the field, putting the data set into edit state
// first. Programmatic display never writes back. A write the field refuses is reported in the
// error box and the field's value is shown again: nothing is thrown out of the control's events.

#include "base/db/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace quendrel::controls {

class TkqvEdit;

class TDBFeldBindung : public QObject {
  Q_OBJECT
public:
  // The binding is a child of `control`, so it dies with it.
  TDBFeldBindung(QObject* control, base::TDataSet* dataSet, QString fieldName);

  base::TDataSet* DataSet() const { return m_dataSet; }
  const QString& FieldName() const { return m_fieldName; }
  // The bound field of the open data set; nullptr while closed or when the field is missing.
  base::TField* Field() const;
  // Shows the current value again.
  void Anzeigen();

protected:
  // Puts `field`'s value into the control (nullptr: empty and disabled).
  virtual void Zeigen(const base::TField* field) = 0;
  // Called from the control's change signal: edit state, then `schreiben` on the field. False,
  // after the error box and showing the field's value again, when that fails.
  bool Uebernehmen(const std::function<void(base::TField&)>& schreiben);

private:
  QPointer<base::TDataSet> m_dataSet;
  QString m_fieldName;
  bool m_zeigt = false;
};

// A binding for a control that keeps its own display: `zeigen` puts the field into the control
// (nullptr: no row or no open field), and the control writes through Schreiben(), which has the
// binding's edit state and error handling. The control calls Anzeigen() once it holds the binding.
class TDBFeldRueckruf : public TDBFeldBindung {
  Q_OBJECT
public:
  TDBFeldRueckruf(QObject* control, base::TDataSet* dataSet, QString fieldName,
                  std::function<void(const base::TField*)> zeigen);
  bool Schreiben(const std::function<void(base::TField&)>& schreiben) { return Uebernehmen(schreiben); }

protected:
  void Zeigen(const base::TField* field) override { m_zeigen(field); }

private:
  std::function<void(const base::TField*)> m_zeigen;
};

// Text of the field (AsString); a string field's size limits the length.
TDBFeldBindung* DBBindLineEdit(QLineEdit* edit, base::TDataSet* dataSet, const QString& fieldName);
// A numeric edit on a number field: shows the value in the edit's German format (empty for NULL)
// and writes the typed value as soon as the text is a number, so that what stands in the edit is
// what the field holds; an emptied edit writes NULL. A text that is no number yet ("-") writes
// nothing: the edit refuses it when left, and the form when accepted.
TDBFeldBindung* DBBindKqvEdit(TkqvEdit* edit, base::TDataSet* dataSet, const QString& fieldName);
// Memo text, line breaks kept.
TDBFeldBindung* DBBindPlainTextEdit(QPlainTextEdit* edit, base::TDataSet* dataSet, const QString& fieldName);
// Ticked exactly when the field's value equals `wertAn`; ticking writes `wertAn`, unticking `wertAus`.
TDBFeldBindung* DBBindCheckBox(QCheckBox* box, base::TDataSet* dataSet, const QString& fieldName,
                               const QVariant& wertAn = 1, const QVariant& wertAus = 0);
// The button whose id equals the field's integer value is checked (none for NULL or another
// value); choosing a button writes its id.
TDBFeldBindung* DBBindRadioGroup(QButtonGroup* group, base::TDataSet* dataSet, const QString& fieldName);

} // namespace quendrel::controls
