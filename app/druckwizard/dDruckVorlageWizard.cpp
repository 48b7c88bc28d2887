#include "app/druckwizard/dDruckVorlageWizard.h"

#include "app/common/dm_Get.h"
#include "app/database/dm_Datenbank.h"
#include "app/database/re_const.h"
#include "app/druckwizard/EmailSenden.h"
#include "app/forms/dFormFIB.h"
#include "app/forms/dFormSL.h"
#include "app/printing/dm_DruckV.h"
#include "app/rights/dm_Recht.h"

#include "documents/output/Printer.h"
#include "documents/pages/RPTools.h"
#include "documents/preview/kqv_RPVorschau.h"
#include "documents/printdialogs/dDruckText.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/services/ql7_sysForms.h"
#include "controls/wizard/kqvWizard.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>

#include <algorithm>

namespace quendrel::app {

const QString Td_DruckVorlageWizard::Briefpapier = QStringLiteral("BRIEFPAPIER");

namespace {

QToolButton* Knopf(QWidget* parent, QAction* action, const QString& name) {
  auto* knopf = new QToolButton(parent);
  knopf->setObjectName(name);
  knopf->setDefaultAction(action);
  knopf->setToolButtonStyle(Qt::ToolButtonTextOnly);
  knopf->setMinimumWidth(90);
  return knopf;
}

QAction* NeueAktion(QObject* owner, const QString& name, const QString& text, const QString& hinweis = QString()) {
  auto* action = new QAction(text, owner);
  action->setObjectName(name);
  if (!hinweis.isEmpty()) {
    action->setToolTip(hinweis);
    action->setStatusTip(hinweis);
  }
  return action;
}

QGroupBox* Gruppe(QWidget* parent, const QString& name, const QString& titel, QWidget* inhalt) {
  auto* gruppe = new QGroupBox(titel, parent);
  gruppe->setObjectName(name);
  auto* layout = new QHBoxLayout(gruppe);
  // Equal margins on both sides keep the content centred when the form is resized.
  layout->setContentsMargins(10, 6, 10, 6);
  inhalt->setParent(gruppe);
  layout->addWidget(inhalt, 1);
  return gruppe;
}

void DateiEntfernen(QString& datei) {
  if (!datei.isEmpty())
    QFile::remove(datei);
  datei.clear();
}

} // namespace

Td_DruckVorlageWizard::Td_DruckVorlageWizard(QWidget* parent) : controls::TKqvForm(parent) {
  setObjectName(QStringLiteral("d_DruckVorlageWizard"));
  setWindowTitle(QStringLiteral("Drucken"));

  db = &Datenbank().db();
  FormDatenAnlegen(this, Tr, dt_DruckV, qu);
  dt_DruckV->setObjectName(QStringLiteral("dt_DruckV"));

  // --- actions
  ax_Drucken = NeueAktion(this, QStringLiteral("ax_Drucken"), QStringLiteral("Drucken"));
  ax_Drucken->setShortcut(QKeySequence(Qt::Key_F2));
  ax_Abbruch = NeueAktion(this, QStringLiteral("ax_Abbruch"), QStringLiteral("Abbruch"));
  ax_Vorschau = NeueAktion(this, QStringLiteral("ax_Vorschau"), QStringLiteral("Vorschau"));
  ax_CheckVariablen = NeueAktion(this, QStringLiteral("ax_CheckVariablen"), QStringLiteral("Check Variablen"),
                             QStringLiteral("Überprüfen aller in den Vorlagen verwendeten Variablen"));
  ax_AnzeigeVariablen = NeueAktion(this, QStringLiteral("ax_AnzeigeVariablen"), QStringLiteral("Anzeige Variablen"),
                               QStringLiteral("Anzeigen aller in den Vorlagen verwendeten Variablen"));
  const QList<QAction*> aktionen{ax_Drucken, ax_Abbruch, ax_Vorschau, ax_CheckVariablen, ax_AnzeigeVariablen};
  addActions(aktionen);
  connect(ax_Drucken, &QAction::triggered, this, [this] { Aktion([this] { DruckenAusfuehren(); }); });
  connect(ax_Vorschau, &QAction::triggered, this, [this] { Aktion([this] { VorschauAusfuehren(); }); });
  connect(ax_Abbruch, &QAction::triggered, this, [this] { Abbrechen(); });
  connect(ax_AnzeigeVariablen, &QAction::triggered, this, [this] { Aktion([this] { VariablenZeigen(false); }); });
  connect(ax_CheckVariablen, &QAction::triggered, this, [this] { Aktion([this] { VariablenZeigen(true); }); });
  pu = new QMenu(this);
  pu->setObjectName(QStringLiteral("pu"));
  controls::ActionListToPopupMenu(aktionen, pu, QString());
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { pu->popup(mapToGlobal(pos)); });

