/*
 * Adds run-time behaviour to a TcxGridDBTableView by way of event filters, signals and column
 * callbacks. Each paint measures the visible texts; the widths needed are collected and, under
 * rsAuto, applied by a posted event after the paint. A right click on the footer opens a menu of
 * summary kinds, and the chosen set travels as XML through TFooterXMLMessages to subscribers,
 * which also supply it when reading. Filter helpers are owned here and hooked into their columns.
 * Most methods do nothing until SetView has been called, and the measured widths are keyed by
 * column index, so they belong to that one view.
 */
#include "controls/grid/kqvcxGridEditor.h"

#include "base/core/Exceptions.h"
#include "base/xml/kqv_XMLFile.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>

namespace quendrel::controls {

namespace {

// One registered handler with the id that Subscribe returned for it.
struct Subscriber {
  int id;
  TFooterXMLMessages::Handler handler;
};
// A function-local static is built on first use, so a Subscribe made during static initialisation
// elsewhere finds a ready list.
std::vector<Subscriber>& subscribers() {
  static std::vector<Subscriber> list;
  return list;
}

// Unit-wide: the sizing event type (registered on first need) and the automatic column width
// that Loaded gives a view under rsAuto.
int g_sizingEvent = 0;
bool g_columnAutoWidthDefault = false;

// Resource texts "symbol|name"; the count has no symbol.
struct MenuEntry {
  const char* text;
  TcxSummaryKind kind;
};
// The order here is the order of the menu entries, and also the order in which FooterPopUpClick
// adds summaries to a column.
const MenuEntry kMenuEntries[] = {
    {"Anzahl", TcxSummaryKind::Count},        {"∑|Summe", TcxSummaryKind::Sum},
    {"∅|Durchschnitt", TcxSummaryKind::Average}, {"⇓|Minimum", TcxSummaryKind::Min},
    {"⇑|Maximum", TcxSummaryKind::Max},
};

// Takes the part before the bar: "∑|Summe" gives "∑".
QString symbolOf(const QString& text) { return text.section(QLatin1Char('|'), 0, 0); }
// Takes the part after the bar: "∑|Summe" gives "Summe". A text without a bar is the name as a
// whole.
QString nameOf(const QString& text) {
  return text.contains(QLatin1Char('|')) ? text.section(QLatin1Char('|'), 1) : text;
}
QString symbolOf(TcxSummaryKind k) {
  for (const auto& e : kMenuEntries)
    if (e.kind == k)
      return symbolOf(QString::fromUtf8(e.text));
  return QString();
}

// Decides which fields may have a sum or average; Min and Max accept these types and the date and
// time types.
bool isNumeric(base::TFieldType t) {
  switch (t) {
  case base::ftSmallint: case base::ftInteger: case base::ftWord: case base::ftFloat: case base::ftCurrency:
  case base::ftBCD: case base::ftAutoInc: case base::ftLargeint:
    return true;
  default:
    return false;
  }
}
bool isDateTime(base::TFieldType t) {
  return t == base::ftDate || t == base::ftTime || t == base::ftDateTime;
}

} // namespace

// ---------------------------------------------------------------------------------------------

int TFooterXMLMessages::Subscribe(Handler handler) {
  // Ids start at 1 and are not reused, so an old id given to Unsubscribe cannot hit a later
  // subscriber.
  static int next = 0;
  subscribers().push_back({++next, std::move(handler)});
  return next;
}

// An unknown id removes nothing.
void TFooterXMLMessages::Unsubscribe(int id) {
  auto& l = subscribers();
  l.erase(std::remove_if(l.begin(), l.end(), [id](const Subscriber& s) { return s.id == id; }), l.end());
}

void TFooterXMLMessages::Send(QObject* sender, TFooterXMLMessageRec& message) {
  // A copy: a handler may unsubscribe while being called.
  const std::vector<Subscriber> list = subscribers();
  // Handlers run one after the other within this call, so the XML in the message is complete when
  // Send returns. Because of the copy, a handler removed during the round is still called in it,
  // and one added during the round is not.
  for (const auto& s : list)
    s.handler(sender, message);
}

// ---------------------------------------------------------------------------------------------

TcxGridDesignHelper::TcxGridDesignHelper(QObject* aOwner) : QObject(aOwner) {
  // Held as a replaceable function, so every width in Measure comes from one place and can be
  // substituted.
  TextWidth = [](const QString& text, const QFont& font) { return QFontMetrics(font).horizontalAdvance(text); };
}

TcxGridDesignHelper::~TcxGridDesignHelper() {
  if (m_view)
    unhookDraw();
}

// Moves the helper to another view, or to none. The old view is released first because unhookDraw
// works on m_view; after the assignment it would act on the new one.
void TcxGridDesignHelper::SetView(TcxGridDBTableView* v) {
  if (v == m_view)
    return;
  if (m_view) {
    if (m_runtimeSizing != TcxkqvRuntimeSize::rsNone)
      unhookDraw();
    m_view->removeEventFilter(this);
    disconnect(m_focusConnection);
  }
  m_view = v;
  // The new view has no mouse hook yet; a flag still set would make hookMouseDown return at once.
  m_mouseHooked = false;
  // The lists are indexed by column of the old view. A sizing event still queued then finds them
  // empty and changes no width.
  m_cellWidths.clear();
  m_bandWidths.clear();
  if (!m_view)
    return;
  // The connection is kept so that the next SetView can cut exactly this one.
  m_focusConnection = connect(m_view, &TcxGridDBTableView::FocusedItemChanged, this,
                              &TcxGridDesignHelper::DoAutoSkipCell);
  if (m_footerMenu)
    hookMouseDown();
  if (m_runtimeSizing != TcxkqvRuntimeSize::rsNone)
    hookDraw();
}

// Without a view only the mode is stored, and SetView installs the paint hook later.
void TcxGridDesignHelper::SetRuntimeSizing(TcxkqvRuntimeSize v) {
  if (v == m_runtimeSizing)
    return;
  if (m_runtimeSizing != TcxkqvRuntimeSize::rsNone)
    unhookDraw();
  m_runtimeSizing = v;
  if (v != TcxkqvRuntimeSize::rsNone && m_view) {
    m_view->OptionsView.ColumnAutoWidth = false;
    hookDraw();
  }
}

void TcxGridDesignHelper::Loaded() {
  if (!m_view)
    return;
  // The filter dialog of this view has neither Open nor Save and the German caption; the view
  // has no such dialog of its own, so there is nothing more to adjust here.
  hookMouseDown();
  // Under rsAuto the program-wide default replaces the value SetRuntimeSizing gave
  // ColumnAutoWidth, so Loaded has to run after it. The user can then neither resize nor move
  // columns, since the widths are managed here.
  if (m_runtimeSizing == TcxkqvRuntimeSize::rsAuto) {
    m_view->OptionsView.ColumnAutoWidth = g_columnAutoWidthDefault;
    m_view->OptionsCustomize.ColumnSizing = false;
    m_view->OptionsCustomize.ColumnMoving = false;
  }
}

// Measuring happens on the viewport's paint; the grid keeps painting on its own.
void TcxGridDesignHelper::hookDraw() {
  if (!m_view || m_drawHooked)
    return;
  m_view->viewport()->installEventFilter(this);
  m_drawHooked = true;
}

// Also clears the flag, so that hookDraw can install the filter again.
void TcxGridDesignHelper::unhookDraw() {
  if (!m_view || !m_drawHooked)
    return;
  m_view->viewport()->removeEventFilter(this);
  m_drawHooked = false;
}

// A mouse-down hook only once per view; the footer widget is watched for its right clicks.
void TcxGridDesignHelper::hookMouseDown() {
  if (!m_view || !m_footerMenu || m_mouseHooked)
    return;
  m_mouseHooked = true;
  // Several kinds can be ticked for one column, so footer and group footer must accept more than
  // one summary each.
  m_view->OptionsView.FooterMultiSummaries = true;
  m_view->OptionsView.GroupFooterMultiSummaries = true;
  m_view->SummaryIgnoreNullValues = true;
  m_view->installEventFilter(this);
  // Covers the child widgets that exist now, the footer among them. The viewport is left out
  // because hookDraw and unhookDraw manage its filter.
  for (QObject* child : m_view->children())
    if (child->isWidgetType() && child != m_view->viewport())
      child->installEventFilter(this);
}

// Paint events are measured and passed on, so the grid still draws itself. Of the mouse events,
// only a right press on the footer with a menu present is consumed.
bool TcxGridDesignHelper::eventFilter(QObject* watched, QEvent* event) {
  if (m_view) {
    if (event->type() == QEvent::Paint && watched == m_view->viewport() && m_drawHooked)
      Measure();
    else if (event->type() == QEvent::MouseButtonPress && m_mouseHooked) {
      auto* me = static_cast<QMouseEvent*>(event);
      if (me->button() == Qt::RightButton) {
        const bool onFooter = watched == m_view->FooterWidget();
        auto* w = static_cast<QWidget*>(watched);
        // Runs for right clicks beside the footer too, which resets the remembered column. The
        // position is converted from the clicked widget to the view, as FooterMouseDown expects.
        FooterMouseDown(w->mapTo(m_view, me->position().toPoint()), onFooter);
        if (onFooter && m_footerMenu) {
          m_footerMenu->popup(me->globalPosition().toPoint());
          return true;
        }
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

// Receives the event posted by SetNewCellWidth. Widths are applied before OnRuntimeSizing is
// called, so its handler sees the new ones. The check for 0 matters while the type is not yet
// registered.
bool TcxGridDesignHelper::event(QEvent* event) {
  if (g_sizingEvent && event->type() == g_sizingEvent) {
    ViewSetWidthManuell();
    if (OnRuntimeSizing)
      OnRuntimeSizing(this);
    return true;
  }
  return QObject::event(event);
}

// Compares each visible column with its caption, its cells on screen and its footer texts, and
// reports larger needs to SetNewCellWidth. It changes no width itself, because it runs inside a
// paint event. Rows outside the visible area are not measured; they get their turn when scrolling
// paints them.
void TcxGridDesignHelper::Measure() {
  if (!m_view)
    return;
  TcxGridDBTableView* v = m_view;
  QHeaderView* header = v->horizontalHeader();
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // rowAt gives -1 when no row lies at that height, hence the lower bound of 0.
  const int firstRow = std::max(0, v->rowAt(0));
  // When the rows end above the lower edge, rowAt gives -1 and the last model row is used. An
  // empty model leaves lastRow at -1, and the row loop does not run.
  int lastRow = v->rowAt(v->viewport()->height() - 1);
  if (lastRow < 0)
    lastRow = v->model()->rowCount() - 1;
  for (int i = 0; i < v->ColumnCount(); ++i) {
    TcxGridDBColumn* c = v->Columns(i);
    if (!c->Visible())
      continue;
    // Read once and compared with every text, while SetNewCellWidth keeps the maximum: at width
    // 60, a caption needing 72 and a cell needing 90 leave 90.
    const int width = c->Width();
    const int need = TextWidth(c->Caption(), header->font()) + margin;
    if (width < need)
      SetNewCellWidth(i, need);
    // Room for the edit buttons: two buttons add 36 pixels, and a date column with buttons gets
    // the width of two more digits.
    int extra = v->OptionsView.ShowEditButtons ? 18 * c->EditButtonCount : 0;
    if (extra != 0 && c->EditorKind == TcxEditorKind::Date)
      extra += TextWidth(QStringLiteral("00"), v->font());
    for (int r = firstRow; r <= lastRow && r < v->model()->rowCount(); ++r) {
      if (v->isRowHidden(r))
        continue;
      const QString text = v->model()->index(r, i).data(Qt::DisplayRole).toString();
      const int cellNeed = TextWidth(text, v->font()) + extra;
      if (width < cellNeed)
        SetNewCellWidth(i, cellNeed);
    }
  }
  if (v->FooterWidget())
    for (int s = 0; s < v->FooterSummaryCount(); ++s) {
      TcxGridDBColumn* c = v->FooterSummary(s)->Column;
      const int i = c->Index();
      const QString text = v->FooterText(s);
      // An index below 0 would not name a column of this view; hidden columns and empty footer
      // texts need no room.
      if (i < 0 || !c->Visible() || text.isEmpty())
        continue;
      const int need = TextWidth(text, v->font()) + 4;
      if (c->Width() < need)
        SetNewCellWidth(i, need);
    }
}

// Collects the largest width needed per column until ViewSetWidthManuell applies the list.
void TcxGridDesignHelper::SetNewCellWidth(int Index, int Weite) {
  if (!m_view || Index < 0)
    return;
  // An empty list means this is the first finding since the last application. Only then is an
  // event posted, so a paint with many findings, or several paints in a row, lead to a single
  // sizing.
  if (m_cellWidths.empty()) {
    m_cellWidths.assign(size_t(m_view->ColumnCount()), 0);
    // In other modes nothing is posted; the widths wait until ViewSetWidthManuell is called.
    if (m_runtimeSizing == TcxkqvRuntimeSize::rsAuto && m_bandWidths.empty()) {
      if (!g_sizingEvent)
        g_sizingEvent = QEvent::registerEventType();
      // Posted so that the widths change only after the current paint has finished. The event
      // queue takes ownership of the event.
      QCoreApplication::postEvent(this, new QEvent(QEvent::Type(g_sizingEvent)));
    }
  }
  // A column added after the first measurement: the list grows with it.
  if (size_t(Index) >= m_cellWidths.size())
    m_cellWidths.resize(size_t(Index) + 1, 0);
  // Keeps the maximum: findings of 72, 90 and 80 leave 90.
  m_cellWidths[size_t(Index)] = std::max(m_cellWidths[size_t(Index)], Weite);
}

// The view has no bands (one band spanning every column): band widths are recorded but have
// nothing to apply to.
void TcxGridDesignHelper::SetNewBandWidth(int Index, int Weite) {
  if (!m_view || Index < 0)
    return;
  if (size_t(Index) >= m_bandWidths.size())
    m_bandWidths.resize(size_t(Index) + 1, 0);
  m_bandWidths[size_t(Index)] = std::max(m_bandWidths[size_t(Index)], Weite);
}

// Applies the collected widths. Columns only grow, because both MinWidth and Width are raised and
// not lowered: with 90 measured, a MinWidth of 20 and a width of 60, both end at 90.
void TcxGridDesignHelper::ViewSetWidthManuell() {
  if (m_view)
    for (size_t i = 0; i < m_cellWidths.size() && int(i) < m_view->ColumnCount(); ++i) {
      TcxGridDBColumn* c = m_view->Columns(int(i));
      // 0 means that nothing was found too narrow. Check box columns keep their width, as their
      // cell text is not what they display.
      if (m_cellWidths[i] == 0 || c->EditorKind == TcxEditorKind::CheckBox)
        continue;
      c->MinWidth = std::max(m_cellWidths[i], c->MinWidth);
      if (c->Width() < c->MinWidth)
        c->SetWidth(c->MinWidth);
    }
  // Emptying the list is what lets SetNewCellWidth post the next event.
  m_cellWidths.clear();
  m_bandWidths.clear();
}

// ---------------------------------------------------------------------------------------------

TcxkqvNavigatorBtns TcxGridDesignHelper::NavigatorButtons() const {
  TcxkqvNavigatorBtns b;
  if (m_view)
    for (size_t i = 0; i < b.size(); ++i)
      b[i] = m_view->NavigatorButtonsVisible[i];
  return b;
}

void TcxGridDesignHelper::SetNavigatorButtons(const TcxkqvNavigatorBtns& v) {
  if (m_view)
    for (size_t i = 0; i < v.size(); ++i)
      m_view->NavigatorButtonsVisible[i] = v[i];
}

TcxkqvGridVisibles TcxGridDesignHelper::Visibles() const {
  TcxkqvGridVisibles r;
  if (!m_view)
    return r;
  const TcxGridOptionsView& o = m_view->OptionsView;
  r[gvIndicator] = o.Indicator;
  r[gvNavigator] = o.Navigator;
  r[gvGroupByBox] = o.GroupByBox;
  r[gvPreView] = o.Preview;
  r[gvFooter] = o.Footer;
  r[gvNewItemRow] = o.NewItemRow;
  return r;
}

// Writes all six switches, so to change one of them start from the value of Visibles(), alter it
// and pass it back.
void TcxGridDesignHelper::SetVisibles(const TcxkqvGridVisibles& v) {
  if (!m_view)
    return;
  TcxGridOptionsView& o = m_view->OptionsView;
  o.Indicator = v[gvIndicator];
  o.Navigator = v[gvNavigator];
  o.GroupByBox = v[gvGroupByBox];
  o.Preview = v[gvPreView];
  o.Footer = v[gvFooter];
  o.NewItemRow = v[gvNewItemRow];
  m_view->OptionsChanged();
}

// Each flag sums up two options: gdAutoSize is reported only with ColumnAutoWidth on and
// CellAutoHeight off, gdSizing only with ColumnSizing on and DataRowSizing off.
TcxkqvGridDefaults TcxGridDesignHelper::Defaults() const {
  TcxkqvGridDefaults r;
  if (!m_view)
    return r;
  r[gdAutoSize] = m_view->OptionsView.ColumnAutoWidth && !m_view->OptionsView.CellAutoHeight;
  r[gdSizing] = m_view->OptionsCustomize.ColumnSizing && !m_view->OptionsCustomize.DataRowSizing;
  return r;
}

// Only set flags have an effect. A cleared flag leaves its options as they are and does not turn
// them off.
void TcxGridDesignHelper::SetDefaults(const TcxkqvGridDefaults& v) {
  if (!m_view)
    return;
  if (v[gdAutoSize]) {
    m_view->OptionsView.CellAutoHeight = false;
    m_view->OptionsView.ColumnAutoWidth = true;
  }
  if (v[gdSizing]) {
    m_view->OptionsCustomize.ColumnSizing = true;
    m_view->OptionsCustomize.DataRowSizing = false;
  }
}

// Takes effect at the next Loaded under rsAuto; views that are already loaded keep their setting.
void TcxGridDesignHelper::SetColumnAutoWidthDefault(bool Auto) {
  g_columnAutoWidthDefault = Auto;
}

// ---------------------------------------------------------------------------------------------

void TcxGridDesignHelper::SetFooterEdit(bool v) {
  if (v == m_footerEdit)
    return;
  m_footerEdit = v;
  // The menu is built only on the first switch-on; later ones do not read the stored footer again.
  if (!v || m_footerMenu)
    return;
  // Owned by the helper's owner when that is a widget, else freed with the helper.
  m_footerMenu = new QMenu(qobject_cast<QWidget*>(parent()));
  if (!m_footerMenu->parent())
    connect(this, &QObject::destroyed, m_footerMenu, &QObject::deleteLater);
  m_footerMenu->setObjectName(objectName() + QStringLiteral("_FooterPopUp"));
  connect(m_footerMenu, &QMenu::aboutToShow, this, &TcxGridDesignHelper::FooterPopUpShow);
  connect(m_footerMenu, &QMenu::triggered, this, &TcxGridDesignHelper::FooterPopUpClick);
  // Has to follow the creation of the menu, because hookMouseDown does nothing without one.
  hookMouseDown();
  // Asks the subscribers at once, so GUID must hold a readable id by now; otherwise guid() throws.
  ReadFooter();
}

void TcxGridDesignHelper::FooterMouseDown(const QPoint& pos, bool onFooter) {
  if (!m_view)
    return;
  // columnAt counts from the viewport's left edge while pos counts from the view's: with the
  // viewport starting at 20, a click at 65 is looked up at 45. A click beside the columns gives -1
  // and therefore no column.
  const int col = onFooter ? m_view->columnAt(pos.x() - m_view->viewport()->x()) : -1;
  m_footerPopUpColumn = col >= 0 && col < m_view->ColumnCount() ? m_view->Columns(col) : nullptr;
}

void TcxGridDesignHelper::FooterPopUpShow() {
  if (!m_footerMenu)
    return;
  // The entries are created at the first opening and reused, so only their enabled and checked
  // states change later.
  if (m_footerMenu->actions().isEmpty())
    for (const auto& e : kMenuEntries) {
      const QString text = QString::fromUtf8(e.text);
      QAction* a = m_footerMenu->addAction(QStringLiteral("%1 ( %2 )").arg(nameOf(text), symbolOf(text)));
      a->setCheckable(true);
      a->setData(int(e.kind));
    }
  TcxGridDBColumn* c = m_footerPopUpColumn;
  base::TField* f = c ? c->Field() : nullptr;
  for (QAction* a : m_footerMenu->actions()) {
    const auto kind = TcxSummaryKind(a->data().toInt());
    // A field with its own OnGetText offers only the count. Without a column or field, all entries
    // are disabled.
    bool enabled = f && (kind == TcxSummaryKind::Count || !f->OnGetText);
    if (enabled && (kind == TcxSummaryKind::Sum || kind == TcxSummaryKind::Average))
      enabled = isNumeric(f->DataType());
    if (enabled && (kind == TcxSummaryKind::Min || kind == TcxSummaryKind::Max))
      enabled = isNumeric(f->DataType()) || isDateTime(f->DataType());
    a->setEnabled(enabled);
    bool checked = false;
    if (enabled && m_view)
      for (int i = 0; i < m_view->FooterSummaryCount(); ++i)
        if (m_view->FooterSummary(i)->Column == c && m_view->FooterSummary(i)->Kind == kind)
          checked = true;
    // setChecked does not emit triggered, so bringing the ticks up to date does not run
    // FooterPopUpClick.
    a->setChecked(checked);
  }
}

// The clicked entry does not matter: its tick has already changed when triggered arrives, and the
// column's summaries are rebuilt from all ticks. Disabled entries were unticked when the menu
// opened, so their kinds drop out.
void TcxGridDesignHelper::FooterPopUpClick(QAction* entry) {
  Q_UNUSED(entry);
  if (!m_view || !m_footerPopUpColumn || !m_footerMenu)
    return;
  m_view->RemoveSummaries(m_footerPopUpColumn);
  for (QAction* a : m_footerMenu->actions())
    if (a->isChecked())
      AddSummary(m_footerPopUpColumn, TcxSummaryKind(a->data().toInt()));
  WriteFooter();
}

// Builds the display format from the kind's symbol and the field type: a sum gives "∑ 0,.##", and
// the minimum of a date field gives "⇓ " without a number mask. Sum and average of a date field
// get an empty format.
QString TcxGridDesignHelper::SummaryFormat(TcxGridDBColumn* c, TcxSummaryKind k) {
  base::TField* f = c ? c->Field() : nullptr;
  const bool datum = f && isDateTime(f->DataType());
  const QString number = QStringLiteral(" 0,.##");
  switch (k) {
  case TcxSummaryKind::Count: return QStringLiteral(",0");
  case TcxSummaryKind::Sum:
  case TcxSummaryKind::Average: return datum ? QString() : symbolOf(k) + number;
  case TcxSummaryKind::Min:
  case TcxSummaryKind::Max: return symbolOf(k) + (datum ? QStringLiteral(" ") : number);
  }
  return QString();
}

// Adds the same summary to the footer and the group footers, which is why storing the footer's
// items is enough to restore both.
void TcxGridDesignHelper::AddSummary(TcxGridDBColumn* c, TcxSummaryKind k) {
  if (!m_view || !c)
    return;
  const QString format = SummaryFormat(c, k);
  m_view->AddFooterSummary(c, k, format);
  m_view->AddGroupSummary(c, k, format);
}

// "{...}" or the bare form; anything else is refused before a message goes out.
QUuid TcxGridDesignHelper::guid() const {
  const QUuid id = QUuid::fromString(GUID.trimmed());
  // fromString returns a null id for text it cannot read, so a null result is turned into an error
  // here.
  if (id.isNull() && GUID.trimmed() != QStringLiteral("{00000000-0000-0000-0000-000000000000}"))
    throw base::EConvertError(QStringLiteral("'%1' ist keine gültige GUID").arg(GUID));
  return id;
}

bool TcxGridDesignHelper::ReadFooter() {
  TFooterXMLMessageRec m;
  m.Lesen = true;
  m.GUID = guid();
  auto xml = std::make_unique<base::TkqvXMLFile>(QStringLiteral("Grid"));
  m.XML = xml.get();
  // The handlers fill the document during this call. The message holds only a borrowed pointer,
  // valid until xml goes out of scope.
  TFooterXMLMessages::Send(this, m);
  base::TkqvXmlElement* footer = xml->Root()->FindChild(QStringLiteral("Footer"), false);
  // No Footer element means that no subscriber supplied one; the summaries in the view then stay
  // as they are.
  if (!footer || !m_view)
    return false;
  m_view->RemoveSummaries(nullptr);
  for (int i = 0; i < footer->ChildCount(); ++i) {
    base::TkqvXmlElement* item = footer->GetChildElement(i);
    const QString field = item->GetAttr(QStringLiteral("Field"));
    // The field name has precedence, and the column name serves columns stored without a field. If
    // neither finds a column, the item is skipped.
    TcxGridDBColumn* c = !field.isEmpty() ? m_view->GetColumnByFieldName(field)
                                          : m_view->FindItemByName(item->GetAttr(QStringLiteral("Column")));
    const int kind = item->GetAttrInt(QStringLiteral("Kind"));
    // An item without a usable Kind would make a summary the grid does not know.
    if (c && kind >= 1 && kind <= 5)
      AddSummary(c, TcxSummaryKind(kind));
  }
  return true;
}

// Sends the current footer to the subscribers. With no summaries left, an empty Footer element
// still goes out, so a later ReadFooter clears the view instead of keeping its summaries. Group
// summaries are not written, since AddSummary makes them again.
void TcxGridDesignHelper::WriteFooter() {
  TFooterXMLMessageRec m;
  m.Lesen = false;
  m.GUID = guid();
  auto xml = std::make_unique<base::TkqvXMLFile>(QStringLiteral("Grid"));
  base::TkqvXmlElement* footer = xml->Root()->AddChild(QStringLiteral("Footer"));
  if (m_view)
    for (int i = 0; i < m_view->FooterSummaryCount(); ++i) {
      const TcxGridSummaryItem* s = m_view->FooterSummary(i);
      if (!s->Column)
        continue;
      base::TkqvXmlElement* item = footer->AddChild(QStringLiteral("Item"));
      if (!s->Column->Name.isEmpty())
        item->SetAttr(QStringLiteral("Column"), s->Column->Name);
      // Stored for the subscribers only; ReadFooter computes the format anew from kind and field
      // type.
      if (!s->Format.isEmpty())
        item->SetAttr(QStringLiteral("Format"), s->Format);
      // Saved as a number, so renumbering TcxSummaryKind would change the meaning of footers
      // already stored.
      item->SetAttrIntFix(QStringLiteral("Kind"), int(s->Kind));
      if (!s->Column->FieldName().isEmpty())
        item->SetAttr(QStringLiteral("Field"), s->Column->FieldName());
    }
  m.XML = xml.get();
  TFooterXMLMessages::Send(this, m);
}

// ---------------------------------------------------------------------------------------------

void TcxGridDesignHelper::AddFilter(TcxGridDBColumn* aColumn, TcxGridFilterHelper* aFilter) {
  AddFilter(std::vector<TcxGridDBColumn*>{aColumn}, aFilter);
}

// Takes ownership of aFilter and connects it to the given columns. The same filter may be passed
// again with further columns, which are appended to its list.
void TcxGridDesignHelper::AddFilter(const std::vector<TcxGridDBColumn*>& aColumns, TcxGridFilterHelper* aFilter) {
  if (!aFilter)
    return;
  // The pointer is stored only once; a second entry for the same filter would delete it twice.
  if (std::none_of(m_filters.begin(), m_filters.end(), [aFilter](const auto& f) { return f.get() == aFilter; }))
    m_filters.emplace_back(aFilter);
  if (!aFilter->FColums)
    aFilter->FColums = std::make_unique<std::vector<TcxGridDBColumn*>>();
  for (TcxGridDBColumn* c : aColumns) {
    if (!c)
      continue;
    aFilter->FColums->push_back(c);
    c->OptionsFiltering = true;
    // The filter object lives as long as this helper; the column may outlive both.
    const QPointer<TcxGridDesignHelper> self(this);
    c->OnGetFilterValues = [self, aFilter](TcxGridDBColumn* column, std::vector<TcxFilterDropDownItem>& items) {
      if (self)
        aFilter->GetFilterValues(column, items);
    };
    c->OnUserFiltering = [self, aFilter](TcxGridDBColumn* column, const QVariant& value, const QString& text) {
      if (self)
        aFilter->UserFiltering(column, value, text);
    };
    c->OnUserFilteringEx = [self, aFilter](TcxGridDBColumn* column, const QVariant& value, const QString& text) {
      if (self)
        aFilter->UserFilteringEx(column, value, text);
    };
    c->OnInitFilteringDateRanges = [self, aFilter](TcxGridDBColumn* column) {
      if (self)
        aFilter->InitFilteringDateRanges(column);
    };
  }
  // One handler serves all filters, as it looks up the filter of the column when called. A handler
  // already present is kept, and the view must be set before this call for it to be installed.
  if (aFilter->HasOwnDialog() && m_view && !m_view->OnFilterDialogShow)
    m_view->OnFilterDialogShow = [self = QPointer<TcxGridDesignHelper>(this)](TcxGridDBColumn* column) {
      TcxGridFilterHelper* f = self ? self->FindFilter(column) : nullptr;
      // Returning false reports that no dialog was shown for this column.
      if (!f || !f->HasOwnDialog())
        return false;
      f->ShowDialog(column);
      return true;
    };
}

// The first registered filter that lists the column wins; null means the column has none.
TcxGridFilterHelper* TcxGridDesignHelper::FindFilter(TcxGridDBColumn* aColumn) const {
  for (const auto& f : m_filters)
    if (f->FColums && std::find(f->FColums->begin(), f->FColums->end(), aColumn) != f->FColums->end())
      return f.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

bool TcxGridDesignHelper::DoAutoSkipCell(TcxGridDBColumn* PrevFocusedCell, TcxGridDBColumn* FocusedCell) {
  bool autoSkip = false;
  if (!OnAutoSkipCell || !PrevFocusedCell || !FocusedCell)
    return autoSkip;
  // Only moves to a higher index are offered for skipping. From column 2 to 3 the handler is
  // asked, from 3 to 2 it is not, so the user can still step back into a skipped cell.
  if (FocusedCell->Index() <= PrevFocusedCell->Index())
    return autoSkip;
  OnAutoSkipCell(PrevFocusedCell, FocusedCell, autoSkip);
  // Queued like a key from the keyboard: the move that got us here is still inside the view's
  // key and selection handling, and a Tab sent at once would move the cursor from within it.
  if (autoSkip)
    if (QWidget* target = QApplication::focusWidget()) {
      // The resulting Tab moves the focus and leads here again, so several cells in a row can be
      // skipped one by one. The queue owns both events.
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
    }
  return autoSkip;
}

} // namespace quendrel::controls
