/*
 * Checks the Firebird layer from SQL text to attachment: how named parameters become question
 * marks, how values travel through FbQuery to the server and back, and how transactions and
 * connections begin and end. The usual path is SetSQL, ParamByName with a setter, ExecQuery, then
 * reading fields while Next moves on. The FbQueryTest cases share a TempDatabase per test, with
 * its connection and transaction. The later tests work on FbConnection itself and check what
 * survives when it detaches and attaches anew to get a larger page cache. That step needs the open
 * transactions ended first, so those tests commit before it.
 */
#include "base/core/Exceptions.h"
#include "base/db/FbConnection.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "tests/support/ModusWaechter.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <sys/stat.h>


namespace quendrel::base {
namespace {

using test::TempDatabase;

// FbRewriteParams returns the SQL to send and fills names with one upper-case entry per place, in
// order of appearance, so a name used twice is listed twice. A bare question mark counts as a
// place with an empty name. A colon inside a string, a quoted identifier or a comment stays as it
// is, as do the colons in a procedure body and a colon with no name behind it.
TEST(FbRewriteParams, NamesOutsideLiteralsAndComments) {
  struct Case {
    const char* sql;
    const char* sent;
    QStringList names;
  };
  // In the second case ":a", ":A" and ":b_2" become three question marks and the list A, A, B_2:
  // the repeated name keeps both its positions. In the fifth, the doubled quote in 'it''s :A' does
  // not end the string, so ":A" is still text.
  const Case cases[] = {
      {"SELECT * FROM T WHERE ID=:ID", "SELECT * FROM T WHERE ID=?", {"ID"}},
      {"UPDATE T SET A=:a WHERE A<>:A OR B=:b_2", "UPDATE T SET A=? WHERE A<>? OR B=?", {"A", "A", "B_2"}},
      {"SELECT ':X', \":Y\" FROM T WHERE Z=:Z", "SELECT ':X', \":Y\" FROM T WHERE Z=?", {"Z"}},
      {"SELECT 1 -- :A\nFROM T /* :B */ WHERE C=:C", "SELECT 1 -- :A\nFROM T /* :B */ WHERE C=?", {"C"}},
      {"SELECT 'it''s :A' FROM T WHERE X=?", "SELECT 'it''s :A' FROM T WHERE X=?", {""}},
      {"CREATE PROCEDURE P(A INT) AS BEGIN :A = 1; END", "CREATE PROCEDURE P(A INT) AS BEGIN :A = 1; END", {}},
      {"SELECT * FROM T WHERE A = :", "SELECT * FROM T WHERE A = :", {}},
  };
  for (const Case& c : cases) {
    QStringList names;
    EXPECT_EQ(FbRewriteParams(QString::fromUtf8(c.sql), names), QString::fromUtf8(c.sent)) << c.sql;
    EXPECT_EQ(names, c.names) << c.sql;
  }
}

// GoogleTest builds a new fixture object for each test, so a test here starts with an empty table
// T and may use fixed IDs without clashing with another test.
class FbQueryTest : public ::testing::Test {
protected:
  void SetUp() override {
    // One column per kind of value the query class converts. Apart from the key they are nullable,
    // which lets the tests insert a row with just an ID or set the rest to NULL.
    db.Exec("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(40), C CHAR(5), N NUMERIC(18,4), "
            "D DOUBLE PRECISION, TS TIMESTAMP, DT DATE, BI BIGINT, B BOOLEAN, M BLOB SUB_TYPE 1, "
            "BIN BLOB SUB_TYPE 0)");
  }
  TempDatabase db;
};

TEST_F(FbQueryTest, TypedValuesRoundTripAndNull) {
  FbTransaction& tr = db.transaction();
  FbQuery q(&db.connection(), &tr);
  q.SetSQL("INSERT INTO T (ID, S, C, N, D, TS, DT, BI, B, M) VALUES (:ID, :S, :C, :N, :D, :TS, :DT, :BI, :B, :M)");
  const TDateTime ts = EncodeDateTime(2021, 3, 5, 14, 30, 15, 250);
  q.ParamByName("ID").SetInteger(1);
  // The lower-case name must find the parameter written as :S, and the umlauts show whether the
  // text is converted to and from the connection's character set correctly.
  q.ParamByName("s").SetString(QStringLiteral("Größe äöü ß"));
  q.ParamByName("C").SetString("ab");
  // Raw counts ten-thousandths, so -123456789 stands for -12345.6789 and fills the four decimals
  // of NUMERIC(18,4) exactly.
  q.ParamByName("N").SetCurrency(Currency::FromRaw(-123456789));
  q.ParamByName("D").SetDouble(0.1);
  q.ParamByName("TS").SetDateTime(ts);
  // One day before day zero of TDateTime, 1899-12-30, so the value read back must be -1.0. It
  // covers dates with a negative day number.
  q.ParamByName("DT").SetDateTime(EncodeDate(1899, 12, 29));
  // 2 to the power of 40 does not fit in 32 bits, so a conversion through int on either way would
  // lose it.
  q.ParamByName("BI").SetInteger(std::int64_t(1) << 40);
  q.ParamByName("B").SetBoolean(true);
  q.ParamByName("M").SetString(QStringLiteral("Text mit Ümlaut"));
  q.ExecQuery();
  EXPECT_EQ(q.RowsAffected(), 1);
  // The same statement runs again without a new SetSQL. SetNull has to replace the values bound
  // for the first row, or row 2 would repeat them.
  q.ParamByName("ID").SetInteger(2);
  for (const char* n : {"S", "C", "N", "D", "TS", "DT", "BI", "B", "M"})
    q.ParamByName(n).SetNull();
  q.ExecQuery();
  tr.Commit();

  // The commit ended the transaction and no Start follows: ExecQuery is expected to work on it all
  // the same. The rows are then read back from what was committed, not from the inserting
  // transaction.
  q.SetSQL("SELECT * FROM T ORDER BY ID");
  q.ExecQuery();
  // ExecQuery already stands on the first row, so fields are read before the first call of Next.
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("S").AsString(), QStringLiteral("Größe äöü ß"));
  // CHAR(5) is padded with blanks by the server; AsString must return "ab" without the three added
  // ones.
  EXPECT_EQ(q.FieldByName("c").AsString(), "ab");
  EXPECT_EQ(q.FieldByName("N").AsCurrency().Raw(), -123456789);
  // The text form uses a decimal comma, unlike the SQL literal, and keeps the four decimals.
  EXPECT_EQ(q.FieldByName("N").AsString(), "-12345,6789");
  EXPECT_EQ(q.FieldByName("D").AsDouble(), 0.1);
  EXPECT_EQ(q.FieldByName("TS").AsDateTime(), ts);
  EXPECT_EQ(q.FieldByName("DT").AsDateTime(), -1.0);
  EXPECT_EQ(q.FieldByName("BI").AsInt64(), std::int64_t(1) << 40);
  EXPECT_TRUE(q.FieldByName("B").AsBoolean());
  EXPECT_EQ(q.FieldByName("M").AsString(), QStringLiteral("Text mit Ümlaut"));
  EXPECT_FALSE(q.FieldByName("S").IsNull());
  ASSERT_TRUE(q.Next());
  for (const char* n : {"S", "C", "N", "D", "TS", "DT", "BI", "B", "M"}) {
    EXPECT_TRUE(q.FieldByName(n).IsNull()) << n;
    // AsString on NULL gives an empty text instead of raising, so a caller who must tell NULL from
    // empty has to ask IsNull.
    EXPECT_EQ(q.FieldByName(n).AsString(), QString()) << n;
  }
  EXPECT_FALSE(q.Next());
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 2);
  tr.Commit();
}

