/*
 * Builds a browser panel around a grid frame, with a navigator, a button bar and a popup menu, and
 * ties them to one data set. The data set is handed to the frame, the navigator and the panel's
 * own connection; its state changes come back through that connection and decide when the columns
 * are built again. Mode and read-only settings are combined before they reach the grid. The Excel
 * actions use an assigned handler or else the frame's export, then refresh if due and give the
 * focus back. The extended panel adds a search field with a clear button at the front of the top
 * row.
 */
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

// The order of the steps counts: the row from BuildTop is needed by BuildNavigator, the menu
// entries are added to FPopup after BuildPopup, and applyModus needs the grid frame.
TqlxBrowserCxPanel::TqlxBrowserCxPanel(QWidget* aOwner) : TqlxBrowserPanelBase(aOwner) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  QHBoxLayout* topLayout = BuildTop(layout);

  FGF = new TqlxBrowserCxGridFrame(this);
  FGF->setObjectName(QStringLiteral("GF"));
  // The handler is looked up at each call, so one assigned after construction takes effect too. A
  // null result means that the cell gets no style from here.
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

  BuildNavigator(topLayout);
  BuildButtonBar(layout);
  BuildPopup();
  // UseXLSNativeFormat is read when the entry is clicked, so a later change of the setting still
  // counts.
  FMenuXLS = AddPanelEntry(this, FPopup, QStringLiteral("Als XLS-Datei speichern (Angezeigte Daten)"), QString(),
                           [this](QObject* sender) { actionXLS(sender, UseXLSNativeFormat); });
  FMenuXLSNative = AddPanelEntry(this, FPopup, QStringLiteral("Als XLS-Datei speichern (Native Format)"), QString(),
                                 [this](QObject* sender) { actionXLS(sender, true); });
  AddAnzeigeEntry();

  SetPanelButtonVisible(false);
  applyModus();
}

// The callback given to ConnectDataSource captures the panel, so the connection has to end before
// the panel's members go.
TqlxBrowserCxPanel::~TqlxBrowserCxPanel() {
  DisconnectDataSource();
}

// ---- mode, read-only, handlers

void TqlxBrowserCxPanel::applyModus() {
  TcxGridDBTableView* gv = FGF->gv;
  gv->setSelectionMode(IsMultiModus(FModus) ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
  // A row mode passes true whatever FReadOnly holds. FReadOnly itself is left alone, so it counts
  // again when applyModus runs in another mode. SetqlxReadOnly follows the same rule.
  cxGridSetViewOptions(gv, IsRowModus(FModus) ? true : FReadOnly);
  ShowByModus();
}

void TqlxBrowserCxPanel::SetqlxReadOnly(bool value) {
  TqlxBrowserPanelBase::SetqlxReadOnly(value);
  FGF->SetColumnsReadOnly(IsRowModus(FModus) ? true : FReadOnly);
}

// Assigning a handler shows the entry and clearing it hides it; the native entry is not touched.
void TqlxBrowserCxPanel::SetOnXLSClick(TNotifyEvent value) {
  FOnXLSClick = std::move(value);
  if (FMenuXLS)
    FMenuXLS->setVisible(bool(FOnXLSClick));
}

// The panel's copy is made before value is moved on to the navigator; the other way round it could
// be left empty. SetOnDblClick keeps the same order.
void TqlxBrowserCxPanel::SetOnRefreshClick(TNotifyEvent value) {
  FOnRefreshClick = value;
  FNavigator->OnRefreshClick = std::move(value);
}

void TqlxBrowserCxPanel::SetOnDblClick(TNotifyEvent value) {
  FOnDblClick = value;
  FGF->SetOnDblClick(std::move(value));
}

// ---- captions, colours, bars

void TqlxBrowserCxPanel::SetColorGrid(TColor value) {
  FColorGrid = value;
  SetViewColor(FGF->gv, value);
}

namespace {
TColor styleColor(const TcxStyle& style) {
  return style.Color.isValid() ? base::QColorAlsFarbe(style.Color) : base::clNone;
}
} // namespace

TColor TqlxBrowserCxPanel::ColorNormal() const { return styleColor(FGF->cxStyle_Normal); }
void TqlxBrowserCxPanel::SetColorNormal(TColor value) {
  // The colour is assigned straight into the style, so the viewport is told to repaint.
  FGF->cxStyle_Normal.Color = base::FarbeAlsQColor(value);
  FGF->gv->viewport()->update();
}
TColor TqlxBrowserCxPanel::ColorReadOnly() const { return styleColor(FGF->cxStyle_ReadOnly); }
void TqlxBrowserCxPanel::SetColorReadOnly(TColor value) {
  FGF->cxStyle_ReadOnly.Color = base::FarbeAlsQColor(value);
  FGF->gv->viewport()->update();
}

// ---- focus

void TqlxBrowserCxPanel::SetFocus() { FGF->SetFocus(); }

// ---- data source and columns

void TqlxBrowserCxPanel::SetDataSource(TDataSet* value) {
  ConnectDataSource(value, [this] { stateChanged(); });
  FGF->SetqlxDataSource(value);
  FNavigator->SetDataSource(value);
  // The frame builds the columns of an open data set at once; a closed one gets them when it opens.
  FRebuild = !value || !value->Active();
}

// FRebuild is set by closing and used up by the next browse state. Closed, open, edit, browse thus
// builds the columns once, on opening; the return from edit finds the flag false and leaves them
// alone. Without a data set the state counts as inactive.
void TqlxBrowserCxPanel::stateChanged() {
  const TDataSetState state = FDataSource ? FDataSource->State() : TDataSetState::dsInactive;
  if (state == TDataSetState::dsInactive) {
    FRebuild = true;
  } else if (state == TDataSetState::dsBrowse && FRebuild) {
    // Cleared before the building, so that a state change raised by the building or by the handler
    // does not start a second one.
    FRebuild = false;
    FGF->qlxCreateAllItems();
    if (OnAfterCreateAllItems)
      OnAfterCreateAllItems(this);
  }
}

// A field without a column is passed over silently, here and in the other column setters.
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
    // Only a column that is too narrow is widened: with a minimum of 60, a width of 40 becomes 60
    // and one of 100 stays.
    c->MinWidth = aMinWidth;
    if (c->Width() < aMinWidth)
      c->SetWidth(aMinWidth);
  }
}

