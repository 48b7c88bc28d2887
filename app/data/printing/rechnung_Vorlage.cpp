/*
 * Turns one row of RE_RECHNUNG and its RE_REX positions into pages for a PDF, an archive file or
 * an e-mail. An entry point first loads the head, which sets the id, kind, customer, date and job
 * name that the later steps read, and then starts a run of the base class. During the run the
 * engine asks VariableMitPunkt for values and NaechsterDatensatz for the passes of the position
 * loop. Head and positions are memory tables filled through dt_Lader in a short read scope. The
 * loop and the ready-made position table both load dt_Rex afresh and share its cursor.
 */
#include "app/data/printing/rechnung_Vorlage.h"

#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_Get_DT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/Progress.h"
#include "base/core/TextCase.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "documents/pages/RPTools.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace quendrel::app_data {

using namespace quendrel::base;
using documents::BoxBottom;
using documents::BoxTop;
using documents::Justify;
using documents::NA;
using documents::PageWriter;

namespace {

// Each tab cell keeps half a millimetre free on both sides of its text.
constexpr double cTabRand = 0.5;
// The long text of a position starts this far right of the left margin.
constexpr double cLangtextEinzug = 45;

// Runs a read that comes before the output. Its error is shown here and ends the entry point
// quietly, as the output run shows its own errors before they travel on.
template <class F>
auto gezeigt(F&& f) {
  // These two exceptions steer the program rather than report an error, so they are caught ahead
  // of std::exception and pass without a box. For the others, Abort replaces the error already
  // shown by a silent one, so a surrounding gezeigt does not show it twice.
  try {
    return f();
  } catch (const EAbort&) {
    throw;
  } catch (const EProgrammEnde&) {
    throw;
  } catch (const std::exception& e) {
    DBFehlerMeldung(e, QString());
    Abort();
  }
}

// The money columns of heads and positions.
bool istBetrag(const QString& spalte) {
  for (const char* name : {"EEP", "EVP", "NETTO", "BRUTTO", "BEZAHLT"})
    if (spalte == QLatin1String(name))
      return true;
  return false;
}

// The field comparison of the names that print at once: without regard to case and surrounding blanks.
bool istFeld(const QString& aFeld, const char* name) {
  // Only aFeld is normalised, so the constant must be given in upper case without blanks: "
  // Kopftext " matches "KOPFTEXT".
  return TrimGross(aFeld) == QLatin1String(name);
}

} // namespace

const QString Tam_RechnungVorlage::Verzeichnis = QStringLiteral("Rechnungen");

Tam_RechnungVorlage::Tam_RechnungVorlage(QObject* parent)
    : TDruckLauf(parent), dt_Lader(new FbDataSet(this)), dt_Rech(new TkqvMemTable(this)),
      dt_Rex(new TkqvMemTable(this)) {
  setObjectName(QStringLiteral("am_RechnungVorlage"));
  // Archive, PDF and e-mail runs take a moment and show no progress; the wizard lends its bar to
  // the runs it starts.
  SetFortschritt(&base::StillerFortschritt());
  // Connection and transaction belong to the base class, which reads the template rows on the same
  // Tr.
  dt_Lader->SetConnection(db);
  dt_Lader->SetTransaction(Tr);
}

Tam_RechnungVorlage::~Tam_RechnungVorlage() = default;

QString Tam_RechnungVorlage::StandardVorlage() const {
  // The answer follows the document loaded last, so DokumentLaden has to run before this is asked
  // for a new document.
  return dmFast().RechnungStandardDruckvorlage(fRech_Art);
}

// ---------------------------------------------------------------------------------------------
// Loading

