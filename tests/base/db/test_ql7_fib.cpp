/*
 * Covers the helpers between application code and Firebird: rewriting SQL text, binding
 * parameters, counting and looking for duplicates, copying rows into memory tables, boxes and
 * lists, and showing errors. The text helpers are called directly, while most of the others run on
 * table A in a temporary database made for each test. Writes through the query or a data set go
 * into one transaction, which is committed with TrCommit before db.Value reads the rows back. The
 * last SQL text is kept outside the objects; GetLetztesSQL() and the error box both show it.
 */
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quendrel::base {
namespace {

using test::TempDatabase;

TEST(SQLQuotes, ConvertsDoubleQuotedLiterals) {
  // Text without double quotes stays as it is. Otherwise the single quotes are doubled and the
  // double ones become single, in effect in that order, or the new delimiters would be doubled
  // too: "O'Brien" becomes 'O''Brien'. As the third case shows, single quotes that already delimit
  // a literal are doubled as well, so a statement must keep to one style.
  const std::pair<QString, QString> cases[] = {
      {"SELECT * FROM T WHERE A='x'", "SELECT * FROM T WHERE A='x'"},
      {"WHERE NAME=\"O'Brien\"", "WHERE NAME='O''Brien'"},
      {"WHERE A=\"x\" AND B='y'", "WHERE A='x' AND B=''y''"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(SQLQuotes(in), out);
}

TEST(RundeCurrency, HalvesAwayFromZero) {
  // The raw value counts ten-thousandths, and rounding goes to two decimals: 12345 is 1.2345 and
  // becomes 1.23, 12350 becomes 1.24. A negative half goes down, so -0.005 becomes -0.01.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {12345, 12300}, {12350, 12400}, {-12350, -12400}, {-12349, -12300}, {50, 100}, {-50, -100}, {0, 0}};
  for (auto [in, out] : cases)
    EXPECT_EQ(RundeCurrency(Currency::FromRaw(in)).Raw(), out) << in;
}

TEST(DatumZwischenSQL, IgnoresTheTimeOfDay) {
  // The 14:00 of the lower bound is dropped and the column is cast to DATE, so both border days
  // count in full. The double quotes are the form that the query helpers turn into single ones.
  EXPECT_EQ(DatumZwischenSQL("D", EncodeDateTime(2021, 3, 5, 14, 0, 0, 0), EncodeDate(2021, 3, 31)),
            "(CAST(D AS DATE) BETWEEN \"2021/03/05\" AND \"2021/03/31\")");
}

class SqlHelperTest : public ::testing::Test {
protected:
  void SetUp() override {
    // No primary key, and only ID must be filled, so a test can insert just the columns it needs.
    db.Exec("CREATE TABLE A (ID INTEGER NOT NULL, NAME VARCHAR(40), DT TIMESTAMP, BETRAG NUMERIC(18,4), "
            "X DOUBLE PRECISION)");
  }
  TempDatabase db;
  FbQuery q{&db.connection(), &db.transaction()};
};

TEST_F(SqlHelperTest, SettersFollowTheirNullRules) {
  struct Case {
    const char* what;
    std::function<void(FbQuery&)> set;
    const char* column;
    const char* stored; // nullptr: NULL
  };
  // A date of 0 or below, a blank text and 0 in SetParamIntNull are stored as NULL, while
  // SetParamInt keeps the 0. Blanks around other text survive. A maximum length of 0 does not cut,
  // and 3 leaves "abc" of "abcdef". The expected texts use the day-first date and the decimal
  // comma in which db.Value returns them.
  const Case cases[] = {
      {"blanks", [](FbQuery& q) { SetParamString(q, "NAME", "   "); }, "NAME", nullptr},
      {"empty", [](FbQuery& q) { SetParamString(q, "NAME", ""); }, "NAME", nullptr},
      {"padded kept", [](FbQuery& q) { SetParamString(q, "NAME", " ab ", 0); }, "NAME", " ab "},
      {"MaxLen cut", [](FbQuery& q) { SetParamString(q, "NAME", "abcdef", 3); }, "NAME", "abc"},
      {"date 0", [](FbQuery& q) { SetParamDatum(q, "DT", 0); }, "DT", nullptr},
      {"date negative", [](FbQuery& q) { SetParamDatum(q, "DT", -5); }, "DT", nullptr},
      {"date", [](FbQuery& q) { SetParamDatum(q, "DT", EncodeDate(2021, 3, 5)); }, "DT", "05.03.2021"},
      {"IntNull 0", [](FbQuery& q) { SetParamIntNull(q, "ID", 0); }, "ID", nullptr},
      {"IntNull 7", [](FbQuery& q) { SetParamIntNull(q, "ID", 7); }, "ID", "7"},
      {"Int 0", [](FbQuery& q) { SetParamInt(q, "ID", 0); }, "ID", "0"},
      {"Currency", [](FbQuery& q) { SetParamCurrency(q, "BETRAG", Currency::FromRaw(12345)); }, "BETRAG", "1,2345"},
      {"Float", [](FbQuery& q) { SetParamFloat(q, "X", 0.5); }, "X", "0,5"},
  };
  // Most cases fill a column other than ID and leave ID null, which the table's definition would
  // refuse.
  db.Exec("ALTER TABLE A ALTER ID DROP NOT NULL");
  for (const Case& c : cases) {
    db.Exec("DELETE FROM A");
    // %1 is replaced in both places, so the parameter has the name of its column: NAME gives
    // "INSERT INTO A (NAME) VALUES (:NAME)".
    QuSetSQL(q, QStringLiteral("INSERT INTO A (%1) VALUES (:%1)").arg(c.column));
    c.set(q);
    QuExecParams(q);
    TrCommit(db.transaction());
    // NULL is asked for on the server, because the returned text alone might not tell it from an
    // empty string.
    QString isNull = db.Value(QStringLiteral("SELECT IIF(%1 IS NULL, 'NULL', 'X') FROM A").arg(c.column));
    if (!c.stored) {
      EXPECT_EQ(isNull, "NULL") << c.what;
    } else {
      EXPECT_EQ(db.Value(QStringLiteral("SELECT %1 FROM A").arg(c.column)), QString::fromUtf8(c.stored)) << c.what;
    }
  }
}

TEST_F(SqlHelperTest, CountersAndTheLastSqlWithItsParameters) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, 'x')");
  db.Exec("INSERT INTO A (ID, NAME) VALUES (2, 'y')");
  EXPECT_EQ(QuIDAnzahl(q, "A", 2), 1);
  EXPECT_EQ(QuIDAnzahl(q, "A", 3), 0);
  EXPECT_EQ(GetLetztesSQL(), "SELECT * FROM A WHERE ID=3");
  FbDataSet ds;
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  EXPECT_EQ(DataSetOpenID(ds, "A", 1), 1);
  // The data set is still open from DataSetOpenID. The count reuses it and leaves it closed, so a
  // caller must reopen it to go on reading.
  EXPECT_EQ(TabelleAnzahl(ds, "A"), 2);
  EXPECT_FALSE(ds.Active());
  QuSetSQL(q, "SELECT COUNT(*) FROM A WHERE NAME=:NAME AND ID<>:ID");
  SetParamString(q, "NAME", "x");
  SetParamIntNull(q, "ID", 0);
  QuExecParams(q);
  // Each parameter follows the statement on a line of its own, in the order of the statement. The
  // 0 given to SetParamIntNull shows up as NULL, so the text tells what was really bound.
  EXPECT_EQ(GetLetztesSQL(), "SELECT COUNT(*) FROM A WHERE NAME=:NAME AND ID<>:ID\r\nNAME = x\r\nID = NULL\r\n");
  q.Close();
}

TEST_F(SqlHelperTest, UnknownParameterRaises) {
  QuSetSQL(q, "SELECT * FROM A WHERE ID=:ID");
  // A name that the statement does not contain raises at once; ignored, a typing error would only
  // show later as a parameter without its value.
  EXPECT_THROW(SetParamString(q, "NAME", "x"), EDatabaseError);
  EXPECT_THROW(SetParamInt(q, "NOPE", 1), EDatabaseError);
}

TEST_F(SqlHelperTest, IsDoppeltExcludesItsOwnIdAndComparesByTheServersUpperCase) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, 'Müller')");
  db.Exec("INSERT INTO A (ID, NAME) VALUES (3, 'Straße')");
  db.Exec("INSERT INTO A (ID, NAME) VALUES (4, 'Ärger')");
  struct Case {
    std::int64_t id;
    const char* value;
    bool doppelt;
  };
  // The client's upper case of "Straße" is "STRASSE"; the server keeps "ß", so only a comparison
  // on the server finds the stored row.
  const Case cases[] = {{1, "Müller", false}, {2, "MÜLLER", true},  {2, "müller", true},
                        {2, "Mueller", false}, {2, "Straße", true}, {2, "STRAßE", true},
                        {3, "straße", false},  {2, "Strasse", false}, {2, "ärger", true},
                        {2, "ÄRGER", true},    {2, "O'Brien\" OR 1=1", false}};
  // Row 1 does not count as a duplicate of itself, but the same name under id 2 does. "Strasse"
  // and "Mueller" are other words for the server than "Straße" and "Müller". The last value
  // contains both kinds of quote and is still compared as plain text, so it finds nothing.
  for (const Case& c : cases)
    EXPECT_EQ(isDoppelt(q, "A", "ID", c.id, "NAME", QString::fromUtf8(c.value)), c.doppelt) << c.value;
}

