#pragma once

// The program's start road after the application object, the UI services, the command line, the
// program date and the start-up switches are set up (main.cpp): the connection module is created
// and connected with every start check. Returns the process's exit code: 1 when the connection
// or a start check failed (the reason has been shown), the code of an EProgrammEnde, 0 after a
// successful start. aProgrammDatei (empty: the running program) gives the default config file.
// The application's modules are freed before it returns.

#include "app/database/ModulRegister.h"

#include <QString>

namespace quendrel::app {

int Programmstart(const QString& aProgrammDatei = QString());

} // namespace quendrel::app
