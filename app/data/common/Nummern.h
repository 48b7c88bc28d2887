#pragma once

// The numbers the program proposes for offers, invoices and customers: one above the highest
// stored number of the same prefix (the kind's letter, then year and month of the program date
// as the numbering mode says) followed by four digits; numbers with other characters there are
// passed over. The prefix is matched literally, wildcards and all, and without regard to case,
// as the save compares numbers. A counter above 9999 raises the internal error of "dm_OT".
// Reads run in a read scope on the query's transaction.

#include "app/data/database/re_const.h"

#include <QChar>
#include <QString>

namespace quendrel::base {
class FbQuery;
}

namespace quendrel::app_data {

QString NeueARNummer(base::FbQuery& qu, const QString& aVorsilbe, TARNummernModus aModus, QChar aTrenner);
// "A-" and "R-" with the numbering modes of the settings cache.
QString NeueAngebotsNummer(base::FbQuery& qu);
QString NeueRechnungsNummer(base::FbQuery& qu);
// "K-" and four digits.
QString NeueKundenNummer(base::FbQuery& qu);

} // namespace quendrel::app_data