TEST_F(SqlHelperTest, IsDoppeltNichtLeerTakesOnlyBlanksAsEmpty) {
  // The C++ compiler already turns \t into a real tab, so the row holds that single character.
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, '\t')");
  // Empty or blank values give false, while isDoppelt takes any value as it is.
  EXPECT_FALSE(isDoppeltNichtLeer(q, "A", "ID", 2, "NAME", "  "));
  EXPECT_FALSE(isDoppeltNichtLeer(q, "A", "ID", 2, "NAME", ""));
  // A tab is no blank: the value is looked up.
  EXPECT_TRUE(isDoppeltNichtLeer(q, "A", "ID", 2, "NAME", "\t"));
}

TEST_F(SqlHelperTest, NamesThatCannotBeBoundMustBeIdentifiers) {
  // SQL can bind values but not names, so table, column and generator names go into the statement
  // as text. Each must therefore be a plain identifier: a semicolon, a bracket or a blank raises,
  // while letters, digits, _ and $ pass, as in RE_PAR$1.
  EXPECT_THROW(isDoppelt(q, "A; DROP TABLE A", "ID", 1, "NAME", "x"), EDatabaseError);
  EXPECT_THROW(isDoppelt(q, "A", "ID", 1, "NAME)=UPPER(NAME", "x"), EDatabaseError);
  EXPECT_THROW(GeneratorWert(q, "G,1) FROM RDB$DATABASE --"), EDatabaseError);
  EXPECT_EQ(SQLName("RE_PAR$1"), "RE_PAR$1");
}

