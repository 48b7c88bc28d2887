#include "app/data/start/DatenbankPruefung.h"

#include "app/data/database/dm_DatenbankStruktur.h"
#include "base/core/Progress.h"
#include "base/core/UiServices.h"
#include "base/db/FbLockFolder.h"
#include "base/db/FbService.h"
#include "base/sys/ql7_sys.h"

#include <QFileInfo>

#include <chrono>
#include <future>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

// Runs the service on a worker thread; the calling (GUI) thread keeps the progress and the window
// events going meanwhile. The service's exception comes back here.
FbValidationResult laufen(FbRepairService& dienst, ProgressRun& lauf, const QString& text) {
  lauf.SetText(text);
  std::future<void> fertig = std::async(std::launch::async, [&dienst] { dienst.Run(); });
  while (fertig.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    lauf.Step();
    Ui().ProcessEvents();
  }
  fertig.get();
  return dienst.Result;
}

} // namespace

QString DatenbankRepariertText(const QString& aDatenbank, int aFehler) {
  return QStringLiteral("Das Programm wurde zuletzt nicht ordnungsgemäß beendet.\r"
                        "Die Prüfung der Datenbank\r%1\rhat %2 Fehler gefunden; sie wurden repariert.")
      .arg(aDatenbank)
      .arg(aFehler);
}

QString DatenbankDefektText(const QString& aDatenbank, int aFehler) {
  return QStringLiteral("Das Programm wurde zuletzt nicht ordnungsgemäß beendet.\r"
                        "Die Datenbank\r%1\rist beschädigt: %2 Fehler lassen sich nicht reparieren. "
                        "Das Programm öffnet sie deshalb nicht.\r"
                        "Stellen Sie die letzte Datensicherung wieder her, zum Beispiel mit\r"
                        "gbak -c -rep -user SYSDBA <Datensicherung.gbk> \"%1\"")
      .arg(aDatenbank)
      .arg(aFehler);
}

bool DatenbankPruefen(const QString& aDatenbank, const QStringList& aServiceParameter) {
  FbRepairService dienst;
  dienst.Params = aServiceParameter;
  dienst.Database = aDatenbank;
  ProgressRun lauf(0, QStringLiteral("Datenbank wird geprüft"));
  dienst.Mode = FbRepairService::Action::Validate;
  const FbValidationResult gefunden = laufen(dienst, lauf, QStringLiteral("Datenbank wird geprüft"));
  if (gefunden.errors == 0)
    return true;
  dienst.Mode = FbRepairService::Action::Mend;
  laufen(dienst, lauf, QStringLiteral("Datenbank wird repariert"));
  dienst.Mode = FbRepairService::Action::Validate;
  const FbValidationResult uebrig = laufen(dienst, lauf, QStringLiteral("Datenbank wird erneut geprüft"));
  lauf.Stop();
  if (uebrig.errors == 0) {
    InfoMeldung(DatenbankRepariertText(aDatenbank, gefunden.errors));
    return true;
  }
  FehlerMeldung(DatenbankDefektText(aDatenbank, uebrig.errors));
  return false;
}

bool EingebetteteDatenbankVorbereiten(TDatenbank& d) {
  const QString datenbank = d.db().ConfigFile().DBName;
  auto sperre = std::make_unique<FbLockFolder>(datenbank);
  if (sperre->state() == FbLockFolder::State::InUse) {
    InfoMeldung(DatenbankInAnderemProgrammText(datenbank));
    return false;
  }
  FbLockFolder& s = *sperre;
  d.SetSperrordner(std::move(sperre));
  if (!s.CheckDue())
    return true;
  if (QFileInfo::exists(datenbank) &&
      !DatenbankPruefen(datenbank, {QStringLiteral("user_name=") + d.db().ConfigFile().UserName(),
                                    QStringLiteral("password=") + d.db().ConfigFile().Password()}))
    return false;
  s.CheckPassed();
  return true;
}

} // namespace quendrel::app_data
