#include "app/data/artikel/ArtikelRegeln.h"

#include "app/data/database/dm_Datenbank.h"

#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"

namespace quendrel::app_data {

using base::TField;

namespace {

const QString cTabelle = QStringLiteral("RE_ARTIKEL");

QString F(const char* name) { return QString::fromLatin1(name); }

} // namespace

void ArtikelEinrichten(base::FbDataSet& dt) {
  dt.SelectSQL = QStringLiteral(
      "SELECT ID, ARTNR, KURZ, TEXT, EKP, RABATTGRUPPE, PKZ, ERFASSTAM, ERFASSTVON, KENNUNG, EINHEIT, STATUS"
      " FROM RE_ARTIKEL WHERE ID=:ID");
  dt.InsertSQL = QStringLiteral(
      "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, EKP, RABATTGRUPPE, PKZ, ERFASSTAM, ERFASSTVON, KENNUNG,"
      " EINHEIT, STATUS) VALUES (:ID, :ARTNR, :KURZ, :TEXT, :EKP, :RABATTGRUPPE, :PKZ, :ERFASSTAM, :ERFASSTVON,"
      " :KENNUNG, :EINHEIT, :STATUS)");
  dt.UpdateSQL = QStringLiteral(
      "UPDATE RE_ARTIKEL SET ID=:ID, ARTNR=:ARTNR, KURZ=:KURZ, TEXT=:TEXT, EKP=:EKP, RABATTGRUPPE=:RABATTGRUPPE,"
      " PKZ=:PKZ, ERFASSTAM=:ERFASSTAM, ERFASSTVON=:ERFASSTVON, KENNUNG=:KENNUNG, EINHEIT=:EINHEIT,"
      " STATUS=:STATUS WHERE ID=:OLD_ID");
  dt.DeleteSQL = QStringLiteral("DELETE FROM RE_ARTIKEL WHERE ID=:OLD_ID");
  dt.EmptyStrToNull = true;
}

TArtikel::TArtikel(base::FbDataSet& aDt, base::FbQuery& aQu, QObject* parent) : QObject(parent), dt(aDt), qu(aQu) {
  connect(&dt, &base::TDataSet::beforePost, this, [this] { dtBeforePost(); });
}

void TArtikel::Neu() {
  dt.Append();
  dt.FieldByName(F("KENNUNG"))->SetAsInteger(1);
  dt.FieldByName(F("STATUS"))->SetAsInteger(0);
}

void TArtikel::Kopieren() {
  base::TObjektListe werte;
  base::DataSetToStringList(&dt, &werte, true);
  dt.Append();
  base::StringListToDataSet(&dt, &werte);
  dt.FieldByName(F("ID"))->Clear();
}

TPruefung TArtikel::Pruefen() {
  const TField* artNr = dt.FieldByName(F("ARTNR"));
  const TField* kurz = dt.FieldByName(F("KURZ"));
  const TField* id = dt.FieldByName(F("ID"));
  const std::int64_t eigeneID = id->IsNull() ? 0 : id->AsLargeInt();

  base::FbReadScope lesen(*qu.Transaction());
  if (artNr->AsString().isEmpty())
    return TPruefung::FeldLeer(F("ARTNR"), QStringLiteral("Artikelnummer"));
  if (base::isDoppelt(qu, cTabelle, F("ID"), eigeneID, F("ARTNR"), artNr->AsString()))
    return TPruefung::Fehler(F("ARTNR"), QStringLiteral("Es existiert bereits eine Artikelnummer\rmit der Bezeichnung ") +
                                             artNr->AsString());
  if (kurz->AsString().isEmpty())
    return TPruefung::FeldLeer(F("KURZ"), QStringLiteral("Kurbezeichnung"));
  if (base::isDoppelt(qu, cTabelle, F("ID"), eigeneID, F("KURZ"), kurz->AsString()))
    return TPruefung::Fehler(F("KURZ"), QStringLiteral("Es existiert bereits ein Artikel \rmit der Bezeichnung ") +
                                            kurz->AsString());
  return TPruefung::Bestanden();
}

void TArtikel::Speichern() { base::DataSetPost(dt); }

void TArtikel::dtBeforePost() {
  TField* id = dt.FieldByName(F("ID"));
  if (id->IsNull() || id->AsInteger() == 0)
    id->SetAsInteger(Datenbank().NeueNummer(cTabelle));
  dt.FieldByName(F("ERFASSTAM"))->SetAsDateTime(base::HeuteUhrzeit());
  TField* von = dt.FieldByName(F("ERFASSTVON"));
  if (Datenbank().Bearbeiter_ID() != 0)
    von->SetAsInteger(Datenbank().Bearbeiter_ID());
  else
    von->Clear();
}

} // namespace quendrel::app_data
