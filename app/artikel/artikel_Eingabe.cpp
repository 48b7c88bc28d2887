#include "app/artikel/artikel_Eingabe.h"

#include "app/database/ModulRegister.h"
#include "app/database/dm_Datenbank.h"
#include "app/settings/dm_Par.h"
#include "controls/forms/DBControls.h"
#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/services/ql7_sysForms.h"

#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

namespace quendrel::app {

using controls::Gruppe;

using base::TField;

namespace {

const QString cTabelle = QStringLiteral("RE_ARTIKEL");

// The purchase price edit bound to a money field: the field shows with two decimals, and what
// the user types is stored as an exact amount rounded to cents (an empty text as NULL). A text
// that is no number yet (while typing) leaves the field as it was; leaving or saving refuses it.
class CurrencyBindung : public controls::TDBFeldBindung {
public:
  CurrencyBindung(controls::TkqvEdit* edit, base::TDataSet* ds, const QString& name)
      : TDBFeldBindung(edit, ds, name), m_edit(edit) {
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
      base::Currency wert;
      const bool leer = text.trimmed().isEmpty();
      if (!leer && !base::TryStrToCurr(text, wert))
        return;
      Uebernehmen([leer, wert](TField& f) {
        if (leer)
          f.Clear();
        else
          f.SetAsCurrency(wert.RoundToCents());
      });
    });
    Anzeigen();
  }

protected:
  void Zeigen(const TField* f) override {
    m_edit->setEnabled(f != nullptr);
    if (!f || f->IsNull()) {
      m_edit->clear();
      return;
    }
    const QString text = base::FormatCurr(f->AsCurrency(), 2, false);
    // Only when the value differs from what is typed: "12,5" stays as typed until it is left.
    base::Currency getippt;
    if (!base::TryStrToCurr(m_edit->text(), getippt) || getippt.RoundToCents() != f->AsCurrency())
      m_edit->setText(text);
  }

private:
  controls::TkqvEdit* m_edit;
};

QRadioButton* Knopf(QButtonGroup* group, const QString& name, const QString& caption, int id) {
  auto* b = new QRadioButton(caption);
  b->setObjectName(name);
  group->addButton(b, id);
  return b;
}

} // namespace

