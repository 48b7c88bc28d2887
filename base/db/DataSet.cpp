/*
 * Keeps fetched rows in memory with one current row, and gives typed fields access to it. A TField
 * stores no value: its getters go through currentRow(), which picks a stored row or the edit
 * buffer, and its setters convert to the stored form and call setFieldValue(). Edit(), Insert()
 * and Append() fill m_buffer; Post() hands it to DoPost() and then places it among the rows, while
 * Cancel() drops it. The Do methods do the opening, fetching, storing and deleting behind this.
 * Row signals let views follow changes, with a general notice at the end.
 */
#include "base/db/DataSet.h"

#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendrel::base {

// ---- TField ----

TField::TField(TDataSet* dataSet, QString fieldName, TFieldType dataType, int size)
    : m_dataSet(dataSet), m_fieldName(std::move(fieldName)), m_dataType(dataType), m_size(size) {
  switch (dataType) {
  case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
  case ftLargeint:
    Alignment = Qt::AlignRight;
    break;
  default: break;
  }
}

QVariant TField::Value() const { return m_dataSet->fieldValue(m_index); }

void TField::SetValue(const QVariant& value) {
  // Checked before the data set's state, so a read-only field reports this error even while
  // nothing is being edited.
  if (ReadOnly)
    throw EDatabaseError(QStringLiteral("Feld \"%1\" kann nicht geändert werden").arg(m_fieldName));
  // Stays invalid for a null input. An invalid QVariant is how NULL is stored in a row, and the
  // getters test for it with isValid().
  QVariant v;
  if (value.isValid() && !value.isNull()) {
    switch (m_dataType) {
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftFmtMemo: v = value.toString(); break;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: v = value.toLongLong(); break;
    case ftFloat: v = value.toDouble(); break;
    case ftCurrency: case ftBCD:
      // Currency is stored as an integer scaled by Currency::Scale. A double is an amount and gets
      // scaled, 12.5 becoming 125000; any other type is taken as already scaled, so an integer 12
      // would mean 0.0012. SetAsInteger() and SetAsCurrency() scale beforehand for this reason.
      v = value.typeId() == QMetaType::Double ? qint64(Currency::FromDouble(value.toDouble()).Raw()) : value.toLongLong();
      break;
    case ftDate: case ftTime: case ftDateTime: v = value.toDouble(); break;
    case ftBoolean: v = value.toBool(); break;
    default: v = value.toByteArray(); break;
    }
  }
  m_dataSet->setFieldValue(m_index, v);
}

QString TField::AsString() const {
  QVariant v = Value();
  if (!v.isValid())
    return QString();
  switch (m_dataType) {
  case ftCurrency: case ftBCD: return CurrToStr(Currency::FromRaw(v.toLongLong()));
  case ftFloat: return FloatToStr(v.toDouble());
  case ftDate: return DateToStr(v.toDouble());
  case ftTime: return TimeToStr(v.toDouble());
  case ftDateTime: return DateTimeToStr(v.toDouble());
  case ftBoolean: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // Latin-1 maps each byte to one character, so SetAsString() can turn the text back into the same
  // bytes.
  case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: return QString::fromLatin1(v.toByteArray());
  default: return v.toString();
  }
}

void TField::SetAsString(const QString& value) {
  // Empty text sets number, currency and date fields to NULL, but a string field stores it as
  // text. Unreadable numbers, amounts and dates throw and leave the field as it was.
  switch (m_dataType) {
  case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: {
    if (value.trimmed().isEmpty()) { Clear(); return; }
    bool ok;
    qint64 n = value.trimmed().toLongLong(&ok);
    if (!ok)
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Integerwert").arg(value));
    SetValue(n);
    return;
  }
  case ftFloat: if (value.trimmed().isEmpty()) Clear(); else SetAsFloat(StrToFloat(value)); return;
  case ftCurrency: case ftBCD: {
    if (value.trimmed().isEmpty()) { Clear(); return; }
    Currency c;
    if (!TryStrToCurr(value, c))
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Währungswert").arg(value));
    SetAsCurrency(c);
    return;
  }
  case ftDate: case ftTime: case ftDateTime: {
    if (value.trimmed().isEmpty()) { Clear(); return; }
    TDateTime d;
    // Text holding just a time is left to the second parser, so one branch serves all three date
    // types.
    if (!TryStrToDateTime(value, d) && !TryStrToTime(value, d))
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(value));
    SetAsDateTime(d);
    return;
  }
  case ftBoolean: {
    QString u = UpperCase(value.trimmed());
    // Any other text, the empty one included, counts as False instead of raising an error.
    // AsBoolean() accepts the same words and has to stay in step.
    SetAsBoolean(u == QLatin1String("TRUE") || u == QLatin1String("J") || u == QLatin1String("JA") || u == QLatin1String("1"));
    return;
  }
  case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: SetValue(value.toLatin1()); return;
  default: SetValue(value); return;
  }
}

