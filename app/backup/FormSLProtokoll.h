#pragma once

// The text-list window as the protocol of backup and restore.

#include "app/data/backup/Datensicherung.h"
#include "base/core/Progress.h"

namespace quendrel::app {

using namespace app_data;

class TFormSLProtokoll : public IDatensicherungProtokoll {
public:
  void Beginnen(const QString& aCaption) override;
  void Println(const QString& s) override;
  void DStrich() override;
  base::IProgress& Fortschritt() override { return m_marken; }
  void ZeigeModal(const QString& aCaption) override;
  void NachVorne(const QString& aCaption) override;
  void Fehlerbericht(const base::FbBackupRestoreService& aService, const std::exception& E) override;

private:
  // The progress as marks in the window's text: a run starts a line of marks, a step adds one.
  class Marken : public base::IProgress {
  public:
    void Start(int count, const QString& text = QString()) override;
    void SetCount(int) override {}
    void Step(const QString& text = QString()) override;
    void SetText(const QString&) override {}
    bool Cancelled() const override { return false; }
    void Stop() override;

  private:
    int m_laeufe = 0;
  };
  Marken m_marken;
};

} // namespace quendrel::app