  // --- the wizard and its print page
  wz = new controls::TkqvWizard(this);
  wz->setObjectName(QStringLiteral("wz"));
  wz_1 = new controls::TkqvWizardPage(wz);
  wz_1->setObjectName(QStringLiteral("wz_1"));
  wz_RPV = new controls::TkqvWizardPage(wz);
  wz_RPV->setObjectName(QStringLiteral("wz_RPV"));
  wz_RPV->OnShow = [this](QObject*) { AktionenAktualisieren(); };

  cb_Auswahl = new controls::TqlxKeyComboBox(wz_RPV);
  cb_Auswahl->setObjectName(QStringLiteral("cb_Auswahl"));
  controls::SetTag(cb_Auswahl, 99);
  cb_Auswahl->OnChange = [this](QObject*) {
    FDruckVorlage = cb_Auswahl->Key();
    AktionenAktualisieren();
  };
  gb_Auswahl = Gruppe(wz_RPV, QStringLiteral("gb_Auswahl"), QStringLiteral("Druckvorlage"), cb_Auswahl);

  cb_Drucker = new controls::TqlxKeyComboBox(wz_RPV);
  cb_Drucker->setObjectName(QStringLiteral("cb_Drucker"));
  controls::SetTag(cb_Drucker, 99);
  gb_Drucker = Gruppe(wz_RPV, QStringLiteral("gb_Drucker"), QStringLiteral("Drucker"), cb_Drucker);

  auto* kopien = new QWidget(wz_RPV);
  ed_KopieAnz = new QSpinBox(kopien);
  ed_KopieAnz->setObjectName(QStringLiteral("ed_KopieAnz"));
  controls::SetTag(ed_KopieAnz, 99);
  // 0 may be typed and prints once.
  ed_KopieAnz->setRange(0, 999);
  ed_KopieAnz->setValue(1);
  auto* kopienLayout = new QHBoxLayout(kopien);
  kopienLayout->setContentsMargins(0, 0, 0, 0);
  kopienLayout->addWidget(ed_KopieAnz);
  kopienLayout->addWidget(new QLabel(QStringLiteral("Exemplare"), kopien));
  kopienLayout->addStretch();
  gb_Kopien = Gruppe(wz_RPV, QStringLiteral("gb_Kopien"), QStringLiteral("Anzahl der Kopien"), kopien);

  tacho = new QProgressBar(wz_RPV);
  tacho->setObjectName(QStringLiteral("tacho"));
  tacho->setRange(0, 1);
  tacho->setValue(0);
  btn_Vorschau = Knopf(wz_RPV, ax_Vorschau, QStringLiteral("btn_Vorschau"));
  btn_Drucken = Knopf(wz_RPV, ax_Drucken, QStringLiteral("btn_Drucken"));
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(btn_Vorschau);
  knoepfe->addWidget(btn_Drucken);
  auto* seite = new QVBoxLayout(wz_RPV);
  seite->addWidget(gb_Auswahl);
  seite->addWidget(gb_Drucker);
  seite->addWidget(gb_Kopien);
  seite->addStretch();
  seite->addWidget(tacho);
  seite->addLayout(knoepfe);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(wz);
  resize(460, 360);

