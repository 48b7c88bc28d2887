/*
 * Pads, trims, searches, splits and converts texts through small functions resting on a few shared
 * ones. PadTo does the filling, Copy cuts 1-based substrings that may reach outside the text,
 * TrimAll prepares comparisons and conversions, and FieldAfter finds the n-th field of a list.
 * Nothing is remembered between calls, as the static tables are constant. Results come back as new
 * values; only HoleNaechstenParameter and TextZwischenEntnehmen also change the text passed in.
 * Unreadable input mostly ends in a default, and the one exception thrown here comes from
 * TextToDatum with a default of 0.
 */
#include "base/text/ql7_str.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quendrel::base {

namespace {

const QChar Blank = QLatin1Char(' ');

// The characters from 1-based `index`, at most `count` of them; an index below 1 counts from 1,
// as the program's callers expect of a substring.
QString Copy(const QString& text, int index, int count = std::numeric_limits<int>::max()) {
  // Raising the index does not shorten the count: index -1 with count 2 on "abc" still gives "ab".
  if (index < 1)
    index = 1;
  if (count <= 0 || index > text.size())
    return QString();
  return text.mid(index - 1, std::min<qsizetype>(count, text.size() - (index - 1)));
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Maps only a-z, so umlauts keep their case. The yes/no words need no more than that.
QString AsciiUpper(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return out;
}

bool isFolderSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

int LastFolderSeparator(const QString& pfad) { // 0-based index, -1 when none
  for (qsizetype i = pfad.size() - 1; i >= 0; --i)
    if (isFolderSeparator(pfad[i]))
      return int(i);
  return -1;
}

// The size check also covers a zero or negative length, so the fill count below is at least 1.
QString PadTo(const QString& text, int laenge, QChar zeichen, bool inFront) {
  if (text.size() >= laenge)
    return text;
  QString pad(laenge - text.size(), zeichen);
  return inFront ? pad + text : text + pad;
}

// Skips n separators, then takes the text up to the next one, or up to the end with toEnd. For
// "a;b;c" and n = 1, start is 2, which gives "b", or "b;c" with toEnd. Fewer than n separators
// give an empty text, which a caller cannot tell from an empty field.
QString FieldAfter(const QString& text, QChar trenner, int n, bool toEnd) {
  // Position after the n-th separator.
  qsizetype start = 0;
  for (int i = 0; i < n; ++i) {
    qsizetype p = text.indexOf(trenner, start);
    if (p < 0)
      return QString();
    start = p + 1;
  }
  if (toEnd)
    return TrimAll(text.mid(start));
  qsizetype end = text.indexOf(trenner, start);
  return TrimAll(end < 0 ? text.mid(start) : text.mid(start, end - start));
}

// Each entry works on the result of the one before. No abbreviation is part of another and no long
// form contains one, so the order of the table does not matter; a new entry has to keep that.
QString Salutations(const QString& text) {
  static const std::pair<const char*, const char*> table[] = {
    {"SGH", "Sehr geehrter Herr"},
    {"SGF", "Sehr geehrte Frau"},
    {"SGDH", "Sehr geehrte Damen und Herren"},
    {"SGX", "Sehr geehrte Familie"},
    {"SGE", "Sehr geehrte Eheleute"},
  };
  QString out = text;
  for (const auto& [kurz, lang] : table)
    out = StrErsetzen(out, QLatin1String(kurz), QString::fromUtf8(lang));
  return out;
}

// The search starts at the last character but one, so a word end at the very end does not stop it:
// "ab cd " becomes "ab ". Each call on a non-empty text removes at least one character, so
// repeated calls reach the empty text.
QString OhneLetztesWortMit(const QString& text, const QString& wortenden) {
  if (text.isEmpty())
    return QString();
  for (qsizetype i = text.size() - 2; i >= 0; --i)
    if (wortenden.contains(text[i]))
      return text.left(i + 1);
  return text.left(text.size() - 1);
}

} // namespace

// --- Padding and cutting -------------------------------------------------------------------

QString AuffuellenRechts(const QString& text, int laenge) { return PadTo(text, laenge, Blank, false); }
QString AuffuellenLinks(const QString& text, int laenge) { return PadTo(text, laenge, Blank, true); }
QString AuffuellenRechtsMit(const QString& text, QChar zeichen, int laenge) {
  return PadTo(text, laenge, zeichen, false);
}
QString AuffuellenLinksMit(const QString& text, int laenge, QChar zeichen) {
  return PadTo(text, laenge, zeichen, true);
}
QString NullenRechts(const QString& text, int laenge) { return PadTo(text, laenge, QLatin1Char('0'), false); }
QString NullenLinks(const QString& text, int laenge) { return PadTo(text, laenge, QLatin1Char('0'), true); }
// The sign is part of the padded text, so -5 gives "-5" and not "-05".
QString IntToStr2Stellig(int wert) { return NullenLinks(QString::number(wert), 2); }
QString IntToStr4Stellig(int wert) { return NullenLinks(QString::number(wert), 4); }

QString ZeichenKette(QChar zeichen, int anzahl) {
  return anzahl > 0 ? QString(anzahl, zeichen) : QString();
}

QString Wiederholen(const QString& zeichen, int anzahl) {
  return anzahl > 0 ? zeichen.repeated(anzahl) : QString();
}

// With an odd number of fill characters the extra one lands in front: "abc" centred in 6 gets two
// in front and one behind.
QString ZentrierenMit(const QString& text, int laenge, QChar zeichen) {
  QString out = text;
  bool inFront = true;
  while (out.size() < laenge) {
    if (inFront)
      out.prepend(zeichen);
    else
      out.append(zeichen);
    inFront = !inFront;
  }
  return out;
}

QString Zentrieren(const QString& text, int laenge) { return ZentrierenMit(text, laenge, Blank); }

QString LinksbuendigMit(const QString& text, int laenge, QChar zeichen) {
  return Abschneiden(PadTo(text, laenge, zeichen, false), laenge);
}

// Padding and cutting exclude each other: a short text is only padded, a long one only cut.
// "abcdef" in 4 gives "abcd", so the start survives although the text is right-aligned.
QString RechtsbuendigMit(const QString& text, int laenge, QChar zeichen) {
  return Abschneiden(PadTo(text, laenge, zeichen, true), laenge);
}

QString Abschneiden(const QString& text, int laenge) { return laenge > 0 ? text.left(laenge) : QString(); }

// --- Trimming and tests --------------------------------------------------------------------

QString TrimRechts(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == Blank)
    --n;
  return text.left(n);
}

