#pragma once

// The database-structure model: a declarative description of a whole Firebird database (domains,
// tables with fields, indexes, foreign keys and triggers, generators, procedures, views, external
// functions, exceptions, user grants and database triggers), the scripts generated from it, and
// the engine that opens a database and brings it up to the model.
//
// TKqvIBDef leaves every database access to virtual operations; TKqvIBCDef (KqvIBDACDef.h)
// implements them on Firebird. The model is filled by code: collections own their items, items
// know their collection, and table items know their table.
//
// Scripts are lists of lines (QStringList). The creation script is stored in the database and
// compared character for character, so its text is a stored format: every line, blank and case
// is fixed.

#include "base/core/DateTime.h"
#include "base/core/Exceptions.h"
#include "base/core/Progress.h"
#include "base/db/FbError.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quendrel::base {

// Kind of a model item; the values are the order the kinds were declared in.
enum class TIBTypen {
  itGenerator, itDomain, itProcedure, itTable, itField, itIndex, itForeignKey, itTrigger,
  itException, itExternal, itUser, itView, itDBTrigger
};

enum class TibForeignKeyAction { ibfkaNo_Action, ibfkaCascade, ibfkaSet_Default, ibfkaSet_Null };
enum class TibTriggerTyp { ibtpBefore, ibtpAfter };
enum TibTriggerAction { ibtaInsert = 1, ibtaUpdate = 2, ibtaDelete = 4 };
using TibTriggerActions = int; // set of TibTriggerAction flags
enum class TibDBTriggerTYP {
  ttConnect, ttDisconnect, ttTransactionStart, ttTransactionCommit, ttTransactionRollback
};
enum class THistoryMode { hmNone, hmCopy, hmCompareCopy };
enum class TTableTyp { ttPersistent, ttGlobalTemporyTableTransaction, ttGlobalTemporyTableConnection };
enum class TibParameterType { BY_REFERENCE, BY_VALUE, FREE_IT };

// Outcome of an open; texts in TKqvIBDef::OpenMeldung.
enum class TibDBOpenResult {
  iboNone, iboNewFile, iboChange, iboOldExe, iboNotExclusive, iboUserPassword, iboConfigError, iboBadParam
};

QString ForeignKeyActionSQL(TibForeignKeyAction action); // "NO ACTION", "CASCADE", ...
QString TriggerTypSQL(TibTriggerTyp typ);                 // "Before", "After"
QString DBTriggerTypSQL(TibDBTriggerTYP typ);             // "CONNECT", ..., "TRANSACTION ROLLBACK"

// The 16 data-type names; a name's position is its index, any other text has index 0.
int DataTypeIndex(const QString& dataType); // looked up upper-cased
bool DataTypeHasSize(int index);            // 0, 1, 2, 3, 5, 9, 13
bool DataTypeHasDecimals(int index);        // 0, 5, 9
// The SQL type text of a data type written as `dataType` (case kept) with size, decimals and the
// character set for CHAR and VARCHAR.
QString DataTypeText(const QString& dataType, int size, int decimals, const QString& charset);

// Trimmed, inner blanks replaced by "_", upper-cased.
QString NormalizeName(const QString& name);

// Replaces the "$(...)" macros of trigger and procedure lines (equality and inequality tests,
// IfNull^ and Null^ lists); "<=", ">=", "!=" and "~=" stay as written in parentheses; any other
// macro leaves nothing.
QString ExpandMacros(const QString& line);

// The text of a script as it is stored: every line followed by CR LF.
QString ScriptText(const QStringList& script);

// The line that creates the bookkeeping table KQV$UPDATE; put in front of a script when the table
// does not exist yet.
extern const QString KqvUpdateCreateLine;

class TKqvIBDef;
class TkqvIBDefCollection;
class TTableItem;
class TDomainItem;

// ---------------------------------------------------------------------------------------------
// Items

class TkqvIBDefItem {
public:
  explicit TkqvIBDefItem(TkqvIBDefCollection* collection) : m_collection(collection) {}
  virtual ~TkqvIBDefItem() = default;
  TkqvIBDefItem(const TkqvIBDefItem&) = delete;
  TkqvIBDefItem& operator=(const TkqvIBDefItem&) = delete;

