/*
 * Exercises a grid design helper on a three-row in-memory table: footer summaries chosen from a
 * popup menu, their storage as XML, column widths, option sets and filters. A menu choice changes
 * the view's footer and group summaries and sends the layout out as a message; reading sends a
 * message too and applies whatever XML comes back. Store plays the other end of that exchange, so
 * a test about stored layouts must create one before it clicks or reads. The fixture gives each
 * test its own table, view and helper.
 */
#include "controls/grid/kqvcxGridEditor.h"

#include "base/core/Exceptions.h"
#include "base/db/kqv_MemData.h"
#include "base/xml/kqv_XMLFile.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
const char* kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const char* kGuid = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";

// Keeps the last written layout and answers reads with the stored one.
struct Store {
  // The handler keeps this pointer, so a Store has to stay where it was constructed for as long as
  // it is subscribed.
  Store() {
    id = TFooterXMLMessages::Subscribe([this](QObject*, TFooterXMLMessageRec& m) {
      ++messages;
      // Lesen marks a read request. With nothing stored the message's XML stays untouched, yet the
      // message is still counted.
      if (m.Lesen) {
        if (!footer.isEmpty())
          m.XML->LoadFromString(footer);
      } else {
        QStringList l;
        m.XML->SaveToStrings(l);
        footer = l.join(QLatin1Char('\n'));
      }
    });
  }
  // Without this, the next message would call a handler whose Store is gone, in whichever later
  // test sends it.
  ~Store() { TFooterXMLMessages::Unsubscribe(id); }
  int id;
  int messages = 0;
  QString footer;
};

// BETRAG float, DATUM date-time, NAME string, TEXT integer with its own display text.
class HelperTest : public ::testing::Test {
protected:
  void SetUp() override {
    t.AddField(QStringLiteral("BETRAG"), base::ftFloat);
    t.AddField(QStringLiteral("DATUM"), base::ftDateTime);
    t.AddField(QStringLiteral("NAME"), base::ftString, 20);
    // The handler returns an empty text; its presence is what matters. CODE is an integer, but the
    // menu test expects it to offer the count alone, like a string.
    t.AddField(QStringLiteral("CODE"), base::ftInteger)->OnGetText = [](const base::TField&) { return QString(); };
    t.Open();
    // BETRAG becomes 1000.25, 2000.5 and 3000.75, which add up to 6001.5, the sum checked later
    // through its display text.
    for (int i = 1; i <= 3; ++i) {
      t.Append();
      t.FieldByName(QStringLiteral("BETRAG"))->SetAsFloat(i * 1000.25);
      t.FieldByName(QStringLiteral("DATUM"))->SetAsFloat(45000 + i);
      t.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("n%1").arg(i));
      t.FieldByName(QStringLiteral("CODE"))->SetAsInteger(i);
      t.Post();
    }
    gv.SetDataSet(&t);
    // Columns are made from the open data set in field order, which is why the tests can address
    // BETRAG, DATUM, NAME and CODE as columns 0 to 3.
    gv.CreateAllItems();
    helper.GUID = U(kGuid);
    helper.SetView(&gv);
  }
  // Finds the menu entry by the kind stored in its data, independent of caption and order. The
  // callers use the result unchecked, so the kind must be one the menu holds.
  QAction* entry(TcxSummaryKind k) {
    for (QAction* a : helper.FooterPopUp()->actions())
      if (a->data().toInt() == int(k))
        return a;
    return nullptr;
  }
  void openMenuOn(int column) {
    helper.SetFooterEdit(true);
    gv.OptionsView.Footer = true;
    gv.OptionsChanged();
    QWidget* footer = gv.FooterWidget();
    // The header position counts from the viewport's left edge, while the footer's y is relative
    // to the view. Adding the viewport's x brings both into view coordinates, and half the width
    // lands in the middle of the column.
    const int x = gv.columnViewportPosition(column) + gv.columnWidth(column) / 2 + gv.viewport()->x();
    helper.FooterMouseDown(QPoint(x, footer->y() + 2), true);
    // The mouse press picks the column and this call prepares the entries for it, so the two must
    // run in this order.
    helper.FooterPopUpShow();
  }
  void click(TcxSummaryKind k) {
    QAction* a = entry(k);
    // Qt flips a checkable action before it reports the trigger. The handler is called directly
    // here, so the flip is done by hand first; a second click on the same kind would uncheck it.
    a->setChecked(!a->isChecked());
    helper.FooterPopUpClick(a);
  }
  // Members are destroyed in reverse order: the helper goes before the view it is attached to, and
  // the view before its table.
  base::TkqvMemTable t;
  TcxGridDBTableView gv;
  TcxGridDesignHelper helper;
};

