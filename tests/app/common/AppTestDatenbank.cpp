/*
 * Sets up and takes down the global state the data-module tests run on: start parameters, clock,
 * program date and data modules. The constructor puts a fixed clock in place, and the destructor
 * undoes it, so one test leaves no fixed date behind for the next. Beleg adds a document head
 * through Exec.
 */
#include "tests/app/common/AppTestDatenbank.h"

#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/CommandLine.h"

namespace quendrel::test {

AppTestDatenbank::AppTestDatenbank(base::TDateTime heute) {
  base::SetStartParameters({});
  SetHeute(heute);
}

AppTestDatenbank::~AppTestDatenbank() {
  // This runs in the destructor's body, so m_db is still alive while the modules are released;
  // members are destroyed only afterwards.
  app_data::ModuleFreigeben();
  base::SetClock(nullptr);
  base::ResetSystemdatum();
  base::SetStartParameters({});
}

void AppTestDatenbank::Beleg(int aID, const QString& aRechNr) {
  // MATCHING (ID) lets repeated calls share address 1000 without a duplicate key.
  Exec(QStringLiteral("UPDATE OR INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1000, 'T-1', 'Testkunde', 3) "
                      "MATCHING (ID)"));
  // The first letter picks the kind: 'A-1' is stored with ART 1, 'R-1' with ART 2.
  Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST) VALUES "
                      "(%1, %2, '%3', 1000, 'Beleg', '15.06.2021', 0.19)")
           .arg(aID)
           .arg(aRechNr.startsWith(QLatin1Char('A')) ? 1 : 2)
           .arg(aRechNr));
}

void AppTestDatenbank::SetHeute(base::TDateTime heute) {
  m_clock = std::make_shared<base::FixedClock>(heute);
  base::SetClock(m_clock);
  base::InitSystemdatum();
}

} // namespace quendrel::test
