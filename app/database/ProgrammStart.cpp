#include "app/database/ProgrammStart.h"

#include "app/database/ModulRegister.h"
#include "app/database/dm_Datenbank.h"
#include "app/database/dm_DatenbankStrukturIBC.h"
#include "controls/services/QuendrelApplication.h"

namespace quendrel::app {

int Programmstart(const QString& aProgrammDatei) {
  int exitCode = 0;
  try {
    // The connection module first, so it is freed last; its structure check shows the
    // structure window.
    TDatenbank& d = ModulEinsetzen(std::make_unique<TDatenbank>(
        [](const QString& conf, bool mitLogfile, const std::function<void()>& korrektur) {
          return OpenDatenbankStruktur(conf, mitLogfile, korrektur);
        }));
    if (!aProgrammDatei.isEmpty())
      d.SetProgrammDatei(aProgrammDatei);
    // The main window follows the connected start; without one the start ends here.
    exitCode = d.Verbunden(true) ? 0 : 1;
  } catch (const EProgrammEnde& e) {
    exitCode = e.ExitCode;
  } catch (...) {
    controls::ShowCurrentException();
    exitCode = 1;
  }
  ModuleFreigeben();
  return exitCode;
}

} // namespace quendrel::app
