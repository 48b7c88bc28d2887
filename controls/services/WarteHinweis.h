#pragma once

// The box of a wait notice (UiServices::WaitNotice) in a process of its own: the notice comes
// while the program's GUI thread is blocked in a call that does not return, so that thread cannot
// show a box. The program starts itself again as "<program> --quendrel-wartehinweis=<pid> <text>";
// main() hands such a call to WarteHinweisAusfuehren before anything else. The box closes when
// the waiting program withdraws the notice (SIGTERM) or has ended.

#include <QString>

#include <sys/types.h>

namespace quendrel::controls {

// Starts the box for `text` (program file `programm`, the waiting process `wartender`); the box
// process's id, 0 when it could not be started. Callable from any thread.
pid_t WarteHinweisStarten(const QString& programm, pid_t wartender, const QString& text);

// When the arguments are such a call: shows the box and returns the exit code; otherwise -1.
int WarteHinweisAusfuehren(int argc, char** argv);

} // namespace quendrel::controls
