#pragma once

// Rights and admin mode. Every right is granted; admin mode only shows extra actions in the main
// window. It is on at start when "/ADMIN=" carries the access code, and can be toggled any time.

#include <QObject>
#include <QString>

namespace quendrel::app_data {

// The access code that switches admin mode on at start (compared as text).
extern const QString AdminZugangscode;

class TdmRecht : public QObject {
  Q_OBJECT
public:
  explicit TdmRecht(QObject* parent = nullptr);

  bool getRecht(int aRecht_ID) const;
  bool GetRechtDruckvorlage(int aDruckV_ID) const;

  bool AdminDa() const { return m_adminDa; }
  void SetAdminDa(bool value) { m_adminDa = value; }

  // Admin mode as the command line gives it: the value after "/ADMIN=" equals the access code.
  void qlxRefresh();
  // Holds no database state.
  void qlxTrennen() {}

private:
  bool m_adminDa = false;
};

// The module, created on first use; ResetdmRecht frees it.
TdmRecht& dmRecht();
void ResetdmRecht();

} // namespace quendrel::app_data
