#include "app/data/database/dm_DatenbankStruktur.h"

#include "base/core/Exceptions.h"
#include "base/db/FbConnection.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/sys/ql7_sys.h"

namespace quendrel::app_data {

using namespace quendrel::base;

const QString StrukturFehlerText =
    QStringLiteral("Eine Verbindung zur Datenbank konnte nicht hergestellt werden.\rDas Programm wird beendet.\r");

QString DatenbankInAnderemProgrammText(const QString& aDatenbank) {
  return QStringLiteral("Die Datenbank\r") + aDatenbank +
         QStringLiteral("\rist bereits in einem anderen Programm geöffnet.\r"
                        "Mehrere Arbeitsplätze können eine Datenbank nur über den Firebird-Server gemeinsam nutzen.");
}

QString DatenbankInAnderemProgrammText(const std::exception& e, const QString& aDatenbank) {
  const auto* fb = dynamic_cast<const EFbError*>(&e);
  if (!fb)
    return QString();
  for (ISC_STATUS code : fb->gdscodes())
    if (code == fbcode::AlreadyOpened)
      return DatenbankInAnderemProgrammText(aDatenbank);
  return QString();
}

TDatenbankStruktur::TDatenbankStruktur(std::function<void()> aKorrekturVorUpdate)
    : m_con(std::make_unique<TkqvIBCConnection>()), m_trans(std::make_unique<FbTransaction>(m_con.get())),
      m_korrekturVorUpdate(std::move(aKorrekturVorUpdate)) {
  DatenbankStrukturDefinieren(m_def);
  m_def.OnBeforeChangeDatabase = [this](TKqvIBDef* sender) { DefBeforeChangeDatabase(sender); };
  m_con->LoginPrompt = false;
}

TDatenbankStruktur::~TDatenbankStruktur() {
  // The engine's connection never outlives the run.
  m_trans.reset();
  m_con.reset();
}

void TDatenbankStruktur::DefBeforeChangeDatabase(TKqvIBDef* Sender) {
  Q_UNUSED(Sender);
  if (m_korrekturVorUpdate)
    m_korrekturVorUpdate();
}

TibDBOpenResult TDatenbankStruktur::OpenDatenbank(const QString& aIBConfFile, bool amitLogfile, IProgress* Book) {
  try {
    if (amitLogfile)
      m_def.LogfileDir = GetTempVerzeichnis();
    m_con->Disconnect();
    // The path is taken as the caller resolved it, so this run and the main connection read the
    // same file.
    m_con->ConfigFile().ConfigFile = aIBConfFile;
    m_con->ConfigFile().Options = cfoUseUser | cfoUsePassword;
    m_con->UpdateParams();
    m_def.SetConnection(m_con.get());
    m_def.SetTransaction(m_trans.get());
    m_trans->SetConnection(m_con.get());

    FbConnectParams& p = m_def.ConnectParams;
    p.database = FbDatabaseText(m_con->Server, m_con->Port, m_con->Database);
    p.userName = m_con->Username;
    p.password = m_con->Password;
    p.charSet = ConnectionCharSet(m_con->Charset);

    return m_def.OpenDatabase(Book, 0, false);
  } catch (const EProgrammEnde&) {
    throw;
  } catch (const std::exception& e) {
    const QString gesperrt = DatenbankInAnderemProgrammText(e, m_con->Database);
    if (!gesperrt.isEmpty())
      FehlerMeldung(gesperrt);
    else
      FehlerMeldungClipboard(StrukturFehlerText + ExceptionText(e));
    Abort();
  }
}

TibDBOpenResult OpenDatenbankStrukturOhneFenster(const QString& aIBConfFile, bool amitLogfile,
                                                 const std::function<void()>& aKorrekturVorUpdate) {
  TDatenbankStruktur struktur(aKorrekturVorUpdate);
  return struktur.OpenDatenbank(aIBConfFile, amitLogfile, &Progress());
}

} // namespace quendrel::app_data
