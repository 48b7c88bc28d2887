#pragma once

// SQL helpers over the Firebird layer: runners and openers that remember the last SQL, parameter
// setters with the program's NULL rules, transaction routines, metadata facts, duplicate tests,
// dates in SQL, money rounding, copying query rows into a memory table, and the database error box.
//
// SQL text writes string literals between double quotes; SQLQuotes turns them into SQL literals.
// That convention is for constant SQL only: a value that comes from a caller, a setting, a file or
// the user is always a bound parameter, most simply through the QuParams forms of QuExec and
// QuGetInteger. Runners start the query's transaction when needed and never commit (see
// FbTransactionScope and FbReadScope for who ends it). Failures of the data layer pass through
// unchanged (EFbError, EDatabaseError).

#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/db/DataSet.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"
#include "base/sys/ql7_sys.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace quendrel::base {

QString SQLQuotes(const QString& sql);
QString GetLetztesSQL();

void QuExec(FbQuery& q, const QString& sql);
void QuExecSQL(FbQuery& q, const QString& sql);

// One named value for a parameter of a statement, written {"NAME", value}. A text binds as it is
// (not trimmed, an empty text as the empty text); integers bind as 64 bits, Currency exactly.
class QuParam {
public:
  QuParam(const char* name, const QString& value);
  QuParam(const char* name, const char* value);
  QuParam(const char* name, int value);
  QuParam(const char* name, std::int64_t value);
  QuParam(const char* name, Currency value);
  // A date and time; 0 or less binds NULL.
  static QuParam Datum(const char* name, TDateTime value);
  static QuParam Null(const char* name);
  void Apply(FbQuery& q) const;

private:
  enum class Kind { Text, Integer, Currency, Datum, Null };
  QuParam(const char* name, Kind kind) : m_name(QString::fromLatin1(name)), m_kind(kind) {}
  QString m_name;
  Kind m_kind;
  QString m_text;
  std::int64_t m_integer = 0;
  Currency m_currency;
  TDateTime m_datum = 0;
};
using QuParams = std::initializer_list<QuParam>;

// Sets the text, binds the values and runs it (QuSetSQL, the values, QuExecParams).
void QuExec(FbQuery& q, const QString& sql, QuParams params);
// The first column of the first row as a 64-bit integer; 0 without a row or for NULL.
std::int64_t QuGetInteger(FbQuery& q, const QString& sql, QuParams params);
// `text` with the LIKE wildcards "%" and "_" and the escape character "\" escaped by "\", for
// a pattern compared with LIKE :P ESCAPE '\'.
QString SQLLikeEscape(const QString& text);
// `name` when it is a plain SQL identifier (letters, digits, "_", "$", starting with a letter);
// otherwise EDatabaseError. For table and column names that a caller passes and that cannot be
// bound.
const QString& SQLName(const QString& name);
void QuSetSQL(FbQuery& q, const QString& sql);
void QuExecParams(FbQuery& q);
// The query's transaction, for a scope on it; EDatabaseError when the query has none.
FbTransaction& QuTransaktion(FbQuery& q);
std::int64_t QuGetInteger(FbQuery& q, const QString& sql);
QString SQLSelectID(const QString& tableName, std::int64_t id);
int QuIDAnzahl(FbQuery& q, const QString& tableName, std::int64_t id);

void DataSetOpenSQL(FbDataSet& ds, const QString& sql, bool anfuehrungszeichen);
std::int64_t DataSetOpenID(FbDataSet& ds, const QString& tableName, std::int64_t id);
std::int64_t TabelleAnzahl(FbDataSet& ds, const QString& tableName);

void SetParamString(FbQuery& q, const QString& paramName, const QString& value, int maxLen = 0);
void SetParamDatum(FbQuery& q, const QString& paramName, TDateTime value);
void SetParamIntNull(FbQuery& q, const QString& paramName, std::int64_t value);
void SetParamInt(FbQuery& q, const QString& paramName, std::int64_t value);
void SetParamCurrency(FbQuery& q, const QString& paramName, Currency value);
void SetParamFloat(FbQuery& q, const QString& paramName, double value);
// The file's text read as Windows-1250, every line ended by CR LF.
void SetParamAusDatei(FbQuery& q, const QString& paramName, const QString& fileName);
// The same from a file's bytes already read.
void SetParamAusDateiInhalt(FbQuery& q, const QString& paramName, const QByteArray& inhalt);
// The field's text written as Windows-1250 with CR LF line ends. The file is replaced only when
// the whole text was written; otherwise it stays as it was and Exception says why.
void FeldInDatei(TDataSet& ds, const QString& fieldName, const QString& fileName);