std::int64_t TField::AsLargeInt() const {
  QVariant v = Value();
  if (!v.isValid())
    return 0;
  switch (m_dataType) {
  case ftCurrency: case ftBCD: {
    std::int64_t r = v.toLongLong();
    // Rounds half away from zero, as llround does for floats: 2.5 is stored as 25000, and 30000 /
    // 10000 gives 3; -2.5 gives -3.
    return (r >= 0 ? r + 5000 : r - 5000) / 10000;
  }
  case ftFloat: return std::llround(v.toDouble());
  // Gives the day number and drops the time of day.
  case ftDate: case ftTime: case ftDateTime: return std::int64_t(std::trunc(v.toDouble()));
  case ftString: case ftWideString: case ftFixedChar: case ftMemo: {
    bool ok;
    // An empty string is not a number, so it throws here, whereas NULL has already returned 0.
    qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Integerwert").arg(v.toString()));
    return n;
  }
  default: return v.toLongLong();
  }
}

void TField::SetAsInteger(std::int64_t value) {
  if (m_dataType == ftCurrency || m_dataType == ftBCD)
    SetValue(qint64(value * Currency::Scale));
  else if (IsStringType() || m_dataType == ftMemo)
    SetValue(QString::number(value));
  else
    SetValue(qint64(value));
}

double TField::AsFloat() const {
  QVariant v = Value();
  if (!v.isValid())
    return 0;
  if (m_dataType == ftCurrency || m_dataType == ftBCD)
    return Currency::FromRaw(v.toLongLong()).ToDouble();
  if (IsStringType() || m_dataType == ftMemo)
    return StrToFloat(v.toString());
  return v.toDouble();
}

void TField::SetAsFloat(double value) {
  if (m_dataType == ftCurrency || m_dataType == ftBCD)
    SetValue(qint64(Currency::FromDouble(value).Raw()));
  else if (IsStringType() || m_dataType == ftMemo)
    SetValue(FloatToStr(value));
  else
    SetValue(value);
}

Currency TField::AsCurrency() const {
  QVariant v = Value();
  if (!v.isValid())
    return Currency();
  if (m_dataType == ftCurrency || m_dataType == ftBCD)
    return Currency::FromRaw(v.toLongLong());
  if (IsStringType() || m_dataType == ftMemo) {
    Currency c;
    if (!TryStrToCurr(v.toString(), c))
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Währungswert").arg(v.toString()));
    return c;
  }
  if (m_dataType == ftFloat)
    return Currency::FromDouble(v.toDouble());
  // The remaining types hold a plain number, which has to be scaled to become a raw currency
  // value: 3 turns into 30000.
  return Currency::FromRaw(v.toLongLong() * Currency::Scale);
}

// For an integer field the division by Scale drops what is left of the fraction: 2.75 has the raw
// value 27500 and is stored as 2.
void TField::SetAsCurrency(Currency value) {
  if (m_dataType == ftCurrency || m_dataType == ftBCD)
    SetValue(qint64(value.Raw()));
  else if (m_dataType == ftFloat)
    SetValue(value.ToDouble());
  else if (IsStringType() || m_dataType == ftMemo)
    SetValue(CurrToStr(value));
  else
    SetValue(qint64(value.RoundToCents().Raw() / Currency::Scale));
}

