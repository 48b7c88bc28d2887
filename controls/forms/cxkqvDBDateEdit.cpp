/*
 * Reads typed dates, completes partial ones forward from today and carries the result into a data
 * set field. Enter, or leaving the edit after typing, runs ValidateEdit(), which completes the
 * text, parses it, stores it through SetDate() and then calls DateValidated(). The bound edit
 * overrides that last step to write the date through its binding. In the other direction the
 * binding calls FeldZeigen(), which sets date, read-only state and modified flag together.
 */
#include "controls/forms/cxkqvDBDateEdit.h"

#include "controls/services/ql7_sysForms.h"

#include "base/core/Exceptions.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/sys/ql7_sys.h"

namespace quendrel::controls {

using base::TDateTime;

namespace {

// Whether the short date format puts the day before the month.
bool DayFirst(const base::TFormatSettings& fs) {
  const QString f = fs.ShortDateFormat.toLower();
  return f.indexOf(QLatin1Char('d')) < f.indexOf(QLatin1Char('m'));
}

bool YearFirst(const base::TFormatSettings& fs) {
  const QString f = fs.ShortDateFormat.toLower();
  return f.indexOf(QLatin1Char('y')) < f.indexOf(QLatin1Char('d'));
}

// Returns false when the parts form no date; an empty part, as between two separators in a row, is
// enough for that.
bool Complete(const QStringList& parts, TDateTime today, const base::TFormatSettings& fs, TDateTime& out) {
  int ty = 0, tm = 0, td = 0;
  base::DecodeDate(today, ty, tm, td);
  QList<int> numbers;
  for (const QString& part : parts) {
    bool ok = false;
    const int n = part.toInt(&ok);
    if (!ok || part.isEmpty())
      return false;
    numbers << n;
  }
  if (numbers.size() == 1) {
    const int day = numbers[0];
    if (day < 1 || day > 31)
      return false;
    // Tries this month and the eleven after it, skipping months without such a day. On 10 April,
    // 31 gives 31 May because April has no 31st; on 20 December, 5 gives step 1, month 12 % 12 + 1
    // = 1 and year ty + 12 / 12, so 5 January of next year.
    for (int step = 0; step < 12; ++step) {
      const int month = (tm - 1 + step) % 12 + 1;
      const int year = ty + (tm - 1 + step) / 12;
      TDateTime candidate = 0;
      if (base::TryEncodeDate(year, month, day, candidate) && candidate >= today) {
        out = candidate;
        return true;
      }
    }
    return false;
  }
  if (numbers.size() == 2) {
    const int day = DayFirst(fs) ? numbers[0] : numbers[1];
    const int month = DayFirst(fs) ? numbers[1] : numbers[0];
    TDateTime candidate = 0;
    if (!base::TryEncodeDate(ty, month, day, candidate))
      return false;
    // A day already past moves on a year: on 10 April, 5 March becomes next year's, while 10 April
    // itself stays today.
    if (candidate < today && !base::TryEncodeDate(ty + 1, month, day, candidate))
      return false;
    out = candidate;
    return true;
  }
  // A date with all three parts is not moved forward, even when it lies in the past. With a
  // yyyy-mm-dd format, 24-3-5 reads as year 24, month 3, day 5, and the year then becomes 2024.
  if (numbers.size() == 3) {
    int day = 0, month = 0, year = 0;
    if (YearFirst(fs)) {
      year = numbers[0];
      month = DayFirst(fs) ? numbers[2] : numbers[1];
      day = DayFirst(fs) ? numbers[1] : numbers[2];
    } else {
      year = numbers[2];
      day = DayFirst(fs) ? numbers[0] : numbers[1];
      month = DayFirst(fs) ? numbers[1] : numbers[0];
    }
    if (year < 100)
      year += 2000;
    return base::TryEncodeDate(year, month, day, out);
  }
  return false;
}

} // namespace

QString CompleteDateInFuture(const QString& text, TDateTime today, const base::TFormatSettings& fs) {
  const QChar sep = fs.DateSeparator;
  QString rest = text;
  // A separator left at the end, as in "5.", would otherwise split off an empty part and make
  // Complete() refuse the text.
  while (!rest.isEmpty() && (rest.back() == QLatin1Char(' ') || rest.back() == sep))
    rest.chop(1);
  if (rest.isEmpty())
    return text;
  for (QChar c : rest)
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != sep)
      return text;
  int ty = 0, tm = 0, td = 0;
  base::DecodeDate(today, ty, tm, td);
  TDateTime date = 0;
  // What Complete() refuses still gets an ordinary parse of the untouched text, with the current
  // year passed along.
  if (Complete(rest.split(sep), today, fs, date) || base::TryStrToDate(text, date, fs, ty))
    return base::DateToStr(date, fs);
  return text;
}

