// Creation and alteration scripts of the structure model. The texts below are a stored format:
// the creation script is kept in KQV$UPDATE and compared character for character.

#include "base/structure/kqvIBDef.h"

#include "base/core/TextCase.h"

namespace quendrel::base {

// Turns the structure model into lists of SQL lines, either for a new database or for bringing an
// existing one up to date. Both ways run through BuildScript, which derives temporary history
// objects from the tables and then walks the collections in dependency order; collections decide
// which items to write, and items write their own statements. The creation script never asks the
// database what exists, so its text depends on the model alone and can be compared with the stored
// one. The alteration script reads the existing names, drops the dependent code objects, adjusts
// the tables and builds the dropped objects again.
const QString KqvUpdateCreateLine = QStringLiteral(
    "CREATE TABLE KQV$UPDATE (ID INTEGER NOT NULL,DATUM DATE,SQL BLOB sub_type Text segment size 100);"
    "ALTER TABLE KQV$UPDATE ADD CONSTRAINT PK_KQV$UPDATE PRIMARY KEY (ID);"
    "GRANT ALL on KQV$UPDATE TO PUBLIC;commit;");

// The last line gets its CR LF too, so the lines a and b become a, CR LF, b, CR LF. The engine
// hands this text to ReadUpdateRecord for the comparison, so another separator would make stored
// scripts look different from an unchanged model.
QString ScriptText(const QStringList& script) {
  QString text;
  for (const QString& line : script)
    text += line + QLatin1String("\r\n");
  return text;
}

namespace {

const QString kCommit = QStringLiteral("commit;");

// An empty script stays empty and a commit is not doubled, so callers may ask for one after a step
// that perhaps wrote nothing. The test is for exactly this text: a commit spelled differently in a
// caller's own SQL gets a second one behind it.
void EnsureCommit(QStringList& L) {
  if (!L.isEmpty() && L.last() != kCommit)
    L << kCommit;
}

// Lets a caller add a comma or semicolon once it knows that more follows or that the statement is
// complete. On an empty list the text becomes the first line.
void AppendToLast(QStringList& L, const QString& text) {
  if (L.isEmpty())
    L << text;
  else
    L.last() += text;
}

// Blank lines are dropped, but the others keep their indentation because only the test uses the
// trimmed text.
void AppendLines(QStringList& L, const QStringList& source) {
  for (const QString& line : source) {
    if (!line.trimmed().isEmpty())
      L << line;
  }
}

// A text inside an SQL string literal.
QString Quoted(const QString& text) {
  // An apostrophe would end the literal early, so d'or becomes d''or. The enclosing apostrophes
  // are left to the caller's statement.
  QString result = text;
  return result.replace(u'\'', QLatin1String("''"));
}

bool ContainsName(const QStringList& names, const QString& name) {
  for (const QString& existing : names) {
    if (SameText(existing, name))
      return true;
  }
  return false;
}

// Splits like a comma text: commas or blanks separate, double quotes group.
QStringList SplitCommaText(const QString& text) {
  // The text a "b,c" d gives the three items a / b,c / d. Empty items between commas are kept, so
  // a,,b gives three items with an empty one in the middle.
  QStringList result;
  const qsizetype n = text.size();
  qsizetype p = 0;
  auto isBlank = [&](qsizetype i) { return i < n && text.at(i).unicode() >= 1 && text.at(i).unicode() <= 32; };
  while (isBlank(p))
    ++p;
  while (p < n) {
    QString item;
    if (text.at(p) == u'"') {
      ++p;
      while (p < n) {
        if (text.at(p) == u'"') {
          // A doubled quote inside a quoted item stands for one quote character and does not end
          // the item.
          if (p + 1 < n && text.at(p + 1) == u'"') {
            item += u'"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text.at(p++);
      }
    } else {
      const qsizetype start = p;
      while (p < n && text.at(p).unicode() > 32 && text.at(p) != u',')
        ++p;
      item = text.mid(start, p - start);
    }
    result << item;
    while (isBlank(p))
      ++p;
    if (p < n && text.at(p) == u',') {
      // A comma at the very end announces one more, empty item. The outer loop would not run again
      // to add it, so it is added here: "a," gives a and an empty item.
      if (p + 1 == n)
        result << QString();
      do {
        ++p;
      } while (isBlank(p));
    }
  }
  return result;
}

// Gets the text between "$(" and ")". The order of the tests matters: an equals sign inside the
// text makes it a comparison before the IFNULL^ and NULL^ prefixes are looked at. Text that fits
// no form gives an empty string, so the macro vanishes from the line.
QString ConvertMacro(const QString& inner) {
  const qsizetype eq = inner.indexOf(u'=');
  // The sign must have something on both sides. "a=b" becomes "(a is not distinct from b)", which
  // is also true when both are null, where a plain SQL comparison would give unknown.
  if (eq > 0 && eq < inner.size() - 1) {
    // "<=", ">=", "!=" and "~=" are comparisons of their own, written out as they stand.
    if (QStringView(u"<>!~").contains(inner.at(eq - 1)))
      return u'(' + inner + u')';
    return QStringLiteral("(%1 is not distinct from %2)").arg(inner.left(eq), inner.mid(eq + 1));
  }
  const qsizetype ne = inner.indexOf(QLatin1String("<>"));
  if (ne > 0 && ne < inner.size() - 2)
    return QStringLiteral("(%1 is distinct from %2)").arg(inner.left(ne), inner.mid(ne + 2));
  const QString upper = UpperCase(inner);
  // The prefix is matched in upper case, but the names are cut from the original text after its 7
  // characters. "IFNULL^a,b" gives "if (a=0) then a=null; if (b=0) then b=null; ".
  if (upper.startsWith(QLatin1String("IFNULL^"))) {
    QString result;
    for (const QString& e : SplitCommaText(inner.mid(7)))
      result += QStringLiteral("if (%1=0) then %1=null; ").arg(e);
    return result;
  }
  if (upper.startsWith(QLatin1String("NULL^"))) {
    QString result;
    for (const QString& e : SplitCommaText(inner.mid(5)))
      result += QStringLiteral("%1=null; ").arg(e);
    return result;
  }
  return QString();
}

void AppendExpanded(QStringList& L, const QStringList& lines) {
  for (const QString& line : lines)
    L << ExpandMacros(line);
}

} // namespace

// Replaces the first macro and searches again from the start of the line, so several macros in one
// line are all reached. A macro ends at the first closing parenthesis, which means its text cannot
// contain one itself.
QString ExpandMacros(const QString& line) {
  QString text = line;
  for (;;) {
    const qsizetype start = text.indexOf(QLatin1String("$("));
    if (start < 0)
      break;
    // The search starts one character into the macro text, so that text has at least one
    // character. Without a closing parenthesis the rest of the line stays as it is.
    const qsizetype end = text.indexOf(u')', start + 3);
    if (end < 0)
      break;
    const QString inner = text.mid(start + 2, end - start - 2);
    text = text.left(start) + ConvertMacro(inner) + text.mid(end + 1);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// Item statements

void TDomainItem::SQL_Create(QStringList& L) {
  QString type = TypeText();
  if (!Check.isEmpty())
    type = QStringLiteral("%1 CHECK(%2)").arg(type, Check);
  L << QStringLiteral("CREATE DOMAIN %1 AS %2;").arg(Name(), type);
}

// Only the type is written here; the CHECK condition is part of the creation statement alone.
void TDomainItem::SQL_Alter(QStringList& L) {
  L << QStringLiteral("ALTER DOMAIN %1 TYPE %2;").arg(Name(), TypeText());
}

void TDomainItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("DROP DOMAIN %1;").arg(SQLName());
}

// Gives what follows the field name, for the table's creation and for later additions and
// alterations alike. An ordinary field names its domain, followed by DEFAULT and then NOT NULL,
// the order SQL expects. Primary key fields get NOT NULL even when notNull is not set.
QString TFieldItem::FieldText() const {
  const TDomainItem* domain = Domain();
  if (ComputedBy.isEmpty()) {
    QString text = domain ? domain->Name() : UpperCase(m_domainName);
    if (!Default.isEmpty())
      text = QStringLiteral("%1 DEFAULT %2").arg(text, Default);
    if (notNull || m_primaryIndex)
      text += QLatin1String(" NOT NULL");
    return text;
  }
  // The expression is taken over without added parentheses, so ComputedBy has to bring its own.
  // With a domain its plain type is written rather than its name.
  QString computed;
  for (const QString& line : ComputedBy)
    computed += line + QLatin1String("\r\n");
  if (domain)
    return QStringLiteral(" %1 generated always as %2").arg(domain->TypeText(), computed);
  return QStringLiteral("COMPUTED BY ") + computed;
}

// Serves fields added to a table that already exists; a new table lists its fields within its own
// statement.
void TFieldItem::SQL_Create(QStringList& L) {
  L << QStringLiteral("alter table %1 add  %2 %3;").arg(Table()->SQLName(), SQLName(), FieldText());
}

// Only computed fields can be altered this way, so a changed ordinary field adds nothing to the
// script. With a domain, FieldText begins with the type and needs the word "type" before it;
// without one it begins with COMPUTED BY.
void TFieldItem::SQL_Alter(QStringList& L) {
  if (ComputedBy.isEmpty())
    return;
  if (Domain())
    L << QStringLiteral("alter table %1 alter %2 type %3;").arg(Table()->SQLName(), SQLName(), FieldText());
  else
    L << QStringLiteral("alter table %1 alter %2 %3;").arg(Table()->SQLName(), SQLName(), FieldText());
}

// Writes one field per line, then the constraints. The last field has no comma, because only the
// constraint blocks know whether something follows; they add the comma to the preceding line
// before writing their own.
void TTableItem::SQL_Create(QStringList& L) {
  if (Typ == TTableTyp::ttPersistent)
    L << QStringLiteral("CREATE TABLE %1 (").arg(SQLName());
  else
    L << QStringLiteral("CREATE GLOBAL TEMPORARY TABLE %1 (").arg(SQLName());
  QStringList primary;
  for (int i = 0; i < m_fields->Count(); ++i) {
    const TFieldItem* field = m_fields->Items(i);
    QString line = QStringLiteral("   %1 %2").arg(field->SQLName(), field->FieldText());
    if (i < m_fields->Count() - 1)
      line += u',';
    L << line;
    if (field->PrimaryIndex())
      primary << field->SQLName();
  }
  if (!primary.isEmpty()) {
    AppendToLast(L, QStringLiteral(","));
    L << QStringLiteral("   CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(Name(), primary.join(u','));
  }
  for (int i = 0; i < m_fields->Count(); ++i) {
    const TFieldItem* field = m_fields->Items(i);
    // A primary key is unique already, so such a field gets no second constraint.
    if (field->Unique && !field->PrimaryIndex()) {
      AppendToLast(L, QStringLiteral(","));
      L << QStringLiteral("   CONSTRAINT UQ_%1_%2 UNIQUE (%3)").arg(Name(), field->Name(), field->SQLName());
    }
  }
  switch (Typ) {
  case TTableTyp::ttPersistent: L << QStringLiteral(");"); break;
  case TTableTyp::ttGlobalTemporyTableTransaction: L << QStringLiteral(") ON COMMIT DELETE ROWS;"); break;
  case TTableTyp::ttGlobalTemporyTableConnection: L << QStringLiteral(") ON COMMIT PRESERVE ROWS;"); break;
  }
}

void TTableItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("DROP TABLE %1;").arg(SQLName());
}

void TGeneratorItem::SQL_Create(QStringList& L) {
  L << QStringLiteral("CREATE GENERATOR %1;").arg(SQLName());
  // A new generator stands at 0, so a start value of 0 needs no statement.
  if (Start > 0)
    L << QStringLiteral("SET GENERATOR %1 to %2;").arg(SQLName()).arg(Start);
}

void TIndexItem::SQL_Create(QStringList& L) {
  QString fields = FieldNames;
  // The model separates index fields by semicolons and SQL by commas: "A;B" becomes "A,B".
  fields.replace(u';', u',');
  L << QStringLiteral("CREATE %1 %2 INDEX %3 on %4 (%5);")
           .arg(Unique ? QStringLiteral("UNIQUE") : QString(), Descending ? QStringLiteral("DESC") : QString(),
                SQLName(), Table()->Name(), fields);
}

void TForeignKeyItem::SQL_Create(QStringList& L) {
  if (!notNull())
    return;
  L << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) ON UPDATE %6 "
                      "ON DELETE %7;")
           .arg(Table()->SQLName(), SQLName(), Field, ReferenceTable, ReferenceField,
                ForeignKeyActionSQL(On_Update), ForeignKeyActionSQL(On_Delete));
}

// The body has semicolons of its own, so the script's terminator is switched to ^ around it and
// back afterwards. Without the switch the statement would end at the first semicolon in the body.
void TTriggerItem::SQL_Create(QStringList& L) {
  L << QStringLiteral(" ") << QStringLiteral("SET TERM ^;")
    << QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE %3 POSITION 0 AS")
           .arg(SQLName(), Table()->Name(), Action_as_Text());
  AppendExpanded(L, Text);
  L << QStringLiteral("^") << QStringLiteral("SET TERM ;^") << QStringLiteral(" ");
}

void TTriggerItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("DROP TRIGGER %1;").arg(SQLName());
}

// The text has to supply the parameter list, "as" and the body, since only the name is written
// before it. HistoryProcedureText delivers its lines in this form.
void TProcedureItem::SQL_Create(QStringList& L) {
  if (Text.isEmpty())
    return;
  L << QStringLiteral(" ") << QStringLiteral("SET TERM ^;") << QStringLiteral("CREATE PROCEDURE %1").arg(SQLName());
  AppendExpanded(L, Text);
  L << QStringLiteral("^") << QStringLiteral("SET TERM ;^");
}

void TProcedureItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("drop procedure %1;").arg(SQLName());
}

