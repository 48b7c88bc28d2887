// The footer of the shared grid view keeps each summary under its column: after the grid scrolls
// sideways (scroll bar or keys), after a column is resized or moved, and with or without the
// vertical scroll bar. Checked on what the screen shows, offscreen and, in a child of this program,
// on a virtual X display with a window manager.

#include "controls/grid/ql7_BrowserCxGridFrame.h"

#include "base/core/Currency.h"
#include "base/db/kqv_MemData.h"
#include "tests/support/Fensterverwaltung.h"
#include "tests/support/Soon.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace quendrel::controls {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// How the far column comes into view, or what changes once it is there.
enum class Weg { ScrollBar, EndKey, ColumnResized, ColumnMoved, VerticalBarAppears };

struct FooterFall {
  const char* name;
  Weg weg;
  int rows;
};

void PrintTo(const FooterFall& f, std::ostream* os) { *os << f.name; }

// A frame of 520 px over LOS, six text columns of 30 characters and NETTO, as the positions
// grids have them: a count under LOS, the net sum under NETTO far to the right.
class cxGridView : public ::testing::TestWithParam<FooterFall> {
protected:
  void SetUp() override {
    t.AddField(U("LOS"), base::ftInteger);
    for (int i = 1; i <= 6; ++i)
      t.AddField(QStringLiteral("TEXT%1").arg(i), base::ftString, 30);
    t.AddField(U("NETTO"), base::ftCurrency);
    t.Open();
    for (int r = 0; r < GetParam().rows; ++r)
      zeile(r);
    frame.SetqlxDataSource(&t);
    frame.AddFooterCount(U("LOS"));
    frame.AddFooterSumFloat(U("NETTO"));
    frame.resize(520, 260);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_SOON(!gv()->FooterText(1).isEmpty());
    ASSERT_GT(hbar()->maximum(), 0) << "the grid must need sideways scrolling";
  }

  void zeile(int r) {
    t.Append();
    t.FieldByName(U("LOS"))->SetAsInteger(1);
    for (int i = 1; i <= 6; ++i)
      t.FieldByName(QStringLiteral("TEXT%1").arg(i))->SetAsString(QStringLiteral("Zeile %1 Text %2").arg(r).arg(i));
    t.FieldByName(U("NETTO"))->SetAsCurrency(base::Currency::FromCents(100 * (r + 1) + 1));
    t.Post();
  }

  TcxGridDBTableView* gv() { return frame.gv; }
  QHeaderView* header() { return gv()->horizontalHeader(); }
  QScrollBar* hbar() { return gv()->horizontalScrollBar(); }
  int netto() { return gv()->GetColumnByFieldName(U("NETTO"))->Index(); }

