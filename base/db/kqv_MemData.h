#pragma once

// The in-memory table: a data set whose fields are declared by its owner and whose rows live only
// in memory. Posting turns every empty text of a string field into NULL.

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
};

} // namespace quendrel::base
