#include "controls/panels/ql7_BrowserCxPanel.h"

#include "controls/navigator/ql7_Navigator.h"
#include "controls/panels/ql7_BrowserPanel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace quendrel::controls {

using base::TColor;
using base::TDataSet;
using base::TDataSetState;
using namespace panel;

TqlxBrowserCxPanel::TqlxBrowserCxPanel(QWidget* aOwner) : QFrame(aOwner) {
  RegisterBrowserPanelKinds();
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
  layout->addWidget(FPanelTop);

  FGF = new TqlxBrowserCxGridFrame(this);
  FGF->setObjectName(QStringLiteral("GF"));
  FGF->gv->OnGetContentStyle = [this](int row, TcxGridDBColumn* column) -> TcxStyle* {
    if (!OnGetContentStyle)
      return nullptr;
    TcxStyle* style = nullptr;
    // Painting is outside any handler's reach: a throwing handler leaves the cell unstyled.
    try {
      OnGetContentStyle(FGF->gv, row, column, style);
    } catch (...) {
      return nullptr;
    }
    return style;
  };
  layout->addWidget(FGF, 1);

  FNavigator = new TqlxNavigator(FPanelTop);
  FNavigator->setObjectName(QStringLiteral("Navigator"));
  FNavigator->SetEditButtonsVisible(false);
  FNavigator->SetRefreshButtonVisible(true);
  FNavigator->SetFlat(FFlat);
  topLayout->addWidget(FNavigator);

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

  FNew.button = makeButton(FPanelButton, QStringLiteral("Neu..."), QStringLiteral("Neuen Eintrag anlegen"), 0,
                           &TqlxBrowserCxPanel::actionNew);
  FEdit.button = makeButton(FPanelButton, QStringLiteral("Bearbeiten..."),
                            QStringLiteral("Angezeigten Eintrag bearbeiten"), 1, &TqlxBrowserCxPanel::actionEdit);
  FDel.button = makeButton(FPanelButton, QStringLiteral("Löschen"), QStringLiteral("Angezeigten Eintrag löschen"), 2,
                           &TqlxBrowserCxPanel::actionDelete);
  FButtonOK = makeButton(FPanelButtonRight, QStringLiteral("Speichern"),
                         QStringLiteral("Geänderten Eintrag speichern"), 0, &TqlxBrowserCxPanel::actionOK);
  FButtonCancel = makeButton(FPanelButtonRight, QStringLiteral("Abbruch"), QStringLiteral("Änderung verwerfen"), 1,
                             &TqlxBrowserCxPanel::actionCancel);
  FButtonOK->setEnabled(false);
  FButtonCancel->setEnabled(false);

  FPopup = new QMenu(this);
  FPopup->setObjectName(QStringLiteral("Popup"));
  FNew.entry = addBuiltInEntry(QStringLiteral("Neuer Eintrag"), QStringLiteral("Einfg"), &TqlxBrowserCxPanel::actionNew);
  FDel.entry =
      addBuiltInEntry(QStringLiteral("Eintrag löschen"), QStringLiteral("Entf"), &TqlxBrowserCxPanel::actionDelete);
  FEdit.entry =
      addBuiltInEntry(QStringLiteral("Eintrag bearbeiten"), QStringLiteral("F2"), &TqlxBrowserCxPanel::actionEdit);
  FMenuXLS = addBuiltInEntry(QStringLiteral("Als XLS-Datei speichern (Angezeigte Daten)"), QString(),
                             &TqlxBrowserCxPanel::actionXLS);
  FMenuXLSNative = addBuiltInEntry(QStringLiteral("Als XLS-Datei speichern (Native Format)"), QString(),
                                   &TqlxBrowserCxPanel::actionXLSNative);
  FAnz.entry = addBuiltInEntry(QStringLiteral("Anzeige"), QString(), &TqlxBrowserCxPanel::actionAnzeige);
  FAnz.SetVisible(false);

  SetPanelButtonVisible(false);
  applyModus();
}

