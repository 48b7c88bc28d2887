#include "base/db/DataSet.h"

#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"

#include <algorithm>
#include <cmath>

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
  if (ReadOnly)
    throw EDatabaseError(QStringLiteral("Feld \"%1\" kann nicht geändert werden").arg(m_fieldName));
  QVariant v;
  if (value.isValid() && !value.isNull()) {
    switch (m_dataType) {
    case ftString: case ftWideString: case ftFixedChar: case ftMemo: case ftFmtMemo: v = value.toString(); break;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: v = value.toLongLong(); break;
    case ftFloat: v = value.toDouble(); break;
    case ftCurrency: case ftBCD:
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
  case ftBlob: case ftBytes: case ftVarBytes: case ftGraphic: return QString::fromLatin1(v.toByteArray());
  default: return v.toString();
  }
}

void TField::SetAsString(const QString& value) {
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
    if (!TryStrToDateTime(value, d) && !TryStrToTime(value, d))
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(value));
    SetAsDateTime(d);
    return;
  }
  case ftBoolean: {
    QString u = UpperCase(value.trimmed());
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
    return (r >= 0 ? r + 5000 : r - 5000) / 10000;
  }
  case ftFloat: return std::llround(v.toDouble());
  case ftDate: case ftTime: case ftDateTime: return std::int64_t(std::trunc(v.toDouble()));
  case ftString: case ftWideString: case ftFixedChar: case ftMemo: {
    bool ok;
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
  return Currency::FromRaw(v.toLongLong() * Currency::Scale);
}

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
  if (v.typeId() == QMetaType::QByteArray)
    return v.toByteArray();
  return AsString().toUtf8();
}

QString TField::DisplayText() const {
  if (OnGetText)
    return OnGetText(*this);
  return AsString();
}

// ---- TDataSet ----

TDataSet::TDataSet(QObject* parent) : QObject(parent) {}
TDataSet::~TDataSet() = default;

TField* TDataSet::AddField(const QString& name, TFieldType type, int size) {
  if (Active())
    throw EDatabaseError(QStringLiteral("Felder können nur bei geschlossener Datenmenge angelegt werden"));
  if (FindField(name))
    throw EDatabaseError(QStringLiteral("Feld \"%1\" ist doppelt").arg(name));
  auto f = std::make_unique<TField>(this, name, type, size);
  f->m_index = int(m_fields.size());
  m_fields.push_back(std::move(f));
  return m_fields.back().get();
}

