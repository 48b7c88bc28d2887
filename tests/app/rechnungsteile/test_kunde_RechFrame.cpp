// The customer-invoices frame: only the customer's invoices of the period, the footers, the
// period button, and the ZIP of their PDF files (entries without folders, safe and unique names,
// no temporary folder left behind).

#include "app/rechnungsteile/kunde_RechFrame.h"

#include "app/data/common/BelegAusgabe.h"
#include "app/data/database/dm_Datenbank.h"
#include "controls/datum/ql7_DatumButton.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/grid/cxGridView.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include "base/core/DateTime.h"
#include "base/core/Exceptions.h"
#include "base/db/FbDataSet.h"
#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using base::EncodeDate;

namespace {

// Writes a few bytes naming the document in place of its pages; remembers every call.
class PdfAusgabe : public IBelegAusgabe {
public:
  // Filled together with dateien, so the same index in both lists belongs to the same call.
  QList<int> ids;
  QStringList dateien;

  // The frame may only ask for PDF files. A preview, a print, an archive copy or an e-mail fails
  // the test at once.
  void VorschauRechnung(int) override { ADD_FAILURE(); }
  void Rechnung(int) override { ADD_FAILURE(); }
  void PDFArchiv(int) override { ADD_FAILURE(); }
  void Email(int) override { ADD_FAILURE(); }
  // A real file is written because the archive is packed from disk. The ID in its content lets a
  // test tell which invoice an entry came from, whatever the entry is called. A missing target
  // folder makes the open fail and the result false, so the caller has to create the folder first.
  bool PDFErzeugen(int aRech_ID, const QString& aPDFDateiname) override {
    ids << aRech_ID;
    dateien << aPDFDateiname;
    QFile f(aPDFDateiname);
    if (!f.open(QIODevice::WriteOnly))
      return false;
    f.write("%PDF-1.4 Beleg " + QByteArray::number(aRech_ID));
    return true;
  }
};

// Entry name -> content, read back with libzip.
std::map<std::string, std::string> ZipLesen(const QString& path) {
  std::map<std::string, std::string> entries;
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  // The failure is recorded and an empty map returned, so the caller's comparison fails as well
  // and does not work on a null handle.
  if (!za) {
    ADD_FAILURE() << "cannot open " << path.toStdString();
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    std::string content;
    if (zip_file_t* f = zip_fopen_index(za, i, 0)) {
      char buf[256];
      // zip_fread gives 0 at the end of the entry and a negative value on an error; both end the
      // loop.
      for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
        content.append(buf, static_cast<size_t>(n));
      zip_fclose(f);
    }
    // Two entries of the same name would collapse into one here, so a check on the map's size also
    // shows that the names differ.
    entries[zip_get_name(za, i, 0)] = content;
  }
  // The archive was only read, so it is closed with zip_discard, which writes nothing back.
  zip_discard(za);
  return entries;
}

// Holds path separators, wildcards, quotes, a colon and trailing dots, none of which may reach the
// name of the archive or of the temporary folder. The umlaut may stay.
const QString cKurz = QStringLiteral("Müller/Söhne: \"Bau\" *?<>|\\..");

class KundeRechFrame : public ::testing::Test {
protected:
  KundeRechFrame() : db(EncodeDate(2024, 3, 15) + 0.5) {
    SetBelegAusgabe(&ausgabe);
    // The archives land in a temporary folder that is deleted with the fixture, not in the user's
    // own documents.
    Datenbank().SetEigeneDateienDir(dokumente.path());
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ART, ADRNR, KURZ) VALUES (1, 3, 'K-1', '%1')")
                .arg(QString(cKurz).replace(QLatin1Char('\''), QStringLiteral("''"))));
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ART, ADRNR, KURZ) VALUES (2, 3, 'K-2', 'Anders')"));
  }
  // The registered output is a member of this fixture. The destructor body runs before the members
  // are destroyed, so no pointer to a dead object stays registered.
  ~KundeRechFrame() override { SetBelegAusgabe(nullptr); }

  void Rechnung(int id, int art, int adr, const QString& nr, const QString& datum, const QString& netto = "0",
                const QString& brutto = "0", const QString& bezahlt = "NULL") {
    // A null number becomes SQL NULL, any other is put in quotes. The amounts and BEZAHLT go in
    // unquoted, which is why the default text NULL works as a value. ART 2 stands for an invoice,
    // ART 1 for an offer.
    db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST, NETTO, BRUTTO, "
                           "BEZAHLT) VALUES (%1, %2, %3, %4, 'Beleg', '%5', 0.19, %6, %7, %8)")
                .arg(id)
                .arg(art)
                .arg(nr.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + nr + QLatin1Char('\''))
                .arg(adr)
                .arg(datum, netto, brutto, bezahlt));
  }
  std::unique_ptr<Tam_KundeRechFrame> Frame(int kunde) {
    auto f = std::make_unique<Tam_KundeRechFrame>();
    f->PAR->DateiName = dokumente.filePath(QStringLiteral("einstellungen.ini")); // no settings of other runs
    f->resize(800, 400);
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    // The tests read the list straight after this call, so it has to be loaded by the time
    // SetKunden_ID returns.
    f->SetKunden_ID(kunde);
    return f;
  }
  // Gives the IDs in the order of the rows, so a comparison checks the sorting together with the
  // selection.
  static QList<int> Ids(Tam_KundeRechFrame& f) {
    QList<int> ids;
    const int i = f.dt->FieldByName(QStringLiteral("ID"))->Index();
    for (int r = 0; r < f.dt->RecordCount(); ++r)
      ids << f.dt->ValueAt(r, i).toInt();
    return ids;
  }
  // The program's temporary folders made for the customer's PDF files.
  static QStringList TempOrdner() {
    // The folder name starts with the customer's short name, hence the M. The tests compare this
    // list before and after a run, so folders that were already there do no harm.
    return QDir(base::GetTempVerzeichnis()).entryList({QStringLiteral("M*")}, QDir::Dirs | QDir::NoDotAndDotDot);
  }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
  PdfAusgabe ausgabe;
  QTemporaryDir dokumente;
};

