#pragma once

// Backup and restore of the database through the server's services API, without any window: the
// names of the backup files, the target folder, the runs of backup and restore with their
// protocol, and the settings a backup leaves behind. The dialogs Tam_Backup_IBC and
// Tam_Restore_IBC collect the user's choices and hand the protocol window in.
//
// Paths: the config file's DATABASE is a path as the database server sees it. Its separator
// (ServerTrenner) is "\" for a Windows path and "/" otherwise; every name built for the server
// uses it. A database without SERVER is a local file opened by the embedded engine.

#include "base/core/DateTime.h"
#include "base/db/FbService.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

namespace quendrel::base {
class IProgress;
class ProgressRun;
} // namespace quendrel::base

namespace quendrel::app_data {

// The protocol window the runs write to (the text-list window in the program, a recorder in
// tests).
class IDatensicherungProtokoll {
public:
  virtual ~IDatensicherungProtokoll() = default;
  // A new run: the window takes its caption and drops the lines of an earlier run. It is not
  // shown by this.
  virtual void Beginnen(const QString& aCaption) = 0;
  virtual void Println(const QString& s) = 0;
  virtual void DStrich() = 0;
  // The progress of a backup as the window shows it (one mark per chunk of the service's output).
  virtual base::IProgress& Fortschritt() = 0;
  // Shows the lines so far modally.
  virtual void ZeigeModal(const QString& aCaption) = 0;
  // Shows the lines so far without waiting, above the other windows.
  virtual void NachVorne(const QString& aCaption) = 0;
  // The error report of a failed backup service.
  virtual void Fehlerbericht(const base::FbBackupRestoreService& aService, const std::exception& E) = 0;
};

// What the backup and the restore read from the connection config file.
struct TDatensicherungKonfig {
  QString Database;
  QString BackupDir; // trimmed
  QString Server;
  QString Instance;
  QString UserName;
  QString Password; // in clear text (a scrambled one is unscrambled when isKey is "ja")
  QChar Delim = QLatin1Char('/');

  // From the lines of the config file, each line trimmed first. Throws EConvertError for a
  // broken scrambled password.
  static TDatensicherungKonfig AusZeilen(const QStringList& aZeilen);
  // "user_name=" and "password=" lines of the service parameters.
  QStringList ServiceParams() const;
  // The service port: the instance's RemoteServicePort, empty without a server.
  QString ServicePort() const;
};

// "\" for a Windows path of the server (it holds a "\" and does not start with "/"), otherwise
// "/".
QChar ServerTrenner(const QString& aDatabase);
// The path up to and including its last separator aDelim; empty when it has none.
QString OrdnerTeil(const QString& aPfad, QChar aDelim);
// The folder with aDelim at its end (an empty folder stays empty).
QString MitTrenner(const QString& aOrdner, QChar aDelim);
// The file name of the database without folder and extension.
QString DatenbankBasisname(const QString& aDatabase, QChar aDelim);
// The file name of a path: after the last "/", or after the last "\" when there is no "/".
QString DateinameTeil(const QString& aPfad);

// The backup modes of the dialog: one file named after the database, the same name with date and
// time, or the rotation of year, calendar week, weekday and the plain name.
enum TBackupModus { bm_Einzeln = 0, bm_MitDatum = 1, bm_Rotation = 2 };

// The files a backup of mode aModus writes at aJetzt, in writing order: aOrdner (ending with its
// separator) + aBasis + the mode's suffix + ".gbk". An unknown mode writes the plain name.
QStringList BackupDateinamen(const QString& aOrdner, const QString& aBasis, int aModus, base::TDateTime aJetzt);

// What this workstation last did with the backups of one database, kept in the per-user INI file
// under the config file's name. A restore replaces the database and with it the settings
// "DATENSICHERUNG_ZIEL" and "DATENSICHERUNG_RESTORE": the restored ones are those from before the
// backup was written, or none at all. The dialogs' proposals therefore look here first.
struct TGemerkteSicherung {
  QString Ziel;    // the last backup file written without error
  QString Restore; // the last backup file written or restored from, whichever came later

