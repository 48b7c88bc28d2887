#pragma once

// The output of one offer or invoice (preview, print dialog, PDF archive, PDF file, e-mail) as the
// screens of offers and invoices reach it. The printing module installs its implementation; until
// then each entry point says that the function is not supported in this version. Every entry
// point does nothing for the ID 0. Tests install their own.

#include <QString>

namespace quendrel::app_data {

class IBelegAusgabe {
public:
  virtual ~IBelegAusgabe() = default;
  // The pages with the standard template of the document's kind in the preview.
  virtual void VorschauRechnung(int aRech_ID) = 0;
  // The print dialog, where the user picks template, printer and copies.
  virtual void Rechnung(int aRech_ID) = 0;
  // The document as a PDF file in the archive folder of its kind.
  virtual void PDFArchiv(int aRech_ID) = 0;
  // The document's pages with the standard template into that PDF file; true when written.
  virtual bool PDFErzeugen(int aRech_ID, const QString& aPDFDateiname) = 0;
  // The document as a PDF attached to an e-mail to the customer.
  virtual void Email(int aRech_ID) = 0;
};

// The installed output; without one, the one that refuses with the not-supported message.
IBelegAusgabe& BelegAusgabe();
// Installs `ausgabe` (not owned); nullptr returns to the refusing one.
void SetBelegAusgabe(IBelegAusgabe* ausgabe);

} // namespace quendrel::app_data
