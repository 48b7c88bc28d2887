#include "app/rechnungdruck/RechnungAusgabe.h"

#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/data/settings/dm_Par.h"
#include "documents/preview/MailSenden.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using quendrel::test::AppTestDatenbank;
using quendrel::test::RecordingUi;

namespace {

const QString cDruckvorlagen = QStringLiteral(QUENDREL_DRUCKVORLAGEN);

QString programmAusgabe(const QString& programm, const QStringList& argumente) {
  QProcess p;
  p.start(programm, argumente);
  if (!p.waitForFinished(60000)) {
    ADD_FAILURE() << programm.toStdString() << " did not end";
    return QString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text (pages from..to, 0: all) with its layout.
QString pdfText(const QString& pdf, int von = 0, int bis = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (von > 0)
    args << QStringLiteral("-f") << QString::number(von) << QStringLiteral("-l") << QString::number(bis);
  return programmAusgabe(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

int pdfSeiten(const QString& pdf) {
  const QString info = programmAusgabe(QStringLiteral("pdfinfo"), {pdf});
  const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The text with each run of blanks made one blank, so column gaps do not matter.
QString einfach(const QString& text) {
  return QString(text).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// The non-empty lines of a PDF text, each trimmed and with its column gaps made single blanks.
QStringList zeilenVon(const QString& text) {
  QStringList zeilen;
  for (const QString& z : text.split(QLatin1Char('\n')))
    if (!z.trimmed().isEmpty())
      zeilen << einfach(z).trimmed();
  return zeilen;
}

// Records the messages handed to the mail program.
class MailRecorder : public documents::IMailProgramm {
public:
  MailRecorder() { m_vorher = documents::SetMailProgramm(this); }
  ~MailRecorder() override { documents::SetMailProgramm(m_vorher); }
  bool Senden(const documents::MailNachricht& nachricht, QString& fehler) override {
    nachrichten.push_back(nachricht);
    // The attachment as it was when the mail program got it.
    for (const QString& a : nachricht.anhaenge)
      anhangGroessen.push_back(QFileInfo(a).size());
    fehler = grund;
    return grund.isEmpty();
  }
  std::vector<documents::MailNachricht> nachrichten;
  std::vector<qint64> anhangGroessen;
  QString grund;  // not empty: the mail program fails with this reason

private:
  documents::IMailProgramm* m_vorher;
};

// The database of a small firm: its own address, a customer, an article, the shipped templates
// imported from the program's template folder. Documents are added by the tests.
class RechnungDruck : public ::testing::Test {
protected:
  AppTestDatenbank fx;
  RecordingUi ui;

  void SetUp() override {
    fx.Exec(QStringLiteral(
        "INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, AN2, STR, PLZ, ORT, TEL, EMAIL, IBAN, BIC, BANK, FF_04, "
        "UNTERSCHRIFT1) VALUES (1, 'F-1', 'Sommer', 0, 'Malerbetrieb Sommer GmbH', 'Inh. Jana Sommer', 'Lindenweg 12', "
        "'04109', 'Leipzig', '0341 555 0120', 'info@maler-sommer.example', 'DE89370400440532013000', 'COBADEFFXXX', "
        "'Commerzbank', '231/456/78901', 'Jana Sommer')"));
    fx.Exec(QStringLiteral(
        "INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, AN2, STR, PLZ, ORT, EMAIL, ANREDE) VALUES (10, 'K-0010', "
        "'Krause', 3, 'Bauherrengemeinschaft Krause', 'z. Hd. Herrn Tom Krause', 'Am Anger 5', '01067', 'Dresden', "
        "'tom@krause.example', 'SGH Krause')"));
    fx.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (1, 'A-1', 'Anstrich', 0)"));
    dmOT().SetProgrammDruckvorlagenDir(cDruckvorlagen);
    ASSERT_EQ(5, dmDruckV().ImportDruckvorlagen(false)) << dmOT().ImportListe().join('\n').toStdString();
  }

  // A document of the customer: kind 1 offer, 2 invoice; 19 % VAT on the given net amount.
  void Beleg(int id, int art, const QString& rechNr, const QString& netto, const QString& brutto) {
    fx.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST, NETTO, BRUTTO, "
                           "KOPFTEXT, FUSSTEXT) VALUES (%1, %2, %3, 10, 'Fassade Am Anger', '15.06.2021', 0.19, %4, %5, "
                           "'Sehr geehrter Herr Krause,' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'wir berechnen Ihnen:', "
                           "'Vielen Dank für Ihren Auftrag.')")
                .arg(id)
                .arg(art)
                .arg(rechNr.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + rechNr + QLatin1Char('\''))
                .arg(netto, brutto));
  }

  // `anzahl` positions "Position 01" ... of two units at 25,00 each, with a two-line long text.
  void Positionen(int rechID, int anzahl, int ersteID = 1) {
    for (int i = 1; i <= anzahl; ++i)
      fx.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, "
                             "NETTO, TEXT) VALUES (%1, %2, 1, %3, 1, 'Position %4', 25, 2, 'Stk', 50, "
                             "'Position %4' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Langtext der Position %3' || "
                             "ASCII_CHAR(13) || ASCII_CHAR(10) || 'zweite Zeile %3')")
                  .arg(ersteID + i - 1)
                  .arg(rechID)
                  .arg(i)
                  .arg(i, 2, 10, QLatin1Char('0')));
  }

  QString Ordner(const QString& unter) {
    const QString pfad = Datenbank().EigeneDateienDir() + unter;
    return QDir(pfad).exists() ? pfad : QString();
  }

  QTemporaryDir tmp;
};

// ---------------------------------------------------------------------------------------------
// The road: an invoice with 30 positions through the shipped template into a PDF file.

TEST_F(RechnungDruck, InvoiceWith30PositionsPrintsToPdfThroughTheStandardTemplate) {
  Beleg(1, 2, QStringLiteral("R-2021-0007"), QStringLiteral("1500"), QStringLiteral("1785"));
  Positionen(1, 30);
  Tam_RechnungVorlage form;
  const QString pdf = tmp.filePath(QStringLiteral("rechnung.pdf"));

  ASSERT_TRUE(form.PDFErzeugen(1, pdf)) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  EXPECT_EQ(QStringLiteral("R-2021-0007"), form.Druckjobname());

  const QString text = einfach(pdfText(pdf));
  for (const char* erwartet :
       {// letterhead and sender line
        "Malerbetrieb Sommer GmbH", "Lindenweg 12 · 04109 Leipzig", "IBAN DE89 3704 0044 0532 0130 00",
        "Steuernummer 231/456/78901",
        // the customer's letter address
        "Bauherrengemeinschaft Krause", "z. Hd. Herrn Tom Krause", "Am Anger 5", "01067 Dresden",
        // head data, head and foot text
        "Rechnung R-2021-0007", "Rechnung Nr. R-2021-0007", "Datum 15.06.2021", "Kunden-Nr. K-0010",
        "Projekt Fassade Am Anger", "wir berechnen Ihnen:", "Vielen Dank für Ihren Auftrag.",
        // totals and terms
        "Nettobetrag 1.500,00 €", "zzgl. 19 % MwSt. 285,00 €", "Gesamtbetrag 1.785,00 €", "bis zum 29.06.2021"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
  const QStringList zeilen = zeilenVon(text);
  for (int i = 1; i <= 30; ++i) {
    const QString zeile = QStringLiteral("%1 2 Stk Position %2 25,00 € 50,00 €").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(zeilen.contains(zeile)) << zeile.toStdString();
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Langtext der Position %1").arg(i))) << i;
    EXPECT_TRUE(zeilen.contains(QStringLiteral("zweite Zeile %1").arg(i))) << i;
  }
  EXPECT_FALSE(text.contains(QStringLiteral("RECHNUNG."))) << "every variable answered";

  // Several pages, each with letterhead and page number; the table header stands on every page
  // that carries positions.
  const int seiten = pdfSeiten(pdf);
  EXPECT_GE(seiten, 2);
  for (int s = 1; s <= seiten; ++s) {
    const QString seite = einfach(pdfText(pdf, s, s));
    EXPECT_TRUE(seite.contains(QStringLiteral("Seite %1").arg(s))) << s;
    EXPECT_TRUE(seite.contains(QStringLiteral("Malerbetrieb Sommer GmbH"))) << s;
    if (seite.contains(QStringLiteral("Langtext der Position"))) {
      EXPECT_TRUE(zeilenVon(seite).contains(QStringLiteral("Pos. Menge Einh. Text Betrag Gesamt")))
          << s << seite.toStdString();
    }
  }
}

// The texts of one page of a PDF with whether each is bold (pdftohtml marks bold runs with <b>).
std::vector<std::pair<QString, bool>> pdfTexteFett(const QString& pdf, int seite) {
  const QString xml = programmAusgabe(QStringLiteral("pdftohtml"),
                                      {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"),
                                       QStringLiteral("-q"), QStringLiteral("-f"), QString::number(seite),
                                       QStringLiteral("-l"), QString::number(seite), pdf});
  std::vector<std::pair<QString, bool>> texte;
  const QRegularExpression text(QStringLiteral("<text [^>]*>(.*?)</text>"));
  for (auto it = text.globalMatch(xml); it.hasNext();) {
    const QString inhalt = it.next().captured(1);
    QString rein = inhalt;
    rein.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    texte.emplace_back(rein.replace(QStringLiteral("&amp;"), QStringLiteral("&")), inhalt.contains(QStringLiteral("<b>")));
  }
  return texte;
}

// 49 positions without long text fill two pages and part of a third, where the bold total line
// follows: three pages, every position exactly once, and the letterhead's header and footer never
// bold.
TEST_F(RechnungDruck, InvoiceWith49PositionsKeepsHeaderAndFooterPlainOnEveryPage) {
  Beleg(3, 2, QStringLiteral("R-2021-0049"), QStringLiteral("2450"), QStringLiteral("2915.5"));
  for (int i = 1; i <= 49; ++i)
    fx.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, NETTO) "
                           "VALUES (%1, 3, 1, %1, 1, 'Position %2', 25, 2, 'Stk', 50)")
                .arg(i)
                .arg(i, 2, 10, QLatin1Char('0')));
  Tam_RechnungVorlage form;
  const QString pdf = tmp.filePath(QStringLiteral("lang.pdf"));
  ASSERT_TRUE(form.PDFErzeugen(3, pdf)) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  ASSERT_EQ(3, pdfSeiten(pdf));

  const QStringList zeilen = zeilenVon(einfach(pdfText(pdf)));
  for (int i = 1; i <= 49; ++i) {
    const QString zeile = QStringLiteral("%1 2 Stk Position %2 25,00 € 50,00 €").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(1, zeilen.count(zeile)) << zeile.toStdString();
  }
  EXPECT_EQ(1, zeilen.filter(QStringLiteral("Gesamtbetrag 2.915,50 €")).size());

  for (int s = 1; s <= 3; ++s) {
    int kopfFuss = 0;
    for (const auto& [text, fett] : pdfTexteFett(pdf, s)) {
      if (text.contains(QStringLiteral("Malerbetrieb Sommer GmbH")) || text.contains(QStringLiteral("Seite ")) ||
          text.contains(QStringLiteral("Telefon")) || text.contains(QStringLiteral("IBAN DE89"))) {
        EXPECT_FALSE(fett) << "Seite " << s << ": " << text.toStdString();
        ++kopfFuss;
      }
      if (text.contains(QStringLiteral("Gesamtbetrag"))) {
        EXPECT_TRUE(fett) << text.toStdString();
      }
    }
    EXPECT_GE(kopfFuss, 4) << "Seite " << s;
  }
}

// Values are data: a customer name, a project and a position text holding the template's special
// characters (column separator, command character at a line's start, variable characters,
// backslashes) print as they are, in their columns, and start no command.
TEST_F(RechnungDruck, SpecialCharactersInValuesPrintAsTheyAre) {
  Beleg(4, 2, QStringLiteral("R-2021-0100"), QStringLiteral("50"), QStringLiteral("59.5"));
  Positionen(4, 1);
  const QString kunde = QStringLiteral(".PA Bau & Co. #7 \\par \\b &STAMM.ORT&");
  const QString projekt = QStringLiteral("Küche & Bad #1");
  const QString position = QStringLiteral("Fliesen #2 & Fugen \\b0 .PA");
  fx.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET AN1 = '%1' WHERE ID = 10").arg(kunde));
  fx.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET KURZ = '%1' WHERE ID = 4").arg(projekt));
  fx.Exec(QStringLiteral("UPDATE RE_REX SET KURZ = '%1' WHERE RECH_ID = 4").arg(position));
  Tam_RechnungVorlage form;
  const QString pdf = tmp.filePath(QStringLiteral("sonder.pdf"));
  ASSERT_TRUE(form.PDFErzeugen(4, pdf)) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  EXPECT_EQ(1, pdfSeiten(pdf));
  const QStringList zeilen = zeilenVon(einfach(pdfText(pdf)));
  EXPECT_TRUE(zeilen.contains(einfach(kunde) + QStringLiteral(" Rechnung Nr. R-2021-0100"))) << zeilen.join('\n').toStdString();
  EXPECT_TRUE(zeilen.contains(QStringLiteral("01067 Dresden Projekt ") + projekt)) << zeilen.join('\n').toStdString();
  EXPECT_TRUE(zeilen.contains(QStringLiteral("1 2 Stk ") + position + QStringLiteral(" 25,00 € 50,00 €")))
      << zeilen.join('\n').toStdString();
  for (const auto& [text, fett] : pdfTexteFett(pdf, 1))
    if (text.contains(QStringLiteral("Bau & Co."))) {
      EXPECT_FALSE(fett) << text.toStdString();
    }
}

// The words of one page of a PDF with their boxes in millimetres (pdftotext -bbox).
struct PdfWort {
  QString text;
  double links, oben, rechts, unten;
};

std::vector<PdfWort> pdfWoerter(const QString& pdf, int seite) {
  const QString html = programmAusgabe(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(seite),
                                        QStringLiteral("-l"), QString::number(seite), pdf, QStringLiteral("-")});
  std::vector<PdfWort> woerter;
  const QRegularExpression wort(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  const double mm = 25.4 / 72;
  for (auto it = wort.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    QString text = m.captured(5);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    woerter.push_back({text, m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                       m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
  }
  return woerter;
}

// Every shipped document template with the longest unit the database holds (30 characters, with
// and without blanks), the unit "pauschal", short texts of the full 60 characters and long texts:
// each value stays inside its column of the position table, with the cell's margin to the next
// column, and is printed whole; the long text stays right of the unit column.
TEST_F(RechnungDruck, EveryShippedTemplateKeepsLongUnitsAndTextsInsideTheirColumns) {
  const QString lang = QStringLiteral("Holzfenster außen schleifen, grundieren und zweifach lackieren");
  const struct {
    QString einheit, kurz;
  } positionen[] = {
      {QStringLiteral("pauschal"), QStringLiteral("Gerüst stellen")},
      {QStringLiteral("Quadratmeter Wandfläche gesamt"), lang.left(60)},
      {QString(30, QLatin1Char('M')), QString(60, QLatin1Char('W'))},
  };
  ASSERT_EQ(30, positionen[1].einheit.size());
  ASSERT_EQ(60, positionen[1].kurz.size());
  const double rand = 0.5;  // a cell's margin on each side, in mm
  const double eps = 0.05;
  for (const int art : {1, 2}) {
    SCOPED_TRACE(art == 1 ? "Angebot" : "Rechnung");
    const int id = 10 + art;
    Beleg(id, art, QStringLiteral("B-%1").arg(id), QStringLiteral("150"), QStringLiteral("178.5"));
    for (int i = 0; i < 3; ++i)
      fx.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, NETTO, "
                             "TEXT) VALUES (%1, %2, 1, %3, 1, '%4', 25, 2, '%5', 50, '%4' || ASCII_CHAR(13) || "
                             "ASCII_CHAR(10) || 'Bauabschnitt Nord nach Aufmaß vom Juni')")
                  .arg(100 * id + i)
                  .arg(id)
                  .arg(i + 1)
                  .arg(positionen[i].kurz, positionen[i].einheit));
    Tam_RechnungVorlage form;
    const QString pdf = tmp.filePath(QStringLiteral("beleg%1.pdf").arg(id));
    ASSERT_TRUE(form.PDFErzeugen(id, pdf)) << ui.lastText().toStdString();
    ASSERT_EQ(1, pdfSeiten(pdf));
    const std::vector<PdfWort> woerter = pdfWoerter(pdf, 1);

    // The columns from the table header: "Einh." and "Text" stand at their cells' left margins,
    // "Betrag" at its cell's right margin, and that cell is 20 mm wide.
    auto kopf = [&woerter](const char* titel) {
      for (const PdfWort& w : woerter)
        if (w.text == QLatin1String(titel))
          return w;
      ADD_FAILURE() << "no header " << titel;
      return PdfWort{};
    };
    const double einheitLinks = kopf("Einh.").links - rand;
    const double textLinks = kopf("Text").links - rand;
    const double betragLinks = kopf("Betrag").rechts + rand - 20;
    const double kopfUnten = kopf("Text").unten;

    // The words below the header that belong to a value, in reading order.
    auto teileVon = [&](const QString& wert) {
      std::vector<PdfWort> teile;
      for (const PdfWort& w : woerter)
        if (w.oben > kopfUnten && wert.contains(w.text) && !w.text.isEmpty())
          teile.push_back(w);
      return teile;
    };
    for (const auto& p : positionen) {
      for (const auto& [wert, links, rechts] :
           {std::tuple{p.einheit, einheitLinks, textLinks}, std::tuple{p.kurz, textLinks, betragLinks}}) {
        SCOPED_TRACE(wert.toStdString());
        QString gedruckt;
        for (const PdfWort& w : teileVon(wert)) {
          EXPECT_GE(w.links, links + rand - eps) << w.text.toStdString();
          EXPECT_LE(w.rechts, rechts - rand + eps) << w.text.toStdString();
          gedruckt += w.text;
        }
        EXPECT_EQ(QString(wert).remove(QLatin1Char(' ')), gedruckt);
      }
    }
    const std::vector<PdfWort> langtext = teileVon(QStringLiteral("Bauabschnitt Nord nach Aufmaß vom Juni"));
    EXPECT_EQ(3u * 6, langtext.size());
    for (const PdfWort& w : langtext)
      EXPECT_GE(w.links, textLinks - eps) << w.text.toStdString();
  }
}

// The head block of both shipped documents with every value at the longest length its column
// takes (number and customer number 30 characters, project 60), once with blanks and hyphens to
// break at and once without any: each value stands right of all captions, starts on its caption's
// line, is printed whole (wrapped inside its column, never past the block's right edge), and the
// head ends above the document's title.
TEST_F(RechnungDruck, LongestHeadValuesStayInTheirColumnBesideTheCaptions) {
  const struct Fall {
    int art;
    const char* titel;
    QString rechNr, adrNr, projekt;
  } faelle[] = {
      {2, "Rechnung", QStringLiteral("RE-2021/0815-Bauabschnitt-Nord"),
       QStringLiteral("K-0010 Bauherrengemeinschaft B"),
       QStringLiteral("Wartung Kaffeemaschinen (steuerfrei, Kleinunternehmer-Tests)")},
      {1, "Angebot", QStringLiteral("202106150000000000000000000815"),
       QStringLiteral("KUNDE") + QString(23, QLatin1Char('0')) + QStringLiteral("10"),
       QStringLiteral("WARTUNGSVERTRAGKAFFEEMASCHINEN").repeated(2)},
  };
  const QString datum = QStringLiteral("15.06.2021");
  const double eps = 0.05;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.titel);
    ASSERT_EQ(30, f.rechNr.size());
    ASSERT_EQ(30, f.adrNr.size());
    ASSERT_EQ(60, f.projekt.size());
    const int id = 20 + f.art;
    Beleg(id, f.art, f.rechNr, QStringLiteral("100"), QStringLiteral("119"));
    fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT) VALUES (%1, '%2', "
                           "'Krause %1', 3, 'Bauherrengemeinschaft Krause', 'Am Anger 5', '01067', 'Dresden')")
                .arg(id)
                .arg(f.adrNr));
    fx.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET KURZ = '%1', ADR_ID = %2 WHERE ID = %2").arg(f.projekt).arg(id));
    Tam_RechnungVorlage form;
    const QString pdf = tmp.filePath(QStringLiteral("kopf%1.pdf").arg(id));
    ASSERT_TRUE(form.PDFErzeugen(id, pdf)) << ui.lastText().toStdString();
    ASSERT_EQ(1, pdfSeiten(pdf));
    const std::vector<PdfWort> woerter = pdfWoerter(pdf, 1);

    // The title "Rechnung ..." at the left margin below the address; the head block lies between
    // the sender line and the title, right of the address.
    double titelOben = 0;
    for (const PdfWort& w : woerter)
      if (w.text == QLatin1String(f.titel) && w.links < 30 && w.oben > 80)
        titelOben = w.oben;
    ASSERT_GT(titelOben, 0);
    std::vector<PdfWort> kopf;
    for (const PdfWort& w : woerter)
      if (w.links > 115 && w.oben > 45 && w.oben < titelOben)
        kopf.push_back(w);
    std::sort(kopf.begin(), kopf.end(), [](const PdfWort& a, const PdfWort& b) {
      return std::abs(a.oben - b.oben) > 0.5 ? a.oben < b.oben : a.links < b.links;
    });

    const QStringList beschriftungen{QLatin1String(f.titel), QStringLiteral("Nr."), QStringLiteral("Datum"),
                                     QStringLiteral("Kunden-Nr."), QStringLiteral("Projekt")};
    std::vector<PdfWort> beschriftet, werte;
    for (const PdfWort& w : kopf)
      (beschriftungen.contains(w.text) ? beschriftet : werte).push_back(w);
    ASSERT_EQ(std::size_t(beschriftungen.size()), beschriftet.size());
    double beschriftungRechts = 0;
    for (const PdfWort& b : beschriftet)
      beschriftungRechts = std::max(beschriftungRechts, b.rechts);
    auto oben = [&beschriftet](const char* beschriftung) {
      for (const PdfWort& b : beschriftet)
        if (b.text == QLatin1String(beschriftung))
          return b.oben;
      return -1.0;
    };

    // Each value's words in reading order make up the value; its first word stands on its
    // caption's line.
    const std::tuple<QString, double> erwartet[] = {
        {f.rechNr, oben("Nr.")}, {datum, oben("Datum")}, {f.adrNr, oben("Kunden-Nr.")}, {f.projekt, oben("Projekt")}};
    std::size_t i = 0;
    for (const auto& [wert, zeile] : erwartet) {
      SCOPED_TRACE(wert.toStdString());
      QString rest = QString(wert).remove(QLatin1Char(' '));
      ASSERT_LT(i, werte.size());
      EXPECT_NEAR(zeile, werte[i].oben, 0.5) << werte[i].text.toStdString();
      while (!rest.isEmpty() && i < werte.size() && rest.startsWith(werte[i].text))
        rest.remove(0, werte[i++].text.size());
      EXPECT_TRUE(rest.isEmpty()) << "not printed: " << rest.toStdString();
    }
    EXPECT_EQ(werte.size(), i) << "more words in the head than its values";

    for (const PdfWort& w : werte) {
      SCOPED_TRACE(w.text.toStdString());
      EXPECT_GT(w.links, beschriftungRechts + 1);
      EXPECT_LE(w.rechts, 190 + eps);
      EXPECT_LT(w.unten, titelOben);
      for (const PdfWort& b : beschriftet)
        EXPECT_FALSE(w.links < b.rechts && b.links < w.rechts && w.oben < b.unten && b.oben < w.unten)
            << "overprints " << b.text.toStdString();
    }
  }
}