TEST_F(FbQueryTest, OneNameAtSeveralPlacesGetsTheValueEverywhere) {
  db.Exec("INSERT INTO T (ID, S) VALUES (1, 'a')");
  db.Exec("INSERT INTO T (ID, S) VALUES (2, 'b')");
  FbQuery q(&db.connection(), &db.transaction());
  // With X = 2 the row with ID 2 meets the first condition and the row with ID 1 the second, as 1
  // + 1 = 2, giving a count of 2. If the value reached one place alone, the count would be lower.
  // ParamCount counts distinct names, here 1, not places.
  q.SetSQL("SELECT COUNT(*) FROM T WHERE ID = :X OR ID + 1 = :X");
  EXPECT_EQ(q.ParamCount(), 1);
  q.ParamByName("X").SetInteger(2);
  q.ExecQuery();
  EXPECT_EQ(q.Field(0).AsInteger(), 2);
  q.Close();
}

TEST_F(FbQueryTest, UnknownParameterAndFieldRaise) {
  FbQuery q(&db.connection(), &db.transaction());
  q.SetSQL("SELECT ID FROM T WHERE ID=:ID");
  EXPECT_THROW(q.ParamByName("NOPE"), EDatabaseError);
  q.ParamByName("ID").SetInteger(1);
  q.ExecQuery();
  EXPECT_THROW(q.FieldByName("NOPE"), EDatabaseError);
  // Field names are found without regard to case, and indexes start at 0.
  EXPECT_EQ(q.FieldIndex("id"), 0);
}

