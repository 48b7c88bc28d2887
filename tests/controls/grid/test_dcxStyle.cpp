/*
 * Checks the grid styles and the static helpers around them: colour and group styles, display-text
 * handlers, read-only switching, duration sums in a footer, and the dataset viewer. Handlers are
 * called directly and change the text passed by reference, so their tests need no grid. The
 * fixture tests bind a three-row memory table to a real view or viewer, let a helper act on it and
 * read the result back through the view's summary or model. The viewer test also points the home
 * folder at a temporary directory while it exports.
 */
#include "controls/grid/dcxStyle.h"
#include "controls/grid/kqv_dlgDSAnzeige.h"

#include "base/db/kqv_MemData.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(Td_cxStyle, OneStylePerColourWithContrastText) {
  Td_cxStyle st;
  TcxStyle* dunkel = st.GetHintergrundfarbeStyle(base::clNavy);
  // Pointer equality shows that a colour keeps one style object; a new object with equal settings
  // would fail here.
  EXPECT_EQ(dunkel, st.GetHintergrundfarbeStyle(base::clNavy));
  EXPECT_EQ(QColor(Qt::white), dunkel->TextColor);
  TcxStyle* hell = st.GetHintergrundfarbeStyle(base::clYellow);
  EXPECT_NE(dunkel, hell);
  EXPECT_EQ(QColor(Qt::black), hell->TextColor);
  EXPECT_EQ(2, st.FarbenCount());
}

TEST(Td_cxStyle, GroupStylesByTagElseNormalOrError) {
  Td_cxStyle st;
  st.GruppenAdd(7, base::clNavy);
  EXPECT_EQ(7, st.GetGruppenStyle(7)->Tag);
  EXPECT_EQ(QColor(Qt::white), st.GetGruppenStyle(7)->TextColor);
  // Tag 0 gives the normal style; 8 was never added and gives the error style, as 7 does once the
  // groups are cleared.
  EXPECT_EQ(&st.cxStyle_Normal, st.GetGruppenStyle(0));
  EXPECT_EQ(&st.cxStyle_Fehler, st.GetGruppenStyle(8));
  st.GruppenClear();
  EXPECT_EQ(&st.cxStyle_Fehler, st.GetGruppenStyle(7));
}

TEST(Td_cxStyle, SingleInstanceForgetsItselfWhenDestroyed) {
  Td_cxStyle* a = d_cxStyle();
  EXPECT_EQ(a, d_cxStyle());
  delete a;
  // If the destructor left the shared pointer set, this call would hand back the deleted object
  // and the delete below would free it twice. The new address is not compared with the old one,
  // because the allocator may reuse it.
  Td_cxStyle* b = d_cxStyle();
  ASSERT_NE(nullptr, b);
  delete b;
}

TEST(Td_cxStyle, DisplayHandlers) {
  using H = void (*)(int, QString&);
  struct Case { H handler; const char* in; const char* out; };
  const QString sonntag = base::WochentagName(0);
  // Texts out of range become empty, so an empty Sunday name would let the last checks pass
  // without proving anything.
  ASSERT_FALSE(sonntag.trimmed().isEmpty());
  const Case cases[] = {
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_IntNZ, "0", ""},
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_IntNZ, "abc", ""},
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_IntNZ, "12", "12"},
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_CurNZ, "0,00", ""},
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_CurNZ, "x", ""},
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_CurNZ, "1234,5", "1.234,50"},
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_WochentagLang, "8", ""},
      {&Td_cxStyle::qlxcxGridColumnGetDisplayText_WochentagLang, "Mo", ""},
      {&Td_cxStyle::qlxcxGridColumnGetDataText_WochentagLang, "8", ""},
  };
  for (const Case& c : cases) {
    QString text = U(c.in);
    c.handler(0, text);
    EXPECT_EQ(U(c.out), text) << c.in;
  }
  for (const char* sunday : {"0", "7"}) {
    QString text = U(sunday);
    Td_cxStyle::qlxcxGridColumnGetDisplayText_WochentagLang(0, text);
    EXPECT_EQ(sonntag, text) << sunday;
  }
}

