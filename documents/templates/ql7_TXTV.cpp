#include "documents/templates/ql7_TXTV.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "documents/pages/PageWriter.h"
#include "documents/pages/RPTools.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <array>
#include <cmath>
#include <vector>

namespace quendrel::documents {

namespace {

const QString Modul = QStringLiteral("qlx_TXTV");

bool Ausgelassen(unsigned char c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13; }

[[noreturn]] void Vorbedingung(const QString& text) {
  throw base::Exception(QStringLiteral("Interner Fehler im Modul [") + Modul + QStringLiteral("]\r") + text);
}

} // namespace

// Widths in the writer's current font, each character and each short chunk measured once. A
// long chunk (a word of thousands of characters) is the sum of its characters: measured whole it
// would cost the shaping of all of it and can overflow the font engine's fixed-point widths.
class TqlxTXTV::Breiten {
public:
  explicit Breiten(const PageWriter& rp) : m_rp(rp) { m_latin.fill(-1); }

  double zeichen(QChar c) {
    if (c.unicode() < m_latin.size()) {
      double& b = m_latin[c.unicode()];
      if (b < 0)
        b = m_rp.textWidth(QString(c));
      return b;
    }
    auto it = m_andere.constFind(c);
    if (it == m_andere.cend())
      it = m_andere.insert(c, m_rp.textWidth(QString(c)));
    return it.value();
  }

