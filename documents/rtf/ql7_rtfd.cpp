/*
 * Prints an RTF file on a page writer while reading it, without building a document in memory.
 * NaechsterLauf cuts the file into runs of text followed by at most one control word; Ausfuehren
 * prints the text first and then lets TabellenWort, SchriftFarbeGroesse and the word handler of
 * the chosen form try the word in that order. Group depth, font and colour tables, indents and the
 * bullet state are members shared by these steps and are reset at the start of a run. The writer
 * pointer is set only during a run.
 */
#include "documents/rtf/ql7_rtfd.h"

#include "base/core/Exceptions.h"
#include "base/text/ql7_str.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace quendrel::documents {

namespace {

// Absorbs rounding when lengths are compared: a quotient of 12.9999999 counts as 13 when the tab
// stops are worked out.
constexpr double Epsilon = 1e-6;
const QChar Punkt(0x00B7);  // the bullet "·"

[[noreturn]] void Fehler(const QString& text) {
  throw base::Exception(QStringLiteral("Interner Fehler im Modul [qlx_RTFD]\r") + text);
}

bool istSteuerzeichen(QChar c) {
  return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

// ASCII bytes come through unchanged, so braces and control words can be searched in the decoded
// text.
QString Cp1252(const QByteArray& bytes) {
  QStringDecoder decoder("windows-1252");
  return decoder(bytes);
}

// The character of a hex escape: the named lower-case pairs first, any other pair (upper-case
// ones among them) by its code in code page 1252.
QChar HexZeichen(const QString& paar, int code) {
  static const struct {
    const char* paar;
    char16_t zeichen;
  } tabelle[] = {{"c4", u'Ä'}, {"d6", u'Ö'}, {"dc", u'Ü'}, {"e4", u'ä'}, {"f6", u'ö'},
                 {"fc", u'ü'}, {"df", u'ß'}, {"a7", u'§'}, {"80", u'€'}};
  for (const auto& e : tabelle)
    if (paar == QLatin1String(e.paar))
      return QChar(e.zeichen);
  // For example "E4" is not in the table, which holds "e4", but byte 0xE4 of the code page gives
  // the same "ä".
  const QString s = Cp1252(QByteArray(1, char(code)));
  if (s.size() == 1 && s.at(0) != QChar::ReplacementCharacter)
    return s.at(0);
  return QChar(code);
}

// A control word split into its letters and its number: "\fs24" gives "fs" and 24. `zahlOk` is
// false when no number follows or something other than blanks comes after it.
struct Wort {
  QString name;
  int zahl = 0;
  bool zahlOk = false;
};

// Expects the backslash at index 0 and skips it. "\li-360" gives "li" and -360; "\b" has no
// number; "\f0 Arial;" gives "f" without a number, because "0 Arial;" does not convert as a whole.
Wort Zerlegen(const QString& s) {
  Wort w;
  qsizetype i = 1;
  while (i < s.size() && s.at(i).isLetter() && s.at(i).unicode() < 128)
    w.name += s.at(i++);
  const QString rest = base::TrimAll(s.mid(i));
  bool ok = false;
  const int n = rest.toInt(&ok);
  if (ok && !rest.isEmpty() && (rest.at(0).isDigit() || rest.at(0) == QLatin1Char('-'))) {
    w.zahl = n;
    w.zahlOk = true;
  }
  return w;
}

// Red, green and blue of a colour-table entry ("\red255\green0\blue0;") as a BGR value.
quint32 FarbeAusEintrag(const QString& eintrag) {
  int rot = 0, gruen = 0, blau = 0;
  for (const QString& teil : eintrag.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
    const Wort w = Zerlegen(QLatin1Char('\\') + base::OhneEndzeichen(base::TrimAll(teil), QLatin1Char(';')));
    if (!w.zahlOk)
      continue;
    if (w.name == QLatin1String("red"))
      rot = w.zahl;
    else if (w.name == QLatin1String("green"))
      gruen = w.zahl;
    else if (w.name == QLatin1String("blue"))
      blau = w.zahl;
  }
  return quint32(std::clamp(rot, 0, 255)) | quint32(std::clamp(gruen, 0, 255)) << 8 |
         quint32(std::clamp(blau, 0, 255)) << 16;
}

} // namespace

TqlxRTFDruck::TqlxRTFDruck() = default;

// The zeros stand in for the rectangle, which only the Section form reads.
bool TqlxRTFDruck::Drucken(PageWriter* BR) { return Ausfuehren(BR, Art::Drucken, 0, 0, 0, 0); }

// Like the Section form, this one feeds lines but never starts a new page; only the full form
// does.
bool TqlxRTFDruck::DruckenLight(PageWriter* BR) { return Ausfuehren(BR, Art::Light, 0, 0, 0, 0); }

bool TqlxRTFDruck::DruckenSection(PageWriter* BR, double x, double y, double w, double h) {
  return Ausfuehren(BR, Art::Section, x, y, w, h);
}

void TqlxRTFDruck::Zuruecksetzen() {
  m_tiefe = 0;
  m_schriften.clear();
  m_farben.clear();
  m_farbeTeil.clear();
  // -1 means that no such group is open; otherwise the member holds the depth at which the group
  // began.
  m_schriftTabelle = m_farbTabelle = m_ignoriert = -1;
  m_aufzaehlungsGruppe = false;
  m_aufzaehlungOffen = false;
  m_einzug = 0;
  m_einzugAn = false;
  // Used until an \f word selects an entry of the file's font table.
  m_schrift = QStringLiteral("Tahoma");
  m_ausrichtung.clear();
  Ueberspringen = false;
}

// A missing writer, file name or file throws before the writer is touched; a file that exists but
// cannot be opened gives false.
bool TqlxRTFDruck::Ausfuehren(PageWriter* BR, Art art, double x, double y, double w, double h) {
  if (!BR)
    Fehler(QStringLiteral("Sender (TBaseReport) nicht angegeben."));
  if (base::isLeer(RTFDateiName))
    Fehler(QStringLiteral("RTFDateiName ist leer."));
  if (!QFileInfo(RTFDateiName).isFile())
    Fehler(QStringLiteral("RTFDatei \r") + RTFDateiName + QStringLiteral("\rnicht gefunden."));
  QFile datei(RTFDateiName);
  if (!datei.open(QIODevice::ReadOnly))
    return false;
  m_text = Cp1252(datei.readAll());
  datei.close();
  m_pos = 0;

  m_br = BR;
  m_art = art;
  m_x = x, m_y = y, m_w = w, m_h = h;
  Zuruecksetzen();
  m_randAufrufer = BR->sectionLeft();
  m_groesse = BR->fontSize();
  // Only the light forms save tabs and font. After the full form the writer keeps the last tabs
  // and font of the text.
  if (art != Art::Drucken) {
    BR->pushTabs();
    BR->pushFont();
  }
  // The writer is handed back as it came, also when a handler throws.
  struct Ende {
    TqlxRTFDruck& d;
    ~Ende() {
      d.m_br->setSectionLeft(d.m_randAufrufer);
      // A bullet group still open at the end of the file has its own font on the stack; it must
      // come off before the one saved at the start.
      if (d.m_aufzaehlungsGruppe)
        d.m_br->popFont();
      if (d.m_art != Art::Drucken) {
        d.m_br->popTabs();
        d.m_br->popFont();
      }
      d.m_schriften.clear();
      d.m_farben.clear();
      d.m_text.clear();
      d.m_br = nullptr;
    }
  } ende{*this};

  if (art == Art::Section)
    BR->setSectionLeft(x);
  // Taken after the Section form has moved the left edge, so it is x there and the caller's edge
  // in the other forms. The tab stops below are measured from it as well.
  m_startRand = BR->sectionLeft();
  m_einzugRand = m_startRand;
  StandardTabsSetzen();
  if (art == Art::Light) {
    BR->adjustLine();
    BR->crlf();
  } else if (art == Art::Section) {
    BR->setY(y);
    BR->adjustLine();
    BR->crlf();
    BR->setX(x);
    if (Test)
      _DruckenRahmen(x, y, x + w, y + h);
  }

  Lauf lauf;
  while (NaechsterLauf(lauf)) {
    if (!lauf.text.isEmpty()) {
      Textzeichen = lauf.text;
      if (BeforeTextString)
        BeforeTextString(*this, Textzeichen);
      // Prints what the member holds after the handler has run; if it is empty, nothing is
      // printed.
      TextDrucken(Textzeichen);
    }
    if (!lauf.steuer.isEmpty()) {
      Steuerzeichen = lauf.steuer;
      if (BeforeSteuerString)
        BeforeSteuerString(*this, Steuerzeichen);
      // The table check has to come first: inside the font table "\f0 Arial;" defines a font,
      // while in the body "\f0" selects one.
      if (TabellenWort(Steuerzeichen) || SchriftFarbeGroesse(Steuerzeichen))
        continue;
      if (art == Art::Drucken)
        SteuerwortDrucken(Steuerzeichen);
      else
        SteuerwortLightSection(Steuerzeichen);
    }
  }
  return true;
}

// With a page width of 210, 10 lost on the right, a left edge of 20 and a tab width of 12.5, 180
// remain; 180 / 12.5 = 14.4 gives 14 - 1 = 13 stops, from 32.5 to 182.5. A tab width of 0 or less
// only clears the stops.
void TqlxRTFDruck::StandardTabsSetzen() {
  PageWriter& br = *m_br;
  const double links = br.sectionLeft();
  const double breite =
      br.pageWidth() - std::max(br.rightWaste(), br.rightMargin()) - std::max(br.leftWaste(), links);
  const int n = StandardTabulator > 0 ? int(std::floor(breite / StandardTabulator + Epsilon)) - 1 : 0;
  br.clearTabs();
  for (int i = 1; i <= n; ++i)
    br.setTab(links + i * StandardTabulator, Justify::Left, StandardTabulator);
}

// --- reading ---------------------------------------------------------------------------------

bool TqlxRTFDruck::NaechsterLauf(Lauf& lauf) {
  lauf = Lauf();
  const qsizetype n = m_text.size();
  while (m_pos < n) {
    const QChar c = m_text.at(m_pos);
    if (c == QLatin1Char('\\')) {
      const QChar folgt = m_pos + 1 < n ? m_text.at(m_pos + 1) : QChar();
      if (folgt == QLatin1Char('\'')) {
        const QString paar = m_text.mid(m_pos + 2, 2);
        // Moves on by what was really there, so an escape cut off at the end of the file cannot
        // stall the loop. A pair that is not hexadecimal is dropped.
        m_pos += 2 + paar.size();
        bool ok = false;
        const int code = paar.toInt(&ok, 16);
        if (!ok || paar.size() != 2)
          continue;
        const QChar zeichen = HexZeichen(paar, code);
        // The light forms print escapes of the body only; deeper ones (the bullet group's "·",
        // names in the tables) end the run as a control word that nothing matches.
        if (m_art == Art::Drucken || m_tiefe == 1) {
          lauf.text += zeichen;
          continue;
        }
        lauf.steuer = zeichen;
        return true;
      }
      if (folgt == QLatin1Char('\\') || folgt == QLatin1Char('{') || folgt == QLatin1Char('}')) {
        lauf.text += folgt;
        m_pos += 2;
        continue;
      }
      // A control word. Blanks end it only at depth 0 and 1, so a font-table entry ("\f0 Arial;")
      // arrives whole.
      QString s(QLatin1Char('\\'));
      ++m_pos;
      while (m_pos < n) {
        const QChar d = m_text.at(m_pos);
        if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}'))
          break;
        ++m_pos;
        // This blank only separates the word from the text behind it; it is consumed and not
        // printed.
        if (d == QLatin1Char(' ') && m_tiefe < 2)
          break;
        if (!istSteuerzeichen(d))
          s += d;
      }
      lauf.steuer = s;
      return true;
    }
    if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
      // The text before a brace is printed with the groups as they were.
      if (!lauf.text.isEmpty())
        return true;
      ++m_pos;
      if (c == QLatin1Char('{'))
        ++m_tiefe;
      else
        KlammerZu();
      return true;
    }
    ++m_pos;
    // Raw line breaks, tabs and form feeds in the file are not text; a paragraph end arrives as
    // \par.
    if (!istSteuerzeichen(c))
      lauf.text += c;
  }
  // Text after the last brace or word is still delivered once.
  return !lauf.text.isEmpty();
}