  static TGemerkteSicherung Lesen(const QString& aIBConfName);
  // After a good backup: both entries := aDatei.
  static void SicherungMerken(const QString& aIBConfName, const QString& aDatei);
  // Before a restore runs: Restore := aDatei.
  static void RestoreMerken(const QString& aIBConfName, const QString& aDatei);
};

// The target folder the dialog proposes, ending with the separator: BACKUPDIR when set (nothing
// stored is then read); otherwise the folder of aGemerkt (the last backup of this workstation)
// when it has one and, for a local database, it still exists; otherwise the folder part of the
// stored target "DATENSICHERUNG_ZIEL", read through aGespeichertesZiel with the default: a local
// database backs up into aEigeneDateienDir + "Datensicherungen/" (created when missing), a server
// database into its own folder on the server.
QString BackupZielVorschlag(const TDatensicherungKonfig& aKonfig, const QString& aEigeneDateienDir,
                            const std::function<QString(const QString& aDefault)>& aGespeichertesZiel,
                            const QString& aGemerkt = QString());
// The folder the backup writes into, from the edit: trimmed and taken as a folder, so a last part
// typed without a separator stays. The path itself is left as typed. Empty for an empty edit.
QString BackupZielOrdner(const QString& aEdit, QChar aDelim);

// The backup file the restore dialog proposes. With BACKUPDIR: that folder with the server's
// separator and the file name of the default (aIBConfName with the extension ".gbk"). Without:
// aGemerkt (the file this workstation last wrote or restored from) when set and, for a local
// database, the file exists; otherwise the stored "DATENSICHERUNG_ZIEL" read through
// aGespeichertesZiel with the default.
QString RestoreVorschlag(const QString& aIBConfName, const TDatensicherungKonfig& aKonfig,
                         const std::function<QString(const QString& aDefault)>& aGespeichertesZiel,
                         const QString& aGemerkt = QString());

// A restore output line that reports an error: it holds "ERROR:" in upper case.
bool IstRestoreFehlerzeile(const QString& aZeile);
// The last line of a restore's verbose output: a restore without it did not finish.
bool IstRestoreEndzeile(const QString& aZeile);
// A protocol line: aText padded with blanks to 20 characters (longer text is kept), a blank, aWert.
QString ProtokollZeile(const QString& aText, const QString& aWert = QString());
// The protocol lines of a failed restore: parameters (passwords masked), databases, backup
// files, server, protocol, options, library and the message.
QStringList RestoreFehlerbericht(const base::FbRestoreService& aService, const std::exception& E);

// One backup: writes the files of the mode through the backup service, protocols every file and
// failure in the protocol window and shows the outcome (information box, or the window with the
// errors). The ZIP copy of the last file follows a good backup when wanted; its failure is shown
// on its own and leaves the backup good.
class TBackupLauf {
public:
  TBackupLauf(TDatensicherungKonfig aKonfig, IDatensicherungProtokoll& aProtokoll);

  QString DBName;        // the database as the connection module names it
  QString ClientLibrary; // reported in the error report
  bool MitZipKopie = false;
  QString ZipKopieNach;

  // Backs up into the folder aZiel (the edit's text) with mode aModus at the time aJetzt. An
  // empty folder raises the internal error of "op_Backup_IBC". True when every file was written
  // without an error.
  bool Sichern(const QString& aZiel, int aModus, base::TDateTime aJetzt);
  bool AllesOK() const { return m_allesOK; }
  // The full name of the last file written without error; empty before.
  const QString& LetzterDateiname() const { return m_letzterDateiname; }
  // The ZIP copy's name when one was made; empty otherwise.
  const QString& ZipDatei() const { return m_zipDatei; }

private:
  void DateiSichern(const QString& aDatei);
  bool ZipKopieErstellen();

