/*
 * Runs the settings modules against a test database: dmPar() reads and writes single rows of
 * RE_PAR, while dmFast() holds values that change only on qlxRefresh(). A typical test creates the
 * AppTestDatenbank first, writes through the module or with plain SQL, then compares what the
 * readers return with what the table holds. The modules are reached through global functions, so
 * the fixture has to exist before they are called. Further tests cover dated parameters, the
 * backup rule, the filling of key boxes and the ending of transactions.
 */
#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/common/FeldAnzeige.h"
#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/db/FbDataSet.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/db/ql7_fib.h"
#include "tests/app/common/AppTestDatenbank.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quendrel;
using namespace quendrel::app_data;
using quendrel::test::AppTestDatenbank;

namespace {

// Lets the server decide between NULL and a value, so the answer does not depend on how Value()
// turns a NULL into text. The name is put into the statement unescaped and compared exactly, so
// pass it without quotes and in its stored spelling.
QString wertIstNull(AppTestDatenbank& fx, const QString& name) {
  return fx.Value(QStringLiteral("SELECT IIF(WERT IS NULL, 'NULL', 'WERT') FROM RE_PAR WHERE NAME='%1'").arg(name));
}

// Stands in for a combo box and keeps the entries as "key|text", so a whole list compares in one
// step. Clear() empties the entries but leaves eintraegeBeimWaehlen alone, so a box used for
// several lists still shows an earlier choice.
class RecordingBox : public base::IKeyComboBox {
public:
  QStringList eintraege;
  // The number of entries when the first key was chosen without firing; -1: never chosen.
  int eintraegeBeimWaehlen = -1;
  void Clear() override { eintraege.clear(); }
  void AddKey(const QString& key, const QString& text) override { eintraege << key + QLatin1Char('|') + text; }
  int KeyCount() const override { return int(eintraege.size()); }
  void FirstKeyOhneOnChange() override { eintraegeBeimWaehlen = int(eintraege.size()); }
};

} // namespace

TEST(dmPar, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  AppTestDatenbank fx;
  const int id = dmPar().setString(QStringLiteral("MitSkontoArbeiten"), QStringLiteral("J"));
  EXPECT_TRUE(dmPar().getBoolean(QStringLiteral("mitskontoarbeiten"), false));
  // The same id comes back for another spelling, so the second call updated the row instead of
  // adding one.
  EXPECT_EQ(id, dmPar().setString(QStringLiteral("MITSKONTOARBEITEN"), QStringLiteral("N")));
  EXPECT_FALSE(dmPar().getBoolean(QStringLiteral("MitSkontoArbeiten"), true));
  EXPECT_EQ(QStringLiteral("1"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_PAR")));
  EXPECT_EQ(QStringLiteral("MitSkontoArbeiten"), fx.Value(QStringLiteral("SELECT NAME FROM RE_PAR")));
  EXPECT_EQ(QStringLiteral("N"), fx.Value(QStringLiteral("SELECT WERT FROM RE_PAR")));
}

TEST(dmPar, EmptyValueAndDateZeroAreStoredAsNull) {
  AppTestDatenbank fx;
  dmPar().setString(QStringLiteral("LEER"), QStringLiteral("   "));
  dmPar().setDateTime(QStringLiteral("DATUM"), 0);
  EXPECT_EQ(QStringLiteral("NULL"), wertIstNull(fx, QStringLiteral("LEER")));
  EXPECT_EQ(QStringLiteral("NULL"), wertIstNull(fx, QStringLiteral("DATUM")));
  // A NULL row reads as the empty text, not the default; the typed readers give their defaults.
  EXPECT_EQ(QString(), dmPar().getString(QStringLiteral("LEER"), QStringLiteral("def")));
  // The empty text of a NULL row is no number, so the reader falls back to the 7 passed in.
  EXPECT_EQ(7, dmPar().getInt(QStringLiteral("LEER"), 7));
  EXPECT_TRUE(dmPar().getBoolean(QStringLiteral("LEER"), true));
  EXPECT_EQ(123.0, dmPar().getDateTime(QStringLiteral("DATUM"), 123.0));
  // A missing row gives the default.
  EXPECT_EQ(QStringLiteral("def"), dmPar().getString(QStringLiteral("FEHLT"), QStringLiteral("def")));
}

TEST(dmPar, StoredTextsConvertByTheReadersRules) {
  // A wert is stored once and then read both as a number and as a boolean; -1 marks a failed
  // conversion in both columns.
  struct Fall {
    const char* wert;
    int alsInt;        // default -1
    int alsBoolean;    // 1 true, 0 false, -1 the default
  };
  // Numbers must fill the whole text: " 12" and "12 " both fail, which also shows that the blanks
  // survive the write. 99999999999 is beyond a 32-bit int and gives the default instead of a
  // cut-off number. "1" is a number but not a boolean.
  const std::vector<Fall> faelle = {
      {"12", 12, -1},     {"-3", -3, -1},     {" 12", -1, -1},  {"12 ", -1, -1},  {"abc", -1, -1},
      {"J", -1, 1},       {"ja", -1, 1},      {"TRUE", -1, 1},  {"Wahr", -1, 1},  {"N", -1, 0},
      {"nein", -1, 0},    {"FALSE", -1, 0},   {"falsch", -1, 0}, {"X", -1, -1},   {"1", 1, -1},
      {"99999999999", -1, -1},
  };
  AppTestDatenbank fx;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wert);
    dmPar().setString(QStringLiteral("WERT"), QString::fromUtf8(f.wert));
    EXPECT_EQ(f.alsInt, dmPar().getInt(QStringLiteral("wert"), -1));
    // An unreadable boolean returns whatever default is passed, so only two reads with opposite
    // defaults tell it from a real true or false. For "X" the expected pair is true and false, for
    // "J" true and true.
    const bool erwartetTrue = f.alsBoolean == -1 ? true : f.alsBoolean == 1;
    const bool erwartetFalse = f.alsBoolean == -1 ? false : f.alsBoolean == 1;
    EXPECT_EQ(erwartetTrue, dmPar().getBoolean(QStringLiteral("wert"), true));
    EXPECT_EQ(erwartetFalse, dmPar().getBoolean(QStringLiteral("wert"), false));
  }
}

