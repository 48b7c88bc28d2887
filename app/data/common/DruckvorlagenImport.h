#pragma once

// The import of print templates from folders into RE_DRUCKV: the program's template folder and
// the import folder of the settings, each only when it holds "rd_manu.dat" (folders, masks and the
// marker matched without regard to case), their sub-folders "Briefpapier" and "Rechnungen".

#include "app/data/common/Logbuch.h"

#include <QString>
#include <QStringList>

namespace quendrel::base {
class FbDataSet;
class FbQuery;
} // namespace quendrel::base

namespace quendrel::app_data {

// The template folder of a program in `programmDir`: "Druckvorlagen/" beside the program (the
// build tree); when that is missing, the installed one, "../share/quendrel/Druckvorlagen/" from
// the program's folder (<prefix>/bin); when both are missing, the one beside the program.
QString ProgrammDruckvorlagenDirZu(const QString& programmDir);
// Whether aPfad names a folder (case ignored) that holds "rd_manu.dat".
bool IstDruckvorlagenGrundverzeichnis(const QString& aPfad);

// Imports the templates of aProgrammDir and of the settings' import folder (aNurPfad, when given,
// limits the import to that sub-folder) in one scope on the query's transaction: every row or,
// on a failure, none (the failure is shown and passed on). Rows with READONLY set are kept. A file
// that cannot be read is left out, and one warning names every such file once the import is done.
// aListe receives the "folder;file;kind;" entries of the imported templates, and a log-book row
// by aVerfasser counts them. Returns their number.
int DruckvorlagenImportieren(base::FbDataSet& adt, base::FbQuery& aQu, bool mitMeldung, const QString& aNurPfad,
                             const QString& aProgrammDir, const TLogbuchVerfasser& aVerfasser, QStringList& aListe);

} // namespace quendrel::app_data
