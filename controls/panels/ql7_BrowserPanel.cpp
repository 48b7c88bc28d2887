/*
 * Builds a browser panel around a plain table view and ties it to one data set, which
 * SetDataSource hands to the base class, the model and the navigator alike. Keys and double clicks
 * on the grid come in through the panel's event filter, while the delegate handles Enter inside an
 * open cell editor; both ways lead to gridEnter, which decides whether the row is posted. Column
 * settings are kept by field name so that they outlast a rebuild of the model's columns: the
 * delegate looks up colours and read-only flags when it needs them, and hidden columns are hidden
 * again after a model reset.
 */
#include "controls/panels/ql7_BrowserPanel.h"

#include "controls/grid/DataSetModel.h"
#include "controls/navigator/ql7_Navigator.h"
#include "controls/services/QuendrelApplication.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace quendrel::controls {

using base::TColor;
using base::TDataSet;

namespace {
// Threshold of the contrast text colour on coloured rows.
constexpr int KontrastSchwelle = 159;

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// A null data set counts as one without master, and so does an unset property, whose invalid
// QVariant converts to a null pointer.
bool HatMasterSource(const TDataSet* dataSet) {
  return dataSet && dataSet->property("MasterSource").value<QObject*>() != nullptr;
}

// Paints the row colours and the column colours, keeps read-only columns from opening an editor,
// and reports Enter in an editor to the panel once the editor has handed its value to the model.
class TqlxBrowserPanel::Delegate : public QStyledItemDelegate {
public:
  explicit Delegate(TqlxBrowserPanel* panel) : QStyledItemDelegate(panel), m_panel(panel) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // Without an editor the view leaves the cell alone, even where the grid's edit triggers allow
    // editing.
    if (m_panel->ColumnReadOnly(index.column()))
      return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // Selected and focused cells keep the default look.
    if (option->state & (QStyle::State_Selected | QStyle::State_HasFocus))
      return;
    // A row colour wins over a column colour and brings its own text colour; a column colour
    // changes the background only.
    if (const std::optional<TColor> farbe = m_panel->RowColor(index.row(), index.column())) {
      option->backgroundBrush = base::FarbeAlsQColor(*farbe);
      option->palette.setColor(QPalette::Text,
                               base::FarbeAlsQColor(base::KontrastFarbe(*farbe, KontrastSchwelle)));
    } else if (const TColor farbe = m_panel->ColumnColor(index.column()); farbe != base::clNone) {
      option->backgroundBrush = base::FarbeAlsQColor(farbe);
    }
  }

  bool eventFilter(QObject* editor, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(editor);
    if (!isEnter(event) || !widget)
      return QStyledItemDelegate::eventFilter(editor, event);
    // Input that the line edit's validator or mask does not accept is left to Qt's own handling:
    // nothing is committed or closed from here.
    if (auto* line = qobject_cast<QLineEdit*>(widget); line && !line->hasAcceptableInput())
      return QStyledItemDelegate::eventFilter(editor, event);
    // Qt commits on Enter only later (queued); the post must see the value, so commit and close
    // here, then let the panel post.
    emit commitData(widget);
    emit closeEditor(widget, QAbstractItemDelegate::NoHint);
    m_panel->gridEnter();
    return true;
  }

private:
  TqlxBrowserPanel* m_panel;
};

TqlxBrowserPanel::TqlxBrowserPanel(QWidget* aOwner) : TqlxBrowserPanelBase(aOwner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QHBoxLayout* topLayout = BuildTop(layout);
  BuildNavigator(topLayout);
  // The panel's handler is looked up at each click, so the owner may assign or replace it after
  // construction.
  FNavigator->OnRefreshClick = [this](QObject* sender) {
    if (OnRefreshClick)
      OnRefreshClick(sender);
  };

  FGrid = new QTableView(this);
  FGrid->setObjectName(QStringLiteral("Grid"));
  FModel = new TDataSetModel(this);
  FGrid->setModel(FModel);
  new TDataSetCurrentLink(FGrid);
  FGrid->setItemDelegate(new Delegate(this));
  FGrid->setFocusPolicy(Qt::StrongFocus);
  // Qt delivers key presses to the view itself but mouse events to its viewport, so the filter has
  // to sit on both.
  FGrid->installEventFilter(this);
  FGrid->viewport()->installEventFilter(this);
  // The header forgets hidden columns when the model rebuilds its columns; put them back.
  connect(FModel, &QAbstractItemModel::modelReset, this, &TqlxBrowserPanel::reapplyColumnSettings);
  layout->addWidget(FGrid, 1);

  BuildButtonBar(layout);
  BuildPopup();
  AddAnzeigeEntry();

  // These calls come last because they touch the navigator, the button bar and the popup entries
  // built above.
  SetPanelButtonVisible(false);
  applyModus();
}

TqlxBrowserPanel::~TqlxBrowserPanel() {
  DisconnectDataSource();
}

bool TqlxBrowserPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter is not swallowed by the post: it goes on to OnKeyPress and then to the grid.
    if (isEnter(event))
      gridEnter();
    // Keys without text, such as the arrows or F2, do not reach OnKeyPress. The handler works on a
    // copy of the first character, so setting it to null has an effect, while replacing it by
    // another character has none.
    if (OnKeyPress && !key->text().isEmpty()) {
      QChar c = key->text().at(0);
      OnKeyPress(FGrid, c);
      if (c.isNull())
        return true;
    }
  } else if (watched == FGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (OnDblClick)
      RunPanelHandler([this] { OnDblClick(FGrid); });
  }
  return QFrame::eventFilter(watched, event);
}

