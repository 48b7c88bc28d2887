// A user who only looks holds no write transaction: every list screen (articles, customers with
// their invoices, suppliers, offers and invoices with their positions) opened through the main
// menu and left idle leaves no read-write transaction of the program open on the database, as a
// second attachment sees it in the monitoring tables. A long list may keep its read-only cursor.

#include "tests/app/main/HauptfensterTest.h"

#include "app/data/database/dm_Datenbank.h"
#include "base/db/FbTransaction.h"
#include "controls/listframes/d_BrowserFrame.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/support/db/TempDatabase.h"

#include <QTabBar>
#include <QAbstractItemView>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

class Leerlauf : public test::HauptfensterTest {
protected:
  Leerlauf() {
    // More articles than a list fetches at once: the grid keeps reading on as it scrolls.
    db.Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 250) DO BEGIN "
                           "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP) VALUES (:I, 'A' || :I, 'Artikel', 1); "
                           "I = I + 1; END END"));
    db.Beleg(1, QStringLiteral("A-1"));
    db.Beleg(2, QStringLiteral("R-1"));
    for (int id = 1; id <= 3; ++id)
      db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, NETTO) "
                             "VALUES (%1, %2, 1, %1, 1, 'Position', 1, 1, 'Stk', 1)")
                  .arg(id)
                  .arg(id == 3 ? 1 : 2));
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (2000, 'L-1', 'Lieferant', 2)"));
  }

  // Clicks the page with that caption in the current screen's detail pages.
  void Seite(const QString& text) {
    auto* pc = w->GetAktuellesFrame()->findChild<QTabWidget*>(QStringLiteral("pc"));
    ASSERT_NE(pc, nullptr);
    QTabBar* reiter = pc->tabBar();
    int index = -1;
    for (int i = 0; i < reiter->count(); ++i)
      if (reiter->tabText(i) == text)
        index = i;
    ASSERT_GE(index, 0) << text.toStdString();
    QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(index).center());
    Warten();
  }

  // Lets the screens' timers (search text, details after scrolling) run out, as they do while
  // the user only looks.
  void Warten() {
    for (int runde = 0; runde < 500; ++runde) {
      controls::ProcessPendingEvents();
      bool laeuft = false;
      for (auto* f : w->findChildren<controls::TdBrowserFrame*>())
        laeuft = laeuft || f->BrowserSkipTimer->isActive() || f->SuchStringTimer->isActive();
      if (!laeuft)
        return;
      QTest::qWait(10);
    }
    ADD_FAILURE() << "the screens' timers do not come to rest";
  }

  QString Schreibende() { return test::OffeneTransaktionen(Datenbank().db(), false); }
};

TEST_F(Leerlauf, NoListScreenLeavesAReadWriteTransactionOpen) {
  // The probe sees a write transaction of the program when there is one.
  Datenbank().tr().Start();
  EXPECT_NE(Schreibende(), QString());
  Datenbank().tr().Rollback();
  ASSERT_EQ(Schreibende(), QString());

  w = new Tam_Main;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  Warten();
  const struct {
    const char* schirm;
    const char* seite; // a page of the details to visit, or null
  } schritte[] = {
      {"Artikel", nullptr},          {"Kunden", "Rechnungen"}, {"Lieferanten", nullptr},
      {"Angebote", "Positionen"},    {"Rechnungen", "Positionen"},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.schirm);
    Menue(QString::fromUtf8(s.schirm));
    Warten();
    auto* liste = qobject_cast<controls::TdBrowserFrame*>(w->GetAktuellesFrame());
    ASSERT_NE(liste, nullptr);
    ASSERT_TRUE(liste->dt->Active());
    EXPECT_FALSE(liste->dt->IsEmpty());
    if (s.seite)
      Seite(QString::fromUtf8(s.seite));
    EXPECT_EQ(Schreibende(), QString());
  }
  // Every screen visited stays open behind the current one, idle all the while.
  Warten();
  EXPECT_EQ(Schreibende(), QString());
}

// A delete from a list writes in a transaction of its own that ends with it.
TEST_F(Leerlauf, ADeleteFromTheArticleListLeavesNoWriteTransactionBehind) {
  w = new Tam_Main;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  Menue(QStringLiteral("Artikel"));
  Warten();
  auto* liste = qobject_cast<controls::TdBrowserFrame*>(w->GetAktuellesFrame());
  ASSERT_NE(liste, nullptr);
  // From the first article (used in a document) one row down to an unused one.
  QAbstractItemView* grid = liste->bp->GridView();
  QRect zeile2;
  for (int spalte = 0; zeile2.isEmpty() && spalte < grid->model()->columnCount(); ++spalte)
    zeile2 = grid->visualRect(grid->model()->index(1, spalte));
  ASSERT_FALSE(zeile2.isEmpty());
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, zeile2.center());
  Warten();
  const QString artNr = liste->dt->FieldByName(QStringLiteral("ARTNR"))->AsString();
  ASSERT_NE(artNr, QStringLiteral("A1"));
  QToolButton* loeschen = nullptr;
  for (QToolButton* b : liste->findChildren<QToolButton*>())
    if (b->text() == QStringLiteral("Löschen") && b->isVisible())
      loeschen = b;
  ASSERT_NE(loeschen, nullptr);
  ui.boxAnswers.push_back(base::MsgResult::Yes);
  QTest::mouseClick(loeschen, Qt::LeftButton);
  Warten();
  EXPECT_EQ(db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ARTNR='%1'").arg(artNr)), QStringLiteral("0"));
  EXPECT_TRUE(liste->dt->Active());
  EXPECT_EQ(Schreibende(), QString());
}

} // namespace
