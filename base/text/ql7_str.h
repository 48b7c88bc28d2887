#pragma once

// Text, number and list helpers used throughout the program. Free functions without state.
// Positions are 1-based character positions; 0 means "not found". A blank is the character 32
// only; "trimmed" means blanks removed at both ends (TrimAll). Upper-casing maps character by
// character (UpperCase of base/core/TextCase.h), so "ß" stays one character. Number and date
// texts use the program's fixed German format settings (base/core/FormatSettings.h).

#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/core/UiServices.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

namespace quendrel::base {

// --- Padding and cutting -------------------------------------------------------------------
// All of them leave a text that already reaches the length unchanged, unless said otherwise.

QString AuffuellenRechts(const QString& text, int laenge);
QString AuffuellenLinks(const QString& text, int laenge);
// Note the argument order: character before length.
QString AuffuellenRechtsMit(const QString& text, QChar zeichen, int laenge);
QString AuffuellenLinksMit(const QString& text, int laenge, QChar zeichen);
QString NullenRechts(const QString& text, int laenge);
QString NullenLinks(const QString& text, int laenge);
// The decimal number with "0" in front to at least 2 or 4 characters (a minus sign counts).
QString IntToStr2Stellig(int wert);
QString IntToStr4Stellig(int wert);
// `anzahl` copies; empty for 0 or less.
QString ZeichenKette(QChar zeichen, int anzahl);
QString Wiederholen(const QString& zeichen, int anzahl);
// Pads in front, then behind, alternately, until the length reaches `laenge`.
QString ZentrierenMit(const QString& text, int laenge, QChar zeichen);
QString Zentrieren(const QString& text, int laenge);
// Padded behind (Linksbuendig) or in front (Rechtsbuendig) and then cut to exactly `laenge`
// characters; a longer text loses its end in both cases.
QString LinksbuendigMit(const QString& text, int laenge, QChar zeichen);
QString RechtsbuendigMit(const QString& text, int laenge, QChar zeichen);
// The first `laenge` characters.
QString Abschneiden(const QString& text, int laenge);

// --- Trimming and tests --------------------------------------------------------------------

QString TrimRechts(const QString& text);
QString TrimLinks(const QString& text);
QString TrimAll(const QString& text);
QString TrimGross(const QString& text); // upper case of TrimAll
bool isLeer(const QString& text);       // TrimAll gives the empty text
// Equal after TrimAll and upper-casing.
bool isGleich(const QString& text1, const QString& text2);
bool isUngleich(const QString& text1, const QString& text2);
// Case-insensitive prefix test; false for an empty prefix.
bool BeginntMit(const QString& text, const QString& praefix);
// When TrimGross(text) starts with TrimGross(praefix): the untrimmed text from the position
// after the length of the trimmed prefix; otherwise nothing.
std::optional<QString> BeginntMitRest(const QString& praefix, const QString& text);
// Position of `teil` in `text`, both upper-cased; 0 when absent or when `teil` is empty.
int PosIgnoreCase(const QString& teil, const QString& text);
// Trimmed text of an optional "+"/"-" and at least one digit, nothing else.
bool isGanzzahl(const QString& text);
// Trimmed text not empty, first character "+", ",", "-", "." or a digit, the others ",", "."
// or digits, at most one "," in all. Values are read with StrToBetrag.
bool isZahl(const QString& text);
bool ZahlZwischen(double wert, double von, double bis); // von <= wert <= bis
// 0 digit; 1 letter A-Z, a-z, Ä, Ö, Ü, ä, ö, ü, ß; 2 another character from 65 to 254; 3 else.
int ZeichenArt(QChar zeichen);
// The character 0 for an empty text.
QChar ErstesZeichen(const QString& text);
QChar LetztesZeichen(const QString& text);
int IntMax(int a, int b);
int IntMin(int a, int b);

// --- Replacing and cleaning ----------------------------------------------------------------

// Every occurrence, left to right, non-overlapping, case-sensitive; an empty `alt` changes nothing.
QString StrErsetzen(const QString& text, const QString& alt, const QString& neu);
QString AnfuehrungszeichenErsetzen(const QString& text); // '"' -> '\''
QString OhneAnfuehrungszeichenGross(const QString& text); // '"' -> ' ', then upper case
// A `zeichen` directly after a kept `zeichen` is dropped ("aaa" -> "aa").
QString DoppelteZeichenEntfernen(const QString& text, QChar zeichen);
QString OhneEndzeichen(const QString& text, QChar zeichen);
QString MitEndzeichen(const QString& text, QChar zeichen);
QString OhnePraefix(const QString& text, const QString& praefix); // case-sensitive
// Characters 0..255 other than blank, "$", "-", digits, "@", A-Z, "_", a-z, "~", Ä, Ö, Ü, ß,
// ä, ö, ü become `ersatz`; characters above 255 stay.
QString UngueltigeZeichenErsetzen(const QString& text, const QString& ersatz);
// A text usable as a file name: invalid characters and blanks to "_", one pass "__" -> "_".
QString MakeDateiname(const QString& text);
// Expands the salutation abbreviations SGH, SGF, SGDH, SGX, SGE; an empty text becomes "SGDH ".
QString AnredeErsetzen(const QString& text);
// The `laenge` characters from `pos` replaced by `nummer` zero-padded to `laenge` digits.
QString NummerEinsetzen(const QString& text, int pos, int laenge, std::int64_t nummer);
// NummerEinsetzen with the number read there (0 when unreadable) plus 1.
QString NummerErhoehen(const QString& text, int pos, int laenge);

// --- Fields and lists ----------------------------------------------------------------------
// A field list separates its fields by one separator character, ";" unless said otherwise.

// n = 0: the text before the first separator, untrimmed (the whole text without one);
// n > 0: the trimmed text after the n-th separator up to the next; empty when there are fewer
// separators, and for n < 0.
QString GetFeldTrenner(const QString& text, QChar trenner, int n);
QString GetFeld(const QString& text, int n);
// The field read as an integer; `def` when it is not one.
int GetFeldIntTrenner(const QString& text, QChar trenner, int n, int def);
int GetFeldInt(const QString& text, int n);
int GetFeldIntDef(const QString& text, int n, int def);
// n <= 0: the text; otherwise everything after the n-th separator, trimmed; empty when fewer.
QString RestNachFeld(const QString& text, QChar trenner, int n);
// The field before the last separator (one appended when missing); a single field comes back
// untrimmed.
QString LetztesFeld(const QString& text, QChar trenner);
// Separators inside the text to blanks, trimmed, the separator appended.
QString AlsFeldTrenner(const QString& text, QChar trenner);
QString AlsFeld(const QString& text);
int AnzahlZeichen(const QString& text, QChar zeichen);
int AnzahlFelder(const QString& text); // the number of ";"
// Cuts the first comma-separated item off `text` and returns it untrimmed; commas inside
// parentheses (nested) do not separate. `text` keeps what follows the comma, or becomes empty.
QString HoleNaechstenParameter(QString& text);
// The part between the first and second `zeichen`; empty without two.
QString TextZwischen(QChar zeichen, const QString& text);
// As TextZwischen; `text` loses that part and both characters (unchanged without two).
QString TextZwischenEntnehmen(QChar zeichen, QString& text);
// Both trimmed, joined by `trenner` when both are non-empty, else the non-empty one.
QString Verbinden(const QString& text1, const QString& text2, const QString& trenner);
QString SQLAnd(const QString& bedingung);   // " AND " + condition; empty for an empty one
QString SQLWhere(const QString& bedingung); // " WHERE " + condition; empty for an empty one
QString SQLAndVerbinden(const QString& bedingung1, const QString& bedingung2);

// --- Positions and word cutting ------------------------------------------------------------

int LetztePos(const QString& text, QChar zeichen); // 0 when absent
// Up to and including the last `zeichen`; the whole text without one.
QString BisLetztesZeichen(const QString& text, QChar zeichen);
// Cut back to the last blank before the last character (blank kept); without one, the text
// without its last character.
QString OhneLetztesWort(const QString& text);
// The same with blank, ",", "-", "." and ";" as word ends.
QString OhneLetztesWortTrenner(const QString& text);

// --- File names ----------------------------------------------------------------------------
// Paths on this system use "/"; names kept in the database or templates may still use "\".
// Both count as folder separators here.

// The separator "/" appended unless the text is empty or already ends with "/" or "\".
QString MitBackslash(const QString& pfad);
QString Dateipfad(const QString& pfad);         // folder part with its trailing separator
QString DateinameOhneExt(const QString& pfad);  // file name without folder and extension
QString DateiErweiterung(const QString& pfad);  // extension with its dot; empty without one
// Up to and including, or after, the last character that is one of the characters of `trenner`
// (Nach...: the whole text when there is none).
QString BisLetztemTrenner(const QString& text, const QString& trenner);
QString NachLetztemTrenner(const QString& text, const QString& trenner);
QString DateinameAusPfad(const QString& pfad);
// The folder of the file's folder, with its trailing separator.
QString UebergeordnetesVerzeichnis(const QString& pfad);

// --- Numbers -------------------------------------------------------------------------------

// The 32-bit integer of the trimmed text (decimal, or hex after "$" or "0x"); `def` when empty,
// unreadable or out of range.
int StrToIntDefTrim(const QString& text, int def);
// The integer of a text that is a decimal with an optional sign and nothing else (no blanks);
// `def` otherwise, also when out of range.
int DezimalzahlDef(const QString& text, int def);
// The integer of the trimmed text when isGanzzahl, else `def`; never throws.
int GanzzahlDef(const QString& text, int def);
// An amount typed by a user: "." are thousands points and dropped, "," is the decimal
// separator; 0 for an empty or unreadable text and for "+" or "-" alone.
double StrToBetrag(const QString& text);
// StrToBetrag as currency (nearest 1/10000); 0 when out of the currency's range.
Currency StrToCurrency(const QString& text);
QString IntAsTausender(std::int64_t wert); // thousands separators, right-aligned in 6
QString FloatAsN(double wert);             // two decimals, thousands separators
QString FloatAs10_2N(double wert);         // FloatAsN right-aligned in 10
QString FloatAsNLeer(double wert);         // FloatAsN; empty for 0
// The decimal number; empty for 0.
QString IntToStrLeer(std::int64_t wert);
QString IntAsStringLeer(std::int64_t wert);
QString IntAsStringOhneNull(std::int64_t wert);
// "1,50 GB", "2,00 MB", "1,00 KB", "12 Byte"; "??? Byte" for a negative size.
QString GroesseAsString(std::int64_t bytes);

// --- Yes and no ----------------------------------------------------------------------------

// Exactly "J", "JA", "TRUE", "WAHR", "YES" or "1" after ASCII upper-casing.
bool isJa(const QString& text);
bool isJaWert(const QString& text);
// True for J/JA/TRUE/WAHR, false for N/NEIN/FALSE/FALSCH (ASCII upper-casing, no trimming),
// `def` for anything else.
bool JaNeinDef(const QString& text, bool def);
QString JaNein(bool wert); // "Ja" / "Nein"
QString JN(bool wert);     // "J" / "N"
QString IntToJN(int wert);
bool IntToBool(int wert);
int BoolToInt(bool wert);
QString WahrAsString(); // "1"

// --- Dates in texts ------------------------------------------------------------------------

// A blank text gives `def` when `def` is not 0; otherwise the date of the text; a text that is
// no date gives `def`, except that with `def` 0 it throws EConvertError.
TDateTime TextToDatum(const QString& text, TDateTime def);
// A blank or unreadable text gives `def`; otherwise the date and time of the text.
TDateTime TextToDatumZeit(const QString& text, TDateTime def);
bool isDatum(const QString& text);
// quote + "yyyy/mm/dd" + quote.
QString DatumAsSQL(const QString& quote, TDateTime datum);

// --- Document texts ------------------------------------------------------------------------

// "DE12 3456 7890 1234 5678 90": blocks of four from characters 1-20, each followed by a blank,
// then the rest (untrimmed).
QString IbanGruppiert(const QString& iban);
// Blocks of 4, 3, 3, 4 and 4 characters, each followed by a blank, then the rest; trimmed.
QString GlaeubigerIdGruppiert(const QString& id);
// The plain text of a simple RTF text: groups below the first level skipped, control words
// dropped except the German umlauts, "ß", "§" and \par (CR LF).
QString RTFtoText(const QString& rtf);

// --- Plain box -----------------------------------------------------------------------------

// The text in an information box with an OK button; returns the box's result.
MsgResult InfoDialog(const QString& text);

} // namespace quendrel::base
