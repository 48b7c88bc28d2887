#pragma once

// Shared parts of the backup and restore tests: a protocol window that records (its progress
// too), the rows of the test tables as text, and the embedded database's config lines.

#include "app/data/backup/Datensicherung.h"
#include "base/db/kqvIBDACConnection.h"
#include "tests/support/RecordingProgress.h"

#include <QStringList>

namespace quendrel::test {

class ProtokollRecorder : public app_data::IDatensicherungProtokoll {
public:
  QStringList zeilen;
  QStringList modal;   // captions of ZeigeModal
  QStringList vorne;   // captions of NachVorne
  QStringList bericht; // the lines of the last error report (as the program builds them)
  QStringList begonnen; // captions of Beginnen
  RecordingProgress fortschritt; // the progress the window shows

  void Beginnen(const QString& aCaption) override { begonnen << aCaption; }
  void Println(const QString& s) override { zeilen << s; }
  void DStrich() override { zeilen << QStringLiteral("===="); }
  base::IProgress& Fortschritt() override { return fortschritt; }
  void ZeigeModal(const QString& aCaption) override { modal << aCaption; }
  void NachVorne(const QString& aCaption) override { vorne << aCaption; }
  void Fehlerbericht(const base::FbBackupRestoreService& aService, const std::exception& E) override {
    QString titel;
    base::BackupRestoreFehlerbericht(aService, E, bericht, titel);
  }
};

} // namespace quendrel::test