QString TrimLinks(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == Blank)
    ++i;
  return text.mid(i);
}

QString TrimAll(const QString& text) { return TrimLinks(TrimRechts(text)); }
QString TrimGross(const QString& text) { return UpperCase(TrimAll(text)); }
bool isLeer(const QString& text) { return TrimAll(text).isEmpty(); }
bool isGleich(const QString& text1, const QString& text2) { return TrimGross(text1) == TrimGross(text2); }
bool isUngleich(const QString& text1, const QString& text2) { return !isGleich(text1, text2); }

// Every text starts with the empty one, so without the first test an empty prefix would match
// everything.
bool BeginntMit(const QString& text, const QString& praefix) {
  return !praefix.isEmpty() && UpperCase(text).startsWith(UpperCase(praefix));
}

// Here an empty prefix does match, unlike in BeginntMit, and the whole text comes back. The match
// is made on trimmed texts, but the rest is cut from the original, so the blanks after the prefix
// are kept.
std::optional<QString> BeginntMitRest(const QString& praefix, const QString& text) {
  const QString p = TrimGross(praefix);
  if (!TrimGross(text).startsWith(p))
    return std::nullopt;
  return text.mid(p.size());
}

int PosIgnoreCase(const QString& teil, const QString& text) {
  // An empty part is found nowhere, as a position search for nothing should say.
  if (teil.isEmpty())
    return 0;
  // Upper-casing keeps the number of characters, so the position found also holds for the original
  // text. A miss gives -1, which the addition turns into 0.
  return int(UpperCase(text).indexOf(UpperCase(teil))) + 1;
}

bool isGanzzahl(const QString& text) {
  const QString t = TrimAll(text);
  if (t.isEmpty())
    return false;
  bool digit = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    if (isDigit(t[i]))
      digit = true;
    else if (i > 0 || (t[i] != QLatin1Char('+') && t[i] != QLatin1Char('-')))
      return false;
  }
  return digit;
}

