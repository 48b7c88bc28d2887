/*
 * Places small tool buttons in one or two rows and ties them to a data set. TqlxNavigatorPanel
 * creates, arranges and aligns the buttons, TqlxNavigatorX supplies the ten fixed ones with their
 * hooks and visibility, and TqlxNavigator enables them by the state of the data set. A click runs
 * the assigned hook first; for the four moves TqlxNavigator then moves the data set. In the other
 * direction TqlxNavDataLink turns the signals of the data set into calls of DataChanged. Nothing
 * is arranged while bAufbau is set, and the Polish event clears it.
 */
#include "controls/navigator/ql7_Navigator.h"

#include "controls/services/QuendrelApplication.h"

#include "base/db/DataSet.h"

#include <QEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace quendrel::controls {

using base::TDataSet;
using base::TDataSetState;

namespace {

constexpr int ButtonSize = 24;
constexpr int Row1 = 1;
constexpr int Row2 = 2;

// Searches nested layouts too, because a panel may sit in a row inside a column. An item that
// holds a widget has no layout, so the recursion is called with null there and ends with false.
bool layoutHolds(const QLayout* layout, const QWidget* widget) {
  if (!layout)
    return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget || layoutHolds(item->layout(), widget))
      return true;
  }
  return false;
}

} // namespace

// ---- TqlxNavigatorPanel ----

TqlxNavigatorPanel::TqlxNavigatorPanel(QWidget* aOwner) : QFrame(aOwner) {
  setFrameShape(QFrame::NoFrame);
  watchParent();
}

TqlxNavigatorPanel::~TqlxNavigatorPanel() = default;