// A table ends only when the group it began in closes. With \fonttbl at depth 2, closing an
// entry's own group goes from 3 to 2 and keeps the table open; closing the table goes to 1, and 2
// > 1 ends it.
void TqlxRTFDruck::KlammerZu() {
  --m_tiefe;
  if (m_schriftTabelle > m_tiefe)
    m_schriftTabelle = -1;
  if (m_farbTabelle > m_tiefe) {
    m_farbTabelle = -1;
    m_farbeTeil.clear();
  }
  if (m_ignoriert > m_tiefe)
    m_ignoriert = -1;
  // Takes back the pushFont of \pntext, so the bullet's font does not reach the paragraph's text.
  if (m_aufzaehlungsGruppe) {
    m_aufzaehlungsGruppe = false;
    m_br->popFont();
  }
}

bool TqlxRTFDruck::TabelleOderIgnoriert() const {
  return m_schriftTabelle >= 0 || m_farbTabelle >= 0 || m_ignoriert >= 0;
}

// --- control words -----------------------------------------------------------------------------

bool TqlxRTFDruck::TabellenWort(const QString& s) {
  if (m_ignoriert >= 0)
    return true;
  if (m_schriftTabelle >= 0) {
    // In "\f0\fnil\fcharset0 Arial;" only the last word ends with a semicolon; the name is all
    // that follows its first blank, so "Times New Roman" stays whole. The list counts by position:
    // \f2 later selects the third entry read.
    if (s.endsWith(QLatin1Char(';'))) {
      const qsizetype blank = s.indexOf(QLatin1Char(' '));
      const QString name = blank < 0 ? QString() : s.mid(blank + 1);
      m_schriften << base::TrimAll(base::OhneEndzeichen(base::TrimAll(name), QLatin1Char(';')));
    }
    return true;
  }
  if (m_farbTabelle >= 0) {
    // An entry arrives in pieces, "\red255", "\green0", "\blue0;", and is collected until the
    // semicolon closes it.
    m_farbeTeil += s;
    if (s.endsWith(QLatin1Char(';'))) {
      m_farben << m_farbeTeil;
      m_farbeTeil.clear();
    }
    return true;
  }
  if (s.startsWith(QLatin1String("\\*"))) {
    // Everything up to the closing brace of this group is skipped, its text as well as its words.
    m_ignoriert = m_tiefe;
    return true;
  }
  const Wort w = Zerlegen(s);
  if (w.name == QLatin1String("fonttbl")) {
    m_schriftTabelle = m_tiefe;
    return true;
  }
  if (w.name == QLatin1String("colortbl")) {
    m_farbTabelle = m_tiefe;
    // "\colortbl ;" carries the empty first entry (the automatic colour), so that \cf1 is the
    // first colour written.
    if (s.endsWith(QLatin1Char(';')))
      m_farben << QString();
    return true;
  }
  return false;
}

