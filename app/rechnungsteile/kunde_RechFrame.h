#pragma once

// The invoices (ART 2) of one customer in a chosen period, on the customer list's page
// "Rechnungen", with count and sum footers and an action that packs their PDF files into one
// ZIP file in the program's documents folder.

#include "controls/listframes/d_BPFrame.h"

#include "base/core/DateTime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QAction;

namespace quendrel::controls {
class TqlxDatumButton;
}

namespace quendrel::app {

class Tam_KundeRechFrame : public controls::TdBPFrame {
  Q_OBJECT
public:
  explicit Tam_KundeRechFrame(QWidget* owner = nullptr);
  ~Tam_KundeRechFrame() override;

  // Sets the customer and reloads.
  void SetKunden_ID(int aKunden_ID);
  int Kunden_ID() const { return FKunden_ID; }

  void qlxRefresh() override;

  // Every listed invoice as a PDF file (written into a fresh folder below the program's temporary
  // folder, removed afterwards), packed without folders into <documents folder><customer short
  // name made file-name safe>.zip, replacing an older archive; reports it and returns its name.
  // Invoices whose PDF the output could not write are left out; empty when none was written.
  // With no invoice listed it says so in an information box and writes nothing.
  // Throws the ZIP writer's Exception when the archive cannot be written.
  QString RechnungenAlsZip();

  controls::TqlxDatumButton* bb_Zeitraum;
  QAction* ax_RechnungenAlsZip;

private:
  void bb_ZeitraumDatumChanged();

  int FKunden_ID = 0;
};

// The names of the PDF files of invoices, in the given order: the date as yyyy_mm_dd, "_" and the
// number, made safe for file names; a repeated name gets "_2", "_3", ... (compared without case).
QStringList RechnungsPdfNamen(const QList<QPair<base::TDateTime, QString>>& aRechnungen);

} // namespace quendrel::app
