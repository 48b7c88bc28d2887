/*
 * Shows a data set in a table with configurable columns, sorting by header click, per-column
 * filters and a footer of summaries. The column list is the master: its field names are handed to
 * the model in list order, so a position in the list is also the model column and the header's
 * logical section. Sorting reorders the data set itself, while a filter just hides rows of the
 * view; summaries fetch the remaining rows and then run over those not hidden. Footer texts and
 * start widths are computed later from the event loop, so several changes in a row cost one pass.
 */
#include "controls/grid/cxGridView.h"

#include "base/core/FormatSettings.h"
#include "controls/grid/GridFormat.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <map>
#include <utility>

namespace quendrel::controls {

using base::TDataSet;
using base::TField;

// The data-set model with the view's captions, alignments, styles and editing flags on top.
// Without columns it shows none (the plain model would show every field).
class TcxGridDBTableView::Model : public TDataSetModel {
public:
  explicit Model(TcxGridDBTableView* view) : TDataSetModel(view), m_view(view) {}

  // The column count jumps between 0 and the full number here, so the change is wrapped in a model
  // reset; header and view would otherwise keep sections that no longer exist.
  void setNoColumns(bool none) {
    if (none == m_none)
      return;
    beginResetModel();
    m_none = none;
    endResetModel();
  }

  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return m_none ? 0 : TDataSetModel::columnCount(parent);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    TcxGridDBColumn* c = column(section);
    if (orientation == Qt::Horizontal && c) {
      if (role == Qt::DisplayRole)
        return c->Caption();
      if (role == Qt::TextAlignmentRole)
        return int(c->HeaderAlignment | Qt::AlignVCenter);
    }
    return TDataSetModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    TcxGridDBColumn* c = column(index.column());
    if (c) {
      switch (role) {
      case Qt::DisplayRole:
        if (c->OnGetDisplayText) {
          // The handler starts from the text the plain model would show and may replace it;
          // without a handler that text is used as it is.
          QString text = TDataSetModel::data(index, role).toString();
          c->OnGetDisplayText(index.row(), text);
          return text;
        }
        break;
      case Qt::TextAlignmentRole:
        // Columns with another editor kind keep the alignment the data-set model gives for the
        // field.
        if (c->EditorKind == TcxEditorKind::Text)
          return int(c->EditorAlignment | Qt::AlignVCenter);
        break;
      case Qt::BackgroundRole:
      case Qt::ForegroundRole:
      case Qt::FontRole: {
        const TcxStyle* s = m_view->ContentStyle(index.row(), c);
        // No style, or a style without the colour or font asked for, gives an invalid value, and
        // the delegate then draws with the view's own palette and font.
        if (!s)
          return QVariant();
        if (role == Qt::BackgroundRole)
          return s->Color.isValid() ? QVariant(s->Color) : QVariant();
        if (role == Qt::ForegroundRole)
          return s->TextColor.isValid() ? QVariant(s->TextColor) : QVariant();
        return s->FontAssigned ? QVariant(s->Font) : QVariant();
      }
      default:
        break;
      }
    }
    return TDataSetModel::data(index, role);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // This can take the editable flag away but not add it, so a read-only field or data set stays
    // read-only whatever the options say.
    Qt::ItemFlags f = TDataSetModel::flags(index);
    TcxGridDBColumn* c = column(index.column());
    if (!m_view->OptionsData.Editing || (c && !c->OptionsEditing))
      f &= ~Qt::ItemIsEditable;
    return f;
  }

private:
  // The bounds check matters while the columns are being rebuilt: ClearItems() empties the list
  // before the model is reset, so a section number of the old layout can still be asked for.
  TcxGridDBColumn* column(int section) const {
    return section >= 0 && section < m_view->ColumnCount() ? m_view->Columns(section) : nullptr;
  }
  TcxGridDBTableView* m_view;
  bool m_none = true;
};

// The footer strip: each summary's text under its column, one line per item of a column. The
// strip lies exactly below the viewport, so a column's place in it is its place in the viewport
// (the header's section position, which follows the horizontal scroll); the view repaints it
// whenever that place changes: scrolling, a section resized, moved or hidden, the viewport resized.
class TcxGridDBTableView::Footer : public QWidget {
public:
  explicit Footer(TcxGridDBTableView* view) : QWidget(view), m_view(view) {}

  // Counts the summaries per column and takes the largest count, at least 1. Two summaries on one
  // column and one on another need two lines, since different columns share a line.
  int lines() const {
    std::map<TcxGridDBColumn*, int> perColumn;
    int most = 1;
    for (const auto& s : m_view->m_summaries)
      most = std::max(most, ++perColumn[s->Column]);
    return most;
  }
  // With a font height of 16 and two lines this gives 2 * 20 + 2 = 42 pixels. cellRect() uses the
  // same line height and starts at 1, so the two must change together.
  int heightHint() const { return lines() * (fontMetrics().height() + 4) + 2; }

  // Marks the texts as stale and plans one recompute, however many calls come before the timer
  // fires. Until then text() returns an empty string and the strip paints no texts.
  void invalidate() {
    m_dirty = true;
    if (!m_pending) {
      m_pending = true;
      // Summaries fetch every row: never from inside a model signal or a paint.
      QTimer::singleShot(0, this, [this] {
        // Cleared before recompute(), because fetching rows there can insert rows into the model
        // and so call invalidate() again. That call must be able to plan another pass; the pass
        // after it finds nothing left to fetch and the chain ends.
        m_pending = false;
        recompute();
        update();
      });
    }
  }

  QString text(int index) const {
    return !m_dirty && index >= 0 && size_t(index) < m_texts.size() ? m_texts[size_t(index)] : QString();
  }

  void recompute() {
    m_texts.clear();
    for (const auto& s : m_view->m_summaries)
      m_texts.push_back(m_view->SummaryText(s.get()));
    m_dirty = false;
  }

