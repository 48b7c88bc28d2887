/*
 * Runs the database structure engine against Firebird databases in temporary folders and reads the
 * system tables and the result of OpenDatenbank to see what it did. That result depends on what
 * earlier steps left in the same file: iboNewFile for a missing one, iboChange when the structure
 * differs, iboNone when nothing is to be done, so the blocks inside a test must keep their order.
 * Column does the reading and compares as plain text. RecordingUi collects the message boxes, so a
 * test can require that none appeared or check the wording. The later tests use a finished
 * database to check the period procedures, foreign keys and the window around the engine.
 */
#include "app/database/dm_DatenbankStrukturIBC.h"

#include "app/data/database/ModulRegister.h"
#include "app/data/datanorm/dm_ImportDatanorm.h"

#include "base/core/Exceptions.h"
#include "base/db/FbQuery.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QDate>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quendrel::app;
using namespace quendrel::base;
using quendrel::test::AppDatenbank;
using quendrel::test::RecordingUi;
using quendrel::test::WriteConfigFile;

namespace {

// Fixed, so that the results do not depend on the date of the test program's own file. Reopening
// with the same date must count as no change; the upgrade test adds 30 to get a later program.
const TDateTime kProgrammDatum = FromQDate(QDate(2024, 3, 1));

// The first column of every row, as texts.
QStringList Column(FbConnection& connection, const QString& sql) {
  // A transaction of its own sees only what others have committed, so a change the engine left
  // uncommitted would show up as missing.
  FbTransaction tr(&connection);
  FbQuery q(&connection, &tr);
  q.SetSQL(sql);
  q.ExecQuery();
  QStringList values;
  while (!q.Eof()) {
    // The system tables keep names in CHAR columns padded with blanks; without trimming no name
    // would equal its expected text. NULL becomes the word NULL, so a null value still takes its
    // place in the list.
    values << (q.Field(0).IsNull() ? QStringLiteral("NULL") : q.Field(0).AsString().trimmed());
    q.Next();
  }
  q.Close();
  tr.Commit();
  return values;
}

// Needs no database: the script comes from the model alone.
TEST(DatenbankStruktur, CreationScriptMatchesGolden) {
  TDatenbankStruktur struktur;
  QStringList script;
  struktur.Def().SQL_Create(script);
  const QString text = ScriptText(script);
  const QString path = QStringLiteral(QUENDREL_APP_GOLDEN "/datenbank_create.sql");
  // With the variable set, the file is rewritten first and then compared with the text just
  // written to it. Such a run says nothing about the script; the change has to be judged in the
  // file itself.
  if (qEnvironmentVariableIsSet("QUENDREL_UPDATE_GOLDEN")) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }
  // The QFile of the update branch has left its scope by now, which closed it and put its contents
  // on disk before this one reads.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), text.toStdString());
}

TEST(DatenbankStruktur, ModelCounts) {
  TDatenbankStruktur struktur;
  TKqvIBCDef& def = struktur.Def();
  // These numbers and the lists in the next test describe the same model, so a new domain,
  // generator, table or procedure has to be entered in both places.
  EXPECT_EQ(26, def.Domain().Count());
  EXPECT_EQ(8, def.Generator().Count());
  EXPECT_EQ(10, def.Table().Count());
  EXPECT_EQ(2, def.StoredProcedure().Count());
  EXPECT_EQ(QStringLiteral("Quendrel 4.x"), def.Description);
  EXPECT_EQ(QStringLiteral("UNICODE_FSS"), def.Charset);
}

