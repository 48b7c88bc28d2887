// The application's database structure as a model. The creation script generated from it is
// stored in every database (KQV$UPDATE) and compared at each start, so any change here alters
// every database: the golden script in the tests holds it fixed.

#include "app/data/database/dm_DatenbankStruktur.h"

#include <initializer_list>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

// One domain of the table further down. The rows are filled by position, so the member order is
// part of the table's format. All texts are UTF-8 and are decoded by text().
struct DomainRow {
  const char* name;
  const char* description;
  const char* dataType;
  // Characters for VARCHAR and CHAR, total digits for NUMERIC, and 0 for types without a length
  // such as INTEGER or DATE.
  int size;
  // Digits after the point: size 12 and decimals 2 describe NUMERIC(12,2). 0 for everything that
  // is not NUMERIC.
  int decimals;
};

// Primary key, unique constraint, or neither.
enum class Key { None, Primary, Unique };

// One column of a table. Four of the six members are plain strings, so two swapped entries in a
// row still compile and end up as a wrong column in the model; check new rows against this order.
struct FieldRow {
  const char* name;
  // Must be the name of a row in the domains table below. It is plain text, so a misspelt name is
  // not noticed at compile time.
  const char* domain;
  bool notNull;
  // The default as text, numbers too ("0", "1"); the empty string stands for a column without a
  // default.
  const char* defaultValue;
  Key key;
  const char* description;
};

// One foreign key over a single column. The referenced column is not listed, because AddTable sets
// it to ID for every key.
struct ForeignKeyRow {
  // The key's name within its table; it may be empty, as for the KGRUPPE key of RE_ADRESSEN.
  const char* item;
  const char* field;
  const char* referenceTable;
  TibForeignKeyAction onUpdate;
  TibForeignKeyAction onDelete;
};

// One index of a table. The default of the last member lets ascending indexes be written with two
// entries.
struct IndexRow {
  // Distinct only within its table: KURZ names an index in RE_ARTIKEL, in RE_ADRESSEN and in
  // RE_RECHNUNG.
  const char* item;
  // One column, or several separated by semicolons in index order, such as "DATUM;RECHNR".
  const char* fields;
  bool descending = false;
};

// With this action the server refuses to delete or renumber a row that is still referenced,
// instead of changing the referencing rows.
constexpr auto NoAction = TibForeignKeyAction::ibfkaNo_Action;

// The literals contain umlauts ("für", "Straße"), so they are decoded as UTF-8 explicitly; a
// Latin-1 conversion would garble descriptions that go into the model.
QString text(const char* s) {
  return QString::fromUtf8(s);
}

// Builds one table of the model from its rows; no SQL runs here. Columns, keys and indexes are
// added in the order of their rows, so moving a row changes the model even if its content stays
// the same. The table is returned for what the parameters cannot express: the triggers of
// RE_PARHIS and the table type of the staging table. Note that the indexes come before the keys in
// the parameter list, while the body adds the keys first.
TTableItem* AddTable(TKqvIBDef& Def, const char* name, const char* description, std::initializer_list<FieldRow> fields,
                     std::initializer_list<IndexRow> indexes = {}, std::initializer_list<ForeignKeyRow> keys = {}) {
  TTableItem* table = Def.Table().Add(text(name));
  table->SetDescription(text(description));
  for (const FieldRow& row : fields) {
    TFieldItem* field = table->Fields().Add(text(row.name));
    field->SetDomainName(text(row.domain));
    field->notNull = row.notNull;
    field->Default = text(row.defaultValue);
    // May hold for more than one column of a table; RE_PAR marks two.
    if (row.key == Key::Primary)
      field->SetPrimaryIndex(true);
    field->Unique = row.key == Key::Unique;
    field->SetDescription(text(row.description));
  }
  for (const ForeignKeyRow& row : keys) {
    TForeignKeyItem* key = table->ForeignKeys().Add(text(row.item));
    key->Field = text(row.field);
    key->ReferenceTable = text(row.referenceTable);
    // Each table referenced in this model (RE_KGRUPPE, RE_ADRESSEN, RE_RECHNUNG, RE_ARTIKEL) has
    // ID as its only primary key column, which a foreign key needs as its target. A key to a table
    // with another or a composite key would need a further member in ForeignKeyRow.
    key->ReferenceField = QStringLiteral("ID");
    key->On_Update = row.onUpdate;
    key->On_Delete = row.onDelete;
  }
  for (const IndexRow& row : indexes) {
    TIndexItem* index = table->Indexes().Add(text(row.item));
    index->FieldNames = text(row.fields);
    index->Descending = row.descending;
  }
  return table;
}