  // The cell of a summary in footer coordinates: its column's width, its line of that column.
  QRect cellRect(int index) const {
    if (index < 0 || size_t(index) >= m_view->m_summaries.size())
      return {};
    TcxGridDBColumn* c = m_view->m_summaries[size_t(index)]->Column;
    const int col = c->Index();
    if (col < 0 || m_view->isColumnHidden(col))
      return {};
    // The line within the column is the number of earlier summaries on the same column: if
    // summaries 0 and 2 share a column, summary 2 gets n = 1 and sits one line height lower.
    int n = 0;
    for (int i = 0; i < index; ++i)
      if (m_view->m_summaries[size_t(i)]->Column == c)
        ++n;
    const int lineH = fontMetrics().height() + 4;
    return QRect(m_view->columnViewportPosition(col), 1 + n * lineH, m_view->columnWidth(col), lineH);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    if (m_dirty)
      return;
    // Texts belong to summaries by position. A summary added since the last recompute has no text
    // yet, hence the second bound.
    for (size_t i = 0; i < m_view->m_summaries.size() && i < m_texts.size(); ++i) {
      const QRect r = cellRect(int(i));
      if (!r.isEmpty())
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, m_texts[i]);
    }
  }

private:
  TcxGridDBTableView* m_view;
  std::vector<QString> m_texts;
  bool m_dirty = true;
  bool m_pending = false;
};


// The column header: sorts on a click (QHeaderView flips the indicator, the view follows it) and
// carries a drop-down button at the right end of each filterable section.
class TcxGridDBTableView::Header : public QHeaderView {
public:
  explicit Header(TcxGridDBTableView* view) : QHeaderView(Qt::Horizontal, view), m_view(view) {
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    // Set before the signal is connected, so clearing the indicator at construction cannot start a
    // sort.
    setSortIndicator(-1, Qt::AscendingOrder);
    connect(this, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
      if (m_setting || section < 0 || section >= m_view->ColumnCount())
        return;
      m_view->SetSortOrder(m_view->Columns(section), order == Qt::AscendingOrder ? TcxDataSortOrder::soAscending
                                                                                 : TcxDataSortOrder::soDescending);
    });
  }

  // Shows the indicator without sorting again.
  void showIndicator(int section, Qt::SortOrder order) {
    // SetSortOrder() ends by showing the indicator, and setting it emits sortIndicatorChanged
    // again. The flag makes the handler ignore that signal; without it a click would sort a second
    // time, and clearing or restoring the indicator from code would sort too.
    m_setting = true;
    setSortIndicator(section, order);
    m_setting = false;
  }

  QRect buttonRect(int logical) const {
    if (logical < 0 || logical >= m_view->ColumnCount() || !m_view->Columns(logical)->OptionsFiltering ||
        isSectionHidden(logical))
      return {};
    const int w = sectionSize(logical);
    // The button takes at most half the section, so a narrow column keeps room for clicking and
    // sorting: width 100 gives a button of 16 pixels, width 20 one of 10.
    const int bw = std::min(cButtonBreite, w / 2);
    return QRect(sectionViewportPosition(logical) + w - bw, 0, bw, height());
  }

  // The width the header text needs, with the sort indicator and the filter button.
  int textBreite(int logical) const { return sectionSizeFromContents(logical).width(); }

protected:
  // Also what fitting a column to its content asks for the header.
  QSize sectionSizeFromContents(int logical) const override {
    QSize size = QHeaderView::sectionSizeFromContents(logical);
    if (logical >= 0 && logical < m_view->ColumnCount() && m_view->Columns(logical)->OptionsFiltering)
      size.rwidth() += cButtonBreite;
    return size;
  }

  void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
    const QRect button = buttonRect(logical).translated(0, rect.top());
    if (button.isEmpty()) {
      QHeaderView::paintSection(painter, rect, logical);
      return;
    }
    // The base painting may leave pen, font or clipping changed; restoring the painter keeps that
    // away from the button drawn next.
    painter->save();
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, -button.width(), 0), logical);
    painter->restore();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = button;
    opt.section = logical;
    opt.position = QStyleOptionHeader::End;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    // A filtered column shows its arrow in the highlight colour.
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = button.adjusted(3, button.height() / 3, -3, -button.height() / 3);
    if (columnFiltered(logical))
      arrow.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, this);
  }

  void mousePressEvent(QMouseEvent* event) override {
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(pos);
    // Right of the last section logicalIndexAt() gives -1, for which buttonRect() is empty, so
    // such a press goes on to the base class.
    if (event->button() == Qt::LeftButton && buttonRect(logical).contains(pos)) {
      // QHeaderView did not see this press, so it must not see the release either. The flag is set
      // before the drop-down opens, and the next release clears it.
      m_swallowRelease = true;
      event->accept();
      m_view->ShowFilterDropDown(m_view->Columns(logical));
      return;
    }
    QHeaderView::mousePressEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (std::exchange(m_swallowRelease, false)) {
      event->accept();
      return;
    }
    QHeaderView::mouseReleaseEvent(event);
  }

private:
  bool columnFiltered(int logical) const {
    // Conditions stay stored while the filter is switched off, so their presence alone does not
    // mean that the column is filtered now.
    if (!m_view->m_filterActive)
      return false;
    const TcxGridDBColumn* c = m_view->Columns(logical);
    return std::any_of(m_view->m_filter.begin(), m_view->m_filter.end(),
                       [c](const TcxFilterCondition& f) { return f.Column == c; });
  }

  static constexpr int cButtonBreite = 16;
  TcxGridDBTableView* m_view;
  bool m_setting = false;
  bool m_swallowRelease = false;
};

// ---------------------------------------------------------------------------------------------

TcxGridDBColumn::TcxGridDBColumn(TcxGridDBTableView* view, QString fieldName)
    : m_view(view), m_fieldName(std::move(fieldName)) {}

// Searched by identity on each call, so there is no stored number to keep in step when columns are
// added or cleared. The result is the logical section, which a dragged header section keeps; a
// column not in the view's list gives -1.
int TcxGridDBColumn::Index() const {
  for (int i = 0; i < m_view->ColumnCount(); ++i)
    if (m_view->Columns(i) == this)
      return i;
  return -1;
}

// Looked up by name on each call, so the column follows the view to another data set and holds no
// field pointer that could outlive it.
TField* TcxGridDBColumn::Field() const {
  TDataSet* ds = m_view->DataSet();
  return ds ? ds->FindField(m_fieldName) : nullptr;
}

