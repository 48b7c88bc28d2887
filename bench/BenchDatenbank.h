#pragma once

// What the database benchmarks share: a connection config file for an embedded database, a new
// database with the application's schema on the main connection, and a statement run in a
// transaction of its own.

#include "app/data/database/dm_Datenbank.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbTransaction.h"
#include "base/sys/ql7_sys.h"

#include <QFile>
#include <QString>

namespace quendrel::bench {

// Writes `folder`/bench.IBConf naming the embedded `database`; the file's path.
inline QString writeConf(const QString& folder, const QString& database) {
  const QString conf = folder + QStringLiteral("/bench.IBConf");
  QFile f(conf);
  f.open(QIODevice::WriteOnly);
  f.write(("DATABASE=" + database + "\r\n").toUtf8());
  return conf;
}

// After the program's start-up settings (no command line, program date, environment): a new
// embedded database `folder`/quendrel.fdb with the application's schema, the documents folder
// `folder`/Dokumente, opened on the main connection.
inline void DatenbankAnlegen(const QString& folder) {
  base::SetStartParameters({});
  base::InitSystemdatum();
  base::InitSys();
  const QString conf = writeConf(folder, folder + QStringLiteral("/quendrel.fdb"));
  {
    app_data::TDatenbankStruktur struktur;
    struktur.OpenDatenbank(conf, false);
  }
  app_data::Datenbank().SetEigeneDateienDir(folder + QStringLiteral("/Dokumente"));
  app_data::Datenbank().OpenDB(conf);
}

inline void exec(const QString& sql) {
  base::FbTransaction tr(&app_data::Datenbank().db());
  tr.Start();
  tr.ExecuteImmediate(sql);
  tr.Commit();
}

} // namespace quendrel::bench
