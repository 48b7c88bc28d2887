#include "app/data/datanorm/dm_ImportDatanorm.h"

#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/datanorm/DatanormDatei.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Progress.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/db/FbError.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace quendrel::app_data {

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
// The largest value of a multiplier (kind 2, thousandths) or a surcharge (kind 3, percent).
constexpr qint64 MaxFaktorWert = 99999999;
// Progress steps: one per this many bytes of a file.
constexpr qint64 BytesProSchritt = 1 << 16;

// The progress of one pass over a file: a step per BytesProSchritt bytes read; a cancel ends the
// run.
class TDateiFortschritt {
public:
  TDateiFortschritt(const TDatanormLeser& leser, const QString& name)
      : m_leser(leser), m_lauf(int(std::min<qint64>(leser.Groesse() / BytesProSchritt, 1 << 30)) + 2, name) {}
  void Weiter() {
    if (m_leser.Gelesen() < m_naechster)
      return;
    m_naechster = m_leser.Gelesen() + BytesProSchritt;
    m_lauf.Step();
    if (m_lauf.Cancelled())
      base::Abort();
  }

private:
  const TDatanormLeser& m_leser;
  base::ProgressRun m_lauf;
  qint64 m_naechster = BytesProSchritt;
};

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

// Where a record stands, for an error found after its line was read.
struct TFundstelle {
  QString datei;
  int zeilenNr = 0;
  QString zeile;
};

struct TPreisSatz {
  QString artnr;
  std::optional<Currency> ekp, dnpreis;
  qint64 pkz = 0;
  QString wgr;
  Currency rab;
  bool gruppeBehalten = false; // the block names no group: the article's discount group stays
  // The block names no discount at all: the discount of the article's group applies as the article
  // record's would (to a list price, and in DNRAB), looked up when the row is written. cent: the
  // price; fundstelle: the record of a list price, for the error when the discount puts the
  // purchase price beyond the column.
  bool rabattDerGruppe = false;
  qint64 cent = 0;
  std::optional<TFundstelle> fundstelle;
};

// A short-text line of an article record without its trailing blanks (the fields are padded to
// their width); a blank field becomes an empty line. Long-text lines keep theirs: a line of a
// wrapped text may end with the blank before the next line's word.
QString TextZeile(QStringView feld) {
  qsizetype n = feld.size();
  while (n > 0 && feld[n - 1].isSpace())
    --n;
  return feld.left(n).toString();
}

// A field of a record in a message: by its position counted from 1, as an editor shows it (the
// record kind is the 1st field).
QString FeldName(int feld) { return QString::number(feld + 1) + QStringLiteral(". Feld"); }

bool IstLeer(QStringView z) {
  for (QChar c : z)
    if (!c.isSpace())
      return false;
  return true;
}

// The text of an article: its lines joined by line breaks, without the blanks and line breaks at
// its very end (of empty last lines).
QString TextAusZeilen(const QStringList& zeilen) {
  QString text = zeilen.join(QStringLiteral("\r\n"));
  qsizetype n = text.size();
  while (n > 0 && (text[n - 1] == QLatin1Char(' ') || text[n - 1] == QLatin1Char('\t') ||
                   text[n - 1] == QLatin1Char('\r') || text[n - 1] == QLatin1Char('\n')))
    --n;
  text.truncate(n);
  return text;
}

// True when every line is blank: the article has no text.
bool OhneText(const QStringList& zeilen) {
  return std::all_of(zeilen.begin(), zeilen.end(), [](const QString& z) { return IstLeer(z); });
}

// The blank lines at the end of a text, which TextAusZeilen leaves out.
int LeereZeilenAmEnde(const QStringList& zeilen) {
  int n = 0;
  while (n < zeilen.size() && IstLeer(zeilen[zeilen.size() - 1 - n]))
    ++n;
  return n;
}

// The key of a long text as records compare it: trimmed, without regard to case.
QString TextSchluessel(QStringView feld) { return feld.trimmed().toString().toCaseFolded(); }

} // namespace

// The articles of a run that name a long text by its key (field 12 of "A;N") and did not get it
// from the text records right behind them: key -> article numbers, kept compact (key and number
// in one byte buffer, an index of hashes sorted once) so that a file whose texts stand apart from
// their articles costs some 50 bytes per such article.
//
// An article's TEXT is written without the empty lines at its end; an entry keeps their number, so
// that a text added later stands behind them, as it would behind its article.
class TTextVerweise {
public:
  void Hinzufuegen(const QString& schluessel, const QString& artnr, int leereZeilen) {
    const QByteArray k = schluessel.toUtf8(), a = artnr.toUtf8();
    m_index.push_back({qHash(k), quint64(m_daten.size()), quint32(leereZeilen)});
    m_daten.append(k).append('\0').append(a).append('\0');
    m_sortiert = false;
  }
  bool Leer() const { return m_index.empty(); }
  void Leeren() {
    m_index.clear();
    m_index.shrink_to_fit();
    m_daten.clear();
    m_daten.squeeze();
  }
  struct TTreffer {
    QString artnr;
    size_t eintrag; // for LeereZeilen
  };
  // The articles that name the key, in the order they were added.
  std::vector<TTreffer> Artikel(const QString& schluessel) {
    if (!m_sortiert) {
      std::stable_sort(m_index.begin(), m_index.end(),
                       [](const Eintrag& a, const Eintrag& b) { return a.hash < b.hash; });
      m_sortiert = true;
    }
    std::vector<TTreffer> treffer;
    const QByteArray k = schluessel.toUtf8();
    const size_t h = qHash(k);
    auto it = std::lower_bound(m_index.begin(), m_index.end(), h,
                               [](const Eintrag& e, size_t wert) { return e.hash < wert; });
    for (; it != m_index.end() && it->hash == h; ++it) {
      const char* d = m_daten.constData() + it->pos;
      if (k == QByteArrayView(d))
        treffer.push_back({QString::fromUtf8(d + k.size() + 1), size_t(it - m_index.begin())});
    }
    return treffer;
  }
  // The empty lines that the article's TEXT has left out at its end.
  quint32& LeereZeilen(size_t eintrag) { return m_index[eintrag].leereZeilen; }

private:
  struct Eintrag {
    size_t hash;
    quint64 pos;
    quint32 leereZeilen;
  };
  std::vector<Eintrag> m_index;
  QByteArray m_daten;
  bool m_sortiert = true;
};