QString TcxGridDBColumn::Caption() const {
  if (!m_caption.isEmpty())
    return m_caption;
  if (TField* f = Field())
    return f->GetDisplayLabel();
  return m_fieldName;
}

void TcxGridDBColumn::SetCaption(const QString& caption) {
  m_caption = caption;
  const int i = Index();
  if (i >= 0)
    emit m_view->model()->headerDataChanged(Qt::Horizontal, i, i);
}

bool TcxGridDBColumn::Visible() const {
  const int i = Index();
  return i >= 0 && !m_view->isColumnHidden(i);
}

void TcxGridDBColumn::SetVisible(bool visible) {
  const int i = Index();
  if (i >= 0)
    m_view->setColumnHidden(i, !visible);
}

int TcxGridDBColumn::Width() const {
  const int i = Index();
  return i >= 0 ? m_view->horizontalHeader()->sectionSize(i) : 0;
}

void TcxGridDBColumn::SetWidth(int width) {
  const int i = Index();
  if (i >= 0) {
    // A width set here is final: clearing the flag keeps a start-width pass that is already
    // planned from overwriting it. The section resize signal alone would not do, as it is not sent
    // when the width stays the same.
    m_startBreite = false;
    m_view->setColumnWidth(i, std::max(width, MinWidth));
  }
}

TcxDataSortOrder TcxGridDBColumn::SortOrder() const {
  return m_view->SortedColumn() == this ? m_view->SortOrder() : TcxDataSortOrder::soNone;
}

// Clearing the order acts only if this column is the sorted one, so asking an unsorted column for
// soNone leaves the sort by another column alone.
void TcxGridDBColumn::SetSortOrder(TcxDataSortOrder order) {
  if (order != TcxDataSortOrder::soNone)
    m_view->SetSortOrder(this, order);
  else if (SortOrder() != TcxDataSortOrder::soNone)
    m_view->SetSortOrder(nullptr, order);
}

void TcxGridDBColumn::ApplyBestFit() {
  const int i = Index();
  if (i < 0)
    return;
  // SetWidth() applies MinWidth last, so the minimum wins over the cap: content of 100 with
  // BestFitMaxWidth 40 and MinWidth 60 ends at 60.
  m_startBreite = false;
  m_view->resizeColumnToContents(i);
  if (BestFitMaxWidth > 0 && Width() > BestFitMaxWidth)
    SetWidth(BestFitMaxWidth);
  else if (Width() < MinWidth)
    SetWidth(MinWidth);
}

// ---------------------------------------------------------------------------------------------

TcxGridDBTableView::TcxGridDBTableView(QWidget* parent)
    : QTableView(parent), m_model(new Model(this)), m_footer(new Footer(this)), m_header(new Header(this)) {
  // Installing the header is what connects its press signals to column selection, so the two
  // disconnects have to come after this call.
  setHorizontalHeader(m_header);
  // A header press sorts or filters; it does not select the column (that would move the
  // current row of the data set).
  disconnect(m_header, &QHeaderView::sectionPressed, this, nullptr);
  disconnect(m_header, &QHeaderView::sectionEntered, this, nullptr);
  setModel(m_model);
  // The link needs the model in place, so it is made after setModel(). The view owns it as a
  // child, which is why no pointer is kept.
  new TDataSetCurrentLink(this);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->setVisible(false);
  m_footer->hide();
  connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    // Rows arrive in batches while the user scrolls. Each batch is tested on arrival; otherwise
    // rows the filter rejects would show up.
    applyFilter(first, last);
    invalidateSummaries();
  });
  // A changed value can make a row start or stop matching, so the touched rows are tested again.
  // Without valid indexes there is no row range to test, and just the summaries are refreshed.
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
    if (tl.isValid() && br.isValid())
      applyFilter(tl.row(), br.row());
    invalidateSummaries();
  });
  connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { invalidateSummaries(); });
  // A width the user drags (or the program sets on the header) is the column's own. Hiding and
  // showing a column resize its section to 0 and back, which changes nothing of its width.
  connect(m_header, &QHeaderView::sectionResized, this, [this](int logical, int alt, int neu) {
    // The guard flag leaves out the widths set by startBreitenSetzen() itself. A drag from 80 to
    // 120 clears the mark and the width stays with the user; hiding goes from 80 to 0 and leaves
    // the mark as it was.
    if (!m_inStartBreiten && alt > 0 && neu > 0 && logical >= 0 && logical < ColumnCount())
      Columns(logical)->m_startBreite = false;
    m_footer->update();
  });
  connect(m_header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
    invalidateSummaries();
    // A reopened data set: filter its new rows once the reopen is over.
    if (m_filterActive)
      QTimer::singleShot(0, this, [this] {
        // Asked again because the filter may have been switched off between the reset and this
        // call.
        if (m_filterActive) {
          fetchAll();
          applyFilter(0, m_model->rowCount() - 1);
        }
      });
  });
}

TcxGridDBTableView::~TcxGridDBTableView() = default;

void TcxGridDBTableView::SetDataSet(TDataSet* dataSet) {
  // The sort is remembered by field name, which belongs to the old data set. Setting the same data
  // set again keeps it.
  if (dataSet != DataSet()) {
    m_sortFieldName.clear();
    m_sortOrder = TcxDataSortOrder::soNone;
  }
  m_model->SetDataSet(dataSet);
  showSortIndicator();
}

TDataSet* TcxGridDBTableView::DataSet() const {
  return m_model->DataSet();
}

TDataSetModel* TcxGridDBTableView::DataModel() const {
  return m_model;
}

// Pushes the column list into the model; to be called after each change of the list. The reset in
// the model drops the header's state, so the sort indicator is put back at the end.
void TcxGridDBTableView::applyFieldNames() {
  QStringList names;
  for (const auto& c : m_columns)
    names << c->FieldName();
  // Must come before SetFieldNames(): an empty name list means every field to the data-set model,
  // and the flag already holds the column count at 0 by the time that list arrives.
  m_model->setNoColumns(names.isEmpty());
  m_model->SetFieldNames(names);
  showSortIndicator();
}

