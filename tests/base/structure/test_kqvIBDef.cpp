/*
 * Exercises the structure model in memory: how names are stored, which settings follow from
 * others, when a change is refused and what opening a database reports. A test that needs a model
 * builds its own FakeIBDef, adds items through collections such as Domain(), Table() or
 * Generator(), and reads the effect back from the items, so no state passes between tests.
 * Refusals arrive as exceptions, and ThrownMessage turns them into text that can be compared.
 * Where the back end's answer matters, a derived struct overrides the virtual method that gives
 * it.
 */
#include "tests/base/structure/FakeIBDef.h"

#include <gtest/gtest.h>

using namespace quendrel::base;
using quendrel::test::FakeIBDef;

namespace {

// Compared as a whole text, so that some other exception cannot pass for the refusal of a
// duplicate name.
const QString kDuplicate = QStringLiteral("Eintrag mit diesem Namen schon vorhanden");

// Gives an empty string when nothing is thrown, so a comparison with a real message also fails if
// the action wrongly succeeds. Other exception types are not caught here and end the test as a
// failure.
QString ThrownMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.message();
  }
  return QString();
}

TEST(kqvIBDefNames, NormalizeTrimsUpperCasesAndJoinsWithUnderscore) {
  // Outer blanks go before inner ones become underscores, otherwise "  kunde nr  " would keep
  // underscores at both ends. Each inner blank gives its own underscore, so "a  b" becomes "A__B".
  // The "ß" stays, where full Unicode upper-casing would give "SS", and a name of blanks only is
  // stored as empty.
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {
      {"  kunde nr  ", "KUNDE_NR"}, {"adresse", "ADRESSE"}, {"a  b", "A__B"},
      {"straße", "STRAßE"},         {"   ", ""},            {"H$_ID", "H$_ID"},
  };
  for (const auto& c : cases) {
    FakeIBDef def;
    EXPECT_EQ(QString::fromUtf8(c.stored), def.Domain().Add(QString::fromUtf8(c.given))->Name()) << c.given;
  }
}

TEST(kqvIBDefNames, DuplicateInSameCollectionIsRefusedAndOtherCollectionsMayShareIt) {
  FakeIBDef def;
  def.Domain().Add(QStringLiteral("Kunde Nr"));
  TDomainItem* second = def.Domain().Add(QStringLiteral("andere"));
  // The comparison uses the stored form: " kunde nr" becomes KUNDE_NR, which the first domain
  // already holds. The refused item must keep its old name.
  EXPECT_EQ(kDuplicate, ThrownMessage([&] { second->SetName(QStringLiteral(" kunde nr")); }));
  EXPECT_EQ(QStringLiteral("ANDERE"), second->Name());
  // A refused Add must not leave a half-made item behind, which is why the count below is still 2.
  EXPECT_EQ(kDuplicate, ThrownMessage([&] { def.Domain().Add(QStringLiteral("KUNDE_NR")); }));
  EXPECT_EQ(2, def.Domain().Count());
  // Uniqueness holds within one collection, so a generator and a table may both be called KUNDE_NR
  // beside the domain.
  EXPECT_NO_THROW(def.Generator().Add(QStringLiteral("kunde nr")));
  EXPECT_NO_THROW(def.Table().Add(QStringLiteral("kunde nr")));
}

TEST(kqvIBDefNames, IndexOfNameNormalisesTheNameAskedFor) {
  FakeIBDef def;
  def.Table().Add(QStringLiteral("RE_PAR"));
  def.Table().Add(QStringLiteral("ADRESSE"));
  // An empty name is simply not found; it does not match the first item and does not throw.
  EXPECT_EQ(-1, def.Table().IndexOfName(QString()));
  EXPECT_EQ(0, def.Table().IndexOfName(QStringLiteral(" re par ")));
  EXPECT_EQ(1, def.Table().IndexOfName(QStringLiteral("adresse")));
  EXPECT_EQ(nullptr, def.Table().FindItem(QStringLiteral("ARTIKEL")));
}

