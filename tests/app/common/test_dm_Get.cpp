/*
 * Checks the texts that print forms and e-mails take from addresses, document heads and positions,
 * and the bulk deletions on the same data. The dmGetDT tests call TdmGet_DT on one-row memory
 * tables built by zeile, so they need no database. The dmGet tests open an AppTestDatenbank, fill
 * it with the SQL builders below and call the shared dmget(), whose caches live on between calls;
 * the order of reads, updates and refreshes inside a test therefore matters. Several of them end
 * by checking that no transaction stays open and that the hourglass counter is back at zero.
 */
#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_Get_DT.h"
#include "app/data/database/dm_Datenbank.h"
#include "base/db/DataSet.h"
#include "base/db/FbError.h"
#include "base/db/kqv_MemData.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace quendrel;
using namespace quendrel::app_data;
using base::TFieldType;
using quendrel::test::AppTestDatenbank;

namespace {

// Day numbers counted from 30.12.1899, without a time of day. 44362 - 43997 = 365, one full year,
// and 40709 lies ten years before 44362; the jubilee cases rest on these distances.
constexpr base::TDateTime c15Juni2021 = 44362;
constexpr base::TDateTime c15Juni2011 = 40709;
constexpr base::TDateTime c15Juni2020 = 43997;

using Werte = std::vector<std::pair<const char*, QVariant>>;

// A memory table with the given fields and one row of the given values (the others NULL).
std::unique_ptr<base::TkqvMemTable> zeile(const std::vector<std::pair<const char*, TFieldType>>& felder,
                                          const Werte& werte) {
  // The caller owns the table; it must outlive the call that reads from it, which is why the tests
  // keep it in a local variable.
  auto mt = std::make_unique<base::TkqvMemTable>();
  // Only strings need a size; 255 is wide enough for the short texts used here, and the other
  // types take 0.
  for (const auto& [name, typ] : felder)
    mt->AddField(QString::fromLatin1(name), typ, typ == base::ftString ? 255 : 0);
  mt->Open();
  mt->Append();
  // Values are set in the order given, so a field named twice keeps the later value. The head test
  // uses this: MWST 0.19 followed by MWST 0.07 leaves 0.07 in the row.
  for (const auto& [name, wert] : werte)
    mt->FieldByName(QString::fromLatin1(name))->SetValue(wert);
  mt->Post();
  return mt;
}

// Each address case gets a table with these columns, so a name left out of its values means a NULL
// column, not a missing one. Missing columns give another result and are tested apart with a
// smaller table.
const std::vector<std::pair<const char*, TFieldType>> cAdressFelder = {
    {"ID", base::ftInteger},       {"KURZ", base::ftString},  {"PLZ", base::ftString},
    {"ORT", base::ftString},       {"IBAN", base::ftString},  {"IBAN2", base::ftString},
    {"GLAEUBIGERID", base::ftString}, {"FF_01", base::ftString}, {"FF_02", base::ftString},
    {"FF_03", base::ftString},     {"FF_04", base::ftString}, {"FF_05", base::ftString},
    {"ANREDE", base::ftString},    {"ISUNTERNEHMER", base::ftInteger}, {"BEM", base::ftMemo},
    {"KUNDESEIT", base::ftDate},
};

// The two rates are kept in different units: MWST is a fraction (0.19 is printed as 19),
// SKONTO1PROZENT a percentage (2 is printed as 2).
const std::vector<std::pair<const char*, TFieldType>> cKopfFelder = {
    {"ID", base::ftInteger},    {"ART", base::ftInteger},   {"RECHNR", base::ftString},
    {"DATUM", base::ftDate},    {"MWST", base::ftBCD},      {"NETTO", base::ftBCD},
    {"BRUTTO", base::ftBCD},    {"SKONTO1PROZENT", base::ftBCD}, {"SKONTO1TAGE", base::ftInteger},
};

// There is no IBAN column on purpose: the position test asks for IBAN_L and expects the fallback
// text.
const std::vector<std::pair<const char*, TFieldType>> cPositionsFelder = {
    {"ID", base::ftInteger}, {"KURZ", base::ftString}, {"TEXT", base::ftMemo}, {"ANZAHL", base::ftBCD},
};

// Builds the INSERT for one address. In these tests kind 0 is the own firm, 1 an operator, 2 a
// supplier and 3 a customer. `weitere` lists further columns and `werte` their values in the same
// order and number; `werte` goes into the SQL as it stands, so strings in it bring their own
// quotes.
QString addresse(int id, int art, const QString& kurz, const QString& weitere = QString(),
                 const QString& werte = QString()) {
  // Each arg() fills the lowest marker left, at all its places, so the calls must follow the
  // numbering. addresse(10, 3, "Zehn") ends in VALUES (10, 'N-10', 'Zehn', 3). The comma comes
  // with the extra columns, so that none is left over without them.
  return QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART%1) VALUES (%2, 'N-%2', '%3', %4%5)")
      .arg(weitere.isEmpty() ? QString() : QStringLiteral(", ") + weitere)
      .arg(id)
      .arg(kurz)
      .arg(art)
      .arg(werte.isEmpty() ? QString() : QStringLiteral(", ") + werte);
}

// Builds the INSERT for one document head of address adrID, which the tests insert first. Kind 1
// is an offer, 2 an invoice; the tax rate is fixed at 19 %. `weitere` and `werte` work as in
// addresse.
QString beleg(int id, int art, int adrID, const QString& rechNr, const QString& kurz, const QString& datum,
              const QString& weitere = QString(), const QString& werte = QString()) {
  return QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST%1) "
                        "VALUES (%2, %3, '%4', %5, '%6', '%7', 0.19%8)")
      .arg(weitere.isEmpty() ? QString() : QStringLiteral(", ") + weitere)
      .arg(id)
      .arg(art)
      .arg(rechNr)
      .arg(adrID)
      .arg(kurz)
      .arg(datum)
      .arg(werte.isEmpty() ? QString() : QStringLiteral(", ") + werte);
}

// The ID fills all three markers, which keeps number and short name distinct: artikel(3) gives
// 'A3' and 'Artikel 3'.
QString artikel(int id) {
  return QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (%1, 'A%1', 'Artikel %1', 0)").arg(id);
}

// One position that ties an article to a document; this link is what makes an article count as
// used. The ID also serves as POS, so positions of one document do not collide.
QString position(int id, int rechID, int artikelID) {
  return QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) "
                        "VALUES (%1, %2, 1, %1, %3, 10, 1, 10)")
      .arg(id)
      .arg(rechID)
      .arg(artikelID);
}

