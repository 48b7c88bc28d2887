#pragma once

// Helpers several screens share: the delete question, the error report of a failed backup or
// restore shown in the text-list window and the edit masks for bank data. The text routines of
// document texts, which data modules call too, are in app/data/forms/TextHilfen.h.

#include "app/data/forms/TextHilfen.h"

#include <QString>

#include <exception>
#include <functional>

class QLineEdit;

namespace quendrel::base {
class FbBackupRestoreService;
class TDataSet;
} // namespace quendrel::base

namespace quendrel::controls {
class TDBFeldBindung;
}

namespace quendrel::app {

using namespace app_data;

// The yes/no question "Soll der Datensatz gelöscht werden ?" (No the default); on Yes the current
// record of aDataSet is deleted. Returns whether the user said Yes.
bool DatensatzLoeschenFrage(base::TDataSet& aDataSet);
// The same question; on Yes aLoeschen deletes (in a transaction scope of the caller's choice).
bool DatensatzLoeschenFrage(const std::function<void()>& aLoeschen);

// Shows the error report of a failed backup or restore (base::BackupRestoreFehlerbericht: title,
// parameters with their passwords masked, database, backup file, client library, message) in the
// text-list window under the report's title.
void BackupFehlerAnzeigen(const base::FbBackupRestoreService& aService, const std::exception& E);

// Edit masks for bank data. The masks show upper case, their blanks and their literals always;
// what is stored is the raw text: no literals, no blank characters ("DE89370400440532013000"
// shows as "DE89 3704 0044 0532 0130 00").

// Two letters, then up to 20 digits shown in groups of four (the German IBAN).
void SetIBANMaske(QLineEdit* edit);
// Six letters, then up to five letters or digits.
void SetBICMaske(QLineEdit* edit);

// The edit's text without the mask's literals and blank characters; the plain text without a mask.
QString MaskenRohtext(const QLineEdit* edit);

// Binds a masked edit to a field like controls::DBBindLineEdit, storing MaskenRohtext.
controls::TDBFeldBindung* DBBindMaskEdit(QLineEdit* edit, base::TDataSet* dataSet, const QString& fieldName);

} // namespace quendrel::app
