// The print-template store: released templates into a key box, the variables of the text blocks,
// and the import through the module's own transaction.

#include "app/data/database/dm_Datenbank.h"
#include "app/data/printing/dm_DruckV.h"
#include "base/db/ql7_fib.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app_data;
using quendrel::test::AppTestDatenbank;

namespace {

// Test double for the key box. It flattens each entry to "key|text" in the order of the calls, so
// one list comparison checks keys, texts and order together.
struct KeyListe : base::IKeyComboBox {
  QStringList eintraege;
  QString hinweis;
  void SetHint(const QString& text) override { hinweis = text; }
  void Clear() override { eintraege.clear(); }
  void AddKey(const QString& key, const QString& text) override { eintraege << key + QLatin1Char('|') + text; }
  int KeyCount() const override { return int(eintraege.size()); }
};

// Inserts one template row. `pfad` fills both PFAD and BEZPFAD. A null `inhalt` is stored as SQL
// NULL, while an empty but non-null string is stored as ''. Only `inhalt` has its single quotes
// doubled, so the other strings must not contain any.
void vorlage(AppTestDatenbank& fx, int id, const char* art, const char* pfad, const char* datei, const char* bez,
             int freigegeben, const QString& inhalt = QString()) {
  // The content is filled in last, so a percent sign followed by a digit inside it is not taken
  // for another place marker.
  fx.Exec(QStringLiteral("INSERT INTO RE_DRUCKV (ID, ART, PFAD, DATEINAME, BEZPFAD, BEZDATEI, FREIGEGEBEN, READONLY, INHALT) "
                         "VALUES (%1, '%2', '%3', '%4', '%3', '%5', %6, 0, %7)")
              .arg(id)
              .arg(QLatin1String(art), QLatin1String(pfad), QLatin1String(datei), QLatin1String(bez))
              .arg(freigegeben)
              .arg(inhalt.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + QString(inhalt).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'')));
}

} // namespace

TEST(dmDruckV, ReleasedTemplatesOfAFolderInAnyCase) {
  AppTestDatenbank fx;
  vorlage(fx, 1, "V", "RECHNUNGEN", "_RECHNUNG.VOR", "_Rechnung", 1);
  vorlage(fx, 2, "F", "RECHNUNGEN", "BERICHT.VORXFASTREPORT", "Bericht", 1);
  vorlage(fx, 3, "V", "RECHNUNGEN", "_ALT.VOR", "_Alt", 0);          // not released
  vorlage(fx, 4, "T", "RECHNUNGEN", "TEXT.TXT", "Text", 1);           // no template kind
  vorlage(fx, 5, "V", "BRIEFPAPIER", "_ANGEBOT.VOR", "_Angebot", 1); // other folder
  for (const QString& ordner : {QStringLiteral("Rechnungen"), QStringLiteral("RECHNUNGEN")}) {
    KeyListe box;
    // This old entry must be gone afterwards: filling the box replaces what it held.
    box.AddKey(QStringLiteral("x"), QStringLiteral("alt"));
    dmDruckV().VorlagenToKeyComboBox(&box, ordner);
    // The entry with the empty key comes first. BERICHT has ID 2 but stands before _RECHNUNG with
    // ID 1, so the rows do not come in ID order.
    EXPECT_EQ((QStringList{QStringLiteral("|[nicht zugeordnet]"), QStringLiteral("BERICHT.VORXFASTREPORT|Bericht"),
                           QStringLiteral("_RECHNUNG.VOR|_Rechnung")}),
              box.eintraege);
  }
  // A folder without templates still offers the entry with the empty key.
  KeyListe leer;
  dmDruckV().VorlagenToKeyComboBox(&leer, QStringLiteral("Sonstiges"));
  EXPECT_EQ(QStringList{QStringLiteral("|[nicht zugeordnet]")}, leer.eintraege);
  // Runs while `fx` still exists, since the fixture is destroyed only at the closing brace.
  ResetdmDruckV();
}

TEST(dmDruckV, VariablesOfOneText) {
  struct Fall {
    const char* text;
    QStringList namen;
  };
  // Each "&" pairs with the next one, and a repeated name is listed once. In the fourth text "A"
  // is found first, then the lone "&" pairs with the one before "B". That yields " Söhne " with
  // its blanks and leaves a single "&", so "B" is never found.
  const std::vector<Fall> faelle = {
      {"Hallo &KUNDE.NAME& und &KUNDE.NAME&, Nr. &RECHNUNG.RECHNR&",
       {QStringLiteral("KUNDE.NAME"), QStringLiteral("RECHNUNG.RECHNR")}},
      {"&A& vor && &B&", {QStringLiteral("A")}},       // "&&" ends the scan
      {"Müller & Söhne", {}},                          // one lone "&": nothing to pair
      {"&A& Müller & Söhne &B&", {QStringLiteral("A"), QStringLiteral(" Söhne ")}},
      {"&A& Müller & Söhne", {QStringLiteral("A")}},   // the lone "&" after a name stops the scan
      {"", {}},
  };
  for (const Fall& fall : faelle)
    EXPECT_EQ(fall.namen, VariablenEinesTextes(QString::fromUtf8(fall.text))) << fall.text;
}

