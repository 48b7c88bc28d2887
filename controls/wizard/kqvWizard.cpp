/*
 * Runs a sequence of pages with Back, Next and Cancel buttons, a status line and a separator below
 * them. Pages register with the wizard through SetWizard and unregister when destroyed; the wizard
 * keeps them in an ordered list and remembers the active one by pointer. Button clicks go through
 * BtnClick to SelectNextPage, which asks the page's handlers and then lets ChangeActivePage swap
 * the pages. UpdateLayout derives button states, captions, status text and geometry afresh from
 * the list, so code that changes any of these inputs must call it afterwards.
 */
#include "controls/wizard/kqvWizard.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

namespace quendrel::controls {

namespace {

constexpr int ButtonBreite = 90;
constexpr int LeisteHoehe = 42; // the button bar below the pages

QString StandardCaption(TkqvWizardBtnKind kind) {
  switch (kind) {
    case TkqvWizardBtnKind::bkBack: return QString::fromUtf8("< &Zurück");
    case TkqvWizardBtnKind::bkNext: return QStringLiteral("&Weiter >");
    case TkqvWizardBtnKind::bkCancel: return QStringLiteral("Abbrechen");
  }
  return {};
}

// isVisibleTo asks whether the widget would show if bis were shown, so the test also works before
// the window is visible. A widget that takes focus by click alone fails the TabFocus test.
bool Fokussierbar(const QWidget* w, const QWidget* bis) {
  return w->isEnabled() && w->isVisibleTo(bis) && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

// ---- Buttons ----------------------------------------------------------------------------------

TkqvWzBtn::TkqvWzBtn(TkqvWizardBtnKind kind, QWidget* parent) : QPushButton(parent), m_kind(kind) {
  // Inside a dialog, push buttons are auto-default, and Enter in an input field could trigger one
  // of them.
  setAutoDefault(false);
}

TkqvWizardBtn::TkqvWizardBtn(TkqvWizard* wizard, TkqvWizardBtnKind kind)
    : m_wizard(wizard), m_kind(kind), m_btn(new TkqvWzBtn(kind, wizard)), m_caption(StandardCaption(kind)) {
  // Indexed by the enum value, so the names must stay in the order of TkqvWizardBtnKind.
  static const char* const namen[] = {"bkBack", "bkNext", "bkCancel"};
  m_btn->setObjectName(QString::fromLatin1(namen[int(kind)]));
  m_btn->setText(m_caption);
  m_btn->resize(ButtonBreite, 25);
  QObject::connect(m_btn, &QPushButton::clicked, wizard, [wizard, kind] { wizard->BtnClick(kind); });
}

// Only the stored caption changes here; UpdateLayout puts it on the button, because Next may have
// to show its last-page caption instead.
void TkqvWizardBtn::SetCaption(const QString& caption) {
  m_caption = caption;
  m_wizard->UpdateLayout();
}

// Distance from the wizard's right edge to the button's right edge. At a width of 400 and a button
// width of 90, Back starts at 110, Next at 200 and Cancel at 305.
int TkqvWizardBtn::RightOffset() const {
  switch (m_kind) {
    case TkqvWizardBtnKind::bkBack: return 200;
    case TkqvWizardBtnKind::bkNext: return 110;
    case TkqvWizardBtnKind::bkCancel: return 5;
  }
  return 0;
}

TkqvWizardBtnNext::TkqvWizardBtnNext(TkqvWizard* wizard) : TkqvWizardBtn(wizard, TkqvWizardBtnKind::bkNext) {}

void TkqvWizardBtnNext::SetLast_Caption(const QString& caption) {
  m_lastCaption = caption;
  m_wizard->UpdateLayout();
}

// Keeps Next enabled when no visible page follows; a click then leads to OnLastAction.
void TkqvWizardBtnNext::SetLast_TAction(bool on) {
  m_lastAction = on;
  m_wizard->UpdateLayout();
}

// ---- Wizard -----------------------------------------------------------------------------------

TkqvWizard::TkqvWizard(QWidget* parent) : QWidget(parent) {
  m_bevel = new QFrame(this);
  m_bevel->setFrameShape(QFrame::HLine);
  m_bevel->setFrameShadow(QFrame::Sunken);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("lb_Status"));
  m_btnBack = std::make_unique<TkqvWizardBtn>(this, TkqvWizardBtnKind::bkBack);
  m_btnNext = std::make_unique<TkqvWizardBtnNext>(this);
  m_btnCancel = std::make_unique<TkqvWizardBtn>(this, TkqvWizardBtnKind::bkCancel);
  // Tab order Next, Cancel, Back.
  QWidget::setTabOrder(m_btnNext->Button(), m_btnCancel->Button());
  QWidget::setTabOrder(m_btnCancel->Button(), m_btnBack->Button());
  resize(400, 300);
  UpdateLayout();
}

TkqvWizard::~TkqvWizard() {
  m_destroying = true;
  // The pages are Qt children and die after this body; they must not call back.
  for (TkqvWizardPage* page : m_pages)
    page->m_wizard = nullptr;
}

int TkqvWizard::ActivePageIndex() const { return m_activePage ? int(m_pages.indexOf(m_activePage)) : -1; }

// An index out of range is ignored. This goes straight to ChangeActivePage, so OnChanging, OnShow
// and OnChangePage do not run and the page's RuntimeVisible is not checked.
void TkqvWizard::SetActivePageIndex(int index) {
  if (index >= 0 && index < PageCount())
    ChangeActivePage(m_pages[index]);
}

// Finds the nearest page in the given direction whose RuntimeVisible is set, or null. Without an
// active page the index is -1: forward starts at page 0, backward starts at -2 and finds nothing.
TkqvWizardPage* TkqvWizard::FindPage(bool forward) const {
  const int aktiv = ActivePageIndex();
  if (forward) {
    for (int i = aktiv + 1; i < PageCount(); ++i)
      if (m_pages[i]->RuntimeVisible())
        return m_pages[i];
  } else {
    for (int i = aktiv - 1; i >= 0; --i)
      if (m_pages[i]->RuntimeVisible())
        return m_pages[i];
  }
  return nullptr;
}

bool TkqvWizard::isLastPage() const { return FindPage(true) == nullptr; }

void TkqvWizard::SetStatusText(bool on) {
  m_statusText = on;
  UpdateLayout();
}

// A 400 x 300 wizard leaves 400 x 258 for the page; below the bar's 42 pixels the height stays at
// 0.
QRect TkqvWizard::PageRect() const { return QRect(0, 0, width(), qMax(0, height() - LeisteHoehe)); }

void TkqvWizard::UpdateLayout() {
  // Cancel is created last in the constructor, so once it exists the other buttons, the status
  // label and the separator do too.
  if (m_destroying || !m_btnCancel)
    return;
  for (TkqvWizardBtn* b : {static_cast<TkqvWizardBtn*>(m_btnBack.get()), static_cast<TkqvWizardBtn*>(m_btnNext.get()),
                           m_btnCancel.get()}) {
    QPushButton* k = b->Button();
    k->setGeometry(width() - ButtonBreite - b->RightOffset(), height() - 28, ButtonBreite, k->height());
  }
  const bool hatVor = FindPage(false) != nullptr;
  const bool hatNach = FindPage(true) != nullptr;
  m_btnCancel->Button()->setText(m_btnCancel->Caption());
  m_btnBack->Button()->setText(m_btnBack->Caption());
  m_btnBack->Button()->setEnabled(hatVor && m_activePage && m_activePage->EnableBack());
  m_btnNext->Button()->setEnabled(hatNach || m_btnNext->Last_TAction());
  // The last-page caption applies when no visible page follows and it is not empty; otherwise Next
  // keeps its normal caption.
  m_btnNext->Button()->setText(!hatNach && !m_btnNext->Last_Caption().isEmpty() ? m_btnNext->Last_Caption()
                                                                                 : m_btnNext->Caption());

  // At a height of 300 the buttons start at 272, the status text at 277 and the separator at 264,
  // just below the page area ending at 258.
  const int cancelTop = m_btnCancel->Button()->y();
  // Counts runtime-visible pages only: with the second of three pages hidden and the third active,
  // the text reads "Seite 2 von 2".
  int sichtbar = 0, bisAktiv = 0;
  for (TkqvWizardPage* page : m_pages) {
    if (!page->RuntimeVisible())
      continue;
    ++sichtbar;
    if (page == m_activePage)
      bisAktiv = sichtbar;
  }
  m_status->setVisible(m_statusText);
  m_status->setEnabled(m_statusText);
  m_status->setText(QStringLiteral("Seite %1 von %2").arg(bisAktiv).arg(sichtbar));
  m_status->adjustSize();
  m_status->move(20, cancelTop + 5);
  m_bevel->setGeometry(3, cancelTop - 8, width() - 6, 3);
  for (TkqvWizardPage* page : m_pages)
    page->setGeometry(PageRect());
}

void TkqvWizard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateLayout();
}

void TkqvWizard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first page is chosen at the first show, when pages added after construction are known. A
  // page activated earlier stays.
  if (!m_loadedOnce) {
    m_loadedOnce = true;
    if (!m_activePage)
      Loaded();
  }
}

