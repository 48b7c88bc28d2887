/*
 * Exercises a data set navigator from the arithmetic of its button sets up to mouse clicks on a
 * real table. The early tests check sets, layout and glyphs without a data set, the next ones link
 * a memory table, and the last ones click through a database table. They drive the navigator by
 * its setters, by clicks or through the linked data set, then read the buttons back as a whole
 * set, so a button that changed by mistake fails the comparison too. For a move click the event
 * handler runs first, then the data set moves, and the link turns the new position into enabled or
 * disabled buttons.
 */
#include "controls/navigator/ql7_Navigator.h"

#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include "base/core/Exceptions.h"
#include "base/db/FbDataSet.h"
#include "base/db/kqv_MemData.h"

#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace quendrel::controls {

using base::TDataSet;
using base::TDataSetState;
using base::TkqvMemTable;
using B = TqlxNavigateBtn;

// The order matters: it matches the names in PrintTo, and the layout tests collect button
// positions in this sequence. It stands outside the unnamed namespace together with PrintTo, which
// googletest finds by the namespace of its argument type.
constexpr B AllButtons[] = {B::nbFirst, B::nbPrior, B::nbNext,   B::nbLast,   B::nbInsert,
                            B::nbDelete, B::nbEdit, B::nbPost, B::nbCancel, B::nbRefresh};

// Failures show the members by name and the stored number.
void PrintTo(TqlxButtonSet set, std::ostream* os) {
  // Indexed by int(b), so the names must keep the order of the enumerators. The set 527, for
  // example, prints as {First,Prior,Next,Last,Refresh} (527).
  static const char* const names[] = {"First", "Prior", "Next", "Last", "Insert",
                                      "Delete", "Edit", "Post", "Cancel", "Refresh"};
  *os << "{";
  // Empty before the first member and a comma from then on, so the list has no leading or trailing
  // comma.
  const char* separator = "";
  for (B b : AllButtons)
    if (set.Contains(b)) {
      *os << separator << names[int(b)];
      separator = ",";
    }
  *os << "} (" << set.Bits() << ")";
}

