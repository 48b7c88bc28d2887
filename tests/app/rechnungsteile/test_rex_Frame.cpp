// The positions frame: the rows of one document in LOS/POS order with the article number, the
// hidden keys, the column captions and the footers.

#include "app/rechnungsteile/rex_Frame.h"

#include "controls/grid/cxGridView.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include "base/db/FbDataSet.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;

namespace {

// The constructor fills the database before a test body runs, and a frame made inside that body is
// destroyed before the fixture's members, so its dataset never outlives db. Document 10 gets three
// rows and document 11 one, which lets a test tell a filtered list from a full one.
class RexFrame : public ::testing::Test {
protected:
  RexFrame() {
    db.Beleg(10, QStringLiteral("R-10"));
    db.Beleg(11, QStringLiteral("R-11"));
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ) VALUES (1, 'A-100', 'Schraube')"));
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ) VALUES (2, 'A-200', 'Mutter')"));
    // Inserted out of order; POS 10 must follow POS 2 (numbers, not texts).
    Position(1, 10, 2, 1, 1, QStringLiteral("Los zwei"), QStringLiteral("0.10"));
    Position(2, 10, 1, 10, 2, QStringLiteral("Zehnte"), QStringLiteral("0.20"));
    Position(3, 10, 1, 2, 1, QStringLiteral("Zweite"), QStringLiteral("1234.56"));
    Position(4, 11, 1, 1, 2, QStringLiteral("Anderer Beleg"), QStringLiteral("99.99"));
  }
  // Netto fills both EVP and NETTO, because %7 stands twice in the statement. Kurz and netto go
  // into one arg call, so a percent sign in kurz is not taken for another placeholder. The texts
  // are put between plain quotes, so kurz must not contain an apostrophe.
  void Position(int id, int rechId, int los, int pos, int artikelId, const QString& kurz, const QString& netto) {
    db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, NETTO) "
                           "VALUES (%1, %2, %3, %4, %5, '%6', %7, 1, 'Stk', %7)")
                .arg(id)
                .arg(rechId)
                .arg(los)
                .arg(pos)
                .arg(artikelId)
                .arg(kurz, netto));
  }
  // Reads one column top to bottom by row number. Values are compared as text, so the ID 3 appears
  // as "3".
  static QStringList Spalte(Tam_RexFrame& f, const QString& feld) {
    QStringList werte;
    const int i = f.dt->FieldByName(feld)->Index();
    for (int r = 0; r < f.dt->RecordCount(); ++r)
      werte << f.dt->ValueAt(r, i).toString();
    return werte;
  }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
};

TEST_F(RexFrame, ListsTheDocumentsPositionsByLosAndPosWithArticleNumbers) {
  Tam_RexFrame f;
  f.resize(800, 400);
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  f.SetRech_ID(10);
  EXPECT_EQ(10, f.Rech_ID());
  // By LOS, then POS: ID 3 is (1, 2), ID 2 is (1, 10) and ID 1 is (2, 1). Sorted as text, POS 10
  // would come before 2 and swap the first two.
  EXPECT_EQ((QStringList{"3", "2", "1"}), Spalte(f, QStringLiteral("ID")));
  EXPECT_EQ((QStringList{"A-100", "A-200", "A-100"}), Spalte(f, QStringLiteral("ARTNR")));
  EXPECT_EQ((QStringList{"Zweite", "Zehnte", "Los zwei"}), Spalte(f, QStringLiteral("KURZ")));

  EXPECT_FALSE(f.bp->qlxGetGridColumn(QStringLiteral("ID"))->Visible());
  EXPECT_FALSE(f.bp->qlxGetGridColumn(QStringLiteral("ARTIKEL_ID"))->Visible());
  EXPECT_TRUE(f.bp->qlxGetGridColumn(QStringLiteral("ARTNR"))->Visible());
  EXPECT_EQ(QStringLiteral("Einzelpreis"), f.dt->FieldByName(QStringLiteral("EVP"))->GetDisplayLabel());
  EXPECT_EQ(QStringLiteral("Gesamtpreis"), f.dt->FieldByName(QStringLiteral("NETTO"))->GetDisplayLabel());

  controls::TcxGridDBTableView* gv = f.bp->GridView();
  QStringList footer;
  for (int i = 0; i < gv->FooterSummaryCount(); ++i)
    footer << gv->FooterSummary(i)->Column->FieldName() + QLatin1Char('=') + gv->SummaryText(gv->FooterSummary(i));
  // LOS counts the rows and NETTO adds them up: 0.10 + 0.20 + 1234.56 = 1234.86, shown with German
  // separators.
  EXPECT_EQ((QStringList{"LOS=3", "NETTO=1.234,86"}), footer);
}

TEST_F(RexFrame, AnotherDocumentReplacesTheRowsAndZeroEmptiesTheList) {
  Tam_RexFrame f;
  f.SetRech_ID(10);
  f.SetRech_ID(11);
  EXPECT_EQ((QStringList{"4"}), Spalte(f, QStringLiteral("ID")));
  // The footers are made anew with the columns, not added again.
  EXPECT_EQ(2, f.bp->GridView()->FooterSummaryCount());
  f.SetRech_ID(0);
  // Zero leaves the dataset open with no rows, so the columns can still be asked for.
  EXPECT_TRUE(f.dt->Active());
  EXPECT_TRUE(f.dt->IsEmpty());
}

} // namespace
