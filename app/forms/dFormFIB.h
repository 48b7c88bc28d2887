#pragma once

// The base of every dialog that edits one row: the OK/Cancel frame of Td_FormF2 ("Speichern" on
// F2, "Abbruch") with its own transaction, data set and query on the program's main connection.
// Descendants fill dt, decide in their close handlers whether closing is allowed, and commit or
// roll back Tr themselves. Every commit (retaining or not) of Tr tells the main window that data
// changed (WM_USER+5); a rollback tells it nothing.

#include "controls/dialogs/dFormF2.h"

#include "base/db/FbTransaction.h"

namespace quendrel::base {
class FbDataSet;
class FbQuery;
class TField;
} // namespace quendrel::base

namespace quendrel::app {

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

  base::FbTransaction* Tr; // "tr" of the form; the name tr is QObject::tr here
  base::FbDataSet* dt;     // on Tr; also the data source of the data-aware controls
  base::FbQuery* qu;       // on Tr, owned

  // True, after the information box "Das Feld <aCaption> muss ausgefüllt werden." and moving the
  // focus to aControl (its tab pages shown first), when the field's text is empty. A text of
  // blanks counts as filled. Descendants pass the caption of the group box around the control.
  bool isFeldLeer(const base::TField* aField, const QString& aCaption, QWidget* aControl);

protected:
  // "Abbruch": drops the edit of dt and rolls Tr back, so nothing of the dialog is stored.
  void Verwerfen();
  // Called whenever Tr ends; posts the data-changed message after a commit.
  virtual void trAfterEnd(base::TransactionEnd how);
};

} // namespace quendrel::app
