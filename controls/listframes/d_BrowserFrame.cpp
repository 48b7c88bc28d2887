/*
 * Runs a searchable list with filter area, grid and detail pages, and keeps reloading and detail
 * display from running into each other. Search text, jumps and the refresh button lead to
 * BrowserRefresh, which times DatenHolen, lets a refresh asked for meanwhile run afterwards, and
 * finally marks the current row. Moving in dt starts BrowserSkipTimer, whose end calls
 * DetailAnzeigen, so fast scrolling does not load details for each row. Both paths share the flags
 * m_refreshLaeuft, m_refreshNachholen and m_detailNachholen, because the wait window can process
 * events during a fetch. While bAufbau is set, BrowserRefresh does nothing.
 */
#include "controls/listframes/d_BrowserFrame.h"

#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/dialogs/ql7_BitteWarten.h"
#include "controls/forms/kqvBox.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/grid/cxGridView.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "controls/panels/ql7_BrowserPanelShared.h"
#include "controls/progress/ql7_Tacho.h"

#include "base/core/FormatSettings.h"
#include "base/db/FbDataSet.h"
#include "base/text/ql7_str.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace quendrel::controls {

namespace {

// A longest fetch above this many milliseconds makes DatenHolenGemessen show the wait window for
// the next one.
constexpr qint64 WarteSchwelleMs = 1000;
constexpr double MsProTag = 86400000.0;

// The steady clock does not follow changes of the system time, so a measured duration cannot
// become negative.
qint64 MonotoneMillisekunden() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

QFrame* NeuesPanel(QWidget* parent, const QString& name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  return panel;
}

QToolButton* NeuerKnopf(QWidget* parent, const QString& name, QAction* action, const QString& caption) {
  QToolButton* button = AktionsKnopf(parent, action, caption);
  button->setObjectName(name);
  return button;
}

// A popup entry follows its action's enabled and visible state, so F2 or Einfg reach the window
// when the action cannot run.
void FolgtAktion(QAction* entry, QAction* action) {
  // Run once for the present state, then on each change of the action. The entry is the context of
  // the connection, which therefore ends with the entry.
  const auto folgen = [entry, action] {
    entry->setEnabled(action->isEnabled());
    entry->setVisible(action->isVisible());
  };
  folgen();
  QObject::connect(action, &QAction::changed, entry, folgen);
}

} // namespace

QToolButton* AktionsKnopf(QWidget* parent, QAction* action, const QString& caption) {
  auto* button = new QToolButton(parent);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The text is set once and is not part of folgen, so a later change of the action's text does
  // not reach the button.
  button->setText(caption.isEmpty() ? action->text() : caption);
  const auto folgen = [button, action] {
    button->setEnabled(action->isEnabled());
    button->setHidden(!action->isVisible());
    button->setToolTip(action->toolTip());
  };
  folgen();
  QObject::connect(action, &QAction::changed, button, folgen);
  QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
  return button;
}