void TcxGridDBTableView::CreateAllItems() {
  ClearItems();
  // The columns are added straight to the list instead of through CreateColumn(), so the field
  // names are applied once for the whole set and not once per field. ClearItems() has already
  // dropped old columns, summaries and filters.
  if (TDataSet* ds = DataSet())
    for (int i = 0; i < ds->FieldCount(); ++i)
      m_columns.push_back(std::make_unique<TcxGridDBColumn>(this, ds->Fields(i)->FieldName()));
  applyFieldNames();
  // Hiding belongs to the header section, not to the column object, so a new column could
  // otherwise take over the hidden state of the section number it gets. The mark for a start width
  // is set after the model reset and after showing.
  for (int i = 0; i < ColumnCount(); ++i) {
    setColumnHidden(i, false);
    Columns(i)->m_startBreite = true;
  }
  startBreitenVormerken();
}

int TcxGridDBTableView::StartBreite(const TcxGridDBColumn* column) const {
  const int i = column ? column->Index() : -1;
  if (i < 0)
    return 0;
  int zeichen = 10;
  bool text = false;
  if (const TField* f = column->Field()) {
    // DisplayWidth wins when it is set. Otherwise the field size counts, limited to 30 characters:
    // size 50 gives 30, size 8 gives 8, and no size gives 10.
    zeichen = f->DisplayWidth > 0 ? f->DisplayWidth : f->Size() > 0 ? std::min(f->Size(), 30) : 10;
    text = f->IsStringType();
  }
  // Texts by the font's average character, numbers and dates by its digit; the cell's text
  // margins on both sides.
  const QFontMetrics fm = fontMetrics();
  const int zeichenBreite =
      text ? fm.averageCharWidth() : std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')));
  const int rand = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  // The wider of header and content counts, then MinWidth. With 10 characters of 7 pixels and a
  // margin of 6 the content needs 76; a header that needs 90 makes the column 90 wide.
  const int breite = std::max(m_header->textBreite(i), zeichen * zeichenBreite + rand);
  return std::max(breite, column->MinWidth);
}

// Takes the mark from the present columns, so a pass that is already planned leaves their widths
// as they are.
void TcxGridDBTableView::StartBreitenVerwerfen() {
  for (const auto& c : m_columns)
    c->m_startBreite = false;
}

void TcxGridDBTableView::startBreitenVormerken() {
  if (m_startBreitenGeplant)
    return;
  // One timer serves any number of calls. The measuring runs from the event loop, so a caption or
  // MinWidth set right after CreateColumn() still counts.
  m_startBreitenGeplant = true;
  QTimer::singleShot(0, this, [this] {
    m_startBreitenGeplant = false;
    startBreitenSetzen();
  });
}

void TcxGridDBTableView::startBreitenSetzen() {
  // The guard keeps sectionResized from clearing the marks while they are being used. They stay
  // set afterwards, so a later pass measures these columns again until a width is set by other
  // means.
  m_inStartBreiten = true;
  for (int i = 0; i < ColumnCount(); ++i)
    if (Columns(i)->m_startBreite)
      setColumnWidth(i, StartBreite(Columns(i)));
  m_inStartBreiten = false;
}

void TcxGridDBTableView::ClearItems() {
  // Summaries and filter conditions hold plain pointers to columns, so they go before the columns
  // are destroyed. Switching the filter off also shows the hidden rows again.
  m_summaries.clear();
  m_groupSummaries.clear();
  m_filter.clear();
  if (m_filterActive)
    SetFilterActive(false);
  m_columns.clear();
  applyFieldNames();
  invalidateSummaries();
}

TcxGridDBColumn* TcxGridDBTableView::CreateColumn(const QString& fieldName) {
  m_columns.push_back(std::make_unique<TcxGridDBColumn>(this, fieldName));
  applyFieldNames();
  // Set after applyFieldNames(), because a section resize signalled during the reset would clear
  // the mark. The returned column belongs to the view and lives until ClearItems().
  m_columns.back()->m_startBreite = true;
  startBreitenVormerken();
  return m_columns.back().get();
}

TcxGridDBColumn* TcxGridDBTableView::GetColumnByFieldName(const QString& fieldName) const {
  for (const auto& c : m_columns)
    if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

TcxGridDBColumn* TcxGridDBTableView::FocusedColumn() const {
  const QModelIndex i = currentIndex();
  return i.isValid() && i.column() < ColumnCount() ? Columns(i.column()) : nullptr;
}

// Carries a changed option into the layout: the strip is shown or hidden, the viewport margin
// follows, and the texts are planned anew. Changing OptionsView.Footer does none of this by
// itself.
void TcxGridDBTableView::OptionsChanged() {
  const bool footer = OptionsView.Footer;
  m_footer->setVisible(footer);
  updateGeometries();
  invalidateSummaries();
  viewport()->update();
}

// The handler comes first, then the column's own style, then the row banding; the result may be
// null. The banding goes by model row, not by shown position, so with row 1 filtered out rows 0
// and 2 are neighbours in the same style.
TcxStyle* TcxGridDBTableView::ContentStyle(int row, TcxGridDBColumn* column) const {
  if (OnGetContentStyle)
    if (TcxStyle* s = OnGetContentStyle(row, column))
      return s;
  if (column && column->ContentStyle)
    return column->ContentStyle;
  return row % 2 == 0 ? StyleContentEven : StyleContentOdd;
}

TcxGridSummaryItem* TcxGridDBTableView::AddFooterSummary(TcxGridDBColumn* column, TcxSummaryKind kind,
                                                         const QString& format) {
  // The view owns the item. The list holds pointers to items, so adding more summaries does not
  // move this one, and the returned pointer stays valid until RemoveSummaries() or ClearItems()
  // drops it.
  auto item = std::make_unique<TcxGridSummaryItem>();
  item->Column = column;
  item->Kind = kind;
  item->Format = format;
  m_summaries.push_back(std::move(item));
  updateGeometries();
  invalidateSummaries();
  return m_summaries.back().get();
}

TcxGridSummaryItem* TcxGridDBTableView::AddGroupSummary(TcxGridDBColumn* column, TcxSummaryKind kind,
                                                        const QString& format) {
  auto item = std::make_unique<TcxGridSummaryItem>();
  item->Column = column;
  item->Kind = kind;
  item->Format = format;
  m_groupSummaries.push_back(std::move(item));
  return m_groupSummaries.back().get();
}

// Drops the footer and group summaries of one column, or of all columns for nullptr. Item pointers
// handed out earlier for them are dead afterwards. The footer height follows, since fewer lines
// may be needed.
void TcxGridDBTableView::RemoveSummaries(TcxGridDBColumn* column) {
  auto drop = [column](std::vector<std::unique_ptr<TcxGridSummaryItem>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [column](const auto& s) { return !column || s->Column == column; }),
               list.end());
  };
  drop(m_summaries);
  drop(m_groupSummaries);
  updateGeometries();
  invalidateSummaries();
  if (m_footer->isVisible())
    m_footer->update();
}