// Points may stand anywhere, so "1.2.3" passes, in line with StrToBetrag, which drops them. Only
// the comma is counted, as it is the decimal separator.
bool isZahl(const QString& text) {
  const QString t = TrimAll(text);
  if (t.isEmpty())
    return false;
  int kommas = 0;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == QLatin1Char(','))
      ++kommas;
    else if (!isDigit(c) && c != QLatin1Char('.') &&
             (i > 0 || (c != QLatin1Char('+') && c != QLatin1Char('-'))))
      return false;
  }
  return kommas <= 1;
}

bool ZahlZwischen(double wert, double von, double bis) { return von <= wert && wert <= bis; }

// The order of the tests matters: A-Z, a-z, the umlauts and "ß" also lie between 65 and 254 and
// would otherwise end up in class 2. "[" (91) gives 2 and "!" (33) gives 3.
int ZeichenArt(QChar zeichen) {
  static const QString umlaute = QStringLiteral("ÄÖÜäöüß");
  const char16_t u = zeichen.unicode();
  if (isDigit(zeichen))
    return 0;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || umlaute.contains(zeichen))
    return 1;
  if (u >= 65 && u <= 254)
    return 2;
  return 3;
}

QChar ErstesZeichen(const QString& text) { return text.isEmpty() ? QChar(0) : text.front(); }
QChar LetztesZeichen(const QString& text) { return text.isEmpty() ? QChar(0) : text.back(); }
int IntMax(int a, int b) { return std::max(a, b); }
int IntMin(int a, int b) { return std::min(a, b); }

// --- Replacing and cleaning ----------------------------------------------------------------

QString StrErsetzen(const QString& text, const QString& alt, const QString& neu) {
  // Qt finds an empty search text at every position, so without this test the replacement would be
  // inserted between the characters.
  if (alt.isEmpty())
    return text;
  QString out = text;
  return out.replace(alt, neu, Qt::CaseSensitive);
}

QString AnfuehrungszeichenErsetzen(const QString& text) {
  QString out = text;
  return out.replace(QLatin1Char('"'), QLatin1Char('\''));
}

QString OhneAnfuehrungszeichenGross(const QString& text) {
  QString out = text;
  return UpperCase(out.replace(QLatin1Char('"'), Blank));
}

// The flag is cleared after each dropped character, so the next one counts as a first one again. A
// run is therefore halved, rounded up: "aaaa" and "aaa" both give "aa", while a single one stays.
QString DoppelteZeichenEntfernen(const QString& text, QChar zeichen) {
  QString out;
  out.reserve(text.size());
  bool lastKeptWasZeichen = false;
  for (QChar c : text) {
    if (c == zeichen && lastKeptWasZeichen) {
      lastKeptWasZeichen = false;
      continue;
    }
    out.append(c);
    lastKeptWasZeichen = c == zeichen;
  }
  return out;
}

// Takes off one character at most: "a;;" becomes "a;".
QString OhneEndzeichen(const QString& text, QChar zeichen) {
  return !text.isEmpty() && text.back() == zeichen ? text.left(text.size() - 1) : text;
}

// An empty text becomes the end character alone. LetztesFeld relies on this, as it needs at least
// one separator.
QString MitEndzeichen(const QString& text, QChar zeichen) {
  return !text.isEmpty() && text.back() == zeichen ? text : text + zeichen;
}

QString OhnePraefix(const QString& text, const QString& praefix) {
  return text.startsWith(praefix) ? text.mid(praefix.size()) : text;
}

// The replacement may have any length; an empty one deletes the characters. Point, slash and
// backslash are among those replaced.
QString UngueltigeZeichenErsetzen(const QString& text, const QString& ersatz) {
  static const QString erlaubt = QStringLiteral(" $-@_~ÄÖÜßäöü");
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    const bool ok = u > 255 || isDigit(c) || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                    erlaubt.contains(c);
    if (ok)
      out.append(c);
    else
      out.append(ersatz);
  }
  return out;
}

