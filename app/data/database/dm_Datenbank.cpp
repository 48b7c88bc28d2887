#include "app/data/database/dm_Datenbank.h"

#include "app/data/database/ModulRegister.h"
#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/WindowMessages.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/db/FbDatabaseLock.h"
#include "base/db/ql7_fib.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/ql7_sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <limits>
#include <memory>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

QString withSlash(const QString& dir) {
  return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// The folder, its missing parts created readable by the user only (no message): the documents
// folder and the PDF archive hold the customers' offers and invoices.
QString privatEnsured(const QString& dir) {
  base::PrivatenOrdnerAnlegen(dir);
  return dir;
}

} // namespace

TDatenbank::TDatenbank(TStrukturPruefung aStrukturPruefung)
    : m_tr(&m_db), m_qu(&m_db, &m_tr), m_trNummer(&m_db), m_strukturPruefung(std::move(aStrukturPruefung)) {
  m_qu.SetSQL(QStringLiteral("select * from RDB$DATABASE"));
  QString dir;
  if (!GetMyDocumentsDir(dir))
    dir = withSlash(QDir::homePath()) + QStringLiteral("Quendrel/");
  SetEigeneDateienDir(dir);
}

TDatenbank::~TDatenbank() {
  try {
    CloseDB();
  } catch (...) {
    // The process or test is ending; a failing detach has nobody left to tell.
  }
}

void TDatenbank::OpenDB(const QString& aIBConfFile) {
  if (m_db.Connected())
    return;
  if (!QFileInfo::exists(aIBConfFile))
    throw Exception(QStringLiteral("Die Datei \r") + aIBConfFile +
                    QStringLiteral("\rfehlt. Eine Verbindung zur Datenbank ist deshalb nicht möglich."));
  m_db.ConfigFile().ConfigFile = aIBConfFile;
  m_db.ConfigFile().Options = cfoUseUser | cfoUsePassword;
  m_db.Open(true);
}

QString TDatenbank::ProgrammDatei() const {
  if (!m_programmDatei.isEmpty())
    return m_programmDatei;
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void TDatenbank::CloseDB() {
  m_qu.Unprepare();
  m_db.Close();
}

void TDatenbank::SetDatenbanksperre(std::unique_ptr<FbDatabaseLock> sperre) {
  m_datenbanksperre = std::move(sperre);
}

void TDatenbank::SetEigeneDateienDir(const QString& dir) {
  m_eigeneDateienDir = privatEnsured(withSlash(dir));
}

namespace {

// The generator name as an identifier that may stand in SQL text; anything else is refused.
QString generatorName(const QString& aGeneratorname) {
  return SQLName(aGeneratorname.trimmed());
}

// Steps the generator by aSchritt in the running transaction of q; the value after the step.
std::int64_t generatorSchritt(FbQuery& q, const QString& name, int aSchritt) {
  QuExec(q, QStringLiteral("SELECT GEN_ID(") + name + QStringLiteral(",") + QString::number(aSchritt) +
                QStringLiteral(") FROM RDB$DATABASE"));
  const std::int64_t drawn = q.Field(0).AsInt64();
  q.Close();
  return drawn;
}

// IDs are 32-bit columns: a value beyond them would be stored wrapped or refused later.
int alsID(const QString& name, std::int64_t drawn) {
  if (drawn > std::numeric_limits<int>::max() || drawn < std::numeric_limits<int>::min())
    throw Exception(QStringLiteral("Der Generator %1 hat den größten zulässigen Wert überschritten (%2).")
                        .arg(name)
                        .arg(drawn));
  return int(drawn);
}

} // namespace

int TDatenbank::NeueNummern(FbTransaction& aTr, const QString& aGeneratorname, int aAnzahl) {
  const QString name = generatorName(aGeneratorname);
  if (aAnzahl < 1)
    throw Exception(QStringLiteral("Ungültige Anzahl neuer Nummern (%1)").arg(aAnzahl));
  FbQuery q(aTr.Connection(), &aTr);
  const std::int64_t letzte = generatorSchritt(q, name, aAnzahl);
  alsID(name, letzte);
  return alsID(name, letzte - aAnzahl + 1);
}

int TDatenbank::NeueNummer(const QString& aGeneratorname, int aMindestwert) {
  const QString name = generatorName(aGeneratorname);
  FbQuery q(&m_db, &m_trNummer);
  FbTransactionScope scope(m_trNummer);
  const std::int64_t drawn = generatorSchritt(q, name, 1);
  scope.Commit();
  const int value = alsID(name, drawn);
  // In its own committed transaction: a later rollback of tr must not undo the new minimum.
  if (value < aMindestwert)
    m_db.ExecuteImmediate(QStringLiteral("SET GENERATOR ") + name + QStringLiteral(" TO ") +
                          QString::number(aMindestwert));
  return value;
}

QString TDatenbank::GetPfad_GesendetePDFDateien() {
  return privatEnsured(m_eigeneDateienDir + QStringLiteral("gesendete_PDF_Dateien/") +
                       QString::number(Jahr(Systemdatum())) + QLatin1Char('/'));
}

QString TDatenbank::GetPfad_PDFArchiv(int aRech_Art, TDateTime aRechDatum) {
  Q_UNUSED(aRechDatum);
  if (aRech_Art == 1)
    return privatEnsured(m_eigeneDateienDir + QStringLiteral("PDF_Angebote/") + QString::number(Jahr(Systemdatum())) +
                         QLatin1Char('/'));
  return GetPfad_GesendetePDFDateien();
}

QString TDatenbank::GetDBName() {
  return m_db.ConfigFile().DBName;
}

QString TDatenbank::GetIBConfName() {
  return m_db.ConfigFile().FilePath();
}

QString TDatenbank::GetLibraryName() {
  return m_db.LibraryName;
}

QString TDatenbank::VerbundenMit() {
  return m_db.Connected() ? m_db.Params().database : m_db.DBName;
}

// Each notice is a queued message to the main window; without one nothing is posted.
void TDatenbank::DatenSicherungGewuenscht(int aID) {
  qlxPostToMainForm(WM_QLX_DATENGEAENDERT, quintptr(aID), 0);
}

void TDatenbank::PostMessageMainformRefresh() {
  qlxPostToMainForm(WM_QLX_REFRESHALLE, 0, 0);
}

void TDatenbank::qlxJump(TJumpZiel aZiel, int aID) {
  qlxPostToMainForm(WM_QLX_JUMP, quintptr(aZiel), aID);
}

void TDatenbank::UpdateEKPArtikel(int aArtikel_ID, Currency aEKP) {
  FbTransactionScope scope(m_tr);
  QuExec(m_qu,
         QStringLiteral("UPDATE RE_ARTIKEL SET   EKP = :EKP,  UPDATEAM = :UPDATEAM,  UPDATEVON = :UPDATEVON WHERE ID =:ID"),
         {{"ID", aArtikel_ID}, {"EKP", aEKP}, QuParam::Datum("UPDATEAM", SystemdatumUhrzeit()),
          m_bearbeiterID == 0 ? QuParam::Null("UPDATEVON") : QuParam("UPDATEVON", m_bearbeiterID)});
  scope.Commit();
}

TDatenbank& Datenbank() {
  return Modul<TDatenbank>([] { return std::make_unique<TDatenbank>(); });
}

void ResetDatenbank() {
  ModulFreigeben<TDatenbank>();
}

bool DatenbankVorhanden() {
  return ModulVorhanden<TDatenbank>();
}

} // namespace quendrel::app_data