TcxGridDBColumn* TcxGridDBTableView::FindItemByName(const QString& name) const {
  // Without this an empty name would match the first column whose Name is empty.
  if (name.isEmpty())
    return nullptr;
  for (const auto& c : m_columns)
    if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
      return c.get();
  return nullptr;
}

namespace {
// The summary over the shown rows as a value; null when no row has one (a count is never null).
struct SummaryResult {
  double value = 0;
  bool null = true;
};
} // namespace

static SummaryResult summarize(const TcxGridDBTableView* view, TDataSetModel* model, const TcxGridSummaryItem* item) {
  SummaryResult r;
  const int col = item->Column->Index();
  TField* field = item->Column->Field();
  if (col < 0)
    return r;
  const bool currency = field && (field->DataType() == base::ftCurrency || field->DataType() == base::ftBCD);
  const int n = view->ShownRowCount();
  // Currency adds up exactly in 1/10000; everything else as double.
  qint64 raw = 0;
  double sum = 0, lo = 0, hi = 0;
  int count = 0;
  // Goes by shown position, so filtered rows are left out, and rows whose value is NULL are
  // skipped before they are counted.
  for (int p = 0; p < n; ++p) {
    const QVariant v = model->index(view->ShownRow(p), col).data(TDataSetModel::ValueRole);
    if (!v.isValid())
      continue;
    const double d = currency ? double(v.toLongLong()) / double(base::Currency::Scale) : v.toDouble();
    // The first value is taken as it is, so the initial 0 does not count: 5 and 8 give a minimum
    // of 5, not 0.
    if (count == 0 || d < lo)
      lo = d;
    if (count == 0 || d > hi)
      hi = d;
    ++count;
    if (currency)
      raw += v.toLongLong();
    else
      sum += v.toDouble();
  }
  // Raw amounts 12345 and 55 add up to 12400 as integers, and the single division gives 1.24 with
  // no rounding gathered along the way.
  const double total = currency ? double(raw) / double(base::Currency::Scale) : sum;
  // Count is the number of values, not of rows: five rows with two NULLs give 3. Average divides
  // by the same number, so 10, NULL and 20 average 15.
  switch (item->Kind) {
  case TcxSummaryKind::Count: return {double(count), false};
  case TcxSummaryKind::Sum: return {total, count == 0};
  case TcxSummaryKind::Min: return {lo, count == 0};
  case TcxSummaryKind::Max: return {hi, count == 0};
  case TcxSummaryKind::Average: return {count ? total / count : 0, count == 0};
  }
  return r;
}

// Returns 0 when no shown row has a value, which looks the same as a real 0; a handler on
// SummaryText() can tell the two apart.
double TcxGridDBTableView::SummaryValue(const TcxGridSummaryItem* item) const {
  fetchAll();
  return summarize(this, m_model, item).value;
}

QString TcxGridDBTableView::SummaryText(const TcxGridSummaryItem* item) const {
  fetchAll();
  const SummaryResult r = summarize(this, m_model, item);
  const double v = r.value;
  QString text;
  if (item->Format.isEmpty())
    text = item->Kind == TcxSummaryKind::Count ? QString::number(qint64(v)) : base::FloatToStr(v);
  else
    text = FormatFloatMask(item->Format, v);
  // The handler gets an invalid value when there was nothing to sum up, while the prepared text
  // already shows the formatted 0, such as "0,00". It may replace the text.
  if (item->OnGetText)
    item->OnGetText(r.null ? QVariant() : QVariant(v), true, text);
  return text;
}

// With the footer off nothing is planned; OptionsChanged() comes back here when it is switched on.
void TcxGridDBTableView::invalidateSummaries() {
  if (!m_summaries.empty() && OptionsView.Footer)
    m_footer->invalidate();
}

// Fetched rows reach the model as inserted rows, so an active filter has already tested them when
// this returns. A closed or absent data set is left alone.
void TcxGridDBTableView::fetchAll() const {
  if (TDataSet* ds = DataSet(); ds && ds->Active())
    ds->FetchAll();
}

void TcxGridDBTableView::FilterClear() {
  m_filter.clear();
  // The filter stays active with no conditions, which accepts every row, so this pass shows the
  // hidden ones again.
  if (m_filterActive)
    applyFilter(0, m_model->rowCount() - 1);
  invalidateSummaries();
}

void TcxGridDBTableView::FilterAdd(const TcxFilterCondition& condition) {
  // Conditions are joined by AND. While the filter is inactive the condition is just stored and
  // takes effect with SetFilterActive(true).
  m_filter.push_back(condition);
  if (m_filterActive)
    applyFilter(0, m_model->rowCount() - 1);
  invalidateSummaries();
}

void TcxGridDBTableView::SetFilterActive(bool active) {
  // Set before fetching, so the rows that come in are filtered on insertion. The row count is read
  // after the fetch because the fetch can raise it. Switching off shows the rows directly, as
  // applyFilter() does nothing while inactive.
  m_filterActive = active;
  if (active)
    fetchAll();
  const int rows = m_model->rowCount();
  if (active)
    applyFilter(0, rows - 1);
  else
    for (int r = 0; r < rows; ++r)
      setRowHidden(r, false);
  invalidateSummaries();
}

void TcxGridDBTableView::applyFilter(int first, int last) {
  if (!m_filterActive)
    return;
  // An empty model gives last = -1 and the loop does not run. The row count is checked too, so a
  // range reaching past the end is harmless.
  for (int r = std::max(first, 0); r <= last && r < m_model->rowCount(); ++r)
    setRowHidden(r, !RowAccepted(r));
}

