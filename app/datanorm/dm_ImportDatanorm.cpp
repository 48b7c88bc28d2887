#include "app/datanorm/dm_ImportDatanorm.h"

#include "app/database/ModulRegister.h"
#include "app/database/dm_Datenbank.h"
#include "app/datanorm/DatanormDatei.h"
#include "app/settings/dm_Par.h"
#include "base/core/Progress.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quendrel::app {

using base::Currency;
using base::FbParam;
using base::FbQuery;

namespace {

const QString IniSektion = QStringLiteral("TdmImportDatanorm");
const QString IniLetzteDatei = QStringLiteral("LetzteDatanormDatei");
const QString Zurueckgenommen =
    QStringLiteral("\r\rDer Datanorm-Import wurde zurückgenommen, die Artikel sind unverändert.");

// Column limits of RE_ARTIKEL.
constexpr int MaxArtNr = 30;
constexpr int MaxKurz = 60;
constexpr int MaxWgr = 4;
// NUMERIC(12,2) holds amounts below 10^10, i.e. below 10^12 cents; NUMERIC(6,2) of DNRAB below
// 10^6 hundredths.
constexpr qint64 MaxCent = 999999999999LL;
constexpr qint64 MaxRabatt = 999999;
// Progress steps: one per this many bytes of a file.
constexpr qint64 BytesProSchritt = 1 << 16;

// An article row as the records of one article describe it, written by one statement when the
// article changes: an "A;N" record with its long texts, or the texts of "A;A"/"T;N" alone.
struct TArtikelSatz {
  QString artnr;       // prefix + number
  QStringList text;
  bool voll = false;   // from an "A;N": unit, price and group too
  bool mitPreis = false; // the price of the "A;N" was a whole number: DNPREIS is written
  std::optional<Currency> ekp, dnpreis;
  std::optional<qint64> pkz;
  QString wgr;
  Currency rab;
  QString einheit;
};

struct TPreisSatz {
  QString artnr;
  std::optional<Currency> ekp, dnpreis;
  qint64 pkz = 0;
  QString wgr;
  Currency rab;
};

// The price less the discount in percent (Currency, 1/10000 percent), rounded to cents halves
// away from zero; both as cents.
qint64 Einkaufspreis(qint64 cent, Currency rabatt) {
  if (rabatt.IsZero())
    return cent;
  // cent * (100 - rabatt%) / 100 with rabatt in 1/10000 percent: exact in 128 bits.
  const __int128 zaehler = __int128(cent) * (__int128(100) * Currency::Scale - rabatt.Raw());
  const __int128 nenner = __int128(100) * Currency::Scale;
  __int128 q = zaehler / nenner;
  const __int128 r = zaehler % nenner;
  if (2 * (r < 0 ? -r : r) >= nenner)
    q += zaehler < 0 ? -1 : 1;
  return qint64(q);
}

void SetText(FbParam p, const QString& s) {
  if (s.isEmpty())
    p.SetNull();
  else
    p.SetString(s);
}

void SetCur(FbParam p, const std::optional<Currency>& c) {
  if (c)
    p.SetCurrency(*c);
  else
    p.SetNull();
}

} // namespace