void Tam_RechnungVorlage::laden(TkqvMemTable& aZiel, const QString& aSQL) {
  // The columns are rebuilt on each load, because they come from the result of aSQL. The statement
  // must contain the parameter ID, and fRech_ID must be set beforehand. When no row is found, the
  // table is left open and empty but with its fields, so looking up a field by name still works.
  aZiel.Close();
  aZiel.ClearFields();
  FbReadScope lesen(*Tr);
  dt_Lader->ClearParams();
  dt_Lader->SetParam(QStringLiteral("ID"), fRech_ID);
  DataSetOpenSQL(*dt_Lader, aSQL, false);
  for (int i = 0; i < dt_Lader->FieldCount(); ++i) {
    const TField* quelle = dt_Lader->Fields(i);
    // Fields are added in the order of the source, which lets the copy loop below pair them by
    // index.
    TField* f = aZiel.AddField(quelle->FieldName(), quelle->DataType(), quelle->Size());
    // Amounts print as the screens show them: two decimals and thousands separators.
    if (istBetrag(quelle->FieldName()))
      f->OnGetText = [](const TField& betrag) {
        return betrag.IsNull() ? QString() : FormatCurr(betrag.AsCurrency(), 2, true);
      };
  }
  aZiel.Open();
  while (!dt_Lader->Eof()) {
    aZiel.Append();
    for (int i = 0; i < dt_Lader->FieldCount(); ++i)
      aZiel.Fields(i)->SetValue(dt_Lader->Fields(i)->Value());
    aZiel.Post();
    dt_Lader->Next();
  }
  // Appending leaves the cursor on the last row; readers expect the first.
  aZiel.First();
  dt_Lader->Close();
}

void Tam_RechnungVorlage::DokumentLaden(int aRech_ID) {
  gezeigt([&] { KopfLaden(aRech_ID); });
}

void Tam_RechnungVorlage::KopfLaden(int aRech_ID) {
  // Must come before laden, which binds it as the parameter ID.
  fRech_ID = aRech_ID;
  laden(*dt_Rech, QStringLiteral("SELECT * FROM RE_RECHNUNG WHERE ID=:ID"));
  // A missing document raises no error here: kind, customer and date become 0, so no values of the
  // previous document remain. A null DATUM also gives 0.
  const bool da = !dt_Rech->IsEmpty();
  auto ganz = [&](const char* name) { return da ? dt_Rech->FieldByName(QLatin1String(name))->AsInteger() : 0; };
  fRech_Art = ganz("ART");
  fKunde_ID = ganz("ADR_ID");
  TField* datum = dt_Rech->FieldByName(QStringLiteral("DATUM"));
  fRech_Datum = da && !datum->IsNull() ? datum->AsDateTime() : 0;
  fRech_RechNr = dmget().RechnungFBN(aRech_ID, QStringLiteral("RECHNR"));
  // The base keeps its job name between runs, so each load has to replace it; it names the report
  // and the e-mail subject.
  SetDruckjobname(fRech_RechNr);
}

void Tam_RechnungVorlage::PositionenOeffnen() {
  // The left join keeps positions whose article is not found; their ARTNR is null.
  laden(*dt_Rex, QStringLiteral("SELECT X.*,A.ARTNR  FROM RE_REX X LEFT JOIN RE_ARTIKEL A ON A.ID=X.ARTIKEL_ID "
                                "WHERE X.RECH_ID=:ID ORDER BY X.LOS,X.POS"));
}

// ---------------------------------------------------------------------------------------------
// Entry points

bool Tam_RechnungVorlage::PDFErzeugen(int aRech_ID, const QString& aPDFDateiname) {
  if (aRech_ID == 0)
    return false;
  DokumentLaden(aRech_ID);
  PDFSpeichern(Verzeichnis, StandardVorlage(), aPDFDateiname);
  // QFileInfo reports size 0 for a file that does not exist, so a missing and an empty PDF both
  // give false. Errors of the run arrive as exceptions, not as false.
  return QFileInfo(aPDFDateiname).size() > 0;
}

