#pragma once

// The offer and invoice edit dialog: one head row of RE_RECHNUNG (kind ART 1 offer, 2 invoice)
// and its positions of RE_REX, kept in a memory table while the dialog is open and written back
// when the user saves. "Speichern" checks, in this order: a customer, the number trimmed and not
// used by another head (case ignored), a number unless empty numbers are allowed, a project
// text, then a VAT rate between 0 and 1 and, where shown, a discount percentage between 0 and
// 100; the first failure says so and keeps the dialog open. The VAT and discount edits are
// numeric edits: what they show is what the head holds. The save itself (TBeleg, headless) runs
// under the lock of all saves in the save scope of the base, which commits it; a database error
// keeps the dialog open with everything as before the attempt. "Abbruch" rolls everything back.

#include "app/forms/dFormFIB.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace quendrel::base {
class TkqvMemTable;
}

namespace quendrel::controls {
class TkqvEdit;
class TkqvcxDBDateEdit;
class TqlxBrowserCxPanel;
class TqlxDBKeyComboBox;
} // namespace quendrel::controls

namespace quendrel::app_data {
class TBeleg;
}

namespace quendrel::app {

using namespace app_data;
class Tam_TextbausteinLeistungszeitraum;

class Tam_RechnungenEingabe : public Td_FormFIB {
  Q_OBJECT
public:
  explicit Tam_RechnungenEingabe(QWidget* parent = nullptr);
  ~Tam_RechnungenEingabe() override;

  // A new head of kind aArt; its ID after "Speichern", else 0.
  int Neu(int aArt);
  // False for 0 or a missing head; otherwise true exactly when saved.
  bool Bearbeiten(int aID);
  // A copy of aID as a new head of kind aNeueArt (1 -> 2: offer to invoice); the new ID after
  // "Speichern", 0 after "Abbruch" or for a missing source.
  int Kopie(int aID, int aNeueArt);
  // ADR_ID of the current head, 0 when no head is open.
  int GetKunde();

  // The kind of the open head (1 offer, 2 invoice) and the base of its captions.
  int RArt() const { return m_rArt; }
  const QString& Caption() const { return m_caption; }

  base::TkqvMemTable* mrex;
  TBeleg* beleg;

  QCheckBox* cb_Druckvorschau;
  QTabWidget* pc;
  QWidget* ts_Kopf;
  QWidget* ts_Positionen;
  QWidget* ts_Fuss;
  QGroupBox* gb_Kunde;
  controls::TqlxDBKeyComboBox* cb_Kunde;
  QPushButton* bt_NeuerKunde;
  QPushButton* bt_KundeBearbeiten;
  QPushButton* bt_KundeSuchen;
  QGroupBox* gb_RechNr;
  QLineEdit* ed_RECHNR;
  QPushButton* bt_NeueRechnungsnummer;
  QGroupBox* gb_Projekt;
  QLineEdit* ed_Kurz;
  QLineEdit* ed_Bez;
  QGroupBox* gb_Datum;
  controls::TkqvcxDBDateEdit* ed_Datum;
  QGroupBox* gb_Leistungszeitraum;
  controls::TkqvcxDBDateEdit* ed_LzrVon;
  controls::TkqvcxDBDateEdit* ed_LzrBis;
  QGroupBox* gb_Kopftext;
  QPlainTextEdit* me_Kopftext;
  QWidget* pa_Leistungszeitraum;
  Tam_TextbausteinLeistungszeitraum* frLeistungszeitraumKopf;
  controls::TqlxBrowserCxPanel* bpx;
  QGroupBox* gb_Mwst;
  controls::TkqvEdit* ed_Mwst;
  QGroupBox* gb_Skonto;
  controls::TkqvEdit* ed_SkontoProzent;
  controls::TkqvEdit* ed_SkontoTage;
  QGroupBox* gb_Fusstext;
  QPlainTextEdit* me_Fusstext;

  // "Neue Rechnungsnummer": a number only when the field is empty after trimming.
  void NeueRechnungsnummer();
  void NeuerKunde();
  void KundeBearbeiten();
  void KundeSuchen();
  void bpxNewClick();
  void bpxEditClick();
  void bpxDeleteClick();

protected:
  void showEvent(QShowEvent* event) override;
  bool EingabenPruefen() override;
  bool DatenSpeichern() override;
  void NachDemSpeichern() override;
  // The preview, when chosen.
  void NachDemSchliessen() override;

private:
  void ArtSetzen(int aArt);
  // Opens the head aID (none for 0); false when it is missing.
  bool Oeffnen(int aID);
  // The positions of beleg->fRech_ID, as new ones when alsNeu.
  void PositionenLaden(bool alsNeu);
  void AnzeigeAktualisieren();
  void KundeSetzen(int aID);
  // Shows the dialog on page aSeite; the saved head's ID, or 0 when cancelled.
  int Ausfuehren(int aSeite);
  bool SpeichernErlaubt();
  void DoppeltMeldung(const QString& aNummer);

  int m_rArt = 0;
  QString m_caption;
};

// The dialog, created on first use.
Tam_RechnungenEingabe& am_RechnungenEingabe();

} // namespace quendrel::app
