#include "controls/keycombo/ql7_FileKeyComboBox.h"

#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

namespace quendrel::controls {

TqlxFileKeyComboBox::TqlxFileKeyComboBox(QWidget* parent)
    : TqlxPfadKeyComboBox(parent, QStringLiteral("Datei wählen")) {}

QString TqlxFileKeyComboBox::Key() const {
  return KeyComboBox()->Key();
}

void TqlxFileKeyComboBox::SetKey(const QString& value) {
  // Trimmed here as the inner box trims: a path with blanks around it would otherwise be listed
  // under a key that no setter can select again.
  const QString datei = base::TrimAll(value);
  if (!datei.isEmpty() && !KeyComboBox()->KeyExists(datei))
    AddPfad(datei);
  KeyComboBox()->SetKey(datei);
}

bool TqlxFileKeyComboBox::Waehlen(QString& pfad) {
  return base::DateiOeffnenDialog(qlxDlgCaption, pfad, qlxDlgJoker);
}

} // namespace quendrel::controls