void TViewItem::SQL_Create(QStringList& L) {
  L << QStringLiteral("CREATE VIEW %1").arg(SQLName());
  L << Text;
  // The semicolon goes onto the last line of the view's text, which therefore must not end with
  // one.
  AppendToLast(L, QStringLiteral(";"));
}

void TViewItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("DROP VIEW %1;").arg(SQLName());
}

// A parameter may name a domain of the model, which is resolved to its type; for type indexes 3
// and 13 that is CSTRING with the domain's size. Other text is taken as a type and passed through
// unchanged.
QString TExternalItem::ParameterTypeText(const QString& parameter) const {
  if (const TDomainItem* domain = IBDef()->Domain().Find(parameter)) {
    const int index = domain->TypeIndex();
    if (index == 3 || index == 13)
      return QStringLiteral(" CSTRING(%1) ").arg(domain->Size());
    return domain->TypeText();
  }
  return parameter;
}

void TExternalItem::SQL_Create(QStringList& L) {
  QStringList params;
  // Entry 0 is the return type, written separately below; 1 to 9 are the arguments. Blank entries
  // are skipped, so a gap moves the later arguments forward.
  for (int i = 1; i < 10; ++i) {
    if (!m_params[i].trimmed().isEmpty())
      params << ParameterTypeText(m_params[i]);
  }
  QString passing;
  if (ParameterType == TibParameterType::BY_VALUE)
    passing = QStringLiteral("by value");
  else if (ParameterType == TibParameterType::FREE_IT)
    passing = QStringLiteral("free_it");
  L << QStringLiteral("declare external function %1 %2 returns %3 %4 entry_point '%5' module_name '%6';")
           .arg(Name(), params.join(u','), ParameterTypeText(m_params[0]), passing, Quoted(EntryPoint()),
                Quoted(DLL));
}

void TExternalItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("drop external function %1;").arg(SQLName());
}

void TUserItem::SQL_Create(QStringList& L) {
  TIBdefTableCollection& tables = IBDef()->Table();
  for (int i = 0; i < tables.Count(); ++i) {
    const TTableItem* table = tables[i];
    // NoReadOnly exempts a table from the restriction: a read-only user still gets All on it and
    // Select on the others.
    const bool selectOnly = ReadOnly && !table->NoReadOnly;
    L << QStringLiteral("GRANT %1 ON %2 TO %3;")
             .arg(selectOnly ? QStringLiteral("Select") : QStringLiteral("All"), table->SQLName(), Name());
  }
  // A procedure without text is never created, so granting on it would fail the whole script.
  auto& procedures = IBDef()->StoredProcedure();
  for (int i = 0; i < procedures.Count(); ++i)
    if (!procedures[i]->Text.isEmpty())
      L << QStringLiteral("GRANT EXECUTE ON PROCEDURE %1 TO %2;").arg(procedures[i]->Name(), Name());
}

void TExceptionItem::SQL_Create(QStringList& L) {
  L << QStringLiteral("CREATE EXCEPTION %1 '%2';").arg(SQLName(), Quoted(Text));
}

void TExceptionItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("DROP EXCEPTION %1;").arg(SQLName());
}

