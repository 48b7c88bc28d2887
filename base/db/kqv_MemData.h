#pragma once

// The in-memory table: a data set whose fields are declared by its owner and whose rows live only
// in memory. Posting turns every empty text of a string field into NULL. An auto-increment field
// (ftAutoInc, by convention named "RecId") numbers the rows: each new row gets the next number
// when it is inserted or appended, 1 for the first row of the table's life, and keeps it, so the
// number identifies a row while the table lives (emptying or reopening does not reuse numbers).

#include "base/db/DataSet.h"

namespace quendrel::base {

class TkqvMemTable : public TDataSet {
  Q_OBJECT
public:
  explicit TkqvMemTable(QObject* parent = nullptr) : TDataSet(parent) {}

  // Open tables only: posts a modified edit (cancels an unmodified one), drops every row and stays
  // open. Nothing on a closed table.
  void EmptyTable();
  // Sorts by FieldName with exactly these flags (neither: ascending, case-sensitive).
  void OrderBy(const QString& fieldName, bool caseInsensitive, bool descending);

protected:
  void BeforePostHook(Row& row) override;
  void NewRowHook(Row& row) override;

private:
  int m_letzteRecId = 0;
};

} // namespace quendrel::base