TqlxBrowserCxPanel::~TqlxBrowserCxPanel() {
  disconnect(FStateConnection);
}

QToolButton* TqlxBrowserCxPanel::makeButton(QWidget* parent, const QString& caption, const QString& hint, int x,
                                            Action action) {
  QToolButton* button =
      MakePanelButton(parent, caption, hint, x, [this, action](QObject* sender) { (this->*action)(sender); });
  button->setAutoRaise(FFlat);
  return button;
}

QAction* TqlxBrowserCxPanel::addBuiltInEntry(const QString& caption, const QString& shortCut, Action action) {
  return AddPanelEntry(this, FPopup, caption, shortCut, [this, action](QObject* sender) { (this->*action)(sender); });
}

void TqlxBrowserCxPanel::contextMenuEvent(QContextMenuEvent* event) {
  if (FPopup->actions().isEmpty())
    return;
  FPopup->popup(event->globalPos());
}

// ---- mode, read-only, handlers

void TqlxBrowserCxPanel::SetBrowserPanelModus(TqlxBrowserPanelModus value) {
  FModus = value;
  applyModus();
}

void TqlxBrowserCxPanel::applyModus() {
  TcxGridDBTableView* gv = FGF->gv;
  const bool multi = FModus == TqlxBrowserPanelModus::bp_RowMultiSelect ||
                     FModus == TqlxBrowserPanelModus::bp_EditMultiSelect ||
                     FModus == TqlxBrowserPanelModus::bp_EditMultiTransaction;
  gv->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  if (IsRowModus(FModus)) {
    cxGridSetViewOptions(gv, true);
    FPanelButtonRight->setVisible(false);
    showForHandler(FNew, FOnNewClick);
    showForHandler(FEdit, FOnEditClick);
    showForHandler(FDel, FOnDeleteClick);
  } else {
    cxGridSetViewOptions(gv, FReadOnly);
    FPanelButtonRight->setVisible(!FReadOnly);
    FNew.SetVisible(false);
    FEdit.SetVisible(false);
    FDel.SetVisible(false);
  }
}

void TqlxBrowserCxPanel::showForHandler(TqlxPanelAction& action, const TNotifyEvent& handler) {
  action.SetVisible(!FReadOnly && bool(handler));
}

void TqlxBrowserCxPanel::SetqlxReadOnly(bool value) {
  FReadOnly = value;
  showForHandler(FNew, FOnNewClick);
  showForHandler(FEdit, FOnEditClick);
  showForHandler(FDel, FOnDeleteClick);
  for (QAction* entry : FPopup->actions())
    if (Tag(entry) == TagNurSchreibbar)
      entry->setVisible(!FReadOnly);
  applyModus();
  FGF->SetColumnsReadOnly(IsRowModus(FModus) ? true : FReadOnly);
}

void TqlxBrowserCxPanel::SetOnNewClick(TNotifyEvent value) {
  FOnNewClick = std::move(value);
  showForHandler(FNew, FOnNewClick);
}

void TqlxBrowserCxPanel::SetOnEditClick(TNotifyEvent value) {
  FOnEditClick = std::move(value);
  showForHandler(FEdit, FOnEditClick);
}

void TqlxBrowserCxPanel::SetOnDeleteClick(TNotifyEvent value) {
  FOnDeleteClick = std::move(value);
  showForHandler(FDel, FOnDeleteClick);
}

void TqlxBrowserCxPanel::SetOnAnzeigeClick(TNotifyEvent value) {
  FOnAnzeigeClick = std::move(value);
  FAnz.SetVisible(bool(FOnAnzeigeClick));
}

void TqlxBrowserCxPanel::SetOnXLSClick(TNotifyEvent value) {
  FOnXLSClick = std::move(value);
  if (FMenuXLS)
    FMenuXLS->setVisible(bool(FOnXLSClick));
}

void TqlxBrowserCxPanel::SetOnRefreshClick(TNotifyEvent value) {
  FOnRefreshClick = value;
  FNavigator->OnRefreshClick = std::move(value);
}

