/*
 * Holds what the two browser panels have in common: building the bars, buttons and popup, deciding
 * which actions are offered, following the data set's state, and storing the grid layout. An
 * action runs from a button or popup entry through RunPanelHandler into New, Edit, Delete or
 * Anzeige, which call the owner's handler, then the derived panel's autoRefresh, and then usually
 * set the focus. A derived constructor has to build the parts in order, top bar before navigator
 * and popup before its further entries, before it applies a mode, because the setters use these
 * widgets without checking them. State changes of the data set arrive over a single connection and
 * switch Save and Cancel.
 */
#include "controls/panels/ql7_BrowserPanelShared.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/navigator/ql7_Navigator.h"
#include "controls/panels/ShortcutText.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "controls/panels/ql7_BrowserPanel.h"
#include "controls/services/QuendrelApplication.h"

#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>

namespace quendrel::controls {

// Keeps the button and the popup entry in step. Either may be missing, as with FAnz, which is
// given an entry but no button.
void TqlxPanelAction::SetVisible(bool value) {
  visible = value;
  if (button)
    button->setVisible(value);
  if (entry)
    entry->setVisible(value);
}

void TqlxPanelAction::SetEnabled(bool value) {
  enabled = value;
  if (button)
    button->setEnabled(value);
  if (entry)
    entry->setEnabled(value);
}

// The button's text stands for the action's caption, so this needs an action that has a button.
QString TqlxPanelAction::Caption() const { return button->text(); }

// Button and entry start with different texts, such as "Neu..." and "Neuer Eintrag"; from the
// first call on both carry the same one.
void TqlxPanelAction::SetCaption(const QString& value) {
  button->setText(value);
  if (entry)
    entry->setText(value);
}

QToolButton* MakePanelButton(QWidget* parent, const QString& caption, const QString& hint, int x,
                             std::function<void(QObject*)> onClick) {
  using namespace panel;
  auto* button = new QToolButton(parent);
  button->setText(caption);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // x is a slot number, not a pixel position: slot 0 starts at ButtonGap, slot 2 at ButtonGap + 2
  // * (ButtonWidth + ButtonGap). The buttons are placed by hand and take no part in a layout.
  button->setGeometry(ButtonGap + x * (ButtonWidth + ButtonGap), 2, ButtonWidth, ButtonHeight);
  // Speed buttons leave the focus in the grid.
  button->setFocusPolicy(Qt::NoFocus);
  // With the button as context the connection ends when the button is destroyed. onClick is called
  // unchecked, so it must not be empty.
  QObject::connect(button, &QToolButton::clicked, button, [button, onClick = std::move(onClick)] {
    RunPanelHandler([&] { onClick(button); });
  });
  return button;
}

namespace {

// While the focus is inside a panel, the panel's own shortcuts come before those of its window:
// in a dialog that saves on F2, F2 in the grid edits the row. Qt would otherwise find both and
// trigger neither. An entry that is hidden or disabled leaves the key to the window.
class PanelTastenVorrang : public QObject {
public:
  explicit PanelTastenVorrang(QWidget* panel) : QObject(panel), m_panel(panel) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Key events reach the panel itself only after the focused child has ignored them, so an open
    // editor that uses a key keeps it.
    if (watched != m_panel || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
      return false;
    // The combination includes the modifiers, so Shift+F2 does not match an entry with F2.
    const QKeySequence taste(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* entry : m_panel->actions()) {
      // The context check leaves out actions of the owner that were added with another shortcut
      // context; Qt's normal shortcut handling remains in charge of those.
      if (entry->shortcutContext() != Qt::WidgetWithChildrenShortcut || entry->shortcut() != taste ||
          !entry->isEnabled() || !entry->isVisible())
        continue;
      // One key stroke passes here twice. Accepting the override stops Qt from looking for
      // shortcuts in the window; the key press that follows triggers the entry, so it runs once.
      if (event->type() == QEvent::ShortcutOverride)
        event->accept(); // the key comes as a key press, to be handled below
      else
        entry->trigger();
      return true;
    }
    return false;
  }

private:
  QWidget* m_panel;
};

} // namespace

QAction* AddPanelEntry(QWidget* panel, QMenu* popup, const QString& caption, const QString& shortCut,
                       std::function<void(QObject*)> onClick) {
  // The dynamic property marks a panel that already has the filter. With a second filter
  // installed, the marker's purpose would be lost and each further entry would add another object.
  if (!panel->property("PanelTastenVorrang").toBool()) {
    panel->setProperty("PanelTastenVorrang", true);
    panel->installEventFilter(new PanelTastenVorrang(panel));
  }
  // The popup creates the entry and is its parent, which is how PUClear recognises it as the
  // panel's own.
  QAction* entry = popup->addAction(caption);
  entry->setShortcut(TextToShortCut(shortCut));
  entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Adding the entry to the panel as well makes its shortcut work while the popup is closed, and
  // lets the key filter find it among the panel's actions.
  panel->addAction(entry);
  QObject::connect(entry, &QAction::triggered, entry, [entry, onClick = std::move(onClick)] {
    if (onClick)
      RunPanelHandler([&] { onClick(entry); });
  });
  return entry;
}

// Exceptions must not pass through Qt's signal and event delivery, so handlers called from there
// run inside this function. ShowCurrentException has to be called within the catch block, where
// the exception is still current.
void RunPanelHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowCurrentException();
  }
}