// Finds the direct children only, in the order of the child list. That is the order of creation as
// long as no button is raised or lowered, and NeuZeichnen places them from left to right in it.
QList<QToolButton*> TqlxNavigatorPanel::speedButtons() const {
  return findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

// Creates a button owned by the panel and notes its row in the tag. It does not arrange anything,
// so a button added after the Polish event gets its place with the next NeuZeichnen.
QToolButton* TqlxNavigatorPanel::SpeedButtonInit(const QString& aHint, const QString& aGlyphName,
                                                 TNotifyEvent aNotifyEvent, int aZeileNr) {
  auto* button = new QToolButton(this);
  button->setToolTip(aHint);
  const QIcon glyph = NavigatorGlyph(aGlyphName);
  button->setIcon(glyph);
  // The glyph is drawn in the first size it offers instead of the style's default; without a glyph
  // the icon size stays as it is.
  if (!glyph.isNull())
    button->setIconSize(glyph.availableSizes().value(0));
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Takes over the current setting; SetFlat passes later changes on to the buttons that exist by
  // then.
  button->setAutoRaise(FFlat);
  button->setFixedSize(ButtonSize, ButtonSize);
  // A speed button never takes the focus from the grid or editor beside it.
  button->setFocusPolicy(Qt::NoFocus);
  SetTag(button, aZeileNr);
  // The click is the boundary to the event loop: what the handler raises ends here.
  connect(button, &QToolButton::clicked, this, [button, handler = std::move(aNotifyEvent)] {
    if (!handler)
      return;
    try {
      handler(button);
    } catch (...) {
      ShowCurrentException();
    }
  });
  ++fAnz;
  return button;
}

// Keeps a running x position per row. With the ten buttons of TqlxNavigatorX, all shown and 24 by
// 24, each row holds five, which gives 5 * 24 = 120 by 48; with FEinzeilig it is 240 by 24.
void TqlxNavigatorPanel::NeuZeichnen() {
  if (bAufbau || fAnz == 0)
    return;
  int x1 = 0;
  int x2 = 0;
  int buttonHeight = ButtonSize;
  bool row2Used = false;
  for (QToolButton* button : speedButtons()) {
    // isHidden() asks for the button's own setting. isVisible() would be false for every button
    // until the panel itself is on screen, and nothing would be placed.
    if (button->isHidden())
      continue;
    buttonHeight = button->height();
    // Every tag other than Row2 counts as the first row.
    if (FEinzeilig || Tag(button) != Row2) {
      button->move(x1, 0);
      x1 += button->width();
    } else {
      // The second row keeps its place below the first even when no button of the first is shown,
      // and the height then still covers both rows.
      button->move(x2, button->height());
      x2 += button->width();
      row2Used = true;
    }
  }
  fBreite = std::max(x1, x2);
  fHoehe = row2Used ? 2 * buttonHeight : buttonHeight;
  // Tells a layout around the panel that sizeHint has changed.
  updateGeometry();
  if (width() != fBreite || height() != fHoehe)
    NeuePosition();
}

void TqlxNavigatorPanel::NeuePosition() {
  // Without a visible button the width is 0; the panel then keeps its size and place instead of
  // shrinking to nothing.
  if (fBreite == 0)
    return;
  QWidget* parent = parentWidget();
  // Inside a layout the position belongs to the layout, and a window has no parent edge to follow,
  // so both get only their size here.
  if (parent && !isWindow() && !inParentLayout()) {
    const QRect client = parent->contentsRect();
    QPoint pos = this->pos();
    // Only the coordinate towards the chosen edge changes; the other stays as it was set. A panel
    // 120 wide aligned right in a parent 300 wide gets x = 180.
    switch (FButtonAlign) {
    case TAlign::alTop: pos.setY(0); break;
    // This is the height before setFixedSize below. If that call changes it, the resize event
    // leads back here and the panel is placed again with the new height.
    case TAlign::alBottom: pos.setY(client.height() - height()); break;
    case TAlign::alLeft: pos.setX(0); break;
    case TAlign::alRight: pos.setX(client.width() - fBreite); break;
    case TAlign::alNone: case TAlign::alClient: break;
    }
    move(pos);
  }
  // The size change comes back through resizeEvent; the second pass asks for the same size, so no
  // further resize follows and the loop ends.
  setFixedSize(fBreite, fHoehe);
}

void TqlxNavigatorPanel::SetFlat(bool value) {
  FFlat = value;
  for (QToolButton* button : speedButtons())
    button->setAutoRaise(value);
}

void TqlxNavigatorPanel::SetButtonEnabled(bool value) {
  // Compares with the last value set here, not with the buttons. Buttons switched one by one since
  // then, as ButtonsEnabled does, are not reset by a call with the same value.
  if (value == FButtonEnabled)
    return;
  FButtonEnabled = value;
  for (QToolButton* button : speedButtons())
    button->setEnabled(value);
}

void TqlxNavigatorPanel::SetButtonAlign(TAlign value) {
  if (value == FButtonAlign)
    return;
  FButtonAlign = value;
  NeuePosition();
}

void TqlxNavigatorPanel::SetEinzeilig(bool value) {
  FEinzeilig = value;
  NeuZeichnen();
}

QSize TqlxNavigatorPanel::sizeHint() const { return {fBreite, fHoehe}; }

bool TqlxNavigatorPanel::event(QEvent* e) {
  switch (e->type()) {
  case QEvent::Polish:
    // Qt's counterpart of the panel's window being made: before the first show and before a
    // layout first asks for the size. Building ends here and the buttons are laid out once.
    if (bAufbau) {
      // Cleared first, since NeuZeichnen returns at once while it is set.
      bAufbau = false;
      resize(width(), ButtonSize);
      NeuZeichnen();
    }
    break;
  case QEvent::ParentChange:
    // The event arrives after the change, so parentWidget() is already the new parent. The filter
    // moves over first, then the panel is aligned to the new parent's edge.
    watchParent();
    NeuePosition();
    break;
  default:
    break;
  }
  return QFrame::event(e);
}

void TqlxNavigatorPanel::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  NeuePosition();
}

// Follows the parent's size, so a panel on the right or bottom edge stays there.
bool TqlxNavigatorPanel::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_watchedParent && e->type() == QEvent::Resize)
    NeuePosition();
  return QFrame::eventFilter(watched, e);
}

void TqlxNavigatorPanel::watchParent() {
  if (m_watchedParent == parentWidget())
    return;
  // Without this the former parent would go on moving the panel whenever it is resized.
  if (m_watchedParent)
    m_watchedParent->removeEventFilter(this);
  m_watchedParent = parentWidget();
  if (m_watchedParent)
    m_watchedParent->installEventFilter(this);
}