namespace {

// Collects the buttons that are not hidden themselves. isHidden() is asked per button, because
// isVisible() would also be false whenever the navigator or one of its parents is not on screen.
TqlxButtonSet Shown(const TqlxNavigatorX& nav) {
  TqlxButtonSet set;
  for (B b : AllButtons)
    if (!nav.Button(b)->isHidden())
      set = set + TqlxButtonSet{b};
  return set;
}

// Ignores visibility: a hidden button that is enabled is in the result. Expected sets can
// therefore contain nbEdit even where the navigator shows only the set 959, which lacks it.
TqlxButtonSet Enabled(const TqlxNavigatorX& nav) {
  TqlxButtonSet set;
  for (B b : AllButtons)
    if (nav.Button(b)->isEnabled())
      set = set + TqlxButtonSet{b};
  return set;
}

// What is enabled on a row with neighbours on both sides while nothing is being edited: all ten
// buttons but Post and Cancel.
constexpr TqlxButtonSet BrowseButtons =
    NavMoveButtons + TqlxButtonSet{B::nbInsert, B::nbDelete, B::nbEdit, B::nbRefresh};
// The same without the four moves, as expected when the data set is at its beginning and its end
// at once, which is the case for an open, empty table.
constexpr TqlxButtonSet RowButtons = TqlxButtonSet{B::nbInsert, B::nbDelete, B::nbEdit, B::nbRefresh};

// A memory table with a counter of the connections that listen to it.
class ZaehlendeTabelle : public TkqvMemTable {
public:
  ZaehlendeTabelle() { AddField(QStringLiteral("ID"), base::ftInteger); }
  // QObject::receivers() is protected, which is why the count needs a subclass. Signals are looked
  // up by their text, so the signatures here must match the declarations, including the namespace
  // of the argument; a signature that is not found adds 0 instead of failing to compile.
  int Hoerer() const {
    return receivers(SIGNAL(stateChanged(quendrel::base::TDataSetState))) +
           receivers(SIGNAL(scrolled())) + receivers(SIGNAL(dataChanged())) +
           receivers(SIGNAL(destroyed(QObject*)));
  }
  // Needs an open table. Stores the IDs 1 to anzahl and returns to the first row, since appending
  // leaves the cursor on the row stored last. With 0 no row is added and only First() runs.
  void Fuellen(int anzahl) {
    for (int id = 1; id <= anzahl; ++id) {
      Append();
      FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
      Post();
    }
    First();
  }
};

TEST(TqlxButtonSetTest, StoredNumbersAndSetArithmetic) {
  struct Fall {
    const char* name;
    TqlxButtonSet set;
    std::uint16_t bits;
  };
  // The numbers are bit masks: the four moves make 15 and Refresh is 512, together 527. The
  // editing group is 496, so 527 + 496 gives 1023. 959 is 1023 without the 64 of nbEdit, which is
  // why its intersection with the editing group is 432 and not 496. Taking 496 away from 959 still
  // gives 527, because removing an absent member changes nothing.
  const Fall faelle[] = {
      {"browsing", NavBrowseButtons, 527},
      {"browsing with editing", NavBrowseEditButtons, 959},
      {"all ten", NavAllButtons, 1023},
      {"editing added to browsing", NavBrowseButtons + NavEditButtons, 1023},
      {"moves taken from all", NavAllButtons - NavMoveButtons, 1008},
      {"edit buttons of 959", NavBrowseEditButtons * NavEditButtons, 432},
      {"editing taken from 959", NavBrowseEditButtons - NavEditButtons, 527},
      {"refresh taken from 527", NavBrowseButtons - NavRefreshButton, 15},
      {"bits above the ten buttons", TqlxButtonSet::FromBits(0xFFFF), 1023},
      {"empty", TqlxButtonSet(), 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.bits, f.set.Bits());
    // Checks the way back as well: a set rebuilt from its stored number must equal the one built
    // from members.
    EXPECT_EQ(f.set, TqlxButtonSet::FromBits(f.bits));
  }
  EXPECT_TRUE(NavBrowseEditButtons.Contains(B::nbPost));
  EXPECT_FALSE(NavBrowseEditButtons.Contains(B::nbEdit));
}

TEST(TqlxNavigatorXTest, ANewNavigatorShowsAllTenButtonsInOneRowButReads527) {
  TqlxNavigatorX nav;
  nav.show();
  EXPECT_EQ(NavAllButtons, Shown(nav));
  // The set that is read and the buttons on screen differ until a visibility setter runs. The
  // table in the next test starts with this case: switching editing off on a new navigator hides
  // the five editing buttons, after which both sides agree on 527.
  EXPECT_EQ(NavBrowseButtons, nav.VisibleButtons());
  EXPECT_TRUE(nav.EditButtonsVisible());
  EXPECT_EQ(QSize(240, 24), nav.size());
  // Creation order is screen order; new to cancel belong to row 2.
  const B screenOrder[] = {B::nbFirst, B::nbPrior, B::nbNext,   B::nbLast,   B::nbInsert,
                           B::nbDelete, B::nbEdit, B::nbPost, B::nbCancel, B::nbRefresh};
  for (int i = 0; i < 10; ++i) {
    QToolButton* button = nav.Button(screenOrder[i]);
    SCOPED_TRACE(button->toolTip().toStdString());
    EXPECT_EQ(QRect(24 * i, 0, 24, 24), button->geometry());
    // The tag is the button's row in the two-row layout. It is set even though this navigator
    // still shows everything in a single row.
    EXPECT_EQ(NavEditButtons.Contains(screenOrder[i]) ? 2 : 1, Tag(button));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(Qt::NoFocus, button->focusPolicy());
  }
}

// Each property changes just its own group and keeps the other buttons. Switching editing on adds
// the whole group, so 527 becomes 1023 and not 959; a set without nbEdit cannot be restored by
// turning the property off and on again.
TEST(TqlxNavigatorXTest, VisibilityPropertiesAddToOrTakeFromTheSet) {
  enum class Prop { Edit, Move, Refresh };
  struct Fall {
    const char* name;
    std::function<void(TqlxNavigatorX&)> vorher;
    Prop prop;
    bool value;
    std::uint16_t bits;
  };
  // The returned function holds its own copy of bits, because it is called long after this lambda
  // has returned.
  const auto set = [](std::uint16_t bits) {
    return [bits](TqlxNavigatorX& nav) { nav.SetVisibleButtons(TqlxButtonSet::FromBits(bits)); };
  };
  const auto nichts = [](TqlxNavigatorX&) {};
  const Fall faelle[] = {
      {"edit off on a new navigator", nichts, Prop::Edit, false, 527},
      {"edit off on 527", set(527), Prop::Edit, false, 527},
      {"edit on on 527", set(527), Prop::Edit, true, 1023},
      {"edit off on 959", set(959), Prop::Edit, false, 527},
      {"moves off on 1023", set(1023), Prop::Move, false, 1008},
      {"moves on on 1008", set(1008), Prop::Move, true, 1023},
      {"refresh off on 527", set(527), Prop::Refresh, false, 15},
      {"refresh on on 15", set(15), Prop::Refresh, true, 527},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TqlxNavigatorX nav;
    nav.show();
    f.vorher(nav);
    switch (f.prop) {
    case Prop::Edit: nav.SetEditButtonsVisible(f.value); break;
    case Prop::Move: nav.SetMoveButtonsVisible(f.value); break;
    case Prop::Refresh: nav.SetRefreshButtonVisible(f.value); break;
    }
    EXPECT_EQ(TqlxButtonSet::FromBits(f.bits), nav.VisibleButtons());
    // The property and the widgets are compared separately, so a setter that updates the stored
    // set but forgets the buttons is caught.
    EXPECT_EQ(TqlxButtonSet::FromBits(f.bits), Shown(nav));
  }
}

TEST(TqlxNavigatorXTest, OneOrTwoRowsSizeThePanelToTheWiderRow) {
  struct Fall {
    const char* name;
    bool einzeilig;
    TqlxButtonSet set;
    QSize size;
    std::vector<QPoint> positions; // of the shown buttons in screen order
  };
  // Buttons are 24 x 24 and close up over hidden ones. With two rows and all buttons, row 1 holds
  // the moves and Refresh and row 2 the five editing buttons, giving 120 x 48. With 959, row 2 has
  // four buttons (96 wide), so row 1 sets the width of 120. If row 2 has no visible button the
  // height drops to 24. Refresh comes last in each list that has it, though in two rows it sits at
  // the end of row 1.
  const Fall faelle[] = {
      {"one row, all", true, NavAllButtons, {240, 24},
       {{0, 0}, {24, 0}, {48, 0}, {72, 0}, {96, 0}, {120, 0}, {144, 0}, {168, 0}, {192, 0}, {216, 0}}},
      {"two rows, all", false, NavAllButtons, {120, 48},
       {{0, 0}, {24, 0}, {48, 0}, {72, 0}, {0, 24}, {24, 24}, {48, 24}, {72, 24}, {96, 24}, {96, 0}}},
      {"two rows, 959", false, NavBrowseEditButtons, {120, 48},
       {{0, 0}, {24, 0}, {48, 0}, {72, 0}, {0, 24}, {24, 24}, {48, 24}, {72, 24}, {96, 0}}},
      {"two rows, nothing in row 2", false, NavBrowseButtons, {120, 24},
       {{0, 0}, {24, 0}, {48, 0}, {72, 0}, {96, 0}}},
      {"two rows, row 2 wider", false, TqlxButtonSet{B::nbFirst} + NavEditButtons, {120, 48},
       {{0, 0}, {0, 24}, {24, 24}, {48, 24}, {72, 24}, {96, 24}}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TqlxNavigatorX nav;
    nav.show();
    nav.SetEinzeilig(f.einzeilig);
    nav.SetVisibleButtons(f.set);
    EXPECT_EQ(f.size, nav.size());
    std::vector<QPoint> positions;
    for (B b : AllButtons)
      if (!nav.Button(b)->isHidden())
        positions.push_back(nav.Button(b)->pos());
    EXPECT_EQ(f.positions, positions);
  }
}

TEST(TqlxNavigatorPanelTest, LayoutWaitsForThePanelToBePolished) {
  TqlxNavigatorX nav;
  // Setting the buttons before polishing must not lay anything out, so the size hint stays 0 x 0.
  // Polishing then catches up: five buttons of 24 make 120 x 24.
  nav.SetVisibleButtons(NavBrowseButtons);
  EXPECT_EQ(QSize(0, 0), nav.sizeHint());
  nav.ensurePolished();
  EXPECT_EQ(QSize(120, 24), nav.sizeHint());
  EXPECT_EQ(QSize(120, 24), nav.size());
}

// Each alignment moves the panel along one axis and leaves the other coordinate alone. For a panel
// of 120 x 24, right means x = 400 - 120 = 280, then 380 once the parent is 500 wide. Bottom gives
// y = 200 - 24 = 176 and keeps x = 380, left sets x to 0 and keeps y = 176, and top brings y back
// to 0.
TEST(TqlxNavigatorPanelTest, PlacesItselfInItsParentByButtonAlignAndFollowsTheParentsSize) {
  using A = TqlxNavigatorPanel::TAlign;
  QWidget parent;
  parent.resize(400, 200);
  auto* nav = new TqlxNavigatorX(&parent);
  nav->SetVisibleButtons(NavBrowseButtons);
  parent.show();
  EXPECT_EQ(QRect(280, 0, 120, 24), nav->geometry());  // right by default
  parent.resize(500, 200);
  EXPECT_EQ(QPoint(380, 0), nav->pos());
  nav->SetButtonAlign(A::alBottom);
  EXPECT_EQ(QPoint(380, 176), nav->pos());
  nav->SetButtonAlign(A::alLeft);
  EXPECT_EQ(QPoint(0, 176), nav->pos());
  nav->SetButtonAlign(A::alTop);
  EXPECT_EQ(QPoint(0, 0), nav->pos());
}

TEST(TqlxNavigatorPanelTest, InALayoutItKeepsItsSizeAndLeavesThePositionToTheLayout) {
  QWidget parent;
  auto* layout = new QHBoxLayout(&parent);
  layout->setContentsMargins(5, 5, 5, 5);
  auto* nav = new TqlxNavigatorX(&parent);
  layout->addWidget(nav);
  layout->addStretch();
  nav->SetVisibleButtons(NavBrowseButtons);
  parent.resize(400, 100);
  parent.show();
  // The layout reacts to posted events, so they have to be processed before positions and sizes
  // are read. The same holds after the button set changes below.
  QApplication::processEvents();
  EXPECT_EQ(QSize(120, 24), nav->size());
  // The 5 is the layout's left margin. Without a layout the panel would move itself to the right
  // edge of its parent, so this value shows that it leaves the position alone.
  EXPECT_EQ(5, nav->x());
  nav->SetVisibleButtons(NavBrowseEditButtons);
  QApplication::processEvents();
  // 959 has nine buttons in one row, hence 9 * 24 = 216.
  EXPECT_EQ(QSize(216, 24), nav->size());
  EXPECT_EQ(5, nav->x());
}

TEST(TqlxNavigatorPanelTest, FlatAndButtonEnabledReachEveryButtonAndHandlersGetTheirButton) {
  TqlxNavigatorPanel panel;
  // Set before any button exists, so it has to reach buttons created later; the calls to SetFlat
  // and SetButtonEnabled further down have to reach existing ones.
  panel.SetFlat(true);
  QObject* sender = nullptr;
  QToolButton* a = panel.SpeedButtonInit(QStringLiteral("A"), QStringLiteral("QLX_FIRST"),
                                         [&](QObject* s) { sender = s; }, 1);
  // A glyph name without a picture still yields a working button, only with a null icon. The
  // missing handler is deliberate as well and is clicked below.
  QToolButton* b = panel.SpeedButtonInit(QStringLiteral("B"), QStringLiteral("kein Bild"), nullptr, 2);
  panel.show();
  EXPECT_TRUE(a->autoRaise());
  EXPECT_TRUE(b->autoRaise());
  EXPECT_TRUE(b->icon().isNull());
  EXPECT_EQ(QSize(48, 24), panel.size());
  QTest::mouseClick(a, Qt::LeftButton);
  EXPECT_EQ(a, sender);
  QTest::mouseClick(b, Qt::LeftButton);  // no handler: nothing happens
  panel.SetFlat(false);
  panel.SetButtonEnabled(false);
  EXPECT_FALSE(a->autoRaise());
  EXPECT_FALSE(a->isEnabled());
  EXPECT_FALSE(b->isEnabled());
  // Cleared because the earlier click left button a here; otherwise the final check could not tell
  // a swallowed click from a delivered one.
  sender = nullptr;
  QTest::mouseClick(a, Qt::LeftButton);
  EXPECT_EQ(nullptr, sender);
}

TEST(NavigatorGlyphTest, EachGlyphHasANormalAndAGreyDisabledPicture) {
  struct Fall {
    const char* name;
    int width;
  };
  const Fall faelle[] = {{"QLX_FIRST", 14},  {"QLX_PRIOR", 10}, {"QLX_NEXT", 10},  {"QLX_LAST", 14},
                         {"QLX_INSERT", 14}, {"QLX_DELETE", 14}, {"QLX_EDIT", 14}, {"QLX_POST", 14},
                         {"QLX_CANCEL", 14}, {"QLX_REFRESH", 14}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const QIcon icon = NavigatorGlyph(QLatin1String(f.name));
    // QIcon does not enlarge a pixmap beyond its source, so asking for 14 x 13 returns the 10
    // pixel wide glyphs at their own width and one request suits both widths.
    const QImage normal = icon.pixmap(QSize(14, 13), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(14, 13), QIcon::Disabled).toImage();
    EXPECT_EQ(QSize(f.width, 13), normal.size());
    EXPECT_EQ(QSize(f.width, 13), disabled.size());
    EXPECT_NE(normal, disabled);
    int painted = 0;
    for (int y = 0; y < disabled.height(); ++y)
      for (int x = 0; x < disabled.width(); ++x) {
        const QColor c = disabled.pixelColor(x, y);
        // Fully transparent pixels have no visible colour, so only painted ones must be grey,
        // which means equal red, green and blue.
        if (c.alpha() == 0)
          continue;
        ++painted;
        EXPECT_EQ(c.red(), c.green());
        EXPECT_EQ(c.green(), c.blue());
      }
    // Without a minimum of painted pixels an entirely transparent picture would pass the grey
    // check, as no pixel would ever be compared.
    EXPECT_GT(painted, 8);
  }
  EXPECT_TRUE(NavigatorGlyph(QStringLiteral("QLX_UNBEKANNT")).isNull());
}

// ---- enabling by the data set's state ----

TEST(TqlxNavigatorTest, ButtonsFollowTheStateOfTheLinkedDataSet) {
  struct Fall {
    const char* name;
    bool verbinden;
    int zeilen;  // -1: the table stays closed
    std::function<void(TDataSet&)> aktion;
    TqlxButtonSet erwartet;
  };
  const auto nichts = [](TDataSet&) {};
  const TqlxButtonSet editing{B::nbPost, B::nbCancel};
  // The beginning and the end each switch off their two moves, so an empty table loses all four
  // but keeps the row buttons, Delete and Edit included. While editing or inserting, only Post and
  // Cancel remain and even Refresh is off. Without an open, linked data set only Refresh stays
  // enabled; the first row uses a filled, open table that is merely not linked.
  const Fall faelle[] = {
      {"no data set", false, 3, nichts, NavRefreshButton},
      {"data set inactive", true, -1, nichts, NavRefreshButton},
      {"open and empty: at beginning and end", true, 0, nichts, RowButtons},
      {"first row", true, 3, [](TDataSet& ds) { ds.First(); }, BrowseButtons - TqlxButtonSet{B::nbFirst, B::nbPrior}},
      {"middle row", true, 3, [](TDataSet& ds) { ds.Next(); }, BrowseButtons},
      {"last row", true, 3, [](TDataSet& ds) { ds.Last(); }, BrowseButtons - TqlxButtonSet{B::nbNext, B::nbLast}},
      {"edit", true, 3, [](TDataSet& ds) { ds.Edit(); }, editing},
      {"insert", true, 3, [](TDataSet& ds) { ds.Insert(); }, editing},
      {"insert into the empty set", true, 0, [](TDataSet& ds) { ds.Append(); }, editing},
      {"edit cancelled", true, 3, [](TDataSet& ds) { ds.Next(); ds.Edit(); ds.Cancel(); }, BrowseButtons},
      {"closed while linked", true, 3, [](TDataSet& ds) { ds.Close(); }, NavRefreshButton},
      {"opened while linked", true, -1, [](TDataSet& ds) { ds.Open(); }, RowButtons},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    ZaehlendeTabelle ds;
    // With 0 rows the table is opened but left empty, and with -1 it is not opened at all, so the
    // action can open it while it is linked.
    if (f.zeilen >= 0) {
      ds.Open();
      ds.Fuellen(f.zeilen);
    }
    TqlxNavigator nav;
    nav.SetEditButtonsVisible(true);
    nav.show();
    if (f.verbinden)
      nav.SetDataSource(&ds);
    // Runs after linking, so its changes must reach the buttons through the link. Rows whose
    // action does nothing test the state that is picked up at the moment of linking.
    f.aktion(ds);
    EXPECT_EQ(f.erwartet, Enabled(nav));
  }
}

TEST(TqlxNavigatorTest, OnAnEmptyOpenTableTheMovesAreOffAndNewStartsAnInsertThroughItsEvent) {
  test::RecordingUi ui;
  ZaehlendeTabelle ds;
  ds.Open();
  TqlxNavigator nav;
  nav.SetVisibleButtons(NavBrowseEditButtons);
  nav.SetDataSource(&ds);
  nav.show();
  int bewegt = 0;
  // One counter for all four moves: it must stay 0, because a disabled button raises no event and
  // nothing else here would notice a stray one.
  nav.OnFirstClick = nav.OnPriorClick = nav.OnNextClick = nav.OnLastClick = [&](QObject*) { ++bewegt; };
  nav.OnNewClick = [&](QObject*) { ds.Append(); };
  nav.OnCancelClick = [&](QObject*) { ds.Cancel(); };
  for (B b : {B::nbFirst, B::nbPrior, B::nbNext, B::nbLast})
    QTest::mouseClick(nav.Button(b), Qt::LeftButton);
  EXPECT_EQ(0, bewegt);
  EXPECT_EQ(RowButtons, Enabled(nav));

  QTest::mouseClick(nav.ButtonNew(), Qt::LeftButton);
  EXPECT_EQ(TDataSetState::dsInsert, ds.State());
  // The handler only appended to the data set; the buttons followed because the navigator listens
  // to its state.
  EXPECT_EQ((TqlxButtonSet{B::nbPost, B::nbCancel}), Enabled(nav));
  QTest::mouseClick(nav.ButtonCancel(), Qt::LeftButton);
  EXPECT_EQ(TDataSetState::dsBrowse, ds.State());
  // Cancelling the insert drops the new row, so the table is empty again and the moves stay off.
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(RowButtons, Enabled(nav));
  EXPECT_TRUE(ui.boxes.empty());
}

// ---- the link's lifetime ----

TEST(TqlxNavigatorTest, TheLinkListensOnceAndOnlyToTheCurrentDataSet) {
  ZaehlendeTabelle a;
  ZaehlendeTabelle b;
  // The count before linking is the baseline, so listeners the table may already have do not
  // disturb the comparison.
  const int ohne = a.Hoerer();
  TqlxNavigator nav;
  nav.SetDataSource(&a);
  const int mit = a.Hoerer();
  EXPECT_GT(mit, ohne);
  // Linking the same data set again must not add a second set of connections, or each change would
  // be handled twice.
  nav.SetDataSource(&a);
  EXPECT_EQ(mit, a.Hoerer());
  nav.SetDataSource(&b);
  EXPECT_EQ(ohne, a.Hoerer());
  EXPECT_EQ(mit, b.Hoerer());
  a.Open();  // no longer linked: the buttons stay as for the closed b
  EXPECT_EQ(NavRefreshButton, Enabled(nav));
  nav.SetDataSource(nullptr);
  EXPECT_EQ(ohne, b.Hoerer());
  EXPECT_EQ(nullptr, nav.DataSource());
}

TEST(TqlxNavigatorTest, ADestroyedNavigatorLeavesNoListenerBehind) {
  ZaehlendeTabelle ds;
  const int ohne = ds.Hoerer();
  {
    TqlxNavigator nav;
    nav.SetDataSource(&ds);
  }
  EXPECT_EQ(ohne, ds.Hoerer());
  ds.Open();  // would reach the dead navigator if a connection were left
  ds.Fuellen(2);
  ds.Close();
}

TEST(TqlxNavigatorTest, ADestroyedDataSetLeavesTheNavigatorWithoutOne) {
  TqlxNavigator nav;
  nav.show();
  {
    ZaehlendeTabelle ds;
    ds.Open();
    ds.Fuellen(2);
    nav.SetDataSource(&ds);
    EXPECT_EQ((BrowseButtons - TqlxButtonSet{B::nbFirst, B::nbPrior}), Enabled(nav));
  }
  EXPECT_EQ(nullptr, nav.DataSource());
  EXPECT_EQ(NavRefreshButton, Enabled(nav));
  // Refresh is the one button still enabled, so this click really goes through the navigator with
  // no data set and no handler. The test passes if it does so without touching the destroyed
  // table.
  QTest::mouseClick(nav.ButtonRefresh(), Qt::LeftButton);
}

// ---- clicks on a real data set ----

class TqlxNavigatorDbTest : public ::testing::Test {
protected:
  // Leaves each test on row 1 of three rows, with the beginning known and the end not yet found.
  // Ordering by ID makes the ID equal to the position, so id() tells where the cursor stands. The
  // SQL for inserting is needed only by the test that stores row 4.
  void SetUp() override {
    db.Exec("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    db.Exec("INSERT INTO R VALUES (1, 'Meier')");
    db.Exec("INSERT INTO R VALUES (2, 'Schulze')");
    db.Exec("INSERT INTO R VALUES (3, 'Schmidt')");
    ds.SetConnection(&db.connection());
    ds.SetTransaction(&db.transaction());
    ds.SelectSQL = "SELECT ID, NAME FROM R ORDER BY ID";
    ds.InsertSQL = "INSERT INTO R (ID, NAME) VALUES (:ID, :NAME)";
    ds.Open();
    nav.SetVisibleButtons(NavBrowseEditButtons);
    nav.SetDataSource(&ds);
    nav.show();
  }
  void click(B b) { QTest::mouseClick(nav.Button(b), Qt::LeftButton); }
  int id() const { return ds.FieldByName("ID")->AsInteger(); }

  // Members are destroyed in reverse order: the navigator goes before the data set it is linked
  // to, and the data set before the database whose connection and transaction it was given. Keep
  // this order when adding members.
  test::RecordingUi ui;
  test::TempDatabase db;
  base::FbDataSet ds;
  TqlxNavigator nav;
};

TEST_F(TqlxNavigatorDbTest, MoveClicksMoveTheDataSetAndTheButtonsFollow) {
  struct Schritt {
    B knopf;
    int id;                    // current row after the click
    TqlxButtonSet bewegungen;  // move buttons enabled after the click
  };
  const TqlxButtonSet vorwaerts{B::nbNext, B::nbLast};
  const TqlxButtonSet zurueck{B::nbFirst, B::nbPrior};
  // Arriving on an outer row is not the same as knowing it is the last one. Two Next clicks from
  // row 1 reach row 3 with all moves still enabled; only the third, which finds no further row,
  // disables Next and Last. First and Last go straight to a known end and switch off their side at
  // once.
  const Schritt schritte[] = {
      {B::nbNext, 2, NavMoveButtons},
      {B::nbNext, 3, NavMoveButtons},  // on the last row, not yet at its end
      {B::nbNext, 3, zurueck},         // a Next at the end finds the end
      {B::nbFirst, 1, vorwaerts},
      {B::nbPrior, 1, vorwaerts},      // disabled: the click does nothing
      {B::nbLast, 3, zurueck},
      {B::nbLast, 3, zurueck},         // disabled
      {B::nbPrior, 2, NavMoveButtons},
      {B::nbPrior, 1, NavMoveButtons},
      {B::nbPrior, 1, vorwaerts},      // a Prior at the beginning finds the beginning
  };
  ASSERT_EQ(vorwaerts, Enabled(nav) * NavMoveButtons);
  int nr = 0;
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(++nr);
    click(s.knopf);
    EXPECT_EQ(s.id, id());
    // Intersecting with the moves leaves the row buttons out of the comparison, so the table lists
    // only what a move can change.
    EXPECT_EQ(s.bewegungen, Enabled(nav) * NavMoveButtons);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(TqlxNavigatorDbTest, TheEventBeforeAMoveSeesTheOldRowAndCanVetoTheMove) {
  int gesehen = 0;
  QObject* sender = nullptr;
  nav.OnNextClick = [&](QObject* s) {
    gesehen = id();
    sender = s;
  };
  click(B::nbNext);
  // The handler saw row 1 although the click ends on row 2, so the event comes before the move.
  EXPECT_EQ(1, gesehen);
  EXPECT_EQ(nav.ButtonNext(), sender);
  EXPECT_EQ(2, id());

  // The silent abort vetoes quietly; any other error is shown, and neither moves.
  nav.OnLastClick = [](QObject*) { base::Abort(); };
  click(B::nbLast);
  EXPECT_EQ(2, id());
  EXPECT_TRUE(ui.boxes.empty());
  nav.OnFirstClick = [](QObject*) { throw base::EDatabaseError(QStringLiteral("Nicht jetzt")); };
  click(B::nbFirst);
  EXPECT_EQ(2, id());
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Nicht jetzt"), ui.lastText());

  // With the handler removed the same click moves again, so the failure before it left nothing
  // blocked.
  nav.OnFirstClick = nullptr;
  click(B::nbFirst);
  EXPECT_EQ(1, id());

  // The event may move the data set itself; the navigator's move follows from there.
  nav.OnNextClick = [&](QObject*) { ds.Last(); };
  // Starts on row 1. The handler jumps to row 3 and the navigator's own Next finds no row after
  // it, so the cursor stays there with First and Prior enabled. Had the click moved from the old
  // row, it would have ended on row 2.
  click(B::nbNext);
  EXPECT_EQ(3, id());
  EXPECT_EQ((TqlxButtonSet{B::nbFirst, B::nbPrior}), Enabled(nav) * NavMoveButtons);
}

TEST_F(TqlxNavigatorDbTest, EditButtonsOnlyRaiseTheirEventsAndTheOwnerDoesTheWork) {
  QStringList gerufen;
  // Builds a handler that notes its name and checks that the data set is still browsing when the
  // event arrives, meaning the navigator has not started an edit itself. The name is copied, as
  // the parameter is gone by the time of the click, while gerufen is a reference to the test's
  // list.
  const auto merken = [&](const char* name) {
    return [&gerufen, name, this](QObject* s) {
      gerufen << QLatin1String(name);
      EXPECT_EQ(TDataSetState::dsBrowse, ds.State());
      EXPECT_NE(nullptr, qobject_cast<QToolButton*>(s));
    };
  };
  nav.OnEditClick = merken("Edit");
  nav.OnDelClick = merken("Del");
  nav.OnRefreshClick = merken("Refresh");
  // Moves off the first row so that the later check for row 2 shows that none of the three clicks
  // shifted the cursor.
  click(B::nbNext);
  // nbEdit is not in the set 959, so this button is hidden. QTest sends the click straight to the
  // widget, and the button is enabled, so its event is raised all the same.
  click(B::nbEdit);
  click(B::nbDelete);
  click(B::nbRefresh);
  EXPECT_EQ(QStringList({"Edit", "Del", "Refresh"}), gerufen);
  EXPECT_EQ(TDataSetState::dsBrowse, ds.State());
  EXPECT_EQ(3, ds.RecordCount());
  EXPECT_EQ(2, id());

  // New and Post with handlers that insert and store a row: the buttons switch with the state.
  nav.OnNewClick = [&](QObject*) {
    ds.Append();
    ds.FieldByName("ID")->SetAsInteger(4);
    ds.FieldByName("NAME")->SetAsString(QStringLiteral("Schneider"));
  };
  nav.OnPostClick = [&](QObject*) { ds.Post(); };
  click(B::nbInsert);
  EXPECT_EQ((TqlxButtonSet{B::nbPost, B::nbCancel}), Enabled(nav));
  // The state check after this click shows that the pending row was neither stored nor dropped by
  // a move.
  click(B::nbNext);  // disabled while inserting
  EXPECT_EQ(TDataSetState::dsInsert, ds.State());
  click(B::nbPost);
  EXPECT_EQ(TDataSetState::dsBrowse, ds.State());
  // Both directions are enabled after storing: the new row has become the current one without the
  // data set having run into its end.
  EXPECT_EQ(BrowseButtons, Enabled(nav));
  db.transaction().Commit();
  EXPECT_EQ(QStringLiteral("Schneider"), db.Value("SELECT NAME FROM R WHERE ID = 4"));
  EXPECT_EQ(NavRefreshButton, Enabled(nav));  // the commit closed the data set
  EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
} // namespace quendrel::controls