  const QString& Name() const { return m_name; }
  // Stores the name normalised; raises Exception "Eintrag mit diesem Namen schon vorhanden" when
  // another item of the same collection has the non-empty name (the name then stays unchanged).
  virtual void SetName(const QString& value);
  const QString& Description() const { return m_description; }
  virtual void SetDescription(const QString& value) { m_description = value; }

  virtual QString GetDisplayName() const;
  virtual TIBTypen GetIBTypen() const = 0;
  QString SQLName() const { return GetSQLName(); }
  virtual QString GetSQLName() const { return m_name; }

  // Append the item's statement lines to L; the base appends nothing.
  virtual void SQL_Create(QStringList& L) { Q_UNUSED(L); }
  virtual void SQL_Alter(QStringList& L) { Q_UNUSED(L); }
  virtual void SQL_Drop(QStringList& L) { Q_UNUSED(L); }

  TkqvIBDefCollection* Collection() const { return m_collection; }
  TKqvIBDef* IBDef() const;
  int Index() const;

protected:
  // Checks the normalised name against the other items of the collection; raises on a duplicate.
  void CheckUniqueName(const QString& normalized) const;
  QString m_name;
  QString m_description;

private:
  TkqvIBDefCollection* m_collection;
};

class TkqvIBDefTableItem : public TkqvIBDefItem {
public:
  using TkqvIBDefItem::TkqvIBDefItem;
  TTableItem* Table() const; // the table that owns the item's collection
};

class TDomainItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itDomain;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }

  QString Check;
  const QString& DataType() const { return m_dataType; }
  // A text equal to the current one or of index 0 changes nothing; the text is kept as written.
  // "GUID" also sets Size 16 and Decimal 0.
  void SetDataType(const QString& value);
  int Size() const { return m_size; }
  void SetSize(int value);    // ignored unless the type has a size
  int Decimal() const { return m_decimal; }
  void SetDecimal(int value); // ignored unless the type has decimals
  int TypeIndex() const { return DataTypeIndex(m_dataType); }
  QString TypeText() const;   // the SQL type text with the model's Charset

  void SQL_Create(QStringList& L) override;
  void SQL_Alter(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;

private:
  QString m_dataType;
  int m_size = 0;
  int m_decimal = 0;
};

class TFieldItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itField;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }

  void SetName(const QString& value) override; // "ID" sets History hmCopy
  // From another field: Name, DomainName, notNull, Default, PrimaryIndex, ForeignKeyField,
  // History, Unique, IndexField, ComputedBy and Description.
  void Assign(const TFieldItem& source);

  bool notNull = false;
  QStringList ComputedBy;
  QString Default;
  THistoryMode History = THistoryMode::hmCompareCopy;
  bool Unique = false;

  const QString& DomainName() const { return m_domainName; }
  void SetDomainName(const QString& value) { m_domainName = NormalizeName(value); }
  bool PrimaryIndex() const { return m_primaryIndex; }
  void SetPrimaryIndex(bool value); // true also sets notNull
  // An index (a foreign key) of the table named like the field; setting true adds it when missing.
  bool IndexField() const;
  void SetIndexField(bool value);
  bool ForeignKeyField() const;
  void SetForeignKeyField(bool value);

  TTableItem* Table() const;
  TDomainItem* Domain() const; // the model's domain named DomainName, or nullptr
  bool isHistoryField() const; // has a domain of type index > 2
  QString FieldText() const;   // type part of the field's definition line

  void SQL_Create(QStringList& L) override;
  void SQL_Alter(QStringList& L) override;

private:
  QString m_domainName;
  bool m_primaryIndex = false;
};

class TIndexItem : public TkqvIBDefTableItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itIndex;
  using TkqvIBDefTableItem::TkqvIBDefTableItem;
  TIBTypen GetIBTypen() const override { return Kind; }
  QString GetSQLName() const override; // IDX_<table>_<name>

  bool Descending = false;
  QString FieldNames; // ";" separates fields
  bool Unique = false;

  void SQL_Create(QStringList& L) override;
};

