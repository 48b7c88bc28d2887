#pragma once

// TqlxVorlageToCxGrid exports the first record loop of a template project as a spreadsheet: the
// variables written in the loop's lines become the columns, every record the host supplies through
// OnNextRecord becomes a row with the values of OnVariable. The rows are collected as text in
// Tam_VorlageToCxGridForm and written there with typed columns.
//
// The file is an Office Open spreadsheet: the target's extension is replaced by ".xlsx", and the
// overwrite question, the result and the message are about that file. Boxes go through the UI
// services (base/sys): a missing project file (error box when asked for), the overwrite question,
// an unreadable template line, the file-created message.

#include "documents/spreadsheet/ql9_VorlageToCxGridForm.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quendrel::documents {

class TqlxVorlageToCxGrid;

// The events of the template engine with this exporter as sender: the value of a variable for the
// current record (`wert` enters empty), the next record of the loop (must set `ende`; the record
// of the call that sets it is still exported), and the file of a template name.
using TqlxXLSVariable = std::function<void(TqlxVorlageToCxGrid& sender, const QString& name, QString& wert)>;
using TqlxXLSNextRecord =
    std::function<void(TqlxVorlageToCxGrid& sender, const QString& kennung, bool first, bool& ende)>;
using TqlxXLSNextVorlage = std::function<void(TqlxVorlageToCxGrid& sender, QString& dateiname)>;

class TqlxVorlageToCxGrid {
public:
  TqlxVorlageToCxGrid();
  ~TqlxVorlageToCxGrid();

  QChar Input_Punktbefehl = QLatin1Char('.');
  QChar Input_Spaltentrenner = QLatin1Char('#');  // kept; the export does not use it
  bool Output_NurVariablen = false;                // kept; the export does not use it
  QChar Variablenzeichen = QLatin1Char('&');
  TqlxXLSVariable OnVariable;
  TqlxXLSNextRecord OnNextRecord;
  TqlxXLSNextVorlage OnNextVorlage;
  TqlxXLSNextVorlage OnNextBmp;  // kept; the export does not use it

  // Exports the first list of the project file aVorlage into aZiel (extension ".xlsx"). False for
  // a missing project file or a refused overwrite (nothing read, nothing written) and when the file
  // could not be written. A template name that resolves to no file throws base::Exception.
  bool VorlageToXLS(const QString& aVorlage, const QString& aZiel, bool aOverwrite, bool aMitMeldung);

  // The file VorlageToXLS writes for aZiel.
  static QString XLSXDateiname(const QString& aZiel);

  // The grid form of the last export (nullptr before the first).
  Tam_VorlageToCxGridForm* Form() const { return fXLS.get(); }

private:
  void VorlageLesen(const QString& datei);
  void ZeileLesen(const QString& zeile);
  void Befehl(const QString& zeile);
  void ListeExportieren();
  QString VorlageDatei(const QString& zeile);

  QString fVorlage;
  QString fZiel;
  QString fBriefpapierpfad;
  QString fProjektpfad;
  bool fMitMeldung = false;
  QString fListe;  // empty: no list being read
  bool fErsteListe = true;
  int fListenLFDNR = 0;
  QStringList fSL_ListenZeilen;
  std::unique_ptr<Tam_VorlageToCxGridForm> fXLS;
};

} // namespace quendrel::documents