  // --- preview, engine, page writer, settings
  VorschauDlg = new documents::TVorschauDlg(this);
  VorschauDlg->setObjectName(QStringLiteral("VorschauDlg"));
  VorschauDlg->Caption = QStringLiteral("Vorschau");
  VorschauDlg->FileName = QStringLiteral("DRUCK.TMP");
  VorschauDlg->OnInitSaveDlg = [this](QObject* sender, base::FileDialogRequest& dlg) {
    VorschauDlgInitSaveDlg(sender, dlg);
  };
  VorschauDlg->OnInitEMail = [this](QObject* sender, QString& empfaenger, QString& email, QString& subject,
                                    QString& text, QString& datei) {
    VorschauDlgInitEMail(sender, empfaenger, email, subject, text, datei);
  };

  Vorlage.BaseReport = &RP;
  Vorlage.Spaltentrenner = QLatin1Char('#');
  Vorlage.setPunktbefehl(QLatin1Char('.'));
  Vorlage.Variablenzeichen = QLatin1Char('&');
  Vorlage.OhneSchatten = false;
  Vorlage.DesignerModus = false;
  Vorlage.OnVariable = [this](documents::TqlxTXTVorlage&, const QString& name, QString& wert) {
    VorlageVariable(name, wert);
  };
  Vorlage.OnNextRecord = [this](documents::TqlxTXTVorlage&, const QString& kennung, bool first, bool& ende) {
    VorlageNextRecord(kennung, first, ende);
  };
  Vorlage.AfterLastRecord = [this](documents::TqlxTXTVorlage&, const QString& kennung) {
    NachLetztemDatensatz(RP, kennung);
  };
  Vorlage.OnNextVorlage = [this](documents::TqlxTXTVorlage&, QString& datei) {
    if (VorlageSchreiben(datei, tmpVorlage))
      ++m_gefundeneVorlagen;
    else if (!m_fehlendeVorlagen.contains(datei))
      m_fehlendeVorlagen << datei;
    datei = tmpVorlage;
  };
  Vorlage.OnNextBmp = [this](documents::TqlxTXTVorlage&, QString& datei) {
    BitmapSchreiben(datei, tmpBMP);
    datei = tmpBMP;
  };

  RP.setName(QStringLiteral("RP"));
  RP.setOrientation(documents::Orientation::Portrait);
  RP.setTitle(QStringLiteral("Rave Report"));
  RP.setBeforePrintHandler([this] { RPBeforePrint(); });
  RP.setPrintHandler([this] { RPPrint(); });
  RP.setAfterPrintHandler([this] { RPAfterPrint(); });
  RP.setNewPageHandler([this] { RPNewPage(); });

  PAR = new controls::TqlxParameter(this);
  PAR->setObjectName(QStringLiteral("PAR"));
  PAR->TagInclusive = 99;
  PAR->TagExclusive = 0;
  PAR->FormPosSizeSave = false;
  PAR->OnBeforeLaden = [this](QObject*) { DruckerListeAufbauen(); };
  PAR->OnBeforeSpeichern = [this](QObject*) {
    if (ed_KopieAnz->value() < 1)
      ed_KopieAnz->setValue(1);
  };

  OnActivate = [this](QObject*) { AktionenAktualisieren(); };
  AktionenAktualisieren();
}

Td_DruckVorlageWizard::~Td_DruckVorlageWizard() {
  try {
    dt_DruckV->Close();
    if (Tr->InTransaction())
      Tr->Rollback();
  } catch (...) {
    // The connection may be gone already; nothing is left to undo then.
  }
  delete qu;
}

// --- entry points ------------------------------------------------------------------------------

void Td_DruckVorlageWizard::Execute(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex) {
  DialogZeigen(aVerzeichnis, aVorlage, aPageIndex);
}

void Td_DruckVorlageWizard::Vorschau(const QString& aVerzeichnis, const QString& aDruckVorlage) {
  fVerzeichnis = aVerzeichnis;
  FDruckVorlage = aDruckVorlage;
  VorschauAusfuehren();
}

