// The program: application object, UI services, command line, program date and start-up
// switches, then the start road of the application.

#include "app/database/ProgrammStart.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/sys/ql7_sys.h"
#include "controls/services/QtUiServices.h"
#include "controls/services/QuendrelApplication.h"

#include <QStringList>

int main(int argc, char** argv) {
  using namespace quendrel;
  int exitCode = 1;
  {
    controls::QuendrelApplication application(argc, argv);
    controls::QtUiServices ui;
    base::SetUiServices(&ui);
    base::SetStartParameters(application.arguments().mid(1));
    base::InitSystemdatum();
    base::InitSys();
    exitCode = app::Programmstart();
    base::SetUiServices(nullptr);
  }
  base::FbShutdown();
  return exitCode;
}