TEST(kqvIBDefItems, SqlNamesOfTheItemKinds) {
  FakeIBDef def;
  TTableItem* table = def.Table().Add(QStringLiteral("adresse"));
  // Indexes and foreign keys put a prefix before the table name, while triggers start with the
  // table name itself. A database trigger belongs to no table, so its name has only the prefix
  // DBTR_.
  EXPECT_EQ(QStringLiteral("IDX_ADRESSE_PLZ"), table->Indexes().Add(QStringLiteral("plz"))->SQLName());
  EXPECT_EQ(QStringLiteral("FK_ADRESSE_LAND"), table->ForeignKeys().Add(QStringLiteral("land"))->SQLName());
  EXPECT_EQ(QStringLiteral("ADRESSE_BI"), table->Triggers().Add(QStringLiteral("bi"))->SQLName());
  EXPECT_EQ(QStringLiteral("DBTR_START"), def.DBTrigger().Add(QStringLiteral("start"))->SQLName());
  EXPECT_EQ(QStringLiteral("ADRESSE"), table->SQLName());
  EXPECT_EQ(TIBTypen::itForeignKey, table->ForeignKeys().ibType());
  EXPECT_EQ(TIBTypen::itTable, def.Table().ibType());
}

TEST(kqvIBDefFields, HistoryDefaultsAndPrimaryIndex) {
  FakeIBDef def;
  TTableItem* table = def.Table().Add(QStringLiteral("T"));
  TFieldItem* id = table->Fields().Add(QStringLiteral("id"));
  TFieldItem* name = table->Fields().Add(QStringLiteral("NAME"));
  // New fields do not all start with the same history mode: here ID gets hmCopy and NAME gets
  // hmCompareCopy without anything being set.
  EXPECT_EQ(THistoryMode::hmCopy, id->History);
  EXPECT_EQ(THistoryMode::hmCompareCopy, name->History);
  EXPECT_FALSE(id->notNull);
  // Taking a field into the primary key also makes it not null, since SQL allows no null in a key
  // column.
  id->SetPrimaryIndex(true);
  EXPECT_TRUE(id->notNull);
  // The domain is referred to by name, and the name is kept in its stored form even when the model
  // has no such domain. Domain() then gives null, and the field cannot take part in the history.
  name->SetDomainName(QStringLiteral(" kurz text"));
  EXPECT_EQ(QStringLiteral("KURZ_TEXT"), name->DomainName());
  EXPECT_EQ(nullptr, name->Domain());
  EXPECT_FALSE(name->isHistoryField());
}

TEST(kqvIBDefFields, HistoryFieldNeedsADomainBeyondBlob) {
  const struct {
    const char* dataType;
    bool history;
  } cases[] = {{"NONE", false}, {"BLOB(TEXT)", false}, {"BLOB(BINAIRY)", false}, {"CHAR", true},
               {"Integer", true}, {"GUID", true}};
  for (const auto& c : cases) {
    FakeIBDef def;
    TDomainItem* domain = def.Domain().Add(QStringLiteral("D"));
    domain->SetDataType(QString::fromLatin1(c.dataType));
    TFieldItem* field = def.Table().Add(QStringLiteral("T"))->Fields().Add(QStringLiteral("F"));
    // The lower-case "d" must find the domain stored as D, so the reference follows the same name
    // rules as the items.
    field->SetDomainName(QStringLiteral("d"));
    EXPECT_EQ(domain, field->Domain());
    EXPECT_EQ(c.history, field->isHistoryField()) << c.dataType;
  }
}

TEST(kqvIBDefFields, IndexAndForeignKeyFieldAddAndDeleteAndTrueTwiceIsNoError) {
  FakeIBDef def;
  TTableItem* table = def.Table().Add(QStringLiteral("T"));
  TFieldItem* field = table->Fields().Add(QStringLiteral("KUNDE"));
  // The two flags are backed by entries in the table's own collections: setting one adds an index
  // or a foreign key that names the field.
  field->SetIndexField(true);
  field->SetForeignKeyField(true);
  // Setting true again must neither fail nor add a second entry; the counts of 1 below depend on
  // that.
  EXPECT_NO_THROW(field->SetIndexField(true));
  EXPECT_NO_THROW(field->SetForeignKeyField(true));
  ASSERT_EQ(1, table->Indexes().Count());
  ASSERT_EQ(1, table->ForeignKeys().Count());
  EXPECT_EQ(QStringLiteral("KUNDE"), table->Indexes()[0]->FieldNames);
  EXPECT_EQ(QStringLiteral("KUNDE"), table->ForeignKeys()[0]->Field);
  EXPECT_TRUE(field->IndexField());
  // Clearing the flag removes the entry, so the collections end up as empty as they began.
  field->SetIndexField(false);
  field->SetForeignKeyField(false);
  EXPECT_EQ(0, table->Indexes().Count());
  EXPECT_EQ(0, table->ForeignKeys().Count());
  EXPECT_FALSE(field->ForeignKeyField());
}

