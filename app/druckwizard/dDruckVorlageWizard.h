#pragma once

// Td_DruckVorlageWizard: the dialog around a print run (TDruckLauf). The user picks a template of
// the folder, a printer and a number of copies (kept between runs); "Vorschau" and "Drucken"
// start the run, which shows its pages in the preview or prints them; the bar below the choices
// follows the run's progress, "Abbruch" stops it. "Anzeige Variablen" and "Check Variablen" list
// the variables of the folder's templates with the run's answers.
//
// The document's data come from the run, which the caller may hand in (a descendant of
// TDruckLauf); without one the form uses a plain run of its own.

#include "app/data/printing/DruckLauf.h"

#include "controls/forms/KqvForm.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QMenu;
class QProgressBar;
class QToolButton;
class QSpinBox;

namespace quendrel::base {
class IProgress;
} // namespace quendrel::base

namespace quendrel::controls {
class TkqvWizard;
class TkqvWizardPage;
class TqlxKeyComboBox;
class TqlxParameter;
} // namespace quendrel::controls

namespace quendrel::documents {
class TVorschauDlg;
} // namespace quendrel::documents

namespace quendrel::app {

using namespace app_data;

// Makes every print run (TDruckLauf) lay its pages out for the printer it is given, through the
// printer's selection (documents::SelectPrinter). The program installs it at its start.
void DruckerWahlInstallieren();

class Td_DruckVorlageWizard : public controls::TKqvForm {
  Q_OBJECT
public:
  // aLauf (not owned, must outlive the form) supplies the document; nullptr: a plain run owned by
  // the form. During the form's own runs its progress bar and preview serve the run.
  explicit Td_DruckVorlageWizard(TDruckLauf* aLauf = nullptr, QWidget* parent = nullptr);
  ~Td_DruckVorlageWizard() override;

  TDruckLauf& Lauf() const { return *m_lauf; }

  // --- entry points ------------------------------------------------------------------------------
  // Shows the form as a modal dialog on page aPageIndex (0 empty, 1 the print page) with the
  // templates of aVerzeichnis and aVorlage chosen; the choices are saved afterwards.
  void Execute(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex);
  // Runs "Vorschau" for the template at once, without the dialog. An exception has been shown in
  // the database error box when it leaves.
  void Vorschau(const QString& aVerzeichnis, const QString& aDruckVorlage);

  // --- the actions -------------------------------------------------------------------------------
  // Each runs as its action does; an exception is shown in the database error box and raised again.
  void DruckenAusfuehren();  // "Drucken": every copy on the chosen printer
  void VorschauAusfuehren(); // "Vorschau"
  void Abbrechen();          // "Abbruch": the running output stops at its next check

  // --- components --------------------------------------------------------------------------------
  controls::TkqvWizard* wz;
  controls::TkqvWizardPage* wz_1;
  controls::TkqvWizardPage* wz_RPV;
  QGroupBox* gb_Auswahl;                  // "Druckvorlage"
  controls::TqlxKeyComboBox* cb_Auswahl;  // key DATEINAME; Tag 99
  QGroupBox* gb_Drucker;                  // "Drucker"
  controls::TqlxKeyComboBox* cb_Drucker;  // key the printer's name, empty for the default; Tag 99
  QGroupBox* gb_Kopien;                   // "Anzahl der Kopien"
  QSpinBox* ed_KopieAnz;                  // Tag 99
  QToolButton* btn_Vorschau;
  QToolButton* btn_Drucken;
  QAction* ax_Drucken;         // F2
  QAction* ax_Abbruch;
  QAction* ax_Vorschau;
  QAction* ax_CheckVariablen;  // visible in admin mode only
  QAction* ax_AnzeigeVariablen;
  QMenu* pu;
  documents::TVorschauDlg* VorschauDlg;
  controls::TqlxParameter* PAR;
  QProgressBar* tacho;

  // Folder and template of the current (or last) run, for callers and tests.
  QString Verzeichnis() const { return m_lauf->Verzeichnis(); }
  QString DruckVorlage() const { return m_lauf->DruckVorlage(); }

protected:
  // Refreshes the enabled state of "Drucken" and "Vorschau".
  void AktionenAktualisieren();

private:
  void DialogZeigen(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex);
  // One run in aModus with the dialog's choices; the actions are off while it runs.
  void Ausgabe(TDruckModus aModus, int aKopien);
  // Runs an action body; an exception is shown once and does not leave the slot.
  void Aktion(const std::function<void()>& aKoerper);
  void VariablenZeigen(bool aNurUndefinierte);
  void SeitenZeigen(TDruckModus aModus, const QString& aSeitenDatei, const documents::PageWriter& aReport);

  TDruckLauf* m_lauf;
  std::unique_ptr<base::IProgress> m_tachoFortschritt;  // the run's progress on `tacho`
};

} // namespace quendrel::app
