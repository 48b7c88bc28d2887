#include "app/artikel/artikel_SQL.h"

#include "base/db/FbDataSet.h"
#include "base/text/ql7_str.h"

#include <QStringList>

namespace quendrel::app {

void TArtikelAbfrage::Anwenden(base::FbDataSet& dt) const {
  dt.SelectSQL = SQL;
  dt.ClearParams();
  for (const auto& [name, wert] : Params)
    dt.SetParam(name, wert);
}

TArtikelAbfrage ArtikelListeSQL(const TArtikelFilter& aFilter) {
  TArtikelAbfrage a;
  QStringList bedingungen;
  if (!aFilter.Suchstring.isEmpty()) {
    QString s = QStringLiteral("ARTNR CONTAINING :S");
    if (aFilter.auchKurztext)
      s += QStringLiteral(" OR KURZ CONTAINING :S");
    if (aFilter.auchLangtext)
      s += QStringLiteral(" OR TEXT CONTAINING :S");
    bedingungen << QLatin1Char('(') + s + QLatin1Char(')');
    a.Params.emplace_back(QStringLiteral("S"), aFilter.Suchstring);
  }
  if (aFilter.nurMitPreisen)
    bedingungen << QStringLiteral("EKP>0");
  if (aFilter.nurAktive)
    bedingungen << QStringLiteral("STATUS=0");
  if (!aFilter.Vorsilbe.isEmpty()) {
    bedingungen << QStringLiteral("ARTNR STARTING WITH :V");
    a.Params.emplace_back(QStringLiteral("V"), aFilter.Vorsilbe);
  }
  a.SQL = QStringLiteral("SELECT FIRST 100 *  FROM RE_ARTIKEL");
  if (!bedingungen.isEmpty())
    a.SQL += QStringLiteral(" WHERE ") + bedingungen.join(QStringLiteral(" AND "));
  a.SQL += QStringLiteral(" ORDER BY ARTNR");
  return a;
}

TArtikelAbfrage ArtikelSucheWhere(const QString& aText) {
  return {QStringLiteral(" WHERE (A.ARTNR CONTAINING :S OR A.KURZ CONTAINING :S)"),
          {{QStringLiteral("S"), base::TrimAll(aText)}}};
}

TArtikelAbfrage ArtikelSucheARTNRWhere(const QString& aText) {
  return {QStringLiteral(" WHERE A.ARTNR CONTAINING :S AND (A.STATUS IS NULL OR A.STATUS=0)"),
          {{QStringLiteral("S"), base::TrimAll(aText)}}};
}

TArtikelAbfrage ArtikelSucheIDWhere(int aID) {
  return {QStringLiteral(" WHERE A.ID =:ID"), {{QStringLiteral("ID"), aID}}};
}

TArtikelAbfrage ArtikelSucheSQL(bool aErsteHundert, const TArtikelAbfrage& aWhere) {
  TArtikelAbfrage a = aWhere;
  a.SQL = QStringLiteral("SELECT ") + (aErsteHundert ? QStringLiteral("FIRST 100") : QString()) +
          QStringLiteral(" A.ID,A.ARTNR,A.KURZ,A.EKP,A.TEXT,A.EINHEIT,A.UPDATEAM,A.STATUS FROM RE_ARTIKEL A ") +
          aWhere.SQL + QStringLiteral(" ORDER BY A.ARTNR,A.KURZ");
  return a;
}

} // namespace quendrel::app
