#include "app/data/start/DatenbankPruefung.h"

#include "app/data/database/dm_DatenbankStruktur.h"
#include "base/core/Exceptions.h"
#include "base/core/Progress.h"
#include "base/core/UiServices.h"
#include "base/db/FbDatabaseLock.h"
#include "base/db/FbError.h"
#include "base/db/FbService.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/ql7_sys.h"

#include <QFileInfo>

#include <ibase.h>

#include <algorithm>
#include <chrono>
#include <climits>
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
                                    "Das Programm prüft und öffnet die Datenbank deshalb nicht. Schaffen Sie an einem "
                                    "der genannten Orte Platz oder Schreibrechte und starten Sie das Programm erneut.")
                         .arg(aDatenbank, aGrund);
}

QString DatenbankUnlesbarText(const QString& aDatenbank, const QString& aMeldung, const QString& aKopie) {
  QString text = QStringLiteral("Die Datenbank\r%1\rlässt sich nicht öffnen: sie ist beschädigt, oder die Datei ist keine "
                                "Firebird-Datenbank.\rMeldung der Datenbank:\r%2\r\r")
                     .arg(aDatenbank, aMeldung);
  if (!aKopie.isEmpty())
    text += QStringLiteral("Die Datenbank, wie sie vor der Prüfung war, liegt als Kopie in\r%1\r\r").arg(aKopie);
  return text + QStringLiteral("Soll jetzt eine Datensicherung zurückgespielt werden? Die Datei wird vorher als Kopie "
                               "aufbewahrt.");
}

bool DatenbankUnlesbar(const std::exception& e) {
  const auto* fb = dynamic_cast<const EFbError*>(&e);
  return fb && (fb->hasCode(isc_bad_db_format) || fb->hasCode(isc_db_corrupt) || fb->hasCode(isc_bug_check));
}

bool WiederherstellenAnbieten(const QString& aText, const TWiederherstellung& aWiederherstellung) {
  const MsgResult antwort = MeldungsDialogKurz(aText, MsgKind::Error, MsgButtons::YesNo, MsgResult::No);
  return antwort == MsgResult::Yes && aWiederherstellung && aWiederherstellung();
}

QStringList KopieOrte(const QString& aDatenbank) {
  return {QFileInfo(aDatenbank).absolutePath(), GetUserDataDir() + QStringLiteral("Datenbankkopien")};
}

QString DatenbankPruefungLogbuchText(const TPruefErgebnis& aErgebnis) {
  QString text = QStringLiteral("Prüfung der Datenbank nach einem nicht ordnungsgemäßen Programmende: %1 Fehler, %2 %3")
                     .arg(aErgebnis.fehler)
                     .arg(aErgebnis.warnungen)
                     .arg(aErgebnis.warnungen == 1 ? QStringLiteral("Warnung") : QStringLiteral("Warnungen"));
  if (!aErgebnis.kopie.isEmpty())
    text += QStringLiteral("; Kopie vor der Reparatur: ") + aErgebnis.kopie;
  return text;
}

TPruefErgebnis DatenbankPruefen(const QString& aDatenbank, const QStringList& aServiceParameter,
                                const TWiederherstellung& aWiederherstellung, const QString& aKopie,
                                const std::function<void(const QString&)>& aKopieVermerken) {
  TPruefErgebnis ergebnis;
  // The window shows from the copy's first byte on: a large database takes long to copy.
  ProgressRun lauf(0, QStringLiteral("Datenbank wird geprüft"));
  // The engine's validation already mends some faults itself, and the mend removes what it cannot
  // read: the file as it is now is kept first, once for a check that has to run again.
  QString kopie = aKopie;
  const bool neueKopie = kopie.isEmpty() || !QFileInfo(kopie).isFile();
  if (neueKopie) {
    // A run killed while it copied left the part of its copy.
    if (!kopie.isEmpty())
      DateiLoeschen(kopie + QStringLiteral(".teil"));
    constexpr qint64 teil = 1 << 20; // PrivateKopie's part
    try {
      // Counted in the copy's parts (anew when a folder refused it and the next one is tried).
      // "Abbruch" (or SIGTERM) ends the copy at once: its part goes, the mark keeps its note.
      kopie = PrivateKopie(aDatenbank, KopieOrte(aDatenbank), QStringLiteral("vor_Reparatur"), aKopieVermerken,
                           [&lauf](qint64 geschrieben, qint64 groesse) {
                             if (geschrieben <= teil)
                               lauf.SetCount(int(std::min<qint64>((groesse + teil - 1) / teil, INT_MAX)));
                             lauf.Step();
                             Ui().ProcessEvents();
                             return !lauf.Cancelled();
                           });
    } catch (const Exception& e) {
      lauf.Stop();
      FehlerMeldung(DatenbankKopieFehltText(aDatenbank, e.message()));
      return ergebnis;
    }
    if (kopie.isEmpty())
      abgebrochen();
    // The validation's running bar.
    lauf.SetCount(0);
  }
  FbRepairService dienst;
  dienst.Params = aServiceParameter;
  dienst.Database = aDatenbank;
  dienst.Mode = FbRepairService::Action::Validate;
  FbValidationResult gefunden;
  try {
    gefunden = laufen(dienst, lauf, QStringLiteral("Datenbank wird geprüft"), Abbruch::Sofort);
  } catch (const std::exception& e) {
    // A database the engine cannot open at all (its header page damaged) has the same way out as
    // damage the mend leaves.
    if (!DatenbankUnlesbar(e))
      throw;
    lauf.Stop();
    ergebnis.kopie = kopie;
    ergebnis.oeffnen = WiederherstellenAnbieten(DatenbankUnlesbarText(aDatenbank, ExceptionText(e), kopie),
                                                aWiederherstellung);
    return ergebnis;
  }
  ergebnis.fehler = gefunden.errors;
  ergebnis.warnungen = gefunden.warnings;
  ergebnis.protokoll = dienst.SummaryLines;
  if (gefunden.errors == 0) {
    // Nothing was damaged: a copy made now is not needed. One an earlier run made stays: that run
    // was interrupted, and its validation may have mended something already.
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
  ergebnis.oeffnen =
      WiederherstellenAnbieten(DatenbankDefektText(aDatenbank, uebrig.errors, ergebnis.kopie), aWiederherstellung);
  return ergebnis;
}

bool EingebetteteDatenbankVorbereiten(TDatenbank& d) {
  const QString datenbank = d.db().ConfigFile().DBName;
  auto sperre = std::make_unique<FbDatabaseLock>(datenbank);
  if (sperre->state() == FbDatabaseLock::State::InUse) {
    DatenbankInAnderemProgrammMeldung(datenbank);
    return false;
  }
  FbDatabaseLock& s = *sperre;
  d.SetDatenbanksperre(std::move(sperre));
  if (!s.CheckDue())
    return true;
  if (QFileInfo::exists(datenbank)) {
    // The copy is noted in the mark before it is written, so every later start until the check
    // passes uses it (or removes its part) instead of copying the database again.
    const TPruefErgebnis ergebnis =
        DatenbankPruefen(datenbank,
                         {QStringLiteral("user_name=") + d.db().ConfigFile().UserName(),
                          QStringLiteral("password=") + d.db().ConfigFile().Password()},
                         d.Wiederherstellung(), s.CheckNote(), [&s](const QString& kopie) { s.SetCheckNote(kopie); });
    if (!ergebnis.oeffnen)
      return false;
    if (ergebnis.fehler + ergebnis.warnungen > 0 || !ergebnis.kopie.isEmpty()) {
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
