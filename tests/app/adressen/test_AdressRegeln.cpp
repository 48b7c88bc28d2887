// The address row without a window: the checks of a save in their order with the field that
// failed (a supplier needs a Datanorm prefix, other kinds do not), and a save that writes the
// Datanorm folder, its stamp and the ID, read back in the writing transaction.

#include "app/data/adressen/AdressRegeln.h"

#include "app/data/database/dm_Datenbank.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "tests/app/adressen/AdressenTest.h"

using namespace quendrel;
using namespace quendrel::app_data;

namespace {

const QString cIbanGut = QStringLiteral("DE89370400440532013000");
const QString cIbanFalsch = QStringLiteral("DE00370400440532013000");
const QString cBicGut = QStringLiteral("COBADEFFXXX");
const QString cBicFalsch = QStringLiteral("COBAXXFF");

// An address row being edited: read in a read-only transaction, written in its own.
struct AdressSitzung {
  base::FbTransaction lesen{&Datenbank().db()};
  base::FbTransaction schreiben{&Datenbank().db()};
  base::FbDataSet dt;
  base::FbQuery qu{&Datenbank().db(), &schreiben};
  TAdresse adresse{dt, qu};

  explicit AdressSitzung(int aID) {
    lesen.SetReadOnly(true);
    dt.SetConnection(&Datenbank().db());
    dt.SetTransaction(&lesen);
    dt.SetUpdateTransaction(&schreiben);
    AdresseEinrichten(dt);
    dt.SetParam(QStringLiteral("ID"), aID);
    dt.Open();
  }
  void Setzen(const char* feld, const QString& wert) {
    dt.FieldByName(QString::fromLatin1(feld))->SetAsString(wert);
  }
};

class AdressRegeln : public test::AdressenTest {
protected:
  AdressRegeln() { Adresse(10, 3, QStringLiteral("K-0001"), QStringLiteral("Berg GmbH")); }
};

TEST_F(AdressRegeln, ChecksRunInOrderAndNameTheFieldThatFailed) {
  struct Fall {
    const char* name;
    int art;
    QString adrnr, kurz, iban, bic, iban2, bic2;
    QString feld, meldung;
  };
  const QString leer;
  const Fall faelle[] = {
      {"number taken, other kind and case", 2, "k-0001", leer, cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch,
       "ADRNR", "Es existiert bereits eine Adressnummer\rmit der Bezeichnung k-0001"},
      {"no number", 2, leer, leer, cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch, "ADRNR",
       "Das Feld Adressnummer muss ausgefüllt werden."},
      {"no short name", 2, "L-1", leer, cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch, "KURZ",
       "Das Feld Kurzname muss ausgefüllt werden."},
      {"short name taken", 2, "L-1", "BERG gmbh", cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch, "KURZ",
       "Es existiert bereits eine Adresse \rmit der Bezeichnung BERG gmbh"},
      {"IBAN", 2, "L-1", "Holz", cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch, "IBAN",
       "Die IBAN ist ungültig " + cIbanFalsch},
      {"BIC", 2, "L-1", "Holz", cIbanGut, cBicFalsch, cIbanFalsch, cBicFalsch, "BIC", "Die BIC ist ungültig " + cBicFalsch},
      {"IBAN2", 2, "L-1", "Holz", cIbanGut, cBicGut, cIbanFalsch, cBicFalsch, "IBAN2",
       "Die IBAN ist ungültig " + cIbanFalsch},
      {"BIC2", 2, "L-1", "Holz", cIbanGut, cBicGut, cIbanGut, cBicFalsch, "BIC2", "Die BIC ist ungültig " + cBicFalsch},
      {"supplier without prefix", 2, "L-1", "Holz", cIbanGut, cBicGut, cIbanGut, cBicGut, "DATANORMVORSILBE",
       "Das Feld Datanorm-Vorsilbe muss ausgefüllt werden."},
      {"customer needs no prefix", 3, "K-2", "Holz", leer, leer, leer, leer, leer, leer},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    AdressSitzung s(0);
    s.adresse.Neu(f.art);
    s.Setzen("ADRNR", f.adrnr);
    s.Setzen("KURZ", f.kurz);
    s.Setzen("IBAN", f.iban);
    s.Setzen("BIC", f.bic);
    s.Setzen("IBAN2", f.iban2);
    s.Setzen("BIC2", f.bic2);
    const TPruefung p = s.adresse.Pruefen();
    EXPECT_EQ(f.feld, p.Feld);
    EXPECT_EQ(f.meldung, p.Meldung);
    EXPECT_FALSE(s.schreiben.InTransaction()); // the checks read in a scope of their own
  }
}

TEST_F(AdressRegeln, SaveWritesTheFolderAndStampAndReadsTheRowBackInItsTransaction) {
  Datenbank().SetBearbeiter_ID(3);
  AdressSitzung s(10);
  s.dt.Edit();
  s.Setzen("ORT", QStringLiteral("Kiel"));
  {
    base::FbTransactionScope scope(s.schreiben);
    s.adresse.Speichern(QStringLiteral("/daten/berg"));
    // Read back after the post in the writing transaction: the edit, not the committed row.
    EXPECT_EQ(QStringLiteral("Kiel"), s.dt.FieldByName(QStringLiteral("ORT"))->AsString());
    scope.Commit();
  }
  EXPECT_EQ(QStringLiteral("Kiel|/daten/berg|3"),
            db.Value(QStringLiteral("SELECT ORT || '|' || DATANORMVERZEICHNIS || '|' || ERFASSTVON FROM RE_ADRESSEN "
                                    "WHERE ID=10")));

  // A copy is a new row with the values and a number of the generator once saved.
  AdressSitzung k(10);
  k.adresse.Kopieren();
  EXPECT_TRUE(k.dt.FieldByName(QStringLiteral("ID"))->IsNull());
  k.Setzen("ADRNR", QStringLiteral("K-0002"));
  k.Setzen("KURZ", QStringLiteral("Berg Zwei"));
  base::FbTransactionScope scope(k.schreiben);
  k.adresse.Speichern(QString());
  scope.Commit();
  EXPECT_EQ(QStringLiteral("K-0002|Kiel|3"),
            db.Value(QStringLiteral("SELECT ADRNR || '|' || ORT || '|' || ART FROM RE_ADRESSEN WHERE ID>=100")));
}

} // namespace