// ---- what both panels have alike

TqlxBrowserPanelBase::TqlxBrowserPanelBase(QWidget* aOwner) : QFrame(aOwner) {
  // The settings row for the panels' grid layout, also when no other panel kind was built before.
  RegisterBrowserPanelKinds();
  setFrameShape(QFrame::NoFrame);
}

// Repeats the disconnect for derived classes that do not call DisconnectDataSource in their own
// destructor; disconnecting twice does no harm.
TqlxBrowserPanelBase::~TqlxBrowserPanelBase() {
  disconnect(FStateConnection);
}

// Returns the bar's layout so that the caller can add to it. The stretch behind the label pushes
// whatever is added later, such as the navigator, to the right edge.
QHBoxLayout* TqlxBrowserPanelBase::BuildTop(QVBoxLayout* layout) {
  using namespace panel;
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
  return topLayout;
}

// Needs FPanelTop, so BuildTop must have run before.
void TqlxBrowserPanelBase::BuildNavigator(QHBoxLayout* topLayout) {
  FNavigator = new TqlxNavigator(FPanelTop);
  FNavigator->setObjectName(QStringLiteral("Navigator"));
  FNavigator->SetEditButtonsVisible(false);
  FNavigator->SetRefreshButtonVisible(true);
  FNavigator->SetFlat(FFlat);
  topLayout->addWidget(FNavigator);
}

void TqlxBrowserPanelBase::BuildButtonBar(QVBoxLayout* layout) {
  using namespace panel;
  FPanelButton = new QFrame(this);
  FPanelButton->setObjectName(QStringLiteral("PanelButton"));
  FPanelButton->setFixedHeight(BarHeight);
  // Only the stretch and the right part are in this layout, which keeps Save and Cancel at the
  // right edge as the panel is resized. New, Edit and Delete stand at fixed positions on the left.
  auto* buttonLayout = new QHBoxLayout(FPanelButton);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addStretch(1);
  FPanelButtonRight = new QFrame(FPanelButton);
  FPanelButtonRight->setObjectName(QStringLiteral("PanelButtonRight"));
  FPanelButtonRight->setFixedSize(RightPartWidth, BarHeight);
  buttonLayout->addWidget(FPanelButtonRight);
  layout->addWidget(FPanelButton);

  auto button = [this](QWidget* parent, const QString& caption, const QString& hint, int x,
                       std::function<void(QObject*)> onClick) {
    QToolButton* b = MakePanelButton(parent, caption, hint, x, std::move(onClick));
    b->setAutoRaise(FFlat);
    return b;
  };
  FNew.button = button(FPanelButton, QStringLiteral("Neu..."), QStringLiteral("Neuen Eintrag anlegen"), 0,
                       [this](QObject* s) { New(s); });
  FEdit.button = button(FPanelButton, QStringLiteral("Bearbeiten..."),
                        QStringLiteral("Angezeigten Eintrag bearbeiten"), 1, [this](QObject* s) { Edit(s); });
  FDel.button = button(FPanelButton, QStringLiteral("Löschen"), QStringLiteral("Angezeigten Eintrag löschen"), 2,
                       [this](QObject* s) { Delete(s); });
  // Save and Cancel call the owner's handler and nothing more: no refresh and no change of focus
  // follows, unlike the actions on the left.
  FButtonOK = button(FPanelButtonRight, QStringLiteral("Speichern"), QStringLiteral("Geänderten Eintrag speichern"),
                     0, [this](QObject* s) {
                       if (OnOKClick)
                         OnOKClick(s);
                     });
  FButtonCancel = button(FPanelButtonRight, QStringLiteral("Abbruch"), QStringLiteral("Änderung verwerfen"), 1,
                         [this](QObject* s) {
                           if (OnCancelClick)
                             OnCancelClick(s);
                         });
  // Both stay disabled until UpdateSaveCancel sees the data set being edited.
  FButtonOK->setEnabled(false);
  FButtonCancel->setEnabled(false);
}