// Known words return true even when their number is missing or outside the table; the font or
// colour then stays as it was.
bool TqlxRTFDruck::SchriftFarbeGroesse(const QString& s) {
  const Wort w = Zerlegen(s);
  if (w.name == QLatin1String("cf")) {
    if (ColorEnabled && w.zahlOk && w.zahl >= 0 && w.zahl < m_farben.size())
      m_br->setFontColor(FarbeAusEintrag(m_farben.at(w.zahl)));
    return true;
  }
  if (w.name == QLatin1String("f")) {
    if (w.zahlOk && w.zahl >= 0 && w.zahl < m_schriften.size()) {
      // Outside a bullet group the name is only remembered and reaches the writer with the next
      // \fs, through SchriftSetzen.
      m_schrift = m_schriften.at(w.zahl);
      if (m_aufzaehlungsGruppe)
        m_br->setFontName(m_schrift);
    }
    return true;
  }
  if (w.name == QLatin1String("fs")) {
    if (w.zahlOk)
      m_groesse = w.zahl / 2;
    SchriftSetzen();
    return true;
  }
  if (w.name == QLatin1String("li")) {
    // Twips into millimetres: \li568 gives 10. The left edge at this moment is kept, so that \par
    // can return to it after a hanging indent.
    m_einzug = w.zahlOk ? w.zahl / 56.8 : 0;
    m_einzugRand = m_br->sectionLeft();
    m_einzugAn = true;
    return true;
  }
  return false;
}