TEST(dmPar, DateTimesAreWrittenInOneFixedFormAndReadWithOrWithoutTime) {
  AppTestDatenbank fx;
  // The whole part counts days and the fraction is the share of the day: 13:05:09 is 47109
  // seconds, and 47109 / 86400 is about 0.5452.
  const base::TDateTime zeitpunkt = 44362.0 + (13 * 3600 + 5 * 60 + 9) / 86400.0; // 15.06.2021 13:05:09
  dmPar().setDateTime(QStringLiteral("ZEIT"), zeitpunkt);
  EXPECT_EQ(QStringLiteral("15.06.2021 13:05:09"), fx.Value(QStringLiteral("SELECT WERT FROM RE_PAR")));
  // The text holds whole seconds and the fraction has no exact binary form, so the comparison
  // allows 1e-8 days, which is just under a millisecond.
  EXPECT_NEAR(zeitpunkt, dmPar().getDateTime(QStringLiteral("ZEIT"), 0), 1e-8);
  // Midnight keeps its time part, and a date alone (older rows) reads as that day.
  dmPar().setDateTime(QStringLiteral("ZEIT"), 44362.0);
  EXPECT_EQ(QStringLiteral("15.06.2021 00:00:00"), fx.Value(QStringLiteral("SELECT WERT FROM RE_PAR")));
  dmPar().setString(QStringLiteral("ZEIT"), QStringLiteral("01.02.2020"));
  // 01.02.2020 lies 500 days before 15.06.2021, hence 44362 - 500 = 43862 with no fraction.
  EXPECT_EQ(43862.0, dmPar().getDateTime(QStringLiteral("ZEIT"), 0));
  dmPar().setString(QStringLiteral("ZEIT"), QStringLiteral("kein Datum"));
  EXPECT_EQ(5.0, dmPar().getDateTime(QStringLiteral("ZEIT"), 5));
}

