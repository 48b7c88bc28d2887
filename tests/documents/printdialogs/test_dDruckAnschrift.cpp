#include "documents/printdialogs/dDruckAnschrift.h"

#include "documents/output/Printer.h"
#include "documents/preview/kqv_RPVorschau.h"

#include "controls/forms/ql7_Parameter.h"
#include "tests/controls/dialogs/DialogTestSupport.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quendrel::test {
namespace {

using namespace documents;

const auto* const g_folders = ::testing::AddGlobalTestEnvironment(new TempUserFolders);

// Keeps each job's recorded pages and the writer's geometry.
class TAnschriftProbe : public Td_DruckAnschrift {
  Q_OBJECT
public:
  using Td_DruckAnschrift::Td_DruckAnschrift;
  PageStream seiten;
  double zeilenhoehe = 0;
  double links = 0;

protected:
  void NachRPDruck(PageWriter& rp) override {
    seiten = PageStream::load(rp.outputFile());
    zeilenhoehe = rp.lineHeight();
    links = rp.sectionLeft();
  }
};

QString Ausgabe(const QString& programm, const QStringList& args) {
  QProcess p;
  p.start(programm, args);
  EXPECT_TRUE(p.waitForFinished(60000)) << programm.toStdString() << " did not end";
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The address in Arial 12 at the left of the printable area: AN1, AN2, AN3 and STR each take a
// line also when empty, then PLZ and ORT in bold on the fifth line.
TEST(DruckAnschrift, EveryLineTakesItsPlaceAlsoWhenEmpty) {
  struct Zeile {
    QString text;
    int zeile;
    bool fett;
  };
  struct Case {
    TDruckAnschrift_Record anschrift;
    std::vector<Zeile> erwartet;
  };
  const Case cases[] = {
      {{"Firma", "Müller GmbH", "z. Hd. Frau Schulz", "Hauptstraße 5", "12345", "Musterstadt"},
       {{"Firma", 0, false}, {"Müller GmbH", 1, false}, {"z. Hd. Frau Schulz", 2, false},
        {"Hauptstraße 5", 3, false}, {"12345 Musterstadt", 4, true}}},
      {{"Erika Mustermann", "", "", "Heidestraße 17", "51147", "Köln"},
       {{"Erika Mustermann", 0, false}, {"Heidestraße 17", 3, false}, {"51147 Köln", 4, true}}},
      {{"", "Abteilung Einkauf", "", "", "10115", "Berlin"},
       {{"Abteilung Einkauf", 1, false}, {"10115 Berlin", 4, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anschrift.AN1.toStdString() + "/" + c.anschrift.AN2.toStdString());
    TAnschriftProbe dlg;
    controls::ProcessPendingEvents(); // the after-create event loads the settings
    Drehbuch drehbuch(&dlg, {[](QDialog* d) { static_cast<TAnschriftProbe*>(d)->Drucken(TDruckTextModus::isTest); }});
    EXPECT_TRUE(dlg.Anschrift(c.anschrift));
    ASSERT_EQ(dlg.seiten.pageCount(), 1);
    std::vector<PageOp> texte;
    for (const PageOp& op : dlg.seiten.page(0).ops)
      if (op.kind == OpKind::Text && !op.text.isEmpty())
        texte.push_back(op);
    ASSERT_EQ(texte.size(), c.erwartet.size());
    // The bold line is always the fifth: it gives the first line's baseline.
    const double erste = texte.back().p1.y() - 4 * dlg.zeilenhoehe;
    EXPECT_GT(erste, dlg.RP.topWaste());
    for (std::size_t i = 0; i < texte.size(); ++i) {
      const PageOp& op = texte[i];
      const Zeile& z = c.erwartet[i];
      SCOPED_TRACE(z.text.toStdString());
      EXPECT_EQ(op.text, z.text);
      EXPECT_NEAR(op.p1.y(), erste + z.zeile * dlg.zeilenhoehe, 1e-6);
      EXPECT_NEAR(op.p1.x(), dlg.links, 1e-6);
      EXPECT_EQ(op.font.bold, z.fett);
      EXPECT_EQ(op.font.family, "Arial");
      EXPECT_DOUBLE_EQ(op.font.sizePt, 12.0);
      EXPECT_EQ(op.font.color, 0u);
    }
  }
}

// The address as a real PDF: the lines in order, the town line in a bold font.
TEST(DruckAnschrift, PrintsIntoARealPdf) {
  QTemporaryDir dir;
  Td_DruckAnschrift dlg;
  controls::ProcessPendingEvents();
  dlg.PdfDatei = dir.filePath(QStringLiteral("anschrift.pdf"));
  Drehbuch drehbuch(&dlg, {[](QDialog* d) { static_cast<Td_DruckAnschrift*>(d)->Drucken(TDruckTextModus::isPDF); }});
  ASSERT_TRUE(dlg.Anschrift({"Erika Mustermann", "", "", "Heidestraße 17", "51147", "Köln"}));
  ASSERT_TRUE(QFile::exists(dlg.PdfDatei));
  const QString text =
      Ausgabe(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), dlg.PdfDatei, QStringLiteral("-")});
  const auto name = text.indexOf("Erika Mustermann");
  const auto strasse = text.indexOf("Heidestraße 17");
  const auto ort = text.indexOf("51147 Köln");
  EXPECT_GE(name, 0) << text.toStdString();
  EXPECT_GT(strasse, name);
  EXPECT_GT(ort, strasse);
  EXPECT_TRUE(Ausgabe(QStringLiteral("pdffonts"), {dlg.PdfDatei}).contains("Bold"));
}

// Anschrift keeps a copy of the address and tells whether the dialog closed with OK (after
// printing); the program keeps one dialog, made anew after it was destroyed.
TEST(DruckAnschrift, OneDialogAnsweringWhetherItPrinted) {
  struct RestorePrinter {
    ~RestorePrinter() { SetPaperSource({}); }
  } restore;
  std::vector<QString> titel;
  DruckAusgabe vorher = SetDruckAusgabe([&titel](const PageStream&, int, int, const QString& t) {
    titel.push_back(t);
    return true;
  });
  Td_DruckAnschrift* dlg = d_DruckAnschrift();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(d_DruckAnschrift(), dlg);
  controls::ProcessPendingEvents();

  const TDruckAnschrift_Record anschrift{"Hans Meier", "", "", "Ringweg 2", "80331", "München"};
  {
    Drehbuch drehbuch(dlg, {[](QDialog* d) { static_cast<Td_DruckAnschrift*>(d)->ax_Druck->trigger(); }});
    EXPECT_TRUE(dlg->Anschrift(anschrift));
  }
  EXPECT_EQ(dlg->fAnschrift().ORT, "München");
  EXPECT_EQ(dlg->fAnschrift().STR, "Ringweg 2");
  EXPECT_EQ(titel.size(), 1u);
  {
    Drehbuch drehbuch(dlg, {[](QDialog* d) { d->reject(); }});
    EXPECT_FALSE(dlg->Anschrift(anschrift));
  }
  EXPECT_EQ(titel.size(), 1u);
  SetDruckAusgabe(vorher);

  QPointer<Td_DruckAnschrift> alt(dlg);
  delete dlg;
  Td_DruckAnschrift* neu = d_DruckAnschrift();
  EXPECT_TRUE(alt.isNull());
  ASSERT_NE(neu, nullptr);
  delete neu;
}

} // namespace
} // namespace quendrel::test

#include "test_dDruckAnschrift.moc"
