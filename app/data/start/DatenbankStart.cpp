#include "app/data/start/DatenbankStart.h"

#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "app/data/start/DatenbankPruefung.h"
#include "app/data/start/dm_Korrektur.h"
#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/db/ql7_fib.h"
#include "base/structure/KqvIBDACDef.h"
#include "base/sys/ql7_sys.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <memory>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

// Writes one RE_PAR row by its exact name on qu.
void setProjektPar(TDatenbank& d, const QString& aName, const QString& aWert) {
  FbQuery& qu = d.qu();
  const std::int64_t id = QuGetInteger(qu, QStringLiteral("SELECT ID FROM RE_PAR WHERE NAME=:NAME"), {{"NAME", aName}});
  if (id != 0) {
    QuSetSQL(qu, QStringLiteral("UPDATE RE_PAR SET WERT=:WERT WHERE NAME=:NAME"));
  } else {
    QuSetSQL(qu, QStringLiteral("INSERT INTO RE_PAR ( ID,NAME,WERT ) VALUES  (:ID,:NAME,:WERT)"));
    SetParamInt(qu, QStringLiteral("ID"), d.NeueNummer(QStringLiteral("RE_PAR"), 0));
  }
  SetParamString(qu, QStringLiteral("NAME"), aName);
  SetParamString(qu, QStringLiteral("WERT"), aWert);
  QuExecParams(qu);
}

// What the check after an unclean end found (warnings included) goes into the log book.
void PruefungInsLogbuch(TDatenbank& d) {
  if (d.PruefLogbuch().isEmpty())
    return;
  FbTransactionScope scope(d.tr());
  const QStringList zeilen = d.PruefZeilen();
  dmOT().Logbuch(d.qu(), SystemdatumUhrzeit(), lbm_Strukturanpassung, d.PruefLogbuch(), 0, &zeilen);
  scope.Commit();
  d.SetPruefLogbuch(QString(), QStringList());
}

} // namespace

QString NeuereProgrammversionText(int aGespeicherterBuild) {
  return QStringLiteral("Die Datenbank wurde bereits mit einer neueren Programmversion (") +
         QString::number(aGespeicherterBuild) + QStringLiteral(") benutzt\r") +
         QStringLiteral("und darf deshalb mit diesem Programm (") + QString::number(ProgBuild) +
         QStringLiteral(") nicht benutzt werden.");
}

int ProjektBuildAusText(const QString& aWert) {
  bool ok = false;
  const int b = aWert.trimmed().toInt(&ok);
  return ok ? b : 0;
}

QString StartIBConfDateiname(const QString& aProgrammDatei) {
  const QFileInfo programm(aProgrammDatei);
  const QString wert = GetDatenbankParameter().trimmed();
  if (wert.isEmpty()) {
    const QString name = programm.suffix().isEmpty()
                             ? programm.fileName()
                             : programm.fileName().left(programm.fileName().size() - programm.suffix().size() - 1);
    return programm.absolutePath() + QLatin1Char('/') + name + QStringLiteral(".IBConf");
  }
  if (QDir::isAbsolutePath(wert))
    return wert;
  return programm.absolutePath() + QLatin1Char('/') + wert;
}

namespace {

// Reads the config file the start resolved; a missing file or one without a database ends the
// start with its message.
void KonfigurationLesen(TDatenbank& d, const QString& conf) {
  if (!QFileInfo::exists(conf))
    throw Exception(QStringLiteral("Die Datei \r") + conf +
                    QStringLiteral("\rfehlt. Eine Verbindung zur Datenbank ist deshalb nicht möglich."));
  d.db().ConfigFile().ConfigFile = conf;
  d.db().ConfigFile().Options = cfoUseUser | cfoUsePassword;
  d.db().ConfigFile().LoadFromFile();
  // Without a database name the engine would try to create a database named "".
  if (d.db().ConfigFile().DBName.trimmed().isEmpty())
    throw Exception(QStringLiteral("In der Datei \r") + conf +
                    QStringLiteral("\rist keine Datenbank angegeben (DATABASE=). Eine Verbindung zur Datenbank ist "
                                   "deshalb nicht möglich."));
}

// The engine opens an embedded database once for the whole start: the attachment `offenHalten`
// holds it from before the structure check until the main connection is attached, instead of the
// engine closing it after the check (freeing its memory, stopping its threads) and opening it again
// at once. A database the check has yet to create has nothing to hold, and one that cannot be
// opened is left to the check, which says why. False when the start ends here.
bool EingebetteteOffenHalten(TDatenbank& d, std::unique_ptr<FbConnection>& offenHalten) {
  if (!QFileInfo::exists(d.db().ConfigFile().DBName))
    return true;
  const auto halten = [&d, &offenHalten] {
    auto c = std::make_unique<FbConnection>();
    c->Attach(d.db().ConnectParams());
    offenHalten = std::move(c);
  };
  try {
    halten();
  } catch (const Exception& e) {
    // A file the engine cannot open at all (its header page damaged) gets the way out that the
    // check offers for other damage: the restore, which keeps the file. Anything else is left to
    // the structure check, which says why.
    if (!DatenbankUnlesbar(e))
      return true;
    const QString text = DatenbankUnlesbarText(d.db().ConfigFile().DBName, ExceptionText(e), QString());
    if (!WiederherstellenAnbieten(text, d.Wiederherstellung()))
      return false;
    try {
      halten();
    } catch (const Exception&) {
      // Nothing held.
    }
  }
  return true;
}

// "/REORG": without its bookkeeping table the engine applies the whole structure again. A missing
// database file is left to the structure check, which creates it.
void Reorganisieren(TDatenbank& d) {
  bool reorg = false;
  for (const QString& p : StartParameters())
    reorg = reorg || p.startsWith(QLatin1String("/REORG"), Qt::CaseInsensitive);
  if (!reorg)
    return;
  if (d.db().ConfigFile().DBServer().isEmpty() && !QFileInfo::exists(d.db().ConfigFile().DBName))
    return;
  d.db().Open(true);
  {
    FbTransactionScope scope(d.tr());
    if (TabelleVorhanden(d.qu(), QStringLiteral("KQV$UPDATE")))
      QuExecSQL(d.qu(), QStringLiteral("DROP TABLE KQV$UPDATE"));
    scope.Commit();
  }
  d.CloseDB();
}

// The structure check, with its window where the program has one. False when the database is
// newer than the program.
bool StrukturPruefen(TDatenbank& d, const QString& conf) {
  const auto korrektur = [] { KorrekturVorUpdate(); };
  const TibDBOpenResult ergebnis = d.StrukturPruefung()
                                       ? d.StrukturPruefung()(conf, isEntwickler(), korrektur)
                                       : OpenDatenbankStrukturOhneFenster(conf, isEntwickler(), korrektur);
  return ergebnis != TibDBOpenResult::iboOldExe;
}

// The start's own first writes on the main connection: the stored build with the corrections
// after an update, the forced master records, the check's log-book entry. On a server database
// they run under the start lock, so two workstations that start at the same moment do them one
// after the other and the second finds them done. What they have to say waits until the lock and
// every transaction have ended: nobody waits for a box of this start. False when the build check
// refused the database.
bool ErsteSchreibvorgaenge(TDatenbank& d) {
  DeferredMessages meldungen;
  StartLock sperre(d.db(), cStrukturProjektID);
  if (!d.db().ConfigFile().DBServer().isEmpty())
    sperre.Take();
  if (CheckProjektBuild(d) == 2)
    return false;
  InitStammdaten(d);
  PruefungInsLogbuch(d);
  return true;
}

} // namespace

