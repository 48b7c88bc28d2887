#include "app/forms/dFormFIB.h"

#include "app/data/database/dm_Datenbank.h"
#include "controls/services/ql7_sysForms.h"

#include "base/core/WindowMessages.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

#include <exception>
#include <vector>

namespace quendrel::app {

using namespace app_data;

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

bool SpeichernImScope(base::FbTransaction& aTr, const std::function<bool()>& aSpeichern) {
  try {
    base::FbTransactionScope scope(aTr);
    if (!aSpeichern())
      return false;
    scope.CommitTransaction();
    return true;
  } catch (...) {
    if (aTr.InTransaction())
      aTr.Rollback();
    throw;
  }
}

Td_FormFIB::Td_FormFIB(QWidget* parent) : controls::Td_FormF2(parent) {
  setObjectName(QStringLiteral("d_FormFIB"));
  setWindowTitle(QStringLiteral("d_FormFIB"));

  FormDatenAnlegen(this, Tr, dt, qu);
  TrLesen = new base::FbTransaction(Tr->Connection(), this);
  TrLesen->setObjectName(QStringLiteral("trLesen"));
  // Started on demand by the data set's reads, always read-only.
  TrLesen->SetReadOnly(true);
  dt->SetTransaction(TrLesen);
  dt->SetUpdateTransaction(Tr);

  connect(Tr, &base::FbTransaction::ended, this, [this](base::TransactionEnd how) { trAfterEnd(how); });
}

Td_FormFIB::~Td_FormFIB() {
  // A transaction still open here is rolled back by its destructor: that posts nothing.
  delete qu;
}

void Td_FormFIB::trAfterEnd(base::TransactionEnd how) {
  // The end of a read (a read scope on Tr runs read-only) changed nothing.
  if (Tr->ReadOnly())
    return;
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

bool Td_FormFIB::isAbgelehnt(const TPruefung& aPruefung, QWidget* aControl) {
  if (aPruefung.ok())
    return false;
  base::InfoMeldung(aPruefung.Meldung);
  if (aControl)
    controls::FocusControl(aControl);
  return true;
}

bool Td_FormFIB::DatenOeffnen(int aID) {
  DatenSchliessen();
  dt->SetParam(QStringLiteral("ID"), aID);
  dt->Open(); // starts TrLesen
  return !dt->IsEmpty();
}

void Td_FormFIB::DatenSchliessen() {
  dt->Close();
  if (Tr->InTransaction())
    Tr->Rollback();
  if (TrLesen->InTransaction())
    TrLesen->Commit();
}

int Td_FormFIB::DialogAusfuehren() {
  m_gespeichertID = 0;
  ShowModal();
  // A save has committed already; what is left open here is an abandoned edit.
  DatenSchliessen();
  return m_gespeichertID;
}

bool Td_FormFIB::DatenSpeichern() {
  base::DataSetPost(*dt);
  return true;
}

int Td_FormFIB::GespeichertesID() {
  const base::TField* id = dt->FindField(QStringLiteral("ID"));
  return id && !id->IsNull() ? id->AsInteger() : 0;
}

void Td_FormFIB::done(int result) {
  if (result != QDialog::Accepted) {
    Verwerfen();
    Td_FormF2::done(result);
    return;
  }
  if (!EingabenPruefen() || !Speichern())
    return;
  NachDemSpeichern();
  Td_FormF2::done(result);
  NachDemSchliessen();
}

bool Td_FormFIB::Speichern() {
  const bool warEinfuegen = dt->State() == base::TDataSetState::dsInsert;
  const bool warBearbeiten = dt->IsEditing();
  std::vector<QVariant> werte;
  for (int i = 0; i < dt->FieldCount(); ++i)
    werte.push_back(dt->Fields(i)->Value());
  try {
    int id = 0;
    if (SpeichernImScope(*Tr, [&] {
          if (!DatenSpeichern())
            return false;
          id = GespeichertesID();
          return true;
        })) {
      m_gespeichertID = id;
      return true;
    }
    // Refused: the scope has rolled back.
    BearbeitungWiederherstellen(warEinfuegen, warBearbeiten, werte);
    return false;
  } catch (const std::exception& e) {
    try {
      // SpeichernImScope has rolled Tr back.
      BearbeitungWiederherstellen(warEinfuegen, warBearbeiten, werte);
    } catch (const std::exception&) {
      // The first error is the one to show; the edit stays as the failure left it.
    }
    base::DBFehlerMeldung(e, QString());
    return false;
  }
}

void Td_FormFIB::BearbeitungWiederherstellen(bool warEinfuegen, bool warBearbeiten,
                                             const std::vector<QVariant>& werte) {
  if (dt->IsEditing() || !(warEinfuegen || warBearbeiten))
    return;
  // Posted, then rolled back: the row is edited again so that the next attempt posts it again.
  if (warEinfuegen) {
    dt->Close();
    dt->Open();
    dt->Append();
  } else {
    dt->Edit();
  }
  for (int i = 0; i < dt->FieldCount() && size_t(i) < werte.size(); ++i)
    dt->Fields(i)->SetValue(werte[size_t(i)]);
}

} // namespace quendrel::app
