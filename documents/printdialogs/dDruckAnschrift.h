#pragma once

// Td_DruckAnschrift prints one postal address in large type at the top left of the printable
// area, for an envelope or a label. The program keeps one such dialog (d_DruckAnschrift); the
// address list calls Anschrift with the address to print.

#include "documents/printdialogs/dDruckText.h"

#include <QString>

namespace quendrel::documents {

struct TDruckAnschrift_Record {
  QString AN1; // address lines
  QString AN2;
  QString AN3;
  QString STR; // street
  QString PLZ; // postcode
  QString ORT; // town
};

class Td_DruckAnschrift : public Td_DruckText {
  Q_OBJECT
public:
  explicit Td_DruckAnschrift(QWidget* parent = nullptr);

  // Keeps a copy of the address and shows the dialog modally; true when it closed with OK, which
  // it does after printing.
  bool Anschrift(const TDruckAnschrift_Record& aAnschrift);

  const TDruckAnschrift_Record& fAnschrift() const { return m_anschrift; }

protected:
  // The page on the printer's printable area (PageSetupDruckbereich).
  void VorDemDruck() override;

private:
  // Arial 12 pt black from the top of the printable area: one empty line, AN1, AN2, AN3 and STR
  // each on a line of its own (also when empty), then PLZ and ORT in bold.
  void RPPrint();

  TDruckAnschrift_Record m_anschrift;
};

// The program's one address dialog, created on first use and freed when the program ends; a
// destroyed dialog is made anew on the next call.
Td_DruckAnschrift* d_DruckAnschrift();

} // namespace quendrel::documents
