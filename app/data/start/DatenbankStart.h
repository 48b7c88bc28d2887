#pragma once

// The start road over the connection module: opening the main connection with every start check
// (config file, "/REORG", structure check, build check with the corrections after an update,
// forced master records). It sits above the data modules it runs (log book, corrections, forced
// records), so the connection module needs none of them.

#include "app/data/database/dm_Datenbank.h"

#include <QString>

namespace quendrel::app_data {

// The text shown when the database was last used by a newer build than this one.
QString NeuereProgrammversionText(int aGespeicherterBuild);
// The build stored as PROJEKTBUILD: trimmed, 0 when it is no number.
int ProjektBuildAusText(const QString& aWert);

// The connection config file of the start for the program file aProgrammDatei: the value of
// "Datenbank=", else of "/Datenbank=". Empty: the program file with the extension ".IBConf". An
// absolute value is taken as it is, a relative one below the program's folder.
QString StartIBConfDateiname(const QString& aProgrammDatei);

// Opens the main connection with every start check: config file, "/REORG", structure check
// (with mitUpdate), build check, forced master records. True when the connection is open and
// every stage passed; any failure is shown in an information box and gives false. Returns true
// at once when already connected. EProgrammEnde passes through.
bool Verbunden(TDatenbank& d, bool mitUpdate);
// The stored build PROJEKTBUILD against ProgBuild: 0 equal; 1 it was lower and has been raised
// (log-book entry and after-update corrections done); 2 it is higher (box shown, nothing
// written).
int CheckProjektBuild(TDatenbank& d);
// The operator of this run and the own address, created when missing; commits.
void InitStammdaten(TDatenbank& d);

} // namespace quendrel::app_data
