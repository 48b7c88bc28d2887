/*
 * Checks IBANs by recomputing their check digits and BICs by length and country. IbanPruefsumme
 * reduces a string modulo 97 character by character; IbanPruefen feeds it the rearranged number
 * and compares the result as text. The two wrappers at the end turn these checks into a plain yes
 * or no. SepaLaender serves the BIC check as its list of country codes.
 */
#include "base/bank/Sepa.h"

#include "base/core/Exceptions.h"

namespace quendrel::base {

const std::array<TSepaLand, 33> SepaLaender = {{
    {"Belgien", "Euro", "EUR", "BE", 16},
    {"Bulgarien", "Bulgarischer Lew", "BGN", "BG", 22},
    {"Dänemark", "Dänische Krone", "DKK", "DK", 18},
    {"Deutschland", "Euro", "EUR", "DE", 22},
    {"Estland", "Euro", "EUR", "EE", 20},
    {"Finnland", "Euro", "EUR", "FI", 18},
    {"Frankreich", "Euro", "EUR", "FR", 27},
    {"Griechenland", "Euro", "EUR", "GR", 27},
    {"Großbritannien", "Britisches Pfund Sterling", "GBP", "GB", 22},
    {"Irland", "Euro", "EUR", "IE", 22},
    {"Island", "Isländische Krone", "ISK", "IS", 26},
    {"Italien", "Euro", "EUR", "IT", 27},
    {"Kroatien", "Kroatische Kuna", "HRK", "HR", 21},
    {"Lettland", "Euro", "EUR", "LV", 21},
    {"Liechtenstein", "Schweizer Franken", "CHF", "LI", 21},
    {"Litauen", "Litauischer Litas", "LTL", "LT", 20},
    {"Luxemburg", "Euro", "EUR", "LU", 20},
    {"Malta", "Euro", "EUR", "MT", 31},
    {"Monaco", "Euro", "EUR", "MC", 27},
    {"Niederlande", "Euro", "EUR", "NL", 18},
    {"Norwegen", "Norwegische Krone", "NOK", "NO", 15},
    {"Österreich", "Euro", "EUR", "AT", 20},
    {"Polen", "Polnischer Zloty", "PLN", "PL", 28},
    {"Portugal", "Euro", "EUR", "PT", 25},
    {"Rumänien", "Neuer Rumänischer Leu", "RON", "RO", 24},
    {"Schweden", "Schwedische Krone", "SEK", "SE", 24},
    {"Schweiz", "Schweizer Franken", "CHF", "CH", 21},
    {"Slowakei", "Euro", "EUR", "SK", 24},
    {"Slowenien", "Euro", "EUR", "SI", 19},
    {"Spanien", "Euro", "EUR", "ES", 24},
    {"Tschechische Republik", "Tschechische Krone", "CZK", "CZ", 24},
    {"Ungarn", "Ungarischer Forint", "HUF", "HU", 28},
    {"Zypern", "Euro", "EUR", "CY", 28},
}};

// A digit shifts the number by one decimal place, a letter by two, because it stands for 10 to 35.
// Reducing after each character keeps value below 97, so long texts cannot overflow. "DE00" runs
// through 13, 53, 45, 62 and returns 98 - 62 = 36.
int IbanPruefsumme(const QString& Text) {
  int value = 0;
  for (QChar c : Text) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
      value = (value * 10 + (u - u'0')) % 97;
    else if (u >= u'A' && u <= u'Z')
      value = (value * 100 + (u - u'A' + 10)) % 97;
    else
      throw Exception(QStringLiteral("Ungültiges Zeichen: %1").arg(Text));
  }
  return 98 - value;
}

bool IbanPruefen(const QString& IBAN) {
  const QString iban = IBAN.trimmed();
  if (iban.size() < 5)
    return false;
  const QString land = iban.left(2);
  const QString pruefziffern = iban.mid(2, 2);
  // The country code moves behind the account part, and 00 takes the place of the check digits.
  const int summe = IbanPruefsumme(iban.mid(4) + land + QStringLiteral("00"));
  // Padding matters: a result of 7 must compare as "07".
  return QStringLiteral("%1").arg(summe, 2, 10, QLatin1Char('0')) == pruefziffern;
}

int BicPruefen(const QString& BIC) {
  const QString bic = BIC.trimmed();
  if (bic.isEmpty())
    return 1;
  if (bic.size() != 8 && bic.size() != 11)
    return 2;
  const QString land = bic.mid(4, 2);
  for (const TSepaLand& row : SepaLaender)
    if (land == QLatin1String(row.LaenderCode))
      return 0;
  return 3;
}

bool isIbanGueltig(const QString& IBAN) {
  try {
    return IbanPruefen(IBAN);
  } catch (const Exception&) {
    // A blank or lower-case letter in the account part makes IbanPruefsumme throw; here that
    // counts as invalid.
    return false;
  }
}

bool isBicGueltig(const QString& BIC) {
  try {
    return BicPruefen(BIC) == 0;
  } catch (const Exception&) {
    return false;
  }
}

} // namespace quendrel::base