TdBrowserFrame::TdBrowserFrame(QWidget* owner, base::FbConnection* connection)
    : TdFrame(owner), m_daten(this, connection), m_uhr(MonotoneMillisekunden) {
  setObjectName(QStringLiteral("dBrowserFrame"));

  Tr = m_daten.Tr();
  dt = m_daten.dt();
  qu = m_daten.qu();
  tacho = new TqlxTacho(this);
  sl_AusserFieldnames = new TStringListBox(this);

  ax_Suchen = ax->Add(QStringLiteral("ax_Suchen"), QStringLiteral("Suchen"), QKeySequence(Qt::CTRL | Qt::Key_F),
                      [this] { ax_SuchenExecute(); });
  // No handler is passed for these four. Button, menu entry, double click and Enter trigger the
  // action rather than a method, so one handler connected to ax_Bearbeiten serves all four ways.
  ax_Neu = ax->Add(QStringLiteral("ax_Neu"), QStringLiteral("Neu"));
  ax_Bearbeiten = ax->Add(QStringLiteral("ax_Bearbeiten"), QStringLiteral("Bearbeiten"));
  ax_Kopie = ax->Add(QStringLiteral("ax_Kopie"), QStringLiteral("Kopie"));
  ax_Loeschen = ax->Add(QStringLiteral("ax_Loeschen"), QStringLiteral("Löschen"));

  // Filter area on top.
  pa_FilterGrund = NeuesPanel(this, QStringLiteral("pa_FilterGrund"));
  pa_FilterGrund->setFixedHeight(58);
  SplitterFilter = new QSplitter(Qt::Horizontal, pa_FilterGrund);
  SplitterFilter->setObjectName(QStringLiteral("SplitterFilter"));
  pa_Filter = NeuesPanel(SplitterFilter, QStringLiteral("pa_Filter"));
  pa_FilterRechts = NeuesPanel(SplitterFilter, QStringLiteral("pa_FilterRechts"));
  SplitterFilter->addWidget(pa_Filter);
  SplitterFilter->addWidget(pa_FilterRechts);
  SplitterFilter->setStretchFactor(0, 1);
  SplitterFilter->setSizes({1000, 20});
  auto* filterLayout = new QHBoxLayout(pa_FilterGrund);
  filterLayout->setContentsMargins(0, 0, 0, 0);
  filterLayout->addWidget(SplitterFilter);
  pa_FilterGrund->hide();

  // The list and the detail pages.
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  bp = new TqlxBrowserCxPanelEx(Splitter1);
  bp->setObjectName(QStringLiteral("bp"));
  bp->SetBrowserPanelModus(TqlxBrowserPanelModus::bp_RowSelect);
  bp->SetDataSource(dt);
  bp->qlxAutoRefresh = true;
  bp->qlxOwnerVisible = true;
  bp->SetqlxReadOnly(false);
  bp->SetOnRefreshClick([this](QObject*) { bpRefreshClick(); });
  bp->OnSuchStringChanged = [this](const QString&) { bpSuchStringChanged(); };

  pa_Right = NeuesPanel(Splitter1, QStringLiteral("pa_Right"));
  pa_Right->setFrameShape(QFrame::NoFrame);
  pa_Right->resize(354, pa_Right->height());
  pc = new QTabWidget(pa_Right);
  pc->setObjectName(QStringLiteral("pc"));
  pc_Seite1 = new QWidget(pc);
  pc_Seite1->setObjectName(QStringLiteral("pc_Seite1"));
  pc->addTab(pc_Seite1, QString());
  pa_Button = NeuesPanel(pc_Seite1, QStringLiteral("pa_Button"));
  bb_Neu = NeuerKnopf(pa_Button, QStringLiteral("bb_Neu"), ax_Neu, QStringLiteral("Neu..."));
  bb_Edit = NeuerKnopf(pa_Button, QStringLiteral("bb_Edit"), ax_Bearbeiten, QStringLiteral("Bearbeiten..."));
  bb_Kopie = NeuerKnopf(pa_Button, QStringLiteral("bb_Kopie"), ax_Kopie, QStringLiteral("Kopie"));
  bb_Del = NeuerKnopf(pa_Button, QStringLiteral("bb_Del"), ax_Loeschen, QStringLiteral("Löschen"));
  auto* buttonLayout = new QHBoxLayout(pa_Button);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  for (QToolButton* b : {bb_Neu, bb_Edit, bb_Kopie, bb_Del})
    buttonLayout->addWidget(b);
  buttonLayout->addStretch(1);
  auto* seiteLayout = new QVBoxLayout(pc_Seite1);
  seiteLayout->addWidget(pa_Button);
  seiteLayout->addStretch();
  auto* rightLayout = new QVBoxLayout(pa_Right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(pc);
  Splitter1->addWidget(bp);
  Splitter1->addWidget(pa_Right);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  // Only a provisional split; ErsteAufteilung sets the real widths once the frame is visible and
  // wide enough.
  Splitter1->setSizes({1000, 354});
  connect(pc, &QTabWidget::currentChanged, this, [this] { RunPanelHandler([this] { pcChange(); }); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pa_FilterGrund);
  layout->addWidget(Splitter1, 1);

  BrowserSkipTimer = new QTimer(this);
  BrowserSkipTimer->setObjectName(QStringLiteral("BrowserSkipTimer"));
  connect(BrowserSkipTimer, &QTimer::timeout, this, [this] { RunPanelHandler([this] { BrowserSkipTimerTimer(); }); });
  SuchStringTimer = new QTimer(this);
  SuchStringTimer->setObjectName(QStringLiteral("SuchStringTimer"));
  SuchStringTimer->setInterval(1000); // the platform default of the original timer
  connect(SuchStringTimer, &QTimer::timeout, this, [this] { RunPanelHandler([this] { SuchStringTimerTimer(); }); });
  connect(dt, &base::TDataSet::scrolled, this, [this] { dtAfterScroll(); });
  // A freshly opened list stands on its first row without a move: its details follow all the same.
  connect(dt, &base::TDataSet::afterOpen, this, [this] {
    // Stays set after dt closes, which lets showEvent tell a list that lost its data from one
    // never opened.
    m_warOffen = true;
    dtAfterScroll();
  });
  // Opening, closing, refreshing and moving all decide whether there is a row to act on.
  for (auto signal : {&base::TDataSet::scrolled, &base::TDataSet::rowsReset, &base::TDataSet::dataChanged})
    connect(dt, signal, this, [this] { AktionenAnpassen(); });
  // Sets the starting state, since none of the signals above has come yet.
  AktionenAnpassen();

  // A double click or Enter on a row edits it.
  connect(bp->GridView(), &QAbstractItemView::doubleClicked, this, [this] {
    RunPanelHandler([this] { ax_Bearbeiten->trigger(); });
  });
  bp->GridView()->installEventFilter(this);

  par->OnLaden = [this](QObject*) { parLaden(); };
  par->OnSpeichern = [this](QObject*) { parSpeichern(); };
}

TdBrowserFrame::~TdBrowserFrame() {
  // The panel lets go of dt before dt goes.
  bp->SetDataSource(nullptr);
}

void TdBrowserFrame::SetConnection(base::FbConnection* connection) {
  m_daten.SetConnection(connection);
}

void TdBrowserFrame::dtOeffnen() {
  m_daten.OeffnenLesend();
}

void TdBrowserFrame::kqvFrameAfterCreate() {
  TdFrame::kqvFrameAfterCreate(); // sets bAufbau and loads par, which runs parLaden
  // Milliseconds: details follow 100 after the last move, and a search text set by SetSuchstring
  // is applied after 600.
  FBrowserSkipInterval = 100;
  FSuchstringInterval = 600;
  bBrowserSkipEnabled = true;
  bp->PUClear();
  mi_Neu = bp->AddMenuItem(QStringLiteral("Neuer Eintrag"), QStringLiteral("Einfg"),
                           [this](QObject*) { ax_Neu->trigger(); });
  FolgtAktion(mi_Neu, ax_Neu);
  mi_Bearbeiten = bp->AddMenuItem(QStringLiteral("Eintrag bearbeiten"), QStringLiteral("F2"),
                                  [this](QObject*) { ax_Bearbeiten->trigger(); });
  FolgtAktion(mi_Bearbeiten, ax_Bearbeiten);
  bp->AddMenuStrich();
  bp->AddMenuItem(ax_Suchen);
  pc->setCurrentIndex(0);
  qlxRefresh();
}

void TdBrowserFrame::AktionenAnpassen() {
  // ax_Neu is left out below, because a new entry needs no current row.
  const bool mitZeile = dt->Active() && !dt->IsEmpty();
  for (QAction* a : {ax_Bearbeiten, ax_Kopie, ax_Loeschen})
    a->setEnabled(mitZeile);
}

bool TdBrowserFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bp->GridView() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter on the number pad carries KeypadModifier, so that bit is masked out; Ctrl+Enter still
    // has a modifier left and goes on to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (static_cast<QKeyEvent*>(event)->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      RunPanelHandler([this] { ax_Bearbeiten->trigger(); });
      // Swallowed, so the grid does not act on the same key press as well.
      return true;
    }
  }
  return TdFrame::eventFilter(watched, event);
}

