/*
 * Presents a data set as a Qt table and keeps a view's current row and the data set's record
 * together. The model stores no row data: it reads values on demand and translates the data set's
 * paired before and after signals into Qt's begin and end calls. Its columns are field pointers,
 * rebuilt whenever the data set, the field names or the rows are reset. Edits travel through
 * setData, which first moves the data set to the edited row. The link passes row changes both
 * ways, and comparing rows plus two flags keeps one side from answering the other endlessly.
 */
#include "controls/grid/DataSetModel.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTimer>

namespace quendrel::controls {

using base::TDataSet;
using base::TField;

namespace {

// Runs `f`; a failure is shown in the error box (a silent abort quietly) and gives false. Model
// and link code runs inside Qt's event handling, which no exception may cross.
template <class F>
bool Guarded(F&& f) {
  // True means only that nothing was thrown; an early return inside f counts as success too.
  try {
    f();
    return true;
  } catch (const base::EAbort&) {
    return false;
  } catch (const std::exception& e) {
    base::FehlerMeldung(base::ExceptionText(e));
    return false;
  }
}

} // namespace

// ---- TDataSetModel ----

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

TDataSetModel::TDataSetModel(TDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent) {
  SetDataSet(dataSet);
}

void TDataSetModel::SetDataSet(TDataSet* dataSet) {
  if (dataSet == m_dataSet)
    return;
  // The exchange of the data set and of the columns lies inside one reset, so views never see the
  // new data set with the old columns.
  beginResetModel();
  if (m_dataSet)
    disconnect(m_dataSet, nullptr, this, nullptr);
  m_dataSet = dataSet;
  connectDataSet();
  rebuildColumns();
  endResetModel();
}

void TDataSetModel::SetFieldNames(const QStringList& names) {
  beginResetModel();
  m_fieldNames = names;
  rebuildColumns();
  endResetModel();
}

void TDataSetModel::connectDataSet() {
  TDataSet* ds = m_dataSet.data();
  if (!ds)
    return;
  // The columns point to fields of the data set and must not be used after it is gone, so the
  // table is emptied at once.
  connect(ds, &QObject::destroyed, this, [this] {
    beginResetModel();
    m_columns.clear();
    endResetModel();
  });
  connect(ds, &TDataSet::rowsAboutToBeReset, this, &TDataSetModel::beginReset);
  connect(ds, &TDataSet::rowsReset, this, &TDataSetModel::endReset);
  connect(ds, &TDataSet::rowsAboutToBeInserted, this, [this](int first, int last) {
    beginInsertRows(QModelIndex(), first, last);
  });
  connect(ds, &TDataSet::rowsInserted, this, [this] { endInsertRows(); });
  connect(ds, &TDataSet::rowsAboutToBeRemoved, this, [this](int first, int last) {
    beginRemoveRows(QModelIndex(), first, last);
  });
  connect(ds, &TDataSet::rowsRemoved, this, [this] { endRemoveRows(); });
  connect(ds, &TDataSet::rowAboutToBeMoved, this, [this](int from, int to) {
    // Qt counts the destination before the move.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
  });
  connect(ds, &TDataSet::rowMoved, this, [this] { endMoveRows(); });
  connect(ds, &TDataSet::rowsChanged, this, [this](int first, int last) {
    // With no columns the last index would have column -1 and be invalid.
    if (!m_columns.empty())
      emit dataChanged(index(first, 0), index(last, int(m_columns.size()) - 1));
  });
  // Opens the layout change that rowsSorted closes; between the two signals the data set reorders
  // its rows.
  connect(ds, &TDataSet::rowsAboutToBeSorted, this, [this] {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  });
  connect(ds, &TDataSet::rowsSorted, this, &TDataSetModel::rowsSorted);
  connect(ds, &TDataSet::fieldChanged, this, &TDataSetModel::fieldChanged);
}

void TDataSetModel::beginReset() {
  // Qt's reset calls must be paired. The flag reduces repeated announcements to one begin, and
  // endReset ignores an end without a begin.
  if (!m_resetting) {
    m_resetting = true;
    beginResetModel();
  }
}

void TDataSetModel::endReset() {
  if (!m_resetting)
    return;
  // Done before endResetModel, since views ask for the column count as soon as the reset ends.
  rebuildColumns();
  m_resetting = false;
  endResetModel();
}

void TDataSetModel::rebuildColumns() {
  m_columns.clear();
  TDataSet* ds = m_dataSet.data();
  // A closed data set yields no columns, so an inactive table is empty in both directions.
  if (!ds || !ds->Active())
    return;
  if (m_fieldNames.isEmpty()) {
    for (int i = 0; i < ds->FieldCount(); ++i)
      m_columns.push_back(ds->Fields(i));
  } else {
    // A name without a field keeps its place as a null entry, so column numbers always match
    // positions in m_fieldNames. The header then shows the name itself, and the cells stay empty
    // and cannot be edited.
    for (const QString& name : m_fieldNames)
      m_columns.push_back(ds->FindField(name));
  }
}

void TDataSetModel::fieldChanged(TField* field) {
  // Only an edited row is shown with its buffer; a row being inserted appears once posted.
  TDataSet* ds = m_dataSet.data();
  if (!ds || ds->State() != base::TDataSetState::dsEdit)
    return;
  // The loop does not stop at the first match, because a field name may be listed more than once.
  for (size_t c = 0; c < m_columns.size(); ++c)
    if (m_columns[c] == field) {
      const QModelIndex i = index(ds->RecNo(), int(c));
      emit dataChanged(i, i);
    }
}

void TDataSetModel::rowsSorted(const QList<int>& newRowOfOld) {
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  // newRowOfOld is indexed by the old row: with [2, 0, 1] an index on row 0 moves to row 2.
  // Selection and current cell follow their records this way. An old row beyond the list gets an
  // invalid index.
  for (const QModelIndex& i : from)
    to << (i.row() < newRowOfOld.size() ? index(newRowOfOld[i.row()], i.column()) : QModelIndex());
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Null stands both for a column out of range and for one whose name has no field, so callers need
// a single test.
TField* TDataSetModel::Field(int column) const {
  return column >= 0 && column < int(m_columns.size()) ? m_columns[size_t(column)] : nullptr;
}

int TDataSetModel::ColumnOfField(const QString& fieldName) const {
  // Only the name searched for is trimmed; case is ignored on both sides.
  for (size_t c = 0; c < m_columns.size(); ++c)
    if (m_columns[c] && m_columns[c]->FieldName().compare(fieldName.trimmed(), Qt::CaseInsensitive) == 0)
      return int(c);
  return -1;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  if (parent.isValid() || !m_dataSet || !m_dataSet->Active())
    return 0;
  return m_dataSet->RecordCount();
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  TField* field = index.isValid() ? Field(index.column()) : nullptr;
  // The row test also covers a missing or closed data set, for which rowCount is 0, so the
  // dereference below is valid.
  if (!field || index.row() >= rowCount())
    return QVariant();
  const TDataSet& ds = *m_dataSet;
  switch (role) {
  case Qt::DisplayRole:
    try {
      return ds.DisplayTextAt(index.row(), field->Index());
    } catch (const std::exception&) {
      // A text that cannot be formed is shown empty; painting must go on.
      return QString();
    }
  case Qt::EditRole:
    // A boolean is handed out as a real bool so that it is edited as one and not as text; an
    // invalid value stays invalid instead of turning into false.
    if (field->DataType() == base::ftBoolean) {
      const QVariant v = ds.ValueAt(index.row(), field->Index());
      return v.isValid() ? QVariant(v.toBool()) : QVariant();
    }
    try {
      return ds.TextAt(index.row(), field->Index());
    } catch (const std::exception&) {
      return QString();
    }
  case ValueRole:
    return ds.ValueAt(index.row(), field->Index());
  case Qt::TextAlignmentRole:
    return int(field->Alignment | Qt::AlignVCenter);
  default:
    return QVariant();
  }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < int(m_columns.size())) {
    TField* field = m_columns[size_t(section)];
    if (role == Qt::DisplayRole)
      return field ? field->GetDisplayLabel() : m_fieldNames.value(section);
    if (role == Qt::TextAlignmentRole)
      return int((field ? field->Alignment : Qt::AlignLeft) | Qt::AlignVCenter);
    return QVariant();
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
  TField* field = index.isValid() ? Field(index.column()) : nullptr;
  if (field && !field->ReadOnly && m_dataSet && m_dataSet->CanModify())
    f |= Qt::ItemIsEditable;
  return f;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The editable flag implies a field that is not read-only and a data set that can be modified,
  // so neither pointer needs its own test below.
  if ((role != Qt::EditRole && role != ValueRole) || !(flags(index) & Qt::ItemIsEditable) ||
      index.row() >= rowCount())
    return false;
  TDataSet* ds = m_dataSet.data();
  TField* field = Field(index.column());
  const int row = index.row();
  // While the link moves the view after the data set, an editor left open on the old row has
  // nothing to write to: the data set has moved on.
  if (m_linkMoving && ds->RecNo() != row)
    return false;
  // Text from an editor is parsed by the field through SetAsString. Other types, and anything sent
  // with ValueRole, are stored as values.
  const bool asText = role == Qt::EditRole && value.typeId() == QMetaType::QString;
  return Guarded([&] {
    // During an insert the buffer belongs to the new record even when RecNo equals the row, so
    // that record is posted before the cell is written.
    if (ds->RecNo() != row || ds->State() == base::TDataSetState::dsInsert) {
      ds->SetRecNo(row); // posts a pending edit or insert
      if (ds->State() == base::TDataSetState::dsInsert)
        ds->Post();
      // Posting can leave the data set on another row; writing now would change the wrong record.
      if (ds->RecNo() != row)
        return;
    }
    // An editor closed without a change puts no row into edit state.
    if (!ds->IsEditing()) {
      const bool same = asText ? ds->TextAt(row, field->Index()) == value.toString()
                               : ds->ValueAt(row, field->Index()) == value;
      if (same)
        return;
      ds->Edit();
    }
    if (asText)
      field->SetAsString(value.toString());
    else
      field->SetValue(value);
  });
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && m_dataSet && m_dataSet->CanFetchMore();
}

void TDataSetModel::fetchMore(const QModelIndex& parent) {
  // Announces no rows itself; views learn of them through the insert or reset signals connected in
  // connectDataSet.
  if (canFetchMore(parent))
    Guarded([&] { m_dataSet->FetchMore(m_dataSet->FetchBatch()); });
}

void TDataSetModel::revert() {
  // Gives up an edit only; a record being inserted is left alone because it has no row in the
  // table yet.
  if (m_dataSet && m_dataSet->State() == base::TDataSetState::dsEdit)
    m_dataSet->Cancel();
}

// ---- TDataSetCurrentLink ----

TDataSetCurrentLink::TDataSetCurrentLink(QAbstractItemView* view)
    : QObject(view), m_view(view), m_model(qobject_cast<TDataSetModel*>(view->model())) {
  // The view must already have its model. setModel also installs a new selection model, so the
  // connection below holds only for the one present now.
  Q_ASSERT(m_model);
  connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { viewRowChanged(current); });
  // Exchanging the model's data set ends in a reset, which is how the link learns that it must
  // follow another one.
  connect(m_model, &QAbstractItemModel::modelReset, this, &TDataSetCurrentLink::hookDataSet);
  hookDataSet();
}

void TDataSetCurrentLink::hookDataSet() {
  TDataSet* ds = m_model ? m_model->DataSet() : nullptr;
  if (ds != m_dataSet) {
    if (m_dataSet)
      disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = ds;
    if (ds) {
      connect(ds, &TDataSet::scrolled, this, &TDataSetCurrentLink::SyncView);
      connect(ds, &TDataSet::dataChanged, this, &TDataSetCurrentLink::SyncView);
    }
  }
  // Also needed when the data set is unchanged, because a reset clears the view's current index.
  SyncView();
}

void TDataSetCurrentLink::SyncView() {
  if (m_syncing || !m_view || !m_model || !m_dataSet || !m_dataSet->Active())
    return;
  const int row = m_dataSet->RecNo();
  // A record without a row in the table, or a table without columns, gives nothing to select.
  if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
    return;
  const QModelIndex current = m_view->currentIndex();
  // Ends the round trip: after a click the view is already on the new row when the data set
  // reports its scroll.
  if (current.isValid() && current.row() == row)
    return;
  // m_syncing keeps viewRowChanged from sending this move back to the data set. m_linkMoving makes
  // setData refuse an editor that closes on the row being left. The column is kept so that only
  // the row changes.
  m_syncing = true;
  m_model->m_linkMoving = true;
  m_view->setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 0));
  m_model->m_linkMoving = false;
  m_syncing = false;
}

void TDataSetCurrentLink::viewRowChanged(const QModelIndex& current) {
  if (m_syncing || !m_dataSet || !m_dataSet->Active() || !current.isValid() || current.row() == m_dataSet->RecNo())
    return;
  const int row = current.row();
  // Moving the record may post a pending edit, which can fail. If the data set is on row 2 and the
  // user clicks row 5, a failed post leaves RecNo at 2, and the timer returns the view to row 2.
  Guarded([&] { m_dataSet->SetRecNo(row); });
  // A refused post keeps the data set on its row; the view goes back there once this change is over.
  if (m_dataSet->RecNo() != row)
    QTimer::singleShot(0, this, &TDataSetCurrentLink::SyncView);
}

} // namespace quendrel::controls