void TqlxRTFDruck::SchriftSetzen() {
  m_br->setFontName(m_schrift);
  m_br->setFontSize(m_groesse);
  // Has to follow the new size, as the line height depends on it.
  m_br->adjustLine();
  m_br->setBold(isBold);
  m_br->setItalic(isItalic);
  m_br->setUnderline(isUnderline);
}

void TqlxRTFDruck::StileAus() {
  isBold = isItalic = isUnderline = false;
  m_br->setBold(false);
  m_br->setItalic(false);
  m_br->setUnderline(false);
}

namespace {

// The style words shared by all three forms; false for any other word.
bool StilWort(const QString& s, bool& bold, bool& italic, bool& underline) {
  if (s == QLatin1String("\\b"))
    bold = true;
  else if (s == QLatin1String("\\b0"))
    bold = false;
  else if (s == QLatin1String("\\i"))
    italic = true;
  else if (s == QLatin1String("\\i0"))
    italic = false;
  else if (s == QLatin1String("\\ul"))
    underline = true;
  else if (s == QLatin1String("\\ulnone"))
    underline = false;
  else if (s == QLatin1String("\\plain"))
    bold = italic = underline = false;
  else
    return false;
  return true;
}

} // namespace

void TqlxRTFDruck::SteuerwortDrucken(const QString& s) {
  PageWriter& br = *m_br;
  if (StilWort(s, isBold, isItalic, isUnderline)) {
    br.setBold(isBold);
    br.setItalic(isItalic);
    br.setUnderline(isUnderline);
  } else if (s == QLatin1String("\\tab")) {
    if (m_aufzaehlungsGruppe) {
      // The tab behind a bullet sets the hanging indent, so wrapped lines start under the text and
      // not under the bullet.
      br.setSectionLeft(m_einzugRand + m_einzug);
    } else {
      for (int i = 1; i <= br.tabCount(); ++i)
        if (br.tab(i).left >= br.x() - Epsilon) {
          br.setX(br.tab(i).left);
          break;
        }
    }
  } else if (s == QLatin1String("\\par")) {
    if (m_einzugAn)
      br.setSectionLeft(m_einzugRand);
    Zeilenvorschub();
    StileAus();
    m_ausrichtung.clear();
  } else if (s == QLatin1String("\\pard")) {
    m_einzugAn = false;
    br.setSectionLeft(m_einzugRand);
    StandardTabsSetzen();
  } else if (s == QLatin1String("\\pntext")) {
    m_aufzaehlungsGruppe = true;
    // Balanced by the popFont in KlammerZu, or by Ende when the group is never closed.
    br.pushFont();
  } else if (s == QLatin1String("\\page")) {
    // A break right before the bottom only: the word processor's own breaks rarely match ours.
    if (br.linesLeft() < 5)
      NeueSeite();
  } else if (s == QLatin1String("\\qr") || s == QLatin1String("\\qc")) {
    m_ausrichtung = s;
  }
}

