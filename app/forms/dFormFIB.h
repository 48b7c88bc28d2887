#pragma once

// The base of every dialog that edits one row: the OK/Cancel frame of Td_FormF2 ("Speichern" on
// F2, "Abbruch") over the program's main connection, and the one save protocol of the edit
// dialogs.
//
// Transactions: dt reads and shows its row in TrLesen, a read-only read-committed transaction
// (it holds back no garbage collection), while its writes, and qu, run in Tr. Tr is read-write
// and runs only from the first write to the save or "Abbruch", so an idle dialog holds no write
// transaction. Every commit (retaining or not) of Tr as a read-write transaction tells the main
// window that data changed (WM_USER+5); a rollback, or the end of a read on Tr, tells it nothing.
//
// The save ("Speichern", done(Accepted)): EingabenPruefen runs the checks in their order (the
// first failure has said so and keeps the dialog open); then DatenSpeichern runs inside one
// transaction scope on Tr, which is committed when it returns true. When it returns false (it
// has said why) or throws (shown as a database error), nothing of the attempt is kept: the
// dialog stays open with the edit as before, so the next attempt writes everything once. After
// the commit NachDemSpeichern runs, then the dialog closes and NachDemSchliessen runs.
// "Abbruch" drops the edit and rolls Tr back.

#include "controls/dialogs/dFormF2.h"
#include "controls/forms/KqvForm.h"

#include "app/forms/EinFenster.h"
#include "app/data/forms/EingabePruefung.h"
#include "base/db/FbTransaction.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace quendrel::base {
class FbDataSet;
class FbQuery;
class TField;
} // namespace quendrel::base

namespace quendrel::app {

using namespace app_data;

// One save of the protocol below on aTr: aSpeichern runs inside one transaction scope; when it
// returns true the whole transaction is committed, with any work the dialog left running before
// the save (FbTransactionScope::CommitTransaction), and true is returned. When it returns false
// the scope undoes the attempt and false is returned. An exception rolls aTr back and passes on.
// Nothing of a refused or failed attempt is kept.
bool SpeichernImScope(base::FbTransaction& aTr, const std::function<bool()>& aSpeichern);

// The transaction, data set and query a dialog over the main connection owns (the query is the
// caller's to delete): the transaction inactive, the data set on it with the dialogs' date-time
// display formats "dd.mm.yyyy HH:mm" and "HH:mm". Datenbank() must exist with its connection.
void FormDatenAnlegen(QObject* owner, base::FbTransaction*& tr, base::FbDataSet*& dt, base::FbQuery*& qu);

class Td_FormFIB : public controls::Td_FormF2 {
  Q_OBJECT
public:
  // Datenbank() must exist with its connection when the dialog is built.
  explicit Td_FormFIB(QWidget* parent = nullptr);
  ~Td_FormFIB() override;

  base::FbTransaction* Tr;      // the writes; "tr" of the form (the name tr is QObject::tr here)
  base::FbTransaction* TrLesen; // read-only: dt reads in it
  base::FbDataSet* dt;          // reads in TrLesen, writes in Tr; the data source of the controls
  base::FbQuery* qu;            // on Tr, owned

  // True, after the information box "Das Feld <aCaption> muss ausgefüllt werden." and moving the
  // focus to aControl (its tab pages shown first), when the field's text is empty. A text of
  // blanks counts as filled. Descendants pass the caption of the group box around the control.
  bool isFeldLeer(const base::TField* aField, const QString& aCaption, QWidget* aControl);
  // True, after the information box with the failure's message and moving the focus to aControl
  // (its pages shown first), when aPruefung failed.
  bool isAbgelehnt(const TPruefung& aPruefung, QWidget* aControl);

  // The save protocol (see the head of this file); any other result is "Abbruch".
  void done(int result) override;

protected:
  // Opens dt on the row aID (none for 0) in TrLesen, after ending what an earlier run left open.
  // False when the row is missing.
  bool DatenOeffnen(int aID);
  // Ends what a run leaves open: closes dt, rolls back Tr (a save has committed already) and
  // ends TrLesen.
  void DatenSchliessen();
  // Shows the dialog modally and ends its data (DatenSchliessen); the ID of the row saved, 0
  // when none was.
  int DialogAusfuehren();

  // The checks of a save in their order; false after the first failure's message.
  virtual bool EingabenPruefen() { return true; }
  // The save inside the transaction scope: posts dt in the base. False when it refuses after
  // saying why; the scope then rolls back.
  virtual bool DatenSpeichern();
  // The ID of the row saved, read before the commit: dt's field ID in the base.
  virtual int GespeichertesID();
  // After the commit, before the dialog closes (caches to reload).
  virtual void NachDemSpeichern() {}
  // After the dialog has closed with a save.
  virtual void NachDemSchliessen() {}

  // "Abbruch": drops the edit of dt and rolls Tr back, so nothing of the dialog is stored.
  void Verwerfen();
  // Called whenever Tr ends; posts the data-changed message after a commit of a write.
  virtual void trAfterEnd(base::TransactionEnd how);

  // The ID saved by the last save of this run; 0 before one.
  int m_gespeichertID = 0;

private:
  bool Speichern();
  // Puts dt back into the edit it was in before a failed save.
  void BearbeitungWiederherstellen(bool warEinfuegen, bool warBearbeiten, const std::vector<QVariant>& werte);
};

// The one way an edit dialog is kept: one instance, owned by the module registry (EinFenster.h).
template <class T>
T& EingabeDialog() {
  return EinFenster<T>();
}

} // namespace quendrel::app