// Adds a trigger that fires after the change. The triggers here call a procedure that reads the
// table again, so the inserted, changed or deleted row must already have taken effect. The lines
// are the body from BEGIN to END, one string per line.
void AddTrigger(TTableItem* table, const char* name, TibTriggerAction action, const QStringList& lines) {
  TTriggerItem* trigger = table->Triggers().Add(text(name));
  trigger->TriggerTyp = TibTriggerTyp::ibtpAfter;
  trigger->Actions = action;
  trigger->Text = lines;
}

// Parameters and body of RE_SET_PARHISBIS, which closes the periods of one ART. It walks the rows
// from the newest VON to the oldest and carries the VON of the row just visited in D; the
// descending order is therefore essential. The newest row gets an open end (BIS NULL), and an
// older one ends the day before its successor starts. Example: a row from 01.01.1990 is open and
// one from 01.01.2007 is inserted. The 2007 row stays open, D becomes 01.01.2007, then 31.12.2006,
// and that is written as BIS of the 1990 row.
const QStringList SetParHisBisText = {
    QStringLiteral("("),
    QStringLiteral("  AART_ID INTEGER"),
    QStringLiteral(")"),
    QStringLiteral("AS"),
    QStringLiteral("DECLARE VARIABLE D DATE;"),
    QStringLiteral("DECLARE VARIABLE AVON DATE;"),
    QStringLiteral("DECLARE VARIABLE ABIS DATE;"),
    QStringLiteral("DECLARE VARIABLE AID INTEGER;"),
    QStringLiteral("BEGIN"),
    QStringLiteral("  /* Das EndeDatum BIS aller PAEHIS so setzen, */"),
    QStringLiteral("  /* dass die PARHIS nahtlos aneinander passen */"),
    QStringLiteral("  AVON=NULL;"),
    QStringLiteral("  ABIS=NULL;"),
    QStringLiteral("  D=NULL;"),
    QStringLiteral("  FOR SELECT ID,VON,BIS FROM RE_PARHIS"),
    QStringLiteral("    WHERE ART=:AART_ID"),
    QStringLiteral("    ORDER BY VON DESC"),
    QStringLiteral("    INTO :AID,:AVON,:ABIS"),
    QStringLiteral("      DO BEGIN"),
    QStringLiteral("      IF (NOT D IS NULL) THEN BEGIN"),
    QStringLiteral("        D=D-1;"),
    QStringLiteral("        IF ((ABIS IS NULL) OR ((ABIS<>D) AND (D>AVON))) THEN"),
    QStringLiteral("        UPDATE RE_PARHIS SET BIS=:D"),
    QStringLiteral("          WHERE ID=:AID"),
    QStringLiteral("          AND ((BIS<>:D) OR (BIS IS NULL));"),
    QStringLiteral("      END"),
    QStringLiteral("      ELSE BEGIN"),
    QStringLiteral("        /* Letzte PARHIS hat kein EndeDatum */"),
    QStringLiteral("        IF (NOT ABIS IS NULL) THEN"),
    QStringLiteral("        UPDATE RE_PARHIS SET BIS=NULL"),
    QStringLiteral("          WHERE ID=:AID"),
    QStringLiteral("          AND NOT BIS IS NULL;"),
    QStringLiteral("      END"),
    QStringLiteral("      D=AVON;"),
    QStringLiteral("      END"),
    QStringLiteral("  SUSPEND;"),
    QStringLiteral("END"),
};

