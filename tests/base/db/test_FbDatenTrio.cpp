/*
 * Checks how long the transaction of an FbDatenTrio lives around its list and its writes.
 * OeffnenLesend reads in a read-only transaction that ends once the last row is fetched, while the
 * rows stay in the data set; writes run through an FbTransactionScope on the same transaction
 * object. The tests compare the object's own state with the transactions the server reports for
 * the attachment.
 */
#include "base/db/FbDatenTrio.h"

#include "base/db/FbConnection.h"
#include "base/db/ql7_fib.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

namespace quendrel::base {
namespace {

using test::OffeneTransaktionen;
using test::TempDatabase;

class FbDatenTrioTest : public ::testing::Test {
protected:
  void SetUp() override {
    db.Exec("CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
    // arg replaces both places of %1, so id 3 gives (3, 'r3').
    for (int id = 1; id <= 5; ++id)
      db.Exec(QStringLiteral("INSERT INTO R VALUES (%1, 'r%1')").arg(id));
    // The database's own transaction stays idle: only the trio's shows on the attachment.
    trio.dt()->SelectSQL = "SELECT ID, NAME FROM R ORDER BY ID";
  }
  // Empty when no such transaction is open; several would be separated by commas.
  QString schreibende() { return OffeneTransaktionen(db.connection(), false); }
  QString lesende() { return OffeneTransaktionen(db.connection(), true); }

  TempDatabase db;
  // Declared after db, so the trio is destroyed while its connection still exists.
  FbDatenTrio trio{nullptr, &db.connection()};
};

TEST_F(FbDatenTrioTest, AListFetchedWholeEndsItsReadAndKeepsItsRows) {
  trio.OeffnenLesend();
  EXPECT_FALSE(trio.Tr()->InTransaction());
  EXPECT_FALSE(trio.Liest());
  ASSERT_TRUE(trio.dt()->Active());
  EXPECT_EQ(trio.dt()->RecordCount(), 5);
  // The read has ended, so this moves among rows already held.
  trio.dt()->Last();
  EXPECT_EQ(trio.dt()->FieldByName("NAME")->AsString(), "r5");
  EXPECT_EQ(schreibende(), QString());
  EXPECT_EQ(lesende(), QString());
}

TEST_F(FbDatenTrioTest, ALargeListReadsReadOnlyWhileTheGridStillFetchesAndEndsAtTheLastRow) {
  trio.dt()->SetFetchBatch(2);
  trio.OeffnenLesend();
  ASSERT_TRUE(trio.Tr()->InTransaction());
  EXPECT_EQ(schreibende(), QString());
  EXPECT_NE(lesende(), QString());
  // The transaction object itself stays read-write for the writes a list makes.
  EXPECT_FALSE(trio.Tr()->ReadOnly());

  EXPECT_EQ(trio.dt()->FetchMore(2), 2);
  // Two rows from the opening and two more make 4 of 5, so the read must still be open.
  EXPECT_TRUE(trio.Tr()->InTransaction());
  trio.dt()->FetchAll();
  EXPECT_FALSE(trio.Tr()->InTransaction());
  EXPECT_EQ(trio.dt()->RecordCount(), 5);
  EXPECT_EQ(lesende(), QString());
}

TEST_F(FbDatenTrioTest, OpeningAgainEndsTheReadOfTheLastOpening) {
  // With two rows a batch the first read is still unfinished when the list is closed.
  trio.dt()->SetFetchBatch(2);
  trio.OeffnenLesend();
  const QString erste = lesende();
  trio.dt()->Close();
  trio.OeffnenLesend();
  const QString zweite = lesende();
  EXPECT_NE(zweite, QString());
  EXPECT_NE(zweite, erste);
  // No comma means a single reading transaction: the first one did not stay open beside it.
  EXPECT_FALSE(zweite.contains(QLatin1Char(',')));
}

TEST_F(FbDatenTrioTest, AWriteAfterReadingRunsInAReadWriteTransactionOfItsOwn) {
  trio.OeffnenLesend();
  {
    FbTransactionScope scope(*trio.Tr());
    QuExec(*trio.qu(), "DELETE FROM R WHERE ID=:ID", {{"ID", 3}});
    scope.Commit();
  }
  EXPECT_FALSE(trio.Tr()->InTransaction());
  EXPECT_EQ(db.Value("SELECT COUNT(*) FROM R"), "4");
  // The list's rows stay until it is fetched anew.
  EXPECT_EQ(trio.dt()->RecordCount(), 5);
  trio.dt()->Close();
  trio.OeffnenLesend();
  EXPECT_EQ(trio.dt()->RecordCount(), 4);
}

TEST_F(FbDatenTrioTest, InsideAWriteScopeItReadsThereAndEndsNothing) {
  FbTransactionScope scope(*trio.Tr());
  QuExec(*trio.qu(), "INSERT INTO R VALUES (6, 'neu')");
  trio.OeffnenLesend();
  // The sixth row is not committed yet; it is visible because the list reads in the scope's
  // transaction.
  EXPECT_EQ(trio.dt()->RecordCount(), 6);
  // All rows are fetched, but ending the transaction here would take the insert out of the
  // caller's hands.
  EXPECT_TRUE(trio.Tr()->InTransaction());
  EXPECT_FALSE(trio.Liest());
  scope.Commit();
  EXPECT_EQ(db.Value("SELECT COUNT(*) FROM R"), "6");
}

TEST_F(FbDatenTrioTest, AFailedOpeningLeavesNoTransactionBehind) {
  trio.dt()->SelectSQL = "SELECT NICHTDA FROM R";
  EXPECT_THROW(trio.OeffnenLesend(), EFbError);
  EXPECT_FALSE(trio.Tr()->InTransaction());
  EXPECT_FALSE(trio.dt()->Active());
  EXPECT_EQ(lesende(), QString());
}

TEST_F(FbDatenTrioTest, RowsKeptPastTheirReadCloseWhenTheConnectionGoes) {
  FbConnection zweite;
  zweite.Attach(db.connection().Params());
  FbDatenTrio liste(nullptr, &zweite);
  liste.dt()->SelectSQL = "SELECT ID FROM R";
  liste.OeffnenLesend();
  ASSERT_TRUE(liste.dt()->Active());
  zweite.Detach();
  // The read transaction had already ended, so its end cannot be what closes the list; the detach
  // has to.
  EXPECT_FALSE(liste.dt()->Active());
}

TEST_F(FbDatenTrioTest, SchliessenClosesTheListAndRollsAnEditBack) {
  trio.OeffnenLesend();
  FbTransactionScope scope(*trio.Tr());
  QuExec(*trio.qu(), "DELETE FROM R");
  // Comes before any commit of the scope, so the delete is undone and all five rows remain.
  trio.Schliessen();
  EXPECT_FALSE(trio.dt()->Active());
  EXPECT_FALSE(trio.Tr()->InTransaction());
  EXPECT_EQ(db.Value("SELECT COUNT(*) FROM R"), "5");
}

TEST_F(FbDatenTrioTest, DestroyingTheTrioRollsItsEditBack) {
  {
    FbDatenTrio weg(nullptr, &db.connection());
    // The scope is destroyed before weg. Leave takes the transaction out of its care, so the
    // rollback checked below comes from the trio's destructor.
    FbTransactionScope scope(*weg.Tr());
    QuExec(*weg.qu(), "DELETE FROM R");
    scope.Leave(); // the caller would commit; it never does
  }
  EXPECT_EQ(schreibende(), QString());
  EXPECT_EQ(db.Value("SELECT COUNT(*) FROM R"), "5");
}

} // namespace
} // namespace quendrel::base