// An offer prints through its own template; without positions the table is its header alone.
TEST_F(RechnungDruck, DocumentWithoutPositionsPrintsTheTableHeaderOnce) {
  Beleg(2, 1, QStringLiteral("A-2021-0003"), QStringLiteral("0"), QStringLiteral("0"));
  Tam_RechnungVorlage form;
  const QString pdf = tmp.filePath(QStringLiteral("angebot.pdf"));

  ASSERT_TRUE(form.PDFErzeugen(2, pdf));
  const QString text = einfach(pdfText(pdf));
  EXPECT_EQ(1, text.count(QStringLiteral("Pos. Menge Einh. Text Betrag Gesamt"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Angebot A-2021-0003"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Dieses Angebot gilt bis zum 29.06.2021"))) << text.toStdString();
  EXPECT_EQ(1, pdfSeiten(pdf));
}

// The VAT line of the shipped templates stands only with an amount: a document whose VAT rate is
// 0 % or whose VAT amount is 0 (gross equal to net) prints no "zzgl. 19 % MwSt." line, never one
// without its amount.
TEST_F(RechnungDruck, VatLinePrintsOnlyWithItsAmount) {
  struct Fall {
    int id, art;
    const char* netto;
    const char* brutto;
    bool nullProzent;
    QString mwstZeile;  // empty: no VAT line
  };
  const Fall faelle[] = {
      {11, 2, "100", "119", false, "zzgl. 19 % MwSt. 19,00 €"},
      {12, 2, "100", "100", false, ""},
      {13, 2, "0", "0", false, ""},
      {14, 2, "100", "100", true, ""},
      {15, 1, "100", "119", false, "zzgl. 19 % MwSt. 19,00 €"},
      {16, 1, "0", "0", false, ""},
  };
  Tam_RechnungVorlage form;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.id);
    Beleg(f.id, f.art, QStringLiteral("B-%1").arg(f.id), QString::fromLatin1(f.netto), QString::fromLatin1(f.brutto));
    if (f.nullProzent)
      fx.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET MWST = 0 WHERE ID = %1").arg(f.id));
    const QString pdf = tmp.filePath(QStringLiteral("mwst%1.pdf").arg(f.id));
    ASSERT_TRUE(form.PDFErzeugen(f.id, pdf)) << ui.lastText().toStdString();
    const QStringList zeilen = zeilenVon(pdfText(pdf));
    const QStringList mwst = zeilen.filter(QStringLiteral("MwSt."));
    const QStringList erwartet = f.mwstZeile.isEmpty() ? QStringList() : QStringList{f.mwstZeile};
    EXPECT_EQ(erwartet, mwst) << zeilen.join('\n').toStdString();
    EXPECT_EQ(1, zeilen.filter(QStringLiteral("Gesamtbetrag")).size()) << zeilen.join('\n').toStdString();
  }
}