void TqlxBrowserCxPanel::SetOnDblClick(TNotifyEvent value) {
  FOnDblClick = value;
  FGF->SetOnDblClick(std::move(value));
}

// ---- captions, colours, bars

QString TqlxBrowserCxPanel::New_Caption() const { return FNew.button->text(); }
QString TqlxBrowserCxPanel::Edit_Caption() const { return FEdit.button->text(); }
QString TqlxBrowserCxPanel::Del_Caption() const { return FDel.button->text(); }

namespace {
void setCaptionOf(TqlxPanelAction& action, const QString& value) {
  action.button->setText(value);
  if (action.entry)
    action.entry->setText(value);
}
} // namespace

void TqlxBrowserCxPanel::SetNew_Caption(const QString& value) { setCaptionOf(FNew, value); }
void TqlxBrowserCxPanel::SetEdit_Caption(const QString& value) { setCaptionOf(FEdit, value); }
void TqlxBrowserCxPanel::SetDel_Caption(const QString& value) { setCaptionOf(FDel, value); }

QString TqlxBrowserCxPanel::Caption() const { return FLabelTop->text(); }
void TqlxBrowserCxPanel::SetCaption(const QString& value) { FLabelTop->setText(value); }

void TqlxBrowserCxPanel::SetColorGrid(TColor value) {
  FColorGrid = value;
  QPalette palette = FGF->gv->palette();
  palette.setColor(QPalette::Base, base::FarbeAlsQColor(value));
  FGF->gv->setPalette(palette);
}

namespace {
TColor styleColor(const TcxStyle& style) {
  return style.Color.isValid() ? base::QColorAlsFarbe(style.Color) : base::clNone;
}
} // namespace

TColor TqlxBrowserCxPanel::ColorNormal() const { return styleColor(FGF->cxStyle_Normal); }
void TqlxBrowserCxPanel::SetColorNormal(TColor value) {
  FGF->cxStyle_Normal.Color = base::FarbeAlsQColor(value);
  FGF->gv->viewport()->update();
}
TColor TqlxBrowserCxPanel::ColorReadOnly() const { return styleColor(FGF->cxStyle_ReadOnly); }
void TqlxBrowserCxPanel::SetColorReadOnly(TColor value) {
  FGF->cxStyle_ReadOnly.Color = base::FarbeAlsQColor(value);
  FGF->gv->viewport()->update();
}

void TqlxBrowserCxPanel::SetFlat(bool value) {
  FFlat = value;
  for (QToolButton* b : {FNew.button, FEdit.button, FDel.button, FButtonOK, FButtonCancel})
    b->setAutoRaise(value);
  FNavigator->SetFlat(value);
}

bool TqlxBrowserCxPanel::PanelButtonVisible() const { return !FPanelButton->isHidden(); }
void TqlxBrowserCxPanel::SetPanelButtonVisible(bool value) {
  FPanelButton->setVisible(value);
  SetNavigator(false);
}
bool TqlxBrowserCxPanel::PanelTopVisible() const { return !FPanelTop->isHidden(); }
void TqlxBrowserCxPanel::SetPanelTopVisible(bool value) { FPanelTop->setVisible(value); }

// ---- popup, navigator, focus

void TqlxBrowserCxPanel::PUClear() {
  const QList<QAction*> entries = FPopup->actions();
  for (QAction* entry : entries) {
    FPopup->removeAction(entry);
    removeAction(entry);
    // Entries the panel made die with the list; an owner's action stays the owner's.
    if (entry->parent() == FPopup || entry->parent() == this)
      delete entry;
  }
}

QAction* TqlxBrowserCxPanel::AddMenuItem(const QString& aCaption, const QString& aShortCut, TNotifyEvent aOnClick) {
  return AddPanelEntry(this, FPopup, aCaption, aShortCut, std::move(aOnClick));
}

void TqlxBrowserCxPanel::AddMenuItem(QAction* aAction) {
  FPopup->addAction(aAction);
  addAction(aAction);
}