TEST(dmPar, ValueTooLongForItsColumnIsRefusedInGermanAndNothingIsWritten) {
  AppTestDatenbank fx;
  dmPar().setString(cParDatensicherungZiel, QStringLiteral("/alt"));
  // The slash and 300 letters make the 301 characters that the message must report.
  const QString pfad = QStringLiteral("/") + QString(300, QLatin1Char('a'));
  // Caught by hand because the message itself is compared. FAIL() leaves the test if the call
  // returns normally.
  try {
    dmPar().setString(cParDatensicherungZiel, pfad);
    FAIL() << "no exception";
  } catch (const base::Exception& e) {
    EXPECT_EQ(QStringLiteral("Der Wert der Einstellung \"DATENSICHERUNG_ZIEL\" ist zu lang: 301 Zeichen, erlaubt sind "
                             "höchstens 255 Zeichen.\rDie Einstellung wurde nicht gespeichert."),
              e.message());
  }
  // The earlier value is still there, so the length is refused before the row is changed.
  EXPECT_EQ(QStringLiteral("/alt"), dmPar().getString(cParDatensicherungZiel, QString()));
  // 255 characters of two bytes each fit whole.
  const QString umlaute(255, QChar(0x00E4));
  dmPar().setString(cParDatensicherungZiel, umlaute);
  EXPECT_EQ(umlaute, dmPar().getString(cParDatensicherungZiel, QString()));
  // A character outside the BMP takes two places of the column.
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  try {
    // 128 of them need 256 places, one more than the column has; 127 need 254 and are accepted
    // below.
    dmPar().setString(cParDatensicherungZiel, emoji.repeated(128));
    FAIL() << "no exception";
  } catch (const base::Exception& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Der Wert der Einstellung \"DATENSICHERUNG_ZIEL\" ist zu lang")))
        << e.message().toStdString();
  }
  // The refused text must leave the umlauts from the last successful write in place.
  EXPECT_EQ(umlaute, dmPar().getString(cParDatensicherungZiel, QString()));
  dmPar().setString(cParDatensicherungZiel, emoji.repeated(127));
  EXPECT_EQ(emoji.repeated(127), dmPar().getString(cParDatensicherungZiel, QString()));
}

TEST(dmPar, DatedParametersOfOneKindByDateAndDeletedById) {
  AppTestDatenbank fx;
  // The rows go in out of date order, and ID 4 has another ART. Asked for ART 1 by VON, the result
  // must be 10 (1990), 11 (2010), 12 (2020), not the order of the ids.
  fx.Exec(QStringLiteral("INSERT INTO RE_PARHIS (ID, ART, INTWERT, VON) VALUES (1, 1, 10, '01.01.1990')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_PARHIS (ID, ART, INTWERT, VON) VALUES (2, 1, 12, '01.01.2020')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_PARHIS (ID, ART, INTWERT, VON) VALUES (3, 1, 11, '01.01.2010')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_PARHIS (ID, ART, INTWERT, VON) VALUES (4, 2, 99, '01.01.1990')"));
  // The dataset works in this transaction of its own, declared first so that it outlives the
  // dataset.
  base::FbTransaction tr(&Datenbank().db());
  base::FbDataSet dt;
  dt.SetConnection(&Datenbank().db());
  dt.SetTransaction(&tr);
  ParHisEinrichten(dt, 1);
  dt.Open();
  QStringList werte;
  for (; !dt.Eof(); dt.Next())
    werte << dt.FieldByName(QStringLiteral("INTWERT"))->AsString();
  EXPECT_EQ(QStringList({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}), werte);

  ASSERT_TRUE(dt.Locate(QStringLiteral("ID"), {3}));
  dt.Delete();
  // Commit comes before the check, because fx reads the table outside this transaction and would
  // not see an uncommitted delete.
  tr.Commit();
  // Only ID 3, the row found by Locate, is gone; its neighbours and the row of the other ART
  // remain.
  EXPECT_EQ(QStringLiteral("1,2,4"), fx.Value(QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM RE_PARHIS ORDER BY ID)")));
}

TEST(dmPar, BackupIsDueWhenWantedAfterTheLastBackup) {
  struct Fall {
    const char* beimBeenden; // nullptr: no row
    const char* am;
    const char* gewuenschtAm;
    bool faellig;
  };
  // A backup is due when the setting is "J", a wish is recorded and the last backup is missing or
  // older than that wish. Equal times count as done: a wish at 10:00:00 with a backup at 10:00:00
  // gives false. A missing setting behaves like "N".
  const std::vector<Fall> faelle = {
      {"J", nullptr, "15.06.2021 10:00:00", true},
      {"J", "15.06.2021 09:00:00", "15.06.2021 10:00:00", true},
      {"J", "15.06.2021 10:00:00", "15.06.2021 10:00:00", false},
      {"J", "15.06.2021 11:00:00", "15.06.2021 10:00:00", false},
      {"J", nullptr, nullptr, false},
      {"N", nullptr, "15.06.2021 10:00:00", false},
      {nullptr, nullptr, "15.06.2021 10:00:00", false},
  };
  AppTestDatenbank fx;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << (f.beimBeenden ? f.beimBeenden : "-") << " " << (f.am ? f.am : "-") << " "
                                    << (f.gewuenschtAm ? f.gewuenschtAm : "-"));
    // Emptying the table keeps a row of the previous case from standing in for one that this case
    // leaves out.
    fx.Exec(QStringLiteral("DELETE FROM RE_PAR"));
    // A null pointer writes no row at all, which differs from storing an empty value.
    if (f.beimBeenden)
      dmPar().setString(cParDatensicherungBeimBeenden, QString::fromUtf8(f.beimBeenden));
    if (f.am)
      dmPar().setString(cParDatensicherungAm, QString::fromUtf8(f.am));
    if (f.gewuenschtAm)
      dmPar().setString(cParDatensicherungGewuenschtAm, QString::fromUtf8(f.gewuenschtAm));
    EXPECT_EQ(f.faellig, dmPar().isDatensicherungNotwendig());
  }
}