void TrCommit(FbTransaction& tr);
void TrCommitRetaining(FbTransaction& tr);
void TrRollbackRetaining(FbTransaction& tr);
void TrRollback(FbTransaction& tr);

// Makes `database` the transaction's database (when given), then SetTransaktionFuerDataSets.
void SetDatenbankFuerDataSets(QObject* owner, FbTransaction* transaction, FbConnection* database, int skipTag,
                              const std::vector<FbQuery*>& queries = {});
// Every FbDataSet that `owner` holds (its children at any depth) whose "Tag" property differs from
// skipTag is closed and gets `transaction` and, when a transaction is given, its database. The
// queries of `queries` (not QObjects, so the owner names them) are closed and switched the same way.
void SetTransaktionFuerDataSets(QObject* owner, FbTransaction* transaction, int skipTag,
                                const std::vector<FbQuery*>& queries = {});

// The name is trimmed and upper-cased first, so any case finds a table.
bool TabelleVorhanden(FbQuery& q, const QString& tableName);
// Drops NOT NULL of one column (of its domain when the constraint comes from there) with DDL;
// the change takes effect when the caller commits.
void NotNullEntfernen(FbQuery& q, const QString& tableName, const QString& fieldName);
std::int64_t GeneratorWert(FbQuery& q, const QString& generator);

// Whether another row (ID other than `id`) holds `value` in the column, compared without regard
// to case by the server's UPPER on both sides, so that "Straße" and "STRAßE" match.
bool isDoppelt(FbQuery& q, const QString& tableName, const QString& idField, std::int64_t id,
               const QString& fieldName, const QString& value);
bool isDoppeltNichtLeer(FbQuery& q, const QString& tableName, const QString& idField, std::int64_t id,
                        const QString& fieldName, const QString& value);
QString DatumAsSQLText(const QString& quote, TDateTime datum);
QString DatumZwischenSQL(const QString& fieldName, TDateTime von, TDateTime bis);

bool DataSetLocate(TDataSet* ds, const QString& keyFields, const QVariantList& keyValues);
bool DataSetLocateID(TDataSet* ds, std::int64_t id);
void DataSetEdit(TDataSet& ds);
void DataSetCancel(TDataSet& ds);
void DataSetPost(TDataSet& ds);
int DataSetAnzahl(TDataSet& ds);

// What DataSetToKeyComboBox fills: the key combo box implements it.
class IKeyComboBox {
public:
  virtual ~IKeyComboBox() = default;
  virtual void Clear() = 0;
  virtual void AddKey(const QString& key, const QString& text) = 0;
  virtual int KeyCount() const = 0;
  // A hint the box shows on hovering; boxes without one ignore it.
  virtual void SetHint(const QString& text) { Q_UNUSED(text); }
  // Chooses the first key without firing the box's change event (a filler's final step); boxes
  // without a current key ignore it.
  virtual void FirstKeyOhneOnChange() {}
  // The chosen key; boxes without a current key give the empty text.
  virtual QString AktuellerKey() const { return {}; }
  // Chooses a listed key without firing the change event; false, changing nothing, for a key that
  // is not listed or a box without a current key.
  virtual bool KeyOhneOnChange(const QString& key) {
    Q_UNUSED(key);
    return false;
  }
};
int DataSetToKeyComboBox(TDataSet* ds, IKeyComboBox* box, const QString& keyField, const QString& textField,
                         bool leeren);

// Adds every non-NULL field of the current row as an entry named by the field with its text in
// an attached TStringObj; with `leeren` the list is emptied first. False when either is missing;
// otherwise whether the list is not empty.
bool DataSetToStringList(TDataSet* ds, TObjektListe* list, bool leeren);
// Writes the texts of the entries that carry a TStringObj into the fields of those names, except
// auto-increment fields and the fields "GUID" and "RecID"; then empties the list. Without an
// editing data set: beep and false, the list untouched. True when any entry named a field.
bool StringListToDataSet(TDataSet* ds, TObjektListe* list);

QString FeldAsString(TDataSet* ds, const QString& feldName, bool& gefunden);

Currency RundeCurrency(Currency wert);
QString ProzentAsString(double wert);
QString FloatAsString(double wert);

using TQuFilter = std::function<bool(FbQuery&)>;
void _QuToMemTable(FbQuery& q, TkqvMemTable& mt, const TQuFilter& filter = nullptr);
void _SQLToMemTable(FbQuery& q, const QString& sql, TkqvMemTable& mt, const TQuFilter& filter = nullptr);
QString FeldTypAsString(int fieldType);

void DBFehlerMeldung(const std::exception& e, const QString& text);
// A readable form of the SQL, put on the clipboard; also returned.
QString FormatSQL(const QString& sql);
void SQLInsClipboard(const QString& sql);

} // namespace quendrel::base
