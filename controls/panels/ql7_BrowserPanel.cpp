#include "controls/panels/ql7_BrowserPanel.h"

#include "controls/grid/DataSetModel.h"
#include "controls/navigator/ql7_Navigator.h"
#include "controls/panels/ShortcutText.h"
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
constexpr int BarHeight = 24;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 20;
constexpr int ButtonGap = 5;
constexpr int RightPartWidth = 175;
// Threshold of the contrast text colour on coloured rows.
constexpr int KontrastSchwelle = 159;
// Popup entries with this Tag show only while the panel is not read-only.
constexpr int TagNurSchreibbar = 100;

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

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

TqlxBrowserPanel::TqlxBrowserPanel(QWidget* aOwner) : QFrame(aOwner) {
  setFrameShape(QFrame::NoFrame);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FPanelTop = new QFrame(this);
  FPanelTop->setObjectName(QStringLiteral("PanelTop"));
  FPanelTop->setFixedHeight(BarHeight);
  auto* topLayout = new QHBoxLayout(FPanelTop);
  topLayout->setContentsMargins(4, 0, 0, 0);
  topLayout->setSpacing(0);
  FLabelTop = new QLabel(FPanelTop);
  FLabelTop->setObjectName(QStringLiteral("LabelTop"));
  topLayout->addWidget(FLabelTop);
  topLayout->addStretch(1);
  FNavigator = new TqlxNavigator(FPanelTop);
  FNavigator->setObjectName(QStringLiteral("Navigator"));
  FNavigator->SetEditButtonsVisible(false);
  FNavigator->SetRefreshButtonVisible(true);
  FNavigator->SetFlat(FFlat);
  FNavigator->OnRefreshClick = [this](QObject* sender) {
    if (OnRefreshClick)
      OnRefreshClick(sender);
  };
  topLayout->addWidget(FNavigator);
  layout->addWidget(FPanelTop);

  FGrid = new QTableView(this);
  FGrid->setObjectName(QStringLiteral("Grid"));
  FModel = new TDataSetModel(this);
  FGrid->setModel(FModel);
  new TDataSetCurrentLink(FGrid);
  FGrid->setItemDelegate(new Delegate(this));
  FGrid->setFocusPolicy(Qt::StrongFocus);
  FGrid->installEventFilter(this);
  FGrid->viewport()->installEventFilter(this);
  // The header forgets hidden columns when the model rebuilds its columns; put them back.
  connect(FModel, &QAbstractItemModel::modelReset, this, &TqlxBrowserPanel::reapplyColumnSettings);
  layout->addWidget(FGrid, 1);

  FPanelButton = new QFrame(this);
  FPanelButton->setObjectName(QStringLiteral("PanelButton"));
  FPanelButton->setFixedHeight(BarHeight);
  auto* buttonLayout = new QHBoxLayout(FPanelButton);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addStretch(1);
  FPanelButtonRight = new QFrame(FPanelButton);
  FPanelButtonRight->setObjectName(QStringLiteral("PanelButtonRight"));
  FPanelButtonRight->setFixedSize(RightPartWidth, BarHeight);
  buttonLayout->addWidget(FPanelButtonRight);
  layout->addWidget(FPanelButton);

  FButtonNew = makeButton(FPanelButton, QStringLiteral("Neu..."), QStringLiteral("Neuen Eintrag anlegen"), 0,
                          &TqlxBrowserPanel::actionNew);
  FButtonEdit = makeButton(FPanelButton, QStringLiteral("Bearbeiten..."),
                           QStringLiteral("Angezeigten Eintrag bearbeiten"), 1, &TqlxBrowserPanel::actionEdit);
  FButtonDel = makeButton(FPanelButton, QStringLiteral("Löschen"), QStringLiteral("Angezeigten Eintrag löschen"), 2,
                          &TqlxBrowserPanel::actionDelete);
  FButtonOK = makeButton(FPanelButtonRight, QStringLiteral("Speichern"),
                         QStringLiteral("Geänderten Eintrag speichern"), 0, &TqlxBrowserPanel::actionOK);
  FButtonCancel = makeButton(FPanelButtonRight, QStringLiteral("Abbruch"), QStringLiteral("Änderung verwerfen"), 1,
                             &TqlxBrowserPanel::actionCancel);
  FButtonOK->setEnabled(false);
  FButtonCancel->setEnabled(false);

  FPopup = new QMenu(this);
  FPopup->setObjectName(QStringLiteral("Popup"));
  FMenuNew = addBuiltInEntry(QStringLiteral("Neuer Eintrag"), QStringLiteral("Einfg"), &TqlxBrowserPanel::actionNew);
  FMenuDel = addBuiltInEntry(QStringLiteral("Eintrag löschen"), QStringLiteral("Entf"), &TqlxBrowserPanel::actionDelete);
  FMenuEdit = addBuiltInEntry(QStringLiteral("Eintrag bearbeiten"), QStringLiteral("F2"), &TqlxBrowserPanel::actionEdit);
  FMenuAnzeige = addBuiltInEntry(QStringLiteral("Anzeige"), QString(), &TqlxBrowserPanel::actionAnzeige);
  FMenuAnzeige->setVisible(false);

  SetPanelButtonVisible(false);
  applyModus();
}

