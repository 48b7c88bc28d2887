/*
 * Answers requests for single fields of addresses and document heads out of one-row memory tables,
 * and runs the bulk reads and deletes. A lookup first makes sure its table holds the wanted row,
 * with laden copying it from the database, and then hands the table to dmGet_DT(), which turns the
 * field name into text. The loaders and m_qu share the one transaction m_tr. A row counts as
 * cached while its table is open, so forgetting a row means closing its table.
 */
#include "app/data/common/dm_Get.h"

#include "app/data/common/dm_Get_DT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/TextCase.h"
#include "base/db/FbConnection.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <memory>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

constexpr int cAdrArtEigene = 0;
constexpr int cAdrArtBearbeiter = 1;

const QString cCRLF = QStringLiteral("\r\n");

// Ends the "SQL-Anfrage" hour-glass however the operation is left.
struct SQLAnfrage {
  SQLAnfrage() { SQLAnfrageEin(); }
  ~SQLAnfrage() { SanduhrAus(); }
  SQLAnfrage(const SQLAnfrage&) = delete;
  SQLAnfrage& operator=(const SQLAnfrage&) = delete;
};

QString feldText(TDataSet& ds, const QString& feld) {
  bool gefunden = false;
  return FeldAsString(&ds, feld, gefunden);
}

// Built on first use, so a dialog can be installed whatever order the program's static objects
// start in. The one function serves every Tdmget.
TDruckAnschriftDialog& druckAnschriftDialog() {
  static TDruckAnschriftDialog dialog;
  return dialog;
}

} // namespace

void SetDruckAnschriftDialog(TDruckAnschriftDialog dialog) {
  druckAnschriftDialog() = std::move(dialog);
}

// m_tr is declared ahead of m_qu and the loaders because they take its address. The connection is
// only pointed to and must outlive the module.
Tdmget::Tdmget(FbConnection* db, QObject* parent)
    : QObject(parent), m_tr(db), m_qu(db, &m_tr), dt_Rechnung(this), dt_Stamm(this), dt_Kunde(this),
      dt_Bearbeiter(this), mt_Rechnung(this), mt_Stamm(this), mt_Kunde(this), mt_Bearbeiter(this) {
  for (FbDataSet* dt : {&dt_Rechnung, &dt_Stamm, &dt_Kunde, &dt_Bearbeiter}) {
    dt->SetConnection(db);
    dt->SetTransaction(&m_tr);
  }
}

Tdmget::~Tdmget() = default;

// ---------------------------------------------------------------------------------------------
// Row caches

void Tdmget::laden(FbDataSet& dt, TkqvMemTable& mt, const QString& sql,
                   const std::vector<std::pair<QString, QVariant>>& params) {
  // Closed before the read starts: if the query throws, the cache stays closed and the next lookup
  // loads again instead of showing the old row.
  mt.Close();
  mt.ClearFields();
  FbReadScope lesen(m_tr);
  dt.ClearParams();
  for (const auto& [name, wert] : params)
    dt.SetParam(name, wert);
  DataSetOpenSQL(dt, sql, true);
  for (int i = 0; i < dt.FieldCount(); ++i) {
    const TField* quelle = dt.Fields(i);
    mt.AddField(quelle->FieldName(), quelle->DataType(), quelle->Size());
  }
  mt.Open();
  // Copies at most one row, the one the loader stands on after opening. Without a row the table
  // still stays open, so an unknown ID counts as loaded and AdresseSicherstellen does not query it
  // again.
  if (!dt.IsEmpty()) {
    mt.Append();
    for (int i = 0; i < dt.FieldCount(); ++i)
      mt.Fields(i)->SetValue(dt.Fields(i)->Value());
    mt.Post();
    mt.First();
  }
  dt.Close();
}

// MIN over no documents is NULL, so an address without any still loads, with an empty KUNDESEIT.
// Both places of :ID take the one bound value.
void Tdmget::AdresseLaden(FbDataSet& dt, TkqvMemTable& mt, int aID) {
  laden(dt, mt,
        QStringLiteral("SELECT A.*,(SELECT MIN(R.DATUM) FROM RE_RECHNUNG R WHERE R.ADR_ID=:ID) AS KUNDESEIT "
                       "FROM RE_ADRESSEN A WHERE A.ID=:ID"),
        {{QStringLiteral("ID"), aID}});
}

void Tdmget::AdresseSicherstellen(FbDataSet& dt, TkqvMemTable& mt, int& geladeneID, int aID) {
  // Both tests are needed. When customer 17 was loaded and qlxRefresh then closed the table,
  // geladeneID is still 17, and only Active() forces the new read. The ID is noted after the load,
  // so a failed one is not taken for loaded.
  if (mt.Active() && geladeneID == aID)
    return;
  AdresseLaden(dt, mt, aID);
  geladeneID = aID;
}