void TdBrowserFrame::showEvent(QShowEvent* event) {
  TdFrame::showEvent(event);
  ErsteAufteilung();
  // A list closed by a disconnect ("Anfang", backup, restore) loads again when the user comes
  // back to it, instead of standing empty until its refresh button is pressed.
  if (m_warOffen && !bAufbau && !dt->Active() && !Tr->Active())
    QTimer::singleShot(0, this, [this] {
      // Checked again because the timer fires later from the event loop: by then the frame may be
      // hidden or the list open.
      RunPanelHandler([this] {
        if (isVisible() && !bAufbau && !dt->Active())
          BrowserRefresh();
      });
    });
}

void TdBrowserFrame::resizeEvent(QResizeEvent* event) {
  TdFrame::resizeEvent(event);
  ErsteAufteilung();
}

// Divides the splitter once, at the first show or resize with enough room, so a later move by the
// user is kept. With 1000 pixels to share and a right width of 354 the list gets 646.
void TdBrowserFrame::ErsteAufteilung() {
  if (m_aufgeteilt || !isVisible())
    return;
  const int gesamt = Splitter1->width() - Splitter1->handleWidth();
  const int rechts = std::max(m_rechtsBreite, pa_Right->minimumSizeHint().width());
  // Too narrow: m_aufgeteilt stays false, so the next resize tries again.
  if (gesamt <= rechts)
    return;
  m_aufgeteilt = true;
  Splitter1->setSizes({gesamt - rechts, rechts});
}

