#pragma once

// A remembered list of files with a "..." button that opens the file dialog (title
// qlxDlgCaption, mask qlxDlgJoker). Setting Key or FileName to a path that is not listed adds it
// first; the path is trimmed, and a blank one adds nothing.

#include "controls/keycombo/ql7_PfadKeyComboBox.h"

namespace quendrel::controls {

class TqlxFileKeyComboBox : public TqlxPfadKeyComboBox {
  Q_OBJECT
public:
  explicit TqlxFileKeyComboBox(QWidget* parent = nullptr);

  QString qlxDlgCaption = QStringLiteral("Datei öffnen");
  QString qlxDlgJoker = QStringLiteral("*.*");

  void AddFile(const QString& datei) { AddPfad(datei); }

  QString Key() const override;
  void SetKey(const QString& value) override;
  QString FileName() const { return Key(); }
  void SetFileName(const QString& datei) { SetKey(datei); }

protected:
  bool Waehlen(QString& pfad) override;
};

} // namespace quendrel::controls