// A template of our own in the folder: the position loop, the names that print at once, and
// names no handler knows.
TEST_F(RechnungDruck, PositionLoopAndDocumentVariables) {
  const QString vorlage = QStringLiteral(
      "Vor\\par\r\n"
      "&RECHNUNG.KOPFTEXT&Nach\\par\r\n"
      ".BEGIN=REX_LISTE\r\n"
      "Schleife &LFDNR& [&REX.KURZ&] &WENN_LETZTER_DATENSATZ&\\par\r\n"
      ".END\r\n"
      "&BRIEFADR.XYZ& &BRIEFADR.PLZ_ORT& &RECHNUNG.ART_BEZ& &RECHNUNG.MWSTPROZENT& &REX.GIBTESNICHT&\\par\r\n");
  fx.Exec(QStringLiteral("INSERT INTO RE_DRUCKV (ID, ART, PFAD, DATEINAME, INHALT) VALUES "
                         "(901, 'V', 'RECHNUNGEN', '_LISTE.VOR', '_Liste.txt')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_DRUCKV (ID, ART, PFAD, DATEINAME, INHALT) VALUES "
                         "(902, 'T', 'RECHNUNGEN', '_LISTE.TXT', '%1')")
              .arg(vorlage));
  fx.Exec(QStringLiteral("UPDATE OR INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (900, 'DRUCKV_RECHNUNG', '_Liste.vor') "
                         "MATCHING (NAME)"));
  dmFast().qlxRefresh();
  Beleg(3, 2, QStringLiteral("R-3"), QStringLiteral("150"), QStringLiteral("178.5"));
  Positionen(3, 3);
  Beleg(4, 2, QStringLiteral("R-4"), QStringLiteral("0"), QStringLiteral("0"));

  struct Fall {
    int id;
    QStringList zeilen;
  };
  const Fall faelle[] = {
      {3,
       {"Schleife 1 [Position 01] Nein", "Schleife 2 [Position 02] Nein", "Schleife 3 [Position 03] Ja",
        "BRIEFADR.XYZ 01067 Dresden Rechnung 19 REX.GIBTESNICHT"}},
      // Without positions the section prints once, with empty values.
      {4, {"Schleife 1 [] Ja", "BRIEFADR.XYZ 01067 Dresden Rechnung 19 REX.GIBTESNICHT"}},
  };
  Tam_RechnungVorlage form;
  for (const Fall& f : faelle) {
    const QString pdf = tmp.filePath(QStringLiteral("liste%1.pdf").arg(f.id));
    ASSERT_TRUE(form.PDFErzeugen(f.id, pdf)) << ui.lastText().toStdString();
    const QStringList zeilen = zeilenVon(pdfText(pdf));
    // The head text prints at once where its variable stands; the variable itself leaves nothing,
    // so the rest of its line follows the head text.
    const QStringList kopf = {"Vor", "Sehr geehrter Herr Krause,", "wir berechnen Ihnen:", "Nach"};
    EXPECT_EQ(kopf, zeilen.mid(0, 4)) << zeilen.join('\n').toStdString();
    EXPECT_EQ(f.zeilen, zeilen.mid(4)) << f.id;
  }
}