TqlxBrowserPanel::~TqlxBrowserPanel() {
  disconnect(FStateConnection);
}

QToolButton* TqlxBrowserPanel::makeButton(QWidget* parent, const QString& caption, const QString& hint, int x,
                                          Action action) {
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setGeometry(ButtonGap + x * (ButtonWidth + ButtonGap), 2, ButtonWidth, ButtonHeight);
  button->setAutoRaise(FFlat);
  // Speed buttons leave the focus in the grid.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QToolButton::clicked, this, [this, button, action] { run(action, button); });
  return button;
}

QAction* TqlxBrowserPanel::addBuiltInEntry(const QString& caption, const QString& shortCut, Action action) {
  QAction* entry = FPopup->addAction(caption);
  entry->setShortcut(TextToShortCut(shortCut));
  entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(entry);
  connect(entry, &QAction::triggered, this, [this, entry, action] { run(action, entry); });
  return entry;
}

void TqlxBrowserPanel::run(Action action, QObject* sender) {
  try {
    (this->*action)(sender);
  } catch (...) {
    ShowCurrentException();
  }
}

void TqlxBrowserPanel::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopup->actions().isEmpty())
    return;
  FPopup->popup(event->globalPos());
}

bool TqlxBrowserPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FGrid && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (isEnter(event))
      gridEnter();
    if (OnKeyPress && !key->text().isEmpty()) {
      QChar c = key->text().at(0);
      OnKeyPress(FGrid, c);
      if (c.isNull())
        return true;
    }
  } else if (watched == FGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    if (OnDblClick) {
      try {
        OnDblClick(FGrid);
      } catch (...) {
        ShowCurrentException();
      }
    }
  }
  return QFrame::eventFilter(watched, event);
}

void TqlxBrowserPanel::gridEnter() {
  TDataSet* ds = FDataSource.data();
  if (FModus != TqlxBrowserPanelModus::bp_Editing || !ds || !ds->Active() || HatMasterSource(ds) ||
      !ds->IsEditing())
    return;
  try {
    ds->Post();
  } catch (...) {
    ShowCurrentException();
  }
}

// ---- mode, read-only, handlers

void TqlxBrowserPanel::SetBrowserPanelModus(TqlxBrowserPanelModus value) {
  FModus = value;
  applyModus();
}

