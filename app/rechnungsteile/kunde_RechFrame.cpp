/*
 * Lists one customer's invoices for a chosen period and can save them as PDF files in one ZIP
 * archive. A new customer ID and a changed period both lead to qlxRefresh, which reloads dt with
 * the current values of FKunden_ID and bb_Zeitraum. RechnungenAlsZip runs no invoice query of its
 * own but takes the rows of dt, so the archive follows the period last loaded.
 */
#include "app/rechnungsteile/kunde_RechFrame.h"

#include "app/data/common/BelegAusgabe.h"
#include "app/data/common/FeldAnzeige.h"
#include "app/data/common/dm_Get.h"
#include "app/data/database/dm_Datenbank.h"
#include "controls/datum/ql7_DatumButton.h"
#include "controls/forms/KqvForm.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/frames/d_Frame.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "base/zip/ZipDateien.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QSet>
#include <QTemporaryDir>

namespace quendrel::app {

using namespace app_data;

// Returns one name per invoice in the order given; RechnungenAlsZip relies on this when it pairs
// namen[i] with ids[i].
QStringList RechnungsPdfNamen(const QList<QPair<base::TDateTime, QString>>& aRechnungen) {
  QStringList namen;
  QSet<QString> vergeben; // upper case: names differing only in case collide on some disks
  for (const auto& [datum, rechNr] : aRechnungen) {
    const QString stamm =
        base::MakeDateiname(base::DatumAsJJJJ_MM_TT(datum, QStringLiteral("_")) + QStringLiteral("_") + rechNr);
    QString name = stamm;
    // The suffixed name is tested again, because it may be taken as well: for the stems A_2, A and
    // a, the third collides with A, then as a_2 with A_2, and becomes a_3.
    for (int n = 2; vergeben.contains(name.toUpper()); ++n)
      name = stamm + QStringLiteral("_") + QString::number(n);
    vergeben.insert(name.toUpper());
    namen << name + QStringLiteral(".pdf");
  }
  return namen;
}

Tam_KundeRechFrame::Tam_KundeRechFrame(QWidget* owner) : controls::TdBPFrame(owner, &Datenbank().db()) {
  setObjectName(QStringLiteral("am_KundeRechFrame"));
  Tr->SetReadOnly(true); // the list only reads
  // The same number is set as the tag of bb_Zeitraum below; change both together.
  PAR->TagInclusive = 99;

  pa_Top->show();
  bb_Zeitraum = new controls::TqlxDatumButton(pa_Top);
  bb_Zeitraum->setObjectName(QStringLiteral("bb_Zeitraum"));
  controls::SetTag(bb_Zeitraum, 99);
  bb_Zeitraum->SetAnzeigeModus(controls::qlxdbm_Jahr);
  bb_Zeitraum->SetBBHeuteWidth(120);
  // The handler ignores the date it is passed, because qlxRefresh reads both ends of the period
  // from the button itself.
  bb_Zeitraum->OnDatumChanged = [this](base::TDateTime&) { bb_ZeitraumDatumChanged(); };
  auto* oben = new QHBoxLayout(pa_Top);
  oben->setContentsMargins(4, 4, 4, 4);
  oben->addWidget(bb_Zeitraum);
  oben->addStretch();

  ax_RechnungenAlsZip = ax->Add(QStringLiteral("ax_RechnungenAlsZip"),
                                QStringLiteral("Alle Rechnungen als PDF-Dateien in ZIP-Datei speichern"), {},
                                [this] { RechnungenAlsZip(); });
  // The settings component falls back to the month when nothing is stored for the button; this
  // list starts with the year.
  PAR->OnAfterLaden = [this](QObject*) {
    // The default -1 marks a missing entry, so a mode the user has stored (0 or higher) is kept
    // and only a missing one becomes the year.
    if (PAR->LadeVarInt(bb_Zeitraum->objectName() + QStringLiteral("_AnzeigeModus"), -1) < 0)
      bb_Zeitraum->SetAnzeigeModus(controls::qlxdbm_Jahr);
  };
  OnAfterCreate = [this](QObject*) {
    // A repeated call must stop here, or the ZIP entry would be added to the menu again.
    if (!isFirstAfterCreate())
      return;
    kqvFrameAfterCreate();
    bp->AddMenuItem(ax_RechnungenAlsZip);
  };
}

Tam_KundeRechFrame::~Tam_KundeRechFrame() = default;

void Tam_KundeRechFrame::SetKunden_ID(int aKunden_ID) {
  FKunden_ID = aKunden_ID;
  qlxRefresh();
}

void Tam_KundeRechFrame::bb_ZeitraumDatumChanged() { qlxRefresh(); }

void Tam_KundeRechFrame::qlxRefresh() {
  controls::TdBPFrame::qlxRefresh();
  dt->Close();
  dt->ClearParams();
  // Invoices only (ART 2); the newest first, same-day ones by their ID so the order is stable.
  dt->SelectSQL = QStringLiteral(
      "SELECT R.ID, R.ART, R.RECHNR, R.DATUM, R.KURZ, R.NETTO, R.BRUTTO, R.BEZAHLT FROM RE_RECHNUNG R "
      " WHERE R.ADR_ID=:ADR_ID AND R.ART=:ART AND (CAST(R.DATUM AS DATE) BETWEEN :VON AND :BIS)"
      " ORDER BY R.DATUM DESC, R.ID DESC");
  dt->SetParam(QStringLiteral("ADR_ID"), FKunden_ID);
  dt->SetParam(QStringLiteral("ART"), 2);
  // BETWEEN includes both ends. The query casts DATUM to a plain date, so an invoice stamped 14:30
  // on the last day still counts; uncast, it would lie after that day's midnight and drop out.
  dt->SetParam(QStringLiteral("VON"), base::ToQDate(bb_Zeitraum->DatumVon()));
  dt->SetParam(QStringLiteral("BIS"), base::ToQDate(bb_Zeitraum->DatumBis()));
  if (base::isEntwickler())
    base::FormatSQL(dt->SelectSQL); // puts it on the clipboard
  dtOeffnen();

  // The display settings belong to the field objects, which a Firebird data set creates anew at
  // each opening, so they are set after dtOeffnen on every refresh.
  TFeldAnzeige::SetField_RechnungNr(dt->FindField(QStringLiteral("RECHNR")), 2);
  TFeldAnzeige::SetField_Datum(dt->FindField(QStringLiteral("DATUM")));
  TFeldAnzeige::SetField_RechnungKurz(dt->FindField(QStringLiteral("KURZ")));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("NETTO")), QStringLiteral("Netto"));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("BRUTTO")), QStringLiteral("Brutto"));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("BEZAHLT")), QStringLiteral("Bezahlt"));
  bp->ApplyBestFit();
  // Hidden but still selected, because RechnungenAlsZip needs the ID to create each PDF.
  bp->qlxSetGridColumnVisible(QStringLiteral("ID"), false);
  // Every row is an invoice: the kind says nothing here.
  bp->qlxSetGridColumnVisible(QStringLiteral("ART"), false);
  bp->AddFooterCount(QStringLiteral("DATUM"));
  bp->AddFooterSumFloat(QStringLiteral("NETTO"));
  bp->AddFooterSumFloat(QStringLiteral("BRUTTO"));
  bp->AddFooterSumFloat(QStringLiteral("BEZAHLT"));
}