void Tam_RechnungVorlage::PDFArchiv(int aRech_ID) {
  if (aRech_ID == 0)
    return;
  DokumentLaden(aRech_ID);
  const QString art = TdmFast::RechnungArtBezDerDieDas(fRech_Art);
  // The number becomes the file name, so a document without one cannot be archived. Kind and date
  // only choose the folder.
  if (isLeer(fRech_RechNr)) {
    InfoMeldung(art + QStringLiteral(" hat keine Nummer, und darf deshalb nicht archiviert werden."));
    return;
  }
  QString datei = Datenbank().GetPfad_PDFArchiv(fRech_Art, fRech_Datum) + MakeDateiname(fRech_RechNr) +
                  QStringLiteral(".pdf");
  // Answering no ends the call with nothing written. Answering yes goes on under the name
  // FreierDateiname derives from the taken one, so the path reported at the end can differ from
  // the one asked about.
  if (QFileInfo::exists(datei)) {
    if (!FrageJaNein(art + QStringLiteral(" wurde bereits archiviert.\r\r") + datei + QStringLiteral("\r\r") +
                     QStringLiteral("Wollen Sie ") + art + QStringLiteral(" nochmals archivieren?")))
      return;
    datei = FreierDateiname(datei);
  }
  PDFSpeichern(Verzeichnis, StandardVorlage(), datei);
  DateiErzeugtMeldung(datei);
}

bool Tam_RechnungVorlage::Email(int aRech_ID) {
  if (aRech_ID == 0)
    return false;
  QString adresse, betreff, text, ordner;
  // Everything the mail needs is read before the output starts, so a read error is shown here.
  // DokumentLaden has its own gezeigt; its Abort passes through this outer one without a second
  // box.
  const bool mitAdresse = gezeigt([&] {
    DokumentLaden(aRech_ID);
    // Trimming first makes an address of blanks count as missing.
    adresse = TrimAll(dmget().KundeFBN(fKunde_ID, QStringLiteral("EMAIL")));
    if (adresse.isEmpty()) {
      InfoMeldung(QStringLiteral("Der Kunde ") + dmget().KundeKurz(fKunde_ID) + QStringLiteral(" hat keine Email-Adresse"));
      return false;
    }
    betreff = dmget().RechnungFBN(aRech_ID, QStringLiteral("EMAIL_SUBJECT"));
    text = dmget().RechnungFBN(aRech_ID, QStringLiteral("EMAIL_BODYTEXT"));
    ordner = Datenbank().GetPfad_GesendetePDFDateien();
    return true;
  });
  if (!mitAdresse)
    return false;
  return SofortEmail(Verzeichnis, StandardVorlage(), adresse, betreff, text, ordner);
}

void Tam_RechnungVorlage::VorschauDlgInitEMail(QObject* sender, QString& aEmpfaenger, QString& aEmail,
                                               QString& aSubject, QString& aText, QString& aDateiName) {
  TDruckLauf::VorschauDlgInitEMail(sender, aEmpfaenger, aEmail, aSubject, aText, aDateiName);
  // The base call has filled subject and file name from the job name; only the address is
  // replaced, by that of the customer loaded last.
  aEmail = dmget().KundeFBN(fKunde_ID, QStringLiteral("EMAIL"));
}

// ---------------------------------------------------------------------------------------------
// Variables and the position loop

