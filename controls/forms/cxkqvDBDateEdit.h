#pragma once

// Date edits that can complete a partly typed date into the future, and the required-date check.
// A date is a TDateTime (days since 1899-12-30); 0 means no date and shows an empty text.

#include "controls/forms/DBControls.h"

#include "base/core/DateTime.h"
#include "base/core/FormatSettings.h"
#include "base/db/DataSet.h"

#include <QLineEdit>
#include <QPointer>

namespace quendrel::controls {

class TkqvcxDateEditProperties {
public:
  bool DateInFuture = false;

  void Assign(const TkqvcxDateEditProperties& other) { DateInFuture = other.DateInFuture; }

  // With DateInFuture, completes a text of digits and date separators forward from `today`: a day
  // alone to the first such day from today on, day and month to this year or the next, a
  // two-digit year to 20yy. Any other text comes back unchanged for the ordinary validation.
  QString ValidateDisplayValue(const QString& text, base::TDateTime today,
                               const base::TFormatSettings& fs = base::FormatSettings()) const;
};

// The completion of ValidateDisplayValue, whatever DateInFuture says.
QString CompleteDateInFuture(const QString& text, base::TDateTime today,
                             const base::TFormatSettings& fs = base::FormatSettings());

class TkqvcxDateEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TkqvcxDateEdit(QWidget* parent = nullptr);

  TkqvcxDateEditProperties& Properties() { return m_properties; }

  base::TDateTime Date() const { return m_date; }
  void SetDate(base::TDateTime date);

  // Takes the typed text: completed (with DateInFuture) and read as a date; an empty text clears
  // the date; a text that is no date beeps and shows the date held before.
  void ValidateEdit();

protected:
  void focusOutEvent(QFocusEvent* event) override;
  // Called by ValidateEdit once the typed text has been taken (or refused and reset).
  virtual void DateValidated() {}

private:
  TkqvcxDateEditProperties m_properties;
  base::TDateTime m_date = base::NoDate;
};

// The date edit bound to a date field of a data set: it shows the field of the current row and
// writes a validated date back (NULL for an empty text), putting the data set into edit state.
// A read-only or missing field makes the edit read-only; a refused write shows the error and the
// field's value again.
class TkqvcxDBDateEdit : public TkqvcxDateEdit {
  Q_OBJECT
public:
  explicit TkqvcxDBDateEdit(QWidget* parent = nullptr);

  void SetDataBinding(base::TDataSet* dataSet, const QString& fieldName);
  base::TDataSet* DataSet() const;
  QString DataField() const;
  // The bound field while the data set is open, else nullptr.
  base::TField* Field() const;

protected:
  void DateValidated() override;

private:
  void FeldZeigen(const base::TField* field);

  QPointer<TDBFeldRueckruf> m_bindung;
};

// When the edit holds no date: the information "Das Feld <caption> muss ausgefüllt werden.", the
// focus on the edit (its tab pages brought to front) and true. Otherwise false.
bool isDatumLeer(const QString& caption, TkqvcxDateEdit* edit);

} // namespace quendrel::controls
