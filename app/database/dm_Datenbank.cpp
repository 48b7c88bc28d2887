/*
 * Carries the program's main database connection from the first start check to the detach.
 * Verbunden resolves the config file, has the structure checked, opens the connection, compares
 * the stored build with the program's and makes sure the basic records exist. After that the
 * module hands out record numbers, archive folders and notices to the main window, and sets how
 * dataset fields are labelled and formatted. The shared query runs in the main transaction, while
 * single numbers are drawn in a second transaction that can commit on its own.
 */
#include "app/database/dm_Datenbank.h"

#include "app/common/dm_OT.h"
#include "app/database/ModulRegister.h"
#include "app/database/dm_DatenbankStruktur.h"
#include "app/database/dm_Korrektur.h"
#include "app/settings/dm_Par.h"
#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/WindowMessages.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/db/ql7_fib.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/ql7_sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <limits>
#include <memory>

namespace quendrel::app {

using namespace quendrel::base;

namespace {

QString withSlash(const QString& dir) {
  return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// The folder, created when missing (no message).
QString ensured(const QString& dir) {
  // The result is not looked at: a folder that cannot be created shows up when something is first
  // written to it.
  QDir().mkpath(dir);
  return dir;
}

// The folder, its missing parts created readable by the user only (no message): the PDF archive
// holds the customers' offers and invoices.
QString privatEnsured(const QString& dir) {
  // Climbs from the wanted folder to the first one that exists and notes what is missing. With
  // "PDF_Angebote/2030" absent below an existing base, the list becomes PDF_Angebote, then
  // PDF_Angebote/2030.
  QStringList fehlend;
  for (QString pfad = QDir::cleanPath(QDir(dir).absolutePath()); !QFileInfo::exists(pfad);
       pfad = QFileInfo(pfad).path()) {
    // A root is its own parent, so without this stop a missing drive would keep the loop running
    // forever.
    if (QFileInfo(pfad).path() == pfad)
      break;
    fehlend.prepend(pfad);
  }
  // The outermost folder comes first because mkdir, unlike mkpath, needs an existing parent.
  // Folders that were already there keep their permissions.
  for (const QString& pfad : fehlend)
    QDir().mkdir(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return dir;
}

void setDisplay(TField* F, const QString& label, Qt::Alignment alignment, int width) {
  F->DisplayLabel = label;
  F->Alignment = alignment;
  F->DisplayWidth = width;
}

QString labelOr(const QString& label, const char* fallback) {
  return label.isEmpty() ? QString::fromUtf8(fallback) : label;
}

// Null and 0 both show as an empty cell.
QString intNZText(const TField& f) {
  const std::int64_t v = f.IsNull() ? 0 : f.AsLargeInt();
  return v == 0 ? QString() : QString::number(v);
}

// Writes one RE_PAR row by its exact name on qu.
void setProjektPar(TDatenbank& d, const QString& aName, const QString& aWert) {
  FbQuery& qu = d.qu();
  // An ID of 0 is taken to mean that the name has no row yet, which selects the insert below.
  const std::int64_t id = QuGetInteger(qu, QStringLiteral("SELECT ID FROM RE_PAR WHERE NAME=:NAME"), {{"NAME", aName}});
  if (id != 0) {
    QuSetSQL(qu, QStringLiteral("UPDATE RE_PAR SET WERT=:WERT WHERE NAME=:NAME"));
  } else {
    QuSetSQL(qu, QStringLiteral("INSERT INTO RE_PAR ( ID,NAME,WERT ) VALUES  (:ID,:NAME,:WERT)"));
    // NeueNummer works with its own query and transaction, so the insert statement just set on qu
    // stays in place.
    SetParamInt(qu, QStringLiteral("ID"), d.NeueNummer(QStringLiteral("RE_PAR"), 0));
  }
  // Both statements use the parameters NAME and WERT, so they are filled once for either branch.
  // Nothing is committed here: the row belongs to the caller's transaction.
  SetParamString(qu, QStringLiteral("NAME"), aName);
  SetParamString(qu, QStringLiteral("WERT"), aWert);
  QuExecParams(qu);
}

} // namespace

QString NeuereProgrammversionText(int aGespeicherterBuild) {
  return QStringLiteral("Die Datenbank wurde bereits mit einer neueren Programmversion (") +
         QString::number(aGespeicherterBuild) + QStringLiteral(") benutzt\r") +
         QStringLiteral("und darf deshalb mit diesem Programm (") + QString::number(ProgBuild) +
         QStringLiteral(") nicht benutzt werden.");
}

// " 1022 " gives 1022, while an empty text or "12a" gives 0, the same value CheckProjektBuild uses
// for a missing row.
int ProjektBuildAusText(const QString& aWert) {
  bool ok = false;
  const int b = aWert.trimmed().toInt(&ok);
  return ok ? b : 0;
}

QString StartIBConfDateiname(const QString& aProgrammDatei) {
  const QFileInfo programm(aProgrammDatei);
  const QString wert = GetDatenbankParameter().trimmed();
  if (wert.isEmpty()) {
    // suffix() is the part after the last dot, and the extra 1 removes the dot itself:
    // "Quendrel.exe" has 12 characters, 12 - 3 - 1 = 8 leaves "Quendrel". A name without a suffix
    // is kept whole, as there is no dot to cut.
    const QString name = programm.suffix().isEmpty()
                             ? programm.fileName()
                             : programm.fileName().left(programm.fileName().size() - programm.suffix().size() - 1);
    return programm.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".IBConf");
  }
  if (QDir::isAbsolutePath(wert))
    return wert;
  // A relative value is resolved against the program's folder, so the working directory the
  // program was started from does not matter.
  return programm.absolutePath() + QLatin1Char('/') + wert;
}

// m_tr serves the shared query m_qu; m_trNummer is separate so that NeueNummer can commit without
// ending work that is open in m_tr. An empty aStrukturPruefung is allowed and makes Verbunden use
// the structure check without a window.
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

// Opens the connection without the structure, build and master record steps of Verbunden. When a
// connection already exists, the given file is ignored.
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

// A path set beforehand wins. Otherwise Qt is asked, which needs an application object; without
// one the result is empty.
QString TDatenbank::ProgrammDatei() const {
  if (!m_programmDatei.isEmpty())
    return m_programmDatei;
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// An existing connection returns true at once, without repeating any check. Otherwise the order
// matters: the structure must be current before the build check reads and writes RE_PAR, and that
// check must pass before master records are written.
bool TDatenbank::Verbunden(bool mitUpdate) {
  if (m_db.Connected())
    return true;
  m_bAufbau = false;
  try {
    // One name for the structure check and the main connection.
    const QString conf = StartIBConfDateiname(ProgrammDatei());
    if (!QFileInfo::exists(conf))
      throw Exception(QStringLiteral("Die Datei \r") + conf +
                      QStringLiteral("\rfehlt. Eine Verbindung zur Datenbank ist deshalb nicht möglich."));
    m_db.ConfigFile().ConfigFile = conf;
    m_db.ConfigFile().Options = cfoUseUser | cfoUsePassword;
    // Without a database name the engine would try to create a database named "".
    m_db.ConfigFile().LoadFromFile();
    if (m_db.ConfigFile().DBName.trimmed().isEmpty())
      throw Exception(QStringLiteral("In der Datei \r") + conf +
                      QStringLiteral("\rist keine Datenbank angegeben (DATABASE=). Eine Verbindung zur Datenbank ist "
                                     "deshalb nicht möglich."));

    if (mitUpdate) {
      // Any start parameter beginning with "/REORG" counts, in upper or lower case.
      bool reorg = false;
      for (const QString& p : StartParameters())
        reorg = reorg || p.startsWith(QLatin1String("/REORG"), Qt::CaseInsensitive);
      if (reorg) {
        // Without its bookkeeping table the engine applies the whole structure again. A missing
        // database file is left to the structure check, which creates it. The config file was read
        // above.
        const QString datenbank = m_db.ConfigFile().DBName;
        // With a server, the database name is a path on that machine and cannot be tested here, so
        // the file test applies to embedded databases alone.
        if (!m_db.ConfigFile().DBServer().isEmpty() || QFileInfo::exists(datenbank)) {
          m_db.Open(true);
          {
            FbTransactionScope scope(m_tr);
            if (TabelleVorhanden(m_qu, QStringLiteral("KQV$UPDATE")))
              QuExecSQL(m_qu, QStringLiteral("DROP TABLE KQV$UPDATE"));
            scope.Commit();
          }
          // The drop is committed and its scope has ended before the detach. The structure check
          // then runs without this connection attached, and the main connection is opened again
          // further down.
          CloseDB();
        }
      }
      // The corrections are handed over as a callback rather than called here, so they run at the
      // point the structure check chooses.
      const auto korrektur = [] { KorrekturVorUpdate(); };
      const TibDBOpenResult ergebnis = m_strukturPruefung
                                           ? m_strukturPruefung(conf, isEntwickler(), korrektur)
                                           : OpenDatenbankStrukturOhneFenster(conf, isEntwickler(), korrektur);
      // The database belongs to a newer program, so the start ends before the main connection is
      // opened.
      if (ergebnis == TibDBOpenResult::iboOldExe)
        return false;
    }

    m_db.Open(true);
    if (m_db.Connected()) {
      // Results 0 and 1 both go on. With 2 the start stops before InitStammdaten, so nothing is
      // written to a newer program's database.
      if (CheckProjektBuild() == 2)
        return false;
      InitStammdaten();
    }
    return m_db.Connected();
  } catch (const EProgrammEnde&) {
    // Must be caught ahead of the general handler, which would turn it into a message box and
    // false. Programmstart needs the exception itself for its exit code.
    throw;
  } catch (const std::exception& e) {
    // An empty text means the failure is not the case of another program holding the database; the
    // exception's own text is shown then.
    const QString gesperrt = DatenbankInAnderemProgrammText(e, m_db.ConfigFile().DBName);
    InfoMeldung(gesperrt.isEmpty() ? ExceptionText(e) : gesperrt);
    return false;
  }
}

// Returns 0 for equal builds, 1 after raising a lower stored build and 2 for a higher one. If
// ProgBuild were 1030, a stored 1030 gives 0, 1022 is raised to 1030 and gives 1, and 1040 shows
// the box and gives 2.
int TDatenbank::CheckProjektBuild() {
  int b = 0;
  {
    // The reading scope closes before the message box and before the writing scope below, which
    // uses the same transaction m_tr.
    FbReadScope lesen(m_tr);
    QuExec(m_qu, QStringLiteral("SELECT * FROM RE_PAR WHERE NAME=\"PROJEKTBUILD\""));
    b = m_qu.Eof() ? 0 : ProjektBuildAusText(m_qu.FieldByName(QStringLiteral("WERT")).AsString());
    m_qu.Close();
  }
  if (b == ProgBuild)
    return 0;
  if (b > ProgBuild) {
    InfoMeldung(NeuereProgrammversionText(b));
    return 2;
  }
  try {
    // One transaction for the log entry, the corrections and the raised build: a failing
    // correction leaves nothing of them behind, the old build stays stored, and the next start
    // runs them all again.
    FbTransactionScope scope(m_tr);
    // Taken once, so the log entry and PROJEKTINSTALLIERTAM carry the same moment.
    const TDateTime jetzt = SystemdatumUhrzeit();
    dmOT().Logbuch(m_qu, jetzt, lbm_InstalliertAm,
                   QStringLiteral("Neue Programmversion: Update von ") + QString::number(b) + QStringLiteral(" nach ") +
                       QString::number(ProgBuild),
                   0, nullptr);
    // Receives the old build b, from which the corrections tell what is due, and works in m_tr so
    // that it shares the commit below.
    KorrekturNachUpdate(b, m_tr);
    setProjektPar(*this, QStringLiteral("PROJEKTBUILD"), QString::number(ProgBuild));
    setProjektPar(*this, QStringLiteral("PROJEKTINSTALLIERTAM"), DateTimeToStr(jetzt));
    scope.Commit();
    return 1;
  } catch (const EProgrammEnde&) {
    throw;
  } catch (const std::exception& e) {
    // The scope was left before this handler runs, so the box does not wait with the update's
    // transaction open.
    DBFehlerMeldung(e, QString());
    throw;
  }
}

void TDatenbank::InitStammdaten() {
  FbTransactionScope scope(m_tr);
  const int bearbeiter = dmOT().ForceStandardBearbeiter(m_qu);
  dmOT().ForceEigeneAdresse(m_qu);
  scope.Commit();
  // Set after the commit, so a failure above cannot leave the ID of a record that was rolled back.
  m_bearbeiterID = bearbeiter;
}

void TDatenbank::CloseDB() {
  // The prepared statement belongs to the attachment, so it is released while that still exists.
  m_qu.Unprepare();
  m_db.Close();
}

void TDatenbank::SetEigeneDateienDir(const QString& dir) {
  // The stored path ends in a slash, which the folder methods below rely on when they append names
  // directly.
  m_eigeneDateienDir = ensured(withSlash(dir));
}

namespace {

// The generator name as an identifier that may stand in SQL text; anything else is refused.
QString generatorName(const QString& aGeneratorname) {
  return SQLName(aGeneratorname.trimmed());
}

// Steps the generator by aSchritt in the running transaction of q; the value after the step.
std::int64_t generatorSchritt(FbQuery& q, const QString& name, int aSchritt) {
  // RDB$DATABASE holds exactly one row, so GEN_ID is evaluated once and the generator moves by
  // aSchritt a single time. Generators stand outside transaction control: a rollback does not give
  // the numbers back.
  QuExec(q, QStringLiteral("SELECT GEN_ID(") + name + QStringLiteral(",") + QString::number(aSchritt) +
                QStringLiteral(") FROM RDB$DATABASE"));
  const std::int64_t drawn = q.Field(0).AsInt64();
  q.Close();
  return drawn;
}

// IDs are 32-bit columns: a value beyond them would be stored wrapped or refused later.
int alsID(const QString& name, std::int64_t drawn) {
  // 2147483647 still passes, 2147483648 is refused.
  if (drawn > std::numeric_limits<int>::max() || drawn < std::numeric_limits<int>::min())
    throw Exception(QStringLiteral("Der Generator %1 hat den größten zulässigen Wert überschritten (%2).")
                        .arg(name)
                        .arg(drawn));
  return int(drawn);
}

} // namespace

// Reserves a block of aAnzahl consecutive numbers with one generator step and returns the first of
// them.
int TDatenbank::NeueNummern(FbTransaction& aTr, const QString& aGeneratorname, int aAnzahl) {
  const QString name = generatorName(aGeneratorname);
  // A step of 0 would reserve nothing, and a negative one would move the generator back onto
  // numbers already given out.
  if (aAnzahl < 1)
    throw Exception(QStringLiteral("Ungültige Anzahl neuer Nummern (%1)").arg(aAnzahl));
  FbQuery q(aTr.Connection(), &aTr);
  const std::int64_t letzte = generatorSchritt(q, name, aAnzahl);
  // Checks the end of the block as well, so that the caller can count up from the returned number
  // without leaving the ID range.
  alsID(name, letzte);
  // The generator returns the last number of the block. If it stood at 10 and 5 are wanted, letzte
  // is 15 and 15 - 5 + 1 = 11, so the caller owns 11 to 15.
  return alsID(name, letzte - aAnzahl + 1);
}

int TDatenbank::NeueNummer(const QString& aGeneratorname, int aMindestwert) {
  const QString name = generatorName(aGeneratorname);
  // Uses its own query and m_trNummer, so neither a statement set on m_qu nor the work open in
  // m_tr is disturbed.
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
  // The year folder follows the current system date, not the document's: an invoice dated December
  // and filed in January goes into the new year's folder.
  Q_UNUSED(aRechDatum);
  // Kind 1 has its own folder for offers; other kinds share the folder of the sent PDF files.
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
  // While connected, this names the database actually attached, otherwise the one set on the
  // connection.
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
  // The target screen travels as wParam and the record's ID as lParam; the receiver must read them
  // in that order.
  qlxPostToMainForm(WM_QLX_JUMP, quintptr(aZiel), aID);
}

void TDatenbank::UpdateEKPArtikel(int aArtikel_ID, Currency aEKP) {
  // Opens and commits its own scope on m_tr, so the new price is stored when the method returns.
  FbTransactionScope scope(m_tr);
  // The change is stamped with time and operator. While no operator is known (ID 0), UPDATEVON
  // becomes null instead of pointing to a record 0.
  QuExec(m_qu,
         QStringLiteral("UPDATE RE_ARTIKEL SET   EKP = :EKP,  UPDATEAM = :UPDATEAM,  UPDATEVON = :UPDATEVON WHERE ID =:ID"),
         {{"ID", aArtikel_ID}, {"EKP", aEKP}, QuParam::Datum("UPDATEAM", SystemdatumUhrzeit()),
          m_bearbeiterID == 0 ? QuParam::Null("UPDATEVON") : QuParam("UPDATEVON", m_bearbeiterID)});
  scope.Commit();
}

// ---- Display set-up

void TDatenbank::SetField_Kurz(TField* F, const QString& aDisplayLabel, int aDisplayWidth) {
  // The field setters skip a null field. Here an empty label and a width of 0 stand for the
  // defaults "Kurzname" and 30.
  if (F)
    setDisplay(F, labelOr(aDisplayLabel, "Kurzname"), Qt::AlignLeft, aDisplayWidth == 0 ? 30 : aDisplayWidth);
}

void TDatenbank::SetField_Einheit(TField* F, const QString& aDisplayLabel, int aDisplayWidth) {
  if (F)
    setDisplay(F, labelOr(aDisplayLabel, "Einheit"), Qt::AlignLeft, aDisplayWidth == 0 ? 10 : aDisplayWidth);
}

void TDatenbank::SetField_AdresseKurz(TField* F, int aArt) {
  if (!F)
    return;
  // Kinds other than 1, 2 and 3 get the neutral label "Kurzname".
  const char* label = aArt == 1 ? "Bearbeiter" : aArt == 2 ? "Lieferant" : aArt == 3 ? "Kunde" : "Kurzname";
  setDisplay(F, QString::fromUtf8(label), Qt::AlignLeft, 30);
}

void TDatenbank::SetField_AdressNr(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Adressnummer"), Qt::AlignLeft, 20);
}

void TDatenbank::SetField_Telefon(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Telefon"), Qt::AlignLeft, 20);
}

void TDatenbank::SetField_ArtikelNr(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Artikelnummer"), Qt::AlignLeft, 30);
}

void TDatenbank::SetField_ArtikelKurz(TField* F, const QString& aDisplayLabel, int aDisplayWidth) {
  // Every caller passes an empty label and 0; the column is always "Artikel", 60 wide.
  Q_UNUSED(aDisplayLabel);
  Q_UNUSED(aDisplayWidth);
  if (F)
    setDisplay(F, QStringLiteral("Artikel"), Qt::AlignLeft, 60);
}

void TDatenbank::SetField_RechnungKurz(TField* F) {
  if (F)
    setDisplay(F, QStringLiteral("Projekt"), Qt::AlignLeft, 30);
}

void TDatenbank::SetField_RechnungNr(TField* F, int aArt) {
  if (!F)
    return;
  const char* label = aArt == 1 ? "Angebotsnummer" : aArt == 2 ? "Rechnungsnummer" : "Kurzname";
  setDisplay(F, QString::fromUtf8(label), Qt::AlignLeft, 20);
}

void TDatenbank::SetField_Datum(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, labelOr(aDisplayLabel, "Datum"), Qt::AlignHCenter, 10);
  // Changes the displayed text, not the stored value. Null and dates of 0 or below show as empty,
  // and a time of day is cut off.
  F->OnGetText = [](const TField& f) {
    const TDateTime d = f.IsNull() ? 0 : f.AsDateTime();
    return d <= 0 ? QString() : DateToStr(DateOf(d));
  };
}

void TDatenbank::SetField_CurrencyNZ(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, aDisplayLabel, Qt::AlignRight, 10);
  // A zero amount shows as an empty cell, just like null; other amounts get two decimals.
  F->OnGetText = [](const TField& f) {
    const Currency v = f.IsNull() ? Currency() : f.AsCurrency();
    return v.IsZero() ? QString() : FormatCurr(v, 2, true);
  };
}

void TDatenbank::SetField_AnzahlNZ(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, labelOr(aDisplayLabel, "Anzahl"), Qt::AlignRight, 10);
  F->OnGetText = [](const TField& f) {
    const double v = f.IsNull() ? 0.0 : f.AsFloat();
    if (v == 0.0)
      return QString();
    // Padded on the left to the column's width of 10: a text of four characters gets six spaces,
    // and a longer one is not cut.
    return FormatFixed(v, AnzahlDecimals(), false).rightJustified(10);
  };
}