class TForeignKeyItem : public TkqvIBDefTableItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itForeignKey;
  using TkqvIBDefTableItem::TkqvIBDefTableItem;
  TIBTypen GetIBTypen() const override { return Kind; }
  QString GetSQLName() const override; // FK_<table>_<name>
  void Assign(const TForeignKeyItem& source);

  QString Field;
  QString ReferenceTable;
  QString ReferenceField;
  TibForeignKeyAction On_Delete = TibForeignKeyAction::ibfkaNo_Action;
  TibForeignKeyAction On_Update = TibForeignKeyAction::ibfkaNo_Action;
  bool notNull() const; // complete: all three names given

  void SQL_Create(QStringList& L) override;
};

class TTriggerItem : public TkqvIBDefTableItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itTrigger;
  using TkqvIBDefTableItem::TkqvIBDefTableItem;
  TIBTypen GetIBTypen() const override { return Kind; }
  QString GetSQLName() const override; // <table>_<name>
  // A non-empty description set outside loading writes a line to the open log.
  void SetDescription(const QString& value) override;

  QStringList Text;
  TibTriggerTyp TriggerTyp = TibTriggerTyp::ibtpBefore;
  TibTriggerActions Actions = 0;

  // Older model data gave type and action as one identifier ("Typ"): "after" anywhere gives
  // After, else Before; "insert", else "update", else "delete" gives the one action.
  void ReadTyp(const QString& identifier);
  QString Action_as_Text() const; // "Before Insert or Update"

  void SQL_Create(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;
};

class TProcedureItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itProcedure;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }

  QStringList Text; // parameters and body after the procedure's name
  bool hasParam() const;

  void SQL_Create(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;
};

class TViewItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itView;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }

  QStringList Text; // the lines after the view's name

  void SQL_Create(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;
};

class TExternalItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itExternal;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }

  QString DLL;
  TibParameterType ParameterType = TibParameterType::BY_REFERENCE;
  QString EntryPoint() const; // trimmed, or Name when empty
  void SetEntryPoint(const QString& value) { m_entryPoint = value; }
  // Index 0 is the result, 1..9 the parameters; stored upper-cased.
  const QString& Parameter(int index) const { return m_params.at(index); }
  void SetParameter(int index, const QString& value);
  const QString& ResultParameter() const { return m_params[0]; }
  void SetResultParameter(const QString& value) { SetParameter(0, value); }
  QString Params() const; // the non-empty parameters 1..9 joined with ","

  void SQL_Create(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;

private:
  QString ParameterTypeText(const QString& parameter) const;
  QString m_entryPoint;
  std::array<QString, 10> m_params;
};

class TUserItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itUser;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }

  bool ReadOnly = false;

  void SQL_Create(QStringList& L) override;
};

class TExceptionItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itException;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }

  QString Text;

  void SQL_Create(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;
};

class TDBTriggerItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itDBTrigger;
  using TkqvIBDefItem::TkqvIBDefItem;
  TIBTypen GetIBTypen() const override { return Kind; }
  QString GetSQLName() const override; // DBTR_<name>

  QStringList Text;
  TibDBTriggerTYP TriggerTyp = TibDBTriggerTYP::ttConnect;
  QString TypAsString() const;
  QString Header() const; // the CREATE TRIGGER line

  void SQL_Create(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;
};

class TGeneratorItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itGenerator;
  explicit TGeneratorItem(TkqvIBDefCollection* collection);
  TIBTypen GetIBTypen() const override { return Kind; }

  int Start = 0; // a new generator starts at the model's DefaultGeneratorStart

  void SQL_Create(QStringList& L) override;
};

// ---------------------------------------------------------------------------------------------
// Collections

class TkqvIBDefCollection {
public:
  // `table` is the owning table for a table's fields, indexes, keys and triggers, else nullptr.
  TkqvIBDefCollection(TKqvIBDef* def, TTableItem* table, TIBTypen kind)
      : m_def(def), m_table(table), m_kind(kind) {}
  virtual ~TkqvIBDefCollection() = default;
  TkqvIBDefCollection(const TkqvIBDefCollection&) = delete;
  TkqvIBDefCollection& operator=(const TkqvIBDefCollection&) = delete;