// Does nothing unless the mode is bp_Editing and an open data set without master is being edited.
// A failing post is shown by RunPanelHandler instead of being thrown into Qt's event handling.
void TqlxBrowserPanel::gridEnter() {
  TDataSet* ds = FDataSource.data();
  if (FModus != TqlxBrowserPanelModus::bp_Editing || !ds || !ds->Active() || HatMasterSource(ds) ||
      !ds->IsEditing())
    return;
  RunPanelHandler([ds] { ds->Post(); });
}

// ---- mode, colours, focus

void TqlxBrowserPanel::applyGridOptions() {
  FGrid->setSelectionMode(IsMultiModus(FModus) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // Titles, indicator and lines in every mode.
  FGrid->horizontalHeader()->setVisible(true);
  FGrid->verticalHeader()->setVisible(true);
  FGrid->setShowGrid(true);
  // Row modes switch the edit triggers off altogether; in the other modes the read-only flag
  // blocks the whole grid and ColumnReadOnly blocks single columns.
  if (IsRowModus(FModus)) {
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  } else {
    FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing with the editor always shown, unless read-only.
    FGrid->setEditTriggers(FReadOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
  }
}

void TqlxBrowserPanel::applyModus() {
  applyGridOptions();
  ShowByModus();
}

void TqlxBrowserPanel::SetColorGrid(TColor value) {
  FColorGrid = value;
  SetViewColor(FGrid, value);
}

void TqlxBrowserPanel::SetFocus() { FGrid->setFocus(); }

// ---- data source

void TqlxBrowserPanel::SetDataSource(TDataSet* value) {
  // The empty callback means that a state change updates Save and Cancel and nothing else here;
  // model and navigator are given the data set themselves.
  ConnectDataSource(value, {});
  FModel->SetDataSet(value);
  FNavigator->SetDataSource(value);
}

// ---- actions

// This panel refreshes a data set without master; the grid-frame panel one with master.
void TqlxBrowserPanel::autoRefresh() {
  TDataSet* ds = FDataSource.data();
  if (qlxAutoRefresh && ds && ds->Active() && !HatMasterSource(ds))
    ds->Refresh();
}

// ---- columns

int TqlxBrowserPanel::qlxGetGridColumn(const QString& aFieldname) const {
  for (int c = 0; c < FModel->columnCount(); ++c)
    if (const base::TField* f = FModel->Field(c); f && f->FieldName() == aFieldname)
      return c;
  return -1;
}

void TqlxBrowserPanel::qlxSetGridColumnVisible(const QString& aFieldname, bool aVisible) {
  const int c = qlxGetGridColumn(aFieldname);
  if (c < 0)
    return;
  // Stored as "hidden", the way the view takes it, so that reapplyColumnSettings can repeat it. An
  // unknown name has already returned, so a setting can be made only while its column exists.
  FColumnHidden.insert(aFieldname, !aVisible);
  FGrid->setColumnHidden(c, !aVisible);
}

void TqlxBrowserPanel::qlxSetGridColumnReadOnly(const QString& aFieldname, bool aReadOnly, TColor aColorRO,
                                                TColor aColorRW) {
  if (qlxGetGridColumn(aFieldname) < 0)
    return;
  // Just the colour that applies now is kept: aColorRO for a read-only column, else aColorRW. The
  // delegate reads the entry while painting, so a repaint is enough to show it.
  FColumnSettings.insert(aFieldname, ColumnSettings{aReadOnly, aReadOnly ? aColorRO : aColorRW});
  FGrid->viewport()->update();
}

void TqlxBrowserPanel::SetMaxColWidth(int aWidth) {
  QHeaderView* header = FGrid->horizontalHeader();
  // Columns are only ever narrowed: with aWidth 150, widths of 80, 300 and 120 become 80, 150 and
  // 120.
  for (int c = 0; c < header->count(); ++c)
    if (header->sectionSize(c) > aWidth)
      header->resizeSection(c, aWidth);
}

// Names without a column at the moment are skipped, but their entries stay and apply again once
// such a column is back.
void TqlxBrowserPanel::reapplyColumnSettings() {
  for (auto it = FColumnHidden.cbegin(); it != FColumnHidden.cend(); ++it)
    if (const int c = qlxGetGridColumn(it.key()); c >= 0)
      FGrid->setColumnHidden(c, it.value());
}

// A column without an entry gets the default ColumnSettings, which is editable and without colour.
bool TqlxBrowserPanel::ColumnReadOnly(int column) const {
  const base::TField* f = FModel->Field(column);
  return f && FColumnSettings.value(f->FieldName()).readOnly;
}

TColor TqlxBrowserPanel::ColumnColor(int column) const {
  const base::TField* f = FModel->Field(column);
  return f ? FColumnSettings.value(f->FieldName()).color : base::clNone;
}

std::optional<TColor> TqlxBrowserPanel::RowColor(int row, int column) const {
  // Painting is outside any handler's reach: a throwing colour event leaves the default look.
  try {
    // When OnGetColorDataCol is assigned it decides alone and OnGetColor is not asked. It takes
    // the column before the row, the reverse of this method's own order.
    if (OnGetColorDataCol)
      return OnGetColorDataCol(FGrid, column, row);
    if (OnGetColor)
      return OnGetColor(FGrid, row);
  } catch (...) {
  }
  return std::nullopt;
}

} // namespace quendrel::controls
