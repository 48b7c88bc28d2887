/*
 * Builds structure models in memory for the tests that turn a model into SQL or run it on a
 * database. The two helpers add one domain or one field and hand back the new item, so a caller
 * can set further properties in the same statement. The large function fills a given model in an
 * order that later lines rely on: domains come before the fields that name them, LAND comes before
 * the table that refers to it, and some child items are fetched by index right after the call that
 * made them.
 */
#pragma once

// Small structure models shared by the script and engine tests.

#include "base/structure/kqvIBDef.h"

namespace quendrel::test {

// Size and decimals stay 0 for types that take none, such as INTEGER. BETRAG passes 15 and 2 and
// then sets its check on the returned pointer.
inline base::TDomainItem* AddDomain(base::TKqvIBDef& def, const QString& name, const QString& type, int size = 0,
                                    int decimals = 0) {
  base::TDomainItem* domain = def.Domain().Add(name);
  domain->SetDataType(type);
  domain->SetSize(size);
  domain->SetDecimal(decimals);
  return domain;
}

// A field refers to its domain by name alone. An empty name is used for a computed field whose
// type comes from its expression, as LAENGE below.
inline base::TFieldItem* AddField(base::TTableItem* table, const QString& name, const QString& domain) {
  base::TFieldItem* field = table->Fields().Add(name);
  field->SetDomainName(domain);
  return field;
}

// A model that holds every item kind: domains of every type text, tables with primary key, unique
// constraint, indexes (one descending), foreign key, triggers and history, a temporary table,
// generators, a procedure, a view, an exception, an external function, users and a database
// trigger.
inline void FillEveryKindModel(base::TKqvIBDef& def) {
  using namespace base;
  def.ProjektID = 1;
  AddDomain(def, QStringLiteral("ID"), QStringLiteral("INTEGER"));
  AddDomain(def, QStringLiteral("NAME60"), QStringLiteral("VARCHAR"), 60);
  AddDomain(def, QStringLiteral("BETRAG"), QStringLiteral("NUMERIC"), 15, 2)->Check = QStringLiteral("VALUE >= 0");
  AddDomain(def, QStringLiteral("KUERZEL"), QStringLiteral("CHAR"), 2);
  AddDomain(def, QStringLiteral("MEMO"), QStringLiteral("BLOB(TEXT)"), 80);
  AddDomain(def, QStringLiteral("BILD"), QStringLiteral("BLOB(BINAIRY)"));
  AddDomain(def, QStringLiteral("DATUM"), QStringLiteral("Date"));
  AddDomain(def, QStringLiteral("ZEIT"), QStringLiteral("TIME"));
  AddDomain(def, QStringLiteral("STEMPEL"), QStringLiteral("TIMESTAMP"));
  AddDomain(def, QStringLiteral("ANZAHL"), QStringLiteral("SMALLINT"));
  AddDomain(def, QStringLiteral("GROSS"), QStringLiteral("BIGINT"));
  AddDomain(def, QStringLiteral("FAKTOR"), QStringLiteral("DOUBLE PRECISION"));
  AddDomain(def, QStringLiteral("QUOTE"), QStringLiteral("FLOAT"));
  AddDomain(def, QStringLiteral("PREIS"), QStringLiteral("DECIMAL"), 18, 4);
  AddDomain(def, QStringLiteral("SCHLUESSEL"), QStringLiteral("GUID"));

  TTableItem* land = def.Table().Add(QStringLiteral("LAND"));
  AddField(land, QStringLiteral("ID"), QStringLiteral("ID"))->SetPrimaryIndex(true);
  AddField(land, QStringLiteral("NAME"), QStringLiteral("NAME60"));
  land->NoReadOnly = true;

  TTableItem* adresse = def.Table().Add(QStringLiteral("ADRESSE"));
  adresse->SetGenerator(true);
  // SetGenerator(true) has just put the table's generator into the model. It has index 0 because
  // LAND asks for none, so a generator added earlier would break this line. With a start of 10 the
  // first key drawn by the trigger is 11.
  def.Generator()[0]->Start = 10;
  adresse->History = true;
  adresse->HistoryProcName = QStringLiteral("H_ADRESSE");
  AddField(adresse, QStringLiteral("ID"), QStringLiteral("ID"))->SetPrimaryIndex(true);
  TFieldItem* name = AddField(adresse, QStringLiteral("NAME"), QStringLiteral("NAME60"));
  name->notNull = true;
  name->Unique = true;
  name->SetIndexField(true);
  AddField(adresse, QStringLiteral("PLZ"), QStringLiteral("NAME60"))->History = THistoryMode::hmCopy;
  AddField(adresse, QStringLiteral("KUERZEL"), QStringLiteral("KUERZEL"))->Default = QStringLiteral("'DE'");
  AddField(adresse, QStringLiteral("BEMERKUNG"), QStringLiteral("MEMO"));
  TFieldItem* landId = AddField(adresse, QStringLiteral("LAND_ID"), QStringLiteral("ID"));
  landId->SetForeignKeyField(true);
  landId->History = THistoryMode::hmNone;
  // The entry exists because SetForeignKeyField(true) ran before; fetching it earlier would find
  // an empty list.
  TForeignKeyItem* key = adresse->ForeignKeys()[0];
  key->ReferenceTable = QStringLiteral("LAND");
  key->ReferenceField = QStringLiteral("ID");
  // Set null needs a field that accepts null, so LAND_ID must not get notNull.
  key->On_Delete = TibForeignKeyAction::ibfkaSet_Null;
  key->On_Update = TibForeignKeyAction::ibfkaCascade;
  // Two computed fields cover both forms: DOPPELT names a domain as well, LAENGE has none. For a
  // row with ID 11 DOPPELT reads 22.
  AddField(adresse, QStringLiteral("DOPPELT"), QStringLiteral("BETRAG"))->ComputedBy =
      QStringList{QStringLiteral("(ID * 2)")};
  AddField(adresse, QStringLiteral("LAENGE"), QString())->ComputedBy =
      QStringList{QStringLiteral("(char_length(NAME))")};
  TIndexItem* desc = adresse->Indexes().Add(QStringLiteral("ORT"));
  // Several index fields are given in one text, separated by semicolons and in index order.
  desc->FieldNames = QStringLiteral("PLZ;NAME");
  desc->Descending = true;
  TIndexItem* unique = adresse->Indexes().Add(QStringLiteral("KURZ"));
  unique->FieldNames = QStringLiteral("KUERZEL;ID");
  unique->Unique = true;
  TTriggerItem* bi = adresse->Triggers().Add(QStringLiteral("BI"));
  bi->TriggerTyp = TibTriggerTyp::ibtpBefore;
  bi->Actions = ibtaInsert | ibtaUpdate;
  // The $( ) parts are no SQL; they stand in the model as written and have to be replaced before
  // the server gets the text.
  bi->Text = QStringList{QStringLiteral("begin"),
                         QStringLiteral("  if ($(new.ID=0)) then new.ID = gen_id(ADRESSE, 1);"),
                         QStringLiteral("  $(IfNull^new.LAND_ID)"), QStringLiteral("end")};
  // This row makes LAND_ID 1 a valid reference for tests that insert into ADRESSE, and it is the
  // row InitSql updates below. The second entry holds blanks alone, so the script also meets an
  // empty line.
  adresse->CreateSQL = QStringList{QStringLiteral("insert into LAND(ID,NAME) values(1,'Deutschland');"),
                                   QStringLiteral("  ")};

  TTableItem* temp = def.Table().Add(QStringLiteral("TMP_LISTE"));
  temp->Typ = TTableTyp::ttGlobalTemporyTableTransaction;
  AddField(temp, QStringLiteral("ID"), QStringLiteral("ID"));

  def.Generator().Add(QStringLiteral("BELEG"))->Start = 0;

  TProcedureItem* proc = def.StoredProcedure().Add(QStringLiteral("NAECHSTE_NR"));
  proc->Text = QStringList{QStringLiteral("returns (NR integer, FREI integer)"), QStringLiteral("as"),
                           QStringLiteral("begin"), QStringLiteral("  NR = gen_id(BELEG, 1);"),
                           QStringLiteral("  $(Null^FREI)"), QStringLiteral("  suspend;"), QStringLiteral("end")};

  TViewItem* view = def.View().Add(QStringLiteral("V_ADRESSE"));
  view->Text = QStringList{QStringLiteral("(ID, NAME)"), QStringLiteral("as select ID, NAME from ADRESSE")};

  def.Exceptions().Add(QStringLiteral("E_FEHLT"))->Text = QStringLiteral("Eintrag fehlt");

  TExternalItem* ext = def.ExternalFunction().Add(QStringLiteral("STRLEN"));
  ext->DLL = QStringLiteral("ib_udf");
  ext->SetEntryPoint(QStringLiteral("IB_UDF_strlen"));
  ext->SetParameter(1, QStringLiteral("name60"));
  ext->SetResultParameter(QStringLiteral("ID"));
  ext->ParameterType = TibParameterType::BY_VALUE;

  def.User().Add(QStringLiteral("LESER"))->ReadOnly = true;
  def.User().Add(QStringLiteral("PUBLIC"));

  // Firebird fires a connect trigger at each attach, so the empty body keeps later connections of
  // the tests unaffected.
  TDBTriggerItem* dbTrigger = def.DBTrigger().Add(QStringLiteral("ANMELDEN"));
  dbTrigger->TriggerTyp = TibDBTriggerTYP::ttConnect;
  dbTrigger->Text = QStringList{QStringLiteral("begin"), QStringLiteral("end")};

  def.InitSql = QStringList{QStringLiteral("update LAND set NAME='Deutschland' where ID=1;")};
}

} // namespace quendrel::test
