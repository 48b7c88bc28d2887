#pragma once

// The data of one offer or invoice while it is edited, without any window: the head row of
// RE_RECHNUNG in a Firebird data set and its positions of RE_REX in a memory table, with the
// rules of the edit dialog that need no screen (new head, copy, placing and renumbering
// positions, totals) and the save.
//
// The save runs inside a savepoint of the head data set's transaction and never commits: the
// caller commits when Speichern returns Gespeichert. Saves of all workstations are serialised by
// an update of one fixed lock row (RE_PAR, ID 0), taken first and held until the caller's commit
// or rollback; the number is checked again under that lock. A failed save leaves the database,
// the position table, the list of removed positions and the head's edit as they were before it,
// so the next attempt writes everything exactly once. Database errors pass through (EFbError,
// EDatabaseError).

#include "app/data/forms/EingabePruefung.h"
#include "base/core/Currency.h"
#include "base/core/DateTime.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

namespace quendrel::base {
class FbDataSet;
class FbQuery;
class TDataSet;
class TkqvMemTable;
} // namespace quendrel::base

namespace quendrel::app_data {

// The head data set's SQL (the 19 columns, ID bound as :ID) and its empty-text-as-NULL rule.
void BelegKopfEinrichten(base::FbDataSet& dt);
// The fields of the position table, "RecId" (auto-increment) last.
void RexTabelleEinrichten(base::TkqvMemTable& mrex);
// The sort key of a position: LOS, POS and RecId, each shifted into the non-negative range and
// written in 10 digits, so the text order is the numeric order for every 32-bit value.
QString RexSortierung(std::int64_t aLos, std::int64_t aPos, std::int64_t aRecId);
// NETTO x (1 + MWST), taken to 4 decimals, then rounded to cents (halves away from zero).
base::Currency BelegBrutto(base::Currency aNetto, base::Currency aMwst);
// Takes the lock row of all saves in the query's transaction, waiting while another
// workstation holds it (up to aMaxSekunden, then the last lock error passes through).
void BelegSperreSetzen(base::FbQuery& qu, int aMaxSekunden = 60);
// The customer (ADR_ID) of the head aRech_ID; 0 when it names none or is missing. Reads in a read
// scope on qu's transaction.
int BelegKunde(base::FbQuery& qu, int aRech_ID);

class TBeleg : public QObject {
  Q_OBJECT
public:
  enum class TSpeichernErgebnis { Gespeichert, NummerDoppelt };

  // dt and qu on the same transaction; mrex set up by RexTabelleEinrichten. Keeps the sort key
  // of every posted position and fills an empty LOS (1) or POS (end of its group).
  TBeleg(base::FbDataSet& dt, base::FbQuery& qu, base::TkqvMemTable& mrex, QObject* parent = nullptr);

  base::FbDataSet& dt;
  base::FbQuery& qu;
  base::TkqvMemTable& mrex;
  // RE_REX IDs of the positions removed since the document was opened.
  QList<int> slGeloeschteRex;
  // The head whose positions are shown.
  int fRech_ID = 0;

  // Opens dt on the head aID (none for 0) in the running transaction; false when it is missing.
  bool KopfOeffnen(int aID);
  // Appends a new head of kind aArt with its defaults (ID from the generator RE_ADRESSEN, the
  // program date, MWST 0.19, no discount).
  void KopfNeu(int aArt);
  // Turns the open head into a new one of kind aNeueArt with the same values, except: no ID
  // (drawn when posted), no number, the program date, nothing paid.
  void KopfKopieren(int aNeueArt);

  // The positions of fRech_ID; the list of removed positions is emptied.
  void PositionenLaden();
  // The positions of fRech_ID as new ones (ID and RECH_ID 0), to be inserted by the save.
  void PositionenAlsNeuLaden();
  // Places the position aRecId with aLos/aPos among the others and renumbers POS 1, 2, 3 ...
  // within each run of equal LOS; the current row is aRecId afterwards.
  void PositionEinordnen(int aRecId, int aLos, int aPos);
  // Removes the current position (remembering its RE_REX ID); the others keep their numbers.
  void PositionLoeschen();
  // NETTO := the sum of the positions, BRUTTO from it; only while dt is open.
  void SummenBerechnen();

  // The checks of a save, in this order: a customer; the number trimmed (the head is edited only
  // when that changes it) and not used by another head, offers and invoices alike (case ignored;
  // an empty number passes); a number unless aLeereNummernErlaubt; a project text; a VAT rate,
  // between 0 and 1 (0,19 for 19 %); when aMitSkonto (the discount is edited), a discount
  // percentage between 0 and 100. The first failure names its field (ADR_ID, RECHNR, KURZ, MWST,
  // SKONTO1PROZENT) with the German message, else passed. Only while dt is open; reads in a read
  // scope on qu's transaction.
  TPruefung Pruefen(bool aLeereNummernErlaubt, bool aMitSkonto);

  // The save (see the head of this file): lock, number check, totals, head post, positions.
  // NummerDoppelt: another head carries the number (case ignored); nothing was written.
  TSpeichernErgebnis Speichern();
  // The head's ID, 0 when none.
  int KopfID() const;

private:
  void mrexBeforePost();
  void dtBeforePost();
  // Deletes the removed positions, inserts or updates the others; the new IDs, row by row
  // (RecId, new ID), go to aNeueIDs and are written into mrex only once the save succeeded.
  void PositionenSpeichern(int aRech_ID, QList<std::pair<int, int>>& aNeueIDs);
  void PositionenAusSQL(bool alsNeu);
};

} // namespace quendrel::app_data
