#include "app/forms/dFormFIB.h"

#include "app/database/dm_Datenbank.h"
#include "controls/services/ql7_sysForms.h"

#include "base/core/WindowMessages.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/sys/ql7_sys.h"

namespace quendrel::app {

void FormDatenAnlegen(QObject* owner, base::FbTransaction*& tr, base::FbDataSet*& dt, base::FbQuery*& qu) {
  base::FbConnection* db = &Datenbank().db();
  tr = new base::FbTransaction(db, owner); // created inactive
  tr->setObjectName(QStringLiteral("tr"));
  dt = new base::FbDataSet(owner);
  dt->setObjectName(QStringLiteral("dt"));
  dt->SetConnection(db);
  dt->SetTransaction(tr);
  dt->DateTimeDisplayFormat = QStringLiteral("dd.mm.yyyy HH:mm");
  dt->TimeDisplayFormat = QStringLiteral("HH:mm");
  qu = new base::FbQuery(db, tr);
}

Td_FormFIB::Td_FormFIB(QWidget* parent) : controls::Td_FormF2(parent) {
  setObjectName(QStringLiteral("d_FormFIB"));
  setWindowTitle(QStringLiteral("d_FormFIB"));

  FormDatenAnlegen(this, Tr, dt, qu);

  connect(Tr, &base::FbTransaction::ended, this, [this](base::TransactionEnd how) { trAfterEnd(how); });
}

Td_FormFIB::~Td_FormFIB() {
  // A transaction still open here is rolled back by its destructor: that posts nothing.
  delete qu;
}

void Td_FormFIB::trAfterEnd(base::TransactionEnd how) {
  if (how == base::TransactionEnd::Commit || how == base::TransactionEnd::CommitRetaining)
    base::qlxPostToMainForm(base::WM_QLX_DATENGEAENDERT);
}

void Td_FormFIB::Verwerfen() {
  if (dt->IsEditing())
    dt->Cancel();
  if (Tr->InTransaction())
    Tr->Rollback();
}

bool Td_FormFIB::isFeldLeer(const base::TField* aField, const QString& aCaption, QWidget* aControl) {
  if (!aField->AsString().isEmpty())
    return false;
  base::InfoMeldungFmt(QStringLiteral("Das Feld %s muss ausgefüllt werden."), {aCaption});
  controls::FocusControl(aControl);
  return true;
}

} // namespace quendrel::app
