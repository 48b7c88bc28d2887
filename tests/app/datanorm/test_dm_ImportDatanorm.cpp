// The Datanorm import against a real database: articles under the supplier's prefix, discounts,
// prices, long texts, the supplier's articles no file names any more, the whole run undone by a
// malformed line, the files of a folder, the dialogs around the import, its progress, and the
// supplier list's button.

#include "app/adressen/lieferanten.h"
#include "app/data/datanorm/DatanormDatei.h"
#include "app/data/datanorm/dm_ImportDatanorm.h"

#include "base/core/Exceptions.h"
#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/Soon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

// The fixed-width header of a Datanorm 4 file: "04" (the version) and the currency in columns
// 124-128.
const char* const Kopf = "V 131226Kopfzeile des Lieferanten                                                  "
                         "                                        04EUR";

class DatanormImport : public ::testing::Test {
protected:
  // A file of the folder in code page 850, the lines joined by CR LF (the last one ended too).
  QString Datei(const QString& name, const QStringList& zeilen) {
    return Roh(name, QStringEncoder("IBM850").encode(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
  }
  QString Roh(const QString& name, const QByteArray& inhalt) {
    const QString pfad = dir.filePath(name);
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
    return pfad;
  }
  void Sql(const QString& sql, base::QuParams params) {
    base::FbTransaction tr(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &tr);
    base::QuExec(q, sql, params);
    tr.Commit();
  }
  // The article's columns as "KURZ|TEXT|EINHEIT|EKP|DNPREIS|PKZ|DNWGR|DNRAB|STATUS|KENNUNG", NULL
  // as "-", line breaks of TEXT as "/"; empty when there is no such article.
  QString Artikel(const QString& artnr) {
    base::FbTransaction tr(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &tr);
    q.SetSQL(QStringLiteral("SELECT KURZ, TEXT, EINHEIT, CAST(EKP AS VARCHAR(20)), CAST(DNPREIS AS VARCHAR(20)), PKZ, "
                            "DNWGR, CAST(DNRAB AS VARCHAR(20)), STATUS, KENNUNG FROM RE_ARTIKEL WHERE ARTNR = :A"));
    q.ParamByName(QStringLiteral("A")).SetString(artnr);
    q.ExecQuery();
    QStringList werte;
    if (!q.Eof())
      for (int i = 0; i < q.FieldCount(); ++i)
        werte << (q.Field(i).IsNull() ? QStringLiteral("-") : q.Field(i).AsString().replace(QStringLiteral("\r\n"), QStringLiteral("/")));
    q.Close();
    tr.Commit();
    return werte.join(QLatin1Char('|'));
  }
  // Every article with its ID, ordered by number.
  QString Katalog() {
    base::FbTransaction tr(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &tr);
    q.SetSQL(QStringLiteral("SELECT ID, ARTNR FROM RE_ARTIKEL ORDER BY ARTNR, ID"));
    q.ExecQuery();
    QStringList zeilen;
    QStringList nummern;
    for (; !q.Eof(); q.Next()) {
      zeilen << q.Field(0).AsString() + QLatin1Char(' ') + q.Field(1).AsString();
      nummern << q.Field(1).AsString();
    }
    q.Close();
    tr.Commit();
    for (int i = 0; i < nummern.size(); ++i)
      zeilen[i] += QLatin1Char(' ') + Artikel(nummern[i]);
    return zeilen.join(QLatin1Char('\n'));
  }
  QString Id(const QString& artnr) {
    base::FbTransaction tr(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &tr);
    return QString::number(base::QuGetInteger(q, QStringLiteral("SELECT ID FROM RE_ARTIKEL WHERE ARTNR = :A"),
                                              {{"A", artnr}}));
  }
  void Bestand() {
    Sql(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, STATUS, KENNUNG) VALUES (901, :A, 'Alt', 1.5, 0, 1)"),
        {{"A", "AB0001"}});
    Sql(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS, KENNUNG) VALUES (902, :A, 'Schon inaktiv', 1, 1)"),
        {{"A", "AB0002"}});
    Sql(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS, KENNUNG) VALUES (903, :A, 'Anderer', 0, 1)"),
        {{"A", "XY0001"}});
  }
  int Importieren(const QString& datei = QString()) {
    return dmImportDatanorm().Importieren(QStringLiteral("AB"),
                                          datei.isEmpty() ? dir.filePath(QStringLiteral("DATANORM.001")) : datei);
  }
  TDatenbank& Datenbank() { return app_data::Datenbank(); }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
  QTemporaryDir dir;
};

TEST_F(DatanormImport, TheSuppliersFilesGiveArticlesUnderThePrefixAndASecondImportUpdatesThemInPlace) {
  Datei(QStringLiteral("DATANORM.RAB"), {QStringLiteral("R;N;A1;;2550;Kupferrohre")});
  Datei(QStringLiteral("DATANORM.001"),
        {QString::fromLatin1(Kopf), QStringLiteral("A;N;4711;00;Kupferrohr 15x1;Stange 5 m;1;2;KG;10000;A1"),
         QStringLiteral("T;N;4711;;;;Hartgezogen;;;nach EN 1057")});
  EXPECT_EQ(2, Importieren());
  EXPECT_EQ(QStringLiteral("Kupferrohr 15x1|Kupferrohr 15x1/Stange 5 m/Hartgezogen/nach EN 1057|pro 100 kg|74.50|100.00|1|"
                           "A1|25.50|0|1"),
            Artikel(QStringLiteral("AB4711")));
  const QString id = Id(QStringLiteral("AB4711"));
  ASSERT_EQ(1, dmImportDatanorm().mrab->RecordCount());
  EXPECT_EQ(QStringLiteral("Kupferrohre"), dmImportDatanorm().mrab->FieldByName(QStringLiteral("DNFUER"))->AsString());

  // The price file: the second block names a new article of another group without a discount.
  Datei(QStringLiteral("DATPREIS.001"),
        {QString::fromLatin1(Kopf), QStringLiteral("P;A;4711;1;12000;;A1;;;;;4712;2;500;;B2")});
  EXPECT_EQ(3, Importieren());
  EXPECT_EQ(QStringLiteral("Kupferrohr 15x1|Kupferrohr 15x1/Stange 5 m/Hartgezogen/nach EN 1057|pro 100 kg|89.40|120.00|1|"
                           "A1|25.50|0|1"),
            Artikel(QStringLiteral("AB4711")));
  EXPECT_EQ(id, Id(QStringLiteral("AB4711")));
  EXPECT_EQ(QStringLiteral("-|-|-|5.00|5.00|2|B2|0.00|0|1"), Artikel(QStringLiteral("AB4712")));
  EXPECT_EQ(QStringLiteral("2"), db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));
}