void TDatenbank::SetField_IntNZ(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, aDisplayLabel, Qt::AlignRight, 10);
  F->OnGetText = intNZText;
}

void TDatenbank::SetField_RexLos(TField* F, const QString& aDisplayLabel) {
  Q_UNUSED(aDisplayLabel);
  if (!F)
    return;
  // SetField_IntNZ writes the label too, here an empty one, so "Los" has to be set after it.
  SetField_IntNZ(F, QString());
  F->DisplayLabel = QStringLiteral("Los");
}

void TDatenbank::SetField_RexPos(TField* F, const QString& aDisplayLabel) {
  Q_UNUSED(aDisplayLabel);
  if (!F)
    return;
  SetField_IntNZ(F, QString());
  F->DisplayLabel = QStringLiteral("Pos");
}

void TDatenbank::SetField_ParHisArt(TField* F, const QString& aDisplayLabel) {
  if (!F)
    return;
  setDisplay(F, labelOr(aDisplayLabel, "Parameter"), Qt::AlignLeft, 25);
  F->OnGetText = [](const TField& f) {
    // Dated parameters have no kinds in use yet.
    return !f.IsNull() && f.AsLargeInt() == 0 ? QStringLiteral("Parhis wird noch nicht verwendet.") : QString();
  };
}

int TDatenbank::AnzahlDecimals() {
  // Asks for the configured number of decimals when the module exists, and otherwise uses 2.
  return ModulVorhanden<TdmFast>() ? dmFast().StandardAnzahlDecimal() : 2;
}

TDatenbank& Datenbank() {
  // Creates the module on first use with the constructor's default, not with the window function
  // that Programmstart passes in.
  return Modul<TDatenbank>([] { return std::make_unique<TDatenbank>(); });
}

void ResetDatenbank() {
  // References obtained earlier from Datenbank() must not be used after this; the module's
  // destructor closes the connection.
  ModulFreigeben<TDatenbank>();
}

bool DatenbankVorhanden() {
  return ModulVorhanden<TDatenbank>();
}

} // namespace quendrel::app