void Td_DruckVorlageWizard::PDFSpeichern(const QString& aVerzeichnis, const QString& aDruckVorlage,
                                         const QString& aPDFDateiname) {
  fVerzeichnis = aVerzeichnis;
  FDruckVorlage = aDruckVorlage;
  FPDFDateiname = aPDFDateiname;
  Ausgabe(TDruckModus::PDF, [this] { RP.execute(); });
}

bool Td_DruckVorlageWizard::SofortEmail(const QString& aVerzeichnis, const QString& aDruckVorlage,
                                        const QString& aEmailAdresse, const QString& aSubject,
                                        const QString& aBodyText, const QString& aPDFDateiVerzeichnis) {
  base::VerzeichnisErzeugen(aPDFDateiVerzeichnis, false);
  // Without a job name the file is named by the template and the program date.
  QString name = base::MakeDateiname(FDruckjobname);
  if (name.isEmpty()) {
    QString vorlage = QFileInfo(aDruckVorlage).completeBaseName();
    while (vorlage.startsWith(QLatin1Char('_')))
      vorlage.remove(0, 1);
    if (vorlage.isEmpty())
      vorlage = QStringLiteral("Druck");
    name = base::MakeDateiname(vorlage + QLatin1Char('_') +
                               base::ToQDate(base::Systemdatum()).toString(QStringLiteral("yyyy-MM-dd")));
  }
  // A free name: an earlier e-mail copy (or an archived file) of the same name stays as it is.
  const QString datei = base::FreierDateiname(base::MitBackslash(aPDFDateiVerzeichnis) + name + QStringLiteral(".pdf"));
  try {
    PDFSpeichern(aVerzeichnis, aDruckVorlage, datei);
  } catch (...) {
    // Shown by the run already; no mail without its document.
    return false;
  }
  const QFileInfo info(datei);
  if (!info.isFile() || info.size() == 0) {
    QFile::remove(datei);
    base::FehlerMeldung(QStringLiteral("Die PDF-Datei\r") + datei +
                        QStringLiteral("\rwurde nicht erstellt. Die E-Mail wird nicht gesendet."));
    return false;
  }
  return EmailSenden(datei, aSubject, aBodyText, aEmailAdresse);
}

double Td_DruckVorlageWizard::Druckbreite(const documents::PageWriter& aReport) {
  return documents::RPDruckBreite(aReport);
}

// --- the dialog ----------------------------------------------------------------------------------

void Td_DruckVorlageWizard::DialogZeigen(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex) {
  tacho->setValue(tacho->minimum());
  ax_CheckVariablen->setVisible(dmRecht().AdminDa());
  fVerzeichnis = aVerzeichnis;
  FDruckVorlage = aVorlage;
  dmDruckV().VorlagenToKeyComboBox(cb_Auswahl, fVerzeichnis);
  PAR->Laden();
  if (!aVorlage.isEmpty())
    cb_Auswahl->SetKey(aVorlage);
  if (FDruckVorlage.isEmpty())
    FDruckVorlage = cb_Auswahl->Key();
  wz->SetActivePageIndex(aPageIndex);
  AktionenAktualisieren();
  exec();
  PAR->Speichern();
}

void Td_DruckVorlageWizard::DruckerListeAufbauen() {
  documents::DruckerToKeyComboBox(cb_Drucker);
  ed_KopieAnz->setValue(1);
}

void Td_DruckVorlageWizard::AktionenAktualisieren() {
  const bool an = !fVerzeichnis.isEmpty() && (!FDruckVorlage.isEmpty() || !cb_Auswahl->Key().isEmpty()) &&
                  !RP.printing();
  ax_Drucken->setEnabled(an);
  ax_Vorschau->setEnabled(an);
  if (an && wz->ActivePage() == wz_RPV && btn_Vorschau->isVisible())
    btn_Vorschau->setFocus();
}

// --- the actions ---------------------------------------------------------------------------------