// ---------------------------------------------------------------------------------------------
// The PDF archive

TEST_F(RechnungDruck, ArchivingAgainAsksAndNeverOverwrites) {
  struct Fall {
    base::MsgResult antwort;
    int dateien;
  };
  const Fall faelle[] = {{base::MsgResult::Yes, 2}, {base::MsgResult::No, 1}};
  int id = 10;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.dateien);
    const QString nummer = QStringLiteral("R-2021/%1 B").arg(id);
    Beleg(id, 2, nummer, QStringLiteral("100"), QStringLiteral("119"));
    Positionen(id, 2, id * 100);
    Tam_RechnungVorlage form;
    ui.boxes.clear();

    form.PDFArchiv(id);
    // The number made a file name: the slash and the blank become underscores.
    const QString ordner = Datenbank().GetPfad_PDFArchiv(2, 0);
    const QString erste = ordner + QStringLiteral("R-2021_%1_B.pdf").arg(id);
    ASSERT_TRUE(QFileInfo(erste).size() > 0) << ui.lastText().toStdString();
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(base::MsgKind::Information, ui.boxes[0].kind);
    const QByteArray vorher = [&] {
      QFile d(erste);
      return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
    }();

    ui.boxAnswers.push_back(f.antwort);
    form.PDFArchiv(id);
    ASSERT_GE(ui.boxes.size(), 2u);
    EXPECT_EQ(base::MsgKind::Question, ui.boxes[1].kind);
    EXPECT_EQ(QStringLiteral("die Rechnung wurde bereits archiviert.\r\r") + erste +
                  QStringLiteral("\r\rWollen Sie die Rechnung nochmals archivieren?"),
              ui.boxes[1].text);
    EXPECT_EQ(base::MsgResult::No, ui.boxes[1].defaultButton);
    const QStringList dateien = QDir(ordner).entryList({QStringLiteral("R-2021_%1_B*.pdf").arg(id)}, QDir::Files);
    EXPECT_EQ(f.dateien, dateien.size()) << dateien.join(' ').toStdString();
    QFile d(erste);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    EXPECT_EQ(vorher, d.readAll()) << "the first file stays as it was";
    ++id;
  }
}

