#include "app/data/start/dm_Korrektur.h"

#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/start/DatenbankStart.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

namespace quendrel::app_data {

using namespace quendrel::base;

TdmKorrektur::TdmKorrektur(FbConnection* db, FbTransaction* tr)
    : m_eigene(db), m_tr(tr ? tr : &m_eigene), m_qu(db, m_tr) {
  m_qu.SetSQL(QStringLiteral("select * from RDB$DATABASE"));
  m_dt.SetConnection(db);
  m_dt.SetTransaction(m_tr);
}

TdmKorrektur::~TdmKorrektur() {
  try {
    m_dt.Close();
    m_qu.Close();
    // Only the module's own transaction is ended here; a caller's belongs to its scope.
    if (m_eigene.InTransaction())
      m_eigene.Rollback();
  } catch (...) {
    // The connection may already be gone; there is nothing left to undo then.
  }
}

bool TdmKorrektur::VorUpdate() {
  TDatenbank& d = Datenbank();
  const bool selbstVerbunden = !d.db().Connected();
  if (selbstVerbunden)
    d.db().Open(true);
  // The engine alters the structure through its own connection right after this; a main
  // connection left attached could hold the altered tables in use.
  struct Trennen {
    TdmKorrektur* m;
    bool aktiv;
    ~Trennen() {
      if (!aktiv)
        return;
      try {
        m->m_qu.Close();
        m->m_qu.Unprepare();
        if (m->m_eigene.InTransaction())
          m->m_eigene.Rollback();
        Datenbank().CloseDB();
      } catch (...) {
        // Detaching after a failure: the failure itself is what the caller reports.
      }
    }
  } trennen{this, selbstVerbunden};

  int b = 0;
  {
    FbTransactionScope scope(*m_tr);
    if (!TabelleVorhanden(m_qu, QStringLiteral("RE_PAR")))
      return true;
    QuExec(m_qu, QStringLiteral("SELECT * FROM RE_PAR P  WHERE P.NAME=\"PROJEKTBUILD\""));
    b = m_qu.Eof() ? 0 : ProjektBuildAusText(m_qu.FieldByName(QStringLiteral("WERT")).AsString());
    m_qu.Close();
    if (b == 0)
      return true;
    if (b <= ProgBuild) {
      if (b <= KorrekturBuildRechNrNullbar)
        NotNullEntfernen(m_qu, QStringLiteral("RE_RECHNUNG"), QStringLiteral("RECHNR"));
      scope.Commit();
    }
  }
  // A newer program has used the database: said once the transaction has ended.
  if (b > ProgBuild) {
    InfoMeldung(NeuereProgrammversionText(b));
    throw EProgrammEnde(1);
  }
  return true;
}

bool TdmKorrektur::NachUpdate(int aAlteVersion) {
  FbTransactionScope scope(*m_tr);
  if (aAlteVersion == 0) {
    // A new database has nothing to correct; it gets the shipped templates, so that it prints
    // offers and invoices from its first start. Without them beside the program it starts
    // without templates, and without a message.
    if (dmOT().HatProgrammDruckvorlagen())
      dmOT().ImportDruckvorlagen(m_dt, m_qu, false, QString());
    scope.Commit();
    return true;
  }
  const std::int64_t m = QuGetInteger(m_qu, QStringLiteral("SELECT MAX(ID) FROM RE_PAR"));
  if (GeneratorWert(m_qu, QStringLiteral("RE_PAR")) < m)
    QuExecSQL(m_qu, QStringLiteral("SET GENERATOR RE_PAR TO ") + QString::number(m));
  if (aAlteVersion < KorrekturBuildIsUnternehmer)
    QuExecSQL(m_qu, QStringLiteral("UPDATE RE_ADRESSEN SET   ISUNTERNEHMER = 0 WHERE ISUNTERNEHMER IS NULL"));
  if (aAlteVersion < KorrekturBuildArtikelStatus)
    QuExecSQL(m_qu, QStringLiteral("UPDATE RE_ARTIKEL SET   STATUS = 0 WHERE STATUS IS NULL"));
  dmOT().ImportDruckvorlagen(m_dt, m_qu, false, QString());
  scope.Commit();
  return true;
}

bool KorrekturVorUpdate() {
  TdmKorrektur modul(&Datenbank().db());
  try {
    return modul.VorUpdate();
  } catch (const EProgrammEnde&) {
    throw;
  } catch (const std::exception& e) {
    DBFehlerMeldung(e, QString());
    throw;
  }
}

bool KorrekturNachUpdate(int aAlteVersion, FbTransaction& tr) {
  TdmKorrektur modul(&Datenbank().db(), &tr);
  try {
    return modul.NachUpdate(aAlteVersion);
  } catch (const std::exception& e) {
    DBFehlerMeldung(e, QString());
    throw;
  }
}

} // namespace quendrel::app_data