// Transactions the main connection holds open, besides the one that asks.
QString offeneTransaktionen(AppTestDatenbank& fx) {
  // The filter on CURRENT_CONNECTION leaves out transactions of other attachments. A result of "0"
  // after a read shows that the module ended the transaction it had opened.
  return fx.Value(QStringLiteral("SELECT COUNT(*) - 1 FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID=CURRENT_CONNECTION"));
}

// A key combo as the refill sees it: entries, the chosen key, and how often a change event
// would have fired.
class KeyBox : public base::IKeyComboBox {
public:
  std::vector<std::pair<QString, QString>> eintraege;
  QString key;
  int feuer = 0;

  void Clear() override {
    // The chosen key goes together with the entries. A refill that is to keep the choice must read
    // AktuellerKey before it calls Clear.
    eintraege.clear();
    key.clear();
  }
  void AddKey(const QString& k, const QString& text) override { eintraege.emplace_back(k, text); }
  int KeyCount() const override { return int(eintraege.size()); }
  // An empty list has no first entry; the key then becomes empty too.
  void FirstKeyOhneOnChange() override { key = eintraege.empty() ? QString() : eintraege.front().first; }
  QString AktuellerKey() const override { return key; }
  bool KeyOhneOnChange(const QString& k) override {
    // An unknown key returns false and leaves the present choice untouched, so the caller can tell
    // that it has to choose another entry.
    for (const auto& e : eintraege)
      if (e.first == k) {
        key = k;
        return true;
      }
    return false;
  }
  QStringList texte() const {
    // Joins key and text, as in "21=Albrecht", in the order of filling; one comparison thus checks
    // content and sorting.
    QStringList t;
    for (const auto& e : eintraege)
      t << e.first + QLatin1Char('=') + e.second;
    return t;
  }
};

