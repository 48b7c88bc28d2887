#pragma once

// The base of the main window's list screens: a grid browser panel `bp` with a search field over
// the frame's own data set, detail pages on the right, a hidden filter area on top, the standard
// actions and two timers. The search timer applies the search text after a pause; the skip timer
// shows the details of the current row only once scrolling has paused.
//
// Reloading goes through BrowserRefresh, which measures every fetch on a monotonic clock; once a
// fetch has taken longer than one second, every later fetch runs inside the modal wait window. A
// refresh asked for while one is running (a timer firing inside the wait window's event
// processing, a jump) is postponed until the running one has ended, so the data set is never
// reopened from inside its own reopening. Descendants supply DatenHolen and DetailAnzeigen.
//
// The user reaches the actions on screen: the buttons "Neu...", "Bearbeiten...", "Kopie" and
// "Löschen" above the details, the popup entries "Neuer Eintrag" (Einfg) and "Eintrag
// bearbeiten" (F2), and a double click or Enter on a row, which edits it. Buttons and entries
// follow their action's enabled and visible state; without a current row the actions that work
// on one are disabled (AktionenAnpassen).

#include "controls/frames/d_Frame.h"

#include "base/db/FbDatenTrio.h"

#include <QtGlobal>

#include <functional>

class QAction;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;

namespace quendrel::controls {

class TqlxBrowserCxPanelEx;
class TqlxTacho;
class TStringListBox;

// Milliseconds on a monotonic clock.
using TqlxMonotonUhr = std::function<qint64()>;

// A text button that runs `action` and follows its enabled and visible state; its caption is
// `caption`, or the action's text when that is empty. A tool button bound with setDefaultAction
// would stay visible with a hidden action.
QToolButton* AktionsKnopf(QWidget* parent, QAction* action, const QString& caption = QString());

class TdBrowserFrame : public TdFrame {
  Q_OBJECT
public:
  // `connection` (not owned) is the database of dt, Tr and qu; it may be given later.
  explicit TdBrowserFrame(QWidget* owner = nullptr, base::FbConnection* connection = nullptr);
  ~TdBrowserFrame() override;

  void SetConnection(base::FbConnection* connection);

  QFrame* pa_FilterGrund; // top, 58 high, hidden; the descendants' filter controls
  QFrame* pa_Filter;
  QSplitter* SplitterFilter;
  QFrame* pa_FilterRechts;
  QSplitter* Splitter1;   // between the list and pa_Right
  TqlxBrowserCxPanelEx* bp;
  QFrame* pa_Right;       // 354 wide
  QTabWidget* pc;
  QWidget* pc_Seite1;
  QFrame* pa_Button;      // above the details
  QToolButton* bb_Edit;
  QToolButton* bb_Neu;
  QToolButton* bb_Kopie;
  QToolButton* bb_Del;

  QAction* ax_Suchen;     // Ctrl+F
  QAction* ax_Neu;        // the last four without handlers here
  QAction* ax_Bearbeiten;
  QAction* ax_Kopie;
  QAction* ax_Loeschen;
  // The panel's popup entries for ax_Neu and ax_Bearbeiten; null until the frame is built.
  QAction* mi_Neu = nullptr;
  QAction* mi_Bearbeiten = nullptr;

  // The list reads in a read-only transaction that ends once every row is fetched (dtOeffnen);
  // an operation that writes opens its own FbTransactionScope on Tr.
  base::FbTransaction* Tr; // "tr" of the form; the name tr is QObject::tr here
  base::FbDataSet* dt;    // on Tr, shown by bp
  base::FbQuery* qu;      // on Tr
  TqlxTacho* tacho;
  TStringListBox* sl_AusserFieldnames;

  QTimer* BrowserSkipTimer; // its interval is set before each start
  QTimer* SuchStringTimer;  // 1000 ms until SetSuchstring sets FSuchstringInterval

  // The clock that times the fetches; tests inject their own.
  void SetUhr(TqlxMonotonUhr uhr) { m_uhr = std::move(uhr); }
  // The longest fetch so far in milliseconds; 0 until the first fetch, never shrinks.
  qint64 BitteWartenZeitdauer() const { return fBitteWartenZeitdauer; }
  // The text of the wait window for the next refresh.
  QString BitteWartenText() const;

  QString GetSuchstring() const;
  // Puts the trimmed text into the search field and the panel caption; once the frame is built,
  // (re)starts the search timer with FSuchstringInterval, so the text is applied after it.
  void SetSuchstring(const QString& text);

  int qlxJumpID() const { return FqlxJumpID; }
  // Stores the id, lets pending events run and refreshes; DatenHolen selects that row.
  void SetqlxJumpID(int id);

  // Fetches the list anew (see the header comment). Does nothing while the frame is being built.
  // An error of DatenHolen reaches the caller, also from inside the wait window, and the
  // duration of a failed fetch is not recorded. Afterwards the current row shows selected
  // (ZeileZeigen), whatever the search text made of the list.
  void BrowserRefresh();

  void qlxSetFocus() override;
  // Closes the list and rolls Tr back when it is active.
  void qlxTrennen() override;

  // Handlers of the components, public as in a form.
  void ax_SuchenExecute();
  void bpSuchStringChanged();
  void SuchStringTimerTimer();
  void dtAfterScroll();
  void BrowserSkipTimerTimer();
  void pcChange();
  void bpRefreshClick();

protected:
  // Shows the details of the current row; run by the skip timer (also after the list opened) and
  // on a page change.
  virtual void DetailAnzeigen() {}
  // Enables the actions that work on a row exactly while there is a current one; run whenever
  // the list opens, closes or moves.
  virtual void AktionenAnpassen();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Builds the list's SELECT from the search text and filters and opens dt with dtOeffnen.
  virtual void DatenHolen() {}
  // Opens dt for reading (see FbDatenTrio::OeffnenLesend).
  void dtOeffnen();

  void kqvFrameAfterCreate() override;
  void parLaden();
  void parSpeichern();

  int FBrowserSkipInterval = 0;
  int FSuchstringInterval = 0;
  int FqlxJumpID = 0;
  bool bBrowserSkipEnabled = false;

private:
  base::FbDatenTrio m_daten;

  void DatenHolenGemessen();
  // Puts the grid's current cell on the data set's current row in a column the user sees, and
  // selects it, as a click on the row does.
  void ZeileZeigen();
  // The first split once the frame has its size: the details get their stored width, at least
  // what their buttons need, and the list the rest, so its columns show.
  void ErsteAufteilung();

  TqlxMonotonUhr m_uhr;
  qint64 fBitteWartenZeitdauer = 0;
  bool m_refreshLaeuft = false;
  bool m_refreshNachholen = false;
  bool m_detailNachholen = false;
  bool m_warOffen = false; // the list was loaded once: a closed list is reloaded when shown
  bool m_aufgeteilt = false;
  int m_rechtsBreite = 354;
};

} // namespace quendrel::controls
