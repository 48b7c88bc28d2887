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

// The prepared statements of a run, each prepared once and executed for every article: an UPDATE
// by ARTNR, and an INSERT with a new ID of the generator RE_ARTIKEL when it found no row.
class TArtikelSchreiber {
public:
  TArtikelSchreiber(base::FbConnection* db, base::FbTransaction* tr)
      : m_vollMitPreis(db, tr), m_vollOhnePreis(db, tr), m_vollNeu(db, tr), m_text(db, tr), m_textNeu(db, tr),
        m_preis(db, tr), m_preisNeu(db, tr) {
    m_vollMitPreis.SetSQL(QStringLiteral(
        "UPDATE RE_ARTIKEL SET KURZ = :KURZ, TEXT = :TEXT, EKP = :EKP, PKZ = :PKZ, STATUS = 0, DNWGR = :DNWGR, "
        "DNRAB = :DNRAB, KENNUNG = 1, EINHEIT = :EINHEIT, DNPREIS = :DNPREIS WHERE ARTNR = :ARTNR"));
    m_vollOhnePreis.SetSQL(QStringLiteral(
        "UPDATE RE_ARTIKEL SET KURZ = :KURZ, TEXT = :TEXT, EKP = :EKP, PKZ = :PKZ, STATUS = 0, DNWGR = :DNWGR, "
        "DNRAB = :DNRAB, KENNUNG = 1, EINHEIT = :EINHEIT WHERE ARTNR = :ARTNR"));
    m_vollNeu.SetSQL(QStringLiteral(
        "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, EKP, PKZ, KENNUNG, EINHEIT, DNWGR, DNRAB, STATUS, DNPREIS) "
        "VALUES (NEXT VALUE FOR RE_ARTIKEL, :ARTNR, :KURZ, :TEXT, :EKP, :PKZ, 1, :EINHEIT, :DNWGR, :DNRAB, 0, :DNPREIS)"));
    // Long texts and changed short texts touch only the texts (and bring the article back).
    m_text.SetSQL(QStringLiteral("UPDATE RE_ARTIKEL SET KURZ = :KURZ, TEXT = :TEXT, STATUS = 0 WHERE ARTNR = :ARTNR"));
    m_textNeu.SetSQL(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, KENNUNG, STATUS) "
                                    "VALUES (NEXT VALUE FOR RE_ARTIKEL, :ARTNR, :KURZ, :TEXT, 1, 0)"));
    m_preis.SetSQL(QStringLiteral("UPDATE RE_ARTIKEL SET EKP = :EKP, DNPREIS = :DNPREIS, DNWGR = :DNWGR, "
                                  "DNRAB = :DNRAB, PKZ = :PKZ, STATUS = 0, KENNUNG = 1 WHERE ARTNR = :ARTNR"));
    m_preisNeu.SetSQL(QStringLiteral(
        "INSERT INTO RE_ARTIKEL (ID, ARTNR, EKP, DNPREIS, DNWGR, DNRAB, PKZ, KENNUNG, STATUS) "
        "VALUES (NEXT VALUE FOR RE_ARTIKEL, :ARTNR, :EKP, :DNPREIS, :DNWGR, :DNRAB, :PKZ, 1, 0)"));
  }

  void Artikel(const TArtikelSatz& s) {
    const QString text = s.text.join(QStringLiteral("\r\n"));
    const QString kurz = s.text.isEmpty() ? QString() : s.text.first();
    if (!s.voll) {
      for (FbQuery* q : {&m_text, &m_textNeu}) {
        SetText(q->ParamByName(QStringLiteral("KURZ")), kurz);
        SetText(q->ParamByName(QStringLiteral("TEXT")), text);
      }
      Schreiben(m_text, m_textNeu, s.artnr);
      return;
    }
    FbQuery& update = s.mitPreis ? m_vollMitPreis : m_vollOhnePreis;
    for (FbQuery* q : {&update, &m_vollNeu}) {
      SetText(q->ParamByName(QStringLiteral("KURZ")), kurz);
      SetText(q->ParamByName(QStringLiteral("TEXT")), text);
      SetCur(q->ParamByName(QStringLiteral("EKP")), s.ekp);
      if (s.pkz)
        q->ParamByName(QStringLiteral("PKZ")).SetInteger(*s.pkz);
      else
        q->ParamByName(QStringLiteral("PKZ")).SetNull();
      SetText(q->ParamByName(QStringLiteral("DNWGR")), s.wgr);
      q->ParamByName(QStringLiteral("DNRAB")).SetCurrency(s.rab);
      SetText(q->ParamByName(QStringLiteral("EINHEIT")), s.einheit);
      if (q != &m_vollOhnePreis)
        SetCur(q->ParamByName(QStringLiteral("DNPREIS")), s.dnpreis);
    }
    Schreiben(update, m_vollNeu, s.artnr);
  }

  void Preis(const TPreisSatz& s) {
    for (FbQuery* q : {&m_preis, &m_preisNeu}) {
      SetCur(q->ParamByName(QStringLiteral("EKP")), s.ekp);
      SetCur(q->ParamByName(QStringLiteral("DNPREIS")), s.dnpreis);
      SetText(q->ParamByName(QStringLiteral("DNWGR")), s.wgr);
      q->ParamByName(QStringLiteral("DNRAB")).SetCurrency(s.rab);
      q->ParamByName(QStringLiteral("PKZ")).SetInteger(s.pkz);
    }
    Schreiben(m_preis, m_preisNeu, s.artnr);
  }

private:
  static void Schreiben(FbQuery& update, FbQuery& insert, const QString& artnr) {
    update.ParamByName(QStringLiteral("ARTNR")).SetString(artnr);
    update.ExecQuery();
    if (update.RowsAffected() > 0)
      return;
    insert.ParamByName(QStringLiteral("ARTNR")).SetString(artnr);
    insert.ExecQuery();
  }

  FbQuery m_vollMitPreis, m_vollOhnePreis, m_vollNeu, m_text, m_textNeu, m_preis, m_preisNeu;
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