void TqlxBrowserPanelBase::BuildPopup() {
  FPopup = new QMenu(this);
  FPopup->setObjectName(QStringLiteral("Popup"));
  FNew.entry = AddPanelEntry(this, FPopup, QStringLiteral("Neuer Eintrag"), QStringLiteral("Einfg"),
                             [this](QObject* s) { New(s); });
  FDel.entry = AddPanelEntry(this, FPopup, QStringLiteral("Eintrag löschen"), QStringLiteral("Entf"),
                             [this](QObject* s) { Delete(s); });
  FEdit.entry = AddPanelEntry(this, FPopup, QStringLiteral("Eintrag bearbeiten"), QStringLiteral("F2"),
                              [this](QObject* s) { Edit(s); });
}

// Kept apart from BuildPopup so that a panel can put entries of its own before this one. The entry
// stays hidden until SetOnAnzeigeClick assigns a handler.
void TqlxBrowserPanelBase::AddAnzeigeEntry() {
  FAnz.entry = AddPanelEntry(this, FPopup, QStringLiteral("Anzeige"), QString(), [this](QObject* s) { Anzeige(s); });
  FAnz.SetVisible(false);
}

// The edit modes hide New, Edit and Delete whatever their handlers are; the row modes hide Save
// and Cancel by hiding the frame around them.
void TqlxBrowserPanelBase::ShowByModus() {
  if (IsRowModus(FModus)) {
    FPanelButtonRight->setVisible(false);
    for (TqlxPanelAction* a : {&FNew, &FEdit, &FDel})
      a->ShowForHandler(FReadOnly);
  } else {
    FPanelButtonRight->setVisible(!FReadOnly);
    for (TqlxPanelAction* a : {&FNew, &FEdit, &FDel})
      a->SetVisible(false);
  }
}

// ---- mode, read-only, handlers

void TqlxBrowserPanelBase::SetBrowserPanelModus(TqlxBrowserPanelModus value) {
  FModus = value;
  applyModus();
}

// applyModus has to come last: ShowForHandler looks at handler and read-only flag but is not told
// the mode, so in an edit mode the final call hides New, Edit and Delete again.
void TqlxBrowserPanelBase::SetqlxReadOnly(bool value) {
  FReadOnly = value;
  for (TqlxPanelAction* a : {&FNew, &FEdit, &FDel})
    a->ShowForHandler(FReadOnly);
  for (QAction* entry : FPopup->actions())
    if (Tag(entry) == panel::TagNurSchreibbar)
      entry->setVisible(!FReadOnly);
  applyModus();
}

void TqlxBrowserPanelBase::SetOnNewClick(TNotifyEvent value) {
  FNew.handler = std::move(value);
  FNew.ShowForHandler(FReadOnly);
}

void TqlxBrowserPanelBase::SetOnEditClick(TNotifyEvent value) {
  FEdit.handler = std::move(value);
  FEdit.ShowForHandler(FReadOnly);
}

void TqlxBrowserPanelBase::SetOnDeleteClick(TNotifyEvent value) {
  FDel.handler = std::move(value);
  FDel.ShowForHandler(FReadOnly);
}

// Depends on the handler alone: neither the read-only flag nor the mode hides this entry, and an
// empty handler does.
void TqlxBrowserPanelBase::SetOnAnzeigeClick(TNotifyEvent value) {
  FAnz.handler = std::move(value);
  FAnz.SetVisible(bool(FAnz.handler));
}

// ---- captions, colours, bars

QString TqlxBrowserPanelBase::Caption() const { return FLabelTop->text(); }
void TqlxBrowserPanelBase::SetCaption(const QString& value) { FLabelTop->setText(value); }

void TqlxBrowserPanelBase::SetFlat(bool value) {
  FFlat = value;
  for (QToolButton* b : {FNew.button, FEdit.button, FDel.button, FButtonOK, FButtonCancel})
    b->setAutoRaise(value);
  FNavigator->SetFlat(value);
}

// Asks for the bar's own setting. isVisible would also be false while the panel or its window is
// not shown yet.
bool TqlxBrowserPanelBase::PanelButtonVisible() const { return !FPanelButton->isHidden(); }