TDateTime TField::AsDateTime() const {
  QVariant v = Value();
  if (!v.isValid())
    return 0;
  if (IsStringType()) {
    TDateTime d;
    if (!TryStrToDateTime(v.toString(), d))
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(v.toString()));
    return d;
  }
  return v.toDouble();
}

void TField::SetAsDateTime(TDateTime value) {
  if (IsStringType())
    SetValue(DateTimeToStr(value));
  else
    SetValue(value);
}

bool TField::AsBoolean() const {
  QVariant v = Value();
  if (!v.isValid())
    return false;
  if (IsStringType()) {
    QString u = UpperCase(v.toString().trimmed());
    return u == QLatin1String("TRUE") || u == QLatin1String("J") || u == QLatin1String("JA") || u == QLatin1String("1");
  }
  return v.toBool();
}

void TField::SetAsBoolean(bool value) {
  if (m_dataType == ftBoolean)
    SetValue(value);
  else if (IsStringType())
    SetValue(value ? QStringLiteral("True") : QStringLiteral("False"));
  else
    SetValue(qint64(value ? 1 : 0));
}

QByteArray TField::AsBytes() const {
  QVariant v = Value();
  if (!v.isValid())
    return QByteArray();
  // Binary values come back byte for byte; other types are rendered as text first and encoded as
  // UTF-8.
  if (v.typeId() == QMetaType::QByteArray)
    return v.toByteArray();
  return AsString().toUtf8();
}

QString TField::DisplayText() const {
  // The handler decides alone, also for NULL, and replaces the display formats below.
  if (OnGetText)
    return OnGetText(*this);
  // The last branch yields a temporary, so the whole expression does; binding it to a const
  // reference keeps it alive to the end of the function.
  const QString& format = m_dataType == ftDateTime ? m_dataSet->DateTimeDisplayFormat
                          : m_dataType == ftTime   ? m_dataSet->TimeDisplayFormat
                                                   : QString();
  if (!format.isEmpty() && !IsNull())
    return FormatDateTime(format, AsDateTime());
  return AsString();
}

// ---- TDataSet ----

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}
TDataSet::~TDataSet() = default;

TField* TDataSet::AddField(const QString& name, TFieldType type, int size) {
  // Rows are sized to the field list and read by field index, so the list may not change while
  // rows are held.
  if (Active())
    throw EDatabaseError(QStringLiteral("Felder können nur bei geschlossener Datenmenge angelegt werden"));
  if (FindField(name))
    throw EDatabaseError(QStringLiteral("Feld \"%1\" ist doppelt").arg(name));
  auto f = std::make_unique<TField>(this, name, type, size);
  // The index doubles as the column position in each Row, which is why fields are appended and not
  // reordered.
  f->m_index = int(m_fields.size());
  m_fields.push_back(std::move(f));
  return m_fields.back().get();
}

void TDataSet::ClearFields() {
  if (Active())
    throw EDatabaseError(QStringLiteral("Felder können nur bei geschlossener Datenmenge entfernt werden"));
  // Destroys the fields; pointers obtained from AddField() or FindField() are invalid afterwards.
  m_fields.clear();
}

TField* TDataSet::FindField(const QString& name) const {
  for (const auto& f : m_fields)
    if (SameText(f->FieldName(), name.trimmed()))
      return f.get();
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f)
    throw EDatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden").arg(name));
  return f;
}

void TDataSet::checkActive() const {
  if (!Active())
    throw EDatabaseError(QStringLiteral("Die Datenmenge ist geschlossen"));
}

void TDataSet::checkCanModify() const {
  if (ReadOnly)
    throw EDatabaseError(QStringLiteral("Die Datenmenge kann nicht geändert werden"));
}

void TDataSet::setState(TDataSetState s) {
  if (s == m_state)
    return;
  m_state = s;
  emit stateChanged(s);
}

void TDataSet::notifyScroll() {
  // While controls are disabled, scroll and data notices merge into a single flag, and
  // EnableControls() answers it with one dataChanged. The row signals are not held back.
  if (m_disableCount > 0)
    m_pendingNotify = true;
  else
    emit scrolled();
}

void TDataSet::notifyData() {
  if (m_disableCount > 0)
    m_pendingNotify = true;
  else
    emit dataChanged();
}

