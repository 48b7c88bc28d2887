#pragma once

// The program's settings dialog "Einstellungen": offer and invoice numbering, empty numbers,
// cash discount, purchase prices, the standard templates, the standard unit and decimals of
// quantities, and the backup at close. One instance, created on first use and kept; each
// Execute reads the settings anew.

#include "app/parglobal/dParGlobal.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace quendrel::controls {
class TkqvEdit;
class TqlxKeyComboBox;
} // namespace quendrel::controls

namespace quendrel::app {

class Tam_ParGlobal : public Td_ParGlobal {
  Q_OBJECT
public:
  explicit Tam_ParGlobal(QWidget* parent = nullptr);
  ~Tam_ParGlobal() override;

  QWidget* ts_Rechnungen; // "Angebote und Rechnungen"
  QWidget* ts_System;     // "System"

  // The eleven bound settings.
  QButtonGroup* ED_ANUMMERNMODUS;
  QButtonGroup* ED_RNUMMERNMODUS;
  QCheckBox* ED_LEEREARNUMMERNERLAUBT;
  QCheckBox* ED_MITSKONTOARBEITEN;
  QCheckBox* ED_EKPAENDERBAR;
  QCheckBox* ED_EKPREISEINARTIKEL;
  controls::TqlxKeyComboBox* ED_DRUCKV_ANGEBOT;
  controls::TqlxKeyComboBox* ED_DRUCKV_RECHNUNG;
  QLineEdit* ED_STANDARD_EINHEIT;
  controls::TkqvEdit* ED_STANDARD_ANZAHLDECIMAL;
  QCheckBox* ED_DATENSICHERUNG_BEIM_BEENDEN;

protected:
  // The released templates of the folder "Rechnungen" in both template boxes, each showing the
  // template the cached settings use; the cached standard unit and decimals.
  void AfterOpen() override;
};

// The dialog, created on first use (owned by the application, freed when it quits). The main
// window's "Einstellungen" calls am_ParGlobal().Execute().
Tam_ParGlobal& am_ParGlobal();

} // namespace quendrel::app
