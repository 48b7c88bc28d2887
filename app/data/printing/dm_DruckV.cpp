/*
 * Imports print templates, offers a folder's templates to a combo box and collects the variable
 * names their text blocks use. Transaction, query and data set are references into the one trio
 * m_daten, so the methods share them and must not run inside each other's row loop. Both readers
 * open a read scope, clear old parameters, walk the rows and leave the data set closed without
 * parameters. The scan hands each text to VariablenEinesTextes, which needs no database, and
 * merges the names into the caller's list.
 */
#include "app/data/printing/dm_DruckV.h"

#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/rights/dm_Recht.h"
#include "base/core/Progress.h"
#include "base/core/TextCase.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

#include <algorithm>
#include <memory>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

// Inserts name into the list sorted without regard to case; a name already there is ignored.
void sortiertEinfuegen(QStringList& liste, const QString& name) {
  auto less = [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; };
  auto pos = std::lower_bound(liste.begin(), liste.end(), name, less);
  // lower_bound needs a list sorted by this same comparison and yields the first entry not less
  // than name, so a duplicate can only stand there. The spelling already stored stays.
  if (pos != liste.end() && QString::compare(*pos, name, Qt::CaseInsensitive) == 0)
    return;
  liste.insert(pos, name);
}

} // namespace

QStringList VariablenEinesTextes(const QString& aText) {
  QStringList namen;
  QString rest = aText;
  const QChar amp = QLatin1Char('&');
  while (true) {
    const qsizetype erstes = rest.indexOf(amp);
    if (erstes < 0)
      break;
    const qsizetype zweites = rest.indexOf(amp, erstes + 1);
    // A lone "&" (a firm name, say) ends the scan: nothing after it can be paired reliably.
    if (zweites < 0)
      break;
    const QString name = rest.mid(erstes + 1, zweites - erstes - 1);
    rest.remove(erstes, zweites - erstes + 1);
    if (name.isEmpty())
      break;
    // Each pass takes out at least two ampersands, so the loop ends. "&A& &B& &A& && &C&" gives A,
    // then B, then an empty name, which stops before C. Case counts here: &Name& and &NAME& stay
    // two names until sortiertEinfuegen merges them.
    rest.remove(amp + name + amp);
    if (!namen.contains(name))
      namen << name;
  }
  return namen;
}

TdmDruckV::TdmDruckV(FbConnection* db, QObject* parent)
    : QObject(parent), m_daten(nullptr, db), m_tr(*m_daten.Tr()), m_qu(*m_daten.qu()), m_dt(*m_daten.dt()) {
  m_qu.SetSQL(QStringLiteral("select * from RDB$DATABASE"));
}

TdmDruckV::~TdmDruckV() = default;

int TdmDruckV::ImportDruckvorlagen(bool mitMeldung) {
  SanduhrEin();
  try {
    // Commit is reached only when the import has returned. An exception leaves this scope first,
    // uncommitted, and then the handler takes the wait cursor away.
    FbTransactionScope scope(m_tr);
    const int anzahl = dmOT().ImportDruckvorlagen(m_dt, m_qu, mitMeldung, QString());
    scope.Commit();
    SanduhrAus();
    return anzahl;
  } catch (...) {
    SanduhrAus();
    throw;
  }
}

void TdmDruckV::VorlagenToKeyComboBox(IKeyComboBox* aCB, const QString& aVerzeichnis) {
  if (!aCB)
    return;
  FbReadScope lesen(m_tr);
  m_dt.ClearParams();
  m_dt.SetParam(QStringLiteral("PFAD"), UpperCase(aVerzeichnis));
  DataSetOpenSQL(m_dt,
                 QStringLiteral("SELECT ID,DATEINAME,BEZDATEI FROM RE_DRUCKV WHERE PFAD=:PFAD AND FREIGEGEBEN=1 "
                                "AND (ART=\"V\" OR ART=\"F\") ORDER BY BEZDATEI"),
                 true);
  aCB->SetHint(QStringLiteral("Druckvorlagen aus Verzeichnis: ") + aVerzeichnis);
  aCB->Clear();
  // Added before the rows, so the box offers it even when no template matches or the user has
  // rights to none.
  aCB->AddKey(QString(), QStringLiteral("[nicht zugeordnet]"));
  TField* id = m_dt.FieldByName(QStringLiteral("ID"));
  TField* dateiname = m_dt.FieldByName(QStringLiteral("DATEINAME"));
  TField* bezdatei = m_dt.FieldByName(QStringLiteral("BEZDATEI"));
  while (!m_dt.Eof()) {
    if (dmRecht().GetRechtDruckvorlage(id->AsInteger()))
      aCB->AddKey(dateiname->AsString(), bezdatei->AsString());
    m_dt.Next();
  }
  m_dt.Close();
  m_dt.ClearParams();
}

int TdmDruckV::VerwendeteVariablenToSL(QStringList* aSL, const QString& aVerzeichnis) {
  if (!aSL)
    return -1;
  // The list is kept sorted and free of duplicates from here on.
  QStringList vorher = *aSL;
  // Reinserting establishes the order sortiertEinfuegen relies on: "b", "A", "a" becomes "A", "b".
  aSL->clear();
  for (const QString& s : vorher)
    sortiertEinfuegen(*aSL, s);

  FbReadScope lesen(m_tr);
  m_dt.ClearParams();
  QString bedingung = QStringLiteral("ART=\"T\"");
  if (!aVerzeichnis.isEmpty()) {
    bedingung += QStringLiteral(" AND PFAD=:PFAD");
    m_dt.SetParam(QStringLiteral("PFAD"), UpperCase(aVerzeichnis));
  }
  DataSetOpenSQL(m_dt, QStringLiteral("SELECT * FROM RE_DRUCKV WHERE ") + bedingung + QStringLiteral(" ORDER BY BEZDATEI"),
                 true);
  m_dt.FetchAll(); // the progress needs the number of all rows, not of the first batch
  ProgressRun tacho(m_dt.RecordCount() + 1);
  TField* bezdatei = m_dt.FieldByName(QStringLiteral("BEZDATEI"));
  TField* inhalt = m_dt.FieldByName(QStringLiteral("INHALT"));
  while (!m_dt.Eof()) {
    tacho.Step(bezdatei->AsString());
    if (!inhalt->IsNull()) {
      for (const QString& name : VariablenEinesTextes(inhalt->AsString()))
        sortiertEinfuegen(*aSL, name);
    }
    m_dt.Next();
  }
  m_dt.Close();
  m_dt.ClearParams();
  return int(aSL->size());
}

bool TdmDruckV::VorlagenKeyGleich(const QString& a, const QString& b) {
  // Surrounding blanks are ignored as well as case, and two empty keys count as equal.
  return QString::compare(a.trimmed(), b.trimmed(), Qt::CaseInsensitive) == 0;
}

TdmDruckV& dmDruckV() {
  // The factory lambda fetches the connection only when the module is created. A reference kept
  // from here must not be used after ResetdmDruckV.
  return Modul<TdmDruckV>([] { return std::make_unique<TdmDruckV>(&Datenbank().db()); });
}

void ResetdmDruckV() {
  ModulFreigeben<TdmDruckV>();
}

} // namespace quendrel::app_data
