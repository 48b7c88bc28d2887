/*
 * Builds the modal print dialog and drives a TDruckLauf from it. Execute and Vorschau put folder
 * and template into the run, and the print and preview actions then go through Ausgabe. Ausgabe
 * lends the form's progress and page output to the run, starts it, and takes both back when the
 * run ends or throws. Pages come back from the run through SeitenZeigen to the one preview dialog,
 * for showing and for printing alike. Folder, template and running state live in the run, so the
 * enabled state of the actions is computed from it.
 */
#include "app/druckwizard/dDruckVorlageWizard.h"

#include "app/forms/dFormSL.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/data/rights/dm_Recht.h"

#include "documents/output/Printer.h"
#include "documents/preview/kqv_RPVorschau.h"
#include "documents/printdialogs/dDruckText.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/services/ql7_sysForms.h"
#include "controls/wizard/kqvWizard.h"

#include "base/core/Progress.h"
#include "base/core/UiServices.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>

#include <algorithm>

namespace quendrel::app {

using namespace app_data;

namespace {

// The default action gives the button its text, tool tip and enabled state, so switching the
// action off also greys the button.
QToolButton* Knopf(QWidget* parent, QAction* action, const QString& name) {
  auto* knopf = new QToolButton(parent);
  knopf->setObjectName(name);
  knopf->setDefaultAction(action);
  knopf->setToolButtonStyle(Qt::ToolButtonTextOnly);
  knopf->setMinimumWidth(90);
  return knopf;
}

// Without a hint Qt derives the tool tip from the action's text, and the status tip stays empty.
QAction* NeueAktion(QObject* owner, const QString& name, const QString& text, const QString& hinweis = QString()) {
  auto* action = new QAction(text, owner);
  action->setObjectName(name);
  if (!hinweis.isEmpty()) {
    action->setToolTip(hinweis);
    action->setStatusTip(hinweis);
  }
  return action;
}

// The content is created under the page and moves into the group box here, which owns it from then
// on.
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

// The run's progress on the form's bar. A loop's first record sets the count anew; a record past
// the count raises it by one, so the bar stays just short of full while records come.
class TachoFortschritt : public base::IProgress {
public:
  // The bar is not owned and must outlive this object. The form's unique_ptr member is destroyed
  // before QWidget deletes its children, the bar among them.
  explicit TachoFortschritt(QProgressBar* bar) : m_bar(bar) {}
  void Start(int, const QString&) override { m_bar->setValue(m_bar->minimum()); }
  // A count of 0 still gives the range 0 to 1, because QProgressBar shows its busy animation when
  // minimum and maximum are both 0.
  void SetCount(int count) override {
    m_bar->setRange(0, std::max(1, count));
    m_bar->setValue(0);
  }
  // The maximum has to grow before the value, since QProgressBar ignores a value outside its
  // range. With a count of 2 the steps give 1 of 2, 2 of 2, then 3 of 3.
  void Step(const QString&) override {
    if (m_bar->value() >= m_bar->maximum())
      m_bar->setMaximum(m_bar->value() + 1);
    m_bar->setValue(m_bar->value() + 1);
  }
  void SetText(const QString&) override {}
  // A run is not stopped through its progress here: "Abbruch" calls the run's own Abbrechen.
  bool Cancelled() const override { return false; }
  void Stop() override {}

private:
  QProgressBar* m_bar;
};

} // namespace

// The installed function captures nothing, so it depends on no form and stays valid for as long as
// it is installed.
void DruckerWahlInstallieren() {
  SetDruckerWahl([](const QString& aDrucker) { documents::SelectPrinter(aDrucker); });
}

// A run created here is a child of the form and is deleted with it; one handed in keeps its owner.
// The actions are built before the buttons and the menu because both take them as arguments.
Td_DruckVorlageWizard::Td_DruckVorlageWizard(TDruckLauf* aLauf, QWidget* parent)
    : controls::TKqvForm(parent), m_lauf(aLauf ? aLauf : new TDruckLauf(this)) {
  setObjectName(QStringLiteral("d_DruckVorlageWizard"));
  setWindowTitle(QStringLiteral("Drucken"));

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
  // Adding the actions to the form itself lets F2 work wherever the focus is in its window, not
  // just through button or menu.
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
  // The signal delivers the position in the form's coordinates, while popup expects screen
  // coordinates.
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) { pu->popup(mapToGlobal(pos)); });

  // --- the wizard and its print page
  wz = new controls::TkqvWizard(this);
  wz->setObjectName(QStringLiteral("wz"));
  wz_1 = new controls::TkqvWizardPage(wz);
  wz_1->setObjectName(QStringLiteral("wz_1"));
  wz_RPV = new controls::TkqvWizardPage(wz);
  wz_RPV->setObjectName(QStringLiteral("wz_RPV"));
  // AktionenAktualisieren may read cb_Auswahl and btn_Vorschau, so the page must not be shown
  // before the controls below exist.
  wz_RPV->OnShow = [this](QObject*) { AktionenAktualisieren(); };

  cb_Auswahl = new controls::TqlxKeyComboBox(wz_RPV);
  cb_Auswahl->setObjectName(QStringLiteral("cb_Auswahl"));
  controls::SetTag(cb_Auswahl, 99);
  // A choice goes into the run at once, so the run's template and the enabled actions follow the
  // combo box without a separate confirmation.
  cb_Auswahl->OnChange = [this](QObject*) {
    m_lauf->SetDruckVorlage(cb_Auswahl->Key());
    AktionenAktualisieren();
  };
  gb_Auswahl = Gruppe(wz_RPV, QStringLiteral("gb_Auswahl"), QStringLiteral("Druckvorlage"), cb_Auswahl);

  cb_Drucker = new controls::TqlxKeyComboBox(wz_RPV);
  cb_Drucker->setObjectName(QStringLiteral("cb_Drucker"));
  controls::SetTag(cb_Drucker, 99);
  gb_Drucker = Gruppe(wz_RPV, QStringLiteral("gb_Drucker"), QStringLiteral("Drucker"), cb_Drucker);

  // Gruppe takes a single widget, so the spin box and its label share this container.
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
  // An empty bar from 0 to 1 avoids the busy animation until a run sets its count.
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

  // --- preview, settings, the run
  VorschauDlg = new documents::TVorschauDlg(this);
  VorschauDlg->setObjectName(QStringLiteral("VorschauDlg"));
  VorschauDlg->Caption = QStringLiteral("Vorschau");
  VorschauDlg->FileName = QStringLiteral("DRUCK.TMP");
  // The dialog request, and below it the e-mail fields, are passed by reference, so what the run
  // fills in reaches the preview dialog.
  VorschauDlg->OnInitSaveDlg = [this](QObject* sender, base::FileDialogRequest& dlg) {
    m_lauf->VorschauDlgInitSaveDlg(sender, dlg);
  };
  VorschauDlg->OnInitEMail = [this](QObject* sender, QString& empfaenger, QString& email, QString& subject,
                                    QString& text, QString& datei) {
    m_lauf->VorschauDlgInitEMail(sender, empfaenger, email, subject, text, datei);
  };

  PAR = new controls::TqlxParameter(this);
  PAR->setObjectName(QStringLiteral("PAR"));
  // Printer box and copies field must exist by now, as their pointers are handed over.
  documents::DruckerWahlEinrichten(PAR, cb_Drucker, ed_KopieAnz);

  m_tachoFortschritt = std::make_unique<TachoFortschritt>(tacho);

  OnActivate = [this](QObject*) { AktionenAktualisieren(); };
  AktionenAktualisieren();
}