void TqlxBrowserPanel::applyGridOptions() {
  const bool multi = FModus == TqlxBrowserPanelModus::bp_RowMultiSelect ||
                     FModus == TqlxBrowserPanelModus::bp_EditMultiSelect ||
                     FModus == TqlxBrowserPanelModus::bp_EditMultiTransaction;
  FGrid->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  // Titles, indicator and lines in every mode.
  FGrid->horizontalHeader()->setVisible(true);
  FGrid->verticalHeader()->setVisible(true);
  FGrid->setShowGrid(true);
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
  if (IsRowModus(FModus)) {
    FPanelButtonRight->setVisible(false);
    showForHandler(FNew, FButtonNew, FMenuNew, FOnNewClick);
    showForHandler(FEdit, FButtonEdit, FMenuEdit, FOnEditClick);
    showForHandler(FDel, FButtonDel, FMenuDel, FOnDeleteClick);
  } else {
    FPanelButtonRight->setVisible(!FReadOnly);
    setActionVisible(FNew, FButtonNew, FMenuNew, false);
    setActionVisible(FEdit, FButtonEdit, FMenuEdit, false);
    setActionVisible(FDel, FButtonDel, FMenuDel, false);
  }
}

void TqlxBrowserPanel::setActionVisible(ActionFlags& flags, QToolButton* button, QAction* entry, bool visible) {
  flags.visible = visible;
  if (button)
    button->setVisible(visible);
  if (entry)
    entry->setVisible(visible);
}

void TqlxBrowserPanel::showForHandler(ActionFlags& flags, QToolButton* button, QAction* entry,
                                      const TNotifyEvent& handler) {
  setActionVisible(flags, button, entry, !FReadOnly && bool(handler));
}

void TqlxBrowserPanel::SetqlxReadOnly(bool value) {
  FReadOnly = value;
  showForHandler(FNew, FButtonNew, FMenuNew, FOnNewClick);
  showForHandler(FEdit, FButtonEdit, FMenuEdit, FOnEditClick);
  showForHandler(FDel, FButtonDel, FMenuDel, FOnDeleteClick);
  for (QAction* entry : FPopup->actions())
    if (Tag(entry) == TagNurSchreibbar)
      entry->setVisible(!FReadOnly);
  applyModus();
}

void TqlxBrowserPanel::SetOnNewClick(TNotifyEvent value) {
  FOnNewClick = std::move(value);
  showForHandler(FNew, FButtonNew, FMenuNew, FOnNewClick);
}

void TqlxBrowserPanel::SetOnEditClick(TNotifyEvent value) {
  FOnEditClick = std::move(value);
  showForHandler(FEdit, FButtonEdit, FMenuEdit, FOnEditClick);
}

void TqlxBrowserPanel::SetOnDeleteClick(TNotifyEvent value) {
  FOnDeleteClick = std::move(value);
  showForHandler(FDel, FButtonDel, FMenuDel, FOnDeleteClick);
}

void TqlxBrowserPanel::SetOnAnzeigeClick(TNotifyEvent value) {
  FOnAnzeigeClick = std::move(value);
  FAnz.visible = bool(FOnAnzeigeClick);
  if (FMenuAnzeige)
    FMenuAnzeige->setVisible(FAnz.visible);
}

// ---- flags and captions

namespace {
void setEnabledOf(QToolButton* button, QAction* entry, bool enabled) {
  if (button)
    button->setEnabled(enabled);
  if (entry)
    entry->setEnabled(enabled);
}
} // namespace

void TqlxBrowserPanel::SetNew_Enabled(bool value) {
  FNew.enabled = value && bool(FOnNewClick);
  setEnabledOf(FButtonNew, FMenuNew, FNew.enabled);
}
void TqlxBrowserPanel::SetEdit_Enabled(bool value) {
  FEdit.enabled = value && bool(FOnEditClick);
  setEnabledOf(FButtonEdit, FMenuEdit, FEdit.enabled);
}
void TqlxBrowserPanel::SetDel_Enabled(bool value) {
  FDel.enabled = value && bool(FOnDeleteClick);
  setEnabledOf(FButtonDel, FMenuDel, FDel.enabled);
}
void TqlxBrowserPanel::SetAnz_Enabled(bool value) {
  FAnz.enabled = value && bool(FOnAnzeigeClick);
  setEnabledOf(nullptr, FMenuAnzeige, FAnz.enabled);
}
void TqlxBrowserPanel::SetNew_Visible(bool value) {
  setActionVisible(FNew, FButtonNew, FMenuNew, value && bool(FOnNewClick));
}
void TqlxBrowserPanel::SetEdit_Visible(bool value) {
  setActionVisible(FEdit, FButtonEdit, FMenuEdit, value && bool(FOnEditClick));
}
void TqlxBrowserPanel::SetDel_Visible(bool value) {
  setActionVisible(FDel, FButtonDel, FMenuDel, value && bool(FOnDeleteClick));
}
void TqlxBrowserPanel::SetAnz_Visible(bool value) {
  setActionVisible(FAnz, nullptr, FMenuAnzeige, value && bool(FOnAnzeigeClick));
}

