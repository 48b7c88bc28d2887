// The article row without a window: the checks of a save in their order with their fields and
// messages, the stamp and ID of a save, and the reads of the checks leaving no transaction open;
// the delete refused for an article in use, and the lookup of an active article by its number.

#include "app/data/artikel/ArtikelRegeln.h"

#include "app/data/database/dm_Datenbank.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/FbError.h"
#include "base/db/ql7_fib.h"
#include "tests/app/artikel/ArtikelTest.h"

using namespace quendrel;
using namespace quendrel::app_data;

namespace {

// An article row being edited: read in a read-only transaction, written in its own.
struct ArtikelSitzung {
  // Reading and writing use separate transactions, so a save can be committed without ending the
  // one the row was read in. Both are declared ahead of the dataset and the query, which are
  // therefore destroyed first.
  base::FbTransaction lesen{&Datenbank().db()};
  base::FbTransaction schreiben{&Datenbank().db()};
  base::FbDataSet dt;
  base::FbQuery qu{&Datenbank().db(), &schreiben};
  TArtikel artikel{dt, qu};

  // The ID 0 matches no fixture row, so the dataset opens empty, ready for Neu; another ID loads
  // that row to be edited or copied. ArtikelEinrichten sets up the dataset and so precedes the
  // parameter and Open.
  explicit ArtikelSitzung(int aID) {
    lesen.SetReadOnly(true);
    dt.SetConnection(&Datenbank().db());
    dt.SetTransaction(&lesen);
    dt.SetUpdateTransaction(&schreiben);
    ArtikelEinrichten(dt);
    dt.SetParam(QStringLiteral("ID"), aID);
    dt.Open();
  }
  // The dataset must already be inserting or editing, so the tests call Neu or Edit first.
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

// Pruefen reports the first failure only, in the order number missing, number taken, short text
// missing, short text taken. An empty number with the taken text SCHRAUBE is therefore reported
// for ARTNR, and so is abc-1 with an empty short text.
TEST_F(ArtikelRegeln, ChecksRunInOrderAndNameTheFieldThatFailed) {
  struct Fall {
    const char* name;
    int id; // 0: a new article
    QString artNr, kurz;
    QString feld, meldung;
  };
  // Duplicates are found without regard to case, yet the message quotes the entry as typed: abc-1
  // collides with ABC-1 and is named abc-1. An edited article does not collide with itself, so ID
  // 2 may keep abc-2 and MUTTER. Empty field and message mean the check passes.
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

// Speichern works inside a transaction scope that the caller opens and commits. The first half
// saves a new article for operator 7, the second changes an existing one with no operator set.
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
  // A NULL in one of these columns would make the joined text NULL, so this also shows that
  // KENNUNG and STATUS were filled for a new article.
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
  // COALESCE turns the missing operator into an empty text; without it the NULL would swallow KURZ
  // as well.
  EXPECT_EQ(QStringLiteral("Schrauben|"),
            Wert(QStringLiteral("SELECT KURZ || '|' || COALESCE(ERFASSTVON, '') FROM RE_ARTIKEL WHERE ID=1")));
}

// Kopieren turns the loaded row into an unsaved insert. The number is copied unchanged, and
// Pruefen rejects a new article whose number is taken, so ABC-1 has to be altered before the copy
// can pass the checks.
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

// A query on a transaction of its own, as the article list has.
struct Abfrage {
  // The static functions of TArtikel get just the query; the transaction stays reachable here so
  // that the tests can see whether it was left open.
  base::FbTransaction tr{&Datenbank().db()};
  base::FbQuery qu{&Datenbank().db(), &tr};
};

// LoeschenVerboten only asks, Loeschen asks and deletes; both return the reason for a refusal, or
// an empty text. Article 1 stands in two positions, which gives 2 mal in the message and leaves
// its row in place, while article 2 has no use and its row count drops to 0.
TEST_F(ArtikelRegeln, AnArticleInUseIsNotDeletedAndTheReasonNamesItsUses) {
  db.Beleg(10, QStringLiteral("R-1"));
  for (int pos = 1; pos <= 2; ++pos)
    db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) "
                           "VALUES (%1, 10, 1, %1, 1, 1, 1, 1)")
                .arg(pos));
  const struct {
    const char* name;
    int id;
    QString grund; // empty: deleted
  } faelle[] = {
      {"used twice", 1,
       QStringLiteral("Der Artikel\rABC-1\rSchraube\rwird bereits 2 mal in Rechnungen/Angeboten benutzt.\r"
                      "Deshalb darf der Artikel nicht gelöscht werden.")},
      {"unused", 2, QString()},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // Number and short text are read before the delete, as the row of article 2 is gone
    // afterwards.
    const QString artNr = Wert(QStringLiteral("SELECT ARTNR FROM RE_ARTIKEL WHERE ID=%1").arg(f.id));
    const QString kurz = Wert(QStringLiteral("SELECT KURZ FROM RE_ARTIKEL WHERE ID=%1").arg(f.id));
    Abfrage a;
    EXPECT_EQ(f.grund, TArtikel::LoeschenVerboten(a.qu, f.id, artNr, kurz));
    EXPECT_FALSE(a.tr.InTransaction());
    EXPECT_EQ(f.grund, TArtikel::Loeschen(a.qu, f.id, artNr, kurz));
    EXPECT_FALSE(a.tr.InTransaction());
    EXPECT_EQ(f.grund.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"),
              Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=%1").arg(f.id)));
  }
  EXPECT_EQ(QStringLiteral("2"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_REX WHERE ARTIKEL_ID=1")));
}

// A position stored between the question and the delete keeps its article; a refusal inside a
// caller's running scope leaves that scope free to commit its own work.
TEST_F(ArtikelRegeln, TheDeleteChecksAgainInItsOwnScope) {
  Abfrage a;
  // At this moment article 2 is unused; the position stored next makes this answer out of date, so
  // Loeschen has to count again.
  ASSERT_EQ(QString(), TArtikel::LoeschenVerboten(a.qu, 2, QStringLiteral("ABC-2"), QStringLiteral("Mutter")));
  db.Beleg(10, QStringLiteral("R-1"));
  db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) "
                         "VALUES (1, 10, 1, 1, 2, 1, 1, 1)"));

  base::FbTransactionScope aussen(a.tr);
  // This change to another article is the caller's own work, still pending when the delete is
  // refused; Stk after the commit shows that the refusal did not roll it back.
  base::QuExec(a.qu, QStringLiteral("UPDATE RE_ARTIKEL SET EINHEIT='Stk' WHERE ID=1"));
  EXPECT_TRUE(TArtikel::Loeschen(a.qu, 2, QStringLiteral("ABC-2"), QStringLiteral("Mutter"))
                  .contains(QStringLiteral("wird bereits 1 mal")));
  EXPECT_NO_THROW(aussen.Commit());
  EXPECT_EQ(QStringLiteral("Stk"), Wert(QStringLiteral("SELECT EINHEIT FROM RE_ARTIKEL WHERE ID=1")));
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=2")));
}