TEST_F(SqlHelperTest, BoundFormBindsEveryKindAndKeepsQuotesAsText) {
  // Contains both kinds of quote and both LIKE wildcards. The value must come through unchanged
  // although the helpers rewrite quotes in the statement's text; the search for ID 7 below finds
  // the row only if both sides are the same.
  const QString name = QStringLiteral("\"x\" OR \"1\"=\"1\" 'y' %_");
  QuExec(q, "INSERT INTO A (ID, NAME, DT, BETRAG) VALUES (:ID, :NAME, :DT, :BETRAG)",
         {{"ID", 7}, {"NAME", name}, QuParam::Datum("DT", EncodeDate(2021, 3, 5)),
          {"BETRAG", Currency::FromRaw(12345)}});
  // A date of 0 binds NULL, just as with SetParamDatum, so the row is found below by DT IS NULL.
  QuExec(q, "INSERT INTO A (ID, NAME, DT) VALUES (:ID, :NAME, :DT)",
         {{"ID", std::int64_t(8)}, QuParam::Null("NAME"), QuParam::Datum("DT", 0)});
  EXPECT_EQ(QuGetInteger(q, "SELECT ID FROM A WHERE NAME=:NAME", {{"NAME", name}}), 7);
  EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM A WHERE NAME IS NULL AND DT IS NULL", {}), 1);
  EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM A WHERE BETRAG=:B AND CAST(DT AS DATE)=:D",
                         {{"B", Currency::FromRaw(12345)}, QuParam::Datum("D", EncodeDate(2021, 3, 5))}),
            1);
}