TEST(dmPar, BackupWantedStampsTheProgramDateWithTheTimeOfDay) {
  // The argument sets the program date; its half day is noon, so the stamp must end in 12:00:00
  // whatever the real clock says.
  AppTestDatenbank fx(44362.5);
  dmPar().setDatenSicherungGewuenscht();
  EXPECT_EQ(QStringLiteral("15.06.2021 12:00:00"), fx.Value(QStringLiteral("SELECT WERT FROM RE_PAR")));
}

TEST(dmFast, DefaultsOnAnEmptyTable) {
  AppTestDatenbank fx;
  // The default folder for print templates is built from this directory, so it has to be set
  // before the path is read.
  Datenbank().SetEigeneDateienDir(QStringLiteral("/home/anna/Dokumente/Quendrel/"));
  TdmFast& f = dmFast();
  EXPECT_EQ(QStringLiteral("/home/anna/Dokumente/Quendrel/Druckvorlagen/"), f.ImportPfadDruckvorlagen());
  EXPECT_EQ(arn_X_JJJJ_0001, f.ANummernModus());
  EXPECT_EQ(arn_X_JJJJ_0001, f.RNummernModus());
  EXPECT_FALSE(f.LeereARNummernErlaubt());
  EXPECT_EQ(QStringLiteral("Stück"), f.StandardEinheit());
  EXPECT_EQ(2, f.StandardAnzahlDecimal());
  EXPECT_FALSE(f.mitSkontoArbeiten());
  EXPECT_FALSE(f.EKPAenderbar());
  EXPECT_FALSE(f.EKPreiseInArtikel());
  EXPECT_EQ(QStringLiteral("_Angebot.vor"), f.RechnungStandardDruckvorlage(1));
  EXPECT_EQ(QStringLiteral("_Rechnung.vor"), f.RechnungStandardDruckvorlage(2));
}

