#pragma once

// Eight buttons beside the head of the document dialog that fill the service period with one
// click: the halves of the month before the document date (buttons 1-4) and of its own month
// (buttons 5-8).
//
// The block keeps the data set and the names of its two date fields, not TField pointers: a
// Firebird data set makes new fields each time it opens.

#include "controls/forms/KqvFrame.h"

#include "base/core/DateTime.h"

#include <QPointer>
#include <QString>

class QGroupBox;
class QPushButton;

namespace quendrel::base {
class TDataSet;
class TField;
class TkqvMemTable;
} // namespace quendrel::base

namespace quendrel::app {

class Tam_TextbausteinLeistungszeitraum : public controls::TkqvFrame {
  Q_OBJECT
public:
  // The block for the fields aVon and aBis (their data sets and names are kept; a null aVon makes
  // every click do nothing), owned by aOwner and its child; the owner's layout places it. The
  // document date starts as the program date. A click does nothing while the data set is closed.
  Tam_TextbausteinLeistungszeitraum(QWidget* aOwner, base::TField* aVon, base::TField* aBis);
  // The same for the fields named aVon and aBis of aDataSet, which need not be open yet.
  Tam_TextbausteinLeistungszeitraum(QWidget* aOwner, base::TDataSet* aDataSet, const QString& aVon,
                                    const QString& aBis);
  ~Tam_TextbausteinLeistungszeitraum() override;

  static Tam_TextbausteinLeistungszeitraum* qlxCreate(QWidget* aOwner, base::TField* aVon, base::TField* aBis);

  // A date other than 0 becomes the document date and the periods are built again; 0 leaves them.
  void SetRechnungsdatum(base::TDateTime aDatum);
  base::TDateTime Rechnungsdatum() const { return FRechnungsdatum; }

  // The periods of the buttons 1 to 8 for the current document date.
  void PeriodenBilden();
  // The button's click: puts the "from" field's data set into edit state and writes the period of
  // the button's number into the two fields.
  void BB_Click(int aTag);

  // Button 1 to 8 (1-4 the month before, 5-8 the document's month).
  QPushButton* Button(int aNummer) const;
  // The period of button aNummer (1..8); false when it has none.
  bool Periode(int aNummer, base::TDateTime& aVon, base::TDateTime& aBis) const;

  QGroupBox* gb_Vormonat;
  QGroupBox* gb_DieserMonat;
  base::TkqvMemTable* mm; // Tag, von, bis

  // The mid-month day of the month starting at aErster: its weekday's offset added.
  static base::TDateTime HalbmonatsEnde(base::TDateTime aErster);

private:
  void Aufbauen();
  void PeriodeSetzen(int aNummer, base::TDateTime aVon, base::TDateTime aBis);

  // Guarded: the dialog's data set may go before the block.
  QPointer<base::TDataSet> FDataSetVon;
  QPointer<base::TDataSet> FDataSetBis;
  QString FFieldVon;
  QString FFieldBis;
  base::TDateTime FRechnungsdatum = 0;
  QPushButton* FButtons[8] = {};
};

} // namespace quendrel::app