void TqlxRTFDruck::SteuerwortLightSection(const QString& s) {
  PageWriter& br = *m_br;
  if (StilWort(s, isBold, isItalic, isUnderline)) {
    br.setBold(isBold);
    br.setItalic(isItalic);
    br.setUnderline(isUnderline);
  } else if (s == QLatin1String("\\pard")) {
    StileAus();
    // Ends the hanging indent that AufzaehlungDrucken left behind; \par alone keeps it for the
    // lines that follow.
    br.setSectionLeft(m_startRand);
    br.setX(m_startRand);
    m_aufzaehlungOffen = false;
  } else if (s == QLatin1String("\\par")) {
    if (!Ueberspringen)
      br.crlf();
    if (m_art == Art::Section)
      br.setX(m_x);
  } else if (s == QLatin1String("\\pntext")) {
    // Only a mark: the bullet is printed by TextDrucken with the next body text, so a bullet
    // without text prints nothing.
    m_aufzaehlungOffen = true;
  } else if (s == QLatin1String("\\tab") && m_art == Art::Light) {
    for (int i = 1; i <= br.tabCount(); ++i)
      if (br.tab(i).left >= br.x() - Epsilon) {
        br.setX(br.tab(i).left);
        break;
      }
  }
}

// --- printing ----------------------------------------------------------------------------------

