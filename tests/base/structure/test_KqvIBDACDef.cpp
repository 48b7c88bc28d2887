/*
 * Runs the structure engine on real Firebird databases and checks the result it returns, the
 * script it ran and what the database holds afterwards. The local tests start one ProgramRun after
 * another on the same path, each with its own connection and model, and what a start does depends
 * on the script and date the previous one stored in KQV$UPDATE. Other tests call the script
 * runner, the domain comparison and the name queries directly. The server tests skip themselves
 * without server settings; they cover logins, two child processes steered by lines on their
 * standard input and output, and the start lock.
 */
#include "base/structure/KqvIBDACDef.h"

#include "base/db/FbQuery.h"
#include "base/db/kqvIBConfigFile.h"
#include "base/db/kqvIBDACConnection.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/kqv_dbtools.h"
#include "base/sys/ql7_sys.h"
#include "tests/base/structure/StructureModels.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"
#include "tests/support/db/TempDatabase.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include <unistd.h>

using namespace quendrel::base;
using quendrel::test::AddDomain;
using quendrel::test::AddField;
using quendrel::test::RecordingProgress;
using quendrel::test::RecordingUi;
using quendrel::test::TempDatabase;

namespace {

// Both dates are fixed once when the test program starts, and one unit is one day. The ten days
// between them let a test store a date later than kExeDate that still lies in the past.
const TDateTime kToday = FromQDate(QDate::currentDate());
const TDateTime kExeDate = kToday - 10;

// What a progress records of a script run of `lines` lines that ends after `steps` of them.
QStringList ScriptProgress(qsizetype lines, qsizetype steps) {
  // ScriptProgress(5, 3) gives "Start 5", three times "Step" and "Stop". The two numbers differ
  // when a run breaks off: the start announces all lines, while steps are counted for finished
  // lines.
  QStringList expected{QStringLiteral("Start %1").arg(lines)};
  for (qsizetype i = 0; i < steps; ++i)
    expected << QStringLiteral("Step");
  return expected << QStringLiteral("Stop");
}

// A small model: one table with a generator and a trigger, its domains.
void SmallModel(TKqvIBDef& def) {
  // This number is the ID of the model's row in KQV$UPDATE, which the tests read with "where
  // ID=7".
  def.ProjektID = 7;
  AddDomain(def, QStringLiteral("ID"), QStringLiteral("INTEGER"));
  AddDomain(def, QStringLiteral("NAME30"), QStringLiteral("VARCHAR"), 30);
  TTableItem* table = def.Table().Add(QStringLiteral("ADRESSE"));
  // The generator carries the table's name, which is why the trigger text below can draw from
  // ADRESSE. It is also the entry that AlterModeAgainstTheRealStructure reaches as Generator()[0].
  table->SetGenerator(true);
  AddField(table, QStringLiteral("ID"), QStringLiteral("ID"))->SetPrimaryIndex(true);
  AddField(table, QStringLiteral("NAME"), QStringLiteral("NAME30"));
  TTriggerItem* trigger = table->Triggers().Add(QStringLiteral("BI"));
  // The trigger draws a key when the inserted ID is 0 and leaves another ID alone. On a new
  // database an insert with 0 is stored as 1, while inserts with 1 and 2 keep their numbers.
  trigger->Actions = ibtaInsert;
  trigger->Text = QStringList{QStringLiteral("begin"),
                              QStringLiteral("  if ($(new.ID=0)) then new.ID = gen_id(ADRESSE, 1);"),
                              QStringLiteral("end")};
}

// One program run: its own connection, transaction and model.
struct ProgramRun {
  // The order of these members matters. The transaction is built with the address of the
  // connection and the model gets pointers to both; since members are destroyed in reverse order,
  // the model and the transaction go while the connection still exists.
  FbConnection connection;
  FbTransaction transaction{&connection};
  TKqvIBCDef def;
  RecordingProgress book;
  // One entry per call of OnAfterOpenDatabase, so a test can tell a start that reported its result
  // from one that ended before the event.
  std::vector<TibDBOpenResult> events;
  int beforeChange = 0;

  // Nothing is connected here, so a test may still change the parameters, replace a callback or
  // attach by hand before Open. The callbacks capture this, so the object has to stay where it was
  // built.
  explicit ProgramRun(const QString& database, const std::function<void(TKqvIBDef&)>& model = SmallModel) {
    def.SetConnection(&connection);
    def.SetTransaction(&transaction);
    def.ConnectParams.database = database;
    model(def);
    def.OnAfterOpenDatabase = [this](TKqvIBDef*, TibDBOpenResult r) { events.push_back(r); };
    def.OnBeforeChangeDatabase = [this](TKqvIBDef*) { ++beforeChange; };
  }
  // With erweitert true a refusal comes back as a result code; with false the same refusal is
  // thrown as EkqvIBDefException. An exeDate of 0 makes the engine take the date from
  // ProgramFileDate.
  TibDBOpenResult Open(TDateTime exeDate = kExeDate, bool erweitert = true) {
    return def.OpenDatabase(&book, exeDate, erweitert);
  }
  // Returns the first field of the first row as text, and an empty text when there is no row. It
  // reads in a transaction of its own, so it sees committed data and not what another transaction
  // still holds open.
  QString Value(const QString& sql) {
    FbTransaction tr(&connection);
    FbQuery q(&connection, &tr);
    q.SetSQL(sql);
    q.ExecQuery();
    const QString value = q.Eof() ? QString() : q.Field(0).AsString();
    q.Close();
    tr.Commit();
    return value;
  }
  // The caller needs no commit: tests read the effect with Value, which uses a different
  // transaction, straight afterwards.
  void Exec(const QString& sql) { connection.ExecuteImmediate(sql); }
};

// Each test gets a fresh temporary folder that is removed with the fixture, so no database is left
// over from another test. The recording ui takes the boxes the engine shows, which lets tests
// count and read them.
class StructureEngine : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath(QStringLiteral("quendrel.fdb")); }
  // Reads the first line of the script the engine writes when LogfileDir is set. Lines end with CR
  // and LF, hence the two characters cut off. Without a file the returned text makes the
  // comparison fail with a readable value.
  QString firstScriptLine() const {
    QFile file(dir.filePath(QStringLiteral("update_sql.txt")));
    if (!file.open(QIODevice::ReadOnly))
      return QStringLiteral("<kein Skript>");
    return QString::fromUtf8(file.readLine()).chopped(2);
  }
  RecordingUi ui;
};

// Three starts on one file walk through the main outcomes: no file, same model, model with one
// more field. Each run lives in its own block, so it is gone before the next one opens the
// database.
TEST_F(StructureEngine, NewFileThenUnchangedThenChangedModel) {
  {
    ProgramRun run(path());
    // The file name is appended to this text as it is, so it has to end with a slash, and it has
    // to be set before Open.
    run.def.LogfileDir = dir.path() + u'/';
    EXPECT_EQ(TibDBOpenResult::iboNewFile, run.Open());
    EXPECT_TRUE(run.def.IsConnected());
    EXPECT_EQ(KqvUpdateCreateLine, firstScriptLine());
    QStringList create;
    run.def.SQL_Create(create);
    // The row holds the full creation script of the model. A later start compares its own creation
    // script with this text, so the two must agree to the character or each start would look like
    // a change.
    EXPECT_EQ(ScriptText(create), run.Value(QStringLiteral("select SQL from KQV$UPDATE where ID=7")));
    // Firebird casts a date to text as year, month and day with hyphens, which Qt reads as ISO
    // date. Both sides are cut to whole days before they are compared.
    EXPECT_EQ(FromQDate(ToQDate(kExeDate)),
              FromQDate(QDate::fromString(run.Value(QStringLiteral("select cast(DATUM as varchar(10)) from KQV$UPDATE")),
                                          Qt::ISODate)));
    // The script has one line more than the model's own, the creation of KQV$UPDATE in front, and
    // each line counts as one step.
    EXPECT_EQ(ScriptProgress(create.size() + 1, create.size() + 1), run.book.lines);
    // The created objects work: the trigger fills the key from the generator.
    run.Exec(QStringLiteral("insert into ADRESSE(ID,NAME) values(0,'Muster')"));
    EXPECT_EQ(QStringLiteral("1"), run.Value(QStringLiteral("select ID from ADRESSE")));
  }
  {
    ProgramRun run(path());
    // The same model must pass without a script: no progress is shown and OnBeforeChangeDatabase
    // stays silent, while the result is still reported through the event.
    EXPECT_EQ(TibDBOpenResult::iboNone, run.Open());
    EXPECT_EQ(QStringList(), run.book.lines);
    EXPECT_EQ(std::vector<TibDBOpenResult>{TibDBOpenResult::iboNone}, run.events);
    EXPECT_EQ(0, run.beforeChange);
    EXPECT_TRUE(run.def.IsConnected());
  }
  {
    ProgramRun run(path(), [](TKqvIBDef& def) {
      SmallModel(def);
      AddField(def.Table()[0], QStringLiteral("ORT"), QStringLiteral("NAME30"));
    });
    // The program date equals the stored one, and that is enough for a change; a start is refused
    // when its date is older.
    EXPECT_EQ(TibDBOpenResult::iboChange, run.Open(kExeDate));
    EXPECT_EQ(1, run.beforeChange);
    EXPECT_EQ(QStringLiteral("1"), run.Value(QStringLiteral(
        "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME='ADRESSE' and RDB$FIELD_NAME='ORT'")));
    QStringList create;
    run.def.SQL_Create(create);
    // After an alteration the row again holds the creation script of the whole model and not the
    // alteration that was run. Otherwise the next start would find a difference again.
    EXPECT_EQ(ScriptText(create), run.Value(QStringLiteral("select SQL from KQV$UPDATE where ID=7")));
  }
}