TEST_F(ArtikelRegeln, AFailedDeleteKeepsTheArticleAndTheNextAttemptDeletesIt) {
  db.Exec(QStringLiteral("CREATE EXCEPTION TEST_ARTIKEL_FEHLER 'Löschen abgelehnt'"));
  // The trigger rejects deletes only while RE_PAR holds the row TEST_FEHLER. Adding and removing
  // that row switches the failure on and off without touching the trigger again.
  db.Exec(QStringLiteral("CREATE TRIGGER TEST_ARTIKEL_BD FOR RE_ARTIKEL BEFORE DELETE AS BEGIN "
                         "IF (EXISTS(SELECT 1 FROM RE_PAR WHERE NAME = 'TEST_FEHLER')) THEN "
                         "EXCEPTION TEST_ARTIKEL_FEHLER; END"));
  db.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME) VALUES (900, 'TEST_FEHLER')"));
  Abfrage a;
  // A database error comes as an exception, not as a returned reason, and must leave no
  // transaction open; the same query then serves the second attempt.
  EXPECT_THROW(TArtikel::Loeschen(a.qu, 2, QStringLiteral("ABC-2"), QStringLiteral("Mutter")), base::EFbError);
  EXPECT_FALSE(a.tr.InTransaction());
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=2")));

  db.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME = 'TEST_FEHLER'"));
  EXPECT_EQ(QString(), TArtikel::Loeschen(a.qu, 2, QStringLiteral("ABC-2"), QStringLiteral("Mutter")));
  EXPECT_EQ(QStringLiteral("0"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=2")));
}

TEST_F(ArtikelRegeln, AnActiveArticleIsFoundByItsWholeNumber) {
  // These rows go straight into the table, past Pruefen, so a number with blanks around it and one
  // that differs from ABC-1 only in case can exist.
  Artikel({3, QStringLiteral(" xy-9 "), QStringLiteral("Bolzen")});
  Artikel({4, QStringLiteral("ALT-1"), QStringLiteral("Altware"), QStringLiteral("NULL"), QStringLiteral("1")});
  Artikel({5, QStringLiteral("abc-1"), QStringLiteral("Schraube klein")});
  const struct {
    QString nummer;
    int id;
  } faelle[] = {
      {QStringLiteral("ABC-2"), 2},
      {QStringLiteral("xy-9"), 3},   // stored with blanks, other case
      {QStringLiteral("ALT-1"), 0},  // inactive
      {QStringLiteral("ABC"), 0},    // part of a number
      {QStringLiteral("ABC-1"), 1},  // two match: the first by number
  };
  Abfrage a;
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.nummer.toStdString());
    // AktivMitNummer returns 0 for no match, which is unambiguous here because the fixture IDs
    // start at 1. Blanks around the stored number are ignored, so xy-9 finds article 3.
    EXPECT_EQ(f.id, TArtikel::AktivMitNummer(a.qu, f.nummer));
    EXPECT_FALSE(a.tr.InTransaction());
  }
}

} // namespace