// A box that knows only how to be filled.
class NurFuellbareBox : public base::IKeyComboBox {
public:
  int anzahl = 0;
  // AktuellerKey and KeyOhneOnChange are not overridden, so the interface's own defaults answer
  // for this box. The flag shows that the refill then fell back to the first entry.
  bool ersterGewaehlt = false;
  void Clear() override { anzahl = 0; }
  void AddKey(const QString&, const QString&) override { ++anzahl; }
  int KeyCount() const override { return anzahl; }
  void FirstKeyOhneOnChange() override { ersterGewaehlt = true; }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Address texts

TEST(dmGetDT, AddressNamesGiveTheirDerivedTexts) {
  struct Fall {
    const char* name;
    Werte werte;
    const char* erwartet;
  };
  // IBANs are cut into blocks of four with the rest at the end: "DE8937" gives "DE89 37". The
  // creditor ID is cut 4-3-3-4-4, and what exceeds that follows as a block of its own ("12"). A
  // salutation code is replaced and the name behind it kept; text without a known code passes
  // unchanged. A customer since 16.06.2020 (c15Juni2020 + 1) is one day short of a year on
  // 15.06.2021, hence "0 Jahre".
  const std::vector<Fall> faelle = {
      {"", {{"KURZ", QStringLiteral("Meier GmbH")}}, "Meier GmbH"},
      {"PLZ_ORT", {{"PLZ", QStringLiteral("04109")}}, "04109"},
      {"PLZ_ORT", {{"ORT", QStringLiteral("Leipzig")}}, "Leipzig"},
      {"PLZ_ORT", {{"PLZ", QStringLiteral("04109")}, {"ORT", QStringLiteral("Leipzig")}}, "04109 Leipzig"},
      {"IBAN_L", {{"IBAN", QStringLiteral("DE89370400440532013000")}}, "DE89 3704 0044 0532 0130 00"},
      {"IBAN2_L", {{"IBAN2", QStringLiteral("DE89370400440532013000")}}, "DE89 3704 0044 0532 0130 00"},
      // No blocks, no blanks: an empty IBAN and one that ends on a block boundary.
      {"IBAN_L", {{"IBAN", QString()}}, ""},
      {"IBAN_L", {}, ""},
      {"IBAN2_L", {{"IBAN2", QStringLiteral("DE893704004405320130")}}, "DE89 3704 0044 0532 0130"},
      {"IBAN_L", {{"IBAN", QStringLiteral("DE8937")}}, "DE89 37"},
      {"GLAEUBIGERID_L", {{"GLAEUBIGERID", QStringLiteral("DE98ZZZ09999999999")}}, "DE98 ZZZ 099 9999 9999"},
      {"GLAEUBIGERID_L", {{"GLAEUBIGERID", QStringLiteral("DE98ZZZ0999999999912")}}, "DE98 ZZZ 099 9999 9999 12"},
      {"GLAEUBIGERID_L", {}, ""},
      {"FIRMA_1", {{"FF_01", QStringLiteral("eins")}}, "eins"},
      {"FIRMA_2", {{"FF_02", QStringLiteral("zwei")}}, "zwei"},
      {"FIRMA_3", {{"FF_03", QStringLiteral("drei")}}, "drei"},
      {"STEUERNUMMER", {{"FF_04", QStringLiteral("231/123/45678")}}, "231/123/45678"},
      {"STEUERID", {{"FF_05", QStringLiteral("DE123456789")}}, "DE123456789"},
      {"MITZWEIBANKKONTEN", {{"IBAN2", QStringLiteral("DE89370400440532013000")}}, "J"},
      {"MITZWEIBANKKONTEN", {{"IBAN2", QStringLiteral("   ")}}, "N"},
      // The empty field counts as "SGDH "; its blank must not stand before a letter's comma.
      {"ANREDE", {}, "Sehr geehrte Damen und Herren"},
      {"ANREDE", {{"ANREDE", QStringLiteral("SGDH ")}}, "Sehr geehrte Damen und Herren"},
      {"ANREDE", {{"ANREDE", QStringLiteral("SGH Meier")}}, "Sehr geehrter Herr Meier"},
      {"ANREDE", {{"ANREDE", QStringLiteral("SGF Schulz")}}, "Sehr geehrte Frau Schulz"},
      {"ANREDE", {{"ANREDE", QStringLiteral("SGDH")}}, "Sehr geehrte Damen und Herren"},
      {"ANREDE", {{"ANREDE", QStringLiteral("SGX Lang")}}, "Sehr geehrte Familie Lang"},
      {"ANREDE", {{"ANREDE", QStringLiteral("SGE Roth")}}, "Sehr geehrte Eheleute Roth"},
      {"ANREDE", {{"ANREDE", QStringLiteral("Hallo Anna")}}, "Hallo Anna"},
      {"ISUNTERNEHMER", {{"ISUNTERNEHMER", 1}}, "J"},
      {"ISUNTERNEHMER", {{"ISUNTERNEHMER", 0}}, "N"},
      {"ISUNTERNEHMER", {}, "N"},
      {"BEM", {{"BEM", QStringLiteral(" Zeile 1\r\nZeile 2 ")}}, " Zeile 1\r\nZeile 2 "},
      {"KUNDESEIT", {{"KUNDESEIT", c15Juni2011}}, "15.06.2011"},
      {"JUBILAEUM_INJAHREN", {{"KUNDESEIT", c15Juni2011}}, "10 Jahre"},
      {"JUBILAEUM_INJAHREN", {{"KUNDESEIT", c15Juni2020}}, "1 Jahr"},
      {"JUBILAEUM_INJAHREN", {{"KUNDESEIT", c15Juni2020 + 1}}, "0 Jahre"},
      {"JUBILAEUM_INJAHREN", {}, ""},
  };
  // One object serves all cases: row, name and program date are passed with each call, so nothing
  // has to be reset in between.
  TdmGet_DT dt;
  for (const Fall& f : faelle) {
    // Names repeat in the table, so the trace adds the expected text to tell a failing case from
    // its neighbours.
    SCOPED_TRACE(std::string(f.name) + " -> " + f.erwartet);
    auto mt = zeile(cAdressFelder, f.werte);
    // With the fallback switched on, a name that was not recognised would come back as "[X]". An
    // expected empty text therefore also proves that the name is known and only its value is
    // missing.
    EXPECT_EQ(QString::fromUtf8(f.erwartet), dt.AdrFBN(*mt, QString::fromLatin1(f.name), true, QStringLiteral("[X]"),
                                                       c15Juni2021));
  }
}

// Names are compared exactly; a name that is neither derived nor a field, and a derived name whose
// source field the row lacks, give the variable name only when asked to.
TEST(dmGetDT, UnknownNamesFollowTheCommonRule) {
  struct Fall {
    const char* name;
    bool mitFehlertext;
    const char* erwartet;
  };
  // "plz_ort" fails although PLZ is in the row, because the derived name is matched with its case.
  // "kurz" still finds the column KURZ, as the field lookup ignores case. IBAN_L and
  // JUBILAEUM_INJAHREN are known names, but their sources IBAN and KUNDESEIT are not among the
  // columns.
  const Fall faelle[] = {
      {"GIBTESNICHT", true, "[X]"},
      {"GIBTESNICHT", false, ""},
      {"plz_ort", true, "[X]"},
      {"IBAN_L", true, "[X]"},
      {"JUBILAEUM_INJAHREN", true, "[X]"},
      {"kurz", true, "Kurzname"},
  };
  TdmGet_DT dt;
  // Only two columns, so the source of a derived name can be missing altogether. With a NULL IBAN
  // in place of no IBAN the answer would be an empty text, as the test above shows.
  auto ohneBank = zeile({{"KURZ", base::ftString}, {"PLZ", base::ftString}}, {{"KURZ", QStringLiteral("Kurzname")}});
  for (const Fall& f : faelle)
    EXPECT_EQ(QString::fromLatin1(f.erwartet),
              dt.AdrFBN(*ohneBank, QString::fromLatin1(f.name), f.mitFehlertext, QStringLiteral("[X]"), c15Juni2021))
        << f.name;
}

// ---------------------------------------------------------------------------------------------
// Document-head texts and the cash discount

TEST(dmGetDT, HeadNamesGiveAmountsDatesAndKinds) {
  // The invoice each case starts from; a case names only the fields in which it differs.
  const Werte rechnung = {{"ART", 2},           {"RECHNR", QStringLiteral("R-2021-0001")},
                          {"DATUM", c15Juni2021}, {"MWST", 0.19},
                          {"NETTO", 10000.0},   {"BRUTTO", 11900.0},
                          {"SKONTO1PROZENT", 2.0}, {"SKONTO1TAGE", 10}};
  struct Fall {
    const char* name;
    Werte aenderung;
    const char* erwartet;
  };
  // The tax amount is gross minus net: 11900 - 10000 = 1900; a difference of zero gives an empty
  // text, not "0,00". Two percent of 119.00 is 2.38, which leaves 116.62. The discount date adds
  // the days to the document date (15.06. + 10 = 25.06.), and a NULL number of days counts as
  // zero. A rate of zero empties both discount texts.
  const std::vector<Fall> faelle = {
      {"MWSTPROZENT", {}, "19"},
      {"MWSTPROZENT", {{"MWST", 0.07}}, "7"},
      {"MWSTPROZENT", {{"MWST", 0.055}}, "5,5"},
      {"MITMWST", {}, "J"},
      {"MITMWST", {{"MWST", 0.0}}, "N"},
      {"MITSKONTO", {}, "J"},
      {"MITSKONTO", {{"SKONTO1PROZENT", QVariant()}}, "N"},
      {"MWSTBETRAG", {}, "1.900,00"},
      {"MWSTBETRAG", {{"BRUTTO", 10000.0}}, ""},
      {"SKONTO1PROZENT", {}, "2"},
      {"SKONTO1PROZENT", {{"SKONTO1PROZENT", 2.5}}, "2,5"},
      {"SKONTOVOMBRUTTO", {{"BRUTTO", 119.0}}, "2,38"},
      {"BRUTTOMINUSSKONTO", {{"BRUTTO", 119.0}}, "116,62"},
      {"SKONTOVOMBRUTTO", {}, "238,00"},
      {"BRUTTOMINUSSKONTO", {}, "11.662,00"},
      {"SKONTOVOMBRUTTO", {{"BRUTTO", 119.0}, {"SKONTO1PROZENT", 0.0}}, ""},
      {"BRUTTOMINUSSKONTO", {{"BRUTTO", 119.0}, {"SKONTO1PROZENT", 0.0}}, ""},
      {"SKONTOZAHLBARBIS", {}, "25.06.2021"},
      {"SKONTOZAHLBARBIS", {{"SKONTO1TAGE", QVariant()}}, "15.06.2021"},
      {"DATUMPLUS14", {}, "29.06.2021"},
      {"DATUMPLUS14", {{"DATUM", QVariant()}}, ""},
      {"ART_BEZ", {}, "Rechnung"},
      {"ART_BEZ", {{"ART", 1}}, "Angebot"},
      {"ART_BEZ", {{"ART", 3}}, ""},
      {"RECHNR", {}, "R-2021-0001"},
      {"DATUM", {}, "15.06.2021"},
      {"GIBTESNICHT", {}, "[X]"},
  };
  TdmGet_DT dt;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.name) + " -> " + f.erwartet);
    Werte werte = rechnung;
    // The changes are appended, not replaced in the list; they win because zeile sets them last.
    werte.insert(werte.end(), f.aenderung.begin(), f.aenderung.end());
    auto mt = zeile(cKopfFelder, werte);
    EXPECT_EQ(QString::fromUtf8(f.erwartet), dt.RechnungFBN(*mt, QString::fromLatin1(f.name), true, QStringLiteral("[X]")));
  }
}