namespace {

// q rounded to a whole number, halves away from zero.
__int128 Gerundet(__int128 zaehler, __int128 nenner) {
  __int128 q = zaehler / nenner;
  const __int128 r = zaehler % nenner;
  if (2 * (r < 0 ? -r : r) >= nenner)
    q += zaehler < 0 ? -1 : 1;
  return q;
}

// A price times a chain of factors, each a fraction, applied one after another and rounded once
// at the end. Exact in 128 bits for the factors a price block can hold (at most three, each
// numerator below 10^9, prices below 10^12 cents).
class TPreisFaktoren {
public:
  void Mal(qint64 zaehler, qint64 nenner) {
    m_zaehler *= zaehler;
    m_nenner *= nenner;
  }
  // A discount in percent (Currency: 1/10000 percent).
  void Rabatt(Currency prozent) {
    if (!prozent.IsZero())
      Mal(100 * Currency::Scale - prozent.Raw(), 100 * Currency::Scale);
  }
  // cent times the chain, rounded to whole cents.
  __int128 Cent(qint64 cent) const { return Gerundet(__int128(cent) * m_zaehler, m_nenner); }
  // The discount in percent that the chain amounts to, in hundredths of a percent, rounded.
  __int128 HundertstelProzent() const { return Gerundet((m_nenner - m_zaehler) * 10000, m_nenner); }

private:
  __int128 m_zaehler = 1;
  __int128 m_nenner = 1;
};

// The factors of a price block for one kind of price (list or net): the whole chain for the price,
// and the part of it that is a discount in percent for DNRAB (the groups' discounts and kind 1;
// multipliers and surcharges are none).
struct TRabattKette {
  TPreisFaktoren preis, prozente;
};

// A chain's discount in percent as DNRAB holds it; within the column for the chains of a block
// that passed its check.
Currency Prozent(const TPreisFaktoren& kette) {
  return Currency::FromRaw(qint64(kette.HundertstelProzent()) * (Currency::Scale / 100));
}

// The discount of a group in percent: the first row of the discount file for it, 0 when none.
Currency GruppenRabatt(const QHash<QString, Currency>& rabatte, const QString& gruppe) {
  return gruppe.isEmpty() ? Currency() : rabatte.value(gruppe);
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

// A run writes the supplier's articles into the global temporary table RE_DATANORM_IMPORT of the
// structure model first and changes RE_ARTIKEL only at its end, by one MERGE of the rows that
// differ. The engine keeps a temporary table's pages in a file of the attachment's own that goes
// with the process; the database file is written by the short apply alone. Embedded Firebird 3
// leaves pointer-page errors when the process is killed while it writes data pages of a table
// that grows, and a run that wrote into RE_ARTIKEL for its whole length was exposed for its whole
// length (docs/transactions.md). ON COMMIT DELETE ROWS: the rows of a run vanish with its
// transaction, whether it commits, rolls back or dies. NEU marks the rows the run inserts (their
// ID is drawn from the generator RE_ARTIKEL while they are staged).

// The columns a run writes; the others of RE_ARTIKEL (entry and price-update marks) stay.
const char* const ImportSpalten[] = {"KURZ", "TEXT", "EKP", "PKZ", "KENNUNG", "EINHEIT", "STATUS", "DNWGR", "DNRAB", "DNPREIS"};

// The run's result into RE_ARTIKEL: the staged rows that differ from their article, and the new
// ones. A re-import of an unchanged file writes nothing, and a long text is written anew only
// when it changed (a blob written is a record more on the table's pages).
QString UebernahmeSQL() {
  QStringList verschieden, setzen, spalten{QStringLiteral("ID"), QStringLiteral("ARTNR")},
      werte{QStringLiteral("G.ID"), QStringLiteral("G.ARTNR")};
  for (const char* c : ImportSpalten) {
    const QString s = QString::fromLatin1(c);
    spalten << s;
    werte << QStringLiteral("G.") + s;
    if (s == QLatin1String("TEXT"))
      continue;
    verschieden << QStringLiteral("A.%1 IS DISTINCT FROM G.%1").arg(s);
    setzen << QStringLiteral("%1 = G.%1").arg(s);
  }
  return QStringLiteral("MERGE INTO RE_ARTIKEL A USING RE_DATANORM_IMPORT G ON A.ID = G.ID AND G.NEU = 0 "
                        "WHEN MATCHED AND A.TEXT IS DISTINCT FROM G.TEXT THEN UPDATE SET TEXT = G.TEXT, %2 "
                        "WHEN MATCHED AND (%1) THEN UPDATE SET %2 "
                        "WHEN NOT MATCHED THEN INSERT (%3) VALUES (%4)")
      .arg(verschieden.join(QStringLiteral(" OR ")), setzen.join(QStringLiteral(", ")),
           spalten.join(QStringLiteral(", ")), werte.join(QStringLiteral(", ")));
}

} // namespace

// The writes of a run go to the engine in batches of Plaetze articles: one EXECUTE BLOCK, prepared
// once, with a group of parameters for every place, handles them in the order they came. For
// each place it runs an UPDATE by ARTNR of the staging table and, when that found no row, an
// INSERT with a new ID of the generator RE_ARTIKEL. A batch pays the fixed cost of a call into the
// engine once for Plaetze articles, and an article that exists costs no second statement. The parameters are
// looked up once: a lookup by name for every row cost a tenth of the run.
//
// A place's kind says what it writes: an "A;N" record with or without DNPREIS, the texts alone
// ("A;A", "T;N"), or a price ("P;A") with its group or keeping the article's. A price that takes
// the discount of the article's group gets it before the batch goes (RabattDerGruppeEinsetzen).
// The long text comes as a string of up to KurzerText characters, which the engine stores as the
// blob, and only when longer as a blob of its own (a blob written by the client costs three more
// calls).
class TArtikelSchreiber {
public:
  // rabatte: the discount groups of the run (DNWGR -> DNRAB).
  TArtikelSchreiber(base::FbConnection* db, base::FbTransaction* tr, const QHash<QString, Currency>& rabatte)
      : m_block(db, tr), m_anhaengen(db, tr), m_ersetzen(db, tr), m_gruppen(db, tr), m_rabatte(rabatte) {
    QString kopf, rumpf;
    for (int i = 0; i < Plaetze; ++i) {
      const QString n = QString::number(i);
      kopf += QStringLiteral("%1K%2 SMALLINT = ?, A%2 TYPE OF RE_ARTIKELNR = ?, KU%2 TYPE OF RE_KURZ = ?, "
                             "TK%2 VARCHAR(%3) = ?, TL%2 TYPE OF RE_TEXT = ?, EKP%2 TYPE OF RE_CURRENCY = ?, "
                             "PKZ%2 TYPE OF RE_ID = ?, WGR%2 TYPE OF RE_DNWGR = ?, RAB%2 TYPE OF RE_DNRAB = ?, "
                             "EH%2 TYPE OF RE_EINHEIT = ?, DNP%2 TYPE OF RE_CURRENCY = ?")
                  .arg(i == 0 ? QString() : QStringLiteral(", "), n)
                  .arg(KurzerText);
      // A list price (mark 1) and a net price (mark 2) of one article in one run: EKP keeps the net
      // price and DNPREIS the list price, whichever comes first. A row written in this run is
      // active (STATUS 0) and its PKZ says which price it has; rows of the run that only texts
      // have written wait with STATUS -1, so their old PKZ is not taken for one of this run. An
      // article record without a price keeps DNPREIS. DNRAB goes with EKP: it is the discount that
      // gave the purchase price.
      const QString preise = QStringLiteral(
          "EKP = IIF(:PKZ%1 = 1 AND STATUS = 0 AND PKZ = 2, EKP, :EKP%1), "
          "DNRAB = IIF(:PKZ%1 = 1 AND STATUS = 0 AND PKZ = 2, DNRAB, :RAB%1), "
          "DNPREIS = IIF(:K%1 = %2 OR (:PKZ%1 = 2 AND STATUS = 0 AND PKZ = 1 AND DNPREIS IS NOT NULL), DNPREIS, "
          ":DNP%1), "
          "PKZ = IIF(:PKZ%1 = 1 AND STATUS = 0 AND PKZ = 2, 2, :PKZ%1)")
                                 .arg(n)
                                 .arg(int(Art::VollOhnePreis));
      rumpf += QStringLiteral(
                   "IF (:K%1 = %2 OR :K%1 = %6) THEN BEGIN "
                   "UPDATE RE_DATANORM_IMPORT SET %7, DNWGR = IIF(:K%1 = %6, DNWGR, :WGR%1), "
                   "STATUS = 0, KENNUNG = 1 WHERE ARTNR = :A%1; "
                   "IF (ROW_COUNT = 0) THEN "
                   "INSERT INTO RE_DATANORM_IMPORT (NEU, ID, ARTNR, EKP, DNPREIS, DNWGR, DNRAB, PKZ, KENNUNG, STATUS) "
                   "VALUES (1, NEXT VALUE FOR RE_ARTIKEL, :A%1, :EKP%1, :DNP%1, :WGR%1, :RAB%1, :PKZ%1, 1, 0); "
                   "END ELSE IF (:K%1 = %3) THEN BEGIN "
                   "T = COALESCE(:TL%1, :TK%1); "
                   "UPDATE RE_DATANORM_IMPORT SET KURZ = :KU%1, TEXT = :T, STATUS = IIF(STATUS = 0, 0, -1) WHERE ARTNR = :A%1; "
                   "IF (ROW_COUNT = 0) THEN "
                   "INSERT INTO RE_DATANORM_IMPORT (NEU, ID, ARTNR, KURZ, TEXT, KENNUNG, STATUS) "
                   "VALUES (1, NEXT VALUE FOR RE_ARTIKEL, :A%1, :KU%1, :T, 1, -1); "
                   "END ELSE IF (:K%1 = %4 OR :K%1 = %5) THEN BEGIN "
                   "T = COALESCE(:TL%1, :TK%1); "
                   "UPDATE RE_DATANORM_IMPORT SET KURZ = :KU%1, TEXT = :T, %7, STATUS = 0, "
                   "DNWGR = :WGR%1, KENNUNG = 1, EINHEIT = :EH%1 WHERE ARTNR = :A%1; "
                   "IF (ROW_COUNT = 0) THEN "
                   "INSERT INTO RE_DATANORM_IMPORT (NEU, ID, ARTNR, KURZ, TEXT, EKP, PKZ, KENNUNG, EINHEIT, DNWGR, DNRAB, "
                   "STATUS, DNPREIS) VALUES (1, NEXT VALUE FOR RE_ARTIKEL, :A%1, :KU%1, :T, :EKP%1, :PKZ%1, 1, "
                   ":EH%1, :WGR%1, :RAB%1, 0, :DNP%1); "
                   "END ")
                   .arg(n)
                   .arg(int(Art::Preis))
                   .arg(int(Art::Texte))
                   .arg(int(Art::VollMitPreis))
                   .arg(int(Art::VollOhnePreis))
                   .arg(int(Art::PreisGruppeBehalten))
                   .arg(preise);
    }
    m_block.SetSQL(QStringLiteral("EXECUTE BLOCK (") + kopf + QStringLiteral(") AS DECLARE T TYPE OF RE_TEXT; BEGIN ") +
                   rumpf + QStringLiteral("END"));
    const int n = m_block.ParamCount();
    m_p.reserve(size_t(n));
    for (int i = 1; i <= n; ++i)
      m_p.push_back(m_block.ParamByName(QString::number(i)));
    m_anhaengen.SetSQL(QStringLiteral(
        "UPDATE RE_DATANORM_IMPORT SET TEXT = IIF(TEXT IS NULL, :T, "
        "TEXT || RPAD('', :N, ASCII_CHAR(13) || ASCII_CHAR(10)) || :T) WHERE ARTNR = :A"));
    m_ersetzen.SetSQL(QStringLiteral("UPDATE RE_DATANORM_IMPORT SET KURZ = :KU, TEXT = :T, STATUS = 0 WHERE ARTNR = :A"));
    QStringList nummern;
    for (int i = 0; i < Plaetze; ++i)
      nummern << QStringLiteral(":A%1").arg(i);
    m_gruppen.SetSQL(QStringLiteral("SELECT ARTNR, DNWGR FROM RE_DATANORM_IMPORT WHERE ARTNR IN (") +
                     nummern.join(QStringLiteral(", ")) + QLatin1Char(')'));
    for (int i = 0; i < Plaetze; ++i)
      m_gruppenNr.push_back(m_gruppen.ParamByName(QStringLiteral("A%1").arg(i)));
  }

