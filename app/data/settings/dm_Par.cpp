/*
 * Reads and writes the program's settings as text rows of RE_PAR and keeps the often needed ones
 * in memory. The free functions work on a caller's query and hold the SQL; the typed readers all
 * go through ParAlsString and convert its text. TdmPar wraps them with its own transaction and
 * query, and its typed setters end in setString, which commits. TdmFast reads its values once in
 * qlxRefresh and answers from members afterwards, so a setting written later shows there only
 * after another refresh. Its address lookups query the database at each call.
 */
#include "app/data/settings/dm_Par.h"

#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/ParNamen.h"
#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/db/FbDataSet.h"
#include "base/db/ql7_fib.h"
#include "base/text/ql7_str.h"

#include <memory>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

// The server refuses a text longer than its column with a bare conversion error; say which
// setting it was instead. A character outside the BMP takes two places (ZeichenLinks).
void pruefeSpalte(const QString& aName, const QString& text, int laenge, const QString& was) {
  const qsizetype zeichen = text.size();
  if (zeichen <= laenge)
    return;
  throw Exception(QStringLiteral("%1 der Einstellung \"%2\" ist zu lang: %3 Zeichen, erlaubt sind höchstens %4 "
                                 "Zeichen.\rDie Einstellung wurde nicht gespeichert.")
                      .arg(was, ZeichenLinks(aName, cParNameLaenge))
                      .arg(zeichen)
                      .arg(laenge));
}

// Keeps a stored number outside the enumeration from being cast: 7 or -1 gives arn_X_JJJJ_0001,
// the same mode as a missing setting.
TARNummernModus alsNummernModus(int wert) {
  if (wert < arn_X_0001 || wert > arn_X_JJJJ_MM_0001)
    return arn_X_JJJJ_0001;
  return TARNummernModus(wert);
}

