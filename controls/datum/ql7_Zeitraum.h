#pragma once

// The periods of the date and period button, without any widget: from a kind of period and a
// reference date the first and last day, the captions and the steps of "<" and ">". Dates are
// TDateTime values (days since 1899-12-30); 0 means no date.

#include "base/core/DateTime.h"

#include <QString>

namespace quendrel::controls {

// The ordinals are stored by the settings component: keep them.
enum TqlxDatumButtonModus : int {
  qlxdbm_Nop = 0,
  qlxdbm_Tag = 1,
  qlxdbm_Woche = 2,
  qlxdbm_Monat = 3,
  qlxdbm_Quartal = 4,
  qlxdbm_Halbjahr = 5,
  qlxdbm_Jahr = 6,
  qlxdbm_KitaJahr = 7,
  qlxdbm_12Monate = 8,
  qlxdbm_13Monate = 9,
  qlxdbm_KitaHalbJahr = 10,
  qlxdbm_FreierZeitraum = 11,
  qlxdbm_Next7days = 12,
  qlxdbm_Next1Month = 13,
  qlxdbm_Next2Month = 14,
  qlxdbm_Next3Month = 15,
  qlxdbm_Next6Month = 16,
  qlxdbm_Next12Month = 17,
  qlxdbm_Next13Month = 18,
  qlxdbm_02terbis01ter = 19,
  qlxdbm_15terbis14ter = 20,
};
constexpr int qlxdbm_Anzahl = 21;

struct TqlxZeitraum {
  base::TDateTime Datum = 0; // the reference date as the button keeps it
  base::TDateTime Von = 0;
  base::TDateTime Bis = 0;
};

// The period of `modus` for the date `datum`; `heute` stands in for the date in the "ab heute"
// modes. The free period keeps `bisher`'s first and last day. In the 12- and 13-month modes the
// date is a day of the period's last month and is kept as given, so that stepping by 12 (13)
// months and storing the date both return to the same period.
TqlxZeitraum ZeitraumBerechnen(TqlxDatumButtonModus modus, base::TDateTime datum, base::TDateTime heute,
                               const TqlxZeitraum& bisher = {});

// Whether "<" and ">" move the period in this mode.
bool hatSchritt(TqlxDatumButtonModus modus);
// The date one period forward (richtung 1) or back (-1); the date unchanged for modes without a step.
base::TDateTime ZeitraumSchritt(TqlxDatumButtonModus modus, base::TDateTime datum, int richtung);

QString PopupCaption(TqlxDatumButtonModus modus);
// The middle button's text.
QString ZeitraumCaption(TqlxDatumButtonModus modus, const TqlxZeitraum& z);
QString ZeitraumCaptionLang(TqlxDatumButtonModus modus, const TqlxZeitraum& z);
QString ZeitraumCaptionImZeitraum(TqlxDatumButtonModus modus, const TqlxZeitraum& z);

} // namespace quendrel::controls