bool Verbunden(TDatenbank& d, bool mitUpdate) {
  if (d.db().Connected())
    return true;
  d.SetAufbauVorbei();
  // One name for the structure check and the main connection.
  const QString conf = StartIBConfDateiname(d.ProgrammDatei());
  try {
    KonfigurationLesen(d, conf);
    const bool eingebettet = d.db().ConfigFile().DBServer().isEmpty();
    // An embedded database gets its engine's lock folder before the engine is loaded, and is
    // checked after a run that did not end cleanly before anything opens it.
    if (eingebettet && !d.Datenbanksperre() && !EingebetteteDatenbankVorbereiten(d))
      return false;
    std::unique_ptr<FbConnection> offenHalten;
    if (mitUpdate) {
      if (eingebettet && !EingebetteteOffenHalten(d, offenHalten))
        return false;
      Reorganisieren(d);
      if (!StrukturPruefen(d, conf))
        return false;
    }
    d.db().Open(true);
    offenHalten.reset();
    return d.db().Connected() && ErsteSchreibvorgaenge(d);
  } catch (const EProgrammEnde&) {
    throw;
  } catch (const EAbort&) {
    // The structure check has shown why already: a second box would only say "abgebrochen".
    return false;
  } catch (const std::exception& e) {
    const TkqvIBConfigFile& datei = d.db().ConfigFile();
    InfoMeldung(StartFehlerText(QString(), e, datei.DBName, conf, datei.DBServer().isEmpty()));
    return false;
  }
}

int CheckProjektBuild(TDatenbank& d) {
  int b = 0;
  {
    FbReadScope lesen(d.tr());
    QuExec(d.qu(), QStringLiteral("SELECT * FROM RE_PAR WHERE NAME=\"PROJEKTBUILD\""));
    b = d.qu().Eof() ? 0 : ProjektBuildAusText(d.qu().FieldByName(QStringLiteral("WERT")).AsString());
    d.qu().Close();
  }
  if (b == ProgBuild)
    return 0;
  if (b > ProgBuild) {
    InfoMeldung(NeuereProgrammversionText(b));
    return 2;
  }
  try {
    // One transaction for the log entry, the corrections and the raised build: a failing
    // correction leaves nothing of them behind, the old build stays stored, and the next start
    // runs them all again.
    FbTransactionScope scope(d.tr());
    const TDateTime jetzt = SystemdatumUhrzeit();
    dmOT().Logbuch(d.qu(), jetzt, lbm_InstalliertAm,
                   QStringLiteral("Neue Programmversion: Update von ") + QString::number(b) + QStringLiteral(" nach ") +
                       QString::number(ProgBuild),
                   0, nullptr);
    KorrekturNachUpdate(b, d.tr());
    setProjektPar(d, QStringLiteral("PROJEKTBUILD"), QString::number(ProgBuild));
    setProjektPar(d, QStringLiteral("PROJEKTINSTALLIERTAM"), DateTimeToStr(jetzt));
    scope.Commit();
    return 1;
  } catch (const EProgrammEnde&) {
    throw;
  } catch (const std::exception& e) {
    DBFehlerMeldung(e, QString());
    throw;
  }
}

void InitStammdaten(TDatenbank& d) {
  FbTransactionScope scope(d.tr());
  const int bearbeiter = dmOT().ForceStandardBearbeiter(d.qu());
  dmOT().ForceEigeneAdresse(d.qu());
  scope.Commit();
  d.SetBearbeiter_ID(bearbeiter);
}

} // namespace quendrel::app_data