void Td_DruckVorlageWizard::Aktion(const std::function<void()>& aKoerper) {
  try {
    aKoerper();
  } catch (const std::exception& e) {
    // An output run and a variable show their own errors; anything else is shown here.
    if (!m_fehlerGezeigt)
      base::DBFehlerMeldung(e, QString());
  } catch (...) {
    if (!m_fehlerGezeigt)
      base::FehlerMeldung(QStringLiteral("Unbekannter Fehler beim Drucken."));
  }
  m_fehlerGezeigt = false;
}

void Td_DruckVorlageWizard::Ausgabe(TDruckModus aModus, const std::function<void()>& aLauf) {
  if (!DruckErlaubt())
    return;
  m_fehlerGezeigt = false;
  base::SanduhrEin();
  ax_Drucken->setEnabled(false);
  ax_Vorschau->setEnabled(false);
  auto ende = qScopeGuard([this] {
    // Whatever a run left behind goes, also after an exception.
    DateiEntfernen(tmpProjekt);
    DateiEntfernen(tmpVorlage);
    DateiEntfernen(tmpBMP);
    DateiEntfernen(fDruckTmpname);
    base::SanduhrAus();
    AktionenAktualisieren();
  });
  fModus = aModus;
  try {
    VorDruck();
    aLauf();
    NachDruck();
  } catch (const std::exception& e) {
    if (!m_fehlerGezeigt) {
      m_fehlerGezeigt = true;
      base::DBFehlerMeldung(e, QString());
    }
    throw;
  }
}

void Td_DruckVorlageWizard::VorschauAusfuehren() {
  Ausgabe(TDruckModus::Vorschau, [this] { RP.execute(); });
}

void Td_DruckVorlageWizard::DruckenAusfuehren() {
  Ausgabe(TDruckModus::Drucker, [this] {
    FqlxPrinterName = cb_Drucker->Key();
    const int n = std::max(1, ed_KopieAnz->value());
    for (int i = 1; i <= n && !FAbbruch; ++i) {
      if (n > 1)
        setWindowTitle(QStringLiteral("Drucke Exemplar %1 von %2").arg(i).arg(n));
      RP.execute();
    }
    if (n > 1)
      setWindowTitle(QString());
  });
}

void Td_DruckVorlageWizard::Abbrechen() {
  FAbbruch = true;
}

// --- the page writer's job -----------------------------------------------------------------------

void Td_DruckVorlageWizard::RPBeforePrint() {
  documents::SelectPrinter(FqlxPrinterName);
  fDruckTmpname = base::GetTempDatei(QStringLiteral(".qlxReport"));
  RP.setOutputFile(fDruckTmpname);
  if (FDruckVorlage.isEmpty())
    FDruckVorlage = cb_Auswahl->Key();
  RP.setTitle(base::MakeDateiname(cb_Auswahl->Key().isEmpty() ? FDruckVorlage : cb_Auswahl->ShownText()));

  // DruckVorbereiten
  RP.setUnits(documents::Units::Millimetres);
  RP.setLineHeightMethod(documents::LineHeightMethod::Font);
  tmpProjekt = base::GetTempDatei(QStringLiteral(".vor"));
  tmpVorlage = base::GetTempDatei(QStringLiteral(".txt"));
  tmpBMP = base::GetTempDatei(QStringLiteral(".bmp"));
  m_fehlendeVorlagen.clear();
  m_gefundeneVorlagen = 0;
  if (!VorlageSchreiben(FDruckVorlage, tmpProjekt)) {
    // Named as the user knows it, not by the temporary file the engine would report.
    base::FehlerMeldung(QStringLiteral("Die Druckvorlage \"") + FDruckVorlage +
                        QStringLiteral("\" ist im Ordner \"") + fVerzeichnis +
                        QStringLiteral("\" nicht vorhanden. Es wird nichts gedruckt."));
    RP.abort();
  } else {
    const QFileInfo projekt(tmpProjekt);
    // A project without templates or a cancelled input leaves nothing to print: no job then. A
    // project none of whose templates exists says which ones are missing.
    if (!Vorlage.BeforeDruckeProjekt(projekt.absolutePath(), projekt.fileName())) {
      if (m_gefundeneVorlagen == 0 && !m_fehlendeVorlagen.isEmpty())
        base::FehlerMeldung(QStringLiteral("Die Druckvorlage \"") + m_fehlendeVorlagen.join(QStringLiteral("\", \"")) +
                            QStringLiteral("\" aus \"") + FDruckVorlage + QStringLiteral("\" ist im Ordner \"") +
                            fVerzeichnis + QStringLiteral("\" nicht vorhanden. Es wird nichts gedruckt."));
      RP.abort();
    }
  }
  fisLetzterDatensatz = true;
  BeimDruckBeginn(RP);
}

