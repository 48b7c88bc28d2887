/*
 * Empties the table by closing and reopening it, and adjusts rows through two hooks, one before
 * posting and one for new rows.
 */
#include "base/db/kqv_MemData.h"

namespace quendrel::base {

void TkqvMemTable::EmptyTable() {
  if (!Active())
    return;
  if (IsEditing()) {
    if (Modified())
      Post();
    else
      Cancel();
  }
  // m_letzteRecId is not reset, so numbering goes on.
  Close();
  Open();
  notifyData();
}

void TkqvMemTable::OrderBy(const QString& fieldName, bool caseInsensitive, bool descending) {
  SortBy(fieldName, caseInsensitive, descending);
}

void TkqvMemTable::BeforePostHook(Row& row) {
  for (int i = 0; i < FieldCount(); ++i) {
    QVariant& v = row[size_t(i)];
    if (Fields(i)->IsStringType() && v.isValid() && v.toString().isEmpty())
      v = QVariant();
  }
}

void TkqvMemTable::NewRowHook(Row& row) {
  // Each auto-increment field draws its own number from the one counter.
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields(i)->DataType() == ftAutoInc)
      row[size_t(i)] = ++m_letzteRecId;
}

} // namespace quendrel::base
