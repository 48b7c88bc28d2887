/*
 * Gives the rest of the program one object for settings rows, basic addresses, log entries, new
 * numbers, dated parameters and the template import. Much of it passes straight on to free
 * functions; the address inserts and the dated parameters are done here, each in a scope on the
 * transaction of the query the caller hands in. Log entries and the import also receive the
 * computer and user name from verfasser().
 */
#include "app/data/common/dm_OT.h"

#include "app/data/common/DruckvorlagenImport.h"
#include "app/data/common/Logbuch.h"
#include "app/data/common/Nummern.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <memory>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

constexpr TDateTime cErsterParHisTag = 32874; // 01.01.1990

} // namespace

TdmOT::TdmOT(QObject* parent) : QObject(parent), Rechnername(GetRechnername), Benutzername(GetWindowsBenutzer) {}

TdmOT::~TdmOT() = default;

// Both names are asked for at each call; an unset function gives an empty name instead of being
// called.
TLogbuchVerfasser TdmOT::verfasser() const {
  return {Rechnername ? Rechnername() : QString(), Benutzername ? Benutzername() : QString()};
}

// ---------------------------------------------------------------------------------------------
// Settings rows

QString TdmOT::getPARAsString(FbQuery& qu, const QString& aName, const QString& aDefault) {
  return ParAlsString(qu, aName, aDefault);
}

int TdmOT::getPARAsInt(FbQuery& qu, const QString& aName, int aDefault) {
  return ParAlsInt(qu, aName, aDefault);
}

bool TdmOT::getPARAsBoolean(FbQuery& qu, const QString& aName, bool aDefault) {
  return ParAlsBoolean(qu, aName, aDefault);
}

TDateTime TdmOT::getPARAsDateTime(FbQuery& qu, const QString& aName, TDateTime aDefault) {
  return ParAlsDateTime(qu, aName, aDefault);
}

// ---------------------------------------------------------------------------------------------
// Addresses

int TdmOT::InsertAdresse(FbQuery& qu, int aAdrArt, const QString& aAdrNr, const QString& aKurz) {
  FbTransactionScope scope(QuTransaktion(qu));
  QuSetSQL(qu, QStringLiteral("INSERT INTO RE_ADRESSEN ( ID, ADRNR, KURZ,  ART,  ERFASSTAM,  ERFASSTVON) VALUES  "
                              "(:ID, :ADRNR, :KURZ, :ART, :ERFASSTAM, :ERFASSTVON)"));
  // The ID is drawn before the insert, so it can be returned without reading the new row back.
  const int id = Datenbank().NeueNummer(QStringLiteral("RE_ADRESSEN"));
  SetParamInt(qu, QStringLiteral("ID"), id);
  SetParamString(qu, QStringLiteral("ADRNR"), aAdrNr);
  SetParamString(qu, QStringLiteral("KURZ"), aKurz);
  SetParamInt(qu, QStringLiteral("ART"), aAdrArt);
  SetParamDatum(qu, QStringLiteral("ERFASSTAM"), SystemdatumUhrzeit());
  SetParamIntNull(qu, QStringLiteral("ERFASSTVON"), Datenbank().Bearbeiter_ID());
  QuExecParams(qu);
  scope.Leave();
  return id;
}

int TdmOT::ForceEineAdresseProArt(FbQuery& qu, int aAdrArt, const QString& aKurz) {
  FbTransactionScope scope(QuTransaktion(qu));
  // MAX(ID) over no rows is NULL, which arrives here as 0 and means that the address must be
  // created. With stored IDs 4 and 9 the result is 9 and nothing is inserted. A new row gets aKurz
  // as both its ADRNR and its KURZ.
  int id = int(QuGetInteger(qu, QStringLiteral("SELECT MAX(ID) FROM RE_ADRESSEN WHERE ART=:ART"), {{"ART", aAdrArt}}));
  if (id == 0)
    id = InsertAdresse(qu, aAdrArt, aKurz, aKurz);
  scope.Leave();
  return id;
}

// ART 0 and the highest ID are also what Tdmget::StammFBN looks for, so both settle on the same
// row.
int TdmOT::ForceEigeneAdresse(FbQuery& qu) {
  return ForceEineAdresseProArt(qu, 0, QStringLiteral("Eigene Adresse"));
}

