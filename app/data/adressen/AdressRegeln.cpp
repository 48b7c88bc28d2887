/*
 * Edits one row of RE_ADRESSEN through a data set whose statements are all built from one column
 * list. AdresseEinrichten has to fill the data set before it is opened; after that Neu or Kopieren
 * appends a row, Pruefen judges the current field values with a second query, and Speichern posts.
 * The ID and the stamps are not written by Speichern itself but by a handler on the data set's
 * beforePost signal. Pruefen and Speichern do not call each other, so the caller has to check
 * first and post only on a passed result.
 */
#include "app/data/adressen/AdressRegeln.h"

#include "app/data/database/dm_Datenbank.h"

#include "base/bank/Sepa.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/text/ql7_str.h"

#include <QStringList>

namespace quendrel::app_data {

using base::TField;

namespace {

const QString cTabelle = QStringLiteral("RE_ADRESSEN");

QString F(const char* name) { return QString::fromLatin1(name); }

// The columns the dialog reads and writes, in this order.
const QStringList& Spalten() {
  // Built once, on the first call. SELECT, INSERT and UPDATE all read this list, so a column added
  // here reaches the three statements together.
  static const QStringList spalten = [] {
    QStringList s = {"ID",  "ADRNR", "KURZ",  "ART",   "AN1",       "AN2",        "AN3",  "STR",
                     "PLZ", "ORT",   "EMAIL", "TEL",   "HANDY",     "FAX",        "BEM",  "ERFASSTAM",
                     "ERFASSTVON", "BIC", "IBAN", "MANDATSREFERENZ", "GLAEUBIGERID", "BANK"};
    // Width 2 with a leading zero: i = 1 gives FF_01, i = 10 gives FF_10.
    for (int i = 1; i <= 10; ++i)
      s << QStringLiteral("FF_%1").arg(i, 2, 10, QLatin1Char('0'));
    s << QStringList{"BANK2",         "IBAN2",         "BIC2",          "ANREDE",
                     "UNTERSCHRIFT1", "UNTERSCHRIFT2", "DATANORMLIEFERANT", "DATANORMVORSILBE",
                     "ISUNTERNEHMER", "DATANORMVERZEICHNIS"};
    return s;
  }();
  return spalten;
}

QString SelectSQL() {
  return QStringLiteral("SELECT ") + Spalten().join(QLatin1Char(',')) +
         QStringLiteral(" FROM RE_ADRESSEN WHERE ID=:ID");
}

QString InsertSQL() {
  QStringList werte;
  for (const QString& s : Spalten())
    werte << QLatin1Char(':') + s;
  return QStringLiteral("INSERT INTO RE_ADRESSEN (") + Spalten().join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
         werte.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString UpdateSQL() {
  QStringList zuweisungen;
  // ID is in the list too, so the update writes :ID and finds its row by the separate parameter
  // :OLD_ID.
  for (const QString& s : Spalten())
    zuweisungen << s + QStringLiteral("=:") + s;
  return QStringLiteral("UPDATE RE_ADRESSEN SET ") + zuweisungen.join(QLatin1Char(',')) +
         QStringLiteral(" WHERE ID=:OLD_ID");
}

} // namespace

void AdresseEinrichten(base::FbDataSet& dt) {
  dt.SelectSQL = SelectSQL();
  dt.InsertSQL = InsertSQL();
  dt.UpdateSQL = UpdateSQL();
  dt.DeleteSQL = QStringLiteral("DELETE FROM RE_ADRESSEN WHERE ID=:OLD_ID");
  dt.RefreshSQL = SelectSQL();
  dt.EmptyStrToNull = true;
}

TAdresse::TAdresse(base::FbDataSet& aDt, base::FbQuery& aQu, QObject* parent) : QObject(parent), dt(aDt), qu(aQu) {
  // The handler runs on any post of dt while this object lives. dt is held by reference and has to
  // outlive it.
  connect(&dt, &base::TDataSet::beforePost, this, [this] { dtBeforePost(); });
}

void TAdresse::Neu(int aArt) {
  dt.Append();
  dt.FieldByName(F("ART"))->SetAsInteger(aArt);
}

void TAdresse::Kopieren() {
  // The values have to be taken out before Close, which drops the open row. The set is then
  // reopened on ID 0, the value dtBeforePost treats as "no ID yet", and the copy is appended
  // there.
  base::TObjektListe quelle;
  base::DataSetToStringList(&dt, &quelle, true);
  dt.Close();
  dt.SetParam(F("ID"), 0);
  dt.Open();
  dt.Append();
  base::StringListToDataSet(&dt, &quelle);
  // Without this the copy could carry its source's ID, and dtBeforePost would draw no new one.
  dt.FieldByName(F("ID"))->Clear();
}

TPruefung TAdresse::Pruefen() {
  const int id = dt.FieldByName(F("ID"))->AsInteger();
  const QString adrnr = dt.FieldByName(F("ADRNR"))->AsString();
  const QString kurz = dt.FieldByName(F("KURZ"))->AsString();

  base::FbReadScope lesen(base::QuTransaktion(qu));
  if (base::isDoppeltNichtLeer(qu, cTabelle, F("ID"), id, F("ADRNR"), adrnr))
    return TPruefung::Fehler(F("ADRNR"),
                             QStringLiteral("Es existiert bereits eine Adressnummer\rmit der Bezeichnung ") + adrnr);
  if (adrnr.isEmpty())
    return TPruefung::FeldLeer(F("ADRNR"), QStringLiteral("Adressnummer"));
  if (kurz.isEmpty())
    return TPruefung::FeldLeer(F("KURZ"), QStringLiteral("Kurzname"));
  if (base::isDoppeltNichtLeer(qu, cTabelle, F("ID"), id, F("KURZ"), kurz))
    return TPruefung::Fehler(F("KURZ"), QStringLiteral("Es existiert bereits eine Adresse \rmit der Bezeichnung ") + kurz);
  for (const char* feld : {"IBAN", "BIC", "IBAN2", "BIC2"}) {
    const QString wert = dt.FieldByName(F(feld))->AsString();
    if (base::TrimAll(wert).isEmpty())
      continue;
    // The prefix test catches IBAN and IBAN2; BIC and BIC2 fall through to the BIC check. Fields
    // holding nothing but blanks were skipped above.
    if (QByteArray(feld).startsWith("IBAN")) {
      if (!base::isIbanGueltig(wert))
        return TPruefung::Fehler(F(feld), QStringLiteral("Die IBAN ist ungültig ") + wert);
    } else if (!base::isBicGueltig(wert)) {
      return TPruefung::Fehler(F(feld), QStringLiteral("Die BIC ist ungültig ") + wert);
    }
  }
  if (dt.FieldByName(F("ART"))->AsInteger() == 2 && dt.FieldByName(F("DATANORMVORSILBE"))->AsString().isEmpty())
    return TPruefung::FeldLeer(F("DATANORMVORSILBE"), QStringLiteral("Datanorm-Vorsilbe"));
  return TPruefung::Bestanden();
}

void TAdresse::Speichern(const QString& aVerzeichnis) {
  // Has to be set before the post: dtBeforePost takes no arguments and reads the folder from this
  // member.
  m_verzeichnis = aVerzeichnis;
  base::DataSetPost(dt);
}

void TAdresse::dtBeforePost() {
  TField* id = dt.FieldByName(F("ID"));
  // 0 covers a new row and a copy whose ID was cleared; an existing row keeps its ID.
  if (id->AsInteger() == 0)
    id->SetAsInteger(Datenbank().NeueNummer(cTabelle));
  dt.FieldByName(F("ERFASSTAM"))->SetAsDateTime(base::SystemdatumUhrzeit());
  dt.FieldByName(F("ERFASSTVON"))->SetAsInteger(Datenbank().Bearbeiter_ID());
  dt.FieldByName(F("DATANORMVERZEICHNIS"))->SetAsString(m_verzeichnis);
}

} // namespace quendrel::app_data
