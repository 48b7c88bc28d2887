/*
 * Prepares data-set fields for display by writing label, alignment and width straight into the
 * field. Setters for dates, amounts and numbers also install an OnGetText function, which runs
 * later, when the text is asked for, and turns null or zero values into blanks. These functions
 * capture nothing, so they depend only on the field passed to them and, for quantities, on the
 * decimals setting read at that moment.
 */
#include "app/data/common/FeldAnzeige.h"

#include "app/data/database/ModulRegister.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Currency.h"
#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"

#include <cstdint>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

void setDisplay(TField* F, const QString& label, Qt::Alignment alignment, int width) {
  F->DisplayLabel = label;
  F->Alignment = alignment;
  F->DisplayWidth = width;
}

// Only an empty label takes the fallback; a label of blanks is kept as given.
QString labelOr(const QString& label, const char* fallback) {
  return label.isEmpty() ? QString::fromUtf8(fallback) : label;
}

// Null and 0 both give an empty text, so a grid cell stays blank. The value is read as 64 bits, so
// large numbers are not cut to int.
QString intNZText(const TField& f) {
  const std::int64_t v = f.IsNull() ? 0 : f.AsLargeInt();
  return v == 0 ? QString() : QString::number(v);
}

} // namespace

// A width of 0 means the default: 0 gives 30 characters, 12 gives 12.
void TFeldAnzeige::SetField_Kurz(TField* F, const QString& aDisplayLabel, int aDisplayWidth) {
  if (F)
    setDisplay(F, labelOr(aDisplayLabel, "Kurzname"), Qt::AlignLeft, aDisplayWidth == 0 ? 30 : aDisplayWidth);
}

void TFeldAnzeige::SetField_Einheit(TField* F, const QString& aDisplayLabel, int aDisplayWidth) {
  if (F)
    setDisplay(F, labelOr(aDisplayLabel, "Einheit"), Qt::AlignLeft, aDisplayWidth == 0 ? 10 : aDisplayWidth);
}

// The kind picks the heading: 2 gives "Lieferant", while an unlisted value such as 0 or 4 gives
// "Kurzname".
void TFeldAnzeige::SetField_AdresseKurz(TField* F, int aArt) {
  if (!F)
    return;
  const char* label = aArt == 1 ? "Bearbeiter" : aArt == 2 ? "Lieferant" : aArt == 3 ? "Kunde" : "Kurzname";
  setDisplay(F, QString::fromUtf8(label), Qt::AlignLeft, 30);
}

void TFeldAnzeige::SetField_AdressNr(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Adressnummer"), Qt::AlignLeft, 20);
}

void TFeldAnzeige::SetField_Telefon(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Telefon"), Qt::AlignLeft, 20);
}

void TFeldAnzeige::SetField_ArtikelNr(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Artikelnummer"), Qt::AlignLeft, 30);
}

void TFeldAnzeige::SetField_ArtikelKurz(TField* F, const QString& aDisplayLabel, int aDisplayWidth) {
  // Every caller passes an empty label and 0; the column is always "Artikel", 60 wide.
  Q_UNUSED(aDisplayLabel);
  Q_UNUSED(aDisplayWidth);
  if (F)
    setDisplay(F, QStringLiteral("Artikel"), Qt::AlignLeft, 60);
}

void TFeldAnzeige::SetField_RechnungKurz(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Projekt"), Qt::AlignLeft, 30);
}

void TFeldAnzeige::SetField_RechnungNr(TField* F, int aArt) {
  if (!F)
    return;
  const char* label = aArt == 1 ? "Angebotsnummer" : aArt == 2 ? "Rechnungsnummer" : "Kurzname";
  setDisplay(F, QString::fromUtf8(label), Qt::AlignLeft, 20);
}

void TFeldAnzeige::SetField_Datum(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, labelOr(aDisplayLabel, "Datum"), Qt::AlignHCenter, 10);
  F->OnGetText = [](const TField& f) {
    // Null is mapped to 0 first, so the single test below covers null, 0 and negative dates;
    // DateOf then drops the time of day.
    const TDateTime d = f.IsNull() ? 0 : f.AsDateTime();
    return d <= 0 ? QString() : DateToStr(DateOf(d));
  };
}

// There is no fallback label here: an empty aDisplayLabel leaves the heading empty.
void TFeldAnzeige::SetField_CurrencyNZ(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, aDisplayLabel, Qt::AlignRight, 10);
  F->OnGetText = [](const TField& f) {
    const Currency v = f.IsNull() ? Currency() : f.AsCurrency();
    return v.IsZero() ? QString() : FormatCurr(v, 2, true);
  };
}

void TFeldAnzeige::SetField_AnzahlNZ(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, labelOr(aDisplayLabel, "Anzahl"), Qt::AlignRight, 10);
  F->OnGetText = [](const TField& f) {
    const double v = f.IsNull() ? 0.0 : f.AsFloat();
    if (v == 0.0)
      return QString();
    // Padding fills up to ten characters: a four-character result gets six leading blanks. Longer
    // texts are not cut. The decimals are fetched per call, so a changed setting applies without
    // setting up the field again.
    return FormatFixed(v, AnzahlDecimals(), false).rightJustified(10);
  };
}

void TFeldAnzeige::SetField_IntNZ(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, aDisplayLabel, Qt::AlignRight, 10);
  F->OnGetText = intNZText;
}

void TFeldAnzeige::SetField_RexLos(TField* F, const QString& aDisplayLabel) {
  Q_UNUSED(aDisplayLabel);
  if (!F)
    return;
  // Must come before the label is set, because SetField_IntNZ overwrites DisplayLabel with the
  // empty string passed here.
  SetField_IntNZ(F, QString());
  F->DisplayLabel = QStringLiteral("Los");
}

void TFeldAnzeige::SetField_RexPos(TField* F, const QString& aDisplayLabel) {
  Q_UNUSED(aDisplayLabel);
  if (!F)
    return;
  SetField_IntNZ(F, QString());
  F->DisplayLabel = QStringLiteral("Pos");
}

void TFeldAnzeige::SetField_ParHisArt(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, labelOr(aDisplayLabel, "Parameter"), Qt::AlignLeft, 25);
  F->OnGetText = [](const TField& f) {
    // Dated parameters have no kinds in use yet.
    return !f.IsNull() && f.AsLargeInt() == 0 ? QStringLiteral("Parhis wird noch nicht verwendet.") : QString();
  };
}

int TFeldAnzeige::AnzahlDecimals() {
  // The module is checked first, so dmFast() is not called before the settings exist or after they
  // are gone.
  return ModulVorhanden<TdmFast>() ? dmFast().StandardAnzahlDecimal() : 2;
}

} // namespace quendrel::app_data