TEST(dmDruckV, VariablesOfTheTextBlocksOfAFolder) {
  AppTestDatenbank fx;
  test::RecordingUi ui;
  vorlage(fx, 1, "T", "BRIEFPAPIER", "A.TXT", "A", 1, QStringLiteral("&KUNDE.NAME& &KUNDE.NAME& &RECHNUNG.DATUM&"));
  vorlage(fx, 2, "T", "BRIEFPAPIER", "B.TXT", "B", 1, QStringLiteral("Müller & Söhne"));
  vorlage(fx, 3, "T", "RECHNUNGEN", "C.TXT", "C", 1, QStringLiteral("&ADRESSE.ORT&"));
  // Kind V: its variable must not appear in either result, although the folder matches.
  vorlage(fx, 4, "V", "BRIEFPAPIER", "D.VOR", "D", 1, QStringLiteral("&VORLAGE.NICHT&"));
  // No content is given, so INHALT is NULL; the row adds no variable but still counts as a step
  // below.
  vorlage(fx, 5, "T", "BRIEFPAPIER", "E.TXT", "E", 1);

  QStringList sl{QStringLiteral("ZZZ"), QStringLiteral("AAA")};
  // The result is the size of the whole list, not the number of names added: two entries were
  // there, two are new, which makes 4. The list also comes back sorted, including the old entries.
  EXPECT_EQ(4, dmDruckV().VerwendeteVariablenToSL(&sl, QStringLiteral("Briefpapier")));
  EXPECT_EQ((QStringList{QStringLiteral("AAA"), QStringLiteral("KUNDE.NAME"), QStringLiteral("RECHNUNG.DATUM"),
                         QStringLiteral("ZZZ")}),
            sl);
  QStringList alle;
  test::RecordingProgress tacho;
  test::ScopedProgress installiert(tacho);
  // An empty folder name means all folders, so ADRESSE.ORT from RECHNUNGEN joins the two names
  // from BRIEFPAPIER.
  EXPECT_EQ(3, dmDruckV().VerwendeteVariablenToSL(&alle, QString()));
  EXPECT_EQ(QStringLiteral("Start 5|Step A|Step B|Step C|Step E|Stop"), tacho.Joined());
  // A null list gives -1, distinct from the 0 of a search that finds nothing.
  EXPECT_EQ(-1, dmDruckV().VerwendeteVariablenToSL(nullptr, QString()));
  ResetdmDruckV();
}

// The folder is a bound value: quotes in it find nothing of another folder, and each read ends
// the module's transaction.
TEST(dmDruckV, FolderWithQuotesListsNothingOfAnotherFolder) {
  AppTestDatenbank fx;
  vorlage(fx, 1, "V", "RECHNUNGEN", "_RECHNUNG.VOR", "_Rechnung", 1);
  vorlage(fx, 2, "T", "RECHNUNGEN", "TEXT.TXT", "Text", 1, QStringLiteral("&KUNDE&"));
  // The values try both quote styles, the LIKE wildcard, and an existing folder name followed by a
  // closing quote and an SQL comment.
  for (const char* ordner : {"nichts\" OR \"1\"=\"1", "nichts' OR '1'='1", "%", "RECHNUNGEN\" --"}) {
    KeyListe box;
    dmDruckV().VorlagenToKeyComboBox(&box, QString::fromUtf8(ordner));
    EXPECT_EQ(QStringList{QStringLiteral("|[nicht zugeordnet]")}, box.eintraege) << ordner;
    // The hint repeats the folder exactly as passed in, quotes included.
    EXPECT_EQ(QStringLiteral("Druckvorlagen aus Verzeichnis: ") + QString::fromUtf8(ordner), box.hinweis);
    EXPECT_FALSE(dmDruckV().tr().InTransaction());
    QStringList variablen;
    EXPECT_EQ(0, dmDruckV().VerwendeteVariablenToSL(&variablen, QString::fromUtf8(ordner))) << ordner;
    EXPECT_FALSE(dmDruckV().tr().InTransaction());
  }
  ResetdmDruckV();
}

// Keys are stored upper-case, the default settings name them in mixed case.
TEST(dmDruckV, TemplateKeysCompareWithoutCase) {
  // The comparison is static, so it needs neither the module object nor a database.
  EXPECT_TRUE(TdmDruckV::VorlagenKeyGleich(QStringLiteral("_Rechnung.vor"), QStringLiteral("_RECHNUNG.VOR")));
  EXPECT_FALSE(TdmDruckV::VorlagenKeyGleich(QStringLiteral("_Rechnung.vor"), QStringLiteral("_ANGEBOT.VOR")));
}
