#pragma once

// Ends the program on SIGTERM and SIGINT (logout, kill, service managers, Ctrl+C) through its
// normal closing path. The signal handler only writes to a self-pipe; a socket notifier reads it
// in the main thread and ends every running event loop, so an open modal box returns too and the
// code after it runs as after any other ending: modules freed, transactions ended by their owners,
// connections detached. The Firebird client library's own shutdown on these signals is refused and
// handed to the same pipe, so the engine stays up until the program has detached.

namespace quendrel::controls {

// Installs the handlers for SIGTERM and SIGINT. Call once from main, after the application object
// exists and before the first attach; later calls do nothing.
void InstallSignalBeenden();

// Asks the program to end as a signal does: every running event loop returns (the main loop with
// 0), a loop started later ends at once, and the UI services answer every further box with its
// default button and cancel every dialog without showing them. Main thread only.
void BeendenAnfordern();

// True once ending was requested.
bool BeendenAngefordert();

} // namespace quendrel::controls