void TkqvWizard::Loaded() {
  for (TkqvWizardPage* page : m_pages)
    if (page->RuntimeVisible()) {
      ChangeActivePage(page);
      break;
    }
  UpdateLayout();
}

// Disables the three buttons while the handler runs, so a click processed meanwhile cannot start a
// second page change. The guard's destructor restores the earlier states even if the handler
// throws.
void TkqvWizard::MitGesperrtenKnoepfen(const std::function<void()>& handler) {
  struct Sperre {
    QPushButton* knopf[3];
    bool war[3];
    explicit Sperre(TkqvWizard& w)
        : knopf{w.m_btnBack->Button(), w.m_btnNext->Button(), w.m_btnCancel->Button()} {
      for (int i = 0; i < 3; ++i) {
        war[i] = knopf[i]->isEnabled();
        knopf[i]->setEnabled(false);
      }
    }
    ~Sperre() {
      for (int i = 0; i < 3; ++i)
        knopf[i]->setEnabled(war[i]);
    }
  } sperre(*this);
  handler();
}

void TkqvWizard::SelectNextPage(bool GoForward) {
  const int vorher = ActivePageIndex();
  TkqvWizardPage* aktiv = m_activePage;
  if (GoForward) {
    if (TkqvWizardPage* naechste = FindPage(true)) {
      bool allow = true;
      // The handler can refuse the change by setting allow to false; the page then stays and
      // OnShow does not run.
      if (aktiv && aktiv->OnChanging)
        MitGesperrtenKnoepfen([&] { aktiv->OnChanging(aktiv, allow); });
      if (allow) {
        ChangeActivePage(naechste);
        // Runs after ChangeActivePage, so the button states saved and restored are those of the
        // new page.
        if (naechste->OnShow)
          MitGesperrtenKnoepfen([&] {
            // Lets the new page paint before its handler starts, which may take a while.
            QCoreApplication::processEvents();
            naechste->OnShow(naechste);
          });
      }
    }
  } else if (TkqvWizardPage* vorige = FindPage(false)) {
    // Going back only informs the page; unlike OnChanging, this handler has no way to refuse.
    if (aktiv && aktiv->OnChangeBack)
      MitGesperrtenKnoepfen([&] { aktiv->OnChangeBack(aktiv); });
    ChangeActivePage(vorige);
  }
  if (ActivePageIndex() != vorher && OnChangePage)
    OnChangePage(this);
}