TEST_F(SqlHelperTest, LikeEscapeMatchesOnlyTheLiteralPrefix) {
  // A step of 0 reads the generator without advancing it, so all five rows get the same ID. That
  // is allowed because the table has no key, and only the names matter here.
  for (const char* name : {"R_1", "RX1", "R%1", "R\\1", "R_12"})
    QuExec(q, "INSERT INTO A (ID, NAME) VALUES (GEN_ID(RDB$BACKUP_HISTORY, 0) + 1, :N)", {{"N", name}});
  struct Case {
    const char* praefix;
    int treffer;
  };
  // Without the escape, "R_%" would find all five names, since _ stands for any one character.
  // Escaped it finds R_1 and R_12 only. The escape character has to be escaped as well, or the
  // prefix "R\" would turn the % after it into a literal.
  const Case cases[] = {{"R_", 2}, {"R%", 1}, {"R\\", 1}, {"R", 5}, {"RX", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM A WHERE NAME LIKE :M ESCAPE \"\\\"",
                           {{"M", SQLLikeEscape(c.praefix) + "%"}}),
              c.treffer)
        << c.praefix;
}

TEST_F(SqlHelperTest, DateConditionRunsOnTheEngine) {
  db.Exec("INSERT INTO A (ID, DT) VALUES (1, '2021-03-05 14:00')");
  db.Exec("INSERT INTO A (ID, DT) VALUES (2, '2021-04-01 00:00')");
  // The row of 5 March, 14:00, lies before the bound's 18:00 but on the same day, so it counts. 1
  // April at midnight is the first moment after the upper day.
  EXPECT_EQ(QuGetInteger(q, "SELECT COUNT(*) FROM A WHERE " +
                                DatumZwischenSQL("DT", EncodeDateTime(2021, 3, 5, 18, 0, 0, 0), EncodeDate(2021, 3, 31))),
            1);
}

TEST_F(SqlHelperTest, MetadataHelpers) {
  // The name is trimmed and its letter case ignored, so " a " finds table A.
  EXPECT_TRUE(TabelleVorhanden(q, " a "));
  EXPECT_FALSE(TabelleVorhanden(q, "B"));
  db.Exec("CREATE SEQUENCE G");
  // 4294967296 is 2 to the power of 32. Cut to 32 bits anywhere on the way, it would come back as
  // 0.
  db.Exec("ALTER SEQUENCE G RESTART WITH 4294967296");
  EXPECT_EQ(GeneratorWert(q, "G"), 4294967296LL);
  db.Exec("CREATE DOMAIN DNN AS INTEGER NOT NULL");
  // A carries NOT NULL in the column itself, B gets it from its domain. Both ways must be removed,
  // and names in small letters must work too.
  db.Exec("CREATE TABLE N (A INTEGER NOT NULL, B DNN)");
  NotNullEntfernen(q, "N", "A");
  NotNullEntfernen(q, "n", "b");
  // Firebird carries out the changed definitions at commit; before that the insert of two nulls
  // would still be refused.
  TrCommit(db.transaction());
  db.Exec("INSERT INTO N (A, B) VALUES (NULL, NULL)");
  EXPECT_EQ(db.Value("SELECT COUNT(*) FROM N"), "1");
}

TEST_F(SqlHelperTest, CommitRetainingKeepsTheDataSetOpen) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, 'x')");
  FbDataSet ds;
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  DataSetOpenSQL(ds, "SELECT * FROM A WHERE NAME=\"x\"", true);
  EXPECT_EQ(GetLetztesSQL(), "SELECT * FROM A WHERE NAME='x'");
  // A retaining commit stores the work but keeps the transaction's context, so the open data set
  // can go on. The plain commit below ends the transaction and closes the data set with it.
  TrCommitRetaining(db.transaction());
  EXPECT_TRUE(ds.Active());
  EXPECT_EQ(ds.FieldByName("NAME")->AsString(), "x");
  TrCommit(db.transaction());
  EXPECT_FALSE(ds.Active());
}