TEST(dmFast, StoredValuesAreSeenAfterRefreshOnly) {
  AppTestDatenbank fx;
  TdmFast& f = dmFast();
  dmPar().setInt(cParANummernModus, arn_X_0001);
  dmPar().setInt(cParRNummernModus, arn_X_JJJJ_MM_0001);
  dmPar().setString(cParLeereARNummernErlaubt, QStringLiteral("J"));
  dmPar().setString(cParStandardEinheit, QStringLiteral("m²"));
  dmPar().setInt(cParStandardAnzahlDecimal, 3);
  dmPar().setString(cParMitSkontoArbeiten, QStringLiteral("J"));
  dmPar().setString(cParEKPAenderbar, QStringLiteral("J"));
  dmPar().setString(cParEKPreisEinArtikel, QStringLiteral("J"));
  dmPar().setString(cParDruckvRechnung, QStringLiteral("Meine.vor"));
  dmPar().setString(cParDruckvImportPfad, QStringLiteral("/srv/vorlagen/"));
  // The rows are already written, yet the old values still show, because nothing has reloaded
  // them. A caller that saves settings must refresh before relying on these getters.
  EXPECT_EQ(arn_X_JJJJ_0001, f.ANummernModus());
  EXPECT_EQ(2, TFeldAnzeige::AnzahlDecimals());

  // One refresh takes over the stored settings together, and also passes the number of decimals on
  // to TFeldAnzeige, which keeps it as a static value.
  f.qlxRefresh();
  EXPECT_EQ(arn_X_0001, f.ANummernModus());
  EXPECT_EQ(arn_X_JJJJ_MM_0001, f.RNummernModus());
  EXPECT_TRUE(f.LeereARNummernErlaubt());
  EXPECT_EQ(QStringLiteral("m²"), f.StandardEinheit());
  EXPECT_EQ(3, f.StandardAnzahlDecimal());
  EXPECT_EQ(3, TFeldAnzeige::AnzahlDecimals());
  EXPECT_TRUE(f.mitSkontoArbeiten());
  EXPECT_TRUE(f.EKPAenderbar());
  EXPECT_TRUE(f.EKPreiseInArtikel());
  EXPECT_EQ(QStringLiteral("Meine.vor"), f.RechnungStandardDruckvorlage(2));
  EXPECT_EQ(QStringLiteral("/srv/vorlagen/"), f.ImportPfadDruckvorlagen());

  // A layout number outside the three layouts falls back to the default layout.
  dmPar().setInt(cParANummernModus, 7);
  // The 7 is stored as it is; the fallback happens while loading, so the getter never hands out an
  // unknown layout here.
  f.qlxRefresh();
  EXPECT_EQ(arn_X_JJJJ_0001, f.ANummernModus());
}

// Paths are case-sensitive here: the folder is taken as written.
TEST(dmFast, ReportFolderOnTheCommandLineWinsWithItsCaseKept) {
  AppTestDatenbank fx;
  // A stored path is present as well, so the result proves that the command line comes first. The
  // switch is written in mixed case and still found, while the V of the folder must stay a
  // capital.
  dmPar().setString(cParDruckvImportPfad, QStringLiteral("/srv/vorlagen/"));
  base::SetStartParameters({QStringLiteral("/Reportpfad=/tmp/Vorlagen/")});
  EXPECT_EQ(QStringLiteral("/tmp/Vorlagen/"), dmFast().ImportPfadDruckvorlagen());
}

TEST(dmFast, KindTextsForOffersAndInvoicesOnly) {
  struct Fall {
    int art;
    const char* bez;
    const char* derDieDas;
    const char* vorlage;
  };
  // Kinds 0 and 3 lie just outside the two known ones and must give empty texts rather than an
  // error or a neighbour's text.
  const std::vector<Fall> faelle = {
      {0, "", "", ""},
      {1, "Angebot", "das Angebot", "_Angebot.vor"},
      {2, "Rechnung", "die Rechnung", "_Rechnung.vor"},
      {3, "", "", ""},
  };
  AppTestDatenbank fx;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.art);
    EXPECT_EQ(QString::fromUtf8(f.bez), TdmFast::RechnungArtBez(f.art));
    EXPECT_EQ(QString::fromUtf8(f.derDieDas), TdmFast::RechnungArtBezDerDieDas(f.art));
    EXPECT_EQ(QString::fromUtf8(f.vorlage), dmFast().RechnungStandardDruckvorlage(f.art));
  }
}