// The writes of a run go to the engine in batches of Plaetze articles: one EXECUTE BLOCK, prepared
// once, with a group of parameters for every place, handles them in the order they came. For
// each place it runs an UPDATE by ARTNR and, when that found no row, an INSERT with a new ID of
// the generator RE_ARTIKEL. A batch pays the fixed cost of a call into the engine once for
// Plaetze articles, and an article that exists costs no second statement. The parameters are
// looked up once: a lookup by name for every row cost a tenth of the run.
//
// A place's kind says what it writes: an "A;N" record with or without DNPREIS, the texts alone
// ("A;A", "T;N"), or a price ("P;A"). The long text comes as a string of up to KurzerText
// characters, which the engine stores as the blob, and only when longer as a blob of its own
// (a blob written by the client costs three more calls).
class TArtikelSchreiber {
public:
  TArtikelSchreiber(base::FbConnection* db, base::FbTransaction* tr) : m_block(db, tr) {
    QString kopf, rumpf;
    for (int i = 0; i < Plaetze; ++i) {
      const QString n = QString::number(i);
      kopf += QStringLiteral("%1K%2 SMALLINT = ?, A%2 TYPE OF RE_ARTIKELNR = ?, KU%2 TYPE OF RE_KURZ = ?, "
                             "TK%2 VARCHAR(%3) = ?, TL%2 TYPE OF RE_TEXT = ?, EKP%2 TYPE OF RE_CURRENCY = ?, "
                             "PKZ%2 TYPE OF RE_ID = ?, WGR%2 TYPE OF RE_DNWGR = ?, RAB%2 TYPE OF RE_DNRAB = ?, "
                             "EH%2 TYPE OF RE_EINHEIT = ?, DNP%2 TYPE OF RE_CURRENCY = ?")
                  .arg(i == 0 ? QString() : QStringLiteral(", "), n)
                  .arg(KurzerText);
      rumpf += QStringLiteral(
                   "IF (:K%1 = %2) THEN BEGIN "
                   "UPDATE RE_ARTIKEL SET EKP = :EKP%1, DNPREIS = :DNP%1, DNWGR = :WGR%1, DNRAB = :RAB%1, "
                   "PKZ = :PKZ%1, STATUS = 0, KENNUNG = 1 WHERE ARTNR = :A%1; "
                   "IF (ROW_COUNT = 0) THEN "
                   "INSERT INTO RE_ARTIKEL (ID, ARTNR, EKP, DNPREIS, DNWGR, DNRAB, PKZ, KENNUNG, STATUS) "
                   "VALUES (NEXT VALUE FOR RE_ARTIKEL, :A%1, :EKP%1, :DNP%1, :WGR%1, :RAB%1, :PKZ%1, 1, 0); "
                   "END ELSE IF (:K%1 = %3) THEN BEGIN "
                   "T = COALESCE(:TL%1, :TK%1); "
                   "UPDATE RE_ARTIKEL SET KURZ = :KU%1, TEXT = :T, STATUS = 0 WHERE ARTNR = :A%1; "
                   "IF (ROW_COUNT = 0) THEN "
                   "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, KENNUNG, STATUS) "
                   "VALUES (NEXT VALUE FOR RE_ARTIKEL, :A%1, :KU%1, :T, 1, 0); "
                   "END ELSE IF (:K%1 = %4 OR :K%1 = %5) THEN BEGIN "
                   "T = COALESCE(:TL%1, :TK%1); "
                   "UPDATE RE_ARTIKEL SET KURZ = :KU%1, TEXT = :T, EKP = :EKP%1, PKZ = :PKZ%1, STATUS = 0, "
                   "DNWGR = :WGR%1, DNRAB = :RAB%1, KENNUNG = 1, EINHEIT = :EH%1, "
                   "DNPREIS = IIF(:K%1 = %4, :DNP%1, DNPREIS) WHERE ARTNR = :A%1; "
                   "IF (ROW_COUNT = 0) THEN "
                   "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, EKP, PKZ, KENNUNG, EINHEIT, DNWGR, DNRAB, "
                   "STATUS, DNPREIS) VALUES (NEXT VALUE FOR RE_ARTIKEL, :A%1, :KU%1, :T, :EKP%1, :PKZ%1, 1, "
                   ":EH%1, :WGR%1, :RAB%1, 0, :DNP%1); "
                   "END ")
                   .arg(n)
                   .arg(int(Art::Preis))
                   .arg(int(Art::Texte))
                   .arg(int(Art::VollMitPreis))
                   .arg(int(Art::VollOhnePreis));
    }
    m_block.SetSQL(QStringLiteral("EXECUTE BLOCK (") + kopf + QStringLiteral(") AS DECLARE T TYPE OF RE_TEXT; BEGIN ") +
                   rumpf + QStringLiteral("END"));
    const int n = m_block.ParamCount();
    m_p.reserve(size_t(n));
    for (int i = 1; i <= n; ++i)
      m_p.push_back(m_block.ParamByName(QString::number(i)));
  }

