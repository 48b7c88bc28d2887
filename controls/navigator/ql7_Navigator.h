#pragma once

// The record navigator: a strip of small picture buttons that moves through a data set (first,
// prior, next, last), offers editing (new, delete, edit, save, cancel) and refreshing, and enables
// its buttons by the state of the data set it is linked to. Three layers:
//   TqlxNavigatorPanel  lays tool buttons out in one or two rows and places itself in its parent;
//   TqlxNavigatorX      makes the ten buttons and raises one event per button;
//   TqlxNavigator       links to a data set through a TqlxNavDataLink, moves it and enables the
//                       buttons.
// The navigator only moves the data set; new, delete, edit, save, cancel and refresh raise their
// events and leave the work to the owner.

#include "controls/forms/KqvForm.h"

#include "base/db/DataSet.h"

#include <QFrame>
#include <QIcon>
#include <QPointer>

#include <cstdint>
#include <initializer_list>
#include <memory>

class QToolButton;

namespace quendrel::controls {

// The buttons by their bit positions in a TqlxButtonSet (stored numbers: keep the order).
enum class TqlxNavigateBtn : int {
  nbFirst = 0, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh,
};

// A set of navigator buttons, stored as a 16-bit number (bit i for button i). Bits above the ten
// buttons are dropped.
class TqlxButtonSet {
public:
  constexpr TqlxButtonSet() = default;
  constexpr TqlxButtonSet(std::initializer_list<TqlxNavigateBtn> buttons) {
    for (TqlxNavigateBtn b : buttons)
      m_bits = std::uint16_t(m_bits | bit(b));
  }
  static constexpr TqlxButtonSet FromBits(std::uint16_t bits) {
    TqlxButtonSet s;
    s.m_bits = std::uint16_t(bits & AllBits);
    return s;
  }

  constexpr std::uint16_t Bits() const { return m_bits; }
  constexpr bool Contains(TqlxNavigateBtn b) const { return (m_bits & bit(b)) != 0; }
  constexpr bool IsEmpty() const { return m_bits == 0; }

  // Union, difference and intersection, as the set operators + - * read.
  constexpr TqlxButtonSet operator+(TqlxButtonSet other) const { return FromBits(std::uint16_t(m_bits | other.m_bits)); }
  constexpr TqlxButtonSet operator-(TqlxButtonSet other) const { return FromBits(std::uint16_t(m_bits & ~other.m_bits)); }
  constexpr TqlxButtonSet operator*(TqlxButtonSet other) const { return FromBits(std::uint16_t(m_bits & other.m_bits)); }
  friend constexpr bool operator==(TqlxButtonSet, TqlxButtonSet) = default;

private:
  static constexpr std::uint16_t AllBits = 0x3FF;
  static constexpr std::uint16_t bit(TqlxNavigateBtn b) { return std::uint16_t(1u << int(b)); }
  std::uint16_t m_bits = 0;
};

inline constexpr TqlxButtonSet NavMoveButtons{TqlxNavigateBtn::nbFirst, TqlxNavigateBtn::nbPrior,
                                              TqlxNavigateBtn::nbNext, TqlxNavigateBtn::nbLast};
inline constexpr TqlxButtonSet NavEditButtons{TqlxNavigateBtn::nbInsert, TqlxNavigateBtn::nbDelete,
                                              TqlxNavigateBtn::nbEdit, TqlxNavigateBtn::nbPost,
                                              TqlxNavigateBtn::nbCancel};
inline constexpr TqlxButtonSet NavRefreshButton{TqlxNavigateBtn::nbRefresh};
// 527: first, prior, next, last, refresh (the browser panels without editing, and the default).
inline constexpr TqlxButtonSet NavBrowseButtons = NavMoveButtons + NavRefreshButton;
// 959: 527 with insert, delete, post and cancel (the browser panels with editing).
inline constexpr TqlxButtonSet NavBrowseEditButtons =
    NavBrowseButtons + TqlxButtonSet{TqlxNavigateBtn::nbInsert, TqlxNavigateBtn::nbDelete,
                                     TqlxNavigateBtn::nbPost, TqlxNavigateBtn::nbCancel};
// 1023: all ten.
inline constexpr TqlxButtonSet NavAllButtons = NavBrowseButtons + NavEditButtons;

// The navigator's glyph of that name ("QLX_FIRST", "QLX_PRIOR", "QLX_NEXT", "QLX_LAST",
// "QLX_INSERT", "QLX_DELETE", "QLX_EDIT", "QLX_POST", "QLX_CANCEL", "QLX_REFRESH"), drawn at run
// time: a normal and a disabled picture, 13 pixels high, 14 wide (10 for the prior and next
// arrows). A null icon for any other name.
QIcon NavigatorGlyph(const QString& aGlyphName);

// A frameless panel of 24 x 24 tool buttons in one or two rows that sizes itself to its buttons
// and places itself in its parent by ButtonAlign. Its layout waits until the panel is first
// polished (shown, or asked for by a layout): until then it is being built and NeuZeichnen does
// nothing. Placed in a parent's layout it keeps its size fixed and leaves the position to the
// layout.
class TqlxNavigatorPanel : public QFrame {
  Q_OBJECT
public:
  enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

