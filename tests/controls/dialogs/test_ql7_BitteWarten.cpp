/*
 * Runs jobs under the waiting window and looks at that window from inside the job, the only time
 * it is open. Checked are that the job runs exactly once, that the window resists being closed,
 * and that it is gone afterwards, also when the job throws.
 */
#include "controls/dialogs/ql7_BitteWarten.h"

#include "base/core/Exceptions.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

// Searches the application's top-level windows, since BitteWarten does not hand its window out.
// Returns null when no visible form is found.
TModalForm* OffenesWartefenster() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TModalForm*>(w); form && form->isVisible())
      return form;
  return nullptr;
}

TEST(BitteWarten, RunsTheJobOnceWhileTheWindowCannotBeClosed) {
  int laeufe = 0;
  bool offenNachSchliessen = false, schliessbar = true;
  QString text;
  BitteWarten(QStringLiteral("Daten werden geholt ..."), [&] {
    ++laeufe;
    TModalForm* form = OffenesWartefenster();
    ASSERT_NE(nullptr, form);
    text = form->findChild<QLabel*>()->text();
    // The user's attempts to close it.
    form->close();
    form->reject();
    QTest::keyClick(form, Qt::Key_Escape);
    offenNachSchliessen = form->isVisible();
    schliessbar = form->CanClose();
    // Another window takes the focus and gives it back, as a message box would.
    QWidget anderes;
    anderes.show();
    anderes.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&anderes));
    anderes.close();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    // Gives pending events time to run, so a second start of the job set off by the window's
    // renewed activation would show up in laeufe.
    QTest::qWait(20);
  });
  EXPECT_EQ(1, laeufe);
  EXPECT_TRUE(offenNachSchliessen);
  EXPECT_FALSE(schliessbar);
  EXPECT_EQ(QStringLiteral("Daten werden geholt ..."), text);
  EXPECT_EQ(nullptr, OffenesWartefenster());
}

TEST(BitteWarten, AFailingJobClosesTheWindowAndTheErrorReachesTheCaller) {
  int laeufe = 0;
  try {
    BitteWarten(QStringLiteral("Bitte warten"), [&] {
      ++laeufe;
      throw base::Exception(QStringLiteral("Verbindung verloren"));
    });
    ADD_FAILURE() << "no exception";
  } catch (const base::Exception& e) {
    EXPECT_EQ(QStringLiteral("Verbindung verloren"), e.message());
  }
  EXPECT_EQ(1, laeufe);
  EXPECT_EQ(nullptr, OffenesWartefenster());
  // Stricter than the search above: not even a hidden form may be left.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(nullptr, qobject_cast<TModalForm*>(w));
}

} // namespace
} // namespace quendrel::controls
