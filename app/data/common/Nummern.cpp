#include "app/data/common/Nummern.h"

#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"
#include "base/text/ql7_str.h"

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

const QString cModul = QStringLiteral("dm_OT");
constexpr int cMaxNummer = 9999;

QString nummerText(const QString& praefix, int nummer) {
  if (nummer > cMaxNummer)
    InternerFehler(cModul,
                   QStringLiteral("Die Nummer kann nicht mehr automatisch vergeben werden, da sie größer als 9999 ist."));
  return praefix + QStringLiteral("%1").arg(nummer, 4, 10, QLatin1Char('0'));
}

// One above the counter after the last separator of the highest stored number in `spalte` of
// `tabelle` that starts with `praefix` (taken literally) followed by four digits. A number typed
// by hand with other characters there ("R-2026-Test") sorts above every counter as text; taken
// as the highest it would count from 0001 again and propose an existing number every time.
// The prefix is compared without case, both sides upper-cased by the server, as the save checks
// a number for uniqueness: "r-2021-0002" stored makes "R-2021-0002" taken.
int naechsterZaehler(FbQuery& qu, const QString& tabelle, const QString& spalte, const QString& praefix, QChar trenner) {
  FbReadScope lesen(QuTransaktion(qu));
  const QString x = QStringLiteral("X.") + SQLName(spalte);
  QuExec(qu,
         QStringLiteral("SELECT MAX(UPPER(") + x + QStringLiteral(")) FROM ") + SQLName(tabelle) +
             QStringLiteral(" X WHERE UPPER(") + x +
             QStringLiteral(") LIKE UPPER(CAST(:MUSTER AS VARCHAR(8191))) ESCAPE \"\\\" AND RIGHT(") + x +
             QStringLiteral(", 4) SIMILAR TO \"[0-9]{4}\""),
         {{"MUSTER", SQLLikeEscape(praefix) + QStringLiteral("____")}});
  const QString hoechste = (qu.Eof() || qu.Field(0).IsNull()) ? QString() : qu.Field(0).AsString();
  qu.Close();
  return DezimalzahlDef(NachLetztemTrenner(hoechste, QString(trenner)), 0) + 1;
}

} // namespace

QString NeueARNummer(FbQuery& qu, const QString& aVorsilbe, TARNummernModus aModus, QChar aTrenner) {
  const TDateTime heute = Systemdatum();
  QString praefix = aVorsilbe + aTrenner;
  if (aModus == arn_X_JJJJ_0001 || aModus == arn_X_JJJJ_MM_0001)
    praefix += QStringLiteral("%1").arg(Jahr(heute), 4, 10, QLatin1Char('0')) + aTrenner;
  if (aModus == arn_X_JJJJ_MM_0001)
    praefix += QStringLiteral("%1").arg(Monat(heute), 2, 10, QLatin1Char('0')) + aTrenner;
  const int nummer = naechsterZaehler(qu, QStringLiteral("RE_RECHNUNG"), QStringLiteral("RECHNR"), praefix, aTrenner);
  return nummerText(praefix, nummer);
}

QString NeueAngebotsNummer(FbQuery& qu) {
  return NeueARNummer(qu, QStringLiteral("A"), dmFast().ANummernModus(), QLatin1Char('-'));
}

QString NeueRechnungsNummer(FbQuery& qu) {
  return NeueARNummer(qu, QStringLiteral("R"), dmFast().RNummernModus(), QLatin1Char('-'));
}

QString NeueKundenNummer(FbQuery& qu) {
  const QString praefix = QStringLiteral("K-");
  const int nummer = naechsterZaehler(qu, QStringLiteral("RE_ADRESSEN"), QStringLiteral("ADRNR"), praefix, QLatin1Char('-'));
  return nummerText(praefix, nummer);
}

} // namespace quendrel::app_data
