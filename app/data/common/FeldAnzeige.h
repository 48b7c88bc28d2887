#pragma once

// Display set-up of data-set fields for lists and grids: label, alignment, width (characters)
// and, for the members that say so, the display text. A null field is ignored.

#include <QString>

namespace quendrel::base {
class TField;
}

namespace quendrel::app_data {

class TFeldAnzeige {
public:
  static void SetField_Kurz(base::TField* F, const QString& aDisplayLabel = QString(), int aDisplayWidth = 0);
  static void SetField_Einheit(base::TField* F, const QString& aDisplayLabel = QString(), int aDisplayWidth = 0);
  static void SetField_AdresseKurz(base::TField* F, int aArt);
  static void SetField_AdressNr(base::TField* F);
  static void SetField_Telefon(base::TField* F);
  static void SetField_ArtikelNr(base::TField* F);
  static void SetField_ArtikelKurz(base::TField* F, const QString& aDisplayLabel = QString(), int aDisplayWidth = 0);
  static void SetField_RechnungKurz(base::TField* F);
  static void SetField_RechnungNr(base::TField* F, int aArt);
  // "dd.mm.yyyy"; empty for 0 or less.
  static void SetField_Datum(base::TField* F, const QString& aDisplayLabel = QString());
  // Two decimals with thousands separators; empty for 0.
  static void SetField_CurrencyNZ(base::TField* F, const QString& aDisplayLabel = QString());
  // Right-aligned in ten places with the decimals of AnzahlDecimals(); empty for 0.
  static void SetField_AnzahlNZ(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_IntNZ(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_RexLos(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_RexPos(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_ParHisArt(base::TField* F, const QString& aDisplayLabel = QString());

  // The decimals of quantities: StandardAnzahlDecimal of the settings cache while it exists, else 2.
  static int AnzahlDecimals();
};

} // namespace quendrel::app_data
