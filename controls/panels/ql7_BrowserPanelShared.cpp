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
#include <QFile>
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

QString TqlxPanelAction::Caption() const { return button->text(); }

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
  button->setGeometry(ButtonGap + x * (ButtonWidth + ButtonGap), 2, ButtonWidth, ButtonHeight);
  // Speed buttons leave the focus in the grid.
  button->setFocusPolicy(Qt::NoFocus);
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
    if (watched != m_panel || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress))
      return false;
    const QKeySequence taste(static_cast<QKeyEvent*>(event)->keyCombination());
    for (QAction* entry : m_panel->actions()) {
      if (entry->shortcutContext() != Qt::WidgetWithChildrenShortcut || entry->shortcut() != taste ||
          !entry->isEnabled() || !entry->isVisible())
        continue;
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
  if (!panel->property("PanelTastenVorrang").toBool()) {
    panel->setProperty("PanelTastenVorrang", true);
    panel->installEventFilter(new PanelTastenVorrang(panel));
  }
  QAction* entry = popup->addAction(caption);
  entry->setShortcut(TextToShortCut(shortCut));
  entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  panel->addAction(entry);
  QObject::connect(entry, &QAction::triggered, entry, [entry, onClick = std::move(onClick)] {
    if (onClick)
      RunPanelHandler([&] { onClick(entry); });
  });
  return entry;
}

void RunPanelHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowCurrentException();
  }
}

// ---- what both panels do alike