  void Artikel(const TArtikelSatz& s) {
    const QString text = TextAusZeilen(s.text);
    const bool lang = text.size() > KurzerText;
    FbParam* p = Platz(!s.voll ? Art::Texte : s.mitPreis ? Art::VollMitPreis : Art::VollOhnePreis, s.artnr);
    const bool leer = OhneText(s.text);
    SetText(p[KU], s.text.isEmpty() ? QString() : s.text.first());
    SetText(p[TK], lang || leer ? QString() : text);
    SetText(p[TL], lang && !leer ? text : QString());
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
      m_plaetze[size_t(m_belegt)].gruppe = s.wgr;
    } else {
      m_vorlaeufig = true;
    }
    Weiter();
  }

  void Preis(const TPreisSatz& s) {
    FbParam* p = Platz(s.gruppeBehalten ? Art::PreisGruppeBehalten : Art::Preis, s.artnr);
    p[TL].SetNull();
    SetCur(p[EKP], s.ekp);
    SetCur(p[DNP], s.dnpreis);
    SetText(p[WGR], s.wgr);
    p[RAB].SetCurrency(s.rab);
    p[PKZ].SetInteger(s.pkz);
    TPlatz& platz = m_plaetze[size_t(m_belegt)];
    if (!s.gruppeBehalten)
      platz.gruppe = s.wgr;
    if (s.rabattDerGruppe) {
      platz.rabattDerGruppe = true;
      platz.pkz = s.pkz;
      platz.cent = s.cent;
      platz.fundstelle = s.fundstelle;
      m_rabattDerGruppe = true;
    }
    Weiter();
  }