// The test lets qlxTrennen be called at any time, also when no transaction is active.
void zurueckrollen(FbTransaction& tr) {
  if (tr.InTransaction())
    tr.Rollback();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings rows on a caller's query

QString ParAlsString(FbQuery& qu, const QString& aName, const QString& aDefault) {
  // Opened before the query and ended on return, after Close, so the result set never outlives its
  // transaction.
  FbReadScope lesen(QuTransaktion(qu));
  QuExec(qu, QStringLiteral("SELECT * FROM RE_PAR P WHERE UPPER(P.NAME)=UPPER(:NAME)"), {{"NAME", aName}});
  QString wert = aDefault;
  // A row whose NAME is NULL cannot match the comparison, so in effect the default stays only when
  // no row was found.
  if (!qu.Eof() && !qu.FieldByName(QStringLiteral("NAME")).IsNull()) {
    const FbField w = qu.FieldByName(QStringLiteral("WERT"));
    // A NULL value must not fall back to the default here: a caller of the text reader can thus
    // tell a setting that was emptied from one never written.
    wert = w.IsNull() ? QStringLiteral("") : w.AsString();
  }
  qu.Close();
  return wert;
}

// The empty default passed down makes a missing row and a NULL value look alike: neither text
// converts, so both end at aDefault.
int ParAlsInt(FbQuery& qu, const QString& aName, int aDefault) {
  return DezimalzahlDef(ParAlsString(qu, aName, QString()), aDefault);
}

bool ParAlsBoolean(FbQuery& qu, const QString& aName, bool aDefault) {
  return JaNeinDef(ParAlsString(qu, aName, QString()), aDefault);
}

TDateTime ParAlsDateTime(FbQuery& qu, const QString& aName, TDateTime aDefault) {
  const QString text = ParAlsString(qu, aName, QString());
  TDateTime wert = 0;
  // The conversion fills a local variable, so a failed attempt cannot leak a half-set value; the
  // caller gets aDefault unchanged.
  if (isLeer(text) || !TryStrToDateTime(text, wert))
    return aDefault;
  return wert;
}

// ---------------------------------------------------------------------------------------------
// TdmPar

TdmPar::TdmPar(FbConnection* db, QObject* parent) : QObject(parent), m_tr(db), m_qu(db, &m_tr) {
  // A harmless valid statement to start with; each read or write puts its own SQL in its place.
  // m_qu takes the address of m_tr, so m_tr has to stay declared before it.
  m_qu.SetSQL(QStringLiteral("select * from RDB$DATABASE"));
}

TdmPar::~TdmPar() = default;

// The readers of the operations module run each read in a read scope on the query's transaction.
QString TdmPar::getString(const QString& aName, const QString& aDefault) {
  return ParAlsString(m_qu, aName, aDefault);
}

int TdmPar::getInt(const QString& aName, int aDefault) {
  return ParAlsInt(m_qu, aName, aDefault);
}

bool TdmPar::getBoolean(const QString& aName, bool aDefault) {
  return ParAlsBoolean(m_qu, aName, aDefault);
}

TDateTime TdmPar::getDateTime(const QString& aName, TDateTime aDefault) {
  return ParAlsDateTime(m_qu, aName, aDefault);
}

// Both lengths are checked before the scope opens, so a refused value touches neither the
// transaction nor the ID generator.
int ParSchreiben(FbQuery& qu, const QString& aName, const QString& aWert) {
  pruefeSpalte(aName, aName, cParNameLaenge, QStringLiteral("Der Name"));
  pruefeSpalte(aName, aWert, cParWertLaenge, QStringLiteral("Der Wert"));

  FbTransactionScope scope(QuTransaktion(qu));
  int id = int(QuGetInteger(qu, QStringLiteral("SELECT ID FROM RE_PAR P WHERE UPPER(P.NAME)=UPPER(:NAME)"),
                            {{"NAME", aName}}));
  // An ID of 0 stands for "no such row". The update leaves NAME alone, so the spelling of the
  // first writer stays.
  if (id != 0) {
    QuSetSQL(qu, QStringLiteral("UPDATE RE_PAR SET   WERT = :WERT WHERE ID =:ID"));
    SetParamInt(qu, QStringLiteral("ID"), id);
  } else {
    QuSetSQL(qu, QStringLiteral("INSERT INTO RE_PAR ( ID,  NAME,  WERT) VALUES  (:ID, :NAME, :WERT)"));
    id = Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 0);
    SetParamInt(qu, QStringLiteral("ID"), id);
    qu.ParamByName(QStringLiteral("NAME")).SetString(aName);
  }
  // Blanks only: NULL; otherwise the value untrimmed and uncut.
  SetParamString(qu, QStringLiteral("WERT"), aWert);
  QuExecParams(qu);
  // Reached only after the statement succeeded; an exception skips it. Leave does not commit,
  // which is why setString calls Commit on its own scope.
  scope.Leave();
  return id;
}

QList<QPair<QString, QString>> ParZeilenLesen(FbQuery& qu) {
  QList<QPair<QString, QString>> zeilen;
  FbReadScope lesen(QuTransaktion(qu));
  QuExec(qu, QStringLiteral("SELECT NAME, WERT FROM RE_PAR ORDER BY NAME"));
  for (; !qu.Eof(); qu.Next())
    zeilen.append({qu.Field(0).AsString(), qu.Field(1).IsNull() ? QString() : qu.Field(1).AsString()});
  qu.Close();
  return zeilen;
}

// Closes the data set first, because its SQL and parameters are replaced. With ART fixed by the
// parameter, the order is in effect by VON.
void ParHisEinrichten(FbDataSet& dt, int aArt) {
  dt.Close();
  dt.SelectSQL = QStringLiteral("SELECT * FROM RE_PARHIS WHERE ART=:ART ORDER BY ART,VON");
  dt.DeleteSQL = QStringLiteral("DELETE FROM RE_PARHIS WHERE ID=:OLD_ID");
  dt.ClearParams();
  dt.SetParam(QStringLiteral("ART"), aArt);
}

