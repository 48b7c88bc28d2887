#pragma once

// Edit masks for bank data. The masks show upper case, their blanks and their literals always;
// what is stored is the raw text: no literals, no blank characters ("DE89370400440532013000"
// shows as "DE89 3704 0044 0532 0130 00").

#include <QString>

class QLineEdit;

namespace quendrel::base {
class TDataSet;
}

namespace quendrel::controls {
class TDBFeldBindung;
}

namespace quendrel::app {

// Two letters, then up to 20 digits shown in groups of four (the German IBAN).
void SetIBANMaske(QLineEdit* edit);
// Six letters, then up to five letters or digits.
void SetBICMaske(QLineEdit* edit);

// The edit's text without the mask's literals and blank characters; the plain text without a mask.
QString MaskenRohtext(const QLineEdit* edit);

// Binds a masked edit to a field like controls::DBBindLineEdit, storing MaskenRohtext.
controls::TDBFeldBindung* DBBindMaskEdit(QLineEdit* edit, base::TDataSet* dataSet, const QString& fieldName);

} // namespace quendrel::app