Tam_ArtikelEingabe::Tam_ArtikelEingabe(QWidget* parent) : Td_FormFIB(parent) {
  setObjectName(QStringLiteral("am_ArtikelEingabe"));
  setWindowTitle(QStringLiteral("Artikel"));
  resize(520, 460);

  dt->SelectSQL = QStringLiteral(
      "SELECT ID, ARTNR, KURZ, TEXT, EKP, RABATTGRUPPE, PKZ, ERFASSTAM, ERFASSTVON, KENNUNG, EINHEIT, STATUS"
      " FROM RE_ARTIKEL WHERE ID=:ID");
  dt->InsertSQL = QStringLiteral(
      "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, EKP, RABATTGRUPPE, PKZ, ERFASSTAM, ERFASSTVON, KENNUNG,"
      " EINHEIT, STATUS) VALUES (:ID, :ARTNR, :KURZ, :TEXT, :EKP, :RABATTGRUPPE, :PKZ, :ERFASSTAM, :ERFASSTVON,"
      " :KENNUNG, :EINHEIT, :STATUS)");
  dt->UpdateSQL = QStringLiteral(
      "UPDATE RE_ARTIKEL SET ID=:ID, ARTNR=:ARTNR, KURZ=:KURZ, TEXT=:TEXT, EKP=:EKP, RABATTGRUPPE=:RABATTGRUPPE,"
      " PKZ=:PKZ, ERFASSTAM=:ERFASSTAM, ERFASSTVON=:ERFASSTVON, KENNUNG=:KENNUNG, EINHEIT=:EINHEIT,"
      " STATUS=:STATUS WHERE ID=:OLD_ID");
  dt->DeleteSQL = QStringLiteral("DELETE FROM RE_ARTIKEL WHERE ID=:OLD_ID");
  dt->EmptyStrToNull = true;
  dt->DateTimeDisplayFormat = QStringLiteral("dd.mm.yyyy HH:mm");
  dt->TimeDisplayFormat = QStringLiteral("HH:mm");
  connect(dt, &base::TDataSet::beforePost, this, [this] { dtBeforePost(); });

  ed_ArtNr = new QLineEdit;
  ed_ArtNr->setObjectName(QStringLiteral("ed_ArtNr"));
  gb_ArtNr = Gruppe(pa_Client, QStringLiteral("gb_ArtNr"), QStringLiteral("Artikelnummer"), ed_ArtNr);
  ed_Kurz = new QLineEdit;
  ed_Kurz->setObjectName(QStringLiteral("ed_Kurz"));
  gb_Kurz = Gruppe(pa_Client, QStringLiteral("gb_Kurz"), QStringLiteral("Kurbezeichnung"), ed_Kurz);
  me_Text = new QPlainTextEdit;
  me_Text->setObjectName(QStringLiteral("me_Text"));
  me_Text->setTabChangesFocus(true);
  gb_Text = Gruppe(pa_Client, QStringLiteral("gb_Text"), QStringLiteral("Beschreibung"), me_Text);

  auto* pa_Kennung = new QGroupBox(pa_Client);
  pa_Kennung->setObjectName(QStringLiteral("rg_Kennung"));
  rg_Kennung = new QButtonGroup(this);
  rb_Material = Knopf(rg_Kennung, QStringLiteral("rb_Material"), QStringLiteral("Material"), 1);
  rb_Arbeitsleistung = Knopf(rg_Kennung, QStringLiteral("rb_Arbeitsleistung"), QStringLiteral("Arbeitsleistung"), 2);
  auto* kennungLayout = new QHBoxLayout(pa_Kennung);
  kennungLayout->addWidget(rb_Material);
  kennungLayout->addWidget(rb_Arbeitsleistung);

  ed_Einheit = new QLineEdit;
  ed_Einheit->setObjectName(QStringLiteral("ed_Einheit"));
  gb_Einheit = Gruppe(pa_Client, QStringLiteral("gb_Einheit"), QStringLiteral("Einheit"), ed_Einheit);
  ed_EKP = new controls::TkqvEdit;
  ed_EKP->setObjectName(QStringLiteral("ed_EKP"));
  ed_EKP->SetDataType(controls::TkqvEditDataTye::kqvdtCurrency);
  gb_EKP = Gruppe(pa_Client, QStringLiteral("gb_EKP"), QStringLiteral("Einkaufspreis"), ed_EKP);

  auto* pa_Status = new QGroupBox(pa_Client);
  pa_Status->setObjectName(QStringLiteral("rg_Status"));
  rg_Status = new QButtonGroup(this);
  rb_Aktiv = Knopf(rg_Status, QStringLiteral("rb_Aktiv"), QStringLiteral("Aktiv"), 0);
  rb_Inaktiv = Knopf(rg_Status, QStringLiteral("rb_Inaktiv"), QStringLiteral("Inaktiv"), 1);
  auto* statusLayout = new QHBoxLayout(pa_Status);
  statusLayout->addWidget(rb_Aktiv);
  statusLayout->addWidget(rb_Inaktiv);

  auto* grid = new QWidget(pa_Client);
  auto* layout = new QGridLayout(grid);
  layout->addWidget(gb_ArtNr, 0, 0);
  layout->addWidget(gb_Kurz, 0, 1);
  layout->addWidget(gb_Text, 1, 0, 1, 2);
  layout->addWidget(pa_Kennung, 2, 0, 1, 2);
  layout->addWidget(gb_Einheit, 3, 0);
  layout->addWidget(gb_EKP, 3, 1);
  layout->addWidget(pa_Status, 4, 0, 1, 2);
  layout->setRowStretch(1, 1);
  ClientLayout()->addWidget(grid, 1);

  controls::DBBindLineEdit(ed_ArtNr, dt, QStringLiteral("ARTNR"));
  controls::DBBindLineEdit(ed_Kurz, dt, QStringLiteral("KURZ"));
  controls::DBBindPlainTextEdit(me_Text, dt, QStringLiteral("TEXT"));
  controls::DBBindRadioGroup(rg_Kennung, dt, QStringLiteral("KENNUNG"));
  controls::DBBindLineEdit(ed_Einheit, dt, QStringLiteral("EINHEIT"));
  new CurrencyBindung(ed_EKP, dt, QStringLiteral("EKP"));
  controls::DBBindRadioGroup(rg_Status, dt, QStringLiteral("STATUS"));

  setTabOrder(ed_ArtNr, ed_Kurz);
  setTabOrder(ed_Kurz, me_Text);
  setTabOrder(me_Text, rb_Material);
  setTabOrder(rb_Material, ed_Einheit);
  setTabOrder(ed_Einheit, ed_EKP);
  setTabOrder(ed_EKP, rb_Aktiv);
}

Tam_ArtikelEingabe::~Tam_ArtikelEingabe() = default;

void Tam_ArtikelEingabe::Oeffnen(int aID) {
  dt->Close();
  if (Tr->InTransaction())
    Tr->Rollback();
  Tr->Start();
  dt->SetParam(QStringLiteral("ID"), aID);
  dt->Open();
}

int Tam_ArtikelEingabe::Ausfuehren() {
  m_gespeichertID = 0;
  ed_ArtNr->setFocus();
  ShowModal();
  // A save has committed already; what is left open here is an abandoned edit.
  dt->Close();
  if (Tr->InTransaction())
    Tr->Rollback();
  return m_gespeichertID;
}

