#pragma once

// The program's start road after the application object, the UI services, the command line, the
// program date and the start-up switches are set up (main.cpp): the connection module is created
// and connected with every start check, then the main window runs until it is closed.
//
// Returns the process's exit code: 1 when the connection or a start check failed (the reason has
// been shown), the code of an EProgrammEnde, else what the step after the connected start returns
// (the main window: 0 once it is closed). aProgrammDatei (empty: the running program) gives the
// default config file. The application's modules, with the reusable windows they hold, are freed
// before it returns.

#include "app/data/database/ModulRegister.h"

#include <QString>

#include <functional>

namespace quendrel::app {

using namespace app_data;

// What runs after a connected start, while the modules exist; returns the exit code.
using TNachDemStart = std::function<int()>;

// The main window: created as the program's main form and shown, then the event loop until it is
// closed. When the loop ends with the window still open (SIGTERM, an EProgrammEnde), the window
// closes through its normal closing path. Returns the loop's exit code. The main window is freed
// before it returns; every other window is freed by its own owner (see the function).
int HauptfensterAusfuehren();

int Programmstart(const QString& aProgrammDatei = QString(),
                  const TNachDemStart& aNachDemStart = HauptfensterAusfuehren);

} // namespace quendrel::app
