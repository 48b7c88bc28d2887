#pragma once

// The text formatting behind the protocol memo (controls/memo/ql7_Memo.h): column sets, table
// rows fitted to column widths in three forms (memo line, HTML row, Brannik row with cells between
// bars), word-wrapped paragraphs, the value lists of the typed rows, rules, durations and progress
// marks, and the HTML entity encoder. Pure functions without widgets or state.
//
// A value list holds fields each ended by ";" (a missing final ";" is supplied). Field 0 is taken
// unchanged, later fields are trimmed of blanks (GetFeld of ql7_str.h). Widths are in characters.
// Numbers are written with the program's fixed German settings ("," decimal, "." thousands),
// never with the process locale.

#include "base/core/Currency.h"
#include "base/core/DateTime.h"

#include <QString>
#include <QStringList>

namespace quendrel::base {

// A column set: widths and alignments, each entry ended by ";" ("40;20;", "L;R;").
struct TMemoSpalten {
  QString TabsXWeite;
  QString TabsXAusrichtung;
  int TabsAnz = 0;         // number of columns
  int TabsGesamtWeite = 0; // line width: rules, paragraph wrap, progress lines
};

// The column set of a new memo: 40 left and 20 right, while rules, wrapping and progress lines
// use 80 characters (not the 62 the two columns add up to).
TMemoSpalten MemoStartSpalten();
// The column count is the larger number of ";" in the two lists; the total width is the sum of
// (width + 1) over those columns, a missing or non-numeric width counting 20.
TMemoSpalten SetPrintTabsX(const QString& aTabsXWeite, const QString& aTabsXAusrichtung);

// One table row in its three forms.
struct TMemoTabellenZeile {
  QString Memo;    // cells fitted to their widths, each followed by one blank
  QString HTML;    // "<tr>" + "<td>...</td>" per cell + "</tr>"
  QString Brannik; // "|" + cell + "|" per cell; padded, never cut
};

// The row of value list `s` under the column set. Alignment "R" is right, "Z" or "C" centred,
// anything else left (case-sensitive). In the memo line a left or right cell is cut to its width,
// a centred one never is. Fields beyond the column set take width 20, left.
TMemoTabellenZeile PrintlnXZeile(const TMemoSpalten& spalten, const QString& s);

// One paragraph per field of the value list: export entries for every field, memo lines for the
// non-empty ones.
struct TMemoAbsatz {
  QStringList Memo;
  QStringList HTML;    // "<p>" + encoded field + "</p>" per field
  QStringList Brannik; // the field unchanged per field
};
TMemoAbsatz PrintlnAbsatz(int gesamtWeite, const QString& s);

// Word wrap of one text to lines of at most `weite` characters (a width below 1 counts as 1): a
// line too long is cut back to just after its last blank that is not its final character (the
// blank stays at the line's end), or, without one, broken at the width. An empty text gives no line.
QStringList AbsatzUmbrechen(const QString& text, int weite);

// The fields of a multi-line text, one per line (only CR LF separates lines); a ";" inside a line
// is kept, so it still separates cells of that line's row.
QStringList MemoTextAlsWertlisten(const QString& text);

// Every occurrence of "&" (first), the German umlauts and "ß", "<", ">", "©", "®", "§", "™", "»",
// "«", "¶", U+201E, U+0022, "è" and "é" replaced by their HTML entities; nothing else changes.
// The low quote U+201E becomes "&bdquo;" and the plain quote "&quot;", so the text shows the same
// characters after decoding.
QString HtmlEntitiesEncode(const QString& s);

// "%<breite>.<stellen>n": fixed decimals with thousands separators, blanks in front up to `breite`.
QString FormatN(double wert, int breite, int stellen);
QString FormatN(Currency wert, int breite, int stellen);

// Value lists of the typed rows.
QString WertlisteX(const QString& s, Currency c);     // s;c as "%10.2n";
QString WertlisteX(const QString& s, int i);          // s;i;
QString WertlisteX(int i, const QString& s);          // i;s;
QString WertlisteX(const QString& s, const QString& s2);
QString WertlisteXDat(const QString& s, TDateTime d); // s;dd.mm.yyyy;
QString WertlisteXFloat84(const QString& s, double r); // s;r as "%8.4n";
QString WertlisteXInt6(const QString& s, int i);      // s;i as "%6.0n";
// s;"<first> <op> <second>" with op "<", ">" or "=" for the first value against the second.
QString WertlisteXVergleich(const QString& s, int i1, int i2);
QString WertlisteXVergleich(const QString& s, const QString& s1, const QString& s2); // ordinal
QString WertlisteXVergleich(const QString& s, Currency c1, Currency c2);              // "%n"
QString WertlisteXVergleichDat(const QString& s, TDateTime d1, TDateTime d2);

// A rule of `weite` copies of `zeichen` (empty for a width below 1).
QString MemoStrich(int weite, QChar zeichen);

// The time from start to ende (days) as total hours, minutes and seconds ("hh:nn:ss", at least two
// digits each, hours not wrapped at a day: 26:03:04); a negative span gets "-" in front.
QString ProtokollDauer(TDateTime start, TDateTime ende);

// The rotor mark for positions 0..3: "|", "/", "-", "\" (taken modulo 4).
QString RotorZeichen(int schritt);

// The lines as one argument text: each trimmed non-empty line in double quotes after one blank,
// the whole trimmed.
QString MemoAlsStartparameter(const QStringList& zeilen);

} // namespace quendrel::base