TEST(dmFast, AddressLookupsAndKeyBoxes) {
  AppTestDatenbank fx;
  // ART 3 rows turn up in the customer list and ART 2 rows in the supplier prefixes. The blanks
  // around the name, the numbers out of order and the missing prefix of L-2 are there for the
  // checks below.
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES "
                         "(1, 'K-0002', ' Müller ', 3, NULL)"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES "
                         "(2, 'K-0001', 'Schmidt', 3, NULL)"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES "
                         "(3, 'L-1', 'Großhandel', 2, 'GH')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES "
                         "(4, 'L-2', 'Baumarkt', 2, NULL)"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES "
                         "(5, 'L-3', 'Elektro', 2, 'AE')"));

  EXPECT_EQ(QStringLiteral("K-0002 Müller"), dmFast().GetAdrNrKundeKurz(1));
  // An unknown id gives an empty text, not an exception.
  EXPECT_EQ(QString(), dmFast().GetAdrNrKundeKurz(99));

  RecordingBox box;
  // A leftover entry shows that filling clears the box first; otherwise it would stand at the top
  // of the list.
  box.eintraege << QStringLiteral("alt|alt");
  dmFast().KundenToKeyComboBox(&box);
  // Sorted by ADRNR, so id 2 with K-0001 comes before id 1 with K-0002. Key 0 stands for no
  // customer.
  EXPECT_EQ((QStringList{QStringLiteral("0|[nicht zugeordnet]"), QStringLiteral("2|K-0001 Schmidt"),
                         QStringLiteral("1|K-0002 Müller")}),
            box.eintraege);

  // This list leaves the choice to its caller, unlike the supplier list that follows.
  EXPECT_EQ(-1, box.eintraegeBeimWaehlen);

  // Suppliers without a prefix are left out, so Baumarkt is missing, and AE comes before GH
  // although it was inserted later. The empty key stands for no restriction.
  dmFast().LieferantenVorsibenToKeyComboBoxA(&box);
  EXPECT_EQ((QStringList{QStringLiteral("|alle Lieferanten"), QStringLiteral("AE|AE"), QStringLiteral("GH|GH")}),
            box.eintraege);
  // The first key is chosen quietly once the list is complete.
  EXPECT_EQ(3, box.eintraegeBeimWaehlen);

  // Released text and report templates of the folder only, by name.
  const char* vorlagen[] = {"1, 'V', 'RECHNUNGEN', '_RECHNUNG.VOR', 1, 'Rechnung'",
                            "2, 'F', 'RECHNUNGEN', 'LISTE.VORXFASTREPORT', 1, 'Liste'",
                            "3, 'V', 'RECHNUNGEN', 'ALT.VOR', 0, 'Alt'",
                            "4, 'B', 'RECHNUNGEN', 'LOGO.BMP', 1, 'Logo'",
                            "5, 'V', 'BRIEFPAPIER', 'BRIEF.VOR', 1, 'Brief'"};
  // Three of the five rows must drop out: ID 3 is not released, ID 4 is of kind B and ID 5 is in
  // another folder.
  for (const char* v : vorlagen)
    fx.Exec(QStringLiteral("INSERT INTO RE_DRUCKV (ID, ART, PFAD, DATEINAME, FREIGEGEBEN, BEZDATEI) VALUES (%1)")
                .arg(QString::fromUtf8(v)));
  // The folder is asked for in mixed case but stored in capitals and must still match. The file
  // name becomes the key and BEZDATEI the visible text.
  dmDruckV().VorlagenToKeyComboBox(&box, QStringLiteral("Rechnungen"));
  EXPECT_EQ((QStringList{QStringLiteral("|[nicht zugeordnet]"), QStringLiteral("LISTE.VORXFASTREPORT|Liste"),
                         QStringLiteral("_RECHNUNG.VOR|Rechnung")}),
            box.eintraege);
}

