#pragma once

// The application's test database (the whole schema, the connection module connected to it) for
// the data-module tests, with a fixed program date. The settings, shared-operations and
// template-store modules, the connection module, the clock and the command line are reset when the fixture ends.

#include "base/date/ql7_Datum.h"
#include "tests/app/database/AppDatenbank.h"

#include <memory>

namespace quendrel::test {

class AppTestDatenbank {
public:
  // `heute`: the program date (with time of day) the modules see.
  explicit AppTestDatenbank(base::TDateTime heute = 44362.5 /* 15.06.2021 12:00 */);
  ~AppTestDatenbank();

  // On the main connection, each in its own committed transaction.
  void Exec(const QString& sql) { m_db.Exec(sql); }
  QString Value(const QString& sql) { return m_db.Value(sql); }
  // An offer ("A...") or invoice head with that number, for an address of its own.
  void Beleg(int aID, const QString& aRechNr);
  // Fixes the program date anew.
  void SetHeute(base::TDateTime heute);

private:
  AppDatenbank m_db;
  std::shared_ptr<base::FixedClock> m_clock;
};

} // namespace quendrel::test
