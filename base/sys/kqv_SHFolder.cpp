/*
 * Works out the per-user folders from environment variables and hands them out as paths with a
 * trailing slash. GetSpecialFolderDir maps a folder number to a path, and GetUserAppDir builds on
 * it, trying places in turn until one can be created and written. IsRoaming decides between the
 * config and the data folder; its answer is cached in g_roaming.
 */
#include "base/sys/kqv_SHFolder.h"

#include "base/sys/ql7_sys.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace quendrel::base {

namespace {

// Empty until IsRoaming or SetRoaming is first called; a value set beforehand keeps IsRoaming from
// looking for the marker file.
std::optional<bool> g_roaming;

QString withSlash(const QString& dir) {
  return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// An absolute folder from the XDG variable, else $HOME + fallback; empty when neither exists.
QString xdgFolder(const char* variable, const char* belowHome) {
  const QString v = qEnvironmentVariable(variable);
  // A relative path in the variable is ignored as if it were unset, since it would depend on the
  // current directory.
  if (!v.isEmpty() && QDir::isAbsolutePath(v))
    return withSlash(QDir::cleanPath(v));
  const QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty() || !QDir::isAbsolutePath(home))
    return QString();
  return withSlash(QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(belowHome)));
}

bool createFolder(const QString& dir) {
  return PrivatenOrdnerAnlegen(dir) && QFileInfo(dir).isWritable();
}

} // namespace

bool GetSpecialFolderDir(int csidl, QString& dir) {
  QString d;
  switch (csidl) {
  case CSIDL_APPDATA: d = xdgFolder("XDG_CONFIG_HOME", ".config"); break;
  case CSIDL_LOCAL_APPDATA: d = xdgFolder("XDG_DATA_HOME", ".local/share"); break;
  case CSIDL_PERSONAL:
    // Without a usable XDG_CONFIG_HOME or HOME the documents folder is refused as well, before Qt
    // is asked for it.
    if (xdgFolder("XDG_CONFIG_HOME", ".config").isEmpty())
      return false;
    d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!d.isEmpty())
      d = withSlash(d);
    break;
  default: return false;
  }
  // dir is assigned only on success, so the caller's text stays untouched when false is returned.
  if (d.isEmpty())
    return false;
  dir = d;
  return true;
}

bool GetMyDocumentsDir(QString& dir) {
  QString d;
  if (!GetSpecialFolderDir(CSIDL_PERSONAL, d))
    return false;
  d += QStringLiteral("Quendrel/");
  PrivatenOrdnerAnlegen(d);
  dir = d;
  return true;
}

QString GetUserAppDir(const QString& app, const QString& company) {
  // app counts only together with company; with an empty company the base folder itself is used.
  auto below = [&](QString base) {
    if (!company.isEmpty()) {
      base += company + QLatin1Char('/');
      if (!app.isEmpty())
        base += app + QLatin1Char('/');
    }
    return base;
  };
  QString base;
  if (GetSpecialFolderDir(IsRoaming() ? CSIDL_APPDATA : CSIDL_LOCAL_APPDATA, base)) {
    const QString dir = below(base);
    if (createFolder(dir))
      return dir;
  }
  // The program's folder is not writable here, so try a folder of our own below $HOME first.
  const QString home = qEnvironmentVariable("HOME");
  // Without a company there would be no folder name after the dot, so this step is skipped. With
  // HOME=/home/u and company "Abc" it tries "/home/u/.Abc/".
  if (!home.isEmpty() && QDir::isAbsolutePath(home) && !company.isEmpty()) {
    QString dir = withSlash(QDir::cleanPath(home)) + QLatin1Char('.') + company + QLatin1Char('/');
    if (!app.isEmpty())
      dir += app + QLatin1Char('/');
    if (createFolder(dir))
      return dir;
  }
  // Last resort, returned without the createFolder test.
  return GetProgrammVerzeichnis();
}

QString GetUserDataDir() {
  return GetUserAppDir(QString(), QStringLiteral("Norvane"));
}

QString GetTempDir() {
  return withSlash(QDir::tempPath());
}

bool IsRoaming() {
  // The marker file is looked for once; adding or removing it later does not change the answer of
  // a running program.
  if (!g_roaming)
    g_roaming = QFileInfo::exists(GetProgrammVerzeichnis() + QStringLiteral("Roaming.kqv"));
  return *g_roaming;
}

void SetRoaming(bool roaming) {
  g_roaming = roaming;
}

bool IsVistaOrLater() {
  return true;
}

} // namespace quendrel::base
