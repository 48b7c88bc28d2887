#pragma once

// The offer and invoice tests' fixture: the article tests' fixture (test database, recorded boxes,
// stand-in main window, modal-dialog driver) with a customer and an article, fixture heads and
// positions, and a headless document on its own transaction of the main connection.

#include "app/data/database/dm_Datenbank.h"
#include "app/data/rechnungen/BelegSpeichern.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"
#include "tests/app/artikel/ArtikelTest.h"

namespace quendrel::test {

constexpr int cKunde = 1000;
constexpr int cArtikel = 2000;

// One document being edited without a window, as the dialog holds it: head data set, query and
// position table on one transaction that waits for locks like the dialog's.
struct BelegSitzung {
  BelegSitzung() : qu(&app_data::Datenbank().db(), &tr) {
    tr.SetConnection(&app_data::Datenbank().db());
    tr.SetLockTimeout(10);
    dt.SetConnection(&app_data::Datenbank().db());
    dt.SetTransaction(&tr);
    app_data::BelegKopfEinrichten(dt);
    app_data::RexTabelleEinrichten(mrex);
    mrex.Open();
  }

  // Appends a position of the fixture article; its RecId. A null los or pos stays NULL.
  int Position(QVariant los, QVariant pos, base::Currency netto = base::Currency::FromCents(1000),
               const QString& kurz = QStringLiteral("Pos")) {
    mrex.Append();
    mrex.FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
    mrex.FieldByName(QStringLiteral("ARTIKEL_ID"))->SetAsInteger(cArtikel);
    mrex.FieldByName(QStringLiteral("LOS"))->SetValue(los);
    mrex.FieldByName(QStringLiteral("POS"))->SetValue(pos);
    mrex.FieldByName(QStringLiteral("KURZ"))->SetAsString(kurz);
    mrex.FieldByName(QStringLiteral("ANZAHL"))->SetAsCurrency(base::Currency::FromCents(100));
    mrex.FieldByName(QStringLiteral("FAKTOR"))->SetAsCurrency(base::Currency::FromCents(100));
    mrex.FieldByName(QStringLiteral("EVP"))->SetAsCurrency(netto);
    mrex.FieldByName(QStringLiteral("NETTO"))->SetAsCurrency(netto);
    const int recId = mrex.FieldByName(QStringLiteral("RecId"))->AsInteger();
    mrex.Post();
    return recId;
  }

  // "KURZ:LOS.POS;" of every row in the table's order.
  QString Reihenfolge() {
    QString s;
    for (int r = 0; r < mrex.RecordCount(); ++r)
      s += mrex.TextAt(r, mrex.FieldByName(QStringLiteral("KURZ"))->Index()) + QLatin1Char(':') +
           mrex.TextAt(r, mrex.FieldByName(QStringLiteral("LOS"))->Index()) + QLatin1Char('.') +
           mrex.TextAt(r, mrex.FieldByName(QStringLiteral("POS"))->Index()) + QLatin1Char(';');
    return s;
  }

  // A new head of the fixture customer with a project text and number.
  void NeuerKopf(int aArt, const QString& aRechNr) {
    tr.EnsureActive();
    beleg.KopfOeffnen(0);
    beleg.KopfNeu(aArt);
    beleg.fRech_ID = beleg.KopfID();
    dt.FieldByName(QStringLiteral("ADR_ID"))->SetAsInteger(cKunde);
    dt.FieldByName(QStringLiteral("KURZ"))->SetAsString(QStringLiteral("Projekt"));
    dt.FieldByName(QStringLiteral("RECHNR"))->SetAsString(aRechNr);
  }

  base::FbTransaction tr;
  base::FbDataSet dt;
  base::FbQuery qu;
  base::TkqvMemTable mrex;
  app_data::TBeleg beleg{dt, qu, mrex};
};

class RechnungenTest : public ArtikelTest {
protected:
  RechnungenTest() {
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1000, 'K-T', 'Testkunde', 3)"));
    Artikel({cArtikel, QStringLiteral("ART-1"), QStringLiteral("Schraube")});
    // Fixture rows take small IDs; the program draws its own above them.
    db.Exec(QStringLiteral("ALTER SEQUENCE RE_ADRESSEN RESTART WITH 5000"));
    db.Exec(QStringLiteral("ALTER SEQUENCE RE_REX RESTART WITH 5000"));
  }

  // A head of the fixture customer; aArt 1 offer, 2 invoice.
  void Kopf(int aID, int aArt, const QString& aRechNr) {
    db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST) VALUES "
                           "(%1, %2, '%3', 1000, 'Projekt', '01.03.2021', 0.19)")
                .arg(aID)
                .arg(aArt)
                .arg(aRechNr));
  }
  // A stored position of the fixture article.
  void Pos(int aID, int aRechID, int aLos, int aPos, const QString& aNetto = QStringLiteral("10.00")) {
    db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, ARTIKEL_ID, LOS, POS, KURZ, EVP, ANZAHL, FAKTOR, NETTO) "
                           "VALUES (%1, %2, 2000, %3, %4, 'P%4', %5, 1, 1, %5)")
                .arg(aID)
                .arg(aRechID)
                .arg(aLos)
                .arg(aPos)
                .arg(aNetto));
  }
  // "ID:LOS.POS:NETTO;" of the stored positions of a head in LOS, POS order.
  QString Positionen(int aRechID) {
    return Wert(QStringLiteral("SELECT LIST(X, '') FROM (SELECT ID || ':' || LOS || '.' || POS || ':' || NETTO || ';' "
                               "AS X FROM RE_REX WHERE RECH_ID = %1 ORDER BY LOS, POS, ID)")
                    .arg(aRechID));
  }
};

} // namespace quendrel::test