QString TqlxBrowserPanel::New_Caption() const { return FButtonNew->text(); }
QString TqlxBrowserPanel::Edit_Caption() const { return FButtonEdit->text(); }
QString TqlxBrowserPanel::Del_Caption() const { return FButtonDel->text(); }

void TqlxBrowserPanel::SetNew_Caption(const QString& value) {
  FButtonNew->setText(value);
  if (FMenuNew)
    FMenuNew->setText(value);
}
void TqlxBrowserPanel::SetEdit_Caption(const QString& value) {
  FButtonEdit->setText(value);
  if (FMenuEdit)
    FMenuEdit->setText(value);
}
void TqlxBrowserPanel::SetDel_Caption(const QString& value) {
  FButtonDel->setText(value);
  if (FMenuDel)
    FMenuDel->setText(value);
}

QString TqlxBrowserPanel::Caption() const { return FLabelTop->text(); }
void TqlxBrowserPanel::SetCaption(const QString& value) { FLabelTop->setText(value); }

void TqlxBrowserPanel::SetColorGrid(TColor value) {
  FColorGrid = value;
  QPalette palette = FGrid->palette();
  palette.setColor(QPalette::Base, base::FarbeAlsQColor(value));
  FGrid->setPalette(palette);
}

void TqlxBrowserPanel::SetFlat(bool value) {
  FFlat = value;
  for (QToolButton* b : {FButtonNew, FButtonEdit, FButtonDel, FButtonOK, FButtonCancel})
    b->setAutoRaise(value);
  FNavigator->SetFlat(value);
}

bool TqlxBrowserPanel::PanelButtonVisible() const { return !FPanelButton->isHidden(); }
void TqlxBrowserPanel::SetPanelButtonVisible(bool value) {
  FPanelButton->setVisible(value);
  SetNavigator(false);
}
bool TqlxBrowserPanel::PanelTopVisible() const { return !FPanelTop->isHidden(); }
void TqlxBrowserPanel::SetPanelTopVisible(bool value) { FPanelTop->setVisible(value); }

// ---- popup, navigator, focus

void TqlxBrowserPanel::PUClear() {
  const QList<QAction*> entries = FPopup->actions();
  for (QAction* entry : entries) {
    FPopup->removeAction(entry);
    removeAction(entry);
    // Entries the panel made die with the list; an owner's action stays the owner's.
    if (entry->parent() == FPopup || entry->parent() == this)
      delete entry;
  }
}

QAction* TqlxBrowserPanel::AddMenuItem(const QString& aCaption, const QString& aShortCut, TNotifyEvent aOnClick) {
  QAction* entry = FPopup->addAction(aCaption);
  entry->setShortcut(TextToShortCut(aShortCut));
  entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(entry);
  connect(entry, &QAction::triggered, this, [entry, handler = std::move(aOnClick)] {
    if (!handler)
      return;
    try {
      handler(entry);
    } catch (...) {
      ShowCurrentException();
    }
  });
  return entry;
}

void TqlxBrowserPanel::AddMenuItem(QAction* aAction) {
  FPopup->addAction(aAction);
  addAction(aAction);
}

void TqlxBrowserPanel::AddMenuStrich() { FPopup->addSeparator(); }

void TqlxBrowserPanel::SetNavigator(bool mitEditButtons) {
  FNavigator->SetVisibleButtons(mitEditButtons ? NavBrowseEditButtons : NavBrowseButtons);
}