bool TqlxNavigatorPanel::inParentLayout() const {
  return parentWidget() && layoutHolds(parentWidget()->layout(), this);
}

// ---- TqlxNavigatorX ----

TqlxNavigatorX::TqlxNavigatorX(QWidget* aOwner) : TqlxNavigatorPanel(aOwner) {
  // The order of these calls is the order on screen. bbRefresh comes last but belongs to Row1, so
  // it stands to the right of bbLast in two rows and at the far right end in one.
  bbFirst = SpeedButtonInit(QStringLiteral("Zum ersten Eintrag"), QStringLiteral("QLX_FIRST"),
                            [this](QObject*) { DoFirstClick(); }, Row1);
  bbPrior = SpeedButtonInit(QStringLiteral("Einen Eintrag zurück"), QStringLiteral("QLX_PRIOR"),
                            [this](QObject*) { DoPriorClick(); }, Row1);
  bbNext = SpeedButtonInit(QStringLiteral("Einen Eintrag vor"), QStringLiteral("QLX_NEXT"),
                           [this](QObject*) { DoNextClick(); }, Row1);
  bbLast = SpeedButtonInit(QStringLiteral("Zum letzten Eintrag"), QStringLiteral("QLX_LAST"),
                           [this](QObject*) { DoLastClick(); }, Row1);
  bbNew = SpeedButtonInit(QStringLiteral("Neuen Eintrag anlegen"), QStringLiteral("QLX_INSERT"),
                          [this](QObject*) { DoNewClick(); }, Row2);
  bbDel = SpeedButtonInit(QStringLiteral("Angezeigten Eintrag löschen"), QStringLiteral("QLX_DELETE"),
                          [this](QObject*) { DoDelClick(); }, Row2);
  bbEdit = SpeedButtonInit(QStringLiteral("Angezeigten Eintrag bearbeiten"), QStringLiteral("QLX_EDIT"),
                           [this](QObject*) { DoEditClick(); }, Row2);
  bbPost = SpeedButtonInit(QStringLiteral("Bearbeitung speichern"), QStringLiteral("QLX_POST"),
                           [this](QObject*) { DoPostClick(); }, Row2);
  bbCancel = SpeedButtonInit(QStringLiteral("Bearbeitung abbrechen"), QStringLiteral("QLX_CANCEL"),
                             [this](QObject*) { DoCancelClick(); }, Row2);
  bbRefresh = SpeedButtonInit(QStringLiteral("Anzeige aktualisieren"), QStringLiteral("QLX_REFRESH"),
                              [this](QObject*) { DoRefreshClick(); }, Row1);
  // The flags and the set are stored, not applied: all ten buttons stay visible until a
  // visibility property is set.
  FRefreshButtonVisible = true;
  FEditButtonsVisible = true;
  FMoveButtonsVisible = true;
  FVisibleButtons = NavBrowseButtons;
}

TqlxNavigatorX::~TqlxNavigatorX() = default;

// Covers every button of the set; null is left for a value outside the enumeration.
// SetVisibleButtons uses the result unchecked, so a new value needs its case here.
QToolButton* TqlxNavigatorX::Button(TqlxNavigateBtn b) const {
  switch (b) {
  case TqlxNavigateBtn::nbFirst: return bbFirst;
  case TqlxNavigateBtn::nbPrior: return bbPrior;
  case TqlxNavigateBtn::nbNext: return bbNext;
  case TqlxNavigateBtn::nbLast: return bbLast;
  case TqlxNavigateBtn::nbInsert: return bbNew;
  case TqlxNavigateBtn::nbDelete: return bbDel;
  case TqlxNavigateBtn::nbEdit: return bbEdit;
  case TqlxNavigateBtn::nbPost: return bbPost;
  case TqlxNavigateBtn::nbCancel: return bbCancel;
  case TqlxNavigateBtn::nbRefresh: return bbRefresh;
  }
  return nullptr;
}

void TqlxNavigatorX::SetVisibleButtons(TqlxButtonSet value) {
  FVisibleButtons = value;
  // Counts through the enumeration, which requires nbFirst to stay the first value and nbRefresh
  // the last, without gaps.
  for (int i = int(TqlxNavigateBtn::nbFirst); i <= int(TqlxNavigateBtn::nbRefresh); ++i) {
    const auto b = TqlxNavigateBtn(i);
    Button(b)->setVisible(value.Contains(b));
  }
  // Hidden buttons leave no gap: the rows are closed up and the panel's size is computed anew,
  // once for the whole set.
  NeuZeichnen();
}

