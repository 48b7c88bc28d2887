#pragma once

// The text-list window as the protocol of backup and restore.

#include "app/backup/Datensicherung.h"

namespace quendrel::app {

class TFormSLProtokoll : public IDatensicherungProtokoll {
public:
  void Beginnen(const QString& aCaption) override;
  void Println(const QString& s) override;
  void DStrich() override;
  void TachoStart(int max) override;
  void TachoSkip() override;
  void TachoStop() override;
  void ZeigeModal(const QString& aCaption) override;
  void NachVorne(const QString& aCaption) override;
  void Fehlerbericht(const base::FbBackupRestoreService& aService, const std::exception& E) override;
};

} // namespace quendrel::app
