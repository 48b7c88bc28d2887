#pragma once

// The front of the print-template store RE_DRUCKV: the template import with the module's own
// transaction, the released templates of a folder for a key combo box, and the variables the
// text blocks use. A template's key is its stored file name DATEINAME, which the import writes in
// upper case; keys are therefore compared without regard to case (VorlagenKeyGleich). Each
// operation ends the module's transaction before it returns: the import commits or rolls back,
// reads end their read-only transaction.

#include "base/db/FbDatenTrio.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace quendrel::base {
class FbConnection;
class IKeyComboBox;
} // namespace quendrel::base

namespace quendrel::app_data {

class TdmDruckV : public QObject {
  Q_OBJECT
public:
  explicit TdmDruckV(base::FbConnection* db, QObject* parent = nullptr);
  ~TdmDruckV() override;

  base::FbTransaction& tr() { return m_tr; }
  base::FbQuery& qu() { return m_qu; }
  base::FbDataSet& dt() { return m_dt; }

  // Imports the templates of every sub-folder under the wait cursor and commits; the number of
  // templates imported. Errors are shown by the import and raised; nothing is committed then.
  int ImportDruckvorlagen(bool mitMeldung);
  // The unassigned entry (empty key), then the released templates ("V" and "F") of the folder
  // aVerzeichnis (any case) by BEZDATEI: key DATEINAME, text BEZDATEI. The box gets the hint
  // "Druckvorlagen aus Verzeichnis: " and the folder.
  void VorlagenToKeyComboBox(base::IKeyComboBox* aCB, const QString& aVerzeichnis);
  // Adds the names of the variables (&NAME&) used in the text blocks of the folder (every
  // folder when empty) to aSL, kept sorted without duplicates (case ignored); the number of
  // names in aSL, -1 without a list. A text is scanned up to "&&" or a lone "&".
  int VerwendeteVariablenToSL(QStringList* aSL, const QString& aVerzeichnis);

  // Whether two template keys name the same template.
  static bool VorlagenKeyGleich(const QString& a, const QString& b);

private:
  // Rolls a transaction left unfinished back when the module goes.
  base::FbDatenTrio m_daten;
  base::FbTransaction& m_tr;
  base::FbQuery& m_qu;
  base::FbDataSet& m_dt;
};

// The variable names of one text in order of appearance, by the rule of VerwendeteVariablenToSL
// (each name once per text).
QStringList VariablenEinesTextes(const QString& aText);

// The module on the main connection, created on first use; ResetdmDruckV frees it.
TdmDruckV& dmDruckV();
void ResetdmDruckV();

} // namespace quendrel::app_data
