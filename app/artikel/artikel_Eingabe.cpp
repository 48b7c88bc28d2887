#include "app/artikel/artikel_Eingabe.h"

#include "app/data/artikel/ArtikelRegeln.h"
#include "app/data/settings/dm_Par.h"
#include "controls/forms/DBControls.h"
#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/services/ql7_sysForms.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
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

namespace quendrel::app {

using namespace app_data;

using controls::Gruppe;

using base::TField;

namespace {

// The purchase price edit bound to a money field: the field shows in the edit's display format
// (two decimals and thousands separators, the plain number while edited), and what the user
// types is stored as an exact amount rounded to cents (an empty text as NULL). A text that is no
// number yet (while typing) leaves the field as it was; leaving or saving refuses it.
class CurrencyBindung : public controls::TDBFeldBindung {
public:
  CurrencyBindung(controls::TkqvEdit* edit, base::TDataSet* ds, const QString& name)
      : TDBFeldBindung(edit, ds, name), m_edit(edit) {
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
      base::Currency wert;
      const bool leer = text.trimmed().isEmpty();
      if (!leer && !Getippt(wert))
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
    // Only when the value differs from what stands in the edit: "12,5" stays as typed until it
    // is left, and "1.234,50" as the edit showed it on leaving.
    base::Currency getippt;
    if (!Getippt(getippt) || getippt.RoundToCents() != f->AsCurrency())
      m_edit->SetasFloat(f->AsCurrency());
  }

private:
  // The edit's value, read as the edit reads it (thousands separators allowed); false for an
  // empty text or one that is no number.
  bool Getippt(base::Currency& wert) const {
    if (m_edit->text().trimmed().isEmpty())
      return false;
    try {
      wert = m_edit->asFloat();
      return true;
    } catch (const base::EConvertError&) {
      return false;
    }
  }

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

  ArtikelEinrichten(*dt);
  artikel = new TArtikel(*dt, *qu, this);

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
  // Two decimals and thousands separators, as the position dialog shows its prices.
  ed_EKP->SetAnzeigeStellen(2);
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

int Tam_ArtikelEingabe::Ausfuehren() {
  ed_ArtNr->setFocus();
  return DialogAusfuehren();
}

int Tam_ArtikelEingabe::Neu() {
  setWindowTitle(QStringLiteral("Artikel anlegen ..."));
  DatenOeffnen(0);
  artikel->Neu();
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
  if (!DatenOeffnen(aID)) {
    DatenSchliessen();
    return false;
  }
  dt->Edit();
  return Ausfuehren() != 0;
}

int Tam_ArtikelEingabe::Kopie(int aID) {
  setWindowTitle(QStringLiteral("Artikel kopieren ..."));
  if (aID == 0 || !DatenOeffnen(aID)) {
    DatenSchliessen();
    return 0;
  }
  artikel->Kopieren();
  return Ausfuehren();
}

bool Tam_ArtikelEingabe::EingabenPruefen() {
  // A price that is no number is refused by its edit before anything else is checked.
  if (ed_EKP->isEnabled() && !ed_EKP->Pruefen())
    return false;
  if (!dt->Active())
    return false;
  const TPruefung p = artikel->Pruefen();
  return !isAbgelehnt(p, p.Feld == QLatin1String("KURZ") ? ed_Kurz : ed_ArtNr);
}

bool Tam_ArtikelEingabe::DatenSpeichern() {
  artikel->Speichern();
  m_gespeichertArtNr = dt->FieldByName(QStringLiteral("ARTNR"))->AsString();
  return true;
}

void Tam_ArtikelEingabe::NachDemSpeichern() { dmFast().qlxRefresh(); }

Tam_ArtikelEingabe& am_ArtikelEingabe() { return EingabeDialog<Tam_ArtikelEingabe>(); }

} // namespace quendrel::app