// Defined here because deleting the unique_ptr's IProgress needs the complete type, which the
// header only forward-declares.
Td_DruckVorlageWizard::~Td_DruckVorlageWizard() = default;

// --- entry points ------------------------------------------------------------------------------

void Td_DruckVorlageWizard::Execute(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex) {
  DialogZeigen(aVerzeichnis, aVorlage, aPageIndex);
}

// This path bypasses Aktion, so an exception reaches the caller. It sets no printer either: the
// run keeps the one it already has.
void Td_DruckVorlageWizard::Vorschau(const QString& aVerzeichnis, const QString& aDruckVorlage) {
  m_lauf->SetVerzeichnis(aVerzeichnis);
  m_lauf->SetDruckVorlage(aDruckVorlage);
  VorschauAusfuehren();
}

// --- the dialog ----------------------------------------------------------------------------------

void Td_DruckVorlageWizard::DialogZeigen(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex) {
  tacho->setValue(tacho->minimum());
  // The right is asked for at each opening, so a change of admin mode takes effect the next time
  // the dialog is shown.
  ax_CheckVariablen->setVisible(dmRecht().AdminDa());
  m_lauf->SetVerzeichnis(aVerzeichnis);
  m_lauf->SetDruckVorlage(aVorlage);
  dmDruckV().VorlagenToKeyComboBox(cb_Auswahl, aVerzeichnis);
  // Loading comes before SetKey, so a template named by the caller wins over anything loading may
  // select.
  PAR->Laden();
  if (!aVorlage.isEmpty())
    cb_Auswahl->SetKey(aVorlage);
  // With an empty aVorlage the run still has no template at this point and takes the combo box's
  // current key, so that what is shown is also what is printed.
  if (m_lauf->DruckVorlage().isEmpty())
    m_lauf->SetDruckVorlage(cb_Auswahl->Key());
  wz->SetActivePageIndex(aPageIndex);
  AktionenAktualisieren();
  exec();
  // exec returns only once the dialog is closed, and its result is not looked at: the settings are
  // saved however the user left.
  PAR->Speichern();
}

