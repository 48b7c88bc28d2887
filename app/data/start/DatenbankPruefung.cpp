#include "app/data/start/DatenbankPruefung.h"

#include "app/data/database/dm_DatenbankStruktur.h"
#include "base/core/Exceptions.h"
#include "base/core/Progress.h"
#include "base/core/UiServices.h"
#include "base/db/FbLockFolder.h"
#include "base/db/FbService.h"
#include "base/sys/ql7_sys.h"

#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

// A cancelled check ends the program at once: the service cannot be interrupted, and waiting for
// it would freeze the window. A validation stopped half way is no worse than a killed run: the
// copy of the database stays, the lock goes with the process, and the mark keeps the check due
// for the next start.
[[noreturn]] void abgebrochen() {
  std::fputs("Die Prüfung der Datenbank wurde abgebrochen; sie folgt beim nächsten Start.\n", stderr);
  std::fflush(nullptr);
  std::_Exit(1);
}

enum class Abbruch { Sofort, NachDemDienst };

// Runs the service on a worker thread; the calling (GUI) thread keeps the progress and the window
// events going meanwhile. The service's exception comes back here.
FbValidationResult laufen(FbRepairService& dienst, ProgressRun& lauf, const QString& text, Abbruch abbruch) {
  if (lauf.Cancelled())
    abgebrochen();
  lauf.SetText(text);
  std::future<void> fertig = std::async(std::launch::async, [&dienst] { dienst.Run(); });
  while (fertig.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    lauf.Step();
    Ui().ProcessEvents();
    if (abbruch == Abbruch::Sofort && lauf.Cancelled())
      abgebrochen();
  }
  fertig.get();
  if (lauf.Cancelled())
    abgebrochen();
  return dienst.Result;
}

const QString cUnsauber = QStringLiteral("Das Programm wurde zuletzt nicht ordnungsgemäß beendet.\r");

} // namespace

QString DatenbankRepariertText(const QString& aDatenbank, int aFehler, const QString& aKopie) {
  return cUnsauber + QStringLiteral("Die Prüfung der Datenbank\r%1\rhat %2 Fehler gefunden; sie wurden repariert.\r"
                                    "Die Datenbank, wie sie vor der Reparatur war, liegt als Kopie in\r%3")
                         .arg(aDatenbank)
                         .arg(aFehler)
                         .arg(aKopie);
}

QString DatenbankDefektText(const QString& aDatenbank, int aFehler, const QString& aKopie) {
  return cUnsauber + QStringLiteral("Die Datenbank\r%1\rist beschädigt: %2 Fehler lassen sich nicht reparieren. "
                                    "Das Programm öffnet sie deshalb nicht.\r"
                                    "Die Datenbank, wie sie vor dem Reparaturversuch war, liegt als Kopie in\r%3\r\r"
                                    "Soll jetzt eine Datensicherung zurückgespielt werden? Die beschädigte Datenbank "
                                    "wird vorher als Kopie aufbewahrt.")
                         .arg(aDatenbank)
                         .arg(aFehler)
                         .arg(aKopie);
}

QString DatenbankKopieFehltText(const QString& aDatenbank, const QString& aGrund) {
  return cUnsauber + QStringLiteral("Vor der Prüfung der Datenbank\r%1\rmuss eine Kopie von ihr geschrieben werden, und "
                                    "das ist nicht möglich:\r%2\r"
                                    "Das Programm prüft und öffnet die Datenbank deshalb nicht. Schaffen Sie Platz oder "
                                    "Schreibrechte im Ordner der Datenbank und starten Sie das Programm erneut.")
                         .arg(aDatenbank, aGrund);
}

QString DatenbankPruefungLogbuchText(const TPruefErgebnis& aErgebnis) {
  QString text = QStringLiteral("Prüfung der Datenbank nach einem nicht ordnungsgemäßen Programmende: %1 Fehler, %2 Warnungen")
                     .arg(aErgebnis.fehler)
                     .arg(aErgebnis.warnungen);
  if (!aErgebnis.kopie.isEmpty())
    text += QStringLiteral("; Kopie vor der Reparatur: ") + aErgebnis.kopie;
  return text;
}

