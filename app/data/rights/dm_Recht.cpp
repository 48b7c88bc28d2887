/*
 * Grants every right whatever ID is asked for, and holds the admin switch, which the constructor
 * reads from the command line; dmRecht hands out one shared instance.
 */
#include "app/data/rights/dm_Recht.h"

#include "app/data/database/ModulRegister.h"
#include "base/sys/ql7_sys.h"

#include <memory>

namespace quendrel::app_data {

const QString AdminZugangscode = QStringLiteral("417");

TdmRecht::TdmRecht(QObject* parent) : QObject(parent) {
  qlxRefresh();
}

bool TdmRecht::getRecht(int aRecht_ID) const {
  Q_UNUSED(aRecht_ID);
  return true;
}

bool TdmRecht::GetRechtDruckvorlage(int aDruckV_ID) const {
  Q_UNUSED(aDruckV_ID);
  return true;
}

void TdmRecht::qlxRefresh() {
  // Overwrites the switch, so a state set through SetAdminDa is lost here.
  m_adminDa = base::GetAdminParameter() == AdminZugangscode;
}

TdmRecht& dmRecht() {
  return Modul<TdmRecht>([] { return std::make_unique<TdmRecht>(); });
}

void ResetdmRecht() {
  ModulFreigeben<TdmRecht>();
}

} // namespace quendrel::app_data