  TKqvIBDef* IBDef() const { return m_def; }
  TTableItem* OwnerTable() const { return m_table; }
  TIBTypen ibType() const { return m_kind; }

  int Count() const { return static_cast<int>(m_items.size()); }
  TkqvIBDefItem* GetIBItem(int index) const { return m_items.at(index).get(); }
  int IndexOfItem(const TkqvIBDefItem* item) const;
  // Index of the item with the normalised name; -1 when none or the name is empty.
  int IndexOfName(const QString& name) const;
  TkqvIBDefItem* FindItem(const QString& name) const;
  void Delete(int index);
  void Clear() { m_items.clear(); }

  // Drops, from the last item to the first, every item that the database has.
  virtual void DropAll(QStringList& L, const QString& TableName);
  // Creates every item that the database lacks (all of them with alleNeu) and alters those
  // that the database has but that the back end reports as changed.
  virtual void CreateAll(QStringList& L, const QString& TableName, bool alleNeu);

protected:
  virtual std::unique_ptr<TkqvIBDefItem> NewItem() = 0;
  TkqvIBDefItem* AddItem();

private:
  TKqvIBDef* m_def;
  TTableItem* m_table;
  TIBTypen m_kind;
  std::vector<std::unique_ptr<TkqvIBDefItem>> m_items;
};

template <class T>
class TItemCollection : public TkqvIBDefCollection {
public:
  TItemCollection(TKqvIBDef* def, TTableItem* table = nullptr) : TkqvIBDefCollection(def, table, T::Kind) {}
  T* Add() { return static_cast<T*>(AddItem()); }
  // Adds an item and names it.
  T* Add(const QString& name) {
    T* item = Add();
    try {
      item->SetName(name);
    } catch (...) {
      Delete(Count() - 1);
      throw;
    }
    return item;
  }
  T* Items(int index) const { return static_cast<T*>(GetIBItem(index)); }
  T* operator[](int index) const { return Items(index); }
  T* Find(const QString& name) const { return static_cast<T*>(FindItem(name)); }

protected:
  std::unique_ptr<TkqvIBDefItem> NewItem() override { return std::make_unique<T>(this); }
};

class TTriggersCollection : public TItemCollection<TTriggerItem> {
public:
  using TItemCollection::TItemCollection;
  // Drops every trigger of the table in the database whose name begins with the table's name,
  // whether or not the model lists it.
  void DropAll(QStringList& L, const QString& TableName) override;
};

class TIBdefTableCollection : public TItemCollection<TTableItem> {
public:
  using TItemCollection::TItemCollection;
  void CreateAll(QStringList& L, const QString& TableName, bool alleNeu) override;
  // Drops the existing tables that must be created anew.
  void SQL_DropTempTable(QStringList& L);
};

class TTableItem : public TkqvIBDefItem {
public:
  static constexpr TIBTypen Kind = TIBTypen::itTable;
  explicit TTableItem(TkqvIBDefCollection* collection);
  TIBTypen GetIBTypen() const override { return Kind; }

  // Renames the table's generator too; neither changes when either new name is taken.
  void SetName(const QString& value) override;

  bool History = false;
  QString HistoryProcName;
  TTableTyp Typ = TTableTyp::ttPersistent;
  bool DropFields = false; // kept with the model, not acted upon
  bool NoReadOnly = false; // read-only users keep full rights on this table
  QStringList CreateSQL;   // run once right after the table was created
  bool TabelleNeuErzeugt = false; // set while a script is built: created by that script

  bool Test_is_Persistent() const { return m_testIsPersistent; }
  void SetTest_is_Persistent(bool value); // true forces Typ ttPersistent
  // A generator of the model named like the table; setting true adds one when missing.
  bool Generator() const;
  void SetGenerator(bool value);

  TItemCollection<TFieldItem>& Fields() { return *m_fields; }
  TItemCollection<TIndexItem>& Indexes() { return *m_indexes; }
  TTriggersCollection& Triggers() { return *m_triggers; }
  TItemCollection<TForeignKeyItem>& ForeignKeys() { return *m_foreignKeys; }
  const TItemCollection<TFieldItem>& Fields() const { return *m_fields; }

