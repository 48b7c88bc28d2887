#pragma once

// What the database benchmarks share: a connection config file for an embedded database and a
// statement run in a transaction of its own on the main connection.

#include "app/database/dm_Datenbank.h"
#include "base/db/FbTransaction.h"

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

inline void exec(const QString& sql) {
  base::FbTransaction tr(&app::Datenbank().db());
  tr.Start();
  tr.ExecuteImmediate(sql);
  tr.Commit();
}

} // namespace quendrel::bench