// Expects a bare name: the point is replaced too, so "a.txt" becomes "a_txt" and an extension has
// to be added afterwards. Blanks pass the first step and are changed by the second. The single
// last pass can leave double underscores, as three blanks end as "__".
QString MakeDateiname(const QString& text) {
  QString out = UngueltigeZeichenErsetzen(text, QStringLiteral("_"));
  out.replace(Blank, QLatin1Char('_'));
  return StrErsetzen(out, QStringLiteral("__"), QStringLiteral("_"));
}

// An empty text ends as "Sehr geehrte Damen und Herren " with the blank kept, so that text can be
// appended directly.
QString AnredeErsetzen(const QString& text) {
  return Salutations(text.isEmpty() ? QStringLiteral("SGDH ") : text);
}

// The length says how many old characters are replaced and how wide the number is at least. A
// wider number is not cut but moves the rest to the right: 10000 in place of "9999" makes the text
// one character longer.
QString NummerEinsetzen(const QString& text, int pos, int laenge, std::int64_t nummer) {
  return Copy(text, 1, pos - 1) + NullenLinks(QString::number(nummer), laenge) +
         Copy(text, pos + std::max(laenge, 0));
}

// With "RE0099", position 3 and length 4, "0099" is read as 99 and the result is "RE0100". The
// largest 64-bit number counts as unreadable, so the addition below cannot overflow.
QString NummerErhoehen(const QString& text, int pos, int laenge) {
  std::int64_t nummer = 0;
  if (!text.isEmpty()) {
    bool ok = false;
    const qlonglong n = TrimAll(Copy(text, pos, laenge)).toLongLong(&ok);
    if (ok && n < std::numeric_limits<std::int64_t>::max())
      nummer = n;
  }
  return NummerEinsetzen(text, pos, laenge, nummer + 1);
}

// --- Fields and lists ----------------------------------------------------------------------

QString GetFeldTrenner(const QString& text, QChar trenner, int n) {
  if (n < 0)
    return QString();
  // The first field has no separator before it and is returned here as it stands, while FieldAfter
  // trims the later ones.
  if (n == 0) {
    const qsizetype p = text.indexOf(trenner);
    return p < 0 ? text : text.left(p);
  }
  return FieldAfter(text, trenner, n, false);
}

QString GetFeld(const QString& text, int n) { return GetFeldTrenner(text, QLatin1Char(';'), n); }

int GetFeldIntTrenner(const QString& text, QChar trenner, int n, int def) {
  return StrToIntDefTrim(GetFeldTrenner(text, trenner, n), def);
}

int GetFeldInt(const QString& text, int n) { return GetFeldIntTrenner(text, QLatin1Char(';'), n, 0); }
int GetFeldIntDef(const QString& text, int n, int def) {
  return GetFeldIntTrenner(text, QLatin1Char(';'), n, def);
}

QString RestNachFeld(const QString& text, QChar trenner, int n) {
  return n <= 0 ? text : FieldAfter(text, trenner, n, true);
}

// The appended separator makes "a;b" and "a;b;" alike: both hold two separators, so field 1, "b",
// is taken. For "a" it is field 0.
QString LetztesFeld(const QString& text, QChar trenner) {
  const QString t = MitEndzeichen(text, trenner);
  return GetFeldTrenner(t, trenner, AnzahlZeichen(t, trenner) - 1);
}

// Replacing the separator inside the text keeps it one field: "a;b " becomes "a b;". Texts built
// this way can be strung together and read back with GetFeldTrenner.
QString AlsFeldTrenner(const QString& text, QChar trenner) {
  QString t = text;
  return TrimAll(t.replace(trenner, Blank)) + trenner;
}

QString AlsFeld(const QString& text) { return AlsFeldTrenner(text, QLatin1Char(';')); }
int AnzahlZeichen(const QString& text, QChar zeichen) { return int(text.count(zeichen)); }
// Equals the number of fields only when each one ends with ";", as AlsFeld writes them; "a;b"
// gives 1.
int AnzahlFelder(const QString& text) { return AnzahlZeichen(text, QLatin1Char(';')); }

