#pragma once

// Where the program keeps its per-user files. The folder ids callers pass keep the Windows shell's
// numbers and stand for the XDG folders:
//   CSIDL_APPDATA       $XDG_CONFIG_HOME (~/.config), the roaming folder
//   CSIDL_LOCAL_APPDATA $XDG_DATA_HOME (~/.local/share), the local folder
//   CSIDL_PERSONAL      the XDG documents folder
// The per-user folder is "Norvane" below the local folder, or below the roaming folder when a file
// "Roaming.kqv" lies next to the program. Every folder returned ends with "/".

#include <QString>

namespace quendrel::base {

constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_APPDATA = 26;
constexpr int CSIDL_LOCAL_APPDATA = 28;

// The folder of that id with a trailing "/"; false for an unknown id or when neither the XDG
// variable nor $HOME gives an absolute path. Nothing is created.
bool GetSpecialFolderDir(int csidl, QString& dir);
// The user's documents folder for this program: the XDG documents folder + "Quendrel/", created.
bool GetMyDocumentsDir(QString& dir);
// The application-data folder (roaming or local) + Company + "/" (+ App + "/"), created with its
// parents. When that cannot be had or created: "." + Company below $HOME, and only when that
// fails too, the program's folder (nothing appended, nothing created).
QString GetUserAppDir(const QString& app, const QString& company);
// The per-user folder: GetUserAppDir("", "Norvane").
QString GetUserDataDir();
// The system temporary folder with a trailing "/".
QString GetTempDir();

// Whether "Roaming.kqv" lies in the program's folder; looked up once per run.
bool IsRoaming();
// Overrides the roaming flag (start-up of tests).
void SetRoaming(bool roaming);
// Always true: there is no older system to tell apart here.
bool IsVistaOrLater();

} // namespace quendrel::base