void TDataSet::DisableControls() { ++m_disableCount; }

void TDataSet::EnableControls() {
  // Calls nest: the notice goes out when the last DisableControls() is matched. A surplus call
  // does nothing, as the count stops at 0.
  if (m_disableCount > 0 && --m_disableCount == 0 && m_pendingNotify) {
    m_pendingNotify = false;
    emit dataChanged();
  }
}

void TDataSet::Open() {
  if (Active())
    return;
  // Every path from here must emit rowsReset, the failing one included, or listeners stay in the
  // middle of a reset.
  emit rowsAboutToBeReset();
  // Collected in a local vector, so a failed open leaves m_rows untouched.
  std::vector<Row> rows;
  try {
    DoOpen(rows);
    // A sort order needs every row.
    if (sortField() >= 0)
      while (DoCanFetch())
        DoFetch(rows, std::numeric_limits<int>::max());
  } catch (...) {
    try {
      DoClose();
    } catch (...) {
      // The open failure is the one to report.
    }
    emit rowsReset();
    throw;
  }
  // Pads short rows with NULL. ValueAt(), Post() and the sorting index a row by field without
  // checking its length.
  for (Row& r : rows)
    r.resize(m_fields.size());
  sortRows(rows);
  m_rows = std::move(rows);
  // -1 stands for no current row. An empty data set has both m_bof and m_eof set.
  m_current = m_rows.empty() ? -1 : 0;
  m_bof = true;
  m_eof = m_rows.empty();
  // Comes before rowsReset so that listeners rebuilding themselves already find the data set open.
  setState(TDataSetState::dsBrowse);
  emit rowsReset();
  notifyData();
  emit afterOpen(this);
}

void TDataSet::Close() {
  if (!Active())
    return;
  emit rowsAboutToBeReset();
  // A pending edit is thrown away here, not posted as it is by the moves.
  m_buffer.clear();
  m_rows.clear();
  m_current = -1;
  m_eof = m_bof = true;
  m_modified = false;
  DoClose();
  setState(TDataSetState::dsInactive);
  emit rowsReset();
  notifyData();
}

bool TDataSet::CanFetchMore() const { return Active() && DoCanFetch(); }

void TDataSet::appendRows(std::vector<Row> rows) {
  if (rows.empty())
    return;
  // The signals carry an inclusive range: 20 rows added to 50 are announced as 50 to 69.
  const int first = int(m_rows.size());
  const int last = first + int(rows.size()) - 1;
  emit rowsAboutToBeInserted(first, last);
  m_rows.reserve(m_rows.size() + rows.size());
  for (Row& r : rows) {
    r.resize(m_fields.size());
    m_rows.push_back(std::move(r));
  }
  if (m_current < 0) {
    // Rows arrived in a data set that had none: the first becomes current, as after Open.
    m_current = 0;
    m_bof = true;
    m_eof = false;
  }
  emit rowsInserted(first, last);
  notifyData();
}

int TDataSet::FetchMore(int maxRows) {
  if (!CanFetchMore() || maxRows <= 0)
    return 0;
  std::vector<Row> rows;
  try {
    DoFetch(rows, maxRows);
  } catch (...) {
    // Keep what was read before the failure.
    appendRows(std::move(rows));
    // Rethrown only after the partial rows were stored and announced.
    throw;
  }
  const int n = int(rows.size());
  appendRows(std::move(rows));
  return n;
}

void TDataSet::FetchAll() {
  // Ends when DoCanFetch() turns false, so an implementation must report its end after delivering
  // the last row.
  while (CanFetchMore())
    FetchMore(std::numeric_limits<int>::max());
}

bool TDataSet::fetchUpTo(int index) {
  // Fetches at least a whole batch to avoid many small reads. With 100 rows held, index 120 lacks
  // 21, so a batch size of 50 requests 50. It repeats because a fetch may bring fewer rows than
  // requested.
  while (index >= int(m_rows.size()) && CanFetchMore())
    FetchMore(std::max(m_fetchBatch, index + 1 - int(m_rows.size())));
  return index < int(m_rows.size());
}