void TDBTriggerItem::SQL_Create(QStringList& L) {
  L << QStringLiteral(" ") << QStringLiteral("SET TERM ^;") << Header();
  AppendExpanded(L, Text);
  L << QStringLiteral("^") << QStringLiteral("SET TERM ;^") << QStringLiteral(" ");
}

void TDBTriggerItem::SQL_Drop(QStringList& L) {
  L << QStringLiteral("DROP TRIGGER %1;").arg(SQLName());
}

// ---------------------------------------------------------------------------------------------
// Collections

void TkqvIBDefCollection::CreateAll(QStringList& L, const QString& TableName, bool alleNeu) {
  if (Count() == 0)
    return;
  // With alleNeu the list stays empty, so all items are created without asking the database. That
  // is right only where nothing exists yet or where the objects were dropped earlier in the same
  // script. Otherwise missing items are created and changed ones altered.
  QStringList existing;
  if (!alleNeu)
    m_def->GetOldItems(m_kind, TableName, existing);
  for (int i = 0; i < Count(); ++i) {
    TkqvIBDefItem* item = GetIBItem(i);
    if (!ContainsName(existing, item->SQLName()))
      item->SQL_Create(L);
    else if (!m_def->FieldUnchanged(item))
      item->SQL_Alter(L);
  }
}

