/*
 * Exercises the SQL text made from the model. Small rules such as type texts and macros are
 * compared with tables of expected strings, while whole scripts go through ExpectGolden to files.
 * The create and alter tests fill the same model with FillEveryKindModel; for an alter script,
 * Exists then lists what the faked database already holds and changed names the items that differ
 * from it. oldItemQueries counts lookups of old items, which creating from nothing must not make.
 */
#include "tests/base/structure/FakeIBDef.h"
#include "tests/base/structure/StructureModels.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace quendrel::base;
using quendrel::test::FakeIBDef;

namespace {

// Compares a script with its golden file, character for character (lines ended by CR LF). With
// QUENDREL_UPDATE_GOLDEN set the file is written instead.
void ExpectGolden(const QStringList& script, const QString& name) {
  // The build has to define the macro as a string literal, since it is joined with "/" at compile
  // time.
  const QString path = QStringLiteral(QUENDREL_STRUCTURE_GOLDEN "/") + name;
  const QByteArray actual = ScriptText(script).toUtf8();
  if (qEnvironmentVariableIsSet("QUENDREL_UPDATE_GOLDEN")) {
    QFile out(path);
    // A failed ASSERT leaves only this helper; the calling test goes on with its remaining checks.
    // The file is opened without text mode, so the CR LF line ends are written unchanged.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(actual);
    // An updating run compares nothing, so it passes whatever the script contains.
    return;
  }
  QFile in(path);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(QString::fromUtf8(in.readAll()), QString::fromUtf8(actual)) << name.toStdString();
}

TEST(kqvIBDefScript, TypeTexts) {
  // The type keeps the spelling it was given. For ISO8859_1 a VARCHAR gets a collation, while a
  // CHAR gets the character set. Decimals of 0 are left out, so NUMERIC 12,0 gives NUMERIC(12).
  // The size of a BLOB becomes its segment size, or nothing when it is 0, and a GUID takes OCTETS
  // whatever character set is passed.
  const struct {
    const char* type;
    int size;
    int decimals;
    const char* charset;
    const char* text;
  } cases[] = {
      {"VARCHAR", 60, 0, "UNICODE_FSS", "VARCHAR(60) CHARACTER SET UNICODE_FSS"},
      {"varchar", 60, 0, "ISO8859_1", "varchar(60) collate DE_DE"},
      {"CHAR", 1, 0, "ISO8859_1", "CHAR(1) CHARACTER SET ISO8859_1"},
      {"Char", 2, 0, "iso8859_1", "Char(2) CHARACTER SET iso8859_1"},
      {"NUMERIC", 12, 2, "UNICODE_FSS", "NUMERIC(12,2)"},
      {"NUMERIC", 12, 0, "UNICODE_FSS", "NUMERIC(12)"},
      {"Decimal", 15, 4, "UNICODE_FSS", "Decimal(15,4)"},
      {"BLOB(TEXT)", 0, 0, "UNICODE_FSS", "BLOB SUB_TYPE TEXT"},
      {"BLOB(TEXT)", 80, 0, "UNICODE_FSS", "BLOB SUB_TYPE TEXT SEGMENT SIZE 80"},
      {"BLOB(BINAIRY)", 0, 0, "UNICODE_FSS", "BLOB SUB_TYPE 0"},
      {"BLOB(BINAIRY)", 4096, 0, "UNICODE_FSS", "BLOB SUB_TYPE 0 SEGMENT SIZE 4096"},
      {"GUID", 16, 0, "UNICODE_FSS", "CHAR(16) CHARACTER SET OCTETS"},
      {"Integer", 0, 0, "UNICODE_FSS", "Integer"},
      {"DOUBLE PRECISION", 0, 0, "UNICODE_FSS", "DOUBLE PRECISION"},
      {"TimeStamp", 0, 0, "UNICODE_FSS", "TimeStamp"},
      {"BIGINT", 0, 0, "UNICODE_FSS", "BIGINT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QString::fromLatin1(c.text),
              DataTypeText(QString::fromLatin1(c.type), c.size, c.decimals, QString::fromLatin1(c.charset)))
        << c.type << " " << c.size;
  }
}

TEST(kqvIBDefScript, Macros) {
  // Inside $( ) a plain = or <> becomes the form that treats two nulls as equal, while the = in
  // <=, >=, != and ~= must be left alone. Blanks around the operator stay, which explains the
  // double blanks in the second row. Null^ takes fields parted by commas or blanks. An unknown
  // macro vanishes, as does a comparison without a left side, but an unclosed or empty one stays
  // as text.
  const struct {
    const char* line;
    const char* expanded;
  } cases[] = {
      {"if ($(new.A=old.A)) then", "if ((new.A is not distinct from old.A)) then"},
      {"if ($(new.A = old.A)) then", "if ((new.A  is not distinct from  old.A)) then"},
      {"if ($(new.A<>old.A)) then", "if ((new.A is distinct from old.A)) then"},
      {"$(Null^new.A,new.B)", "new.A=null; new.B=null; "},
      {"$(null^ new.A new.B)", "new.A=null; new.B=null; "},
      {"$(IfNull^new.KUNDE)x", "if (new.KUNDE=0) then new.KUNDE=null; x"},
      {"a $(Unbekannt) b", "a  b"},
      {"$(x=1) and $(y<>2)", "(x is not distinct from 1) and (y is distinct from 2)"},
      {"if ($(a<=b)) then", "if ((a<=b)) then"},
      {"if ($(a>=b)) then", "if ((a>=b)) then"},
      {"if ($(a!=b) or $(c~=d)) then", "if ((a!=b) or (c~=d)) then"},
      {"kein $( Makro", "kein $( Makro"},
      {"$()", "$()"},
      {"$(=x)", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QString::fromLatin1(c.expanded), ExpandMacros(QString::fromLatin1(c.line))) << c.line;
}

TEST(kqvIBDefScript, TableOfTwoFieldsWithPrimaryKeyGivesFiveLines) {
  FakeIBDef def;
  TDomainItem* id = def.Domain().Add(QStringLiteral("ID"));
  id->SetDataType(QStringLiteral("INTEGER"));
  TTableItem* table = def.Table().Add(QStringLiteral("ADRESSE"));
  table->Fields().Add(QStringLiteral("ID"))->SetDomainName(QStringLiteral("ID"));
  table->Fields()[0]->SetPrimaryIndex(true);
  // No domain NAME60 exists in this model; the table script writes only the name and does not need
  // the domain itself.
  table->Fields().Add(QStringLiteral("NAME"))->SetDomainName(QStringLiteral("name60"));
  QStringList L;
  table->SQL_Create(L);
  // NOT NULL comes from SetPrimaryIndex, not from a separate setting. The key constraint follows
  // the fields, so the last field still ends with a comma and the constraint does not.
  const QStringList expected{
      QStringLiteral("CREATE TABLE ADRESSE ("),
      QStringLiteral("   ID ID NOT NULL,"),
      QStringLiteral("   NAME NAME60,"),
      QStringLiteral("   CONSTRAINT PK_ADRESSE PRIMARY KEY (ID)"),
      QStringLiteral(");"),
  };
  EXPECT_EQ(expected, L);
}

TEST(kqvIBDefScript, CreationScriptOfEveryItemKind) {
  FakeIBDef def;
  quendrel::test::FillEveryKindModel(def);
  QStringList L;
  def.SQL_Create(L);
  EXPECT_EQ(0, def.oldItemQueries);
  ExpectGolden(L, QStringLiteral("every_kind_create.sql"));
}

TEST(kqvIBDefScript, CreateModeIsTheSameWhateverTheDatabaseHolds) {
  FakeIBDef empty;
  FakeIBDef full;
  quendrel::test::FillEveryKindModel(empty);
  quendrel::test::FillEveryKindModel(full);
  // One model is told that some of its tables and domains already exist, the other is not;
  // creating must give the same text for both.
  full.Exists(TIBTypen::itTable, QString(), {QStringLiteral("ADRESSE"), QStringLiteral("ARTIKEL")});
  full.Exists(TIBTypen::itDomain, QString(), {QStringLiteral("ID"), QStringLiteral("NAME60")});
  QStringList a;
  QStringList b;
  empty.SQL_Create(a);
  full.SQL_Create(b);
  EXPECT_EQ(a, b);
  // Equal scripts alone could hide a lookup that happened to change nothing, so the count is
  // checked as well.
  EXPECT_EQ(0, full.oldItemQueries);
}

TEST(kqvIBDefScript, AlterScriptAgainstAnExistingStructure) {
  FakeIBDef def;
  quendrel::test::FillEveryKindModel(def);
  def.Exists(TIBTypen::itDomain, QString(),
             {QStringLiteral("ID"), QStringLiteral("NAME60"), QStringLiteral("BETRAG"), QStringLiteral("H$_ID"),
              QStringLiteral("H$_ZEIT"), QStringLiteral("H$_TYP")});
  // NAME60 exists but is reported as different, which leads to the ALTER DOMAIN line checked at
  // the end.
  def.changed << QStringLiteral("NAME60");
  def.Exists(TIBTypen::itGenerator, QString(), {QStringLiteral("ADRESSE"), QStringLiteral("H$ADRESSE")});
  def.Exists(TIBTypen::itTable, QString(), {QStringLiteral("ADRESSE"), QStringLiteral("H$ADRESSE")});
  // PLZ is missing from this list and from the one for H$ADRESSE, so both tables must gain it.
  def.Exists(TIBTypen::itField, QStringLiteral("ADRESSE"), {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("ALT")});
  def.Exists(TIBTypen::itField, QStringLiteral("H$ADRESSE"),
             {QStringLiteral("H$_ID"), QStringLiteral("H$_ZEIT"), QStringLiteral("H$_TYP"), QStringLiteral("ID"),
              QStringLiteral("NAME")});
  def.Exists(TIBTypen::itIndex, QStringLiteral("ADRESSE"), {QStringLiteral("IDX_ADRESSE_NAME")});
  def.Exists(TIBTypen::itIndex, QStringLiteral("H$ADRESSE"), {QStringLiteral("IDX_H$ADRESSE_ID")});
  // ADRESSE_ALT has the form that SQLName gives to this table's triggers, and the script drops it.
  // FREMD_TRIGGER does not have that form and must be left in place.
  def.Exists(TIBTypen::itTrigger, QStringLiteral("ADRESSE"),
             {QStringLiteral("ADRESSE_BI"), QStringLiteral("ADRESSE_ALT"), QStringLiteral("FREMD_TRIGGER")});
  def.Exists(TIBTypen::itProcedure, QString(), {QStringLiteral("NAECHSTE_NR"), QStringLiteral("H_ADRESSE")});
  def.Exists(TIBTypen::itView, QString(), {QStringLiteral("V_ADRESSE")});
  def.Exists(TIBTypen::itException, QString(), {QStringLiteral("E_FEHLT")});
  def.Exists(TIBTypen::itDBTrigger, QString(), {QStringLiteral("DBTR_ANMELDEN")});
  QStringList L;
  def.SQL_Alter(L);
  ExpectGolden(L, QStringLiteral("every_kind_alter.sql"));

  // Only the missing fields are added; "ALT", which only the database has, stays.
  EXPECT_TRUE(L.contains(QStringLiteral("alter table ADRESSE add  PLZ NAME60;")));
  EXPECT_TRUE(L.contains(QStringLiteral("alter table H$ADRESSE add  PLZ NAME60;")));
  // The two blanks match the text the script writes after "add"; with a single one this check
  // could never fail.
  EXPECT_FALSE(L.join(u'\n').contains(QLatin1String("add  NAME ")));
  // The leading blank matters: it keeps the dropped trigger ADRESSE_ALT, and an ALTER at the start
  // of a line, from matching.
  EXPECT_FALSE(L.join(u'\n').contains(QLatin1String(" ALT")));
  EXPECT_FALSE(L.join(u'\n').contains(QLatin1String("IDX_H$ADRESSE_ID")));
  // An existing generator is left alone although its start changed.
  EXPECT_FALSE(L.join(u'\n').contains(QLatin1String("GENERATOR ADRESSE")));
  EXPECT_TRUE(L.contains(QStringLiteral("DROP TRIGGER ADRESSE_ALT;")));
  EXPECT_FALSE(L.contains(QStringLiteral("DROP TRIGGER FREMD_TRIGGER;")));
  EXPECT_TRUE(L.contains(QStringLiteral("ALTER DOMAIN NAME60 TYPE VARCHAR(60) CHARACTER SET UNICODE_FSS;")));
}

TEST(kqvIBDefScript, EmptyModelGivesEmptyScriptAndOtherwiseEndsWithCommit) {
  FakeIBDef def;
  // The old entry shows that the script of the whole model replaces the content of the list.
  QStringList L{QStringLiteral("old")};
  def.SQL_Create(L);
  EXPECT_TRUE(L.isEmpty());
  // The blank line is dropped and only the real statement counts. The commit is added because
  // there is something to commit; the empty model above gets none.
  def.InitSql << QStringLiteral("  ") << QStringLiteral("update X set A=1;");
  def.SQL_Create(L);
  EXPECT_EQ((QStringList{QStringLiteral("update X set A=1;"), QStringLiteral("commit;")}), L);
}

TEST(kqvIBDefScript, ApostrophesInExceptionAndExternalFunctionAreDoubled) {
  FakeIBDef def;
  def.Exceptions().Add(QStringLiteral("E"))->Text = QStringLiteral("Kunde 'X' fehlt");
  TExternalItem* ext = def.ExternalFunction().Add(QStringLiteral("F"));
  ext->DLL = QStringLiteral("lib'udf");
  ext->SetEntryPoint(QStringLiteral("f'n"));
  ext->SetResultParameter(QStringLiteral("INTEGER"));
  QStringList L;
  // Unlike the script of the whole model, that of a single item is appended, so the second call
  // lands at index 1.
  def.Exceptions()[0]->SQL_Create(L);
  ext->SQL_Create(L);
  EXPECT_EQ(QStringLiteral("CREATE EXCEPTION E 'Kunde ''X'' fehlt';"), L.at(0));
  EXPECT_EQ(QStringLiteral("declare external function F  returns INTEGER  entry_point 'f''n' module_name 'lib''udf';"),
            L.at(1));
}

TEST(kqvIBDefScript, HistoryWithoutCompareFieldHasNoTriggerAndTemporaryTableNoTimeColumn) {
  FakeIBDef def;
  def.Domain().Add(QStringLiteral("ID"))->SetDataType(QStringLiteral("INTEGER"));
  TTableItem* table = def.Table().Add(QStringLiteral("TMP"));
  table->Typ = TTableTyp::ttGlobalTemporyTableConnection;
  table->History = true;
  table->HistoryProcName = QStringLiteral("H_TMP");
  // The only field starts with a mode that is not compared, so an update trigger would have
  // nothing to test and none is written.
  TFieldItem* id = table->Fields().Add(QStringLiteral("ID"));
  id->SetDomainName(QStringLiteral("ID"));
  id->SetPrimaryIndex(true);
  def.HistoryJob = true;
  QStringList L;
  def.SQL_Create(L);
  ExpectGolden(L, QStringLiteral("history_temporary_create.sql"));
  const QString text = L.join(u'\n');
  EXPECT_FALSE(text.contains(QLatin1String("CREATE TRIGGER")));
  // The comma aims the check at column lists such as the insert below, where H$_TYP follows H$_ID
  // directly.
  EXPECT_FALSE(text.contains(QLatin1String("H$_ZEIT,")));
  EXPECT_TRUE(text.contains(QLatin1String("CREATE GENERATOR H$TMP;")));
  EXPECT_TRUE(text.contains(QLatin1String("    insert into H$TMP(H$_ID,H$_TYP,ID)")));
}

} // namespace

// A procedure without text is never created; a grant on it used to fail the whole script.
TEST(kqvIBDefScript, UserIsGrantedOnlyProceduresThatAreCreated) {
  FakeIBDef def;
  // LEER stays without text, so only VOLL may appear in the grants. The user itself is given no
  // rights here; the line comes from the model's procedures.
  def.StoredProcedure().Add(QStringLiteral("LEER"));
  def.StoredProcedure().Add(QStringLiteral("VOLL"))->Text << QStringLiteral("AS BEGIN END");
  TUserItem* user = def.User().Add(QStringLiteral("LESER"));
  QStringList L;
  user->SQL_Create(L);
  EXPECT_EQ((QStringList{QStringLiteral("GRANT EXECUTE ON PROCEDURE VOLL TO LESER;")}), L);
}
