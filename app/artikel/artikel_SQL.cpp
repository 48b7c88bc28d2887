/*
 * Builds the SQL for the article list and the article search dialog as plain values, without
 * touching the database. ArtikelListeSQL makes a complete statement from a filter, while the
 * ArtikelSuche...Where functions make a condition that ArtikelSucheSQL wraps into one. Anwenden
 * then hands text and parameters to a dataset, which the caller opens.
 */
#include "app/artikel/artikel_SQL.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/text/ql7_str.h"

#include <QStringList>

namespace quendrel::app {

void TArtikelAbfrage::Anwenden(base::FbDataSet& dt) const {
  dt.SelectSQL = SQL;
  // Drops what the previous statement left, such as V after the supplier filter was emptied.
  dt.ClearParams();
  for (const auto& [name, wert] : Params)
    dt.SetParam(name, wert);
}

TArtikelAbfrage ArtikelListeSQL(const TArtikelFilter& aFilter) {
  TArtikelAbfrage a;
  QStringList bedingungen;
  if (!aFilter.Suchstring.isEmpty()) {
    // One parameter serves up to three columns, so its value is added just once below.
    const QString p = base::FbSearchParam(QStringLiteral("S"), aFilter.Suchstring);
    QString s = QStringLiteral("ARTNR CONTAINING ") + p;
    if (aFilter.auchKurztext)
      s += QStringLiteral(" OR KURZ CONTAINING ") + p;
    if (aFilter.auchLangtext)
      s += QStringLiteral(" OR TEXT CONTAINING ") + p;
    // The brackets hold the ORs together: AND binds tighter, so without them a price or status
    // condition would apply to the last column alone.
    bedingungen << QLatin1Char('(') + s + QLatin1Char(')');
    a.Params.emplace_back(QStringLiteral("S"), aFilter.Suchstring);
  }
  if (aFilter.nurMitPreisen)
    bedingungen << QStringLiteral("EKP>0");
  if (aFilter.nurAktive)
    bedingungen << QStringLiteral("STATUS=0");
  if (!aFilter.Vorsilbe.isEmpty()) {
    // A supplier's prefix may be longer than an article number.
    bedingungen << QStringLiteral("ARTNR STARTING WITH ") + base::FbSearchParam(QStringLiteral("V"), aFilter.Vorsilbe);
    a.Params.emplace_back(QStringLiteral("V"), aFilter.Vorsilbe);
  }
  // Firebird sorts before it takes the first 100, so these are the lowest matching numbers, not
  // arbitrary rows.
  a.SQL = QStringLiteral("SELECT FIRST 100 *  FROM RE_ARTIKEL");
  if (!bedingungen.isEmpty())
    a.SQL += QStringLiteral(" WHERE ") + bedingungen.join(QStringLiteral(" AND "));
  a.SQL += QStringLiteral(" ORDER BY ARTNR");
  return a;
}

TArtikelAbfrage ArtikelSucheWhere(const QString& aText) {
  const QString s = base::TrimAll(aText);
  return {QStringLiteral(" WHERE (A.ARTNR CONTAINING %1 OR A.KURZ CONTAINING %1)")
              .arg(base::FbSearchParam(QStringLiteral("S"), s)),
          {{QStringLiteral("S"), s}}};
}

TArtikelAbfrage ArtikelSucheARTNRWhere(const QString& aText) {
  const QString s = base::TrimAll(aText);
  return {QStringLiteral(" WHERE A.ARTNR CONTAINING %1 AND (A.STATUS IS NULL OR A.STATUS=0)")
              .arg(base::FbSearchParam(QStringLiteral("S"), s)),
          {{QStringLiteral("S"), s}}};
}

TArtikelAbfrage ArtikelSucheIDWhere(int aID) {
  return {QStringLiteral(" WHERE A.ID =:ID"), {{QStringLiteral("ID"), aID}}};
}

TArtikelAbfrage ArtikelSucheSQL(bool aErsteHundert, const TArtikelAbfrage& aWhere) {
  // Copying aWhere carries its parameters over; its SQL must start with a blank and use the alias
  // A to fit the text built here.
  TArtikelAbfrage a = aWhere;
  a.SQL = QStringLiteral("SELECT ") + (aErsteHundert ? QStringLiteral("FIRST 100") : QString()) +
          QStringLiteral(" A.ID,A.ARTNR,A.KURZ,A.EKP,A.TEXT,A.EINHEIT,A.UPDATEAM,A.STATUS FROM RE_ARTIKEL A ") +
          aWhere.SQL + QStringLiteral(" ORDER BY A.ARTNR,A.KURZ");
  return a;
}

} // namespace quendrel::app