  void Artikel(const TArtikelSatz& s) {
    const QString text = s.text.join(QStringLiteral("\r\n"));
    const bool lang = text.size() > KurzerText;
    FbParam* p = Platz(!s.voll ? Art::Texte : s.mitPreis ? Art::VollMitPreis : Art::VollOhnePreis, s.artnr);
    SetText(p[KU], s.text.isEmpty() ? QString() : s.text.first());
    SetText(p[TK], lang ? QString() : text);
    SetText(p[TL], lang ? text : QString());
    if (s.voll) {
      SetCur(p[EKP], s.ekp);
      if (s.pkz)
        p[PKZ].SetInteger(*s.pkz);
      else
        p[PKZ].SetNull();
      SetText(p[WGR], s.wgr);
      p[RAB].SetCurrency(s.rab);
      SetText(p[EH], s.einheit);
      SetCur(p[DNP], s.dnpreis);
    }
    Weiter();
  }

  void Preis(const TPreisSatz& s) {
    FbParam* p = Platz(Art::Preis, s.artnr);
    p[TL].SetNull();
    SetCur(p[EKP], s.ekp);
    SetCur(p[DNP], s.dnpreis);
    SetText(p[WGR], s.wgr);
    p[RAB].SetCurrency(s.rab);
    p[PKZ].SetInteger(s.pkz);
    Weiter();
  }

  // Writes what waits in the places; before the commit.
  void Schreiben() {
    if (m_belegt == 0)
      return;
    for (int i = m_belegt; i < Plaetze; ++i) {
      FbParam* p = &m_p[size_t(i * Felder)];
      p[K].SetInteger(int(Art::Leer));
      p[TL].SetNull();
    }
    m_block.ExecQuery();
    m_belegt = 0;
  }

private:
  enum class Art { Leer = 0, VollMitPreis = 1, VollOhnePreis = 2, Texte = 3, Preis = 4 };
  // The parameters of a place, in the order of the block's "?".
  enum Feld { K, A, KU, TK, TL, EKP, PKZ, WGR, RAB, EH, DNP, Felder };
  static constexpr int Plaetze = 16;
  // Characters of a long text that go as a string; 16 places of it stay well within the engine's
  // limit of 64 KB for the parameters of a statement.
  static constexpr int KurzerText = 500;

  FbParam* Platz(Art art, const QString& artnr) {
    FbParam* p = &m_p[size_t(m_belegt * Felder)];
    p[K].SetInteger(int(art));
    p[A].SetString(artnr);
    return p;
  }
  void Weiter() {
    if (++m_belegt == Plaetze)
      Schreiben();
  }

  FbQuery m_block;
  std::vector<FbParam> m_p;
  int m_belegt = 0;
};

TdmImportDatanorm::TdmImportDatanorm(base::FbConnection* db, QObject* parent)
    : QObject(parent), mrab(new base::TkqvMemTable(this)), m_db(db), m_tr(db) {
  setObjectName(QStringLiteral("dmImportDatanorm"));
  mrab->setObjectName(QStringLiteral("mrab"));
  mrab->AddField(QStringLiteral("DNWGR"), base::ftString, 4);
  mrab->AddField(QStringLiteral("DNRAB"), base::ftCurrency);
  mrab->AddField(QStringLiteral("DNFUER"), base::ftString, 255);
  mrab->Open();
  PARLaden();
}

TdmImportDatanorm::~TdmImportDatanorm() {
  try {
    PARSpeichern();
  } catch (const std::exception&) {
    // An INI file that cannot be written must not stop the program's end.
  }
}

void TdmImportDatanorm::PARLaden() {
  fLetzteDatanormDatei = base::GetIniFile().ReadString(IniSektion, IniLetzteDatei, QString());
}

void TdmImportDatanorm::PARSpeichern() {
  base::GetIniFile().WriteString(IniSektion, IniLetzteDatei, fLetzteDatanormDatei);
}

Currency TdmImportDatanorm::Rabatt(const QString& aGruppe) const {
  if (aGruppe.isEmpty())
    return {};
  return m_rabatte.value(aGruppe);
}

