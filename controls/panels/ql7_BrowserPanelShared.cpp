#include "controls/panels/ql7_BrowserPanelShared.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/panels/ShortcutText.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "controls/panels/ql7_BrowserPanel.h"
#include "controls/services/QuendrelApplication.h"

#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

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

QAction* AddPanelEntry(QWidget* panel, QMenu* popup, const QString& caption, const QString& shortCut,
                       std::function<void(QObject*)> onClick) {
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
