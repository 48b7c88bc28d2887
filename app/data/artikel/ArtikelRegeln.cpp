/*
 * Edits one row of RE_ARTIKEL through a data set, and looks up or deletes articles through a plain
 * query. On the editing path ArtikelEinrichten supplies the SQL, Neu or Kopieren appends a row,
 * Pruefen checks it and Speichern posts it, with ID and stamps filled in by a handler on
 * beforePost. The static methods need no TArtikel and open their own scope on the transaction of
 * the query they are given. LoeschenVerboten and Loeschen share one usage count, so the question
 * to the user and the delete itself follow the same rule.
 */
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

// The reason of LoeschenVerboten, read in the running transaction; empty when unused.
QString VerwendungsGrund(base::FbQuery& qu, int aID, const QString& aArtNr, const QString& aKurz) {
  // Counts rows of RE_REX that point to the article. With 3 of them the text reads "wird bereits 3
  // mal in Rechnungen/Angeboten benutzt"; with 0 the result is empty, which callers take as
  // permission to delete.
  const std::int64_t n =
      base::QuGetInteger(qu, QStringLiteral("SELECT COUNT(*) FROM RE_REX X WHERE X.ARTIKEL_ID=:ID"), {{"ID", aID}});
  // Closed before either return, so that Loeschen can run its DELETE on the same query.
  qu.Close();
  if (n <= 0)
    return QString();
  const QString cr = QStringLiteral("\r");
  return QStringLiteral("Der Artikel") + cr + aArtNr + cr + aKurz + cr + QStringLiteral("wird bereits ") +
         QString::number(n) + QStringLiteral(" mal in Rechnungen/Angeboten benutzt.") + cr +
         QStringLiteral("Deshalb darf der Artikel nicht gelöscht werden.");
}

} // namespace

void ArtikelEinrichten(base::FbDataSet& dt) {
  dt.SelectSQL = QStringLiteral(
      "SELECT ID, ARTNR, KURZ, TEXT, EKP, RABATTGRUPPE, PKZ, ERFASSTAM, ERFASSTVON, KENNUNG, EINHEIT, STATUS"
      " FROM RE_ARTIKEL WHERE ID=:ID");
  dt.InsertSQL = QStringLiteral(
      "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, EKP, RABATTGRUPPE, PKZ, ERFASSTAM, ERFASSTVON, KENNUNG,"
      " EINHEIT, STATUS) VALUES (:ID, :ARTNR, :KURZ, :TEXT, :EKP, :RABATTGRUPPE, :PKZ, :ERFASSTAM, :ERFASSTVON,"
      " :KENNUNG, :EINHEIT, :STATUS)");
  // ID is written as well, so the row is found by :OLD_ID and not by the new value :ID.
  dt.UpdateSQL = QStringLiteral(
      "UPDATE RE_ARTIKEL SET ID=:ID, ARTNR=:ARTNR, KURZ=:KURZ, TEXT=:TEXT, EKP=:EKP, RABATTGRUPPE=:RABATTGRUPPE,"
      " PKZ=:PKZ, ERFASSTAM=:ERFASSTAM, ERFASSTVON=:ERFASSTVON, KENNUNG=:KENNUNG, EINHEIT=:EINHEIT,"
      " STATUS=:STATUS WHERE ID=:OLD_ID");
  dt.DeleteSQL = QStringLiteral("DELETE FROM RE_ARTIKEL WHERE ID=:OLD_ID");
  dt.EmptyStrToNull = true;
}

TArtikel::TArtikel(base::FbDataSet& aDt, base::FbQuery& aQu, QObject* parent) : QObject(parent), dt(aDt), qu(aQu) {
  // Tied to dt itself, so a post that does not come through Speichern is stamped too. dt has to
  // outlive this object.
  connect(&dt, &base::TDataSet::beforePost, this, [this] { dtBeforePost(); });
}

