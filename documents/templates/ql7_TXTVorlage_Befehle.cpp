// The command step of TqlxTXTVorlage: one command line, upper-cased and with its variables
// replaced, is matched against the table of dot commands in its order of trial. The first entry
// that matches consumes the line; an unmatched line is dropped (printed in DesignerModus).
//
// An entry names its command, the shape of its argument (see Form) and its handler; some carry a
// further condition without which the search goes on, and the loop commands do nothing inside a
// header or footer block. Whole-number items that a command requires must be whole numbers, or
// the command does not match and the search goes on.

#include "documents/templates/ql7_TXTVorlage.h"

#include "base/text/ql7_farben.h"
#include "base/text/ql7_str.h"
#include "documents/pages/RPTools.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSize>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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

void TqlxTXTVorlage::SchleifeAnfangen(Schleife& schleife) {
  schleife.ifStand = m_ifStack;
  schleife.gelaufen = true;
}

// A loop starts only where lines print (a skipped BEGIN or DETAIL does nothing).
void TqlxTXTVorlage::IfStandDesAnfangs(const Schleife& schleife) {
  m_ifStack = schleife.ifStand;
  setUeberspringen(false);
}

void TqlxTXTVorlage::SchleifeBeenden(Schleife& schleife) {
  // The last pass leaves the loop at its end with the IF state of the loop's start, as every
  // pass before it did: an IF left open in the body must not skip what follows the loop.
  if (schleife.gelaufen)
    IfStandDesAnfangs(schleife);
  schleife.gelaufen = false;
}

void TqlxTXTVorlage::SchleifeZurueck(Schleife& schleife) {
  // The loop's start ran while lines printed (a skipped BEGIN does nothing). An IF left open in the
  // body, or an ENDIF that closed one opened before the loop, would keep the next pass skipped:
  // BEGIN would never ask for the next record, and the loop would repeat for ever.
  IfStandDesAnfangs(schleife);
  setAuswertungPos(schleife.start);
}

// One command line being executed: the engine and its page writer, the line, what the matching
// entry took from it, and the drawing steps several commands share. A friend of the engine.
class TXTVorlageBefehle {
public:
  // How a command takes its argument.
  enum class Form {
    Ohne,        // ".NAME" followed by CR, LF, a blank, "," or ";"
    Mit,         // ".NAME=" and the argument, the text up to the first ";"
    Zahlen,      // as Mit, with whole-number items: `pflicht` required, defaults in `vorgabe`
    OhneOderMit, // either of the first two
    Kommentar,   // the command character twice: a comment line, no name
  };
  using Handler = void (*)(TXTVorlageBefehle&);
  using Bedingung = bool (*)(TXTVorlageBefehle&);
  struct Eintrag {
    const char* name;
    Form form;
    Handler ausfuehren;
    int pflicht = 0;
    std::vector<int> vorgabe = {};
    Bedingung gilt = nullptr;          // when set and false, the search goes on
    bool imBlockWirkungslos = false;   // consumed without effect inside a header or footer block

    // The entry matches only when `bedingung` holds for the line.
    Eintrag Wenn(Bedingung bedingung) && {
      gilt = bedingung;
      return std::move(*this);
    }
    // A header or footer block prints from a list of lines, not through the reader: a loop or
    // list header inside it would record or jump to reading positions of the body.
    Eintrag ImBlockWirkungslos() && {
      imBlockWirkungslos = true;
      return std::move(*this);
    }
  };

  // `ueberspringen`: the line stands in a part that is not printed.
  TXTVorlageBefehle(TqlxTXTVorlage& vorlage, const QString& zeile, bool ueberspringen)
      : v(vorlage), rp(*vorlage.BaseReport), u(zeile), skip(ueberspringen) {}

  // Runs the first entry that matches the line; the line itself when none does and the engine
  // is in DesignerModus, otherwise empty.
  QString Ausfuehren();

private:
  TqlxTXTVorlage& v;
  PageWriter& rp;
  const QString& u; // upper case, ending in ";"
  const bool skip;
  bool mitArgument = false;
  QString arg;
  std::vector<int> z;
  QString bild; // the picture that BMP found, and its size in pixels
  QSize bildGroesse;

  static const std::vector<Eintrag>& Tabelle();
  bool Passt(const Eintrag& e);
  bool A(const char* name);
  bool B(const char* name);