// Parameters, result and body of RE_SET_PARHIS_INT, which stores a value valid from AVON and
// returns the row's ID. If a row with this ART and VON exists, its INTWERT is replaced, otherwise
// a row with a new generator value is inserted; the lookup relies on at most one such row.
// Afterwards the earliest row is moved back to 01.01.1990, so that the first value covers all
// earlier dates. Example: the first call with 01.01.2007 ends with a row from 01.01.1990; a second
// one with 01.07.2020 adds a row and leaves the first alone. BIS is not set here, the triggers of
// RE_PARHIS do that.
const QStringList SetParHisIntText = {
    QStringLiteral("("),
    QStringLiteral("  AART INTEGER,"),
    QStringLiteral("  AWERT INTEGER,"),
    QStringLiteral("  AVON DATE"),
    QStringLiteral(")"),
    QStringLiteral("RETURNS"),
    QStringLiteral("("),
    QStringLiteral("  ID INTEGER"),
    QStringLiteral(")"),
    QStringLiteral("AS"),
    QStringLiteral("DECLARE VARIABLE D DATE;"),
    QStringLiteral("DECLARE VARIABLE DMIN DATE;"),
    QStringLiteral("BEGIN"),
    QStringLiteral("  /* Das erste Datum muss der 01.01.1990 sein */"),
    QStringLiteral("  SELECT ID FROM RE_PARHIS WHERE ART=:AART AND VON=:AVON INTO ID;"),
    QStringLiteral("  IF (ID IS NULL) THEN BEGIN"),
    QStringLiteral("    ID = GEN_ID(RE_PARHIS,1);"),
    QStringLiteral("    INSERT INTO RE_PARHIS"),
    QStringLiteral("      (ID,ART,INTWERT,VON)"),
    QStringLiteral("    VALUES"),
    QStringLiteral("      (:ID,:AART,:AWERT,:AVON);"),
    QStringLiteral("    END"),
    QStringLiteral("  ELSE BEGIN"),
    QStringLiteral("    UPDATE RE_PARHIS SET INTWERT = :AWERT WHERE ID =:ID;"),
    QStringLiteral("  END"),
    QStringLiteral("  DMIN=CAST('01.01.1990' AS DATE);"),
    QStringLiteral("  SELECT MIN(VON) FROM RE_PARHIS WHERE ART=:AART INTO D;"),
    QStringLiteral("  IF (D>DMIN) THEN BEGIN"),
    QStringLiteral("    UPDATE RE_PARHIS SET VON = :DMIN WHERE ART=:AART AND VON =:D;"),
    QStringLiteral("  END"),
    QStringLiteral("  SUSPEND;"),
    QStringLiteral("END"),
};

} // namespace

