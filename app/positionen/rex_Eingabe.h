#pragma once

// The position dialog: one position of an offer or invoice. It reads its starting values from
// the current row of the caller's position table and, on "Speichern", writes them back into that
// row (append or edit, then post). Its only database write is the optional update of an
// article's purchase price, committed at once in the main connection's transaction.
//
// The position table carries the fields ID, ARTIKEL_ID, ARTNR, LOS, POS, EEP, FAKTOR, EVP,
// ANZAHL, NETTO, KURZ, EINHEIT, TEXT, ERFASSTVON, ERFASSTAM, UPDATEAM and the automatic record
// number "RecId".

#include "controls/dialogs/dFormF2.h"

#include "base/core/Currency.h"
#include "base/core/DateTime.h"

#include <QSpinBox>
#include <QString>

class QAction;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace quendrel::base {
class TDataSet;
}

namespace quendrel::controls {
class TkqvEdit;
}

namespace quendrel::app {

// A spin edit that may stay empty: 0 is shown as an empty text, and an empty text is 0.
class TRexSpinEdit : public QSpinBox {
  Q_OBJECT
public:
  explicit TRexSpinEdit(QWidget* parent = nullptr);

protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& pos) const override;
  void fixup(QString& text) const override;
};

class Tam_RexEingabe : public controls::Td_FormF2 {
  Q_OBJECT
public:
  explicit Tam_RexEingabe(QWidget* parent = nullptr);
  ~Tam_RexEingabe() override;

  // A new position: on "Speichern" appends and posts a row of mrex and returns its RecId;
  // 0 after "Abbruch".
  int Neu(base::TDataSet* mrex);
  // Edits the current row of mrex; false at once for an empty table, else true exactly when saved.
  bool Bearbeiten(base::TDataSet* mrex);

  struct TPreise {
    base::Currency EVP;
    base::Currency NETTO;
  };
  // EVP := FAKTOR x EEP and NETTO := ANZAHL x EVP; each product is taken to 1/10000 and then
  // rounded to cents, and NETTO is computed from the rounded EVP.
  static TPreise PreisBerechnen(base::Currency aFaktor, base::Currency aEEP, base::Currency aAnzahl);
  // The same over the edits: fills "Verkaufspreis" and "Nettopreis".
  void PreisBerechnen();

  // The actions beside the article number.
  void ArtikelSuchen();
  void NeuerArtikel();
  void ArtikelAktualisieren();

  TRexSpinEdit* ed_LOS;
  TRexSpinEdit* ed_Pos;
  QLineEdit* ed_Artikel;
  QAction* ax_NeuerArtikel;
  QAction* ax_ArtikelAktualisieren;
  QAction* ax_ArtikelSuchen;
  QToolButton* bt_NeuerArtikel;
  QToolButton* bt_ArtikelAktualisieren;
  QToolButton* bt_ArtikelSuchen;
  QLineEdit* ed_Kurz;
  QGroupBox* gb_Preisberechnung;
  controls::TkqvEdit* ed_Faktor;
  controls::TkqvEdit* ed_EEP;
  controls::TkqvEdit* ed_EVP;
  controls::TkqvEdit* ed_Anzahl;
  controls::TkqvEdit* ed_Netto;
  QLineEdit* ed_Einheit;
  QPlainTextEdit* ed_Text;

  // "Speichern" runs the checks in their order; "Abbruch" always closes.
  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void AnzeigeEinstellen();
  void PositionVorbelegen(base::TDataSet* mrex);
  void PositionLaden(base::TDataSet* mrex);
  // Writes the edits into the row being appended or edited; aLetztePos is the highest POS of
  // the other rows of the position's group, for a position left without a number.
  void PositionSchreiben(base::TDataSet* mrex, int aLetztePos);
  void ArtikelUebernehmen(int aArtikel_ID);
  void PreisAenderungAnzeigen(base::TDateTime aDatum);
  // Leaving the number edit: a changed number chooses the article by number; one that finds
  // nothing brings the previous number back, so number and article stay together.
  void ArtikelNummerVerlassen();
  bool SpeichernErlaubt();
  void SetAnzahl(base::Currency aWert);
  int Ausfuehren();

  int fRex_ID = 0;
  int fArtikel_ID = 0;
  QString m_alterArtikel;
  bool m_artikelGefunden = false;
  bool m_eepGeaendert = false;
  // The article's price-update time as the row shows it: the loaded row's, or that of an
  // article taken in the dialog.
  base::TDateTime m_updateAm = 0;
  bool m_updateAmNeu = false;
  bool m_inArtikelPruefung = false;
  // The table of the running Neu or Bearbeiten, and the RecId of the row written.
  base::TDataSet* m_mrex = nullptr;
  bool m_neu = false;
  int m_recId = 0;
};

// The dialog, created on first use.
Tam_RexEingabe& am_RexEingabe();

} // namespace quendrel::app
