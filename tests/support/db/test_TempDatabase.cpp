#include "tests/support/TestChild.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cstdlib>

namespace quendrel::test {
namespace {

// Forced writes as the engine reports them for the database of the connection.
QString forcedWrites(TempDatabase& db) {
  return db.Value(QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE"));
}

TEST(TempDatabase, IsAFreshCopyWithoutForcedWritesUnlessAskedFor) {
  TempDatabase a;
  a.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  a.Exec(QStringLiteral("INSERT INTO T VALUES (1)"));
  EXPECT_EQ(forcedWrites(a), "0");
  EXPECT_EQ(a.Value(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE")).trimmed(), "UNICODE_FSS");
  EXPECT_EQ(a.Value(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")), "8192");

  // The next database knows nothing of the first one's table.
  TempDatabase b(ForcedWrites::On);
  EXPECT_NE(a.path(), b.path());
  EXPECT_EQ(b.Value(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'T'")), "0");
  EXPECT_EQ(forcedWrites(b), "1");
}

TEST(TempDatabase, CachedDatabaseIsBuiltOncePerProgramBuild) {
  int builds = 0;
  const auto build = [&builds](const QString& path) {
    ++builds;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  };
  const QString first = CachedDatabase(QStringLiteral("probe"), build);
  const QString second = CachedDatabase(QStringLiteral("probe"), build);
  EXPECT_EQ(first, second);
  EXPECT_LE(builds, 1); // none when an earlier run of this build made it
  EXPECT_TRUE(QFile::exists(first));
}

// Leaves a statement or a transaction open behind the wrappers' back, as a wrapper that forgets
// to free its handle would.
enum class Offen { Nichts, Anweisung, Transaktion };

void Verlassen(Offen offen) {
  TempDatabase db;
  ISC_STATUS_ARRAY st;
  isc_stmt_handle stmt = 0;
  isc_tr_handle tr = 0;
  st[1] = 0;
  if (offen == Offen::Anweisung) {
    // The engine knows a statement once it is prepared.
    db.transaction().Start();
    isc_dsql_allocate_statement(st, db.connection().Handle(), &stmt);
    isc_dsql_prepare(st, db.transaction().Handle(), &stmt, 0, "SELECT 1 FROM RDB$DATABASE", 3, nullptr);
  }
  if (offen == Offen::Transaktion)
    isc_start_transaction(st, &tr, 1, db.connection().Handle(), 0, nullptr);
  ASSERT_EQ(st[1], 0);
}

TEST(TempDatabase, ReportsAStatementOrTransactionStillOpenAtTheEnd) {
  EXPECT_NONFATAL_FAILURE(Verlassen(Offen::Anweisung), "1 open statement(s) and 0 open transaction(s)");
  EXPECT_NONFATAL_FAILURE(Verlassen(Offen::Transaktion), "0 open statement(s) and 1 open transaction(s)");
  Verlassen(Offen::Nichts);
  // The wrappers free what they made.
  TempDatabase db;
  base::FbTransaction tr(&db.connection());
  base::FbQuery q(&db.connection(), &tr);
  q.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
  q.ExecQuery();
}

// A query and its transaction that the program forgets: neither is ever freed.
[[gnu::noinline]] void VergesseneAbfrage(TempDatabase& db) {
  auto* tr = new base::FbTransaction(&db.connection());
  auto* q = new base::FbQuery(&db.connection(), tr);
  q->SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
  q->ExecQuery();
}

// The exit-time leak check runs in every test program that uses a database: a child of this
// program works on a database and ends, once forgetting a query, once not.
TEST(LeakCheck, FindsAForgottenQueryAndNothingOfTheEngine) {
#ifndef QUENDREL_SANITIZE_BUILD
  GTEST_SKIP() << "only the sanitizer build checks for leaks";
#endif
  const QByteArray rolle = qgetenv("QUENDREL_LEAK_PROBE");
  if (!rolle.isEmpty()) {
    {
      TempDatabase db;
      db.Exec(QStringLiteral("CREATE TABLE T (NAME VARCHAR(20))"));
      db.Exec(QStringLiteral("INSERT INTO T VALUES ('Müller')"));
      EXPECT_EQ(db.Value(QStringLiteral("SELECT NAME FROM T")), QStringLiteral("Müller"));
      if (rolle == "vergessen") {
        VergesseneAbfrage(db);
        std::exit(0); // before the fixture could report the open statement
      }
    }
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  struct Fall {
    const char* rolle;
    bool leck;
  };
  for (const Fall& fall : {Fall{"sauber", false}, Fall{"vergessen", true}}) {
    SCOPED_TRACE(fall.rolle);
    QProcess p;
    StartTestChild(p, QStringLiteral("LeakCheck.FindsAForgottenQueryAndNothingOfTheEngine"),
                   {{QStringLiteral("QUENDREL_LEAK_PROBE"), QString::fromLatin1(fall.rolle)}},
                   QProcess::MergedChannels);
    ASSERT_TRUE(p.waitForFinished(300000));
    const QByteArray out = p.readAll();
    EXPECT_EQ(out.contains("ERROR: LeakSanitizer: detected memory leaks"), fall.leck) << out.constData();
    EXPECT_EQ(out.contains("VergesseneAbfrage"), fall.leck) << out.constData();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode() != 0, fall.leck) << out.constData();
  }
}

} // namespace
} // namespace quendrel::test