  // Appends a long text to the article's TEXT: after a line break and the empty lines the TEXT
  // has left out at its end, when it has one.
  void TextAnhaengen(const QString& artnr, const QString& text, int leereZeilen) {
    Schreiben();
    m_anhaengen.ParamByName(QStringLiteral("A")).SetString(artnr);
    m_anhaengen.ParamByName(QStringLiteral("T")).SetString(text);
    m_anhaengen.ParamByName(QStringLiteral("N")).SetInteger(2 * (leereZeilen + 1));
    m_anhaengen.ExecQuery();
  }

  // KURZ and TEXT of an article that exists; false when there is none.
  bool TexteErsetzen(const QString& artnr, const QString& kurz, const QString& text) {
    Schreiben();
    m_ersetzen.ParamByName(QStringLiteral("A")).SetString(artnr);
    SetText(m_ersetzen.ParamByName(QStringLiteral("KU")), kurz);
    SetText(m_ersetzen.ParamByName(QStringLiteral("T")), text);
    m_ersetzen.ExecQuery();
    return m_ersetzen.RowsAffected() > 0;
  }

  // Writes what waits in the places; before the commit.
  void Schreiben() {
    if (m_belegt == 0)
      return;
    if (m_rabattDerGruppe)
      RabattDerGruppeEinsetzen();
    for (int i = m_belegt; i < Plaetze; ++i) {
      FbParam* p = &m_p[size_t(i * Felder)];
      p[K].SetInteger(int(Art::Leer));
      p[TL].SetNull();
    }
    m_block.ExecQuery();
    m_belegt = 0;
  }

  // Whether rows were written by texts alone and wait with STATUS -1.
  bool Vorlaeufig() const { return m_vorlaeufig; }

private:
  enum class Art { Leer = 0, VollMitPreis = 1, VollOhnePreis = 2, Texte = 3, Preis = 4, PreisGruppeBehalten = 5 };
  // The parameters of a place, in the order of the block's "?".
  enum Feld { K, A, KU, TK, TL, EKP, PKZ, WGR, RAB, EH, DNP, Felder };
  static constexpr int Plaetze = 16;
  // Characters of a long text that go as a string; 16 places of it stay well within the engine's
  // limit of 64 KB for the parameters of a statement.
  static constexpr int KurzerText = 500;

  // What a place of the batch means for the discount group of its article.
  struct TPlatz {
    QString artnr;
    std::optional<QString> gruppe; // the group the place writes; none: the article keeps its group
    bool rabattDerGruppe = false;  // the price takes the discount of the article's group
    qint64 pkz = 0, cent = 0;
    std::optional<TFundstelle> fundstelle;
  };

  FbParam* Platz(Art art, const QString& artnr) {
    FbParam* p = &m_p[size_t(m_belegt * Felder)];
    p[K].SetInteger(int(art));
    p[A].SetString(artnr);
    m_plaetze[size_t(m_belegt)] = TPlatz{artnr, std::nullopt, false, 0, 0, std::nullopt};
    return p;
  }

  // The prices of the batch that take the discount of their article's group: the group the last
  // place before them gives the article, else the one the staging table holds before the batch
  // (the places of texts and of prices that keep the group do not change it).
  void RabattDerGruppeEinsetzen() {
    QHash<QString, QString> imBlock;
    std::array<std::optional<QString>, Plaetze> gruppen;
    QStringList nachschlagen;
    for (int i = 0; i < m_belegt; ++i) {
      const TPlatz& platz = m_plaetze[size_t(i)];
      if (platz.rabattDerGruppe) {
        const auto it = imBlock.constFind(platz.artnr);
        if (it != imBlock.cend())
          gruppen[size_t(i)] = *it;
        else if (!nachschlagen.contains(platz.artnr))
          nachschlagen << platz.artnr;
      }
      if (platz.gruppe)
        imBlock.insert(platz.artnr, *platz.gruppe);
    }
    QHash<QString, QString> gespeichert;
    if (!nachschlagen.isEmpty()) {
      for (int i = 0; i < Plaetze; ++i)
        SetText(m_gruppenNr[size_t(i)], i < nachschlagen.size() ? nachschlagen[i] : QString());
      m_gruppen.ExecQuery();
      for (; !m_gruppen.Eof(); m_gruppen.Next())
        gespeichert.insert(m_gruppen.Field(0).AsString(),
                           m_gruppen.Field(1).IsNull() ? QString() : m_gruppen.Field(1).AsString());
      m_gruppen.Close();
    }
    for (int i = 0; i < m_belegt; ++i) {
      TPlatz& platz = m_plaetze[size_t(i)];
      if (!platz.rabattDerGruppe)
        continue;
      const QString gruppe = gruppen[size_t(i)] ? *gruppen[size_t(i)] : gespeichert.value(platz.artnr);
      const Currency rabatt = GruppenRabatt(m_rabatte, gruppe);
      FbParam* p = &m_p[size_t(i * Felder)];
      SetText(p[WGR], gruppe);
      p[RAB].SetCurrency(rabatt);
      if (platz.pkz == 1) {
        TPreisFaktoren liste;
        liste.Rabatt(rabatt);
        const __int128 ekp = liste.Cent(platz.cent);
        if (ekp > MaxCent || ekp < -MaxCent) {
          const TFundstelle f = platz.fundstelle.value_or(TFundstelle());
          throw EDatanormFehler(f.datei, f.zeilenNr,
                                QStringLiteral("Der Einkaufspreis nach dem Rabatt der Rabattgruppe \"") + gruppe +
                                    QStringLiteral("\" des Artikels ist zu groß"),
                                f.zeile);
        }
        p[EKP].SetCurrency(Currency::FromCents(qint64(ekp)));
      }
      platz.rabattDerGruppe = false;
    }
    m_rabattDerGruppe = false;
  }
  void Weiter() {
    if (++m_belegt == Plaetze)
      Schreiben();
  }

  FbQuery m_block;
  FbQuery m_anhaengen;
  FbQuery m_ersetzen;
  FbQuery m_gruppen; // the groups of up to Plaetze articles of the staging table
  std::vector<FbParam> m_p;
  std::vector<FbParam> m_gruppenNr;
  std::array<TPlatz, Plaetze> m_plaetze;
  const QHash<QString, Currency>& m_rabatte;
  int m_belegt = 0;
  bool m_vorlaeufig = false;
  bool m_rabattDerGruppe = false; // a place waits for the discount of its article's group
};

TdmImportDatanorm::TdmImportDatanorm(base::FbConnection* db, QObject* parent)
    : QObject(parent), mrab(new base::TkqvMemTable(this)), m_db(db), m_tr(db),
      m_verweise(std::make_unique<TTextVerweise>()) {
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
  m_letzteDatanormDatei = base::GetIniFile().ReadString(IniSektion, IniLetzteDatei, QString());
}

void TdmImportDatanorm::PARSpeichern() {
  base::GetIniFile().WriteString(IniSektion, IniLetzteDatei, m_letzteDatanormDatei);
}

