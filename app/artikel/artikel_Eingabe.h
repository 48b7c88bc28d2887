#pragma once

// The article edit dialog: one row of RE_ARTIKEL (number, short and long text, unit, purchase
// price, kind and status) over TArtikel. "Speichern" first lets the price edit refuse a text that
// is no number, then runs the checks of TArtikel; the first failure says so, focuses its edit and
// keeps the dialog open. A save commits (the base tells the main window) and reloads the settings
// cache; "Abbruch" rolls everything back.

#include "app/forms/dFormFIB.h"

#include <QString>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace quendrel::controls {
class TkqvEdit;
}

namespace quendrel::app_data {
class TArtikel;
}

namespace quendrel::app {

using namespace app_data;

class Tam_ArtikelEingabe : public Td_FormFIB {
  Q_OBJECT
public:
  explicit Tam_ArtikelEingabe(QWidget* parent = nullptr);
  ~Tam_ArtikelEingabe() override;

  // A new article (Material); its ID after "Speichern", else 0.
  int Neu();
  // Neu; aArtNr receives the new article's number (empty when cancelled).
  int NeuMitArtNr(QString& aArtNr);
  // False for 0 or a missing article; otherwise true exactly when saved.
  bool Bearbeiten(int aID);
  // A new article prefilled with the non-empty values of aID; its ID after "Speichern", else 0
  // (also for a missing source).
  int Kopie(int aID);

  QGroupBox* gb_ArtNr;
  QLineEdit* ed_ArtNr;
  QGroupBox* gb_Kurz;
  QLineEdit* ed_Kurz;
  QGroupBox* gb_Text;
  QPlainTextEdit* me_Text;
  QButtonGroup* rg_Kennung; // ids 1 Material, 2 Arbeitsleistung
  QRadioButton* rb_Material;
  QRadioButton* rb_Arbeitsleistung;
  QGroupBox* gb_Einheit;
  QLineEdit* ed_Einheit;
  QGroupBox* gb_EKP;
  controls::TkqvEdit* ed_EKP;
  QButtonGroup* rg_Status; // ids 0 Aktiv, 1 Inaktiv
  QRadioButton* rb_Aktiv;
  QRadioButton* rb_Inaktiv;

  TArtikel* artikel;

protected:
  bool EingabenPruefen() override;
  bool DatenSpeichern() override;
  void NachDemSpeichern() override;

private:
  // Shows the dialog; the saved article's ID, or 0 when cancelled.
  int Ausfuehren();

  QString m_gespeichertArtNr;
};

// The dialog, created on first use.
Tam_ArtikelEingabe& am_ArtikelEingabe();

} // namespace quendrel::app