  // True when the table must be created although it exists: a global temporary table with the
  // model's ReCreateTempTable, or a table tested for persistence that the back end says is not.
  bool MustCreateAnew() const;

  void SQL_Create(QStringList& L) override;
  void SQL_Drop(QStringList& L) override;

private:
  bool m_testIsPersistent = false;
  std::unique_ptr<TItemCollection<TFieldItem>> m_fields;
  std::unique_ptr<TItemCollection<TIndexItem>> m_indexes;
  std::unique_ptr<TTriggersCollection> m_triggers;
  std::unique_ptr<TItemCollection<TForeignKeyItem>> m_foreignKeys;
};

// ---------------------------------------------------------------------------------------------
// The model and the engine

// Raised by an open without detailed results when the database could not be opened.
class EkqvIBDefException : public EDatabaseError {
public:
  explicit EkqvIBDefException(TibDBOpenResult result);
  TibDBOpenResult OpenError() const { return m_result; }

private:
  TibDBOpenResult m_result;
};

class TKqvIBDef {
public:
  TKqvIBDef();
  virtual ~TKqvIBDef();
  TKqvIBDef(const TKqvIBDef&) = delete;
  TKqvIBDef& operator=(const TKqvIBDef&) = delete;

  TItemCollection<TDomainItem>& Domain() { return *m_domain; }
  TIBdefTableCollection& Table() { return *m_table; }
  TItemCollection<TGeneratorItem>& Generator() { return *m_generator; }
  TItemCollection<TUserItem>& User() { return *m_user; }
  TItemCollection<TProcedureItem>& StoredProcedure() { return *m_procedure; }
  TItemCollection<TExternalItem>& ExternalFunction() { return *m_external; }
  TItemCollection<TExceptionItem>& Exceptions() { return *m_exceptions; }
  TItemCollection<TViewItem>& View() { return *m_view; }
  TItemCollection<TDBTriggerItem>& DBTrigger() { return *m_dbTrigger; }
  const TItemCollection<TDomainItem>& Domain() const { return *m_domain; }
  const TItemCollection<TGeneratorItem>& Generator() const { return *m_generator; }

  QString Charset = QStringLiteral("UNICODE_FSS"); // for CHAR/VARCHAR and a new database
  QString LogfileDir;  // folder ending with "/" that receives "update_sql.txt"; empty: not saved
  QString Description;
  QStringList InitSql; // appended to every script
  bool ReCreateTempTable = false;
  bool HistoryJob = false;
  int ProjektID = 0;   // key of the model's row in KQV$UPDATE

  int DefaultGeneratorStart() const { return m_defaultGeneratorStart; }
  // Moves every generator that still starts at the old value to the new one.
  void SetDefaultGeneratorStart(int value);
  const QString& JobProcedure() const { return m_jobProcedure; }
  void SetJobProcedure(const QString& value);

  // While loading, item setters skip their run-time side effects (the trigger log line).
  bool Loading() const { return m_loading; }
  void SetLoading(bool value) { m_loading = value; }

  std::function<void(TKqvIBDef* sender, TibDBOpenResult openResult)> OnAfterOpenDatabase;
  std::function<void(TKqvIBDef* sender)> OnBeforeChangeDatabase;

  // L := the whole creation script (asks the database nothing).
  void SQL_Create(QStringList& L);
  // L := the script that brings the connected database up to the model.
  void SQL_Alter(QStringList& L);

  // Opens the database, creates or alters it. exeDate 0: the program file's date. Without
  // detailed results an outcome that leaves no open connection raises EkqvIBDefException.
  // Book (may be nullptr: no progress) shows the run of the script, as ExecuteScriptBook says.
  TibDBOpenResult OpenDatabase(IProgress* Book, TDateTime ExeDate, bool ErweiterteFehler);
  static QString OpenMeldung(TibDBOpenResult openResult);

  // The program file's date when no date is passed in; tests replace it.
  std::function<TDateTime()> ProgramFileDate;