// Called repeatedly, it walks through a parameter list. "f(a,b),c" returns "f(a,b)" and leaves
// "c", as the inner comma stands at depth 1; the next call returns "c" and leaves the text empty.
// After "a," the text is empty as well, so an empty last item does not show.
QString HoleNaechstenParameter(QString& text) {
  int tiefe = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('('))
      ++tiefe;
    else if (c == QLatin1Char(')'))
      tiefe = std::max(tiefe - 1, 0); // a stray ")" does not hide the commas after it
    else if (c == QLatin1Char(',') && tiefe == 0) {
      const QString item = text.left(i);
      text = text.mid(i + 1);
      return item;
    }
  }
  QString item = text;
  text.clear();
  return item;
}

QString TextZwischen(QChar zeichen, const QString& text) {
  const qsizetype a = text.indexOf(zeichen);
  const qsizetype b = a < 0 ? -1 : text.indexOf(zeichen, a + 1);
  return b < 0 ? QString() : text.mid(a + 1, b - a - 1);
}

// For "a'b'c" and the quote it returns "b" and leaves "ac". The part is copied before the removal,
// which would otherwise shift the positions.
QString TextZwischenEntnehmen(QChar zeichen, QString& text) {
  const qsizetype a = text.indexOf(zeichen);
  const qsizetype b = a < 0 ? -1 : text.indexOf(zeichen, a + 1);
  if (b < 0)
    return QString();
  const QString teil = text.mid(a + 1, b - a - 1);
  text.remove(a, b - a + 1);
  return teil;
}

// Blank-only texts count as empty, so no separator is left dangling at either end.
QString Verbinden(const QString& text1, const QString& text2, const QString& trenner) {
  const QString a = TrimAll(text1);
  const QString b = TrimAll(text2);
  if (!a.isEmpty() && !b.isEmpty())
    return a + trenner + b;
  return a.isEmpty() ? b : a;
}

QString SQLAnd(const QString& bedingung) {
  return bedingung.isEmpty() ? QString() : QStringLiteral(" AND ") + bedingung;
}

QString SQLWhere(const QString& bedingung) {
  return bedingung.isEmpty() ? QString() : QStringLiteral(" WHERE ") + bedingung;
}

// The conditions are joined as they stand. AND binds tighter than OR in SQL, so a condition with
// OR has to bring its own parentheses.
QString SQLAndVerbinden(const QString& bedingung1, const QString& bedingung2) {
  if (!bedingung1.isEmpty() && !bedingung2.isEmpty())
    return bedingung1 + QStringLiteral(" AND ") + bedingung2;
  return bedingung1.isEmpty() ? bedingung2 : bedingung1;
}

// --- Positions and word cutting ------------------------------------------------------------

int LetztePos(const QString& text, QChar zeichen) { return int(text.lastIndexOf(zeichen)) + 1; }

// The 1-based position equals the number of characters up to and including the one found, so it
// serves directly as the length.
QString BisLetztesZeichen(const QString& text, QChar zeichen) {
  const int p = LetztePos(text, zeichen);
  return p == 0 ? text : text.left(p);
}

QString OhneLetztesWort(const QString& text) { return OhneLetztesWortMit(text, QStringLiteral(" ")); }
QString OhneLetztesWortTrenner(const QString& text) { return OhneLetztesWortMit(text, QStringLiteral(" ,-.;")); }

// --- File names ----------------------------------------------------------------------------

QString MitBackslash(const QString& pfad) {
  if (pfad.isEmpty() || isFolderSeparator(pfad.back()))
    return pfad;
  return pfad + QLatin1Char('/');
}

// Without a separator the index is -1, so the length becomes 0 and the folder part is empty.
QString Dateipfad(const QString& pfad) { return pfad.left(LastFolderSeparator(pfad) + 1); }

QString DateiErweiterung(const QString& pfad) {
  const qsizetype dot = pfad.lastIndexOf(QLatin1Char('.'));
  // A point inside a folder name is no extension: in "a.b/c" the point is at 1 and the separator
  // at 3. With neither present both are -1 and the result is empty too.
  return dot > LastFolderSeparator(pfad) ? pfad.mid(dot) : QString();
}

// The folder goes first, so only the name is searched for the point. A name such as ".abc" is all
// extension and gives an empty text.
QString DateinameOhneExt(const QString& pfad) {
  const QString name = pfad.mid(LastFolderSeparator(pfad) + 1);
  return name.left(name.size() - DateiErweiterung(name).size());
}

