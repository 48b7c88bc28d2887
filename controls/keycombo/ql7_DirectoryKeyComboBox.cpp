/*
 * Supplies the folder variant of the path box; the final separator is added only when Key() is
 * read, while SetKey hands its value to the inner box as given.
 */
#include "controls/keycombo/ql7_DirectoryKeyComboBox.h"

#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

namespace quendrel::controls {

TqlxDirectoryKeyComboBox::TqlxDirectoryKeyComboBox(QWidget* parent)
    : TqlxPfadKeyComboBox(parent, QStringLiteral("Verzeichnis wählen")) {}

QString TqlxDirectoryKeyComboBox::Key() const {
  return base::MitBackslash(KeyComboBox()->Key());
}

void TqlxDirectoryKeyComboBox::SetKey(const QString& value) {
  KeyComboBox()->SetKey(value);
}

bool TqlxDirectoryKeyComboBox::Waehlen(QString& pfad) {
  return base::VerzeichnisWaehlen(pfad);
}

} // namespace quendrel::controls
