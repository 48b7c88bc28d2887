/*
 * Prints template cases through the template engine into a page writer and checks the result in
 * two ways: as recorded operations against a stored text per case folder, and as text read back
 * from a rendered PDF. Both tests share one helper that connects the host data to the engine,
 * prepares the project and prints it inside the writer's print handler.
 */
#include "documents/pages/PageRenderer.h"
#include "documents/pages/PageWriter.h"
#include "documents/templates/ql7_TXTVorlage.h"
#include "tests/documents/FakeTextMetrics.h"
#include "tests/documents/TemplateTestHost.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace quendrel::test {
namespace {

using namespace documents;

// Each folder below tests/documents/templates holds a case: "vorlage.txt" (code page 1252, as
// saved by the template editor), "daten.txt" (the host's variables and records, see
// TemplateTestHost.h) and "erwartet.txt", the recorded operations. With QUENDREL_UPDATE_GOLDEN set
// the expected file is written instead of compared.
QString Golden() { return QStringLiteral(QUENDREL_TEMPLATE_GOLDEN); }

// A file that cannot be opened gives an empty string, not an error: a case without an expected
// file then fails in the comparison as soon as something was printed.
QString Lesen(const QString& pfad) {
  QFile f(pfad);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

PageStream DruckeFall(const QString& ordner, PageWriter& rp) {
  TqlxTXTVorlage engine;
  engine.BaseReport = &rp;
  TemplateHost host;
  host.Lesen(Lesen(ordner + "/daten.txt"));
  host.Anschliessen(engine);
  EXPECT_TRUE(engine.BeforeDruckeProjekt(ordner, "projekt.vor"));
  // The handler keeps a reference to the local engine, so rp must not be executed again with it
  // once this function has returned.
  rp.setPrintHandler([&] { EXPECT_TRUE(engine.DruckeProjekt(ordner, "projekt.vor")); });
  EXPECT_TRUE(rp.execute());
  return rp.recordedPages();
}

class TemplateGolden : public ::testing::TestWithParam<QString> {};

TEST_P(TemplateGolden, RecordedOperationsMatch) {
  RecordingUi ui;
  const QString ordner = Golden() + "/" + GetParam();
  PageWriter rp{std::make_shared<FakeTextMetrics>()};
  const QString actual = OpsText(DruckeFall(ordner, rp));
  const QString pfad = ordner + "/erwartet.txt";
  // Update mode returns before the comparison and before the check for message boxes, so such a
  // run proves nothing about the output.
  if (qEnvironmentVariableIsSet("QUENDREL_UPDATE_GOLDEN")) {
    QFile out(pfad);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(actual.toUtf8());
    return;
  }
  EXPECT_EQ(Lesen(pfad), actual) << pfad.toStdString();
  EXPECT_TRUE(ui.boxes.empty());
}

// The folder name becomes the test name, for which GoogleTest accepts ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Faelle, TemplateGolden,
                         ::testing::ValuesIn([] {
                           std::vector<QString> faelle;
                           for (const QString& f : QDir(Golden()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                             faelle.push_back(f);
                           return faelle;
                         }()),
                         [](const auto& info) { return info.param.toStdString(); });

// The invoice-like case with real fonts, rendered to PDF: the texts arrive in the PDF.
TEST(TemplatePdf, InvoiceRendersToPdf) {
  RecordingUi ui;
  QTemporaryDir dir;
  PageWriter rp;
  const PageStream seiten = DruckeFall(Golden() + "/rechnung", rp);
  ASSERT_EQ(seiten.pageCount(), 2);
  const QString pdf = dir.filePath("rechnung.pdf");
  ASSERT_TRUE(RenderPdfFile(seiten, pdf, "Rechnung"));
  QProcess p;
  // Needs pdftotext on the search path; the last argument "-" sends the text to standard output.
  // waitForFinished also returns false when the program could not be started.
  p.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* erwartet : {"Müller & Söhne GmbH", "Rechnung Nr. 2024-17", "Schraube M6", "Gesamtbetrag",
                               "1.234,56", "Seite 2", "Zahlbar ohne Abzug"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
}

} // namespace
} // namespace quendrel::test