void TArtikel::Neu() {
  dt.Append();
  dt.FieldByName(F("KENNUNG"))->SetAsInteger(1);
  dt.FieldByName(F("STATUS"))->SetAsInteger(0);
}

void TArtikel::Kopieren() {
  // The values are collected before Append, because afterwards the new empty row is the current
  // one.
  base::TObjektListe werte;
  base::DataSetToStringList(&dt, &werte, true);
  dt.Append();
  base::StringListToDataSet(&dt, &werte);
  // An empty ID makes dtBeforePost draw a new number; a copied one would be kept.
  dt.FieldByName(F("ID"))->Clear();
}

TPruefung TArtikel::Pruefen() {
  const TField* artNr = dt.FieldByName(F("ARTNR"));
  const TField* kurz = dt.FieldByName(F("KURZ"));
  const TField* id = dt.FieldByName(F("ID"));
  // A row not yet saved has no ID and is checked as 0; a saved one passes its own ID so that it is
  // not taken for its own duplicate.
  const std::int64_t eigeneID = id->IsNull() ? 0 : id->AsLargeInt();

  base::FbReadScope lesen(base::QuTransaktion(qu));
  // Each empty test comes before its duplicate test, so isDoppelt is not called with an empty
  // text.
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

QString TArtikel::LoeschenVerboten(base::FbQuery& aQu, int aID, const QString& aArtNr, const QString& aKurz) {
  // This answer holds only for the moment of reading, which is why Loeschen counts again instead
  // of relying on it.
  base::FbReadScope lesen(base::QuTransaktion(aQu));
  return VerwendungsGrund(aQu, aID, aArtNr, aKurz);
}

int TArtikel::AktivMitNummer(base::FbQuery& aQu, const QString& aArtNr) {
  base::FbReadScope lesen(base::QuTransaktion(aQu));
  // The search text is bound; its cast holds the whole text (FbSearchParam).
  const std::int64_t id = base::QuGetInteger(aQu,
                                             QStringLiteral("SELECT FIRST 1 A.ID FROM RE_ARTIKEL A"
                                                            " WHERE UPPER(TRIM(A.ARTNR))=UPPER(%1)"
                                                            " AND (A.STATUS IS NULL OR A.STATUS=0) ORDER BY A.ARTNR")
                                                 .arg(base::FbSearchParam(QStringLiteral("S"), aArtNr)),
                                             {{"S", aArtNr}});
  aQu.Close();
  return int(id);
}

QString TArtikel::Loeschen(base::FbQuery& aQu, int aID, const QString& aArtNr, const QString& aKurz) {
  // Spans the count and the DELETE, so both run in one transaction. An exception in either leaves
  // the function before Commit.
  base::FbTransactionScope scope(base::QuTransaktion(aQu));
  const QString grund = VerwendungsGrund(aQu, aID, aArtNr, aKurz);
  if (grund.isEmpty()) {
    base::QuExec(aQu, QStringLiteral("DELETE FROM RE_ARTIKEL WHERE ID=:ID"), {{"ID", aID}});
    aQu.Close();
  }
  // Also when nothing was written: a nested scope left unfinished would mark the caller's
  // transaction failed.
  scope.Commit();
  return grund;
}

void TArtikel::dtBeforePost() {
  TField* id = dt.FieldByName(F("ID"));
  // Both NULL and 0 mean that the row has no number yet; any other ID stays as it is.
  if (id->IsNull() || id->AsInteger() == 0)
    id->SetAsInteger(Datenbank().NeueNummer(cTabelle));
  dt.FieldByName(F("ERFASSTAM"))->SetAsDateTime(base::HeuteUhrzeit());
  TField* von = dt.FieldByName(F("ERFASSTVON"));
  // Operator 0 means nobody is logged on and is stored as NULL, not as a reference to an operator
  // 0.
  if (Datenbank().Bearbeiter_ID() != 0)
    von->SetAsInteger(Datenbank().Bearbeiter_ID());
  else
    von->Clear();
}

} // namespace quendrel::app_data