  explicit TqlxNavigatorPanel(QWidget* aOwner = nullptr);
  ~TqlxNavigatorPanel() override;

  // Makes a tool button on the panel: the hint as tool tip, the named glyph, the handler (called
  // with the button as sender), the panel's Flat, 24 x 24, no text, no focus, and the row (1 or 2)
  // as its Tag. An exception from the handler ends there: the silent abort quietly, any other in
  // the error box.
  QToolButton* SpeedButtonInit(const QString& aHint, const QString& aGlyphName,
                               TNotifyEvent aNotifyEvent, int aZeileNr);

  // Lays the visible buttons out and computes the panel's size; runs NeuePosition when the size
  // changes. Nothing while the panel is being built or has no buttons.
  void NeuZeichnen();
  // Places the panel in its parent by ButtonAlign and gives it the computed size. Nothing while
  // the computed width is 0.
  void NeuePosition();

  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  bool ButtonEnabled() const { return FButtonEnabled; }
  void SetButtonEnabled(bool value);
  TAlign ButtonAlign() const { return FButtonAlign; }
  void SetButtonAlign(TAlign value);
  bool Einzeilig() const { return FEinzeilig; }
  void SetEinzeilig(bool value);

  // The size NeuZeichnen computed (0 x 0 before the first layout).
  QSize sizeHint() const override;

protected:
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

private:
  QList<QToolButton*> speedButtons() const;
  bool inParentLayout() const;
  void watchParent();

  int fBreite = 0;
  int fHoehe = 0;
  bool bAufbau = true;
  int fAnz = 0;
  bool FFlat = false;
  bool FButtonEnabled = true;
  TAlign FButtonAlign = TAlign::alRight;
  bool FEinzeilig = true;
  QPointer<QWidget> m_watchedParent;
};

// The ten buttons (in this order on screen: first, prior, next, last, new, delete, edit, post,
// cancel, refresh; new to cancel in row 2) with one virtual handler and one event each. A new
// navigator shows all ten; VisibleButtons reads 527 until it or one of the three visibility
// properties is set.
class TqlxNavigatorX : public TqlxNavigatorPanel {
  Q_OBJECT
public:
  explicit TqlxNavigatorX(QWidget* aOwner = nullptr);
  ~TqlxNavigatorX() override;

  QToolButton* Button(TqlxNavigateBtn b) const;
  QToolButton* ButtonFirst() const { return bbFirst; }
  QToolButton* ButtonPrior() const { return bbPrior; }
  QToolButton* ButtonNext() const { return bbNext; }
  QToolButton* ButtonLast() const { return bbLast; }
  QToolButton* ButtonNew() const { return bbNew; }
  QToolButton* ButtonEdit() const { return bbEdit; }
  QToolButton* ButtonDel() const { return bbDel; }
  QToolButton* ButtonPost() const { return bbPost; }
  QToolButton* ButtonCancel() const { return bbCancel; }
  QToolButton* ButtonRefresh() const { return bbRefresh; }