// Goes backwards so that items created later, which may build on earlier ones, are dropped first.
// Objects in the database that the model does not know are left alone.
void TkqvIBDefCollection::DropAll(QStringList& L, const QString& TableName) {
  if (Count() == 0)
    return;
  QStringList existing;
  m_def->GetOldItems(m_kind, TableName, existing);
  for (int i = Count() - 1; i >= 0; --i) {
    TkqvIBDefItem* item = GetIBItem(i);
    if (ContainsName(existing, item->SQLName()))
      item->SQL_Drop(L);
  }
}

// Works from the names in the database, not from the items of this collection, and drops those
// that begin with the table's name. So triggers no longer in the model go too, as does the one
// written by HistoryTrigger, which is in no collection. For the same reason an empty collection
// does not end the method early.
void TTriggersCollection::DropAll(QStringList& L, const QString& TableName) {
  QStringList existing;
  IBDef()->GetOldItems(TIBTypen::itTrigger, TableName, existing);
  existing.sort();
  const QString prefix = UpperCase(TableName);
  for (const QString& name : existing) {
    if (UpperCase(name).startsWith(prefix))
      L << QStringLiteral("DROP TRIGGER %1;").arg(name);
  }
}

// Creates missing tables and only adds or alters fields in the others. TabelleNeuErzeugt is set in
// the first pass and read in the next two, where it tells whether indexes and keys can be written
// without asking the database.
void TIBdefTableCollection::CreateAll(QStringList& L, const QString& TableName, bool alleNeu) {
  Q_UNUSED(TableName);
  QStringList existing;
  if (!alleNeu)
    IBDef()->GetOldItems(TIBTypen::itTable, QString(), existing);
  for (int i = 0; i < Count(); ++i) {
    TTableItem* table = Items(i);
    table->TabelleNeuErzeugt = !ContainsName(existing, table->SQLName()) || table->MustCreateAnew();
    if (table->TabelleNeuErzeugt) {
      table->SQL_Create(L);
      if (!table->CreateSQL.isEmpty()) {
        // The table must be committed before the statements of CreateSQL can put rows into it, and
        // their result is committed before the next table.
        EnsureCommit(L);
        AppendLines(L, table->CreateSQL);
        EnsureCommit(L);
      }
    } else {
      table->Fields().CreateAll(L, table->Name(), false);
    }
  }
  for (int i = 0; i < Count(); ++i)
    Items(i)->Indexes().CreateAll(L, Items(i)->Name(), Items(i)->TabelleNeuErzeugt);
  // Foreign keys come after all tables, because a key may refer to a table that stands later in
  // the list.
  for (int i = 0; i < Count(); ++i)
    Items(i)->ForeignKeys().CreateAll(L, Items(i)->Name(), Items(i)->TabelleNeuErzeugt);
}

// Drops existing tables that MustCreateAnew marks; CreateAll uses the same test to create them
// again. The two have to agree, or a table would be created while it still exists.
void TIBdefTableCollection::SQL_DropTempTable(QStringList& L) {
  QStringList existing;
  IBDef()->GetOldItems(TIBTypen::itTable, QString(), existing);
  bool dropped = false;
  for (int i = 0; i < Count(); ++i) {
    TTableItem* table = Items(i);
    if (ContainsName(existing, table->SQLName()) && table->MustCreateAnew()) {
      table->SQL_Drop(L);
      dropped = true;
    }
  }
  if (dropped)
    EnsureCommit(L);
}

