#pragma once

// The one table model over a data set that every grid shows (Qt's model/view in place of the
// data-aware grid): rows are the data set's held rows, columns its fields in field order or the
// fields named by SetFieldNames. A closed data set shows no rows and no columns.
//
// Roles: DisplayRole the field's display text (TField::DisplayText with its OnGetText, read for
// that row); EditRole the text an editor edits (the field's AsString, German formats) and for a
// Boolean field the bool, since the stored forms of currency (1/10000) and dates (day counts) are
// no editor's value; ValueRole the stored value exactly (NULL invalid), for sums and exports;
// TextAlignmentRole the field's Alignment.
//
// Editing: a cell is editable unless its field or the data set is read-only (CanModify). setData
// moves the data set to the cell's row, puts it into edit state and writes the field (a text
// through SetAsString, so "1.234,50" is read as German); the row stays in edit state until the
// data set's current row moves (TDataSetCurrentLink moves it when the view's current row moves,
// and moving posts) or the owner posts. Escape in an editor (revert) cancels the row's edit. A
// refused write or post is shown through the UI services and changes nothing.
//
// Keeping in step: the model follows the data set's row signals (rows fetched, posted, moved,
// deleted, refreshed, sorted) and field changes with the matching item-model signals; only Open
// and Close reset it. canFetchMore/fetchMore fetch FetchBatch() rows of the data set at a time.

#include "base/db/DataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include <vector>

class QAbstractItemView;

namespace quendrel::controls {

class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Roles { ValueRole = Qt::UserRole + 1 };

  explicit TDataSetModel(QObject* parent = nullptr);
  explicit TDataSetModel(base::TDataSet* dataSet, QObject* parent = nullptr);

  // Not owned; the model lets go when the data set is destroyed.
  void SetDataSet(base::TDataSet* dataSet);
  base::TDataSet* DataSet() const { return m_dataSet.data(); }
  // Columns for these fields, in this order (a name without a field gives an empty, read-only
  // column headed by the name); empty: every field.
  void SetFieldNames(const QStringList& names);
  const QStringList& FieldNames() const { return m_fieldNames; }

  // The field of a column, nullptr when it has none.
  base::TField* Field(int column) const;
  // The first column of that field name (case ignored), -1 when none.
  int ColumnOfField(const QString& fieldName) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Cancels a pending edit of the data set (Escape in an editor).
  void revert() override;

private:
  void connectDataSet();
  void rebuildColumns();
  void beginReset();
  void endReset();
  void fieldChanged(base::TField* field);
  void rowsSorted(const QList<int>& newRowOfOld);

  QPointer<base::TDataSet> m_dataSet;
  QStringList m_fieldNames;
  // One entry per column; nullptr for a name without a field. Empty while the data set is closed.
  std::vector<base::TField*> m_columns;
  bool m_resetting = false;
  // Set by TDataSetCurrentLink while it moves the view after the data set.
  bool m_linkMoving = false;
  friend class TDataSetCurrentLink;
};

// Keeps the current row of a view and of its model's data set together: a move in the view moves
// the data set (which posts a pending edit; a refused post shows the error and puts the view back
// on the data set's row), and a move of the data set moves the view's current index, keeping its
// column. The view's model must be a TDataSetModel when the link is made. The link is a child of
// the view.
class TDataSetCurrentLink : public QObject {
  Q_OBJECT
public:
  explicit TDataSetCurrentLink(QAbstractItemView* view);

  // Puts the view's current index on the data set's current row.
  void SyncView();

private:
  // Follows the model's data set (again after the model was reset onto another one).
  void hookDataSet();
  void viewRowChanged(const QModelIndex& current);

  QPointer<QAbstractItemView> m_view;
  QPointer<TDataSetModel> m_model;
  QPointer<base::TDataSet> m_dataSet;
  bool m_syncing = false;
};

} // namespace quendrel::controls