// Checks the log of one start line by line. The log is found through the user's data folder, so
// the test points that folder into its own directory for the time of the run.
TEST_F(StructureEngine, OpenLogLinesAndTriggerDescriptions) {
  // The environment belongs to the whole test process, so the old values are kept and put back
  // before the checks that can end the test early.
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
  ASSERT_TRUE(QDir().mkpath(GetUserDataDir()));
  // The file stays empty, since its presence is what counts. It has to exist before ResetLogState,
  // so that the log state is worked out anew with it in place.
  QFile(GetUserDataDir() + QStringLiteral("kqv_log_datei_on.txt")).open(QIODevice::WriteOnly);
  ResetLogState();
  {
    ProgramRun run(path());
    run.def.Table()[0]->Triggers()[0]->SetDescription(QStringLiteral("Schlüssel setzen"));
    // The first description gives a log line, the one set while loading gives none. That is why
    // five lines are expected below and "beim Laden" is not among them.
    run.def.SetLoading(true);
    run.def.Table()[0]->Triggers()[0]->SetDescription(QStringLiteral("beim Laden"));
    run.def.SetLoading(false);
    run.Open();
  }
  // The path is built and the file read while the environment still points into the test folder;
  // after the restore GetUserDataDir would lead elsewhere.
  QFile log(GetUserDataDir() + QStringLiteral("LogFiles/datenbank.open.log"));
  const bool opened = log.open(QIODevice::ReadOnly);
  const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ResetLogState();
  qputenv("XDG_DATA_HOME", oldData);
  qputenv("XDG_CONFIG_HOME", oldConfig);
  ASSERT_TRUE(opened);
  QStringList texts;
  // A log line is a varying head, " - " and the text. Cutting three characters after the start of
  // the first separator leaves the text, so a line ending in " - Ende:" gives "Ende:".
  for (const QString& line : lines)
    texts << line.mid(line.indexOf(QLatin1String(" - ")) + 3);
  ASSERT_EQ(5, texts.size()) << lines.join(u'|').toStdString();
  EXPECT_EQ(QStringLiteral("ADRESSE : Trigger -> Schlüssel setzen"), texts[0]);
  EXPECT_TRUE(texts[1].startsWith(QLatin1String("Start: ")));
  EXPECT_EQ(QStringLiteral("Datenbank wird nun angepasst"), texts[2]);
  EXPECT_EQ(QStringLiteral("Datenbank wurde angepasst"), texts[3]);
  EXPECT_EQ(QStringLiteral("Ende:"), texts[4]);
}

// The run starts with an empty path, so the new file can come about only if SetConnectParams took
// the path from the configuration.
TEST_F(StructureEngine, ConnectionFromTheConfigFile) {
  TkqvIBConfigFile config;
  config.LoadFromList(QStringList{QStringLiteral("DATABASE=") + path(), QStringLiteral("USER_NAME=SYSDBA")});
  ProgramRun run{QString()};
  run.def.SetConnectParams(config);
  EXPECT_EQ(path(), run.def.ConnectParams.database);
  EXPECT_EQ(TibDBOpenResult::iboNewFile, run.Open());
}

// The first start stores the day after kExeDate, so every later start here comes from an older
// program. An old program must not alter the structure to its own model, but it may work with a
// database that already fits.
TEST_F(StructureEngine, StoredDateAfterTheProgramDateRefusesTheChange) {
  { ProgramRun(path()).Open(kExeDate + 1); }
  auto changed = [](TKqvIBDef& def) {
    SmallModel(def);
    AddField(def.Table()[0], QStringLiteral("ORT"), QStringLiteral("NAME30"));
  };
  {
    // The refusal also closes the connection, and the event still reports it.
    ProgramRun run(path(), changed);
    EXPECT_EQ(TibDBOpenResult::iboOldExe, run.Open(kExeDate));
    EXPECT_FALSE(run.def.IsConnected());
    EXPECT_EQ(std::vector<TibDBOpenResult>{TibDBOpenResult::iboOldExe}, run.events);
  }
  {
    // The same refusal with erweitert off arrives as an exception, which carries both the text for
    // the user and the result code.
    ProgramRun run(path(), changed);
    try {
      run.Open(kExeDate, false);
      ADD_FAILURE() << "no exception";
    } catch (const EkqvIBDefException& e) {
      EXPECT_EQ(QStringLiteral("Das Programm erfordert ein Update!"), e.message());
      EXPECT_EQ(TibDBOpenResult::iboOldExe, e.OpenError());
    }
  }
  {
    // With the unchanged model the date plays no part: the stored script matches, so the older
    // program opens normally.
    ProgramRun run(path());
    EXPECT_EQ(TibDBOpenResult::iboNone, run.Open(kExeDate));
  }
}

// A database without KQV$UPDATE counts as one to be altered, not as a new one, because its tables
// are there. The alteration then creates the table again and writes the row, so the start after it
// finds nothing to do.
TEST_F(StructureEngine, MissingBookkeepingTableGivesChangeWithItsCreationInFront) {
  { ProgramRun(path()).Open(); }
  {
    ProgramRun run(path());
    // The table is dropped over a connection attached by hand, since Open would start the
    // comparison at once. The detach leaves Open to connect by itself as in a normal start.
    run.connection.Attach(run.def.ConnectParams);
    run.Exec(QStringLiteral("drop table KQV$UPDATE"));
    run.connection.Detach();
    run.def.LogfileDir = dir.path() + u'/';
    EXPECT_EQ(TibDBOpenResult::iboChange, run.Open());
    EXPECT_EQ(KqvUpdateCreateLine, firstScriptLine());
    EXPECT_EQ(QStringLiteral("7"), run.Value(QStringLiteral("select ID from KQV$UPDATE")));
  }
  {
    ProgramRun run(path());
    EXPECT_EQ(TibDBOpenResult::iboNone, run.Open());
  }
}

// Tomorrow is the latest date accepted: today + 2 is refused, today + 1 goes through. The refusal
// comes before a file is made or an event fires, and the same object can be opened again with a
// valid date.
TEST_F(StructureEngine, ProgramDateAfterTomorrowIsABadParameter) {
  ProgramRun run(path());
  EXPECT_EQ(TibDBOpenResult::iboBadParam, run.Open(kToday + 2));
  EXPECT_FALSE(run.def.IsConnected());
  EXPECT_FALSE(QFile::exists(path()));
  EXPECT_TRUE(run.events.empty());
  EXPECT_EQ(TibDBOpenResult::iboNewFile, run.Open(kToday + 1));
}

// Passing 0 makes the engine ask ProgramFileDate. One day before the stored date gives the refusal
// and the same date gives the change, which shows that the callback's value is the one compared.
// The second call also shows that a refused run can be tried again.
TEST_F(StructureEngine, ProgramFileDateIsUsedWhenNoDateIsGiven) {
  { ProgramRun(path()).Open(kExeDate); }
  ProgramRun run(path(), [](TKqvIBDef& def) {
    SmallModel(def);
    AddField(def.Table()[0], QStringLiteral("ORT"), QStringLiteral("NAME30"));
  });
  run.def.ProgramFileDate = [] { return kExeDate - 1; };
  EXPECT_EQ(TibDBOpenResult::iboOldExe, run.Open(0));
  run.def.ProgramFileDate = [] { return kExeDate; };
  EXPECT_EQ(TibDBOpenResult::iboChange, run.Open(0));
}

// Runs the model with all item kinds once as a creation and once as an alteration that has nothing
// to add. Both scripts must pass without a box, since a box here means that the server rejected a
// statement.
TEST_F(StructureEngine, EveryItemKindCreatesOnFirebirdAndAltersWithoutChange) {
  try {
    EXPECT_EQ(TibDBOpenResult::iboNewFile, ProgramRun(path(), quendrel::test::FillEveryKindModel).Open());
  } catch (const EAbort&) {
    // An abort carries no reason of its own; the reason stands in the recorded boxes, so their
    // texts become the failure messages. The rest is skipped because it needs the database.
    for (const auto& box : ui.boxes)
      ADD_FAILURE() << box.text.toStdString();
    return;
  }
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  ProgramRun run(path(), quendrel::test::FillEveryKindModel);
  run.connection.Attach(run.def.ConnectParams);
  // Without its row the database looks like one whose script differs, so the next start builds an
  // alteration although the structure already matches the model.
  run.Exec(QStringLiteral("delete from KQV$UPDATE"));
  // The alteration script of an up-to-date database only recreates the code objects.
  EXPECT_EQ(TibDBOpenResult::iboChange, run.Open());
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // The ID 0 is replaced by the trigger. The generator starts at 10, so the row gets 11, and
  // DOPPELT, computed as ID * 2, reads 22 below. LAND_ID 1 refers to the row that the model's own
  // script inserted.
  run.Exec(QStringLiteral("insert into ADRESSE(ID,NAME,LAND_ID) values(0,'Muster',1)"));
  run.Exec(QStringLiteral("update ADRESSE set NAME='Neu'"));
  // The update puts the row's former state into the history table, so the old name is found there
  // and not "Neu".
  EXPECT_EQ(QStringLiteral("Muster"), run.Value(QStringLiteral("select NAME from H$ADRESSE")));
  EXPECT_EQ(QStringLiteral("22"), run.Value(QStringLiteral("select DOPPELT from ADRESSE")));
}