void Td_DruckVorlageWizard::RPPrint() {
  AktionenAktualisieren();
  auto loeschen = qScopeGuard([this] {
    DateiEntfernen(tmpProjekt);
    DateiEntfernen(tmpVorlage);
    DateiEntfernen(tmpBMP);
  });
  const QFileInfo projekt(tmpProjekt);
  for (;;) {
    if (!RP.aborted())
      Vorlage.DruckeProjekt(projekt.absolutePath(), projekt.fileName());
    if (!WeiteresProjekt() || RP.aborted() || FAbbruch)
      break;
    RP.newPage();
    VorlageSchreiben(FDruckVorlage, tmpProjekt);
  }
}

void Td_DruckVorlageWizard::RPNewPage() {
  BeiNeuerSeite(RP);
}

void Td_DruckVorlageWizard::RPAfterPrint() {
  auto loeschen = qScopeGuard([this] { DateiEntfernen(fDruckTmpname); });
  BeimDruckEnde(RP);
  VorschauDlg->FileName = fDruckTmpname;
  VorschauDlg->JobTitel = RP.title();
  const QScreen* screen = QGuiApplication::primaryScreen();
  VorschauDlg->setZoomFactor(documents::RPZoomFaktor(RP, screen ? screen->geometry().height() : 0));
  switch (fModus) {
  case TDruckModus::Vorschau:
    VorschauDlg->Execute();
    break;
  case TDruckModus::Drucker:
    VorschauDlg->ExecuteDruck();
    break;
  case TDruckModus::PDF:
    documents::RPNdrToPdf(fDruckTmpname, FPDFDateiname, RP.title());
    break;
  }
}

// --- template files ------------------------------------------------------------------------------

bool Td_DruckVorlageWizard::DruckvorlageSuchen(const QString& aName) {
  const QString name = base::UpperCase(aName.trimmed());
  for (const QString& pfad : {Briefpapier, base::UpperCase(fVerzeichnis)}) {
    dt_DruckV->Close();
    dt_DruckV->ClearParams();
    dt_DruckV->SetParam(QStringLiteral("PFAD"), pfad);
    dt_DruckV->SetParam(QStringLiteral("DATEINAME"), name);
    base::DataSetOpenSQL(*dt_DruckV,
                         QStringLiteral("SELECT * FROM RE_DRUCKV WHERE PFAD=:PFAD AND DATEINAME=:DATEINAME"), false);
    if (!dt_DruckV->Eof())
      return true;
  }
  return false;
}

bool Td_DruckVorlageWizard::VorlageSchreiben(const QString& aName, const QString& aDatei) {
  QFile::remove(aDatei);
  base::FbReadScope lesen(*Tr);
  auto schliessen = qScopeGuard([this] { dt_DruckV->Close(); });
  if (!DruckvorlageSuchen(aName))
    return false;
  base::FeldInDatei(*dt_DruckV, QStringLiteral("INHALT"), aDatei);
  return true;
}

bool Td_DruckVorlageWizard::BitmapSchreiben(const QString& aName, const QString& aDatei) {
  QFile::remove(aDatei);
  base::FbReadScope lesen(*Tr);
  auto schliessen = qScopeGuard([this] { dt_DruckV->Close(); });
  if (!DruckvorlageSuchen(aName))
    return false;
  QFile datei(aDatei);
  if (!datei.open(QIODevice::WriteOnly) ||
      datei.write(dt_DruckV->FieldByName(QStringLiteral("BITMAP"))->AsBytes()) < 0)
    throw base::Exception(QStringLiteral("Die Datei ") + aDatei + QStringLiteral(" kann nicht geschrieben werden."));
  return true;
}