int Tam_ArtikelEingabe::Neu() {
  setWindowTitle(QStringLiteral("Artikel anlegen ..."));
  Oeffnen(0);
  dt->Append();
  dt->FieldByName(QStringLiteral("KENNUNG"))->SetAsInteger(1);
  // The column's default: an explicit NULL would bypass it and hide the article from
  // "nur aktive Artikel anzeigen".
  dt->FieldByName(QStringLiteral("STATUS"))->SetAsInteger(0);
  return Ausfuehren();
}

int Tam_ArtikelEingabe::NeuMitArtNr(QString& aArtNr) {
  const int id = Neu();
  aArtNr = id != 0 ? m_gespeichertArtNr : QString();
  return id;
}

bool Tam_ArtikelEingabe::Bearbeiten(int aID) {
  if (aID == 0)
    return false;
  setWindowTitle(QStringLiteral("Artikel bearbeiten ..."));
  Oeffnen(aID);
  if (dt->IsEmpty()) {
    dt->Close();
    Tr->Rollback();
    return false;
  }
  dt->Edit();
  return Ausfuehren() != 0;
}

int Tam_ArtikelEingabe::Kopie(int aID) {
  setWindowTitle(QStringLiteral("Artikel kopieren ..."));
  Oeffnen(aID);
  if (aID == 0 || dt->IsEmpty()) {
    dt->Close();
    Tr->Rollback();
    return 0;
  }
  base::TObjektListe werte;
  base::DataSetToStringList(dt, &werte, true);
  dt->Append();
  base::StringListToDataSet(dt, &werte);
  dt->FieldByName(QStringLiteral("ID"))->Clear();
  return Ausfuehren();
}

void Tam_ArtikelEingabe::dtBeforePost() {
  TField* id = dt->FieldByName(QStringLiteral("ID"));
  if (id->IsNull() || id->AsInteger() == 0)
    id->SetAsInteger(Datenbank().NeueNummer(cTabelle));
  dt->FieldByName(QStringLiteral("ERFASSTAM"))->SetAsDateTime(base::HeuteUhrzeit());
  TField* von = dt->FieldByName(QStringLiteral("ERFASSTVON"));
  if (Datenbank().Bearbeiter_ID() != 0)
    von->SetAsInteger(Datenbank().Bearbeiter_ID());
  else
    von->Clear();
}

bool Tam_ArtikelEingabe::SpeichernErlaubt() {
  TField* artNr = dt->FieldByName(QStringLiteral("ARTNR"));
  TField* kurz = dt->FieldByName(QStringLiteral("KURZ"));
  TField* id = dt->FieldByName(QStringLiteral("ID"));
  const std::int64_t eigeneID = id->IsNull() ? 0 : id->AsLargeInt();

  if (isFeldLeer(artNr, QStringLiteral("Artikelnummer"), ed_ArtNr))
    return false;
  if (base::isDoppelt(*qu, cTabelle, QStringLiteral("ID"), eigeneID, QStringLiteral("ARTNR"), artNr->AsString())) {
    base::InfoMeldung(QStringLiteral("Es existiert bereits eine Artikelnummer\rmit der Bezeichnung ") +
                      artNr->AsString());
    controls::FocusControl(ed_ArtNr);
    return false;
  }
  if (isFeldLeer(kurz, QStringLiteral("Kurbezeichnung"), ed_Kurz))
    return false;
  if (base::isDoppelt(*qu, cTabelle, QStringLiteral("ID"), eigeneID, QStringLiteral("KURZ"), kurz->AsString())) {
    base::InfoMeldung(QStringLiteral("Es existiert bereits ein Artikel \rmit der Bezeichnung ") + kurz->AsString());
    controls::FocusControl(ed_Kurz);
    return false;
  }
  return true;
}

void Tam_ArtikelEingabe::done(int result) {
  if (result != QDialog::Accepted) {
    Verwerfen();
    Td_FormFIB::done(result);
    return;
  }
  // A price that is no number is refused by its edit before anything else is checked.
  if (ed_EKP->isEnabled() && !ed_EKP->Pruefen())
    return;
  if (!dt->Active() || !SpeichernErlaubt())
    return;
  try {
    dt->Post();
    m_gespeichertID = dt->FieldByName(QStringLiteral("ID"))->AsInteger();
    m_gespeichertArtNr = dt->FieldByName(QStringLiteral("ARTNR"))->AsString();
    // The dialog closes now, so the transaction ends here instead of being retained.
    Tr->Commit();
  } catch (const std::exception& e) {
    m_gespeichertID = 0;
    base::DBFehlerMeldung(e, QString());
    return;
  }
  dmFast().qlxRefresh();
  Td_FormFIB::done(result);
}

Tam_ArtikelEingabe& am_ArtikelEingabe() {
  // Kept in the module registry, so it goes before the connection it was built on.
  return Modul<Tam_ArtikelEingabe>([] { return std::make_unique<Tam_ArtikelEingabe>(); });
}

} // namespace quendrel::app
