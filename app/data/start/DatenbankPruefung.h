#pragma once

// The start road's care of an embedded database before anything opens it: its lock folder
// (base/db/FbLockFolder.h) and, after a run that did not end cleanly, the check of the database.
// A process killed while the embedded engine writes can leave pages the engine no longer finds
// ("Data page N is not in PP"); such damage grows with later writes, so the next start validates
// the database through the service manager, mends what the engine can mend and says so, and does
// not open a database that stays damaged.

#include "app/data/database/dm_Datenbank.h"

#include <QString>
#include <QStringList>

namespace quendrel::app_data {

// For the embedded main database of d (its config file is loaded): takes the database's lock
// folder into d. A database that another running process of the program holds is refused with
// the German message; while a check is due (FbLockFolder::CheckDue) the database is checked with
// DatenbankPruefen. False when the start must stop (the reason has been shown).
bool EingebetteteDatenbankVorbereiten(TDatenbank& d);

// Validates the database aDatenbank (a local file; service parameters "user_name=", "password=")
// with the progress (a running bar; the services run on a worker thread while the progress and
// the window events go on). Errors found are mended and the database validated again. True when
// it may be opened: no errors (nothing is shown), or none left after the repair (information box
// DatenbankRepariertText). Errors left: error box DatenbankDefektText, false. A failing service
// throws its EFbError.
bool DatenbankPruefen(const QString& aDatenbank, const QStringList& aServiceParameter);

QString DatenbankRepariertText(const QString& aDatenbank, int aFehler);
QString DatenbankDefektText(const QString& aDatenbank, int aFehler);

} // namespace quendrel::app_data
