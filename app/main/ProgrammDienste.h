#pragma once

// The program's own dialogs and outputs behind the seams that the screens and data modules call:
// settings, backup and restore for the main window, the output of offers and invoices, the
// address label and the printer choice of print runs. The program installs them before its start
// road; tests install recorders of their own or keep the defaults.

namespace quendrel::app {

void ProgrammDiensteEinsetzen();
// Returns every seam to its default (the main window's dialogs and the document output refuse
// as not supported again).
void ProgrammDiensteEntfernen();

} // namespace quendrel::app