TEST_F(HelperTest, MenuCaptionsInOrder) {
  openMenuOn(0);
  QStringList captions;
  for (QAction* a : helper.FooterPopUp()->actions())
    captions << a->text();
  EXPECT_EQ(QStringList({U("Anzahl ( Anzahl )"), U("Summe ( ∑ )"), U("Durchschnitt ( ∅ )"), U("Minimum ( ⇓ )"),
                         U("Maximum ( ⇑ )")}),
            captions);
  EXPECT_EQ(U("_FooterPopUp"), helper.FooterPopUp()->objectName());
}

TEST_F(HelperTest, MenuEnablingPerFieldType) {
  struct Case { int column; bool count, sum, avg, min, max; };
  const Case cases[] = {
      {0, true, true, true, true, true},     // numeric
      {1, true, false, false, true, true},   // date-time
      {2, true, false, false, false, false}, // string
      {3, true, false, false, false, false}, // own display text
  };
  // One helper and one menu serve all four columns, so an enabled state left over from the
  // previous column would fail the next case.
  for (const Case& c : cases) {
    openMenuOn(c.column);
    ASSERT_EQ(gv.Columns(c.column), helper.FooterPopUpColumn());
    EXPECT_EQ(c.count, entry(TcxSummaryKind::Count)->isEnabled()) << c.column;
    EXPECT_EQ(c.sum, entry(TcxSummaryKind::Sum)->isEnabled()) << c.column;
    EXPECT_EQ(c.avg, entry(TcxSummaryKind::Average)->isEnabled()) << c.column;
    EXPECT_EQ(c.min, entry(TcxSummaryKind::Min)->isEnabled()) << c.column;
    EXPECT_EQ(c.max, entry(TcxSummaryKind::Max)->isEnabled()) << c.column;
  }
}

