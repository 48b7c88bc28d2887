#pragma once

// One address row of RE_ADRESSEN while it is edited, without any window: the data set's SQL, the
// values of a new address and of a copy, the checks before a save and the stamp every save
// writes. The edit dialog binds its controls to dt and calls these.

#include "app/data/forms/EingabePruefung.h"

#include <QObject>
#include <QString>

namespace quendrel::base {
class FbDataSet;
class FbQuery;
} // namespace quendrel::base

namespace quendrel::app_data {

// The data set's SQL over RE_ADRESSEN (the row bound as :ID, read again after each post) and its
// empty-text-as-NULL rule.
void AdresseEinrichten(base::FbDataSet& dt);

class TAdresse : public QObject {
  Q_OBJECT
public:
  // dt set up by AdresseEinrichten; qu for the checks, on the transaction the save runs in.
  TAdresse(base::FbDataSet& dt, base::FbQuery& qu, QObject* parent = nullptr);

  base::FbDataSet& dt;
  base::FbQuery& qu;

  // Appends a new address of kind aArt.
  void Neu(int aArt);
  // Appends a copy of the open address (number and short name included) as a new row, no ID.
  void Kopieren();

  // The checks of a save, in this order: the number not used by another address (case ignored,
  // any kind), a number, a short name (the table requires one), the short name not used by
  // another address, IBAN, BIC, second IBAN, second BIC valid when given, and for a supplier
  // (ART 2) a Datanorm prefix. The first failure, else passed. Reads in a read scope on qu's
  // transaction.
  TPruefung Pruefen();
  // Posts the row in dt's update transaction with the Datanorm folder aVerzeichnis; the caller
  // commits. Before the post a new address draws its ID from the generator RE_ADRESSEN, and every
  // save stamps ERFASSTAM (now) and ERFASSTVON (the operator).
  void Speichern(const QString& aVerzeichnis);

private:
  void dtBeforePost();
  QString m_verzeichnis;
};

} // namespace quendrel::app_data