QString BisLetztemTrenner(const QString& text, const QString& trenner) {
  for (qsizetype i = text.size() - 1; i >= 0; --i)
    if (trenner.contains(text[i]))
      return text.left(i + 1);
  return QString();
}

// Complements BisLetztemTrenner: the two results joined give the text again, also when no
// separator occurs.
QString NachLetztemTrenner(const QString& text, const QString& trenner) {
  return text.mid(BisLetztemTrenner(text, trenner).size());
}

// Only one kind of separator counts per path: once "/" occurs, a backslash belongs to the name, so
// "a/b\c" gives "b\c". DateinameOhneExt cuts at both kinds.
QString DateinameAusPfad(const QString& pfad) {
  return NachLetztemTrenner(pfad, pfad.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\"));
}

QString UebergeordnetesVerzeichnis(const QString& pfad) {
  const QString ordner = Dateipfad(pfad);
  // The trailing separator has to go first, or Dateipfad would return the same folder again.
  // "/a/b/c.txt" gives "/a/b/", then "/a/b", then "/a/".
  return Dateipfad(ordner.left(ordner.size() - 1));
}

// --- Numbers -------------------------------------------------------------------------------

int DezimalzahlDef(const QString& text, int def) {
  const qsizetype ziffern = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
  // Catches the empty text and a lone sign in one test, since the count of sign characters equals
  // the size in both.
  if (text.size() == ziffern)
    return def;
  for (qsizetype i = ziffern; i < text.size(); ++i)
    if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
      return def;
  bool ok = false;
  const int wert = text.toInt(&ok, 10);
  return ok ? wert : def;
}

// The sign comes before the hex mark, so "-$10" is -16. The digit check before the conversion
// rejects a second sign, inner blanks and a second "0x".
int StrToIntDefTrim(const QString& text, int def) {
  QString t = TrimAll(text);
  bool negativ = false;
  if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) {
    negativ = t.front() == QLatin1Char('-');
    t.remove(0, 1);
  }
  int basis = 10;
  if (t.startsWith(QLatin1Char('$'))) {
    basis = 16;
    t.remove(0, 1);
  } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    basis = 16;
    t.remove(0, 2);
  }
  if (t.isEmpty())
    return def;
  for (QChar c : t)
    if (!(isDigit(c) || (basis == 16 && QStringLiteral("abcdefABCDEF").contains(c))))
      return def;
  bool ok = false;
  const qulonglong betrag = t.toULongLong(&ok, basis);
  // Hex texts cover the whole 32 bits ("$FFFFFFFF" is -1), as colour values are written.
  const qulonglong grenze = basis == 16 ? 0xFFFFFFFFull : 0x80000000ull;
  if (!ok || betrag > grenze)
    return def;
  // 64 bits leave room for the negation. The decimal limit lets 2147483648 through because
  // "-2147483648" is valid; without the minus the range check below turns it into the default.
  // "-$80000000" fails there too, as negating the lowest value leaves the range.
  std::int64_t wert = basis == 16 ? std::int64_t(std::int32_t(std::uint32_t(betrag))) : std::int64_t(betrag);
  if (negativ)
    wert = -wert;
  if (wert < std::numeric_limits<int>::min() || wert > std::numeric_limits<int>::max())
    return def;
  return int(wert);
}

// The check first rules out the hex forms that StrToIntDefTrim would accept, so "$10" gives the
// default here.
int GanzzahlDef(const QString& text, int def) {
  return isGanzzahl(text) ? StrToIntDefTrim(text, def) : def;
}

double StrToBetrag(const QString& text) {
  QString t = TrimAll(text);
  if (t.isEmpty() || t == QLatin1String("+") || t == QLatin1String("-"))
    return 0.0;
  // The thousands points have to go before the conversion: "1.234,50" becomes "1234,50" and then
  // 1234.5.
  t.remove(QLatin1Char('.'));
  double wert = 0.0;
  if (!TryStrToFloat(t, wert, FormatSettings()) || !std::isfinite(wert))
    return 0.0;
  return wert;
}

