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

  QHBoxLayout* topLayout = Common::BuildTop(*this, layout);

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

  Common::BuildNavigator(*this, topLayout);
  Common::BuildButtonBar(*this, layout);
  Common::BuildPopup(*this);
  FMenuXLS = AddPanelEntry(this, FPopup, QStringLiteral("Als XLS-Datei speichern (Angezeigte Daten)"), QString(),
                           [this](QObject* sender) { actionXLS(sender, UseXLSNativeFormat); });
  FMenuXLSNative = AddPanelEntry(this, FPopup, QStringLiteral("Als XLS-Datei speichern (Native Format)"), QString(),
                                 [this](QObject* sender) { actionXLS(sender, true); });
  Common::AddAnzeigeEntry(*this);

  SetPanelButtonVisible(false);
  applyModus();
}

TqlxBrowserCxPanel::~TqlxBrowserCxPanel() {
  disconnect(FStateConnection);
}

void TqlxBrowserCxPanel::contextMenuEvent(QContextMenuEvent* event) { Common::ContextMenu(*this, event); }

// ---- mode, read-only, handlers

void TqlxBrowserCxPanel::SetBrowserPanelModus(TqlxBrowserPanelModus value) {
  FModus = value;
  applyModus();
}

void TqlxBrowserCxPanel::applyModus() {
  TcxGridDBTableView* gv = FGF->gv;
  gv->setSelectionMode(IsMultiModus(FModus) ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
  cxGridSetViewOptions(gv, IsRowModus(FModus) ? true : FReadOnly);
  Common::ShowByModus(*this);
}

void TqlxBrowserCxPanel::SetqlxReadOnly(bool value) {
  Common::SetReadOnly(*this, value);
  FGF->SetColumnsReadOnly(IsRowModus(FModus) ? true : FReadOnly);
}

void TqlxBrowserCxPanel::SetOnNewClick(TNotifyEvent value) {
  FNew.handler = std::move(value);
  FNew.ShowForHandler(FReadOnly);
}

void TqlxBrowserCxPanel::SetOnEditClick(TNotifyEvent value) {
  FEdit.handler = std::move(value);
  FEdit.ShowForHandler(FReadOnly);
}

void TqlxBrowserCxPanel::SetOnDeleteClick(TNotifyEvent value) {
  FDel.handler = std::move(value);
  FDel.ShowForHandler(FReadOnly);
}

void TqlxBrowserCxPanel::SetOnAnzeigeClick(TNotifyEvent value) {
  FAnz.handler = std::move(value);
  FAnz.SetVisible(bool(FAnz.handler));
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

QString TqlxBrowserCxPanel::Caption() const { return FLabelTop->text(); }
void TqlxBrowserCxPanel::SetCaption(const QString& value) { FLabelTop->setText(value); }

void TqlxBrowserCxPanel::SetColorGrid(TColor value) {
  FColorGrid = value;
  Common::SetColorGrid(FGF->gv, value);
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

void TqlxBrowserCxPanel::SetFlat(bool value) { Common::SetFlat(*this, value); }

bool TqlxBrowserCxPanel::PanelButtonVisible() const { return !FPanelButton->isHidden(); }
void TqlxBrowserCxPanel::SetPanelButtonVisible(bool value) { Common::SetPanelButtonVisible(*this, value); }
bool TqlxBrowserCxPanel::PanelTopVisible() const { return !FPanelTop->isHidden(); }
void TqlxBrowserCxPanel::SetPanelTopVisible(bool value) { FPanelTop->setVisible(value); }

// ---- popup, navigator, focus

void TqlxBrowserCxPanel::PUClear() { Common::PUClear(*this); }

QAction* TqlxBrowserCxPanel::AddMenuItem(const QString& aCaption, const QString& aShortCut, TNotifyEvent aOnClick) {
  return Common::AddMenuItem(*this, aCaption, aShortCut, std::move(aOnClick));
}

void TqlxBrowserCxPanel::AddMenuItem(QAction* aAction) { Common::AddMenuItem(*this, aAction); }
void TqlxBrowserCxPanel::AddMenuStrich() { FPopup->addSeparator(); }
void TqlxBrowserCxPanel::SetNavigator(bool mitEditButtons) { Common::SetNavigator(*this, mitEditButtons); }
void TqlxBrowserCxPanel::qlxTransactionComplete() { Common::TransactionComplete(*this); }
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
  Common::UpdateSaveCancel(*this);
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

void TqlxBrowserCxPanel::qlxSetGridColumnSortAscending(const QString& aFieldname) {
  FGF->gv->DataControllerOptions.FocusTopRowAfterSorting = true;
  if (TcxGridDBColumn* c = qlxGetGridColumn(aFieldname))
    c->SetSortOrder(TcxDataSortOrder::soAscending);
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

// This panel refreshes a detail data set (one with master); the plain-table panel one without.
void TqlxBrowserCxPanel::autoRefresh() {
  TDataSet* ds = FDataSource.data();
  if (qlxAutoRefresh && ds && ds->Active() && HatMasterSource(ds))
    ds->Refresh();
}

bool TqlxBrowserCxPanel::exportXLS(bool native) {
  // Every export starts from the default name: the name chosen in the dialog is not kept.
  QString name = DefaultXLSDateiname;
  return FGF->ExportToExcel(name, true, true, native);
}

void TqlxBrowserCxPanel::actionXLS(QObject* sender, bool native) {
  if (FOnXLSClick)
    FOnXLSClick(sender);
  else
    exportXLS(native);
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