// History of a temporary table: its history table has neither time nor job column, so the
// history procedure and trigger must not write them.
TEST_F(StructureEngine, HistoryOfATemporaryTableWithJobNumbersWorksOnFirebird) {
  ProgramRun run(path(), [](TKqvIBDef& def) {
    def.HistoryJob = true;
    AddDomain(def, QStringLiteral("ID"), QStringLiteral("INTEGER"));
    AddDomain(def, QStringLiteral("NAME30"), QStringLiteral("VARCHAR"), 30);
    TTableItem* table = def.Table().Add(QStringLiteral("TMP"));
    // Rows of this kind of temporary table outlive a commit but belong to one connection. All
    // statements below therefore go through run's connection, and Value can still read the rows in
    // its own transaction.
    table->Typ = TTableTyp::ttGlobalTemporyTableConnection;
    table->History = true;
    table->HistoryProcName = QStringLiteral("H_TMP");
    AddField(table, QStringLiteral("ID"), QStringLiteral("ID"))->SetPrimaryIndex(true);
    AddField(table, QStringLiteral("NAME"), QStringLiteral("NAME30"));
  });
  EXPECT_EQ(TibDBOpenResult::iboNewFile, run.Open());
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  run.Exec(QStringLiteral("insert into TMP(ID,NAME) values(1,'Alt')"));
  // Calling the procedure directly writes a history row of type 5 for the row with ID 1. The
  // update that follows writes one of type 1, again with the name before the change.
  run.Exec(QStringLiteral("execute procedure H_TMP(1,5,77)"));
  run.Exec(QStringLiteral("update TMP set NAME='Neu'"));
  // The rows are joined in the order of H$_ID, each closed by a bar: first "5:Alt|" from the call,
  // then "1:Alt|" from the update.
  EXPECT_EQ(QStringLiteral("5:Alt|1:Alt|"),
            run.Value(QStringLiteral("select list(H$_TYP || ':' || NAME || '|', '') from "
                                     "(select H$_TYP, NAME from H$TMP order by H$_ID)")));
}