TEST(Td_cxStyle, HHMMFooterText) {
  struct Case { QVariant value; const char* before; const char* after; };
  // Values are days: 1.5 times 24 gives 36:00, not wrapped at a full day. A negative sum empties
  // the text, while a null value leaves it alone, which the starting x makes visible.
  const Case cases[] = {
      {QVariant(1.5), "x", "36:00"},
      {QVariant(0.0), "x", "00:00"},
      {QVariant(-0.5), "x", ""},
      {QVariant(), "x", "x"},
  };
  for (const Case& c : cases) {
    QString text = U(c.before);
    Td_cxStyle::qlxcxGridAddFooterSumHHMMGetText(c.value, true, text);
    EXPECT_EQ(U(c.after), text) << c.value.toString().toStdString();
  }
}

TEST(Td_cxStyle, ReadOnlyShowsMoneyGreenAndBack) {
  QLineEdit e;
  // Differs from a line edit's default policy, so the later check proves that the old policy came
  // back and not merely a default.
  e.setFocusPolicy(Qt::NoFocus);
  Td_cxStyle::SetReadOnly(&e);
  EXPECT_TRUE(e.isReadOnly());
  EXPECT_TRUE(e.isEnabled());
  EXPECT_EQ(Qt::ClickFocus, e.focusPolicy());
  // Qt picks the colour group by window activation and enabled state, so a group left out would
  // show other colours in some states.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    EXPECT_EQ(QColor(192, 220, 192), e.palette().color(g, QPalette::Base)) << int(g);
    EXPECT_EQ(QColor(Qt::black), e.palette().color(g, QPalette::Text)) << int(g);
  }
  Td_cxStyle::SetReadOnlyAus(&e);
  EXPECT_FALSE(e.isReadOnly());
  EXPECT_TRUE(e.isEnabled());
  EXPECT_EQ(Qt::NoFocus, e.focusPolicy()); // as before
  EXPECT_EQ(QColor(Qt::white), e.palette().color(QPalette::Active, QPalette::Base));
  EXPECT_EQ(QColor(Qt::white), e.palette().color(QPalette::Disabled, QPalette::Base));

  // A control without a read-only switch is disabled.
  QCheckBox box;
  Td_cxStyle::SetReadOnly(&box);
  EXPECT_FALSE(box.isEnabled());
  Td_cxStyle::SetReadOnlyAus(&box);
  EXPECT_TRUE(box.isEnabled());
}

