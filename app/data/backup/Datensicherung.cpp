/*
 * Backs up and restores a Firebird database through the service manager, either on a server or,
 * when the config names no SERVER, with the local engine. TDatensicherungKonfig turns the config
 * lines into connection data, and free functions derive folders, file names and proposals from it.
 * TBackupLauf writes one or several backup files and tracks success in m_allesOK, which the
 * service's output callback can clear. TRestoreLauf closes the database, secures the old state,
 * restores and reconnects; its callback records error lines and the closing line, because a run
 * that returns normally may still have failed. A local restore goes to a separate file that takes
 * the database's place at the end, while a server restore overwrites directly and is undone from
 * the safety backup on failure.
 */
#include "app/data/backup/Datensicherung.h"

#include "app/data/common/dm_Get.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/core/Progress.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/db/kqvIBConfigFile.h"
#include "base/db/kqvIBDACConnection.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "base/zip/ZipDateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstdio>
#include <unistd.h>

namespace quendrel::app_data {

using base::FbBackupRestoreService;
using base::FbBackupService;
using base::FbRestoreService;

namespace {

// The private folder beside a local database that its restore is written in.
const QString cRestoreNeu = QStringLiteral("Restore_neu");

const QString cModulBackup = QStringLiteral("op_Backup_IBC");

QString inAnfuehrung(const QString& s) {
  return QLatin1Char('"') + s + QLatin1Char('"');
}

// Password values never reach a protocol or report.
QString ohnePasswort(const QString& param) {
  // "password=abc" becomes "password=*****", and so does any key that merely contains the word, in
  // any case. An entry without a key before "=" is returned unchanged.
  const int eq = param.indexOf(QLatin1Char('='));
  if (eq > 0 && param.left(eq).contains(QLatin1String("password"), Qt::CaseInsensitive))
    return param.left(eq + 1) + QStringLiteral("*****");
  return param;
}

QString jn(bool b) {
  return b ? QStringLiteral("J") : QStringLiteral("N");
}

QString jetztText() {
  return base::DatumZeitAsString(base::SystemdatumUhrzeit());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Config file and names

TDatensicherungKonfig TDatensicherungKonfig::AusZeilen(const QStringList& aZeilen) {
  // Each line is trimmed first, so indentation in the file does not reach the key lookup.
  // DATABASE, USER_NAME and PASSWORD get no second trim after it, unlike the other values.
  QStringList zeilen;
  zeilen.reserve(aZeilen.size());
  for (const QString& z : aZeilen)
    zeilen << z.trimmed();
  TDatensicherungKonfig k;
  k.Database = base::ConfigFileValue(zeilen, QStringLiteral("DATABASE"));
  k.BackupDir = base::ConfigFileValue(zeilen, QStringLiteral("BACKUPDIR")).trimmed();
  k.Server = base::ConfigFileValue(zeilen, QStringLiteral("SERVER")).trimmed();
  k.Instance = base::ConfigFileValue(zeilen, QStringLiteral("INSTANCE")).trimmed();
  k.UserName = base::ConfigFileValue(zeilen, QStringLiteral("USER_NAME"));
  k.Password = base::ConfigFileValue(zeilen, QStringLiteral("PASSWORD"));
  // "ja" in any case says that the stored password is scrambled; with any other value it is used
  // as written.
  if (base::ConfigFileValue(zeilen, QStringLiteral("isKey")).toLower() == QLatin1String("ja"))
    k.Password = base::UnscramblePassword(k.Password);
  // Derived from Database, so it has to follow the assignment above.
  k.Delim = ServerTrenner(k.Database);
  return k;
}

QStringList TDatensicherungKonfig::ServiceParams() const {
  return {QStringLiteral("user_name=") + UserName, QStringLiteral("password=") + Password};
}

QString TDatensicherungKonfig::ServicePort() const {
  // Without a server there is nothing to connect to, so the port stays empty and INSTANCE is not
  // looked at.
  return Server.isEmpty() ? QString() : base::GetFirebirdRemotePort(Instance);
}

QChar ServerTrenner(const QString& aDatabase) {
  // The path may belong to another machine, so its own form decides and not the local system:
  // "C:\Daten\x.fdb" gives a backslash, "C:/Daten/x.fdb" and "/srv/x.fdb" give a slash. A leading
  // slash wins even if a backslash follows.
  if (aDatabase.contains(QLatin1Char('\\')) && !aDatabase.startsWith(QLatin1Char('/')))
    return QLatin1Char('\\');
  return QLatin1Char('/');
}

QString OrdnerTeil(const QString& aPfad, QChar aDelim) {
  // Keeps the closing delimiter: "/srv/db/x.fdb" gives "/srv/db/". Without a delimiter lastIndexOf
  // returns -1, so the length is 0 and the result is empty, which callers read as "no folder".
  return aPfad.left(aPfad.lastIndexOf(aDelim) + 1);
}

QString MitTrenner(const QString& aOrdner, QChar aDelim) {
  // An empty folder stays empty; adding the delimiter would turn it into the root directory.
  // Sichern relies on this to detect a missing target.
  if (aOrdner.isEmpty() || aOrdner.endsWith(aDelim))
    return aOrdner;
  return aOrdner + aDelim;
}

QString DatenbankBasisname(const QString& aDatabase, QChar aDelim) {
  // The folder is cut off before the last dot is sought, so dots in folder names do no harm.
  // "/srv/db/kunden.alt.fdb" gives "kunden.alt".
  const QString name = aDatabase.mid(aDatabase.lastIndexOf(aDelim) + 1);
  const int punkt = name.lastIndexOf(QLatin1Char('.'));
  return punkt < 0 ? name : name.left(punkt);
}

QString DateinameTeil(const QString& aPfad) {
  // A slash takes precedence and a backslash counts only when there is none. With neither, -1 + 1
  // makes mid start at 0 and the whole text is the name.
  const int slash = aPfad.lastIndexOf(QLatin1Char('/'));
  if (slash >= 0)
    return aPfad.mid(slash + 1);
  return aPfad.mid(aPfad.lastIndexOf(QLatin1Char('\\')) + 1);
}

QStringList BackupDateinamen(const QString& aOrdner, const QString& aBasis, int aModus, base::TDateTime aJetzt) {
  const QString name = aOrdner + aBasis;
  const QString gbk = QStringLiteral(".gbk");
  // For the base "db" in week 7 of 2024, rotation gives db_2024.gbk, db_kw_07.gbk, db_wt_ with the
  // weekday number, and db.gbk. The names recur, so later runs overwrite earlier files and their
  // number stays limited. The plain name stands last and is therefore the one a complete run
  // leaves in m_letzterDateiname.
  switch (aModus) {
  case bm_MitDatum:
    return {name + QLatin1Char('_') + base::DatumZeitAsJJJJMMTT_HHMMSS(aJetzt) + gbk};
  case bm_Rotation:
    return {name + QLatin1Char('_') + QString::number(base::Jahr(aJetzt)).rightJustified(4, QLatin1Char('0')) + gbk,
            name + QStringLiteral("_kw_") + QString::number(base::Kalenderwoche(aJetzt)).rightJustified(2, QLatin1Char('0')) +
                gbk,
            name + QStringLiteral("_wt_") + QString::number(base::Wochentag(aJetzt)) + gbk, name + gbk};
  default:
    return {name + gbk};
  }
}

namespace {

// One ini section for each config file. The absolute path makes a relative and a full spelling of
// the same file share it.
QString GemerktAbschnitt(const QString& aIBConfName) {
  return QStringLiteral("Datensicherung ") + QFileInfo(aIBConfName).absoluteFilePath();
}

void GemerktSchreiben(const QString& aIBConfName, const QString& aSchluessel, const QString& aDatei) {
  try {
    base::GetIniFile().WriteString(GemerktAbschnitt(aIBConfName), aSchluessel, aDatei.trimmed());
  } catch (const base::Exception&) {
    // Only the next proposal is lost; the backup or restore itself is not touched by it.
  }
}

} // namespace

TGemerkteSicherung TGemerkteSicherung::Lesen(const QString& aIBConfName) {
  const base::TkqvIniFile& ini = base::GetIniFile();
  const QString abschnitt = GemerktAbschnitt(aIBConfName);
  return {ini.ReadString(abschnitt, QStringLiteral("Ziel"), QString()),
          ini.ReadString(abschnitt, QStringLiteral("Restore"), QString())};
}

void TGemerkteSicherung::SicherungMerken(const QString& aIBConfName, const QString& aDatei) {
  // A backup sets both keys, so the file just written is also the next restore proposal. A restore
  // changes its own key only and leaves the backup target alone.
  GemerktSchreiben(aIBConfName, QStringLiteral("Ziel"), aDatei);
  GemerktSchreiben(aIBConfName, QStringLiteral("Restore"), aDatei);
}

void TGemerkteSicherung::RestoreMerken(const QString& aIBConfName, const QString& aDatei) {
  GemerktSchreiben(aIBConfName, QStringLiteral("Restore"), aDatei);
}

QString BackupZielVorschlag(const TDatensicherungKonfig& aKonfig, const QString& aEigeneDateienDir,
                            const std::function<QString(const QString& aDefault)>& aGespeichertesZiel,
                            const QString& aGemerkt) {
  // The order of precedence is BACKUPDIR from the config, then the remembered folder, then the
  // stored target with a computed default behind it.
  if (!aKonfig.BackupDir.isEmpty())
    return MitTrenner(aKonfig.BackupDir, aKonfig.Delim);
  // A server path cannot be checked from here; a local folder that is gone is not proposed.
  const QString gemerkt = OrdnerTeil(aGemerkt.trimmed(), aKonfig.Delim);
  if (!gemerkt.isEmpty() && (!aKonfig.Server.isEmpty() || QFileInfo(gemerkt).isDir()))
    return gemerkt;
  QString vorgabe;
  // Locally the default is a subfolder of the user's own files, created here so that it can be
  // used at once. For a server it is the folder of the database, since the backup file is written
  // on that machine.
  if (aKonfig.Server.isEmpty()) {
    vorgabe = MitTrenner(aEigeneDateienDir, QLatin1Char('/')) + QStringLiteral("Datensicherungen/");
    base::VerzeichnisErzeugen(vorgabe, false);
  } else {
    vorgabe = OrdnerTeil(aKonfig.Database, aKonfig.Delim);
  }
  // What was stored is the name of the last backup file (see BackupEinstellungenSchreiben), so
  // only its folder part is of use.
  const QString ordner = OrdnerTeil(aGespeichertesZiel(vorgabe), aKonfig.Delim);
  // A stored value without any folder (typed by hand) falls back to the default.
  return ordner.isEmpty() ? vorgabe : ordner;
}

QString BackupZielOrdner(const QString& aEdit, QChar aDelim) {
  return MitTrenner(aEdit.trimmed(), aDelim);
}

QString RestoreVorschlag(const QString& aIBConfName, const TDatensicherungKonfig& aKonfig,
                         const std::function<QString(const QString& aDefault)>& aGespeichertesZiel,
                         const QString& aGemerkt) {
  const QFileInfo conf(aIBConfName);
  // The proposal lies beside the config file under its name: "/etc/app/kunden.conf" gives
  // "/etc/app/kunden.gbk". A name without a suffix is taken whole.
  const QString vorgabe =
      conf.path() + QLatin1Char('/') + (conf.suffix().isEmpty() ? conf.fileName() : conf.completeBaseName()) +
      QStringLiteral(".gbk");
  // Only the file name of the default is kept; the folder comes from the config and uses the
  // delimiter of the database path.
  if (!aKonfig.BackupDir.isEmpty())
    return MitTrenner(aKonfig.BackupDir, aKonfig.Delim) + DateinameTeil(vorgabe);
  const QString gemerkt = aGemerkt.trimmed();
  // The file can be looked for only when it is local; a server path is proposed without a check.
  if (!gemerkt.isEmpty() && (!aKonfig.Server.isEmpty() || QFileInfo(gemerkt).isFile()))
    return gemerkt;
  return aGespeichertesZiel(vorgabe);
}

bool IstRestoreFehlerzeile(const QString& aZeile) {
  // The case matters: only the capital form with its colon counts as a failure, not a line that
  // happens to contain the word "error".
  return aZeile.contains(QLatin1String("ERROR:"), Qt::CaseSensitive);
}

bool IstRestoreEndzeile(const QString& aZeile) {
  // The closing line of a verbose restore. Laufen takes its absence as a sign of an incomplete
  // run, so a service has to run with Verbose on for this to work.
  return aZeile.contains(QLatin1String("finishing, closing, and going home"));
}

QString ProtokollZeile(const QString& aText, const QString& aWert) {
  // Pads the label to 20 characters so that the values line up. A longer label is not cut; it just
  // pushes its value to the right.
  return aText.leftJustified(20, QLatin1Char(' ')) + QLatin1Char(' ') + aWert;
}

// Lists the settings the service really had at the time of the failure, so it has to be called
// while aService is still filled. The parameters include the password entry and therefore go
// through ohnePasswort.
QStringList RestoreFehlerbericht(const FbRestoreService& aService, const std::exception& E) {
  QStringList zeilen;
  zeilen << ProtokollZeile(QStringLiteral("Fehler bei Restore")) << QString()
         << ProtokollZeile(QStringLiteral("Restore mit folgenden Parametern:"));
  for (const QString& p : aService.Params)
    zeilen << ProtokollZeile(ohnePasswort(p));
  zeilen << QString();
  for (const QString& d : aService.Database)
    zeilen << ProtokollZeile(QStringLiteral("Datenbank"), d);
  for (const QString& f : aService.BackupFile)
    zeilen << ProtokollZeile(QStringLiteral("Sicherungsdatei"), f);
  zeilen << ProtokollZeile(QStringLiteral("Restore Servername: "), aService.Server);
  QString protokoll;
  switch (aService.Protocol) {
  case base::FbServiceProtocol::TCP: protokoll = QStringLiteral("TCP"); break;
  case base::FbServiceProtocol::NetBEUI: protokoll = QStringLiteral("NetBEUI"); break;
  case base::FbServiceProtocol::SPX: protokoll = QStringLiteral("SPX"); break;
  default: protokoll = QStringLiteral("???"); break;
  }
  zeilen << ProtokollZeile(QStringLiteral("Restore Protocol: "), protokoll)
         << ProtokollZeile(QStringLiteral("CreateNewDB"), jn(aService.CreateNewDB))
         << ProtokollZeile(QStringLiteral("DeactivateIndexes"), jn(aService.DeactivateIndexes))
         << ProtokollZeile(QStringLiteral("NoShadow"), jn(aService.NoShadow))
         << ProtokollZeile(QStringLiteral("NoValidityCheck"), jn(aService.NoValidityCheck))
         << ProtokollZeile(QStringLiteral("OneRelationAtATime"), jn(aService.OneRelationAtATime))
         << ProtokollZeile(QStringLiteral("Replace"), jn(aService.Replace))
         << ProtokollZeile(QStringLiteral("UseAllSpace"), jn(aService.UseAllSpace))
         << ProtokollZeile(QStringLiteral("Library: "), aService.ClientLibrary) << QString()
         << ProtokollZeile(QStringLiteral("Fehlermeldung : ")) << base::ExceptionText(E);
  return zeilen;
}

// ---------------------------------------------------------------------------------------------
// Backup

TBackupLauf::TBackupLauf(TDatensicherungKonfig aKonfig, IDatensicherungProtokoll& aProtokoll)
    : m_konfig(std::move(aKonfig)), m_protokoll(aProtokoll) {}

bool TBackupLauf::Sichern(const QString& aZiel, int aModus, base::TDateTime aJetzt) {
  // The results of an earlier run are cleared before anything can fail, so that an early exit does
  // not leave an old success or file name behind.
  m_allesOK = false;
  m_letzterDateiname.clear();
  m_zipDatei.clear();
  const QString ordner = BackupZielOrdner(aZiel, m_konfig.Delim);
  if (ordner.isEmpty())
    base::InternerFehler(cModulBackup, QStringLiteral("Der Pfad zur Datensicherung darf nicht leer sein."));

  // The local service manager serves a database without SERVER (the embedded engine).
  m_service = FbBackupService();
  m_service.Params = m_konfig.ServiceParams();
  m_service.Server = m_konfig.Server;
  m_service.Port = m_konfig.ServicePort();
  m_service.Protocol = base::FbServiceProtocol::TCP;
  m_service.Verbose = false;
  m_service.Database = m_konfig.Database;
  m_service.ClientLibrary = ClientLibrary;
  // Without verbose output the service says something only when it fails.
  m_service.OnLine = [this](const QString& text) {
    // The callback can only clear the flag. One message therefore marks the whole run as failed,
    // and DateiSichern skips the files that remain.
    if (!text.isEmpty()) {
      m_protokoll.Println(text);
      m_allesOK = false;
    }
  };
  // May arrive when no progress is shown; m_marken is set only while the files are being written.
  m_service.OnChunk = [this] {
    if (m_marken)
      m_marken->Step();
  };

  // The file names come from DBName, whereas the service reads the database named in the config.
  const QString basis = DatenbankBasisname(DBName, m_konfig.Delim);
  try {
    // Has to be true before the loop: DateiSichern returns at once when it is false, and nothing
    // later sets it again.
    m_allesOK = true;
    m_protokoll.Beginnen(QStringLiteral("Datensicherung (Backup IBC)"));
    {
      base::ProgressRun marken(m_protokoll.Fortschritt(), 0);
      m_marken = &marken;
      // Declared after marken and so run before marken is destroyed, also on an exception. The
      // callback never sees a pointer to a dead object.
      auto ende = qScopeGuard([this] { m_marken = nullptr; });
      for (const QString& datei : BackupDateinamen(ordner, basis, aModus, aJetzt))
        DateiSichern(datei);
    }
    if (!m_allesOK) {
      m_protokoll.DStrich();
      m_protokoll.Println(jetztText() + QStringLiteral(" Fehler bei der Datensicherung"));
      m_protokoll.ZeigeModal(QStringLiteral("Fehler bei der Datensicherung"));
    } else if (!ZipKopieErstellen()) {
      base::InfoMeldung(QStringLiteral("Die Datenbank wurde gesichert nach:\r") + m_letzterDateiname);
    }
  } catch (const base::EProgrammEnde&) {
    // Ending the program is not a failed backup: it passes on without a report, ahead of the
    // general handler.
    throw;
  } catch (const std::exception& E) {
    m_allesOK = false;
    m_protokoll.Fehlerbericht(m_service, E);
  }
  return m_allesOK;
}

void TBackupLauf::DateiSichern(const QString& aDatei) {
  if (!m_allesOK)
    return;
  m_service.BackupFile = QStringList{aDatei};
  // A backup holds every customer and bank record: its file is readable by the user only. The
  // local engine writes into an existing file and keeps its mode, so the file is made private
  // before the run and once more after it. A server writes the file on its own machine under its
  // own user; only a local one is ours.
  const bool lokal = m_konfig.Server.isEmpty();
  // Tested for a local database first, so a server path is not created by mistake on this machine.
  // The result is kept because only a file made here may be removed again.
  const bool angelegt = lokal && base::PrivateDateiAnlegen(aDatei);
  // A destructor does the clean-up because Run may throw. The guard starts active when the file
  // was made here, so an exception removes the file if it is still empty.
  struct Aufraeumen {
    const QString& datei;
    bool aktiv;
    ~Aufraeumen() {
      // The empty file made for a run that wrote nothing goes again.
      if (aktiv && QFileInfo(datei).size() == 0)
        QFile::remove(datei);
    }
  } aufraeumen{aDatei, angelegt};
  m_service.Run();
  if (lokal && QFileInfo(aDatei).isFile())
    base::PrivateDateiAnlegen(aDatei);
  // Reached only when Run came back. The guard stays active if the service reported a failure by
  // text, and is switched off after a success.
  aufraeumen.aktiv = angelegt && !m_allesOK;
  m_protokoll.DStrich();
  m_protokoll.Println(jetztText() + QLatin1Char(' ') + aDatei);
  // Advances only on success. If the third of four files fails, this still names the second.
  if (m_allesOK)
    m_letzterDateiname = aDatei;
}

bool TBackupLauf::ZipKopieErstellen() {
  // False means only that no copy exists, be it unwanted, impossible or failed; m_allesOK is not
  // touched. The folder test comes last, after the cheaper conditions.
  if (!MitZipKopie || !QFile::exists(m_letzterDateiname) || ZipKopieNach.trimmed().isEmpty() ||
      !base::isVerzeichnisBeschreibbar(ZipKopieNach, true))
    return false;
  // Only the last suffix is replaced: "db_kw_07.gbk" becomes "db_kw_07.zip".
  const QString zip = MitTrenner(ZipKopieNach, QLatin1Char('/')) + QFileInfo(m_letzterDateiname).completeBaseName() +
                      QStringLiteral(".zip");
  try {
    ZipDateiErstellen(m_letzterDateiname, zip);
  } catch (const base::Exception& E) {
    // The backup itself is good and stays recorded; only the copy is missing.
    base::FehlerMeldung(QStringLiteral("Die ZIP-Kopie der Datensicherung wurde nicht erstellt.\r") + E.message());
    return false;
  }
  // Set after the archive has been written, so a name in this member stands for a finished copy.
  m_zipDatei = zip;
  base::InfoMeldung(QStringLiteral("Die Datei \r") + zip + QStringLiteral("\rwurde mit ") +
                    base::DateiGroesseAsString(zip) + QStringLiteral(" erzeugt."));
  return true;
}

// Records the file twice, in the program parameters and in the ini section of the config file. The
// proposals draw on both: the ini value arrives as aGemerkt and is tried before the stored target.
void BackupEinstellungenSchreiben(const QString& aLetzterDateiname, int aModus) {
  TdmPar& par = dmPar();
  par.setString(cParDatensicherungZiel, aLetzterDateiname);
  par.setInt(cParDatensicherungModus, aModus);
  par.setString(cParDatensicherungVon, dmget().BearbKurz(Datenbank().Bearbeiter_ID()));
  par.setDateTime(cParDatensicherungAm, base::SystemdatumUhrzeit());
  TGemerkteSicherung::SicherungMerken(Datenbank().GetIBConfName(), aLetzterDateiname);
}

void ZipDateiErstellen(const QString& aDatei, const QString& aZipDatei) {
  base::ZipDateien(QStringList{aDatei}, aZipDatei, QString(), base::DatumZeitAsString(base::Systemdatum()));
}

// ---------------------------------------------------------------------------------------------
// Restore

TRestoreLauf::TRestoreLauf(TDatensicherungKonfig aKonfig, IDatensicherungProtokoll& aProtokoll)
    : m_konfig(std::move(aKonfig)), m_protokoll(aProtokoll) {}

QString TRestoreLauf::SicherheitsDatei() const {
  // "/srv/db/kunden.fdb" gives "/srv/db/kunden_vor_Restore.gbk", or "kunden_vor_Restore_2.gbk"
  // when exactly the first file is being restored. The name is worked out anew on each call, so
  // DBName and BackupDatei must not change during a run.
  const QString db = DBName.trimmed();
  const QString name = OrdnerTeil(db, m_konfig.Delim) + DatenbankBasisname(db, m_konfig.Delim) + QStringLiteral("_vor_Restore");
  // Restoring the safety file of an earlier run must not overwrite it before it is read.
  if (BackupDatei.trimmed() == name + QStringLiteral(".gbk"))
    return name + QStringLiteral("_2.gbk");
  return name + QStringLiteral(".gbk");
}

QString TRestoreLauf::NeueDatei() const {
  const QString db = DBName.trimmed();
  // Only computes the path. The folder has to be made first by PrivaterBauordner with the same two
  // arguments, as LokalErsetzen does.
  return base::PrivaterBauordnerName(db, cRestoreNeu) + QLatin1Char('/') + DatenbankBasisname(db, m_konfig.Delim) +
         QStringLiteral("_Restore_neu.fdb");
}

void TRestoreLauf::Zeile(const QString& aText, const QString& aWert) {
  Meldung(ProtokollZeile(aText, aWert));
}

void TRestoreLauf::Meldung(const QString& aText) {
  // Kept in the list as well as printed, so the messages of a run are still at hand apart from the
  // protocol. Ruecksichern empties the list at its start.
  m_meldungen << aText;
  m_protokoll.Println(aText);
}

void TRestoreLauf::RestoreTextNotify(const QString& aText) {
  // The service may report trouble as plain text without throwing, so error lines are counted here
  // and the count is checked after the run. Ordinary lines go no further than the progress display
  // and OnZeile, which keeps the protocol short.
  if (IstRestoreEndzeile(aText))
    m_ende = true;
  if (IstRestoreFehlerzeile(aText)) {
    Meldung(aText);
    ++m_fehlerAnz;
  } else if (m_rotor) {
    m_rotor->Step();
  }
  if (OnZeile)
    OnZeile(aText);
  // Run blocks until the restore is over; handling events on each line keeps the window alive
  // meanwhile.
  base::Ui().ProcessEvents();
}

// Shared by the safety backup, the restore and the way back, so all of them reach the same server
// with the same login.
void TRestoreLauf::ServiceEinrichten(FbBackupRestoreService& aService) const {
  aService.Params = m_konfig.ServiceParams();
  // Without SERVER the local service manager (the embedded engine) does the work.
  aService.Server = m_konfig.Server;
  aService.Port = m_konfig.ServicePort();
  aService.Protocol = base::FbServiceProtocol::TCP;
  aService.ClientLibrary = ClientLibrary.trimmed();
}

bool TRestoreLauf::Laufen(FbRestoreService& aService, const QString& aDatei, const QString& aZiel) {
  aService.BackupFile = QStringList{aDatei};
  aService.Database = QStringList{aZiel};
  // Reset before each run, since a closing line from an earlier one would hide a broken file. The
  // service's OnLine has to set it again. The result says only that the end was reached; error
  // lines are for the caller to judge.
  m_ende = false;
  aService.Run();
  if (m_ende)
    return true;
  // A backup file that ends too early makes the server stop without any error; only the missing
  // last line of its protocol tells.
  Meldung(QStringLiteral("Die Rücksicherung wurde nicht zu Ende geführt, die Sicherungsdatei ist unvollständig."));
  return false;
}

// Restores to a new file, makes it private, keeps the old database if asked, and only then
// renames. Until the rename the database has not been touched, so each earlier exit leaves it as
// it was. False means the reason is already in the messages; other failures throw.
bool TRestoreLauf::LokalErsetzen(FbRestoreService& aRestore, const QString& aDatei, const QString& aBehalten) {
  const QString db = DBName.trimmed();
  // The engine creates the file with a mode of its own: it is written in a private folder beside
  // the database (made anew; what a killed run left there goes) and is the user's only before it
  // takes the database's place.
  const QString bauordner = base::PrivaterBauordner(db, cRestoreNeu);
  const QString ziel = NeueDatei();
  // Removes the folder on every way out. After a successful rename the new database has already
  // left it.
  const auto aufraeumen = qScopeGuard([&bauordner] { QDir(bauordner).removeRecursively(); });
  if (!Laufen(aRestore, aDatei, ziel) || m_fehlerAnz > 0)
    return false;
  // Must come before the rename, or the database would stand in its place with the mode the engine
  // gave it.
  if (!QFile::setPermissions(ziel, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw base::Exception(QStringLiteral("Die rückgesicherte Datenbank\r%1\rkann nicht nur für ihren Benutzer lesbar "
                                         "gemacht werden.").arg(ziel));
  // Must also come before the rename: afterwards the old file is no longer reachable under its own
  // name. An empty aBehalten skips the step.
  if (!aBehalten.isEmpty() && !DateiBehalten(db, aBehalten))
    return false;
  // rename replaces an existing target in one step, so at no moment is the database name without a
  // file. This needs source and target on one file system, hence the folder beside the database.
  if (std::rename(QFile::encodeName(ziel).constData(), QFile::encodeName(db).constData()) != 0) {
    // The database stays as it is: nothing needs to be kept of it.
    if (!m_beschaedigteKopie.isEmpty() && base::DateiLoeschen(m_beschaedigteKopie))
      m_beschaedigteKopie.clear();
    throw base::Exception(QStringLiteral("Die rückgesicherte Datenbank\r%1\rkonnte nicht an die Stelle von\r%2\rgesetzt werden.")
                              .arg(ziel, db));
  }
  return true;
}

bool TRestoreLauf::DateiBehalten(const QString& aDatenbank, const QString& aKopie) {
  // A second name for the file as it is: it takes no room, and the file keeps it when the restored
  // database takes its place. Where the file system has no hard links, a copy.
  if (::link(QFile::encodeName(aDatenbank).constData(), QFile::encodeName(aKopie).constData()) == 0) {
    m_beschaedigteKopie = aKopie;
    return true;
  }
  try {
    // The copy gets a name of its own that may differ from aKopie, so callers have to read
    // m_beschaedigteKopie for it.
    m_beschaedigteKopie = base::PrivateKopieDaneben(aDatenbank, QStringLiteral("vor_Restore"));
    return true;
  } catch (const base::Exception& E) {
    Meldung(QStringLiteral("Die Datenbank konnte nicht als Kopie aufbewahrt werden:"));
    Meldung(E.message());
    return false;
  }
}

bool TRestoreLauf::ImProgrammEinspielen(FbRestoreService& aRestore, QString& aZustand) {
  // On false aZustand tells the user what state the database is in; on true it is left untouched.
  const QString db = DBName.trimmed();
  const QString datei = BackupDatei.trimmed();
  // The safety backup comes first: without it nothing is replaced.
  FbBackupService sicherung;
  ServiceEinrichten(sicherung);
  sicherung.Verbose = false;
  sicherung.Database = db;
  sicherung.BackupFile = QStringList{SicherheitsDatei()};
  try {
    // The safety copy is a backup like any other: private from its creation on (see DateiSichern).
    const bool kopieAngelegt = Lokal() && base::PrivateDateiAnlegen(SicherheitsDatei());
    // The inner handler only removes the empty file made just before and passes the exception on;
    // the outer one reports it.
    try {
      sicherung.Run();
    } catch (...) {
      if (kopieAngelegt && QFileInfo(SicherheitsDatei()).size() == 0)
        QFile::remove(SicherheitsDatei());
      throw;
    }
    if (Lokal() && QFileInfo(SicherheitsDatei()).isFile())
      base::PrivateDateiAnlegen(SicherheitsDatei());
  } catch (const base::EProgrammEnde&) {
    throw;
  } catch (const std::exception& E) {
    // Tells Ruecksichern that the cause is already in the protocol, so it does not show a second
    // message box.
    m_ausnahme = true;
    Meldung(QStringLiteral("Die Sicherheitskopie der Datenbank konnte nicht geschrieben werden:"));
    Meldung(base::ExceptionText(E));
    aZustand = QStringLiteral("Die Datenbank ist unverändert.");
    return false;
  }
  // Named once it is written.
  Zeile(QStringLiteral("Sicherheitskopie:"), inAnfuehrung(SicherheitsDatei()));
  m_rotor->Step();
  try {
    // Locally nothing more has to be kept, as the safety backup exists by now, hence the empty
    // name. On a server the restore writes straight over the database and counts only if it
    // reached its end without an error line.
    if (Lokal() ? LokalErsetzen(aRestore, datei, QString()) : (Laufen(aRestore, datei, db) && m_fehlerAnz == 0))
      return true;
  } catch (const base::EProgrammEnde&) {
    throw;
  } catch (const std::exception& E) {
    m_ausnahme = true;
    for (const QString& z : RestoreFehlerbericht(aRestore, E))
      Meldung(z);
  }
  // LokalErsetzen changes the database with its last step only, so after a failure there is
  // nothing to undo.
  if (Lokal()) {
    aZustand = QStringLiteral("Die Datenbank ist unverändert.");
    return false;
  }
  // The server may have replaced the database in part: the safety backup takes its place.
  FbRestoreService zurueck;
  ServiceEinrichten(zurueck);
  zurueck.Replace = true;
  zurueck.Verbose = true;
  int fehler = 0;
  // Counts in a variable of its own, because m_fehlerAnz may still hold the errors of the failed
  // attempt. m_ende has to be set here as well, since Laufen reads it.
  zurueck.OnLine = [this, &fehler](const QString& zeile) {
    fehler += IstRestoreFehlerzeile(zeile) ? 1 : 0;
    m_ende = m_ende || IstRestoreEndzeile(zeile);
  };
  try {
    // Turned into an exception so that reported errors, an early end and a thrown failure all lead
    // to the same message naming the safety file.
    if (!Laufen(zurueck, SicherheitsDatei(), db) || fehler > 0)
      throw base::Exception(QStringLiteral("Der Server meldete Fehler."));
    aZustand = QStringLiteral("Die Sicherheitskopie wurde zurückgespielt, die Daten sind wie vor dem Rücksichern.");
  } catch (const base::EProgrammEnde&) {
    throw;
  } catch (const std::exception& E2) {
    Meldung(base::ExceptionText(E2));
    aZustand = QStringLiteral("Die Sicherheitskopie konnte nicht zurückgespielt werden. Sie liegt in\r") + SicherheitsDatei();
  }
  // False even when the way back worked: the data are the old ones, and the restore the user asked
  // for did not happen.
  return false;
}

bool TRestoreLauf::BeimStartEinspielen(FbRestoreService& aRestore, QString& aZustand) {
  // A damaged database may not give a backup: the file itself is kept beside it instead, under a
  // second name it gets only once the restore has succeeded, so an interrupted restore leaves
  // nothing behind but the database as it was.
  const QString db = DBName.trimmed();
  // Only a name that is still free is chosen here; the file appears under it in LokalErsetzen,
  // after the restore.
  const QString kopie = base::FreierKopieName(db, QFileInfo(db).absolutePath(), QStringLiteral("vor_Restore"));
  m_beschaedigteKopie.clear();
  m_rotor->Step();
  try {
    // If there is no database file, an empty name is passed and nothing is kept.
    if (LokalErsetzen(aRestore, BackupDatei.trimmed(), QFileInfo::exists(db) ? kopie : QString())) {
      // Named once it exists, under the name it got (a copy where no second name could be made).
      if (!m_beschaedigteKopie.isEmpty())
        Zeile(QStringLiteral("Sicherheitskopie:"), inAnfuehrung(m_beschaedigteKopie));
      return true;
    }
  } catch (const base::EProgrammEnde&) {
    throw;
  } catch (const std::exception& E) {
    m_ausnahme = true;
    for (const QString& z : RestoreFehlerbericht(aRestore, E))
      Meldung(z);
  }
  // True for both ways of failing, false or exception, because the old file is replaced only by
  // the final rename.
  aZustand = QStringLiteral("Die Datenbank ist unverändert.");
  return false;
}

bool TRestoreLauf::Ruecksichern() {
  const QString caption = QStringLiteral("Rücksichern der Datenbank (Restore)");
  base::ProgressRun rotor(0, caption);
  // Points to a local object, so it is valid only during this call. The two restore paths step it
  // without a test and therefore rely on being called from here.
  m_rotor = &rotor;
  m_fehlerAnz = 0;
  m_ausnahme = false;
  m_meldungen.clear();
  TDatenbank& datenbank = Datenbank();
  // Called on each way out, before the closing message: it drops the pointer, stops the progress
  // and reopens the database. At program start the database is not opened here; that is left to
  // the caller.
  const auto verbinden = [&] {
    m_rotor = nullptr;
    rotor.Stop();
    if (!datenbank.Connected() && !BeimStart)
      datenbank.OpenDB(IBConfName);
  };

  try {
    m_protokoll.Beginnen(caption);
    Zeile(QStringLiteral("Restore beginnt..."));
    // The parameter has to be written while the connection is open, and the connection closed
    // before the restore replaces the database. ImProgrammEinspielen makes its safety backup after
    // this point.
    if (datenbank.Connected()) {
      base::Ui().ProcessEvents();
      dmPar().setString(cParDatensicherungRestore, BackupDatei);
      datenbank.CloseDB();
    }

    const QString db = DBName.trimmed();
    const QString datei = BackupDatei.trimmed();
    FbRestoreService restore;
    ServiceEinrichten(restore);
    restore.Replace = true;
    restore.CreateNewDB = true;
    restore.Verbose = true;
    restore.OnLine = [this](const QString& zeile) { RestoreTextNotify(zeile); };
    // Laufen sets both again, for a local restore with the new file as the target. Filled in here,
    // they appear in the error report even if something fails before Laufen is reached.
    restore.Database = QStringList{db};
    restore.BackupFile = QStringList{datei};
    Zeile(QStringLiteral("Client-DLL:"), inAnfuehrung(restore.ClientLibrary));
    Zeile(QStringLiteral("Restore von:"), inAnfuehrung(datei));
    Zeile(QStringLiteral("Restore nach:"), inAnfuehrung(db));

    QString zustand;
    const bool result = BeimStart ? BeimStartEinspielen(restore, zustand) : ImProgrammEinspielen(restore, zustand);
    if (!result) {
      Meldung(QStringLiteral("Die Datenbank wurde NICHT rückgesichert."));
      // The text separates its lines with \r for the message box; the protocol gets them one by
      // one.
      for (const QString& z : zustand.split(QLatin1Char('\r')))
        Meldung(z);
      verbinden();
      m_protokoll.NachVorne(QStringLiteral("Die Datenbank wurde NICHT rückgesichert."));
      // A failure of the run itself has its report in the protocol already.
      if (!m_ausnahme)
        base::InfoMeldung(QStringLiteral("Die Datenbank wurde NICHT rückgesichert.\r") + zustand +
                        QStringLiteral("\rDas Programm wird beendet und muss neu gestartet werden."));
      return false;
    }
    // Remembered only after a success, so a file that could not be restored does not become the
    // next proposal.
    TGemerkteSicherung::RestoreMerken(IBConfName, datei);
    Meldung(QStringLiteral("Die Datenbank wurde rückgesichert."));
    if (BeimStart) {
      const QString kopie = m_beschaedigteKopie.isEmpty()
                                ? QString()
                                : QStringLiteral("\rDie beschädigte Datenbank liegt als Kopie in\r") + m_beschaedigteKopie;
      // For the protocol the leading \r is cut off and the other one becomes a blank, which gives
      // a single line; the message box below uses the text as it is.
      if (!kopie.isEmpty())
        Meldung(QString(kopie).mid(1).replace(QLatin1Char('\r'), QLatin1Char(' ')));
      verbinden();
      base::InfoMeldung(QStringLiteral("Die Datenbank wurde rückgesichert.") + kopie);
    } else {
      Meldung(QStringLiteral("Das Programm wird beendet und muss neu gestartet werden."));
      verbinden();
      base::InfoMeldung(
          QStringLiteral("Die Datenbank wurde rückgesichert.\rDas Programm wird beendet und muss neu gestartet werden."));
    }
    return true;
  } catch (const base::EProgrammEnde&) {
    verbinden();
    throw;
  } catch (const std::exception& E) {
    // Failures inside the two restore paths were mostly turned into false; what arrives here comes
    // from the steps around them, such as closing the database. It is shown, the connection is
    // restored, and the caller still gets the exception.
    base::IBCFehlerMeldung(E, QString());
    verbinden();
    throw;
  }
}

} // namespace quendrel::app_data