TEST_F(KundeRechFrame, ListsOnlyTheCustomersInvoicesOfThePeriodNewestFirstWithFooters) {
  Rechnung(1, 2, 1, QStringLiteral("R-1"), QStringLiteral("10.01.2024"), "100.00", "119.00", "119.00");
  Rechnung(2, 2, 1, QStringLiteral("R-2"), QStringLiteral("05.03.2024"), "0.10", "0.12");
  Rechnung(3, 1, 1, QStringLiteral("A-3"), QStringLiteral("06.03.2024"), "50.00", "59.50"); // an offer
  Rechnung(4, 2, 1, QStringLiteral("R-4"), QStringLiteral("31.12.2023"), "7.00", "8.33");   // last year
  Rechnung(5, 2, 2, QStringLiteral("R-5"), QStringLiteral("01.02.2024"), "9.00", "10.71");  // another customer
  auto f = Frame(1);

  EXPECT_EQ(controls::qlxdbm_Jahr, f->bb_Zeitraum->AnzeigeModus());
  // Rows 3, 4 and 5 each miss one condition: kind, year or customer. Invoice 2 of March stands
  // before invoice 1 of January.
  EXPECT_EQ((QList<int>{2, 1}), Ids(*f));
  // The column is hidden, but its values stay in the data set, where Ids reads them.
  EXPECT_FALSE(f->bp->qlxGetGridColumn(QStringLiteral("ID"))->Visible());
  controls::TcxGridDBTableView* gv = f->bp->GridView();
  QStringList footer;
  for (int i = 0; i < gv->FooterSummaryCount(); ++i)
    footer << gv->FooterSummary(i)->Column->FieldName() + QLatin1Char('=') + gv->SummaryText(gv->FooterSummary(i));
  // DATUM shows the number of rows, the others sums: 100.00 + 0.10 = 100,10 and 119.00 + 0.12 =
  // 119,12. Invoice 2 has no BEZAHLT, and the NULL leaves that sum at 119,00. The offer would have
  // raised NETTO to 150,10.
  EXPECT_EQ((QStringList{"DATUM=2", "NETTO=100,10", "BRUTTO=119,12", "BEZAHLT=119,00"}), footer);

  // The period button reloads: the year before holds the December invoice only.
  f->bb_Zeitraum->Prior();
  EXPECT_EQ((QList<int>{4}), Ids(*f));
  // Still four after the reload, so the footers are not added a second time.
  EXPECT_EQ(4, gv->FooterSummaryCount());

  // The period still stands on 2023 here. Next moves it back to 2024, the year of the second
  // customer's only invoice.
  f->SetKunden_ID(2);
  f->bb_Zeitraum->Next();
  EXPECT_EQ((QList<int>{5}), Ids(*f));

  // The ZIP action sits in the grid panel's popup menu.
  EXPECT_EQ(QStringLiteral("Alle Rechnungen als PDF-Dateien in ZIP-Datei speichern"), f->ax_RechnungenAlsZip->text());
  EXPECT_TRUE(f->bp->Popup()->actions().contains(f->ax_RechnungenAlsZip));
}