void Tam_RechnungVorlage::VariableMitPunkt(PageWriter& aReport, const QString& aName, QString& aWert,
                                           const QString& aFeld, const QString& aPrefix) {
  // The base answers first, and its answer stands for prefixes not handled below. Fields that draw
  // straight onto the page clear aWert afterwards, so that the engine has no text left to print in
  // their place.
  TDruckLauf::VariableMitPunkt(aReport, aName, aWert, aFeld, aPrefix);
  if (aPrefix == QLatin1String("BRIEFADR")) {
    aWert = dmget().KundeFBN(fKunde_ID, aFeld, true, aName);
  } else if (aPrefix == QLatin1String("RECHNUNG")) {
    if (istFeld(aFeld, "KOPFTEXT")) {
      // With no head row or no such column, a null value is passed on instead of reading a missing
      // field.
      TField* f = dt_Rech->IsEmpty() ? nullptr : dt_Rech->FindField(QStringLiteral("KOPFTEXT"));
      documents::RPMemoFeldDrucken(aReport, f ? f->Value() : QVariant());
      aWert.clear();
    } else if (istFeld(aFeld, "FUSSTEXT")) {
      bool gefunden = false;
      const QString text = FeldAsString(dt_Rech, QStringLiteral("FUSSTEXT"), gefunden);
      // The engine's current tab index places the memo in the column the template line has
      // reached.
      documents::RPMemoInTab(aReport, text, Vorlage.qlxTabIndex(), 0);
      aWert.clear();
    } else {
      aWert = dmGet_DT().RechnungFBN(*dt_Rech, aFeld, true, aName);
    }
  } else if (aPrefix == QLatin1String("REX")) {
    if (istFeld(aFeld, "ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG")) {
      const QString text = dmGet_DT().RexFBN(*dt_Rex, QStringLiteral("ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG"));
      documents::RPZeilenInTab(aReport, text, Vorlage.qlxTabIndex(), 0);
      aWert.clear();
    } else if (istFeld(aFeld, "LISTE_MIT_ARTIKEL_LANGTEXT")) {
      // This reloads dt_Rex and leaves the cursor at its end, so the variable belongs outside the
      // loop REX_LISTE, which walks the same table.
      PositionstabelleDrucken(aReport);
      aWert.clear();
    } else {
      aWert = dmGet_DT().RexFBN(*dt_Rex, aFeld, true, aName);
    }
  }
}

void Tam_RechnungVorlage::NaechsterDatensatz(PageWriter& aReport, const QString& aSchleife, bool& Ende, bool First) {
  // Other loops keep the single pass the base gives them. The base also sets the progress to one
  // step on the first pass, so the larger count below has to follow this call.
  TDruckLauf::NaechsterDatensatz(aReport, aSchleife, Ende, First);
  if (aSchleife != QLatin1String("REX_LISTE"))
    return;
  if (First) {
    PositionenOeffnen();
    fListe_Anz = dt_Rex->RecordCount();
    fListe_i = 1;
    Fortschritt().SetCount(fListe_Anz + 1);
  } else {
    ++fListe_i;
    dt_Rex->Next();
  }
  // Ende marks the current pass as the last: with 3 positions, passes 1 and 2 leave it false and
  // pass 3 sets it. Without positions 1 >= 0 holds at once, so the loop body still runs once, on
  // an empty table.
  Ende = fListe_i >= fListe_Anz;
}

// ---------------------------------------------------------------------------------------------
// The position table

void Tam_RechnungVorlage::TabsSetzen(PageWriter& aReport, int aLinien) {
  // The fixed columns take 10 + 20 + 15 + 20 + 20 = 85 mm and the text column the rest, so the
  // widths add up to the printable width: at 170 mm the text gets 85. The first three add up to
  // 45, the value of cLangtextEinzug, which puts the long text under the text column. Change these
  // together.
  aReport.clearTabs();
  aReport.setTab(NA, Justify::Left, 10, cTabRand, aLinien);
  aReport.setTab(NA, Justify::Right, 20, cTabRand, aLinien);
  aReport.setTab(NA, Justify::Left, 15, cTabRand, aLinien);
  aReport.setTab(NA, Justify::Left, Druckbreite(aReport) - 85, cTabRand, aLinien);
  aReport.setTab(NA, Justify::Right, 20, cTabRand, aLinien);
  aReport.setTab(NA, Justify::Right, 20, cTabRand, aLinien);
}

void Tam_RechnungVorlage::KopfDrucken(PageWriter& aReport) {
  TabsSetzen(aReport, BoxTop | BoxBottom);
  aReport.resetTabIndex();
  for (const char* titel : {"Pos.", "Menge", "Einh.", "Text", "Betrag", "Gesamt"})
    aReport.printTab(QString::fromUtf8(titel));
  aReport.crlf();
  // The frame lines are for the titles only. The tabs set here stay in force for the rows, and
  // PositionstabelleDrucken reads its column widths from them.
  TabsSetzen(aReport, 0);
  aReport.crlf();
}