int TdmOT::ForceStandardBearbeiter(FbQuery& qu) {
  return ForceEineAdresseProArt(qu, 1, QStringLiteral("Standardbearbeiter"));
}

// ---------------------------------------------------------------------------------------------
// Log book

int TdmOT::Logbuch(FbQuery& aQu, TDateTime aDatumZeit, TLogBuchModus aLogBuchmodus, const QString& aMeldung,
                   int aArt_ID, const QStringList* aSL) {
  return LogbuchSchreiben(aQu, aDatumZeit, aLogBuchmodus, aMeldung, aArt_ID, aSL, verfasser());
}

// ---------------------------------------------------------------------------------------------
// Numbers

QString TdmOT::NeueARNummer(FbQuery& qu, const QString& aVorsilbe, TARNummernModus aModus, QChar aTrenner) {
  // The app_data:: prefix matters: without it the name would find this member again and call
  // itself without end. The same holds for the functions below that share a name with their free
  // counterpart.
  return app_data::NeueARNummer(qu, aVorsilbe, aModus, aTrenner);
}

QString TdmOT::NeueAngebotsNummer(FbQuery& qu) {
  return app_data::NeueAngebotsNummer(qu);
}

QString TdmOT::NeueRechnungsNummer(FbQuery& qu) {
  return app_data::NeueRechnungsNummer(qu);
}

// With K-0041 as the highest stored number this proposes K-0042.
QString TdmOT::NeueKundenNummer(FbQuery& qu) {
  return app_data::NeueKundenNummer(qu);
}

// ---------------------------------------------------------------------------------------------
// Dated parameters

int TdmOT::setParHisInt(FbQuery& aQu, int aArt, int aWert, TDateTime aVon) {
  // A start of 0 means that none was given; the value is then stored as from 01.01.1990.
  if (aVon == 0)
    aVon = cErsterParHisTag;
  FbTransactionScope scope(QuTransaktion(aQu));
  QuSetSQL(aQu, QStringLiteral("SELECT ID FROM RE_SET_PARHIS_INT(:AART,:AWERT,:AVON)"));
  SetParamIntNull(aQu, QStringLiteral("AART"), aArt);
  SetParamInt(aQu, QStringLiteral("AWERT"), aWert);
  aQu.ParamByName(QStringLiteral("AVON")).SetDateTime(aVon);
  QuExecParams(aQu);
  // No row and a NULL ID both give 0. The field has to be read before Close() ends the result.
  const int id = (aQu.Eof() || aQu.Field(0).IsNull()) ? 0 : aQu.Field(0).AsInteger();
  aQu.Close();
  scope.Leave();
  return id;
}

// ---------------------------------------------------------------------------------------------
// Template import

QString TdmOT::ProgrammDruckvorlagenDir() const {
  // A directory set on the object wins over the one derived from the program's own location.
  if (!m_programmDruckvorlagenDir.isEmpty())
    return MitBackslash(m_programmDruckvorlagenDir);
  return ProgrammDruckvorlagenDirZu(GetProgrammVerzeichnis());
}

QString TdmOT::ProgrammDruckvorlagenDirZu(const QString& programmDir) {
  return app_data::ProgrammDruckvorlagenDirZu(programmDir);
}

bool TdmOT::HatProgrammDruckvorlagen() const {
  return IstDruckvorlagenGrundverzeichnis(ProgrammDruckvorlagenDir());
}

int TdmOT::ImportDruckvorlagen(FbDataSet& adt, FbQuery& aQu, bool mitMeldung, const QString& aNurPfad) {
  // m_importListe goes into the import and is shown afterwards; as a member it outlasts the call.
  // The count is returned whether or not the list is displayed.
  const int anzahl =
      DruckvorlagenImportieren(adt, aQu, mitMeldung, aNurPfad, ProgrammDruckvorlagenDir(), verfasser(), m_importListe);
  if (mitMeldung && Statusanzeige)
    Statusanzeige(QStringLiteral("Importierte Druckvorlagen"), m_importListe);
  return anzahl;
}

// ---------------------------------------------------------------------------------------------

TdmOT& dmOT() {
  return Modul<TdmOT>([] { return std::make_unique<TdmOT>(); });
}

void ResetdmOT() {
  ModulFreigeben<TdmOT>();
}

} // namespace quendrel::app_data