Currency StrToCurrency(const QString& text) {
  const double wert = StrToBetrag(text);
  // Checked on the double before the conversion, so FromDouble gets only amounts below this limit.
  // StrToBetrag has already turned infinite and undefined values into 0.
  if (std::fabs(wert) >= 922337203685477.0)
    return Currency();
  return Currency::FromDouble(wert);
}

// The number passes through a double, which holds whole numbers exactly up to 2^53. A text longer
// than 6 is not cut.
QString IntAsTausender(std::int64_t wert) {
  return AuffuellenLinks(FormatFixed(double(wert), 0, true), 6);
}

QString FloatAsN(double wert) { return FormatFixed(wert, 2, true); }
QString FloatAs10_2N(double wert) { return AuffuellenLinks(FloatAsN(wert), 10); }
QString FloatAsNLeer(double wert) { return wert == 0.0 ? QString() : FloatAsN(wert); }
QString IntToStrLeer(std::int64_t wert) { return wert == 0 ? QString() : QString::number(wert); }
QString IntAsStringLeer(std::int64_t wert) { return IntToStrLeer(wert); }
QString IntAsStringOhneNull(std::int64_t wert) { return IntToStrLeer(wert); }

// The units are tried from the largest down, so the first that fits wins: 1536 bytes give "1,50
// KB" and 1023 stay "1023 Byte".
QString GroesseAsString(std::int64_t bytes) {
  constexpr double KB = 1024.0, MB = KB * 1024.0, GB = MB * 1024.0;
  if (bytes < 0)
    return QStringLiteral("??? Byte");
  if (double(bytes) >= GB)
    return FormatFixed(double(bytes) / GB, 2, true) + QStringLiteral(" GB");
  if (double(bytes) >= MB)
    return FormatFixed(double(bytes) / MB, 2, true) + QStringLiteral(" MB");
  if (double(bytes) >= KB)
    return FormatFixed(double(bytes) / KB, 2, true) + QStringLiteral(" KB");
  return QString::number(bytes) + QStringLiteral(" Byte");
}

// --- Yes and no ----------------------------------------------------------------------------

bool isJa(const QString& text) {
  static const QStringList ja = {QStringLiteral("J"), QStringLiteral("JA"), QStringLiteral("TRUE"),
                                 QStringLiteral("WAHR"), QStringLiteral("YES"), QStringLiteral("1")};
  return ja.contains(AsciiUpper(text));
}

bool isJaWert(const QString& text) { return isJa(text); }

// The word list is narrower than that of isJa: "YES" and "1" are unknown here and give the
// default.
bool JaNeinDef(const QString& text, bool def) {
  static const QStringList ja = {QStringLiteral("J"), QStringLiteral("JA"), QStringLiteral("TRUE"),
                                 QStringLiteral("WAHR")};
  static const QStringList nein = {QStringLiteral("N"), QStringLiteral("NEIN"), QStringLiteral("FALSE"),
                                   QStringLiteral("FALSCH")};
  const QString t = AsciiUpper(text);
  if (ja.contains(t))
    return true;
  if (nein.contains(t))
    return false;
  return def;
}

QString JaNein(bool wert) { return wert ? QStringLiteral("Ja") : QStringLiteral("Nein"); }
QString JN(bool wert) { return wert ? QStringLiteral("J") : QStringLiteral("N"); }
QString IntToJN(int wert) { return JN(wert != 0); }
bool IntToBool(int wert) { return wert != 0; }
int BoolToInt(bool wert) { return wert ? 1 : 0; }
// isJa reads this text back as true, JaNeinDef does not.
QString WahrAsString() { return QStringLiteral("1"); }

// --- Dates in texts ------------------------------------------------------------------------

TDateTime TextToDatum(const QString& text, TDateTime def) {
  if (isLeer(text) && def != 0.0)
    return def;
  TDateTime datum = 0.0;
  if (TryStrToDate(text, datum, FormatSettings()))
    return datum;
  if (def != 0.0)
    return def;
  throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
}

TDateTime TextToDatumZeit(const QString& text, TDateTime def) {
  if (isLeer(text))
    return def;
  TDateTime wert = 0.0;
  return TryStrToDateTime(text, wert, FormatSettings()) ? wert : def;
}