TEST_F(FbQueryTest, ServerErrorCarriesCodesAndMessage) {
  db.Exec("INSERT INTO T (ID) VALUES (1)");
  FbQuery q(&db.connection(), &db.transaction());
  // The duplicate key is found when the statement runs, so the error comes from ExecQuery. The
  // unknown column further down already fails in Prepare, when the server compiles the SQL. The
  // same query object takes new SQL after its failed run.
  q.SetSQL("INSERT INTO T (ID) VALUES (1)");
  try {
    q.ExecQuery();
    FAIL() << "no error";
  } catch (const EFbError& e) {
    EXPECT_EQ(e.gdscode(), 335544665);  // unique key violation
    EXPECT_EQ(e.sqlCode(), -803);
    EXPECT_TRUE(e.message().contains("PRIMARY or UNIQUE KEY")) << e.message().toStdString();
  }
  q.SetSQL("SELECT NOSUCHCOLUMN FROM T");
  try {
    q.Prepare();
    FAIL() << "no error";
  } catch (const EFbError& e) {
    EXPECT_EQ(e.sqlCode(), -206);
    EXPECT_TRUE(e.message().contains("NOSUCHCOLUMN"));
  }
}

TEST_F(FbQueryTest, BlobsOfOneMegabyteRoundTrip) {
  // A Firebird blob segment holds less than 64 KB, so one megabyte has to be written and read in
  // many pieces.
  QByteArray bin(1024 * 1024, '\0');
  // The factor 7 alone would repeat every 256 bytes; i / 1000 shifts the pattern by one each
  // thousand bytes, so a piece lost or put in the wrong place changes the comparison. Byte 1000,
  // for example, is 7001 & 0xff = 89.
  for (int i = 0; i < bin.size(); ++i)
    bin[i] = char((i * 7 + i / 1000) & 0xff);
  QString text;
  // The size counts UTF-16 units, while an umlaut takes two bytes in UTF-8. The encoded text is
  // therefore longer than the size says, and a piece may end in the middle of a character.
  for (int i = 0; text.size() < 1024 * 1024; ++i)
    text += QStringLiteral("Zeile %1 äöü\r\n").arg(i);
  FbQuery q(&db.connection(), &db.transaction());
  q.SetSQL("INSERT INTO T (ID, M, BIN) VALUES (1, :M, :BIN)");
  q.ParamByName("M").SetString(text);
  q.ParamByName("BIN").SetBytes(bin);
  q.ExecQuery();
  db.transaction().Commit();
  q.SetSQL("SELECT M, BIN FROM T");
  q.ExecQuery();
  EXPECT_EQ(q.FieldByName("M").AsString(), text);
  EXPECT_EQ(q.FieldByName("BIN").AsBytes(), bin);
  q.Close();
}

TEST_F(FbQueryTest, GeneratorValuesAre64Bit) {
  db.Exec("CREATE SEQUENCE G");
  // GEN_ID adds its step before it returns, hence 5000000001. Cut to 32 bits the result would be
  // 705032705.
  db.Exec("ALTER SEQUENCE G RESTART WITH 5000000000");
  EXPECT_EQ(db.Value("SELECT GEN_ID(G, 1) FROM RDB$DATABASE"), "5000000001");
}

TEST_F(FbQueryTest, TransactionSignalsHowItEnded) {
  FbTransaction tr(&db.connection());
  std::vector<TransactionEnd> ends;
  // The handler notes each end in the order it is signalled, so the comparison below checks the
  // sequence as well as the kinds.
  QObject::connect(&tr, &FbTransaction::ended, [&](TransactionEnd how) { ends.push_back(how); });
  tr.Start();
  // The retaining calls signal an end but leave the transaction active, which is why no Start is
  // needed before the next call. After the plain Commit and Rollback a new Start is.
  tr.CommitRetaining();
  tr.RollbackRetaining();
  EXPECT_TRUE(tr.InTransaction());
  tr.Commit();
  tr.Start();
  tr.Rollback();
  tr.Start();
  db.connection().Detach();  // rolls back what is still open
  EXPECT_EQ(ends, (std::vector<TransactionEnd>{TransactionEnd::CommitRetaining, TransactionEnd::RollbackRetaining,
                                              TransactionEnd::Commit, TransactionEnd::Rollback,
                                              TransactionEnd::Rollback}));
  EXPECT_FALSE(tr.InTransaction());
  // Leaves the fixture's connection attached, as it was when the test began.
  FbConnectParams p;
  p.database = db.path();
  db.connection().Attach(p);
}

TEST_F(FbQueryTest, CommitRetainingKeepsTheCursorOpen) {
  for (int i = 1; i <= 3; ++i)
    db.Exec(QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(i));
  FbQuery q(&db.connection(), &db.transaction());
  q.SetSQL("SELECT ID FROM T ORDER BY ID");
  q.ExecQuery();
  // The cursor stands on ID 1 here. A plain commit would close it on the server; after the
  // retaining one, Next must still fetch ID 2.
  db.transaction().CommitRetaining();
  ASSERT_TRUE(q.Next());
  EXPECT_EQ(q.Field(0).AsInteger(), 2);
}

TEST_F(FbQueryTest, RecordCountFromServerUsesTheParameters) {
  for (int i = 1; i <= 5; ++i)
    db.Exec(QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(i));
  FbQuery q(&db.connection(), &db.transaction());
  q.SetSQL("SELECT ID FROM T WHERE ID > :MIN ORDER BY ID");
  q.ParamByName("MIN").SetInteger(2);
  // Asked without an ExecQuery before it: the count comes from the server with the bound value, so
  // MIN = 2 leaves the IDs 3, 4 and 5.
  EXPECT_EQ(q.RecordCountFromServer(), 3);
}