// The database is changed by hand between two starts, so the alteration has to go by what really
// exists and not by the stored script. Each statement below prepares one rule that is checked at
// the end.
TEST_F(StructureEngine, AlterModeAgainstTheRealStructure) {
  { ProgramRun(path()).Open(); }
  {
    ProgramRun run(path());
    run.connection.Attach(run.def.ConnectParams);
    // The generator exists, so the model's start of 1000 must not touch it. A reset could hand out
    // keys again or skip some; it stays at 500.
    run.Exec(QStringLiteral("set generator ADRESSE to 500"));
    // ADRESSE_ALT begins with the table's name and is unknown to the model, so the alteration
    // removes it. FREMD has no such prefix and is left alone as someone else's trigger.
    run.Exec(QStringLiteral("create trigger ADRESSE_ALT for ADRESSE active before update position 1 as begin end"));
    run.Exec(QStringLiteral("create trigger FREMD for ADRESSE active before update position 2 as begin end"));
    // Both domains are stored with 30 characters. The model asks for 20 in KURZ, which would cut
    // data and is ignored, and for 60 in LANG, which is carried out.
    run.Exec(QStringLiteral("create domain KURZ as varchar(30)"));
    run.Exec(QStringLiteral("create domain LANG as varchar(30)"));
  }
  ProgramRun run(path(), [](TKqvIBDef& def) {
    SmallModel(def);
    def.Generator()[0]->Start = 1000;
    AddDomain(def, QStringLiteral("KURZ"), QStringLiteral("VARCHAR"), 20);
    AddDomain(def, QStringLiteral("LANG"), QStringLiteral("VARCHAR"), 60);
    AddField(def.Table()[0], QStringLiteral("ORT"), QStringLiteral("LANG"));
  });
  run.def.LogfileDir = dir.path() + u'/';
  EXPECT_EQ(TibDBOpenResult::iboChange, run.Open());
  QFile file(dir.filePath(QStringLiteral("update_sql.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString script = QString::fromUtf8(file.readAll());
  // The field that is missing in the table is added, with two blanks after "add" as the script
  // writes it. NAME is already there, so no line may add it again.
  EXPECT_TRUE(script.contains(QLatin1String("alter table ADRESSE add  ORT LANG;\r\n")));
  EXPECT_FALSE(script.contains(QLatin1String("add  NAME")));
  EXPECT_FALSE(script.contains(QLatin1String("GENERATOR")));
  // gen_id with a step of 0 reads the generator without moving it.
  EXPECT_EQ(QStringLiteral("500"), run.Value(QStringLiteral("select gen_id(ADRESSE,0) from RDB$DATABASE")));
  auto triggerCount = [&](const char* name) {
    return run.Value(QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME='%1'").arg(QLatin1String(name)));
  };
  EXPECT_EQ(QStringLiteral("0"), triggerCount("ADRESSE_ALT"));
  EXPECT_EQ(QStringLiteral("1"), triggerCount("FREMD"));
  EXPECT_EQ(QStringLiteral("1"), triggerCount("ADRESSE_BI"));
  auto length = [&](const char* domain) {
    // Domains are kept in RDB$FIELDS. This column counts characters, so the expected numbers hold
    // whatever the character set needs in bytes.
    return run.Value(QStringLiteral("select RDB$CHARACTER_LENGTH from RDB$FIELDS where RDB$FIELD_NAME='%1'")
                         .arg(QLatin1String(domain)));
  };
  EXPECT_EQ(QStringLiteral("60"), length("LANG"));
  EXPECT_EQ(QStringLiteral("30"), length("KURZ"));
}

// Two rows with the same name make a unique index impossible. The start must end in an abort and
// must not record the new model, so that the next start tries again once the data has been put
// right.
TEST_F(StructureEngine, FailingStatementAbortsAndTheNextOpenAppliesTheScriptAgain) {
  { ProgramRun(path()).Open(); }
  {
    ProgramRun run(path());
    run.connection.Attach(run.def.ConnectParams);
    run.Exec(QStringLiteral("insert into ADRESSE(ID,NAME) values(1,'Doppelt')"));
    run.Exec(QStringLiteral("insert into ADRESSE(ID,NAME) values(2,'Doppelt')"));
  }
  auto uniqueName = [](TKqvIBDef& def) {
    SmallModel(def);
    AddField(def.Table()[0], QStringLiteral("ORT"), QStringLiteral("NAME30"));
    TIndexItem* index = def.Table()[0]->Indexes().Add(QStringLiteral("NAME"));
    index->FieldNames = QStringLiteral("NAME");
    index->Unique = true;
  };
  QString storedBefore;
  {
    ProgramRun run(path(), uniqueName);
    EXPECT_THROW(run.Open(), EAbort);
    // Depth 0 and the final "Stop" show that the progress is closed although the script broke off;
    // an open one would stay on the screen.
    EXPECT_EQ(0, run.book.depth);
    EXPECT_EQ(QStringLiteral("Stop"), run.book.lines.value(run.book.lines.size() - 1));
    // A failed script gives two boxes in this order: the server's message, then the statement that
    // failed.
    ASSERT_EQ(2u, ui.boxes.size());
    EXPECT_EQ(MsgKind::Error, ui.boxes[0].kind);
    EXPECT_TRUE(ui.boxes[0].text.contains(QLatin1String("unique"), Qt::CaseInsensitive)) << ui.boxes[0].text.toStdString();
    // Firebird checks the new index when the DDL is committed: the failing statement is the commit.
    EXPECT_EQ(QStringLiteral("commit"), ui.boxes[1].text);
    // A second program looks at the database while the failed run still exists. It finds the
    // script of the old model, so the row is not renewed by a run that aborts.
    ProgramRun check(path());
    check.connection.Attach(check.def.ConnectParams);
    QStringList create;
    check.def.SQL_Create(create);
    EXPECT_EQ(ScriptText(create), check.Value(QStringLiteral("select SQL from KQV$UPDATE")));
    // With the second row renamed the index can be built, and the next start succeeds with the
    // same model.
    check.Exec(QStringLiteral("update ADRESSE set NAME='Einzeln' where ID=2"));
  }
  ProgramRun run(path(), uniqueName);
  // The alteration is worked out against the structure as it now is, so whatever the failed run
  // had already committed does not get in the way of the second try.
  EXPECT_EQ(TibDBOpenResult::iboChange, run.Open());
  EXPECT_EQ(QStringLiteral("1"), run.Value(QStringLiteral(
      "select count(*) from RDB$INDICES where RDB$INDEX_NAME='IDX_ADRESSE_NAME'")));
  QStringList create;
  run.def.SQL_Create(create);
  EXPECT_EQ(ScriptText(create), run.Value(QStringLiteral("select SQL from KQV$UPDATE")));
}

// The table exists but has none of the columns the engine reads. Taking that error for a missing
// table would start an alteration, so the server's error has to reach the caller.
TEST_F(StructureEngine, BrokenBookkeepingTableIsReportedNotTakenAsMissing) {
  {
    ProgramRun run(path());
    run.connection.CreateDatabase(run.def.ConnectParams, 4096);
    run.Exec(QStringLiteral("create table KQV$UPDATE (ID integer)"));
  }
  ProgramRun run(path());
  EXPECT_THROW(run.Open(), EFbError);
}

TEST_F(StructureEngine, PathThatExistsButCannotBeOpenedIsReportedNotCreated) {
  // A folder under the database's name is a path that exists and that no server can open. The
  // start may create a database only where the path is free.
  ASSERT_TRUE(QDir().mkpath(path()));
  ProgramRun run(path());
  try {
    run.Open();
    ADD_FAILURE() << "no exception";
  } catch (const EFbError& e) {
    // The open's own error, not a failed attempt to create the database over the path.
    EXPECT_EQ(fbcode::DatabaseMissing, e.gdscode()) << e.message().toStdString();
    EXPECT_FALSE(e.message().contains(QLatin1String("angelegt"))) << e.message().toStdString();
  }
  EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST_F(StructureEngine, UnreadableDatabaseFileIsNotCreatedAnew) {
  // Root reads files whatever their permission bits say, so the case cannot be produced under that
  // user.
  if (geteuid() == 0)
    GTEST_SKIP() << "root reads every file";
  { ProgramRun(path()).Open(); }
  QFile::setPermissions(path(), QFileDevice::Permissions());
  ProgramRun run(path());
  EXPECT_THROW(run.Open(), EFbError);
  // The rights are given back so that the last start can show the file unharmed: it finds the same
  // model and does nothing.
  QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(TibDBOpenResult::iboNone, ProgramRun(path()).Open());
}

// The path stands in a quoted SQL text when a database is created, so an apostrophe in it has to
// be doubled. The second start must find the file under the same name.
TEST_F(StructureEngine, ApostropheInThePathCreatesTheDatabase) {
  const QString quoted = dir.filePath(QStringLiteral("o'brien.fdb"));
  EXPECT_EQ(TibDBOpenResult::iboNewFile, ProgramRun(quoted).Open());
  EXPECT_EQ(TibDBOpenResult::iboNone, ProgramRun(quoted).Open());
}

// ---- A new local database is built aside and moved into place when complete

// Calls `onStep` at every step of a script run.
struct StepHook : IProgress {
  // Must be set before the run starts, because Step calls it without asking and an empty function
  // would throw.
  std::function<void()> onStep;
  void Start(int, const QString&) override {}
  void SetCount(int) override {}
  void Step(const QString&) override { onStep(); }
  void SetText(const QString&) override {}
  bool Cancelled() const override { return false; }
  void Stop() override {}
};

// The build file is the one the creation made in its private folder, which no one else can enter:
// it is moved once, to the final name, when complete.
TEST_F(StructureEngine, NewDatabaseIsBuiltAsideAndMovedIntoPlaceWhenComplete) {
  const QString build = TKqvIBCDef::NewDatabaseBuildPath(path());
  EXPECT_EQ(path() + QStringLiteral(".neu"), build);
  // The test works out the folder's name by the same function as the engine, from the build path
  // and the word "anlegen". For quendrel.fdb the file inside it is called quendrel.fdb.neu.
  const QString bauordner = PrivaterBauordnerName(build, QStringLiteral("anlegen"));
  const QString gebaut = bauordner + QStringLiteral("/") + QFileInfo(build).fileName();
  ProgramRun run(path());
  int steps = 0;
  StepHook hook;
  // These checks run while the script is at work, the one moment when a half-built database could
  // be seen. Neither the final name nor the plain build name may exist then, and the connection
  // must point to the file in the private folder.
  hook.onStep = [&] {
    ++steps;
    EXPECT_FALSE(QFileInfo::exists(path())) << "step " << steps;
    EXPECT_FALSE(QFileInfo::exists(build)) << "step " << steps;
    EXPECT_EQ(gebaut, run.connection.Params().database) << "step " << steps;
    EXPECT_TRUE(QFileInfo::exists(gebaut)) << "step " << steps;
    // Qt reports the owner's rights twice, as owner and as current user, so both groups are
    // listed. Rights of the group or of others would make the comparison fail.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ExeUser,
              QFileInfo(bauordner).permissions())
        << "step " << steps;
  };
  std::vector<TibDBOpenResult> events;
  // This replaces the callback ProgramRun installed, so the results are collected here and
  // run.events stays empty. The check inside shows that the file has its final name before the
  // event tells others that the database is open.
  run.def.OnAfterOpenDatabase = [&](TKqvIBDef*, TibDBOpenResult r) {
    events.push_back(r);
    EXPECT_TRUE(QFileInfo::exists(path()));
  };
  EXPECT_EQ(TibDBOpenResult::iboNewFile, run.def.OpenDatabase(&hook, kExeDate, true));
  // Without a single step the checks in the hook would never have run and the test would prove
  // nothing.
  EXPECT_GT(steps, 0);
  EXPECT_EQ(std::vector<TibDBOpenResult>{TibDBOpenResult::iboNewFile}, events);
  EXPECT_FALSE(QFileInfo::exists(build));
  EXPECT_FALSE(QFileInfo::exists(bauordner));
  EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser,
            QFileInfo(path()).permissions());
  EXPECT_TRUE(run.def.IsConnected());
  // The connection was opened on the build file and must end on the final path, or the program
  // would go on working with a name that no longer exists.
  EXPECT_EQ(path(), run.connection.Params().database);
  EXPECT_EQ(QStringLiteral("1"), run.Value(QStringLiteral("select count(*) from KQV$UPDATE")));
  run.connection.Detach();
  EXPECT_EQ(TibDBOpenResult::iboNone, ProgramRun(path()).Open());
}

// A run killed while it built the database left its build file: the next one removes it and
// builds anew.
TEST_F(StructureEngine, BuildFileLeftByAnAbortedRunIsRemoved) {
  // The leftover is no database at all, so it has to be removed without being opened first.
  const QString build = TKqvIBCDef::NewDatabaseBuildPath(path());
  QFile leftover(build);
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("halb gebaut");
  leftover.close();
  EXPECT_EQ(TibDBOpenResult::iboNewFile, ProgramRun(path()).Open());
  EXPECT_FALSE(QFileInfo::exists(build));
  // Also beside a database that exists.
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  // Here the database is complete and needs no build, yet the start still has to clear the
  // leftover away.
  leftover.close();
  EXPECT_EQ(TibDBOpenResult::iboNone, ProgramRun(path()).Open());
  EXPECT_FALSE(QFileInfo::exists(build));
}

// A new database whose script fails leaves no file behind, so the next run creates it afresh
// instead of taking a half-built one for a changed database.
TEST_F(StructureEngine, FailingScriptOfANewDatabaseLeavesNoFile) {
  {
    ProgramRun run(path(), [](TKqvIBDef& def) {
      SmallModel(def);
      // The faulty statement is part of the model's own script, so the creation gets as far as an
      // existing build file before it fails. That file, its folder and the connection all have to
      // be given up.
      def.InitSql = QStringList{QStringLiteral("create table KAPUTT (;")};
    });
    EXPECT_THROW(run.Open(), EAbort);
    EXPECT_FALSE(run.def.IsConnected());
  }
  EXPECT_FALSE(QFileInfo::exists(path()));
  EXPECT_FALSE(QFileInfo::exists(TKqvIBCDef::NewDatabaseBuildPath(path())));
  EXPECT_FALSE(QFileInfo::exists(PrivaterBauordnerName(TKqvIBCDef::NewDatabaseBuildPath(path()), QStringLiteral("anlegen"))));
  // The boxes of the failed start are dropped, so the final check speaks for the second start
  // alone.
  ui.boxes.clear();
  EXPECT_EQ(TibDBOpenResult::iboNewFile, ProgramRun(path()).Open());
  EXPECT_TRUE(ui.boxes.empty());
}

// A file that appears under the final name while the database is built is never replaced.
TEST_F(StructureEngine, FileThatAppearsUnderTheFinalNameIsNotReplaced) {
  ProgramRun run(path());
  StepHook hook;
  // The first step puts a foreign file under the final name; later steps find it and leave it as
  // it is. The move at the end therefore meets a name that was free when the start began.
  hook.onStep = [&] {
    if (QFileInfo::exists(path()))
      return;
    QFile other(path());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("fremd");
  };
  try {
    run.def.OpenDatabase(&hook, kExeDate, true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    const QString build = TKqvIBCDef::NewDatabaseBuildPath(path());
    // The message names the file in the private folder and the final path, each on a line of its
    // own, followed by the reason. Only the part before the reason is compared, since the reason
    // depends on the system.
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die neu angelegte Datenbank\r") +
                                       PrivaterBauordnerName(build, QStringLiteral("anlegen")) + QStringLiteral("/") +
                                       QFileInfo(build).fileName() + QStringLiteral("\rkann nicht in\r") + path() +
                                       QStringLiteral("\rumbenannt werden: ")))
        << e.message().toStdString();
  }
  QFile other(path());
  ASSERT_TRUE(other.open(QIODevice::ReadOnly));
  // The foreign content is still there, and the finished database is given up together with its
  // folder.
  EXPECT_EQ(QByteArray("fremd"), other.readAll());
  EXPECT_FALSE(QFileInfo::exists(TKqvIBCDef::NewDatabaseBuildPath(path())));
  EXPECT_FALSE(QFileInfo::exists(PrivaterBauordnerName(TKqvIBCDef::NewDatabaseBuildPath(path()), QStringLiteral("anlegen"))));
}

// The transaction is checked before the connection, so the first call names the transaction
// although both are missing. Both calls stop before any work begins, so no progress object is
// needed.
TEST_F(StructureEngine, MissingComponentsAreNamed) {
  TKqvIBCDef def;
  try {
    def.OpenDatabase(nullptr, kExeDate, true);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("keine Transaction zugewiesen !"), e.message());
  }
  FbTransaction tr;
  def.SetTransaction(&tr);
  try {
    def.OpenDatabase(nullptr, kExeDate, true);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("keine Connection zugewiesen !"), e.message());
  }
}