// ---------------------------------------------------------------------------------------------
// History objects

namespace {

// The history fields of a table that are copied into history rows.
std::vector<TFieldItem*> CopiedHistoryFields(TTableItem* table) {
  // The history table, procedure and trigger all take their columns from this list, which keeps
  // them in step. The pointers still belong to the table.
  std::vector<TFieldItem*> fields;
  for (int i = 0; i < table->Fields().Count(); ++i) {
    TFieldItem* field = table->Fields()[i];
    if (field->isHistoryField() && field->History != THistoryMode::hmNone)
      fields.push_back(field);
  }
  return fields;
}

} // namespace

// Builds a procedure that copies the current row with the given ID into the history table. For a
// table T with the fields ID and NAME it selects both into variables of the same names and inserts
// them into H$T. It reads m_jobFlag, so BuildScript has to set that first.
QStringList TKqvIBDef::HistoryProcedureText(TTableItem* table) const {
  const bool persistent = table->Typ == TTableTyp::ttPersistent;
  QStringList text;
  text << QStringLiteral("(") << QStringLiteral("  aH$_ID H$_ID,") << QStringLiteral("  H$_TYP H$_TYP");
  if (m_jobFlag) {
    text.last() += u',';
    text << QStringLiteral("  H$_JOB H$_ID");
  }
  text << QStringLiteral(")") << QStringLiteral("as");
  QStringList fieldList;
  QStringList valueList;
  for (TFieldItem* field : CopiedHistoryFields(table)) {
    text << QStringLiteral("declare variable %1 %2;").arg(field->SQLName(), field->DomainName());
    fieldList << field->SQLName();
    valueList << u':' + field->SQLName();
  }
  QString fields = fieldList.join(u',');
  QString values = valueList.join(u',');
  // When no row is found the variables stay null, and the test on ID then skips the insert. The
  // test needs ID among the copied fields.
  text << QStringLiteral("begin") << QStringLiteral("  select %1").arg(fields)
       << QStringLiteral("    from %1 where ID=:aH$_ID").arg(table->SQLName())
       << QStringLiteral("    into %1;").arg(fields) << QStringLiteral("  if (ID is not null) then begin");
  // Only a persistent history table has the time and job columns.
  if (persistent) {
    if (m_jobFlag) {
      fields += QLatin1String(",H$_JOB");
      values += QLatin1String(",:H$_JOB");
    }
    text << QStringLiteral("    insert into %1%2(H$_ID,H$_ZEIT,H$_TYP,%3)").arg(QStringLiteral("H$"), table->SQLName(), fields)
         << QStringLiteral("      values(gen_id(%1%2,1),current_time,:H$_TYP,%3);")
                .arg(QStringLiteral("H$"), table->SQLName(), values);
  } else {
    text << QStringLiteral("    insert into %1%2(H$_ID,H$_TYP,%3)").arg(QStringLiteral("H$"), table->SQLName(), fields)
         << QStringLiteral("      values(gen_id(%1%2,1),:H$_TYP,%3);").arg(QStringLiteral("H$"), table->SQLName(), values);
  }
  text << QStringLiteral("  end") << QStringLiteral("end");
  return text;
}