// --- records and variables -----------------------------------------------------------------------

void Td_DruckVorlageWizard::VorlageNextRecord(const QString& aKennung, bool aFirst, bool& aEnde) {
  // Ende true makes the pass that is starting the loop's last one; it still prints.
  if (FAbbruch) {
    aEnde = true;
    return;
  }
  if (aFirst) {
    tacho->setRange(0, 1);
    tacho->setValue(0);
  }
  if (tacho->value() >= tacho->maximum())
    tacho->setMaximum(tacho->value() + 1);
  tacho->setValue(tacho->value() + 1);
  bool ende = true;
  NaechsterDatensatz(RP, aKennung, ende, aFirst);
  fisLetzterDatensatz = ende;
  aEnde = ende;
}

void Td_DruckVorlageWizard::VorlageVariable(const QString& aName, QString& aWert) {
  const QString NAME = base::UpperCase(aName);
  QString prefix, feld;
  if (const qsizetype punkt = NAME.indexOf(QLatin1Char('.')); punkt >= 0) {
    prefix = NAME.left(punkt);
    feld = NAME.mid(punkt + 1).section(QLatin1Char('.'), 0, 0);
  }
  aWert = NAME;
  if (QString(prefix).remove(QLatin1Char(' ')) == QLatin1String("STAMM")) {
    aWert = dmget().StammFBN(feld.trimmed(), true, aName);
  } else if (NAME == QLatin1String("PROGNAME")) {
    aWert = ProgName;
  } else if (NAME == QLatin1String("PROGVERSION")) {
    aWert = ProgVersion();
  } else if (NAME == QLatin1String("PROGNAMEVERSIONBUILD")) {
    aWert = ProgNameVersionBuild();
  } else if (NAME == QLatin1String("DRUCKDATUM")) {
    aWert = base::DateToStr(base::Systemdatum());
  } else if (NAME == QLatin1String("DRUCKZEIT")) {
    aWert = base::TimeToStr(base::Jetzt());
  } else if (NAME == QLatin1String("WENN_NICHT_LETZTER_DATENSATZ")) {
    aWert = fisLetzterDatensatz ? QStringLiteral("Nein") : QStringLiteral("Ja");
  } else if (NAME == QLatin1String("WENN_LETZTER_DATENSATZ")) {
    aWert = fisLetzterDatensatz ? QStringLiteral("Ja") : QStringLiteral("Nein");
  } else if (NAME.contains(QLatin1String("_TABELLENANFANG"))) {
    aWert = aName;
  } else {
    try {
      if (!prefix.isEmpty())
        VariableMitPunkt(RP, NAME, aWert, feld, prefix);
      else
        VariableOhnePunkt(RP, NAME, aWert);
    } catch (const std::exception& e) {
      // Shown here with the variable's name; the run and the action do not show it again.
      if (!m_fehlerGezeigt) {
        m_fehlerGezeigt = true;
        base::DBFehlerMeldung(e, QStringLiteral("Druckvariable: ") + aName);
      }
      throw;
    }
  }
}

QString Td_DruckVorlageWizard::VariablenWert(const QString& aName) {
  QString wert;
  VorlageVariable(aName, wert);
  return wert;
}

QStringList Td_DruckVorlageWizard::VariablenAuflisten(bool aNurUndefinierte) {
  QStringList namen;
  if (dmDruckV().VerwendeteVariablenToSL(&namen, fVerzeichnis) <= 0)
    return {};
  QStringList zeilen;
  BeimDruckBeginn(RP);
  for (const QString& name : namen) {
    const QString wert = VariablenWert(name);
    if (aNurUndefinierte) {
      const QString n = base::UpperCase(name.trimmed());
      const bool undefiniert = !n.contains(QLatin1String("_TABELLENANFANG")) && !n.contains(QLatin1String("OP_LISTE")) &&
                               n != QLatin1String("LFDNR") &&
                               QString::compare(wert.trimmed(), name.trimmed(), Qt::CaseInsensitive) == 0;
      if (!undefiniert)
        continue;
    }
    zeilen << name.leftJustified(30, QLatin1Char(' ')) + QStringLiteral(" = ") + wert;
  }
  BeimDruckEnde(RP);
  return zeilen;
}