// The outer scope holds the transaction while ParSchreiben works in its own scope on it. If that
// throws, Commit is not reached.
int TdmPar::setString(const QString& aName, const QString& aWert) {
  FbTransactionScope scope(m_tr);
  const int id = ParSchreiben(m_qu, aName, aWert);
  scope.Commit();
  return id;
}

int TdmPar::setInt(const QString& aName, int aWert) {
  return setString(aName, QString::number(aWert));
}

// A date of 0 is written as an empty text, so getDateTime later returns the default of its caller,
// not 0.
int TdmPar::setDateTime(const QString& aName, TDateTime aWert) {
  // A fixed form, so the value reads back the same whatever the locale of the writing process.
  return setString(aName, aWert <= 0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn:ss"), aWert));
}

void TdmPar::setDatenSicherungGewuenscht() {
  setDateTime(cParDatensicherungGewuenschtAm, SystemdatumUhrzeit());
}

bool TdmPar::isDatensicherungNotwendig() {
  if (!dmRecht().getRecht(1200))
    return false;
  if (!getBoolean(cParDatensicherungBeimBeenden, false))
    return false;
  // Strictly earlier: with both dates missing, 0 < 0 is false and no backup is due. A wish without
  // any backup so far gives 0 < wish, which is true.
  return getDateTime(cParDatensicherungAm, 0) < getDateTime(cParDatensicherungGewuenschtAm, 0);
}

void TdmPar::qlxTrennen() {
  zurueckrollen(m_tr);
}

// ---------------------------------------------------------------------------------------------
// TdmFast

TdmFast::TdmFast(FbConnection* db, QObject* parent) : QObject(parent), m_tr(db), m_qu(db, &m_tr) {
  m_qu.SetSQL(QStringLiteral("select * from RDB$DATABASE"));
  // Fills the cache at once, so the getters hold database values as soon as the module exists.
  qlxRefresh();
}

TdmFast::~TdmFast() = default;

void TdmFast::qlxRefresh() {
  QString pfad = GetStartParameter(QStringLiteral("/Reportpfad="));
  // Without the command-line value the folder comes through dmPar(), which may create that module
  // here. The other settings are read on this module's own query.
  if (pfad.isEmpty())
    pfad = dmPar().getString(cParDruckvImportPfad, Datenbank().EigeneDateienDir() + QStringLiteral("Druckvorlagen/"));
  m_importPfadDruckvorlagen = pfad;

    // Spans the ten reads below, whose own read scopes nest in this one.
    FbReadScope lesen(m_tr);
  // Two fallbacks in turn: a text that is no number gives the default in ParAlsInt, a number out
  // of range gives it in alsNummernModus.
  m_aNummernModus = alsNummernModus(ParAlsInt(m_qu, cParANummernModus, arn_X_JJJJ_0001));
  m_rNummernModus = alsNummernModus(ParAlsInt(m_qu, cParRNummernModus, arn_X_JJJJ_0001));
  m_leereARNummernErlaubt = ParAlsBoolean(m_qu, cParLeereARNummernErlaubt, false);
  m_druckvAngebot = ParAlsString(m_qu, cParDruckvAngebot, QStringLiteral("_Angebot.vor"));
  m_druckvRechnung = ParAlsString(m_qu, cParDruckvRechnung, QStringLiteral("_Rechnung.vor"));
  m_standardEinheit = ParAlsString(m_qu, cParStandardEinheit, QStringLiteral("Stück"));
  m_standardAnzahlDecimal = ParAlsInt(m_qu, cParStandardAnzahlDecimal, 2);
  m_mitSkontoArbeiten = ParAlsBoolean(m_qu, cParMitSkontoArbeiten, false);
  m_ekpAenderbar = ParAlsBoolean(m_qu, cParEKPAenderbar, false);
  m_ekPreiseInArtikel = ParAlsBoolean(m_qu, cParEKPreisEinArtikel, false);
}

void TdmFast::qlxTrennen() {
  zurueckrollen(m_tr);
}

// Answers from the cache, so a changed template name needs qlxRefresh first.
QString TdmFast::RechnungStandardDruckvorlage(int aArt) const {
  switch (aArt) {
  case 1:
    return m_druckvAngebot;
  case 2:
    return m_druckvRechnung;
  default:
    return QString();
  }
}

QString TdmFast::RechnungArtBez(int aArt) {
  switch (aArt) {
  case 1:
    return QStringLiteral("Angebot");
  case 2:
    return QStringLiteral("Rechnung");
  default:
    return QString();
  }
}

QString TdmFast::RechnungArtBezDerDieDas(int aArt) {
  switch (aArt) {
  case 1:
    return QStringLiteral("das Angebot");
  case 2:
    return QStringLiteral("die Rechnung");
  default:
    return QString();
  }
}

QString TdmFast::GetAdrNrKundeKurz(int aID) {
  FbReadScope lesen(m_tr);
  QuExec(m_qu, QStringLiteral("SELECT A.ADRNR,A.KURZ FROM RE_ADRESSEN A WHERE A.ID=:ID"), {{"ID", aID}});
  QString text;
  if (!m_qu.Eof())
    text = Verbinden(m_qu.Field(0).AsString(), m_qu.Field(1).AsString(), QStringLiteral(" "));
  m_qu.Close();
  return text;
}

void TdmFast::KundenToKeyComboBox(IKeyComboBox* aCB) {
  if (!aCB)
    return;
  aCB->Clear();
  // Added before the query, so the list offers this entry even when there are no customers.
  aCB->AddKey(QStringLiteral("0"), QStringLiteral("[nicht zugeordnet]"));
  FbReadScope lesen(m_tr);
  QuExec(m_qu, QStringLiteral("SELECT  A.ID,A.ADRNR,A.KURZ  FROM RE_ADRESSEN A  WHERE A.ART=") + QString::number(3) +
                   QStringLiteral(" ORDER BY A.ADRNR"));
  while (!m_qu.Eof()) {
    aCB->AddKey(QString::number(m_qu.Field(0).AsInteger()),
                Verbinden(m_qu.Field(1).AsString(), m_qu.Field(2).AsString(), QStringLiteral(" ")));
    m_qu.Next();
  }
  m_qu.Close();
}

void TdmFast::LieferantenVorsibenToKeyComboBoxA(IKeyComboBox* aCB) {
  if (!aCB)
    return;
  aCB->Clear();
  aCB->AddKey(QString(), QStringLiteral("alle Lieferanten"));
  {
    // The inner block ends the read before the selection is set below.
    FbReadScope lesen(m_tr);
    QuExec(m_qu,
           QStringLiteral("SELECT  A.DATANORMVORSILBE  FROM RE_ADRESSEN A  WHERE A.ART=:ART"
                          " AND NOT A.DATANORMVORSILBE IS NULL ORDER BY A.DATANORMVORSILBE"),
           {{"ART", 2}});
    while (!m_qu.Eof()) {
      const QString vorsilbe = m_qu.Field(0).AsString();
      aCB->AddKey(vorsilbe, vorsilbe);
      m_qu.Next();
    }
    m_qu.Close();
  }
  // Filling is no choice of the user: "alle Lieferanten" is shown without firing the change
  // handler, which would reload the list that is being filled.
  aCB->FirstKeyOhneOnChange();
}

// ---------------------------------------------------------------------------------------------

TdmPar& dmPar() {
  return Modul<TdmPar>([] { return std::make_unique<TdmPar>(&Datenbank().db()); });
}

TdmFast& dmFast() {
  // Creating this module runs qlxRefresh, so the main connection must already be usable at the
  // first call.
  return Modul<TdmFast>([] { return std::make_unique<TdmFast>(&Datenbank().db()); });
}

void ResetdmPar() {
  ModulFreigeben<TdmPar>();
}

// References obtained from dmFast() earlier are invalid afterwards. The next call builds a new
// module and thereby reads all cached settings again.
void ResetdmFast() {
  ModulFreigeben<TdmFast>();
}

} // namespace quendrel::app_data