void TqlxBrowserPanel::qlxTransactionComplete() {
  FButtonOK->setEnabled(false);
  FButtonCancel->setEnabled(false);
}

void TqlxBrowserPanel::SetFocus() { FGrid->setFocus(); }

// ---- data source

void TqlxBrowserPanel::SetDataSource(TDataSet* value) {
  // One connection at most: assigning the same data set again does not listen twice, and the
  // connection ends with the panel or the data set.
  disconnect(FStateConnection);
  FDataSource = value;
  FModel->SetDataSet(value);
  FNavigator->SetDataSource(value);
  if (value)
    FStateConnection = connect(value, &TDataSet::stateChanged, this, &TqlxBrowserPanel::stateChanged);
}

void TqlxBrowserPanel::stateChanged() {
  const bool editing = FDataSource && FDataSource->IsEditing();
  if (IsTransactionModus(FModus)) {
    // Save and Cancel stay enabled after an edit until the owner completes the transaction.
    FButtonOK->setEnabled(FButtonOK->isEnabled() || editing);
    FButtonCancel->setEnabled(FButtonCancel->isEnabled() || editing);
  } else {
    FButtonOK->setEnabled(editing);
    FButtonCancel->setEnabled(editing);
  }
}

// ---- actions

void TqlxBrowserPanel::autoRefresh() {
  TDataSet* ds = FDataSource.data();
  if (qlxAutoRefresh && ds && ds->Active() && !HatMasterSource(ds))
    ds->Refresh();
}

void TqlxBrowserPanel::actionNew(QObject* sender) {
  if (FOnNewClick)
    FOnNewClick(sender);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserPanel::actionEdit(QObject* sender) {
  if (!FDataSource)
    return;
  if (FDataSource->IsEmpty()) {
    actionNew(sender);
    return;
  }
  if (FOnEditClick)
    FOnEditClick(sender);
  autoRefresh();
  if (qlxOwnerVisible)
    SetFocus();
}

void TqlxBrowserPanel::actionDelete(QObject* sender) {
  if (!FDataSource || FDataSource->IsEmpty())
    return;
  if (FOnDeleteClick)
    FOnDeleteClick(sender);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserPanel::actionAnzeige(QObject* sender) {
  if (FOnAnzeigeClick)
    FOnAnzeigeClick(sender);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserPanel::actionOK(QObject* sender) {
  if (OnOKClick)
    OnOKClick(sender);
}

void TqlxBrowserPanel::actionCancel(QObject* sender) {
  if (OnCancelClick)
    OnCancelClick(sender);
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
  FColumnHidden.insert(aFieldname, !aVisible);
  FGrid->setColumnHidden(c, !aVisible);
}

void TqlxBrowserPanel::qlxSetGridColumnReadOnly(const QString& aFieldname, bool aReadOnly, TColor aColorRO,
                                                TColor aColorRW) {
  if (qlxGetGridColumn(aFieldname) < 0)
    return;
  FColumnSettings.insert(aFieldname, ColumnSettings{aReadOnly, aReadOnly ? aColorRO : aColorRW});
  FGrid->viewport()->update();
}

void TqlxBrowserPanel::SetMaxColWidth(int aWidth) {
  QHeaderView* header = FGrid->horizontalHeader();
  for (int c = 0; c < header->count(); ++c)
    if (header->sectionSize(c) > aWidth)
      header->resizeSection(c, aWidth);
}

void TqlxBrowserPanel::reapplyColumnSettings() {
  for (auto it = FColumnHidden.cbegin(); it != FColumnHidden.cend(); ++it)
    if (const int c = qlxGetGridColumn(it.key()); c >= 0)
      FGrid->setColumnHidden(c, it.value());
}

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
    if (OnGetColorDataCol)
      return OnGetColorDataCol(FGrid, column, row);
    if (OnGetColor)
      return OnGetColor(FGrid, row);
  } catch (...) {
  }
  return std::nullopt;
}

} // namespace quendrel::controls