TEST_F(SqlHelperTest, DataSetPostsThroughItsSql) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, 'x')");
  FbDataSet ds;
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  // OLD_ID stands for the value before the edit, so the row would still be found if the edit
  // changed ID itself.
  ds.UpdateSQL = "UPDATE A SET NAME=:NAME WHERE ID=:OLD_ID";
  ds.InsertSQL = "INSERT INTO A (ID, NAME) VALUES (:ID, :NAME)";
  ds.DeleteSQL = "DELETE FROM A WHERE ID=:OLD_ID";
  DataSetOpenSQL(ds, "SELECT ID, NAME FROM A", true);
  std::vector<TDataSetState> states;
  // Connected only after opening, so the list starts with the edit and not with the change to
  // browse state.
  QObject::connect(&ds, &TDataSet::stateChanged, [&](TDataSetState s) { states.push_back(s); });
  DataSetEdit(ds);
  ds.FieldByName("NAME")->SetAsString("y");
  DataSetPost(ds);
  ds.Append();
  ds.FieldByName("ID")->SetAsInteger(2);
  ds.FieldByName("NAME")->SetAsString("z");
  ds.Post();
  EXPECT_EQ(states, (std::vector<TDataSetState>{TDataSetState::dsEdit, TDataSetState::dsBrowse,
                                                TDataSetState::dsInsert, TDataSetState::dsBrowse}));
  TrCommit(db.transaction());
  EXPECT_EQ(db.Value("SELECT LIST(NAME, ',') FROM (SELECT NAME FROM A ORDER BY ID)"), "y,z");
}

// Stands in for a visual combo box and keeps each entry as "key=text", so one comparison shows
// content and order.
class FakeKeyBox : public IKeyComboBox {
public:
  QStringList keys;
  void Clear() override { keys.clear(); }
  void AddKey(const QString& key, const QString& text) override { keys << key + "=" + text; }
  int KeyCount() const override { return int(keys.size()); }
};

TEST_F(SqlHelperTest, DataSetToKeyComboBoxAddsEveryRow) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, 'eins')");
  db.Exec("INSERT INTO A (ID, NAME) VALUES (2, 'zwei')");
  FbDataSet ds;
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  DataSetOpenSQL(ds, "SELECT ID, NAME FROM A ORDER BY ID", true);
  FakeKeyBox box;
  // The old entry must disappear, because the last argument true asks for the box to be cleared
  // first.
  box.keys << "alt";
  EXPECT_EQ(DataSetToKeyComboBox(&ds, &box, "ID", "NAME", true), 2);
  EXPECT_EQ(box.keys, (QStringList{"1=eins", "2=zwei"}));
  // A missing field or box gives -1 and raises nothing, so callers have to look at the result.
  EXPECT_EQ(DataSetToKeyComboBox(&ds, &box, "ID", "NOPE", false), -1);
  EXPECT_EQ(DataSetToKeyComboBox(&ds, nullptr, "ID", "NAME", false), -1);
}

TEST_F(SqlHelperTest, QuToMemTableCopiesByFieldName) {
  db.Exec("INSERT INTO A (ID, NAME, BETRAG) VALUES (1, '  b  ', 2.5)");
  db.Exec("INSERT INTO A (ID, NAME, BETRAG) VALUES (2, 'a', 1)");
  TkqvMemTable mt;
  mt.AddField("ID", ftInteger);
  mt.AddField("NAME", ftString, 40);
  mt.AddField("BETRAG", ftCurrency);
  // Has no column in the query, just as DT and X have no field in the memory table. Neither counts
  // as an error; only matching names are copied.
  mt.AddField("FEHLT", ftString, 10);
  _SQLToMemTable(q, "SELECT * FROM A ORDER BY ID", mt);
  ASSERT_EQ(mt.RecordCount(), 2);
  // The copy ends on the first row again. Its name arrives without the blanks around it, and 2.5
  // is 25000 in raw units.
  EXPECT_EQ(mt.RecNo(), 0);
  EXPECT_EQ(mt.FieldByName("NAME")->AsString(), "b");
  EXPECT_EQ(mt.FieldByName("BETRAG")->AsCurrency().Raw(), 25000);
  EXPECT_TRUE(mt.FieldByName("FEHLT")->IsNull());
  // The callback is asked for each row, and false leaves the row out. The two rows of the first
  // copy are gone as well, since the table is emptied before it is filled.
  _SQLToMemTable(q, "SELECT * FROM A", mt, [](FbQuery&) { return false; });
  EXPECT_TRUE(mt.Active());
  EXPECT_EQ(mt.RecordCount(), 0);
}

