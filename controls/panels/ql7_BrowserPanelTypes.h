#pragma once

// Types shared by the browser panels: the mode and the row-colour events.

#include "base/text/ql7_farben.h"

#include <QObject>

#include <functional>

namespace quendrel::controls {

// Stored in form files by position: keep the order. The first two are the row modes, the others
// the edit modes; the last two are the transaction modes. A multi variant behaves like its single
// counterpart apart from allowing several selected rows.
enum class TqlxBrowserPanelModus {
  bp_RowSelect,
  bp_RowMultiSelect,
  bp_Editing,
  bp_EditMultiSelect,
  bp_EditTransaction,
  bp_EditMultiTransaction,
};

inline bool IsRowModus(TqlxBrowserPanelModus m) {
  return m == TqlxBrowserPanelModus::bp_RowSelect || m == TqlxBrowserPanelModus::bp_RowMultiSelect;
}
inline bool IsMultiModus(TqlxBrowserPanelModus m) {
  return m == TqlxBrowserPanelModus::bp_RowMultiSelect || m == TqlxBrowserPanelModus::bp_EditMultiSelect ||
         m == TqlxBrowserPanelModus::bp_EditMultiTransaction;
}
inline bool IsTransactionModus(TqlxBrowserPanelModus m) {
  return m == TqlxBrowserPanelModus::bp_EditTransaction || m == TqlxBrowserPanelModus::bp_EditMultiTransaction;
}

// Background colour of a row. The data set's current row is not the painted one, so the events
// get the painted row's number (read its values with TDataSet::ValueAt or DisplayTextAt).
using TqlxGetColorEvent = std::function<base::TColor(QObject* sender, int aRow)>;
// The same per cell: aDataCol is the grid column (0-based).
using TqlxGetColorDataColEvent = std::function<base::TColor(QObject* sender, int aDataCol, int aRow)>;

} // namespace quendrel::controls