// The run works in a staging table and touches RE_ARTIKEL only for what changed: a row's record
// version (the transaction that wrote it) stays for an article the file names as it is, and is
// new for the one whose price, text or state changed.
TEST_F(DatanormImport, AReImportRewritesOnlyTheArticlesThatChanged) {
  const QStringList zeilen{QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Eins;Rohr;1;0;STK;100;A1"),
                           QStringLiteral("T;N;1;;;;Langtext eins;;;Ende"), QStringLiteral("A;N;2;00;Zwei;Rohr;1;0;STK;200;A1"),
                           QStringLiteral("A;N;3;00;Drei;Rohr;1;0;STK;300;A1"), QStringLiteral("A;N;4;00;Vier;Rohr;1;0;STK;400;A1")};
  Datei(QStringLiteral("DATANORM.001"), zeilen);
  EXPECT_EQ(5, Importieren());
  const auto versionen = [&] {
    return db.Value(QStringLiteral("SELECT LIST(ARTNR || '=' || V, ' ') FROM "
                                   "(SELECT ARTNR, RDB$RECORD_VERSION AS V FROM RE_ARTIKEL ORDER BY ARTNR)"))
        .split(QLatin1Char(' '));
  };
  const QStringList vorher = versionen();
  ASSERT_EQ(4, vorher.size());

  // The same file again: nothing to write.
  EXPECT_EQ(5, Importieren());
  EXPECT_EQ(vorher, versionen());

  // Article 2 at a new price, article 1 with a new long text, article 4 no longer named.
  QStringList neu = zeilen;
  neu[2] = QStringLiteral("T;N;1;;;;Langtext eins, neu;;;Ende");
  neu[3] = QStringLiteral("A;N;2;00;Zwei;Rohr;1;0;STK;250;A1");
  neu.removeLast();
  Datei(QStringLiteral("DATANORM.001"), neu);
  EXPECT_EQ(4, Importieren());
  const QStringList nachher = versionen();
  ASSERT_EQ(4, nachher.size());
  EXPECT_NE(vorher[0], nachher[0]);
  EXPECT_NE(vorher[1], nachher[1]);
  EXPECT_EQ(vorher[2], nachher[2]);
  EXPECT_NE(vorher[3], nachher[3]);
  EXPECT_EQ(QStringLiteral("Eins|Eins/Rohr/Langtext eins, neu/Ende|Stk|1.00|1.00|1|A1|0.00|0|1"), Artikel(QStringLiteral("AB1")));
  EXPECT_EQ(QStringLiteral("Zwei|Zwei/Rohr|Stk|2.50|2.50|1|A1|0.00|0|1"), Artikel(QStringLiteral("AB2")));
  EXPECT_EQ(QStringLiteral("Vier|Vier/Rohr|Stk|4.00|4.00|1|A1|0.00|1|1"), Artikel(QStringLiteral("AB4")));
}

// The run applies what it staged at its end. An article another workstation changes meanwhile
// is not overwritten with the copy staged before: the run ends on the update conflict, says so in
// German and leaves the catalogue as it was, with the other workstation's change.
TEST_F(DatanormImport, AnArticleChangedByAnotherWorkstationDuringTheRunIsNotOverwritten) {
  Bestand();
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Rohr;;1;0;M;100;")});
  Datei(QStringLiteral("DATPREIS.001"), {QString::fromLatin1(Kopf), QStringLiteral("P;A;1;1;200;;")});
  // The other workstation: its own attachment, which saves a price while the run reads its second
  // file.
  struct TAndererArbeitsplatz : test::RecordingProgress {
    base::FbConnectParams params;
    void Step(const QString& text) override {
      test::RecordingProgress::Step(text);
      if (text != QLatin1String("DATPREIS.001"))
        return;
      base::FbConnection c;
      c.Attach(params);
      base::FbTransaction tr(&c);
      base::FbQuery q(&c, &tr);
      base::QuExec(q, QStringLiteral("UPDATE RE_ARTIKEL SET EKP = 7.77 WHERE ARTNR = :A"), {{"A", "AB0001"}});
      tr.Commit();
      c.Detach();
    }
  } anderer;
  anderer.params = Datenbank().db().Params();
  test::ScopedProgress installiert(anderer);
  const QString vorher = Katalog();
  try {
    Importieren();
    ADD_FAILURE() << "the run overwrote the other workstation's change";
  } catch (const base::Exception& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Der Datanorm-Import ist an einem Fehler der Datenbank gescheitert")))
        << e.message().toStdString();
    EXPECT_TRUE(e.message().endsWith(QStringLiteral("die Artikel sind unverändert."))) << e.message().toStdString();
  }
  EXPECT_EQ(QString(vorher).replace(QStringLiteral("901 AB0001 Alt|-|-|1.50|"), QStringLiteral("901 AB0001 Alt|-|-|7.77|")),
            Katalog());
}

// Many articles in one run, a long text far beyond a line's length among them: every article ends
// as its records say, whatever records of others were written along with it, and a second run
// updates each in place.
TEST_F(DatanormImport, ManyArticlesWithLongAndShortTextsEndAsTheirRecordsSay) {
  constexpr int Anzahl = 45;
  const auto betrag = [](int cent) { return QStringLiteral("%1.%2").arg(cent / 100).arg(cent % 100, 2, 10, QLatin1Char('0')); };
  QStringList artikel{QString::fromLatin1(Kopf)}, preise{QString::fromLatin1(Kopf)};
  QStringList erwartet;
  for (int i = 0; i < Anzahl; ++i) {
    const QString nr = QString::number(100 + i);
    artikel << QStringLiteral("A;N;%1;00;Kurz %2;Zweite %2;1;0;STK;%3;A1").arg(nr).arg(i).arg(1000 + i);
    QString text = QStringLiteral("Kurz %1/Zweite %1").arg(i);
    if (i % 7 == 3) {
      // 12 lines of two 40-character texts: about a thousand characters with umlauts.
      for (int z = 0; z < 12; ++z) {
        const QString a = QStringLiteral("Zeile %1 Größe ").arg(z).leftJustified(40, QLatin1Char('a'));
        const QString b = QStringLiteral("Fortsetzung %1 für ").arg(z).leftJustified(40, QLatin1Char('b'));
        artikel << QStringLiteral("T;N;%1;;;;%2;;;%3").arg(nr, a, b);
        text += QLatin1Char('/') + a + QLatin1Char('/') + b;
      }
    } else if (i % 7 == 5) {
      artikel << QStringLiteral("T;N;%1;;;;Kurzer Langtext;;;%2").arg(nr).arg(i);
      text += QStringLiteral("/Kurzer Langtext/%1").arg(i);
    }
    const bool mitPreis = i < 31;
    const int cent = mitPreis ? 2000 + i : 1000 + i;
    if (mitPreis)
      preise << QStringLiteral("P;A;%1;2;%2;;A1").arg(nr).arg(cent);
    // The net price of the price file is the purchase price; the list price of the article
    // record stays in DNPREIS.
    erwartet << QStringLiteral("AB%1 Kurz %2|%3|Stk|%4|%5|%6|A1|0.00|0|1")
                    .arg(nr)
                    .arg(i)
                    .arg(text, betrag(cent), betrag(1000 + i))
                    .arg(mitPreis ? 2 : 1);
  }
  Datei(QStringLiteral("DATANORM.001"), artikel);
  Datei(QStringLiteral("DATPREIS.001"), preise);
  EXPECT_EQ(artikel.size() + preise.size() - 2, Importieren());
  QStringList ohneId;
  const QString katalog = Katalog();
  for (const QString& zeile : katalog.split(QLatin1Char('\n')))
    ohneId << zeile.section(QLatin1Char(' '), 1);
  EXPECT_EQ(erwartet.join(QLatin1Char('\n')), ohneId.join(QLatin1Char('\n')));
  Importieren();
  EXPECT_EQ(katalog, Katalog()) << "the same IDs and values after the second run";
}