  TqlxButtonSet VisibleButtons() const { return FVisibleButtons; }
  // Shows exactly the buttons of the set and lays them out.
  void SetVisibleButtons(TqlxButtonSet value);
  // Each adds its buttons to VisibleButtons (true) or takes them out (false).
  bool EditButtonsVisible() const { return FEditButtonsVisible; }
  void SetEditButtonsVisible(bool value);
  bool MoveButtonsVisible() const { return FMoveButtonsVisible; }
  void SetMoveButtonsVisible(bool value);
  bool RefreshButtonVisible() const { return FRefreshButtonVisible; }
  void SetRefreshButtonVisible(bool value);

  // Raised with the clicked button as sender.
  TNotifyEvent OnFirstClick, OnPriorClick, OnNextClick, OnLastClick, OnNewClick, OnEditClick,
      OnDelClick, OnPostClick, OnCancelClick, OnRefreshClick;

protected:
  // Each raises its event when one is assigned.
  virtual void DoFirstClick();
  virtual void DoPriorClick();
  virtual void DoNextClick();
  virtual void DoLastClick();
  virtual void DoNewClick();
  virtual void DoEditClick();
  virtual void DoDelClick();
  virtual void DoPostClick();
  virtual void DoCancelClick();
  virtual void DoRefreshClick();

private:
  void setMembersVisible(TqlxButtonSet members, bool visible);

  QToolButton* bbFirst;
  QToolButton* bbPrior;
  QToolButton* bbNext;
  QToolButton* bbLast;
  QToolButton* bbNew;
  QToolButton* bbDel;
  QToolButton* bbEdit;
  QToolButton* bbPost;
  QToolButton* bbCancel;
  QToolButton* bbRefresh;
  bool FRefreshButtonVisible = true;
  bool FEditButtonsVisible = true;
  bool FMoveButtonsVisible = true;
  TqlxButtonSet FVisibleButtons = NavBrowseButtons;
};

class TqlxNavigator;

// Reports a data set's changes to its navigator: opening and closing, entering and leaving edit,
// moves and row changes each make the navigator enable its buttons anew. The link listens through
// Qt connections whose context is the link itself, so it never outlives its navigator as a
// listener, holds at most one set of connections (re-linking the same data set changes nothing;
// another one drops the old connections first), and lets go of a data set that is destroyed.
class TqlxNavDataLink : public QObject {
  Q_OBJECT
public:
  explicit TqlxNavDataLink(TqlxNavigator* navigator);
  ~TqlxNavDataLink() override;

  base::TDataSet* DataSet() const { return m_dataSet.data(); }
  void SetDataSet(base::TDataSet* dataSet);
  bool Active() const;

protected:
  virtual void ActiveChanged();
  virtual void DataSetChanged();
  virtual void EditingChanged();

private:
  void stateChanged();

  TqlxNavigator* FqlxDBNavigator;
  QPointer<base::TDataSet> m_dataSet;
  bool m_wasActive = false;
};

// The navigator linked to a data set: First, Prior, Next and Last raise their events and then move
// the data set; the buttons follow the data set's state (see ButtonsEnabled). A data set that is
// destroyed leaves the navigator without one.
class TqlxNavigator : public TqlxNavigatorX {
  Q_OBJECT
public:
  explicit TqlxNavigator(QWidget* aOwner = nullptr);
  ~TqlxNavigator() override;

  base::TDataSet* DataSource() const;
  void SetDataSource(base::TDataSet* value);

  // Enables the buttons for a data-set state:
  //   inactive:       only Refresh;
  //   edit or insert: only Post and Cancel;
  //   browse:         First and Prior unless the data set is at its beginning (Bof), Next and Last
  //                   unless at its end (Eof), New, Edit, Delete and Refresh.
  void ButtonsEnabled(base::TDataSetState aState);

protected:
  // The event first (it may act on the data set or veto the move by raising the silent abort),
  // then the move.
  void DoFirstClick() override;
  void DoPriorClick() override;
  void DoNextClick() override;
  void DoLastClick() override;

private:
  friend class TqlxNavDataLink;
  // Enables the buttons by the linked data set's state, or as for an inactive one when there is
  // none or the navigator is disabled.
  void DataChanged();

  // Owned; it goes first when the navigator is destroyed, and its connections with it.
  std::unique_ptr<TqlxNavDataLink> FDataLink;
};

} // namespace quendrel::controls