// Also puts the navigator back to its browse buttons, so an owner who wants the edit buttons calls
// SetNavigator(true) after this.
void TqlxBrowserPanelBase::SetPanelButtonVisible(bool value) {
  FPanelButton->setVisible(value);
  SetNavigator(false);
}

bool TqlxBrowserPanelBase::PanelTopVisible() const { return !FPanelTop->isHidden(); }
void TqlxBrowserPanelBase::SetPanelTopVisible(bool value) { FPanelTop->setVisible(value); }

void TqlxBrowserPanelBase::SetNavigator(bool mitEditButtons) {
  FNavigator->SetVisibleButtons(mitEditButtons ? NavBrowseEditButtons : NavBrowseButtons);
}

// Changes a copy of the view's palette, so colours other than the base background keep their
// values.
void TqlxBrowserPanelBase::SetViewColor(QWidget* view, base::TColor value) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, base::FarbeAlsQColor(value));
  view->setPalette(palette);
}

// ---- data source, Save and Cancel

void TqlxBrowserPanelBase::UpdateSaveCancel() {
  const bool editing = FDataSource && FDataSource->IsEditing();
  // In a transaction mode a button once enabled stays enabled: editing switches it on, and after
  // the post, with editing false, it remains on until qlxTransactionComplete. In the other modes
  // the same post switches it off.
  const bool bleibt = IsTransactionModus(FModus);
  FButtonOK->setEnabled((bleibt && FButtonOK->isEnabled()) || editing);
  FButtonCancel->setEnabled((bleibt && FButtonCancel->isEnabled()) || editing);
}

void TqlxBrowserPanelBase::ConnectDataSource(base::TDataSet* value, std::function<void()> onState) {
  // One connection at most, made with the panel as context: assigning the same data set again
  // does not listen twice, and no state change reaches a destroyed panel or one that let the
  // data set go. Other listeners of the data set have connections of their own.
  disconnect(FStateConnection);
  // Passing null leaves the panel without data set and without connection.
  FDataSource = value;
  if (value)
    FStateConnection = connect(value, &base::TDataSet::stateChanged, this, [this, onState = std::move(onState)] {
      // Save and Cancel are brought up to date first, so onState already finds them in their new
      // state.
      UpdateSaveCancel();
      if (onState)
        onState();
    });
}

void TqlxBrowserPanelBase::DisconnectDataSource() { disconnect(FStateConnection); }

// Ends what UpdateSaveCancel holds on to in the transaction modes. If the data set is still being
// edited, its next state change enables both buttons again.
void TqlxBrowserPanelBase::qlxTransactionComplete() {
  FButtonOK->setEnabled(false);
  FButtonCancel->setEnabled(false);
}

// ---- popup

void TqlxBrowserPanelBase::PUClear() {
  // The loop runs over its own list, because removing actions changes the popup's.
  const QList<QAction*> entries = FPopup->actions();
  for (QAction* entry : entries) {
    FPopup->removeAction(entry);
    // Without this an owner's action would leave the popup but keep its shortcut on the panel.
    removeAction(entry);
    // Entries the panel made die with the list; an owner's action stays the owner's.
    if (entry->parent() == FPopup || entry->parent() == this)
      delete entry;
  }
}

// The handler may be empty; the entry then does nothing when triggered.
QAction* TqlxBrowserPanelBase::AddMenuItem(const QString& aCaption, const QString& aShortCut, TNotifyEvent aOnClick) {
  return AddPanelEntry(this, FPopup, aCaption, aShortCut, std::move(aOnClick));
}

// The action is shared, not taken over: it keeps its parent, its shortcut context and its own
// connections, so its handlers do not run through RunPanelHandler.
void TqlxBrowserPanelBase::AddMenuItem(QAction* aAction) {
  FPopup->addAction(aAction);
  addAction(aAction);
}

void TqlxBrowserPanelBase::AddMenuStrich() { FPopup->addSeparator(); }

void TqlxBrowserPanelBase::contextMenuEvent(QContextMenuEvent* event) {
  if (!FPopup->actions().isEmpty())
    FPopup->popup(event->globalPos());
}

// ---- actions