Currency TdmImportDatanorm::Rabatt(const QString& aGruppe) const { return GruppenRabatt(m_rabatte, aGruppe); }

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
    const QString gruppe = f[2].trimmed().toString();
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

namespace {

bool IstRabattOderWarengruppen(const QString& aDatei) {
  const QString endung = QFileInfo(aDatei).suffix();
  return endung.compare(QLatin1String("RAB"), Qt::CaseInsensitive) == 0 ||
         endung.compare(QLatin1String("WRG"), Qt::CaseInsensitive) == 0;
}

// The first line of an article file: a Datanorm header of version 4, else EDatanormFehler.
void KopfPruefen(const QString& aDatei, const QString& aZeile) {
  const TDatanormKopf kopf = DatanormKopf(aZeile);
  if (!kopf.istKopf)
    throw EDatanormFehler(aDatei, 1,
                          QStringLiteral("Die Datei ist keine Datanorm-Datei, ihre erste Zeile ist kein Kopfsatz (V)"),
                          aZeile.left(200));
  if (!kopf.version4)
    throw EDatanormFehler(aDatei, 1,
                          QStringLiteral("Die Datei ist eine Datanorm-Datei der Version ") + kopf.version +
                              QStringLiteral("; gelesen werden nur Datanorm-Dateien der Version 4"),
                          aZeile.left(200));
}

// The record at hand: the checks of its fields, whose errors name the file, the line and the
// record.
class TSatz {
public:
  TSatz(const QString& datei, const TDatanormLeser& leser, const QString& zeile,
        const QHash<QString, Currency>& rabatte)
      : m_datei(datei), m_leser(leser), m_zeile(zeile), m_rabatte(rabatte) {}

  EDatanormFehler Fehler(const QString& grund) const {
    return EDatanormFehler(m_datei, m_leser.ZeilenNr(), grund, m_zeile);
  }
  TFundstelle Fundstelle() const { return {m_datei, m_leser.ZeilenNr(), m_zeile}; }
  Currency Rabatt(const QString& gruppe) const { return GruppenRabatt(m_rabatte, gruppe); }

  // A discount group field, trimmed.
  QString Gruppe(QStringView feld) const {
    const QStringView g = feld.trimmed();
    if (g.size() > MaxWgr)
      throw Fehler(QStringLiteral("Die Rabattgruppe \"") + g.toString() + QStringLiteral("\" ist länger als ") +
                   QString::number(MaxWgr) + QStringLiteral(" Zeichen"));
    return g.toString();
  }
  Currency Cent(qint64 wert) const {
    if (std::llabs(wert) > MaxCent)
      throw Fehler(QStringLiteral("Der Preis ") + QString::number(wert) + QStringLiteral(" ist zu groß"));
    return Currency::FromCents(wert);
  }
  // A price field: whole cents, else the line is refused.
  qint64 Betrag(QStringView feld) const {
    qint64 c = 0;
    if (!DatanormGanzzahl(feld, c))
      throw Fehler(QStringLiteral("Der Preis \"") + feld.toString() +
                   QStringLiteral("\" ist keine ganze Zahl (Datanorm-Preise stehen in Cent)"));
    return c;
  }

  // The price of an article: nothing unless the price mark is a whole number. A list price (mark
  // 1) gives the purchase price: the price times the list chain (the discount groups' discounts
  // and the article's own discounts and surcharges); a net price (mark 2) is the purchase price
  // times the net chain (the article's own factors only). DNRAB is the discount in percent of the
  // chain that gave the purchase price; without a purchase price (other marks), the list chain's.
  struct TPreis {
    bool gueltig = false;
    std::optional<Currency> ekp, dnpreis;
    qint64 pkz = 0;
    Currency rab;
  };
  TPreis Preis(QStringView kennzeichen, qint64 c, const TRabattKette& liste, const TRabattKette& netto) const {
    TPreis p;
    qint64 pkz = 0;
    if (!DatanormGanzzahl(kennzeichen, pkz))
      return p;
    if (pkz < std::numeric_limits<int>::min() || pkz > std::numeric_limits<int>::max())
      throw Fehler(QStringLiteral("Das Preiskennzeichen ") + QString::number(pkz) + QStringLiteral(" ist zu groß"));
    const Currency listenpreis = Cent(c);
    const TRabattKette& kette = pkz == 2 ? netto : liste;
    p.gueltig = true;
    p.pkz = pkz;
    p.rab = Prozent(kette.prozente);
    if (pkz == 1 || pkz == 2) {
      p.dnpreis = listenpreis;
      const __int128 ekp = kette.preis.Cent(c);
      if (ekp > MaxCent || ekp < -MaxCent)
        throw Fehler(QStringLiteral("Der Einkaufspreis nach den Rabatten ist zu groß"));
      p.ekp = Currency::FromCents(qint64(ekp));
    }
    return p;
  }

private:
  const QString& m_datei;
  const TDatanormLeser& m_leser;
  const QString& m_zeile;
  const QHash<QString, Currency>& m_rabatte;
};

// The price block of a "P;A" record that starts at field b; nothing when it names no article or
// no price, or its price mark is no whole number. artnr is left to the caller.
//
// A block is nine fields: article number, price mark, price, then three pairs of a discount kind
// and its value. Kind 0 (or none): the value is a discount group, whose discount applies to a list
// price; kind 1: a discount in hundredths of a percent; kind 2: a multiplier in thousandths; kind
// 3: a surcharge in percent. The pairs apply one after another to the price, rounded once to cents
// at the end. A block without a group of its own keeps the article's group; one without any
// discount is priced by that group's discount as the article record is.
std::optional<TPreisSatz> PreisBlock(const TSatz& satz, const TDatanormFelder& f, int b) {
  if (f[b].isEmpty() || f[b + 2].trimmed().isEmpty())
    return std::nullopt;
  const qint64 c = satz.Betrag(f[b + 2]);
  TPreisSatz s;
  TRabattKette liste, netto;
  bool gruppeGenannt = false, eigene = false;
  for (int k = b + 3; k < b + 9; k += 2) {
    const QStringView rabattArt = f[k].trimmed(), wert = f[k + 1];
    qint64 artNr = 0;
    if (!rabattArt.isEmpty() && (!DatanormGanzzahl(rabattArt, artNr) || artNr < 0 || artNr > 3))
      throw satz.Fehler(QStringLiteral("Die Rabattart \"") + f.Text(k) + QStringLiteral("\" im ") + FeldName(k) +
                        QStringLiteral(" ist unbekannt (bekannt sind 0 bis 3)"));
    if (artNr == 0) {
      const QString g = satz.Gruppe(wert);
      if (g.isEmpty())
        continue;
      if (!gruppeGenannt)
        s.wgr = g;
      gruppeGenannt = true;
      liste.preis.Rabatt(satz.Rabatt(g));
      liste.prozente.Rabatt(satz.Rabatt(g));
      continue;
    }
    qint64 v = 0;
    if (!DatanormGanzzahl(wert, v))
      throw satz.Fehler(QStringLiteral("Der Wert \"") + f.Text(k + 1) + QStringLiteral("\" der Rabattart ") +
                        QString::number(artNr) + QStringLiteral(" im ") + FeldName(k + 1) +
                        QStringLiteral(" ist keine ganze Zahl"));
    eigene = true;
    if (artNr == 1) {
      if (v < 0 || v > 10000)
        throw satz.Fehler(QStringLiteral("Der Rabatt \"") + f.Text(k + 1) + QStringLiteral("\" im ") + FeldName(k + 1) +
                          QStringLiteral(" ist kein Satz von 0 bis 10000 Hundertstel Prozent"));
      for (TPreisFaktoren* kette : {&liste.preis, &liste.prozente, &netto.preis, &netto.prozente})
        kette->Mal(10000 - v, 10000);
    } else {
      if (v < 0 || v > MaxFaktorWert)
        throw satz.Fehler(QStringLiteral("Der Wert \"") + f.Text(k + 1) + QStringLiteral("\" der Rabattart ") +
                          QString::number(artNr) + QStringLiteral(" im ") + FeldName(k + 1) +
                          QStringLiteral(" liegt nicht zwischen 0 und ") + QString::number(MaxFaktorWert));
      const qint64 zaehler = artNr == 2 ? v : 100 + v, nenner = artNr == 2 ? 1000 : 100;
      liste.preis.Mal(zaehler, nenner);
      netto.preis.Mal(zaehler, nenner);
    }
  }
  // The discounts in percent of the list chain hold those of the net chain (kind 1 alone, 0 to
  // 100 percent).
  const __int128 hundertstel = liste.prozente.HundertstelProzent();
  if (hundertstel > MaxRabatt || hundertstel < -MaxRabatt)
    throw satz.Fehler(QStringLiteral("Die Rabatte ergeben zusammen keinen Satz von -9999,99 bis 9999,99 Prozent"));
  const TSatz::TPreis p = satz.Preis(f[b + 1], c, liste, netto);
  if (!p.gueltig)
    return std::nullopt;
  s.ekp = p.ekp;
  s.dnpreis = p.dnpreis;
  s.pkz = p.pkz;
  s.rab = p.rab;
  s.gruppeBehalten = !gruppeGenannt;
  // A net price takes no group discount: its purchase price and DNRAB (0) do not depend on the
  // group.
  s.rabattDerGruppe = !gruppeGenannt && !eigene && p.pkz != 2;
  if (s.rabattDerGruppe) {
    s.cent = c;
    if (p.pkz == 1)
      s.fundstelle = satz.Fundstelle();
  }
  return s;
}

} // namespace