void Td_DruckVorlageWizard::AktionenAktualisieren() {
  // Output needs a folder, a template from either the run or the combo box, and no run in
  // progress. A folder with an empty run template but a chosen combo entry is therefore enough.
  const bool an = !m_lauf->Verzeichnis().isEmpty() &&
                  (!m_lauf->DruckVorlage().isEmpty() || !cb_Auswahl->Key().isEmpty()) && !m_lauf->Laeuft();
  ax_Drucken->setEnabled(an);
  ax_Vorschau->setEnabled(an);
  // isVisible is false until the form is on screen, so the constructor's call leaves the focus
  // alone. As cb_Auswahl's OnChange also ends here, picking a template on the print page moves the
  // focus to the preview button.
  if (an && wz->ActivePage() == wz_RPV && btn_Vorschau->isVisible())
    btn_Vorschau->setFocus();
}

// --- the actions ---------------------------------------------------------------------------------

void Td_DruckVorlageWizard::Aktion(const std::function<void()>& aKoerper) {
  // The mark of an earlier error must go first, or it would suppress the message for a new one.
  m_lauf->FehlerVergessen();
  try {
    aKoerper();
  } catch (const std::exception& e) {
    // An output run and a variable show their own errors; anything else is shown here.
    if (!m_lauf->FehlerGezeigt())
      base::DBFehlerMeldung(e, QString());
  } catch (...) {
    if (!m_lauf->FehlerGezeigt())
      base::FehlerMeldung(QStringLiteral("Unbekannter Fehler beim Drucken."));
  }
}

void Td_DruckVorlageWizard::Ausgabe(TDruckModus aModus, int aKopien) {
  // Switched off before the run starts, so that neither action can begin a second run while this
  // one is busy.
  ax_Drucken->setEnabled(false);
  ax_Vorschau->setEnabled(false);
  // Bar and pages belong to the form during its own runs only: the run, which may outlive the
  // form, reports to its own progress and writes PDF files without it otherwise.
  base::IProgress* vorher = m_lauf->SetFortschritt(m_tachoFortschritt.get());
  m_lauf->SetSeitenAusgabe([this](TDruckModus modus, const QString& datei, const documents::PageWriter& report) {
    SeitenZeigen(modus, datei, report);
  });
  // The guard also runs when Ausfuehren throws. The page function captures this form, so it must
  // be removed before a longer-lived run could call it again; the earlier progress is put back for
  // the run's owner.
  auto ende = qScopeGuard([this, vorher] {
    m_lauf->SetFortschritt(vorher);
    m_lauf->SetSeitenAusgabe({});
    AktionenAktualisieren();
  });
  m_lauf->SetAuswahl(cb_Auswahl->Key(), cb_Auswahl->ShownText());
  // The run reports copy i of n, so the second of three shows as "Drucke Exemplar 2 von 3".
  m_lauf->Ausfuehren(aModus, aKopien, [this](int i, int n) {
    setWindowTitle(QStringLiteral("Drucke Exemplar %1 von %2").arg(i).arg(n));
  });
  if (aKopien > 1)
    setWindowTitle(QString());
}

// A preview is one pass whatever the copies field says.
void Td_DruckVorlageWizard::VorschauAusfuehren() {
  Ausgabe(TDruckModus::Vorschau, 1);
}

void Td_DruckVorlageWizard::DruckenAusfuehren() {
  // The preview keeps the printer of the last print.
  m_lauf->SetDrucker(cb_Drucker->Key());
  Ausgabe(TDruckModus::Drucker, ed_KopieAnz->value());
}

// Nothing is re-enabled here; the actions come back through the guard in Ausgabe once the run has
// returned.
void Td_DruckVorlageWizard::Abbrechen() {
  m_lauf->Abbrechen();
}

// Called by the run through the function set in Ausgabe. The last argument is true just for
// printer mode; otherwise the pages are shown.
void Td_DruckVorlageWizard::SeitenZeigen(TDruckModus aModus, const QString& aSeitenDatei,
                                         const documents::PageWriter& aReport) {
  documents::SeitenAusgeben(*VorschauDlg, aSeitenDatei, aReport, aModus == TDruckModus::Drucker);
}

// --- variables ---------------------------------------------------------------------------------

void Td_DruckVorlageWizard::VariablenZeigen(bool aNurUndefinierte) {
  QStringList namen;
  // The names serve only to find out whether the folder's templates use variables at all; with
  // none, or a negative result, no window opens. The lines shown come from the run.
  if (dmDruckV().VerwendeteVariablenToSL(&namen, m_lauf->Verzeichnis()) <= 0)
    return;
  // The check may list nothing: the empty window then says that every variable is answered.
  const QStringList zeilen = m_lauf->VariablenAuflisten(aNurUndefinierte);
  const QString caption = QStringLiteral("Druckvariablen für ") + m_lauf->Verzeichnis();
  Statusanzeige(zeilen, aNurUndefinierte ? QStringLiteral("Undefinierte ") + caption : caption);
}

} // namespace quendrel::app