template <class Panel>
QHBoxLayout* TqlxBrowserPanelCommon<Panel>::BuildTop(Panel& p, QVBoxLayout* layout) {
  using namespace panel;
  p.FPanelTop = new QFrame(&p);
  p.FPanelTop->setObjectName(QStringLiteral("PanelTop"));
  p.FPanelTop->setFixedHeight(BarHeight);
  auto* topLayout = new QHBoxLayout(p.FPanelTop);
  topLayout->setContentsMargins(4, 0, 0, 0);
  topLayout->setSpacing(0);
  p.FLabelTop = new QLabel(p.FPanelTop);
  p.FLabelTop->setObjectName(QStringLiteral("LabelTop"));
  topLayout->addWidget(p.FLabelTop);
  topLayout->addStretch(1);
  layout->addWidget(p.FPanelTop);
  return topLayout;
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::BuildNavigator(Panel& p, QHBoxLayout* topLayout) {
  p.FNavigator = new TqlxNavigator(p.FPanelTop);
  p.FNavigator->setObjectName(QStringLiteral("Navigator"));
  p.FNavigator->SetEditButtonsVisible(false);
  p.FNavigator->SetRefreshButtonVisible(true);
  p.FNavigator->SetFlat(p.FFlat);
  topLayout->addWidget(p.FNavigator);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::BuildButtonBar(Panel& p, QVBoxLayout* layout) {
  using namespace panel;
  p.FPanelButton = new QFrame(&p);
  p.FPanelButton->setObjectName(QStringLiteral("PanelButton"));
  p.FPanelButton->setFixedHeight(BarHeight);
  auto* buttonLayout = new QHBoxLayout(p.FPanelButton);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  buttonLayout->addStretch(1);
  p.FPanelButtonRight = new QFrame(p.FPanelButton);
  p.FPanelButtonRight->setObjectName(QStringLiteral("PanelButtonRight"));
  p.FPanelButtonRight->setFixedSize(RightPartWidth, BarHeight);
  buttonLayout->addWidget(p.FPanelButtonRight);
  layout->addWidget(p.FPanelButton);

  Panel* self = &p;
  auto button = [self](QWidget* parent, const QString& caption, const QString& hint, int x,
                       std::function<void(QObject*)> onClick) {
    QToolButton* b = MakePanelButton(parent, caption, hint, x, std::move(onClick));
    b->setAutoRaise(self->FFlat);
    return b;
  };
  p.FNew.button = button(p.FPanelButton, QStringLiteral("Neu..."), QStringLiteral("Neuen Eintrag anlegen"), 0,
                         [self](QObject* s) { New(*self, s); });
  p.FEdit.button = button(p.FPanelButton, QStringLiteral("Bearbeiten..."),
                          QStringLiteral("Angezeigten Eintrag bearbeiten"), 1, [self](QObject* s) { Edit(*self, s); });
  p.FDel.button = button(p.FPanelButton, QStringLiteral("Löschen"), QStringLiteral("Angezeigten Eintrag löschen"), 2,
                         [self](QObject* s) { Delete(*self, s); });
  p.FButtonOK = button(p.FPanelButtonRight, QStringLiteral("Speichern"), QStringLiteral("Geänderten Eintrag speichern"),
                       0, [self](QObject* s) {
                         if (self->OnOKClick)
                           self->OnOKClick(s);
                       });
  p.FButtonCancel = button(p.FPanelButtonRight, QStringLiteral("Abbruch"), QStringLiteral("Änderung verwerfen"), 1,
                           [self](QObject* s) {
                             if (self->OnCancelClick)
                               self->OnCancelClick(s);
                           });
  p.FButtonOK->setEnabled(false);
  p.FButtonCancel->setEnabled(false);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::BuildPopup(Panel& p) {
  p.FPopup = new QMenu(&p);
  p.FPopup->setObjectName(QStringLiteral("Popup"));
  Panel* self = &p;
  p.FNew.entry = AddPanelEntry(&p, p.FPopup, QStringLiteral("Neuer Eintrag"), QStringLiteral("Einfg"),
                               [self](QObject* s) { New(*self, s); });
  p.FDel.entry = AddPanelEntry(&p, p.FPopup, QStringLiteral("Eintrag löschen"), QStringLiteral("Entf"),
                               [self](QObject* s) { Delete(*self, s); });
  p.FEdit.entry = AddPanelEntry(&p, p.FPopup, QStringLiteral("Eintrag bearbeiten"), QStringLiteral("F2"),
                                [self](QObject* s) { Edit(*self, s); });
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::AddAnzeigeEntry(Panel& p) {
  Panel* self = &p;
  p.FAnz.entry =
      AddPanelEntry(&p, p.FPopup, QStringLiteral("Anzeige"), QString(), [self](QObject* s) { Anzeige(*self, s); });
  p.FAnz.SetVisible(false);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::ShowByModus(Panel& p) {
  if (IsRowModus(p.FModus)) {
    p.FPanelButtonRight->setVisible(false);
    for (TqlxPanelAction* a : {&p.FNew, &p.FEdit, &p.FDel})
      a->ShowForHandler(p.FReadOnly);
  } else {
    p.FPanelButtonRight->setVisible(!p.FReadOnly);
    for (TqlxPanelAction* a : {&p.FNew, &p.FEdit, &p.FDel})
      a->SetVisible(false);
  }
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::SetReadOnly(Panel& p, bool value) {
  p.FReadOnly = value;
  for (TqlxPanelAction* a : {&p.FNew, &p.FEdit, &p.FDel})
    a->ShowForHandler(p.FReadOnly);
  for (QAction* entry : p.FPopup->actions())
    if (Tag(entry) == panel::TagNurSchreibbar)
      entry->setVisible(!p.FReadOnly);
  p.applyModus();
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::SetFlat(Panel& p, bool value) {
  p.FFlat = value;
  for (QToolButton* b : {p.FNew.button, p.FEdit.button, p.FDel.button, p.FButtonOK, p.FButtonCancel})
    b->setAutoRaise(value);
  p.FNavigator->SetFlat(value);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::SetPanelButtonVisible(Panel& p, bool value) {
  p.FPanelButton->setVisible(value);
  SetNavigator(p, false);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::SetNavigator(Panel& p, bool mitEditButtons) {
  p.FNavigator->SetVisibleButtons(mitEditButtons ? NavBrowseEditButtons : NavBrowseButtons);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::SetColorGrid(QWidget* view, base::TColor value) {
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, base::FarbeAlsQColor(value));
  view->setPalette(palette);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::UpdateSaveCancel(Panel& p) {
  const bool editing = p.FDataSource && p.FDataSource->IsEditing();
  const bool bleibt = IsTransactionModus(p.FModus);
  p.FButtonOK->setEnabled((bleibt && p.FButtonOK->isEnabled()) || editing);
  p.FButtonCancel->setEnabled((bleibt && p.FButtonCancel->isEnabled()) || editing);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::TransactionComplete(Panel& p) {
  p.FButtonOK->setEnabled(false);
  p.FButtonCancel->setEnabled(false);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::PUClear(Panel& p) {
  const QList<QAction*> entries = p.FPopup->actions();
  for (QAction* entry : entries) {
    p.FPopup->removeAction(entry);
    p.removeAction(entry);
    // Entries the panel made die with the list; an owner's action stays the owner's.
    if (entry->parent() == p.FPopup || entry->parent() == &p)
      delete entry;
  }
}

template <class Panel>
QAction* TqlxBrowserPanelCommon<Panel>::AddMenuItem(Panel& p, const QString& aCaption, const QString& aShortCut,
                                                    TNotifyEvent aOnClick) {
  return AddPanelEntry(&p, p.FPopup, aCaption, aShortCut, std::move(aOnClick));
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::AddMenuItem(Panel& p, QAction* aAction) {
  p.FPopup->addAction(aAction);
  p.addAction(aAction);
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::ContextMenu(Panel& p, QContextMenuEvent* event) {
  if (!p.FPopup->actions().isEmpty())
    p.FPopup->popup(event->globalPos());
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::New(Panel& p, QObject* sender) {
  if (p.FNew.handler)
    p.FNew.handler(sender);
  p.autoRefresh();
  p.SetFocus();
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::Edit(Panel& p, QObject* sender) {
  if (!p.FDataSource)
    return;
  if (p.FDataSource->IsEmpty()) {
    New(p, sender);
    return;
  }
  if (p.FEdit.handler)
    p.FEdit.handler(sender);
  p.autoRefresh();
  if (p.qlxOwnerVisible)
    p.SetFocus();
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::Delete(Panel& p, QObject* sender) {
  if (!p.FDataSource || p.FDataSource->IsEmpty())
    return;
  if (p.FDel.handler)
    p.FDel.handler(sender);
  p.autoRefresh();
  p.SetFocus();
}

template <class Panel>
void TqlxBrowserPanelCommon<Panel>::Anzeige(Panel& p, QObject* sender) {
  if (p.FAnz.handler)
    p.FAnz.handler(sender);
  p.autoRefresh();
  p.SetFocus();
}

template struct TqlxBrowserPanelCommon<TqlxBrowserPanel>;
template struct TqlxBrowserPanelCommon<TqlxBrowserCxPanel>;

namespace {

// A panel's grid as the grid-layout files see it: the header's sections by logical index; the
// column set is the header's state (order, sizes, hidden sections).
class TableLayout : public TqlxGridLayoutTarget {
public:
  explicit TableLayout(QTableView* view) : m_view(view), m_header(view->horizontalHeader()) {}
  QString GridName() const override { return m_view->objectName(); }
  int ColumnCount() const override { return m_header->count(); }
  int ColumnWidth(int c) const override { return m_header->sectionSize(c); }
  void SetColumnWidth(int c, int w) override { m_header->resizeSection(c, w); }
  bool ColumnVisible(int c) const override { return !m_header->isSectionHidden(c); }
  void SetColumnVisible(int c, bool v) override { m_header->setSectionHidden(c, !v); }
  QByteArray SaveColumns() const override { return m_header->saveState(); }
  int LoadColumns(const QByteArray& data) override {
    return !data.isEmpty() && m_header->restoreState(data) ? m_header->count() : 0;
  }

private:
  QTableView* m_view;
  QHeaderView* m_header;
};

QString Numbered(const QString& name, int index) {
  return name + QLatin1Char('_') + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

// Saving writes the layout with the empty prefix and without the section ("_" twice before the
// grid name in the file name; keys beginning with "_"); loading reads the same names back.
void SaveLayout(base::TkqvIniFile& ini, const QString& section, QTableView* view) {
  const TableLayout grid(view);
  TqlxParameter::SaveGridLayout(ini, section, QString(), grid);
}

void LoadLayout(base::TkqvIniFile& ini, const QString& section, QTableView* view) {
  TableLayout grid(view);
  const QString gridName = grid.GridName().isEmpty() ? QStringLiteral("grid") : grid.GridName();
  QFile file(base::Dateipfad(ini.FileName()) + base::DateinameOhneExt(ini.FileName()) + QStringLiteral("__") +
             gridName + QStringLiteral(".dat"));
  if (!file.exists())
    return;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray kept = grid.SaveColumns();
    if (grid.LoadColumns(file.readAll()) <= 1)
      grid.LoadColumns(kept);
  }
  const QString keyBase = QLatin1Char('_') + grid.GridName();
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    grid.SetColumnWidth(i, ini.ReadInteger(section, Numbered(keyBase + QStringLiteral("_Width"), i),
                                           grid.ColumnWidth(i)));
    grid.SetColumnVisible(i, base::isJaWert(ini.ReadString(section, Numbered(keyBase + QStringLiteral("_Visible"), i),
                                                           base::JaNein(grid.ColumnVisible(i)))));
  }
}

template <class Panel>
QTableView* GridOf(QObject* o) {
  if constexpr (std::is_same_v<Panel, TqlxBrowserPanel>)
    return static_cast<TqlxBrowserPanel*>(o)->Grid();
  else
    return static_cast<TqlxBrowserCxPanel*>(o)->GridDBTableView();
}

template <class Panel>
TqlxParameterKind LayoutKind() {
  return {150, [](const QObject* o) { return qobject_cast<const Panel*>(o) != nullptr; },
          [](TqlxParameter&, base::TkqvIniFile& ini, const QString& s, QObject* o) { SaveLayout(ini, s, GridOf<Panel>(o)); },
          [](TqlxParameter&, base::TkqvIniFile& ini, const QString& s, QObject* o) { LoadLayout(ini, s, GridOf<Panel>(o)); }};
}

} // namespace

void RegisterBrowserPanelKinds() {
  static std::once_flag registriert;
  std::call_once(registriert, [] {
    TqlxParameter::RegisterKind(LayoutKind<TqlxBrowserPanel>());
    TqlxParameter::RegisterKind(LayoutKind<TqlxBrowserCxPanel>());
  });
}

} // namespace quendrel::controls
