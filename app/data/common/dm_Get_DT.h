#pragma once

// Field texts of an address, a document head or a position row, for the print templates and the
// lookup module: a field name becomes the field's text, and a set of derived names (formatted
// IBAN, VAT amount, cash-discount amounts and dates, salutation) is computed from the row.
//
// TdmGet_DT owns no database component: every operation reads the current row of the data set it
// is given and changes nothing. A name that is neither derived nor a field of the data set gives
// aVariablenname when mitFehlertext is set, else the empty text. Field texts follow FeldAsString
// (ql7_fib.h): date fields as "dd.mm.yyyy" (empty for no date), memo fields as they are, other
// fields as their trimmed display text; a data set without a row gives empty texts. Amounts are
// shown in the program's German format ("1.234,56").

#include "base/core/Currency.h"
#include "base/core/DateTime.h"

#include <QObject>
#include <QString>

namespace quendrel::base {
class TDataSet;
} // namespace quendrel::base

namespace quendrel::app_data {

class TdmGet_DT : public QObject {
  Q_OBJECT
public:
  explicit TdmGet_DT(QObject* parent = nullptr);
  ~TdmGet_DT() override;

  // A field of an address row (RE_ADRESSEN, optionally with KUNDESEIT, the date of the address's
  // first document). An empty name means "KURZ"; aStichtag 0 means the program date (for
  // JUBILAEUM_INJAHREN). Names are compared exactly.
  QString AdrFBN(base::TDataSet& adt, const QString& aFeldname, bool mitFehlertext = false,
                 const QString& aVariablenname = QString(), base::TDateTime aStichtag = 0);
  // A field of a document head row (RE_RECHNUNG).
  QString RechnungFBN(base::TDataSet& adt, const QString& aFeldname, bool mitFehlertext = false,
                      const QString& aVariablenname = QString(), base::TDateTime aStichtag = 0);
  // A field of a position row (RE_REX, optionally joined with article fields).
  QString RexFBN(base::TDataSet& adt, const QString& aFeldname, bool mitFehlertext = false,
                 const QString& aVariablenname = QString(), base::TDateTime aStichtag = 0);

  // Cash discount of a head row: SKONTO1PROZENT percent of BRUTTO, rounded to cents (halves away
  // from zero); 0 without a discount percentage.
  base::Currency SkontoVomBrutto(base::TDataSet& adt);
  // BRUTTO less SkontoVomBrutto, rounded to cents; 0 when there is no discount.
  base::Currency BruttoMinusSkonto(base::TDataSet& adt);
  // DATUM plus SKONTO1TAGE days.
  base::TDateTime SkontoZahlbarBis(base::TDataSet& adt);
};

// The module, created on first use in the module registry; ResetdmGet_DT frees it.
TdmGet_DT& dmGet_DT();
void ResetdmGet_DT();

} // namespace quendrel::app_data
