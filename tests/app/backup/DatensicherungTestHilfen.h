#pragma once

// Shared parts of the backup and restore tests: a protocol window that records, the rows of the
// test tables as text, and the embedded database's config lines.

#include "app/backup/Datensicherung.h"
#include "base/db/kqvIBDACConnection.h"

#include <QStringList>

namespace quendrel::test {

class ProtokollRecorder : public app::IDatensicherungProtokoll {
public:
  QStringList zeilen;
  QStringList modal;   // captions of ZeigeModal
  QStringList vorne;   // captions of NachVorne
  QStringList bericht; // the lines of the last error report (as the program builds them)
  QStringList begonnen; // captions of Beginnen
  int tachoStarts = 0, tachoSkips = 0, tachoStops = 0;

  void Beginnen(const QString& aCaption) override { begonnen << aCaption; }
  void Println(const QString& s) override { zeilen << s; }
  void DStrich() override { zeilen << QStringLiteral("===="); }
  void TachoStart(int) override { ++tachoStarts; }
  void TachoSkip() override { ++tachoSkips; }
  void TachoStop() override { ++tachoStops; }
  void ZeigeModal(const QString& aCaption) override { modal << aCaption; }
  void NachVorne(const QString& aCaption) override { vorne << aCaption; }
  void Fehlerbericht(const base::FbBackupRestoreService& aService, const std::exception& E) override {
    QString titel;
    base::BackupRestoreFehlerbericht(aService, E, bericht, titel);
  }
};

} // namespace quendrel::test