TEST(kqvIBDefFields, AssignCopiesDefinitionIncludingIndexAndKey) {
  FakeIBDef def;
  TTableItem* source = def.Table().Add(QStringLiteral("A"));
  TFieldItem* from = source->Fields().Add(QStringLiteral("F"));
  from->SetDomainName(QStringLiteral("D"));
  from->Default = QStringLiteral("0");
  from->SetPrimaryIndex(true);
  // hmNone differs from both starting values seen in HistoryDefaultsAndPrimaryIndex, so finding it
  // in the target shows that it was really copied.
  from->History = THistoryMode::hmNone;
  from->Unique = true;
  from->ComputedBy = QStringList{QStringLiteral("(1)")};
  from->SetDescription(QStringLiteral("Text"));
  from->SetIndexField(true);
  from->SetForeignKeyField(true);
  TTableItem* target = def.Table().Add(QStringLiteral("B"));
  // Added without a name, because Assign brings the name along. The target lies in another table,
  // so F does not collide with the source, and the index and key have to appear in the collections
  // of B.
  TFieldItem* to = target->Fields().Add();
  to->Assign(*from);
  EXPECT_EQ(QStringLiteral("F"), to->Name());
  EXPECT_EQ(QStringLiteral("D"), to->DomainName());
  EXPECT_EQ(QStringLiteral("0"), to->Default);
  EXPECT_TRUE(to->PrimaryIndex() && to->notNull && to->Unique);
  EXPECT_EQ(THistoryMode::hmNone, to->History);
  EXPECT_EQ(from->ComputedBy, to->ComputedBy);
  EXPECT_EQ(QStringLiteral("Text"), to->Description());
  EXPECT_TRUE(to->IndexField());
  EXPECT_TRUE(to->ForeignKeyField());
}

TEST(kqvIBDefDomains, DataTypeSizeAndDecimalRules) {
  FakeIBDef def;
  TDomainItem* date = def.Domain().Add(QStringLiteral("DATUM"));
  date->SetDataType(QStringLiteral("DATE"));
  // A DATE has neither length nor decimals, so both values are dropped without an error. NUMERIC
  // below keeps the same kind of calls as 12 and 2.
  date->SetSize(10);
  date->SetDecimal(2);
  EXPECT_EQ(0, date->Size());
  EXPECT_EQ(0, date->Decimal());

  TDomainItem* guid = def.Domain().Add(QStringLiteral("G"));
  // The type fixes the size at 16 without a call to SetSize. Type names are matched in any case
  // but kept as they were written.
  guid->SetDataType(QStringLiteral("guid"));
  EXPECT_EQ(16, guid->Size());
  EXPECT_EQ(QStringLiteral("guid"), guid->DataType());

  TDomainItem* mixed = def.Domain().Add(QStringLiteral("M"));
  mixed->SetDataType(QStringLiteral("Integer"));
  EXPECT_EQ(QStringLiteral("Integer"), mixed->DataType());
  EXPECT_EQ(8, mixed->TypeIndex());
  // Neither NONE nor the unknown name TEXT replaces a type that is already set, so Integer
  // survives both calls.
  mixed->SetDataType(QStringLiteral("NONE"));
  mixed->SetDataType(QStringLiteral("TEXT"));
  EXPECT_EQ(QStringLiteral("Integer"), mixed->DataType());

  TDomainItem* numeric = def.Domain().Add(QStringLiteral("N"));
  numeric->SetDataType(QStringLiteral("NUMERIC"));
  numeric->SetSize(12);
  numeric->SetDecimal(2);
  EXPECT_EQ(12, numeric->Size());
  EXPECT_EQ(2, numeric->Decimal());
}

