#pragma once

// A fresh application database for one test: the whole schema, in a temporary folder, with a
// connection config file beside it, and the connection module Datenbank() connected to it (its
// documents folder inside the temporary folder). The schema is built once per build of the test
// program and copied for each fixture, without forced writes unless asked for (see
// TempDatabase.h). Destruction resets the module and removes the folder.

#include "app/data/database/dm_Datenbank.h"
#include "tests/support/db/TempDatabase.h"

#include <QString>
#include <QTemporaryDir>

namespace quendrel::test {

class AppDatenbank {
public:
  explicit AppDatenbank(ForcedWrites forcedWrites = ForcedWrites::Off);
  ~AppDatenbank();

  QString folder() const { return m_dir.path(); }
  const QString& path() const { return m_path; }
  const QString& configFile() const { return m_configFile; }
  app_data::TDatenbank& Datenbank() { return app_data::Datenbank(); }

  // Runs a statement on the main connection and commits its transaction.
  void Exec(const QString& sql);
  // The first column of the first row as text (empty for no row or NULL), on the main connection.
  QString Value(const QString& sql);

private:
  QTemporaryDir m_dir;
  QString m_path;
  QString m_configFile;
};

// Writes a config file that opens `database` through the embedded engine; returns its path.
QString WriteConfigFile(const QString& folder, const QString& database, const QString& name = QStringLiteral("test.IBConf"));

} // namespace quendrel::test