void TqlxBrowserCxPanel::AddMenuStrich() { FPopup->addSeparator(); }

void TqlxBrowserCxPanel::SetNavigator(bool mitEditButtons) {
  FNavigator->SetVisibleButtons(mitEditButtons ? NavBrowseEditButtons : NavBrowseButtons);
}

void TqlxBrowserCxPanel::qlxTransactionComplete() {
  FButtonOK->setEnabled(false);
  FButtonCancel->setEnabled(false);
}

void TqlxBrowserCxPanel::SetFocus() { FGF->SetFocus(); }

// ---- data source and columns

void TqlxBrowserCxPanel::SetDataSource(TDataSet* value) {
  // One connection at most, made with the panel as context: assigning the same data set again
  // does not listen twice, and no state change reaches a destroyed panel or one that let the
  // data set go. Other listeners of the data set have connections of their own.
  disconnect(FStateConnection);
  FDataSource = value;
  FGF->SetqlxDataSource(value);
  FNavigator->SetDataSource(value);
  // The frame builds the columns of an open data set at once; a closed one gets them when it opens.
  FRebuild = !value || !value->Active();
  if (value)
    FStateConnection = connect(value, &TDataSet::stateChanged, this, &TqlxBrowserCxPanel::stateChanged);
}

void TqlxBrowserCxPanel::stateChanged() {
  const TDataSetState state = FDataSource ? FDataSource->State() : TDataSetState::dsInactive;
  const bool editing = FDataSource && FDataSource->IsEditing();
  if (IsTransactionModus(FModus)) {
    // Save and Cancel stay enabled after an edit until the owner completes the transaction.
    FButtonOK->setEnabled(FButtonOK->isEnabled() || editing);
    FButtonCancel->setEnabled(FButtonCancel->isEnabled() || editing);
  } else {
    FButtonOK->setEnabled(editing);
    FButtonCancel->setEnabled(editing);
  }
  if (state == TDataSetState::dsInactive) {
    FRebuild = true;
  } else if (state == TDataSetState::dsBrowse && FRebuild) {
    FRebuild = false;
    FGF->qlxCreateAllItems();
    if (OnAfterCreateAllItems)
      OnAfterCreateAllItems(this);
  }
}

void TqlxBrowserCxPanel::qlxSetGridColumnVisible(const QString& aFieldname, bool aVisible) {
  if (TcxGridDBColumn* c = qlxGetGridColumn(aFieldname))
    c->SetVisible(aVisible);
}

void TqlxBrowserCxPanel::qlxSetHeaderAlignment(const QString& aFieldname, Qt::Alignment aAlignment) {
  if (TcxGridDBColumn* c = qlxGetGridColumn(aFieldname)) {
    c->HeaderAlignment = aAlignment;
    FGF->gv->horizontalHeader()->viewport()->update();
  }
}

void TqlxBrowserCxPanel::qlxSetHeaderCaption(const QString& aFieldname, const QString& aCaption) {
  if (TcxGridDBColumn* c = qlxGetGridColumn(aFieldname))
    c->SetCaption(aCaption);
}

void TqlxBrowserCxPanel::qlxSetColMinWidth(const QString& aFieldname, int aMinWidth) {
  if (TcxGridDBColumn* c = qlxGetGridColumn(aFieldname)) {
    c->MinWidth = aMinWidth;
    if (c->Width() < aMinWidth)
      c->SetWidth(aMinWidth);
  }
}

void TqlxBrowserCxPanel::qlxSetGridColumnReadOnly(const QString& aFieldname, bool aReadOnly, TColor aColorRO,
                                                  TColor aColorRW) {
  TcxGridDBColumn* c = qlxGetGridColumn(aFieldname);
  if (!c)
    return;
  c->OptionsEditing = !aReadOnly;
  // The view keeps a column's style by pointer: the panel keeps one style per colour.
  const TColor farbe = aReadOnly ? aColorRO : aColorRW;
  std::unique_ptr<TcxStyle>& style = FColumnStyles[farbe];
  if (!style) {
    style = std::make_unique<TcxStyle>();
    style->Color = base::FarbeAlsQColor(farbe);
  }
  c->ContentStyle = style.get();
  FGF->gv->viewport()->update();
}

