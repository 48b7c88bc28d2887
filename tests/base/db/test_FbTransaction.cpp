/*
 * Pins down how nested scopes share one FbTransaction, using a temporary Firebird database. The
 * tests insert into table T through a query bound to that transaction, let scopes end by commit,
 * by leaving or by an exception, and then compare the transaction's state with the rows in T.
 * Those rows are read over the plain connection, outside the transaction under test, so they show
 * only what was really committed.
 */
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quendrel::base {
namespace {

using test::QueryValue;
using test::TempDatabase;

class ScopeTest : public ::testing::Test {
protected:
  void SetUp() override { db.Exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"); }
  void insert(int id) { QuExec(q, "INSERT INTO T (ID) VALUES (:ID)", {{"ID", id}}); }
  // LIST over no rows gives NULL, which arrives here as "", so an empty text means that nothing is
  // committed. The inner ORDER BY makes the text independent of the insert order.
  QString ids() { return QueryValue(db.connection(), "SELECT LIST(ID, ',') FROM (SELECT ID FROM T ORDER BY ID)"); }

  // The order of the members matters: tr needs db's connection and q needs both. They are
  // destroyed in reverse, so the query goes first and the database last.
  TempDatabase db;
  FbTransaction tr{&db.connection()};
  FbQuery q{&db.connection(), &tr};
};

TEST_F(ScopeTest, OuterScopeCommitsOrRollsBackWhenLeftByAnException) {
  {
    FbTransactionScope s(tr);
    insert(1);
    s.Commit();
  }
  EXPECT_FALSE(tr.InTransaction());
  try {
    // The destructor runs during unwinding, before the handler is entered. Without a Commit it
    // rolls back, so row 2 is never stored.
    FbTransactionScope s(tr);
    insert(2);
    throw std::runtime_error("Fehler");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(tr.InTransaction());
  EXPECT_EQ(ids(), "1");
}

TEST_F(ScopeTest, FailedInnerScopeUndoesItsPartAndMakesTheOuterRollBack) {
  FbTransactionScope outer(tr);
  insert(1);
  try {
    FbTransactionScope inner(tr);
    insert(2);
    throw std::runtime_error("Fehler");
  } catch (const std::runtime_error&) {
  }
  // The inner part is gone at once, even within the running transaction.
  EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM T WHERE ID=2", {}), 0);
  EXPECT_TRUE(tr.Failed());
  // The failure mark turns this commit into a rollback that raises. Row 1, inserted before the
  // inner scope failed, is lost with it.
  EXPECT_THROW(outer.Commit(), EDatabaseError);
  EXPECT_FALSE(tr.InTransaction());
  EXPECT_EQ(ids(), "");
  // The next transaction starts clean.
  FbTransactionScope next(tr);
  EXPECT_FALSE(tr.Failed());
  insert(3);
  next.Commit();
  EXPECT_EQ(ids(), "3");
}

TEST_F(ScopeTest, InnerCommitLeavesTheDecisionToTheOuterScope) {
  {
    FbTransactionScope outer(tr);
    {
      FbTransactionScope inner(tr);
      insert(1);
      inner.Commit();
    }
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_EQ(ids(), "") << "not committed before the outer scope commits";
    outer.Commit();
  }
  EXPECT_EQ(ids(), "1");
}

TEST_F(ScopeTest, CommitTransactionEndsTheTransactionANestedScopeRunsIn) {
  struct Fall {
    const char* name;
    bool vorherLaufend;   // work begun before the scope and left running
    bool teilGescheitert; // a nested part inside the scope failed
    const char* erwartet; // committed rows; "" when rolled back
  };
  const Fall faelle[] = {
      {"scope that starts the transaction", false, false, "2"},
      {"scope nested in running work", true, false, "1,2"},
      {"nested scope with a failed part", true, true, ""},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    db.Exec("DELETE FROM T");
    if (f.vorherLaufend) {
      // Leave() keeps row 1 uncommitted in the running transaction, so s below is a nested scope.
      // CommitTransaction() then stores 1 together with 2.
      FbTransactionScope vorher(tr);
      insert(1);
      vorher.Leave();
    }
    FbTransactionScope s(tr);
    insert(2);
    if (f.teilGescheitert) {
      try {
        FbTransactionScope teil(tr);
        insert(3);
        throw std::runtime_error("Fehler");
      } catch (const std::runtime_error&) {
      }
      // One failed part condemns the whole transaction: rows 1 and 2 are rolled back too, although
      // only the insert of 3 was undone by its own scope.
      EXPECT_THROW(s.CommitTransaction(), EDatabaseError);
    } else {
      s.CommitTransaction();
    }
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(ids(), f.erwartet);
  }
}

TEST_F(ScopeTest, LeaveKeepsAStartedTransactionForTheCaller) {
  {
    FbTransactionScope s(tr);
    insert(1);
    s.Leave();
  }
  // After Leave() the destructor neither commits nor rolls back, so ending the transaction is up
  // to the caller.
  ASSERT_TRUE(tr.InTransaction());
  tr.Commit();
  EXPECT_EQ(ids(), "1");
}

TEST_F(ScopeTest, ReadScopeIsReadOnlyAndEndsWhatItStarted) {
  {
    FbReadScope r(tr);
    EXPECT_TRUE(tr.InTransaction());
    EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM T", {}), 0);
    EXPECT_THROW(insert(1), EFbError);
  }
  EXPECT_FALSE(tr.InTransaction());
  EXPECT_FALSE(tr.ReadOnly()) << "the transaction's own mode is restored";
  // Inside a write scope a read joins it and ends nothing.
  FbTransactionScope s(tr);
  insert(2);
  {
    FbReadScope r(tr);
    // The count of 1 proves the joining: row 2 is not committed yet, and a separate transaction
    // would count 0.
    EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM T", {}), 1);
  }
  EXPECT_TRUE(tr.InTransaction());
  s.Commit();
  EXPECT_EQ(ids(), "2");
}

// Without the transaction's undo log a rollback must still undo everything, including what a
// failed nested scope left and what was there before (an update of a committed row).
TEST_F(ScopeTest, NoAutoUndoStillRollsBackAllWork) {
  {
    FbTransactionScope s(tr);
    insert(1);
    s.Commit();
  }
  // Asks the server's monitoring table for the current transaction's own row, so the mode really
  // in force is checked and not just the one set on the object.
  auto autoUndo = [&] {
    return QuGetInteger(q, "SELECT MON$AUTO_UNDO FROM MON$TRANSACTIONS WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION", {});
  };
  for (const bool noAutoUndo : {false, true}) {
    SCOPED_TRACE(noAutoUndo);
    tr.SetNoAutoUndo(noAutoUndo);
    try {
      FbTransactionScope outer(tr);
      EXPECT_EQ(autoUndo(), noAutoUndo ? 0 : 1);
      // Were this update missed by the rollback, the list at the end would show 10 in place of 1.
      QuExec(q, "UPDATE T SET ID = 10 WHERE ID = 1", {});
      insert(2);
      {
        FbTransactionScope inner(tr);
        insert(3);
        inner.Commit();
      }
      try {
        FbTransactionScope inner(tr);
        insert(4);
        throw std::runtime_error("Fehler");
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM T WHERE ID = 4", {}), 0) << "the savepoint still undoes";
      throw std::runtime_error("Fehler");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(tr.InTransaction());
    EXPECT_EQ(ids(), "1");
  }
}

} // namespace
} // namespace quendrel::base