int TdmImportDatanorm::DateiLesen(const QString& aDatei, TArtikelSchreiber& aSchreiber) {
  const QString name = QFileInfo(aDatei).fileName();
  if (!QFileInfo::exists(aDatei))
    throw base::Exception(QStringLiteral("Datei\r") + aDatei + QStringLiteral("\rnicht vorhanden.") + Zurueckgenommen);
  if (IstRabattOderWarengruppen(aDatei))
    return 0;

  TDatanormLeser leser(aDatei);
  TDateiFortschritt fortschritt(leser, name);

  bool letzte = false;
  QString zeile;
  if (!leser.Naechste(zeile, letzte)) // an empty file
    return 0;
  KopfPruefen(aDatei, zeile);

  TDatanormFelder f;
  const TSatz satz(aDatei, leser, zeile, m_rabatte);
  int anzahl = 0;
  std::optional<TArtikelSatz> offen; // the article row not yet written
  // The article record read last, while the records after it may still be its long text: its
  // number and text key (as TextSchluessel compares them) and whether a text has come.
  struct TAktuell {
    bool gueltig = false;
    QString nr, schluessel, artnr;
    int leereZeilen = 0; // of its own text, left out at the end of TEXT
    bool text = false;
  } akt;

  auto schreibeOffen = [&] {
    if (!offen)
      return;
    aSchreiber.Artikel(*offen);
    offen.reset();
  };
  // An article that names a text key and got no text right behind it waits for the second pass.
  auto aktuellAbschliessen = [&] {
    if (akt.gueltig && !akt.text && !akt.schluessel.isEmpty())
      m_verweise->Hinzufuegen(akt.schluessel, akt.artnr, akt.leereZeilen);
    akt = TAktuell();
  };
  auto artikelnummer = [&](QStringView nr) { return Artikelnummer(nr, aDatei, leser.ZeilenNr(), zeile); };
  auto pruefeKurz = [&](const QStringList& text) {
    if (!text.isEmpty() && text.first().size() > MaxKurz)
      throw satz.Fehler(QStringLiteral("Der Kurztext ist länger als ") + QString::number(MaxKurz) +
                        QStringLiteral(" Zeichen"));
  };
  auto mindestens = [&](int felder) {
    if (f.Anzahl() < felder)
      throw satz.Fehler(QStringLiteral("Dem Satz fehlen Felder (") + QString::number(f.Anzahl()) +
                        QStringLiteral(" statt mindestens ") + QString::number(felder) + QLatin1Char(')'));
  };

  while (leser.Naechste(zeile, letzte)) {
    fortschritt.Weiter();
    if (IstLeer(zeile))
      continue;
    ++anzahl;
    f.Zerlegen(zeile);
    const QStringView art = f[0], kennung = f[1];
    if (art == QLatin1String("T") && kennung == QLatin1String("N")) {
      mindestens(10);
      ++m_artikelSaetze;
      m_tSaetze = true;
      const QString k = TextSchluessel(f[2]);
      if (akt.gueltig && offen && !k.isEmpty() && (k == akt.schluessel || k == akt.nr)) {
        offen->text << f.Text(6) << f.Text(9);
        akt.text = true;
      } else {
        // A text that does not follow its article is placed in the second pass, once every
        // article and text key of the run is known.
        aktuellAbschliessen();
        m_texteOffen = true;
      }
    } else if (art == QLatin1String("A") && (kennung == QLatin1String("N") || kennung == QLatin1String("A"))) {
      const bool neu = kennung == QLatin1String("N");
      mindestens(neu ? 11 : 6);
      ++m_artikelSaetze;
      schreibeOffen();
      aktuellAbschliessen();
      const QString nr = f.Text(2);
      if (nr.isEmpty())
        continue;
      TArtikelSatz s;
      s.artnr = artikelnummer(nr);
      s.text << TextZeile(f[4]) << TextZeile(f[5]);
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
        s.wgr = satz.Gruppe(f[10]);
        s.rab = Rabatt(s.wgr);
        const qint64 c = satz.Betrag(f[9]);
        s.ekp = satz.Cent(c);
        TRabattKette liste;
        liste.preis.Rabatt(s.rab);
        liste.prozente.Rabatt(s.rab);
        const TSatz::TPreis p = satz.Preis(f[6], c, liste, TRabattKette());
        if (p.gueltig) {
          s.mitPreis = true;
          s.ekp = p.ekp;
          s.dnpreis = p.dnpreis;
          s.pkz = p.pkz;
          s.rab = p.rab;
        }
      }
      akt.gueltig = true;
      akt.nr = TextSchluessel(nr);
      akt.schluessel = neu ? TextSchluessel(f[12]) : QString();
      akt.artnr = s.artnr;
      akt.leereZeilen = OhneText(s.text) ? 0 : LeereZeilenAmEnde(s.text);
      offen = std::move(s);
    } else if (art == QLatin1String("P") && kennung == QLatin1String("A")) {
      mindestens(7);
      ++m_artikelSaetze;
      schreibeOffen();
      aktuellAbschliessen();
      for (const int b : {2, 11, 20}) {
        std::optional<TPreisSatz> s = PreisBlock(satz, f, b);
        if (!s)
          continue;
        s->artnr = artikelnummer(f[b]);
        aSchreiber.Preis(*s);
      }
    }
  }
  schreibeOffen();
  aktuellAbschliessen();
  return anzahl;
}