TEST_F(HelperTest, SummaryFormats) {
  struct Case { int column; TcxSummaryKind kind; const char* format; };
  // Numeric columns get the symbol plus a number pattern, dates the symbol and a blank. A sum over
  // dates has no format, matching its disabled menu entry, and the count is the same for both
  // types.
  const Case cases[] = {
      {0, TcxSummaryKind::Sum, "∑ 0,.##"},     {0, TcxSummaryKind::Count, ",0"},
      {0, TcxSummaryKind::Min, "⇓ 0,.##"},     {0, TcxSummaryKind::Average, "∅ 0,.##"},
      {1, TcxSummaryKind::Min, "⇓ "},          {1, TcxSummaryKind::Max, "⇑ "},
      {1, TcxSummaryKind::Sum, ""},            {1, TcxSummaryKind::Count, ",0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(U(c.format), TcxGridDesignHelper::SummaryFormat(gv.Columns(c.column), c.kind)) << c.column;
}

TEST_F(HelperTest, SumAndCountWriteTwoItems) {
  Store store;
  openMenuOn(0);
  click(TcxSummaryKind::Sum);
  click(TcxSummaryKind::Count);
  EXPECT_EQ(2, gv.FooterSummaryCount());
  EXPECT_EQ(2, gv.GroupSummaryCount());
  base::TkqvXMLFile xml(QStringLiteral("Grid"));
  xml.LoadFromString(store.footer);
  base::TkqvXmlElement* footer = xml.Root()->FindChild(QStringLiteral("Footer"), false);
  ASSERT_NE(nullptr, footer);
  ASSERT_EQ(2, footer->ChildCount());
  // Entries are re-added in menu order: the count before the sum.
  EXPECT_EQ(4, footer->GetChildElement(0)->GetAttrInt(QStringLiteral("Kind")));
  EXPECT_EQ(U(",0"), footer->GetChildElement(0)->GetAttr(QStringLiteral("Format")));
  // In the stored XML the kinds are plain numbers: 4 is the count and 1 the sum. Changing the
  // enum's values would make existing layouts read differently.
  EXPECT_EQ(1, footer->GetChildElement(1)->GetAttrInt(QStringLiteral("Kind")));
  EXPECT_EQ(U("∑ 0,.##"), footer->GetChildElement(1)->GetAttr(QStringLiteral("Format")));
  EXPECT_EQ(U("BETRAG"), footer->GetChildElement(1)->GetAttr(QStringLiteral("Field")));
  EXPECT_FALSE(footer->GetChildElement(1)->HasAttr(QStringLiteral("Column")));
  // The sum was clicked first but sits at index 1 after the re-adding. The pattern allows up to
  // two decimals, so 6001.5 shows one.
  EXPECT_EQ(U("∑ 6.001,5"), gv.SummaryText(gv.FooterSummary(1)));
}

TEST_F(HelperTest, ReadingAppliesItemsAndSkipsUnknownKinds) {
  Store store;
  // Of the five items two survive: DATUM with kind 2 and BETRAG with kind 5. A missing kind, an
  // unknown field and kind 9 are each skipped without stopping the rest.
  store.footer = U(kDecl) + U("<Grid><Footer><Item Field=\"DATUM\" Kind=\"2\" Format=\"egal\"/><Item Field=\"NAME\"/>"
                   "<Item Field=\"FEHLT\" Kind=\"1\"/><Item Field=\"NAME\" Kind=\"9\"/>"
                   "<Item Field=\"BETRAG\" Kind=\"5\"/></Footer></Grid>");
  EXPECT_TRUE(helper.ReadFooter());
  ASSERT_EQ(2, gv.FooterSummaryCount());
  EXPECT_EQ(TcxSummaryKind::Min, gv.FooterSummary(0)->Kind);
  // The stored format "egal" is dropped in favour of the one derived from column and kind.
  EXPECT_EQ(U("⇓ "), gv.FooterSummary(0)->Format);
  EXPECT_EQ(TcxSummaryKind::Average, gv.FooterSummary(1)->Kind);
}

TEST_F(HelperTest, EmptyFooterClearsEverySummary) {
  helper.AddSummary(gv.Columns(0), TcxSummaryKind::Sum);
  helper.AddSummary(gv.Columns(1), TcxSummaryKind::Count);
  Store store;
  // An empty Footer element is a valid stored layout without summaries, so it clears footer and
  // group alike. That differs from getting no answer, which leaves the summaries alone.
  store.footer = U(kDecl) + U("<Grid><Footer/></Grid>");
  EXPECT_TRUE(helper.ReadFooter());
  EXPECT_EQ(0, gv.FooterSummaryCount());
  EXPECT_EQ(0, gv.GroupSummaryCount());
}

TEST_F(HelperTest, NoSubscriberChangesNothing) {
  helper.AddSummary(gv.Columns(0), TcxSummaryKind::Sum);
  EXPECT_FALSE(helper.ReadFooter());
  EXPECT_EQ(1, gv.FooterSummaryCount());
}

TEST_F(HelperTest, BadGuidRaisesBeforeSending) {
  Store store;
  helper.GUID = U("kein-guid");
  EXPECT_THROW(helper.ReadFooter(), base::EConvertError);
  EXPECT_THROW(helper.WriteFooter(), base::EConvertError);
  // The GUID is converted before a message goes out, so neither call reaches the subscriber.
  EXPECT_EQ(0, store.messages);
}

TEST_F(HelperTest, WidthListGrowsForAColumnAddedLater) {
  helper.SetRuntimeSizing(TcxkqvRuntimeSize::rsManuell);
  helper.SetNewCellWidth(0, 50);
  gv.CreateColumn(QStringLiteral("NAME"));
  // Index 4 is the column just created, a second one on NAME. Setting it stretches the list to
  // five entries although columns 1 to 3 were given no width.
  helper.SetNewCellWidth(4, 300);
  ASSERT_EQ(5u, helper.CellWidths().size());
  helper.ViewSetWidthManuell();
  EXPECT_EQ(300, gv.Columns(4)->MinWidth);
  EXPECT_GE(gv.Columns(4)->Width(), 300);
  // Applying the widths uses them up, so a later call starts from an empty list.
  EXPECT_TRUE(helper.CellWidths().empty());
}

// Every text measures 10 pixels per character.
TEST_F(HelperTest, AutoSizingWidensOnceAndManualWaits) {
  for (auto mode : {TcxkqvRuntimeSize::rsManuell, TcxkqvRuntimeSize::rsAuto}) {
    TcxGridDBTableView v;
    v.SetDataSet(&t);
    v.CreateAllItems();
    // Starts narrower than its content needs: "n1" measures 20 pixels, the header "NAME" 40.
    v.Columns(2)->SetWidth(20);
    const int before = v.Columns(2)->Width();
    TcxGridDesignHelper h;
    h.TextWidth = [](const QString& text, const QFont&) { return 10 * int(text.size()); };
    int fired = 0;
    h.OnRuntimeSizing = [&](QObject*) { ++fired; };
    h.SetView(&v);
    h.SetRuntimeSizing(mode);
    v.resize(600, 300);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    // Repeated paints would raise the counter above one if automatic sizing ran on each of them.
    for (int i = 0; i < 5; ++i) {
      v.viewport()->repaint();
      QApplication::processEvents();
    }
    if (mode == TcxkqvRuntimeSize::rsAuto) {
      EXPECT_EQ(1, fired);
      EXPECT_GE(v.Columns(2)->Width(), 40); // "NAME" header plus margins
    } else {
      EXPECT_EQ(0, fired);
      EXPECT_EQ(before, v.Columns(2)->Width());
      h.ViewSetWidthManuell();
      EXPECT_GE(v.Columns(2)->Width(), 40);
    }
  }
}

TEST_F(HelperTest, SetValuedProperties) {
  TcxkqvGridVisibles vis;
  vis[gvFooter] = true;
  vis[gvIndicator] = true;
  helper.SetVisibles(vis);
  EXPECT_EQ(vis, helper.Visibles());
  EXPECT_TRUE(gv.OptionsView.Footer);
  EXPECT_FALSE(gv.OptionsView.GroupByBox);

  TcxkqvNavigatorBtns nb;
  nb[nbFIRST] = nb[nbFILTER] = true;
  helper.SetNavigatorButtons(nb);
  EXPECT_EQ(nb, helper.NavigatorButtons());

  // With both of these view options on, the helper reports an empty set of defaults; setting every
  // flag must then read back complete.
  gv.OptionsCustomize.DataRowSizing = true;
  gv.OptionsView.CellAutoHeight = true;
  EXPECT_EQ(TcxkqvGridDefaults(), helper.Defaults());
  helper.SetDefaults(TcxkqvGridDefaults().set());
  EXPECT_EQ(TcxkqvGridDefaults().set(), helper.Defaults());

  // With no view attached the getters return empty sets.
  TcxGridDesignHelper ohneView;
  EXPECT_EQ(TcxkqvGridVisibles(), ohneView.Visibles());
  EXPECT_EQ(TcxkqvNavigatorBtns(), ohneView.NavigatorButtons());
}

TEST_F(HelperTest, FiltersAndAutoSkip) {
  auto* f = new TcxGridFilterHelper;
  helper.AddFilter({gv.Columns(0), gv.Columns(2)}, f);
  EXPECT_EQ(f, helper.FindFilter(gv.Columns(2)));
  EXPECT_EQ(nullptr, helper.FindFilter(gv.Columns(1)));

  int asked = 0;
  helper.OnAutoSkipCell = [&](TcxGridDBColumn*, TcxGridDBColumn*, bool& skip) { ++asked; skip = false; };
  // The first argument is the column being left, the second the one being entered. Going from 2 to
  // 1 must not reach the handler, going from 1 to 2 must.
  EXPECT_FALSE(helper.DoAutoSkipCell(gv.Columns(2), gv.Columns(1))); // backwards: not asked
  EXPECT_EQ(0, asked);
  EXPECT_FALSE(helper.DoAutoSkipCell(gv.Columns(1), gv.Columns(2)));
  EXPECT_EQ(1, asked);
}

} // namespace
} // namespace quendrel::controls
