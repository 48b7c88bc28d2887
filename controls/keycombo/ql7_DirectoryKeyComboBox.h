#pragma once

// A remembered list of folders with a "..." button that picks another folder. Key and Directory
// read the chosen folder with a final "/"; setting them selects a listed folder only.

#include "controls/keycombo/ql7_PfadKeyComboBox.h"

namespace quendrel::controls {

class TqlxDirectoryKeyComboBox : public TqlxPfadKeyComboBox {
  Q_OBJECT
public:
  explicit TqlxDirectoryKeyComboBox(QWidget* parent = nullptr);

  void AddDirectory(const QString& dir) { AddPfad(dir); }

  QString Key() const override;
  // A folder that is not listed changes nothing.
  void SetKey(const QString& value) override;
  QString Directory() const { return Key(); }
  void SetDirectory(const QString& dir) { SetKey(dir); }

protected:
  bool Waehlen(QString& pfad) override;
};

} // namespace quendrel::controls