QString TkqvcxDateEditProperties::ValidateDisplayValue(const QString& text, TDateTime today,
                                                       const base::TFormatSettings& fs) const {
  return DateInFuture ? CompleteDateInFuture(text, today, fs) : text;
}

TkqvcxDateEdit::TkqvcxDateEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::returnPressed, this, &TkqvcxDateEdit::ValidateEdit);
}

void TkqvcxDateEdit::SetDate(TDateTime date) {
  // The time of day is dropped here. setText() also clears the modified flag, so leaving the edit
  // after Enter does not validate a second time.
  m_date = base::DateOf(date);
  setText(m_date > 0 ? base::DateToStr(m_date) : QString());
}

void TkqvcxDateEdit::ValidateEdit() {
  const TDateTime today = base::Heute();
  const QString shown = m_properties.ValidateDisplayValue(text(), today);
  if (shown.trimmed().isEmpty()) {
    SetDate(base::NoDate);
    DateValidated();
    return;
  }
  int year = 0, month = 0, day = 0;
  base::DecodeDate(today, year, month, day);
  TDateTime date = 0;
  if (base::TryStrToDate(shown, date, base::FormatSettings(), year)) {
    SetDate(date);
  } else {
    base::Ui().Beep();
    // m_date has not been touched by the refused text, so this brings back the last date taken.
    SetDate(m_date);
  }
  DateValidated();
}

void TkqvcxDateEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Only typing by the user sets this flag; a date that was merely shown is not validated on
  // leaving.
  if (isModified()) {
    ValidateEdit();
    setModified(false);
  }
}

TkqvcxDBDateEdit::TkqvcxDBDateEdit(QWidget* parent) : TkqvcxDateEdit(parent) {
  setReadOnly(true);
}

void TkqvcxDBDateEdit::SetDataBinding(base::TDataSet* dataSet, const QString& fieldName) {
  // The old binding goes first, so it can no longer show its field here. The QPointer then turns
  // null, which makes Field() return nullptr when no data set follows.
  delete m_bindung;
  if (dataSet) {
    m_bindung = new TDBFeldRueckruf(this, dataSet, fieldName, [this](const base::TField* f) { FeldZeigen(f); });
    m_bindung->Anzeigen();
  } else {
    FeldZeigen(nullptr);
  }
}

base::TDataSet* TkqvcxDBDateEdit::DataSet() const {
  return m_bindung ? m_bindung->DataSet() : nullptr;
}

QString TkqvcxDBDateEdit::DataField() const {
  return m_bindung ? m_bindung->FieldName() : QString();
}

base::TField* TkqvcxDBDateEdit::Field() const {
  return m_bindung ? m_bindung->Field() : nullptr;
}

void TkqvcxDBDateEdit::FeldZeigen(const base::TField* field) {
  SetDate(field && !field->IsNull() ? field->AsDateTime() : base::NoDate);
  setReadOnly(!field || field->ReadOnly);
  setModified(false);
}

void TkqvcxDBDateEdit::DateValidated() {
  base::TField* field = Field();
  // Without a writable field the typed date is dropped and the display set back to what the field
  // holds.
  if (!field || field->ReadOnly) {
    FeldZeigen(field);
    return;
  }
  const base::TDateTime date = Date();
  const base::TDateTime stored = field->IsNull() ? base::NoDate : field->AsDateTime();
  // An unchanged date must not put the data set into edit state just because Enter was pressed.
  if (date == stored)
    return;
  // The date is captured by value, since entering edit state may show the field again and
  // overwrite the edit's own date.
  m_bindung->Schreiben([date](base::TField& f) {
    if (date > 0)
      f.SetAsDateTime(date);
    else
      f.Clear();
  });
  m_bindung->Anzeigen();
}

bool isDatumLeer(const QString& caption, TkqvcxDateEdit* edit) {
  // Judges the date last taken, so typed text that has not been validated yet does not count.
  if (edit->Date() > 0)
    return false;
  base::InfoMeldung(QStringLiteral("Das Feld %1 muss ausgefüllt werden.").arg(caption));
  FocusControl(edit);
  return true;
}

} // namespace quendrel::controls
