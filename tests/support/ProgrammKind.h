#pragma once

// The program run as a child of a test: one start of the program on a start folder (its config
// file beside the program file), as main() runs it, with the fake UI services and a fixed program
// date. It reports to its parent in lines (TestChild.h): "HAUPTFENSTER 1" as soon as the main
// window shows (else "HAUPTFENSTER 0" at the end), one "BOX <text>" line per message box, and
// "ENDE <exit code>"; then it exits with the start's exit code. Build it into the test program as
// a source, beside the application's libraries.

#include <QString>

namespace quendrel::test {

struct ProgrammKindOptionen {
  // The main window stays until this file exists; empty: the program ends once it is shown.
  QString endeDatei;
  // The print templates a first start imports; empty: none.
  QString druckvorlagen;
  // The progress answers the cancel question with "Ja" at once: the check's (during the copy the
  // check writes, when it writes one), the wait for the start lock's.
  bool abbrechen = false;
  // Every progress text goes to the parent as it comes, as a line "FORTSCHRITT <text>", and
  // SIGTERM ends the program as main() has it end.
  bool fortschrittMelden = false;
  // A box stays open until this file exists; "BOX-OFFEN <text>" tells the parent as it opens.
  QString boxOffenBis;
  // Sent to the process itself as the check of the database begins (SIGTERM, SIGKILL); 0: none.
  // A SIGTERM ends the program as main() has it end, through its running progress.
  int signalBeiPruefung = 0;
  // Sent to the process itself at the first step of the copy the check writes before it
  // validates (SIGTERM, SIGKILL); 0: none.
  int signalBeiKopie = 0;
};

[[noreturn]] void ProgrammKindStarten(const QString& programm, const ProgrammKindOptionen& optionen);

} // namespace quendrel::test