// A search text stands against columns of different lengths: 30 and 60 characters and a text
// blob. Bound bare, a text longer than the shortest column is refused by the server; cast by
// FbSearchParam, every length finds the rows that contain it.
TEST_F(FbQueryTest, ASearchTextOfAnyLengthIsComparedWithShortAndLongColumns) {
  db.Exec("CREATE TABLE S (ID INTEGER NOT NULL PRIMARY KEY, NR VARCHAR(30), KURZ VARCHAR(60), BEM BLOB SUB_TYPE 1)");
  // Every prefix of `lang` is a distinct search text; row 1 holds it in each column as far as it fits.
  QString lang;
  // The running number keeps the text from repeating itself. It must stay longer than the 9000
  // characters and the FbSearchVarcharLength + 1 characters that the cases cut from it, or those
  // cases would search for less than they say.
  for (int i = 0; lang.size() < 10000; ++i)
    lang += QStringLiteral("Wort%1 äß ").arg(i);
  {
    FbQuery ein(&db.connection(), &db.transaction());
    ein.SetSQL("INSERT INTO S (ID, NR, KURZ, BEM) VALUES (:ID, :NR, :KURZ, :BEM)");
    ein.ParamByName("ID").SetInteger(1);
    ein.ParamByName("NR").SetString(lang.left(30));
    ein.ParamByName("KURZ").SetString(lang.left(60));
    // The text in front moves the start of lang away from the start of the blob, so a match has to
    // be found inside it.
    ein.ParamByName("BEM").SetString(QStringLiteral("Vorweg ") + lang);
    ein.ExecQuery();
    ein.ParamByName("ID").SetInteger(2);
    ein.ParamByName("NR").SetString(QStringLiteral("K-0001"));
    ein.ParamByName("KURZ").SetString(QStringLiteral("Malerbetrieb Sommer"));
    ein.ParamByName("BEM").SetNull();
    ein.ExecQuery();
    db.transaction().Commit();
  }
  struct Case {
    const char* what;
    QString text;
    QString columns; // of the condition
    QList<int> ids;
  };
  const QString alle = QStringLiteral("NR,KURZ,BEM");
  // The cases step over each column limit: 30 characters still fit NR, while 31 can match in KURZ
  // alone. The text of 9000 characters plus "x" must find nothing, since lang contains no "x"; it
  // would match if the end of a long search text were cut off.
  const Case cases[] = {
      {"29 characters, in all three", lang.left(29), alle, {1}},
      {"30 characters, the number column's length", lang.left(30), QStringLiteral("NR"), {1}},
      {"31 characters: the number cannot hold them", lang.left(31), QStringLiteral("NR"), {}},
      {"31 characters, found in the short name", lang.left(31), QStringLiteral("NR,KURZ"), {1}},
      {"60 characters", lang.left(60), QStringLiteral("NR,KURZ"), {1}},
      {"255 characters, only the remark holds them", lang.left(255), QStringLiteral("NR,KURZ"), {}},
      {"255 characters in the remark", lang.mid(3, 255), alle, {1}},
      {"the longest VARCHAR search", lang.mid(3, FbSearchVarcharLength), alle, {1}},
      {"longer than any VARCHAR", lang.left(FbSearchVarcharLength + 1), alle, {1}},
      {"longer than any VARCHAR, not contained", lang.left(9000) + QStringLiteral("x"), alle, {}},
      {"a short text, without regard to case", QStringLiteral("SOMMER"), alle, {2}},
      {"umlauts, without regard to case", QStringLiteral("0 Äß"), QStringLiteral("NR"), {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList oder;
    // Each column gets its own comparison, joined by OR, yet they share the name S, so one
    // SetString serves them all. The SQL is built anew for each case because FbSearchParam is
    // given the text to search for.
    for (const QString& spalte : c.columns.split(QLatin1Char(',')))
      oder << spalte + QStringLiteral(" CONTAINING ") + FbSearchParam(QStringLiteral("S"), c.text);
    FbQuery q(&db.connection(), &db.transaction());
    q.SetSQL(QStringLiteral("SELECT ID FROM S WHERE ") + oder.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY ID"));
    q.ParamByName("S").SetString(c.text);
    QList<int> ids;
    for (q.ExecQuery(); !q.Eof(); q.Next())
      ids << q.Field(0).AsInteger();
    EXPECT_EQ(c.ids, ids);
    // The count made by the server must agree with the rows fetched, for short texts and for those
    // longer than a VARCHAR alike.
    q.ParamByName("S").SetString(c.text);
    EXPECT_EQ(c.ids.size(), q.RecordCountFromServer());
  }
  db.transaction().Commit();

  // The fault the cast avoids: bare, the place at the 30-character column takes no 31 characters.
  FbQuery bar(&db.connection(), &db.transaction());
  bar.SetSQL("SELECT ID FROM S WHERE NR CONTAINING :S OR KURZ CONTAINING :S");
  bar.ParamByName("S").SetString(lang.left(31));
  // SetString accepts the 31 characters; it is the server that refuses them on execution, even
  // though KURZ could hold them.
  EXPECT_THROW(bar.ExecQuery(), EFbError);
  db.transaction().Rollback();
}

// A text longer than its column is still refused when written, and nothing is written.
TEST_F(FbQueryTest, ATextLongerThanItsColumnIsRefusedOnInsertAndUpdate) {
  db.Exec("INSERT INTO T (ID, S) VALUES (1, 'alt')");
  struct Case {
    const char* what;
    const char* sql;
  };
  const Case cases[] = {
      {"insert", "INSERT INTO T (ID, S) VALUES (2, :S)"},
      {"update", "UPDATE T SET S=:S WHERE ID=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FbQuery q(&db.connection(), &db.transaction());
    q.SetSQL(c.sql);
    // One character more than VARCHAR(40) takes. SetString lets it pass and the server refuses it.
    // The 40000 characters below exceed what a VARCHAR can carry at all and are already refused by
    // SetString, with a message naming the parameter.
    q.ParamByName("S").SetString(QString(41, QLatin1Char('x')));
    try {
      q.ExecQuery();
      ADD_FAILURE() << "no error";
    } catch (const EFbError& e) {
      // hasCode is asked here and not gdscode, because Firebird reports the general arithmetic
      // exception first and the truncation behind it.
      EXPECT_TRUE(e.hasCode(335544914)) << e.message().toStdString(); // string right truncation
    }
    try {
      q.ParamByName("S").SetString(QString(40000, QLatin1Char('x')));
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(QStringLiteral("Der Wert für Parameter \"S\" ist zu lang"), e.message());
    }
    db.transaction().Rollback();
  }
  // Row 1 is still there after the rollbacks, so Exec had committed it. A "2=" or a changed "alt"
  // in the list would mean that a refused statement had written something.
  EXPECT_EQ(db.Value("SELECT LIST(ID || '=' || S) FROM T"), "1=alt");
}

TEST(FbConnection, MissingDatabaseRaisesItsCode) {
  QTemporaryDir dir;
  FbConnection c;
  FbConnectParams p;
  p.database = dir.filePath("missing.fdb");
  try {
    c.Attach(p);
    FAIL() << "no error";
  } catch (const EFbError& e) {
    EXPECT_EQ(e.gdscode(), fbcode::DatabaseMissing);
    EXPECT_TRUE(e.message().contains("missing.fdb"));
  }
  EXPECT_FALSE(c.IsConnected());
}

// The engine gives a file it creates mode 0660 whatever the umask. A local database is its
// user's only from its creation on: under a umask of 022 no file of it ever appears in its folder
// with a mode that lets others in, and none stays there beside it. An existing file is never
// replaced.
TEST(FbConnection, ALocalDatabaseIsTheUsersOnlyFromItsCreation) {
  QTemporaryDir dir;
  FbConnectParams p;
  p.database = dir.filePath("neu.fdb");
  // The watcher has to run before the database is created, otherwise a file that is open to others
  // for a short moment would go unnoticed.
  test::ModusWaechter waechter(dir.path());
  ASSERT_TRUE(waechter.laeuft());
  const mode_t umaskVorher = ::umask(022);
  FbConnection c;
  c.CreateDatabase(p, 4096, QString());
  ::umask(umaskVorher);
  EXPECT_TRUE(c.IsConnected());
  EXPECT_EQ(QStringList(), waechter.Stop());
  c.ExecuteImmediate("CREATE TABLE T (I INTEGER)");
  c.Detach();
  // Hidden entries are listed too, so a temporary file left beside the database would show up.
  EXPECT_EQ(QStringList{"neu.fdb"}, QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
  // Qt reports the rights of the owner and, separately, those of the current user; as both are the
  // same here, mode 0600 gives all four flags. A flag for group or others would break the
  // equality.
  EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
            QFileInfo(p.database).permissions());

  FbConnection zweite;
  EXPECT_THROW(zweite.CreateDatabase(p, 4096, QString()), Exception);
  EXPECT_FALSE(zweite.IsConnected());
  // Attaching after the refused creation shows that the file is still a usable database.
  zweite.Attach(p);
  zweite.Detach();
  EXPECT_EQ(QStringList{"neu.fdb"}, QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
} // namespace quendrel::base

namespace quendrel {
namespace {

// The embedded engine sizes a database's page cache, shared by the process's attachments, when an
// attachment opens it; a later attachment's wish is ignored.
TEST(FbConnection, TheFirstAttachmentOfADatabaseSetsItsPageCache) {
  test::TempDatabase db;
  const int klein = db.connection().PageBuffers();
  // A precondition: if the small cache were already as large as the wanted one, the comparisons
  // below could not tell whose wish was followed.
  EXPECT_LT(klein, base::FbEmbeddedPageBuffers);
  base::FbConnectParams p = db.connection().Params();
  p.pageBuffers = base::FbEmbeddedPageBuffers;
  {
    base::FbConnection spaeter;
    spaeter.Attach(p);
    EXPECT_EQ(klein, spaeter.PageBuffers());
    // This attachment has to go as well, so that the Detach below closes the database's last one
    // and the next Attach sizes the cache anew.
    spaeter.Detach();
  }
  db.connection().Detach();
  db.connection().Attach(p);
  EXPECT_EQ(base::FbEmbeddedPageBuffers, db.connection().PageBuffers());
}

// The large cache for one large write: the connection attaches anew asking for it. What was
// prepared or read on the connection goes on working; an open transaction or another attachment
// of the process holding the database keeps the cache as it is, and nothing is lost.
TEST(FbConnection, EnsurePageBuffersAttachesAnewOnlyWhenNothingIsOpen) {
  const int gross = base::FbEmbeddedPageBuffers;
  enum class Offen { Nichts, Transaktion, AndereVerbindung };
  const struct {
    const char* fall;
    Offen offen;
    bool ergebnis;
  } faelle[] = {
      {"nothing open", Offen::Nichts, true},
      {"a transaction with an insert not yet committed", Offen::Transaktion, false},
      {"another attachment of the process", Offen::AndereVerbindung, false},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    test::TempDatabase db;
    base::FbConnection& c = db.connection();
    c.ExecuteImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER, S VARCHAR(10))"));
    c.ExecuteImmediate(QStringLiteral("INSERT INTO T VALUES (1, 'eins')"));
    c.ExecuteImmediate(QStringLiteral("INSERT INTO T VALUES (2, 'zwei')"));
    const int klein = c.PageBuffers();
    ASSERT_LT(klein, gross);

    // A statement prepared and run before, and a list whose rows outlived their transaction.
    base::FbTransaction lesen(&c);
    base::FbQuery q(&c, &lesen);
    q.SetSQL(QStringLiteral("SELECT S FROM T WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetInteger(1);
    q.ExecQuery();
    EXPECT_EQ(QStringLiteral("eins"), q.Field(0).AsString());
    q.Close();
    base::FbDataSet liste;
    liste.SetConnection(&c);
    liste.SetTransaction(&lesen);
    liste.KeepRowsAfterCommit = true;
    liste.SelectSQL = QStringLiteral("SELECT ID, S FROM T ORDER BY ID");
    liste.Open();
    // Going to the last row fetches the whole list before the commit ends its cursor;
    // KeepRowsAfterCommit then keeps both rows readable.
    liste.Last();
    // Ends the reading transaction, which would otherwise count as open and stop the new attach in
    // the first case as well.
    lesen.Commit();
    ASSERT_TRUE(liste.Active());

    base::FbTransaction schreiben(&c);
    base::FbConnection andere;
    if (f.offen == Offen::Transaktion) {
      schreiben.Start();
      base::FbQuery ein(&c, &schreiben);
      ein.SetSQL(QStringLiteral("INSERT INTO T VALUES (3, 'drei')"));
      // Left uncommitted on purpose: detaching now would roll the row back.
      ein.ExecQuery();
    } else if (f.offen == Offen::AndereVerbindung) {
      andere.Attach(c.Params());
    }

    int getrennt = 0;
    const auto verbindung = QObject::connect(&c, &base::FbConnection::disconnected, [&] { ++getrennt; });
    const std::uint64_t vorher = c.AttachSerial();
    EXPECT_EQ(f.ergebnis, c.EnsurePageBuffers(gross));
    EXPECT_EQ(f.ergebnis ? gross : klein, c.PageBuffers());
    EXPECT_TRUE(c.IsConnected());
    EXPECT_EQ(0, getrennt);
    QObject::disconnect(verbindung);
    // With a transaction open the connection is left alone and keeps its serial. With another
    // attachment it does attach anew, so the serial changes, but the cache keeps its size and the
    // result is false. In neither case is disconnected signalled.
    EXPECT_EQ(f.offen == Offen::Transaktion, c.AttachSerial() == vorher);

    // The insert of the open transaction is still there to commit.
    if (f.offen == Offen::Transaktion) {
      EXPECT_TRUE(schreiben.InTransaction());
      schreiben.Commit();
    }
    // The statement runs again with a new parameter; the list keeps its rows.
    q.ParamByName(QStringLiteral("ID")).SetInteger(2);
    q.ExecQuery();
    EXPECT_EQ(QStringLiteral("zwei"), q.Field(0).AsString());
    q.Close();
    lesen.Commit();
    EXPECT_TRUE(liste.Active());
    EXPECT_EQ(2, liste.RecordCount());
    EXPECT_EQ(f.offen == Offen::Transaktion ? QStringLiteral("3") : QStringLiteral("2"),
              db.Value(QStringLiteral("SELECT COUNT(*) FROM T")));
    // Once large, the cache stays, with no new attach.
    if (f.ergebnis) {
      const std::uint64_t gross1 = c.AttachSerial();
      EXPECT_TRUE(c.EnsurePageBuffers(gross));
      EXPECT_EQ(gross1, c.AttachSerial());
    }
    if (andere.IsConnected())
      andere.Detach();
  }
}

// Makes the connection attach anew for the large page cache, as the Datanorm import does.
void neuVerbinden(base::FbConnection& c) {
  // Usable once per small-cached database, with no transaction open and no other attachment: once
  // the cache is large, EnsurePageBuffers keeps the attachment and the serial would not change.
  const std::uint64_t vorher = c.AttachSerial();
  EXPECT_TRUE(c.EnsurePageBuffers(base::FbEmbeddedPageBuffers));
  EXPECT_NE(vorher, c.AttachSerial());
}

// A statement whose parameters were set before the connection attached anew is prepared again on
// the new attachment and runs with those values: each selects the row with ID 2 alone. The row a
// statement read last stays readable too.
TEST(FbConnection, AParameterSetBeforeTheReattachKeepsItsValue) {
  test::TempDatabase db;
  base::FbConnection& c = db.connection();
  c.ExecuteImmediate(QStringLiteral(
      "CREATE TABLE T (ID INTEGER, S VARCHAR(10), C CHAR(5), N NUMERIC(18,4), D DOUBLE PRECISION, TS TIMESTAMP, "
      "DT DATE, BI BIGINT, B BOOLEAN, M BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0, O VARCHAR(8) CHARACTER SET OCTETS, "
      "LEER VARCHAR(10))"));
  // Row 1 differs from row 2 in every column, so a parameter that lost its value or took a wrong
  // one does not give the expected count of 1.
  c.ExecuteImmediate(QStringLiteral("INSERT INTO T VALUES (1, 'eins', 'xy', 1.5, 0.5, '2020-01-01 00:00:00', "
                                    "'2020-01-01', 7, FALSE, 'anders', x'00', x'41', 'voll')"));
  c.ExecuteImmediate(QString::fromUtf8("INSERT INTO T VALUES (2, 'zwei', 'ab', -12345.6789, 0.25, "
                                       "'2021-03-05 14:30:15.2500', '2020-02-29', 1099511627776, TRUE, "
                                       "'Text mit Ümlaut', x'0001FF', x'C3A4', NULL)"));
  using base::FbQuery;
  const struct {
    const char* fall;
    const char* bedingung;
    std::function<void(FbQuery&)> setzen;
  } faelle[] = {
      {"an integer by name", "ID = :ID", [](FbQuery& q) { q.ParamByName(QStringLiteral("id")).SetInteger(2); }},
      {"by position", "ID = ? AND S = ?",
       [](FbQuery& q) {
         q.ParamByName(QStringLiteral("1")).SetInteger(2);
         q.ParamByName(QStringLiteral("2")).SetString(QStringLiteral("zwei"));
       }},
      {"one name at two places", "ID = :X AND BI > :X", [](FbQuery& q) { q.ParamByName(QStringLiteral("X")).SetInteger(2); }},
      {"a text", "S = :P", [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetString(QStringLiteral("zwei")); }},
      {"a CHAR text", "C = :P", [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetString(QStringLiteral("ab")); }},
      {"a currency", "N = :P",
       [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetCurrency(base::Currency::FromRaw(-123456789)); }},
      {"a double", "D = :P", [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetDouble(0.25); }},
      {"a date and time", "TS = :P",
       [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetDateTime(base::EncodeDateTime(2021, 3, 5, 14, 30, 15, 250)); }},
      {"a date", "DT = :P", [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetDateTime(base::EncodeDate(2020, 2, 29)); }},
      {"a 64-bit integer", "BI = :P",
       [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetInteger(std::int64_t(1) << 40); }},
      {"a boolean", "B = :P", [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetBoolean(true); }},
      {"a text blob", "M = :P",
       [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetString(QStringLiteral("Text mit Ümlaut")); }},
      {"a binary blob", "BIN = :P",
       [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetBytes(QByteArray("\x00\x01\xff", 3)); }},
      {"an OCTETS text", "O = :P", [](FbQuery& q) { q.ParamByName(QStringLiteral("P")).SetBytes("\xc3\xa4"); }},
      {"a value set NULL again", "LEER IS NOT DISTINCT FROM :P AND ID > 1",
       [](FbQuery& q) {
         // The first value must leave no trace. NULL matches row 2, whose LEER is NULL; a leftover
         // "voll" would match row 1, which ID > 1 excludes, and the count would be 0.
         q.ParamByName(QStringLiteral("P")).SetString(QStringLiteral("voll"));
         q.ParamByName(QStringLiteral("P")).SetNull();
       }},
  };
  base::FbTransaction tr(&c);
  // The queries are kept alive side by side, so each lives through the same new attach with its
  // parameter set and its statement not yet run.
  std::vector<std::unique_ptr<FbQuery>> abfragen;
  for (const auto& f : faelle) {
    auto& q = *abfragen.emplace_back(std::make_unique<FbQuery>(&c, &tr));
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T WHERE ") + QString::fromUtf8(f.bedingung));
    f.setzen(q);
  }
  FbQuery gelesen(&c, &tr);
  gelesen.SetSQL(QStringLiteral("SELECT S, N FROM T WHERE ID = :ID"));
  gelesen.ParamByName(QStringLiteral("ID")).SetInteger(2);
  gelesen.ExecQuery();
  gelesen.Close();
  // The new attach needs this transaction ended.
  tr.Commit();

  neuVerbinden(c);
  for (size_t i = 0; i < std::size(faelle); ++i) {
    SCOPED_TRACE(faelle[i].fall);
    FbQuery& q = *abfragen[i];
    q.ExecQuery();
    EXPECT_EQ(1, q.Field(0).AsInt64());
    q.Close();
  }
  // Setting a parameter prepares the statement again; the row read before is still there.
  gelesen.ParamByName(QStringLiteral("ID")).SetInteger(1);
  EXPECT_EQ(QStringLiteral("zwei"), gelesen.FieldByName(QStringLiteral("S")).AsString());
  EXPECT_EQ(-123456789, gelesen.FieldByName(QStringLiteral("N")).AsCurrency().Raw());
  gelesen.ExecQuery();
  EXPECT_EQ(QStringLiteral("eins"), gelesen.Field(0).AsString());
  gelesen.Close();
  tr.Commit();
}

// A table T with the row ID 2 and a query that counts the rows of its parameter ID, set to 2
// and prepared on the connection's attachment as it is now.
struct GezaehlteZeile {
  GezaehlteZeile() {
    c.ExecuteImmediate(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    c.ExecuteImmediate(QStringLiteral("INSERT INTO T VALUES (2)"));
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T WHERE ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetInteger(2);
    tr.Commit();
  }
  // The order of these members matters: the connection comes from db, the transaction takes its
  // address, and the query takes both. They are destroyed in reverse, so the query goes before its
  // transaction and the database last.
  test::TempDatabase db;
  base::FbConnection& c = db.connection();
  base::FbTransaction tr{&c};
  base::FbQuery q{&c, &tr};
};

// Preparing again on a connection that is gone fails and keeps the values for the next attach.
TEST(FbConnection, AParameterSetBeforeOutlastsAPrepareThatFailedWithoutConnection) {
  GezaehlteZeile z;
  base::FbConnection& c = z.c;
  base::FbTransaction& tr = z.tr;
  base::FbQuery& q = z.q;

  // Attached anew and gone again before the statement's next use.
  const base::FbConnectParams params = c.Params();
  // Two attachments come and go, so the statement belongs to neither when Prepare fails. The count
  // of 1 afterwards shows that the 2 was kept; a NULL would have counted 0.
  c.Detach();
  c.Attach(params);
  c.Detach();
  EXPECT_THROW(q.Prepare(), base::EDatabaseError);
  c.Attach(params);
  q.ExecQuery();
  EXPECT_EQ(1, q.Field(0).AsInt64());
  q.Close();
  tr.Commit();
}

// A table changed meanwhile describes the parameters of the statement prepared again otherwise:
// the values set before are refused with a clear error, and once set anew they run.
TEST(FbConnection, AParameterWhoseTypeChangedMeanwhileIsRefused) {
  GezaehlteZeile z;
  base::FbConnection& c = z.c;
  base::FbTransaction& tr = z.tr;
  base::FbQuery& q = z.q;

  neuVerbinden(c);
  // INTEGER becomes BIGINT after the new attach and before the statement's next use, so preparing
  // it again describes ID with another type than the one its value was set for.
  c.ExecuteImmediate(QStringLiteral("ALTER TABLE T ALTER ID TYPE BIGINT"));
  try {
    q.ExecQuery();
    ADD_FAILURE() << "ran with count " << q.Field(0).AsInt64();
  } catch (const base::EDatabaseError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("(ID)"))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("neu gesetzt"))) << e.message().toStdString();
  }
  // The refused value is dropped and the parameter is NULL, so it has to be set again before the
  // query can find the row.
  EXPECT_TRUE(q.ParamByName(QStringLiteral("ID")).IsNull());
  q.ParamByName(QStringLiteral("ID")).SetInteger(2);
  q.ExecQuery();
  EXPECT_EQ(1, q.Field(0).AsInt64());
  q.Close();
  tr.Commit();
}

} // namespace
} // namespace quendrel
