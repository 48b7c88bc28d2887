/*
 * Carries a print run from the dialog's controls to preview, printer or PDF file. Drucken puts
 * mode, printer and title into members and calls RP.execute() for each copy; the writer then comes
 * back through RPBeforePrint and RPAfterPrint, which read those members, so they must be set
 * before the first execute. The page stream named in TempDatei lives for one job only: claimed
 * before it, handed on and deleted after it.
 */
#include "documents/printdialogs/dDruckText.h"

#include "documents/output/Printer.h"
#include "documents/pages/RPTools.h"
#include "documents/preview/kqv_RPVorschau.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/progress/ql7_Tacho.h"

#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>

#include <algorithm>

namespace quendrel::documents {

const QString Td_DruckText::Standarddrucker = QStringLiteral("[Standarddrucker]");

namespace {

// The button takes its text and enabled state from the action and triggers it when clicked, so no
// connection of its own is needed.
QToolButton* Knopf(QWidget* parent, QAction* action) {
  auto* knopf = new QToolButton(parent);
  knopf->setDefaultAction(action);
  knopf->setToolButtonStyle(Qt::ToolButtonTextOnly);
  knopf->setMinimumWidth(90);
  return knopf;
}

} // namespace

Td_DruckText::Td_DruckText(QWidget* parent) : controls::TKqvForm(parent) {
  setObjectName(QStringLiteral("d_DruckText"));

  gb_Drucker = new QGroupBox(QStringLiteral("Drucker"), this);
  gb_Drucker->setObjectName(QStringLiteral("gb_Drucker"));
  cb_Drucker = new controls::TqlxKeyComboBox(gb_Drucker);
  cb_Drucker->setObjectName(QStringLiteral("cb_Drucker"));
  // Must equal TagInclusive in DruckerWahlEinrichten, or the printer choice is not kept between
  // runs.
  controls::SetTag(cb_Drucker, 99);
  cb_Drucker->setMinimumWidth(260);
  auto* druckerLayout = new QVBoxLayout(gb_Drucker);
  druckerLayout->addWidget(cb_Drucker);

  ed_KopieAnz = new QSpinBox(this);
  ed_KopieAnz->setObjectName(QStringLiteral("ed_KopieAnz"));
  // 0 is allowed in the box and prints once.
  ed_KopieAnz->setRange(0, 999);
  ed_KopieAnz->setValue(1);
  auto* lbKopien = new QLabel(QStringLiteral("Kopien"), this);
  lbKopien->setBuddy(ed_KopieAnz);

  ax_Vorschau = new QAction(QStringLiteral("Vorschau"), this);
  ax_Vorschau->setObjectName(QStringLiteral("ax_Vorschau"));
  ax_Druck = new QAction(QStringLiteral("Druck"), this);
  ax_Druck->setObjectName(QStringLiteral("ax_Druck"));
  connect(ax_Vorschau, &QAction::triggered, this, [this] { Drucken(TDruckTextModus::isVorschau); });
  connect(ax_Druck, &QAction::triggered, this, [this] { Drucken(TDruckTextModus::isDruck); });

  auto* zeile = new QHBoxLayout;
  zeile->addWidget(lbKopien);
  zeile->addWidget(ed_KopieAnz);
  zeile->addStretch();
  zeile->addWidget(Knopf(this, ax_Vorschau));
  zeile->addWidget(Knopf(this, ax_Druck));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gb_Drucker);
  layout->addLayout(zeile);

  PAR = new controls::TqlxParameter(this);
  PAR->setObjectName(QStringLiteral("PAR"));
  DruckerWahlEinrichten(PAR, cb_Drucker, ed_KopieAnz);

  RP.setName(QStringLiteral("RP"));
  RP.setOrientation(Orientation::Portrait);
  // Both handlers capture this. RP is a member of the form, so they cannot outlive it.
  RP.setBeforePrintHandler([this] { RPBeforePrint(); });
  RP.setAfterPrintHandler([this] { RPAfterPrint(); });

  VorschauDlg = new TVorschauDlg(this);
  VorschauDlg->setObjectName(QStringLiteral("VorschauDlg"));
  VorschauDlg->Caption = QStringLiteral("Vorschau");
  VorschauDlg->FileName = QStringLiteral("DRUCK.TMP");

  tacho = new controls::TqlxTacho(this);
  tacho->setObjectName(QStringLiteral("tacho"));

  OnAfterCreate = [this](QObject*) { PAR->Laden(); };
  // finished comes after accept, reject and done alike, so the choice is saved when the user
  // cancels too.
  connect(this, &QDialog::finished, this, [this] { PAR->Speichern(); });
}

Td_DruckText::~Td_DruckText() = default;

