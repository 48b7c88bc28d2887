#pragma once

// The connection data module: the main connection `db` with its default transaction `tr` and the
// general query `qu` that the whole application shares, the program's documents folder, the
// operator of this run, and the small services built on them (generator numbers, PDF folders,
// connection facts, display set-up of data-set fields, notices to the main window, the purchase
// price write-back).
//
// One instance per process, kept by the module registry (ModulRegister.h): the start road puts
// it there with its collaborators, Datenbank() creates a plain one on first use otherwise, and
// ResetDatenbank() frees it (the connection is closed before the module goes). Transactions: `tr`
// is active only inside a scope (FbTransactionScope / FbReadScope); no operation here leaves it
// running (docs/transactions.md).

#include "app/database/re_const.h"
#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/structure/kqvIBDef.h"

#include <QObject>
#include <QString>

#include <functional>

namespace quendrel::base {
class TField;
}

namespace quendrel::app {

using base::EProgrammEnde;

// The structure check of the start road: brings the database of the config file aIBConfFile (a
// full path) up to the application's structure, running aKorrekturVorUpdate before it alters an
// existing database. The program passes the structure window; unset, the check runs without a
// window (TDatenbankStruktur).
using TStrukturPruefung = std::function<base::TibDBOpenResult(
    const QString& aIBConfFile, bool amitLogfile, const std::function<void()>& aKorrekturVorUpdate)>;

// The text shown when the database was last used by a newer build than this one.
QString NeuereProgrammversionText(int aGespeicherterBuild);
// The build stored as PROJEKTBUILD: trimmed, 0 when it is no number.
int ProjektBuildAusText(const QString& aWert);

// The connection config file of the start for the program file aProgrammDatei: the value of
// "Datenbank=", else of "/Datenbank=". Empty: the program file with the extension ".IBConf". An
// absolute value is taken as it is, a relative one below the program's folder.
QString StartIBConfDateiname(const QString& aProgrammDatei);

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

  // ---- Start road
  // Opens the main connection with every start check: config file, "/REORG", structure check
  // (with mitUpdate), build check, forced master records. True when the connection is open and
  // every stage passed; any failure is shown in an information box and gives false. Returns true
  // at once when already connected. EProgrammEnde passes through.
  bool Verbunden(bool mitUpdate);
  // The stored build PROJEKTBUILD against ProgBuild: 0 equal; 1 it was lower and has been raised
  // (log-book entry and after-update corrections done); 2 it is higher (box shown, nothing
  // written).
  int CheckProjektBuild();
  // The operator of this run and the own address, created when missing; commits.
  void InitStammdaten();
  // True from creation until the first Verbunden.
  bool bAufbau() const { return m_bAufbau; }
  // The program file whose name and folder give the default config file; unset: the running
  // program.
  void SetProgrammDatei(const QString& datei) { m_programmDatei = datei; }
  QString ProgrammDatei() const;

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
  static QString ProgNameVersionBuild() { return app::ProgNameVersionBuild(); }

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

  // ---- Display set-up of data-set fields: label, alignment, width (characters) and, for the
  // members that say so, the display text. A null field is ignored.
  static void SetField_Kurz(base::TField* F, const QString& aDisplayLabel = QString(), int aDisplayWidth = 0);
  static void SetField_Einheit(base::TField* F, const QString& aDisplayLabel = QString(), int aDisplayWidth = 0);
  static void SetField_AdresseKurz(base::TField* F, int aArt);
  static void SetField_AdressNr(base::TField* F);
  static void SetField_Telefon(base::TField* F);
  static void SetField_ArtikelNr(base::TField* F);
  static void SetField_ArtikelKurz(base::TField* F, const QString& aDisplayLabel = QString(), int aDisplayWidth = 0);
  static void SetField_RechnungKurz(base::TField* F);
  static void SetField_RechnungNr(base::TField* F, int aArt);
  // "dd.mm.yyyy"; empty for 0 or less.
  static void SetField_Datum(base::TField* F, const QString& aDisplayLabel = QString());
  // Two decimals with thousands separators; empty for 0.
  static void SetField_CurrencyNZ(base::TField* F, const QString& aDisplayLabel = QString());
  // Right-aligned in ten places with the decimals of AnzahlDecimals(); empty for 0.
  static void SetField_AnzahlNZ(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_IntNZ(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_RexLos(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_RexPos(base::TField* F, const QString& aDisplayLabel = QString());
  static void SetField_ParHisArt(base::TField* F, const QString& aDisplayLabel = QString());

  // The decimals of quantities: StandardAnzahlDecimal of the settings cache while it exists, else 2.
  static int AnzahlDecimals();

private:
  base::TkqvFIBDatabase m_db;
  base::FbTransaction m_tr;
  base::FbQuery m_qu;
  base::FbTransaction m_trNummer;
  TStrukturPruefung m_strukturPruefung;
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

} // namespace quendrel::app
