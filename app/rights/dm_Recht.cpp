/*
 * Keeps one rights object for the whole process, built on first use, and caches in it whether the
 * admin parameter matches the access code.
 */
#include "app/rights/dm_Recht.h"

#include "base/sys/ql7_sys.h"

#include <memory>

namespace quendrel::app {

const QString AdminZugangscode = QStringLiteral("417");

namespace {

std::unique_ptr<TdmRecht>& instance() {
  static std::unique_ptr<TdmRecht> module;
  return module;
}

} // namespace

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

// The constructor takes this snapshot; a later parameter change needs another call.
void TdmRecht::qlxRefresh() {
  m_adminDa = base::GetAdminParameter() == AdminZugangscode;
}

TdmRecht& dmRecht() {
  if (!instance())
    instance() = std::make_unique<TdmRecht>();
  return *instance();
}

// References obtained from dmRecht() dangle afterwards.
void ResetdmRecht() {
  instance().reset();
}

} // namespace quendrel::app