// The script runner on its own.

TEST(StructureScriptRunner, TerminatorsCommitsAndRemainders) {
  TempDatabase db;
  // The lines cover two statements on one line, trailing blanks, a statement over two lines, a
  // blank line, a changed terminator written in two ways, and a last statement without terminator.
  // While ^ is the terminator the semicolons inside the procedure must not split it.
  const QStringList script{
      QStringLiteral("create table A (X integer);commit;"),
      QStringLiteral("insert into A values(1); insert into A values(2);   "),
      QStringLiteral("insert into A"),
      QStringLiteral("  values(3);"),
      QStringLiteral(" "),
      QStringLiteral("SET TERM ^;"),
      QStringLiteral("create procedure P returns (N integer) as"),
      QStringLiteral("begin"),
      QStringLiteral("  select count(*) from A into N; suspend;"),
      QStringLiteral("end"),
      QStringLiteral("^"),
      QStringLiteral("set  term ;^"),
      QStringLiteral("commit;"),
      QStringLiteral("insert into A values(4)"),
  };
  RecordingProgress progress;
  ExecuteIBCScript(&db.connection(), &db.transaction(), script, &progress);
  // The runner ends its transaction itself, so the last insert is stored although no commit
  // follows it.
  EXPECT_FALSE(db.transaction().InTransaction());
  // Progress counts lines and not statements: 14 lines give 14 steps, although some lines hold two
  // statements and others only a part of one.
  EXPECT_EQ(ScriptProgress(script.size(), script.size()), progress.lines);
  // The procedure counts the rows 1 to 3 and the row 4 of the unterminated last line.
  EXPECT_EQ(QStringLiteral("4"), db.Value(QStringLiteral("select N from P")));
}

TEST(StructureScriptRunner, FailureRollsBackToTheLastCommit) {
  TempDatabase db;
  RecordingUi ui;
  // The fourth line repeats the key 1 and fails. The rollback also takes the good insert of line
  // three, so the count is 0, while the table stays because line two committed it.
  const QStringList script{
      QStringLiteral("create table A (X integer not null primary key);"),
      QStringLiteral("commit;"),
      QStringLiteral("insert into A values(1);"),
      QStringLiteral("insert into A values(1);"),
      QStringLiteral("insert into A values(3);"),
  };
  RecordingProgress progress;
  EXPECT_THROW(ExecuteIBCScript(&db.connection(), &db.transaction(), script, &progress), EAbort);
  EXPECT_FALSE(db.transaction().InTransaction());
  ASSERT_EQ(2u, ui.boxes.size());
  // The statement is reported without its terminator, as it was sent.
  EXPECT_EQ(QStringLiteral("insert into A values(1)"), ui.boxes[1].text);
  EXPECT_EQ(QStringLiteral("0"), db.Value(QStringLiteral("select count(*) from A")));
  // The run ends at the failing fourth line, stopped all the same.
  EXPECT_EQ(ScriptProgress(script.size(), 3), progress.lines);
  EXPECT_EQ(0, progress.depth);
}

// The IBDAC error box shows LetztesIBDACStatement(): after a failed script it holds the
// statement that failed, as the server was sent it.
TEST(StructureScriptRunner, FailingStatementIsLeftForTheErrorBox) {
  // In the first case the text keeps the blank after the first semicolon, because a line is split
  // right behind the terminator. In the second the two lines are joined with CR and LF. In the
  // third the index is accepted at first and the commit is what fails.
  const struct {
    const char* name;
    QStringList script;
    const char* statement;
  } cases[] = {
      {"second of two on a line",
       {QStringLiteral("create table A (X integer not null primary key);commit;"),
        QStringLiteral("insert into A values(1); insert into A values(1);"), QStringLiteral("insert into A values(2);")},
       " insert into A values(1)"},
      {"across lines",
       {QStringLiteral("create table A (X integer);commit;"), QStringLiteral("insert into A"),
        QStringLiteral("  values('kein Integer');")},
       "insert into A\r\n  values('kein Integer')"},
      {"the commit that checks a new unique index",
       {QStringLiteral("create table A (X integer);commit;"), QStringLiteral("insert into A values(1);"),
        QStringLiteral("insert into A values(1);"), QStringLiteral("commit;"),
        QStringLiteral("create unique index I on A(X);"), QStringLiteral("commit;"),
        QStringLiteral("insert into A values(2);")},
       "commit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new database for each case, since all three scripts create the table A.
    TempDatabase db;
    RecordingUi ui;
    // A known text is put in first, so the comparison cannot succeed on something left by an
    // earlier case.
    LetztesIBDACStatement() = QStringLiteral("vorher");
    EXPECT_THROW(ExecuteIBCScript(&db.connection(), &db.transaction(), c.script, nullptr), EAbort);
    EXPECT_EQ(QString::fromUtf8(c.statement), LetztesIBDACStatement());
  }
  // The text is shared by the whole process and is emptied for the tests that follow.
  LetztesIBDACStatement().clear();
}

// The connection is never attached, so the failure does not come from running the statement on a
// server. The runner must treat it alike: an abort, two boxes and the statement in the second.
TEST(StructureScriptRunner, AnyOtherFailureAbortsToo) {
  RecordingUi ui;
  FbConnection detached;
  FbTransaction tr(&detached);
  EXPECT_THROW(ExecuteIBCScript(&detached, &tr, QStringList{QStringLiteral("create table A (X integer);")}, nullptr),
               EAbort);
  ASSERT_EQ(2u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("create table A (X integer)"), ui.boxes[1].text);
}

// An existing domain counts as unchanged unless the model needs a wider one of the listed kind.
// VARCHAR goes from 30 to 60 but not to 20, smallint goes to integer and integer to bigint.
// Smallint to bigint and char(10) to 20 are left as they are, and the case of the type name does
// not matter.
TEST(StructureBackEnd, DomainsAreOnlyWidened) {
  const struct {
    const char* stored;
    const char* modelled;
    int size;
    bool unchanged;
  } cases[] = {
      {"varchar(30)", "VARCHAR", 60, false}, {"varchar(30)", "varchar", 20, true}, {"varchar(30)", "VARCHAR", 30, true},
      {"smallint", "Integer", 0, false},     {"integer", "INTEGER", 0, true},      {"integer", "BIGINT", 0, false},
      {"bigint", "BIGINT", 0, true},         {"smallint", "BIGINT", 0, true},      {"char(10)", "CHAR", 20, true},
      {"integer", "SMALLINT", 0, true},
  };
  TempDatabase db;
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets a domain name of its own, D1, D2 and so on, so one database serves them all.
    const QString name = QStringLiteral("D%1").arg(++n);
    db.Exec(QStringLiteral("create domain %1 as %2").arg(name, QLatin1String(c.stored)));
    TKqvIBCDef def;
    def.SetConnection(&db.connection());
    def.SetTransaction(&db.transaction());
    TDomainItem* domain = AddDomain(def, name, QString::fromLatin1(c.modelled), c.size);
    EXPECT_EQ(c.unchanged, def.FieldUnchanged(domain)) << c.stored << " -> " << c.modelled << " " << c.size;
  }
  TKqvIBCDef def;
  def.SetConnection(&db.connection());
  def.SetTransaction(&db.transaction());
  // A domain missing in the database also counts as unchanged, because there is nothing to widen;
  // adding it is a different step.
  EXPECT_TRUE(def.FieldUnchanged(AddDomain(def, QStringLiteral("FEHLT"), QStringLiteral("VARCHAR"), 10)));
}

// Generators are filtered so that the system's own do not appear, and foreign keys are limited to
// one table. For users the text is empty, meaning that there is no query for this kind.
TEST(StructureScriptRunner, ObjectNameStatements) {
  EXPECT_EQ(QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where rdb$system_flag is null or "
                           "rdb$system_flag=0 order by 1"),
            ObjectNamesSQL(TIBTypen::itGenerator, QString()));
  EXPECT_EQ(QStringLiteral("select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS where "
                           "RDB$CONSTRAINT_TYPE='FOREIGN KEY' and RDB$RELATION_NAME='ADRESSE' order by 1"),
            ObjectNamesSQL(TIBTypen::itForeignKey, QStringLiteral("ADRESSE")));
  EXPECT_EQ(QStringLiteral("select RDB$PROCEDURE_NAME from RDB$PROCEDURES order by 1"),
            ObjectNamesSQL(TIBTypen::itProcedure, QString()));
  EXPECT_EQ(QString(), ObjectNamesSQL(TIBTypen::itUser, QString()));
}

