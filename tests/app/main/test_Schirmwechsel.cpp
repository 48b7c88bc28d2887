// Switching screens through the main menu: once every screen was visited, the window shows the
// screen in front exactly as it paints alone on its own background; nothing of a screen visited
// before shows through its gaps.

#include "app/main/am_Main.h"

#include "app/common/dm_Get.h"
#include "app/rights/dm_Recht.h"
#include "app/settings/dm_Par.h"
#include "base/sys/ql7_sys.h"
#include "controls/forms/KqvForm.h"
#include "controls/listframes/d_BrowserFrame.h"
#include "base/db/FbDataSet.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;

namespace {

class Schirmwechsel : public ::testing::Test {
protected:
  Schirmwechsel() {
    base::SetEntwickler(false);
    dmRecht().SetAdminDa(false);
  }
  ~Schirmwechsel() override {
    delete w;
    ResetdmRecht();
    Resetdmget();
    ResetdmFast();
    ResetdmPar();
  }

  // Clicks the entry of the menu bar with that text.
  void Menue(const QString& text) {
    QAction* eintrag = nullptr;
    for (QAction* a : w->mm->actions())
      if (a->text() == text && a->isVisible())
        eintrag = a;
    ASSERT_NE(eintrag, nullptr) << text.toStdString();
    controls::ProcessPendingEvents();
    QTest::mouseClick(w->mm, Qt::LeftButton, {}, w->mm->actionGeometry(eintrag).center());
    controls::ProcessPendingEvents();
  }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
  Tam_Main* w = nullptr;
};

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