  TDatensicherungKonfig m_konfig;
  IDatensicherungProtokoll& m_protokoll;
  base::FbBackupService m_service;
  base::ProgressRun* m_marken = nullptr; // the progress of the running backup
  bool m_allesOK = false;
  QString m_letzterDateiname;
  QString m_zipDatei;
};

// The four settings of a good backup: "DATENSICHERUNG_ZIEL" the last file, "DATENSICHERUNG_MODUS",
// "DATENSICHERUNG_VON" the operator's short name, "DATENSICHERUNG_AM" the program date with the
// current time.
void BackupEinstellungenSchreiben(const QString& aLetzterDateiname, int aModus);

// Packs aDatei alone into the new archive aZipDatei (no folder names; the program date as archive
// comment). Throws Exception with the archive's name when it cannot be written; an existing
// archive then stays as it was.
void ZipDateiErstellen(const QString& aDatei, const QString& aZipDatei);

// One restore of the connection module's database from a backup file. The main connection is
// closed for it and opened again afterwards in every case.
//
// Before anything is replaced the database is backed up to a safety file beside it (through the
// backup service, so a server can do it too); when that fails, nothing is replaced. A local
// database is restored into a new file beside it that replaces the old one only after a restore
// without error, so a failure or a killed process leaves the old database in place. A server
// database is replaced by the server; when that restore fails, the safety file is restored again.
class TRestoreLauf {
public:
  TRestoreLauf(TDatensicherungKonfig aKonfig, IDatensicherungProtokoll& aProtokoll);

  QString IBConfName;    // the config file the main connection is opened with again
  QString DBName;
  QString ClientLibrary;
  QString BackupDatei;   // trimmed before use
  // Each output line of the restore, as it arrives (after it was counted).
  std::function<void(const QString&)> OnZeile;
  // The restore that a start refused for a damaged database offers (a local database, no main
  // connection): the database file itself is kept beside it ("<name>_vor_Restore_<time>.fdb", a
  // second name of the file once the restore has succeeded) in place of the safety backup, which a
  // damaged database may not give; nothing connects afterwards, and the start goes on after a good
  // restore.
  bool BeimStart = false;

  // True when the database was replaced by the backup's content: no error line, and the output
  // reached its last line. Shows the outcome in an information box; an error outside the restore
  // itself (writing the setting, closing the connection) is shown in the connection error box and
  // thrown on.
  bool Ruecksichern();
  int FehlerAnz() const { return m_fehlerAnz; }
  // The protocol lines of this run.
  const QStringList& Meldungen() const { return m_meldungen; }
  // The safety backup of this run, beside the database ("<name>_vor_Restore.gbk"; "_2" when the
  // restore reads that very file).
  QString SicherheitsDatei() const;
  // The new local file the restore writes before it replaces the database, in a private folder
  // beside it (".<database file>.Restore_neu/<name>_Restore_neu.fdb", PrivaterBauordnerName).
  QString NeueDatei() const;

private:
  void Zeile(const QString& aText, const QString& aWert = QString());
  void Meldung(const QString& aText);
  void RestoreTextNotify(const QString& aText);
  // Restores aDatei into aZiel; false (and a protocol line) when the output did not reach its
  // last line.
  bool Laufen(base::FbRestoreService& aService, const QString& aDatei, const QString& aZiel);
  // The restore from the program: the safety backup first, then the restore (a local database
  // through LokalErsetzen; a server's in place, its safety backup restored again on failure).
  bool ImProgrammEinspielen(base::FbRestoreService& aRestore, QString& aZustand);
  // The restore a start offers for a damaged local database: LokalErsetzen, keeping the damaged
  // file under a second name ("vor_Restore") once the restore has succeeded.
  bool BeimStartEinspielen(base::FbRestoreService& aRestore, QString& aZustand);
  // Restores aDatei into NeueDatei (in a private folder, mode 0600 before it leaves it) and
  // replaces the database with it after a restore without error; with aBehalten the database
  // file is kept under that name first (DateiBehalten). False when nothing was replaced.
  bool LokalErsetzen(base::FbRestoreService& aRestore, const QString& aDatei, const QString& aBehalten);
  // Keeps aDatenbank as aKopie: a hard link, else a copy beside it. False (with protocol lines)
  // when neither works.
  bool DateiBehalten(const QString& aDatenbank, const QString& aKopie);
  void ServiceEinrichten(base::FbBackupRestoreService& aService) const;
  bool Lokal() const { return m_konfig.Server.isEmpty(); }

  TDatensicherungKonfig m_konfig;
  IDatensicherungProtokoll& m_protokoll;
  int m_fehlerAnz = 0;
  bool m_ende = false; // the output reached its last line
  QStringList m_meldungen;
  base::ProgressRun* m_rotor = nullptr; // the rotor of the running restore
  QString m_beschaedigteKopie; // with BeimStart: the copy of the damaged database this run kept
  bool m_ausnahme = false;     // the run failed with an exception, reported in the protocol
};

} // namespace quendrel::app_data
