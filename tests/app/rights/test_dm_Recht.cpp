/*
 * Checks how admin mode is taken from the start parameters, toggled and refreshed, and that rights
 * are granted for whatever id is asked. The start parameters and the object behind dmRecht() are
 * shared by the whole process, so the admin tests set the parameters first and then reset the
 * object. The tests end with a reset so that the next one does not inherit their state.
 */
#include "app/data/rights/dm_Recht.h"
#include "base/core/CommandLine.h"

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app_data;

TEST(dmRecht, AdminModeFromTheCommandLine) {
  struct Fall {
    QStringList argumente;
    bool admin;
  };
  const QString code = AdminZugangscode;
  // The switch matches in either case and blanks around the value are dropped, but the value must
  // match whole: one extra digit fails, and so does a missing slash.
  const std::vector<Fall> faelle = {
      {{}, false},
      {{QStringLiteral("/ADMIN=") + code}, true},
      {{QStringLiteral("/admin=") + code}, true},
      {{QStringLiteral("/ADMIN= ") + code + QStringLiteral(" ")}, true},
      {{QStringLiteral("/ADMIN=000")}, false},
      {{QStringLiteral("/ADMIN=") + code + QStringLiteral("0")}, false},
      {{QStringLiteral("/ADMIN=") + code, QStringLiteral("/ADMIN=1")}, false}, // the last one counts
      {{QStringLiteral("/ADMIN=1"), QStringLiteral("/ADMIN=") + code}, true},
      {{QStringLiteral("ADMIN=") + code}, false},
  };
  for (const Fall& fall : faelle) {
    base::SetStartParameters(fall.argumente);
    ResetdmRecht();
    EXPECT_EQ(fall.admin, dmRecht().AdminDa()) << fall.argumente.join(QLatin1Char(' ')).toStdString();
  }
  base::SetStartParameters({});
  ResetdmRecht();
}

TEST(dmRecht, ToggledModeLastsUntilTheNextRefresh) {
  base::SetStartParameters({});
  ResetdmRecht();
  dmRecht().SetAdminDa(true);
  EXPECT_TRUE(dmRecht().AdminDa());
  // The start parameters are empty here, so the refresh falls back to them and drops the mode set
  // by hand.
  dmRecht().qlxRefresh();
  EXPECT_FALSE(dmRecht().AdminDa());
  ResetdmRecht();
}

TEST(dmRecht, EveryRightIsGranted) {
  for (int id : {0, 1200, -1, 999999}) {
    EXPECT_TRUE(dmRecht().getRecht(id));
    EXPECT_TRUE(dmRecht().GetRechtDruckvorlage(id));
  }
  ResetdmRecht();
}