  // The pen of the page writer around `zeichnen`, restored afterwards.
  template <typename F>
  void mitStift(F&& zeichnen) {
    const TRPPen alt = RPPenLesen(rp);
    zeichnen();
    RPPenSetzen(rp, alt);
  }
  void schwarz(double breite) { rp.setPen(PenSpec{0, PenStyle::Solid, breite, PenUnit::Pixels, PenMode::Copy}); }
  void linie(double x1, double y1, double x2, double y2) {
    rp.moveTo(x1, y1);
    rp.lineTo(x2, y2);
  }
  void zeilenAnfang() {
    if (rp.x() > rp.leftMargin() + Eps)
      v.NeueZeile();
  }
  // A header or footer block cannot break the page: the break would print the block again on the
  // new page, and so on without end.
  void neueSeite() {
    if (!v.m_blockDruck)
      v.SeitenwechselVormerken();
  }
  void sofortNeueSeite() {
    if (v.m_blockDruck)
      return;
    v.SeitenwechselVormerken();
    v.OffenenSeitenwechselAusfuehren();
  }
  void hr(double breite);
  void strich(int a, int r, double breite, bool doppelt);
  void teilen(int k);
  struct Spalte {
    bool leer = true;
    bool fest = false;
    double breite = 0;
    Justify ausrichtung = Justify::Left;
    int linien = 0, schatten = 0, rand = 0;
  };
  std::vector<Spalte> spalten(const QString& tabZeile, int& n);
  bool BildSuchen();
  void schleifenEnde(TqlxTXTVorlage::Schleife& schleife, int& kopfPos, const TqlxVAfterLastRecord& danach);
};

namespace {

using Form = TXTVorlageBefehle::Form;
using Eintrag = TXTVorlageBefehle::Eintrag;

Eintrag Ohne(const char* name, TXTVorlageBefehle::Handler h) { return Eintrag{name, Form::Ohne, h}; }
Eintrag Mit(const char* name, TXTVorlageBefehle::Handler h) { return Eintrag{name, Form::Mit, h}; }
Eintrag OhneOderMit(const char* name, TXTVorlageBefehle::Handler h) { return Eintrag{name, Form::OhneOderMit, h}; }
// `pflicht` of the whole numbers are required; `vorgabe` holds the defaults of all of them.
Eintrag MitZahlen(const char* name, int pflicht, std::vector<int> vorgabe, TXTVorlageBefehle::Handler h) {
  return Eintrag{name, Form::Zahlen, h, pflicht, std::move(vorgabe)};
}

} // namespace

bool TXTVorlageBefehle::A(const char* name) { return v.IstBefehlOhneArgument(u, QLatin1StringView(name)); }

bool TXTVorlageBefehle::B(const char* name) {
  const qsizetype k = v.NachBefehlsname(u, QLatin1StringView(name));
  if (k < 0 || k >= u.size() || u.at(k) != QLatin1Char('='))
    return false;
  arg = u.mid(k + 1);
  arg = arg.left(arg.indexOf(QLatin1Char(';')));
  return true;
}

bool TXTVorlageBefehle::Passt(const Eintrag& e) {
  switch (e.form) {
  case Form::Ohne: mitArgument = false; return A(e.name);
  case Form::Mit:
  case Form::Zahlen: mitArgument = true; return B(e.name);
  case Form::OhneOderMit:
    mitArgument = false;
    if (A(e.name))
      return true;
    mitArgument = true;
    return B(e.name);
  case Form::Kommentar: return u.size() >= 2 && u.at(0) == v.m_punkt && u.at(1) == v.m_punkt;
  }
  return false;
}

QString TXTVorlageBefehle::Ausfuehren() {
  for (const Eintrag& e : Tabelle()) {
    if (!Passt(e))
      continue;
    if (e.imBlockWirkungslos && v.m_blockDruck)
      return {};
    if (e.form == Form::Zahlen) {
      z = e.vorgabe;
      if (!Zahlen(arg, e.pflicht, z))
        continue;
    }
    if (e.gilt && !e.gilt(*this))
      continue;
    e.ausfuehren(*this);
    return {};
  }
  return v.DesignerModus ? u : QString();
}

void TXTVorlageBefehle::hr(double breite) {
  if (skip)
    return;
  mitStift([&] {
    schwarz(breite == 0 ? rp.pen().width : breite);
    const double y = rp.y() + rp.lineHeight() / 2;
    linie(rp.sectionLeft(), y, rp.sectionRight(), y);
  });
  v.NeueZeile();
  v.NeueZeile();
  rp.adjustLine();
}

