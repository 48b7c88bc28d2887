/*
 * Turns value lists into the memo, HTML and Brannik forms of table rows and paragraphs, and builds
 * such lists from typed values. SetPrintTabsX makes the column set from which PrintlnXZeile reads
 * the width and alignment of each cell; its total width suits PrintlnAbsatz and MemoStrich. The
 * WertlisteX functions and MemoTextAlsWertlisten produce texts that PrintlnXZeile accepts as rows.
 * No column set is remembered here, so the caller passes it with each row.
 */
#include "base/text/ql7_MemoFormat.h"

#include "base/core/FormatSettings.h"
#include "base/text/ql7_str.h"

#include <cmath>
#include <cstdint>

namespace quendrel::base {

namespace {

constexpr QChar Blank = QLatin1Char(' ');
constexpr QChar Semikolon = QLatin1Char(';');
constexpr int VorgabeBreite = 20; // width of a column missing from the width list

enum class Ausrichtung { Links, Rechts, Zentriert };

Ausrichtung AusrichtungVon(const QString& eintrag) {
  if (eintrag == QLatin1String("R"))
    return Ausrichtung::Rechts;
  if (eintrag == QLatin1String("Z") || eintrag == QLatin1String("C"))
    return Ausrichtung::Zentriert;
  return Ausrichtung::Links;
}

// An empty text becomes ";" and so counts as one empty field: an empty row still gets one cell,
// and an empty paragraph one HTML entry.
QString MitSemikolon(const QString& s) { return s.endsWith(Semikolon) ? s : s + Semikolon; }

// The fields of a value list as the rows and paragraphs see them.
QStringList Felder(const QString& s) {
  const QString liste = MitSemikolon(s);
  const int anzahl = AnzahlFelder(liste);
  QStringList felder;
  felder.reserve(anzahl);
  for (int n = 0; n < anzahl; ++n)
    felder << GetFeld(liste, n);
  return felder;
}

QString Vergleich(int ordnung) { return ordnung < 0 ? QStringLiteral("<") : ordnung > 0 ? QStringLiteral(">") : QStringLiteral("="); }

// Leaves the last field without its ";", which Felder supplies when the list is split: "x", 3 and
// 5 give "x;3 < 5".
QString VergleichsListe(const QString& s, const QString& a, int ordnung, const QString& b) {
  return s + Semikolon + a + Blank + Vergleich(ordnung) + Blank + b;
}

template <typename T>
int Ordnung(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

} // namespace

TMemoSpalten MemoStartSpalten() {
  TMemoSpalten spalten = SetPrintTabsX(QStringLiteral("40;20;"), QStringLiteral("L;R;"));
  // Replaces the sum 41 + 21 = 62 that SetPrintTabsX worked out, so it has to come after that
  // call.
  spalten.TabsGesamtWeite = 80;
  return spalten;
}

TMemoSpalten SetPrintTabsX(const QString& aTabsXWeite, const QString& aTabsXAusrichtung) {
  TMemoSpalten spalten;
  spalten.TabsXWeite = aTabsXWeite;
  spalten.TabsXAusrichtung = aTabsXAusrichtung;
  // The longer list decides, and defaults fill up the shorter one: widths "40;20;" with "L;R;L;"
  // give 3 columns and a total of 41 + 21 + 21 = 83.
  spalten.TabsAnz = qMax(AnzahlFelder(aTabsXWeite), AnzahlFelder(aTabsXAusrichtung));
  for (int n = 0; n < spalten.TabsAnz; ++n)
    spalten.TabsGesamtWeite += GetFeldIntDef(aTabsXWeite, n, VorgabeBreite) + 1;
  return spalten;
}

TMemoTabellenZeile PrintlnXZeile(const TMemoSpalten& spalten, const QString& s) {
  TMemoTabellenZeile zeile;
  zeile.HTML = QStringLiteral("<tr>");
  zeile.Brannik = QStringLiteral("|");
  const QStringList felder = Felder(s);
  for (int n = 0; n < felder.size(); ++n) {
    const QString& text = felder[n];
    const int breite = GetFeldIntDef(spalten.TabsXWeite, n, VorgabeBreite);
    switch (AusrichtungVon(GetFeld(spalten.TabsXAusrichtung, n))) {
    case Ausrichtung::Rechts:
      zeile.Memo += RechtsbuendigMit(text, breite, Blank);
      zeile.Brannik += AuffuellenLinks(text, breite);
      break;
    case Ausrichtung::Zentriert:
      zeile.Memo += Zentrieren(text, breite);
      zeile.Brannik += Zentrieren(text, breite);
      break;
    case Ausrichtung::Links:
      zeile.Memo += LinksbuendigMit(text, breite, Blank);
      zeile.Brannik += AuffuellenRechts(text, breite);
      break;
    }
    // This blank is the + 1 per column in SetPrintTabsX; changing one without the other makes
    // rules and rows differ in length.
    zeile.Memo += Blank;
    zeile.Brannik += QLatin1Char('|');
    zeile.HTML += QStringLiteral("<td>") + HtmlEntitiesEncode(text) + QStringLiteral("</td>");
  }
  zeile.HTML += QStringLiteral("</tr>");
  return zeile;
}

TMemoAbsatz PrintlnAbsatz(int gesamtWeite, const QString& s) {
  TMemoAbsatz absatz;
  for (const QString& feld : Felder(s)) {
    absatz.HTML << QStringLiteral("<p>") + HtmlEntitiesEncode(feld) + QStringLiteral("</p>");
    absatz.Brannik << feld;
    // An empty field adds no line here but has already added its HTML and Brannik entries, so the
    // three lists can differ in length and must not be paired by index.
    absatz.Memo << AbsatzUmbrechen(feld, gesamtWeite);
  }
  return absatz;
}

QStringList AbsatzUmbrechen(const QString& text, int weite) {
  // A column set without columns has width 0; one character per line still ends the loop.
  weite = qMax(weite, 1);
  QStringList zeilen;
  qsizetype anfang = 0;
  while (anfang < text.size()) {
    // The next line is text[anfang, anfang + ende). A line too long is cut back to after a blank
    // that is not its final character; once no blank is left, every later cut drops one
    // character, so the line ends at the width.
    qsizetype ende = text.size() - anfang;
    while (ende > weite) {
      // Starting at the last character but one makes each cut shorten the line, even when it
      // already ends in a blank. For "aaa bbb ccc" and width 5, ende goes from 11 to 8 to 4, and
      // the lines are "aaa ", "bbb " and "ccc".
      const qsizetype blank = ende >= 2 ? text.lastIndexOf(Blank, anfang + ende - 2) : -1;
      // The search runs back to the start of the text and can find a blank of an earlier line;
      // such a hit counts as none.
      if (blank >= anfang)
        ende = blank - anfang + 1;
      else
        ende = weite;
    }
    zeilen << text.mid(anfang, ende);
    anfang += ende;
  }
  return zeilen;
}

QStringList MemoTextAlsWertlisten(const QString& text) {
  static const QString Platzhalter = QStringLiteral("_ERSATZZEICHEN_");
  QString liste = text;
  // Has to come before the line breaks become ";", or the two kinds could no longer be told apart:
  // "a;b\r\nc" gives the two fields "a;b" and "c".
  liste.replace(Semikolon, Platzhalter);
  liste.replace(QStringLiteral("\r\n"), QString(Semikolon));
  // Added even after a final CR LF, so "a\r\n" gives "a" and then an empty field.
  liste += Semikolon;
  QStringList felder = Felder(liste);
  for (QString& feld : felder)
    feld.replace(Platzhalter, QString(Semikolon));
  return felder;
}

QString HtmlEntitiesEncode(const QString& s) {
  // "&" first, so that no entity produced here is encoded twice.
  static const std::pair<QString, QString> Ersetzungen[] = {
      {QStringLiteral("&"), QStringLiteral("&amp;")},      {QStringLiteral("ä"), QStringLiteral("&auml;")},
      {QStringLiteral("ö"), QStringLiteral("&ouml;")},     {QStringLiteral("ü"), QStringLiteral("&uuml;")},
      {QStringLiteral("ß"), QStringLiteral("&szlig;")},    {QStringLiteral("Ä"), QStringLiteral("&Auml;")},
      {QStringLiteral("Ö"), QStringLiteral("&Ouml;")},     {QStringLiteral("Ü"), QStringLiteral("&Uuml;")},
      {QStringLiteral("<"), QStringLiteral("&lt;")},       {QStringLiteral(">"), QStringLiteral("&gt;")},
      {QStringLiteral("©"), QStringLiteral("&copy;")},     {QStringLiteral("®"), QStringLiteral("&reg;")},
      {QStringLiteral("§"), QStringLiteral("&sect;")},     {QStringLiteral("™"), QStringLiteral("&trade;")},
      {QStringLiteral("»"), QStringLiteral("&raquo;")},    {QStringLiteral("«"), QStringLiteral("&laquo;")},
      {QStringLiteral("¶"), QStringLiteral("&para;")},     {QStringLiteral("\u201E"), QStringLiteral("&bdquo;")},
      {QStringLiteral("\""), QStringLiteral("&quot;")},    {QStringLiteral("è"), QStringLiteral("&egrave;")},
      {QStringLiteral("é"), QStringLiteral("&eacute;")},
  };
  QString out = s;
  for (const auto& [zeichen, entity] : Ersetzungen)
    out.replace(zeichen, entity);
  return out;
}

QString FormatN(double wert, int breite, int stellen) {
  return AuffuellenLinks(FormatFixed(wert, stellen, true), breite);
}

QString FormatN(Currency wert, int breite, int stellen) {
  return AuffuellenLinks(FormatCurr(wert, stellen, true), breite);
}

// The text s goes in unchanged, so a ";" inside it starts a further field and moves the value one
// column to the right.
QString WertlisteX(const QString& s, Currency c) { return s + Semikolon + FormatN(c, 10, 2) + Semikolon; }
QString WertlisteX(const QString& s, int i) { return s + Semikolon + QString::number(i) + Semikolon; }
QString WertlisteX(int i, const QString& s) { return QString::number(i) + Semikolon + s + Semikolon; }
QString WertlisteX(const QString& s, const QString& s2) { return s + Semikolon + s2 + Semikolon; }
QString WertlisteXDat(const QString& s, TDateTime d) { return s + Semikolon + DateToStr(d) + Semikolon; }
QString WertlisteXFloat84(const QString& s, double r) { return s + Semikolon + FormatN(r, 8, 4) + Semikolon; }
QString WertlisteXInt6(const QString& s, int i) { return s + Semikolon + FormatN(double(i), 6, 0) + Semikolon; }

QString WertlisteXVergleich(const QString& s, int i1, int i2) {
  return VergleichsListe(s, QString::number(i1), Ordnung(i1, i2), QString::number(i2));
}

QString WertlisteXVergleich(const QString& s, const QString& s1, const QString& s2) {
  // The result of compare can be any negative or positive number; Vergleich looks at its sign
  // alone.
  return VergleichsListe(s, s1, s1.compare(s2, Qt::CaseSensitive), s2);
}

QString WertlisteXVergleich(const QString& s, Currency c1, Currency c2) {
  return VergleichsListe(s, FormatN(c1, 0, 2), Ordnung(c1, c2), FormatN(c2, 0, 2));
}

QString WertlisteXVergleichDat(const QString& s, TDateTime d1, TDateTime d2) {
  return VergleichsListe(s, DateToStr(d1), Ordnung(d1, d2), DateToStr(d2));
}

QString MemoStrich(int weite, QChar zeichen) { return ZeichenKette(zeichen, weite); }

QString ProtokollDauer(TDateTime start, TDateTime ende) {
  // Milliseconds rounded as every date-time here is decoded; the seconds shown are whole ones.
  const std::int64_t ms = std::llround((ende - start) * 86400000.0);
  const std::int64_t sekunden = (ms < 0 ? -ms : ms) / 1000;
  const auto zweistellig = [](std::int64_t wert) { return QStringLiteral("%1").arg(wert, 2, 10, QLatin1Char('0')); };
  // The sign is left out when no whole second remains, so -500 ms shows 00:00:00. For 93784
  // seconds the parts are 26, 1563 % 60 = 3 and 4, shown as 26:03:04.
  return (ms < 0 && sekunden > 0 ? QStringLiteral("-") : QString()) + zweistellig(sekunden / 3600) +
         QLatin1Char(':') + zweistellig(sekunden / 60 % 60) + QLatin1Char(':') + zweistellig(sekunden % 60);
}

QString RotorZeichen(int schritt) {
  static const QString Zeichen[] = {QStringLiteral("|"), QStringLiteral("/"), QStringLiteral("-"),
                                    QStringLiteral("\\")};
  // In C++ the remainder keeps the sign of schritt: -1 gives -1, then 3 and the last mark, instead
  // of an index before the array.
  return Zeichen[((schritt % 4) + 4) % 4];
}

QString MemoAlsStartparameter(const QStringList& zeilen) {
  QString out;
  for (const QString& zeile : zeilen) {
    const QString text = TrimAll(zeile);
    if (!text.isEmpty())
      out += QStringLiteral(" \"") + text + QLatin1Char('"');
  }
  // Removes the blank that each quoted part brings in front, so the loop need not know which line
  // is the first non-empty one.
  return TrimAll(out);
}

} // namespace quendrel::base
