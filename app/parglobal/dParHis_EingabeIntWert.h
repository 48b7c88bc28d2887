#pragma once

// The input dialog of a dated integer parameter: a value from the kind's list and the date from
// which it applies. The value and date are stored with TdmOT::setParHisInt on the caller's query,
// whose transaction the caller commits or rolls back.

#include "controls/dialogs/dFormF2.h"

#include "base/core/DateTime.h"

class QGroupBox;

namespace quendrel::base {
class FbQuery;
}

namespace quendrel::controls {
class TkqvcxDateEdit;
class TqlxKeyComboBox;
} // namespace quendrel::controls

namespace quendrel::app {

class Td_ParHis_EingabeIntWert : public controls::Td_FormF2 {
  Q_OBJECT
public:
  explicit Td_ParHis_EingabeIntWert(QWidget* parent = nullptr);

  controls::TqlxKeyComboBox* cb_IntWert;
  controls::TkqvcxDateEdit* ed_Von;
  QGroupBox* gb_IntWert;
  QGroupBox* gb_Von; // "Der Parameter gilt ab"

  // A new value of kind aArt; the ID of the row written, 0 on Cancel.
  int Neu(base::FbQuery& aQu, int aArt);
  // The value aIntWert valid from aVon, changed; the ID of the row written, 0 on Cancel.
  int Edit(base::FbQuery& aQu, int aArt, int aIntWert, base::TDateTime aVon);

  // OK needs a date: without one the information box "Das Feld Der Parameter gilt ab muss
  // ausgefüllt werden." keeps the dialog open.
  void done(int result) override;

private:
  // The values of kind aArt: kind 0 has none; any other kind is not assigned (internal error).
  void WerteVorbereiten(int aArt);
  int Ausfuehren(base::FbQuery& aQu, int aArt);
};

// The dialog, created on first use (owned by the application).
Td_ParHis_EingabeIntWert& d_ParHis_EingabeIntWert();

} // namespace quendrel::app