void TqlxBrowserCxPanel::qlxSetGridColumnSortAscending(const QString& aFieldname) {
  // This option belongs to the whole view, not to the column, and is set first so that it already
  // holds for the sort below.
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
  // Looking up a new colour makes an empty slot, which is filled once. Columns with the same
  // colour share one style, so changing that style would recolour them all. The style is held by
  // pointer and keeps its address when further colours are added.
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

// An assigned handler replaces the export entirely and is not told about native, so both menu
// entries then do the same. Refresh and focus follow either way, even when the export returns
// false.
void TqlxBrowserCxPanel::actionXLS(QObject* sender, bool native) {
  if (FOnXLSClick)
    FOnXLSClick(sender);
  else
    exportXLS(native);
  autoRefresh();
  SetFocus();
}

// The result is true only if the built-in export reports success; with a handler assigned it stays
// false, whatever the handler did. The handler gets a null sender, as no menu entry was clicked.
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
  // The cast is unchecked: the top panel's layout must be a QHBoxLayout, the type BuildTop
  // returns, and the base constructor must have made it.
  auto* topLayout = static_cast<QHBoxLayout*>(FPanelTop->layout());
  topLayout->setContentsMargins(0, 0, 0, 0);
  FSuchEdit = new QLineEdit(FPanelTop);
  FSuchEdit->setObjectName(QStringLiteral("SuchEdit"));
  FSuchLoeschen = new QToolButton(FPanelTop);
  FSuchLoeschen->setObjectName(QStringLiteral("SuchLoeschen"));
  FSuchLoeschen->setText(QStringLiteral("X"));
  FSuchLoeschen->setToolTip(QStringLiteral("Suchfeld löschen"));
  // Without focus of its own the button leaves the cursor in the search field when it is clicked.
  FSuchLoeschen->setFocusPolicy(Qt::NoFocus);
  const int kante = FSuchEdit->sizeHint().height() + 3;
  FSuchLoeschen->setFixedSize(kante, kante);
  // Fixed positions 0 to 2 put the field, the button and a gap of 4 pixels ahead of what the base
  // panel placed in the row.
  topLayout->insertWidget(0, FSuchEdit);
  topLayout->insertWidget(1, FSuchLoeschen);
  topLayout->insertSpacing(2, 4);
  // Typing, the clear button and SetSuchstring all arrive here, provided the text really changes.
  // The handler gets the text as it stands, with outer blanks, whereas Suchstring returns it
  // trimmed.
  connect(FSuchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (OnSuchStringChanged)
      RunPanelHandler([&] { OnSuchStringChanged(text); });
  });
  connect(FSuchLoeschen, &QToolButton::clicked, FSuchEdit, &QLineEdit::clear);
}

QString TqlxBrowserCxPanelEx::Suchstring() const { return FSuchEdit->text().trimmed(); }
void TqlxBrowserCxPanelEx::SetSuchstring(const QString& value) { FSuchEdit->setText(value.trimmed()); }

} // namespace quendrel::controls
