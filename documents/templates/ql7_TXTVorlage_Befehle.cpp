// The command step of TqlxTXTVorlage: one command line, upper-cased and with its variables
// replaced, is matched against the dot commands in their fixed order of trial. The first command
// that matches consumes the line; an unmatched line is dropped (printed in DesignerModus).
//
// Matcher A (no argument): the line starts with the command character and the name, followed by
// CR, LF, a blank, "," or ";". Matcher B: the line starts with the command character, the name and
// "="; the argument is the text up to the first ";". Whole-number items that a command requires
// must be whole numbers, or the command does not match and the search goes on.

#include "documents/templates/ql7_TXTVorlage.h"

#include "base/text/ql7_farben.h"
#include "base/text/ql7_str.h"
#include "documents/pages/RPTools.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <limits>

namespace quendrel::documents {

namespace {

// An item as a whole number (an optional sign and at least one digit, so a lone "+" or "-" is
// none); values beyond int are no whole numbers either.
bool Ganzzahl(const QString& item, int& wert) {
  if (!base::isGanzzahl(item))
    return false;
  bool ok = false;
  const qlonglong v = base::TrimAll(item).toLongLong(&ok);
  if (!ok || v < std::numeric_limits<int>::min() / 2 || v > std::numeric_limits<int>::max() / 2)
    return false;
  wert = int(v);
  return true;
}

// The comma-separated items of an argument (commas inside parentheses do not separate).
QStringList Items(QString argument) {
  QStringList items;
  while (!argument.isEmpty())
    items << base::HoleNaechstenParameter(argument);
  return items;
}

// Reads `pflicht` required whole-number items and then optional ones (their defaults stand when
// missing or not whole numbers). False when a required item is no whole number.
bool Zahlen(const QString& argument, int pflicht, std::vector<int>& werte) {
  const QStringList items = Items(argument);
  for (std::size_t i = 0; i < werte.size(); ++i) {
    int v = 0;
    const bool da = int(i) < items.size() && Ganzzahl(items.at(int(i)), v);
    if (da)
      werte[i] = v;
    else if (int(i) < pflicht)
      return false;
  }
  return true;
}

constexpr double Eps = 1e-6;

} // namespace

void TqlxTXTVorlage::SchleifeBeenden(Schleife& schleife) {
  // The last pass leaves the loop at its end with the IF state of the loop's start, as every
  // pass before it did: an IF left open in the body must not skip what follows the loop.
  if (schleife.gelaufen && m_ifStack.size() > schleife.ifTiefe) {
    m_ifStack.resize(schleife.ifTiefe);
    setUeberspringen(false);
  }
  schleife.gelaufen = false;
}

void TqlxTXTVorlage::SchleifeZurueck(Schleife& schleife) {
  // The loop's start ran while lines printed (a skipped BEGIN does nothing). An IF left open in the
  // body would keep the next pass skipped: BEGIN would never ask for the next record, and the
  // loop would repeat for ever.
  if (m_ifStack.size() > schleife.ifTiefe) {
    m_ifStack.resize(schleife.ifTiefe);
    setUeberspringen(false);
  }
  setAuswertungPos(schleife.start);
}

QString TqlxTXTVorlage::Befehl(const QString& zeile) {
  PageWriter& rp = *BaseReport;
  QString u = zeile;
  if (!u.endsWith(QLatin1Char(';')))
    u += QLatin1Char(';');
  const QString punkt(m_punkt);
  const bool skip = Ueberspringen();

  switch (IfZeileAuswerten(u, m_ifStack, Testmodus)) {
  case TPunktIfKommando::punktDrucken:
    setUeberspringen(false);
    if (u.startsWith(QLatin1String(".ENDIF")) && !isZeilenAnfang() && !fEndifLeerZeichen) {
      rp.print(QStringLiteral(" "));
      fEndifLeerZeichen = true;
    }
    return {};
  case TPunktIfKommando::punktNichtDrucken:
    setUeberspringen(true);
    return {};
  case TPunktIfKommando::punktExit:
    isExit = true;
    return {};
  case TPunktIfKommando::punktNOP:
    break;
  }
  // A command runs on the page that follows an owed break; a page-break command joins it.
  if (!isSeitenwechselBefehl(u))
    OffenenSeitenwechselAusfuehren();

  auto A = [&](const char* name) {
    const QString k = punkt + QLatin1String(name);
    return u.startsWith(k) && QStringLiteral("\r\n ,;").indexOf(u.at(k.size())) >= 0;
  };
  QString arg;
  auto B = [&](const char* name) {
    const QString k = punkt + QLatin1String(name) + QLatin1Char('=');
    if (!u.startsWith(k))
      return false;
    arg = u.mid(k.size());
    arg = arg.left(arg.indexOf(QLatin1Char(';')));
    return true;
  };
  std::vector<int> z;
  // Matcher B with `pflicht` required whole numbers out of `anzahl` (defaults in `vorgabe`).
  auto BZ = [&](const char* name, int pflicht, std::vector<int> vorgabe) {
    if (!B(name))
      return false;
    z = std::move(vorgabe);
    return Zahlen(arg, pflicht, z);
  };
  auto mitStift = [&](auto&& zeichnen) {
    const TRPPen alt = RPPenLesen(rp);
    zeichnen();
    RPPenSetzen(rp, alt);
  };
  auto schwarz = [&](double breite) { rp.setPen(PenSpec{0, PenStyle::Solid, breite, PenUnit::Pixels, PenMode::Copy}); };
  auto linie = [&](double x1, double y1, double x2, double y2) {
    rp.moveTo(x1, y1);
    rp.lineTo(x2, y2);
  };
  auto zeilenAnfang = [&] {
    if (rp.x() > rp.leftMargin() + Eps)
      NeueZeile();
  };
  // A header or footer block cannot break the page: the break would print the block again on the
  // new page, and so on without end.
  auto neueSeite = [&] {
    if (!m_blockDruck)
      SeitenwechselVormerken();
  };
  auto sofortNeueSeite = [&] {
    if (m_blockDruck)
      return;
    SeitenwechselVormerken();
    OffenenSeitenwechselAusfuehren();
  };

  // --- position
  if (BZ("POSY", 1, {0})) {
    rp.setY(z[0]);
    return {};
  }
  if (A("POSYMITTIG")) {
    if (!skip) {
      const double m = (rp.pageHeight() - rp.topWaste() - rp.bottomWaste()) / 2;
      if (rp.y() > m)
        sofortNeueSeite();
      rp.setY(m - rp.topWaste());
    }
    return {};
  }
  if (BZ("POSX", 1, {0})) {
    rp.setX(z[0]);
    return {};
  }
  if (BZ("POSXY", 2, {0, 0})) {
    rp.setX(z[0]);
    rp.setY(z[1]);
    return {};
  }
  if (BZ("POSXYB", 3, {0, 0, 0})) {
    rp.setY(z[1]);
    rp.setX(z[0]);
    rp.setLeftMargin(z[0]);
    rp.setRightMargin(rp.pageWidth() - z[0] - z[2]);
    return {};
  }
  if (BZ("POSXB", 2, {0, 0})) {
    rp.setX(z[0]);
    rp.setLeftMargin(z[0]);
    rp.setRightMargin(rp.pageWidth() - z[0] - z[1]);
    return {};
  }
  // --- margins
  if (BZ("RL", 1, {0})) {
    rp.setLeftMargin(z[0]);
    return {};
  }
  if (BZ("RR", 1, {0})) {
    rp.setRightMargin(z[0]);
    return {};
  }
  if (BZ("RO", 1, {0})) {
    rp.setTopMargin(z[0]);
    return {};
  }
  if (BZ("RU", 1, {0})) {
    rp.setBottomMargin(z[0]);
    return {};
  }
  if (BZ("RAND", 4, {0, 0, 0, 0})) {
    rp.setLeftMargin(z[0]);
    rp.setRightMargin(z[1]);
    rp.setTopMargin(z[2]);
    rp.setBottomMargin(z[3]);
    for (int i = 0; i < 4; ++i)
      m_vrand[i] = z[std::size_t(i)];
    m_randLinks = z[0];
    ViertelWaehlen(LfdNr);
    rp.adjustLine();
    return {};
  }
  // --- bullets
  if (B("BULLET")) {
    const QStringList items = Items(arg);
    int einzug = 0;
    if (items.size() >= 2 && Ganzzahl(items.at(1), einzug)) {
      zeilenAnfang();
      m_bulletRand = rp.leftMargin();
      const QString zeichen = items.at(0);
      const QString kurz = base::TrimGross(zeichen);
      if (kurz.size() == 2 && kurz.at(0) == QLatin1Char('X') && kurz.at(1) >= QLatin1Char('1') &&
          kurz.at(1) <= QLatin1Char('7'))
        RPBullet(rp, kurz.at(1).digitValue());
      else
        rp.print(zeichen);
      rp.setLeftMargin(rp.leftMargin() + einzug);
      rp.setX(rp.leftMargin());
      rp.adjustLine();
      return {};
    }
  }
  if (A("ENDBULLET")) {
    zeilenAnfang();
    m_bulletRand = 0;
    rp.setLeftMargin(m_randLinks);
    rp.setX(m_randLinks);
    rp.adjustLine();
    return {};
  }
  // --- lines
  if (B("STRICHTEXTSTRICH")) {
    zeilenAnfang();
    rp.adjustLine();
    const QString s = QLatin1Char(' ') + base::TrimAll(arg) + QLatin1Char(' ');
    mitStift([&] {
      schwarz(1);
      const double y = rp.y() - rp.lineHeight() / 2;
      const double mitte = (rp.sectionLeft() + rp.sectionRight()) / 2;
      const double breite = rp.textWidth(s);
      linie(rp.sectionLeft(), y, mitte - breite / 2, y);
      linie(mitte + breite / 2, y, rp.sectionRight(), y);
      RPTextXY(rp, s, 0, mitte, rp.y(), 0);
    });
    NeueZeile();
    rp.adjustLine();
    return {};
  }
  if (B("GRID")) {
    std::vector<int> g{0, 0, 0};
    Zahlen(arg, 0, g);
    GridLinks = g[0];
    GridMitte = g[1];
    GridRechts = g[2];
    return {};
  }
  if (BZ("WW", 1, {0})) {
    fWordWrap = z[0] != 0;
    AutoUmbruch = fWordWrap;
    return {};
  }
  if (BZ("GRAFIK", 1, {0})) {
    fGrafikEin = z[0] != 0;
    return {};
  }
  if (BZ("CP", 1, {0})) {
    if (!skip && !isSeitenwechselOffen() && z[0] > rp.sectionBottom() - rp.y())
      neueSeite();
    return {};
  }
  if (BZ("LINESLEFT", 1, {0})) {
    if (!skip && !isSeitenwechselOffen() && rp.linesLeft() < z[0])
      neueSeite();
    return {};
  }
  auto hr = [&](double breite) {
    if (skip)
      return;
    mitStift([&] {
      schwarz(breite == 0 ? rp.pen().width : breite);
      const double y = rp.y() + rp.lineHeight() / 2;
      linie(rp.sectionLeft(), y, rp.sectionRight(), y);
    });
    NeueZeile();
    NeueZeile();
    rp.adjustLine();
  };
  if (BZ("HR", 1, {0})) {
    hr(z[0]);
    return {};
  }
  if (A("HR")) {
    hr(5);
    return {};
  }
  auto strich = [&](int a, int r, double breite, bool doppelt) {
    if (skip)
      return;
    mitStift([&] {
      if (breite >= 0)
        schwarz(breite);
      const double links = rp.sectionLeft() + a;
      const double rechts = r == 0 ? rp.sectionRight() : r;
      if (doppelt) {
        linie(links, rp.y() + 0.4 * rp.lineHeight(), rechts, rp.y() + 0.4 * rp.lineHeight());
        linie(links, rp.y() + 0.6 * rp.lineHeight(), rechts, rp.y() + 0.6 * rp.lineHeight());
      } else {
        linie(links, rp.y() + rp.lineHeight() / 2, rechts, rp.y() + rp.lineHeight() / 2);
      }
    });
    NeueZeile();
    NeueZeile();
    rp.adjustLine();
  };
  if (A("STRICH")) {
    strich(0, 0, 6, false);
    return {};
  }
  if (BZ("STRICH", 0, {0, 0, 0})) {
    strich(z[0], z[1], z[2], false);
    return {};
  }
  if (A("DSTRICH")) {
    strich(0, 0, -1, true);
    return {};
  }
  if (BZ("DSTRICH", 0, {0, 0, 0})) {
    strich(z[0], z[1], z[2], true);
    return {};
  }
  // --- page division
  for (auto [name, k] : {std::pair{"VIERTELN", 4}, std::pair{"DRITTELN", 3}, std::pair{"HALBIEREN", 2}}) {
    const bool ohne = A(name);
    if (!ohne && !(B(name) && (base::isJa(base::TrimAll(arg)) || Testmodus)))
      continue;
    if (skip)
      return {};
    if (fTeilen_i % k != 0) {
      const double y = fTeilen_i * rp.pageHeight() / k;
      rp.setY(y);
      linie(0, y, rp.pageWidth(), y);
      NeueZeile();
      ++fTeilen_i;
    } else {
      fTeilen_i = 1;
      neueSeite();
    }
    return {};
  }
  if (B("HE")) {
    fKopfzeile = arg;
    return {};
  }
  if (B("FE")) {
    fFusszeile = arg;
    return {};
  }
  if (B("PAWENN") && (base::isJa(base::TrimAll(arg)) || Testmodus)) {
    if (!skip)
      neueSeite();
    return {};
  }
  if (A("PA")) {
    if (!skip)
      neueSeite();
    return {};
  }
  if (B("KREUZWENN") && (skip || Testmodus || BedingungErfuellt(arg))) {
    if (!skip)
      rp.print(QStringLiteral("X"));
    return {};
  }
  if (A("NEUESEITEBEIUNGERADERSEITENZAHL")) {
    if (!skip && rp.currentPage() % 2 == 1)
      neueSeite();
    return {};
  }
  if (A("NEUESEITEBEIGERADERSEITENZAHL")) {
    if (!skip && rp.currentPage() % 2 == 0)
      neueSeite();
    return {};
  }
  if (B("TABCUT")) {
    fTabCut = base::isJa(base::TrimAll(arg));
    return {};
  }
  // --- tab columns
  struct Spalte {
    bool leer = true;
    bool fest = false;
    double breite = 0;
    Justify ausrichtung = Justify::Left;
    int linien = 0, schatten = 0, rand = 0;
  };
  auto spalten = [&](const QString& tabZeile, int& n) {
    std::vector<Spalte> liste;
    const QStringList felder = tabZeile.split(QLatin1Char(';'));
    const QString kopf = felder.value(0);
    n = 0;
    if (!Ganzzahl(kopf.mid(kopf.indexOf(QLatin1Char('=')) + 1), n) || n <= 0) {
      n = 0;
      return liste;
    }
    n = std::min(n, 1000);
    const double breite = rp.sectionRight() - rp.sectionLeft();
    double fest = 0;
    int automatisch = 0;
    for (int i = 1; i <= n; ++i) {
      Spalte s;
      const QString feld = base::TrimAll(felder.value(i));
      s.leer = feld.isEmpty();
      const QStringList items = Items(feld);
      int v = 0;
      if (Ganzzahl(items.value(0), v)) {
        s.fest = true;
        s.breite = v;
        fest += v;
      } else {
        ++automatisch;
      }
      if (s.leer)
        s.ausrichtung = n == 1 || i == 1 ? Justify::Left : i == n ? Justify::Right : Justify::Center;
      else
        s.ausrichtung = Justify(RPAusrichtung(base::TrimAll(items.value(1))));
      s.linien = RPBoxLinien(items.value(2));
      if (!OhneSchatten && Ganzzahl(items.value(3), v))
        s.schatten = v;
      if (Ganzzahl(items.value(4), v))
        s.rand = v;
      liste.push_back(s);
    }
    double autoBreite = automatisch > 0 ? (breite - fest) / automatisch : 0;
    if (autoBreite < 0)
      autoBreite = breite / n;
    for (Spalte& s : liste)
      if (!s.fest)
        s.breite = autoBreite;
    return liste;
  };
  if (A("FINISHTABBOX")) {
    int n = 0;
    const std::vector<Spalte> liste = skip ? std::vector<Spalte>() : spalten(m_tabZeile, n);
    if (!liste.empty()) {
      rp.pushPos();
      rp.pushTabs();
      rp.clearTabs();
      for (const Spalte& s : liste)
        rp.setTab(NA, s.ausrichtung, s.breite, s.rand, s.leer ? 0 : BoxTop, s.schatten);
      for (std::size_t i = 0; i < liste.size(); ++i)
        rp.printTab(QString());
      rp.popTabs();
      rp.popPos();
    }
    return {};
  }
  if (B("TAB")) {
    if (skip)
      return {};
    m_tabZeile = u;
    rp.clearTabs();
    int n = 0;
    const std::vector<Spalte> liste = spalten(u, n);
    if (liste.empty()) {
      fTabsOn = false;
      AutoUmbruch = fWordWrap;
      return {};
    }
    fTabsOn = true;
    AutoUmbruch = false;
    rp.adjustLine();
    for (std::size_t i = 0; i < liste.size(); ++i) {
      const Spalte& s = liste[i];
      const double links = i == 0 && m_vierAufEins ? rp.sectionLeft() : NA;
      rp.setTab(links, s.ausrichtung, s.breite, s.rand, s.linien, s.schatten);
    }
    return {};
  }
  // --- pictures
  if (B("BMP") && fGrafikEin) {
    QString datei = base::TrimAll(arg);
    if (OnNextBmp) {
      OnNextBmp(*this, datei);
    } else if (!QFileInfo(datei).isFile()) {
      QString name = datei;
      name.replace(QLatin1Char('\\'), QLatin1Char('/'));
      datei = DateiOhneGrossKlein(FBriefpapierpfad, name.mid(name.lastIndexOf(QLatin1Char('/')) + 1));
    }
    QImageReader leser(datei);
    leser.setDecideFormatFromContent(true);
    const QSize groesse = leser.size();
    if (!datei.isEmpty() && QFileInfo(datei).isFile() && groesse.width() > 0 && groesse.height() > 0) {
      const double breite = rp.sectionRight() - rp.sectionLeft();
      const double hoehe = groesse.height() * breite / groesse.width();
      const double x = rp.x(), y = rp.y();
      rp.printImageFileRect(x, y, x + breite, y + hoehe, datei);
      return {};
    }
  }
  // --- loops
  // A header or footer block prints from a list of lines, not through the reader: a loop or list
  // header inside it would record or jump to reading positions of the body, so they do nothing there.
  if (m_blockDruck && (B("BEGIN") || A("END") || B("DETAIL") || A("ENDDETAIL") || B("REPLICATE") ||
                       A("ENDREPLICATE") || A("LISTENKOPF") || A("ENDLISTENKOPF") || A("DETAILKOPF") ||
                       A("ENDDETAILKOPF")))
    return {};
  if (B("BEGIN")) {
    if (skip)
      return {};
    m_begin.kennung = base::TrimAll(arg);
    const bool first = !m_begin.aktiv;
    if (first) {
      m_begin.start = AuswertungPos();
      m_begin.ifTiefe = m_ifStack.size();
      m_begin.gelaufen = true;
      LfdNr = 0;
      ViertelWaehlen(LfdNr);
    }
    if (OnNextRecord) {
      ++LfdNr;
      ViertelWaehlen(LfdNr);
      // Ende answers whether the record just selected is the last one: this pass still prints
      // (with its list header on a new page), and END then leaves the loop.
      bool ende = true;  // a handler that never answers ends the loop
      OnNextRecord(*this, m_begin.kennung, first, ende);
      m_begin.aktiv = !ende;
      m_begin.endeErhalten = ende;
    }
    return {};
  }
  if (A("END")) {
    if (m_begin.aktiv) {
      SchleifeZurueck(m_begin);
    } else {
      SchleifeBeenden(m_begin);
      if (m_begin.endeErhalten)
        m_listenkopfPos = -1;
      m_begin.endeErhalten = false;
      if (AfterLastRecord)
        AfterLastRecord(*this, m_begin.kennung);
    }
    return {};
  }
  if (B("DETAIL")) {
    if (skip)
      return {};
    m_detail.kennung = base::TrimAll(arg);
    const bool first = !m_detail.aktiv;
    if (first) {
      m_detail.start = AuswertungPos();
      m_detail.ifTiefe = m_ifStack.size();
      m_detail.gelaufen = true;
      DetailLfdNr = 0;
    }
    if (OnNextDetailRecord) {
      ++DetailLfdNr;
      bool ende = true;
      OnNextDetailRecord(*this, m_detail.kennung, first, ende);
      m_detail.aktiv = !ende;
      m_detail.endeErhalten = ende;
    }
    return {};
  }
  if (A("ENDDETAIL")) {
    if (m_detail.aktiv) {
      SchleifeZurueck(m_detail);
    } else {
      SchleifeBeenden(m_detail);
      if (m_detail.endeErhalten)
        m_detailkopfPos = -1;
      m_detail.endeErhalten = false;
      if (AfterLastDetail)
        AfterLastDetail(*this, m_detail.kennung);
    }
    return {};
  }
  if (BZ("REPLICATE", 1, {0})) {
    if (!m_replicateAktiv || m_replicateStart != AuswertungPos()) {
      m_replicateStart = AuswertungPos();
      m_replicateAktiv = true;
    }
    m_replicateN = z[0];
    m_replicateY = rp.y();
    return {};
  }
  if (A("ENDREPLICATE")) {
    if (m_replicateAktiv) {
      // A pass that did not move down (it printed nothing) would repeat forever: it ends here.
      if (rp.sectionBottom() - rp.y() > m_replicateN && rp.y() > m_replicateY + Eps)
        setAuswertungPos(m_replicateStart);
      else
        m_replicateAktiv = false;
    }
    return {};
  }
  if (BZ("MINHOEHE", 1, {0})) {
    m_minHoeheZiel = std::floor(rp.y() + z[0]);
    m_minHoeheAktiv = z[0] > rp.lineHeight();
    return {};
  }
  if (A("ENDMINHOEHE")) {
    if (m_minHoeheAktiv) {
      for (int i = 0; i < 10000 && rp.y() < m_minHoeheZiel - Eps && !isSeitenwechselOffen(); ++i)
        NeueZeile();
      m_minHoeheAktiv = false;
    }
    return {};
  }
  if (A("LISTENKOPF")) {
    if (!skip && !m_listenkopfAktiv)
      m_listenkopfPos = AuswertungPos();
    return {};
  }
  if (A("ENDLISTENKOPF") || A("ENDDETAILKOPF")) {
    if (m_listenkopfAktiv) {
      m_listenkopfAktiv = false;
      setAuswertungPos(m_listenkopfRueck);
    }
    return {};
  }
  if (A("DETAILKOPF")) {
    if (!skip && !m_listenkopfAktiv)
      m_detailkopfPos = AuswertungPos();
    return {};
  }
  if (A("BEGINTEXTRAHMEN")) {
    m_textRahmenOben = rp.lineTop();
    m_textRahmenLinks = rp.leftMargin();
    m_textRahmenRechts = rp.pageWidth() - rp.rightMargin();
    rp.setLeftMargin(rp.leftMargin() + 0.5);
    rp.setRightMargin(rp.rightMargin() - 0.5);
    m_textRahmenAktiv = true;
    return {};
  }
  if (A("ENDTEXTRAHMEN")) {
    if (m_textRahmenAktiv && !skip && fGrafikEin) {
      const BrushSpec alt = rp.brush();
      rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
      rp.rectangle(m_textRahmenLinks, m_textRahmenOben, m_textRahmenRechts, rp.lineTop());
      rp.setBrush(alt);
    }
    if (m_textRahmenAktiv) {
      rp.setLeftMargin(rp.leftMargin() - 0.5);
      rp.setRightMargin(rp.rightMargin() + 0.5);
    }
    m_textRahmenAktiv = false;
    return {};
  }
  // --- fonts and saved positions
  if (B("FONT")) {
    const QStringList items = Items(arg);
    rp.setFontName(base::TrimAll(items.value(0)));
    int groesse = 10;
    if (!Ganzzahl(items.value(1), groesse) || groesse <= 0 || groesse > 1000)
      groesse = 10;
    rp.setFontSize(groesse);
    const quint32 farbe = quint32(base::FarbeAusName(base::TrimAll(items.value(2)), base::clBlack));
    if (farbe != rp.fontColor())
      rp.setFontColor(farbe);
    rp.adjustLine();
    return {};
  }
  if (A("PUSHFONT")) {
    rp.pushFont();
    return {};
  }
  if (A("POPFONT")) {
    rp.popFont();
    return {};
  }
  if (A("PUSHY")) {
    m_pushY = rp.y();
    return {};
  }
  if (A("POPY")) {
    rp.setY(m_pushY);
    return {};
  }
  if (A("PUSHXY")) {
    m_pushX = rp.x();
    m_pushY = rp.y();
    return {};
  }
  if (A("POPXY")) {
    rp.setX(m_pushX);
    rp.setY(m_pushY);
    return {};
  }
  if (A("PUSHXB")) {
    m_pushX = rp.x();
    m_pushB = rp.rightMargin();
    return {};
  }
  if (A("POPXB")) {
    rp.setLeftMargin(m_pushX);
    rp.setX(m_pushX);
    rp.setRightMargin(m_pushB);
    return {};
  }
  if (A("PUSHXYB")) {
    m_pushX = rp.x();
    m_pushY = rp.y();
    m_pushB = rp.rightMargin();
    return {};
  }
  if (A("POPXYB")) {
    rp.setLeftMargin(m_pushX);
    rp.setX(m_pushX);
    rp.setY(m_pushY);
    rp.setRightMargin(m_pushB);
    return {};
  }
  // --- graphics
  if (B("RECTANGLE")) {
    if (!skip && fGrafikEin) {
      const QStringList items = Items(arg);
      std::vector<int> g{0, 10, 0, 10};
      Zahlen(arg, 0, g);
      rp.setBrush(BrushSpec{quint32(base::FarbeAusName(base::TrimAll(items.value(4)), base::clSilver)), BrushStyle::Solid});
      rp.rectangle(g[0], g[1], g[0] + g[2], g[1] + g[3]);
    }
    return {};
  }
  if (B("LINE")) {
    if (fGrafikEin) {
      const QStringList items = Items(arg);
      std::vector<int> g{0, 10, 0, 10};
      Zahlen(arg, 0, g);
      rp.setBrush(BrushSpec{quint32(base::FarbeAusName(base::TrimAll(items.value(4)), base::clSilver)), rp.brush().style});
      linie(g[0], g[1], g[0] + g[2], g[1] + g[3]);
    }
    return {};
  }
  if (A("RAHMEN")) {
    if (fGrafikEin) {
      rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
      if (m_vierAufEins) {
        for (int i = 0; i < 2; ++i)
          for (int j = 0; j < 2; ++j)
            rp.rectangle(m_vx[i] + m_vrand[0], m_vy[j] + m_vrand[2], m_vx[i + 1] - m_vrand[1], m_vy[j + 1] - m_vrand[3]);
      } else {
        rp.rectangle(rp.leftMargin(), rp.topMargin(), rp.sectionRight(), rp.sectionBottom());
      }
    }
    return {};
  }
  if (A("MAXRAHMEN")) {
    if (fGrafikEin) {
      rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
      rp.rectangle(rp.leftWaste(), rp.topWaste(), rp.pageWidth() - rp.rightWaste(), rp.pageHeight() - rp.bottomWaste());
    }
    return {};
  }
  if (A("SECTIONRAHMEN")) {
    if (fGrafikEin) {
      static const quint32 farben[4] = {0x0000FF, 0x008000, 0xFF0000, 0xFF00FF};
      RPSectionFuellen(rp, farben[((LfdNr % 4) + 4) % 4]);
    }
    return {};
  }
  if (A("HOME")) {
    rp.home();
    return {};
  }
  if (A("AL")) {
    rp.adjustLine();
    return {};
  }
  if (A("CRLF")) {
    if (!skip)
      rp.crlf();
    return {};
  }
  if (A("VORLAGE")) {
    rp.print(m_vorlageDatei);
    return {};
  }
  if (A("PROJEKT")) {
    rp.print(fProjekt);
    return {};
  }
  if (B("PDFANHANG")) {
    PDFAnhaenge << arg;
    return {};
  }
  if (u.startsWith(punkt + punkt))
    return {};
  if (BZ("KOPF", 1, {0})) {
    m_kopfRahmen = Rahmen{rp.leftMargin(), rp.rightMargin(), rp.topMargin(), rp.topMargin() + z[0], BlockSchrift(rp)};
    fKopfActive = true;
    return {};
  }
  if (BZ("FUSS", 1, {0})) {
    m_fussRahmen = Rahmen{rp.leftMargin(), rp.rightMargin(), rp.bottomMargin() + z[0], rp.bottomMargin(), BlockSchrift(rp)};
    fFussActive = true;
    return {};
  }
  return DesignerModus ? u : QString();
}

} // namespace quendrel::documents