// Returns the archive's path, or an empty string when the list is closed or empty, the temporary
// folder cannot be created or no PDF was written.
QString Tam_KundeRechFrame::RechnungenAlsZip() {
  if (!dt->Active())
    return QString();
  // Loads the remaining rows first, so that the archive covers the whole period and not just the
  // rows fetched so far for display.
  dt->FetchAll();
  if (dt->IsEmpty()) {
    base::InfoMeldung(QStringLiteral("Im gewählten Zeitraum gibt es keine Rechnungen dieses Kunden.\r"
                                     "Es wurde keine ZIP-Datei erstellt."));
    return QString();
  }
  QString kurz = base::MakeDateiname(base::TrimAll(dmget().KundeKurz(FKunden_ID)));
  if (kurz.isEmpty())
    kurz = QStringLiteral("Rechnungen");

  // A fresh folder of its own, so files of an earlier run or of another customer of the same short
  // name never get into the archive; it goes when the action ends.
  QTemporaryDir ordner(base::GetTempVerzeichnis() + kurz + QStringLiteral("_XXXXXX"));
  if (!ordner.isValid()) {
    base::InfoMeldung(QStringLiteral("Das Verzeichnis\r") + ordner.path() + QStringLiteral("\rkonnte nicht erstellt werden."));
    return QString();
  }

  QList<int> ids;
  QList<QPair<base::TDateTime, QString>> belege;
  const base::TField* fId = dt->FieldByName(QStringLiteral("ID"));
  const base::TField* fDatum = dt->FieldByName(QStringLiteral("DATUM"));
  const base::TField* fRechNr = dt->FieldByName(QStringLiteral("RECHNR"));
  dt->FetchAll();
  // Copies what the output needs into lists; the PDF loop below works on these and no longer reads
  // dt.
  for (int i = 0; i < dt->RecordCount(); ++i) {
    ids << dt->ValueAt(i, fId->Index()).toInt();
    belege.append({dt->ValueAt(i, fDatum->Index()).toDouble(), dt->ValueAt(i, fRechNr->Index()).toString()});
  }
  const QStringList namen = RechnungsPdfNamen(belege);

  QStringList dateien;
  for (int i = 0; i < ids.size(); ++i) {
    const QString datei = QDir(ordner.path()).filePath(namen[i]);
    // An output that could not write the file has said why; the others still go into the archive.
    if (BelegAusgabe().PDFErzeugen(ids[i], datei) && QFileInfo::exists(datei))
      dateien << datei;
  }
  if (dateien.isEmpty())
    return QString();

  const QString archiv = Datenbank().EigeneDateienDir() + kurz + QStringLiteral(".zip");
  // The archive has to be written while ordner still exists, since its destructor deletes the PDF
  // files when the method returns.
  base::ZipDateien(dateien, archiv, QString(), QString());
  base::DateiErzeugtMeldung(archiv);
  return archiv;
}

} // namespace quendrel::app