// The discount is rounded once to cents, halves away from zero, from the exact product: 1.1 % of
// 0.45 is 0.00495, which a rounding to four decimals first would turn into a cent.
TEST(dmGetDT, CashDiscountRoundsOnceToCents) {
  // Expected amounts are whole cents, so that the comparison does not depend on floating-point
  // values.
  struct Fall {
    double prozent, brutto;
    std::int64_t skontoCent, restCent;
  };
  // 5 % of 0.90 is 0.045 and becomes 0.05; 3 % of 100.05 is 3.0015 and becomes 3.00, leaving
  // 97.05. The negative amount mirrors this with -3.00 and -97.05. The last case, 30864.19725,
  // becomes 30864.20 and checks the same rule on a large amount.
  const Fall faelle[] = {
      {2, 119.00, 238, 11662},   {3, 100.05, 300, 9705},   {5, 0.90, 5, 85},
      {1.1, 0.45, 0, 0},         {3, -100.05, -300, -9705}, {0, 500.00, 0, 0},
      {2.5, 1234567.89, 3086420, 120370369},
  };
  TdmGet_DT dt;
  for (const Fall& f : faelle) {
    auto mt = zeile(cKopfFelder, {{"SKONTO1PROZENT", f.prozent}, {"BRUTTO", f.brutto}});
    // Raw() counts ten-thousandths, hence the factor 100: 238 cents are compared as 23800.
    // Comparing raw values would also show a remainder below one cent, which a formatted text
    // would hide.
    EXPECT_EQ(f.skontoCent * 100, dt.SkontoVomBrutto(*mt).Raw()) << f.prozent << " % of " << f.brutto;
    EXPECT_EQ(f.restCent * 100, dt.BruttoMinusSkonto(*mt).Raw()) << f.prozent << " % of " << f.brutto;
  }
}

// ---------------------------------------------------------------------------------------------
// Position texts

// Trimming takes blanks only: line breaks at the ends stay, as the print lays out lines.
TEST(dmGetDT, PositionNamesGiveQuantityAndLongTextWithoutShortText) {
  struct Fall {
    const char* name;
    Werte werte;
    QString erwartet;
  };
  // The first line is dropped only when it equals the short text as a whole. "Rinne" is removed
  // before "\r\n" as well as before a single "\n", but "Rinnen aus Zink" only begins with it and
  // stays, and so does a "Rinne" in the second line. Once the line is gone, the blanks before
  // "Zink" are trimmed too. IBAN_L is a name for addresses and unknown here.
  const std::vector<Fall> faelle = {
      {"ANZAHL", {{"ANZAHL", 1.5}}, QStringLiteral("1,5")},
      {"ANZAHL", {{"ANZAHL", 12.0}}, QStringLiteral("12")},
      {"ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG",
       {{"KURZ", QStringLiteral("Rinne")}, {"TEXT", QStringLiteral("Rinne\r\n  Zink, 333 mm\r\nmit Haken  ")}},
       QStringLiteral("Zink, 333 mm\r\nmit Haken")},
      {"ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG",
       {{"KURZ", QStringLiteral("Rinne")}, {"TEXT", QStringLiteral("Rinne\nZink")}}, QStringLiteral("Zink")},
      {"ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG",
       {{"KURZ", QStringLiteral("Rinne")}, {"TEXT", QStringLiteral("Rinnen aus Zink\r\nlang")}},
       QStringLiteral("Rinnen aus Zink\r\nlang")},
      {"ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG",
       {{"KURZ", QStringLiteral("Rinne")}, {"TEXT", QStringLiteral("  Haken\r\nRinne\r\n")}},
       QStringLiteral("Haken\r\nRinne\r\n")},
      {"ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG", {{"KURZ", QStringLiteral("Rinne")}}, QString()},
      {"IBAN_L", {}, QStringLiteral("[X]")},
      {"KURZ", {{"KURZ", QStringLiteral("Rinne")}}, QStringLiteral("Rinne")},
  };
  TdmGet_DT dt;
  for (const Fall& f : faelle) {
    // The memo text passes through a real memo field, so the line breaks are checked as a table
    // hands them back.
    auto mt = zeile(cPositionsFelder, f.werte);
    EXPECT_EQ(f.erwartet, dt.RexFBN(*mt, QString::fromLatin1(f.name), true, QStringLiteral("[X]"))) << f.name;
  }
}

// ---------------------------------------------------------------------------------------------
// Tdmget on the database

// KUNDESEIT is the date of the customer's first document; the jubilee counts full years up to
// the program date (15.06.2021 here).
TEST(dmGet, CustomerJubileeCountsFromTheFirstDocument) {
  // The fixture's default date is 15.06.2021 at noon; the year counts below hold only for that
  // day.
  AppTestDatenbank fx;
  fx.Exec(addresse(10, 3, QStringLiteral("Zehn")));
  fx.Exec(addresse(11, 3, QStringLiteral("Eins")));
  fx.Exec(addresse(12, 3, QStringLiteral("Neu")));
  // The later document is stored first, so a result that followed the insertion order would give
  // 01.03.2015 and fail.
  fx.Exec(beleg(1, 2, 10, QStringLiteral("R-1"), QStringLiteral("spaeter"), QStringLiteral("01.03.2015")));
  fx.Exec(beleg(2, 2, 10, QStringLiteral("R-2"), QStringLiteral("erster"), QStringLiteral("15.06.2011")));
  // An offer counts as a first document just as an invoice does.
  fx.Exec(beleg(3, 1, 11, QStringLiteral("A-1"), QStringLiteral("erster"), QStringLiteral("15.06.2020")));
  struct Fall {
    int id;
    const char* seit;
    const char* jubilaeum;
  };
  // Customer 12 has no document: both texts stay empty, and the jubilee does not say "0 Jahre".
  const Fall faelle[] = {{10, "15.06.2011", "10 Jahre"}, {11, "15.06.2020", "1 Jahr"}, {12, "", ""}};
  for (const Fall& f : faelle) {
    EXPECT_EQ(QString::fromLatin1(f.seit), dmget().KundeFBN(f.id, QStringLiteral("KUNDESEIT"))) << f.id;
    EXPECT_EQ(QString::fromLatin1(f.jubilaeum), dmget().KundeFBN(f.id, QStringLiteral("JUBILAEUM_INJAHREN"))) << f.id;
  }
  EXPECT_EQ(QStringLiteral("0"), offeneTransaktionen(fx)) << "reads end their transaction";
}