void TqlxNavigatorX::setMembersVisible(TqlxButtonSet members, bool visible) {
  // Adds the group to the stored set or takes it out, leaving the other groups as stored. Since
  // the whole set is then applied, the first such call also hides the buttons that are missing
  // from NavBrowseButtons, whichever group it was meant for.
  SetVisibleButtons(visible ? FVisibleButtons + members : FVisibleButtons - members);
}

void TqlxNavigatorX::SetEditButtonsVisible(bool value) {
  FEditButtonsVisible = value;
  setMembersVisible(NavEditButtons, value);
}

void TqlxNavigatorX::SetMoveButtonsVisible(bool value) {
  FMoveButtonsVisible = value;
  setMembersVisible(NavMoveButtons, value);
}

void TqlxNavigatorX::SetRefreshButtonVisible(bool value) {
  FRefreshButtonVisible = value;
  setMembersVisible(NavRefreshButton, value);
}

// The hook receives the button as its sender; without a hook the click has no effect at this
// level.
void TqlxNavigatorX::DoFirstClick() { if (OnFirstClick) OnFirstClick(bbFirst); }
void TqlxNavigatorX::DoPriorClick() { if (OnPriorClick) OnPriorClick(bbPrior); }
void TqlxNavigatorX::DoNextClick() { if (OnNextClick) OnNextClick(bbNext); }
void TqlxNavigatorX::DoLastClick() { if (OnLastClick) OnLastClick(bbLast); }
void TqlxNavigatorX::DoNewClick() { if (OnNewClick) OnNewClick(bbNew); }
void TqlxNavigatorX::DoEditClick() { if (OnEditClick) OnEditClick(bbEdit); }
void TqlxNavigatorX::DoDelClick() { if (OnDelClick) OnDelClick(bbDel); }
void TqlxNavigatorX::DoPostClick() { if (OnPostClick) OnPostClick(bbPost); }
void TqlxNavigatorX::DoCancelClick() { if (OnCancelClick) OnCancelClick(bbCancel); }
void TqlxNavigatorX::DoRefreshClick() { if (OnRefreshClick) OnRefreshClick(bbRefresh); }

// ---- TqlxNavDataLink ----

TqlxNavDataLink::TqlxNavDataLink(TqlxNavigator* navigator) : FqlxDBNavigator(navigator) {}

TqlxNavDataLink::~TqlxNavDataLink() = default;

bool TqlxNavDataLink::Active() const { return m_dataSet && m_dataSet->Active(); }

void TqlxNavDataLink::SetDataSet(TDataSet* dataSet) {
  if (dataSet == m_dataSet)
    return;
  // Cuts only the connections from the old data set to this link; other listeners of that data set
  // keep theirs.
  if (m_dataSet)
    disconnect(m_dataSet, nullptr, this, nullptr);
  m_dataSet = dataSet;
  // Has to match the new data set before its first signal arrives, since stateChanged compares
  // against it to tell opening and closing from a change of the editing state.
  m_wasActive = Active();
  if (dataSet) {
    connect(dataSet, &TDataSet::stateChanged, this, &TqlxNavDataLink::stateChanged);
    connect(dataSet, &TDataSet::scrolled, this, &TqlxNavDataLink::DataSetChanged);
    connect(dataSet, &TDataSet::dataChanged, this, &TqlxNavDataLink::DataSetChanged);
    // The pointer is already cleared when this arrives; the other connections die with the
    // data set.
    connect(dataSet, &QObject::destroyed, this, [this] {
      m_wasActive = false;
      ActiveChanged();
    });
  }
  // Runs for null as well, so taking the data set away switches the buttons at once.
  ActiveChanged();
}

void TqlxNavDataLink::stateChanged() {
  const bool active = Active();
  // Going from dsBrowse to dsEdit leaves the data set active and ends in EditingChanged; closing
  // it changes Active() and ends in ActiveChanged.
  if (active != m_wasActive) {
    m_wasActive = active;
    ActiveChanged();
  } else {
    EditingChanged();
  }
}