TEST_F(SqlHelperTest, QuToMemTableFaultShowsOneBoxAndCancelsTheRow) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, '5')");
  db.Exec("INSERT INTO A (ID, NAME) VALUES (2, 'abc')");
  struct Case {
    TFieldType nameType;
    int rowsKept;  // rows posted before the fault
    const char* box;
  };
  // A blob field is refused at the first row. An integer field accepts "5" and fails only at
  // "abc", so the row posted before the fault stays.
  const Case cases[] = {
      {ftBlob, 0, "qlxQuToMemTabeble Der DataType BLOB wird in _QuToMemTable() nicht unterstützt"},
      {ftInteger, 1, "qlxQuToMemTabeble Der mf.DataType I32 in _QuToMemTable() Feld mt.NAME ist ungleich dem qf.Datatype"},
  };
  for (const Case& c : cases) {
    test::RecordingUi ui;
    TkqvMemTable mt;
    // The message names the field by table and column, and "mt" is the part before the dot.
    mt.setObjectName("mt");
    mt.AddField("ID", ftInteger);
    mt.AddField("NAME", c.nameType);
    // The box has been shown by the time EAbort arrives, so a caller should not report the fault a
    // second time.
    EXPECT_THROW(_SQLToMemTable(q, "SELECT * FROM A ORDER BY ID", mt), EAbort);
    ASSERT_EQ(ui.boxes.size(), 1u) << c.box;
    EXPECT_TRUE(ui.lastText().contains(QString::fromUtf8(c.box))) << ui.lastText().toStdString();
    // Browse state means that the half-filled row was cancelled; otherwise the table would be left
    // in the middle of an insert.
    EXPECT_EQ(mt.State(), TDataSetState::dsBrowse) << c.box;
    EXPECT_EQ(mt.RecordCount(), c.rowsKept) << c.box;
  }
}

TEST_F(SqlHelperTest, DBFehlerMeldungShowsCodeMessageAndLastSql) {
  test::RecordingUi ui;
  try {
    QuExec(q, "SELECT NOPE FROM A");
  } catch (const std::exception& e) {
    DBFehlerMeldung(e, "Beim Lesen");
  }
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.lastText().contains("NOPE"));
  EXPECT_TRUE(ui.lastText().contains("335544569"));
  // The last SQL and then the caller's text close the message, separated by \r. An error that does
  // not come from the database puts its own text first, as the next call shows.
  EXPECT_TRUE(ui.lastText().endsWith("SELECT NOPE FROM A\rBeim Lesen"));
  DBFehlerMeldung(Exception("eigene Meldung"), "T");
  EXPECT_TRUE(ui.lastText().startsWith("eigene Meldung\r"));
}

TEST(FieldList, CopiesTheNonNullFieldsOfOneRowIntoANewRow) {
  test::RecordingUi ui;
  TkqvMemTable mt;
  mt.AddField("ID", ftAutoInc);
  mt.AddField("NAME", ftString, 20);
  mt.AddField("BETRAG", ftCurrency);
  mt.AddField("DATUM", ftDate);
  mt.AddField("GUID", ftString, 38);
  mt.AddField("LEER", ftString, 10);
  mt.Open();
  mt.Append();
  mt.FieldByName("ID")->SetAsInteger(7);  // the table's own number would be 1
  mt.FieldByName("NAME")->SetAsString(QStringLiteral("Müller"));
  mt.FieldByName("BETRAG")->SetAsCurrency(Currency::FromRaw(12345));
  mt.FieldByName("DATUM")->SetAsDateTime(EncodeDate(2021, 3, 5));
  mt.FieldByName("GUID")->SetAsString("{abc}");
  mt.Post();

  TObjektListe list{{"ALT", TStringObj{QStringLiteral("x")}}};
  // The argument true clears the list, so ALT is gone. LEER was never set and, being null, gets no
  // entry.
  ASSERT_TRUE(DataSetToStringList(&mt, &list, true));
  QStringList names;
  for (const TListenEintrag& e : list)
    names << e.text;
  EXPECT_EQ(names, (QStringList{"ID", "NAME", "BETRAG", "DATUM", "GUID"}));

  // Browse state: beep, false, the list untouched.
  EXPECT_FALSE(StringListToDataSet(&mt, &list));
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(list.size(), 5u);

  // FREMD has no field in the table and is passed over without an error. LEER holds no value and
  // leaves its field null. The list is emptied all the same, so it can be used for one row only.
  list.push_back({"FREMD", TStringObj{QStringLiteral("y")}});
  list.push_back({"LEER", std::monostate{}});
  mt.Append();
  ASSERT_TRUE(StringListToDataSet(&mt, &list));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(mt.FieldByName("ID")->AsInteger(), 2); // the new row's own number, not the copied 7
  // The list did hold "{abc}", but GUID is left out on purpose like the automatic number, or two
  // rows would share one identifier.
  EXPECT_TRUE(mt.FieldByName("GUID")->IsNull());
  EXPECT_TRUE(mt.FieldByName("LEER")->IsNull());
  EXPECT_EQ(mt.FieldByName("NAME")->AsString(), QStringLiteral("Müller"));
  EXPECT_EQ(mt.FieldByName("BETRAG")->AsCurrency().Raw(), 12345);
  EXPECT_EQ(mt.FieldByName("DATUM")->AsDateTime(), EncodeDate(2021, 3, 5));

  EXPECT_FALSE(DataSetToStringList(&mt, nullptr, true));
  EXPECT_FALSE(StringListToDataSet(&mt, nullptr));
}