void Tam_RechnungVorlage::PlatzSichern(PageWriter& aReport) {
  // A negative count means the next line no longer fits. Callers check before a line begins, since
  // a page change in mid-line would split its cells between two pages.
  if (aReport.linesLeft() >= 0)
    return;
  aReport.newPage();
  KopfDrucken(aReport);
}

void Tam_RechnungVorlage::PositionstabelleDrucken(PageWriter& aReport) {
  PositionenOeffnen();
  // KopfDrucken replaces the tabs of the template line being printed. They are restored on both
  // ways out, so the template goes on with its own columns.
  aReport.pushTabs();
  try {
    KopfDrucken(aReport);
    const QString euro = QStringLiteral(" €");
    auto text = [&](const char* feld) { return dmGet_DT().RexFBN(*dt_Rex, QString::fromLatin1(feld)); };
    for (dt_Rex->First(); !dt_Rex->Eof(); dt_Rex->Next()) {
      // Each value stays inside its column: one longer than its column (a long unit, a long short
      // text) goes on in the lines below, in the same column.
      const QStringList werte{text("POS"), text("ANZAHL"), text("EINHEIT"),
                              text("KURZ"), text("EVP") + euro, text("NETTO") + euro};
      std::vector<QStringList> zellen;
      for (int i = 0; i < werte.size(); ++i) {
        // Tab stops count from 1, cells from 0. The margin is kept free on both sides, so the 20
        // mm quantity column wraps its text at 19 mm.
        const documents::TabStop spalte = aReport.tab(i + 1);
        zellen.push_back(documents::WrapText(aReport.metrics(), aReport.effectiveFont(), werte.at(i),
                                             spalte.width - 2 * spalte.margin));
      }
      // The long text's lines, each wrapped to the width right of its indent.
      const double links = aReport.leftMargin() + cLangtextEinzug;
      QStringList langtext;
      // An empty long text adds no lines at all. With a 210 mm page and margins of 25 left and 20
      // right, the text starts at 70 and wraps at 210 - 20 - 70 = 120 mm.
      if (const QString lang = text("ARTIKELTEXT_OHNE_KURZ_MEHRZEILIG"); !lang.isEmpty())
        langtext = documents::WrapText(aReport.metrics(), aReport.effectiveFont(), lang,
                                       aReport.pageWidth() - aReport.rightMargin() - links);
      // The long text starts below the short text and the amounts; the lines of a long unit (left
      // of it) run beside it.
      qsizetype langAb = 1;
      // Index 3 is the short text, followed by the two amounts. With 3 lines of unit, 2 of short
      // text and 4 of long text, langAb is 2 and the position takes 2 + 4 = 6 lines; the third
      // unit line shares a line with the first of the long text.
      for (std::size_t i = 3; i < zellen.size(); ++i)
        langAb = std::max(langAb, zellen[i].size());
      qsizetype zeilen = langAb + langtext.size();
      for (const QStringList& zelle : zellen)
        zeilen = std::max(zeilen, zelle.size());
      for (qsizetype z = 0; z < zeilen; ++z) {
        // Checked for each line, not for each position, so a long position may break across pages
        // and continues below a repeated head.
        PlatzSichern(aReport);
        aReport.resetTabIndex();
        // Cells that have run out still print an empty text, because each printTab moves on one
        // column and the later cells would otherwise slip to the left.
        for (const QStringList& zelle : zellen)
          aReport.printTab(z < zelle.size() ? zelle.at(z) : QString());
        if (z >= langAb && z - langAb < langtext.size()) {
          // The tabs have carried the position to the right edge, so the long text has to be set
          // back to its indent.
          aReport.setX(links);
          aReport.print(langtext.at(z - langAb));
        }
        aReport.crlf();
      }
      aReport.crlf();
    }
  } catch (...) {
    aReport.popTabs();
    throw;
  }
  aReport.popTabs();
}

} // namespace quendrel::app_data
