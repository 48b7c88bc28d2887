#pragma once

// The connection data module: the main connection `db` with its default transaction `tr` and the
// general query `qu` that the whole application shares, the program's documents folder, the
// operator of this run, and the small services built on them (generator numbers, PDF folders,
// connection facts, notices to the main window, the purchase price write-back). The start road
// over it is in app/data/start/DatenbankStart.h, the display set-up of data-set fields in
// app/data/common/FeldAnzeige.h.
//
// One instance per process, kept by the module registry (ModulRegister.h): the start road puts
// it there with its collaborators, Datenbank() creates a plain one on first use otherwise, and
// ResetDatenbank() frees it (the connection is closed before the module goes). Transactions: `tr`
// is active only inside a scope (FbTransactionScope / FbReadScope); no operation here leaves it
// running (docs/transactions.md).

#include "app/data/database/re_const.h"
#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/structure/kqvIBDef.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quendrel::base {
class FbDatabaseLock;
}

namespace quendrel::app_data {

using base::EProgrammEnde;

// The structure check of the start road: brings the database of the config file aIBConfFile (a
// full path) up to the application's structure, running aKorrekturVorUpdate before it alters an
// existing database. The program passes the structure window; unset, the check runs without a
// window (TDatenbankStruktur).
using TStrukturPruefung = std::function<base::TibDBOpenResult(
    const QString& aIBConfFile, bool amitLogfile, const std::function<void()>& aKorrekturVorUpdate)>;

// The way out of a start refused because the database is damaged: the program's restore window,
// which keeps the damaged file before it replaces it. True when the database was restored.
using TWiederherstellung = std::function<bool()>;

class TDatenbank : public QObject {
  Q_OBJECT
public:
  explicit TDatenbank(TStrukturPruefung aStrukturPruefung = {});
  ~TDatenbank() override;

  // The main connection, its default transaction and the general query on both.
  base::TkqvFIBDatabase& db() { return m_db; }
  base::FbTransaction& tr() { return m_tr; }
  base::FbQuery& qu() { return m_qu; }

  // Points the main connection at a connection config file (full path, taken as it is; user name
  // and password come from the file) and opens it. Throws the connection's error on failure; a
  // missing file gives a German message naming it. Nothing happens when already connected.
  void OpenDB(const QString& aIBConfFile);
  // Rolls back what is open and detaches.
  void CloseDB();
  bool Connected() const { return m_db.Connected(); }

  // True from creation until the first start road (Verbunden in app/data/start/DatenbankStart.h).
  bool bAufbau() const { return m_bAufbau; }
  void SetAufbauVorbei() { m_bAufbau = false; }
  // The structure check given at creation; unset for a plain module.
  const TStrukturPruefung& StrukturPruefung() const { return m_strukturPruefung; }
  // The program file whose name and folder give the default config file; unset: the running
  // program.
  void SetProgrammDatei(const QString& datei) { m_programmDatei = datei; }
  QString ProgrammDatei() const;

  // The lock folder of an embedded main database, held from the start road until the module goes
  // (after the connection is closed): its lock file tells a later start that this run ended
  // cleanly. nullptr for a server database and before the start road.
  base::FbDatabaseLock* Datenbanksperre() const { return m_datenbanksperre.get(); }
  void SetDatenbanksperre(std::unique_ptr<base::FbDatabaseLock> sperre);
  // The restore the check of a damaged database offers (DatenbankPruefung.h); unset, none.
  const TWiederherstellung& Wiederherstellung() const { return m_wiederherstellung; }
  void SetWiederherstellung(TWiederherstellung w) { m_wiederherstellung = std::move(w); }
  // What the check of the database found, for the log book once the main connection is open
  // (Verbunden writes it and clears it).
  void SetPruefLogbuch(const QString& aText, const QStringList& aZeilen) {
    m_pruefLogbuch = aText;
    m_pruefZeilen = aZeilen;
  }
  const QString& PruefLogbuch() const { return m_pruefLogbuch; }
  const QStringList& PruefZeilen() const { return m_pruefZeilen; }

  // The program's documents folder ("Quendrel" in the user's documents folder), ending with "/".
  const QString& EigeneDateienDir() const { return m_eigeneDateienDir; }
  void SetEigeneDateienDir(const QString& dir);
  // The operator of this run (0 until the start road has set it).
  int Bearbeiter_ID() const { return m_bearbeiterID; }
  void SetBearbeiter_ID(int id) { m_bearbeiterID = id; }
  // Demo data are never offered.
  bool DemodatenEnabled() const { return false; }

  // ---- Numbers
  // The generator's next value (increment 1). When it is below aMindestwert the generator is set
  // to aMindestwert, so later calls continue above it; the drawn value is returned all the same.
  // Runs on its own statement and transaction, so a statement prepared on qu() stays intact and
  // no transaction is left running (generators stand outside transactions).
  int NeueNummer(const QString& aGeneratorname, int aMindestwert = 0);
  // aAnzahl (>= 1) consecutive values of the generator, reserved by one step of aAnzahl; the
  // first of them. Runs on a statement of its own in aTr (on the database of db()), so a save
  // that draws many IDs commits no transaction per ID. Generators stand outside
  // transactions: a rollback of aTr gives none of the values back, and no value is drawn twice.
  int NeueNummern(base::FbTransaction& aTr, const QString& aGeneratorname, int aAnzahl);

  // ---- Folders, created when missing
  // EigeneDateienDir + "gesendete_PDF_Dateien/" + year of the program date + "/".
  QString GetPfad_GesendetePDFDateien();
  // Offers (aRech_Art 1): EigeneDateienDir + "PDF_Angebote/<year>/"; every other kind the folder
  // of sent PDF files. The year is that of the program date, whatever the document's date.
  QString GetPfad_PDFArchiv(int aRech_Art, base::TDateTime aRechDatum);

  // ---- Connection facts
  QString GetDBName();     // DATABASE of the config file
  QString GetIBConfName(); // the config file's full name
  QString GetLibraryName();
  QString VerbundenMit();  // the connect string in use
  static QString ProgNameVersionBuild() { return app_data::ProgNameVersionBuild(); }

  // ---- Notices to the main window (queued; nothing without a main window)
  // Data were changed, a backup is wanted.
  void DatenSicherungGewuenscht(int aID);
  // Every created screen refreshes.
  void PostMessageMainformRefresh();
  // Show record aID on the screen of kind aZiel.
  void qlxJump(TJumpZiel aZiel, int aID);

  // ---- Purchase price: writes EKP, UPDATEAM and UPDATEVON of the article and commits tr (inside
  // a caller's scope on tr, that scope commits).
  void UpdateEKPArtikel(int aArtikel_ID, base::Currency aEKP);

private:
  // First, so it goes last, after the connection.
  std::unique_ptr<base::FbDatabaseLock> m_datenbanksperre;
  base::TkqvFIBDatabase m_db;
  base::FbTransaction m_tr;
  base::FbQuery m_qu;
  base::FbTransaction m_trNummer;
  TStrukturPruefung m_strukturPruefung;
  TWiederherstellung m_wiederherstellung;
  QString m_pruefLogbuch;
  QStringList m_pruefZeilen;
  QString m_eigeneDateienDir;
  QString m_programmDatei;
  int m_bearbeiterID = 0;
  bool m_bAufbau = true;
};

// The module; created on first use (without collaborators).
TDatenbank& Datenbank();
// Frees the module (its connection is closed first); the next Datenbank() creates a new one.
void ResetDatenbank();
// True while a module exists.
bool DatenbankVorhanden();

} // namespace quendrel::app_data