// The archive is a print run alone: no window is made. Archive and PDF runs show no progress,
// whatever progress the program has installed, as when a hidden window ran them; a progress set on
// the run records it (the shipped template has no loop: the run starts and stops).
TEST_F(RechnungDruck, ArchiveRunsWithoutAWindow) {
  Beleg(20, 2, QStringLiteral("R-2021-0020"), QStringLiteral("100"), QStringLiteral("119"));
  Positionen(20, 2, 2000);
  test::RecordingProgress programm;
  test::ScopedProgress installiert(programm);
  test::RecordingProgress lauf;
  const auto fensterVorher = QApplication::allWidgets().size();
  {
    Tam_RechnungVorlage form;
    form.SetFortschritt(&lauf);
    form.PDFArchiv(20);
    EXPECT_EQ(fensterVorher, QApplication::allWidgets().size());
  }
  const QString datei = Datenbank().GetPfad_PDFArchiv(2, 0) + QStringLiteral("R-2021-0020.pdf");
  ASSERT_GT(QFileInfo(datei).size(), 0) << ui.lastText().toStdString();
  EXPECT_TRUE(pdfText(datei).contains(QStringLiteral("Position 02")));
  EXPECT_EQ(QStringLiteral("Start 0|Stop"), lauf.Joined());
  EXPECT_EQ(0, lauf.depth);

  {
    Tam_RechnungVorlage form;
    EXPECT_TRUE(form.PDFErzeugen(20, tmp.filePath(QStringLiteral("ohne.pdf"))));
  }
  EXPECT_EQ(QString(), programm.Joined());
}