void TkqvWizard::ChangeActivePage(TkqvWizardPage* page) {
  // Null, a page of another wizard and the page already active are ignored.
  if (!page || page->m_wizard != this || page == m_activePage)
    return;
  if (m_activePage) {
    QWidget* fokus = QApplication::focusWidget();
    if (fokus && m_activePage->isAncestorOf(fokus))
      setFocus(); // keep the focus off the page that is hidden
    m_activePage->hide();
  }
  page->raise();
  page->show();
  if (page->focusPolicy() != Qt::NoFocus)
    page->setFocus();
  m_activePage = page;
  UpdateLayout();
  // Queued, so the focus search runs after the current event is done. A wizard that is itself the
  // window gets no such search.
  if (window() != this)
    QMetaObject::invokeMethod(this, [this] { SetFocusFirst(); }, Qt::QueuedConnection);
}

void TkqvWizard::SetFocusFirst() {
  QCoreApplication::processEvents();
  QList<QWidget*> kandidaten;
  if (m_activePage) {
    // The page's controls in tab order: its own part of the window's focus chain.
    for (QWidget* w = m_activePage->nextInFocusChain(); w && w != m_activePage; w = w->nextInFocusChain()) {
      // The focus chain is a ring through the whole window, so widgets outside the page are passed
      // over until the walk returns to the page.
      if (!m_activePage->isAncestorOf(w))
        continue;
      if (kandidaten.contains(w))
        break;
      kandidaten << w;
    }
  }
  // The buttons come after the page's controls, so they get the focus only if no control on the
  // page can take it.
  kandidaten << m_btnNext->Button() << m_btnCancel->Button() << m_btnBack->Button();
  for (QWidget* w : kandidaten)
    if (Fokussierbar(w, this)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  if (!kandidaten.isEmpty())
    kandidaten.first()->setFocus(Qt::OtherFocusReason);
}

void TkqvWizard::BtnClick(TkqvWizardBtnKind kind) {
  switch (kind) {
    case TkqvWizardBtnKind::bkBack: SelectNextPage(false); break;
    case TkqvWizardBtnKind::bkNext:
      if (FindPage(true)) {
        SelectNextPage(true);
      } else if (m_btnNext->Last_TAction()) {
        // On the last page the click changes no page, but OnChanging can still refuse before
        // OnLastAction runs.
        bool allow = true;
        if (m_activePage && m_activePage->OnChanging)
          m_activePage->OnChanging(m_activePage, allow);
        if (allow && OnLastAction)
          OnLastAction(this);
      }
      break;
    // Closes the whole top-level window, so an embedded wizard closes the form around it.
    case TkqvWizardBtnKind::bkCancel: window()->close(); break;
  }
}

void TkqvWizard::SetCaptionLastAction(const QString& caption) { m_btnNext->SetLast_Caption(caption); }

void TkqvWizard::DisableLastAction(bool aDisable) {
  m_btnNext->SetLast_TAction(!aDisable);
  if (m_pages.isEmpty())
    return;
  // The last page by list position, visible or not. Its Back permission is saved on disabling and
  // put back on enabling.
  TkqvWizardPage* letzte = m_pages.last();
  if (aDisable) {
    letzte->m_enableBackOld = letzte->m_enableBack;
    letzte->SetEnableBack(false);
  } else {
    letzte->SetEnableBack(letzte->m_enableBackOld);
  }
}

void TkqvWizard::AddPage(TkqvWizardPage* page) {
  if (!m_pages.contains(page))
    m_pages.append(page);
  // An index set before the page had a wizard was kept on the page; it is applied once here, and
  // -1 marks it as used.
  if (page->m_tempIndex >= 0) {
    MovePage(page, page->m_tempIndex);
    page->m_tempIndex = -1;
  }
  UpdateLayout();
}

void TkqvWizard::RemovePage(TkqvWizardPage* page) {
  const int index = int(m_pages.indexOf(page));
  if (index < 0)
    return;
  m_pages.removeAt(index);
  if (page == m_activePage) {
    // Cleared first, so ChangeActivePage does not touch the removed page, which may be in its
    // destructor. The page before it then becomes active; removing the first page leaves none
    // active.
    m_activePage = nullptr;
    if (index > 0)
      ChangeActivePage(m_pages[index - 1]);
  }
  UpdateLayout();
}

void TkqvWizard::MovePage(TkqvWizardPage* page, int index) {
  const int von = int(m_pages.indexOf(page));
  if (von < 0)
    return;
  // The target is clamped: with three pages, index 7 becomes 2. The active page is held by pointer
  // and so stays active wherever it moves.
  m_pages.move(von, qBound(0, index, PageCount() - 1));
  UpdateLayout();
}

void TkqvWizard::PageVisibilityChanged(TkqvWizardPage* page) {
  // Hiding the active page moves forward like a click on Next, including the OnChanging question.
  if (page == m_activePage && !page->RuntimeVisible())
    SelectNextPage(true);
  UpdateLayout();
}

// ---- Page -------------------------------------------------------------------------------------

TkqvWizardPage::TkqvWizardPage(TkqvWizard* wizard) : QWidget(wizard) {
  hide();
  SetWizard(wizard);
}

TkqvWizardPage::~TkqvWizardPage() {
  if (m_wizard)
    m_wizard->RemovePage(this);
}

void TkqvWizardPage::SetWizard(TkqvWizard* wizard) {
  if (wizard == m_wizard)
    return;
  if (m_wizard) {
    TkqvWizard* alt = m_wizard;
    // Cleared before the removal, so the page already counts as unassigned while the old wizard
    // updates itself.
    m_wizard = nullptr;
    alt->RemovePage(this);
  }
  m_wizard = wizard;
  if (wizard) {
    setParent(wizard);
    // An explicit hide keeps Qt from showing the page together with the wizard; ChangeActivePage
    // shows it when its turn comes.
    hide();
    wizard->AddPage(this);
  }
}

int TkqvWizardPage::Index() const { return m_wizard ? int(m_wizard->m_pages.indexOf(const_cast<TkqvWizardPage*>(this))) : -1; }

void TkqvWizardPage::SetIndex(int index) {
  if (m_wizard)
    m_wizard->MovePage(this, index);
  else
    m_tempIndex = index;
}

void TkqvWizardPage::SetEnableBack(bool on) {
  m_enableBack = on;
  if (m_wizard)
    m_wizard->UpdateLayout();
}

void TkqvWizardPage::SetRuntimeVisible(bool on) {
  // This flag decides whether the page takes part in the sequence; it does not show the widget
  // itself.
  m_runtimeVisible = on;
  if (m_wizard)
    m_wizard->PageVisibilityChanged(this);
}

} // namespace quendrel::controls