  double text(QStringView s) {
    if (s.size() > 64) {
      double summe = 0;
      for (QChar c : s)
        summe += zeichen(c);
      return summe;
    }
    const QString stueck = s.toString();
    auto it = m_stuecke.constFind(stueck);
    if (it == m_stuecke.cend())
      it = m_stuecke.insert(stueck, m_rp.textWidth(stueck));
    return it.value();
  }

private:
  const PageWriter& m_rp;
  std::array<double, 256> m_latin;
  QHash<QChar, double> m_andere;
  QHash<QString, double> m_stuecke;
};

TqlxTXTV::TqlxTXTV() {
  QByteArray alle(256, '\0');
  for (int i = 0; i < 256; ++i)
    alle[i] = char(i);
  QStringDecoder decoder("windows-1252");
  const QString text = decoder(alle);
  for (int i = 0; i < 256; ++i)
    m_zeichen[std::size_t(i)] = i < text.size() ? text.at(i) : QChar(i);
}

TqlxTXTV::~TqlxTXTV() = default;

bool TqlxTXTV::Execute() {
  if (!BaseReport)
    Vorbedingung(QStringLiteral("Reportbase not assigned"));
  if (BaseReport->units() != Units::Millimetres)
    Vorbedingung(BaseReport->name() + QStringLiteral(" Units muß auf unMM eingestellt sein."));
  if (BaseReport->lineHeightMethod() != LineHeightMethod::Font)
    Vorbedingung(BaseReport->name() + QStringLiteral(" LineHeightMethod muß auf lhmFont eingestellt sein."));
  QFile datei(Vorlage);
  if (Vorlage.isEmpty() || !datei.exists())
    Vorbedingung(QStringLiteral("Die Vorlage ") + Vorlage + QStringLiteral(" existiert nicht."));
  if (!datei.open(QIODevice::ReadOnly))
    Vorbedingung(QStringLiteral("Die Vorlage ") + Vorlage + QStringLiteral(" kann nicht gelesen werden."));
  Vorbereiten();
  DatenSetzen(datei.readAll());
  datei.close();
  struct Schliessen {
    TqlxTXTV* self;
    ~Schliessen() {
      self->m_offen = false;
      self->m_daten.clear();
    }
  } schliessen{this};

  // A break owed by another writer or an earlier job is not this document's.
  if (m_wechselOffen && (m_wechselWriter != BaseReport || !BaseReport->printing() ||
                         m_wechselSeite != BaseReport->currentPage()))
    SeitenwechselVerwerfen();

  while (!DateiEnde() && !BedienerAbbruch && !isExit) {
    LiesTextUndSteuerwort();
    if (m_isKommentar)
      continue;
    if (m_wechselOffen && ((!Textzeichen.isEmpty() && RunDrucktEtwas(Textzeichen)) ||
                           (!Ueberspringen() && Steuerzeichen.size() == 3 &&
                            Steuerzeichen.startsWith(QLatin1String("\\x"))))) {
      // The break is made before this run; a new-page handler that jumps away (a repeated list
      // header) comes back to the run's first byte, and the run is read again there.
      const int spruenge = m_spruenge;
      m_sprungRueck = m_laufStart;
      OffenenSeitenwechselAusfuehren();
      m_sprungRueck = -1;
      if (spruenge != m_spruenge)
        continue;
    }
    QString t = Textzeichen;
    if (!t.isEmpty()) {
      if (BeforeTextString)
        BeforeTextString(*this, t);
      t = Auswertung(t);
    }
    if (!t.isEmpty() || !Steuerzeichen.isEmpty())
      SteuerwortAnwenden(t, Steuerzeichen);
  }
  return true;
}

void TqlxTXTV::Vorbereiten() {
  BedienerAbbruch = false;
  isExit = false;
  m_ueberspringen = false;
  fTabCut = false;
  FisSeitenwechselNoetigGewesen = false;
  m_ohneRaumSeite = 0;
  m_vorrat = Byte();
  m_qlxTabIndex = 1;
  m_auswertungPos = 0;
  AutoUmbruch = true;
  BaseReport->setFontName(QStringLiteral("Arial"));
  BaseReport->setFontSize(10);
  BaseReport->setPen(PenSpec{0, PenStyle::Solid, -1, PenUnit::Pixels, PenMode::Copy});
  BaseReport->setBrush(BrushSpec{0, BrushStyle::Solid});
}

void TqlxTXTV::DatenSetzen(const QByteArray& daten) {
  m_daten = daten;
  m_offen = true;
  m_lesePos = 0;
  m_dateiPos = 0;
  m_vorrat = Byte();
}

// The file ends when every byte was read and no look-ahead byte is carried any more (so the last
// character of a file that ends right after a control word still prints).
bool TqlxTXTV::DateiEnde() const { return m_lesePos >= m_daten.size() && m_vorrat.wert == 0; }

TqlxTXTV::Byte TqlxTXTV::LiesByte() {
  if (m_lesePos >= m_daten.size())
    return Byte{0, int(m_daten.size())};
  Byte b{static_cast<unsigned char>(m_daten.at(m_lesePos)), m_lesePos};
  ++m_lesePos;
  m_dateiPos = m_lesePos;
  return b;
}

void TqlxTXTV::setAuswertungPos(int position) {
  if (!m_offen || position < 0 || position > m_daten.size())
    base::InternerFehler(Modul, QStringLiteral("Auswertungsposition nicht gefunden."));
  // A carried line end only yields an empty run; any other carried byte (the first byte of the
  // next line in a file with LF line ends) belongs to where reading stood and must not be read
  // in front of the jump's target.
  if (m_vorrat.wert != '\r' && m_vorrat.wert != '\n')
    m_vorrat = Byte();
  m_lesePos = position;
  m_dateiPos = position;
  m_auswertungPos = position;
  ++m_spruenge;
}

int TqlxTXTV::FortsetzungsPos() const {
  if (m_sprungRueck >= 0)
    return m_sprungRueck;
  return m_vorrat.wert != 0 ? m_vorrat.pos : m_lesePos;
}

void TqlxTXTV::SeitenwechselVormerken() {
  // A break on top of an owed one is the same break; the new page starts at its top.
  if (m_wechselOffen) {
    m_wechselZeilen = 0;
    return;
  }
  m_wechselOffen = true;
  m_wechselZeilen = 0;
  m_wechselWriter = BaseReport;
  m_wechselSeite = BaseReport ? BaseReport->currentPage() : 0;
}

void TqlxTXTV::SeitenwechselVerwerfen() {
  m_wechselOffen = false;
  m_wechselZeilen = 0;
  m_wechselWriter = nullptr;
}

void TqlxTXTV::OffenenSeitenwechselAusfuehren() {
  if (!m_wechselOffen || !BaseReport)
    return;
  PageWriter& rp = *BaseReport;
  const int zeilen = m_wechselZeilen;
  SeitenwechselVerwerfen();
  const double links = rp.sectionLeft();
  const double rechts = rp.sectionRight();
  rp.pushFont();
  rp.newPage();
  rp.popFont();
  rp.setSectionLeft(links);
  rp.setSectionRight(rechts);
  // A body without room even for its first line (a header taller than the page) has none on the
  // next page either: the lines stay on this page instead of opening a page each.
  if (rp.linesLeft() < 0)
    m_ohneRaumSeite = rp.currentPage();
  for (int i = 0; i < zeilen; ++i)
    rp.crlf();
  FisSeitenwechselNoetigGewesen = rp.linesLeft() <= 0 && !SeiteOhneRaum();
}

bool TqlxTXTV::SeiteOhneRaum() const {
  return BaseReport && m_ohneRaumSeite > 0 && m_ohneRaumSeite == BaseReport->currentPage();
}

QString TqlxTXTV::HexZeichen(unsigned char a, unsigned char b) const {
  const QString paar = QString(QChar(a)) + QChar(b);
  static const std::pair<const char*, QChar> tabelle[] = {
      {"c4", QChar(0xC4)}, {"d6", QChar(0xD6)}, {"dc", QChar(0xDC)}, {"e4", QChar(0xE4)}, {"f6", QChar(0xF6)},
      {"fc", QChar(0xFC)}, {"df", QChar(0xDF)}, {"a7", QChar(0xA7)}, {"9f", QChar(0xA7)}};
  for (const auto& [code, zeichen] : tabelle)
    if (paar == QLatin1String(code))
      return QString(zeichen);
  return QString(m_zeichen[a]) + m_zeichen[b];
}

void TqlxTXTV::LiesTextUndSteuerwort() {
  QString text;
  QString wort;
  Byte ch = m_vorrat.wert != 0 ? m_vorrat : LiesByte();
  m_vorrat = Byte();
  m_laufStart = ch.pos;
  Byte nx = LiesByte();
  bool ende = false;
  while (!ende) {
    if (ch.wert == '\\') {
      if (nx.wert == '\'') {
        const Byte h1 = LiesByte();
        const Byte h2 = h1.wert != 0 ? LiesByte() : Byte{0, h1.pos};
        if (h1.wert == 0 || h2.wert == 0)
          break;  // end of file inside the escape
        if (text.isEmpty())
          m_auswertungPos = ch.pos;
        text += HexZeichen(h1.wert, h2.wert);
        nx = LiesByte();
      } else if (nx.wert == '\\') {
        if (text.isEmpty())
          m_auswertungPos = ch.pos;
        text += QLatin1Char('\\');
        nx = LiesByte();
      } else if (nx.wert == 'b' || nx.wert == 'i' || nx.wert == 'u') {
        wort = QLatin1Char('\\') + m_zeichen[nx.wert];
        Byte danach = LiesByte();
        if (danach.wert == '0') {
          wort += QLatin1Char('0');
          danach = LiesByte();
        }
        m_vorrat = danach;
        break;
      } else {
        wort = QStringLiteral("\\");
        Byte b = nx;
        // LF ends a control word as CR does, so "\par" at the end of a line of a file with LF
        // line ends does not swallow the start of the next line.
        while (b.wert != '\\' && b.wert != ' ' && b.wert != '\r' && b.wert != '\n' && b.wert != 0) {
          if (!Ausgelassen(b.wert))
            wort += m_zeichen[b.wert];
          b = LiesByte();
        }
        if (b.wert != ' ')
          m_vorrat = b;
        break;
      }
    } else {
      if (!Ausgelassen(ch.wert)) {
        if (text.isEmpty())
          m_auswertungPos = ch.pos;
        text += m_zeichen[ch.wert];
      }
      if (ch.wert == 0 || ch.wert == 10 || ch.wert == 13) {
        m_isKommentar = false;
        m_vorrat = nx;
        ende = true;
        continue;
      }
    }
    ch = nx;
    nx = LiesByte();
  }
  Textzeichen = text;
  Steuerzeichen = wort;
  if (!Kommentarzeichen.isEmpty() && text.startsWith(Kommentarzeichen))
    m_isKommentar = true;
}

void TqlxTXTV::SteuerwortAnwenden(QString t, const QString& w) {
  PageWriter& rp = *BaseReport;
  // The page number belongs to printed text only: inside a skipped part it would print on its own.
  const bool seitenNummer = w == QLatin1String("\\s") && !Ueberspringen();
  if (!t.isEmpty() || seitenNummer)
    OffenenSeitenwechselAusfuehren();
  if (seitenNummer)
    t += QString::number(rp.currentPage());
  if (!t.isEmpty())
    DruckeMitUmbruch(t);

  if (w == QLatin1String("\\b"))
    rp.setBold(true);
  else if (w == QLatin1String("\\b0"))
    rp.setBold(false);
  else if (w == QLatin1String("\\i"))
    rp.setItalic(true);
  else if (w == QLatin1String("\\i0"))
    rp.setItalic(false);
  else if (w == QLatin1String("\\u"))
    rp.setUnderline(true);
  else if (w == QLatin1String("\\u0"))
    rp.setUnderline(false);
  else if (w == QLatin1String("\\sup"))
    rp.setSuperscript(true);
  else if (w == QLatin1String("\\sup0"))
    rp.setSuperscript(false);
  else if (w == QLatin1String("\\sub"))
    rp.setSubscript(true);
  else if (w == QLatin1String("\\sub0"))
    rp.setSubscript(false);

  if (!Ueberspringen()) {
    if (w.size() == 3 && w.startsWith(QLatin1String("\\x")) && w.at(2) >= QLatin1Char('1') &&
        w.at(2) <= QLatin1Char('7')) {
      RPBullet(rp, w.at(2).digitValue());
    } else if (w == QLatin1String("\\par") || w == QLatin1String("\\n")) {
      NeueZeile();
      ZeilenEnde();
      m_qlxTabIndex = 1;
    }
  }

  if (w == QLatin1String("\\plain")) {
    rp.setBold(false);
    rp.setItalic(false);
    rp.setUnderline(false);
    rp.setSuperscript(false);
    rp.setSubscript(false);
  }
}

bool TqlxTXTV::isZeilenAnfang() const {
  return BaseReport && std::abs(BaseReport->x() - BaseReport->leftMargin()) < 1e-6;
}

bool TqlxTXTV::isUmbruchZeichen(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
         c == QLatin1Char(';');
}

void TqlxTXTV::UmbruchZeile() {
  NeueZeile();
  // The rest of the text follows at once: a page break that the feed owes is made now, so the
  // rest goes to the top of the next page's body.
  OffenenSeitenwechselAusfuehren();
}

void TqlxTXTV::DruckeMitUmbruch(const QString& t) {
  PageWriter& rp = *BaseReport;
  fEndifLeerZeichen = false;
  const QChar tab(u'\t');
  if (!AutoUmbruch) {
    if (t.startsWith(tab) && fTabCut) {
      TabsDrucken(t);
    } else {
      rp.print(t);
      if (t.startsWith(tab))
        ++m_qlxTabIndex;
    }
    return;
  }
  double m = rp.textWidth(QStringLiteral("M"));
  if (rp.bold() || rp.italic())
    m *= 2;
  double r = RPRestBreite(rp);
  // A line feed only where the line already holds something: a section narrower than the
  // reserve would otherwise feed empty lines.
  if (m > r && !isZeilenAnfang()) {
    UmbruchZeile();
    r = RPRestBreite(rp);
  }

  // One measuring pass: the text is cut after every break character into chunks, each chunk is
  // measured once (the same chunk only once), and a line is the longest run of whole chunks that
  // fits. grenze[k] is where chunk k starts, summe[k] the width of the text before it.
  std::vector<qsizetype> grenze{0};
  std::vector<double> summe{0};
  Breiten breiten(rp);
  const qsizetype n = t.size();
  for (qsizetype a = 0, i = 0; i < n; ++i) {
    if (!isUmbruchZeichen(t.at(i)) && i != n - 1)
      continue;
    summe.push_back(summe.back() + breiten.text(QStringView(t).mid(a, i + 1 - a)));
    grenze.push_back(i + 1);
    a = i + 1;
  }
  const std::size_t letztes = grenze.size() - 1;
  if (summe[letztes] < r) {
    rp.print(t);
    return;
  }
  std::size_t k = 0;
  r -= m;
  while (k < letztes) {
    // The whole rest when it fits, else the longest run of chunks that fits; at least one chunk.
    std::size_t j = letztes;
    if (summe[letztes] - summe[k] > r) {
      j = k + 1;
      while (j + 1 < letztes && summe[j + 1] - summe[k] <= r)
        ++j;
    }
    const QString s = t.mid(grenze[k], grenze[j] - grenze[k]);
    if (summe[j] - summe[k] <= r) {
      rp.print(s);
      UmbruchZeile();
    } else {
      ZeichenweiseDrucken(s, breiten);
    }
    k = j;
    r = RPRestBreite(rp) - m;
    if (summe[letztes] - summe[k] < r) {
      if (k < letztes)
        rp.print(t.mid(grenze[k]));
      break;
    }
  }
}

void TqlxTXTV::ZeichenweiseDrucken(const QString& s, Breiten& breiten) {
  // One word wider than the line: split between characters, at least one on every line. The
  // characters of one line go to the writer together.
  PageWriter& rp = *BaseReport;
  if (!isZeilenAnfang())
    UmbruchZeile();
  qsizetype anfang = 0;
  double frei = RPRestBreite(rp);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const double b = breiten.zeichen(s.at(i));
    if (i > anfang && b > frei) {
      rp.print(s.mid(anfang, i - anfang));
      anfang = i;
      UmbruchZeile();
      frei = RPRestBreite(rp);
    }
    frei -= b;
  }
  if (anfang < s.size())
    rp.print(s.mid(anfang));
}

void TqlxTXTV::TabsDrucken(const QString& t) {
  const QStringList teile = t.mid(1).split(QLatin1Char('\t'));
  for (const QString& teil : teile) {
    BaseReport->printTab(base::TrimAll(teil));
    ++m_qlxTabIndex;
  }
}

void TqlxTXTV::NeueZeile() {
  PageWriter& rp = *BaseReport;
  if (m_wechselOffen) {
    ++m_wechselZeilen;
    return;
  }
  if (FisSeitenwechselNoetigGewesen && rp.linesLeft() <= 2) {
    // Owed until something is printed on the new page (OffenenSeitenwechselAusfuehren).
    SeitenwechselVormerken();
    m_wechselZeilen = 1;
    FisSeitenwechselNoetigGewesen = false;
    return;
  }
  rp.crlf();
  // Decided anew at every feed: a break that is no longer needed (the position moved up) must
  // not make later pages break early.
  FisSeitenwechselNoetigGewesen = rp.linesLeft() <= 0 && !SeiteOhneRaum();
}

} // namespace quendrel::documents