// Server mode: the CI runs a Firebird server on 127.0.0.1.

TEST(StructureEngineServer, WrongPasswordAndClosedPort) {
  const auto server = quendrel::test::ServerSettings();
  if (!server.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
  RecordingUi ui;
  // The port follows the server's name after a slash and the path comes after a colon, as in
  // host/3050:/dir/x.fdb. Without a port the slash goes too.
  const QString port = server.port.isEmpty() ? QString() : u'/' + server.port;
  {
    ProgramRun run(server.server + port + u':' + server.dir + QStringLiteral("/quendrel_structure.fdb"));
    run.def.ConnectParams.userName = server.user;
    // The suffix makes the password wrong whatever the right one is. The refusal must come back as
    // its own result, or as an exception with a text the user understands when erweitert is off.
    run.def.ConnectParams.password = server.password + QStringLiteral("falsch");
    EXPECT_EQ(TibDBOpenResult::iboUserPassword, run.Open());
    try {
      run.Open(kExeDate, false);
      ADD_FAILURE() << "no exception";
    } catch (const EkqvIBDefException& e) {
      EXPECT_EQ(QStringLiteral("Ungültiger Nutzer bzw. Passwort"), e.message());
    }
  }
  {
    // Nothing is expected to listen on port 1, so the connection itself fails. That is reported as
    // a configuration error and not as a wrong login.
    ProgramRun run(QStringLiteral("127.0.0.1/1:/tmp/quendrel_structure.fdb"));
    run.def.ConnectParams.userName = server.user;
    run.def.ConnectParams.password = server.password;
    EXPECT_EQ(TibDBOpenResult::iboConfigError, run.Open());
  }
}

// Two programs that run the engine on one server database at the same moment: children of this
// test program, each with its own connection, released together once both are ready.

const char* const cKindDatenbank = "QUENDREL_STRUKTUR_KIND";
const char* const cKindWarten = "QUENDREL_STRUKTUR_WARTEN";  // "1": the alteration waits for a line
const char* const cKindVerbunden = "QUENDREL_STRUKTUR_VERBUNDEN"; // "1": attaches before it is ready

// A model with enough tables and triggers that two runs overlap; the new one has a table and a
// field more.
void ServerModel(TKqvIBDef& def, bool neu) {
  SmallModel(def);
  for (int i = 1; i <= 30; ++i) {
    const QString name = QStringLiteral("POSTEN%1").arg(i);
    TTableItem* table = def.Table().Add(name);
    table->SetGenerator(true);
    AddField(table, QStringLiteral("ID"), QStringLiteral("ID"))->SetPrimaryIndex(true);
    AddField(table, QStringLiteral("ADRESSE_ID"), QStringLiteral("ID"));
    AddField(table, QStringLiteral("TEXT"), QStringLiteral("NAME30"));
    TTriggerItem* trigger = table->Triggers().Add(QStringLiteral("BI"));
    trigger->Actions = ibtaInsert;
    trigger->Text = QStringList{QStringLiteral("begin"),
                                QStringLiteral("  if ($(new.ID=0)) then new.ID = gen_id(%1, 1);").arg(name),
                                QStringLiteral("end")};
  }
  // The old and the new model differ by the field ORT in ADRESSE, which sits at index 0 because
  // SmallModel adds it first, and by the table NOTIZ. One difference needs an alter, the other a
  // create.
  if (neu) {
    AddField(def.Table()[0], QStringLiteral("ORT"), QStringLiteral("NAME30"));
    TTableItem* table = def.Table().Add(QStringLiteral("NOTIZ"));
    AddField(table, QStringLiteral("ID"), QStringLiteral("ID"))->SetPrimaryIndex(true);
    AddField(table, QStringLiteral("TEXT"), QStringLiteral("NAME30"));
  }
}

QString ServerDatabaseText(const quendrel::test::ServerTestSettings& s, const QString& path) {
  // With an empty port the text is server:path, otherwise server/port:path.
  return s.server + (s.port.isEmpty() ? QString() : u'/' + s.port) + u':' + path;
}

void ServerLogin(ProgramRun& run, const quendrel::test::ServerTestSettings& s) {
  run.def.ConnectParams.userName = s.user;
  run.def.ConnectParams.password = s.password;
}

// A progress that tells the parent every text as it comes ("FORTSCHRITT <text>").
class TellingProgress : public RecordingProgress {
public:
  void Start(int count, const QString& text) override {
    RecordingProgress::Start(count, text);
    Tell(text);
  }
  void SetText(const QString& text) override {
    RecordingProgress::SetText(text);
    Tell(text);
  }

private:
  static void Tell(const QString& text) {
    // A carriage return inside a text is shown as a bar, so each text stays on one line that the
    // parent can search for. The flush of endl matters: the parent waits for the line while the
    // child goes on or blocks.
    std::cout << "FORTSCHRITT " << QString(text).replace(u'\r', u'|').toStdString() << std::endl;
  }
};

// The child's run with the new model: "BEREIT", then the engine once a line arrives; a line per box
// and per progress text, "LAEUFE <started> <still running>", "ERGEBNIS <result>", and the exit code
// 0 when the database is open afterwards.
[[noreturn]] void StrukturKind() {
  const auto s = quendrel::test::ServerSettings();
  RecordingUi ui;
  TellingProgress progress;
  // Open hands run.book to the engine for its script, so this installed progress receives what is
  // reported outside the script, such as the wait for another workstation. LAEUFE therefore counts
  // the waits and not the script runs.
  quendrel::test::ScopedProgress installed(progress);
  ProgramRun run(qEnvironmentVariable(cKindDatenbank), [](TKqvIBDef& def) { ServerModel(def, true); });
  ServerLogin(run, s);
  // The child stops inside its alteration until the parent sends a line, which lets the parent
  // start a second program at exactly this point. The callback takes the place of the counter from
  // ProgramRun.
  if (qEnvironmentVariable(cKindWarten) == QLatin1String("1"))
    run.def.OnBeforeChangeDatabase = [](TKqvIBDef*) {
      std::cout << "ANPASSUNG" << std::endl;
      std::string zeile;
      std::getline(std::cin, zeile);
    };
  // Attached beforehand, both runs read the bookkeeping row at the same moment.
  if (qEnvironmentVariable(cKindVerbunden) == QLatin1String("1"))
    run.connection.Attach(run.def.ConnectParams);
  std::cout << "BEREIT" << std::endl;
  std::string zeile;
  // Nothing is opened before the parent's line arrives, so the parent can hold several children
  // back and release them together.
  std::getline(std::cin, zeile);
  // The value -1 stays when Open throws; the exception's text is then printed, so the parent's
  // failure message shows the cause.
  int ergebnis = -1;
  try {
    ergebnis = int(run.Open());
  } catch (const std::exception& e) {
    std::cout << "FEHLER " << e.what() << std::endl;
  }
  for (const auto& box : ui.boxes)
    std::cout << quendrel::test::BoxReportLine(box.text).toStdString() << std::endl;
  std::cout << "LAEUFE " << progress.lines.filter(QRegularExpression(QStringLiteral("^Start "))).size() << ' '
            << progress.depth << std::endl;
  std::cout << "ERGEBNIS " << ergebnis << std::endl;
  // The state is read before the detach, which would make it false in every case.
  const bool offen = run.def.IsConnected();
  // std::exit does not destroy the objects of this function, so the connection has to be closed by
  // hand.
  run.connection.Detach();
  std::exit(offen ? 0 : 1);
}

// The parent's side of one child. The output is collected in ausgabe over all waits, so a line
// that came early can still be found later and the whole text can be shown when a check fails.
struct Kind {
  QProcess p;
  QString ausgabe;
  void Starten(const QString& test, const QString& datenbank, bool warten = false, bool verbunden = false) {
    // A switch that is off is passed as an empty text, which the child tells from "1". Both output
    // channels are merged, so error messages appear in ausgabe in their place.
    quendrel::test::StartTestChild(p, test,
                                   {{QString::fromLatin1(cKindDatenbank), datenbank},
                                    {QString::fromLatin1(cKindWarten), warten ? QStringLiteral("1") : QString()},
                                    {QString::fromLatin1(cKindVerbunden), verbunden ? QStringLiteral("1") : QString()}},
                                   QProcess::MergedChannels);
  }
  // Reads on until the text appears or the helper gives up, and tells the two apart by searching
  // all output so far.
  bool Bis(const QString& text) {
    ausgabe += quendrel::test::ChildOutputUntil(p, text);
    return ausgabe.contains(text);
  }
  // The rest of the last line that starts with `kopf`.
  QString Zeile(const QString& kopf) const {
    // The search includes the line break before the head, so the head is not found in the middle
    // of a line. From "\nERGEBNIS 0\n" it returns "0"; the child prints BEREIT first, so the
    // reported lines are never the very first. Trimming drops a carriage return at the end.
    const qsizetype at = ausgabe.lastIndexOf(u'\n' + kopf);
    return at < 0 ? QString() : ausgabe.mid(at + 1 + kopf.size()).section(u'\n', 0, 0).trimmed();
  }
  // The result the child printed, -1 without one.
  int Ergebnis() const {
    const QString text = Zeile(QStringLiteral("ERGEBNIS "));
    return text.isEmpty() ? -1 : text.toInt();
  }
};

// The database holds the whole new model: its bookkeeping row is the creation script, and every
// table has every field.
void ExpectCompleteModel(const quendrel::test::ServerTestSettings& s, const QString& datenbank) {
  // Opening with the new model must find nothing to do, which compares the stored script. The loop
  // then compares the real fields, so a script recorded without having been carried out would
  // show.
  ProgramRun run(datenbank, [](TKqvIBDef& def) { ServerModel(def, true); });
  ServerLogin(run, s);
  EXPECT_EQ(TibDBOpenResult::iboNone, run.Open());
  for (int i = 0; i < run.def.Table().Count(); ++i) {
    TTableItem* table = run.def.Table()[i];
    QStringList modelled;
    for (int f = 0; f < table->Fields().Count(); ++f)
      modelled << table->Fields()[f]->SQLName();
    QStringList stored;
    run.def.GetOldItems(TIBTypen::itField, table->SQLName(), stored);
    // The server gives the names in an order of its own, so both lists are sorted. Equality also
    // reports a field too many.
    modelled.sort();
    stored.sort();
    EXPECT_EQ(modelled, stored) << table->SQLName().toStdString();
  }
  // This removes the database, so the call has to be the last one a test makes on it.
  run.connection.DropDatabase();
}

// The child is this same test started again in a second process. The variable with the database
// name tells it apart, and StrukturKind ends that process without coming back here.
TEST(StructureEngineServer, TwoRunsAtTheSameMomentBothOpenTheCompleteModel) {
  if (!qEnvironmentVariableIsEmpty(cKindDatenbank))
    StrukturKind();
  const auto s = quendrel::test::ServerSettings();
  if (!s.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
  RecordingUi ui;
  const struct {
    const char* name;
    bool vorhanden; // the database exists with the old model
  } faelle[] = {{"neue Datenbank", false}, {"Modell geändert", true}};
  int n = 0;
  for (const auto& fall : faelle) {
    SCOPED_TRACE(fall.name);
    // The process number and a counter keep the file apart from other runs on the same server and
    // from the other case.
    const QString datenbank = ServerDatabaseText(
        s, s.dir + QStringLiteral("/quendrel_struktur_%1_%2.fdb").arg(getpid()).arg(++n));
    if (fall.vorhanden) {
      ProgramRun alt(datenbank, [](TKqvIBDef& def) { ServerModel(def, false); });
      ServerLogin(alt, s);
      ASSERT_EQ(TibDBOpenResult::iboNewFile, alt.Open());
    }
    Kind a;
    Kind b;
    const QString test = QStringLiteral("StructureEngineServer.TwoRunsAtTheSameMomentBothOpenTheCompleteModel");
    // The children attach in advance only where the database exists; for a new one there is
    // nothing to attach to yet.
    a.Starten(test, datenbank, false, fall.vorhanden);
    b.Starten(test, datenbank, false, fall.vorhanden);
    // Both children must have reported before either is released, otherwise the first could be
    // finished before the second starts.
    ASSERT_TRUE(a.Bis(QStringLiteral("BEREIT"))) << a.ausgabe.toStdString();
    ASSERT_TRUE(b.Bis(QStringLiteral("BEREIT"))) << b.ausgabe.toStdString();
    // QProcess writes its buffer only while it waits: both lines go out before either run is read.
    a.p.write("los\n");
    b.p.write("los\n");
    a.p.waitForBytesWritten(10000);
    b.p.waitForBytesWritten(10000);
    // The children are read one after the other, but both already run. What the second prints
    // meanwhile waits in its pipe, and the rest is fetched after its end so that Ergebnis sees the
    // full output.
    for (Kind* k : {&a, &b}) {
      EXPECT_TRUE(k->Bis(QStringLiteral("ERGEBNIS ")));
      EXPECT_TRUE(quendrel::test::ChildEnds(k->p, 120000));
      k->ausgabe += QString::fromUtf8(k->p.readAll());
      EXPECT_EQ(0, k->p.exitCode()) << k->ausgabe.toStdString();
    }
    // One run did the work, the other found the model current.
    const int arbeit = int(fall.vorhanden ? TibDBOpenResult::iboChange : TibDBOpenResult::iboNewFile);
    const int keine = int(TibDBOpenResult::iboNone);
    // Which child wins is open, so the results are compared without regard to order.
    const std::multiset<int> ergebnisse{a.Ergebnis(), b.Ergebnis()};
    // A new database that the other run attached before this one took the lock is built by that
    // run's alteration.
    const bool gebaut = ergebnisse == std::multiset<int>{arbeit, keine} ||
                        (!fall.vorhanden && ergebnisse == std::multiset<int>{int(TibDBOpenResult::iboChange), keine});
    EXPECT_TRUE(gebaut) << a.ausgabe.toStdString() << "\n" << b.ausgabe.toStdString();
    ExpectCompleteModel(s, datenbank);
  }
}

// The second run waits while the first alters and shows its wait from the start; then it finds
// the model current.
TEST(StructureEngineServer, ARunWaitsWithANoticeWhileAnotherAlters) {
  if (!qEnvironmentVariableIsEmpty(cKindDatenbank))
    StrukturKind();
  const auto s = quendrel::test::ServerSettings();
  if (!s.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
  RecordingUi ui;
  const QString datenbank =
      ServerDatabaseText(s, s.dir + QStringLiteral("/quendrel_struktur_warten_%1.fdb").arg(getpid()));
  {
    ProgramRun alt(datenbank, [](TKqvIBDef& def) { ServerModel(def, false); });
    ServerLogin(alt, s);
    ASSERT_EQ(TibDBOpenResult::iboNewFile, alt.Open());
  }
  const QString test = QStringLiteral("StructureEngineServer.ARunWaitsWithANoticeWhileAnotherAlters");
  Kind a;
  a.Starten(test, datenbank, true);
  ASSERT_TRUE(a.Bis(QStringLiteral("BEREIT"))) << a.ausgabe.toStdString();
  a.p.write("los\n");
  a.p.waitForBytesWritten(10000);
  // A stops inside its alteration, before its script runs.
  ASSERT_TRUE(a.Bis(QStringLiteral("ANPASSUNG"))) << a.ausgabe.toStdString();
  Kind b;
  b.Starten(test, datenbank);
  ASSERT_TRUE(b.Bis(QStringLiteral("BEREIT"))) << b.ausgabe.toStdString();
  b.p.write("los\n");
  b.p.waitForBytesWritten(10000);
  EXPECT_TRUE(b.Bis(QStringLiteral("FORTSCHRITT Warten auf anderen Arbeitsplatz (0 s)"))) << b.ausgabe.toStdString();
  // B has shown its notice and must still be waiting, since A has not been let go.
  EXPECT_EQ(QProcess::Running, b.p.state());
  // This line ends the pause in A's callback; its script then runs, and B can go on when A is
  // through.
  a.p.write("weiter\n");
  a.p.waitForBytesWritten(10000);
  for (Kind* k : {&a, &b}) {
    EXPECT_TRUE(k->Bis(QStringLiteral("ERGEBNIS ")));
    EXPECT_TRUE(quendrel::test::ChildEnds(k->p, 120000));
    k->ausgabe += QString::fromUtf8(k->p.readAll());
    EXPECT_EQ(0, k->p.exitCode()) << k->ausgabe.toStdString();
  }
  EXPECT_EQ(int(TibDBOpenResult::iboChange), a.Ergebnis()) << a.ausgabe.toStdString();
  EXPECT_EQ(int(TibDBOpenResult::iboNone), b.Ergebnis()) << b.ausgabe.toStdString();
  // "1 0" is one started run that is closed again: B waited once and took the notice away.
  EXPECT_EQ(QStringLiteral("1 0"), b.Zeile(QStringLiteral("LAEUFE "))) << "the wait's run has ended";
  ExpectCompleteModel(s, datenbank);
}

// The start lock on a server database: one test database and, where a test needs one, an
// ordinary user of the server (neither SYSDBA nor the database's owner) with the rights on the
// model that the firm gives its users.
class StartLockServer : public ::testing::Test {
protected:
  void SetUp() override {
    s = quendrel::test::ServerSettings();
    if (!s.available())
      GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
    database = ServerDatabaseText(s, s.dir + QStringLiteral("/quendrel_startsperre_%1.fdb").arg(getpid()));
    // The owner connection makes the database and stays open for the whole test. It does what an
    // ordinary user may not: create, grant, clean up and look at the tables.
    owner.CreateDatabase(Login(s.user, s.password), 4096);
    owner.ExecuteImmediate(QStringLiteral("CREATE TABLE ADRESSE (ID INTEGER NOT NULL PRIMARY KEY)"));
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped, and then there is neither a user nor a database
    // to remove.
    if (!s.available())
      return;
    // Users belong to the server and would outlive the database. The drop needs an attached
    // connection, so it comes before DropDatabase; the name is empty when the test asked for no
    // user.
    if (!user.isEmpty())
      owner.ExecuteImmediate(QStringLiteral("DROP USER %1 USING PLUGIN Srp").arg(user));
    owner.DropDatabase();
  }
  FbConnectParams Login(const QString& name, const QString& password) const {
    FbConnectParams p;
    p.database = database;
    p.userName = name;
    p.password = password;
    return p;
  }
  // An ordinary user with every right on the tables that exist now.
  FbConnectParams OrdinaryUser() {
    // The name is kept in the fixture so that TearDown can remove the user. The process number
    // avoids a clash with another run on the same server.
    user = QStringLiteral("QSPERRE%1").arg(getpid());
    owner.ExecuteImmediate(QStringLiteral("CREATE OR ALTER USER %1 PASSWORD 'geheim' USING PLUGIN Srp").arg(user));
    owner.ExecuteImmediate(QStringLiteral("GRANT ALL ON ADRESSE TO USER %1").arg(user));
    return Login(user, QStringLiteral("geheim"));
  }
  // Counts committed rows. A lock that is held does not show here, because its row is never
  // committed.
  QString Rows() { return quendrel::test::QueryValue(owner, QStringLiteral("SELECT COUNT(*) FROM KQV$SPERRE")); }
  QString LockTables() {
    return quendrel::test::QueryValue(
        owner, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'KQV$SPERRE'"));
  }

  quendrel::test::ServerTestSettings s;
  QString database;
  FbConnection owner;
  QString user;
  RecordingUi ui;
};

// A workstation that logs in as an ordinary user may not create the lock's table: it takes no lock
// and starts as before there was one. Once the owner has started, the table is there with the
// rights every user needs, and the ordinary user takes the lock.
TEST_F(StartLockServer, AnOrdinaryUserTakesTheLockOnceTheOwnerHasMadeItsTable) {
  FbConnection ordinary;
  ordinary.Attach(OrdinaryUser());
  {
    StartLock lock(ordinary, 7);
    // Take returns false without throwing and without a table left behind, so the caller can go on
    // without a lock.
    EXPECT_FALSE(lock.Take());
  }
  EXPECT_EQ(QStringLiteral("0"), LockTables());
  {
    // The lock is given back at the end of the block, which is what lets the ordinary user take it
    // below.
    StartLock lock(owner, 7);
    EXPECT_TRUE(lock.Take());
  }
  EXPECT_EQ(QStringLiteral("1"), LockTables());
  {
    StartLock lock(ordinary, 7);
    EXPECT_TRUE(lock.Take());
    // Held: another program's try meets it.
    FbConnection other;
    other.Attach(Login(s.user, s.password));
    // The lock is an uncommitted row with this ID. A second insert of the same ID meets it and
    // fails, although the row cannot be read by anyone else.
    EXPECT_THROW(other.ExecuteImmediate(QStringLiteral("INSERT INTO KQV$SPERRE (ID) VALUES (7)")), EFbError);
    other.Detach();
  }
  EXPECT_EQ(QStringLiteral("0"), Rows());
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  ordinary.Detach();
}

// A committed row is no lock (a lock is never committed): it is removed and the lock taken. Where
// the user may not remove it, a German message names the table and what to do.
TEST_F(StartLockServer, ACommittedRowIsRemovedOrNamedWithWhatToDo) {
  {
    // Taken once so that the table exists; the next statement then stores a row in it as a
    // careless commit would.
    StartLock lock(owner, 7);
    ASSERT_TRUE(lock.Take());
  }
  owner.ExecuteImmediate(QStringLiteral("INSERT INTO KQV$SPERRE (ID) VALUES (7)"));
  {
    StartLock lock(owner, 7);
    EXPECT_TRUE(lock.Take());
  }
  EXPECT_EQ(QStringLiteral("0"), Rows());

  owner.ExecuteImmediate(QStringLiteral("INSERT INTO KQV$SPERRE (ID) VALUES (7)"));
  FbConnection ordinary;
  ordinary.Attach(OrdinaryUser());
  // The right to delete reached the user through PUBLIC when the table was made, so it is
  // withdrawn there. The row can then neither be removed nor be waited for, since no program's end
  // would make it go away.
  owner.ExecuteImmediate(QStringLiteral("REVOKE DELETE ON KQV$SPERRE FROM PUBLIC"));
  try {
    StartLock lock(ordinary, 7);
    lock.Take();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("In der Tabelle KQV$SPERRE der Datenbank\r") + database +
                                       QStringLiteral("\rsteht eine gespeicherte Zeile (ID = 7).")))
        << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("(DELETE FROM KQV$SPERRE; COMMIT;)"))) << e.message().toStdString();
  }
  // The row that could not be removed is still there, so the message describes the true state.
  EXPECT_EQ(QStringLiteral("1"), Rows());
  ordinary.Detach();
}