bool TcxGridDBTableView::RowAccepted(int row) const {
  if (!m_filterActive)
    return true;
  TDataSet* ds = DataSet();
  for (const TcxFilterCondition& c : m_filter) {
    const int col = c.Column->Index();
    TField* field = c.Column->Field();
    // A condition that cannot be evaluated, because its column has left the view or has no field
    // in the data set, rejects the row.
    if (col < 0 || !field || !ds)
      return false;
    const QVariant v = ds->ValueAt(row, field->Index());
    switch (c.Operator) {
    case TcxFilterCondition::Op::Equal:
      // NULL equals nothing, not even another NULL; blanks are found through IsNull.
      if (!v.isValid() || !c.Value.isValid())
        return false;
      if (c.Value.typeId() == QMetaType::QString) {
        // A text compares with the stored text (for non-text fields, their AsString).
        const QString text = field->IsStringType() || field->DataType() == base::ftMemo ? v.toString()
                                                                                        : ds->TextAt(row, field->Index());
        if (text != c.Value.toString())
          return false;
      } else if (c.Value.typeId() == QMetaType::Bool) {
        if (v.toBool() != c.Value.toBool())
          return false;
      } else if (v != c.Value) {
        return false;
      }
      break;
    case TcxFilterCondition::Op::GreaterEqual:
      if (!v.isValid() || v.toDouble() < c.Value.toDouble())
        return false;
      break;
    case TcxFilterCondition::Op::Less:
      if (!v.isValid() || v.toDouble() >= c.Value.toDouble())
        return false;
      break;
    case TcxFilterCondition::Op::IsNull:
      // An empty stored text counts as blank like NULL, and NotNull below is the exact opposite,
      // so a row matches one of the two.
      if (v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return false;
      break;
    case TcxFilterCondition::Op::NotNull:
      if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return false;
      break;
    }
  }
  return true;
}

std::vector<TcxFilterDropDownItem> TcxGridDBTableView::FilterDropDownItems(TcxGridDBColumn* column) const {
  using K = TcxFilterDropDownItem::Kind;
  std::vector<TcxFilterDropDownItem> items;
  // The four fixed entries come first and are offered even when the data set is closed.
  items.push_back({K::All, QStringLiteral("(Alle)"), {}, 0, 0});
  items.push_back({K::Custom, QStringLiteral("(Benutzerdefiniert...)"), {}, 0, 0});
  items.push_back({K::Blanks, QStringLiteral("(Leer)"), {}, 0, 0});
  items.push_back({K::NonBlanks, QStringLiteral("(Nicht leer)"), {}, 0, 0});
  TField* field = column ? column->Field() : nullptr;
  TDataSet* ds = DataSet();
  if (!field || !ds || !ds->Active())
    return items;
  fetchAll();
  const int col = column->Index();
  if (column->FilterRangeMode == TcxGridDBColumn::FilterRange::Values) {
    std::map<QString, QVariant> values;
    // Runs over all records, not the shown ones, so values hidden by the present filter can still
    // be chosen. The map sorts by display text and lists equal texts once, with the value of the
    // first row that has it.
    for (int r = 0; r < ds->RecordCount(); ++r) {
      const QVariant v = ds->ValueAt(r, field->Index());
      if (v.isValid())
        values.emplace(m_model->index(r, col).data(Qt::DisplayRole).toString(), v);
    }
    for (const auto& [text, v] : values)
      items.push_back({K::Value, text, v, 0, 0});
    return items;
  }
  // Year or month keys: year * 100 + month (month 0 for whole years).
  std::map<int, bool> keys;
  const bool months = column->FilterRangeMode == TcxGridDBColumn::FilterRange::Months;
  for (int r = 0; r < ds->RecordCount(); ++r) {
    const QVariant v = ds->ValueAt(r, field->Index());
    if (!v.isValid() || v.toDouble() == base::NoDate)
      continue;
    int y = 0, m = 0, d = 0;
    base::DecodeDate(v.toDouble(), y, m, d);
    // May 2024 becomes 202405, or 202400 when whole years are listed. The map serves as a sorted
    // set, so the entries come out in order of time and without duplicates.
    keys[y * 100 + (months ? m : 0)] = true;
  }
  for (const auto& [key, unused] : keys) {
    Q_UNUSED(unused);
    const int y = key / 100, m = key % 100;
    TcxFilterDropDownItem item{K::Range, {}, {}, 0, 0};
    if (months) {
      item.Text = base::LongMonthName(m) + QLatin1Char(' ') + QString::number(y);
      item.From = base::EncodeDate(y, m, 1);
      // To is the first day after the range and is compared with Less, so a time on the last day
      // still falls inside. December 2023 runs from 1 December 2023 up to, but not including, 1
      // January 2024.
      item.To = m == 12 ? base::EncodeDate(y + 1, 1, 1) : base::EncodeDate(y, m + 1, 1);
    } else {
      item.Text = QString::number(y);
      item.From = base::EncodeDate(y, 1, 1);
      item.To = base::EncodeDate(y + 1, 1, 1);
    }
    items.push_back(item);
  }
  return items;
}

void TcxGridDBTableView::ChooseFilterDropDownItem(TcxGridDBColumn* column, const TcxFilterDropDownItem& item) {
  using K = TcxFilterDropDownItem::Kind;
  using Op = TcxFilterCondition::Op;
  // Replaces the filter of this column and keeps those of other columns. All and Custom add
  // nothing, so either one removes the column's filter.
  std::erase_if(m_filter, [column](const TcxFilterCondition& c) { return c.Column == column; });
  switch (item.ItemKind) {
  case K::All:
  case K::Custom:
    break;
  case K::Blanks:
    m_filter.push_back({column, Op::IsNull, {}, item.Text});
    break;
  case K::NonBlanks:
    m_filter.push_back({column, Op::NotNull, {}, item.Text});
    break;
  case K::Value:
    m_filter.push_back({column, Op::Equal, item.Value, item.Text});
    break;
  case K::Range:
    // A range takes two conditions with the same text, so ShowFilterDropDown() finds its entry by
    // either of them.
    m_filter.push_back({column, Op::GreaterEqual, item.From, item.Text});
    m_filter.push_back({column, Op::Less, item.To, item.Text});
    break;
  }
  // Also hides and shows the rows anew. When the last condition has gone, the filter is switched
  // off and the rows come back.
  SetFilterActive(!m_filter.empty());
}

QRect TcxGridDBTableView::FilterButtonRect(TcxGridDBColumn* column) const {
  return column ? m_header->buttonRect(column->Index()) : QRect();
}

QMenu* TcxGridDBTableView::FilterDropDown() const {
  // A closed menu is deleted a little later by WA_DeleteOnClose; the visibility check covers the
  // time in between.
  return m_dropDown && m_dropDown->isVisible() ? m_dropDown.data() : nullptr;
}

void TcxGridDBTableView::ShowFilterDropDown(TcxGridDBColumn* column) {
  const int section = column ? column->Index() : -1;
  if (section < 0)
    return;
  EndEditing();
  if (column->FilterRangeMode != TcxGridDBColumn::FilterRange::Values && column->OnInitFilteringDateRanges)
    column->OnInitFilteringDateRanges(column);
  // The date-range handler has run before this, so what it sets on the column shapes the list.
  // OnGetFilterValues comes after and works on the finished list.
  std::vector<TcxFilterDropDownItem> items = FilterDropDownItems(column);
  if (column->OnGetFilterValues)
    column->OnGetFilterValues(column, items);
  // The entry of the column's present filter is checked: (Alle) when it has none.
  QString chosen = QStringLiteral("(Alle)");
  if (m_filterActive)
    for (const TcxFilterCondition& c : m_filter)
      if (c.Column == column)
        chosen = c.DisplayText;

  delete m_dropDown;
  m_dropDown = new QMenu(this);
  m_dropDown->setAttribute(Qt::WA_DeleteOnClose);
  QAction* active = nullptr;
  for (const TcxFilterDropDownItem& item : items) {
    // Without a dialog handler the entry would lead nowhere, so it is left out.
    if (item.ItemKind == TcxFilterDropDownItem::Kind::Custom && !OnFilterDialogShow)
      continue;
    QAction* a = m_dropDown->addAction(item.Text);
    a->setCheckable(true);
    // Matched by text, as the filter stores the text of the chosen entry. Custom is excluded, and
    // of several equal texts the first is checked.
    if (item.Text == chosen && item.ItemKind != TcxFilterDropDownItem::Kind::Custom && !active) {
      a->setChecked(true);
      active = a;
    }
    // The drop-down closes first, so a filter dialog opened from here is not beneath it.
    connect(a, &QAction::triggered, this, [this, column, item] {
      QTimer::singleShot(0, this, [this, column, item] {
        // The columns may have been rebuilt in between.
        if (std::any_of(m_columns.begin(), m_columns.end(), [column](const auto& c) { return c.get() == column; }))
          chooseFromDropDown(column, item);
      });
    });
  }
  const QPoint below(m_header->sectionViewportPosition(section), m_header->height());
  m_dropDown->popup(m_header->mapToGlobal(below));
  if (active)
    m_dropDown->setActiveAction(active);
}

void TcxGridDBTableView::chooseFromDropDown(TcxGridDBColumn* column, const TcxFilterDropDownItem& item) {
  using K = TcxFilterDropDownItem::Kind;
  if (item.ItemKind == K::Custom) {
    if (OnFilterDialogShow)
      OnFilterDialogShow(column);
    return;
  }
  // The handlers get the stored value, the start of a range, or an invalid value for the other
  // entries: May 2024 passes 1 May 2024.
  const QVariant value = item.ItemKind == K::Value ? item.Value
                         : item.ItemKind == K::Range ? QVariant(item.From)
                                                     : QVariant();
  // Called with the old filter still in force; OnUserFilteringEx below is called once the new one
  // has been applied.
  if (column->OnUserFiltering)
    column->OnUserFiltering(column, value, item.Text);
  ChooseFilterDropDownItem(column, item);
  // The arrow's colour tells whether the column is filtered, and a change of the filter does not
  // repaint the header by itself.
  m_header->viewport()->update();
  if (column->OnUserFilteringEx)
    column->OnUserFilteringEx(column, value, item.Text);
}

// Found by field name, so the sort survives a rebuild of the columns. If two columns show the same
// field, the first of them counts as sorted.
TcxGridDBColumn* TcxGridDBTableView::SortedColumn() const {
  return m_sortOrder == TcxDataSortOrder::soNone ? nullptr : GetColumnByFieldName(m_sortFieldName);
}

void TcxGridDBTableView::SetSortOrder(TcxGridDBColumn* column, TcxDataSortOrder order) {
  if (!column || column->GridView() != this)
    order = TcxDataSortOrder::soNone;
  const QString fieldName = order == TcxDataSortOrder::soNone ? QString() : column->FieldName();
  // An open editor is closed first so that its text is in the record before the post below.
  EndEditing();
  TDataSet* ds = DataSet();
  // Sorting leaves the first row current; the view brings the record back that was current
  // unless the option asks for the top row. An open edit is posted first (a posted insert may
  // move), so the row number taken is the record's.
  if (ds && ds->IsEditing())
    ds->Post();
  const int old = ds ? ds->RecNo() : -1;
  QList<int> newRowOfOld;
  if (ds) {
    // The handler writes to a local variable, so it must be disconnected on both ways out of this
    // function, the exception included.
    const auto link = connect(ds, &TDataSet::rowsSorted, this, [&newRowOfOld](const QList<int>& m) { newRowOfOld = m; });
    try {
      ds->SortBy(fieldName, DataControllerOptions.CaseInsensitive, order == TcxDataSortOrder::soDescending);
    } catch (...) {
      disconnect(link);
      showSortIndicator(); // a refused sort (a failed post) keeps the old order and indicator
      throw;
    }
    disconnect(link);
  }
  // Stored after the sort has gone through, so a refused one leaves the old state for
  // showSortIndicator() to restore.
  m_sortOrder = order;
  m_sortFieldName = fieldName;
  showSortIndicator();
  if (!ds)
    return;
  if (!ds->Active())
    return;
  // The list maps old row numbers to new ones: with old = 4 and newRowOfOld[4] = 0 the data set
  // goes to row 0. If no sort was signalled the list is empty and the old number still holds.
  if (!DataControllerOptions.FocusTopRowAfterSorting && old >= 0 && old < ds->RecordCount())
    ds->SetRecNo(old < newRowOfOld.size() ? newRowOfOld[old] : old);
  // The rows have new numbers now, so which ones are hidden is worked out again.
  if (m_filterActive)
    applyFilter(0, m_model->rowCount() - 1);
  invalidateSummaries();
  if (currentIndex().isValid())
    scrollTo(currentIndex());
}

void TcxGridDBTableView::showSortIndicator() {
  const TcxGridDBColumn* c = SortedColumn();
  m_header->showIndicator(c ? c->Index() : -1,
                          m_sortOrder == TcxDataSortOrder::soDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int TcxGridDBTableView::ShownRowCount() const {
  // Without fetching, the count would depend on how far the user has scrolled.
  fetchAll();
  const int rows = m_model->rowCount();
  if (!m_filterActive)
    return rows;
  int n = 0;
  for (int r = 0; r < rows; ++r)
    if (!isRowHidden(r))
      ++n;
  return n;
}

int TcxGridDBTableView::ShownRow(int position) const {
  if (!m_filterActive)
    return position;
  // Counts down over the rows not hidden: with rows 0, 2 and 5 shown, position 1 gives row 2 and
  // position 3 gives -1. Without a filter the position is the row and is returned unchecked.
  for (int r = 0; r < m_model->rowCount(); ++r)
    if (!isRowHidden(r) && position-- == 0)
      return r;
  return -1;
}

// Takes a model row, not a shown position; ShownRow() converts. A column that is no longer in the
// view gives an empty text, but nullptr is not allowed.
QString TcxGridDBTableView::DisplayText(int row, TcxGridDBColumn* column) const {
  return m_model->index(row, column->Index()).data(Qt::DisplayRole).toString();
}

QVariant TcxGridDBTableView::Value(int row, TcxGridDBColumn* column) const {
  return m_model->index(row, column->Index()).data(TDataSetModel::ValueRole);
}

// Calls may be nested: painting stops at the outermost BeginUpdate() and resumes at the matching
// EndUpdate(). An EndUpdate() too many is ignored.
void TcxGridDBTableView::BeginUpdate() {
  if (m_updateCount++ == 0)
    setUpdatesEnabled(false);
}

void TcxGridDBTableView::EndUpdate() {
  if (m_updateCount > 0 && --m_updateCount == 0)
    setUpdatesEnabled(true);
}

void TcxGridDBTableView::EndEditing() {
  if (state() != EditingState)
    return;
  QWidget* editor = QApplication::focusWidget();
  if (editor && editor->parentWidget() == viewport()) {
    // Committing must come first, as closing alone would discard the text. NoHint keeps the
    // current cell where it is.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

QString TcxGridDBTableView::FooterText(int index) const {
  return m_footer->text(index);
}

QRect TcxGridDBTableView::FooterCellRect(int index) const {
  return OptionsView.Footer ? m_footer->cellRect(index) : QRect();
}

QWidget* TcxGridDBTableView::FooterWidget() const {
  return OptionsView.Footer ? m_footer : nullptr;
}

QModelIndex TcxGridDBTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
  const QModelIndex cur = currentIndex();
  auto focusable = [this](int col) { return col >= 0 && col < ColumnCount() && !isColumnHidden(col) && Columns(col)->OptionsFocusing; };
  // Left and right pass over hidden columns and those with OptionsFocusing off; with none left in
  // that direction the current cell stays.
  if (cur.isValid() && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
    const int step = cursorAction == MoveRight ? 1 : -1;
    for (int c = cur.column() + step; c >= 0 && c < m_model->columnCount(); c += step)
      if (focusable(c))
        return m_model->index(cur.row(), c);
    return cur;
  }
  // Other keys go where Qt sends them and are then shifted to a focusable column, looking right
  // first and then left. If Home lands on column 0 and that cannot take the focus, column 1 is
  // tried next. With no such column Qt's target stands.
  QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
  if (!next.isValid() || next.column() >= ColumnCount() || focusable(next.column()))
    return next;
  for (int c = next.column() + 1; c < ColumnCount(); ++c)
    if (focusable(c))
      return m_model->index(next.row(), c);
  for (int c = next.column() - 1; c >= 0; --c)
    if (focusable(c))
      return m_model->index(next.row(), c);
  return next;
}

void TcxGridDBTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  auto column = [this](const QModelIndex& i) {
    return i.isValid() && i.column() < ColumnCount() ? Columns(i.column()) : nullptr;
  };
  TcxGridDBColumn* prev = column(previous);
  TcxGridDBColumn* focused = column(current);
  // Moving up or down within a column sends nothing. No current cell counts as nullptr.
  if (prev != focused)
    emit FocusedItemChanged(prev, focused);
}

void TcxGridDBTableView::updateGeometries() {
  if (m_inGeometries)
    return;
  // Changing the viewport margins resizes the viewport, which calls this method again; the flag
  // ends that recursion.
  m_inGeometries = true;
  QTableView::updateGeometries();
  const bool footer = OptionsView.Footer;
  const int h = footer ? m_footer->heightHint() : 0;
  // The base call has set the margins for the headers, so the footer's share goes in after it.
  // Only then does the viewport have its final place, from which the strip is positioned.
  QMargins m = viewportMargins();
  if (m.bottom() != h) {
    m.setBottom(h);
    setViewportMargins(m);
  }
  if (footer) {
    // Under the viewport only: beside it are the frame and the vertical scroll bar.
    const QRect vp = viewport()->geometry();
    m_footer->setGeometry(vp.x(), vp.bottom() + 1, vp.width(), h);
  }
  m_inGeometries = false;
}

void TcxGridDBTableView::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  // The header has taken its new offset; the footer's cells follow it.
  if (dx != 0)
    m_footer->update();
}

// The base class acts first, so an editor may already be open when the signal arrives. It is also
// sent for a double click beside the cells.
void TcxGridDBTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  emit dblClicked();
}

} // namespace quendrel::controls