QStringList TdmImportDatanorm::ArtikelDateien(const QString& aDatei) {
  const QString ordner = QFileInfo(aDatei).absolutePath();
  QStringList dateien;
  QDirIterator it(ordner, {QStringLiteral("datanorm*"), QStringLiteral("datpreis*")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString datei = it.next();
    const QString endung = QFileInfo(datei).suffix();
    if (endung.compare(QLatin1String("RAB"), Qt::CaseInsensitive) == 0 ||
        endung.compare(QLatin1String("WRG"), Qt::CaseInsensitive) == 0)
      continue;
    dateien << datei;
  }
  std::sort(dateien.begin(), dateien.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return dateien;
}

QStringList TdmImportDatanorm::VerschachtelteVorsilben(const QString& aVorsilbe) {
  QStringList treffer;
  FbQuery q(m_db, &m_tr);
  base::FbReadScope lesen(m_tr);
  q.SetSQL(QStringLiteral(
      "SELECT KURZ, DATANORMVORSILBE FROM RE_ADRESSEN WHERE ART = 2 AND DATANORMVORSILBE IS NOT NULL "
      "AND DATANORMVORSILBE <> :V AND (DATANORMVORSILBE STARTING WITH :V OR :V STARTING WITH DATANORMVORSILBE) "
      "ORDER BY DATANORMVORSILBE"));
  q.ParamByName(QStringLiteral("V")).SetString(aVorsilbe);
  q.ExecQuery();
  for (; !q.Eof(); q.Next())
    treffer << q.Field(0).AsString() + QStringLiteral(" (") + q.Field(1).AsString() + QLatin1Char(')');
  q.Close();
  return treffer;
}

void TdmImportDatanorm::RabatteLesen(const QString& aDatei) {
  mrab->EmptyTable();
  m_rabatte.clear();
  if (aDatei.isEmpty())
    return;
  TDatanormLeser leser(aDatei);
  QString zeile;
  bool letzte = false;
  TDatanormFelder f;
  while (leser.Naechste(zeile, letzte)) {
    f.Zerlegen(zeile);
    if (f[0] != QLatin1String("R"))
      continue;
    qint64 rabatt = 0;
    if (f.Anzahl() < 5)
      throw EDatanormFehler(aDatei, leser.ZeilenNr(), QStringLiteral("Dem Rabattsatz fehlen Felder"), zeile);
    if (!DatanormGanzzahl(f[4], rabatt) || std::llabs(rabatt) > MaxRabatt)
      throw EDatanormFehler(aDatei, leser.ZeilenNr(), QStringLiteral("Der Rabatt \"") + f.Text(4) +
                                                          QStringLiteral("\" ist keine gültige Zahl"),
                            zeile);
    const QString gruppe = f.Text(2);
    const Currency prozent = Currency::FromRaw(rabatt * (Currency::Scale / 100));
    mrab->Append();
    mrab->FieldByName(QStringLiteral("DNWGR"))->SetAsString(gruppe);
    mrab->FieldByName(QStringLiteral("DNRAB"))->SetAsCurrency(prozent);
    mrab->FieldByName(QStringLiteral("DNFUER"))->SetAsString(f.Text(5));
    mrab->Post();
    if (!m_rabatte.contains(gruppe))
      m_rabatte.insert(gruppe, prozent);
  }
}

int TdmImportDatanorm::DateiLesen(const QString& aDatei, TArtikelSchreiber& aSchreiber) {
  const QString name = QFileInfo(aDatei).fileName();
  if (!QFileInfo::exists(aDatei))
    throw base::Exception(QStringLiteral("Datei\r") + aDatei + QStringLiteral("\rnicht vorhanden.") + Zurueckgenommen);
  const QString endung = QFileInfo(aDatei).suffix();
  if (endung.compare(QLatin1String("RAB"), Qt::CaseInsensitive) == 0 ||
      endung.compare(QLatin1String("WRG"), Qt::CaseInsensitive) == 0)
    return 0;

  TDatanormLeser leser(aDatei);
  const int schritte = int(std::min<qint64>(leser.Groesse() / BytesProSchritt, 1 << 30));
  base::ProgressRun lauf(schritte + 2, name);
  qint64 naechsterSchritt = BytesProSchritt;

  bool letzte = false;
  if (!leser.Ueberspringen(letzte)) // the header
    return 0;

  QString zeile;
  TDatanormFelder f;
  int anzahl = 0;
  QString aktuell;                       // the article the last record named
  std::optional<TArtikelSatz> offen;     // the article row not yet written

  auto fehler = [&](const QString& grund) {
    return EDatanormFehler(aDatei, leser.ZeilenNr(), grund, zeile);
  };
  auto schreibeOffen = [&] {
    if (!offen)
      return;
    aSchreiber.Artikel(*offen);
    offen.reset();
  };
  auto artikelnummer = [&](QStringView nr) {
    const QString artnr = fVorsilbe + nr.toString();
    if (artnr.size() > MaxArtNr)
      throw fehler(QStringLiteral("Die Artikelnummer \"") + artnr + QStringLiteral("\" ist länger als ") +
                   QString::number(MaxArtNr) + QStringLiteral(" Zeichen"));
    return artnr;
  };
  auto pruefeKurz = [&](const QStringList& text) {
    if (!text.isEmpty() && text.first().size() > MaxKurz)
      throw fehler(QStringLiteral("Der Kurztext ist länger als ") + QString::number(MaxKurz) + QStringLiteral(" Zeichen"));
  };
  auto gruppe = [&](QStringView g) {
    if (g.size() > MaxWgr)
      throw fehler(QStringLiteral("Die Rabattgruppe \"") + g.toString() + QStringLiteral("\" ist länger als ") +
                   QString::number(MaxWgr) + QStringLiteral(" Zeichen"));
    return g.toString();
  };
  auto cent = [&](qint64 wert) {
    if (std::llabs(wert) > MaxCent)
      throw fehler(QStringLiteral("Der Preis ") + QString::number(wert) + QStringLiteral(" ist zu groß"));
    return Currency::FromCents(wert);
  };
  // The price of an article: nothing unless number, price and price mark are given as whole
  // numbers. Price marks 1 and 2 give the purchase price and the list price.
  struct Preis {
    bool gueltig = false;
    std::optional<Currency> ekp, dnpreis;
    qint64 pkz = 0;
  };
  auto preis = [&](QStringView nr, QStringView kennzeichen, QStringView betrag, Currency rabatt) {
    Preis p;
    qint64 pkz = 0, c = 0;
    if (nr.isEmpty() || !DatanormGanzzahl(betrag, c) || !DatanormGanzzahl(kennzeichen, pkz))
      return p;
    if (pkz < std::numeric_limits<int>::min() || pkz > std::numeric_limits<int>::max())
      throw fehler(QStringLiteral("Das Preiskennzeichen ") + QString::number(pkz) + QStringLiteral(" ist zu groß"));
    const Currency listenpreis = cent(c);
    p.gueltig = true;
    p.pkz = pkz;
    if (pkz == 1 || pkz == 2) {
      p.dnpreis = listenpreis;
      p.ekp = Currency::FromCents(Einkaufspreis(c, rabatt));
    }
    return p;
  };
  auto mindestens = [&](int felder) {
    if (f.Anzahl() < felder)
      throw fehler(QStringLiteral("Dem Satz fehlen Felder (") + QString::number(f.Anzahl()) +
                   QStringLiteral(" statt mindestens ") + QString::number(felder) + QLatin1Char(')'));
  };

  while (leser.Naechste(zeile, letzte)) {
    ++anzahl;
    if (leser.Gelesen() >= naechsterSchritt) {
      naechsterSchritt = leser.Gelesen() + BytesProSchritt;
      lauf.Step();
      if (lauf.Cancelled())
        base::Abort();
    }
    f.Zerlegen(zeile);
    const QStringView art = f[0], kennung = f[1];
    if (art == QLatin1String("T") && kennung == QLatin1String("N")) {
      mindestens(10);
      const QStringView nr = f[2];
      if (!offen || nr.trimmed().compare(QStringView(aktuell).trimmed(), Qt::CaseInsensitive) != 0) {
        schreibeOffen();
        aktuell = nr.toString();
      }
      if (!offen && !aktuell.isEmpty()) {
        offen.emplace();
        offen->artnr = artikelnummer(aktuell);
      }
      if (offen) {
        offen->text << f.Text(6) << f.Text(9);
        pruefeKurz(offen->text);
      }
      if (letzte)
        schreibeOffen();
    } else if (art == QLatin1String("A") && (kennung == QLatin1String("N") || kennung == QLatin1String("A"))) {
      const bool neu = kennung == QLatin1String("N");
      mindestens(neu ? 11 : 6);
      schreibeOffen();
      aktuell = f.Text(2);
      if (aktuell.isEmpty())
        continue;
      TArtikelSatz s;
      s.artnr = artikelnummer(aktuell);
      s.text << f.Text(4) << f.Text(5);
      pruefeKurz(s.text);
      if (neu) {
        s.voll = true;
        try {
          s.einheit = DatanormEinheit(zeile, f);
        } catch (const EDatanormFehler&) {
          throw;
        } catch (const base::Exception& e) {
          throw EDatanormFehler(aDatei, leser.ZeilenNr(), e.message(), QString());
        }
        s.wgr = gruppe(f[10]);
        s.rab = Rabatt(s.wgr);
        qint64 c = 0;
        s.ekp = cent(DatanormGanzzahl(f[9], c) ? c : 0);
        const Preis p = preis(f[2], f[6], f[9], s.rab);
        if (p.gueltig) {
          s.mitPreis = true;
          s.ekp = p.ekp;
          s.dnpreis = p.dnpreis;
          s.pkz = p.pkz;
        }
      }
      offen = std::move(s);
    } else if (art == QLatin1String("P") && kennung == QLatin1String("A")) {
      mindestens(7);
      schreibeOffen();
      static constexpr int bloecke[3][4] = {{2, 3, 4, 6}, {11, 12, 13, 15}, {20, 21, 22, 24}};
      for (const auto& b : bloecke) {
        aktuell = f.Text(b[0]);
        const Currency rab = Rabatt(f.Text(b[3]));
        const Preis p = preis(f[b[0]], f[b[1]], f[b[2]], rab);
        if (!p.gueltig)
          continue;
        const QString wgr = gruppe(f[b[3]]);
        TPreisSatz s;
        s.artnr = artikelnummer(aktuell);
        s.ekp = p.ekp;
        s.dnpreis = p.dnpreis;
        s.pkz = p.pkz;
        s.wgr = wgr;
        s.rab = rab;
        aSchreiber.Preis(s);
      }
    }
  }
  schreibeOffen();
  return anzahl;
}

int TdmImportDatanorm::Importieren(const QString& aVorsilbe, const QString& aDatei) {
  fVorsilbe = aVorsilbe;
  const QStringList dateien = ArtikelDateien(aDatei);
  QString rabDatei;
  {
    const QDir ordner = QFileInfo(aDatei).absoluteDir();
    const QStringList rab = ordner.entryList({QStringLiteral("DATANORM.RAB")}, QDir::Files, QDir::Name);
    if (!rab.isEmpty())
      rabDatei = ordner.filePath(rab.first());
  }

  base::ProgressRun lauf(10, QStringLiteral("Datanorm"));
  // A run writes every article of the supplier, often millions of rows, in one transaction. The
  // transaction keeps no undo log of its own: a rollback still undoes all of it, but the server
  // does not hold the old version of every row in memory.
  m_tr.SetNoAutoUndo(true);
  base::FbTransactionScope scope(m_tr);
  try {
    lauf.Step(QStringLiteral("Rabatte lesen DATANORM.RAB"));
    RabatteLesen(rabDatei);

    lauf.Step(QStringLiteral("Artikel für ") + aVorsilbe + QStringLiteral(" inaktiv setzen"));
    {
      FbQuery q(m_db, &m_tr);
      q.SetSQL(QStringLiteral("UPDATE RE_ARTIKEL SET STATUS = 1 WHERE ARTNR STARTING WITH :VORSILBE AND STATUS = 0"));
      q.ParamByName(QStringLiteral("VORSILBE")).SetString(aVorsilbe);
      q.ExecQuery();
    }

    TArtikelSchreiber schreiber(m_db, &m_tr);
    int anzahl = 0;
    for (const QString& datei : dateien) {
      lauf.Step(QFileInfo(datei).fileName());
      if (lauf.Cancelled())
        base::Abort();
      anzahl += DateiLesen(datei, schreiber);
    }
    schreiber.Schreiben();
    scope.Commit();
    return anzahl;
  } catch (const EDatanormFehler& e) {
    throw EDatanormFehler(e.Datei, e.ZeilenNr, e.Grund, e.Zeile, Zurueckgenommen);
  }
}

int TdmImportDatanorm::ImportDatanorm(const QString& aVorsilbe, const QString& aVerzeichnis) {
  if (base::isLeer(aVorsilbe)) {
    base::InfoMeldung(QStringLiteral("Die Datanorm-Vorsilbe darf nicht leer sein."));
    return 0;
  }
  const QStringList verschachtelt = VerschachtelteVorsilben(aVorsilbe);
  if (!verschachtelt.isEmpty() &&
      base::Ui().MessageBox(base::MsgKind::Warning, QStringLiteral("Warnung"),
                            QStringLiteral("Die Datanorm-Vorsilbe \"") + aVorsilbe +
                                QStringLiteral("\" überschneidet sich mit der Vorsilbe von\r") +
                                verschachtelt.join(QLatin1Char('\r')) +
                                QStringLiteral("\r\rDas Inaktivsetzen der Artikel mit \"") + aVorsilbe +
                                QStringLiteral("\" trifft auch Artikel, deren Nummer mit einer längeren "
                                               "Vorsilbe beginnt.\r\rTrotzdem importieren?"),
                            base::MsgButtons::YesNo, base::MsgResult::No) != base::MsgResult::Yes)
    return 0;

  base::FileDialogRequest anfrage;
  anfrage.caption = QStringLiteral("Datanorm Datei wählen");
  anfrage.filter = QStringLiteral("Datanorm-Dateien (datanorm*.* DATANORM*.*);;Alle Dateien (*)");
  QString ordner = aVerzeichnis;
  ordner.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!base::isLeer(ordner) && QFileInfo(ordner).isDir()) {
    anfrage.folder = ordner;
    anfrage.fileName = QDir(ordner).filePath(QStringLiteral("DATANORM.001"));
  } else if (!fLetzteDatanormDatei.isEmpty()) {
    anfrage.folder = QFileInfo(fLetzteDatanormDatei).absolutePath();
    anfrage.fileName = fLetzteDatanormDatei;
  }
  QString datei;
  if (!base::Ui().OpenFileDialog(anfrage, datei))
    return 0;
  fLetzteDatanormDatei = datei;
  PARSpeichern();

  const base::TDateTime start = base::Jetzt();
  const int anzahl = Importieren(aVorsilbe, datei);
  dmFast().qlxRefresh();
  const qint64 sekunden = std::llround(std::max(0.0, base::Jetzt() - start) * 86400.0);
  base::InfoMeldung(QStringLiteral("Datanorm für \"") + aVorsilbe + QStringLiteral("\" \r") + QString::number(anzahl) +
                    QStringLiteral(" Datanorm-Sätze gelesen.\r") +
                    QStringLiteral("%1:%2:%3")
                        .arg(sekunden / 3600, 2, 10, QLatin1Char('0'))
                        .arg(sekunden / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(sekunden % 60, 2, 10, QLatin1Char('0')));
  return anzahl;
}

TdmImportDatanorm& dmImportDatanorm() {
  return Modul<TdmImportDatanorm>([] { return std::make_unique<TdmImportDatanorm>(&Datenbank().db()); });
}

void ResetdmImportDatanorm() { ModulFreigeben<TdmImportDatanorm>(); }

} // namespace quendrel::app