void TqlxRTFDruck::TextDrucken(const QString& text) {
  if (Ueberspringen || TabelleOderIgnoriert() || text.isEmpty())
    return;
  if (m_art != Art::Drucken && m_aufzaehlungOffen)
    AufzaehlungDrucken();
  Umbrechen(text);
}

void TqlxRTFDruck::AufzaehlungDrucken() {
  PageWriter& br = *m_br;
  m_aufzaehlungOffen = false;
  br.setSectionLeft(m_startRand);
  br.setX(m_startRand);
  br.pushFont();
  br.setFontName(QStringLiteral("Symbol"));
  br.print(QString(Punkt));
  // Hanging indent: the lines of the paragraph start behind the bullet and two blanks.
  br.setSectionLeft(m_startRand + br.textWidth(QString(Punkt) + QStringLiteral("  ")));
  br.popFont();
  br.setX(br.sectionLeft());
}

// Measured from the current x, so it shrinks as the line fills. In the Section form with x = 30, w
// = 80 and the writer at 50, 60 remain.
double TqlxRTFDruck::RestBreite() const {
  const PageWriter& br = *m_br;
  if (m_art == Art::Section)
    return m_x + m_w - br.x();
  return br.pageWidth() - std::max(br.rightMargin(), br.rightWaste()) - br.x();
}