void TqlxBrowserPanelBase::New(QObject* sender) {
  // Refresh and focus follow even without a handler. A handler that throws skips both, and the
  // exception goes on to the caller, which is RunPanelHandler for buttons and entries.
  if (FNew.handler)
    FNew.handler(sender);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserPanelBase::Edit(QObject* sender) {
  if (!FDataSource)
    return;
  // With no row to edit, Edit turns into New. New does its own refresh and focus, so the return
  // keeps them from happening twice.
  if (FDataSource->IsEmpty()) {
    New(sender);
    return;
  }
  if (FEdit.handler)
    FEdit.handler(sender);
  autoRefresh();
  // Here the focus depends on qlxOwnerVisible, whereas New, Delete and Anzeige set it in any case.
  if (qlxOwnerVisible)
    SetFocus();
}

void TqlxBrowserPanelBase::Delete(QObject* sender) {
  // With no data set or no row, neither the handler nor the refresh runs and the focus stays where
  // it is.
  if (!FDataSource || FDataSource->IsEmpty())
    return;
  if (FDel.handler)
    FDel.handler(sender);
  autoRefresh();
  SetFocus();
}

void TqlxBrowserPanelBase::Anzeige(QObject* sender) {
  // Called even with no data set or an empty one, so the handler has to cope with both.
  if (FAnz.handler)
    FAnz.handler(sender);
  autoRefresh();
  SetFocus();
}

namespace {

// A panel's grid as the grid-layout files see it: the header's sections by logical index; the
// column set is the header's state (order, sizes, hidden sections).
class TableLayout : public TqlxGridLayoutTarget {
public:
  // Owns neither view nor header; an instance is meant to live for a single save or load.
  explicit TableLayout(QTableView* view) : m_view(view), m_header(view->horizontalHeader()) {}
  QString GridName() const override { return m_view->objectName(); }
  int ColumnCount() const override { return m_header->count(); }
  int ColumnWidth(int c) const override { return m_header->sectionSize(c); }
  void SetColumnWidth(int c, int w) override { m_header->resizeSection(c, w); }
  bool ColumnVisible(int c) const override { return !m_header->isSectionHidden(c); }
  void SetColumnVisible(int c, bool v) override { m_header->setSectionHidden(c, !v); }
  QByteArray SaveColumns() const override { return m_header->saveState(); }
  // Returns the number of columns restored, or 0 when the data is empty or the header rejects it.
  // The start widths of a TcxGridDBTableView are dropped in either case.
  int LoadColumns(const QByteArray& data) override {
    // A stored layout's widths are the columns' own: no start width replaces them.
    if (auto* gv = qobject_cast<TcxGridDBTableView*>(m_view))
      gv->StartBreitenVerwerfen();
    return !data.isEmpty() && m_header->restoreState(data) ? m_header->count() : 0;
  }

private:
  QTableView* m_view;
  QHeaderView* m_header;
};

// Saving writes the layout with the empty prefix and without the section ("_" twice before the
// grid name in the file name; keys beginning with "_"); loading reads the same names back.
void SaveLayout(base::TkqvIniFile& ini, const QString& section, QTableView* view) {
  const TableLayout grid(view);
  TqlxParameter::SaveGridLayout(ini, section, QString(), grid);
}

void LoadLayout(base::TkqvIniFile& ini, const QString& section, QTableView* view) {
  TableLayout grid(view);
  TqlxParameter::LoadGridLayout(ini, section, QString(), grid);
}

// The unchecked casts rely on LayoutKind, whose first function accepts only objects that are a
// Panel; GridOf must not be given others.
template <class Panel>
QTableView* GridOf(QObject* o) {
  if constexpr (std::is_same_v<Panel, TqlxBrowserPanel>)
    return static_cast<TqlxBrowserPanel*>(o)->Grid();
  else
    return static_cast<TqlxBrowserCxPanel*>(o)->GridDBTableView();
}

// Bundles the type test with the save and load functions for one panel class. The test uses
// qobject_cast, so derived panels such as TqlxBrowserCxPanelEx match their base class's kind.
template <class Panel>
TqlxParameterKind LayoutKind() {
  return {150, [](const QObject* o) { return qobject_cast<const Panel*>(o) != nullptr; },
          [](TqlxParameter&, base::TkqvIniFile& ini, const QString& s, QObject* o) { SaveLayout(ini, s, GridOf<Panel>(o)); },
          [](TqlxParameter&, base::TkqvIniFile& ini, const QString& s, QObject* o) { LoadLayout(ini, s, GridOf<Panel>(o)); }};
}

} // namespace

// Each panel constructor calls this, but the registration runs once per process. The first panel
// of either class registers both kinds.
void RegisterBrowserPanelKinds() {
  static std::once_flag registriert;
  std::call_once(registriert, [] {
    TqlxParameter::RegisterKind(LayoutKind<TqlxBrowserPanel>());
    TqlxParameter::RegisterKind(LayoutKind<TqlxBrowserCxPanel>());
  });
}

} // namespace quendrel::controls
