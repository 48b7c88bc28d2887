// "Unbenutzte Artikel löschen" from the menu "Optionen": the unused articles go, and the article
// list it shows afterwards lists what is left, also when the list was open before.

#include "tests/app/main/HauptfensterTest.h"

#include "controls/listframes/d_BrowserFrame.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/Soon.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

class UnbenutzteArtikel : public test::HauptfensterTest {
protected:
  UnbenutzteArtikel() {
    db.Beleg(1, QStringLiteral("R-2021-0001"));
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, STATUS) VALUES "
                           "(1, 'BENUTZT', 'Schraube', 1.5, 0)"));
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, STATUS) VALUES "
                           "(2, 'FREI', 'Mutter', 12.5, 0)"));
    db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) "
                           "VALUES (1, 1, 1, 1, 1, 10, 1, 10)"));
    dmRecht().SetAdminDa(true);
  }

  // The article numbers the list on screen shows, from its column "Artikelnummer".
  QStringList Nummern() {
    auto* liste = qobject_cast<controls::TdBrowserFrame*>(w->GetAktuellesFrame());
    if (!liste)
      return {QStringLiteral("(no list in front)")};
    const QAbstractItemModel* m = liste->bp->GridView()->model();
    int spalte = -1;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Artikelnummer"))
        spalte = c;
    if (spalte < 0)
      return {QStringLiteral("(no column Artikelnummer)")};
    QStringList nummern;
    for (int r = 0; r < m->rowCount(); ++r)
      nummern << m->index(r, spalte).data().toString().trimmed();
    return nummern;
  }

  void Starten() {
    w = new Tam_Main;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    controls::ProcessPendingEvents();
  }
};

const QStringList cVorher{QStringLiteral("BENUTZT"), QStringLiteral("FREI")};
const QStringList cNachher{QStringLiteral("BENUTZT")};

// The list was open before the delete: it shows the state after it, not the deleted article.
TEST_F(UnbenutzteArtikel, TheArticleListOpenBeforeNoLongerShowsTheDeletedArticle) {
  Starten();
  Menue(QStringLiteral("Artikel"));
  EXPECT_SOON_EQ(cVorher, Nummern());

  test::Menue(w, QStringLiteral("Unbenutzte Artikel löschen"), QStringLiteral("Optionen"));

  EXPECT_EQ(QStringLiteral("1"), db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));
  EXPECT_STREQ("quendrel::app::Tam_Artikel", w->GetAktuellesFrame()->metaObject()->className());
  EXPECT_SOON_EQ(cNachher, Nummern());
}

// From another screen the entry brings the article list to the front, loaded after the delete.
TEST_F(UnbenutzteArtikel, FromAnotherScreenTheEntryShowsTheArticleListWithoutTheDeletedArticle) {
  Starten();
  Menue(QStringLiteral("Artikel"));
  EXPECT_SOON_EQ(cVorher, Nummern());
  Menue(QStringLiteral("Kunden"));

  test::Menue(w, QStringLiteral("Unbenutzte Artikel löschen"), QStringLiteral("Optionen"));

  EXPECT_STREQ("quendrel::app::Tam_Artikel", w->GetAktuellesFrame()->metaObject()->className());
  EXPECT_SOON_EQ(cNachher, Nummern());
}

} // namespace