QString TdmImportDatanorm::Artikelnummer(QStringView aNr, const QString& aDatei, int aZeilenNr,
                                         const QString& aZeile) const {
  const QString artnr = m_vorsilbe + aNr.toString();
  if (artnr.size() > MaxArtNr)
    throw EDatanormFehler(aDatei, aZeilenNr,
                          QStringLiteral("Die Artikelnummer \"") + artnr + QStringLiteral("\" ist länger als ") +
                              QString::number(MaxArtNr) + QStringLiteral(" Zeichen"),
                          aZeile);
  return artnr;
}

void TdmImportDatanorm::TexteZuordnen(const QString& aDatei, TArtikelSchreiber& aSchreiber) {
  if (IstRabattOderWarengruppen(aDatei))
    return;
  TDatanormLeser leser(aDatei);
  TDateiFortschritt fortschritt(leser, QFileInfo(aDatei).fileName());
  bool letzte = false;
  if (!leser.Ueberspringen(letzte))
    return;
  QString zeile;
  TDatanormFelder f;
  // The article record read last, as in the first pass.
  struct TAktuell {
    bool gueltig = false;
    QString nr, schluessel;
  } akt;
  // The text lines of one key in a row, with the line they start on.
  struct TBlock {
    bool aktiv = false;
    bool angrenzend = false; // right behind its article: placed in the first pass
    QString schluessel, nr;
    QStringList zeilen;
    int zeilenNr = 0;
    QString ersteZeile;
  } block;

  auto blockSchreiben = [&] {
    if (!block.aktiv)
      return;
    const QString text = TextAusZeilen(block.zeilen);
    const auto artikel =
        m_verweise->Leer() ? std::vector<TTextVerweise::TTreffer>() : m_verweise->Artikel(block.schluessel);
    if (!artikel.empty()) {
      // A blank text adds its lines to the empty ones before the next text of the article.
      const int leer = LeereZeilenAmEnde(block.zeilen);
      for (const TTextVerweise::TTreffer& t : artikel) {
        quint32& leereZeilen = m_verweise->LeereZeilen(t.eintrag);
        if (text.isEmpty()) {
          leereZeilen += quint32(leer);
          continue;
        }
        aSchreiber.TextAnhaengen(t.artnr, text, int(leereZeilen));
        leereZeilen = quint32(leer);
      }
    } else if (!block.angrenzend) {
      // No article names it as its text: a text of the article with that number, if there is one.
      bool geschrieben = false;
      if (!block.nr.isEmpty()) {
        const QString kurz = TextZeile(block.zeilen.first());
        if (kurz.size() > MaxKurz)
          throw EDatanormFehler(aDatei, block.zeilenNr,
                                QStringLiteral("Der Kurztext ist länger als ") + QString::number(MaxKurz) +
                                    QStringLiteral(" Zeichen"),
                                block.ersteZeile);
        geschrieben = aSchreiber.TexteErsetzen(Artikelnummer(block.nr, aDatei, block.zeilenNr, block.ersteZeile),
                                               kurz, OhneText(block.zeilen) ? QString() : text);
      }
      if (!geschrieben)
        ++m_ohneArtikel;
    }
    block = TBlock();
  };

  while (leser.Naechste(zeile, letzte)) {
    fortschritt.Weiter();
    if (IstLeer(zeile))
      continue;
    f.Zerlegen(zeile);
    const QStringView art = f[0], kennung = f[1];
    if (art == QLatin1String("T") && kennung == QLatin1String("N")) {
      const QString k = TextSchluessel(f[2]);
      const bool angrenzend = akt.gueltig && !k.isEmpty() && (k == akt.schluessel || k == akt.nr);
      if (!angrenzend)
        akt = TAktuell();
      if (block.aktiv && (k != block.schluessel || angrenzend != block.angrenzend))
        blockSchreiben();
      if (!block.aktiv) {
        block.aktiv = true;
        block.angrenzend = angrenzend;
        block.schluessel = k;
        block.nr = f.Text(2);
        block.zeilenNr = leser.ZeilenNr();
        block.ersteZeile = zeile;
      }
      block.zeilen << f.Text(6) << f.Text(9);
    } else if (art == QLatin1String("A") && (kennung == QLatin1String("N") || kennung == QLatin1String("A"))) {
      blockSchreiben();
      akt = TAktuell();
      if (!f[2].isEmpty()) {
        akt.gueltig = true;
        akt.nr = TextSchluessel(f[2]);
        akt.schluessel = kennung == QLatin1String("N") ? TextSchluessel(f[12]) : QString();
      }
    } else if (art == QLatin1String("P") && kennung == QLatin1String("A")) {
      blockSchreiben();
      akt = TAktuell();
    }
  }
  blockSchreiben();
}