TEST_F(RechnungDruck, DocumentWithoutNumberIsNotArchived) {
  Beleg(5, 1, QString(), QStringLiteral("0"), QStringLiteral("0"));
  Tam_RechnungVorlage form;
  form.PDFArchiv(5);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("das Angebot hat keine Nummer, und darf deshalb nicht archiviert werden."), ui.lastText());
  EXPECT_TRUE(QDir(Datenbank().GetPfad_PDFArchiv(1, 0)).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// E-mail

TEST_F(RechnungDruck, EmailHandsSubjectBodyAndPdfToTheMailProgram) {
  MailRecorder mail;
  Beleg(6, 2, QStringLiteral("R-2021-0006"), QStringLiteral("100"), QStringLiteral("119"));
  Positionen(6, 3, 600);
  Tam_RechnungVorlage form;

  // Archived first: the e-mail copy goes into the same folder and must not replace it.
  form.PDFArchiv(6);
  ASSERT_TRUE(form.Email(6)) << ui.lastText().toStdString();
  ASSERT_EQ(1u, mail.nachrichten.size());
  const documents::MailNachricht& n = mail.nachrichten.front();
  EXPECT_EQ(QStringLiteral("tom@krause.example"), n.adresse);
  EXPECT_EQ(QStringLiteral("Sommer Rechnung R-2021-0006 Fassade Am Anger"), n.betreff);
  EXPECT_EQ(QStringLiteral("Sehr geehrter Herr Krause,\r\n\r\nim Anhang erhalten Sie die Rechnung R-2021-0006 "
                           "Fassade Am Anger\r\n\r\nMit freundlichen Grüßen\r\n\r\nJana Sommer\r\n"),
            n.text);
  ASSERT_EQ(1, n.anhaenge.size());
  EXPECT_GT(mail.anhangGroessen.front(), 0);
  const QString gesendet = Datenbank().GetPfad_GesendetePDFDateien();
  EXPECT_TRUE(n.anhaenge.front().startsWith(gesendet)) << n.anhaenge.front().toStdString();
  EXPECT_EQ(2, QDir(gesendet).entryList({QStringLiteral("R-2021-0006*.pdf")}, QDir::Files).size());
  EXPECT_TRUE(pdfText(n.anhaenge.front()).contains(QStringLiteral("Position 03")));
}

// Without a mail program the PDF stays in the folder of sent PDF files, and the box says where.
TEST_F(RechnungDruck, EmailWithoutMailProgramKeepsThePdfAndSaysWhereItLies) {
  MailRecorder mail;
  mail.grund = QStringLiteral("Auf diesem Rechner ist kein E-Mail-Programm eingerichtet.");
  Beleg(8, 2, QStringLiteral("R-2021-0009"), QStringLiteral("100"), QStringLiteral("119"));
  Positionen(8, 1, 800);
  Tam_RechnungVorlage form;
  EXPECT_FALSE(form.Email(8));
  const QString pdf = Datenbank().GetPfad_GesendetePDFDateien() + QStringLiteral("R-2021-0009.pdf");
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(mail.grund + QStringLiteral("\r\rDie PDF-Datei liegt hier:\r") + pdf +
                QStringLiteral("\rSie können sie von Hand mit Ihrem E-Mail-Programm versenden."),
            ui.boxes[0].text);
}

TEST_F(RechnungDruck, EmailToACustomerWithoutAddressWritesNothing) {
  MailRecorder mail;
  fx.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET EMAIL='  ' WHERE ID=10"));
  Beleg(7, 2, QStringLiteral("R-2021-0008"), QStringLiteral("100"), QStringLiteral("119"));
  Tam_RechnungVorlage form;
  EXPECT_FALSE(form.Email(7));
  EXPECT_EQ(QStringLiteral("Der Kunde Krause hat keine Email-Adresse"), ui.lastText());
  EXPECT_TRUE(mail.nachrichten.empty());
  EXPECT_TRUE(QDir(Datenbank().GetPfad_GesendetePDFDateien()).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Entry points without a document, the output installed for the screens

TEST_F(RechnungDruck, EntryPointsDoNothingForIdZero) {
  MailRecorder mail;
  RechnungVorlageAusgabeInstallieren();
  const QString pdf = tmp.filePath(QStringLiteral("null.pdf"));
  BelegAusgabe().VorschauRechnung(0);
  BelegAusgabe().PDFArchiv(0);
  BelegAusgabe().Email(0);
  EXPECT_FALSE(BelegAusgabe().PDFErzeugen(0, pdf));
  SetBelegAusgabe(nullptr);
  FreigebenRechnungVorlage();
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(mail.nachrichten.empty());
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

TEST_F(RechnungDruck, InstalledOutputWritesTheDocument) {
  Beleg(8, 2, QStringLiteral("R-2021-0009"), QStringLiteral("100"), QStringLiteral("119"));
  RechnungVorlageAusgabeInstallieren();
  const QString pdf = tmp.filePath(QStringLiteral("ausgabe.pdf"));
  EXPECT_TRUE(BelegAusgabe().PDFErzeugen(8, pdf));
  SetBelegAusgabe(nullptr);
  FreigebenRechnungVorlage();
  EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("R-2021-0009")));
}

// ---------------------------------------------------------------------------------------------
// The program's template folder

TEST(ProgrammDruckvorlagen, InstalledFolderServesWhenNoneLiesBesideTheProgram) {
  struct Fall {
    bool daneben;
    bool installiert;
    const char* erwartet;
  };
  const Fall faelle[] = {
      {true, true, "bin/Druckvorlagen/"},
      {false, true, "share/quendrel/Druckvorlagen/"},
      {false, false, "bin/Druckvorlagen/"},
  };
  for (const Fall& f : faelle) {
    QTemporaryDir prefix;
    QDir(prefix.path()).mkpath(QStringLiteral("bin"));
    if (f.daneben)
      QDir(prefix.path()).mkpath(QStringLiteral("bin/Druckvorlagen"));
    if (f.installiert)
      QDir(prefix.path()).mkpath(QStringLiteral("share/quendrel/Druckvorlagen"));
    EXPECT_EQ(prefix.path() + QLatin1Char('/') + QLatin1String(f.erwartet),
              TdmOT::ProgrammDruckvorlagenDirZu(prefix.path() + QStringLiteral("/bin/")))
        << f.daneben << f.installiert;
  }
}

} // namespace