void DruckerToKeyComboBox(controls::TqlxKeyComboBox* aCB) {
  aCB->Clear();
  // The empty key is what Drucken copies into DruckerName when the user leaves the default printer
  // selected.
  aCB->AddKey(QString(), Td_DruckText::Standarddrucker);
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    aCB->AddKey(name, name);
  aCB->FirstKeyOhneOnChange();
}

// The handlers set here keep the two raw control pointers, so both controls must live as long as
// aPAR may load or save.
void DruckerWahlEinrichten(controls::TqlxParameter* aPAR, controls::TqlxKeyComboBox* aDrucker, QSpinBox* aKopien) {
  aPAR->TagInclusive = 99;
  aPAR->TagExclusive = 0;
  aPAR->FormPosSizeSave = false;
  // The list has to be filled before the stored key is loaded, otherwise there would be no entry
  // for it to select.
  aPAR->OnBeforeLaden = [aDrucker, aKopien](QObject*) {
    DruckerToKeyComboBox(aDrucker);
    aKopien->setValue(1);
  };
  aPAR->OnBeforeSpeichern = [aKopien](QObject*) {
    if (aKopien->value() < 1)
      aKopien->setValue(1);
  };
}

void SeitenAusgeben(TVorschauDlg& aDlg, const QString& aSeitenDatei, const PageWriter& aReport, bool aDrucken) {
  aDlg.FileName = aSeitenDatei;
  aDlg.JobTitel = aReport.title();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the zoom is worked out from a height of 0 instead of reading through
  // a null pointer.
  aDlg.setZoomFactor(RPZoomFaktor(aReport, screen ? screen->geometry().height() : 0));
  if (aDrucken)
    aDlg.ExecuteDruck();
  else
    aDlg.Execute();
}

// Built from m_titel, not from the window's caption, because the caption reads "Drucke Exemplar 2
// von 3" during a run of several copies.
QString Td_DruckText::JobTitel() const {
  return base::MakeDateiname(m_titel);
}

void Td_DruckText::VorDemDruck() {
  RP.setUnits(Units::Millimetres);
  RP.setLineHeightMethod(LineHeightMethod::Font);
}

void Td_DruckText::Drucken(TDruckTextModus modus) {
  if (!DruckErlaubt())
    return;
  Modus = modus;
  DruckerName = cb_Drucker->Key();
  // Read once before the loop: the number of copies is fixed for the run, and a value of 0 becomes
  // 1.
  const int n = std::max(1, ed_KopieAnz->value());
  // The caption is the job's title; a caption emptied by an earlier run of several copies keeps
  // the one before it.
  if (!windowTitle().isEmpty())
    m_titel = windowTitle();
  RP.setTitle(JobTitel());

  tacho->Start(n, true);
  // Set up right after Start, so the progress window also closes when a hook or the writer throws.
  auto stop = qScopeGuard([this] { tacho->Stop(false); });
  VorDemDruck();
  for (int i = 1; i <= n; ++i) {
    tacho->StepIt(1);
    // The check sits between copies: cancelling while copy 2 of 5 prints lets that copy finish,
    // and the loop ends before copy 3. NachDemDruck and the closing with OK still follow.
    if (tacho->Abbruch())
      break;
    if (n > 1)
      setWindowTitle(QStringLiteral("Drucke Exemplar %1 von %2").arg(i).arg(n));
    RP.execute();
  }
  if (n > 1)
    setWindowTitle(QString());
  NachDemDruck();
  done(QDialog::Accepted);
}

void Td_DruckText::RPBeforePrint() {
  SelectPrinter(DruckerName);
  // Each job draws a new file name, so the copies of one run do not share a stream.
  TempDatei = base::GetTempDatei(QStringLiteral(".qlxReport"));
  RP.setOutputFile(TempDatei);
  try {
    VorRPDruck(RP);
  } catch (...) {
    // The stream file is claimed when its name is drawn; no job, no file.
    QFile::remove(TempDatei);
    throw;
  }
}

void Td_DruckText::RPAfterPrint() {
  // The page stream goes on every way out, also when the preview or the conversion fails.
  auto loeschen = qScopeGuard([this] { QFile::remove(TempDatei); });
  NachRPDruck(RP);
  switch (Modus) {
  case TDruckTextModus::isVorschau:
  case TDruckTextModus::isDruck:
    // Preview and print take the same way; only the last argument tells them apart.
    SeitenAusgeben(*VorschauDlg, TempDatei, RP, Modus == TDruckTextModus::isDruck);
    break;
  case TDruckTextModus::isPDF:
    RPNdrToPdf(TempDatei, PdfDatei);
    break;
  // The test mode runs the job with all its hooks but shows nothing; the recorded pages are simply
  // deleted by the guard.
  case TDruckTextModus::isTest:
    break;
  }
}

} // namespace quendrel::documents
