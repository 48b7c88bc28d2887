#pragma once

// Checks of bank data typed into an address: an IBAN by its ISO 13616 check digits (modulo 97)
// and a BIC by its length and its country code, which must belong to a SEPA country.

#include <QString>

#include <array>

namespace quendrel::base {

struct TSepaLand {
  const char* Land;          // UTF-8
  const char* Waehrung;      // UTF-8
  const char* WaehrungsCode;
  const char* LaenderCode;   // two capital letters
  int IbanLaenge;
};

extern const std::array<TSepaLand, 33> SepaLaender;

// 98 - (the number Text stands for, modulo 97): digits count 0-9, capital letters 10-35.
// Throws Exception "Ungültiges Zeichen: <Text>" for any other character (blanks, lower case).
int IbanPruefsumme(const QString& Text);
// Trimmed IBAN: at least 5 characters and check digits (characters 3-4) that match the rest.
// May throw through IbanPruefsumme. Country and length are not compared with the table.
bool IbanPruefen(const QString& IBAN);
// 0 valid, 1 empty, 2 length other than 8 and 11, 3 country code (characters 5-6, exact case)
// not in SepaLaender.
int BicPruefen(const QString& BIC);
// IbanPruefen; false instead of an exception.
bool isIbanGueltig(const QString& IBAN);
bool isBicGueltig(const QString& BIC);

} // namespace quendrel::base
