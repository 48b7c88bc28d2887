#pragma once

// The start road's care of an embedded database before anything opens it: its lock
// (base/db/FbDatabaseLock.h) and, after a run that did not end cleanly, the check of the database.
// A process killed while the embedded engine writes can leave pages the engine no longer finds
// ("Data page N is not in PP"); such damage grows with later writes, so the next start validates
// the database through the service manager. Warnings (orphan pages, counts of the page inventory)
// are no damage: they go to the log book. Errors are mended after a copy of the file was kept
// beside it, and the user is told; a database that stays damaged is not opened, and the box offers
// the program's restore window instead.

#include "app/data/database/dm_Datenbank.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quendrel::app_data {

// For the embedded main database of d (its config file is loaded): takes the database's lock
// into d. A database that another running process of the program holds is refused with the
// German message; while a check is due (FbDatabaseLock::CheckDue) the database is checked with
// DatenbankPruefen, and the check stays due until it passed. False when the start must stop (the
// reason has been shown).
bool EingebetteteDatenbankVorbereiten(TDatenbank& d);

// What the check found and did.
struct TPruefErgebnis {
  bool oeffnen = false; // the database may be opened
  int fehler = 0;       // errors found by the first validation
  int warnungen = 0;    // warnings found by the first validation
  QString kopie;        // the copy kept of a damaged database; empty when none was needed
  QStringList protokoll; // the engine's summary lines, for the log book
};

// Checks the database aDatenbank (a local file; service parameters "user_name=", "password=")
// with the progress run "Datenbank wird geprüft" (a running bar; the services run on a worker
// thread while the progress and the window events go on). The validation itself mends some faults,
// so the file is first copied (PrivateKopie, "vor_Reparatur", to the first of KopieOrte that takes
// it), under the same run, begun before the copy's first byte and counting its parts; a cancel of
// the progress during the copy removes the copy's part and ends the program at once with exit code
// 1 (the check stays due). Without the copy nothing is checked and the database is not opened
// (error box DatenbankKopieFehltText). No
// errors: a copy made now goes and nothing is shown (warnings only go to the protocol). Errors:
// they are mended and the database validated again: none left, information box
// DatenbankRepariertText; errors left, the question DatenbankDefektText, and on "Ja" the restore
// aWiederherstellung (the database may be opened when it restored). A database the engine cannot
// open at all gets the question DatenbankUnlesbarText the same way. A cancel of the progress
// during a validation ends the program at once with exit code 1 (the check stays due); during the
// mend it waits for the mend's end. Any other failing service throws its EFbError.
// aKopie: the copy an earlier run of this check noted, used instead of a new one while it exists
// (and kept); when it is missing, its part (".teil") left by a kill goes. aKopieVermerken is told
// the name of a new copy before it is written.
TPruefErgebnis DatenbankPruefen(const QString& aDatenbank, const QStringList& aServiceParameter,
                                const TWiederherstellung& aWiederherstellung = {}, const QString& aKopie = {},
                                const std::function<void(const QString&)>& aKopieVermerken = {});

// Where the check's copy of aDatenbank may go, in order: beside it, then the folder
// "Datenbankkopien" of the user's data folder (for a database in a folder the user may not write).
QStringList KopieOrte(const QString& aDatenbank);

// True for an engine error that says the database file is damaged or no database at all.
bool DatenbankUnlesbar(const std::exception& e);
// The error question aText (Ja/Nein, "Nein" the default); "Ja" runs aWiederherstellung. True when
// that restored the database.
bool WiederherstellenAnbieten(const QString& aText, const TWiederherstellung& aWiederherstellung);

QString DatenbankRepariertText(const QString& aDatenbank, int aFehler, const QString& aKopie);
QString DatenbankDefektText(const QString& aDatenbank, int aFehler, const QString& aKopie);
// aKopie: the check's copy, empty when there is none.
QString DatenbankUnlesbarText(const QString& aDatenbank, const QString& aMeldung, const QString& aKopie);
QString DatenbankKopieFehltText(const QString& aDatenbank, const QString& aGrund);
// The log-book entry of a check that found anything or kept a copy.
QString DatenbankPruefungLogbuchText(const TPruefErgebnis& aErgebnis);

} // namespace quendrel::app_data
