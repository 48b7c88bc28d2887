#pragma once

// Operations shared by several screens and the start road: settings readers on a caller's query,
// the forced master records (own address, standard operator), inserting an address, the log
// book, the numbering of offers, invoices and customers, dated integer parameters, and the import
// of print templates into RE_DRUCKV. TdmOT is the front over the units that do the work: the
// settings readers of dm_Par.h, Logbuch.h, Nummern.h and DruckvorlagenImport.h; the addresses and
// the dated parameters are its own.
//
// TdmOT owns no connection: every operation works on the query (and, for the import, the data
// set) the caller passes in, and nothing here commits; the caller's transaction decides. Each
// write runs in a scope on the query's transaction: one that fails leaves nothing of itself
// behind (and makes the caller's scope roll back), one that succeeds leaves the commit to the
// caller; a transaction the operation had to start stays running for the caller to commit. Each
// read of a setting ends the transaction it had to start. New IDs come from the connection
// module's generators (Datenbank().NeueNummer), so the caller's query must be on the main
// connection. Database errors pass through unchanged. Progress goes to base::Progress().

#include "app/data/common/Logbuch.h"
#include "app/data/database/re_const.h"
#include "base/core/DateTime.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quendrel::base {
class FbDataSet;
class FbQuery;
} // namespace quendrel::base

namespace quendrel::app_data {

class TdmOT : public QObject {
  Q_OBJECT
public:
  explicit TdmOT(QObject* parent = nullptr);
  ~TdmOT() override;

  // ---- Settings rows of RE_PAR (names without regard to case). A missing row gives the
  // default; a NULL value gives the empty text here and the default in the typed readers, as
  // does a text that does not convert.
  QString getPARAsString(base::FbQuery& qu, const QString& aName, const QString& aDefault);
  // Decimal, optional sign, no blanks.
  int getPARAsInt(base::FbQuery& qu, const QString& aName, int aDefault);
  // J/JA/TRUE/WAHR and N/NEIN/FALSE/FALSCH after upper-casing.
  bool getPARAsBoolean(base::FbQuery& qu, const QString& aName, bool aDefault);
  // "dd.mm.yyyy hh:nn:ss" or a date alone.
  base::TDateTime getPARAsDateTime(base::FbQuery& qu, const QString& aName, base::TDateTime aDefault);

  // ---- Addresses
  // Inserts an address (ERFASSTAM now, ERFASSTVON the operator of the run when set); its ID.
  int InsertAdresse(base::FbQuery& qu, int aAdrArt, const QString& aAdrNr, const QString& aKurz);
  // The highest ID of that kind; when there is none, a new address with ADRNR and KURZ aKurz.
  int ForceEineAdresseProArt(base::FbQuery& qu, int aAdrArt, const QString& aKurz);
  int ForceEigeneAdresse(base::FbQuery& qu);
  int ForceStandardBearbeiter(base::FbQuery& qu);

  // ---- Log book. aArt_ID 0 always adds a row; any other value overwrites the rows of that
  // category with that ART_ID or none (one row per category and ART_ID). Returns the row's ID.
  int Logbuch(base::FbQuery& aQu, base::TDateTime aDatumZeit, TLogBuchModus aLogBuchmodus, const QString& aMeldung,
              int aArt_ID, const QStringList* aSL);

  // ---- Numbers, one above the highest stored number of the same prefix (year and month of the
  // program date) followed by four digits; numbers with other characters there are passed over.
  // The prefix is matched literally, wildcards and all. A counter above 9999 raises the internal
  // error of "dm_OT".
  QString NeueARNummer(base::FbQuery& qu, const QString& aVorsilbe, TARNummernModus aModus, QChar aTrenner);
  QString NeueAngebotsNummer(base::FbQuery& qu);
  QString NeueRechnungsNummer(base::FbQuery& qu);
  QString NeueKundenNummer(base::FbQuery& qu);

  // ---- Dated integer parameter of kind aArt valid from aVon (0: 01.01.1990); the row's ID.
  int setParHisInt(base::FbQuery& aQu, int aArt, int aWert, base::TDateTime aVon);

  // ---- Imports the print templates of the sub-folders "Briefpapier" and "Rechnungen" of the
  // program's template folder and of the import folder (each only when it holds "rd_manu.dat";
  // folders, masks and the marker matched without regard to case) into RE_DRUCKV. aNurPfad, when
  // given, limits the import to that sub-folder. Rows with READONLY set are kept. A file that
  // cannot be read (no permission, no regular file, a read error) is left out, and one warning
  // names every such file once the import is done. Returns the number of templates imported;
  // ImportListe() then holds their "folder;file;kind;" entries.
  int ImportDruckvorlagen(base::FbDataSet& adt, base::FbQuery& aQu, bool mitMeldung, const QString& aNurPfad);
  const QStringList& ImportListe() const { return m_importListe; }
  // Whether the program's template folder holds "rd_manu.dat", so that an import finds it.
  bool HatProgrammDruckvorlagen() const;

  // The program's template folder (ProgrammDruckvorlagenDirZu the program folder); settable for
  // tests.
  QString ProgrammDruckvorlagenDir() const;
  // The template folder of a program in `programmDir`: "Druckvorlagen/" beside the program (the
  // build tree); when that is missing, the installed one, "../share/quendrel/Druckvorlagen/"
  // from the program's folder (<prefix>/bin); when both are missing, the one beside the program.
  static QString ProgrammDruckvorlagenDirZu(const QString& programmDir);
  void SetProgrammDruckvorlagenDir(const QString& dir) { m_programmDruckvorlagenDir = dir; }
  // Shows the import list after an import with messages (caption "Importierte Druckvorlagen").
  std::function<void(const QString& aCaption, const QStringList& aListe)> Statusanzeige;
  // Computer and user named in the log book; by default those of this process.
  std::function<QString()> Rechnername;
  std::function<QString()> Benutzername;

private:
  TLogbuchVerfasser verfasser() const;

  QString m_programmDruckvorlagenDir;
  QStringList m_importListe;
};

// The module, created on first use; ResetdmOT frees it.
TdmOT& dmOT();
void ResetdmOT();

} // namespace quendrel::app_data