void Tdmget::alleVergessen() {
  for (TkqvMemTable* mt : {&mt_Rechnung, &mt_Stamm, &mt_Kunde, &mt_Bearbeiter})
    mt->Close();
}

// ---------------------------------------------------------------------------------------------
// Field texts

QString Tdmget::StammFBN(const QString& Feld, bool aMitFehlerText, const QString& Variablenname) {
  // No ID is compared here: while the table is open its row is used, even if an own address with a
  // higher ID has been added since.
  if (!mt_Stamm.Active()) {
    FbReadScope lesen(m_tr);
    const int id = int(QuGetInteger(m_qu, QStringLiteral("SELECT MAX(ID) FROM RE_ADRESSEN A WHERE A.ART=:ART"),
                                    {{"ART", cAdrArtEigene}}));
    m_qu.Close();
    AdresseLaden(dt_Stamm, mt_Stamm, id);
  }
  return dmGet_DT().AdrFBN(mt_Stamm, Feld, aMitFehlerText, Variablenname);
}

QString Tdmget::StammKurz() {
  return StammFBN(QStringLiteral("KURZ"));
}

QString Tdmget::KundeFBN(int aKunde_ID, const QString& Feld, bool aMitFehlerText, const QString& Variablenname) {
  AdresseSicherstellen(dt_Kunde, mt_Kunde, m_kundeID, aKunde_ID);
  return dmGet_DT().AdrFBN(mt_Kunde, Feld, aMitFehlerText, Variablenname);
}

QString Tdmget::KundeKurz(int aKunde_ID) {
  return KundeFBN(aKunde_ID, QStringLiteral("KURZ"));
}

QString Tdmget::BearbeiterFBN(int aBearb_ID, const QString& Feld, bool aMitFehlerText, const QString& Variablenname) {
  AdresseSicherstellen(dt_Bearbeiter, mt_Bearbeiter, m_bearbeiterID, aBearb_ID);
  return dmGet_DT().AdrFBN(mt_Bearbeiter, Feld, aMitFehlerText, Variablenname);
}

QString Tdmget::BearbKurz(int aBearb_ID) {
  return BearbeiterFBN(aBearb_ID, QStringLiteral("KURZ"));
}

QString Tdmget::RechnungFBN(int aRech_ID, const QString& Feld, bool aMitFehlerText, const QString& Variablenname) {
  // No cache check, unlike the addresses: each field asked for costs one read and shows the stored
  // state.
  laden(dt_Rechnung, mt_Rechnung, QStringLiteral("SELECT * FROM RE_RECHNUNG WHERE ID=:ID"),
        {{QStringLiteral("ID"), aRech_ID}});

  // The normalised name serves these two comparisons alone; dmGet_DT() gets Feld as passed and
  // compares it exactly.
  const QString name = TrimGross(Feld);
  if (name == QLatin1String("EMAIL_SUBJECT") || name == QLatin1String("EMAIL_BODYTEXT")) {
    // Read the head's values first: the customer and own firm below use other caches, but the
    // texts are built from this head.
    const int art = mt_Rechnung.IsEmpty() ? 0 : mt_Rechnung.FieldByName(QStringLiteral("ART"))->AsInteger();
    const int adrID = mt_Rechnung.IsEmpty() ? 0 : mt_Rechnung.FieldByName(QStringLiteral("ADR_ID"))->AsInteger();
    const QString rechNr = feldText(mt_Rechnung, QStringLiteral("RECHNR"));
    const QString kurz = feldText(mt_Rechnung, QStringLiteral("KURZ"));
    if (name == QLatin1String("EMAIL_SUBJECT"))
      return StammKurz() + QLatin1Char(' ') + TdmFast::RechnungArtBez(art) + QLatin1Char(' ') + rechNr +
             QLatin1Char(' ') + kurz;
    return KundeFBN(adrID, QStringLiteral("ANREDE")) + QLatin1Char(',') + cCRLF + cCRLF +
           QStringLiteral("im Anhang erhalten Sie ") + TdmFast::RechnungArtBezDerDieDas(art) + QLatin1Char(' ') +
           rechNr + QLatin1Char(' ') + kurz + cCRLF + cCRLF + QStringLiteral("Mit freundlichen Grüßen") + cCRLF +
           cCRLF + StammFBN(QStringLiteral("UNTERSCHRIFT1")) + cCRLF + StammFBN(QStringLiteral("UNTERSCHRIFT2"));
  }
  return dmGet_DT().RechnungFBN(mt_Rechnung, Feld, aMitFehlerText, Variablenname);
}