// A new database holds exactly the modelled objects; a second open changes nothing.
TEST(DatenbankStruktur, NewDatabaseHasExactlyTheModelledObjects) {
  RecordingUi ui;
  QTemporaryDir dir;
  // Only the configuration is written here. The database file it names does not exist yet, which
  // is what makes the first open return iboNewFile.
  const QString conf = WriteConfigFile(dir.path(), dir.filePath(QStringLiteral("neu.fdb")));
  {
    int korrekturen = 0;
    // Counts the calls of the corrections callback. It must stay silent for a new file and for an
    // unchanged one, and run once when the structure counts as changed.
    TDatenbankStruktur struktur([&] { ++korrekturen; });
    struktur.Def().ProgramFileDate = [] { return kProgrammDatum; };
    EXPECT_EQ(TibDBOpenResult::iboNewFile, struktur.OpenDatenbank(conf, false));
    EXPECT_EQ(0, korrekturen);
    FbConnection& c = struktur.con();

    EXPECT_EQ(QStringList({"RE_ADRESSEN", "RE_ARTIKEL", "RE_DATANORM_IMPORT", "RE_DRUCKV", "RE_KGRUPPE", "RE_LOGBUCH",
                           "RE_PAR", "RE_PARHIS", "RE_RECHNUNG", "RE_REX"}),
              Column(c, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0 "
                        "AND RDB$RELATION_NAME STARTING 'RE_' ORDER BY 1"));
    // Eight generators for ten tables: RE_DATANORM_IMPORT and RE_KGRUPPE have none. COALESCE lets
    // a NULL system flag count as a user object too.
    EXPECT_EQ(QStringList({"RE_ADRESSEN", "RE_ARTIKEL", "RE_DRUCKV", "RE_LOGBUCH", "RE_PAR", "RE_PARHIS",
                           "RE_RECHNUNG", "RE_REX"}),
              Column(c, "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 ORDER BY 1"));
    // Firebird adds a domain named RDB$ plus a number for a column declared without one; the
    // prefix keeps those out of the count.
    EXPECT_EQ(26, Column(c, "SELECT RDB$FIELD_NAME FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING 'RE_'").size());
    // The type filter matters because Firebird also records NOT NULL columns in this table, under
    // generated names that could not be listed here.
    EXPECT_EQ(QStringList({"FK_RE_ADRESSEN_", "FK_RE_RECHNUNG_ADRESSE", "FK_RE_RECHNUNG_ERFASSTVON",
                           "FK_RE_REX_ARTIKEL", "FK_RE_REX_ERFASSTVON", "FK_RE_REX_RECHNUNG", "PK_RE_ADRESSEN",
                           "PK_RE_ARTIKEL", "PK_RE_DRUCKV", "PK_RE_KGRUPPE", "PK_RE_LOGBUCH", "PK_RE_PAR",
                           "PK_RE_PARHIS", "PK_RE_RECHNUNG", "PK_RE_REX", "UQ_RE_ADRESSEN_ADRNR",
                           "UQ_RE_ADRESSEN_KURZ"}),
              Column(c, "SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME "
                        "STARTING 'RE_' AND RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY','UNIQUE','FOREIGN KEY') ORDER BY 1"));
    // The order of the segments is part of the check: ID comes first, then NAME, and only the pair
    // has to be unique.
    EXPECT_EQ(QStringList({"ID", "NAME"}),
              Column(c, "SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS r JOIN RDB$INDEX_SEGMENTS s "
                        "ON s.RDB$INDEX_NAME = r.RDB$INDEX_NAME WHERE r.RDB$CONSTRAINT_NAME = 'PK_RE_PAR' "
                        "ORDER BY s.RDB$FIELD_POSITION"));
    // The prefix leaves out the indices that Firebird builds by itself for primary, unique and
    // foreign keys.
    EXPECT_EQ(QStringList({"IDX_RE_ADRESSEN_ERFASSTAM", "IDX_RE_ADRESSEN_ERFASSTVON", "IDX_RE_ADRESSEN_KURZ",
                           "IDX_RE_ARTIKEL_ARTNR", "IDX_RE_ARTIKEL_DNWGR", "IDX_RE_ARTIKEL_ERFASSTAM",
                           "IDX_RE_ARTIKEL_ERFASSTVON", "IDX_RE_ARTIKEL_KENNUNG", "IDX_RE_ARTIKEL_KURZ",
                           "IDX_RE_DATANORM_IMPORT_ARTNR",
                           "IDX_RE_DRUCKV_ART", "IDX_RE_DRUCKV_DATEINAME", "IDX_RE_DRUCKV_FREIGEGEBEN",
                           "IDX_RE_DRUCKV_PFAD", "IDX_RE_DRUCKV_READONLY", "IDX_RE_RECHNUNG_ADR_ID",
                           "IDX_RE_RECHNUNG_DATUM", "IDX_RE_RECHNUNG_DATUMDESC", "IDX_RE_RECHNUNG_KURZ", "IDX_RE_RECHNUNG_RECHNR",
                           "IDX_RE_REX_ARTIKEL_ID", "IDX_RE_REX_LOS", "IDX_RE_REX_POS"}),
              Column(c, "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING 'IDX_' ORDER BY 1"));
    EXPECT_EQ(QStringList({"RE_PARHIS_RE_PARHIS_AD", "RE_PARHIS_RE_PARHIS_AI", "RE_PARHIS_RE_PARHIS_AU"}),
              Column(c, "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 ORDER BY 1"));
    // The expected lists follow the byte order of ORDER BY: B sorts before the underscore, so
    // RE_SET_PARHISBIS comes ahead of RE_SET_PARHIS_INT.
    EXPECT_EQ(QStringList({"RE_SET_PARHISBIS", "RE_SET_PARHIS_INT"}),
              Column(c, "SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG,0)=0 "
                        "ORDER BY 1"));
    // Column types and defaults as the schema states them.
    EXPECT_EQ(QStringList({"ID|RE_ID|1|", "KATEGORIE|RE_INT|1|", "HOSTNAME|RE_KURZ||", "USERNAME|RE_KURZ||",
                           "ZEITPUNKT|RE_TIMESTAMP||", "MELDUNG|RE_BEZ||", "ART_ID|RE_INT||", "BEM|RE_TEXT||",
                           "BEARBEITER_ID|RE_ID|1|DEFAULT 0"}),
              Column(c, "SELECT TRIM(RDB$FIELD_NAME) || '|' || TRIM(RDB$FIELD_SOURCE) || '|' || "
                        "COALESCE(RDB$NULL_FLAG, '') || '|' || COALESCE(CAST(RDB$DEFAULT_SOURCE AS VARCHAR(50)), '') "
                        "FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'RE_LOGBUCH' ORDER BY RDB$FIELD_POSITION"));
  }
  {
    int korrekturen = 0;
    TDatenbankStruktur struktur([&] { ++korrekturen; });
    struktur.Def().ProgramFileDate = [] { return kProgrammDatum; };
    // Same file, same model and same program date as in the block before, so nothing may be
    // altered and the corrections are not called.
    EXPECT_EQ(TibDBOpenResult::iboNone, struktur.OpenDatenbank(conf, false));
    EXPECT_EQ(0, korrekturen);
  }
  {
    // The bookkeeping table dropped (as at a reorganising start): the structure counts as changed,
    // the corrections run first and the alteration runs over the existing objects.
    int korrekturen = 0;
    TDatenbankStruktur struktur([&] { ++korrekturen; });
    struktur.Def().ProgramFileDate = [] { return kProgrammDatum; };
    // This connects without going through OpenDatenbank, so the configuration file and the login
    // options have to be set on the connection by hand.
    struktur.con().ConfigFile().ConfigFile = conf;
    struktur.con().ConfigFile().Options = cfoUseUser | cfoUsePassword;
    struktur.con().Connect();
    struktur.con().ExecuteImmediate(QStringLiteral("DROP TABLE KQV$UPDATE"));
    // The connection is closed again so that OpenDatenbank makes its own start on the altered
    // database.
    struktur.con().Disconnect();
    EXPECT_EQ(TibDBOpenResult::iboChange, struktur.OpenDatenbank(conf, false));
    EXPECT_EQ(1, korrekturen);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

// The staging table of the Datanorm import used to be created by the first import, with an index
// of another name and NEU as SMALLINT. A database of that time, with or without the table, gets
// the table as the model declares it at the next start, keeps its data, and imports.
TEST(DatenbankStruktur, ADatabaseWhoseImportCreatedTheStagingTableItselfUpgradesToTheModelledTable) {
  // Both starting points must end in the same table. Each pass has its own folder and database, so
  // the first leaves nothing behind for the second.
  for (const bool alterImport : {true, false}) {
    SCOPED_TRACE(alterImport ? "the import had created the table" : "no import yet");
    RecordingUi ui;
    QTemporaryDir dir;
    const QString conf = WriteConfigFile(dir.path(), dir.filePath(QStringLiteral("alt.fdb")));
    {
      // The program before: its model had no staging table.
      TDatenbankStruktur vorher;
      TKqvIBCDef& def = vorher.Def();
      // Taking the table out of the model before opening makes the engine create a database that
      // lacks it, while everything else matches the present model.
      def.Table().Delete(def.Table().IndexOfName(QStringLiteral("RE_DATANORM_IMPORT")));
      def.ReCreateTempTable = false;
      def.ProgramFileDate = [] { return kProgrammDatum; };
      ASSERT_EQ(TibDBOpenResult::iboNewFile, vorher.OpenDatenbank(conf, false));
      FbConnection& c = vorher.con();
      if (alterImport) {
        // What that import ran against a database without the table.
        c.ExecuteImmediate(QStringLiteral(
            "CREATE GLOBAL TEMPORARY TABLE RE_DATANORM_IMPORT (NEU SMALLINT, ID RE_ID, ARTNR RE_ARTIKELNR, "
            "KURZ RE_KURZ, TEXT RE_TEXT, EKP RE_CURRENCY, PKZ RE_ID, KENNUNG RE_INT, EINHEIT RE_EINHEIT, "
            "STATUS RE_INT, DNWGR RE_DNWGR, DNRAB RE_DNRAB, DNPREIS RE_CURRENCY) ON COMMIT DELETE ROWS"));
        // The name lacks the IDX_ prefix of the model. After the upgrade only the modelled index
        // may be left on the table, so this one has to be gone.
        c.ExecuteImmediate(QStringLiteral("CREATE INDEX RE_DATANORM_IMPORT_ARTNR ON RE_DATANORM_IMPORT (ARTNR)"));
      }
      // This row shows that the upgrade keeps stored data, and it is later the article that the
      // import changes.
      c.ExecuteImmediate(QStringLiteral(
          "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, STATUS, KENNUNG) VALUES (1, 'AB1', 'Alt', 5, 0, 1)"));
    }
    {
      TDatenbankStruktur struktur;
      // The date lies after the one the database was stored with. An earlier date would be refused
      // with the message that the program needs an update.
      struktur.Def().ProgramFileDate = [] { return kProgrammDatum + 30; };
      EXPECT_EQ(TibDBOpenResult::iboChange, struktur.OpenDatenbank(conf, false));
      FbConnection& c = struktur.con();
      // 5: a global temporary table whose rows go with the transaction.
      EXPECT_EQ(QStringList{QStringLiteral("5")},
                Column(c, "SELECT RDB$RELATION_TYPE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RE_DATANORM_IMPORT'"));
      // NEU must now use the domain RE_INT instead of the plain SMALLINT, and the columns must
      // stand in the order of the model.
      EXPECT_EQ(QStringList({"NEU|RE_INT", "ID|RE_ID", "ARTNR|RE_ARTIKELNR", "KURZ|RE_KURZ", "TEXT|RE_TEXT",
                             "EKP|RE_CURRENCY", "PKZ|RE_ID", "KENNUNG|RE_INT", "EINHEIT|RE_EINHEIT", "STATUS|RE_INT",
                             "DNWGR|RE_DNWGR", "DNRAB|RE_DNRAB", "DNPREIS|RE_CURRENCY"}),
                Column(c, "SELECT TRIM(RDB$FIELD_NAME) || '|' || TRIM(RDB$FIELD_SOURCE) FROM RDB$RELATION_FIELDS "
                          "WHERE RDB$RELATION_NAME = 'RE_DATANORM_IMPORT' ORDER BY RDB$FIELD_POSITION"));
      EXPECT_EQ(QStringList{QStringLiteral("IDX_RE_DATANORM_IMPORT_ARTNR")},
                Column(c, "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'RE_DATANORM_IMPORT'"));
      // The price was inserted as 5 and reads as 5.00 because the text form shows the two decimals
      // of the column.
      EXPECT_EQ(QStringList{QStringLiteral("AB1|Alt|5.00")},
                Column(c, "SELECT ARTNR || '|' || KURZ || '|' || EKP FROM RE_ARTIKEL"));
    }
    {
      // A second start with the same model and date must find nothing left to do; otherwise the
      // upgrade would repeat itself at every start.
      TDatenbankStruktur struktur;
      struktur.Def().ProgramFileDate = [] { return kProgrammDatum + 30; };
      EXPECT_EQ(TibDBOpenResult::iboNone, struktur.OpenDatenbank(conf, false));
    }
    // The import runs on it.
    QFile datei(dir.filePath(QStringLiteral("DATANORM.001")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    // The header is a record of fixed width: its 17 characters are filled up to 123 so that 04EUR
    // begins at offset 123. The article line is separated by semicolons and carries number 1, text
    // Neu and price 700.
    datei.write(QByteArray("V 131226Lieferant").leftJustified(123, ' ') + "04EUR\r\nA;N;1;00;Neu;;1;0;STK;700;\r\n");
    // Closing writes the buffered bytes to disk before the import opens the file by name.
    datei.close();
    // The modules are reached through shared accessor functions. They are released here so that
    // this pass starts with its own database, and again at the end, before the temporary folder is
    // removed.
    quendrel::app_data::ModuleFreigeben();
    quendrel::app_data::Datenbank().OpenDB(conf);
    EXPECT_EQ(1, quendrel::app_data::dmImportDatanorm().Importieren(QStringLiteral("AB"), datei.fileName()));
    // The prefix AB and article number 1 give AB1, which is already stored. One row in the result
    // means it was updated, not added a second time: Alt became Neu, and 700 became 7.00.
    EXPECT_EQ(QStringList{QStringLiteral("AB1|Neu|7.00")},
              Column(quendrel::app_data::Datenbank().db(), "SELECT ARTNR || '|' || KURZ || '|' || EKP FROM RE_ARTIKEL"));
    quendrel::app_data::ModuleFreigeben();
    EXPECT_TRUE(ui.boxes.empty());
  }
}

// Every failure of the engine ends in the fatal start message with the reason, copied to the
// clipboard, and a silent abort.
TEST(DatenbankStruktur, FailureShowsTheFatalStartMessageAndAborts) {
  // Stored by a program dated 2024-01-01; a changed stored script makes the structure count as
  // changed, which a program dated earlier may not apply.
  AppDatenbank db;
  db.Exec(QStringLiteral("UPDATE KQV$UPDATE SET SQL = 'anders'"));
  quendrel::app::ResetDatenbank();
  // The configuration is a function so that its file is only looked up or written when the case
  // runs.
  struct Case {
    const char* name;
    std::function<QString()> conf;
    QString reason;
  };
  // Declared before the cases because a lambda captures it by reference and uses it later, inside
  // the loop.
  QTemporaryDir dir;
  const Case cases[] = {
      {"older program", [&] { return db.configFile(); }, QStringLiteral("Das Programm erfordert ein Update!")},
      {"server not found", [&] {
         const QString conf = dir.filePath(QStringLiteral("server.IBConf"));
         QFile f(conf);
         f.open(QIODevice::WriteOnly);
         // Names ending in .invalid are reserved and never resolve, so the lookup fails on any
         // machine. The file is closed when the lambda returns, before the engine reads it.
         f.write("SERVER=nicht-vorhanden.invalid\r\nDATABASE=/tmp/x.fdb\r\n");
         return conf;
       }, QStringLiteral("Datenbankserver wurde nicht gefunden")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingUi ui;
    TDatenbankStruktur struktur;
    // Earlier than the stored 2024-01-01, which triggers the first case. In the second no database
    // is reached, so the date plays no part.
    struktur.Def().ProgramFileDate = [] { return FromQDate(QDate(2020, 1, 1)); };
    EXPECT_THROW(struktur.OpenDatenbank(c.conf(), false), EAbort);
    // ASSERT ends the test here if no box was shown; the lines below read the first entry.
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(MsgKind::Error, ui.boxes[0].kind);
    // The clipboard holds the message; the box adds that it was copied.
    EXPECT_EQ((ui.clipboard + QStringLiteral("\r\rDie Fehlermeldung wurde in die Zwischenablage kopiert."))
                  .toStdString(),
              ui.boxes[0].text.toStdString());
    // The message is the fixed text followed by the reason, with nothing in between or after it.
    EXPECT_EQ((StrukturFehlerText + c.reason).toStdString(), ui.clipboard.toStdString());
    EXPECT_FALSE(struktur.con().IsConnected());
  }
}

struct ParHisRow {
  QString von;
  QString bis;
  int wert;
};

struct ParHisCase {
  const char* name;
  // Calls of RE_SET_PARHIS_INT (value, from), then an optional statement.
  std::vector<std::pair<int, const char*>> calls;
  // Null when the case consists of calls only.
  const char* danach;
  QStringList expected; // "VON|BIS|INTWERT" by VON
};

// GoogleTest finds this by argument type and prints the name; without it a failing case would be
// shown as raw bytes.
void PrintTo(const ParHisCase& c, std::ostream* os) {
  *os << c.name;
}

class ParHisProcedures : public ::testing::TestWithParam<ParHisCase> {};

TEST_P(ParHisProcedures, PeriodsStaySeamless) {
  AppDatenbank db;
  const ParHisCase& c = GetParam();
  // The order of the calls counts, since each one works on the periods left by those before it.
  // The procedure returns rows and is therefore run through a SELECT.
  for (const auto& [wert, von] : c.calls)
    db.Exec(QStringLiteral("SELECT ID FROM RE_SET_PARHIS_INT(7, %1, '%2')").arg(wert).arg(QLatin1String(von)));
  if (c.danach)
    db.Exec(QString::fromUtf8(c.danach));
  // The last period is open and has a NULL end. COALESCE turns it into a dash, because joining
  // text with NULL would make the whole row NULL.
  EXPECT_EQ(c.expected,
            Column(db.Datenbank().db(),
                   "SELECT CAST(VON AS VARCHAR(10)) || '|' || COALESCE(CAST(BIS AS VARCHAR(10)), '-') || '|' || "
                   "INTWERT FROM RE_PARHIS WHERE ART=7 ORDER BY VON"));
}

// A period ends the day before the next begins: a value from 2000-01-01 closes the earlier one at
// 1999-12-31. Deleting that middle period moves the end on to 2009-12-31, the day before
// 2010-01-01. A first value dated after 1990-01-01 is stored from that day, an older date stays as
// given. The tests are named by index because GoogleTest does not accept blanks in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParHisProcedures,
    ::testing::Values(
        ParHisCase{"first value after 1990 starts in 1990", {{5, "2020-05-01"}}, nullptr, {"1990-01-01|-|5"}},
        ParHisCase{"first value before 1990 keeps its date", {{5, "1985-03-01"}}, nullptr, {"1985-03-01|-|5"}},
        ParHisCase{"same date again updates the value", {{5, "1985-03-01"}, {6, "1985-03-01"}}, nullptr,
                   {"1985-03-01|-|6"}},
        ParHisCase{"a later value closes the earlier period", {{5, "1985-01-01"}, {6, "2000-01-01"}}, nullptr,
                   {"1985-01-01|1999-12-31|5", "2000-01-01|-|6"}},
        ParHisCase{"a delete re-chains the periods",
                   {{1, "1990-01-01"}, {2, "2000-01-01"}, {3, "2010-01-01"}},
                   "DELETE FROM RE_PARHIS WHERE ART=7 AND VON='2000-01-01'",
                   {"1990-01-01|2009-12-31|1", "2010-01-01|-|3"}}),
    [](const ::testing::TestParamInfo<ParHisCase>& info) { return "Case" + std::to_string(info.index); });

TEST(DatenbankStrukturKeys, DeletesCascadeOrClearTheReference) {
  AppDatenbank db;
  // Parents go in before the rows that refer to them, otherwise the foreign keys would refuse the
  // inserts.
  db.Exec("INSERT INTO RE_KGRUPPE (ID, KURZ) VALUES (1, 'Gruppe')");
  db.Exec("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, KGRUPPE) VALUES (1, '1', 'Kunde', 3, 1)");
  db.Exec("INSERT INTO RE_ARTIKEL (ID, ARTNR) VALUES (1, 'A1')");
  db.Exec("INSERT INTO RE_RECHNUNG (ID, ART, ADR_ID, KURZ, DATUM, MWST) VALUES (1, 2, 1, 'R', '2024-01-02', 0.19)");
  db.Exec("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) VALUES (1, 1, 1, 1, 1, 1, 1, 1)");
  db.Exec("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) VALUES (2, 1, 1, 2, 1, 1, 1, 1)");
  // The insert left FAKTOR out, so the 1 comes from the column's default.
  EXPECT_EQ("1", db.Value("SELECT FAKTOR FROM RE_REX WHERE ID=1").toStdString());

  // This has to be tried while the two RE_REX rows still refer to the article. Deleting the
  // invoice next removes both, and with them the reason for the refusal.
  EXPECT_THROW(db.Exec("DELETE FROM RE_ARTIKEL WHERE ID=1"), EFbError);
  db.Exec("DELETE FROM RE_RECHNUNG WHERE ID=1");
  EXPECT_EQ("0", db.Value("SELECT COUNT(*) FROM RE_REX").toStdString());
  db.Exec("DELETE FROM RE_KGRUPPE WHERE ID=1");
  // The address itself must survive the loss of its group; only the reference becomes NULL.
  EXPECT_EQ("1", db.Value("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ID=1 AND KGRUPPE IS NULL").toStdString());
}

TEST(DatenbankStrukturKeys, ParRowsShareANameOnlyWithDifferentIds) {
  AppDatenbank db;
  db.Exec("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (1, 'X', 'a')");
  db.Exec("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (2, 'X', 'b')");
  // The pair of ID 2 and name X already exists. The different WERT does not help, as it is not
  // part of the key.
  EXPECT_THROW(db.Exec("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (2, 'X', 'c')"), EFbError);
}

// The window runs the engine with its progress bar and is gone afterwards.
TEST(DatenbankStrukturFenster, OpenDatenbankStrukturCreatesAndFreesTheWindow) {
  RecordingUi ui;
  QTemporaryDir dir;
  const QString conf = WriteConfigFile(dir.path(), dir.filePath(QStringLiteral("fenster.fdb")));
  EXPECT_EQ(TibDBOpenResult::iboNewFile, OpenDatenbankStruktur(conf, false));
  // The lookup goes by class name and must find nothing, which shows that the call freed the
  // window it had created.
  EXPECT_EQ(nullptr, quendrel::controls::TKqvForm::FindOpenForm("quendrel::app::TdmDatenbankStrukturIBC"));

  TdmDatenbankStrukturIBC window;
  EXPECT_EQ(QStringLiteral("Verbindung zur Datenbank herstellen"), window.windowTitle());
  window.Struktur().Def().ProgramFileDate = [] { return FromQDate(QDate::currentDate()); };
  // The database was created by the call above and the model is the same, so the window's own open
  // has nothing to change.
  EXPECT_EQ(TibDBOpenResult::iboNone, window.OpenDatenbank(conf, false));
  EXPECT_EQ(17, window.tacho()->height());
  EXPECT_TRUE(ui.boxes.empty());
}

} // namespace