void TdBrowserFrame::parLaden() {
  par->LadeWidth(pa_Right, 0);
  // Remembered here because the splitter may change the panel's actual width before
  // ErsteAufteilung runs.
  m_rechtsBreite = pa_Right->width();
  SetSuchstring(par->LadeVar(QStringLiteral("Suchbegriff")));
}

void TdBrowserFrame::parSpeichern() {
  par->SpeicherWidth(pa_Right);
  par->SpeicherVar(QStringLiteral("Suchbegriff"), GetSuchstring());
}

QString TdBrowserFrame::GetSuchstring() const {
  return bp->Suchstring();
}

void TdBrowserFrame::SetSuchstring(const QString& text) {
  const QString s = base::TrimAll(text);
  bp->SetSuchstring(s);
  bp->SetCaption(s);
  if (bBrowserSkipEnabled) {
    // Stopped before the pending events run, so a timer already going cannot refresh in between;
    // the full interval then starts anew.
    SuchStringTimer->stop();
    ProcessPendingEvents();
    // The interval stays on the timer and so also holds for later typing, as bpSuchStringChanged
    // starts it without setting one.
    SuchStringTimer->setInterval(FSuchstringInterval);
    SuchStringTimer->start();
  }
}

void TdBrowserFrame::ax_SuchenExecute() {
  QString s = GetSuchstring();
  {
    // The inner block destroys the dialog before the list takes the focus, which it gets after a
    // cancel too.
    Tam_EingabeKqvEdit dialog(this);
    if (dialog.EingabeSuchbegriff(s))
      SetSuchstring(s);
  }
  bp->SetFocus();
}

void TdBrowserFrame::bpSuchStringChanged() {
  // A running timer is not restarted: typing on applies the text once, at the first pause's end.
  if (!SuchStringTimer->isActive())
    SuchStringTimer->start();
}

void TdBrowserFrame::SuchStringTimerTimer() {
  // The timer repeats, so it is stopped first; otherwise it could fire again while the refresh
  // processes events.
  SuchStringTimer->stop();
  BrowserRefresh();
}

void TdBrowserFrame::dtAfterScroll() {
  if (!bBrowserSkipEnabled)
    return;
  // Setting the interval of a running timer restarts it, so each move postpones the details. Moves
  // at 0, 60 and 120 ms with an interval of 100 give one display at 220 ms.
  BrowserSkipTimer->setInterval(FBrowserSkipInterval);
  if (!BrowserSkipTimer->isActive())
    BrowserSkipTimer->start();
}

void TdBrowserFrame::BrowserSkipTimerTimer() {
  BrowserSkipTimer->stop();
  // Inside a refresh dt is being reopened: the details wait until it has ended.
  if (m_refreshLaeuft) {
    // BrowserRefresh picks this up after its last pass and starts the skip timer again.
    m_detailNachholen = true;
    return;
  }
  DetailAnzeigen();
}

void TdBrowserFrame::pcChange() {
  // A page change shows its details at once, without the delay used for moves in the list.
  DetailAnzeigen();
}

void TdBrowserFrame::bpRefreshClick() {
  // Cleared first, so an ID left by SetqlxJumpID does not carry over into a refresh by the button.
  // A refresh from the search timer leaves it as it is.
  FqlxJumpID = 0;
  BrowserRefresh();
}

void TdBrowserFrame::SetqlxJumpID(int id) {
  // Stored before the events are processed, so a refresh started by one of them already finds the
  // new ID.
  FqlxJumpID = id;
  ProcessPendingEvents();
  BrowserRefresh();
}