TEST_F(DatanormImport, ThePurchasePriceIsThePriceLessTheGroupsDiscountRoundedToCents) {
  struct Fall {
    const char* nr;
    const char* kennzeichen;
    const char* cent;
    const char* gruppe;
    const char* ekpUndPreis; // EKP|DNPREIS|PKZ|DNWGR|DNRAB
  };
  const Fall faelle[] = {
      {"1", "1", "10", "C1", "0.08|0.10|1|C1|25.00"},       // 7.5 cents up
      {"2", "2", "10000", "A1", "100.00|100.00|2|A1|0.00"},  // a net price gets no group discount
      {"3", "1", "1", "H5", "0.01|0.01|1|H5|50.00"},        // 0.5 cents up
      {"4", "1", "3", "H5", "0.02|0.03|1|H5|50.00"},        // 1.5 cents up
      {"5", "1", "1999", "D3", "13.33|19.99|1|D3|33.33"},   // 13.327...
      {"6", "1", "1999", "ZZ", "19.99|19.99|1|ZZ|0.00"},    // a group without discount
      {"7", "1", "1999", "", "19.99|19.99|1|-|0.00"},       // no group
      {"8", "3", "1999", "A1", "-|-|3|A1|25.50"},           // a price mark other than 1 and 2
      {"9", "1", "-3", "H5", "-0.02|-0.03|1|H5|50.00"},     // halves away from zero below 0 too
  };
  Datei(QStringLiteral("DATANORM.RAB"),
        {QStringLiteral("R;N;A1;;2550;Kupfer"), QStringLiteral("R;N;C1;;2500;Fittings"), QStringLiteral("R;N;H5;;5000;Halb"),
         QStringLiteral("R;N;D3;;3333;Drittel"), QStringLiteral("R;N;A1;;9000;zweimal, die erste Zeile zählt")});
  QStringList zeilen{QString::fromLatin1(Kopf)};
  for (const Fall& c : faelle)
    zeilen << QStringLiteral("P;A;%1;%2;%3;;%4").arg(QString::fromLatin1(c.nr), QString::fromLatin1(c.kennzeichen),
                                                      QString::fromLatin1(c.cent), QString::fromLatin1(c.gruppe));
  Datei(QStringLiteral("DATPREIS.001"), zeilen);
  EXPECT_EQ(int(std::size(faelle)), Importieren(dir.filePath(QStringLiteral("DATPREIS.001"))));
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.nr);
    EXPECT_EQ(QStringLiteral("-|-|-|") + QString::fromLatin1(c.ekpUndPreis) + QStringLiteral("|0|1"),
              Artikel(QStringLiteral("AB") + QString::fromLatin1(c.nr)));
  }
}

TEST_F(DatanormImport, ArticlesOfThePrefixThatNoFileNamesAgainBecomeInactive) {
  Bestand();
  Datei(QStringLiteral("DATANORM.001"),
        {QString::fromLatin1(Kopf), QStringLiteral("A;N;4711;00;Rohr;;1;0;M;100;")});
  Importieren();
  struct Fall {
    const char* artnr;
    const char* status;
  };
  for (const Fall& c : {Fall{"AB0001", "1"}, Fall{"AB0002", "1"}, Fall{"AB4711", "0"}, Fall{"XY0001", "0"}}) {
    SCOPED_TRACE(c.artnr);
    EXPECT_TRUE(Artikel(QString::fromLatin1(c.artnr)).endsWith(QStringLiteral("|") + QString::fromLatin1(c.status) +
                                                               QStringLiteral("|1")));
  }
  // Named again, an article becomes active again, by a long-text record as by an article record.
  Datei(QStringLiteral("DATANORM.001"),
        {QString::fromLatin1(Kopf), QStringLiteral("T;N;0001;;;;Wieder da;;;"), QStringLiteral("A;N;4711;00;Rohr;;1;0;M;100;")});
  Importieren();
  EXPECT_EQ(QStringLiteral("Wieder da|Wieder da|-|1.50|-|-|-|-|0|1"), Artikel(QStringLiteral("AB0001")));
}

TEST_F(DatanormImport, LongTextsAreWrittenWhateverFollowsAndTouchOnlyTheTexts) {
  Datei(QStringLiteral("DATANORM.001"),
        {QString::fromLatin1(Kopf),
         QStringLiteral("A;N;1;00;Rohr;kurz2;1;0;M;500;"),
         QStringLiteral("T;N;1;;;;L1a;;;L1b"),
         QStringLiteral("A;N;2;00;Muffe;;1;0;STK;200;"),
         QStringLiteral("T;N;2;;;;L2a;;;L2b"),      // followed by a price record
         QStringLiteral("P;A;2;1;300;;"),
         QStringLiteral("T;N;3;;;;L3a;;;L3b"),      // no article 3: passed over, followed by A;A
         QStringLiteral("A;A;1;00;Rohr neu;kurz neu"), // the texts change; unit, price and mark stay
         QStringLiteral("T;N;4;;;;L4a;;;L4b"),
         QStringLiteral("T;N;4;;;;L4c;;;L4d")});     // the last line of the file, no article 4 either
  EXPECT_EQ(9, Importieren());
  EXPECT_EQ(QStringLiteral("Rohr neu|Rohr neu/kurz neu|m|5.00|5.00|1|-|0.00|0|1"), Artikel(QStringLiteral("AB1")));
  EXPECT_EQ(QStringLiteral("Muffe|Muffe//L2a/L2b|Stk|3.00|3.00|1|-|0.00|0|1"), Artikel(QStringLiteral("AB2")));
  EXPECT_EQ(QString(), Artikel(QStringLiteral("AB3")));
  EXPECT_EQ(QString(), Artikel(QStringLiteral("AB4")));
  EXPECT_EQ(2, dmImportDatanorm().UebergangeneTexte());
}

TEST_F(DatanormImport, FilesAsSuppliersSendThemGiveTheSameArticles) {
  const QByteArray zeilen[] = {Kopf, "A;N;1;00;Rohr;;1;0;M;500;", "T;N;1;;;;L1a;;;L1b", "A;N;2;00;Muffe;;1;0;STK;200;",
                               "T;N;2;;;;L2a;;;L2b"};
  struct Fall {
    const char* name;
    QByteArray ende;     // between the lines
    QByteArray schluss;  // after the last line
  };
  const Fall faelle[] = {
      {"CR LF", "\r\n", "\r\n"},
      {"LF", "\n", "\n"},
      {"no end of the last line", "\r\n", ""},
      {"0x1A after the last line end", "\r\n", "\r\n\x1A"},
      {"0x1A right after the last line", "\r\n", "\x1A"},
  };
  QString erwartet;
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    QByteArray inhalt;
    for (const QByteArray& z : zeilen)
      inhalt += (inhalt.isEmpty() ? QByteArray() : c.ende) + z;
    Roh(QStringLiteral("DATANORM.001"), inhalt + c.schluss);
    db.Exec(QStringLiteral("DELETE FROM RE_ARTIKEL"));
    EXPECT_EQ(4, Importieren());
    const QString katalog = Artikel(QStringLiteral("AB1")) + QLatin1Char('\n') + Artikel(QStringLiteral("AB2"));
    EXPECT_EQ(QStringLiteral("Rohr|Rohr//L1a/L1b|m|5.00|5.00|1|-|0.00|0|1\nMuffe|Muffe//L2a/L2b|Stk|2.00|2.00|1|-|0.00|0|1"),
              katalog);
  }
}