const TDataSet::Row* TDataSet::currentRow() const {
  // readAt() sets m_readRow to let the field getters read another row. The row being edited is
  // still answered from the buffer, so its cell shows the unsaved values.
  if (m_readRow >= 0) {
    if (m_state == TDataSetState::dsEdit && m_readRow == m_current)
      return &m_buffer;
    return m_readRow < int(m_rows.size()) ? &m_rows[size_t(m_readRow)] : nullptr;
  }
  if (IsEditing())
    return &m_buffer;
  if (m_current < 0 || m_current >= int(m_rows.size()))
    return nullptr;
  return &m_rows[size_t(m_current)];
}

QVariant TDataSet::fieldValue(int index) const {
  // Without a row each field reads as NULL, so the getters give 0, false or empty on an empty data
  // set.
  const Row* r = currentRow();
  if (!r || index < 0 || index >= int(r->size()))
    return QVariant();
  return (*r)[size_t(index)];
}

QVariant TDataSet::ValueAt(int row, int fieldIndex) const {
  if (row < 0 || row >= int(m_rows.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
    return QVariant();
  const Row& r = (m_state == TDataSetState::dsEdit && row == m_current) ? m_buffer : m_rows[size_t(row)];
  return r[size_t(fieldIndex)];
}

QString TDataSet::DisplayTextAt(int row, int fieldIndex) const { return readAt(row, fieldIndex, true); }
QString TDataSet::TextAt(int row, int fieldIndex) const { return readAt(row, fieldIndex, false); }

QString TDataSet::readAt(int row, int fieldIndex, bool display) const {
  if (row < 0 || row >= int(m_rows.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
    return QString();
  // Puts m_readRow back on every way out, also when an OnGetText handler throws. Saving the old
  // value lets such a handler read a further row in between.
  struct ReadRow {
    int& slot;
    int saved;
    ~ReadRow() { slot = saved; }
  } guard{m_readRow, m_readRow};
  m_readRow = row;
  const TField& f = *m_fields[size_t(fieldIndex)];
  return display ? f.DisplayText() : f.AsString();
}

void TDataSet::setFieldValue(int index, const QVariant& value) {
  checkActive();
  // Values can be written only into m_buffer; the stored rows stay as they are until Post().
  if (!IsEditing())
    throw EDatabaseError(QStringLiteral("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus"));
  m_buffer[size_t(index)] = value;
  m_modified = true;
  emit fieldChanged(m_fields[size_t(index)].get());
}

void TDataSet::First() {
  checkActive();
  // Moves post a pending edit first. If Post() throws, the move does not happen and the edit stays
  // open.
  if (IsEditing())
    Post();
  m_current = m_rows.empty() ? -1 : 0;
  m_bof = true;
  m_eof = m_rows.empty();
  notifyScroll();
}

void TDataSet::Last() {
  checkActive();
  if (IsEditing())
    Post();
  FetchAll();
  m_current = int(m_rows.size()) - 1;
  m_eof = true;
  m_bof = m_rows.empty();
  notifyScroll();
}

void TDataSet::Next() {
  checkActive();
  if (IsEditing())
    Post();
  // Stepping onto the last row leaves m_eof false; it turns true on the next call, which finds no
  // further row. A loop that runs until the end is reached therefore still handles the last row.
  if (fetchUpTo(m_current + 1)) {
    ++m_current;
    m_bof = false;
    notifyScroll();
  } else if (!m_eof) {
    // Reaching the end is news to listeners that enable moves (the navigator), though the row stays.
    m_eof = true;
    notifyScroll();
  }
}

void TDataSet::Prior() {
  checkActive();
  if (IsEditing())
    Post();
  // Mirrors Next(): m_bof is set by the attempt to go before the first row, not by arriving on it.
  if (m_current > 0) {
    --m_current;
    m_eof = false;
    notifyScroll();
  } else if (!m_bof) {
    m_bof = true;
    notifyScroll();
  }
}

void TDataSet::SetRecNo(int index) {
  checkActive();
  // An index that does not exist is ignored without an error, and a pending edit then stays open.
  if (index < 0 || !fetchUpTo(index))
    return;
  if (IsEditing())
    Post();
  m_current = index;
  m_bof = m_eof = false;
  notifyScroll();
}

bool TDataSet::rowMatches(const Row& row, const std::vector<int>& fields, const QVariantList& values) const {
  for (size_t k = 0; k < fields.size(); ++k) {
    const QVariant& a = row[size_t(fields[k])];
    const QVariant& b = values[qsizetype(k)];
    bool match;
    // NULL matches NULL and nothing else. If either side is a string both are compared as text,
    // case-sensitive, so 7 matches "7". Values are compared in stored form: a currency key of
    // 12.50 has to be given as 125000.
    if (!a.isValid() || !b.isValid())
      match = !a.isValid() && !b.isValid();
    else if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
      match = a.toString() == b.toString();
    else
      match = QVariant::compare(a, b) == QPartialOrdering::Equivalent;
    if (!match)
      return false;
  }
  return true;
}

bool TDataSet::Locate(const QString& keyFields, const QVariantList& keyValues) {
  if (!Active())
    return false;
  std::vector<int> idx;
  // An unknown name throws through FieldByName(), while a number of values that differs from the
  // number of fields merely returns false.
  for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    idx.push_back(FieldByName(name)->Index());
  if (idx.size() != size_t(keyValues.size()) || idx.empty())
    return false;
  for (size_t r = 0;; ++r) {
    // Searches the held rows first and fetches more only while there is no match; a failed search
    // thus loads the whole result and leaves the current row alone.
    if (r >= m_rows.size() && !fetchUpTo(int(r)))
      return false;
    if (rowMatches(m_rows[r], idx, keyValues)) {
      SetRecNo(int(r));
      return true;
    }
  }
}

void TDataSet::Refresh() {
  checkActive();
  if (IsEditing())
    Post();
  std::vector<Row> rows;
  const int held = int(m_rows.size());
  // Asks for at least as many rows as are held, so the view does not shrink to one batch; a sort
  // order asks with -1 instead. When DoRefresh() returns false, the rows stay as they were.
  if (!DoRefresh(rows, sortField() >= 0 ? -1 : std::max(held, m_fetchBatch)))
    return;
  for (Row& r : rows)
    r.resize(m_fields.size());
  sortRows(rows);
  // Rows are replaced by position instead of through a reset, and the current row keeps its index.
  // With 5 held and 3 delivered, rows 3 to 4 are removed and 0 to 2 changed; with 7 delivered, 0
  // to 4 are changed and 5 to 6 inserted.
  const int kept = std::min(held, int(rows.size()));
  if (int(rows.size()) < held) {
    emit rowsAboutToBeRemoved(kept, held - 1);
    m_rows.resize(size_t(kept));
    emit rowsRemoved(kept, held - 1);
  }
  for (int i = 0; i < kept; ++i)
    m_rows[size_t(i)] = std::move(rows[size_t(i)]);
  if (m_current >= kept)
    m_current = kept - 1;
  if (kept > 0)
    emit rowsChanged(0, kept - 1);
  if (int(rows.size()) > held) {
    emit rowsAboutToBeInserted(held, int(rows.size()) - 1);
    for (size_t i = size_t(held); i < rows.size(); ++i)
      m_rows.push_back(std::move(rows[i]));
    emit rowsInserted(held, int(rows.size()) - 1);
    if (m_current < 0)
      m_current = 0;
  }
  m_eof = m_rows.empty();
  m_bof = m_current <= 0;
  notifyData();
}

void TDataSet::Edit() {
  checkActive();
  if (IsEditing())
    return;
  checkCanModify();
  // An empty data set has no row to copy, so editing starts a new one.
  if (m_rows.empty()) {
    Insert();
    return;
  }
  m_buffer = m_rows[size_t(m_current)];
  m_modified = false;
  setState(TDataSetState::dsEdit);
}

void TDataSet::Insert() {
  checkActive();
  checkCanModify();
  if (IsEditing())
    Post();
  // Starts with NULL in each field; NewRowHook() can then fill in values before listeners learn of
  // the insert state.
  m_buffer.assign(m_fields.size(), QVariant());
  NewRowHook(m_buffer);
  // The new row goes before the current one. It is not in m_rows yet, so row numbers do not change
  // until Post().
  m_insertAt = m_current < 0 ? 0 : m_current;
  m_modified = false;
  setState(TDataSetState::dsInsert);
}

void TDataSet::Append() {
  checkActive();
  checkCanModify();
  if (IsEditing())
    Post();
  FetchAll();
  m_buffer.assign(m_fields.size(), QVariant());
  NewRowHook(m_buffer);
  // Everything is fetched first, so this position is the true end.
  m_insertAt = int(m_rows.size());
  m_modified = false;
  setState(TDataSetState::dsInsert);
}

void TDataSet::Post() {
  checkActive();
  if (!IsEditing())
    return;
  // Runs ahead of beforePost and BeforePostHook(), so a required field must already have its
  // value. A failure in any step up to DoPost() leaves the buffer and the editing state in place
  // for a correction.
  for (const auto& f : m_fields)
    if (f->Required && !m_buffer[size_t(f->Index())].isValid())
      throw EDatabaseError(QStringLiteral("Feld \"%1\" muss einen Wert haben").arg(f->GetDisplayLabel()));
  emit beforePost(this);
  BeforePostHook(m_buffer);
  const bool inserting = m_state == TDataSetState::dsInsert;
  // An open cursor would deliver the inserted row a second time (see the header).
  if (inserting)
    FetchAll();
  DoPost(m_buffer, inserting);
  const bool sorted = sortField() >= 0;
  // from and to are positions before and after the post. For an edited row, to is counted as if
  // the row had been taken out, which is what the erase followed by insert below needs.
  const int from = m_current;
  const int to = inserting ? (sorted ? sortedPosition(m_buffer, -1) : std::clamp(m_insertAt, 0, int(m_rows.size())))
                           : (sorted ? sortedPosition(m_buffer, from) : from);
  Row posted = std::move(m_buffer);
  m_buffer.clear();
  m_modified = false;
  m_eof = m_bof = false;
  // Browse state before the row signals, so their listeners read the stored rows; announced after.
  m_state = TDataSetState::dsBrowse;
  if (inserting) {
    emit rowsAboutToBeInserted(to, to);
    m_rows.insert(m_rows.begin() + to, std::move(posted));
    m_current = to;
    emit rowsInserted(to, to);
  } else {
    // The new values go in at the old place first, so listeners to the move signals already read
    // them there.
    m_rows[size_t(from)] = std::move(posted);
    if (to != from) {
      emit rowAboutToBeMoved(from, to);
      Row moved = std::move(m_rows[size_t(from)]);
      m_rows.erase(m_rows.begin() + from);
      m_rows.insert(m_rows.begin() + to, std::move(moved));
      m_current = to;
      emit rowMoved(from, to);
    }
    emit rowsChanged(to, to);
  }
  // Made up for here because m_state was set directly above; setState() would see no change and
  // stay silent.
  emit stateChanged(m_state);
  notifyData();
}

void TDataSet::Cancel() {
  if (!IsEditing())
    return;
  // The stored row never changed, but views may have shown the buffer and need to read it again. A
  // cancelled insert needs no row signal, as its row was never part of m_rows.
  const bool edited = m_state == TDataSetState::dsEdit && m_modified;
  m_buffer.clear();
  m_modified = false;
  setState(TDataSetState::dsBrowse);
  if (edited)
    emit rowsChanged(m_current, m_current);
  notifyScroll();
}

void TDataSet::Delete() {
  checkActive();
  // A row still being inserted exists only in the buffer, so deleting it means cancelling.
  if (m_state == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  checkCanModify();
  if (IsEditing())
    Cancel();
  if (m_rows.empty())
    throw EDatabaseError(QStringLiteral("Die Datenmenge ist leer"));
  // Comes before any change in memory: if it throws, rows and position stay as they were.
  DoDelete(m_rows[size_t(m_current)]);
  const int gone = m_current;
  emit rowsAboutToBeRemoved(gone, gone);
  m_rows.erase(m_rows.begin() + gone);
  // Keeps m_current valid during the signal. Deleting index 4 of 5 rows gives 3 at first; if a
  // further row can be fetched, it takes index 4 and becomes current below.
  m_current = std::min(gone, int(m_rows.size()) - 1);
  emit rowsRemoved(gone, gone);
  // The next row moves up into the deleted one's place, fetched when it was not held yet.
  if (fetchUpTo(gone))
    m_current = gone;
  m_eof = m_rows.empty();
  notifyData();
}

// A sort name that matches no field counts as no sort order, so it does not raise an error here.
int TDataSet::sortField() const {
  if (m_sortField.isEmpty())
    return -1;
  TField* f = FindField(m_sortField);
  return f ? f->Index() : -1;
}

// A strict order, as std::stable_sort requires: equal values and two NULLs give false both ways.
// Descending order swaps the arguments, which puts NULL last.
bool TDataSet::rowLess(const Row& ra, const Row& rb, size_t i) const {
  const QVariant& a = ra[i];
  const QVariant& b = rb[i];
  if (!a.isValid() || !b.isValid())
    return !a.isValid() && b.isValid(); // NULL first
  if (a.typeId() == QMetaType::QString)
    return QString::compare(a.toString(), b.toString(),
                            m_sortCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) < 0;
  return QVariant::compare(a, b) == QPartialOrdering::Less;
}

int TDataSet::sortedPosition(const Row& row, int skip) const {
  const size_t f = size_t(sortField());
  const bool desc = m_sortDescending;
  // Rows other than `skip` are in order: count those that come before `row` or tie with it.
  int lo = 0, hi = int(m_rows.size()) - (skip >= 0 ? 1 : 0);
  // Maps a position in the list without the skipped row to the real index: with skip = 1, position
  // 1 means row 2.
  auto at = [&](int k) -> const Row& { return m_rows[size_t(skip >= 0 && k >= skip ? k + 1 : k)]; };
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    // Moves right on a tie, so the row lands behind its equals: placing 20 among 10, 20, 20, 30
    // gives position 3.
    const bool rowFirst = desc ? rowLess(at(mid), row, f) : rowLess(row, at(mid), f);
    if (rowFirst)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

void TDataSet::sortRows(std::vector<Row>& rows) const {
  const int f = sortField();
  if (f < 0)
    return;
  const bool desc = m_sortDescending;
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
    return desc ? rowLess(y, x, size_t(f)) : rowLess(x, y, size_t(f));
  });
}

void TDataSet::SortBy(const QString& fieldName, bool caseInsensitive, bool descending) {
  // Called for its exception alone, so an unknown name fails before anything is posted or altered.
  if (!fieldName.isEmpty())
    FieldByName(fieldName);
  // Posted before the sort settings change, so the pending row is still placed by the order in
  // which the rows stand.
  if (IsEditing())
    Post();
  m_sortField = fieldName;
  m_sortCaseInsensitive = caseInsensitive;
  m_sortDescending = descending;
  // On a closed data set the settings are just remembered, and Open() applies them.
  if (!Active())
    return;
  FetchAll();
  const int f = sortField();
  if (f >= 0) {
    // Sorts row numbers instead of rows, because listeners need to know where each row went.
    // Values 30, 10, 20 give order 1, 2, 0 and newRowOfOld 2, 0, 1.
    std::vector<int> order(m_rows.size());
    for (size_t k = 0; k < order.size(); ++k)
      order[k] = int(k);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
      return descending ? rowLess(m_rows[size_t(y)], m_rows[size_t(x)], size_t(f))
                        : rowLess(m_rows[size_t(x)], m_rows[size_t(y)], size_t(f));
    });
    emit rowsAboutToBeSorted();
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    QList<int> newRowOfOld(qsizetype(m_rows.size()));
    for (size_t k = 0; k < order.size(); ++k) {
      newRowOfOld[order[k]] = int(k);
      sorted.push_back(std::move(m_rows[size_t(order[k])]));
    }
    m_rows = std::move(sorted);
    emit rowsSorted(newRowOfOld);
  }
  // The first row becomes current, also when an empty name has removed the sort order and the rows
  // kept their places.
  m_current = m_rows.empty() ? -1 : 0;
  m_bof = true;
  m_eof = m_rows.empty();
  notifyData();
}

} // namespace quendrel::base