bool Tdmget::DruckAnschrift(int aAdr_ID) {
  if (aAdr_ID == 0)
    return false;
  TDruckAnschriftZeilen a;
  a.AN1 = KundeFBN(aAdr_ID, QStringLiteral("AN1"));
  a.AN2 = KundeFBN(aAdr_ID, QStringLiteral("AN2"));
  a.AN3 = KundeFBN(aAdr_ID, QStringLiteral("AN3"));
  a.STR = KundeFBN(aAdr_ID, QStringLiteral("STR"));
  a.PLZ = KundeFBN(aAdr_ID, QStringLiteral("PLZ"));
  a.ORT = KundeFBN(aAdr_ID, QStringLiteral("ORT"));
  const TDruckAnschriftDialog& dialog = druckAnschriftDialog();
  return dialog ? dialog(a) : false;
}

// ---------------------------------------------------------------------------------------------
// Customers into a key combo

void Tdmget::RechnungsKundenToKeyComboboxA(IKeyComboBox& cb) {
  RechnungsKundenToKeyComboboxX(cb, QStringLiteral("Alle Kunden"));
}

void Tdmget::RechnungsKundenToKeyComboboxX(IKeyComboBox& cb, const QString& aErsterEintrag) {
  // Taken before Clear() drops the selection. A key that is no number counts as 0, meaning no
  // customer was chosen.
  const int bisher = GanzzahlDef(TrimAll(cb.AktuellerKey()), 0);

  // Read the customers before touching the box, so a failing read leaves it as it was.
  std::vector<std::pair<QString, QString>> kunden;
  {
    FbReadScope lesen(m_tr);
    // The LEFT JOIN keeps customers whose address row is missing, and GROUP BY folds many
    // documents of one customer into one entry.
    QuExec(m_qu, QStringLiteral("SELECT R.ADR_ID,A.KURZ FROM RE_RECHNUNG R LEFT JOIN RE_ADRESSEN A ON A.ID=R.ADR_ID "
                                "GROUP BY R.ADR_ID,A.KURZ ORDER BY A.KURZ,R.ADR_ID"));
    while (!m_qu.Eof()) {
      kunden.emplace_back(QString::number(m_qu.Field(0).AsInt64()), m_qu.Field(1).AsString());
      m_qu.Next();
    }
    m_qu.Close();
  }

  cb.Clear();
  cb.AddKey(QStringLiteral("0"), aErsterEintrag);
  for (const auto& [key, text] : kunden)
    cb.AddKey(key, text);
  // If customer 17 was chosen and has no documents left, the key is not found and the choice falls
  // back to the first entry, key 0.
  if (bisher != 0 && cb.KeyOhneOnChange(QString::number(bisher)))
    return;
  cb.FirstKeyOhneOnChange();
}

// ---------------------------------------------------------------------------------------------
// Bulk operations

bool Tdmget::LoescheUnbenutzteArtikel() {
  SQLAnfrage sanduhr;
  {
    FbTransactionScope scope(m_tr);
    // NOT EXISTS also works when a position has a NULL ARTIKEL_ID; NOT IN would then delete
    // nothing.
    QuExec(m_qu, QStringLiteral("DELETE FROM RE_ARTIKEL A  WHERE NOT EXISTS(SELECT * FROM RE_REX X WHERE "
                                "X.ARTIKEL_ID=A.ID)"));
    scope.Commit();
  }
  return true;
}

bool Tdmget::ZapZap() {
  bool ok = false;
  try {
    SQLAnfrage sanduhr;
    FbTransactionScope scope(m_tr);
    // Positions go with their heads through the cascading foreign key.
    QuExec(m_qu, QStringLiteral("DELETE FROM RE_RECHNUNG"));
    // Heads and positions are gone by now, so no document refers to the articles and addresses
    // deleted next.
    QuExec(m_qu, QStringLiteral("DELETE FROM RE_ARTIKEL"));
    QuExec(m_qu, QStringLiteral("DELETE FROM RE_ADRESSEN WHERE ART NOT IN (:EIGENE,:BEARBEITER)"),
           {{"EIGENE", cAdrArtEigene}, {"BEARBEITER", cAdrArtBearbeiter}});
    scope.Commit();
    // Set after the commit, so a commit that fails also reports false.
    ok = true;
  } catch (const std::exception& e) {
    // The scope has rolled everything back (emptying is all or nothing); the hour-glass is off
    // before the box appears.
    DBFehlerMeldung(e, QString());
  }
  // The deleted customers and documents must not be answered from the caches.
  alleVergessen();
  return ok;
}

// ---------------------------------------------------------------------------------------------

void Tdmget::qlxRefresh() {
  // The document head is left out because RechnungFBN reads it anew anyway.
  mt_Stamm.Close();
  mt_Kunde.Close();
  mt_Bearbeiter.Close();
}

void Tdmget::qlxTrennen() {
  if (m_tr.InTransaction())
    m_tr.Rollback();
  // The rows belong to the database being left.
  alleVergessen();
}

Tdmget& dmget() {
  return Modul<Tdmget>([] { return std::make_unique<Tdmget>(&Datenbank().db()); });
}

void Resetdmget() {
  ModulFreigeben<Tdmget>();
}

} // namespace quendrel::app_data
