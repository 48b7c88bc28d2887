/*
 * Gives a test its own database by copying a prepared schema file and pointing the application's
 * connection module at the copy. The constructor goes from the copy through a config file to the
 * opened connection, which Exec and Value then use, each call in a transaction of its own.
 * Constructor and destructor both reset that shared module, so two fixtures must not be alive
 * together.
 */
#include "tests/app/database/AppDatenbank.h"

#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "base/core/DateTime.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "tests/support/db/TempDatabase.h"

#include <QDate>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace quendrel::test {

namespace {

// The schema database, built once per build of the test program and copied by every fixture.
const QString& templateDatabase() {
  static const QString path = CachedDatabase(QStringLiteral("schema"), [](const QString& file) {
    // The engine's threads must be gone before the process ends.
    static const bool shutdownRegistered = std::atexit(base::FbShutdown) == 0;
    Q_UNUSED(shutdownRegistered);
    QTemporaryDir dir;
    const QString conf = WriteConfigFile(dir.path(), file);
    {
      // The block destroys the structure object before SetForcedWrites works on the same file.
      app_data::TDatenbankStruktur struktur;
      struktur.Def().ProgramFileDate = [] { return base::FromQDate(QDate(2024, 1, 1)); };
      struktur.OpenDatenbank(conf, false);
    }
    SetForcedWrites(file, ForcedWrites::Off);
  });
  return path;
}

} // namespace

QString WriteConfigFile(const QString& folder, const QString& database, const QString& name) {
  const QString conf = folder + QLatin1Char('/') + name;
  QFile f(conf);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("config file cannot be written");
  f.write(("DATABASE=" + database + "\r\n").toUtf8());
  return conf;
}

AppDatenbank::AppDatenbank(ForcedWrites forcedWrites) {
  // The engine's threads must be gone before the process ends, also when the schema was built
  // by an earlier process.
  static const bool shutdownRegistered = std::atexit(base::FbShutdown) == 0;
  Q_UNUSED(shutdownRegistered);
  m_path = m_dir.filePath(QStringLiteral("quendrel.fdb"));
  CopyDatabase(templateDatabase(), m_path, forcedWrites);
  m_configFile = WriteConfigFile(m_dir.path(), m_path);
  // The reset has to come before the two calls below, or it would discard what they set up.
  app_data::ModuleFreigeben();
  app_data::Datenbank().SetEigeneDateienDir(m_dir.filePath(QStringLiteral("Dokumente")));
  app_data::Datenbank().OpenDB(m_configFile);
}

AppDatenbank::~AppDatenbank() {
  // Runs before the members are destroyed, so the module is reset by the time m_dir deletes the
  // folder.
  app_data::ModuleFreigeben();
}

void AppDatenbank::Exec(const QString& sql) {
  base::FbTransaction tr(&app_data::Datenbank().db());
  base::FbQuery q(&app_data::Datenbank().db(), &tr);
  q.SetSQL(sql);
  q.ExecQuery();
  q.Close();
  tr.Commit();
}

QString AppDatenbank::Value(const QString& sql) {
  base::FbTransaction tr(&app_data::Datenbank().db());
  base::FbQuery q(&app_data::Datenbank().db(), &tr);
  q.SetSQL(sql);
  q.ExecQuery();
  // Eof is tested first, so Field(0) is read only when there is a row; the text is taken before
  // Close ends the cursor.
  const QString value = q.Eof() || q.Field(0).IsNull() ? QString() : q.Field(0).AsString();
  q.Close();
  tr.Commit();
  return value;
}

} // namespace quendrel::test