int TdmImportDatanorm::Importieren(const QString& aVorsilbe, const QString& aDatei) {
  m_vorsilbe = aVorsilbe;
  m_artikelSaetze = 0;
  m_ohneArtikel = 0;
  m_texteOffen = false;
  m_tSaetze = false;
  m_verweise->Leeren();
  const auto aufraeumen = qScopeGuard([this] { m_verweise->Leeren(); });
  const QStringList dateien = ArtikelDateien(aDatei);
  QString rabDatei;
  {
    const QDir ordner = QFileInfo(aDatei).absoluteDir();
    const QStringList rab = ordner.entryList({QStringLiteral("DATANORM.RAB")}, QDir::Files, QDir::Name);
    if (!rab.isEmpty())
      rabDatei = ordner.filePath(rab.first());
  }

  const auto datenbankFehler = [](const base::EFbError& e) {
    return base::Exception(QStringLiteral("Der Datanorm-Import ist an einem Fehler der Datenbank gescheitert:\r") +
                           e.message() + Zurueckgenommen);
  };
  // The apply of a large run needs the large page cache to leave the database valid when the
  // process is killed (docs/transactions.md); the start opens the database with the engine's
  // smaller cache, which sets up faster. So the connection attaches anew for the first run,
  // before the run's transaction starts (it does not when a transaction of it is open).
  try {
    m_db->EnsurePageBuffers(base::FbEmbeddedPageBuffers);
  } catch (const base::EFbError& e) {
    throw datenbankFehler(e);
  }

  base::ProgressRun lauf(10, QStringLiteral("Datanorm"));
  // A run writes every article of the supplier, often millions of rows, in one transaction. The
  // transaction keeps no undo log of its own: a rollback still undoes all of it, but the server
  // does not hold the old version of every row in memory. It sees the articles as they were at
  // its start: an article another workstation changes meanwhile makes the apply fail with an
  // update conflict instead of being overwritten with the copy staged before.
  m_tr.SetNoAutoUndo(true);
  m_tr.SetIsolation(base::TransactionIsolation::Snapshot);
  const auto isolation = qScopeGuard([this] { m_tr.SetIsolation(base::TransactionIsolation::ReadCommitted); });
  base::FbTransactionScope scope(m_tr);
  try {
    lauf.Step(QStringLiteral("Rabatte lesen DATANORM.RAB"));
    RabatteLesen(rabDatei);

    // The supplier's articles into the staging table, those in use set inactive there; the run
    // makes active what its files name.
    lauf.Step(QStringLiteral("Artikel für ") + aVorsilbe + QStringLiteral(" inaktiv setzen"));
    {
      FbQuery q(m_db, &m_tr);
      base::QuExec(q,
                   QStringLiteral("INSERT INTO RE_DATANORM_IMPORT (NEU, ID, ARTNR, KURZ, TEXT, EKP, PKZ, KENNUNG, EINHEIT, "
                                  "STATUS, DNWGR, DNRAB, DNPREIS) SELECT 0, ID, ARTNR, KURZ, TEXT, EKP, PKZ, KENNUNG, "
                                  "EINHEIT, IIF(STATUS = 0, 1, STATUS), DNWGR, DNRAB, DNPREIS FROM RE_ARTIKEL "
                                  "WHERE ARTNR STARTING WITH ") +
                       base::FbSearchParam(QStringLiteral("VORSILBE"), aVorsilbe),
                   {{"VORSILBE", aVorsilbe}});
    }

    TArtikelSchreiber schreiber(m_db, &m_tr, m_rabatte);
    int anzahl = 0;
    for (const QString& datei : dateien) {
      lauf.Step(QFileInfo(datei).fileName());
      if (lauf.Cancelled())
        base::Abort();
      anzahl += DateiLesen(datei, schreiber);
    }
    schreiber.Schreiben();
    // Files without a single article record would leave every article of the supplier inactive.
    if (m_artikelSaetze == 0)
      throw base::Exception(KeineArtikelsaetze(aVorsilbe, aDatei, dateien) + Zurueckgenommen);

    if (m_texteOffen || (m_tSaetze && !m_verweise->Leer())) {
      lauf.Step(QStringLiteral("Langtexte zuordnen"));
      for (const QString& datei : dateien) {
        if (lauf.Cancelled())
          base::Abort();
        TexteZuordnen(datei, schreiber);
      }
      schreiber.Schreiben();
    }
    if (schreiber.Vorlaeufig()) {
      FbQuery q(m_db, &m_tr);
      q.SetSQL(QStringLiteral("UPDATE RE_DATANORM_IMPORT SET STATUS = 0 WHERE STATUS = -1"));
      q.ExecQuery();
    }
    if (lauf.Cancelled())
      base::Abort();
    {
      FbQuery q(m_db, &m_tr);
      q.SetSQL(UebernahmeSQL());
      q.ExecQuery();
    }
    scope.Commit();
    return anzahl;
  } catch (const EDatanormFehler& e) {
    throw EDatanormFehler(e.Datei, e.ZeilenNr, e.Grund, e.Zeile, Zurueckgenommen);
  } catch (const base::EFbError& e) {
    throw datenbankFehler(e);
  }
}

QString TdmImportDatanorm::KeineArtikelsaetze(const QString& aVorsilbe, const QString& aDatei,
                                              const QStringList& aDateien) {
  QString text = QStringLiteral("Die Datanorm-Dateien enthalten keinen Artikelsatz (A, P oder T); der Import hätte "
                                "alle Artikel mit der Vorsilbe \"") +
                 aVorsilbe + QStringLiteral("\" inaktiv gesetzt.");
  if (aDateien.isEmpty())
    text += QStringLiteral("\rIm Ordner\r") + QFileInfo(aDatei).absolutePath() +
            QStringLiteral("\rgibt es keine Datei \"datanorm*\" oder \"datpreis*\".");
  else
    text += QStringLiteral("\rGelesen wurden:\r") + aDateien.join(QLatin1Char('\r'));
  if (!aDateien.contains(QFileInfo(aDatei).absoluteFilePath()))
    text += QStringLiteral("\rDie gewählte Datei\r") + aDatei +
            (IstRabattOderWarengruppen(aDatei)
                 ? QStringLiteral("\rist eine Rabatt- oder Warengruppendatei ohne Artikel.")
                 : QStringLiteral("\rwird nicht gelesen: ihr Name beginnt nicht mit \"datanorm\" oder \"datpreis\"."));
  return text;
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
  // The dialog gets the folder and the bare file name: it starts in the folder with the name
  // proposed.
  if (!base::isLeer(ordner) && QFileInfo(ordner).isDir()) {
    anfrage.folder = QDir(ordner).absolutePath();
    anfrage.fileName = QStringLiteral("DATANORM.001");
  } else if (!m_letzteDatanormDatei.isEmpty()) {
    anfrage.folder = QFileInfo(m_letzteDatanormDatei).absolutePath();
    anfrage.fileName = QFileInfo(m_letzteDatanormDatei).fileName();
  }
  QString datei;
  if (!base::Ui().OpenFileDialog(anfrage, datei))
    return 0;
  m_letzteDatanormDatei = datei;
  PARSpeichern();

  const base::TDateTime start = base::Jetzt();
  const int anzahl = Importieren(aVorsilbe, datei);
  dmFast().qlxRefresh();
  const qint64 sekunden = std::llround(std::max(0.0, base::Jetzt() - start) * 86400.0);
  base::InfoMeldung(QStringLiteral("Datanorm für \"") + aVorsilbe + QStringLiteral("\" \r") + QString::number(anzahl) +
                    QStringLiteral(" Datanorm-Sätze gelesen.\r") +
                    (m_ohneArtikel > 0 ? QStringLiteral("Langtexte ohne passenden Artikel übergangen: ") +
                                             QString::number(m_ohneArtikel) + QStringLiteral(".\r")
                                       : QString()) +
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

} // namespace quendrel::app_data
