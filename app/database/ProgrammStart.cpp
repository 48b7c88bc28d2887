#include "app/database/ProgrammStart.h"

#include "app/common/dm_OT.h"
#include "app/database/dm_Datenbank.h"
#include "app/printing/dm_DruckV.h"
#include "app/rights/dm_Recht.h"
#include "app/settings/dm_Par.h"
#include "controls/services/QuendrelApplication.h"

namespace quendrel::app {

void ModuleFreigeben() {
  ResetdmDruckV();
  ResetdmRecht();
  ResetdmFast();
  ResetdmPar();
  ResetdmOT();
  ResetDatenbank();
}

int Programmstart(const QString& aProgrammDatei) {
  int exitCode = 0;
  try {
    TDatenbank& d = Datenbank();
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