TEST_F(KundeRechFrame, AZipOfTwoInvoicesHoldsTwoEntriesWithoutPaths) {
  Rechnung(1, 2, 1, QStringLiteral("R-1"), QStringLiteral("10.01.2024"));
  Rechnung(2, 2, 1, QStringLiteral("R-2"), QStringLiteral("05.03.2024"));
  Rechnung(3, 1, 1, QStringLiteral("A-3"), QStringLiteral("06.03.2024")); // offers stay out
  // Taken before the frame exists, so a folder left by any later step shows up in the last
  // comparison.
  const QStringList vorher = TempOrdner();
  auto f = Frame(1);

  const QString archiv = f->RechnungenAlsZip();

  // An entry name is the date as year, month and day, then the invoice number, joined by
  // underscores. The expected map has no folder part in its keys, so a stored path would make it
  // differ.
  const std::map<std::string, std::string> erwartet = {
      {"2024_01_10_R-1.pdf", "%PDF-1.4 Beleg 1"},
      {"2024_03_05_R-2.pdf", "%PDF-1.4 Beleg 2"},
  };
  EXPECT_EQ(erwartet, ZipLesen(archiv));
  // The map sorts by name and cannot show the order of the work, so the recorded calls are checked
  // for it: newest invoice first, as in the list.
  EXPECT_EQ((QList<int>{2, 1}), ausgabe.ids); // in list order

  // The archive lies in the documents folder under the customer's short name made safe.
  const QFileInfo info(archiv);
  EXPECT_EQ(QDir(dokumente.path()).canonicalPath(), info.dir().canonicalPath());
  EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("Müller"))) << info.fileName().toStdString();
  EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".zip")));
  // completeBaseName drops only the last suffix, so a dot or space kept from the short name would
  // be found here.
  EXPECT_EQ(-1, info.completeBaseName().indexOf(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|. ]"))))
      << info.fileName().toStdString();
  // The user is told the full path of the archive, not just that it was made.
  EXPECT_TRUE(ui.lastText().contains(archiv)) << ui.lastText().toStdString();

  // The PDF files were written into a fresh folder below the program's temporary folder, whose
  // name is made safe the same way; it is gone afterwards.
  ASSERT_EQ(2, ausgabe.dateien.size());
  const QFileInfo ordner(QFileInfo(ausgabe.dateien[0]).path());
  // Both sides are resolved to canonical paths, so a temporary folder reached through a symbolic
  // link still compares equal.
  EXPECT_EQ(QDir(base::GetTempVerzeichnis()).canonicalPath(), QFileInfo(ordner.path()).canonicalFilePath());
  EXPECT_TRUE(ordner.fileName().startsWith(info.completeBaseName() + QLatin1Char('_'))) << ordner.fileName().toStdString();
  EXPECT_FALSE(ordner.exists());
  EXPECT_EQ(vorher, TempOrdner());
}

// The two invoices without a number would get the same name on the same day, and the third number
// would climb out of the folder if it were used as it stands.
TEST_F(KundeRechFrame, SameDayInvoicesWithoutNumberAndUnsafeNumbersAllReachTheZip) {
  Rechnung(1, 2, 1, QString(), QStringLiteral("15.03.2024"));
  Rechnung(2, 2, 1, QString(), QStringLiteral("15.03.2024"));
  Rechnung(3, 2, 1, QStringLiteral("../R/7"), QStringLiteral("15.03.2024"));
  auto f = Frame(1);

  const std::map<std::string, std::string> eintraege = ZipLesen(f->RechnungenAlsZip());

  // One entry for each invoice. With equal names, one PDF file would have overwritten the other
  // and the map would hold fewer.
  ASSERT_EQ(3u, eintraege.size());
  QStringList inhalte;
  for (const auto& [name, inhalt] : eintraege) {
    const QString n = QString::fromStdString(name);
    EXPECT_FALSE(n.contains(QLatin1Char('/')) || n.contains(QStringLiteral("..")) || n.contains(QLatin1Char('\\')))
        << name;
    EXPECT_TRUE(n.startsWith(QStringLiteral("2024_03_15_")) && n.endsWith(QStringLiteral(".pdf"))) << name;
    inhalte << QString::fromStdString(inhalt);
  }
  // The map is ordered by entry name, not by invoice, so the contents are sorted before they are
  // compared.
  inhalte.sort();
  EXPECT_EQ((QStringList{"%PDF-1.4 Beleg 1", "%PDF-1.4 Beleg 2", "%PDF-1.4 Beleg 3"}), inhalte);
}