// The position in this list is the expected index, so the order matters: INTEGER stands at 8, the
// value the mixed-case domain above also gives. Lower-casing the names shows that case plays no
// part.
TEST(kqvIBDefDomains, TypeIndexOfEveryName) {
  const char* names[] = {"NONE",      "BLOB(BINAIRY)", "BLOB(TEXT)", "CHAR",      "DATE",      "DECIMAL",
                         "DOUBLE PRECISION", "FLOAT",  "INTEGER",    "NUMERIC",   "SMALLINT",  "TIME",
                         "TIMESTAMP", "VARCHAR",       "BIGINT",     "GUID"};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(i, DataTypeIndex(QString::fromLatin1(names[i]).toLower())) << names[i];
  // BLOB without its kind in brackets is not a known name and gives 0, the same index as NONE.
  EXPECT_EQ(0, DataTypeIndex(QStringLiteral("BLOB")));
}

TEST(kqvIBDefGenerators, DefaultStartMovesOnlyGeneratorsAtTheOldValue) {
  FakeIBDef def;
  TGeneratorItem* atDefault = def.Generator().Add(QStringLiteral("A"));
  TGeneratorItem* own = def.Generator().Add(QStringLiteral("B"));
  own->Start = 5;
  // A still stands at the former default and moves to 100, while B has its own value 5 and keeps
  // it. Generators added afterwards start at the new default.
  def.SetDefaultGeneratorStart(100);
  EXPECT_EQ(100, atDefault->Start);
  EXPECT_EQ(5, own->Start);
  EXPECT_EQ(100, def.Generator().Add(QStringLiteral("C"))->Start);
}

TEST(kqvIBDefTables, GeneratorPropertyAndRename) {
  FakeIBDef def;
  TTableItem* table = def.Table().Add(QStringLiteral("ADRESSE"));
  // The property is backed by an entry in the model's generator collection with the table's name.
  // A second true finds it there and adds nothing, hence the count of 1.
  table->SetGenerator(true);
  EXPECT_NO_THROW(table->SetGenerator(true));
  ASSERT_EQ(1, def.Generator().Count());
  EXPECT_EQ(QStringLiteral("Generator für ADRESSE"), def.Generator()[0]->Description());
  // Renaming the table has to rename its generator too, or Generator() would no longer find it
  // under the new name.
  table->SetName(QStringLiteral("kunde"));
  EXPECT_EQ(QStringLiteral("KUNDE"), def.Generator()[0]->Name());
  EXPECT_TRUE(table->Generator());
  table->SetGenerator(false);
  EXPECT_EQ(0, def.Generator().Count());
}

TEST(kqvIBDefTables, RenameRefusedWhenTheGeneratorNameIsTakenChangesNothing) {
  FakeIBDef def;
  TTableItem* table = def.Table().Add(QStringLiteral("ADRESSE"));
  table->SetGenerator(true);
  def.Generator().Add(QStringLiteral("KUNDE"));
  // KUNDE is free among the tables but taken among the generators. The rename must be refused
  // before either name changes, otherwise table and generator would drift apart.
  EXPECT_EQ(kDuplicate, ThrownMessage([&] { table->SetName(QStringLiteral("KUNDE")); }));
  EXPECT_EQ(QStringLiteral("ADRESSE"), table->Name());
  EXPECT_TRUE(table->Generator());
  EXPECT_EQ(2, def.Generator().Count());
}

