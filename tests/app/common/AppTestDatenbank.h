#pragma once

// A fresh embedded database with the application's tables for the data-module tests. The
// connection module's main connection is attached to it, so the modules' accessors work on it;
// the modules, the connection module and the clock are reset when the fixture ends.

#include "base/date/ql7_Datum.h"
#include "tests/support/db/TempDatabase.h"

#include <memory>

namespace quendrel::test {

class AppTestDatenbank {
public:
  // `heute`: the program date (with time of day) the modules see.
  explicit AppTestDatenbank(base::TDateTime heute = 44362.5 /* 15.06.2021 12:00 */);
  ~AppTestDatenbank();

  TempDatabase& db() { return m_db; }
  void Exec(const QString& sql) { m_db.Exec(sql); }
  QString Value(const QString& sql) { return m_db.Value(sql); }
  // An offer ("A...") or invoice head with that number, for an address of its own.
  void Beleg(int aID, const QString& aRechNr);
  // Fixes the program date anew.
  void SetHeute(base::TDateTime heute);

private:
  TempDatabase m_db;
  std::shared_ptr<base::FixedClock> m_clock;
};

} // namespace quendrel::test