  // Back-end operations.
  virtual TibDBOpenResult OpenAndUpgrade(IProgress* Book, TDateTime ExeDate, bool ErweiterteFehler);
  virtual bool IsConnected() = 0;
  virtual void Disconnect() = 0;
  virtual void CheckComponents(); // base: Exception "Funktion nicht implementiert"
  virtual TibDBOpenResult ConnectOrCreate() = 0;
  // True when the stored script differs from Script (or there is none); Datum := stored date;
  // TableExists := false when KQV$UPDATE is missing.
  virtual bool ReadUpdateRecord(const QString& Script, TDateTime& Datum, bool& TableExists) = 0;
  virtual bool CanAlter() { return true; }
  // Whether an item the database already has needs no alteration. Base: computed fields are
  // always altered, everything else is unchanged.
  virtual bool FieldUnchanged(TkqvIBDefItem* Item);
  // Runs a script; Book (may be nullptr) gets a run of the script's line count, stepped once per
  // line and stopped however the script ends.
  virtual void ExecuteScriptBook(const QStringList& Script, IProgress* Book) = 0;
  virtual void WriteUpdateRecord(const QStringList& Script, TDateTime Datum) = 0;
  // Serialises the structure work of several programs on one database. Called before any of it
  // once it looks due; waits until no other program does it. True when this run then holds the
  // lock (the engine reads KQV$UPDATE again, as the other one may have done the work meanwhile);
  // false when the back end has nothing to lock. UnlockStructure ends the lock after the run's
  // last commit, or when the run fails; it never throws.
  virtual bool LockStructure() { return false; }
  virtual void UnlockStructure() {}
  // Called once a new database has its whole structure and its bookkeeping row committed, before
  // OnAfterOpenDatabase; a back end that builds new databases aside puts it in place here.
  virtual void NewDatabaseComplete() {}
  virtual bool IsPersistentTable(const TTableItem* table) { Q_UNUSED(table); return true; }
  virtual void ExtractDB(TIBTypen Typ, const QString& Name, QStringList& list) {
    Q_UNUSED(Typ); Q_UNUSED(Name); Q_UNUSED(list);
  }
  // Liste := the (upper-case, trimmed) names of the objects of that kind in the database; for the
  // kinds that belong to a table only those of aTableName.
  virtual void GetOldItems(TIBTypen Was, const QString& aTableName, QStringList& Liste) = 0;

  // Used by the script builder.
  bool JobFlag() const { return m_jobFlag; }

  // Writes one line to the open log "datenbank.open.log" (nothing while logging is off).
  static void Log(const QString& text);

private:
  void BuildScript(QStringList& L, bool create);
  void BuildHistoryObjects();
  void HistoryTrigger(QStringList& L, TTableItem* table);
  QStringList HistoryProcedureText(TTableItem* table) const;

  std::unique_ptr<TItemCollection<TDBTriggerItem>> m_dbTrigger;
  std::unique_ptr<TItemCollection<TDomainItem>> m_domain;
  std::unique_ptr<TIBdefTableCollection> m_table;
  std::unique_ptr<TItemCollection<TGeneratorItem>> m_generator;
  std::unique_ptr<TItemCollection<TUserItem>> m_user;
  std::unique_ptr<TItemCollection<TProcedureItem>> m_procedure;
  std::unique_ptr<TItemCollection<TViewItem>> m_view;
  std::unique_ptr<TItemCollection<TExternalItem>> m_external;
  std::unique_ptr<TItemCollection<TExceptionItem>> m_exceptions;

  // History objects, alive while one script is built.
  std::unique_ptr<TItemCollection<TProcedureItem>> m_histProcedures;
  std::unique_ptr<TItemCollection<TDomainItem>> m_histDomains;
  std::unique_ptr<TItemCollection<TGeneratorItem>> m_histGenerators;
  std::unique_ptr<TIBdefTableCollection> m_histTables;

  int m_defaultGeneratorStart = 0;
  QString m_jobProcedure;
  bool m_loading = false;
  bool m_jobFlag = false;
};

} // namespace quendrel::base
