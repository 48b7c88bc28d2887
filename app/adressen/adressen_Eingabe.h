#pragma once

// The address edit dialog: one row of RE_ADRESSEN (customers, suppliers, operators and the own
// firm, told apart by ART) on four pages "Adresse", "Bank", "Freie Felder" and "Weiteres". Which
// controls show depends on the kind. Saving runs the checks of TAdresse in their order; the first
// failure keeps the dialog open with its page shown and its control focused. A save commits (the
// base tells the main window) and reloads the settings cache and the lookups; "Abbruch" rolls
// everything back.

#include "app/forms/dFormFIB.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QAction;
class QTabWidget;
class QWidget;

namespace quendrel::base {
class TField;
}

namespace quendrel::controls {
class TDBFeldBindung;
class TkqvDirectoryEdit;
} // namespace quendrel::controls

namespace quendrel::app_data {
class TAdresse;
}

namespace quendrel::app {

using namespace app_data;

class Tam_AdressenEingabe : public Td_FormFIB {
  Q_OBJECT
public:
  explicit Tam_AdressenEingabe(QWidget* parent = nullptr);
  ~Tam_AdressenEingabe() override;

  // A new address of kind aAdrArt; its ID after "Speichern", else 0.
  int Neu(int aAdrArt);
  // False for 0 or a missing row; else true exactly when saved.
  bool Bearbeiten(int aID);
  // A new address prefilled from aID (number and short name included); its ID after
  // "Speichern", else 0 (also for a missing row).
  int Kopie(int aID);
  // The own firm's address (created when missing), opened with Bearbeiten; its ID.
  int EigeneAdresse();

  // Controls, public as in a form so that tests and callers reach them.
  QTabWidget* pc;
  QWidget* ts_Adresse;
  QWidget* ts_Bank;
  QWidget* ts_FreieFelder;
  QWidget* ts_Weiteres;

  QLineEdit* ed_ADRNR;
  QPushButton* bb_NeueNummer;
  QLineEdit* ed_KURZ;
  QLineEdit* ed_AN1;
  QLineEdit* ed_AN2;
  QLineEdit* ed_AN3;
  QLineEdit* ed_STR;
  QLineEdit* ed_PLZ;
  QLineEdit* ed_ORT;
  QLineEdit* ed_TEL;
  QLineEdit* ed_HANDY;
  QLineEdit* ed_FAX;
  QLineEdit* ed_EMAIL;

  QLineEdit* ed_IBAN;
  QLineEdit* ed_BIC;
  QLineEdit* ed_BANK;
  QLineEdit* ed_IBAN2;
  QLineEdit* ed_BIC2;
  QLineEdit* ed_BANK2;

  QGroupBox* gb_FF[10]; // captioned with the field name (the own firm's first five differ)
  QLineEdit* ed_FF[10];

  QGroupBox* gb_Anrede;
  QLineEdit* ed_ANREDE;
  QGroupBox* gb_Unterschrift1;
  QLineEdit* ed_UNTERSCHRIFT1;
  QGroupBox* gb_Unterschrift2;
  QLineEdit* ed_UNTERSCHRIFT2;
  QGroupBox* gb_DatanormLieferant;
  QLineEdit* ed_DATANORMLIEFERANT;
  QGroupBox* gb_DatanormVorsilbe;
  QLineEdit* ed_DATANORMVORSILBE;
  QCheckBox* cb_ISUNTERNEHMER;
  QGroupBox* gb_DatanormVerzeichnis;
  // The supplier's Datanorm folder, typed or chosen with the button at its right.
  controls::TkqvDirectoryEdit* ed_DNVerzeichnis;

  QAction* ax_NeueNummer;

  TAdresse* adresse;

  // The caption of the free field aNr (1 to 10) for the kind aArt: the own firm's first five
  // carry the names its print templates use.
  static QString FreiesFeldCaption(int aArt, int aNr);

  void ax_NeueNummerExecute();

protected:
  bool EingabenPruefen() override;
  bool DatenSpeichern() override;
  void NachDemSpeichern() override;

private:
  void FelderAnpassen(int aArt);
  // Shows the dialog with that caption; the saved ID, or 0 when cancelled.
  int Ausfuehren(const QString& aCaption);
  void dtAfterOpen();
  // The folder of the edit as it is stored: trimmed, with a final "/"; empty when none is given.
  QString Verzeichnis() const;
  base::TField* F(const QString& aName) const;

  bool m_verzeichnisZeigen = false; // the directory edit is being filled from the field
};

// The dialog, created on first use.
Tam_AdressenEingabe& am_AdressenEingabe();

} // namespace quendrel::app
