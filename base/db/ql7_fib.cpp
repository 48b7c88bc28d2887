/*
 * Runs SQL on queries and data sets and carries values between them and memory tables, lists,
 * combo boxes and files. The statement being run is noted in one static text shared by all
 * queries, which the error box and the developer's clipboard copy read afterwards, so it must be
 * noted before the run. Work with parameters has a fixed order: QuSetSQL, then the setters, then
 * QuExecParams, which adds the bound values to the noted text. Failures are rethrown after the
 * developer copy, so callers still see the original exception.
 */
#include "base/db/ql7_fib.h"

#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>

namespace quendrel::base {

namespace {

QString& letztesSQL() {
  static QString text;
  return text;
}

// FormatSQL is called for its side effect, the clipboard; its return value is not needed.
void developerCopy(const std::exception& e) {
  if (!isEntwickler())
    return;
  FormatSQL(ExceptionText(e) + QStringLiteral("\r\n\r\n") + letztesSQL());
}

// Empty or blanks (character 32) only.
bool nurBlanks(const QString& text) {
  // An empty text gives 0 == 0 and counts as blank; a tab or line break counts as content.
  return text.count(QLatin1Char(' ')) == text.size();
}

// Query runs in this code end up here, so the automatic transaction start and the developer copy
// are set in one place. The bare throw keeps the exception's real type, which DBFehlerMeldung
// needs to choose its text.
void runPrepared(FbQuery& q) {
  q.SetAutoStartTransaction(true);
  try {
    q.ExecQuery();
  } catch (const std::exception& e) {
    developerCopy(e);
    throw;
  }
}

} // namespace

QString SQLQuotes(const QString& sql) {
  // Text without a double quote is returned untouched, so ordinary 'x' literals survive. Once
  // there is one, all apostrophes count as content and are doubled.
  if (!sql.contains(QLatin1Char('"')))
    return sql;
  QString s = sql;
  // The apostrophes are parked under a placeholder first; otherwise they could not be told from
  // those made out of double quotes in the next step. Example: NAME="O'Neil" becomes
  // NAME='O''Neil'.
  s.replace(QLatin1Char('\''), QLatin1String("__TEMPAPOSTROPH__"));
  s.replace(QLatin1Char('"'), QLatin1Char('\''));
  s.replace(QLatin1String("__TEMPAPOSTROPH__"), QLatin1String("''"));
  return s;
}

QString GetLetztesSQL() { return letztesSQL(); }

void QuExec(FbQuery& q, const QString& sql) {
  // Noted as the caller wrote it, before SQLQuotes; QuSetSQL notes the converted text instead.
  letztesSQL() = sql;
  q.Close();
  q.SetSQL(SQLQuotes(sql));
  runPrepared(q);
}

void QuExecSQL(FbQuery& q, const QString& sql) { QuExec(q, sql); }

// Only prepares: the parameters belong to the text set here, so values have to be bound after this
// call and before QuExecParams.
void QuSetSQL(FbQuery& q, const QString& sql) {
  q.Close();
  q.SetSQL(SQLQuotes(sql));
  letztesSQL() = q.SQL();
}

// Expects the text and all values to be set already. The noted text is rebuilt from the query,
// with lines such as "ID = 5" below the statement, and stored before the run so that a failure
// reports the values too.
void QuExecParams(FbQuery& q) {
  // The statement as a line of its own, then one line per parameter.
  QString text = q.SQL();
  if (!text.endsWith(QLatin1Char('\n')))
    text += QStringLiteral("\r\n");
  for (const QString& name : q.ParamNames())
    text += name + QStringLiteral(" = ") + q.ParamByName(name).ValueAsText() + QStringLiteral("\r\n");
  letztesSQL() = text;
  q.Close();
  runPrepared(q);
}

QuParam::QuParam(const char* name, const QString& value) : QuParam(name, Kind::Text) {
  m_text = value;
}

QuParam::QuParam(const char* name, const char* value) : QuParam(name, QString::fromUtf8(value)) {}

// The exact int overload keeps {"ID", 0} unambiguous: a literal 0 would convert equally well to a
// 64-bit integer and to a null const char*.
QuParam::QuParam(const char* name, int value) : QuParam(name, std::int64_t(value)) {}

QuParam::QuParam(const char* name, std::int64_t value) : QuParam(name, Kind::Integer) {
  m_integer = value;
}

QuParam::QuParam(const char* name, Currency value) : QuParam(name, Kind::Currency) {
  m_currency = value;
}

QuParam QuParam::Datum(const char* name, TDateTime value) {
  QuParam p(name, value > 0 ? Kind::Datum : Kind::Null);
  p.m_datum = value;
  return p;
}

QuParam QuParam::Null(const char* name) {
  return QuParam(name, Kind::Null);
}

// Looks the parameter up by name in the query's current statement, so the SQL has to be set first.
// Only the member that belongs to m_kind is read.
void QuParam::Apply(FbQuery& q) const {
  FbParam p = q.ParamByName(m_name);
  switch (m_kind) {
  case Kind::Text:
    p.SetString(m_text);
    break;
  case Kind::Integer:
    p.SetInteger(m_integer);
    break;
  case Kind::Currency:
    p.SetCurrency(m_currency);
    break;
  case Kind::Datum:
    p.SetDateTime(m_datum);
    break;
  case Kind::Null:
    p.SetNull();
    break;
  }
}

void QuExec(FbQuery& q, const QString& sql, QuParams params) {
  QuSetSQL(q, sql);
  for (const QuParam& p : params)
    p.Apply(q);
  QuExecParams(q);
}

std::int64_t QuGetInteger(FbQuery& q, const QString& sql, QuParams params) {
  QuExec(q, sql, params);
  // Eof is tested before the field is touched, and the value is read before Close ends the result.
  const std::int64_t r = (q.Eof() || q.Field(0).IsNull()) ? 0 : q.Field(0).AsInt64();
  q.Close();
  return r;
}

QString SQLLikeEscape(const QString& text) {
  QString out;
  out.reserve(text.size());
  // One pass over the source characters, so an inserted backslash is not escaped again: "50%_a"
  // becomes "50\%\_a".
  for (const QChar c : text) {
    if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
      out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

// Names are joined into the SQL unquoted, hence the check: "KUNDE_2" passes, "2A" and "A B" throw.
// The result is a reference to the argument itself, so it may be used only while the caller's
// string lives.
const QString& SQLName(const QString& name) {
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  if (!identifier.match(name).hasMatch())
    throw EDatabaseError(QStringLiteral("Ungültiger Name in einer SQL-Anweisung: \"%1\"").arg(name));
  return name;
}

FbTransaction& QuTransaktion(FbQuery& q) {
  if (!q.Transaction())
    throw EDatabaseError(QStringLiteral("Der Abfrage ist keine Transaktion zugeordnet"));
  return *q.Transaction();
}

std::int64_t QuGetInteger(FbQuery& q, const QString& sql) {
  QuExec(q, sql);
  std::int64_t r = q.Eof() ? 0 : q.Field(0).AsInt64();
  q.Close();
  return r;
}

QString SQLSelectID(const QString& tableName, std::int64_t id) {
  return QStringLiteral("SELECT * FROM ") + SQLName(tableName) + QStringLiteral(" WHERE ID=") + QString::number(id);
}

int QuIDAnzahl(FbQuery& q, const QString& tableName, std::int64_t id) {
  QuExec(q, SQLSelectID(tableName, id));
  int n = 0;
  while (!q.Eof()) {
    ++n;
    q.Next();
  }
  return n;
}

// Pass false for anfuehrungszeichen when the SQL holds double-quoted identifiers, which SQLQuotes
// would turn into string literals. The text is noted after that conversion, just as it goes to the
// data set.
void DataSetOpenSQL(FbDataSet& ds, const QString& sqlIn, bool anfuehrungszeichen) {
  QString sql = anfuehrungszeichen ? SQLQuotes(sqlIn) : sqlIn;
  letztesSQL() = sql;
  ds.Close();
  ds.SelectSQL = sql;
  try {
    if (ds.Transaction())
      ds.Transaction()->EnsureActive();
    ds.Open();
  } catch (const std::exception& e) {
    // Developers get a message box here in addition to whatever the caller shows for the rethrown
    // exception.
    if (isEntwickler()) {
      QString text = ExceptionText(e) + QStringLiteral("\r\n\r\n") + letztesSQL();
      FormatSQL(text);
      InfoMeldung(text);
    }
    throw;
  }
}

std::int64_t DataSetOpenID(FbDataSet& ds, const QString& tableName, std::int64_t id) {
  DataSetOpenSQL(ds, SQLSelectID(tableName, id), true);
  return ds.RecordCountFromSrv();
}

std::int64_t TabelleAnzahl(FbDataSet& ds, const QString& tableName) {
  DataSetOpenSQL(ds, QStringLiteral("SELECT COUNT(*) FROM ") + SQLName(tableName), true);
  // COUNT(*) gives one row; its value must be read before the data set is closed.
  std::int64_t n = ds.IsEmpty() ? 0 : ds.Fields(0)->AsLargeInt();
  ds.Close();
  return n;
}

void SetParamString(FbQuery& q, const QString& paramName, const QString& value, int maxLen) {
  FbParam p = q.ParamByName(paramName);
  // The blank test sees the whole value, before any cut. With maxLen 3, "Abcd" is bound as "Abc";
  // with 0 or less there is no limit.
  if (nurBlanks(value)) {
    p.SetNull();
    return;
  }
  p.SetString(maxLen > 0 && value.size() > maxLen ? value.left(maxLen) : value);
}

void SetParamDatum(FbQuery& q, const QString& paramName, TDateTime value) {
  FbParam p = q.ParamByName(paramName);
  if (value > 0)
    p.SetDateTime(value);
  else
    p.SetNull();
}

// For columns where 0 stands for no value. SetParamInt is the setter that really binds a 0.
void SetParamIntNull(FbQuery& q, const QString& paramName, std::int64_t value) {
  FbParam p = q.ParamByName(paramName);
  if (value == 0)
    p.SetNull();
  else
    p.SetInteger(value);
}

void SetParamInt(FbQuery& q, const QString& paramName, std::int64_t value) {
  q.ParamByName(paramName).SetInteger(value);
}

void SetParamCurrency(FbQuery& q, const QString& paramName, Currency value) {
  q.ParamByName(paramName).SetCurrency(value);
}

void SetParamFloat(FbQuery& q, const QString& paramName, double value) {
  q.ParamByName(paramName).SetDouble(value);
}

void SetParamAusDatei(FbQuery& q, const QString& paramName, const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden").arg(fileName));
  SetParamAusDateiInhalt(q, paramName, f.readAll());
}

void SetParamAusDateiInhalt(FbQuery& q, const QString& paramName, const QByteArray& inhalt) {
  QStringDecoder dec("Windows-1250");
  QString text = dec(inhalt);
  // CR LF has to be reduced before the lone CR, or each CR LF would turn into two line ends.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  // A text that ends with a line end splits into a last empty piece, which would become an extra
  // blank line. So "a\nb" and "a\r\nb\r\n" both end as "a\r\nb\r\n", and an empty file binds the
  // empty text.
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  QString joined;
  for (const QString& l : lines)
    joined += l + QStringLiteral("\r\n");
  q.ParamByName(paramName).SetString(joined);
}

// Line ends are treated as in SetParamAusDateiInhalt, so a text without a final line end gains one
// in the file: "a" is written as three bytes.
void FeldInDatei(TDataSet& ds, const QString& fieldName, const QString& fileName) {
  QString text = ds.FieldByName(fieldName)->AsString();
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  QString out;
  for (const QString& l : lines)
    out += l + QStringLiteral("\r\n");
  QStringEncoder enc("Windows-1250");
  const QByteArray bytes = enc(out);
  // Written beside the target and renamed over it at the end, so a failed write keeps the old file.
  QSaveFile f(fileName);
  // The order of the tests matters: writing needs the open file, and commit, which replaces the
  // target, is reached only after a complete write.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(fileName, f.errorString()));
}

// These four do nothing without a running transaction, so callers need not test first. The
// retaining forms end the unit of work but keep the transaction context open, so open cursors
// survive.
void TrCommit(FbTransaction& tr) { if (tr.InTransaction()) tr.Commit(); }
void TrCommitRetaining(FbTransaction& tr) { if (tr.InTransaction()) tr.CommitRetaining(); }
void TrRollbackRetaining(FbTransaction& tr) { if (tr.InTransaction()) tr.RollbackRetaining(); }
void TrRollback(FbTransaction& tr) { if (tr.InTransaction()) tr.Rollback(); }

void SetDatenbankFuerDataSets(QObject* owner, FbTransaction* transaction, FbConnection* database, int skipTag,
                              const std::vector<FbQuery*>& queries) {
  // Must come before the call below, which takes the database from the transaction and not from
  // this parameter. A null database leaves the transaction's connection as it is.
  if (transaction && database && transaction->Connection() != database)
    transaction->SetConnection(database);
  SetTransaktionFuerDataSets(owner, transaction, skipTag, queries);
}

void SetTransaktionFuerDataSets(QObject* owner, FbTransaction* transaction, int skipTag,
                                const std::vector<FbQuery*>& queries) {
  FbConnection* database = transaction ? transaction->Connection() : nullptr;
  if (owner) {
    for (FbDataSet* ds : owner->findChildren<FbDataSet*>()) {
      // A data set without a "Tag" property yields 0 here, so skipTag 0 also skips every untagged
      // one.
      if (ds->property("Tag").toInt() == skipTag)
        continue;
      // Closed before the switch, as an open result belongs to the old transaction. With a null
      // transaction the connection is left unchanged.
      ds->Close();
      ds->SetTransaction(transaction);
      if (transaction)
        ds->SetConnection(database);
    }
  }
  for (FbQuery* q : queries) {
    if (!q)
      continue;
    q->Close();
    q->SetTransaction(transaction);
    if (transaction)
      q->SetConnection(database);
  }
}

bool TabelleVorhanden(FbQuery& q, const QString& tableName) {
  // Firebird stores unquoted names in upper case, so the lookup does the same. An empty name is
  // bound as NULL, which equals no row, and gives false.
  const QString name = UpperCase(tableName.trimmed());
  QuSetSQL(q, QStringLiteral("SELECT RDB$RELATION_NAME  FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG=0   AND "
                             "RDB$VIEW_BLR IS NULL   AND RDB$RELATION_NAME=:NAME"));
  SetParamString(q, QStringLiteral("NAME"), name);
  QuExecParams(q);
  // System table names can come back padded with blanks, hence the trim before comparing.
  bool found = !q.Eof() && UpperCase(q.Field(0).AsString().trimmed()) == name;
  q.Close();
  return found;
}

// Reads both null flags from the system tables first and closes the query, then reuses the same
// query for the DDL. The two flags are independent, so neither, one or both statements may run.
void NotNullEntfernen(FbQuery& q, const QString& tableName, const QString& fieldName) {
  const QString table = UpperCase(tableName.trimmed());
  const QString field = UpperCase(fieldName.trimmed());
  // Where does the NOT NULL come from: the column itself or its domain?
  QuSetSQL(q, QStringLiteral("SELECT RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, RF.RDB$FIELD_SOURCE "
                             "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                             "WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :F"));
  SetParamString(q, QStringLiteral("T"), table);
  SetParamString(q, QStringLiteral("F"), field);
  QuExecParams(q);
  if (q.Eof()) {
    q.Close();
    throw EDatabaseError(QStringLiteral("Feld %1.%2 nicht gefunden").arg(table, field));
  }
  const bool columnFlag = q.Field(0).AsInteger() == 1;
  const bool domainFlag = q.Field(1).AsInteger() == 1;
  const QString domain = q.Field(2).AsString().trimmed();
  q.Close();
  // Doubles a quote inside the name, as a quoted identifier requires: A"B becomes "A""B". Quoted
  // names are case-sensitive, so table and field must already be in upper case.
  auto quoted = [](const QString& id) { return QLatin1Char('"') + QString(id).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); };
  // DDL goes through the query without SQLQuotes: the identifiers are quoted in dialect 3.
  auto ddl = [&q](const QString& sql) {
    letztesSQL() = sql;
    q.Close();
    q.SetSQL(sql);
    runPrepared(q);
  };
  if (columnFlag)
    ddl(QStringLiteral("ALTER TABLE %1 ALTER %2 DROP NOT NULL").arg(quoted(table), quoted(field)));
  // Firebird creates domains starting with RDB$ itself for columns declared with a plain type;
  // these are left alone. Altering a named domain changes every column based on it, not just the
  // one asked for.
  if (domainFlag && !domain.startsWith(QLatin1String("RDB$")))
    ddl(QStringLiteral("ALTER DOMAIN %1 DROP NOT NULL").arg(quoted(domain)));
}

// A step of 0 reads the generator without advancing it. RDB$DATABASE has exactly one row, which
// makes the SELECT return one value.
std::int64_t GeneratorWert(FbQuery& q, const QString& generator) {
  return QuGetInteger(q, QStringLiteral("SELECT GEN_ID( ") + SQLName(generator.trimmed()) + QStringLiteral(", 0 ) FROM RDB$DATABASE"));
}

// The row with `id` is left out so that a record being edited does not collide with itself; for a
// new record pass an id no row has. The CAST gives the parameter a type, which the server cannot
// derive from UPPER alone.
bool isDoppelt(FbQuery& q, const QString& tableName, const QString& idField, std::int64_t id,
               const QString& fieldName, const QString& value) {
  // Both sides upper-cased by the server: a client's upper case differs for "ß" and the like.
  const std::int64_t n = QuGetInteger(q,
                                      QStringLiteral("SELECT COUNT(*) FROM ") + SQLName(tableName) +
                                          QStringLiteral(" WHERE ") + SQLName(idField) +
                                          QStringLiteral("<>:ID AND UPPER(") + SQLName(fieldName) +
                                          QStringLiteral(")=UPPER(CAST(:WERT AS VARCHAR(8191)))"),
                                      {{"ID", id}, {"WERT", value}});
  return n != 0;
}

bool isDoppeltNichtLeer(FbQuery& q, const QString& tableName, const QString& idField, std::int64_t id,
                        const QString& fieldName, const QString& value) {
  // Several rows may be blank in the column, so a blank value is no duplicate and no query is run.
  if (nurBlanks(value))
    return false;
  return isDoppelt(q, tableName, idField, id, fieldName, value);
}

QString DatumAsSQLText(const QString& quote, TDateTime datum) {
  int y, m, d;
  DecodeDate(datum, y, m, d);
  // Month and day are padded to two digits: 5 March 2024 gives 2024/03/05 between the given
  // quotes.
  return quote + QStringLiteral("%1/%2/%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0')) + quote;
}

// Both bounds are cut to the day and the column is cast to DATE, so times on the last day still
// match: from the 1st to the 3rd includes the 3rd at 18:00. The literals stand in double quotes,
// so the condition has to pass through SQLQuotes. fieldName is inserted as it stands and may carry
// a table alias.
QString DatumZwischenSQL(const QString& fieldName, TDateTime von, TDateTime bis) {
  const QString q = QStringLiteral("\"");
  return QStringLiteral("(CAST(") + fieldName + QStringLiteral(" AS DATE) BETWEEN ") + DatumAsSQLText(q, DateOf(von)) +
         QStringLiteral(" AND ") + DatumAsSQLText(q, DateOf(bis)) + QStringLiteral(")");
}

bool DataSetLocate(TDataSet* ds, const QString& keyFields, const QVariantList& keyValues) {
  // The order protects Locate from a null or closed data set; both simply count as not found.
  return ds && ds->Active() && ds->Locate(keyFields, keyValues);
}

bool DataSetLocateID(TDataSet* ds, std::int64_t id) {
  return DataSetLocate(ds, QStringLiteral("ID"), {QVariant(qint64(id))});
}

void DataSetEdit(TDataSet& ds) { if (!ds.IsEditing()) ds.Edit(); }
void DataSetCancel(TDataSet& ds) { if (ds.IsEditing()) ds.Cancel(); }
void DataSetPost(TDataSet& ds) { if (ds.IsEditing()) ds.Post(); }

// Counts by walking all rows, so the cursor ends on the first row and the caller's position is
// lost. Controls are off meanwhile so that they do not follow each step.
int DataSetAnzahl(TDataSet& ds) {
  if (!ds.Active())
    return 0;
  ds.DisableControls();
  int n = 0;
  ds.First();
  while (!ds.Eof()) {
    ++n;
    ds.Next();
  }
  ds.First();
  ds.EnableControls();
  return n;
}

// Returns -1 when the box, an open data set or one of the fields is missing. Otherwise it returns
// the box's total key count, which includes older keys when `leeren` is false. The cursor is left
// behind the last row.
int DataSetToKeyComboBox(TDataSet* ds, IKeyComboBox* box, const QString& keyField, const QString& textField,
                         bool leeren) {
  if (!box)
    return -1;
  // Clearing comes before the data set is checked, so a missing or closed one leaves an empty box
  // rather than outdated keys.
  if (leeren)
    box->Clear();
  if (!ds || !ds->Active())
    return -1;
  TField* key = ds->FindField(keyField);
  TField* text = ds->FindField(textField);
  if (!key || !text)
    return -1;
  // Counted: controls that were off before stay off afterwards.
  ds->DisableControls();
  ds->First();
  while (!ds->Eof()) {
    box->AddKey(key->AsString(), text->AsString());
    ds->Next();
  }
  ds->EnableControls();
  return box->KeyCount();
}

bool DataSetToStringList(TDataSet* ds, TObjektListe* list, bool leeren) {
  if (!ds || !list)
    return false;
  if (leeren)
    StringListLeeren(list);
  for (int i = 0; i < ds->FieldCount(); ++i) {
    const TField* f = ds->Fields(i);
    // NULL fields get no entry, so StringListToDataSet later leaves those fields of the target row
    // as they are.
    if (!f->IsNull())
      list->push_back({f->FieldName(), TStringObj{f->AsString()}});
  }
  return !list->empty();
}

bool StringListToDataSet(TDataSet* ds, TObjektListe* list) {
  if (!list)
    return false;
  if (!ds || !ds->IsEditing()) {
    Ui().Beep();
    return false;
  }
  bool any = false;
  for (const TListenEintrag& entry : *list) {
    const auto* text = std::get_if<TStringObj>(&entry.objekt);
    if (!text)
      continue;
    TField* f = ds->FindField(entry.text);
    if (!f)
      continue;
    // Set before the skip below: an entry that names a protected field still counts for the result
    // although nothing is written.
    any = true;
    const QString name = UpperCase(f->FieldName().trimmed());
    // Identity fields keep the target row's own values, so copying a row through the list does not
    // duplicate its keys. The comparison is in upper case, so "RecID" is caught too.
    if (f->DataType() == ftAutoInc || name == QLatin1String("GUID") || name == QLatin1String("RECID"))
      continue;
    f->SetAsString(text->s);
  }
  StringListLeeren(list);
  return any;
}

// `gefunden` tells a missing field from an empty one, as both give an empty text. A memo is
// returned untrimmed, while the display text of other types is trimmed.
QString FeldAsString(TDataSet* ds, const QString& feldName, bool& gefunden) {
  gefunden = false;
  TField* f = ds ? ds->FindField(feldName) : nullptr;
  if (!f)
    return QString();
  gefunden = true;
  if (f->DataType() == ftDate)
    return DatumAsString(f->AsDateTime());
  if (f->DataType() == ftMemo)
    return f->AsString();
  return f->DisplayText().trimmed();
}

Currency RundeCurrency(Currency wert) {
  return wert.RoundToCents();
}

QString ProzentAsString(double wert) {
  // Rounds the percentage to four decimals: 0.12345678 becomes 123456.78, rounds to 123457 and
  // gives 12.3457. No percent sign is added.
  double v = std::round(wert * 100 * 10000) / 10000;
  return FloatToStr(v);
}

QString FloatAsString(double wert) { return FloatToStr(wert); }

QString FeldTypAsString(int fieldType) {
  // The position is the field type's number, so entries must not be reordered, and the limit of 35
  // below has to match the last index.
  static const char* const names[] = {
      "Unknown or undetermined", "VC;Character or string field", "I16;16-bit integer field",
      "I32;32-bit integer field", "UI6;16-bit unsigned integer field", "L;Boolean field",
      "N;Floating-point numeric field", "Money field", "BCD;Binary-Coded Decimal field", "D;Date field",
      "T;Time field", "DT;Date and time field", "Fixed number of bytes (binary storage)",
      "Variable number of bytes (binary storage)", "AUTO;Auto-incrementing 32-bit integer counter field",
      "BLOB;Binary Large OBject field", "M;Text memo field", "Bitmap field", "Formatted text memo field",
      "Paradox OLE field", "dBASE OLE field", "Typed binary field",
      "Output cursor from an Oracle stored procedure (TParam only)", "C;Fixed character field",
      "VC;Wide string field", "Large integer field", "Abstract Data Type field", "Array field", "REF field",
      "DataSet field", "BLOB fields in Oracle 8 tables", "CLOB fields in Oracle 8 tables",
      "Data of unknown or undetermined type", "References to interfaces (IUnknown)",
      "References to IDispatch interfaces", "globally unique identifier (GUID) values"};
  if (fieldType < 0 || fieldType > 35)
    return QStringLiteral("???");
  // Keeps the part before the semicolon: type 1 gives "VC", while type 7, which has none, gives
  // the whole "Money field".
  return QString::fromLatin1(names[fieldType]).section(QLatin1Char(';'), 0, 0);
}

namespace {

// Copies one column into a memory-table field; false for a type the copy does not support.
bool copyField(const FbField& c, TField& f) {
  // NULL is handled before the type, so a NULL column is accepted even for a type the switch does
  // not support.
  if (c.IsNull()) {
    f.Clear();
    return true;
  }
  switch (f.DataType()) {
  case ftString: case ftWideString: {
    QString s = c.AsString();
    // Only blanks are cut, not tabs or line breaks: "  a b " gives a=2 and b=5, hence "a b". A
    // text of blanks becomes empty, and posting the row turns it into NULL.
    int a = 0, b = int(s.size());
    while (a < b && s.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' ')) --b;
    f.SetAsString(s.mid(a, b - a));
    return true;
  }
  case ftMemo: f.SetAsString(c.AsString()); return true;
  case ftSmallint: case ftInteger: case ftWord: f.SetAsInteger(c.AsInt64()); return true;
  case ftBoolean: f.SetAsBoolean(c.AsBoolean()); return true;
  case ftFloat: f.SetAsFloat(c.AsDouble()); return true;
  case ftCurrency: case ftBCD: f.SetAsCurrency(c.AsCurrency()); return true;
  case ftDate: case ftTime: case ftDateTime: f.SetAsDateTime(c.AsDateTime()); return true;
  // ftAutoInc ends here too, so the query should not deliver a column named like the table's
  // numbering field.
  default: return false;
  }
}

} // namespace

// Copies from the query's current row to its end, matching columns to table fields by name. The
// query has to be executed beforehand and stays open at its end.
void _QuToMemTable(FbQuery& q, TkqvMemTable& mt, const TQuFilter& filter) {
  // Reopening drops the old rows even when the query returns none.
  mt.Close();
  mt.Open();
  if (q.Eof())
    return;
  while (!q.Eof()) {
    if (!filter || filter(q)) {
      mt.Append();
      for (int i = 0; i < mt.FieldCount(); ++i) {
        TField& f = *mt.Fields(i);
        int col = q.FieldIndex(f.FieldName());
        // A table field without a matching column keeps what the new row gave it, such as its
        // automatic number.
        if (col < 0)
          continue;
        // Both kinds of failure only fill this text, so cancelling and reporting happen once,
        // outside the try block.
        QString fault;
        try {
          if (!copyField(q.Field(col), f))
            fault = QStringLiteral("qlxQuToMemTabeble Der DataType ") + FeldTypAsString(f.DataType()) +
                    QStringLiteral(" wird in _QuToMemTable() nicht unterstützt");
        } catch (const Exception&) {
          fault = QStringLiteral("qlxQuToMemTabeble Der mf.DataType ") + FeldTypAsString(f.DataType()) +
                  QStringLiteral(" in _QuToMemTable() Feld ") + mt.objectName() + QLatin1Char('.') + f.FieldName() +
                  QStringLiteral(" ist ungleich dem qf.Datatype");
        }
        if (!fault.isEmpty()) {
          // The half-filled row is dropped; rows posted before stay.
          mt.Cancel();
          InternerFehlerAbort(QStringLiteral("ql7_fib"), fault);
        }
      }
      mt.Post();
    }
    q.Next();
  }
  mt.First();
}

void _SQLToMemTable(FbQuery& q, const QString& sql, TkqvMemTable& mt, const TQuFilter& filter) {
  QuExecSQL(q, sql);
  _QuToMemTable(q, mt, filter);
}

void DBFehlerMeldung(const std::exception& e, const QString& text) {
  if (isEntwickler()) {
    FormatSQL(letztesSQL());
    Ui().Beep();
  }
  const QChar cr = QLatin1Char('\r');
  // Tested before EDatabaseError so that the server's message and error code are shown whenever
  // they exist.
  if (auto* fb = dynamic_cast<const EFbError*>(&e)) {
    FehlerMeldung(fb->sqlMessage() + cr + fb->serverMessage() + cr + QString::number(fb->gdscode()) + cr +
                  letztesSQL() + cr + text);
    return;
  }
  if (auto* de = dynamic_cast<const EDatabaseError*>(&e)) {
    QString s;
    for (const QString& part : {de->message(), letztesSQL(), text}) {
      // Empty parts are left out so the box has no blank lines; if all three are empty, no box
      // appears.
      if (part.isEmpty())
        continue;
      if (!s.isEmpty())
        s += cr;
      s += part;
    }
    if (!s.isEmpty())
      FehlerMeldung(s);
    return;
  }
  FehlerMeldung(ExceptionText(e) + cr + letztesSQL() + cr + text);
}

// Works on plain text without parsing the SQL, and matches keywords in upper case only. Example:
// "SELECT A,B FROM T" becomes "SELECT A,", "B " and "FROM T" on three lines.
QString FormatSQL(const QString& sqlIn) {
  QString s = sqlIn;
  s.replace(QLatin1Char('"'), QLatin1Char('\''));
  auto isWordChar = [](QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           QStringLiteral("ÄÖÜäöüß").contains(c) || c.isDigit();
  };
  static const char* const words[] = {"EXISTS", "UNION", "SELECT", "FROM", "WHERE", "LEFT JOIN", "GROUP BY",
                                      "ORDER BY", "CASE", "WHEN", "ELSE", "END", "AND"};
  for (const char* w : words) {
    const QString word = QString::fromLatin1(w);
    qsizetype pos = s.indexOf(word);
    // A missing keyword, or one with nothing after it, needs no break.
    if (pos < 0 || pos + word.size() >= s.size())
      continue;
    // The start of the text counts as a word character, so a leading word is left alone.
    if (pos == 0 || isWordChar(s.at(pos - 1)))
      continue;
    // The first occurrence decides for the word; if it qualifies, the break goes before every
    // occurrence.
    s.replace(word, QStringLiteral("\r\n") + word);
  }
  for (const char* m : {",", "SELECT ", "GROUP BY ", "ORDER BY "}) {
    const QString mark = QString::fromLatin1(m);
    // The mark that opens the text gets no break, so the first column stays on the line of the
    // leading SELECT.
    if (s.startsWith(mark))
      continue;
    s.replace(mark, mark + QStringLiteral("\r\n"));
  }
  // There is no developer test here; the callers check isEntwickler first, so that a user's
  // clipboard is not overwritten.
  Ui().SetClipboardText(s);
  return s;
}

void SQLInsClipboard(const QString& sql) {
  if (isEntwickler())
    FormatSQL(sql);
}

} // namespace quendrel::base