void TXTVorlageBefehle::strich(int a, int r, double breite, bool doppelt) {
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
  v.NeueZeile();
  v.NeueZeile();
  rp.adjustLine();
}

// HALBIEREN, DRITTELN, VIERTELN: a line at the next k-th of the page, or a new page after the last.
void TXTVorlageBefehle::teilen(int k) {
  if (skip)
    return;
  if (v.fTeilen_i % k != 0) {
    const double y = v.fTeilen_i * rp.pageHeight() / k;
    rp.setY(y);
    linie(0, y, rp.pageWidth(), y);
    v.NeueZeile();
    ++v.fTeilen_i;
  } else {
    v.fTeilen_i = 1;
    neueSeite();
  }
}

std::vector<TXTVorlageBefehle::Spalte> TXTVorlageBefehle::spalten(const QString& tabZeile, int& n) {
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
    int wert = 0;
    if (Ganzzahl(items.value(0), wert)) {
      s.fest = true;
      s.breite = wert;
      fest += wert;
    } else {
      ++automatisch;
    }
    if (s.leer)
      s.ausrichtung = n == 1 || i == 1 ? Justify::Left : i == n ? Justify::Right : Justify::Center;
    else
      s.ausrichtung = Justify(RPAusrichtung(base::TrimAll(items.value(1))));
    s.linien = RPBoxLinien(items.value(2));
    if (!v.OhneSchatten && Ganzzahl(items.value(3), wert))
      s.schatten = wert;
    if (Ganzzahl(items.value(4), wert))
      s.rand = wert;
    liste.push_back(s);
  }
  double autoBreite = automatisch > 0 ? (breite - fest) / automatisch : 0;
  if (autoBreite < 0)
    autoBreite = breite / n;
  for (Spalte& s : liste)
    if (!s.fest)
      s.breite = autoBreite;
  return liste;
}

// The picture file of BMP's argument: the host's answer (OnNextBmp), else the file itself, else
// the file of that name in the letterhead folder. False when it is no readable picture.
bool TXTVorlageBefehle::BildSuchen() {
  bild = base::TrimAll(arg);
  if (v.OnNextBmp) {
    v.OnNextBmp(v, bild);
  } else if (!QFileInfo(bild).isFile()) {
    QString name = bild;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    bild = TqlxTXTVorlage::DateiOhneGrossKlein(v.FBriefpapierpfad, name.mid(name.lastIndexOf(QLatin1Char('/')) + 1));
  }
  QImageReader leser(bild);
  leser.setDecideFormatFromContent(true);
  bildGroesse = leser.size();
  return !bild.isEmpty() && QFileInfo(bild).isFile() && bildGroesse.width() > 0 && bildGroesse.height() > 0;
}

// END and ENDDETAIL: back to the loop's start while records follow, else out of the loop.
void TXTVorlageBefehle::schleifenEnde(TqlxTXTVorlage::Schleife& schleife, int& kopfPos,
                                      const TqlxVAfterLastRecord& danach) {
  if (schleife.aktiv) {
    v.SchleifeZurueck(schleife);
    return;
  }
  v.SchleifeBeenden(schleife);
  if (schleife.endeErhalten)
    kopfPos = -1;
  schleife.endeErhalten = false;
  if (danach)
    danach(v, schleife.kennung);
}