TEST_F(KundeRechFrame, AnArchiveThatCannotBeWrittenLeavesNoTemporaryFolder) {
  Rechnung(1, 2, 1, QStringLiteral("R-1"), QStringLiteral("10.01.2024"));
  auto f = Frame(1);
  const QStringList vorher = TempOrdner();
  // A folder of the archive's name stands where the file should go.
  const QString archiv = f->RechnungenAlsZip();
  // The first run only serves to learn the archive's name. This works because a second run for the
  // same frame aims at the same path.
  ASSERT_TRUE(QFile::remove(archiv));
  // The subfolder keeps the blocking folder from being empty, so it cannot be removed like an
  // empty one to make room for the file.
  ASSERT_TRUE(QDir().mkpath(archiv + QStringLiteral("/belegt")));
  // Clears the path of the successful first run, so that the count below covers the failing run
  // alone.
  ausgabe.dateien.clear();

  EXPECT_THROW(f->RechnungenAlsZip(), base::Exception);
  // The PDF file had been written before the archive failed, so there really was a folder to clean
  // up on the way out through the exception.
  ASSERT_EQ(1, ausgabe.dateien.size());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(ausgabe.dateien[0]).path()));
  EXPECT_EQ(vorher, TempOrdner());
}

// The popup entry on a period without invoices says so instead of doing nothing visible, and
// writes neither PDF files nor an archive.
TEST_F(KundeRechFrame, TheZipEntryWithoutInvoicesSaysThereIsNothingToPack) {
  // Both rows lie in the year shown, so only the customer and the kind keep them out of the list.
  Rechnung(1, 2, 2, QStringLiteral("R-1"), QStringLiteral("10.01.2024")); // another customer's
  Rechnung(2, 1, 1, QStringLiteral("A-2"), QStringLiteral("11.01.2024")); // an offer
  auto f = Frame(1);
  ASSERT_TRUE(f->dt->IsEmpty());

  QMenu* popup = f->bp->Popup();
  QAction* eintrag = nullptr;
  // The entry is looked up by its caption and later clicked with the mouse, so the test covers the
  // way from the menu to the action and not just the method behind it.
  for (QAction* a : popup->actions())
    if (a->text() == QStringLiteral("Alle Rechnungen als PDF-Dateien in ZIP-Datei speichern"))
      eintrag = a;
  ASSERT_NE(nullptr, eintrag);
  // QMenu::popup returns at once, whereas exec would block until the menu closes and the click
  // could not follow.
  popup->popup(f->bp->mapToGlobal(QPoint(20, 40)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(eintrag).center());
  QApplication::processEvents();

  // The box is recorded by the test's UI. Exactly one may appear: a second would mean that the run
  // went on after the notice.
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Information, ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("Im gewählten Zeitraum gibt es keine Rechnungen dieses Kunden.\r"
                           "Es wurde keine ZIP-Datei erstellt."),
            ui.boxes[0].text);
  EXPECT_TRUE(ausgabe.ids.isEmpty());
  EXPECT_TRUE(QDir(dokumente.path()).entryList({QStringLiteral("*.zip")}, QDir::Files).isEmpty());
}

TEST(RechnungsPdfNamen, AreSafeForFilesAndUniqueWithoutRegardToCase) {
  const base::TDateTime d15 = EncodeDate(2024, 3, 15);
  const base::TDateTime d16 = EncodeDate(2024, 3, 16);
  // The order of the rows matters, because a name depends on those given before it. The third
  // invoice without a number finds both the plain name and _2 taken and gets _3. R-1_2 clashes
  // with the r-1_2 made one row earlier and becomes R-1_2_2. The last row has another date, so it
  // needs no counter.
  const struct {
    base::TDateTime datum;
    QString nr;
    QString name;
  } faelle[] = {
      {d15, QStringLiteral("R-1"), QStringLiteral("2024_03_15_R-1.pdf")},
      {d15, QString(), QStringLiteral("2024_03_15_.pdf")},
      {d15, QString(), QStringLiteral("2024_03_15__2.pdf")},
      {d15, QString(), QStringLiteral("2024_03_15__3.pdf")},
      {d15, QStringLiteral("r-1"), QStringLiteral("2024_03_15_r-1_2.pdf")},   // differs in case only
      {d15, QStringLiteral("R-1_2"), QStringLiteral("2024_03_15_R-1_2_2.pdf")}, // its own name is taken
      {d15, QStringLiteral("R/1"), QStringLiteral("2024_03_15_R_1.pdf")},
      {d16, QString(), QStringLiteral("2024_03_16_.pdf")},
  };
  QList<QPair<base::TDateTime, QString>> rechnungen;
  QStringList erwartet;
  for (const auto& f : faelle) {
    rechnungen.append({f.datum, f.nr});
    erwartet << f.name;
  }
  // The result has one name for each invoice in the order of the input, so a caller can match the
  // two lists by index.
  EXPECT_EQ(erwartet, RechnungsPdfNamen(rechnungen));
}

} // namespace