TEST_F(DatanormImport, AMalformedLineIsNamedAndLeavesTheCatalogueAsBefore) {
  struct Fall {
    const char* name;
    QByteArray zeile3;   // after a good article on line 2
    int zeile;
    const char* grund;
    const char* datei = "DATANORM.001";
  };
  const Fall faelle[] = {
      {"price unit code 7", "A;N;4712;00;Rohr;;1;7;KG;100;A1", 3, "Unbekannte Preiseinheit 7"},
      {"an article record without its fields", "A;N;4712;00;Rohr", 3, "fehlen Felder"},
      {"a long-text record without its fields", "T;N;4712;;;;Text", 3, "fehlen Felder"},
      {"a price record without its fields", "P;A;4712;1", 3, "fehlen Felder"},
      {"UTF-8 instead of code page 850", "A;N;4712;00;Gr\xC3\xB6\xC3\x9F" "e;;1;0;M;100;", 3, "UTF-8"},
      {"a control character", "A;N;4712;00;Rohr\x02;;1;0;M;100;", 3, "Steuerzeichen"},
      {"data after the end-of-file byte", "\x1A\r\nA;N;4712;00;Rohr;;1;0;M;100;", 4, "0x1A"},
      {"prefix and number longer than 30", "A;N;47123456789012345678901234567;00;Rohr;;1;0;M;100;", 3, "länger als 30"},
      {"a discount group longer than 4", "A;N;4712;00;Rohr;;1;0;M;100;GRUPPE", 3, "länger als 4"},
      {"a short text longer than 60", "A;A;4712;00;" + QByteArray(61, 'x') + ";", 3, "länger als 60"},
      {"a price beyond the column", "P;A;4712;1;1000000000000;;", 3, "zu groß"},
  };
  Bestand();
  Datei(QStringLiteral("DATANORM.RAB"), {QStringLiteral("R;N;A1;;2550;Kupferrohre")});
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;4711;00;Rohr;;1;0;M;100;A1")});
  Importieren();
  const QString vorher = Katalog();
  ASSERT_TRUE(vorher.contains(QStringLiteral("AB4711")));
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    Roh(QString::fromLatin1(c.datei), QByteArray(Kopf) + "\r\nA;N;4713;00;Neu;;1;0;M;100;A1\r\n" + c.zeile3 + "\r\n");
    try {
      Importieren();
      ADD_FAILURE() << "no error";
    } catch (const EDatanormFehler& e) {
      EXPECT_EQ(c.zeile, e.ZeilenNr);
      EXPECT_TRUE(e.Datei.endsWith(QString::fromLatin1(c.datei)));
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.grund))) << e.what();
      EXPECT_TRUE(e.message().contains(QStringLiteral("Zeile ") + QString::number(c.zeile))) << e.what();
      EXPECT_TRUE(e.message().endsWith(QStringLiteral("Der Datanorm-Import wurde zurückgenommen, die Artikel sind unverändert.")))
          << e.what();
    }
    EXPECT_EQ(vorher, Katalog());
  }
}

// A prefix longer than an article number can be (prefixes hold 60 characters, numbers 30) is
// refused at the first article with its German reason, not with the server's English truncation
// error when the supplier's articles are looked up.
TEST_F(DatanormImport, APrefixLongerThanAnArticleNumberIsRefusedWithItsReason) {
  Bestand();
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;4711;00;Rohr;;1;0;M;100;")});
  const QString vorher = Katalog();
  try {
    dmImportDatanorm().Importieren(QString(31, QLatin1Char('V')), dir.filePath(QStringLiteral("DATANORM.001")));
    ADD_FAILURE() << "no error";
  } catch (const EDatanormFehler& e) {
    EXPECT_EQ(2, e.ZeilenNr);
    EXPECT_TRUE(e.message().contains(QStringLiteral("länger als 30"))) << e.what();
  }
  EXPECT_EQ(vorher, Katalog());
}

// The rows of every article of the prefix AB as "ARTNR|EKP|DNPREIS|DNWGR|DNRAB|TEXT|STATUS", NULL
// as "-", line breaks of TEXT as "/", one article a line.
QString ArtikelDerVorsilbe() {
  base::FbTransaction tr(&app_data::Datenbank().db());
  base::FbQuery q(&app_data::Datenbank().db(), &tr);
  q.SetSQL(QStringLiteral("SELECT ARTNR, CAST(EKP AS VARCHAR(20)), CAST(DNPREIS AS VARCHAR(20)), DNWGR, "
                          "CAST(DNRAB AS VARCHAR(20)), TEXT, STATUS FROM RE_ARTIKEL WHERE ARTNR STARTING WITH 'AB' "
                          "ORDER BY ARTNR"));
  q.ExecQuery();
  QStringList zeilen;
  for (; !q.Eof(); q.Next()) {
    QStringList werte;
    for (int i = 0; i < q.FieldCount(); ++i)
      werte << (q.Field(i).IsNull() ? QStringLiteral("-")
                                    : q.Field(i).AsString().replace(QStringLiteral("\r\n"), QStringLiteral("/")));
    zeilen << werte.join(QLatin1Char('|'));
  }
  q.Close();
  tr.Commit();
  return zeilen.join(QLatin1Char('\n'));
}

