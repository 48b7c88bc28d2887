#pragma once

// The log book (RE_LOGBUCH): program updates, structure changes, template imports, installation.

#include "app/data/database/re_const.h"
#include "base/core/DateTime.h"

#include <QString>
#include <QStringList>

namespace quendrel::base {
class FbQuery;
}

namespace quendrel::app_data {

// Computer and user a log-book row names.
struct TLogbuchVerfasser {
  QString rechner;
  QString benutzer;
};

// Writes one row in a scope on the query's transaction and leaves the commit to the caller.
// aArt_ID 0 always adds a row; any other value overwrites the rows of that category with that
// ART_ID or none (one row per category and ART_ID). The message is cut to 255 characters, computer
// and user to 60; aSL, when given, becomes the remark, one line each. Returns the row's ID.
int LogbuchSchreiben(base::FbQuery& aQu, base::TDateTime aDatumZeit, TLogBuchModus aLogBuchmodus,
                     const QString& aMeldung, int aArt_ID, const QStringList* aSL, const TLogbuchVerfasser& aVerfasser);

} // namespace quendrel::app_data