// Derives ordinary model items from the tables marked with History, so that the normal collection
// methods can write them. A table T gets a table H$T and a generator H$T for its key. The
// collections are built anew for each script and live only until BuildScript ends.
void TKqvIBDef::BuildHistoryObjects() {
  m_histProcedures = std::make_unique<TItemCollection<TProcedureItem>>(this);
  m_histDomains = std::make_unique<TItemCollection<TDomainItem>>(this);
  m_histGenerators = std::make_unique<TItemCollection<TGeneratorItem>>(this);
  m_histTables = std::make_unique<TIBdefTableCollection>(this);
  for (int i = 0; i < m_table->Count(); ++i) {
    TTableItem* table = m_table->Items(i);
    if (!table->History)
      continue;
    const bool persistent = table->Typ == TTableTyp::ttPersistent;
    if (!table->HistoryProcName.isEmpty())
      m_histProcedures->Add(table->HistoryProcName)->Text = HistoryProcedureText(table);
    // The domains are shared by all history tables and so are added once, with the first one. A
    // model without history gets none.
    if (m_histDomains->Count() == 0) {
      m_histDomains->Add(QStringLiteral("H$_ID"))->SetDataType(QStringLiteral("Integer"));
      m_histDomains->Add(QStringLiteral("H$_ZEIT"))->SetDataType(QStringLiteral("TimeStamp"));
      m_histDomains->Add(QStringLiteral("H$_TYP"))->SetDataType(QStringLiteral("SmallInt"));
    }
    m_histGenerators->Add(QStringLiteral("H$") + table->Name())->Start = 0;
    TTableItem* history = m_histTables->Add(QStringLiteral("H$") + table->Name());
    history->Typ = table->Typ;
    auto addField = [&](const QString& name, const QString& domain) {
      TFieldItem* field = history->Fields().Add(name);
      field->SetDomainName(domain);
      return field;
    };
    addField(QStringLiteral("H$_ID"), QStringLiteral("H$_ID"))->SetPrimaryIndex(true);
    if (persistent) {
      TFieldItem* zeit = addField(QStringLiteral("H$_ZEIT"), QStringLiteral("H$_ZEIT"));
      zeit->notNull = true;
      // The history trigger does not name this column in its insert and relies on the default to
      // fill it.
      zeit->Default = QStringLiteral("current_time");
    }
    addField(QStringLiteral("H$_TYP"), QStringLiteral("H$_TYP"))->notNull = true;
    if (m_jobFlag && persistent)
      addField(QStringLiteral("H$_JOB"), QStringLiteral("H$_ID"));
    // Only name and domain are taken over, not the default or NOT NULL. ID is no key here, since
    // one record can leave many history rows.
    for (TFieldItem* source : CopiedHistoryFields(table)) {
      TFieldItem* field = addField(source->Name(), source->DomainName());
      if (field->Name() == QLatin1String("ID"))
        field->SetIndexField(true);
    }
    if (persistent)
      history->Indexes().Add(QStringLiteral("ZEIT"))->FieldNames = QStringLiteral("H$_ZEIT");
  }
}

// Writes a trigger that saves the old values of a row before it is updated or deleted. All copied
// fields are stored, but only those with hmCompareCopy decide whether an update counts as a
// change.
void TKqvIBDef::HistoryTrigger(QStringList& L, TTableItem* table) {
  const bool jobFlag = m_jobFlag && table->Typ == TTableTyp::ttPersistent;
  QStringList condition;
  QString fieldList;
  QString oldList;
  for (TFieldItem* field : CopiedHistoryFields(table)) {
    if (field->History == THistoryMode::hmCompareCopy) {
      // A comparison with null gives unknown and would miss a change to or from null, so fields
      // that may be null are compared with "is distinct from".
      condition << (field->notNull ? QStringLiteral("new.%1<>old.%1") : QStringLiteral("new.%1 is distinct from old.%1"))
                       .arg(field->Name());
    }
    // The leading comma lets both lists follow the fixed columns directly: with the field NAME
    // they are ",NAME" and ",old.NAME".
    fieldList += u',' + field->Name();
    oldList += QStringLiteral(",old.") + field->Name();
  }
  // Without a field to compare, the table gets no trigger at all, so deletions are not recorded by
  // one either.
  if (condition.isEmpty())
    return;
  const QString h = QStringLiteral("H$");
  const QString historyTable = h + table->Name();
  L << QStringLiteral(" ") << QStringLiteral("SET TERM ^;")
    << QStringLiteral("CREATE TRIGGER %1_%2 FOR %3 ACTIVE Before Update or Delete POSITION 0 AS")
           .arg(table->SQLName(), h, table->Name())
    << QStringLiteral("declare variable t integer;");
  if (jobFlag)
    L << QStringLiteral("declare variable j integer;");
  // t becomes 2 for a deletion and 1 for an update that changed a compared field. After any other
  // update it stays null, the later test "t in (1,2)" is not true, and no row is written.
  L << QStringLiteral("begin") << QStringLiteral("  if (DELETING) then t=2; else if (INSERTING) then t=0; else")
    << QStringLiteral("    if (%1) then t=1;").arg(condition.join(QLatin1String(" or ")));
  if (!jobFlag) {
    L << QStringLiteral("  if (t in (1,2)) then")
      << QStringLiteral("    insert into %1(%2_ID,%2_TYP%3) values(gen_id(%1,1),:t%4);")
             .arg(historyTable, h, fieldList, oldList);
  } else {
    // The job procedure delivers the number stored with the row; the value -1 suppresses the
    // history row.
    L << QStringLiteral("  if (t in (1,2)) then begin") << QStringLiteral("    select * from %1 into j;").arg(m_jobProcedure)
      << QStringLiteral("    if (j<>-1) then")
      << QStringLiteral("      insert into %1(%2_ID,%2_TYP,%3%4) values(gen_id(%1,1),:t,:j%5);")
             .arg(historyTable, h, QStringLiteral("H$_JOB"), fieldList, oldList)
      << QStringLiteral("  end");
  }
  L << QStringLiteral("end") << QStringLiteral("^") << QStringLiteral("SET TERM ;^") << QStringLiteral(" ");
}