  // Clicks the scroll bar's right arrow until the bar is at its end.
  void pfeilRechtsBisAnsEnde() {
    QStyleOptionSlider opt;
    opt.initFrom(hbar());
    opt.orientation = Qt::Horizontal;
    opt.minimum = hbar()->minimum();
    opt.maximum = hbar()->maximum();
    opt.sliderPosition = opt.sliderValue = hbar()->value();
    opt.pageStep = hbar()->pageStep();
    opt.singleStep = hbar()->singleStep();
    const QRect pfeil = hbar()->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, hbar());
    ASSERT_FALSE(pfeil.isEmpty());
    for (int i = 0; i < 100 && hbar()->value() < hbar()->maximum(); ++i)
      QTest::mouseClick(hbar(), Qt::LeftButton, {}, pfeil.center());
    ASSERT_EQ(hbar()->maximum(), hbar()->value());
  }

  // Drags the right edge of a column's header section by dx, taking the grip just right of the
  // edge (left of it lies the section's filter button).
  void kanteZiehen(int logical, int dx) {
    const int kante = header()->sectionViewportPosition(logical) + header()->sectionSize(logical) + 1;
    const QPoint von(kante, header()->height() / 2), nach = von + QPoint(dx, 0);
    QTest::mousePress(header()->viewport(), Qt::LeftButton, {}, von);
    QMouseEvent move(QEvent::MouseMove, nach, header()->viewport()->mapToGlobal(nach), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(header()->viewport(), &move);
    QTest::mouseRelease(header()->viewport(), Qt::LeftButton, {}, nach);
  }

  void endeTaste() {
    const QModelIndex erste = gv()->model()->index(0, 0);
    QTest::mouseClick(gv()->viewport(), Qt::LeftButton, {}, gv()->visualRect(erste).center());
    QTest::keyClick(gv(), Qt::Key_End);
    ASSERT_EQ(netto(), gv()->currentIndex().column());
  }

  // The footer as the window shows it now (what the platform's window holds, not a fresh painting).
  QImage amSchirm() {
    QWidget* footer = gv()->FooterWidget();
    const QPoint p = footer->mapTo(&frame, QPoint(0, 0));
    QGuiApplication::sync();
    return frame.screen()
        ->grabWindow(frame.winId(), p.x(), p.y(), footer->width(), footer->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  // Dark (text) pixels of the image inside r, or with innen false outside every summary's cell.
  int dunklePunkte(const QImage& bild, const QRect& r, bool innen = true) {
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
      for (int x = 0; x < bild.width(); ++x) {
        bool inZelle = r.contains(x, y);
        for (int s = 0; !innen && s < gv()->FooterSummaryCount(); ++s)
          inZelle = inZelle || gv()->FooterCellRect(s).contains(x, y);
        if (inZelle == innen && qGray(bild.pixel(x, y)) < 128)
          ++n;
      }
    return n;
  }

  // The screen comes to show the net sum in its cell and no text outside the summaries' cells
  // (an old painting would leave the count where its column was); every summary whose column the
  // viewport shows sits under the column's header section.
  void pruefen() {
    QWidget* footer = gv()->FooterWidget();
    ASSERT_NE(nullptr, footer);
    const int s = 1;
    ASSERT_EQ(netto(), gv()->FooterSummary(s)->Column->Index());
    auto gezeigt = [&] {
      const QImage bild = amSchirm();
      return dunklePunkte(bild, gv()->FooterCellRect(s)) > 10 && dunklePunkte(bild, {}, false) == 0;
    };
    EXPECT_SOON(gezeigt());
    const QImage bild = amSchirm();
    EXPECT_GT(dunklePunkte(bild, gv()->FooterCellRect(s)), 10) << "the sum " << gv()->FooterText(s).toStdString();
    EXPECT_EQ(0, dunklePunkte(bild, {}, false)) << "text outside the cells";

    for (int i = 0; i < gv()->FooterSummaryCount(); ++i) {
      const int col = gv()->FooterSummary(i)->Column->Index();
      const QRect zelle = gv()->FooterCellRect(i);
      const int links = header()->mapTo(gv(), QPoint(header()->sectionViewportPosition(col), 0)).x();
      const bool sichtbar = links + header()->sectionSize(col) > gv()->viewport()->x() &&
                            links < gv()->viewport()->geometry().right();
      if (i == s) {
        EXPECT_TRUE(sichtbar) << "the net column is in view";
      }
      if (!sichtbar)
        continue;
      SCOPED_TRACE(gv()->FooterSummary(i)->Column->FieldName().toStdString());
      ASSERT_FALSE(zelle.isEmpty());
      EXPECT_EQ(links, footer->mapTo(gv(), zelle.topLeft()).x());
      EXPECT_EQ(header()->sectionSize(col), zelle.width());
    }
  }

  base::TkqvMemTable t;
  TqlxBrowserCxGridFrame frame;
};

TEST_P(cxGridView, FooterSumsStayUnderTheirColumns) {
  const FooterFall& f = GetParam();
  switch (f.weg) {
  case Weg::ScrollBar:
    pfeilRechtsBisAnsEnde();
    break;
  case Weg::EndKey:
    endeTaste();
    break;
  case Weg::ColumnResized:
    endeTaste();
    // The column left of NETTO grows and shrinks: NETTO moves right, then left.
    kanteZiehen(netto() - 1, 40);
    pruefen();
    kanteZiehen(netto() - 1, -60);
    break;
  case Weg::ColumnMoved:
    endeTaste();
    header()->moveSection(header()->visualIndex(netto()), header()->visualIndex(netto()) - 1);
    break;
  case Weg::VerticalBarAppears:
    // The window grows lower, so its rows need the vertical scroll bar.
    endeTaste();
    ASSERT_FALSE(gv()->verticalScrollBar()->isVisible());
    pruefen();
    frame.resize(frame.width(), 140);
    EXPECT_SOON(gv()->verticalScrollBar()->isVisible());
    break;
  }
  pruefen();
}

INSTANTIATE_TEST_SUITE_P(Wege, cxGridView,
                         ::testing::Values(FooterFall{"ScrollBarFewRows", Weg::ScrollBar, 3},
                                           FooterFall{"ScrollBarManyRows", Weg::ScrollBar, 40},
                                           FooterFall{"EndKeyFewRows", Weg::EndKey, 3},
                                           FooterFall{"EndKeyManyRows", Weg::EndKey, 40},
                                           FooterFall{"ColumnResized", Weg::ColumnResized, 40},
                                           FooterFall{"ColumnMoved", Weg::ColumnMoved, 3},
                                           FooterFall{"VerticalBarAppears", Weg::VerticalBarAppears, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

const char* const cFensterKind = "QUENDREL_FENSTER_KIND";

// The same cases in a child on a virtual X display under openbox: there the screen is the X
// server's, not the offscreen platform's copy of the window.
TEST(cxGridView, FooterStaysUnderItsColumnsOnAnXDisplay) {
  if (qEnvironmentVariableIsSet(cFensterKind))
    GTEST_SKIP() << "runs only in the parent";
  if (!test::Fensterverwaltung::Installiert())
    GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/install-deps.sh installs both)";
  test::Fensterverwaltung wm;
  const QString fehler = wm.Starten();
  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  QProcess p;
  wm.StarteKind(p, QStringLiteral("Wege/cxGridView.*"), cFensterKind, QStringLiteral("x11"));
  ASSERT_TRUE(p.waitForFinished(180000));
  const QString ausgabe = QString::fromLocal8Bit(p.readAllStandardOutput());
  EXPECT_EQ(0, p.exitCode()) << ausgabe.toStdString();
  EXPECT_TRUE(ausgabe.contains(U("[  PASSED  ] 7 tests"))) << ausgabe.toStdString();
}

} // namespace
} // namespace quendrel::controls