void TDataSet::ClearFields() {
  if (Active())
    throw EDatabaseError(QStringLiteral("Felder können nur bei geschlossener Datenmenge entfernt werden"));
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

void TDataSet::setState(TDataSetState s) {
  if (s == m_state)
    return;
  m_state = s;
  emit stateChanged(s);
}

void TDataSet::notifyScroll() {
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
  if (m_disableCount > 0 && --m_disableCount == 0 && m_pendingNotify) {
    m_pendingNotify = false;
    emit dataChanged();
  }
}

void TDataSet::setRows(std::vector<Row> rows) {
  m_rows = std::move(rows);
  applySort();
  m_current = m_rows.empty() ? -1 : 0;
  m_bof = true;
  m_eof = m_rows.empty();
}

void TDataSet::Open() {
  if (Active())
    return;
  std::vector<Row> rows;
  DoOpen(rows);
  for (Row& r : rows)
    r.resize(m_fields.size());
  setRows(std::move(rows));
  setState(TDataSetState::dsBrowse);
  notifyData();
  emit afterOpen(this);
}

void TDataSet::Close() {
  if (!Active())
    return;
  m_buffer.clear();
  m_rows.clear();
  m_current = -1;
  m_eof = m_bof = true;
  m_modified = false;
  DoClose();
  setState(TDataSetState::dsInactive);
  notifyData();
}

const TDataSet::Row* TDataSet::currentRow() const {
  if (IsEditing())
    return &m_buffer;
  if (m_current < 0 || m_current >= int(m_rows.size()))
    return nullptr;
  return &m_rows[size_t(m_current)];
}

QVariant TDataSet::fieldValue(int index) const {
  const Row* r = currentRow();
  if (!r || index < 0 || index >= int(r->size()))
    return QVariant();
  return (*r)[size_t(index)];
}

void TDataSet::setFieldValue(int index, const QVariant& value) {
  checkActive();
  if (!IsEditing())
    throw EDatabaseError(QStringLiteral("Die Datenmenge ist nicht im Bearbeitungs- oder Einfügemodus"));
  m_buffer[size_t(index)] = value;
  m_modified = true;
  emit fieldChanged(m_fields[size_t(index)].get());
}

void TDataSet::First() {
  checkActive();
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
  m_current = int(m_rows.size()) - 1;
  m_eof = true;
  m_bof = m_rows.empty();
  notifyScroll();
}

void TDataSet::Next() {
  checkActive();
  if (IsEditing())
    Post();
  if (m_current + 1 < int(m_rows.size())) {
    ++m_current;
    m_bof = false;
    notifyScroll();
  } else {
    m_eof = true;
  }
}

void TDataSet::Prior() {
  checkActive();
  if (IsEditing())
    Post();
  if (m_current > 0) {
    --m_current;
    m_eof = false;
    notifyScroll();
  } else {
    m_bof = true;
  }
}

void TDataSet::SetRecNo(int index) {
  checkActive();
  if (index < 0 || index >= int(m_rows.size()))
    return;
  if (IsEditing())
    Post();
  m_current = index;
  m_bof = m_eof = false;
  notifyScroll();
}

bool TDataSet::Locate(const QString& keyFields, const QVariantList& keyValues) {
  if (!Active())
    return false;
  std::vector<int> idx;
  for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    idx.push_back(FieldByName(name)->Index());
  if (idx.size() != size_t(keyValues.size()) || idx.empty())
    return false;
  for (size_t r = 0; r < m_rows.size(); ++r) {
    bool match = true;
    for (size_t k = 0; k < idx.size() && match; ++k) {
      const QVariant& a = m_rows[r][size_t(idx[k])];
      const QVariant& b = keyValues[qsizetype(k)];
      if (!a.isValid() || !b.isValid())
        match = !a.isValid() && !b.isValid();
      else if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        match = a.toString() == b.toString();
      else
        match = QVariant::compare(a, b) == QPartialOrdering::Equivalent;
    }
    if (match) {
      SetRecNo(int(r));
      return true;
    }
  }
  return false;
}

void TDataSet::Edit() {
  checkActive();
  if (IsEditing())
    return;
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
  if (IsEditing())
    Post();
  m_buffer.assign(m_fields.size(), QVariant());
  m_insertAt = m_current < 0 ? 0 : m_current;
  m_modified = false;
  setState(TDataSetState::dsInsert);
}

void TDataSet::Append() {
  checkActive();
  if (IsEditing())
    Post();
  m_buffer.assign(m_fields.size(), QVariant());
  m_insertAt = int(m_rows.size());
  m_modified = false;
  setState(TDataSetState::dsInsert);
}

void TDataSet::Post() {
  checkActive();
  if (!IsEditing())
    return;
  for (const auto& f : m_fields)
    if (f->Required && !m_buffer[size_t(f->Index())].isValid())
      throw EDatabaseError(QStringLiteral("Feld \"%1\" muss einen Wert haben").arg(f->GetDisplayLabel()));
  emit beforePost(this);
  BeforePostHook(m_buffer);
  const bool inserting = m_state == TDataSetState::dsInsert;
  DoPost(m_buffer, inserting);
  if (inserting) {
    m_rows.insert(m_rows.begin() + m_insertAt, m_buffer);
    m_current = m_insertAt;
  } else {
    m_rows[size_t(m_current)] = m_buffer;
  }
  if (!m_sortField.isEmpty()) {
    // Keep the posted row current after re-sorting.
    Row posted = m_rows[size_t(m_current)];
    m_rows.erase(m_rows.begin() + m_current);
    m_rows.push_back(posted);
    m_current = int(m_rows.size()) - 1;
    applySort();
  }
  m_buffer.clear();
  m_modified = false;
  m_eof = m_bof = false;
  setState(TDataSetState::dsBrowse);
  notifyData();
}

void TDataSet::Cancel() {
  if (!IsEditing())
    return;
  m_buffer.clear();
  m_modified = false;
  setState(TDataSetState::dsBrowse);
  notifyScroll();
}

void TDataSet::Delete() {
  checkActive();
  if (m_state == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  if (IsEditing())
    Cancel();
  if (m_rows.empty())
    throw EDatabaseError(QStringLiteral("Die Datenmenge ist leer"));
  DoDelete(m_rows[size_t(m_current)]);
  m_rows.erase(m_rows.begin() + m_current);
  if (m_current >= int(m_rows.size()))
    m_current = int(m_rows.size()) - 1;
  m_eof = m_rows.empty();
  notifyData();
}

void TDataSet::SortBy(const QString& fieldName, bool caseInsensitive, bool descending) {
  if (!fieldName.isEmpty())
    FieldByName(fieldName);
  m_sortField = fieldName;
  m_sortCaseInsensitive = caseInsensitive;
  m_sortDescending = descending;
  if (IsEditing())
    Post();
  if (Active()) {
    applySort();
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notifyData();
  }
}

void TDataSet::applySort() {
  if (m_sortField.isEmpty())
    return;
  TField* f = FindField(m_sortField);
  if (!f)
    return;
  const size_t i = size_t(f->Index());
  const bool ci = m_sortCaseInsensitive, desc = m_sortDescending;
  // The current row is the last one while a posted row is re-placed; track it by identity.
  Row* tracked = m_current >= 0 && m_current < int(m_rows.size()) ? &m_rows[size_t(m_current)] : nullptr;
  std::vector<size_t> order(m_rows.size());
  for (size_t k = 0; k < order.size(); ++k)
    order[k] = k;
  auto less = [&](size_t x, size_t y) {
    const QVariant& a = m_rows[x][i];
    const QVariant& b = m_rows[y][i];
    if (!a.isValid() || !b.isValid())
      return !a.isValid() && b.isValid(); // NULL first
    if (a.typeId() == QMetaType::QString)
      return QString::compare(a.toString(), b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive) < 0;
    return QVariant::compare(a, b) == QPartialOrdering::Less;
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return desc ? less(y, x) : less(x, y); });
  std::vector<Row> sorted;
  sorted.reserve(m_rows.size());
  int newCurrent = -1;
  for (size_t k = 0; k < order.size(); ++k) {
    if (tracked == &m_rows[order[k]])
      newCurrent = int(k);
    sorted.push_back(std::move(m_rows[order[k]]));
  }
  m_rows = std::move(sorted);
  if (newCurrent >= 0)
    m_current = newCurrent;
}

} // namespace quendrel::base
