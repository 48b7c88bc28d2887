#pragma once

// The small from/to dialog of the free period of the date and period button. One instance,
// created on first use and freed when the application quits.

#include "controls/dialogs/dFormF2.h"

#include "base/core/DateTime.h"

class QLabel;

namespace quendrel::controls {

class TkqvcxDateEdit;

class Tql7EingabeVonBis : public Td_FormF2 {
  Q_OBJECT
public:
  explicit Tql7EingabeVonBis(QWidget* parent = nullptr);

  QLabel* lb_Von;
  QLabel* lb_Bis;
  TkqvcxDateEdit* ed_Von;
  TkqvcxDateEdit* ed_Bis;

  // OK is refused while the from date is missing or the period is not valid (to strictly after from).
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;
};

Tql7EingabeVonBis* ql7EingabeVonBis();

// Shows the dialog at the mouse pointer with the period; on OK the period takes the edits' dates
// and the result is true.
bool EingabeDatumButtonFreierZeitraum(base::TDateTime& aVon, base::TDateTime& aBis);

} // namespace quendrel::controls