void Td_DruckVorlageWizard::VariablenZeigen(bool aNurUndefinierte) {
  m_fehlerGezeigt = false;
  QStringList namen;
  if (dmDruckV().VerwendeteVariablenToSL(&namen, fVerzeichnis) <= 0)
    return;
  // The check may list nothing: the empty window then says that every variable is answered.
  const QStringList zeilen = VariablenAuflisten(aNurUndefinierte);
  const QString caption = QStringLiteral("Druckvariablen für ") + fVerzeichnis;
  Statusanzeige(zeilen, aNurUndefinierte ? QStringLiteral("Undefinierte ") + caption : caption);
}

// --- hooks ---------------------------------------------------------------------------------------

bool Td_DruckVorlageWizard::DruckErlaubt() {
  return true;
}

void Td_DruckVorlageWizard::VorDruck() {
  if (FDruckjobname.isEmpty())
    FDruckjobname = cb_Auswahl->ShownText();
  // Without the dialog no template is chosen in it: the template's name stands, without its
  // leading "_" and extension ("_Rechnung.vor" gives "Rechnung").
  if (FDruckjobname.isEmpty()) {
    QString name = QFileInfo(FDruckVorlage).completeBaseName();
    while (name.startsWith(QLatin1Char('_')))
      name.remove(0, 1);
    FDruckjobname = name.isEmpty() ? FDruckVorlage : name;
  }
  tacho->setValue(tacho->minimum());
  FAbbruch = false;
}

void Td_DruckVorlageWizard::NachDruck() {}

void Td_DruckVorlageWizard::BeimDruckBeginn(documents::PageWriter& aReport) {
  aReport.setTitle(base::MakeDateiname(FDruckjobname));
}

void Td_DruckVorlageWizard::BeiNeuerSeite(documents::PageWriter& aReport) {
  (void)aReport;
}

void Td_DruckVorlageWizard::BeimDruckEnde(documents::PageWriter& aReport) {
  (void)aReport;
}

void Td_DruckVorlageWizard::VariableOhnePunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert) {
  (void)aReport;
  aWert = aName;
}

void Td_DruckVorlageWizard::VariableMitPunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert,
                                             const QString& aFeld, const QString& aPrefix) {
  (void)aReport;
  (void)aFeld;
  (void)aPrefix;
  aWert = aName;
}

void Td_DruckVorlageWizard::NaechsterDatensatz(documents::PageWriter& aReport, const QString& aSchleife, bool& Ende,
                                               bool First) {
  (void)aReport;
  (void)aSchleife;
  (void)First;
  Ende = true;
}

void Td_DruckVorlageWizard::NachLetztemDatensatz(documents::PageWriter& aReport, const QString& aSchleife) {
  (void)aReport;
  (void)aSchleife;
}

bool Td_DruckVorlageWizard::WeiteresProjekt() {
  return false;
}

void Td_DruckVorlageWizard::VorschauDlgInitEMail(QObject* sender, QString& aEmpfaenger, QString& aEmail,
                                                 QString& aSubject, QString& aText, QString& aDateiName) {
  (void)sender;
  (void)aEmpfaenger;
  (void)aEmail;
  (void)aText;
  aSubject = FDruckjobname;
  aDateiName = base::MakeDateiname(FDruckjobname);
}

void Td_DruckVorlageWizard::VorschauDlgInitSaveDlg(QObject* sender, base::FileDialogRequest& aSaveDlg) {
  (void)sender;
  aSaveDlg.folder = Datenbank().EigeneDateienDir();
  aSaveDlg.fileName = base::MakeDateiname(FDruckjobname) + QStringLiteral(".pdf");
}

} // namespace quendrel::app