// ---------------------------------------------------------------------------------------------
// The generator

void TKqvIBDef::SQL_Create(QStringList& L) {
  BuildScript(L, true);
}

void TKqvIBDef::SQL_Alter(QStringList& L) {
  BuildScript(L, false);
}

// Replaces whatever L contained. The engine relies on this when it passes a copy of the creation
// script to be filled with the alteration script.
void TKqvIBDef::BuildScript(QStringList& L, bool create) {
  struct HistoryGuard {
    TKqvIBDef* def;
    // The history collections are released on an exception as well, so no items from an abandoned
    // run remain.
    ~HistoryGuard() {
      def->m_histTables.reset();
      def->m_histGenerators.reset();
      def->m_histDomains.reset();
      def->m_histProcedures.reset();
    }
  } guard{this};

  L.clear();
  // Must come before BuildHistoryObjects, which uses the flag for the procedure parameters and the
  // job column.
  m_jobFlag = HistoryJob || (!m_jobProcedure.isEmpty() && m_procedure->IndexOfName(m_jobProcedure) >= 0);
  BuildHistoryObjects();

  // Domains come first because the table fields name them.
  m_domain->CreateAll(L, QString(), create);
  m_histDomains->CreateAll(L, QString(), create);
  m_generator->CreateAll(L, QString(), create);
  m_histGenerators->CreateAll(L, QString(), create);

  // Code objects depend on tables and on each other, so they are dropped before the tables change
  // and written again below. A creation script has nothing to drop.
  if (!create) {
    m_dbTrigger->DropAll(L, QString());
    for (int i = 0; i < m_table->Count(); ++i)
      m_table->Items(i)->Triggers().DropAll(L, m_table->Items(i)->Name());
    m_view->DropAll(L, QString());
    m_procedure->DropAll(L, QString());
    m_histProcedures->DropAll(L, QString());
    // The triggers, views and procedures have to be gone for good before the functions and
    // exceptions they use can be dropped.
    EnsureCommit(L);
    m_external->DropAll(L, QString());
    m_exceptions->DropAll(L, QString());
    m_histTables->SQL_DropTempTable(L);
    m_table->SQL_DropTempTable(L);
  }

  m_table->CreateAll(L, QString(), create);
  m_histTables->CreateAll(L, QString(), create);
  EnsureCommit(L);

  // The true argument fits both scripts: a new database has none of these objects, and an
  // alteration has just dropped them. Exceptions and external functions lead because procedures
  // and triggers may use them.
  m_exceptions->CreateAll(L, QString(), true);
  m_external->CreateAll(L, QString(), true);
  m_histProcedures->CreateAll(L, QString(), true);
  m_procedure->CreateAll(L, QString(), true);
  m_view->CreateAll(L, QString(), true);

  for (int i = 0; i < m_table->Count(); ++i) {
    TTableItem* table = m_table->Items(i);
    table->Triggers().CreateAll(L, table->Name(), true);
    if (table->History)
      HistoryTrigger(L, table);
  }

  m_dbTrigger->CreateAll(L, QString(), true);

  // Grants need their objects to exist, so they follow all creations. They are repeated in an
  // alteration because dropping an object also removes the rights on it.
  for (int i = 0; i < m_user->Count(); ++i)
    m_user->Items(i)->SQL_Create(L);

  // InitSql runs last and can use the whole finished structure, grants included.
  AppendLines(L, InitSql);
  EnsureCommit(L);
}

} // namespace quendrel::base