// The own firm stays as first loaded until qlxRefresh, even when its row changes meanwhile; a
// customer or operator is reloaded when another ID is asked for; the document head every time.
TEST(dmGet, CachedRowsStayUntilRefreshOrAnotherID) {
  AppTestDatenbank fx;
  fx.Exec(addresse(1, 0, QStringLiteral("Alte Firma")));
  fx.Exec(addresse(2, 1, QStringLiteral("Bea")));
  fx.Exec(addresse(3, 3, QStringLiteral("Kunde A")));
  fx.Exec(addresse(4, 3, QStringLiteral("Kunde B")));
  fx.Exec(beleg(1, 2, 3, QStringLiteral("R-1"), QStringLiteral("Kopf"), QStringLiteral("01.01.2021")));
  // These first reads fill the caches that the following steps examine.
  EXPECT_EQ(QStringLiteral("Kopf"), dmget().RechnungFBN(1, QStringLiteral("KURZ")));
  EXPECT_EQ(QStringLiteral("Alte Firma"), dmget().StammKurz());
  EXPECT_EQ(QStringLiteral("Kunde A"), dmget().KundeKurz(3));
  EXPECT_EQ(QStringLiteral("Bea"), dmget().BearbKurz(2));
  EXPECT_EQ(QStringLiteral("0"), offeneTransaktionen(fx)) << "the cached rows hold no transaction";

  // Changes the rows behind the module's back; nothing tells dmget() about it, so what it answers
  // next shows which rows are cached.
  fx.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET KURZ=KURZ || ' neu'"));
  fx.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET KURZ='Kopf neu'"));
  EXPECT_EQ(QStringLiteral("Kopf neu"), dmget().RechnungFBN(1, QStringLiteral("KURZ")));
  EXPECT_EQ(QStringLiteral("Alte Firma"), dmget().StammKurz());
  EXPECT_EQ(QStringLiteral("Kunde A"), dmget().KundeKurz(3));
  EXPECT_EQ(QStringLiteral("Bea"), dmget().BearbKurz(2));
  // Asking for ID 4 replaces the cached customer 3, so the changed text appears without a refresh.
  EXPECT_EQ(QStringLiteral("Kunde B neu"), dmget().KundeKurz(4));

  // A refresh makes the next call read again even for the ID already held, as customer 4 and
  // operator 2 show.
  dmget().qlxRefresh();
  EXPECT_EQ(QStringLiteral("Alte Firma neu"), dmget().StammKurz());
  EXPECT_EQ(QStringLiteral("Kunde B neu"), dmget().KundeKurz(4));
  EXPECT_EQ(QStringLiteral("Bea neu"), dmget().BearbKurz(2));

  // The own firm is the highest ID of kind 0, chosen when the row is loaded.
  fx.Exec(addresse(5, 0, QStringLiteral("Zweite Firma")));
  // ID 5 is now the highest of kind 0, but the cached firm still answers until the refresh below.
  EXPECT_EQ(QStringLiteral("Alte Firma neu"), dmget().StammKurz());
  dmget().qlxRefresh();
  EXPECT_EQ(QStringLiteral("Zweite Firma"), dmget().StammKurz());
}

TEST(dmGet, MissingRowsGiveEmptyTextsAndUnknownNamesTheCommonRule) {
  AppTestDatenbank fx;
  // The fresh database has no address of kind 0; the missing own firm gives an empty text, not an
  // error.
  EXPECT_EQ(QString(), dmget().StammKurz());
  EXPECT_EQ(QString(), dmget().KundeFBN(999, QStringLiteral("PLZ_ORT")));
  EXPECT_EQ(QString(), dmget().RechnungFBN(999, QStringLiteral("RECHNR")));
  // ORTSNAME is neither a derived name nor a column, so the fallback applies even without a row,
  // whereas the known PLZ_ORT above stays empty.
  EXPECT_EQ(QStringLiteral("[ORT]"), dmget().KundeFBN(999, QStringLiteral("ORTSNAME"), true, QStringLiteral("[ORT]")));
  EXPECT_EQ(QString(), dmget().KundeFBN(999, QStringLiteral("ORTSNAME"), false, QStringLiteral("[ORT]")));

  // A row that appears later is read once another ID was asked for in between.
  fx.Exec(addresse(999, 3, QStringLiteral("Spaet")));
  // The miss is cached like a hit: 999 was the last ID asked for, so the new row is not looked up
  // yet. The call for 998 displaces it, and the next call for 999 reads the table.
  EXPECT_EQ(QString(), dmget().KundeKurz(999));
  EXPECT_EQ(QString(), dmget().KundeKurz(998));
  EXPECT_EQ(QStringLiteral("Spaet"), dmget().KundeKurz(999));
}

