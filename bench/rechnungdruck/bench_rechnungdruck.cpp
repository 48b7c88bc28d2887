// One invoice with 30 positions printed through the shipped standard template, on an embedded
// database with the application's schema and the templates imported from the program's template
// folder. Two figures, each the median of 20 runs after one warm-up run:
// - "print to PDF": from the print call (Tam_RechnungVorlage::PDFErzeugen: head loaded, templates
//   written from RE_DRUCKV, engine, variables, position table, page stream file) to the PDF file
//   on disk, through the print run alone, without any window;
// - "layout only": the same run with the pages recorded in memory, without the page stream file
//   and without rendering the PDF.
// Goal: under 50 ms per invoice to the PDF.
//
// For the README's pictures (scripts/screenshots.sh): "--pdf FILE" keeps the invoice's PDF as
// FILE, "--vorschau" then shows the invoice in the preview window until it is closed.

#include "bench/BenchDatenbank.h"
#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/rechnungdruck/RechnungAusgabe.h"
#include "base/db/FbConnection.h"
#include "base/db/FbTransaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quendrel;

namespace {

constexpr int Positionen = 30;
constexpr int Runs = 20;
constexpr double GoalMs = 50;

using bench::exec;

// The own firm, a customer, an article and invoice 1 with its positions, each with a two-line
// long text.
void fill() {
  exec(QStringLiteral(
      "INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, AN2, STR, PLZ, ORT, TEL, EMAIL, IBAN, BIC, BANK, FF_04) "
      "VALUES (1, 'F-0001', 'Malerbetrieb Sommer', 0, 'Malerbetrieb Sommer GmbH', 'Inh. Jana Sommer', "
      "'Lindenweg 12', '04109', 'Leipzig', '0341 555 0120', 'info@maler-sommer.example', 'DE89370400440532013000', "
      "'COBADEFFXXX', 'Commerzbank', '231/456/78901')"));
  exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, AN2, STR, PLZ, ORT) VALUES (10, 'K-0010', "
                      "'Krause', 3, 'Bauherrengemeinschaft Krause', 'z. Hd. Herrn Tom Krause', 'Am Anger 5', '01067', "
                      "'Dresden')"));
  exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (1, 'A-1', 'Anstrich', 0)"));
  exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST, NETTO, BRUTTO, KOPFTEXT, "
                      "FUSSTEXT) VALUES (1, 2, 'R-2021-0007', 10, 'Fassade Am Anger', '15.06.2021', 0.19, 1500, 1785, "
                      "'Sehr geehrter Herr Krause,' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                      "'für die ausgeführten Arbeiten berechnen wir Ihnen:', "
                      "'Vielen Dank für Ihren Auftrag.')"));
  // Units and short texts of every length the table meets: "pauschal", a unit of the column's
  // full 30 characters and a short text of the full 60.
  exec(QStringLiteral(
           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE K VARCHAR(80); DECLARE E VARCHAR(30); "
           "BEGIN WHILE (I <= %1) DO BEGIN "
           "K = LEFT(DECODE(MOD(I, 5), 0, 'Wandfläche streichen', 1, 'Gerüst stellen', 2, 'Holzfenster außen "
           "schleifen, grundieren und zweifach lackieren', 3, 'Untergrund spachteln', 'Sockel beschichten'), 60); "
           "E = DECODE(MOD(I, 5), 0, 'm²', 1, 'pauschal', 2, 'Stk', 3, 'Quadratmeter Wandfläche gesamt', 'lfm'); "
           "INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, NETTO, TEXT) "
           "VALUES (:I, 1, 1, :I, 1, :K, 25, 2, :E, 50, :K || ASCII_CHAR(13) || ASCII_CHAR(10) || "
           "'Bauabschnitt ' || :I || ', Material und Arbeitszeit' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
           "'nach Aufmaß vom 10.06.2021'); I = I + 1; END END")
           .arg(Positionen));
}

// The print run with the pages kept in memory: no page stream file, no output after recording.
class LayoutOnly : public app::Tam_RechnungVorlage {
protected:
  void BeimDruckBeginn(documents::PageWriter& aReport) override {
    app::Tam_RechnungVorlage::BeimDruckBeginn(aReport);
    aReport.setOutputFile(QString());
    m_modus = static_cast<app::TDruckModus>(-1);  // no mode: the recorded pages are not shown or rendered
  }

public:
  int Seiten() const { return RP.recordedPages().pageCount(); }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

double measure(const std::function<void()>& run) {
  std::vector<double> ms;
  for (int i = 0; i <= Runs; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    if (i > 0)  // the first run warms the caches
      ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  return median(ms);
}

} // namespace

int main(int argc, char** argv) {
  // Offscreen unless told otherwise (the screenshots show the preview on a virtual display).
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  int rc = 0;
  {
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const qsizetype pdfArg = args.indexOf(QStringLiteral("--pdf"));
    const QString behalten = pdfArg > 0 && pdfArg + 1 < args.size() ? args.at(pdfArg + 1) : QString();
    bench::DatenbankAnlegen(dir.path());
    fill();
    app_data::dmOT().SetProgrammDruckvorlagenDir(QStringLiteral(QUENDREL_DRUCKVORLAGEN));
    const int vorlagen = app_data::dmDruckV().ImportDruckvorlagen(false);

    const QString pdf = dir.filePath(QStringLiteral("rechnung.pdf"));
    {
      app::Tam_RechnungVorlage form;
      bool ok = true;
      const double pdfMs = measure([&] {
        QFile::remove(pdf);
        ok = form.PDFErzeugen(1, pdf) && ok;
      });
      LayoutOnly layout;
      const double layoutMs = measure([&] { layout.PDFErzeugen(1, QString()); });
      std::printf("%d templates imported; invoice with %d positions, %d pages, PDF %lld bytes\n", vorlagen,
                  Positionen, layout.Seiten(), static_cast<long long>(QFileInfo(pdf).size()));
      std::printf("print to PDF on disk:          median %7.1f ms (%d runs)%s\n", pdfMs, Runs,
                  ok ? (pdfMs < GoalMs ? "  goal met" : "  goal missed") : "  PDF NOT WRITTEN");
      std::printf("layout only (pages in memory): median %7.1f ms (%d runs)\n", layoutMs, Runs);
      rc = ok ? 0 : 1;
      if (!behalten.isEmpty()) {
        QFile::remove(behalten);
        QFile::copy(pdf, behalten);
      }
      if (args.contains(QStringLiteral("--vorschau"))) {
        app::TRechnungDruck druck;
        druck.VorschauRechnung(1);
      }
    }
    app_data::ModuleFreigeben();
  }
  base::FbShutdown();
  return rc;
}