const std::vector<Eintrag>& TXTVorlageBefehle::Tabelle() {
  using T = TXTVorlageBefehle;
  const auto kopfEnde = [](T& b) {
    if (b.v.m_listenkopfAktiv) {
      b.v.m_listenkopfAktiv = false;
      b.v.setAuswertungPos(b.v.m_listenkopfRueck);
    }
  };
  const auto ohneOderJa = [](T& b) { return !b.mitArgument || base::isJa(base::TrimAll(b.arg)) || b.v.Testmodus; };
  static const std::vector<Eintrag> tabelle = {
      // --- position
      MitZahlen("POSY", 1, {0}, [](T& b) { b.rp.setY(b.z[0]); }),
      Ohne("POSYMITTIG",
           [](T& b) {
             if (b.skip)
               return;
             const double m = (b.rp.pageHeight() - b.rp.topWaste() - b.rp.bottomWaste()) / 2;
             if (b.rp.y() > m)
               b.sofortNeueSeite();
             b.rp.setY(m - b.rp.topWaste());
           }),
      MitZahlen("POSX", 1, {0}, [](T& b) { b.rp.setX(b.z[0]); }),
      MitZahlen("POSXY", 2, {0, 0},
             [](T& b) {
               b.rp.setX(b.z[0]);
               b.rp.setY(b.z[1]);
             }),
      MitZahlen("POSXYB", 3, {0, 0, 0},
             [](T& b) {
               b.rp.setY(b.z[1]);
               b.rp.setX(b.z[0]);
               b.rp.setLeftMargin(b.z[0]);
               b.rp.setRightMargin(b.rp.pageWidth() - b.z[0] - b.z[2]);
             }),
      MitZahlen("POSXB", 2, {0, 0},
             [](T& b) {
               b.rp.setX(b.z[0]);
               b.rp.setLeftMargin(b.z[0]);
               b.rp.setRightMargin(b.rp.pageWidth() - b.z[0] - b.z[1]);
             }),
      // --- margins
      MitZahlen("RL", 1, {0}, [](T& b) { b.rp.setLeftMargin(b.z[0]); }),
      MitZahlen("RR", 1, {0}, [](T& b) { b.rp.setRightMargin(b.z[0]); }),
      MitZahlen("RO", 1, {0}, [](T& b) { b.rp.setTopMargin(b.z[0]); }),
      MitZahlen("RU", 1, {0}, [](T& b) { b.rp.setBottomMargin(b.z[0]); }),
      MitZahlen("RAND", 4, {0, 0, 0, 0},
             [](T& b) {
               b.rp.setLeftMargin(b.z[0]);
               b.rp.setRightMargin(b.z[1]);
               b.rp.setTopMargin(b.z[2]);
               b.rp.setBottomMargin(b.z[3]);
               for (int i = 0; i < 4; ++i)
                 b.v.m_vrand[i] = b.z[std::size_t(i)];
               b.v.m_randLinks = b.z[0];
               b.v.ViertelWaehlen(b.v.LfdNr);
               b.rp.adjustLine();
             }),
      // --- bullets: a character (X1 to X7: a drawn bullet) and the indent of the text after it
      Mit("BULLET",
          [](T& b) {
            const QStringList items = Items(b.arg);
            int einzug = 0;
            Ganzzahl(items.at(1), einzug);
            b.zeilenAnfang();
            b.v.m_bulletRand = b.rp.leftMargin();
            const QString zeichen = items.at(0);
            const QString kurz = base::TrimGross(zeichen);
            if (kurz.size() == 2 && kurz.at(0) == QLatin1Char('X') && kurz.at(1) >= QLatin1Char('1') &&
                kurz.at(1) <= QLatin1Char('7'))
              RPBullet(b.rp, kurz.at(1).digitValue());
            else
              b.rp.print(zeichen);
            b.rp.setLeftMargin(b.rp.leftMargin() + einzug);
            b.rp.setX(b.rp.leftMargin());
            b.rp.adjustLine();
          })
          .Wenn([](T& b) {
            const QStringList items = Items(b.arg);
            int einzug = 0;
            return items.size() >= 2 && Ganzzahl(items.at(1), einzug);
          }),
      Ohne("ENDBULLET",
           [](T& b) {
             b.zeilenAnfang();
             b.v.m_bulletRand = 0;
             b.rp.setLeftMargin(b.v.m_randLinks);
             b.rp.setX(b.v.m_randLinks);
             b.rp.adjustLine();
           }),
      // --- lines
      Mit("STRICHTEXTSTRICH",
          [](T& b) {
            b.zeilenAnfang();
            b.rp.adjustLine();
            const QString s = QLatin1Char(' ') + base::TrimAll(b.arg) + QLatin1Char(' ');
            b.mitStift([&] {
              b.schwarz(1);
              const double y = b.rp.y() - b.rp.lineHeight() / 2;
              const double mitte = (b.rp.sectionLeft() + b.rp.sectionRight()) / 2;
              const double breite = b.rp.textWidth(s);
              b.linie(b.rp.sectionLeft(), y, mitte - breite / 2, y);
              b.linie(mitte + breite / 2, y, b.rp.sectionRight(), y);
              RPTextXY(b.rp, s, 0, mitte, b.rp.y(), 0);
            });
            b.v.NeueZeile();
            b.rp.adjustLine();
          }),
      Mit("GRID",
          [](T& b) {
            std::vector<int> g{0, 0, 0};
            Zahlen(b.arg, 0, g);
            b.v.GridLinks = g[0];
            b.v.GridMitte = g[1];
            b.v.GridRechts = g[2];
          }),
      MitZahlen("WW", 1, {0},
             [](T& b) {
               b.v.fWordWrap = b.z[0] != 0;
               b.v.AutoUmbruch = b.v.fWordWrap;
             }),
      MitZahlen("GRAFIK", 1, {0}, [](T& b) { b.v.fGrafikEin = b.z[0] != 0; }),
      MitZahlen("CP", 1, {0},
             [](T& b) {
               if (!b.skip && !b.v.isSeitenwechselOffen() && b.z[0] > b.rp.sectionBottom() - b.rp.y())
                 b.neueSeite();
             }),
      MitZahlen("LINESLEFT", 1, {0},
             [](T& b) {
               if (!b.skip && !b.v.isSeitenwechselOffen() && b.rp.linesLeft() < b.z[0])
                 b.neueSeite();
             }),
      MitZahlen("HR", 1, {0}, [](T& b) { b.hr(b.z[0]); }),
      Ohne("HR", [](T& b) { b.hr(5); }),
      Ohne("STRICH", [](T& b) { b.strich(0, 0, 6, false); }),
      MitZahlen("STRICH", 0, {0, 0, 0}, [](T& b) { b.strich(b.z[0], b.z[1], b.z[2], false); }),
      Ohne("DSTRICH", [](T& b) { b.strich(0, 0, -1, true); }),
      MitZahlen("DSTRICH", 0, {0, 0, 0}, [](T& b) { b.strich(b.z[0], b.z[1], b.z[2], true); }),
      // --- page division: with an argument only when it says yes (or in the test mode)
      OhneOderMit("VIERTELN", [](T& b) { b.teilen(4); }).Wenn(ohneOderJa),
      OhneOderMit("DRITTELN", [](T& b) { b.teilen(3); }).Wenn(ohneOderJa),
      OhneOderMit("HALBIEREN", [](T& b) { b.teilen(2); }).Wenn(ohneOderJa),
      Mit("HE", [](T& b) { b.v.fKopfzeile = b.arg; }),
      Mit("FE", [](T& b) { b.v.fFusszeile = b.arg; }),
      Mit("PAWENN",
          [](T& b) {
            if (!b.skip)
              b.neueSeite();
          })
          .Wenn([](T& b) { return base::isJa(base::TrimAll(b.arg)) || b.v.Testmodus; }),
      Ohne("PA",
           [](T& b) {
             if (!b.skip)
               b.neueSeite();
           }),
      Mit("KREUZWENN",
          [](T& b) {
            if (!b.skip)
              b.rp.print(QStringLiteral("X"));
          })
          .Wenn([](T& b) { return b.skip || b.v.Testmodus || BedingungErfuellt(b.arg); }),
      Ohne("NEUESEITEBEIUNGERADERSEITENZAHL",
           [](T& b) {
             if (!b.skip && b.rp.currentPage() % 2 == 1)
               b.neueSeite();
           }),
      Ohne("NEUESEITEBEIGERADERSEITENZAHL",
           [](T& b) {
             if (!b.skip && b.rp.currentPage() % 2 == 0)
               b.neueSeite();
           }),
      Mit("TABCUT", [](T& b) { b.v.fTabCut = base::isJa(base::TrimAll(b.arg)); }),
      // --- tab columns
      Ohne("FINISHTABBOX",
           [](T& b) {
             int n = 0;
             const std::vector<Spalte> liste = b.skip ? std::vector<Spalte>() : b.spalten(b.v.m_tabZeile, n);
             if (liste.empty())
               return;
             b.rp.pushPos();
             b.rp.pushTabs();
             b.rp.clearTabs();
             for (const Spalte& s : liste)
               b.rp.setTab(NA, s.ausrichtung, s.breite, s.rand, s.leer ? 0 : BoxTop, s.schatten);
             for (std::size_t i = 0; i < liste.size(); ++i)
               b.rp.printTab(QString());
             b.rp.popTabs();
             b.rp.popPos();
           }),
      Mit("TAB",
          [](T& b) {
            if (b.skip)
              return;
            b.v.m_tabZeile = b.u;
            b.rp.clearTabs();
            int n = 0;
            const std::vector<Spalte> liste = b.spalten(b.u, n);
            if (liste.empty()) {
              b.v.fTabsOn = false;
              b.v.AutoUmbruch = b.v.fWordWrap;
              return;
            }
            b.v.fTabsOn = true;
            b.v.AutoUmbruch = false;
            b.rp.adjustLine();
            for (std::size_t i = 0; i < liste.size(); ++i) {
              const Spalte& s = liste[i];
              const double links = i == 0 && b.v.m_vierAufEins ? b.rp.sectionLeft() : NA;
              b.rp.setTab(links, s.ausrichtung, s.breite, s.rand, s.linien, s.schatten);
            }
          }),
      // --- pictures: as wide as the section, only with graphics on and a picture found
      Mit("BMP",
          [](T& b) {
            const double breite = b.rp.sectionRight() - b.rp.sectionLeft();
            const double hoehe = b.bildGroesse.height() * breite / b.bildGroesse.width();
            const double x = b.rp.x(), y = b.rp.y();
            b.rp.printImageFileRect(x, y, x + breite, y + hoehe, b.bild);
          })
          .Wenn([](T& b) { return b.v.fGrafikEin && b.BildSuchen(); }),
      // --- loops
      Mit("BEGIN",
          [](T& b) {
            if (b.skip)
              return;
            TqlxTXTVorlage& v = b.v;
            v.m_begin.kennung = base::TrimAll(b.arg);
            const bool first = !v.m_begin.aktiv;
            if (first) {
              v.m_begin.start = v.AuswertungPos();
              v.SchleifeAnfangen(v.m_begin);
              v.LfdNr = 0;
              v.ViertelWaehlen(v.LfdNr);
            }
            if (v.OnNextRecord) {
              ++v.LfdNr;
              v.ViertelWaehlen(v.LfdNr);
              // Ende answers whether the record just selected is the last one: this pass still
              // prints (with its list header on a new page), and END then leaves the loop.
              bool ende = true; // a handler that never answers ends the loop
              v.OnNextRecord(v, v.m_begin.kennung, first, ende);
              v.m_begin.aktiv = !ende;
              v.m_begin.endeErhalten = ende;
            }
          })
          .ImBlockWirkungslos(),
      Ohne("END", [](T& b) { b.schleifenEnde(b.v.m_begin, b.v.m_listenkopfPos, b.v.AfterLastRecord); })
          .ImBlockWirkungslos(),
      Mit("DETAIL",
          [](T& b) {
            if (b.skip)
              return;
            TqlxTXTVorlage& v = b.v;
            v.m_detail.kennung = base::TrimAll(b.arg);
            const bool first = !v.m_detail.aktiv;
            if (first) {
              v.m_detail.start = v.AuswertungPos();
              v.SchleifeAnfangen(v.m_detail);
              v.DetailLfdNr = 0;
            }
            if (v.OnNextDetailRecord) {
              ++v.DetailLfdNr;
              bool ende = true;
              v.OnNextDetailRecord(v, v.m_detail.kennung, first, ende);
              v.m_detail.aktiv = !ende;
              v.m_detail.endeErhalten = ende;
            }
          })
          .ImBlockWirkungslos(),
      Ohne("ENDDETAIL", [](T& b) { b.schleifenEnde(b.v.m_detail, b.v.m_detailkopfPos, b.v.AfterLastDetail); })
          .ImBlockWirkungslos(),
      MitZahlen("REPLICATE", 1, {0},
             [](T& b) {
               TqlxTXTVorlage& v = b.v;
               if (!v.m_replicateAktiv || v.m_replicateStart != v.AuswertungPos()) {
                 v.m_replicateStart = v.AuswertungPos();
                 v.m_replicateAktiv = true;
               }
               v.m_replicateN = b.z[0];
               v.m_replicateY = b.rp.y();
             })
          .ImBlockWirkungslos(),
      Ohne("ENDREPLICATE",
           [](T& b) {
             TqlxTXTVorlage& v = b.v;
             if (!v.m_replicateAktiv)
               return;
             // A pass that did not move down (it printed nothing) would repeat forever: it ends here.
             if (b.rp.sectionBottom() - b.rp.y() > v.m_replicateN && b.rp.y() > v.m_replicateY + Eps)
               v.setAuswertungPos(v.m_replicateStart);
             else
               v.m_replicateAktiv = false;
           })
          .ImBlockWirkungslos(),
      MitZahlen("MINHOEHE", 1, {0},
             [](T& b) {
               b.v.m_minHoeheZiel = std::floor(b.rp.y() + b.z[0]);
               b.v.m_minHoeheAktiv = b.z[0] > b.rp.lineHeight();
             }),
      Ohne("ENDMINHOEHE",
           [](T& b) {
             if (!b.v.m_minHoeheAktiv)
               return;
             for (int i = 0; i < 10000 && b.rp.y() < b.v.m_minHoeheZiel - Eps && !b.v.isSeitenwechselOffen(); ++i)
               b.v.NeueZeile();
             b.v.m_minHoeheAktiv = false;
           }),
      Ohne("LISTENKOPF",
           [](T& b) {
             if (!b.skip && !b.v.m_listenkopfAktiv)
               b.v.m_listenkopfPos = b.v.AuswertungPos();
           })
          .ImBlockWirkungslos(),
      Ohne("ENDLISTENKOPF", kopfEnde).ImBlockWirkungslos(),
      Ohne("ENDDETAILKOPF", kopfEnde).ImBlockWirkungslos(),
      Ohne("DETAILKOPF",
           [](T& b) {
             if (!b.skip && !b.v.m_listenkopfAktiv)
               b.v.m_detailkopfPos = b.v.AuswertungPos();
           })
          .ImBlockWirkungslos(),
      Ohne("BEGINTEXTRAHMEN",
           [](T& b) {
             b.v.m_textRahmenOben = b.rp.lineTop();
             b.v.m_textRahmenLinks = b.rp.leftMargin();
             b.v.m_textRahmenRechts = b.rp.pageWidth() - b.rp.rightMargin();
             b.rp.setLeftMargin(b.rp.leftMargin() + 0.5);
             b.rp.setRightMargin(b.rp.rightMargin() - 0.5);
             b.v.m_textRahmenAktiv = true;
           }),
      Ohne("ENDTEXTRAHMEN",
           [](T& b) {
             TqlxTXTVorlage& v = b.v;
             if (v.m_textRahmenAktiv && !b.skip && v.fGrafikEin) {
               const BrushSpec alt = b.rp.brush();
               b.rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
               b.rp.rectangle(v.m_textRahmenLinks, v.m_textRahmenOben, v.m_textRahmenRechts, b.rp.lineTop());
               b.rp.setBrush(alt);
             }
             if (v.m_textRahmenAktiv) {
               b.rp.setLeftMargin(b.rp.leftMargin() - 0.5);
               b.rp.setRightMargin(b.rp.rightMargin() + 0.5);
             }
             v.m_textRahmenAktiv = false;
           }),
      // --- fonts and saved positions
      Mit("FONT",
          [](T& b) {
            const QStringList items = Items(b.arg);
            b.rp.setFontName(base::TrimAll(items.value(0)));
            int groesse = 10;
            if (!Ganzzahl(items.value(1), groesse) || groesse <= 0 || groesse > 1000)
              groesse = 10;
            b.rp.setFontSize(groesse);
            const quint32 farbe = quint32(base::FarbeAusName(base::TrimAll(items.value(2)), base::clBlack));
            if (farbe != b.rp.fontColor())
              b.rp.setFontColor(farbe);
            b.rp.adjustLine();
          }),
      Ohne("PUSHFONT", [](T& b) { b.rp.pushFont(); }),
      Ohne("POPFONT", [](T& b) { b.rp.popFont(); }),
      Ohne("PUSHY", [](T& b) { b.v.m_pushY = b.rp.y(); }),
      Ohne("POPY", [](T& b) { b.rp.setY(b.v.m_pushY); }),
      Ohne("PUSHXY",
           [](T& b) {
             b.v.m_pushX = b.rp.x();
             b.v.m_pushY = b.rp.y();
           }),
      Ohne("POPXY",
           [](T& b) {
             b.rp.setX(b.v.m_pushX);
             b.rp.setY(b.v.m_pushY);
           }),
      Ohne("PUSHXB",
           [](T& b) {
             b.v.m_pushX = b.rp.x();
             b.v.m_pushB = b.rp.rightMargin();
           }),
      Ohne("POPXB",
           [](T& b) {
             b.rp.setLeftMargin(b.v.m_pushX);
             b.rp.setX(b.v.m_pushX);
             b.rp.setRightMargin(b.v.m_pushB);
           }),
      Ohne("PUSHXYB",
           [](T& b) {
             b.v.m_pushX = b.rp.x();
             b.v.m_pushY = b.rp.y();
             b.v.m_pushB = b.rp.rightMargin();
           }),
      Ohne("POPXYB",
           [](T& b) {
             b.rp.setLeftMargin(b.v.m_pushX);
             b.rp.setX(b.v.m_pushX);
             b.rp.setY(b.v.m_pushY);
             b.rp.setRightMargin(b.v.m_pushB);
           }),
      // --- graphics: x, y, width, height and a colour (silver when none)
      Mit("RECTANGLE",
          [](T& b) {
            if (b.skip || !b.v.fGrafikEin)
              return;
            const QStringList items = Items(b.arg);
            std::vector<int> g{0, 10, 0, 10};
            Zahlen(b.arg, 0, g);
            b.rp.setBrush(BrushSpec{quint32(base::FarbeAusName(base::TrimAll(items.value(4)), base::clSilver)), BrushStyle::Solid});
            b.rp.rectangle(g[0], g[1], g[0] + g[2], g[1] + g[3]);
          }),
      Mit("LINE",
          [](T& b) {
            if (!b.v.fGrafikEin)
              return;
            const QStringList items = Items(b.arg);
            std::vector<int> g{0, 10, 0, 10};
            Zahlen(b.arg, 0, g);
            b.rp.setBrush(BrushSpec{quint32(base::FarbeAusName(base::TrimAll(items.value(4)), base::clSilver)), b.rp.brush().style});
            b.linie(g[0], g[1], g[0] + g[2], g[1] + g[3]);
          }),
      Ohne("RAHMEN",
           [](T& b) {
             TqlxTXTVorlage& v = b.v;
             if (!v.fGrafikEin)
               return;
             b.rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
             if (v.m_vierAufEins) {
               for (int i = 0; i < 2; ++i)
                 for (int j = 0; j < 2; ++j)
                   b.rp.rectangle(v.m_vx[i] + v.m_vrand[0], v.m_vy[j] + v.m_vrand[2], v.m_vx[i + 1] - v.m_vrand[1],
                                  v.m_vy[j + 1] - v.m_vrand[3]);
             } else {
               b.rp.rectangle(b.rp.leftMargin(), b.rp.topMargin(), b.rp.sectionRight(), b.rp.sectionBottom());
             }
           }),
      Ohne("MAXRAHMEN",
           [](T& b) {
             if (!b.v.fGrafikEin)
               return;
             b.rp.setBrush(BrushSpec{0xFFFFFF, BrushStyle::Clear});
             b.rp.rectangle(b.rp.leftWaste(), b.rp.topWaste(), b.rp.pageWidth() - b.rp.rightWaste(),
                            b.rp.pageHeight() - b.rp.bottomWaste());
           }),
      Ohne("SECTIONRAHMEN",
           [](T& b) {
             if (!b.v.fGrafikEin)
               return;
             static const quint32 farben[4] = {0x0000FF, 0x008000, 0xFF0000, 0xFF00FF};
             RPSectionFuellen(b.rp, farben[((b.v.LfdNr % 4) + 4) % 4]);
           }),
      Ohne("HOME", [](T& b) { b.rp.home(); }),
      Ohne("AL", [](T& b) { b.rp.adjustLine(); }),
      Ohne("CRLF",
           [](T& b) {
             if (!b.skip)
               b.rp.crlf();
           }),
      Ohne("VORLAGE", [](T& b) { b.rp.print(b.v.m_vorlageDatei); }),
      Ohne("PROJEKT", [](T& b) { b.rp.print(b.v.fProjekt); }),
      Mit("PDFANHANG", [](T& b) { b.v.PDFAnhaenge << b.arg; }),
      Eintrag{"", Form::Kommentar, [](T&) {}},
      // --- header and footer blocks of the given height; inside a block that prints they would
      // collect the block's own lines again
      MitZahlen("KOPF", 1, {0},
             [](T& b) {
               b.v.m_kopfRahmen = TqlxTXTVorlage::Rahmen{b.rp.leftMargin(), b.rp.rightMargin(), b.rp.topMargin(),
                                                         b.rp.topMargin() + b.z[0], TqlxTXTVorlage::BlockSchrift(b.rp)};
               b.v.fKopfActive = true;
             })
          .ImBlockWirkungslos(),
      MitZahlen("FUSS", 1, {0},
             [](T& b) {
               b.v.m_fussRahmen = TqlxTXTVorlage::Rahmen{b.rp.leftMargin(), b.rp.rightMargin(), b.rp.bottomMargin() + b.z[0],
                                                         b.rp.bottomMargin(), TqlxTXTVorlage::BlockSchrift(b.rp)};
               b.v.fFussActive = true;
             })
          .ImBlockWirkungslos(),
  };
  return tabelle;
}

QString TqlxTXTVorlage::Befehl(const QString& zeile) {
  PageWriter& rp = *BaseReport;
  QString u = zeile;
  if (!u.endsWith(QLatin1Char(';')))
    u += QLatin1Char(';');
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
  return TXTVorlageBefehle(*this, u, skip).Ausfuehren();
}

} // namespace quendrel::documents
