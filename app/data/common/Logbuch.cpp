/*
 * Writes a log-book entry either as a new row or over an existing one. A non-zero aArt_ID first
 * triggers a lookup; its result decides between INSERT and UPDATE, and both statements then share
 * the parameter assignments that follow.
 */
#include "app/data/common/Logbuch.h"

#include "app/data/database/dm_Datenbank.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"

namespace quendrel::app_data {

using namespace quendrel::base;

int LogbuchSchreiben(FbQuery& aQu, TDateTime aDatumZeit, TLogBuchModus aLogBuchmodus, const QString& aMeldung,
                     int aArt_ID, const QStringList* aSL, const TLogbuchVerfasser& aVerfasser) {
  const QString meldung = ZeichenLinks(aMeldung, 255);
  FbTransactionScope scope(QuTransaktion(aQu));
  // Used by both the lookup and the UPDATE, so they select the same rows. With aArt_ID 7, rows
  // holding 7 or null match, and the UPDATE writes 7 into the null ones.
  const QString bedingung = QStringLiteral("KATEGORIE=:KATEGORIE AND (ART_ID=:ART_ID OR ART_ID IS NULL)");
  int id = 0;
  if (aArt_ID != 0)
    id = int(QuGetInteger(aQu, QStringLiteral("SELECT ID FROM RE_LOGBUCH WHERE ") + bedingung,
                          {{"KATEGORIE", int(aLogBuchmodus)}, {"ART_ID", aArt_ID}}));
  // Reached with 0 either because aArt_ID is 0, which skips the lookup, or because the lookup
  // found no row.
  if (id == 0) {
    QuSetSQL(aQu, QStringLiteral("INSERT INTO RE_LOGBUCH ( ID, KATEGORIE, HOSTNAME, USERNAME, ZEITPUNKT, MELDUNG, "
                                 "ART_ID, BEARBEITER_ID, BEM ) VALUES  (:ID,:KATEGORIE,:HOSTNAME,:USERNAME,:ZEITPUNKT,"
                                 ":MELDUNG,:ART_ID,:BEARBEITER_ID,:BEM )"));
    id = Datenbank().NeueNummer(QStringLiteral("RE_LOGBUCH"));
    SetParamInt(aQu, QStringLiteral("ID"), id);
  } else {
    QuSetSQL(aQu, QStringLiteral("UPDATE RE_LOGBUCH SET HOSTNAME=:HOSTNAME, USERNAME=:USERNAME, ZEITPUNKT=:ZEITPUNKT, "
                                 "MELDUNG=:MELDUNG, ART_ID=:ART_ID, BEM=:BEM, BEARBEITER_ID=:BEARBEITER_ID WHERE ") +
                      bedingung);
  }
  SetParamInt(aQu, QStringLiteral("KATEGORIE"), int(aLogBuchmodus));
  // Both columns hold 60 characters; longer host or user names are cut rather than refused.
  SetParamString(aQu, QStringLiteral("HOSTNAME"), ZeichenLinks(aVerfasser.rechner, 60));
  SetParamString(aQu, QStringLiteral("USERNAME"), ZeichenLinks(aVerfasser.benutzer, 60));
  SetParamDatum(aQu, QStringLiteral("ZEITPUNKT"), aDatumZeit);
  SetParamString(aQu, QStringLiteral("MELDUNG"), meldung);
  SetParamInt(aQu, QStringLiteral("ART_ID"), aArt_ID);
  // The entries "a" and "b" become "a\r\nb\r\n"; an empty list gives an empty text, not null.
  if (aSL) {
    QString bem;
    for (const QString& zeile : *aSL)
      bem += zeile + QStringLiteral("\r\n");
    aQu.ParamByName(QStringLiteral("BEM")).SetString(bem);
  } else {
    // On an update this also clears the remark left by the earlier entry.
    aQu.ParamByName(QStringLiteral("BEM")).SetNull();
  }
  SetParamInt(aQu, QStringLiteral("BEARBEITER_ID"), Datenbank().Bearbeiter_ID());
  QuExecParams(aQu);
  // Reached only when the statement succeeded; an exception before it skips Leave.
  scope.Leave();
  return id;
}

} // namespace quendrel::app_data