TEST(kqvIBDefTables, MustCreateAnew) {
  struct Persistence : FakeIBDef {
    bool persistent = true;
    bool IsPersistentTable(const TTableItem*) override { return persistent; }
  };
  // A temporary table is created anew when ReCreateTempTable is set, whatever the back end says. A
  // persistent one ignores that switch and is created anew only if the test is on and the back end
  // reports it as not persistent.
  const struct {
    TTableTyp typ;
    bool recreateTemp;
    bool testPersistent;
    bool backendSaysPersistent;
    bool expected;
  } cases[] = {
      {TTableTyp::ttGlobalTemporyTableTransaction, true, false, true, true},
      {TTableTyp::ttGlobalTemporyTableConnection, true, false, true, true},
      {TTableTyp::ttGlobalTemporyTableConnection, false, false, true, false},
      {TTableTyp::ttPersistent, true, false, true, false},
      {TTableTyp::ttPersistent, false, true, false, true},
      {TTableTyp::ttPersistent, false, true, true, false},
  };
  for (const auto& c : cases) {
    Persistence def;
    def.ReCreateTempTable = c.recreateTemp;
    def.persistent = c.backendSaysPersistent;
    TTableItem* table = def.Table().Add(QStringLiteral("T"));
    table->SetTest_is_Persistent(c.testPersistent);
    // With the test on, Typ stays as SetTest_is_Persistent left it; the type in such a row then
    // serves only the failure message.
    if (!c.testPersistent)
      table->Typ = c.typ;
    EXPECT_EQ(c.expected, table->MustCreateAnew()) << static_cast<int>(c.typ) << c.recreateTemp << c.testPersistent;
  }
}

TEST(kqvIBDefTriggers, LegacyTypIdentifierAndActionText) {
  // Case and underscores do not matter when a type is read. "tbDelete" names neither before nor
  // after and is read as Before.
  const struct {
    const char* typ;
    const char* text;
  } cases[] = {{"AfterInsert", "After Insert"}, {"beforeupdate", "Before Update"},
               {"tbDelete", "Before Delete"}, {"AFTER_UPDATE", "After Update"}};
  for (const auto& c : cases) {
    FakeIBDef def;
    TTriggerItem* trigger = def.Table().Add(QStringLiteral("T"))->Triggers().Add(QStringLiteral("X"));
    trigger->ReadTyp(QString::fromLatin1(c.typ));
    EXPECT_EQ(QString::fromLatin1(c.text), trigger->Action_as_Text()) << c.typ;
  }
  FakeIBDef def;
  TTriggerItem* trigger = def.Table().Add(QStringLiteral("T"))->Triggers().Add(QStringLiteral("X"));
  // The flags form a set without order, so the text always lists Insert, Update, Delete, however
  // they were combined.
  trigger->Actions = ibtaDelete | ibtaInsert | ibtaUpdate;
  EXPECT_EQ(QStringLiteral("Before Insert or Update or Delete"), trigger->Action_as_Text());
}

TEST(kqvIBDefItems, ExternalFunctionParametersAndEntryPoint) {
  FakeIBDef def;
  TExternalItem* ext = def.ExternalFunction().Add(QStringLiteral("strlen"));
  // Until an entry point is set, the item's stored name stands in for it.
  EXPECT_EQ(QStringLiteral("STRLEN"), ext->EntryPoint());
  // Blanks are trimmed but the case is kept, because symbol names in a library can be
  // case-sensitive.
  ext->SetEntryPoint(QStringLiteral("  IB_StrLen "));
  EXPECT_EQ(QStringLiteral("IB_StrLen"), ext->EntryPoint());
  ext->SetParameter(1, QStringLiteral("cstring(80)"));
  // Parameter 2 is left out on purpose: Params() skips the gap instead of writing an empty place
  // between two commas.
  ext->SetParameter(3, QStringLiteral("integer"));
  ext->SetResultParameter(QStringLiteral("integer"));
  EXPECT_EQ(QStringLiteral("CSTRING(80),INTEGER"), ext->Params());
  EXPECT_EQ(QStringLiteral("INTEGER"), ext->ResultParameter());
}

