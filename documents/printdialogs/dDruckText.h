#pragma once

// Td_DruckText: the small dialog for printing without a template. The user picks a printer
// ("[Standarddrucker]" = the system's default) and a number of copies and chooses "Vorschau" or
// "Druck"; every copy is one job of the form's page writer RP, recorded into a temporary page
// stream and handed to the preview component (shown, printed, or converted into a PDF file).
// What is printed comes from descendants: the writer's print handler and the virtual hooks.
// The printer choice is kept in the per-user INI file between runs.

#include "documents/pages/PageWriter.h"

#include "controls/forms/KqvForm.h"

#include <QString>

class QAction;
class QGroupBox;
class QSpinBox;

namespace quendrel::controls {
class TqlxKeyComboBox;
class TqlxParameter;
class TqlxTacho;
} // namespace quendrel::controls

namespace quendrel::documents {

class TVorschauDlg;

enum class TDruckTextModus : int { isVorschau = 0, isDruck = 1, isTest = 2, isPDF = 3 };

class Td_DruckText : public controls::TKqvForm {
  Q_OBJECT
public:
  // The text of the printer list's first entry, whose key is empty (the default printer).
  static const QString Standarddrucker;

  explicit Td_DruckText(QWidget* parent = nullptr);
  ~Td_DruckText() override;

  QGroupBox* gb_Drucker;                // "Drucker"
  controls::TqlxKeyComboBox* cb_Drucker; // key: the printer's name, empty for the default; Tag 99
  QSpinBox* ed_KopieAnz;                 // "Kopien"
  QAction* ax_Vorschau;                  // "Vorschau": Drucken(isVorschau)
  QAction* ax_Druck;                     // "Druck": Drucken(isDruck)
  controls::TqlxParameter* PAR;          // saves the Tag-99 controls, no window position
  PageWriter RP;                         // portrait; its handlers are set up by this form
  TVorschauDlg* VorschauDlg;             // caption "Vorschau", file "DRUCK.TMP"
  controls::TqlxTacho* tacho;

  // The state of the current (or last) run.
  TDruckTextModus Modus = TDruckTextModus::isVorschau;
  QString DruckerName;  // the chosen entry's key; empty = the system's default printer
  QString TempDatei;    // the page stream of the current job (".qlxReport", deleted after it)
  QString PdfDatei;     // the target of mode isPDF

  // The print run: one page-writer job per copy (at least one), "Drucke Exemplar i von n" as the
  // caption while more than one copy is printed; afterwards the caption is empty (with n > 1) and
  // the form closes with OK. Nothing happens unless DruckErlaubt. The progress window counts the
  // copies and stops on every way out; cancelling it stops before the next copy. Exceptions of
  // the hooks, the writer or the preview travel on.
  void Drucken(TDruckTextModus modus);

  // The print job's title (set on RP for every run): the dialog's caption at the start of the run,
  // made file-name safe; after a run that emptied the caption, the caption before it.
  QString JobTitel() const;

protected:
  virtual bool DruckErlaubt() { return true; }
  // Before the first copy: the writer in millimetres with the line height from the font.
  virtual void VorDemDruck();
  // After the last copy.
  virtual void NachDemDruck() {}
  // After each job, before the page stream is shown, printed or converted (and then deleted).
  virtual void NachRPDruck(PageWriter& rp) { (void)rp; }
  // Before each job's first page, after the printer and the output file were set.
  virtual void VorRPDruck(PageWriter& rp) { (void)rp; }

private:
  void RPBeforePrint();
  void RPAfterPrint();

  QString m_titel; // the last non-empty caption a run started with
};

// The printer list of the print dialogs: Td_DruckText::Standarddrucker with an empty key (the
// system's default printer), then every installed printer (key and text its name); the first
// entry is selected without raising the change event.
void DruckerToKeyComboBox(controls::TqlxKeyComboBox* aCB);

// The printer choice of a print dialog, kept in the per-user INI file by aPAR: the settings of the
// Tag-99 controls without the window's position; before loading, the printer list is rebuilt
// (DruckerToKeyComboBox) and the copies set to 1; before saving, copies below 1 become 1.
void DruckerWahlEinrichten(controls::TqlxParameter* aPAR, controls::TqlxKeyComboBox* aDrucker, QSpinBox* aKopien);

// The recorded pages in aSeitenDatei shown in aDlg (aDrucken false) or printed on the chosen
// printer (true), titled by the writer's title and zoomed to the screen's height.
void SeitenAusgeben(TVorschauDlg& aDlg, const QString& aSeitenDatei, const PageWriter& aReport, bool aDrucken);

} // namespace quendrel::documents