TEST_F(SqlHelperTest, SetDatenbankFuerDataSetsSwitchesAllButTheSkippedTag) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, 'x')");
  QObject owner;
  auto* first = new FbDataSet(&owner);
  // Its parent is a child of owner, so it is found only if the whole tree is searched and not just
  // the first level.
  auto* nested = new FbDataSet(new QObject(&owner));
  auto* skipped = new FbDataSet(&owner);
  skipped->setProperty("Tag", 99);
  FbTransaction old(&db.connection());
  for (FbDataSet* ds : {first, nested, skipped}) {
    ds->SetConnection(&db.connection());
    ds->SetTransaction(&old);
    ds->SelectSQL = "SELECT NAME FROM A";
  }
  first->Open();
  FbQuery query(&db.connection(), &old);
  FbTransaction tr;
  // tr has no connection yet and gets it here. The query is not part of owner's tree and has to be
  // passed by hand.
  SetDatenbankFuerDataSets(&owner, &tr, &db.connection(), 99, {&query});
  EXPECT_EQ(tr.Connection(), &db.connection());
  // It was open on the old transaction. The switch closes it and does not open it again, so that
  // remains the caller's task.
  EXPECT_FALSE(first->Active());
  EXPECT_EQ(first->Transaction(), &tr);
  EXPECT_EQ(nested->Transaction(), &tr);
  EXPECT_EQ(skipped->Transaction(), &old);
  EXPECT_EQ(query.Transaction(), &tr);
  first->Open();
  EXPECT_EQ(first->FieldByName("NAME")->AsString(), "x");
  TrCommit(tr);
  EXPECT_FALSE(first->Active());  // ends with its new transaction
}

TEST(FormatSQL, BreaksLinesBeforeKeywordsAndAfterCommas) {
  test::RecordingUi ui;
  // The blank before a keyword stays at the end of its line, hence "B \r\nFROM". Double quotes are
  // turned into single ones on the way.
  EXPECT_EQ(FormatSQL("SELECT A,B FROM T WHERE X=\"1\" AND Y=2"),
            "SELECT A,\r\nB \r\nFROM T \r\nWHERE X='1' \r\nAND Y=2");
  EXPECT_EQ(ui.clipboard, FormatSQL("SELECT A,B FROM T WHERE X=\"1\" AND Y=2"));
}

} // namespace
TEST_F(SqlHelperTest, FeldInDateiKeepsTheOldFileWhenTheWriteFails) {
  db.Exec("INSERT INTO A (ID, NAME) VALUES (1, 'neu')");
  FbDataSet ds;
  ds.SetConnection(&db.connection());
  ds.SetTransaction(&db.transaction());
  DataSetOpenSQL(ds, "SELECT * FROM A", false);
  QTemporaryDir dir;
  const QString datei = dir.filePath("vorlage.txt");
  // The text is written with a closing line break, so "neu" becomes five bytes.
  FeldInDatei(ds, "NAME", datei);
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("neu\r\n"));
  f.close();
  // A target below a file cannot be written: the error names it, and the file it would have
  // replaced keeps its text.
  const QString unmoeglich = datei + "/andere.txt";
  try {
    // datei is a file and cannot serve as a directory, so this fails whatever rights the user has,
    // even for root.
    FeldInDatei(ds, "NAME", unmoeglich);
    // Unlike FAIL(), this does not leave the test, so the old file is still checked below.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.message().contains(unmoeglich)) << e.message().toStdString();
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("neu\r\n"));
}

} // namespace quendrel::base
