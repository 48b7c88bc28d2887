// Switching screens through the main menu: once every screen was visited, the window shows the
// screen in front exactly as it paints alone on its own background; nothing of a screen visited
// before shows through its gaps.

#include "tests/app/main/HauptfensterTest.h"

#include "controls/listframes/d_BrowserFrame.h"
#include "base/db/FbDataSet.h"

#include <QApplication>
#include <QImage>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

class Schirmwechsel : public test::HauptfensterTest {};

const char* const cSchirme[] = {"Anfang", "Artikel", "Kunden", "Lieferanten", "Angebote", "Rechnungen"};

TEST_F(Schirmwechsel, AfterVisitingEveryScreenEachShowsOnItsOwnBackgroundOnly) {
  w = new Tam_Main;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  controls::ProcessPendingEvents();
  for (const char* schirm : cSchirme)
    Menue(QString::fromUtf8(schirm));

  QStringList gesehen;
  for (const char* schirm : cSchirme) {
    SCOPED_TRACE(schirm);
    Menue(QString::fromUtf8(schirm));
    QWidget* frame = w->GetAktuellesFrame();
    ASSERT_NE(frame, nullptr);
    gesehen << QString::fromLatin1(frame->metaObject()->className());
    // The screen painted alone on its own background, and the window where the screen is.
    const QImage allein = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage fenster = w->grab(QRect(frame->mapTo(w, QPoint(0, 0)), frame->size()))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(allein.size(), fenster.size());
    const QRgb hintergrund = frame->palette().color(frame->backgroundRole()).rgb();
    qint64 frei = 0;
    qint64 fremd = 0;
    QPoint erstesFremdes;
    for (int y = 0; y < allein.height(); ++y)
      for (int x = 0; x < allein.width(); ++x) {
        frei += allein.pixel(x, y) == hintergrund;
        if (fenster.pixel(x, y) != allein.pixel(x, y) && fremd++ == 0)
          erstesFremdes = QPoint(x, y);
      }
    // Every screen has some free area (margins and gaps at least), and there the window shows
    // the screen's background; everywhere else the screen's own controls.
    EXPECT_GT(frei, 100);
    EXPECT_EQ(fremd, 0) << "pixels differ; the first at " << erstesFremdes.x() << "," << erstesFremdes.y()
                        << " is " << QColor(fenster.pixel(erstesFremdes)).name().toStdString() << " instead of "
                        << QColor(allein.pixel(erstesFremdes)).name().toStdString();
  }
  // Six different screens were looked at.
  gesehen.removeDuplicates();
  EXPECT_EQ(gesehen.size(), 6) << gesehen.join(QLatin1Char(' ')).toStdString();
}

} // namespace

namespace {

// "Anfang" disconnects every list; a list the user comes back to loads its rows again and
// offers to edit them, instead of standing empty with its row actions disabled.
TEST_F(Schirmwechsel, AListClosedByAnfangLoadsAgainWhenShown) {
  db.Beleg(1, QStringLiteral("A-2021-0001"));
  w = new Tam_Main;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  for (const char* schirm : {"Angebote", "Anfang", "Angebote"})
    Menue(QString::fromLatin1(schirm));
  auto* liste = qobject_cast<controls::TdBrowserFrame*>(w->GetAktuellesFrame());
  ASSERT_NE(liste, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return liste->dt->Active() && liste->dt->RecordCount() == 1; }));
  EXPECT_TRUE(liste->ax_Bearbeiten->isEnabled());
}

} // namespace
