#pragma once

// One article row of RE_ARTIKEL while it is edited, without any window: the data set's SQL, the
// values of a new article and of a copy, the checks before a save and the stamp every save
// writes. The edit dialog binds its controls to dt and calls these.

#include "app/data/forms/EingabePruefung.h"

#include <QObject>

namespace quendrel::base {
class FbDataSet;
class FbQuery;
} // namespace quendrel::base

namespace quendrel::app_data {

// The data set's SQL over RE_ARTIKEL (the row bound as :ID) and its empty-text-as-NULL rule.
void ArtikelEinrichten(base::FbDataSet& dt);

class TArtikel : public QObject {
  Q_OBJECT
public:
  // dt set up by ArtikelEinrichten; qu for the checks, on the transaction the save runs in.
  TArtikel(base::FbDataSet& dt, base::FbQuery& qu, QObject* parent = nullptr);

  base::FbDataSet& dt;
  base::FbQuery& qu;

  // Appends a new article: Material (KENNUNG 1), active (STATUS 0, the column's default: an
  // explicit NULL would bypass it and hide the article from "nur aktive Artikel anzeigen").
  void Neu();
  // Appends a copy of the open article: every non-empty value, no ID.
  void Kopieren();

  // The checks of a save, in this order: a number, not used by another article (case ignored),
  // a short text, not used by another article (case ignored). The first failure, else passed.
  // Reads in a read scope on qu's transaction.
  TPruefung Pruefen();
  // Posts the row in dt's update transaction; the caller commits. Before the post a new article
  // draws its ID from the generator RE_ARTIKEL, and every save stamps ERFASSTAM (the program
  // date with the time now) and ERFASSTVON (the operator; NULL without one).
  void Speichern();

  // An article that positions of offers or invoices (RE_REX) use is never deleted. The German
  // reason, naming the article by aArtNr and aKurz and the number of uses, when aID is in use;
  // empty when it may be deleted. Reads in a read scope on aQu's transaction.
  static QString LoeschenVerboten(base::FbQuery& aQu, int aID, const QString& aArtNr, const QString& aKurz);
  // Deletes the article aID unless it is in use, checked again in the delete's own scope on aQu's
  // transaction, so that a position saved while the user was asked keeps its article. Commits
  // (inside a caller's scope the commit is the caller's). The reason when in use, and nothing is
  // deleted; empty when deleted. A database error rolls the scope back and passes through.
  static QString Loeschen(base::FbQuery& aQu, int aID, const QString& aArtNr, const QString& aKurz);

  // The ID of an active article (STATUS NULL or 0) whose number, trimmed, equals aArtNr (case
  // ignored); the first by number when several do, 0 when none. Reads in a read scope on aQu's
  // transaction.
  static int AktivMitNummer(base::FbQuery& aQu, const QString& aArtNr);

private:
  void dtBeforePost();
};

} // namespace quendrel::app_data