TEST(kqvIBDefItems, ProcedureHasParam) {
  // Only brackets in the head count, that is before "as", and a returns list counts as well. The
  // brackets of suspend() come later, and those inside either kind of comment are ignored. A "--"
  // comment ends with its line, so the "as" on the next line is still seen.
  const struct {
    QStringList text;
    bool expected;
  } cases[] = {
      {{QStringLiteral("(a integer)"), QStringLiteral("as begin end")}, true},
      {{QStringLiteral("returns (a integer)"), QStringLiteral("as")}, true},
      {{QStringLiteral("as"), QStringLiteral("begin suspend(); end")}, false},
      {{QStringLiteral("/* (x) */ as"), QStringLiteral("begin exit; end")}, false},
      {{QStringLiteral("-- (x)"), QStringLiteral("as begin end")}, false},
  };
  for (const auto& c : cases) {
    FakeIBDef def;
    TProcedureItem* proc = def.StoredProcedure().Add(QStringLiteral("P"));
    proc->Text = c.text;
    EXPECT_EQ(c.expected, proc->hasParam()) << c.text.join(u'|').toStdString();
  }
}

TEST(kqvIBDefOpen, OpenMeldungTexts) {
  EXPECT_EQ(QString(), TKqvIBDef::OpenMeldung(TibDBOpenResult::iboNone));
  EXPECT_EQ(QStringLiteral("Das Programm erfordert ein Update!"), TKqvIBDef::OpenMeldung(TibDBOpenResult::iboOldExe));
  EXPECT_EQ(QStringLiteral("Ungültiger Nutzer bzw. Passwort"), TKqvIBDef::OpenMeldung(TibDBOpenResult::iboUserPassword));
  EXPECT_EQ(QStringLiteral("Parameterfehler(Datum)"), TKqvIBDef::OpenMeldung(TibDBOpenResult::iboBadParam));
  // The exception carries both the text for the user and the code, so a caller can branch on the
  // code without comparing messages.
  const EkqvIBDefException e(TibDBOpenResult::iboConfigError);
  EXPECT_EQ(QStringLiteral("Datenbankserver wurde nicht gefunden"), e.message());
  EXPECT_EQ(TibDBOpenResult::iboConfigError, e.OpenError());
}

// A back end that holds an older structure and refuses to alter it.
struct RefusingBackEnd : FakeIBDef {
  bool connected = false;
  int disconnects = 0;
  bool IsConnected() override { return connected; }
  void Disconnect() override {
    connected = false;
    // Counted because the flag alone could not tell a connection that was closed from one that was
    // never opened.
    ++disconnects;
  }
  // Connecting succeeds every time, so the refusal in the test below comes from CanAlter and not
  // from a failed connection.
  TibDBOpenResult ConnectOrCreate() override {
    connected = true;
    return TibDBOpenResult::iboNone;
  }
  bool ReadUpdateRecord(const QString&, TDateTime& Datum, bool&) override {
    Datum = 40000;
    return true;
  }
  bool CanAlter() override { return false; }
};

TEST(kqvIBDefOpen, RefusedAlterationClosesTheConnectionAndRunsNothing) {
  RefusingBackEnd def;
  def.Table().Add(QStringLiteral("T"));
  std::vector<TibDBOpenResult> events;
  int beforeChange = 0;
  def.OnAfterOpenDatabase = [&](TKqvIBDef*, TibDBOpenResult r) { events.push_back(r); };
  def.OnBeforeChangeDatabase = [&](TKqvIBDef*) { ++beforeChange; };
  // With true as the last argument the failure comes back as a result; with false, further down,
  // the same failure is thrown.
  EXPECT_EQ(TibDBOpenResult::iboNotExclusive, def.OpenDatabase(nullptr, 40000, true));
  // These checks stand before the second call, which opens and refuses once more and would raise
  // the counts.
  EXPECT_EQ(1, def.disconnects);
  EXPECT_EQ(0, beforeChange);
  // The event after opening is raised on failure too, exactly once and with the code that is
  // returned.
  EXPECT_EQ(std::vector<TibDBOpenResult>{TibDBOpenResult::iboNotExclusive}, events);
  try {
    def.OpenDatabase(nullptr, 40000, false);
    // Without this line the test would pass silently if OpenDatabase returned normally.
    ADD_FAILURE() << "no exception";
  } catch (const EkqvIBDefException& e) {
    EXPECT_EQ(TibDBOpenResult::iboNotExclusive, e.OpenError());
    EXPECT_EQ(QStringLiteral("Datenbank kann nur angepasst werden, wenn sie nicht von einem anderem Programm "
                             "genutzt wird"),
              e.message());
  }
}

} // namespace