// All three lead to the same full calculation, because the buttons depend on state, Bof and Eof
// together and nothing is carried over from the previous signal.
void TqlxNavDataLink::ActiveChanged() { FqlxDBNavigator->DataChanged(); }
void TqlxNavDataLink::DataSetChanged() { FqlxDBNavigator->DataChanged(); }
void TqlxNavDataLink::EditingChanged() { FqlxDBNavigator->DataChanged(); }

// ---- TqlxNavigator ----

TqlxNavigator::TqlxNavigator(QWidget* aOwner)
    : TqlxNavigatorX(aOwner), FDataLink(std::make_unique<TqlxNavDataLink>(this)) {
  // No data set is set yet, so this switches every button off except bbRefresh, which is disabled
  // only while editing.
  DataChanged();
}

TqlxNavigator::~TqlxNavigator() = default;

TDataSet* TqlxNavigator::DataSource() const { return FDataLink ? FDataLink->DataSet() : nullptr; }

void TqlxNavigator::SetDataSource(TDataSet* value) {
  if (FDataLink && value != FDataLink->DataSet())
    FDataLink->SetDataSet(value);
}

void TqlxNavigator::DataChanged() {
  TDataSet* dataSet = DataSource();
  // A disabled navigator is treated like one without a data set.
  if (FDataLink && isEnabled() && dataSet)
    ButtonsEnabled(dataSet->State());
  else
    ButtonsEnabled(TDataSetState::dsInactive);
}

void TqlxNavigator::ButtonsEnabled(TDataSetState aState) {
  TDataSet* dataSet = DataSource();
  // States other than dsBrowse, dsEdit and dsInsert count as neither browsing nor editing and
  // leave only Refresh enabled. While editing it is the reverse: only Post and Cancel are on, so
  // the row cannot be left with these buttons before one of the two.
  const bool browsing = aState == TDataSetState::dsBrowse;
  const bool editing = aState == TDataSetState::dsEdit || aState == TDataSetState::dsInsert;
  // In dsBrowse with Bof set and Eof not, First and Prior are off and Next and Last are on. With
  // both set, all four are off while New stays on.
  const bool atBeginning = dataSet && dataSet->Bof();
  const bool atEnd = dataSet && dataSet->Eof();
  ButtonFirst()->setEnabled(browsing && !atBeginning);
  ButtonPrior()->setEnabled(browsing && !atBeginning);
  ButtonNext()->setEnabled(browsing && !atEnd);
  ButtonLast()->setEnabled(browsing && !atEnd);
  ButtonNew()->setEnabled(browsing);
  ButtonEdit()->setEnabled(browsing);
  ButtonDel()->setEnabled(browsing);
  ButtonPost()->setEnabled(editing);
  ButtonCancel()->setEnabled(editing);
  ButtonRefresh()->setEnabled(!editing);
}

// After its own move the navigator enables its buttons again even when the data set sent no
// signal: a Next on the last row (or a Prior on the first) only sets Eof (Bof) without a move.
void TqlxNavigator::DoFirstClick() {
  // The hook runs before the move and still sees the old row. If it throws, the data set does not
  // move, and the exception ends in the click handler of SpeedButtonInit.
  TqlxNavigatorX::DoFirstClick();
  if (TDataSet* dataSet = DataSource()) {
    dataSet->First();
    DataChanged();
  }
}

void TqlxNavigator::DoPriorClick() {
  TqlxNavigatorX::DoPriorClick();
  if (TDataSet* dataSet = DataSource()) {
    dataSet->Prior();
    DataChanged();
  }
}

void TqlxNavigator::DoNextClick() {
  TqlxNavigatorX::DoNextClick();
  // Asked only after the hook has run, so a data set the hook has just assigned is the one that
  // moves. Without a data set the click ends with the hook.
  if (TDataSet* dataSet = DataSource()) {
    dataSet->Next();
    DataChanged();
  }
}

void TqlxNavigator::DoLastClick() {
  TqlxNavigatorX::DoLastClick();
  if (TDataSet* dataSet = DataSource()) {
    dataSet->Last();
    DataChanged();
  }
}

} // namespace quendrel::controls