// A click on a read-only edit takes the focus from the field that had it, so digits typed next
// change neither of them; Tab still passes the read-only edit by.
TEST(Td_cxStyle, AClickOnAReadOnlyEditTakesTheFocusAndTypingChangesNothing) {
  // Creation order is the tab order here: los, preis, text, weiter. Tab from los must therefore
  // skip two read-only edits to reach weiter. The window owns the four and deletes them when it
  // goes out of scope.
  QWidget fenster;
  auto* lay = new QVBoxLayout(&fenster);
  auto* los = new QSpinBox(&fenster);
  auto* preis = new QLineEdit(QStringLiteral("1,50"), &fenster);
  auto* text = new QPlainTextEdit(QStringLiteral("Text"), &fenster);
  auto* weiter = new QLineEdit(&fenster);
  for (QWidget* w : std::initializer_list<QWidget*>{los, preis, text, weiter})
    lay->addWidget(w);
  los->setValue(3);
  Td_cxStyle::SetReadOnly(preis);
  Td_cxStyle::SetReadOnly(text);
  fenster.show();
  QApplication::setActiveWindow(&fenster);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&fenster));

  for (QWidget* nurLesen : std::initializer_list<QWidget*>{preis, text}) {
    SCOPED_TRACE(nurLesen->metaObject()->className());
    // Selected digits would be replaced by the typed 42, so a spin box that kept the focus would
    // no longer hold 3.
    los->setFocus();
    los->selectAll();
    // A plain text edit takes mouse events on its viewport, yet the focus is reported for the edit
    // itself.
    QWidget* ziel = qobject_cast<QPlainTextEdit*>(nurLesen) ? text->viewport() : nurLesen;
    QTest::mouseClick(ziel, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(nurLesen, QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
    EXPECT_EQ(3, los->value());
    EXPECT_EQ(QStringLiteral("1,50"), preis->text());
    EXPECT_EQ(QStringLiteral("Text"), text->toPlainText());
  }

  los->setFocus();
  QTest::keyClick(los, Qt::Key_Tab);
  EXPECT_EQ(weiter, QApplication::focusWidget());
}

// A memory table of durations (days) and weekdays.
class MemGrid : public ::testing::Test {
protected:
  void SetUp() override {
    t.AddField(QStringLiteral("DAUER"), base::ftFloat);
    t.AddField(QStringLiteral("TAG"), base::ftInteger);
    t.Open();
    // The durations add up to 0.5 + 0.75 + 0.25 = 1.5 days, the sum behind the 36:00 in the footer
    // test.
    for (auto [dauer, tag] : {std::pair{0.5, 1}, {0.75, 7}, {0.25, 3}}) {
      t.Append();
      t.FieldByName(QStringLiteral("DAUER"))->SetAsFloat(dauer);
      t.FieldByName(QStringLiteral("TAG"))->SetAsInteger(tag);
      t.Post();
    }
  }
  base::TkqvMemTable t;
};

TEST_F(MemGrid, FooterSumInHoursAndMinutesOfADayAndAHalf) {
  TcxGridDBTableView gv;
  gv.SetDataSet(&t);
  gv.CreateAllItems();
  Td_cxStyle::qlxcxGridAddFooterSumHHMM(&gv, 0);
  ASSERT_EQ(1, gv.FooterSummaryCount());
  EXPECT_EQ(QStringLiteral("36:00"), gv.SummaryText(gv.FooterSummary(0)));
  EXPECT_EQ(80, gv.Columns(0)->MinWidth);
  EXPECT_TRUE(gv.OptionsView.Footer);
}

TEST_F(MemGrid, WeekdayColumnShowsNames) {
  TcxGridDBTableView gv;
  gv.SetDataSet(&t);
  gv.CreateAllItems();
  Td_cxStyle::qlxcxGridColumnInit_WochentagLang(gv.Columns(1));
  EXPECT_EQ(base::WochentagName(7), gv.model()->index(1, 1).data().toString());
  EXPECT_EQ(base::WochentagName(1), gv.model()->index(0, 1).data().toString());
}

TEST_F(MemGrid, ViewerCountsAndExportsCsvUnderAFreeName) {
  QTemporaryDir home;
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", home.path().toUtf8());
  {
    // The viewer has to enable the controls while it shows the table and disable them again on
    // closing; the EnableControls further down then balances this call.
    t.DisableControls();
    TdlgDSAnzeige dlg;
    dlg.Anzeigen(QStringLiteral("Dauern"), &t, false);
    EXPECT_FALSE(t.ControlsDisabled());
    ASSERT_EQ(1, dlg.gv->FooterSummaryCount());
    EXPECT_EQ(TcxSummaryKind::Count, dlg.gv->FooterSummary(0)->Kind);
    EXPECT_EQ(QStringLiteral("3"), dlg.gv->SummaryText(dlg.gv->FooterSummary(0)));

    const QString first = dlg.ExportToCSV();
    ASSERT_FALSE(first.isEmpty());
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    EXPECT_TRUE(before.startsWith("\"DAUER\",\"TAG\"\r\n")) << before.toStdString();
    f.close();
    // The first file still exists, so this export has to pick another name; f keeps the first path
    // and reads it again.
    const QString second = dlg.ExportToCSV();
    EXPECT_NE(first, second);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(before, f.readAll()); // the first export stays as it was
    EXPECT_FALSE(dlg.SQLToClipbord()); // a memory table has no select statement
    dlg.reject();
    EXPECT_TRUE(t.ControlsDisabled());
    t.EnableControls();
  }
  qputenv("HOME", oldHome);
}

} // namespace
} // namespace quendrel::controls