// The database's own column types reach the texts: NUMERIC amounts, the DATE of the head.
TEST(dmGet, HeadFieldsComeFromTheStoredDocument) {
  AppTestDatenbank fx;
  fx.Exec(addresse(3, 3, QStringLiteral("Kunde")));
  // 14 days from 15.06.2021 give 29.06.2021, the same day DATUMPLUS14 yields.
  fx.Exec(beleg(7, 2, 3, QStringLiteral("R-2021-0007"), QStringLiteral("Dach"), QStringLiteral("15.06.2021"),
                QStringLiteral("NETTO, BRUTTO, SKONTO1PROZENT, SKONTO1TAGE"), QStringLiteral("100, 119, 2, 14")));
  // SKONTO1TAGE is left out and stays NULL, so the discount date of this document is its own date,
  // 01.07.2021.
  fx.Exec(beleg(8, 2, 3, QStringLiteral("R-2021-0008"), QStringLiteral("Keller"), QStringLiteral("01.07.2021"),
                QStringLiteral("NETTO, BRUTTO, SKONTO1PROZENT"), QStringLiteral("84.08, 100.05, 3")));
  struct Fall {
    int id;
    const char* name;
    const char* erwartet;
  };
  // Documents 7 and 8 are asked for in turn, so a head kept from the call before would show at
  // once. The tax amount is 119 - 100 = 19.00; 3 % of 100.05 is rounded to 3.00 and leaves 97.05.
  const Fall faelle[] = {
      {7, "SKONTOVOMBRUTTO", "2,38"},   {7, "BRUTTOMINUSSKONTO", "116,62"}, {7, "MWSTBETRAG", "19,00"},
      {7, "MWSTPROZENT", "19"},         {7, "SKONTOZAHLBARBIS", "29.06.2021"}, {7, "DATUMPLUS14", "29.06.2021"},
      {7, "ART_BEZ", "Rechnung"},       {8, "SKONTOVOMBRUTTO", "3,00"},      {8, "BRUTTOMINUSSKONTO", "97,05"},
      {8, "SKONTOZAHLBARBIS", "01.07.2021"}, {7, "KURZ", "Dach"},          {8, "BRUTTO", "100,05"},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(QString::fromLatin1(f.erwartet), dmget().RechnungFBN(f.id, QString::fromLatin1(f.name)))
        << f.id << " " << f.name;
}

TEST(dmGet, EmailSubjectAndBodyOfADocument) {
  AppTestDatenbank fx;
  // The name of the own firm opens the subject, and its two signature lines close the body.
  fx.Exec(addresse(1, 0, QStringLiteral("Muster Bau"), QStringLiteral("UNTERSCHRIFT1, UNTERSCHRIFT2"),
                   QStringLiteral("'Anna Muster', 'Geschäftsführerin'")));
  // Without a salutation the letter opens with the general "Sehr geehrte Damen und Herren".
  fx.Exec(addresse(3, 3, QStringLiteral("Ohne Anrede")));
  fx.Exec(addresse(4, 3, QStringLiteral("Meier"), QStringLiteral("ANREDE"), QStringLiteral("'SGH Meier'")));
  fx.Exec(beleg(7, 2, 3, QStringLiteral("R-2021-0007"), QStringLiteral("Dachrinne"), QStringLiteral("15.06.2021")));
  fx.Exec(beleg(8, 1, 4, QStringLiteral("A-2021-0001"), QStringLiteral("Keller"), QStringLiteral("15.06.2021")));
  struct Fall {
    int id;
    QString betreff;
    QString text;
  };
  // The closing is the same for both documents, as it comes from the own firm and not from the
  // customer.
  const QString gruss = QStringLiteral("\r\n\r\nMit freundlichen Grüßen\r\n\r\nAnna Muster\r\nGeschäftsführerin");
  // The document kind sets the word and its article: "die Rechnung" for kind 2, "das Angebot" for
  // kind 1. The comma after the salutation is added by the body text; the address text itself has
  // none.
  const Fall faelle[] = {
      {7, QStringLiteral("Muster Bau Rechnung R-2021-0007 Dachrinne"),
       QStringLiteral("Sehr geehrte Damen und Herren,\r\n\r\nim Anhang erhalten Sie die Rechnung R-2021-0007 Dachrinne") +
           gruss},
      {8, QStringLiteral("Muster Bau Angebot A-2021-0001 Keller"),
       QStringLiteral("Sehr geehrter Herr Meier,\r\n\r\nim Anhang erhalten Sie das Angebot A-2021-0001 Keller") + gruss},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(f.betreff, dmget().RechnungFBN(f.id, QStringLiteral("EMAIL_SUBJECT")));
    EXPECT_EQ(f.text, dmget().RechnungFBN(f.id, QStringLiteral("EMAIL_BODYTEXT")));
    // The e-mail names are found despite surrounding blanks and other case, unlike the derived
    // address names, which must match exactly.
    EXPECT_EQ(f.betreff, dmget().RechnungFBN(f.id, QStringLiteral(" email_Subject ")));
  }
}

// A document saved between two prints (number given, project renamed) must not print or mail
// the texts of the earlier row.
TEST(dmGet, HeadIsReadAnewAfterASave) {
  AppTestDatenbank fx;
  fx.Exec(addresse(1, 0, QStringLiteral("Muster Bau")));
  fx.Exec(addresse(3, 3, QStringLiteral("Kunde")));
  // The document starts without a number, like one that has not been given its number yet.
  fx.Exec(beleg(7, 2, 3, QString(), QStringLiteral("Dach"), QStringLiteral("15.06.2021")));
  EXPECT_EQ(QString(), dmget().RechnungFBN(7, QStringLiteral("RECHNR")));
  // The empty number leaves its two separating blanks side by side; the double space is expected.
  EXPECT_EQ(QStringLiteral("Muster Bau Rechnung  Dach"), dmget().RechnungFBN(7, QStringLiteral("EMAIL_SUBJECT")));

  fx.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET RECHNR='R-2021-0007', KURZ='Dachrinne' WHERE ID=7"));
  EXPECT_EQ(QStringLiteral("R-2021-0007"), dmget().RechnungFBN(7, QStringLiteral("RECHNR")));
  EXPECT_EQ(QStringLiteral("Muster Bau Rechnung R-2021-0007 Dachrinne"),
            dmget().RechnungFBN(7, QStringLiteral("EMAIL_SUBJECT")));
  // The body is built from the same fresh head as the subject; the check looks only at the part
  // that changed.
  EXPECT_TRUE(dmget().RechnungFBN(7, QStringLiteral("EMAIL_BODYTEXT")).contains(QStringLiteral("R-2021-0007 Dachrinne")));
  EXPECT_EQ(QStringLiteral("0"), offeneTransaktionen(fx));
}

// ---------------------------------------------------------------------------------------------
// Address print

TEST(dmGet, PrintAddressHandsTheLetterAddressToTheDialog) {
  AppTestDatenbank fx;
  fx.Exec(addresse(4, 3, QStringLiteral("Meier"), QStringLiteral("AN1, AN2, STR, PLZ, ORT"),
                   QStringLiteral("'Meier GmbH', 'z. Hd. Herrn Meier', 'Hauptstr. 1', '04109', 'Leipzig'")));
  // The dialog is replaced by a function that records each address it gets and answers with
  // `antwort`. Both variables are captured by reference, so the answer can be changed later
  // without installing the function again, but the function must be removed before they go out of
  // scope.
  std::vector<TDruckAnschriftZeilen> gezeigt;
  bool antwort = true;
  SetDruckAnschriftDialog([&](const TDruckAnschriftZeilen& a) {
    gezeigt.push_back(a);
    return antwort;
  });

  EXPECT_FALSE(dmget().DruckAnschrift(0));
  EXPECT_TRUE(gezeigt.empty()) << "the ID 0 shows nothing";

  EXPECT_TRUE(dmget().DruckAnschrift(4));
  ASSERT_EQ(1u, gezeigt.size());
  // A reference into the vector: the next call adds an element and may move the others, so `a`
  // must not be used after that.
  const TDruckAnschriftZeilen& a = gezeigt.front();
  // AN3 was not stored and arrives as an empty line in its place, so the lines after it do not
  // move up.
  EXPECT_EQ(QStringList({"Meier GmbH", "z. Hd. Herrn Meier", "", "Hauptstr. 1", "04109", "Leipzig"}),
            QStringList({a.AN1, a.AN2, a.AN3, a.STR, a.PLZ, a.ORT}));

  antwort = false;
  EXPECT_FALSE(dmget().DruckAnschrift(4)) << "the dialog's answer";

  // Removes the function that refers to this test's local variables. From here on a request is
  // answered with false.
  SetDruckAnschriftDialog({});
  EXPECT_FALSE(dmget().DruckAnschrift(4)) << "no dialog installed";
  // Only the two calls with a dialog installed and a valid ID were recorded.
  EXPECT_EQ(2u, gezeigt.size());
}

// ---------------------------------------------------------------------------------------------
// Customers into a key combo

TEST(dmGet, CustomerComboKeepsTheChosenCustomerWhileItHasDocuments) {
  // Bauer has two documents and must appear once; Albrecht has only an offer and still counts;
  // "Ohne Belege" must stay out. The IDs run against the alphabet, so sorting by ID would be
  // noticed.
  AppTestDatenbank fx;
  fx.Exec(addresse(20, 3, QStringLiteral("Bauer")));
  fx.Exec(addresse(21, 3, QStringLiteral("Albrecht")));
  fx.Exec(addresse(22, 3, QStringLiteral("Christ")));
  fx.Exec(addresse(23, 3, QStringLiteral("Ohne Belege")));
  fx.Exec(beleg(1, 2, 20, QStringLiteral("R-1"), QStringLiteral("x"), QStringLiteral("01.01.2021")));
  fx.Exec(beleg(2, 2, 20, QStringLiteral("R-2"), QStringLiteral("y"), QStringLiteral("02.01.2021")));
  fx.Exec(beleg(3, 1, 21, QStringLiteral("A-1"), QStringLiteral("z"), QStringLiteral("03.01.2021")));

  KeyBox box;
  dmget().RechnungsKundenToKeyComboboxA(box);
  EXPECT_EQ(QStringList({"0=Alle Kunden", "21=Albrecht", "20=Bauer"}), box.texte());
  EXPECT_EQ(QStringLiteral("0"), box.key);

  // Picks a customer as a user would, so that the refill has a choice to keep.
  ASSERT_TRUE(box.KeyOhneOnChange(QStringLiteral("20")));
  // The first document of Christ brings a new entry into the list on the next refill.
  fx.Exec(beleg(4, 2, 22, QStringLiteral("R-3"), QStringLiteral("w"), QStringLiteral("04.01.2021")));
  // This variant takes the text of the entry with key 0 from the caller; the one above uses "Alle
  // Kunden".
  dmget().RechnungsKundenToKeyComboboxX(box, QStringLiteral("Alle"));
  EXPECT_EQ(QStringList({"0=Alle", "21=Albrecht", "20=Bauer", "22=Christ"}), box.texte());
  EXPECT_EQ(QStringLiteral("20"), box.key);

  // Without documents the customer leaves the list, and the first entry is chosen.
  fx.Exec(QStringLiteral("DELETE FROM RE_RECHNUNG WHERE ADR_ID=20"));
  dmget().RechnungsKundenToKeyComboboxA(box);
  EXPECT_EQ(QStringList({"0=Alle Kunden", "21=Albrecht", "22=Christ"}), box.texte());
  EXPECT_EQ(QStringLiteral("0"), box.key);
  EXPECT_EQ(QStringLiteral("0"), offeneTransaktionen(fx));

  // A box that cannot tell its key gets the first entry.
  NurFuellbareBox einfach;
  dmget().RechnungsKundenToKeyComboboxA(einfach);
  // The entry for all customers plus Albrecht and Christ, the two that still have documents.
  EXPECT_EQ(3, einfach.anzahl);
  EXPECT_TRUE(einfach.ersterGewaehlt);
}

// ---------------------------------------------------------------------------------------------
// Bulk operations

TEST(dmGet, DeletingUnusedArticlesKeepsTheUsedOnes) {
  AppTestDatenbank fx;
  fx.Exec(addresse(3, 3, QStringLiteral("Kunde")));
  fx.Exec(beleg(1, 2, 3, QStringLiteral("R-1"), QStringLiteral("x"), QStringLiteral("01.01.2021")));
  for (int id : {1, 2, 3, 4})
    fx.Exec(artikel(id));
  // Articles 1 and 3 get a position, 2 and 4 none; the used ones are not neighbours, so a deletion
  // by range would show.
  fx.Exec(position(1, 1, 1));
  fx.Exec(position(2, 1, 3));
  EXPECT_TRUE(dmget().LoescheUnbenutzteArtikel());
  // The inner query sorts the IDs before LIST joins them, which makes the text comparable.
  EXPECT_EQ(QStringLiteral("1,3"), fx.Value(QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM RE_ARTIKEL ORDER BY ID)")));
  // The hourglass must be switched off as often as it was switched on; a counter above zero would
  // leave the wait cursor showing.
  EXPECT_EQ(0, base::SanduhrZaehler());
  EXPECT_EQ(QStringLiteral("0"), offeneTransaktionen(fx));
}

// A failure midway leaves every article in place and passes through.
TEST(dmGet, DeletingUnusedArticlesRollsBackOnError) {
  AppTestDatenbank fx;
  // No positions exist, so all three articles are due for deletion.
  for (int id : {1, 2, 3})
    fx.Exec(artikel(id));
  fx.Exec(QStringLiteral("CREATE EXCEPTION E_NICHT_LOESCHEN 'Artikel 3 bleibt'"));
  // The trigger refuses article 3 only. The deletion of the others is allowed, so finding three
  // articles afterwards shows that the whole operation was undone. The exception is created first,
  // since the trigger refers to it by name.
  fx.Exec(QStringLiteral("CREATE TRIGGER T_ARTIKEL_BD FOR RE_ARTIKEL BEFORE DELETE AS BEGIN "
                         "IF (OLD.ID = 3) THEN EXCEPTION E_NICHT_LOESCHEN; END"));
  // The error reaches the caller here, unlike in ZapZap, which shows it and returns false.
  EXPECT_THROW(dmget().LoescheUnbenutzteArtikel(), base::EFbError);
  EXPECT_EQ(QStringLiteral("3"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));
  // Hourglass and transaction must be cleaned up on the way out of the exception as well.
  EXPECT_EQ(0, base::SanduhrZaehler());
  EXPECT_EQ(QStringLiteral("0"), offeneTransaktionen(fx));
}

TEST(dmGet, ZapZapKeepsOwnFirmOperatorsAndSettings) {
  AppTestDatenbank fx;
  // Records message boxes in place of showing them, so the test can assert that a successful run
  // shows none.
  test::RecordingUi ui;
  // One address of each kind, so the check below shows which kinds survive: 0 and 1 stay, 2 and 3
  // go.
  fx.Exec(addresse(1, 0, QStringLiteral("Eigene")));
  fx.Exec(addresse(2, 1, QStringLiteral("Bearbeiter")));
  fx.Exec(addresse(3, 2, QStringLiteral("Lieferant")));
  fx.Exec(addresse(4, 3, QStringLiteral("Kunde")));
  fx.Exec(beleg(1, 2, 4, QStringLiteral("R-1"), QStringLiteral("x"), QStringLiteral("01.01.2021")));
  fx.Exec(artikel(1));
  fx.Exec(position(1, 1, 1));
  // One row each in the settings and the log book, neither of which may be emptied.
  fx.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (1, 'EINSTELLUNG', 'bleibt')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_LOGBUCH (ID, KATEGORIE, MELDUNG) VALUES (1, 0, 'bleibt')"));
  // Loads customer 4 and head 1 before the deletion; without this the cache checks at the end
  // would prove nothing.
  EXPECT_EQ(QStringLiteral("Kunde"), dmget().KundeKurz(4));
  EXPECT_EQ(QStringLiteral("x"), dmget().RechnungFBN(1, QStringLiteral("KURZ")));

  EXPECT_TRUE(dmget().ZapZap());

  EXPECT_EQ(QStringLiteral("1,2"), fx.Value(QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM RE_ADRESSEN ORDER BY ID)")));
  for (const char* tabelle : {"RE_RECHNUNG", "RE_REX", "RE_ARTIKEL"})
    EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle))))
        << tabelle;
  // The count is limited to this test's own name, so other settings in the table do not disturb
  // it.
  EXPECT_EQ(QStringLiteral("1"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_PAR WHERE NAME='EINSTELLUNG'")));
  EXPECT_EQ(QStringLiteral("1"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH")));
  // The deleted rows are not answered from the caches.
  EXPECT_EQ(QString(), dmget().KundeKurz(4));
  EXPECT_EQ(QString(), dmget().RechnungFBN(1, QStringLiteral("KURZ")));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(0, base::SanduhrZaehler());
}

// The failure is shown once, with the server's message, and answered with false.
TEST(dmGet, ZapZapRollsEverythingBackAndReportsAnError) {
  AppTestDatenbank fx;
  test::RecordingUi ui;
  fx.Exec(addresse(1, 0, QStringLiteral("Eigene")));
  fx.Exec(addresse(4, 3, QStringLiteral("Kunde")));
  fx.Exec(beleg(1, 2, 4, QStringLiteral("R-1"), QStringLiteral("x"), QStringLiteral("01.01.2021")));
  fx.Exec(artikel(1));
  fx.Exec(position(1, 1, 1));
  // The last of the three deletions fails, after documents and articles went.
  fx.Exec(QStringLiteral("CREATE EXCEPTION E_NICHT_LOESCHEN 'Adresse bleibt'"));
  // Refuses the deletion of any address, so the run fails at customer 4. By then the document, its
  // position and the article are deleted within the same transaction and must come back.
  fx.Exec(QStringLiteral("CREATE TRIGGER T_ADRESSEN_BD FOR RE_ADRESSEN BEFORE DELETE AS BEGIN "
                         "EXCEPTION E_NICHT_LOESCHEN; END"));

  // Starts as true, so the false below can only come from ZapZap itself.
  bool ok = true;
  EXPECT_NO_THROW(ok = dmget().ZapZap());
  EXPECT_FALSE(ok);

  for (const char* tabelle : {"RE_RECHNUNG", "RE_REX", "RE_ARTIKEL"})
    EXPECT_EQ(QStringLiteral("1"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabelle))))
        << tabelle;
  // Both addresses are still there, the customer included.
  EXPECT_EQ(QStringLiteral("2"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN")));
  // ASSERT, since the next line reads the first box and needs one to exist.
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Error, ui.boxes.front().kind);
  // The text raised in the trigger must reach the user, not just a general failure message.
  EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Adresse bleibt"))) << ui.lastText().toStdString();
  EXPECT_EQ(0, base::SanduhrZaehler());
  EXPECT_EQ(QStringLiteral("0"), offeneTransaktionen(fx));
}

TEST(dmGet, DisconnectForgetsEveryCachedRow) {
  AppTestDatenbank fx;
  fx.Exec(addresse(1, 0, QStringLiteral("Eigene")));
  fx.Exec(addresse(4, 3, QStringLiteral("Kunde")));
  fx.Exec(beleg(1, 2, 4, QStringLiteral("R-1"), QStringLiteral("x"), QStringLiteral("01.01.2021")));
  // Fills the caches for firm and customer; the same IDs are asked for again below, so no change
  // of ID can cause the reload.
  EXPECT_EQ(QStringLiteral("Eigene"), dmget().StammKurz());
  EXPECT_EQ(QStringLiteral("Kunde"), dmget().KundeKurz(4));
  EXPECT_EQ(QStringLiteral("x"), dmget().RechnungFBN(1, QStringLiteral("KURZ")));
  fx.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET KURZ=KURZ || '2'"));
  fx.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET KURZ='y'"));
  // Drops the cached rows without a call of qlxRefresh. The module stays usable: the next calls
  // load their rows again and show the changed texts.
  dmget().qlxTrennen();
  EXPECT_EQ(QStringLiteral("Eigene2"), dmget().StammKurz());
  EXPECT_EQ(QStringLiteral("Kunde2"), dmget().KundeKurz(4));
  EXPECT_EQ(QStringLiteral("y"), dmget().RechnungFBN(1, QStringLiteral("KURZ")));
}
