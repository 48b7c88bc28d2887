#pragma once

// The list of offers (kind 1) or invoices (kind 2) of the main window: at most 100 documents of
// the kind, newest first, filtered by a period and a customer or found by a search text, the
// current document's details in a memo or its positions on a second page, and the document
// operations (new, edit, copy, offer to invoice, output, the customer's address). Tam_Angebote and
// Tam_Rechnungen set the kind. Documents are not deleted here.

#include "controls/listframes/d_BrowserFrame.h"

class QToolButton;
class QWidget;

namespace quendrel::controls {
class TqlxDatumButton;
class TqlxKeyComboBox;
class TqlxMemo;
} // namespace quendrel::controls

namespace quendrel::app {

class Tam_RexFrame;

// The edit dialog as the lists reach it; the default forwards to am_RechnungenEingabe().
// Tests install their own with Tam_AngeboteRechnungen::SetRechnungenEingabe.
class IRechnungenEingabe {
public:
  virtual ~IRechnungenEingabe() = default;
  // The new document's ID after saving, else 0.
  virtual int Neu(int aArt) = 0;
  // True when saved.
  virtual bool Bearbeiten(int aID) = 0;
  // The copy's ID after saving, else 0.
  virtual int Kopie(int aID, int aNeueArt) = 0;
};

class Tam_AngeboteRechnungen : public controls::TdBrowserFrame {
  Q_OBJECT
public:
  explicit Tam_AngeboteRechnungen(QWidget* owner = nullptr);
  ~Tam_AngeboteRechnungen() override;

  // The dialog every list uses from now on (not owned; nullptr: the program's own).
  static void SetRechnungenEingabe(IRechnungenEingabe* eingabe);

  // Reloads the list with only that document (until the refresh button or a search text ends
  // the jump) and shows the frame.
  void GoToRechnung(int aRech_ID);

  void qlxRefresh() override;
  // "Angebote" or "Rechnungen".
  QString qlxGetCaption() override;

  int RArt() const { return fRArt; }
  // The current row's ID; 0 without one.
  int AktuelleID() const;

  // Refills the customer filter (keeping its choice); then, unless it stands on "Alle Kunden",
  // it switches to aKunde_ID when that is given.
  void KundenFilterLaden(int aKunde_ID = 0);

  controls::TqlxDatumButton* bb_Zeitraum;
  QToolButton* bb_ZeitraumPopup; // "..."
  controls::TqlxKeyComboBox* cb_Filter_Kunden;
  QWidget* tbRech;
  controls::TqlxMemo* me;
  QWidget* pc_Rex; // "Positionen"
  Tam_RexFrame* fRexFrame;

  QAction* ax_Druck;
  QAction* ax_Kunde;
  QAction* ax_AngebotInRechnung;
  QAction* ax_Email;
  QAction* ax_PDFArchiv;
  QAction* ax_DruckFormular;
  QAction* ax_DruckAnschrift;

  void ax_NeuExecute();
  void ax_BearbeitenExecute();
  void ax_KopieExecute();
  void ax_AngebotInRechnungExecute();
  void ax_KundeExecute();
  void ax_DruckExecute();
  void ax_DruckFormularExecute();
  void ax_EmailExecute();
  void ax_PDFArchivExecute();

protected:
  void DetailAnzeigen() override;
  void DatenHolen() override;

  // Sets the kind: page caption, and "Angebot in Rechnung wandeln" only for offers.
  void SetArt(int aArt);
  // Before the settings load; the kinds' frames run it, then SetArt.
  virtual void parBeforeLaden();
  // The row actions need a document with an ID; "Löschen" stays disabled.
  void AktionenAnpassen() override;

private:
  void parAfterLaden();
  void SpaltenEinrichten();
  void DetailMemoFuellen();

  int fRArt = 0;
};

} // namespace quendrel::app