// ---- actions

void TqlxBrowserCxPanel::autoRefresh() {
  TDataSet* ds = FDataSource.data();
  if (qlxAutoRefresh && ds && ds->Active() && HatMasterSource(ds))
    ds->Refresh();
}

void TqlxBrowserCxPanel::actionNew(QObject* sender) {
  if (FOnNewClick)
    FOnNewClick(sender);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserCxPanel::actionEdit(QObject* sender) {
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

void TqlxBrowserCxPanel::actionDelete(QObject* sender) {
  if (!FDataSource || FDataSource->IsEmpty())
    return;
  if (FOnDeleteClick)
    FOnDeleteClick(sender);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserCxPanel::actionAnzeige(QObject* sender) {
  if (FOnAnzeigeClick)
    FOnAnzeigeClick(sender);
  autoRefresh();
  SetFocus();
}

bool TqlxBrowserCxPanel::exportXLS(bool native) {
  // Every export starts from the default name: the name chosen in the dialog is not kept.
  QString name = DefaultXLSDateiname;
  return FGF->ExportToExcel(name, true, true, native);
}

void TqlxBrowserCxPanel::actionXLS(QObject* sender) {
  if (FOnXLSClick)
    FOnXLSClick(sender);
  else
    exportXLS(UseXLSNativeFormat);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserCxPanel::actionXLSNative(QObject* sender) {
  if (FOnXLSClick)
    FOnXLSClick(sender);
  else
    exportXLS(true);
  autoRefresh();
  SetFocus();
}

bool TqlxBrowserCxPanel::ExportToExcelDefault() {
  bool result = false;
  if (FOnXLSClick)
    FOnXLSClick(nullptr);
  else
    result = exportXLS(UseXLSNativeFormat);
  autoRefresh();
  SetFocus();
  return result;
}

void TqlxBrowserCxPanel::actionOK(QObject* sender) {
  if (OnOKClick)
    OnOKClick(sender);
}

void TqlxBrowserCxPanel::actionCancel(QObject* sender) {
  if (OnCancelClick)
    OnCancelClick(sender);
}

// ---- extended panel

TqlxBrowserCxPanelEx::TqlxBrowserCxPanelEx(QWidget* aOwner) : TqlxBrowserCxPanel(aOwner) {
  auto* topLayout = static_cast<QHBoxLayout*>(FPanelTop->layout());
  topLayout->setContentsMargins(0, 0, 0, 0);
  FSuchEdit = new QLineEdit(FPanelTop);
  FSuchEdit->setObjectName(QStringLiteral("SuchEdit"));
  FSuchLoeschen = new QToolButton(FPanelTop);
  FSuchLoeschen->setObjectName(QStringLiteral("SuchLoeschen"));
  FSuchLoeschen->setText(QStringLiteral("X"));
  FSuchLoeschen->setToolTip(QStringLiteral("Suchfeld löschen"));
  FSuchLoeschen->setFocusPolicy(Qt::NoFocus);
  const int kante = FSuchEdit->sizeHint().height() + 3;
  FSuchLoeschen->setFixedSize(kante, kante);
  topLayout->insertWidget(0, FSuchEdit);
  topLayout->insertWidget(1, FSuchLoeschen);
  topLayout->insertSpacing(2, 4);
  connect(FSuchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (OnSuchStringChanged)
      RunPanelHandler([&] { OnSuchStringChanged(text); });
  });
  connect(FSuchLoeschen, &QToolButton::clicked, FSuchEdit, &QLineEdit::clear);
}

QString TqlxBrowserCxPanelEx::Suchstring() const { return FSuchEdit->text().trimmed(); }
void TqlxBrowserCxPanelEx::SetSuchstring(const QString& value) { FSuchEdit->setText(value.trimmed()); }

} // namespace quendrel::controls