// The default -1 keeps TextToDatum from throwing and fails the comparison, so an unreadable text
// gives false. A date whose value is not above 0 counts as no date as well.
bool isDatum(const QString& text) { return TextToDatum(text, -1.0) > 0.0; }

QString DatumAsSQL(const QString& quote, TDateTime datum) {
  int jahr = 0, monat = 0, tag = 0;
  DecodeDate(datum, jahr, monat, tag);
  return quote + NullenLinks(QString::number(jahr), 4) + QLatin1Char('/') + IntToStr2Stellig(monat) +
         QLatin1Char('/') + IntToStr2Stellig(tag) + quote;
}

// --- Document texts ------------------------------------------------------------------------

QString IbanGruppiert(const QString& iban) {
  QString out;
  for (int start = 1; start <= 17; start += 4)
    out += Copy(iban, start, 4) + Blank;
  return out + Copy(iban, 21);
}

// "ABCDEFGHIJKLMNOPQR" gives "ABCD EFG HIJ KLMN OPQR". The five blocks cover 18 characters, so the
// rest starts at 19; trimming removes the blanks that empty blocks leave in a short text.
QString GlaeubigerIdGruppiert(const QString& id) {
  QString out;
  int start = 1;
  for (int laenge : {4, 3, 3, 4, 4}) {
    out += Copy(id, start, laenge) + Blank;
    start += laenge;
  }
  return TrimAll(out + Copy(id, start));
}

// Reads character by character and collects a control word in `wort` until a blank, the next
// backslash or the full length of a hex escape ends it. "{\rtf1 Gr\'fc\'dfe}" gives "Grüße": the
// blank ends "\rtf1", which is dropped, and each escape is translated at its fourth character.
QString RTFtoText(const QString& rtf) {
  static const std::pair<const char*, const char16_t*> uebersetzung[] = {
    {"\\'c4", u"Ä"}, {"\\'d6", u"Ö"}, {"\\'dc", u"Ü"}, {"\\'e4", u"ä"}, {"\\'f6", u"ö"},
    {"\\'fc", u"ü"}, {"\\'df", u"ß"}, {"\\'a7", u"§"}, {"\\par", u"\r\n"},
  };
  auto translate = [](const QString& wort) -> QString {
    for (const auto& [name, text] : uebersetzung)
      if (wort == QLatin1String(name))
        return QString::fromUtf16(text);
    return QString();
  };

  QString out;
  QString wort; // pending control word, empty when none
  int tiefe = 0;
  for (QChar c : rtf) {
    // Inside a nested group only braces are looked at, to find its end; its text and control words
    // are lost on purpose.
    if (tiefe >= 2) {
      if (c == QLatin1Char('{'))
        ++tiefe;
      else if (c == QLatin1Char('}'))
        --tiefe;
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // line breaks of the RTF source carry no text
    } else if (c == QLatin1Char('{')) {
      ++tiefe;
    } else if (c == QLatin1Char('}')) {
      --tiefe;
    } else if (c == Blank) {
      // A blank that ends a control word belongs to the word and is not written; any other blank
      // is text.
      if (wort.isEmpty())
        out.append(c);
      else {
        out.append(translate(wort));
        wort.clear();
      }
    } else if (c == QLatin1Char('\\')) {
      // A backslash both ends the pending word and starts the next, so the old one has to be
      // translated before it is overwritten.
      out.append(translate(wort));
      wort = QStringLiteral("\\");
    } else if (!wort.isEmpty()) {
      wort.append(c);
    } else if (c.unicode() >= 32 && c.unicode() <= 126) {
      out.append(c);
    }
    // A hex escape has a fixed length and no ending blank, so it is closed here; otherwise the
    // letters after it would be added to the word and lost.
    if (wort.size() == 4 && wort.startsWith(QLatin1String("\\'"))) {
      out.append(translate(wort));
      wort.clear();
    }
  }
  return out;
}

// --- Plain box -----------------------------------------------------------------------------

MsgResult InfoDialog(const QString& text) {
  // Shown through the Ui() service with a fixed title; Ok is the only button offered.
  return Ui().MessageBox(MsgKind::Information, QStringLiteral("Information"), text, MsgButtons::Ok, MsgResult::Ok);
}

} // namespace quendrel::base