QString TdBrowserFrame::BitteWartenText() const {
  // TimeToStr takes a fraction of a day: a longest fetch of 90000 ms gives 90000 / 86400000, about
  // 0.00104, which is one and a half minutes.
  return QStringLiteral("Bitte warten. Die Daten werden vom Server geholt. ")
         + base::TimeToStr(static_cast<double>(fBitteWartenZeitdauer) / MsProTag);
}

void TdBrowserFrame::BrowserRefresh() {
  if (bAufbau)
    return;
  if (m_refreshLaeuft) {
    // Asked for from inside the running refresh (a timer or a jump during the wait window's event
    // processing): run it once the running one has ended instead of reopening dt under it.
    m_refreshNachholen = true;
    return;
  }
  {
    m_refreshLaeuft = true;
    // Resets the flags on an exception too. With m_refreshLaeuft left set, each later refresh
    // would only be noted and not run.
    auto ende = qScopeGuard([this] {
      m_refreshLaeuft = false;
      m_refreshNachholen = false;
    });
    do {
      // Cleared before each pass, so several requests during one fetch lead to a single further
      // pass.
      m_refreshNachholen = false;
      DatenHolenGemessen();
    } while (m_refreshNachholen);
  }
  // Placed after the guarded block: m_refreshLaeuft is false again, so the timer's end can show
  // the details. After a failed fetch the flag stays set for the next refresh that succeeds.
  if (m_detailNachholen) {
    m_detailNachholen = false;
    dtAfterScroll();
  }
  ZeileZeigen();
}

void TdBrowserFrame::ZeileZeigen() {
  TcxGridDBTableView* gv = bp->GridView();
  QAbstractItemModel* model = gv->model();
  if (!dt->Active() || dt->IsEmpty() || !model)
    return;
  const int zeile = dt->RecNo();
  // RecNo serves as a row index counted from 0, so with 5 rows only 0 to 4 pass.
  if (zeile < 0 || zeile >= model->rowCount())
    return;
  // The view's current cell after a reopen is in the first column, which the lists hide (the
  // ID): its selection could not be seen. The column the user stands in stays, else the first one
  // shown that takes the cell cursor.
  const auto sichtbar = [gv](int c) {
    return c >= 0 && c < gv->ColumnCount() && !gv->isColumnHidden(c) && gv->Columns(c)->OptionsFocusing;
  };
  int spalte = gv->currentIndex().isValid() ? gv->currentIndex().column() : -1;
  // Goes by visual position and translates it to the logical column, so the leftmost suitable
  // column wins even after columns were moved. An invalid current cell gives -1, which sichtbar
  // rejects, and the search begins.
  for (int v = 0; !sichtbar(spalte) && v < gv->horizontalHeader()->count(); ++v)
    spalte = gv->horizontalHeader()->logicalIndex(v);
  if (!sichtbar(spalte))
    return;
  const QModelIndex zelle = model->index(zeile, spalte);
  // Both are tested because a cell can be current without being selected; when both hold, the view
  // is left alone.
  if (gv->currentIndex() != zelle || !gv->selectionModel()->isSelected(zelle))
    gv->setCurrentIndex(zelle); // selects it, as a click does
}

void TdBrowserFrame::DatenHolenGemessen() {
  const qint64 start = m_uhr();
  // A fetch cannot know its own length, so the longest earlier one decides: after one of 2500 ms
  // the next shows the window, even if it takes only 300 ms.
  if (fBitteWartenZeitdauer > WarteSchwelleMs)
    BitteWarten(BitteWartenText(), [this] { DatenHolen(); }); // raises the job's error after closing
  else
    DatenHolen();
  // Not reached when the fetch failed: its duration is not recorded.
  const qint64 dauer = m_uhr() - start;
  // Keeps the maximum; a faster fetch does not lower it.
  if (dauer > fBitteWartenZeitdauer)
    fBitteWartenZeitdauer = dauer;
}

void TdBrowserFrame::qlxSetFocus() {
  TdFrame::qlxSetFocus();
  bp->SetFocus();
}

void TdBrowserFrame::qlxTrennen() {
  TdFrame::qlxTrennen();
  // m_warOffen is not reset, so a list that had been open can be loaded again by showEvent.
  m_daten.Schliessen();
}

} // namespace quendrel::controls