TPruefErgebnis DatenbankPruefen(const QString& aDatenbank, const QStringList& aServiceParameter,
                                const TWiederherstellung& aWiederherstellung, const QString& aKopie,
                                const std::function<void(const QString&)>& aKopieAngelegt) {
  TPruefErgebnis ergebnis;
  // The engine's validation already mends some faults itself, and the mend removes what it cannot
  // read: the file as it is now is kept beside it first, once for a check that has to run again.
  QString kopie = aKopie;
  const bool neueKopie = kopie.isEmpty() || !QFileInfo(kopie).isFile();
  if (neueKopie) {
    try {
      kopie = PrivateKopieDaneben(aDatenbank, QStringLiteral("vor_Reparatur"));
    } catch (const Exception& e) {
      FehlerMeldung(DatenbankKopieFehltText(aDatenbank, e.message()));
      return ergebnis;
    }
    if (aKopieAngelegt)
      aKopieAngelegt(kopie);
  }
  FbRepairService dienst;
  dienst.Params = aServiceParameter;
  dienst.Database = aDatenbank;
  ProgressRun lauf(0, QStringLiteral("Datenbank wird geprüft"));
  dienst.Mode = FbRepairService::Action::Validate;
  const FbValidationResult gefunden = laufen(dienst, lauf, QStringLiteral("Datenbank wird geprüft"), Abbruch::Sofort);
  ergebnis.fehler = gefunden.errors;
  ergebnis.warnungen = gefunden.warnings;
  ergebnis.protokoll = dienst.SummaryLines;
  if (gefunden.errors == 0) {
    // Nothing was damaged: a copy made now is not needed. One an earlier run made stays: that run
    // found errors, and the copy may hold rows its mend removed.
    if (neueKopie)
      DateiLoeschen(kopie);
    else
      ergebnis.kopie = kopie;
    ergebnis.oeffnen = true;
    return ergebnis;
  }
  ergebnis.kopie = kopie;
  dienst.Mode = FbRepairService::Action::Mend;
  laufen(dienst, lauf, QStringLiteral("Datenbank wird repariert"), Abbruch::NachDemDienst);
  dienst.Mode = FbRepairService::Action::Validate;
  const FbValidationResult uebrig = laufen(dienst, lauf, QStringLiteral("Datenbank wird erneut geprüft"), Abbruch::Sofort);
  ergebnis.protokoll << dienst.SummaryLines;
  lauf.Stop();
  if (uebrig.errors == 0) {
    InfoMeldung(DatenbankRepariertText(aDatenbank, gefunden.errors, ergebnis.kopie));
    ergebnis.oeffnen = true;
    return ergebnis;
  }
  const MsgResult antwort = MeldungsDialogKurz(DatenbankDefektText(aDatenbank, uebrig.errors, ergebnis.kopie),
                                               MsgKind::Error, MsgButtons::YesNo, MsgResult::No);
  ergebnis.oeffnen = antwort == MsgResult::Yes && aWiederherstellung && aWiederherstellung();
  return ergebnis;
}

bool EingebetteteDatenbankVorbereiten(TDatenbank& d) {
  const QString datenbank = d.db().ConfigFile().DBName;
  auto sperre = std::make_unique<FbLockFolder>(datenbank);
  if (sperre->state() == FbLockFolder::State::InUse) {
    DatenbankInAnderemProgrammMeldung(datenbank);
    return false;
  }
  FbLockFolder& s = *sperre;
  d.SetSperrordner(std::move(sperre));
  if (!s.CheckDue())
    return true;
  if (QFileInfo::exists(datenbank)) {
    const TPruefErgebnis ergebnis =
        DatenbankPruefen(datenbank,
                         {QStringLiteral("user_name=") + d.db().ConfigFile().UserName(),
                          QStringLiteral("password=") + d.db().ConfigFile().Password()},
                         d.Wiederherstellung(), s.CheckNote(), [&s](const QString& kopie) { s.SetCheckNote(kopie); });
    if (!ergebnis.oeffnen)
      return false;
    if (ergebnis.fehler + ergebnis.warnungen > 0) {
      // The entry's text is cut to its column; the lines keep the copy's whole name.
      QStringList zeilen = ergebnis.protokoll;
      if (!ergebnis.kopie.isEmpty())
        zeilen << QStringLiteral("Kopie vor der Reparatur: ") + ergebnis.kopie;
      d.SetPruefLogbuch(DatenbankPruefungLogbuchText(ergebnis), zeilen);
    }
  }
  s.CheckPassed();
  return true;
}

} // namespace quendrel::app_data
