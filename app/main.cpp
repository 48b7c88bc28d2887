// The program: application object, Qt's German texts, the ending on SIGTERM/SIGINT, UI services,
// progress windows, the printer, command line, program date and start-up switches, the program's
// dialogs and outputs, then the start road of the application (docs/start.md).

#include "app/main/ProgrammStart.h"
#include "app/main/ProgrammDienste.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/sys/ql7_sys.h"
#include "controls/services/DeutscheQtTexte.h"
#include "controls/services/QtUiServices.h"
#include "controls/services/QuendrelApplication.h"
#include "controls/services/SignalBeenden.h"
#include "controls/services/WarteHinweis.h"
#include "controls/progress/QtProgress.h"
#include "documents/output/Printer.h"
#include "documents/output/ql7_TXTVorlage_Input.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
  using namespace quendrel;
  // The box of a notice that the program shows while it waits on the database engine.
  if (const int hinweis = controls::WarteHinweisAusfuehren(argc, argv); hinweis >= 0)
    return hinweis;
  int exitCode = 1;
  // The program reads nothing from its standard input. The embedded backup service asks there for
  // the "next volume" of a truncated backup file and would wait for an answer from a terminal.
  if (!std::freopen("/dev/null", "r", stdin))
    std::perror("/dev/null");
  {
    controls::QuendrelApplication application(argc, argv);
    // Qt's own dialogs, buttons and key names in German, whatever the user's locale.
    if (!controls::DeutscheQtTexteLaden())
      std::fputs("Die deutschen Qt-Übersetzungen (qt6-translations-l10n) fehlen.\n", stderr);
    // Before the first attach, so that the Firebird client hands its signals on to us.
    controls::InstallSignalBeenden();
    controls::QtUiServices ui;
    ui.SetWarteHinweisProgramm(QCoreApplication::applicationFilePath());
    base::SetUiServices(&ui);
    controls::QtProgress progress;
    base::SetProgress(&progress);
    // Page writers lay out for the system's default printer until another one is chosen.
    documents::SelectPrinter(QString());
    // Templates ask their ".INPUT_" values in the input dialog.
    documents::TXTVorlageInputInstallieren();
    base::SetStartParameters(application.arguments().mid(1));
    base::InitSystemdatum();
    base::InitSys();
    // The program's dialogs and outputs behind the screens' seams.
    app::ProgrammDiensteEinsetzen();
    exitCode = app::Programmstart();
    app::ProgrammDiensteEntfernen();
    base::SetProgress(nullptr);
    base::SetUiServices(nullptr);
  }
  base::FbShutdown();
  return exitCode;
}