// Names and values are bound: quotes and LIKE wildcards are plain characters, and no read or
// write leaves a transaction of the modules running.
TEST(dmPar, NamesAndValuesWithQuotesAndWildcardsRoundTrip) {
  AppTestDatenbank fx;
  // Pasted into a statement, these texts would end a string early or act as a pattern; as bound
  // parameters they have to come back unchanged.
  const char* texte[] = {"a\"b", "O'Brien", "100%", "A_B", "\"x\" OR \"1\"=\"1", "'; DROP TABLE RE_PAR; --"};
  for (const char* t : texte) {
    const QString text = QString::fromUtf8(t);
    dmPar().setString(QStringLiteral("N ") + text, QStringLiteral("W ") + text);
    EXPECT_FALSE(dmPar().tr().InTransaction());
  }
  for (const char* t : texte) {
    const QString text = QString::fromUtf8(t);
    // Read with a small "n" although written with "N", so matching without case must hold for
    // special characters too.
    EXPECT_EQ(QStringLiteral("W ") + text, dmPar().getString(QStringLiteral("n ") + text, QStringLiteral("fehlt"))) << t;
    EXPECT_FALSE(dmPar().tr().InTransaction());
  }
  // "_" and "%" match only themselves.
  EXPECT_EQ(QStringLiteral("fehlt"), dmPar().getString(QStringLiteral("N AXB"), QStringLiteral("fehlt")));
  // "N 100%" is stored, but without its percent sign the name is a different one and gives the
  // default.
  EXPECT_EQ(QStringLiteral("fehlt"), dmPar().getString(QStringLiteral("N 100"), QStringLiteral("fehlt")));
  // One row per text: no two names were merged, and the table itself is still there.
  EXPECT_EQ(QStringLiteral("6"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_PAR")));
}

// Only blanks make a value empty; a tab is a value.
TEST(dmPar, OnlyBlanksAreAnEmptyValue) {
  AppTestDatenbank fx;
  dmPar().setString(QStringLiteral("LEER"), QStringLiteral("   "));
  // Trimming all white space instead of blanks alone would turn this tab into NULL.
  dmPar().setString(QStringLiteral("TAB"), QStringLiteral("\t"));
  EXPECT_EQ(QStringLiteral("NULL"), wertIstNull(fx, QStringLiteral("LEER")));
  EXPECT_EQ(QStringLiteral("WERT"), wertIstNull(fx, QStringLiteral("TAB")));
}

// Reads end their transaction, so nothing holds back the server's garbage collection, and a
// setting committed on one connection is read at once on another.
TEST(dmPar, ReadsEndTheirTransactionAndSeeOtherConnectionsAtOnce) {
  AppTestDatenbank fx;
  TdmPar& hier = dmPar();
  TdmFast& fast = dmFast();
  EXPECT_FALSE(fast.tr().InTransaction()) << "after qlxRefresh";
  base::TkqvFIBDatabase andereVerbindung;
  // The same configuration file as the main connection, so both connections work on one database.
  andereVerbindung.ConfigFile().ConfigFile = Datenbank().GetIBConfName();
  andereVerbindung.ConfigFile().Options = base::cfoUseUser | base::cfoUsePassword;
  andereVerbindung.Open(true);
  {
    // The inner block destroys this module before its connection is closed further down.
    TdmPar dort(&andereVerbindung);
    // This first read matters: had it left a transaction open or kept the result, the next read
    // could still return "leer" instead of "eins".
    EXPECT_EQ(QStringLiteral("leer"), dort.getString(QStringLiteral("GETEILT"), QStringLiteral("leer")));
    hier.setString(QStringLiteral("GETEILT"), QStringLiteral("eins"));
    EXPECT_EQ(QStringLiteral("eins"), dort.getString(QStringLiteral("GETEILT"), QStringLiteral("leer")));
    // Now the other way round, so that neither module is favoured as writer or reader.
    dort.setString(QStringLiteral("GETEILT"), QStringLiteral("zwei"));
    EXPECT_EQ(QStringLiteral("zwei"), hier.getString(QStringLiteral("GETEILT"), QStringLiteral("leer")));
    EXPECT_FALSE(dort.tr().InTransaction());
  }
  EXPECT_FALSE(hier.tr().InTransaction());
  // Only the transactions matter here, so the results of these calls are ignored. The check after
  // them covers the lookup, both box lists and the refresh together.
  fast.GetAdrNrKundeKurz(1);
  RecordingBox box;
  fast.KundenToKeyComboBox(&box);
  fast.LieferantenVorsibenToKeyComboBoxA(&box);
  fast.qlxRefresh();
  EXPECT_FALSE(fast.tr().InTransaction());
  andereVerbindung.Close();
}