// Supplier files as they come, one small set for each way an import went wrong on real and broken
// files: either the rows of every article of the prefix after the run, or the German message of a
// refused run naming file and line, with the catalogue as it was.
TEST_F(DatanormImport, SupplierFilesGiveTheirArticlesOrAreRefusedWithoutAChange) {
  const QByteArray h = QByteArray(Kopf) + "\r\n";
  const QByteArray rab = "R;N;A1;;2550;Kupfer\r\n";
  struct D {
    const char* name;
    QByteArray inhalt;
  };
  struct Fall {
    const char* name;
    std::vector<D> dateien;
    const char* ergebnis;       // rows after the run; nullptr: the run is refused
    int saetze = 0;             // lines read (success) or the line the message names (refused, 0: none)
    const char* meldung = "";   // refused: parts of the message, separated by "|"
    const char* datei = "DATANORM.001"; // refused with a line: the file named
    int uebergangen = 0;        // long texts no article took
    const char* gewaehlt = "DATANORM.001";
  };
  const Fall faelle[] = {
      // An empty or wrong file used to leave every article of the supplier inactive.
      {"an empty file", {{"DATANORM.001", ""}}, nullptr, 0, "keinen Artikelsatz|DATANORM.001"},
      {"a header alone", {{"DATANORM.001", h}}, nullptr, 0, "keinen Artikelsatz|DATANORM.001"},
      {"records of no article kind", {{"DATANORM.001", h + "B;N;4711; ; ; ;0;0;0; ; ;004.050;0;0; ; ;\r\n"}}, nullptr, 0,
       "keinen Artikelsatz"},
      {"a CSV file chosen",
       {{"preise.csv", "Artikelnummer;Bezeichnung;Preis\r\n4711;Rohr;12,50\r\n"}},
       nullptr, 0, "keinen Artikelsatz|gibt es keine Datei|preise.csv|ihr Name beginnt nicht", "", 0, "preise.csv"},
      {"a CSV file named as a Datanorm file",
       {{"DATANORM.001", "Artikelnummer;Bezeichnung;Preis\r\nA;Rohr;12,50\r\n"}}, nullptr, 1, "kein Kopfsatz (V)"},
      // Datanorm 5 has other field positions.
      {"Datanorm 5",
       {{"DATANORM.001", "V;050;A;20251014;EUR;Lieferant;;;\r\nA;N;4711;Kupferrohr;;PCE;1;1;10000;001;;;;\r\n"}},
       nullptr, 1, "Version 050|nur Datanorm-Dateien der Version 4"},
      {"a Datanorm 5 price file beside an article file of version 4",
       {{"DATANORM.001", h + "A;N;4711;00;Rohr;;1;0;STK;10000;A1\r\n"},
        {"DATPREIS.001", "V;050;A;20251014;EUR;Preise\r\nP;A;4711;1;12000;1;;;\r\n"}},
       nullptr, 1, "Version 050", "DATPREIS.001"},
      // Discount kind 1 in a price block: the discount in hundredths of a percent, the article's
      // discount group stays.
      {"a discount of the article's own (published example: 129.20 less 65.68 %)",
       {{"DATANORM.001", h + "A;N;996634;00;Kabel;;1;0;M;12920;06\r\n"},
        {"DATPREIS.001", h + "P;A;996634;1;12920;1;6568\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB996634|44.34|129.20|06|65.68|Kabel|0", 2},
      {"discounts of 100 and 55 percent in two blocks",
       {{"DATANORM.001", h + "A;N;4711;00;Rohr;;1;0;STK;100;07\r\nA;N;4712;00;Muffe;;1;0;STK;100;07\r\n"},
        {"DATPREIS.001", h + "P;A;4711;1;5000;1;10000;;;;;4712;1;10000;1;5500\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB4711|0.00|50.00|07|100.00|Rohr|0\nAB4712|45.00|100.00|07|55.00|Muffe|0", 3},
      // A price block is article number, price mark and price, then three pairs of a discount kind
      // and its value, applied one after another and rounded to cents once at the end. Kind 0 (or
      // none): a discount group, whose discount counts for a list price only; 1: hundredths of a
      // percent off; 2: a multiplier in thousandths; 3: a surcharge in percent. DNRAB holds the
      // discount in percent that gave the purchase price: for a list price the groups' and kind-1
      // pairs' together, for a net price the kind-1 pairs' alone; without a group of its own the
      // block keeps the article's group.
      {"discount kind 2, a multiplier",
       {{"DATANORM.001", h + "A;N;K2;00;Rohr;;1;0;STK;100;07\r\n"}, {"DATPREIS.001", h + "P;A;K2;1;10000;2;500\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nABK2|50.00|100.00|07|0.00|Rohr|0", 2},
      {"discount kind 3, a surcharge", {{"DATPREIS.001", h + "P;A;K3;1;10000;3;10\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nABK3|110.00|100.00|-|0.00|-|0", 1, "", "", 0, "DATPREIS.001"},
      {"two discounts of kind 1", {{"DATPREIS.001", h + "P;A;K1B;1;10000;1;1000;1;1000\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nABK1B|81.00|100.00|-|19.00|-|0", 1, "", "", 0, "DATPREIS.001"},
      {"three pairs of kinds 1, 2 and 3, rounded once (step by step 8.66)",
       {{"DATPREIS.001", h + "P;A;K123;1;999;1;1000;2;875;3;10\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nABK123|8.65|9.99|-|10.00|-|0", 1, "", "", 0, "DATPREIS.001"},
      {"a discount group after a discount of kind 1, for a list and for a net price",
       {{"DATANORM.RAB", rab}, {"DATPREIS.001", h + "P;A;K0;1;10000;1;1000;0;A1;;;K0N;2;10000;0;A1;3;10\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nABK0|67.05|100.00|A1|32.95|-|0\nABK0N|110.00|100.00|A1|0.00|-|0", 1, "", "",
       0, "DATPREIS.001"},
      {"an unknown discount kind", {{"DATPREIS.001", h + "P;A;K4;1;10000;1;1000;4;500\r\n"}}, nullptr, 2,
       "Die Rabattart \"4\" im 8. Feld ist unbekannt", "DATPREIS.001", 0, "DATPREIS.001"},
      {"a discount value that is no whole number", {{"DATPREIS.001", h + "P;A;K2;1;10000;2;1,5\r\n"}}, nullptr, 2,
       "Der Wert \"1,5\" der Rabattart 2 im 7. Feld ist keine ganze Zahl", "DATPREIS.001", 0, "DATPREIS.001"},
      {"a discount beyond 100 percent",
       {{"DATPREIS.001", h + "P;A;4711;1;5000;1;10001\r\n"}}, nullptr, 2, "10001|0 bis 10000", "DATPREIS.001", 0,
       "DATPREIS.001"},
      // A price block that names no discount (neither a group nor a pair of its own) keeps the
      // article's group, whose discount applies to a list price as it does to the article
      // record's; own pairs without a group keep the group but give the only discount. The group
      // comes from the record written before (4712-4715) or from the catalogue (0001).
      {"a price file without discounts after the article file",
       {{"DATANORM.RAB", "R;;A1;1;2550;Gruppe A1\r\nR;;X1;1;2000;Gruppe X1\r\n"},
        {"DATANORM.001", h + "A;N;4712;00;Rohr;;1;0;STK;10000;A1\r\nA;N;4713;00;Muffe;;1;0;STK;10000;A1\r\n"
                             "A;N;4714;00;Bogen;;1;0;STK;10000;A1\r\nA;N;4715;00;Kappe;;1;0;STK;10000;A1\r\n"},
        {"DATPREIS.001", h + "P;A;4712;1;12000;;;;;;;\r\nP;A;4713;1;12000;0;A1;;;;\r\n"
                             "P;A;4714;1;12000;1;1000;;;;\r\nP;A;4715;2;6000;;;;;;;\r\nP;A;0001;1;5000;;;;;;;\r\n"}},
       "AB0001|40.00|50.00|X1|20.00|Alt|0\nAB4712|89.40|120.00|A1|25.50|Rohr|0\nAB4713|89.40|120.00|A1|25.50|Muffe|0\n"
       "AB4714|108.00|120.00|A1|10.00|Bogen|0\nAB4715|60.00|100.00|A1|0.00|Kappe|0",
       9},
      // The article record right before changes the group the catalogue has (X1): its group counts.
      {"a price block without discounts right behind the article record that changes the group",
       {{"DATANORM.RAB", "R;;A1;1;2550;Gruppe A1\r\nR;;X1;1;2000;Gruppe X1\r\n"},
        {"DATANORM.001", h + "A;N;0001;00;Rohr;;1;0;STK;10000;A1\r\nP;A;0001;1;12000;;\r\n"}},
       "AB0001|89.40|120.00|A1|25.50|Rohr|0", 2},
      {"a price block without discounts that the surcharge of the article's group puts beyond the column",
       {{"DATANORM.RAB", "R;;M1;;-999999;Aufschlag\r\n"}, {"DATANORM.001", h + "A;N;1;00;Rohr;;1;0;STK;100;M1\r\n"},
        {"DATPREIS.001", h + "P;A;1;1;999999999999;;\r\n"}},
       nullptr, 2, "Rabattgruppe \"M1\"|zu groß", "DATPREIS.001"},
      // A net price (mark 2) is the purchase price, no discount applies to it (DNRAB 0); with a
      // list price of the same article DNPREIS keeps the list price.
      {"a list price, then a net price",
       {{"DATANORM.RAB", rab}, {"DATANORM.001", h + "A;N;4711;00;Rohr;;1;0;STK;10000;A1\r\n"},
        {"DATPREIS.001", h + "P;A;4711;2;6000;;A1\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB4711|60.00|100.00|A1|0.00|Rohr|0", 2},
      {"a net price, then a list price",
       {{"DATANORM.RAB", rab},
        {"DATANORM.001", h + "P;A;4711;2;6000;;A1\r\nA;N;4711;00;Rohr;;1;0;STK;10000;A1\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB4711|60.00|100.00|A1|0.00|Rohr|0", 2},
      {"a net price alone",
       {{"DATANORM.RAB", rab}, {"DATANORM.001", h + "A;N;4711;00;Rohr;;2;0;STK;6000;A1\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB4711|60.00|60.00|A1|0.00|Rohr|0", 1},
      // Long texts are linked by the text key in field 12 of the article record.
      {"a text key, its text behind the article and its B record",
       {{"DATANORM.001", h + "A;N;1;40;Rohr;Kupfer;1;0;STK;100;A1;004;TX1\r\n"
                             "B;N;1; ; ; ;0;0;0; ; ;004.050;0;0; ; ;\r\n"
                             "T;N;TX1;;1;;Zeile eins ;2;;Zeile zwei\r\n"
                             "T;N;TX1;;3;;Zeile drei;4;; \r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB1|1.00|1.00|A1|0.00|Rohr/Kupfer/Zeile eins /Zeile zwei/Zeile drei|0", 4},
      {"texts before their articles, in another file, shared, and one of no article",
       {{"DATANORM.001", h + "T;N;TX2;;1;;Text zwei a;2;;Text zwei b\r\n"
                             "T;N;TX9;;1;;Niemandes Text;2;;\r\n"
                             "A;N;2;40;Muffe;;1;0;STK;200;;;TX2\r\n"
                             "A;N;3;40;Bogen;;1;0;STK;300;;;TX3\r\n"
                             "A;N;4;40;Muffe klein;;1;0;STK;150;;;TX2\r\n"},
        {"DATANORM.002", h + "T;N;TX3;;1;;Text drei;2;;\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB2|2.00|2.00|-|0.00|Muffe//Text zwei a/Text zwei b|0\n"
       "AB3|3.00|3.00|-|0.00|Bogen//Text drei|0\nAB4|1.50|1.50|-|0.00|Muffe klein//Text zwei a/Text zwei b|0",
       6, "", "", 1},
      // A long-text line is taken as it stands: a wrapped line keeps the blank before the next
      // line's word, behind its article and before it; only the end of the whole text is trimmed.
      {"long-text lines with trailing blanks",
       {{"DATANORM.001", h + "A;N;1;00;Rohr;;1;0;STK;100;;;TX1\r\n"
                             "T;N;TX1;;1;;Dieses Rohr kann ;2;;zur Not auch \r\n"
                             "T;N;TX1;;3;;gebogen werden. ;4;;  \r\n"
                             "T;N;TX2;;1;;Vor dem ;2;;Artikel  \r\n"
                             "A;N;2;00;Muffe;;1;0;STK;200;;;TX2\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB1|1.00|1.00|-|0.00|Rohr//Dieses Rohr kann /zur Not auch /gebogen werden.|0\n"
       "AB2|2.00|2.00|-|0.00|Muffe//Vor dem /Artikel|0",
       5},
      // Only the end of the whole text is trimmed, of blanks and line breaks alike: an empty last
      // line leaves no line break behind, also where texts apart from their article (TX4, in two
      // parts) are put behind it.
      {"texts whose last lines are empty",
       {{"DATANORM.001", h + "A;N;1;00;Rohr;;1;0;STK;100;\r\nT;N;1;;1;;Zeile;2;;\r\nA;N;2;00;Muffe;;1;0;STK;200;\r\n"
                             "T;N;2;;1;;;2;;\r\nT;N;2;;3;;Mitte;4;; \r\nT;N;2;;5;;;6;;\t\r\n"
                             "A;N;3;00;Bogen;;1;0;STK;300;\r\n"
                             "T;N;TX4;;1;;Vorher;2;;\r\nT;N;TX5;;1;;Niemandes;2;;\r\nT;N;TX4;;3;;Nachher;4;;\r\n"
                             "A;N;4;00;Kappe;;1;0;STK;400;;;TX4\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB1|1.00|1.00|-|0.00|Rohr//Zeile|0\n"
       "AB2|2.00|2.00|-|0.00|Muffe////Mitte|0\nAB3|3.00|3.00|-|0.00|Bogen|0\n"
       "AB4|4.00|4.00|-|0.00|Kappe//Vorher//Nachher|0",
       11, "", "", 1},
      {"a text by article number for an article of the catalogue",
       {{"DATANORM.001", h + "A;N;4711;00;Rohr;;1;0;STK;100;\r\nT;N;0001;;1;;Wieder da;2;;\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Wieder da|0\nAB4711|1.00|1.00|-|0.00|Rohr|0", 2},
      // A price that is no whole number of cents.
      {"a price with the letter O", {{"DATANORM.001", h + "A;N;0001;00;Rohr;;1;0;STK;1O000;A1\r\n"}}, nullptr, 2,
       "\"1O000\" ist keine ganze Zahl"},
      {"a price with a decimal comma", {{"DATANORM.001", h + "A;N;0001;00;Rohr;;1;0;STK;125,50;A1\r\n"}}, nullptr, 2,
       "\"125,50\" ist keine ganze Zahl"},
      {"an empty price", {{"DATANORM.001", h + "A;N;0001;00;Rohr;;1;0;STK;;A1\r\n"}}, nullptr, 2,
       "\"\" ist keine ganze Zahl"},
      {"a price in a price block with a decimal comma", {{"DATPREIS.001", h + "P;A;0001;1;12,34;;A1\r\n"}}, nullptr,
       2, "\"12,34\" ist keine ganze Zahl", "DATPREIS.001", 0, "DATPREIS.001"},
      // A line without end.
      {"a line without end", {{"DATANORM.001", h + "A;N;1;00;Rohr;;1;0;STK;100;\r\n" + QByteArray(70000, 'A')}},
       nullptr, 3, "länger als 65536"},
      // Blank values are no values; blank lines are no records.
      {"a blank discount group and blank texts",
       {{"DATANORM.001", h + "\r\n  \r\nA;N;4711;00; ; ;1;0;STK;100; \r\n\r\nT;N;4711;;1;; ;2;; \r\n\r\n"}},
       "AB0001|12.34|20.00|X1|10.00|Alt|1\nAB4711|1.00|1.00|-|0.00|-|0", 2},
      {"a binary file", {{"DATANORM.001", QByteArray("PK\x03\x04\x14\x00\x1A\x00\x08\x00rest", 14)}}, nullptr, 1,
       "Steuerzeichen 0x03|keine Datanorm-Textdatei"},
  };
  for (size_t i = 0; i < std::size(faelle); ++i) {
    const Fall& c = faelle[i];
    SCOPED_TRACE(c.name);
    db.Exec(QStringLiteral("DELETE FROM RE_ARTIKEL"));
    Sql(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, EKP, DNPREIS, DNWGR, DNRAB, PKZ, STATUS, KENNUNG) "
                       "VALUES (901, :A, 'Alt', 'Alt', 12.34, 20, 'X1', 10, 2, 0, 1)"),
        {{"A", "AB0001"}});
    const QString vorher = ArtikelDerVorsilbe();
    const QString ordner = dir.filePath(QString::number(i));
    for (const D& d : c.dateien)
      Roh(QString::number(i) + QLatin1Char('/') + QString::fromLatin1(d.name), d.inhalt);
    const QString gewaehlt = ordner + QLatin1Char('/') + QString::fromLatin1(c.gewaehlt);
    if (c.ergebnis) {
      try {
        EXPECT_EQ(c.saetze, Importieren(gewaehlt));
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      EXPECT_EQ(QString::fromUtf8(c.ergebnis), ArtikelDerVorsilbe());
      EXPECT_EQ(c.uebergangen, dmImportDatanorm().UebergangeneTexte());
      continue;
    }
    try {
      Importieren(gewaehlt);
      ADD_FAILURE() << "not refused";
    } catch (const base::Exception& e) {
      for (const QString& teil : QString::fromUtf8(c.meldung).split(QLatin1Char('|')))
        EXPECT_TRUE(e.message().contains(teil)) << teil.toStdString() << " not in " << e.what();
      EXPECT_TRUE(e.message().endsWith(QStringLiteral("Der Datanorm-Import wurde zurückgenommen, die Artikel sind unverändert.")))
          << e.what();
      EXPECT_FALSE(e.message().contains(QStringLiteral("Dateiende"))) << e.what();
      const auto* fehler = dynamic_cast<const EDatanormFehler*>(&e);
      if (c.saetze > 0) {
        ASSERT_TRUE(fehler) << e.what();
        EXPECT_EQ(c.saetze, fehler->ZeilenNr);
        EXPECT_EQ(ordner + QLatin1Char('/') + QString::fromLatin1(c.datei), fehler->Datei);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Zeile ") + QString::number(c.saetze))) << e.what();
      } else {
        EXPECT_FALSE(fehler) << e.what();
      }
    }
    EXPECT_EQ(vorher, ArtikelDerVorsilbe());
  }
}

TEST_F(DatanormImport, ADatabaseErrorIsReportedInGermanAndLeavesTheCatalogueAsBefore) {
  Bestand();
  db.Exec(QStringLiteral("CREATE EXCEPTION E_TEST 'lock conflict on no wait transaction'"));
  db.Exec(QStringLiteral("CREATE TRIGGER T_TEST FOR RE_ARTIKEL BEFORE INSERT AS BEGIN "
                         "IF (NEW.ARTNR = 'AB666') THEN EXCEPTION E_TEST; END"));
  const QString vorher = Katalog();
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;4711;00;Rohr;;1;0;M;100;"),
                                         QStringLiteral("A;N;666;00;Rohr;;1;0;M;100;")});
  try {
    Importieren();
    ADD_FAILURE() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Der Datanorm-Import ist an einem Fehler der Datenbank gescheitert:\r")))
        << e.what();
    EXPECT_TRUE(e.message().contains(QStringLiteral("lock conflict on no wait transaction"))) << e.what();
    EXPECT_TRUE(e.message().endsWith(QStringLiteral("Der Datanorm-Import wurde zurückgenommen, die Artikel sind unverändert.")))
        << e.what();
  }
  EXPECT_EQ(vorher, Katalog());
}

TEST_F(DatanormImport, ABadDiscountFileIsNamedAndLeavesTheCatalogueAsBefore) {
  Bestand();
  const QString vorher = Katalog();
  Datei(QStringLiteral("DATANORM.RAB"), {QStringLiteral("R;N;A1;;2550;Kupfer"), QStringLiteral("R;N;A2;;25,5;Komma")});
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;4711;00;Rohr;;1;0;M;100;A1")});
  try {
    Importieren();
    ADD_FAILURE() << "no error";
  } catch (const EDatanormFehler& e) {
    EXPECT_EQ(2, e.ZeilenNr);
    EXPECT_TRUE(e.Datei.endsWith(QStringLiteral("DATANORM.RAB")));
  }
  EXPECT_EQ(vorher, Katalog());
}

TEST_F(DatanormImport, TheFilesOfTheFolderAndItsSubFoldersAreFoundAndSortedWithoutRegardToCase) {
  for (const char* name : {"Datanorm.002", "DATANORM.001", "sub/DatPreis.001", "datanorm.rab", "DATANORM.WRG", "preise.txt",
                           "sub/DATANORM.RAB", "datanormneu"})
    Datei(QString::fromLatin1(name), {QString::fromLatin1(Kopf)});
  const QStringList dateien = TdmImportDatanorm::ArtikelDateien(dir.filePath(QStringLiteral("DATANORM.001")));
  QStringList relativ;
  for (const QString& d : dateien)
    relativ << QDir(dir.path()).relativeFilePath(d);
  EXPECT_EQ((QStringList{QStringLiteral("DATANORM.001"), QStringLiteral("Datanorm.002"), QStringLiteral("datanormneu"),
                         QStringLiteral("sub/DatPreis.001")}),
            relativ);

  // The discount file is found in any case of its name.
  Datei(QStringLiteral("datanorm.rab"), {QStringLiteral("R;N;A1;;1000;klein geschrieben")});
  Datei(QStringLiteral("Datanorm.002"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Rohr;;1;0;M;100;A1")});
  EXPECT_EQ(1, Importieren());
  EXPECT_EQ(QStringLiteral("Rohr|Rohr|m|0.90|1.00|1|A1|10.00|0|1"), Artikel(QStringLiteral("AB1")));
}

TEST_F(DatanormImport, TheImportReportsItsProgressAndACancelUndoesIt) {
  Bestand();
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Rohr;;1;0;M;100;")});
  Datei(QStringLiteral("DATPREIS.001"), {QString::fromLatin1(Kopf), QStringLiteral("P;A;1;1;200;;")});
  test::RecordingProgress progress;
  test::ScopedProgress installiert(progress);
  Importieren();
  EXPECT_EQ(QStringLiteral("Start 10 Datanorm|Step Rabatte lesen DATANORM.RAB|Step Artikel für AB inaktiv setzen|"
                           "Step DATANORM.001|Start 2 DATANORM.001|Stop|Step DATPREIS.001|Start 2 DATPREIS.001|Stop|Stop"),
            progress.Joined());

  const QString vorher = Katalog();
  Datei(QStringLiteral("DATPREIS.001"), {QString::fromLatin1(Kopf), QStringLiteral("P;A;1;1;999;;")});
  progress.lines.clear();
  progress.cancelAfter = progress.steps + 4; // at the second file, after the first was written
  EXPECT_THROW(Importieren(), base::EAbort);
  EXPECT_EQ(0, progress.depth);
  EXPECT_EQ(vorher, Katalog());
}

TEST_F(DatanormImport, ImportDatanormAsksForTheFileAndReportsTheLinesRead) {
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Rohr;;1;0;M;100;"),
                                         QStringLiteral("T;N;1;;;;Lang;;;text")});
  // An empty prefix stops at once.
  EXPECT_EQ(0, dmImportDatanorm().ImportDatanorm(QStringLiteral("  "), dir.path()));
  EXPECT_EQ(QStringLiteral("Die Datanorm-Vorsilbe darf nicht leer sein."), ui.lastText());
  EXPECT_TRUE(ui.fileRequests.empty());

  // The supplier's folder gives the proposal; Cancel imports nothing.
  ui.fileAnswers = {QString()};
  EXPECT_EQ(0, dmImportDatanorm().ImportDatanorm(QStringLiteral("AB"), dir.path()));
  ASSERT_EQ(1u, ui.fileRequests.size());
  EXPECT_EQ(QStringLiteral("Datanorm Datei wählen"), ui.fileRequests[0].caption);
  EXPECT_EQ(dir.path(), ui.fileRequests[0].folder);
  EXPECT_EQ(QStringLiteral("DATANORM.001"), ui.fileRequests[0].fileName);
  EXPECT_EQ(QStringLiteral("0"), db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));

  ui.boxes.clear();
  ui.fileAnswers = {dir.filePath(QStringLiteral("DATANORM.001"))};
  EXPECT_EQ(2, dmImportDatanorm().ImportDatanorm(QStringLiteral("AB"), dir.path()));
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Information, ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("Datanorm für \"AB\" \r2 Datanorm-Sätze gelesen.\r00:00:00"), ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("Rohr|Rohr//Lang/text|m|1.00|1.00|1|-|0.00|0|1"), Artikel(QStringLiteral("AB1")));

  // Long texts that no article takes are counted in the final box.
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Rohr;;1;0;M;100;"),
                                         QStringLiteral("T;N;TX7;;1;;Niemandes;2;;Text"),
                                         QStringLiteral("T;N;TX8;;1;;Auch niemandes;2;;Text")});
  ui.fileAnswers = {dir.filePath(QStringLiteral("DATANORM.001"))};
  EXPECT_EQ(3, dmImportDatanorm().ImportDatanorm(QStringLiteral("AB"), dir.path()));
  EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("Datanorm für \"AB\" \r3 Datanorm-Sätze gelesen.\r"
                                                      "Langtexte ohne passenden Artikel übergangen: 2.\r")))
      << ui.lastText().toStdString();

  // Without the supplier's folder the last file chosen is proposed, also by the next module.
  ResetdmImportDatanorm();
  ui.fileAnswers = {QString()};
  Datei(QStringLiteral("sub/DATPREIS.002"), {QString::fromLatin1(Kopf), QStringLiteral("P;A;1;1;200;;")});
  ui.fileAnswers = {dir.filePath(QStringLiteral("sub/DATPREIS.002"))};
  dmImportDatanorm().ImportDatanorm(QStringLiteral("AB"), dir.filePath(QStringLiteral("fehlt")));
  EXPECT_EQ(dir.path(), ui.fileRequests.back().folder);
  EXPECT_EQ(QStringLiteral("DATANORM.001"), ui.fileRequests.back().fileName);
  ResetdmImportDatanorm();
  ui.fileAnswers = {QString()};
  dmImportDatanorm().ImportDatanorm(QStringLiteral("AB"), QString());
  EXPECT_EQ(dir.filePath(QStringLiteral("sub")), ui.fileRequests.back().folder);
  EXPECT_EQ(QStringLiteral("DATPREIS.002"), ui.fileRequests.back().fileName);
}

TEST_F(DatanormImport, APrefixThatNestsWithAnotherSuppliersIsWarnedAbout) {
  Sql(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES (1, 'L-1', 'Kupfer AG', 2, :V)"),
      {{"V", "AB"}});
  Sql(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES (2, 'L-2', 'Rohr KG', 2, :V)"),
      {{"V", "ABC"}});
  Sql(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES (3, 'L-3', 'Andere', 2, :V)"),
      {{"V", "XY"}});
  Sql(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS, KENNUNG) VALUES (904, :A, 'von Rohr KG', 0, 1)"),
      {{"A", "ABC1"}});
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Rohr;;1;0;M;100;")});
  EXPECT_EQ(QStringList{QStringLiteral("Rohr KG (ABC)")}, dmImportDatanorm().VerschachtelteVorsilben(QStringLiteral("AB")));
  EXPECT_EQ(QStringList{QStringLiteral("Kupfer AG (AB)")}, dmImportDatanorm().VerschachtelteVorsilben(QStringLiteral("ABC")));
  EXPECT_TRUE(dmImportDatanorm().VerschachtelteVorsilben(QStringLiteral("XY")).isEmpty());

  ui.boxAnswers = {base::MsgResult::No};
  ui.fileAnswers = {dir.filePath(QStringLiteral("DATANORM.001"))};
  EXPECT_EQ(0, dmImportDatanorm().ImportDatanorm(QStringLiteral("AB"), dir.path()));
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Warning, ui.boxes[0].kind);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("Rohr KG (ABC)")));
  EXPECT_TRUE(ui.fileRequests.empty());
  EXPECT_TRUE(Artikel(QStringLiteral("ABC1")).endsWith(QStringLiteral("|0|1")));

  ui.boxAnswers = {base::MsgResult::Yes};
  EXPECT_EQ(1, dmImportDatanorm().ImportDatanorm(QStringLiteral("AB"), dir.path()));
  EXPECT_TRUE(Artikel(QStringLiteral("AB1")).endsWith(QStringLiteral("|0|1")));
}

TEST_F(DatanormImport, TheSupplierListsButtonImportsForTheSelectedSupplier) {
  Sql(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE, DATANORMVERZEICHNIS) "
                     "VALUES (1, 'L-1', 'Kupfer AG', 2, :V, :D)"),
      {{"V", "AB"}, {"D", dir.path()}});
  Datei(QStringLiteral("DATANORM.001"), {QString::fromLatin1(Kopf), QStringLiteral("A;N;1;00;Rohr;;1;0;M;100;")});
  Tam_Lieferanten liste;
  liste.resize(900, 500);
  liste.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&liste));
  EXPECT_SOON(liste.dt->Active());
  // The program works with the engine's smaller page cache; the import asks for the large one,
  // which its kill safety needs, and gets it with the list open.
  EXPECT_LT(Datenbank().db().PageBuffers(), base::FbEmbeddedPageBuffers);
  ui.fileAnswers = {dir.filePath(QStringLiteral("DATANORM.001"))};
  QTest::mouseClick(liste.bb_Datanorm, Qt::LeftButton);
  ASSERT_EQ(1u, ui.fileRequests.size());
  EXPECT_EQ(dir.path(), ui.fileRequests[0].folder);
  EXPECT_EQ(QStringLiteral("DATANORM.001"), ui.fileRequests[0].fileName);
  EXPECT_EQ(QStringLiteral("Datanorm für \"AB\" \r1 Datanorm-Sätze gelesen.\r00:00:00"), ui.lastText());
  EXPECT_TRUE(Artikel(QStringLiteral("AB1")).startsWith(QStringLiteral("Rohr|")));
  EXPECT_EQ(base::FbEmbeddedPageBuffers, Datenbank().db().PageBuffers());
  EXPECT_TRUE(liste.dt->Active());
  EXPECT_EQ(QStringLiteral("Kupfer AG"), liste.dt->FieldByName(QStringLiteral("KURZ"))->AsString());
}

} // namespace