// The seconds that a text of the wait counts ("... (3 s)"), or -1.
int WaitSeconds(const QString& text) {
  // "Warten auf anderen Arbeitsplatz (3 s)" gives 3 and "Step" gives -1. The pattern is tied to
  // the end of the text, so brackets further ahead do not count.
  static const QRegularExpression count(QStringLiteral("\\((\\d+) s\\)$"));
  const QRegularExpressionMatch m = count.match(text);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A progress whose cancel is asked for once the wait has counted `seconds`. The count is the time
// waited: on a loaded machine a try may take longer than a second, and a number is skipped.
class CancelAt : public RecordingProgress {
public:
  explicit CancelAt(int seconds) : m_seconds(seconds) {}
  bool Cancelled() const override {
    ++cancelQuestions;
    // The answer comes from the recorded texts and not from a clock, so the cancel cannot come
    // before the count was shown. With >= it also works when the exact second was skipped, and
    // lines without a count give -1 and never match.
    return std::any_of(lines.begin(), lines.end(), [this](const QString& l) { return WaitSeconds(l) >= m_seconds; });
  }

private:
  int m_seconds;
};

// A start that waits for a lock another program holds shows its wait from the start, with a count
// that moves, and ends when the wait is cancelled (the user's "Abbruch", or SIGTERM, which the
// program's progress counts as a cancel): EProgrammEnde(1), the run ended, nothing held.
TEST_F(StartLockServer, AWaitIsShownFromItsStartWithARunningCountAndEndsOnCancel) {
  // Two connections in one process stand for two programs. The first holds the lock during the
  // whole wait, so the wait can end by the cancel alone.
  StartLock held(owner, 7);
  ASSERT_TRUE(held.Take());
  FbConnection waiting;
  waiting.Attach(Login(s.user, s.password));
  CancelAt progress(2);
  quendrel::test::ScopedProgress installed(progress);
  try {
    StartLock lock(waiting, 7);
    lock.Take();
    ADD_FAILURE() << "the wait did not end";
  } catch (const EProgrammEnde& e) {
    EXPECT_EQ(1, e.ExitCode);
  }
  const QStringList texts = progress.lines.filter(QRegularExpression(QStringLiteral("^(Start|Text) ")));
  // Keeps the texts and leaves out the steps between them. Two are the least that can show a
  // moving count: the start with 0 and one later text.
  ASSERT_LE(2, texts.size()) << progress.Joined().toStdString();
  EXPECT_EQ(QStringLiteral("Start 0 Warten auf anderen Arbeitsplatz (0 s)"), texts[0]);
  for (qsizetype i = 1; i < texts.size(); ++i) {
    EXPECT_TRUE(texts[i].startsWith(QStringLiteral("Text Warten auf anderen Arbeitsplatz ("))) << texts[i].toStdString();
    // The count must rise from text to text; the same number twice would look like a program that
    // hangs.
    EXPECT_LT(WaitSeconds(texts[i - 1]), WaitSeconds(texts[i])) << progress.Joined().toStdString();
  }
  // The last text shown had reached the two seconds at which the progress asks to cancel.
  EXPECT_LE(2, WaitSeconds(texts.last())) << progress.Joined().toStdString();
  EXPECT_EQ(QStringLiteral("Step"), progress.lines[1]) << "a step after each try";
  EXPECT_EQ(QStringLiteral("Stop"), progress.lines.last());
  EXPECT_EQ(0, progress.depth);
  held.Release();
  // The waiting program holds nothing: the lock is free.
  StartLock again(waiting, 7);
  // Taken over the connection that had waited, so a row or transaction left by the cancelled wait
  // would show here.
  EXPECT_TRUE(again.Take());
  again.Release();
  waiting.Detach();
}

// Boxes that only inform wait while the lock is held and come once it is released; a question
// cannot wait and is asked at once.
TEST_F(StartLockServer, BoxesWaitUntilTheLockIsReleased) {
  StartLock lock(owner, 7);
  ASSERT_TRUE(lock.Take());
  InfoMeldung(QStringLiteral("Das Verzeichnis fehlt."));
  EXPECT_TRUE(ui.boxes.empty());
  // The answer is put in before the question, which is asked and answered within the call. It
  // differs from the default Yes, so the result shows that the user's answer came back.
  ui.boxAnswers.push_back(MsgResult::No);
  EXPECT_EQ(MsgResult::No, MeldungsDialogKurz(QStringLiteral("Weiter?"), MsgKind::Question, MsgButtons::YesNo,
                                              MsgResult::Yes));
  ASSERT_EQ(1u, ui.boxes.size());
  lock.Release();
  // The question is box 0 although the information was given first: the held box follows during
  // Release.
  ASSERT_EQ(2u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Das Verzeichnis fehlt."), ui.boxes[1].text);
  EXPECT_EQ(QStringLiteral("0"), Rows());
}

} // namespace
