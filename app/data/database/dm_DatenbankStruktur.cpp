/*
 * Opens the database of a config file on a connection of its own, apart from the main one, and
 * hands it to the structure definition m_def, whose OpenDatabase gives the result. When that
 * fails, the text functions turn the exception into a German message, trying the special causes
 * first and falling back to the exception's own text; an empty string from them means that no
 * special cause was recognised. OpenDatenbank shows the message and then leaves through Abort(),
 * so its caller gets no result and has nothing more to report.
 */
#include "app/data/database/dm_DatenbankStruktur.h"

#include "base/core/Exceptions.h"
#include "base/db/FbConnection.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/sys/ql7_sys.h"

#include <QDir>
#include <QFileInfo>

namespace quendrel::app_data {

using namespace quendrel::base;

// Ends with a line break because the reason is appended to it directly; another text passed as
// aKopf to StartFehlerText needs the same ending.
const QString StrukturFehlerText =
    QStringLiteral("Eine Verbindung zur Datenbank konnte nicht hergestellt werden.\rDas Programm wird beendet.\r");

QString DatenbankInAnderemProgrammText(const QString& aDatenbank) {
  return QStringLiteral("Die Datenbank\r") + aDatenbank +
         QStringLiteral("\rist bereits in einem anderen Programm geöffnet.\r"
                        "Mehrere Arbeitsplätze können eine Datenbank nur über den Firebird-Server gemeinsam nutzen.");
}

void DatenbankInAnderemProgrammMeldung(const QString& aDatenbank) {
  FehlerMeldungClipboard(StrukturFehlerText + DatenbankInAnderemProgrammText(aDatenbank));
}

// Accepts any exception, but only an engine error carrying the AlreadyOpened code gives a text.
// The whole code list is searched, as one engine error can carry several codes.
QString DatenbankInAnderemProgrammText(const std::exception& e, const QString& aDatenbank) {
  const auto* fb = dynamic_cast<const EFbError*>(&e);
  if (!fb)
    return QString();
  for (ISC_STATUS code : fb->gdscodes())
    if (code == fbcode::AlreadyOpened)
      return DatenbankInAnderemProgrammText(aDatenbank);
  return QString();
}

// The order of the cases decides which advice the user sees: the lock first, then the engine's
// codes, then the file system.
QString DatenbankFehlerText(const std::exception& e, const QString& aDatenbank, const QString& aIBConfFile,
                            bool aLokal) {
  const QString gesperrt = DatenbankInAnderemProgrammText(e, aDatenbank);
  if (!gesperrt.isEmpty())
    return gesperrt;
  const auto* fb = dynamic_cast<const EFbError*>(&e);
  if (!fb)
    return QString();
  const QString inDerDatei = QStringLiteral("in der Datei\r") + aIBConfFile + QStringLiteral("\r");
  const QString nurLesbar = QStringLiteral("Die Datenbank\r") + aDatenbank +
                            QStringLiteral("\rdarf nur gelesen werden; das Programm muss sie auch beschreiben.\r"
                                           "Geben Sie Ihrem Benutzer Schreibrechte auf die Datei und ihren Ordner, "
                                           "oder tragen Sie ") +
                            inDerDatei + QStringLiteral("bei DATABASE= eine andere Datenbank ein.");
  // What the engine says first, then what the file system shows of a local file.
  if (fb->hasCode(isc_no_priv))
    return nurLesbar;
  if (fb->hasCode(isc_bad_db_format))
    return QStringLiteral("Die Datei\r") + aDatenbank +
           QStringLiteral("\rist keine Firebird-Datenbank, oder sie ist beschädigt.\rTragen Sie ") + inDerDatei +
           QStringLiteral("bei DATABASE= die richtige Datenbank ein, oder stellen Sie die Datenbank aus einer "
                          "Datensicherung wieder her.");
  // A server's database path belongs to another file system, so looking it up on this computer
  // could blame the wrong thing.
  if (!aLokal)
    return QString();
  const QFileInfo datei(aDatenbank);
  // With aDatenbank "/daten" being a folder, the example offered is "/daten/quendrel.fdb".
  if (datei.isDir())
    return QStringLiteral("Die Datenbank\r") + aDatenbank +
           QStringLiteral("\rist ein Ordner, keine Datenbankdatei.\rTragen Sie ") + inDerDatei +
           QStringLiteral("bei DATABASE= den vollständigen Namen der Datenbankdatei ein, zum Beispiel\r") +
           QDir(aDatenbank).filePath(QStringLiteral("quendrel.fdb"));
  // Only a missing folder is explained: for "/daten/firma.fdb" without "/daten" the text names
  // both, while a missing file in an existing folder ends in the empty result below.
  if (!datei.exists() && !datei.absoluteDir().exists())
    return QStringLiteral("Der Ordner\r") + datei.absolutePath() + QStringLiteral("\rfehlt. Dort soll die Datenbank\r") +
           datei.fileName() + QStringLiteral("\rangelegt werden.\rLegen Sie den Ordner an, oder tragen Sie ") + inDerDatei +
           QStringLiteral("bei DATABASE= eine Datenbank in einem vorhandenen Ordner ein.");
  if (datei.isFile() && !datei.isWritable())
    return nurLesbar;
  return QString();
}

// Without a known reason the exception's text follows the head; with one, the engine's message is
// added below it, so the details are not lost.
QString StartFehlerText(const QString& aKopf, const std::exception& e, const QString& aDatenbank,
                        const QString& aIBConfFile, bool aLokal) {
  const QString grund = DatenbankFehlerText(e, aDatenbank, aIBConfFile, aLokal);
  if (grund.isEmpty())
    return aKopf + ExceptionText(e);
  // Firebird's own lock error says nothing more than the German text.
  if (!DatenbankInAnderemProgrammText(e, aDatenbank).isEmpty())
    return aKopf + grund;
  return aKopf + grund + QStringLiteral("\r\rMeldung der Datenbank:\r") + ExceptionText(e);
}

TDatenbankStruktur::TDatenbankStruktur(std::function<void()> aKorrekturVorUpdate)
    : m_con(std::make_unique<TkqvIBCConnection>()), m_trans(std::make_unique<FbTransaction>(m_con.get())),
      m_korrekturVorUpdate(std::move(aKorrekturVorUpdate)) {
  DatenbankStrukturDefinieren(m_def);
  // The handler captures this, so the object must stay at its address as long as m_def can call
  // it.
  m_def.OnBeforeChangeDatabase = [this](TKqvIBDef* sender) { DefBeforeChangeDatabase(sender); };
  m_con->LoginPrompt = false;
}

TDatenbankStruktur::~TDatenbankStruktur() {
  // The engine's connection never outlives the run.
  m_trans.reset();
  // Freed after the transaction, which was given a pointer to it.
  m_con.reset();
}

void TDatenbankStruktur::DefBeforeChangeDatabase(TKqvIBDef* Sender) {
  Q_UNUSED(Sender);
  // Calling an empty std::function would throw std::bad_function_call, and the correction is
  // optional.
  if (m_korrekturVorUpdate)
    m_korrekturVorUpdate();
}

TibDBOpenResult TDatenbankStruktur::OpenDatenbank(const QString& aIBConfFile, bool amitLogfile, IProgress* Book) {
  try {
    if (amitLogfile)
      m_def.LogfileDir = GetTempVerzeichnis();
    // Drops a connection left from an earlier call, so the object can be used again with another
    // file.
    m_con->Disconnect();
    // The path is taken as the caller resolved it, so this run and the main connection read the
    // same file.
    m_con->ConfigFile().ConfigFile = aIBConfFile;
    m_con->ConfigFile().Options = cfoUseUser | cfoUsePassword;
    m_con->UpdateParams();
    m_def.SetConnection(m_con.get());
    m_def.SetTransaction(m_trans.get());
    m_trans->SetConnection(m_con.get());

    // A reference, so the assignments below change m_def's own parameters and must come before
    // OpenDatabase.
    FbConnectParams& p = m_def.ConnectParams;
    p.database = FbDatabaseText(m_con->Server, m_con->Port, m_con->Database);
    p.userName = m_con->Username;
    p.password = m_con->Password;
    p.charSet = ConnectionCharSet(m_con->Charset);

    return m_def.OpenDatabase(Book, 0, false);
  } catch (const EProgrammEnde&) {
    // Handlers are tried in order, so this one stands before the general one; a requested program
    // end must not be shown as a database error.
    throw;
  } catch (const std::exception& e) {
    if (!DatenbankInAnderemProgrammText(e, m_con->Database).isEmpty())
      DatenbankInAnderemProgrammMeldung(m_con->Database);
    else
      FehlerMeldungClipboard(
          StartFehlerText(StrukturFehlerText, e, m_con->Database, aIBConfFile, m_con->Server.isEmpty()));
    // Reached only after a message was shown; it leaves the function by throwing, which is why no
    // value is returned here.
    Abort();
  }
}

TibDBOpenResult OpenDatenbankStrukturOhneFenster(const QString& aIBConfFile, bool amitLogfile,
                                                 const std::function<void()>& aKorrekturVorUpdate) {
  // A local object, so its connection is gone when this function returns or throws.
  TDatenbankStruktur struktur(aKorrekturVorUpdate);
  return struktur.OpenDatenbank(aIBConfFile, amitLogfile, &Progress());
}

} // namespace quendrel::app_data
