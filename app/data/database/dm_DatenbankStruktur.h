#pragma once

// The application's database structure and the run of the structure engine that brings a
// database up to it at start. TDatenbankStruktur holds the model with its own connection and
// transaction and needs no window; the structure window (dm_DatenbankStrukturIBC.h) shows the same
// run with a caption and a progress bar.

#include "base/core/Progress.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqvIBDACConnection.h"
#include "base/structure/KqvIBDACDef.h"

#include <QString>

#include <functional>
#include <memory>

namespace quendrel::app_data {

// Fills Def with the application's domains, generators, tables, keys, indexes, triggers and
// procedures.
void DatenbankStrukturDefinieren(base::TKqvIBDef& Def);
// The model's key in KQV$UPDATE and in the start's lock on a server database (StartLock).
constexpr int cStrukturProjektID = 0;

// The first lines of the error box shown when the engine fails; the reason follows.
extern const QString StrukturFehlerText;

// The German message for a database file that the embedded engine of another program holds open
// (Firebird's own text is an English lock error); empty for any other failure.
QString DatenbankInAnderemProgrammText(const std::exception& e, const QString& aDatenbank);
// The same message, for a database that another running process of this program holds.
QString DatenbankInAnderemProgrammText(const QString& aDatenbank);
// The error box of a start refused for that reason: the head line of every failed connection,
// the message, and the text copied to the clipboard.
void DatenbankInAnderemProgrammMeldung(const QString& aDatenbank);

// Why the database aDatenbank of the config file aIBConfFile cannot be opened or created, in
// German, naming the file and what the user can do: a folder in place of a file, a missing folder,
// a file that is no database, no write permission, the database open in another program. With
// aLokal (no server) the file system is asked too. Empty for any other failure.
QString DatenbankFehlerText(const std::exception& e, const QString& aDatenbank, const QString& aIBConfFile,
                            bool aLokal);
// The box text of a failure to open the database at start: aKopf, the German reason when there is
// one, and the engine's own text below it.
QString StartFehlerText(const QString& aKopf, const std::exception& e, const QString& aDatenbank,
                        const QString& aIBConfFile, bool aLokal);

class TDatenbankStruktur {
public:
  // aKorrekturVorUpdate runs before the engine alters an existing database (may be empty).
  explicit TDatenbankStruktur(std::function<void()> aKorrekturVorUpdate = {});
  ~TDatenbankStruktur();

  base::TKqvIBCDef& Def() { return m_def; }
  base::TkqvIBCConnection& con() { return *m_con; }
  base::FbTransaction& trans() { return *m_trans; }

  // Runs the engine on the database of the config file aIBConfFile, a full path read as it is
  // (the main connection reads the same file). With amitLogfile the engine writes its script to
  // the program's temporary folder. Book (may be nullptr) shows the progress. An outcome that
  // leaves no open connection, and any other failure of the engine, shows the error box
  // (StrukturFehlerText and the reason, copied to the clipboard) and raises EAbort;
  // EProgrammEnde passes unshown.
  base::TibDBOpenResult OpenDatenbank(const QString& aIBConfFile, bool amitLogfile, base::IProgress* Book = nullptr);

  void DefBeforeChangeDatabase(base::TKqvIBDef* Sender);

private:
  base::TKqvIBCDef m_def;
  std::unique_ptr<base::TkqvIBCConnection> m_con;
  std::unique_ptr<base::FbTransaction> m_trans;
  std::function<void()> m_korrekturVorUpdate;
};

// The structure check without a window: the engine's run reports to base::Progress().
base::TibDBOpenResult OpenDatenbankStrukturOhneFenster(const QString& aIBConfFile, bool amitLogfile,
                                                       const std::function<void()>& aKorrekturVorUpdate);

} // namespace quendrel::app_data
