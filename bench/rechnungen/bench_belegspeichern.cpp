// The save of an invoice with 1,000 positions on an embedded database with the application's
// schema, as the edit dialog runs it (TBeleg::Speichern and the commit): a new invoice whose
// positions are all inserted, and the same invoice saved again with every position changed, so
// every position is updated. Prints the median of 7 saves of each, with the save itself and the
// commit apart; goal: under 0.5 s for a save and its commit.

#include "bench/BenchDatenbank.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/rechnungen/BelegSpeichern.h"
#include "base/core/Currency.h"
#include "base/db/FbConnection.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quendrel;

namespace {

constexpr int Positionen = 1000;
constexpr int Runs = 7;
constexpr double GoalMs = 500;

using Ergebnis = app_data::TBeleg::TSpeichernErgebnis;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

// One document being edited, as the dialog holds it: head, query and position table on one
// transaction of the main connection.
struct Sitzung {
  Sitzung() : qu(&app_data::Datenbank().db(), &tr) {
    tr.SetConnection(&app_data::Datenbank().db());
    dt.SetConnection(&app_data::Datenbank().db());
    dt.SetTransaction(&tr);
    app_data::BelegKopfEinrichten(dt);
    app_data::RexTabelleEinrichten(mrex);
    mrex.Open();
  }
  base::FbTransaction tr;
  base::FbDataSet dt;
  base::FbQuery qu;
  base::TkqvMemTable mrex;
  app_data::TBeleg beleg{dt, qu, mrex};
};

struct Zeiten {
  std::vector<double> speichern, commit, gesamt;
};

// One save and its commit, timed; false when the save did not succeed.
bool speichern(Sitzung& s, Zeiten& z) {
  QElapsedTimer t;
  t.start();
  if (s.beleg.Speichern() != Ergebnis::Gespeichert)
    return false;
  const double gespeichert = double(t.nsecsElapsed()) / 1e6;
  s.tr.Commit();
  const double gesamt = double(t.nsecsElapsed()) / 1e6;
  z.speichern.push_back(gespeichert);
  z.commit.push_back(gesamt - gespeichert);
  z.gesamt.push_back(gesamt);
  return true;
}

void report(const char* name, const Zeiten& z) {
  const double m = median(z.gesamt);
  std::printf("%-40s median %7.1f ms (save %7.1f ms, commit %7.1f ms; %d runs)  %s\n", name, m, median(z.speichern),
              median(z.commit), Runs, m < GoalMs ? "goal met" : "goal missed");
}

} // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  int fehler = 0;
  {
    QCoreApplication application(argc, argv);
    bench::DatenbankAnlegen(dir.path());
    bench::exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1, 'K-0001', 'Kunde', 3)"));
    bench::exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (1, 'ART-1', 'Schraube', 0)"));
    bench::exec(QStringLiteral("ALTER SEQUENCE RE_ADRESSEN RESTART WITH 100"));

    Zeiten neu, geaendert;
    for (int run = 0; run < Runs && fehler == 0; ++run) {
      Sitzung s;
      s.tr.Start();
      s.beleg.KopfOeffnen(0);
      s.beleg.KopfNeu(2);
      s.beleg.fRech_ID = s.beleg.KopfID();
      s.dt.FieldByName(QStringLiteral("ADR_ID"))->SetAsInteger(1);
      s.dt.FieldByName(QStringLiteral("KURZ"))->SetAsString(QStringLiteral("Projekt"));
      s.dt.FieldByName(QStringLiteral("RECHNR"))->SetAsString(QStringLiteral("R-%1").arg(run + 1, 4, 10, QLatin1Char('0')));
      s.mrex.DisableControls();
      for (int i = 1; i <= Positionen; ++i) {
        s.mrex.Append();
        s.mrex.FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
        s.mrex.FieldByName(QStringLiteral("ARTIKEL_ID"))->SetAsInteger(1);
        s.mrex.FieldByName(QStringLiteral("LOS"))->SetAsInteger(1 + i / 100);
        s.mrex.FieldByName(QStringLiteral("POS"))->SetAsInteger(1 + i % 100);
        s.mrex.FieldByName(QStringLiteral("KURZ"))->SetAsString(QStringLiteral("Position %1").arg(i));
        s.mrex.FieldByName(QStringLiteral("TEXT"))->SetAsString(QStringLiteral("Langtext der Position %1\r\nzweite Zeile").arg(i));
        s.mrex.FieldByName(QStringLiteral("EINHEIT"))->SetAsString(QStringLiteral("Stk"));
        s.mrex.FieldByName(QStringLiteral("ANZAHL"))->SetAsCurrency(base::Currency::FromCents(100 * i));
        s.mrex.FieldByName(QStringLiteral("FAKTOR"))->SetAsCurrency(base::Currency::FromCents(100));
        s.mrex.FieldByName(QStringLiteral("EVP"))->SetAsCurrency(base::Currency::FromCents(1234));
        s.mrex.FieldByName(QStringLiteral("NETTO"))->SetAsCurrency(base::Currency::FromCents(1234 * i));
        s.mrex.Post();
      }
      s.mrex.EnableControls();
      if (!speichern(s, neu)) {
        fehler = 1;
        break;
      }

      // Every position changed, then the document saved again.
      s.tr.Start();
      s.beleg.KopfOeffnen(s.beleg.fRech_ID);
      s.dt.Edit();
      s.mrex.DisableControls();
      for (s.mrex.First(); !s.mrex.Eof(); s.mrex.Next()) {
        s.mrex.Edit();
        s.mrex.FieldByName(QStringLiteral("KURZ"))->SetAsString(s.mrex.FieldByName(QStringLiteral("KURZ"))->AsString() + QStringLiteral(" neu"));
        s.mrex.Post();
      }
      s.mrex.EnableControls();
      if (!speichern(s, geaendert)) {
        fehler = 1;
        break;
      }
    }
    if (fehler == 0) {
      std::printf("invoice of %d positions\n", Positionen);
      report("new invoice, every position inserted:", neu);
      report("saved again, every position updated:", geaendert);
    } else {
      std::printf("a save did not succeed\n");
    }
  }
  app_data::ModuleFreigeben();
  base::FbShutdown();
  return fehler;
}