// Adds domains, generators, tables, triggers and procedures to Def. Nothing is cleared first, so
// Def is expected to be empty. The parts refer to each other by name only, and some names are used
// before their item is added: RE_ADRESSEN refers to RE_KGRUPPE, and the triggers call a procedure
// added after them. The model must therefore be read as a whole, after this function has returned.
void DatenbankStrukturDefinieren(TKqvIBDef& Def) {
  Def.Description = QStringLiteral("Quendrel 4.x");
  Def.SetDefaultGeneratorStart(0);
  Def.ProjektID = cStrukturProjektID;

  // Columns take their type from here, so a changed row changes each column that uses the domain;
  // RE_KURZ alone serves most tables. Several sizes are limits that other code relies on:
  // RE_EINHEIT holds the 30 characters to which DatanormEinheit cuts its result. RE_MWST stores
  // the rate as a fraction, 19 percent as 0.190, which is why it has three decimals.
  static const DomainRow domains[] = {
      {"RE_ID", "für IDs verwendet", "INTEGER", 0, 0},
      {"RE_KURZ", "Kurzbezeichnung", "VARCHAR", 60, 0},
      {"RE_BEZ", "Bezeichnung", "VARCHAR", 255, 0},
      {"RE_CURRENCY", "Für Geldbeträge", "NUMERIC", 12, 2},
      {"RE_ARTIKELNR", "für Artikelnummern", "VARCHAR", 30, 0},
      {"RE_TEXT", "", "BLOB(TEXT)", 0, 0},
      {"RE_PLZ", "", "VARCHAR", 10, 0},
      {"RE_ADRNR", "", "VARCHAR", 30, 0},
      {"RE_ERFASSTAM", "", "TIMESTAMP", 0, 0},
      {"RE_DATUM", "Datum", "DATE", 0, 0},
      {"RE_MWST", "Mehrwertsteuer in Prozent 0.19", "NUMERIC", 5, 3},
      {"RE_RECHNR", "", "VARCHAR", 30, 0},
      {"RE_EINHEIT", "", "VARCHAR", 30, 0},
      {"RE_FAKTOR", "", "NUMERIC", 18, 4},
      {"RE_INT", "Kann auch 0 sein", "INTEGER", 0, 0},
      {"RE_IBAN", "", "VARCHAR", 34, 0},
      {"RE_GLAEUBIGERID", "", "VARCHAR", 35, 0},
      {"RE_BIC", "", "VARCHAR", 11, 0},
      {"RE_MANDATSREFERENZ", "", "VARCHAR", 35, 0},
      {"RE_BITMAP", "", "BLOB(BINAIRY)", 0, 0},
      {"RE_STATUS", "", "CHAR", 1, 0},
      {"RE_DATEINAME", "", "VARCHAR", 255, 0},
      {"RE_TIMESTAMP", "", "TIMESTAMP", 0, 0},
      {"RE_FF", "Freie Felder", "VARCHAR", 255, 0},
      {"RE_DNWGR", "Datanorm Warengruppe für Rabatt", "VARCHAR", 4, 0},
      {"RE_DNRAB", "Datanorm Rabatt in Prozent", "NUMERIC", 6, 2},
  };
  // Size and decimals are passed on for every row, with 0 where the type has none.
  for (const DomainRow& row : domains) {
    TDomainItem* domain = Def.Domain().Add(text(row.name));
    domain->SetDescription(text(row.description));
    domain->SetDataType(text(row.dataType));
    domain->SetSize(row.size);
    domain->SetDecimal(row.decimals);
  }

  // Each generator bears the name of the table whose IDs it supplies, which Firebird allows
  // because generators have a name space of their own. RE_SET_PARHIS_INT depends on this name in
  // GEN_ID(RE_PARHIS,1). RE_KGRUPPE and the staging table have no generator in the model.
  for (const char* name :
       {"RE_ARTIKEL", "RE_ADRESSEN", "RE_RECHNUNG", "RE_REX", "RE_DRUCKV", "RE_LOGBUCH", "RE_PAR", "RE_PARHIS"}) {
    TGeneratorItem* generator = Def.Generator().Add(text(name));
    generator->SetDescription(QStringLiteral("Generator für ") + text(name));
    generator->Start = 0;
  }

  // Short names that keep a column on one line of the tables below.
  const Key P = Key::Primary, U = Key::Unique, N = Key::None;

  // KATEGORIE holds the numbers of TLogBuchModus, so renumbering that enumeration would give
  // stored rows another meaning. The one message per KATEGORIE and ART_ID that the description
  // speaks of is not backed by a unique constraint; it rests on the code that writes the rows.
  // BEARBEITER_ID is 0 when an insert leaves it out, which works because the column has no foreign
  // key to RE_ADRESSEN.
  AddTable(Def, "RE_LOGBUCH", "Speichert Programminterne Meldungen",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"KATEGORIE", "RE_INT", true, "", N, ""},
               {"HOSTNAME", "RE_KURZ", false, "", N, ""},
               {"USERNAME", "RE_KURZ", false, "", N, ""},
               {"ZEITPUNKT", "RE_TIMESTAMP", false, "", N, ""},
               {"MELDUNG", "RE_BEZ", false, "", N, ""},
               {"ART_ID", "RE_INT", false, "", N,
                "Pro Kategorie wird nur eine Meldeung fuer jede Art_ID gespeichert"},
               {"BEM", "RE_TEXT", false, "", N, ""},
               {"BEARBEITER_ID", "RE_ID", true, "0", N, ""},
           });

  // ID and NAME are both marked as primary. A table has only one primary key, so the two form a
  // composite one: the same NAME can occur under different IDs, but not twice under the same ID.
  AddTable(Def, "RE_PAR", "",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"NAME", "RE_KURZ", true, "", P, ""},
               {"WERT", "RE_BEZ", false, "", N, ""},
           });

  // Parameter values with a period of validity, several rows for each ART. Writers set VON; BIS
  // follows from the neighbouring rows and is maintained by the triggers added at the end of this
  // function, for which the table is kept in a variable. BIS NULL means valid until further
  // notice.
  TTableItem* parHis = AddTable(Def, "RE_PARHIS", "",
                                {
                                    {"ID", "RE_ID", true, "", P, ""},
                                    {"ART", "RE_ID", true, "", N, "Art des Parameters"},
                                    {"INTWERT", "RE_INT", false, "", N, "Integerwert des Parameters"},
                                    {"VON", "RE_DATUM", false, "", N, "Parameter gilt von"},
                                    {"BIS", "RE_DATUM", false, "", N, "Parameter gilt bis"},
                                });

  // Print templates with their content in the database: INHALT takes text and BITMAP binary data.
  // An insert that names neither FREIGEGEBEN nor READONLY creates a template that is released and
  // may be overwritten by an import, through the defaults 1 and 0.
  AddTable(Def, "RE_DRUCKV", "",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"ART", "RE_STATUS", true, "", N, "V-Vorlage, T-Text, B-Bitmap"},
               {"PFAD", "RE_DATEINAME", true, "", N, ""},
               {"DATEINAME", "RE_DATEINAME", true, "", N, ""},
               {"FREIGEGEBEN", "RE_INT", true, "1", N, "1 - Die Druckvorlage ist zur Benutzung freigegeben"},
               {"READONLY", "RE_INT", true, "0", N, "1 - Die Druckvorlage wird beim Import nicht überschrieben."},
               {"BEZPFAD", "RE_KURZ", false, "", N, ""},
               {"BEZDATEI", "RE_KURZ", false, "", N, ""},
               {"INHALT", "RE_TEXT", false, "", N, ""},
               {"BITMAP", "RE_BITMAP", false, "", N, ""},
           },
           {{"ART", "ART"}, {"PFAD", "PFAD"}, {"DATEINAME", "DATEINAME"}, {"FREIGEGEBEN", "FREIGEGEBEN"},
            {"READONLY", "READONLY"}});

  // ARTNR is required and indexed but not unique, so a search by article number must expect
  // several rows. STATUS has the default 0 but allows NULL, so an explicit NULL is stored as such.
  // ERFASSTVON has no foreign key here, unlike in RE_RECHNUNG and RE_REX.
  AddTable(Def, "RE_ARTIKEL", "Artikel",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"ARTNR", "RE_ARTIKELNR", true, "", N, "Artikelnummer"},
               {"KURZ", "RE_KURZ", false, "", N, "Kurzbezeichnung"},
               {"TEXT", "RE_TEXT", false, "", N, "Artikelbeschreibung (z.B. aus DataNorm)"},
               {"EKP", "RE_CURRENCY", false, "", N, "Einkaufspreis"},
               {"RABATTGRUPPE", "RE_ID", false, "", N, "nicht verwendet"},
               {"PKZ", "RE_ID", false, "", N, "Datanorm-Preiskennzeichen 1=Brutto"},
               {"ERFASSTAM", "RE_ERFASSTAM", false, "", N, ""},
               {"ERFASSTVON", "RE_ID", false, "", N, ""},
               {"KENNUNG", "RE_INT", true, "1", N, "1-Material 2-Lohn"},
               {"EINHEIT", "RE_EINHEIT", false, "", N, "Einheit des Artikels"},
               {"STATUS", "RE_INT", false, "0", N, "0 - Aktiv 1-inaktiv"},
               {"DNWGR", "RE_DNWGR", false, "", N, "Datanorm Warengruppe für Rabatt"},
               {"DNRAB", "RE_DNRAB", false, "", N, "Datanorm Rabatt in Prozent"},
               {"DNPREIS", "RE_CURRENCY", false, "", N, "Datanorm-Preis Ohne Rabatt"},
               {"UPDATEAM", "RE_ERFASSTAM", false, "", N, "Preis Update bei der Positionserfassung"},
               {"UPDATEVON", "RE_ID", false, "", N, "Preis Update bei der Positionserfassung"},
           },
           {{"ARTNR", "ARTNR"}, {"ERFASSTAM", "ERFASSTAM"}, {"ERFASSTVON", "ERFASSTVON"}, {"KURZ", "KURZ"},
            {"KENNUNG", "KENNUNG"}, {"DNWGR", "DNWGR"}});

  // ADRNR and KURZ are each required and unique, so an insert or rename that repeats either one
  // fails in the database. Deleting a customer group sets KGRUPPE to NULL in its addresses and
  // keeps the addresses themselves.
  AddTable(Def, "RE_ADRESSEN", "Adressen (Kunden, Lieferanten)",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"ADRNR", "RE_ADRNR", true, "", U, ""},
               {"KGRUPPE", "RE_ID", false, "", N, "0 - oder Kundengruppe zu der der Kunde gehört. "},
               {"KURZ", "RE_KURZ", true, "", U, "Kurzname"},
               {"ART", "RE_ID", true, "", N, "Art der Adresse 0 - Eigene Adresse"},
               {"AN1", "RE_KURZ", false, "", N, "Anschrift 1"},
               {"AN2", "RE_KURZ", false, "", N, "Anschrift 2"},
               {"AN3", "RE_KURZ", false, "", N, "Anschrift 3"},
               {"STR", "RE_KURZ", false, "", N, "Straße"},
               {"PLZ", "RE_PLZ", false, "", N, ""},
               {"ORT", "RE_KURZ", false, "", N, ""},
               {"EMAIL", "RE_KURZ", false, "", N, ""},
               {"TEL", "RE_KURZ", false, "", N, ""},
               {"HANDY", "RE_KURZ", false, "", N, ""},
               {"FAX", "RE_KURZ", false, "", N, ""},
               {"BEM", "RE_TEXT", false, "", N, ""},
               {"ERFASSTAM", "RE_ERFASSTAM", false, "", N, ""},
               {"ERFASSTVON", "RE_ID", false, "", N, ""},
               {"BIC", "RE_BIC", false, "", N, "BIC"},
               {"IBAN", "RE_IBAN", false, "", N, "IBAN"},
               {"MANDATSREFERENZ", "RE_MANDATSREFERENZ", false, "", N, ""},
               {"GLAEUBIGERID", "RE_GLAEUBIGERID", false, "", N, ""},
               {"BANK", "RE_KURZ", false, "", N, "Name der Bank"},
               {"FF_01", "RE_FF", false, "", N, ""},
               {"FF_02", "RE_FF", false, "", N, ""},
               {"FF_03", "RE_FF", false, "", N, ""},
               {"FF_04", "RE_FF", false, "", N, ""},
               {"FF_05", "RE_FF", false, "", N, ""},
               {"FF_06", "RE_FF", false, "", N, ""},
               {"FF_07", "RE_FF", false, "", N, ""},
               {"FF_08", "RE_FF", false, "", N, ""},
               {"FF_09", "RE_FF", false, "", N, ""},
               {"FF_10", "RE_FF", false, "", N, ""},
               {"BANK2", "RE_KURZ", false, "", N, "Name einer 2.Bank"},
               {"IBAN2", "RE_IBAN", false, "", N, ""},
               {"BIC2", "RE_BIC", false, "", N, ""},
               {"ANREDE", "RE_KURZ", false, "", N, "Anrede in Emails oder Anschreiben"},
               {"UNTERSCHRIFT1", "RE_KURZ", false, "", N, ""},
               {"UNTERSCHRIFT2", "RE_KURZ", false, "", N, ""},
               {"DATANORMLIEFERANT", "RE_BEZ", false, "", N, "Wird beim Import von Datanorm belegt"},
               {"DATANORMVORSILBE", "RE_KURZ", false, "", N, "Vorsilbe für Artikel beim Datanomimport"},
               {"ISUNTERNEHMER", "RE_INT", false, "0", N, "1-Kunde ist Unternehmer"},
               {"DATANORMVERZEICHNIS", "RE_DATEINAME", false, "", N, "Verzeichnis der Datanormdateien"},
           },
           {{"KURZ", "KURZ"}, {"ERFASSTVON", "ERFASSTVON"}, {"ERFASSTAM", "ERFASSTAM"}},
           {{"", "KGRUPPE", "RE_KGRUPPE", NoAction, TibForeignKeyAction::ibfkaSet_Null}});

  // Offers and invoices share this table and are told apart by ART. KURZ is a column of the
  // document itself beside ADR_ID, so renaming an address does not change existing documents.
  // ADR_ID and ERFASSTVON both refer to RE_ADRESSEN without an action: an address cannot be
  // deleted while a document names it as customer or as author. RECHNR may be NULL and is not
  // unique in the database.
  AddTable(Def, "RE_RECHNUNG", "",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"ART", "RE_INT", false, "", N, "1-Angebot 2-Rechnung"},
               {"RECHNR", "RE_RECHNR", false, "", N, ""},
               {"ADR_ID", "RE_ID", true, "", N, "ID des Kundenr aus Adressen"},
               {"KURZ", "RE_KURZ", true, "", N, ""},
               {"BEZ", "RE_BEZ", false, "", N, ""},
               {"DATUM", "RE_DATUM", true, "", N, ""},
               {"KOPFTEXT", "RE_TEXT", false, "", N, ""},
               {"FUSSTEXT", "RE_TEXT", false, "", N, ""},
               {"MWST", "RE_MWST", true, "", N, "Mehrwertsteuer in Prozent 0.19"},
               {"NETTO", "RE_CURRENCY", false, "", N, ""},
               {"BRUTTO", "RE_CURRENCY", false, "", N, ""},
               {"BEZAHLT", "RE_CURRENCY", false, "", N, ""},
               {"ERFASSTAM", "RE_ERFASSTAM", false, "", N, ""},
               {"ERFASSTVON", "RE_ID", false, "", N, ""},
               {"LZRVON", "RE_DATUM", false, "", N, "Leistungszeitraum von"},
               {"LZRBIS", "RE_DATUM", false, "", N, "Leistungszeitraum bis"},
               {"SKONTO1PROZENT", "RE_FAKTOR", false, "", N, "Skonto in Prozent"},
               {"SKONTO1TAGE", "RE_INT", false, "", N, "Tage ab Rechnungsdatum"},
           },
           // DATUMDESC serves the lists' "newest first": with FIRST 100 the server walks it and
           // stops after 100 rows instead of sorting every document.
           {{"ADR_ID", "ADR_ID"}, {"KURZ", "KURZ"}, {"DATUM", "DATUM"}, {"RECHNR", "RECHNR"},
            {"DATUMDESC", "DATUM;RECHNR", true}},
           {{"ADRESSE", "ADR_ID", "RE_ADRESSEN", NoAction, NoAction},
            {"ERFASSTVON", "ERFASSTVON", "RE_ADRESSEN", NoAction, NoAction}});

  // Deleting a document deletes its positions through the cascade on RECH_ID, while an article
  // that occurs in a position cannot be deleted. EVP and NETTO are stored, not computed by the
  // database, so code that changes a factor or quantity must write the results too. With EEP 10.00
  // and FAKTOR 1.25, EVP is 12.50, and with ANZAHL 4 NETTO is 50.00.
  AddTable(Def, "RE_REX", "Rechnungspositionen",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"RECH_ID", "RE_ID", false, "", N, "gehört zu Rechnung"},
               {"LOS", "RE_INT", true, "", N, "Los"},
               {"POS", "RE_INT", true, "", N, "Position im Los"},
               {"ARTIKEL_ID", "RE_ID", true, "", N, ""},
               {"KURZ", "RE_KURZ", false, "", N, ""},
               {"EEP", "RE_CURRENCY", false, "", N, "Einzeleinkaufspreis"},
               {"FAKTOR", "RE_FAKTOR", true, "1", N, "EEP * Faktor = EVP"},
               {"EVP", "RE_CURRENCY", true, "", N, "Einzelverkaufspreis"},
               {"ANZAHL", "RE_FAKTOR", true, "", N, ""},
               {"EINHEIT", "RE_EINHEIT", false, "", N, "Einheit"},
               {"NETTO", "RE_CURRENCY", true, "", N, "EVP * Anzahl = Netto"},
               {"TEXT", "RE_TEXT", false, "", N, ""},
               {"ERFASSTVON", "RE_ID", false, "", N, ""},
               {"ERFASSTAM", "RE_ERFASSTAM", false, "", N, ""},
           },
           {{"LOS", "LOS"}, {"POS", "POS"}, {"ARTIKEL_ID", "ARTIKEL_ID"}},
           {{"RECHNUNG", "RECH_ID", "RE_RECHNUNG", NoAction, TibForeignKeyAction::ibfkaCascade},
            {"ERFASSTVON", "ERFASSTVON", "RE_ADRESSEN", NoAction, NoAction},
            {"ARTIKEL", "ARTIKEL_ID", "RE_ARTIKEL", NoAction, NoAction}});

  // The target of the KGRUPPE key in RE_ADRESSEN. KURZ is neither required nor unique, so only ID
  // identifies a group.
  AddTable(Def, "RE_KGRUPPE", "Kundengruppen",
           {
               {"ID", "RE_ID", true, "", P, ""},
               {"KURZ", "RE_KURZ", false, "", N, ""},
           });

  // The staging table of the Datanorm import: a run writes the supplier's articles here and
  // applies them to RE_ARTIKEL at its end (docs/transactions.md). Its rows live for one
  // transaction in a file of the attachment's own. A global temporary table holds no data between
  // runs, so every change of the structure creates it anew, as the model declares it; that also
  // replaces the table an import of an earlier version created itself.
  TTableItem* staging = AddTable(Def, "RE_DATANORM_IMPORT", "Zwischentabelle des Datanorm-Imports",
                                 {
                                     {"NEU", "RE_INT", false, "", N, "1 - Artikel kommt mit diesem Import neu dazu"},
                                     {"ID", "RE_ID", false, "", N, ""},
                                     {"ARTNR", "RE_ARTIKELNR", false, "", N, ""},
                                     {"KURZ", "RE_KURZ", false, "", N, ""},
                                     {"TEXT", "RE_TEXT", false, "", N, ""},
                                     {"EKP", "RE_CURRENCY", false, "", N, ""},
                                     {"PKZ", "RE_ID", false, "", N, ""},
                                     {"KENNUNG", "RE_INT", false, "", N, ""},
                                     {"EINHEIT", "RE_EINHEIT", false, "", N, ""},
                                     {"STATUS", "RE_INT", false, "", N, ""},
                                     {"DNWGR", "RE_DNWGR", false, "", N, ""},
                                     {"DNRAB", "RE_DNRAB", false, "", N, ""},
                                     {"DNPREIS", "RE_CURRENCY", false, "", N, ""},
                                 },
                                 {{"ARTNR", "ARTNR"}});
  // AddTable has no parameter for the table type, so it is set afterwards. Since the rows end with
  // their transaction, a commit between filling the table and applying it to RE_ARTIKEL would
  // leave nothing to apply.
  staging->Typ = TTableTyp::ttGlobalTemporyTableTransaction;
  // A switch of the whole model, not of this one table.
  Def.ReCreateTempTable = true;

  // A delete trigger has no NEW row, so the ART comes from OLD. With periods from 1990, 2007 and
  // 2020, deleting the middle one extends the first to the day before the 2020 one starts;
  // deleting the newest reopens the one before it.
  AddTrigger(parHis, "RE_PARHIS_AD", ibtaDelete,
             {QStringLiteral("BEGIN"), QStringLiteral("  EXECUTE PROCEDURE RE_SET_PARHISBIS(OLD.ART);"),
              QStringLiteral("END")});
  // The new row may fall between two existing ones, so all periods of its ART are gone through
  // again and not just the last.
  AddTrigger(parHis, "RE_PARHIS_AI", ibtaInsert,
             {QStringLiteral("BEGIN"), QStringLiteral("  EXECUTE PROCEDURE RE_SET_PARHISBIS(NEW.ART);"),
              QStringLiteral("END")});
  // The procedure itself updates BIS in this table and so fires this trigger again. The comparison
  // of VON ends that recursion, because those updates leave VON as it is. A change of INTWERT
  // alone also needs no new periods.
  AddTrigger(parHis, "RE_PARHIS_AU", ibtaUpdate,
             {QStringLiteral("BEGIN"), QStringLiteral("  IF (OLD.VON<>NEW.VON) THEN"),
              QStringLiteral("    EXECUTE PROCEDURE RE_SET_PARHISBIS(NEW.ART);"), QStringLiteral("END")});

  // The names must match those in the trigger bodies above, where they are only text.
  Def.StoredProcedure().Add(QStringLiteral("RE_SET_PARHISBIS"))->Text = SetParHisBisText;
  // Called with ART, value and start date; its inserts and changes of VON reach RE_SET_PARHISBIS
  // through the triggers.
  Def.StoredProcedure().Add(QStringLiteral("RE_SET_PARHIS_INT"))->Text = SetParHisIntText;
}

} // namespace quendrel::app_data
