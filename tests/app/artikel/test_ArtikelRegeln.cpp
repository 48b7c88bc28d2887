// The article row without a window: the checks of a save in their order with their fields and
// messages, the stamp and ID of a save, and the reads of the checks leaving no transaction open.

#include "app/data/artikel/ArtikelRegeln.h"

#include "app/data/database/dm_Datenbank.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "tests/app/artikel/ArtikelTest.h"

using namespace quendrel;
using namespace quendrel::app_data;

namespace {

// An article row being edited: read in a read-only transaction, written in its own.
struct ArtikelSitzung {
  base::FbTransaction lesen{&Datenbank().db()};
  base::FbTransaction schreiben{&Datenbank().db()};
  base::FbDataSet dt;
  base::FbQuery qu{&Datenbank().db(), &schreiben};
  TArtikel artikel{dt, qu};

  explicit ArtikelSitzung(int aID) {
    lesen.SetReadOnly(true);
    dt.SetConnection(&Datenbank().db());
    dt.SetTransaction(&lesen);
    dt.SetUpdateTransaction(&schreiben);
    ArtikelEinrichten(dt);
    dt.SetParam(QStringLiteral("ID"), aID);
    dt.Open();
  }
  void Setzen(const char* feld, const QString& wert) {
    dt.FieldByName(QString::fromLatin1(feld))->SetAsString(wert);
  }
};

class ArtikelRegeln : public test::ArtikelTest {
protected:
  ArtikelRegeln() {
    Artikel({1, QStringLiteral("ABC-1"), QStringLiteral("Schraube")});
    Artikel({2, QStringLiteral("ABC-2"), QStringLiteral("Mutter")});
  }
};

TEST_F(ArtikelRegeln, ChecksRunInOrderAndNameTheFieldThatFailed) {
  struct Fall {
    const char* name;
    int id; // 0: a new article
    QString artNr, kurz;
    QString feld, meldung;
  };
  const Fall faelle[] = {
      {"no number, duplicate text", 0, QString(), QStringLiteral("SCHRAUBE"), QStringLiteral("ARTNR"),
       QStringLiteral("Das Feld Artikelnummer muss ausgefüllt werden.")},
      {"number of another article, other case", 0, QStringLiteral("abc-1"), QString(), QStringLiteral("ARTNR"),
       QStringLiteral("Es existiert bereits eine Artikelnummer\rmit der Bezeichnung abc-1")},
      {"no short text", 0, QStringLiteral("ABC-3"), QString(), QStringLiteral("KURZ"),
       QStringLiteral("Das Feld Kurbezeichnung muss ausgefüllt werden.")},
      {"short text of another article, other case", 0, QStringLiteral("ABC-3"), QStringLiteral("schraube"),
       QStringLiteral("KURZ"), QStringLiteral("Es existiert bereits ein Artikel \rmit der Bezeichnung schraube")},
      {"blanks are a short text", 0, QStringLiteral("ABC-3"), QStringLiteral(" "), QString(), QString()},
      {"its own number and text", 2, QStringLiteral("abc-2"), QStringLiteral("MUTTER"), QString(), QString()},
      {"number of another while edited", 2, QStringLiteral("ABC-1"), QStringLiteral("Mutter"), QStringLiteral("ARTNR"),
       QStringLiteral("Es existiert bereits eine Artikelnummer\rmit der Bezeichnung ABC-1")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    ArtikelSitzung s(f.id);
    if (f.id == 0)
      s.artikel.Neu();
    else
      s.dt.Edit();
    s.Setzen("ARTNR", f.artNr);
    s.Setzen("KURZ", f.kurz);
    const TPruefung p = s.artikel.Pruefen();
    EXPECT_EQ(f.feld, p.Feld);
    EXPECT_EQ(f.meldung, p.Meldung);
    EXPECT_EQ(f.meldung.isEmpty(), p.ok());
    EXPECT_FALSE(s.schreiben.InTransaction()); // the checks read in a scope of their own
  }
}

TEST_F(ArtikelRegeln, SaveDrawsTheIdAndStampsEverySave) {
  Datenbank().SetBearbeiter_ID(7);
  int id = 0;
  {
    ArtikelSitzung s(0);
    s.artikel.Neu();
    s.Setzen("ARTNR", QStringLiteral("4711"));
    s.Setzen("KURZ", QStringLiteral("Winkel"));
    base::FbTransactionScope scope(s.schreiben);
    s.artikel.Speichern();
    scope.Commit();
    id = s.dt.FieldByName(QStringLiteral("ID"))->AsInteger();
  }
  EXPECT_GE(id, 1000); // from the generator, above the fixture rows
  const QString w = QStringLiteral(" FROM RE_ARTIKEL WHERE ID=%1").arg(id);
  EXPECT_EQ(QStringLiteral("Winkel|1|0|7"),
            Wert(QStringLiteral("SELECT KURZ || '|' || KENNUNG || '|' || STATUS || '|' || ERFASSTVON") + w));
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*)") + w + QStringLiteral(" AND ERFASSTAM IS NOT NULL")));

  // Without an operator the stamp names none.
  Datenbank().SetBearbeiter_ID(0);
  ArtikelSitzung s(1);
  s.dt.Edit();
  s.Setzen("KURZ", QStringLiteral("Schrauben"));
  base::FbTransactionScope scope(s.schreiben);
  s.artikel.Speichern();
  scope.Commit();
  EXPECT_EQ(QStringLiteral("Schrauben|"),
            Wert(QStringLiteral("SELECT KURZ || '|' || COALESCE(ERFASSTVON, '') FROM RE_ARTIKEL WHERE ID=1")));
}

TEST_F(ArtikelRegeln, CopyKeepsTheValuesWithoutTheId) {
  db.Exec(QStringLiteral("UPDATE RE_ARTIKEL SET EINHEIT='Stück', EKP=1.25 WHERE ID=1"));
  ArtikelSitzung s(1);
  s.artikel.Kopieren();
  EXPECT_EQ(base::TDataSetState::dsInsert, s.dt.State());
  EXPECT_TRUE(s.dt.FieldByName(QStringLiteral("ID"))->IsNull());
  EXPECT_EQ(QStringLiteral("ABC-1"), s.dt.FieldByName(QStringLiteral("ARTNR"))->AsString());
  EXPECT_EQ(QStringLiteral("Stück"), s.dt.FieldByName(QStringLiteral("EINHEIT"))->AsString());
  EXPECT_EQ(base::Currency::FromCents(125), s.dt.FieldByName(QStringLiteral("EKP"))->AsCurrency());
}

} // namespace
