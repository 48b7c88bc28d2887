#pragma once

// Runs the program's start as main() does, with the real Qt UI services and progress windows and
// the program's services, on the program file `programmDatei` (its config file lies beside it).
// `vorDemStart` runs once the services are in place, before the start (a timer or a script of
// steps for the windows the run will show). Everything is taken down again afterwards; returns
// the start's exit code.

#include "app/main/ProgrammDienste.h"
#include "app/main/ProgrammStart.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/sys/ql7_sys.h"
#include "controls/progress/QtProgress.h"
#include "controls/services/QtUiServices.h"

#include <QString>

#include <functional>

namespace quendrel::test {

inline int ProgrammWieMain(const QString& programmDatei, const std::function<void()>& vorDemStart) {
  base::SetStartParameters({});
  base::InitSystemdatum();
  base::InitSys();
  controls::QtUiServices ui;
  base::SetUiServices(&ui);
  controls::QtProgress progress;
  base::SetProgress(&progress);
  app::ProgrammDiensteEinsetzen();
  vorDemStart();
  const int exitCode = app::Programmstart(programmDatei);
  app::ProgrammDiensteEntfernen();
  base::SetProgress(nullptr);
  base::SetUiServices(nullptr);
  base::FbShutdown();
  return exitCode;
}

} // namespace quendrel::test
