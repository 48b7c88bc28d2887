// The checks of an offer's or invoice's save without any window: the program links only the
// headless library. One table of heads, each failing (or passing) the first check that applies,
// with the field that failed and the message the dialog shows.

#include "app/data/database/dm_Datenbank.h"
#include "app/data/rechnungen/BelegSpeichern.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"
#include "tests/app/common/AppTestDatenbank.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>
#include <ostream>

using namespace quendrel;
using app_data::Datenbank;
using app_data::TPruefung;
using base::Currency;

namespace {

// Each row is filled so that all checks ahead of the expected one pass, so the result also fixes
// the order of the checks. The number and project texts keep NULL (nullptr) apart from an empty
// string, because both have to count as missing.
struct Fall {
  const char* name;
  int art;                        // 1 offer, 2 invoice
  bool kunde;                     // the fixture customer, else none
  const char* rechnr;             // nullptr: NULL
  const char* kurz;               // nullptr: NULL
  std::optional<qint64> mwst;     // in 1/10000; none: NULL
  qint64 skonto;                  // in 1/10000
  bool leereNummernErlaubt;
  bool mitSkonto;
  const char* feld;               // "" passed
  const char* meldung;
};

// Amounts are ten-thousandths: 1900 is 0.19, 190000 is a typed 19, and 10000 is exactly 1, which
// is already out of range while 0 still passes. For the discount 1000000 is 100 and refused,
// 999900 is 99.99 and accepted.
const Fall cFaelle[] = {
    {"NoCustomerComesFirst", 2, false, nullptr, nullptr, std::nullopt, 0, false, false, "ADR_ID",
     "Das Feld Kunde muss ausgefüllt werden."},
    {"DuplicateNumberIgnoresCaseAndBlanksBeforeTheProject", 1, true, "  r-2021-0001 ", nullptr, 1900, 0, false, false,
     "RECHNR", "Es existiert bereits eine Rechnungsnummer\rmit der Bezeichnung r-2021-0001"},
    {"InvoiceWithoutNumber", 2, true, "", "Projekt", 1900, 0, false, false, "RECHNR",
     "Das Feld Rechnungsnummer muss ausgefüllt werden."},
    {"OfferWithoutNumber", 1, true, nullptr, "Projekt", 1900, 0, false, false, "RECHNR",
     "Das Feld Angebotsnummer muss ausgefüllt werden."},
    {"EmptyNumberAllowedThenTheProject", 2, true, nullptr, "", 1900, 0, true, false, "KURZ",
     "Das Feld Projekt muss ausgefüllt werden."},
    {"NoVat", 2, true, "R-2021-0002", "Projekt", std::nullopt, 0, false, false, "MWST",
     "Das Feld Mehrwertsteuer muss ausgefüllt werden."},
    {"VatTypedAsPercentage", 2, true, "R-2021-0002", "Projekt", 190000, 0, false, false, "MWST",
     "Bitte geben Sie die Mehrwertsteuer als Anteil zwischen 0 und 1 ein (0,19 für 19 %)."},
    {"VatOfOne", 2, true, "R-2021-0002", "Projekt", 10000, 0, false, false, "MWST",
     "Bitte geben Sie die Mehrwertsteuer als Anteil zwischen 0 und 1 ein (0,19 für 19 %)."},
    {"NegativeVat", 2, true, "R-2021-0002", "Projekt", -100, 0, false, false, "MWST",
     "Bitte geben Sie die Mehrwertsteuer als Anteil zwischen 0 und 1 ein (0,19 für 19 %)."},
    {"VatOfZeroPasses", 2, true, "R-2021-0002", "Projekt", 0, 0, false, false, "", ""},
    {"DiscountOfHundred", 2, true, "R-2021-0002", "Projekt", 1900, 1000000, false, true, "SKONTO1PROZENT",
     "Bitte geben Sie den Skonto in Prozent zwischen 0 und 100 ein."},
    {"NegativeDiscount", 2, true, "R-2021-0002", "Projekt", 1900, -100, false, true, "SKONTO1PROZENT",
     "Bitte geben Sie den Skonto in Prozent zwischen 0 und 100 ein."},
    {"DiscountNotEditedIsNotChecked", 2, true, "R-2021-0002", "Projekt", 1900, 1000000, false, false, "", ""},
    {"DiscountBelowHundredPasses", 2, true, "R-2021-0002", "Projekt", 1900, 999900, false, true, "", ""},
    {"OwnNumberPasses", 2, true, "R-2021-0001", "Projekt", 1900, 0, false, false, "", ""},
};

// GoogleTest finds this overload by the parameter's type and prints the row's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class TBeleg : public ::testing::TestWithParam<Fall> {};

TEST_P(TBeleg, PruefenNamesTheFieldAndMessageOfTheFirstFailingCheck) {
  // Asking by class name avoids linking QtWidgets just for this check, which fails as soon as the
  // test runs under a widget application.
  ASSERT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
  const Fall& f = GetParam();
  test::AppTestDatenbank fx;
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1000, 'K-1000', 'Kunde', 3)"));
  // Head 500 already holds R-2021-0001. The duplicate row collides with it from a new head, while
  // "OwnNumberPasses" edits this very head and may keep the number.
  fx.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST) "
                         "VALUES (500, 2, 'R-2021-0001', 1000, 'Alt', '15.06.2021', 0.19)"));

  // The head dataset and the query share one transaction, which is declared first and therefore
  // destroyed after both of them.
  base::FbTransaction tr(&Datenbank().db());
  base::FbQuery qu(&Datenbank().db(), &tr);
  base::FbDataSet dt;
  dt.SetConnection(&Datenbank().db());
  dt.SetTransaction(&tr);
  base::TkqvMemTable mrex;
  app_data::BelegKopfEinrichten(dt);
  app_data::RexTabelleEinrichten(mrex);
  mrex.Open();
  app_data::TBeleg beleg(dt, qu, mrex);

  // The head 500 itself for "OwnNumberPasses", else a new one.
  const bool eigener = QByteArray(f.name) == "OwnNumberPasses";
  beleg.KopfOeffnen(eigener ? 500 : 0);
  if (eigener) {
    dt.Edit();
  } else {
    beleg.KopfNeu(f.art);
  }
  // A null pointer clears the field and an empty text is assigned as text, so the table can reach
  // both states.
  const auto setzen = [&](const char* feld, const char* wert) {
    if (wert)
      dt.FieldByName(QString::fromLatin1(feld))->SetAsString(QString::fromUtf8(wert));
    else
      dt.FieldByName(QString::fromLatin1(feld))->Clear();
  };
  if (f.kunde)
    dt.FieldByName(QStringLiteral("ADR_ID"))->SetAsInteger(1000);
  else
    dt.FieldByName(QStringLiteral("ADR_ID"))->Clear();
  setzen("RECHNR", f.rechnr);
  setzen("KURZ", f.kurz);
  if (f.mwst)
    dt.FieldByName(QStringLiteral("MWST"))->SetAsCurrency(Currency::FromRaw(*f.mwst));
  else
    dt.FieldByName(QStringLiteral("MWST"))->Clear();
  // The discount is set in every row, whether or not it is to be checked. That is how
  // "DiscountNotEditedIsNotChecked" can carry 100 % and still pass.
  dt.FieldByName(QStringLiteral("SKONTO1PROZENT"))->SetAsCurrency(Currency::FromRaw(f.skonto));

  const TPruefung p = beleg.Pruefen(f.leereNummernErlaubt, f.mitSkonto);
  EXPECT_EQ(QString::fromLatin1(f.feld), p.Feld);
  EXPECT_EQ(QString::fromUtf8(f.meldung), p.Meldung);
  // A result is ok exactly when it carries no message; a failure without a text, or a text on a
  // pass, would break this.
  EXPECT_EQ(p.Meldung.isEmpty(), p.ok());
  // The number is trimmed once the customer passed, also when a later check fails.
  if (f.kunde && f.rechnr)
    EXPECT_EQ(QString::fromUtf8(f.rechnr).trimmed(), dt.FieldByName(QStringLiteral("RECHNR"))->AsString());

  // The head is still in edit or insert state here. It is cancelled and closed before the rollback
  // ends the transaction, so no row of the table is ever posted.
  dt.Cancel();
  dt.Close();
  tr.Rollback();
}

// The row names become part of the test names, so they must be unique and consist of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Faelle, TBeleg, ::testing::ValuesIn(cFaelle),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
