#pragma once

// The standard-grid browser panel: a panel that fills its parent with, from top to bottom, a top
// bar (caption label and record navigator), a plain table view over a data set, and an optional
// button bar with New, Edit and Delete on the left and Save and Cancel on the right. A popup menu
// repeats New, Delete and Edit (shortcuts Einfg, Entf, F2) and offers "Anzeige".
//
// Which actions are offered follows the mode, the read-only flag and the handlers the owner
// assigns: New, Edit and Delete show (button and popup entry) only while their handler is
// assigned and the panel is not read-only, and only in the row modes; Save and Cancel show in the
// edit modes unless read-only. The owner does the work in the handlers; after each action the
// panel refreshes a data set without master (auto-refresh) and gives the grid the focus.
//
// Rows are coloured through OnGetColorDataCol or OnGetColor with a contrasting text colour;
// Enter in the grid posts the edited row in bp_Editing only.

#include "controls/forms/KqvForm.h"
#include "controls/panels/ql7_BrowserPanelShared.h"
#include "controls/panels/ql7_BrowserPanelTypes.h"

#include "base/db/DataSet.h"

#include <QHash>

#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace quendrel::controls {

class TDataSetModel;
class TqlxNavigator;

// Event of a typed character; setting `key` to a null QChar swallows it.
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

// Whether a data set is linked to a master data set. The data layer has no master-detail link
// yet, so a detail data set is marked by the dynamic property "MasterSource" holding the master
// (a QObject*); unset or null means no master.
bool HatMasterSource(const base::TDataSet* dataSet);

class TqlxBrowserPanel : public TqlxBrowserPanelBase {
  Q_OBJECT
public:
  explicit TqlxBrowserPanel(QWidget* aOwner = nullptr);
  ~TqlxBrowserPanel() override;

  QTableView* Grid() const { return FGrid; }
  TDataSetModel* Model() const { return FModel; }

  void SetColorGrid(base::TColor value);
  void SetDataSource(base::TDataSet* value);

  // Fired by the navigator's refresh button.
  TNotifyEvent OnRefreshClick;
  // A double click in the grid; the sender is the grid.
  TNotifyEvent OnDblClick;
  // Characters typed in the grid; the sender is the grid.
  TKeyPressEvent OnKeyPress;

  void SetFocus() override;

  // The first grid column bound to a field named exactly aFieldname; -1 when none.
  int qlxGetGridColumn(const QString& aFieldname) const;
  // Each ignores a name without a column. Column settings hold until the data set's fields
  // change (the columns are the fields of the open data set).
  void qlxSetGridColumnVisible(const QString& aFieldname, bool aVisible);
  // Read-only columns open no editor; the column's cells get aColorRO or aColorRW.
  void qlxSetGridColumnReadOnly(const QString& aFieldname, bool aReadOnly, base::TColor aColorRO,
                                base::TColor aColorRW);
  // Every column wider than aWidth pixels gets width aWidth.
  void SetMaxColWidth(int aWidth);

  // Whether the column opens no editor / its background colour (clNone: none of its own).
  bool ColumnReadOnly(int column) const;
  base::TColor ColumnColor(int column) const;
  // The background a cell of an unselected, unfocused row gets from the colour events; nullopt
  // without a handler.
  std::optional<base::TColor> RowColor(int row, int column) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void applyModus() override;
  // Refreshes a data set WITHOUT master after an action (the grid-frame panel: one with master).
  void autoRefresh() override;

private:
  struct ColumnSettings {
    bool readOnly = false;
    base::TColor color = base::clNone;
  };
  class Delegate;

  void applyGridOptions();
  void reapplyColumnSettings();

  friend class Delegate;
  // Enter in the grid or its editor.
  void gridEnter();

  QTableView* FGrid;
  TDataSetModel* FModel;

  // Column settings by exact field name, applied again whenever the model's columns are rebuilt.
  QHash<QString, ColumnSettings> FColumnSettings;
  QHash<QString, bool> FColumnHidden;
};

} // namespace quendrel::controls
