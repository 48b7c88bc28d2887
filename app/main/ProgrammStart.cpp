#include "app/main/ProgrammStart.h"

#include "app/backup/op_Restore_IBC.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/database/dm_DatenbankStrukturIBC.h"
#include "app/main/am_Main.h"
#include "app/data/start/DatenbankStart.h"
#include "controls/services/QuendrelApplication.h"

#include <QApplication>

#include <memory>

namespace quendrel::app {

using namespace app_data;

int HauptfensterAusfuehren() {
  // Every other window has one owner of its own: a reusable window of the application the module
  // registry (freed by ModuleFreigeben before the connection), one made through
  // TKqvForm::AutoCreate the application (freed when the event loop ends), the rest the object or
  // scope that made it.
  auto main = std::make_unique<Tam_Main>();
  main->show();
  const int exitCode = QApplication::exec();
  if (main->isVisible())
    main->close();
  return exitCode;
}

int Programmstart(const QString& aProgrammDatei, const TNachDemStart& aNachDemStart) {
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
    d.SetWiederherstellung([] { return WiederherstellenNachDefekt(); });
    if (!Verbunden(d, true))
      exitCode = 1;
    else if (aNachDemStart)
      exitCode = aNachDemStart();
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
