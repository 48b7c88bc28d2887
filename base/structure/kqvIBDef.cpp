/*
 * Holds the in-memory side of the structure model: names, data types and the links between items.
 * Names pass through NormalizeName before they are stored or looked up, so collections can compare
 * them with a plain equality test. Links are kept by name rather than by pointer: a field finds
 * its domain, and a table its generator, by searching the model each time. Flags such as
 * IndexField, ForeignKeyField and Generator are not stored at all; they tell whether an item of
 * the same name exists, and setting them adds or deletes that item. Setters check for duplicates
 * before they change anything.
 */
#include "base/structure/kqvIBDef.h"

#include "base/core/TextCase.h"

#include <QRegularExpression>

namespace quendrel::base {

namespace {

const QString kDuplicateName = QStringLiteral("Eintrag mit diesem Namen schon vorhanden");

// The position is the index that the switch in DataTypeText and the number lists below rely on, so
// a new name may only be appended. "NONE" shares index 0 with every unknown text.
const std::array<const char*, 16> kDataTypes = {
    "NONE",    "BLOB(BINAIRY)", "BLOB(TEXT)", "CHAR",     "DATE", "DECIMAL", "DOUBLE PRECISION", "FLOAT",
    "INTEGER", "NUMERIC",       "SMALLINT",   "TIME",     "TIMESTAMP", "VARCHAR", "BIGINT", "GUID"};

} // namespace

// ---------------------------------------------------------------------------------------------
// Names and types

QString NormalizeName(const QString& name) {
  // Only the blank character is trimmed or replaced; tabs stay. " Kunden  Nr " becomes
  // "KUNDEN__NR", one underscore for each inner blank. Normalising a normalised name changes
  // nothing, so callers may do it twice.
  QString text = name;
  int start = 0;
  int end = text.size();
  while (start < end && text.at(start) == u' ')
    ++start;
  while (end > start && text.at(end - 1) == u' ')
    --end;
  text = text.mid(start, end - start);
  text.replace(u' ', u'_');
  return UpperCase(text);
}

// The whole text must match apart from case: "varchar" gives 13, but "VARCHAR(20)" or a name with
// a blank around it gives 0.
int DataTypeIndex(const QString& dataType) {
  const QString upper = UpperCase(dataType);
  for (int i = 0; i < static_cast<int>(kDataTypes.size()); ++i) {
    if (upper == QLatin1String(kDataTypes[i]))
      return i;
  }
  return 0;
}

bool DataTypeHasSize(int index) {
  return index == 0 || index == 1 || index == 2 || index == 3 || index == 5 || index == 9 || index == 13;
}

bool DataTypeHasDecimals(int index) {
  return index == 0 || index == 5 || index == 9;
}

// Builds the type from the index but writes the caller's spelling of the name, except for blobs
// and GUID, whose names here are not SQL types.
QString DataTypeText(const QString& dataType, int size, int decimals, const QString& charset) {
  const int index = DataTypeIndex(dataType);
  switch (index) {
  case 1:
  case 2: {
    const QString blob = index == 1 ? QStringLiteral("BLOB SUB_TYPE 0") : QStringLiteral("BLOB SUB_TYPE TEXT");
    return size > 0 ? QStringLiteral("%1 SEGMENT SIZE %2").arg(blob).arg(size) : blob;
  }
  case 3:
  case 13:
    // The collation form names no character set, so the column takes the database's default.
    // VARCHAR of size 30 with ISO8859_1 gives "VARCHAR(30) collate DE_DE"; size 1 gives
    // "VARCHAR(1) CHARACTER SET ISO8859_1".
    if (size > 1 && charset == QLatin1String("ISO8859_1"))
      return QStringLiteral("%1(%2) collate DE_DE").arg(dataType).arg(size);
    return QStringLiteral("%1(%2) CHARACTER SET %3").arg(dataType).arg(size).arg(charset);
  case 15:
    return QStringLiteral("CHAR(16) CHARACTER SET OCTETS");
  default:
    // DECIMAL with size 15 and 2 decimals gives "DECIMAL(15,2)", with 0 decimals "DECIMAL(15)".
    // INTEGER has neither and is written bare, whatever size is passed.
    if (DataTypeHasDecimals(index) && decimals > 0)
      return QStringLiteral("%1(%2,%3)").arg(dataType).arg(size).arg(decimals);
    if (DataTypeHasSize(index))
      return QStringLiteral("%1(%2)").arg(dataType).arg(size);
    return dataType;
  }
}

QString ForeignKeyActionSQL(TibForeignKeyAction action) {
  switch (action) {
  case TibForeignKeyAction::ibfkaCascade: return QStringLiteral("CASCADE");
  case TibForeignKeyAction::ibfkaSet_Default: return QStringLiteral("SET DEFAULT");
  case TibForeignKeyAction::ibfkaSet_Null: return QStringLiteral("SET NULL");
  case TibForeignKeyAction::ibfkaNo_Action: break;
  }
  return QStringLiteral("NO ACTION");
}

QString TriggerTypSQL(TibTriggerTyp typ) {
  return typ == TibTriggerTyp::ibtpAfter ? QStringLiteral("After") : QStringLiteral("Before");
}

QString DBTriggerTypSQL(TibDBTriggerTYP typ) {
  switch (typ) {
  case TibDBTriggerTYP::ttDisconnect: return QStringLiteral("DISCONNECT");
  case TibDBTriggerTYP::ttTransactionStart: return QStringLiteral("TRANSACTION START");
  case TibDBTriggerTYP::ttTransactionCommit: return QStringLiteral("TRANSACTION COMMIT");
  case TibDBTriggerTYP::ttTransactionRollback: return QStringLiteral("TRANSACTION ROLLBACK");
  case TibDBTriggerTYP::ttConnect: break;
  }
  return QStringLiteral("CONNECT");
}

// ---------------------------------------------------------------------------------------------
// Items

TKqvIBDef* TkqvIBDefItem::IBDef() const {
  return m_collection->IBDef();
}

// Searched by identity on each call, as items do not store their position; deleting an earlier
// item therefore lowers it.
int TkqvIBDefItem::Index() const {
  return m_collection->IndexOfItem(this);
}

QString TkqvIBDefItem::GetDisplayName() const {
  if (!m_name.isEmpty())
    return m_name;
  return QStringLiteral("Item%1").arg(Index());
}

// Expects a normalised name. Any number of items may be unnamed, and an item never collides with
// itself, so setting its own name again is allowed.
void TkqvIBDefItem::CheckUniqueName(const QString& normalized) const {
  if (normalized.isEmpty())
    return;
  const int found = m_collection->IndexOfName(normalized);
  if (found >= 0 && m_collection->GetIBItem(found) != this)
    throw Exception(kDuplicateName);
}

void TkqvIBDefItem::SetName(const QString& value) {
  const QString normalized = NormalizeName(value);
  if (normalized == m_name)
    return;
  // Must come before the assignment: if it throws, the item keeps its old name.
  CheckUniqueName(normalized);
  m_name = normalized;
}

TTableItem* TkqvIBDefTableItem::Table() const {
  return Collection()->OwnerTable();
}

// Domain

void TDomainItem::SetDataType(const QString& value) {
  // Index 0 covers "NONE" as well as misspelt names, so a type once set cannot be cleared again.
  // Size and decimals survive a change of type.
  if (value == m_dataType || DataTypeIndex(value) == 0)
    return;
  m_dataType = value;
  // SetSize and SetDecimal ignore their value for GUID, so the fixed values have to be written
  // directly.
  if (DataTypeIndex(value) == 15) {
    m_size = 16;
    m_decimal = 0;
  }
}

void TDomainItem::SetSize(int value) {
  // A new domain has an empty type, index 0, which counts as having size and decimals; both can
  // thus be set before the type. After INTEGER is set, a size is dropped silently.
  if (DataTypeHasSize(TypeIndex()))
    m_size = value;
}

void TDomainItem::SetDecimal(int value) {
  if (DataTypeHasDecimals(TypeIndex()))
    m_decimal = value;
}

QString TDomainItem::TypeText() const {
  return DataTypeText(m_dataType, m_size, m_decimal, IBDef()->Charset);
}

// Field

void TFieldItem::SetName(const QString& value) {
  TkqvIBDefItem::SetName(value);
  if (Name() == QLatin1String("ID"))
    History = THistoryMode::hmCopy;
}

void TFieldItem::Assign(const TFieldItem& source) {
  if (&source == this)
    return;
  // The name comes first: a duplicate raises before anything is copied, and the index and foreign
  // key setters below look up their item by it. It also sets hmCopy for "ID", which the later copy
  // of History replaces.
  SetName(source.Name());
  SetDomainName(source.DomainName());
  notNull = source.notNull;
  Default = source.Default;
  SetPrimaryIndex(source.PrimaryIndex());
  // Adds at most a key with its name and Field; the reference table, reference field and actions
  // of the source's key are not copied.
  SetForeignKeyField(source.ForeignKeyField());
  History = source.History;
  Unique = source.Unique;
  SetIndexField(source.IndexField());
  ComputedBy = source.ComputedBy;
  SetDescription(source.Description());
}

// Clearing the flag leaves notNull as it is.
void TFieldItem::SetPrimaryIndex(bool value) {
  m_primaryIndex = value;
  if (value)
    notNull = true;
}

TTableItem* TFieldItem::Table() const {
  return Collection()->OwnerTable();
}

// Only an index named like the field counts; one with another name that covers the field does not.
bool TFieldItem::IndexField() const {
  return Table() && Table()->Indexes().IndexOfName(Name()) >= 0;
}

void TFieldItem::SetIndexField(bool value) {
  if (!Table())
    return;
  auto& indexes = Table()->Indexes();
  const int found = indexes.IndexOfName(Name());
  if (value && found < 0) {
    indexes.Add(Name())->FieldNames = Name();
  } else if (!value && found >= 0) {
    // Removes the index by name, even when its FieldNames was later extended to more fields.
    indexes.Delete(found);
  }
}

bool TFieldItem::ForeignKeyField() const {
  return Table() && Table()->ForeignKeys().IndexOfName(Name()) >= 0;
}

void TFieldItem::SetForeignKeyField(bool value) {
  if (!Table())
    return;
  auto& keys = Table()->ForeignKeys();
  const int found = keys.IndexOfName(Name());
  if (value && found < 0) {
    keys.Add(Name())->Field = Name();
  } else if (!value && found >= 0) {
    keys.Delete(found);
  }
}

TDomainItem* TFieldItem::Domain() const {
  return IBDef()->Domain().Find(m_domainName);
}

// Leaves out fields whose domain is missing, has no known type or is one of the two blob types
// (indexes 0 to 2).
bool TFieldItem::isHistoryField() const {
  const TDomainItem* domain = Domain();
  return domain && domain->TypeIndex() > 2;
}

// Index, foreign key, trigger

QString TIndexItem::GetSQLName() const {
  // Table() is not checked, so the item must belong to a table's collection.
  return QStringLiteral("IDX_%1_%2").arg(Table()->Name(), Name());
}

QString TForeignKeyItem::GetSQLName() const {
  return QStringLiteral("FK_%1_%2").arg(Table()->Name(), Name());
}

void TForeignKeyItem::Assign(const TForeignKeyItem& source) {
  if (&source == this)
    return;
  SetName(source.Name());
  Field = source.Field;
  ReferenceTable = source.ReferenceTable;
  ReferenceField = source.ReferenceField;
  On_Delete = source.On_Delete;
  On_Update = source.On_Update;
  SetDescription(source.Description());
}

bool TForeignKeyItem::notNull() const {
  return !Field.isEmpty() && !ReferenceTable.isEmpty() && !ReferenceField.isEmpty();
}

QString TTriggerItem::GetSQLName() const {
  return QStringLiteral("%1_%2").arg(Table()->Name(), Name());
}

void TTriggerItem::SetDescription(const QString& value) {
  TkqvIBDefItem::SetDescription(value);
  if (!value.isEmpty() && !IBDef()->Loading())
    TKqvIBDef::Log(QStringLiteral("%1 : Trigger -> %2").arg(Table()->SQLName(), value));
}

// Searches for substrings and takes the first action that matches: "AfterInsertUpdate" gives After
// with ibtaInsert alone. Without a match Actions keeps its value, though TriggerTyp is still set.
void TTriggerItem::ReadTyp(const QString& identifier) {
  const QString lower = LowerCase(identifier);
  TriggerTyp = lower.contains(QLatin1String("after")) ? TibTriggerTyp::ibtpAfter : TibTriggerTyp::ibtpBefore;
  if (lower.contains(QLatin1String("insert")))
    Actions = ibtaInsert;
  else if (lower.contains(QLatin1String("update")))
    Actions = ibtaUpdate;
  else if (lower.contains(QLatin1String("delete")))
    Actions = ibtaDelete;
}

QString TTriggerItem::Action_as_Text() const {
  QStringList actions;
  if (Actions & ibtaInsert)
    actions << QStringLiteral("Insert");
  if (Actions & ibtaUpdate)
    actions << QStringLiteral("Update");
  if (Actions & ibtaDelete)
    actions << QStringLiteral("Delete");
  return TriggerTypSQL(TriggerTyp) + u' ' + actions.join(QLatin1String(" or "));
}

// Procedure

bool TProcedureItem::hasParam() const {
  // True when a bracket stands before the first "AS", which also holds for a procedure with only a
  // RETURNS list. "(A INTEGER) AS" has its bracket at 0 and "AS" at 12, so true; "AS BEGIN X =
  // (1); END" gives false.
  QString text = Text.join(u'\n');
  static const QRegularExpression blockComment(QStringLiteral("/\\*.*?\\*/"),
                                               QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression lineComment(QStringLiteral("--[^\n]*"));
  // Comments go first, as a bracket or "as" inside one would decide the result. Line breaks are
  // replaced only afterwards, because they mark where a "--" comment ends.
  text.remove(blockComment);
  text.remove(lineComment);
  text.replace(u'\n', u' ');
  text = UpperCase(text);
  const qsizetype bracket = text.indexOf(u'(');
  const qsizetype as = text.indexOf(QLatin1String("AS"));
  return bracket >= 0 && (as < 0 || bracket < as);
}

// External function

QString TExternalItem::EntryPoint() const {
  const QString trimmed = m_entryPoint.trimmed();
  return trimmed.isEmpty() ? Name() : trimmed;
}

void TExternalItem::SetParameter(int index, const QString& value) {
  // An index outside 0 to 9 raises std::out_of_range.
  m_params.at(index) = UpperCase(value);
}

QString TExternalItem::Params() const {
  QStringList parts;
  // Starts at 1 because slot 0 is the result. Empty slots are skipped, so parameters set at 1 and
  // 3 come out as two adjacent entries.
  for (int i = 1; i < 10; ++i) {
    if (!m_params[i].isEmpty())
      parts << m_params[i];
  }
  return parts.join(u',');
}

// Database trigger

QString TDBTriggerItem::GetSQLName() const {
  return QStringLiteral("DBTR_%1").arg(Name());
}

QString TDBTriggerItem::TypAsString() const {
  return DBTriggerTypSQL(TriggerTyp);
}

QString TDBTriggerItem::Header() const {
  return QStringLiteral("CREATE TRIGGER %1 ACTIVE ON %2 as").arg(SQLName(), TypAsString());
}

// Generator

TGeneratorItem::TGeneratorItem(TkqvIBDefCollection* collection)
    : TkqvIBDefItem(collection), Start(collection->IBDef()->DefaultGeneratorStart()) {}

// Table

TTableItem::TTableItem(TkqvIBDefCollection* collection)
    : TkqvIBDefItem(collection),
      m_fields(std::make_unique<TItemCollection<TFieldItem>>(collection->IBDef(), this)),
      m_indexes(std::make_unique<TItemCollection<TIndexItem>>(collection->IBDef(), this)),
      m_triggers(std::make_unique<TTriggersCollection>(collection->IBDef(), this)),
      m_foreignKeys(std::make_unique<TItemCollection<TForeignKeyItem>>(collection->IBDef(), this)) {}

void TTableItem::SetName(const QString& value) {
  const QString normalized = NormalizeName(value);
  if (normalized == Name())
    return;
  CheckUniqueName(normalized);
  // The generator follows the table; check its new name before renaming either.
  TGeneratorItem* generator = Name().isEmpty() ? nullptr : IBDef()->Generator().Find(Name());
  // A table without a generator skips this check; if its new name matches an existing generator,
  // that one counts as the table's from then on, as Generator() goes by name.
  if (generator) {
    const int taken = IBDef()->Generator().IndexOfName(normalized);
    if (taken >= 0 && IBDef()->Generator().GetIBItem(taken) != generator)
      throw Exception(kDuplicateName);
  }
  // Nothing below can raise a duplicate any more, so table and generator change together.
  m_name = normalized;
  if (generator)
    generator->SetName(normalized);
}

void TTableItem::SetTest_is_Persistent(bool value) {
  m_testIsPersistent = value;
  if (value)
    Typ = TTableTyp::ttPersistent;
}

bool TTableItem::Generator() const {
  return IBDef()->Generator().IndexOfName(Name()) >= 0;
}

void TTableItem::SetGenerator(bool value) {
  auto& generators = IBDef()->Generator();
  const int found = generators.IndexOfName(Name());
  if (value && found < 0) {
    generators.Add(Name())->SetDescription(QStringLiteral("Generator für ") + Name());
  } else if (!value && found >= 0) {
    generators.Delete(found);
  }
}

// The back end is asked only for persistent tables marked for the test; the base answer of true
// means no re-creation. Typ can be changed after the mark was set, hence the second look at it.
bool TTableItem::MustCreateAnew() const {
  if (IBDef()->ReCreateTempTable && Typ != TTableTyp::ttPersistent)
    return true;
  if (m_testIsPersistent && Typ == TTableTyp::ttPersistent)
    return !IBDef()->IsPersistentTable(this);
  return false;
}

// ---------------------------------------------------------------------------------------------
// Collections

int TkqvIBDefCollection::IndexOfItem(const TkqvIBDefItem* item) const {
  for (int i = 0; i < Count(); ++i) {
    if (m_items[i].get() == item)
      return i;
  }
  return -1;
}

int TkqvIBDefCollection::IndexOfName(const QString& name) const {
  const QString normalized = NormalizeName(name);
  if (normalized.isEmpty())
    return -1;
  for (int i = 0; i < Count(); ++i) {
    if (m_items[i]->Name() == normalized)
      return i;
  }
  return -1;
}

TkqvIBDefItem* TkqvIBDefCollection::FindItem(const QString& name) const {
  const int index = IndexOfName(name);
  return index >= 0 ? m_items[index].get() : nullptr;
}

// The index is not checked and must be valid. The item is destroyed, so pointers to it dangle, and
// later items move down by one.
void TkqvIBDefCollection::Delete(int index) {
  m_items.erase(m_items.begin() + index);
}

// The item joins the collection unnamed. Its pointer stays valid when the vector grows, since the
// vector holds only owning pointers.
TkqvIBDefItem* TkqvIBDefCollection::AddItem() {
  m_items.push_back(NewItem());
  return m_items.back().get();
}

// ---------------------------------------------------------------------------------------------
// The model

EkqvIBDefException::EkqvIBDefException(TibDBOpenResult result)
    : EDatabaseError(TKqvIBDef::OpenMeldung(result)), m_result(result) {}

// The collections merely store the model's pointer here. No item may be created at this stage: a
// generator reads m_defaultGeneratorStart, which is initialised after the collections.
TKqvIBDef::TKqvIBDef()
    : m_dbTrigger(std::make_unique<TItemCollection<TDBTriggerItem>>(this)),
      m_domain(std::make_unique<TItemCollection<TDomainItem>>(this)),
      m_table(std::make_unique<TIBdefTableCollection>(this)),
      m_generator(std::make_unique<TItemCollection<TGeneratorItem>>(this)),
      m_user(std::make_unique<TItemCollection<TUserItem>>(this)),
      m_procedure(std::make_unique<TItemCollection<TProcedureItem>>(this)),
      m_view(std::make_unique<TItemCollection<TViewItem>>(this)),
      m_external(std::make_unique<TItemCollection<TExternalItem>>(this)),
      m_exceptions(std::make_unique<TItemCollection<TExceptionItem>>(this)) {}

TKqvIBDef::~TKqvIBDef() = default;

void TKqvIBDef::SetDefaultGeneratorStart(int value) {
  if (value == m_defaultGeneratorStart)
    return;
  for (int i = 0; i < m_generator->Count(); ++i) {
    TGeneratorItem* generator = m_generator->Items(i);
    // Compares with the old default, so that is replaced only after the loop. Going from 0 to 1000
    // moves generators at 0 and leaves one at 500; one set to 0 on purpose moves too.
    if (generator->Start == m_defaultGeneratorStart)
      generator->Start = value;
  }
  m_defaultGeneratorStart = value;
}

void TKqvIBDef::SetJobProcedure(const QString& value) {
  m_jobProcedure = UpperCase(value);
}

void TKqvIBDef::CheckComponents() {
  throw Exception(QStringLiteral("Funktion nicht implementiert"));
}

bool TKqvIBDef::FieldUnchanged(TkqvIBDefItem* Item) {
  if (Item->GetIBTypen() != TIBTypen::itField)
    return true;
  // The kind test above is what makes this cast valid. A computed field reports false, so it is
  // altered on every run that builds an alter script.
  return static_cast<TFieldItem*>(Item)->ComputedBy.isEmpty();
}

// Also supplies the message of EkqvIBDefException, so a new result needs its text here; without
// one the message would be empty.
QString TKqvIBDef::OpenMeldung(TibDBOpenResult openResult) {
  switch (openResult) {
  case TibDBOpenResult::iboNone: return QString();
  case TibDBOpenResult::iboNewFile: return QStringLiteral("Datenbank wurde neu erzeugt");
  case TibDBOpenResult::iboChange: return QStringLiteral("Datenbank wurde angepasst");
  case TibDBOpenResult::iboOldExe: return QStringLiteral("Das Programm erfordert ein Update!");
  case TibDBOpenResult::iboNotExclusive:
    return QStringLiteral("Datenbank kann nur angepasst werden, wenn sie nicht von einem anderem Programm "
                          "genutzt wird");
  case TibDBOpenResult::iboUserPassword: return QStringLiteral("Ungültiger Nutzer bzw. Passwort");
  case TibDBOpenResult::iboConfigError: return QStringLiteral("Datenbankserver wurde nicht gefunden");
  case TibDBOpenResult::iboBadParam: return QStringLiteral("Parameterfehler(Datum)");
  }
  return QString();
}

} // namespace quendrel::base