// Prints the longest piece that fits, feeds a line and goes on with the rest. If a line holds 13
// characters of "Guten Morgen Welt", the cut after the second blank gives "Guten Morgen " and
// leaves "Welt". A trailing blank counts towards the width.
void TqlxRTFDruck::Umbrechen(const QString& text) {
  PageWriter& br = *m_br;
  const auto passt = [&](const QString& s) { return br.textWidth(s) <= RestBreite() + Epsilon; };
  QString rest = text;
  bool erstes = true;
  bool leerGewesen = false;
  while (!rest.isEmpty()) {
    if (passt(rest)) {
      br.print(rest);
      return;
    }
    if (erstes && m_art != Art::Drucken) {
      const QString ohneBlanks = base::TrimAll(rest);
      // Text that fits without its outer blanks, or a single closing mark such as a full stop,
      // stays on this line, even if the mark passes the edge.
      if (passt(ohneBlanks) ||
          (ohneBlanks.size() == 1 && QStringLiteral(".;,:?!\"')>").contains(ohneBlanks.at(0)))) {
        br.print(ohneBlanks);
        return;
      }
    }
    erstes = false;
    QString stueck = rest;
    while (!stueck.isEmpty() && !passt(stueck)) {
      qsizetype stelle = -1;
      // Starts before the last character: a piece that already ends in a blank would otherwise be
      // cut to itself and the loop would never end.
      for (qsizetype i = stueck.size() - 2; i >= 0; --i)
        if (QStringLiteral(" ,-.;").contains(stueck.at(i))) {
          stelle = i;
          break;
        }
      if (stelle >= 0)
        stueck.truncate(stelle + 1);
      else
        stueck.chop(1);
    }
    // A character wider than the whole line would be cut to nothing on every line: at the start
    // of a line (or after a line that took nothing) it is printed all the same.
    if (stueck.isEmpty() && (leerGewesen || br.x() <= br.sectionLeft() + Epsilon))
      stueck = rest.left(1);
    // Remembers a line that took nothing, so the next pass prints at least one character and the
    // rest is certain to shrink.
    leerGewesen = stueck.isEmpty();
    br.print(stueck);
    rest = rest.mid(stueck.size());
    // The next line starts at the section's left edge: behind a bullet that is its hanging indent.
    if (m_art == Art::Drucken)
      Zeilenvorschub();
    else
      br.crlf();
  }
}

void TqlxRTFDruck::Zeilenvorschub() {
  if (Ueberspringen)
    return;
  if (m_br->linesLeft() > 0)
    m_br->crlf();
  else
    NeueSeite();
}

// Font and section edges are read before the page change and put back after it, so a paragraph
// goes on with the same font and hanging indent. The line is adjusted only once the old font is
// back.
void TqlxRTFDruck::NeueSeite() {
  PageWriter& br = *m_br;
  const double links = br.sectionLeft();
  const double rechts = br.sectionRight();
  br.pushFont();
  br.newPage();
  br.popFont();
  br.adjustLine();
  br.setSectionLeft(links);
  br.setSectionRight(rechts);
  br.setX(links);
}

// --- test output -------------------------------------------------------------------------------

void TqlxRTFDruck::TestDruckSchriften(PageWriter* BR) {
  if (!BR)
    return;
  for (const QString& s : m_schriften) {
    BR->crlf();
    BR->print(s);
  }
}

void TqlxRTFDruck::TestDruckFarben(PageWriter* BR) {
  if (!BR)
    return;
  for (const QString& s : m_farben) {
    BR->crlf();
    BR->print(s);
  }
}

// Filled solid, so it has to be drawn before the text it surrounds. The caller's pen and brush are
// put back afterwards.
bool TqlxRTFDruck::_DruckenRahmen(double x1, double y1, double x2, double y2) {
  if (!m_br)
    return false;
  const PenSpec stift = m_br->pen();
  const BrushSpec pinsel = m_br->brush();
  PenSpec rahmen;
  rahmen.color = 0;
  rahmen.style = PenStyle::Solid;
  rahmen.width = 2;
  rahmen.mode = PenMode::Copy;
  m_br->setPen(rahmen);
  m_br->setBrush(BrushSpec{0x00FF00, BrushStyle::Solid});
  m_br->polygon(QPolygonF{{QPointF(x1, y1), QPointF(x2, y1), QPointF(x2, y2), QPointF(x1, y2)}});
  m_br->setPen(stift);
  m_br->setBrush(pinsel);
  return true;
}

// Works only from a handler during a run. The frame starts one line height above the current y and
// reaches down to the section's bottom.
void TqlxRTFDruck::_TestRahmen() {
  if (Test && m_br)
    _DruckenRahmen(m_br->sectionLeft(), m_br->y() - m_br->lineHeight(), m_br->sectionRight(),
                   m_br->sectionBottom());
}

} // namespace quendrel::documents
