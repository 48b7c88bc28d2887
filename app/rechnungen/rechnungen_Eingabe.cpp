/*
 * Builds the edit dialog for one offer or invoice and carries it from opening to saving. Neu,
 * Bearbeiten and Kopie open or create the head row in dt, have beleg load the positions into the
 * memory table mrex, refresh the customer combo and totals, and then show the dialog through
 * Ausfuehren. Head controls are bound to fields of dt, so handlers change the field and the
 * control follows; the position handlers work on mrex and leave ordering to beleg. The protected
 * overrides near the end check the input, let beleg write head and positions together, and open
 * the preview once the dialog has closed.
 */
#include "app/rechnungen/rechnungen_Eingabe.h"

#include "app/adressen/adressen_Eingabe.h"
#include "app/adressen/adressen_Suche.h"
#include "app/data/common/BelegAusgabe.h"
#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/positionen/rex_Eingabe.h"
#include "app/data/rechnungen/BelegSpeichern.h"
#include "app/rechnungsteile/Textbausteine_Leistungszeitraum.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/common/FeldAnzeige.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/DBControls.h"
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_DBKeyComboBox.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "controls/services/ql7_sysForms.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/kqv_MemData.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

using controls::Gruppe;

using base::Currency;
using base::TField;
using controls::TkqvEdit;
using controls::TkqvEditDataTye;

namespace {

// These are tab indexes, so they must match the order of the addTab calls in the constructor.
// Ausfuehren selects a page by them and showEvent compares against them.
enum { cSeiteKopf = 0, cSeitePositionen = 1, cSeiteFuss = 2 };


// Names a widget and hands back the same pointer with its concrete type, so that creating, naming
// and assigning fit into one expression.
template <class T>
T* Benannt(T* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

// The width is an upper limit, not a fixed size, so a layout may still make the edit narrower. The
// number of decimals is left to the caller.
TkqvEdit* ZahlEdit(QWidget* parent, const QString& name, TkqvEditDataTye typ, int breite) {
  auto* e = Benannt(new TkqvEdit(parent), name);
  e->SetDataType(typ);
  e->setMaximumWidth(breite);
  return e;
}

} // namespace

// The data side is set up before the pages: mrex needs its fields before they are formatted by
// name, and beleg takes dt, qu and mrex by reference. The field bindings of the edits follow once
// their widgets exist.
Tam_RechnungenEingabe::Tam_RechnungenEingabe(QWidget* parent) : Td_FormFIB(parent) {
  setObjectName(QStringLiteral("am_RechnungenEingabe"));
  setWindowTitle(QStringLiteral("Rechnung"));
  resize(860, 600);

  BelegKopfEinrichten(*dt);
  // A save waits for the lock of another workstation's save instead of failing at once.
  Tr->SetLockTimeout(10);

  mrex = new base::TkqvMemTable(this);
  mrex->setObjectName(QStringLiteral("mrex"));
  RexTabelleEinrichten(*mrex);
  TFeldAnzeige::SetField_CurrencyNZ(mrex->FieldByName(QStringLiteral("EVP")), QStringLiteral("Einzelpreis"));
  TFeldAnzeige::SetField_CurrencyNZ(mrex->FieldByName(QStringLiteral("NETTO")), QStringLiteral("Gesamtpreis"));
  TFeldAnzeige::SetField_ArtikelNr(mrex->FieldByName(QStringLiteral("ARTNR")));
  TFeldAnzeige::SetField_Einheit(mrex->FieldByName(QStringLiteral("EINHEIT")));
  TFeldAnzeige::SetField_ArtikelKurz(mrex->FieldByName(QStringLiteral("KURZ")));
  TFeldAnzeige::SetField_ArtikelKurz(mrex->FieldByName(QStringLiteral("Text_01")));
  TFeldAnzeige::SetField_AnzahlNZ(mrex->FieldByName(QStringLiteral("ANZAHL")));
  TFeldAnzeige::SetField_RexLos(mrex->FieldByName(QStringLiteral("LOS")));
  TFeldAnzeige::SetField_RexPos(mrex->FieldByName(QStringLiteral("POS")));
  // These fields stay in the table and carry data for the save; the flag merely keeps them out of
  // the grid, where the OnAfterCreateAllItems callback below reads it.
  for (const char* verborgen : {"ID", "RECH_ID", "ARTIKEL_ID", "KURZ", "FAKTOR", "TEXT", "ERFASSTVON", "ERFASSTAM", "EEP"})
    mrex->FieldByName(QString::fromLatin1(verborgen))->Visible = false;
  mrex->Open();
  // Dialog and beleg share the same three datasets. What the user changes in dt and mrex is
  // therefore what beleg checks, totals and saves, with no copying in between.
  beleg = new TBeleg(*dt, *qu, *mrex, this);

  // Button bar: the preview switch, kept between runs by the settings component.
  cb_Druckvorschau = Benannt(new QCheckBox(QStringLiteral("Druckvorschau nach dem Speichern"), pa_button),
                             QStringLiteral("cb_Druckvorschau"));
  // This tag and PAR->TagInclusive in the next line carry the same value and have to be changed
  // together.
  controls::SetTag(cb_Druckvorschau, 99);
  PAR->TagInclusive = 99;
  // The cast gives null when the bar has no layout or one of another type; the check box then gets
  // a fixed position instead of the first place in the row.
  if (auto* leiste = qobject_cast<QHBoxLayout*>(pa_button->layout()))
    leiste->insertWidget(0, cb_Druckvorschau);
  else
    cb_Druckvorschau->move(8, 6);

  pc = Benannt(new QTabWidget(pa_Client), QStringLiteral("pc"));
  ts_Kopf = Benannt(new QWidget, QStringLiteral("ts_Kopf"));
  ts_Positionen = Benannt(new QWidget, QStringLiteral("ts_Positionen"));
  ts_Fuss = Benannt(new QWidget, QStringLiteral("ts_Fuss"));
  // The order of these three calls gives the page numbers named by cSeiteKopf, cSeitePositionen
  // and cSeiteFuss.
  pc->addTab(ts_Kopf, QStringLiteral("Kopf"));
  pc->addTab(ts_Positionen, QStringLiteral("Positionen"));
  pc->addTab(ts_Fuss, QStringLiteral("Fuß"));
  ClientLayout()->addWidget(pc, 1);

  // ---- Kopf
  gb_Kunde = Gruppe(ts_Kopf, QStringLiteral("gb_Kunde"), QStringLiteral("Kunde"));
  cb_Kunde = Benannt(new controls::TqlxDBKeyComboBox(gb_Kunde), QStringLiteral("cb_Kunde"));
  // Although the combo is locked for the user, it still shows the customer through this binding:
  // KundeSetzen writes ADR_ID and does not touch the combo's key.
  cb_Kunde->SetDataBinding(dt, QStringLiteral("ADR_ID"));
  // The customer is set only through the three buttons.
  cb_Kunde->SetqlxEnabled(false);
  bt_NeuerKunde = Benannt(new QPushButton(QStringLiteral("Neuer Kunde"), gb_Kunde), QStringLiteral("bt_NeuerKunde"));
  bt_KundeBearbeiten =
      Benannt(new QPushButton(QStringLiteral("Kunde bearbeiten"), gb_Kunde), QStringLiteral("bt_KundeBearbeiten"));
  bt_KundeSuchen = Benannt(new QPushButton(QStringLiteral("Kunde suchen"), gb_Kunde), QStringLiteral("bt_KundeSuchen"));
  {
    auto* l = new QVBoxLayout(gb_Kunde);
    l->addWidget(cb_Kunde);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(bt_NeuerKunde);
    knoepfe->addWidget(bt_KundeBearbeiten);
    knoepfe->addWidget(bt_KundeSuchen);
    l->addLayout(knoepfe);
  }
  gb_RechNr = Gruppe(ts_Kopf, QStringLiteral("gb_RechNr"), QStringLiteral("Rechnungsnummer"));
  ed_RECHNR = Benannt(new QLineEdit(gb_RechNr), QStringLiteral("ed_RECHNR"));
  bt_NeueRechnungsnummer = Benannt(new QPushButton(QStringLiteral("Neue Rechnungsnummer"), gb_RechNr),
                                   QStringLiteral("bt_NeueRechnungsnummer"));
  {
    auto* l = new QHBoxLayout(gb_RechNr);
    l->addWidget(ed_RECHNR, 1);
    l->addWidget(bt_NeueRechnungsnummer);
  }
  gb_Projekt = Gruppe(ts_Kopf, QStringLiteral("gb_Projekt"), QStringLiteral("Projekt"));
  ed_Kurz = Benannt(new QLineEdit(gb_Projekt), QStringLiteral("ed_Kurz"));
  ed_Bez = Benannt(new QLineEdit(gb_Projekt), QStringLiteral("ed_Bez"));
  {
    auto* l = new QVBoxLayout(gb_Projekt);
    l->addWidget(ed_Kurz);
    l->addWidget(ed_Bez);
  }
  gb_Datum = Gruppe(ts_Kopf, QStringLiteral("gb_Datum"), QStringLiteral("Datum"));
  ed_Datum = Benannt(new controls::TkqvcxDBDateEdit(gb_Datum), QStringLiteral("ed_Datum"));
  (new QVBoxLayout(gb_Datum))->addWidget(ed_Datum);
  gb_Leistungszeitraum = Gruppe(ts_Kopf, QStringLiteral("gb_Leistungszeitraum"), QStringLiteral("Leistungszeitraum"));
  ed_LzrVon = Benannt(new controls::TkqvcxDBDateEdit(gb_Leistungszeitraum), QStringLiteral("ed_LzrVon"));
  ed_LzrBis = Benannt(new controls::TkqvcxDBDateEdit(gb_Leistungszeitraum), QStringLiteral("ed_LzrBis"));
  {
    auto* l = new QHBoxLayout(gb_Leistungszeitraum);
    l->addWidget(ed_LzrVon);
    l->addWidget(new QLabel(QStringLiteral("bis"), gb_Leistungszeitraum));
    l->addWidget(ed_LzrBis);
  }
  gb_Kopftext = Gruppe(ts_Kopf, QStringLiteral("gb_Kopftext"), QStringLiteral("Kopftext"));
  me_Kopftext = Benannt(new QPlainTextEdit(gb_Kopftext), QStringLiteral("me_Kopftext"));
  // Tab moves on to the next control instead of putting a tab character into the text that is
  // later printed in the document.
  me_Kopftext->setTabChangesFocus(true);
  (new QVBoxLayout(gb_Kopftext))->addWidget(me_Kopftext);
  pa_Leistungszeitraum = Benannt(new QWidget(ts_Kopf), QStringLiteral("pa_Leistungszeitraum"));
  new QVBoxLayout(pa_Leistungszeitraum);
  // The frame works on the same two fields as ed_LzrVon and ed_LzrBis, so a changed column name
  // has to be followed in both places.
  frLeistungszeitraumKopf = new Tam_TextbausteinLeistungszeitraum(pa_Leistungszeitraum, dt, QStringLiteral("LZRVON"),
                                                                  QStringLiteral("LZRBIS"));
  pa_Leistungszeitraum->layout()->addWidget(frLeistungszeitraumKopf);
  {
    auto* grid = new QGridLayout(ts_Kopf);
    auto* links = new QVBoxLayout;
    links->addWidget(gb_Kunde);
    links->addWidget(gb_RechNr);
    links->addWidget(gb_Projekt);
    auto* daten = new QHBoxLayout;
    daten->addWidget(gb_Datum);
    daten->addWidget(gb_Leistungszeitraum, 1);
    links->addLayout(daten);
    links->addWidget(gb_Kopftext, 1);
    grid->addLayout(links, 0, 0);
    grid->addWidget(pa_Leistungszeitraum, 0, 1);
    // Extra width goes to the left column with the head data; the frame on the right has no
    // stretch of its own.
    grid->setColumnStretch(0, 1);
  }

  // ---- Positionen
  bpx = Benannt(new controls::TqlxBrowserCxPanel(ts_Positionen), QStringLiteral("bpx"));
  (new QVBoxLayout(ts_Positionen))->addWidget(bpx);
  bpx->SetBrowserPanelModus(controls::TqlxBrowserPanelModus::bp_RowSelect);
  bpx->SetPanelButtonVisible(true);
  bpx->SetDataSource(mrex);
  bpx->SetOnNewClick([this](QObject*) { bpxNewClick(); });
  bpx->SetOnEditClick([this](QObject*) { bpxEditClick(); });
  bpx->SetOnDeleteClick([this](QObject*) { bpxDeleteClick(); });
  // Runs after the grid has created its items. It takes the Visible flags set on the fields of
  // mrex above, so there is one list of hidden columns and not two.
  bpx->OnAfterCreateAllItems = [this](QObject*) {
    for (int i = 0; i < mrex->FieldCount(); ++i)
      bpx->qlxSetGridColumnVisible(mrex->Fields(i)->FieldName(), mrex->Fields(i)->Visible);
    bpx->AddFooterCount(QStringLiteral("LOS"));
    bpx->AddFooterSumFloat(QStringLiteral("NETTO"));
  };

  // ---- Fuß
  gb_Mwst = Gruppe(ts_Fuss, QStringLiteral("gb_Mwst"), QStringLiteral("Mehrwertsteuer"));
  // The rate as a fraction (0,19); the column keeps three decimals, so the edit keeps no more.
  ed_Mwst = ZahlEdit(gb_Mwst, QStringLiteral("ed_Mwst"), TkqvEditDataTye::kqvdtFloat, 100);
  ed_Mwst->SetDezimalstellen(3);
  {
    auto* l = new QHBoxLayout(gb_Mwst);
    l->addWidget(ed_Mwst);
    l->addStretch(1);
  }
  gb_Skonto = Gruppe(ts_Fuss, QStringLiteral("gb_Skonto"), QStringLiteral("Skonto"));
  // This value is a percentage, unlike the VAT rate above: 2 means two percent here, while 19
  // percent VAT is entered as 0,19.
  ed_SkontoProzent = ZahlEdit(gb_Skonto, QStringLiteral("ed_SkontoProzent"), TkqvEditDataTye::kqvdtFloat, 80);
  ed_SkontoTage = ZahlEdit(gb_Skonto, QStringLiteral("ed_SkontoTage"), TkqvEditDataTye::kqvdtWord, 60);
  {
    auto* l = new QHBoxLayout(gb_Skonto);
    l->addWidget(new QLabel(QStringLiteral("Zahlbar mit "), gb_Skonto));
    l->addWidget(ed_SkontoProzent);
    l->addWidget(new QLabel(QStringLiteral("% Skonto innerhalb "), gb_Skonto));
    l->addWidget(ed_SkontoTage);
    l->addWidget(new QLabel(QStringLiteral("Tagen nach Rechnungsdatum."), gb_Skonto));
    l->addStretch(1);
  }
  gb_Fusstext = Gruppe(ts_Fuss, QStringLiteral("gb_Fusstext"), QStringLiteral("Fußtext"));
  me_Fusstext = Benannt(new QPlainTextEdit(gb_Fusstext), QStringLiteral("me_Fusstext"));
  me_Fusstext->setTabChangesFocus(true);
  (new QVBoxLayout(gb_Fusstext))->addWidget(me_Fusstext);
  {
    auto* l = new QVBoxLayout(ts_Fuss);
    l->addWidget(gb_Mwst);
    l->addWidget(gb_Skonto);
    l->addWidget(gb_Fusstext, 1);
  }

  // The discount edits below stay bound even while gb_Skonto is hidden; hiding the group changes
  // what is shown and checked, not what the head holds.
  controls::DBBindLineEdit(ed_RECHNR, dt, QStringLiteral("RECHNR"));
  controls::DBBindLineEdit(ed_Kurz, dt, QStringLiteral("KURZ"));
  controls::DBBindLineEdit(ed_Bez, dt, QStringLiteral("BEZ"));
  ed_Datum->SetDataBinding(dt, QStringLiteral("DATUM"));
  ed_LzrVon->SetDataBinding(dt, QStringLiteral("LZRVON"));
  ed_LzrBis->SetDataBinding(dt, QStringLiteral("LZRBIS"));
  controls::DBBindPlainTextEdit(me_Kopftext, dt, QStringLiteral("KOPFTEXT"));
  controls::DBBindKqvEdit(ed_Mwst, dt, QStringLiteral("MWST"));
  controls::DBBindKqvEdit(ed_SkontoProzent, dt, QStringLiteral("SKONTO1PROZENT"));
  controls::DBBindKqvEdit(ed_SkontoTage, dt, QStringLiteral("SKONTO1TAGE"));
  controls::DBBindPlainTextEdit(me_Fusstext, dt, QStringLiteral("FUSSTEXT"));

  // Passes a changed document date on to the service period frame. A cleared date is not passed
  // on, so the frame keeps the last one it was given. The date a head is opened with is handed
  // over in Ausfuehren.
  connect(dt, &base::TDataSet::fieldChanged, this, [this](TField* f) {
    if (f && f->FieldName().compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0 && !f->IsNull())
      frLeistungszeitraumKopf->SetRechnungsdatum(f->AsDateTime());
  });
  connect(bt_NeueRechnungsnummer, &QPushButton::clicked, this, [this] { NeueRechnungsnummer(); });
  connect(bt_NeuerKunde, &QPushButton::clicked, this, [this] { NeuerKunde(); });
  connect(bt_KundeBearbeiten, &QPushButton::clicked, this, [this] { KundeBearbeiten(); });
  connect(bt_KundeSuchen, &QPushButton::clicked, this, [this] { KundeSuchen(); });
}

Tam_RechnungenEingabe::~Tam_RechnungenEingabe() = default;

// Must run before the window title is built, because the callers put m_caption in front of it.
// Kind 1 gives "Angebot", "Angebotsnummer" and "Neue Angebotsnummer"; kind 2 gives the same three
// with "Rechnung".
void Tam_RechnungenEingabe::ArtSetzen(int aArt) {
  m_rArt = aArt;
  m_caption = aArt == 1 ? QStringLiteral("Angebot") : aArt == 2 ? QStringLiteral("Rechnung") : QString();
  gb_RechNr->setTitle(m_caption + QStringLiteral("snummer"));
  bt_NeueRechnungsnummer->setText(QStringLiteral("Neue ") + gb_RechNr->title());
  // The visibility set here is also a rule for saving: SpeichernErlaubt has the discount checked
  // when this group is not hidden.
  gb_Skonto->setVisible(aArt == 2 && dmFast().mitSkontoArbeiten());
}

// The one dialog is used again for the next document, so whatever the last showing left open is
// closed before another head is read.
bool Tam_RechnungenEingabe::Oeffnen(int aID) {
  DatenSchliessen();
  return beleg->KopfOeffnen(aID); // in TrLesen, dt's transaction
}

// beleg->fRech_ID names the document to read and has to be set before this call. The read
// transaction ends when the scope object goes at the end of the method, also when loading throws.
void Tam_RechnungenEingabe::PositionenLaden(bool alsNeu) {
  // The positions are read through qu: in a read-only transaction that ends with the read.
  base::FbReadScope lesen(*Tr);
  if (alsNeu)
    beleg->PositionenAlsNeuLaden();
  else
    beleg->PositionenLaden();
}

// Called after head and positions are loaded, since the totals are worked out anew and the combo
// takes its key from the open head. A null ADR_ID leaves the key alone.
void Tam_RechnungenEingabe::AnzeigeAktualisieren() {
  dmFast().KundenToKeyComboBox(cb_Kunde);
  // The combo was refilled: show the head's customer again.
  if (dt->Active() && !dt->FieldByName(QStringLiteral("ADR_ID"))->IsNull())
    cb_Kunde->SetKey(dt->FieldByName(QStringLiteral("ADR_ID"))->AsString());
  beleg->SummenBerechnen();
}

// The date is handed over here because the fieldChanged handler is meant for edits made later. The
// page is chosen before the dialog shows, as showEvent looks at it to decide on the focus.
int Tam_RechnungenEingabe::Ausfuehren(int aSeite) {
  const TField* datum = dt->FindField(QStringLiteral("DATUM"));
  if (datum && !datum->IsNull())
    frLeistungszeitraumKopf->SetRechnungsdatum(datum->AsDateTime());
  pc->setCurrentIndex(aSeite);
  return DialogAusfuehren();
}

// The kind is known from the caller, so captions can be set before there is a head. Oeffnen(0)
// opens dt without a document, KopfNeu then adds the row.
int Tam_RechnungenEingabe::Neu(int aArt) {
  ArtSetzen(aArt);
  setWindowTitle(m_caption + QStringLiteral(" anlegen ..."));
  Oeffnen(0);
  beleg->KopfNeu(aArt);
  // The new head already has its ID before it is saved; the positions are loaded and later kept
  // under it.
  beleg->fRech_ID = beleg->KopfID();
  PositionenLaden(false);
  AnzeigeAktualisieren();
  return Ausfuehren(cSeiteKopf);
}

// Here the kind comes from the stored head, so ArtSetzen has to wait until dt is open; in Neu it
// can go first.
bool Tam_RechnungenEingabe::Bearbeiten(int aID) {
  if (aID == 0)
    return false;
  if (!Oeffnen(aID)) {
    // A failed attempt to open may leave dt or its transaction open, so both are closed before
    // giving up.
    DatenSchliessen();
    return false;
  }
  beleg->fRech_ID = aID;
  ArtSetzen(dt->FieldByName(QStringLiteral("ART"))->AsInteger());
  setWindowTitle(m_caption + QStringLiteral(" bearbeiten ..."));
  PositionenLaden(false);
  AnzeigeAktualisieren();
  // A document that has positions opens on their page, one without starts at the head. The
  // comparison turns the saved ID into true and a cancelled dialog into false.
  return Ausfuehren(mrex->IsEmpty() ? cSeiteKopf : cSeitePositionen) != 0;
}

// The order matters: read what is needed from the source head, load the source's positions as new
// ones, and then turn the head into the copy.
int Tam_RechnungenEingabe::Kopie(int aID, int aNeueArt) {
  if (aID == 0 || !Oeffnen(aID)) {
    DatenSchliessen();
    return 0;
  }
  // ART is read while dt still holds the source. From 1 to 2 the title is "Angebot in Rechnung
  // wandeln ..."; from 1 to 1 text stays empty and the title becomes "Angebot kopieren ...".
  const QString text = dt->FieldByName(QStringLiteral("ART"))->AsInteger() == 1 && aNeueArt == 2
                           ? QStringLiteral("Angebot in Rechnung wandeln ...")
                           : QString();
  // This is the source's ID, not that of the copy, because the positions to be loaded next belong
  // to the source.
  beleg->fRech_ID = aID;
  PositionenLaden(true);
  beleg->KopfKopieren(aNeueArt);
  ArtSetzen(aNeueArt);
  AnzeigeAktualisieren();
  setWindowTitle(text.isEmpty() ? m_caption + QStringLiteral(" kopieren ...") : text);
  return Ausfuehren(cSeiteKopf);
}

// A closed head, a missing field and a null customer give the same 0, which KundeBearbeiten takes
// as nothing to edit.
int Tam_RechnungenEingabe::GetKunde() {
  if (!dt->Active())
    return 0;
  const TField* f = dt->FindField(QStringLiteral("ADR_ID"));
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

// With the positions in front, the grid gets the focus so that the keyboard works on the rows at
// once; other pages keep the focus the base form gives.
void Tam_RechnungenEingabe::showEvent(QShowEvent* event) {
  Td_FormFIB::showEvent(event);
  if (pc->currentIndex() == cSeitePositionen)
    bpx->SetFocus();
}

// A number that was typed in is kept. Kind 1 draws from the offer numbers, other kinds from the
// invoice numbers.
void Tam_RechnungenEingabe::NeueRechnungsnummer() {
  if (!dt->Active())
    return;
  TField* nr = dt->FieldByName(QStringLiteral("RECHNR"));
  if (!nr->AsString().trimmed().isEmpty())
    return;
  // Puts dt into edit state before the field is written; KundeSetzen does the same.
  base::DataSetEdit(*dt);
  nr->SetAsString(m_rArt == 1 ? dmOT().NeueAngebotsNummer(*qu) : dmOT().NeueRechnungsNummer(*qu));
}

// Takes the result of a customer dialog, where 0 means that none was chosen and the present
// customer stays. The combo is refilled before ADR_ID changes; otherwise a customer just created
// would not be among its entries when the new key arrives.
void Tam_RechnungenEingabe::KundeSetzen(int aID) {
  if (aID == 0)
    return;
  dmFast().KundenToKeyComboBox(cb_Kunde);
  base::DataSetEdit(*dt);
  dt->FieldByName(QStringLiteral("ADR_ID"))->SetAsInteger(aID);
}

void Tam_RechnungenEingabe::NeuerKunde() { KundeSetzen(am_AdressenEingabe().Neu(3)); }

// The ID does not change, but setting it again refills the combo, which picks up a name altered in
// the address dialog.
void Tam_RechnungenEingabe::KundeBearbeiten() {
  const int id = GetKunde();
  if (id != 0 && am_AdressenEingabe().Bearbeiten(id))
    KundeSetzen(id);
}

void Tam_RechnungenEingabe::KundeSuchen() {
  // Two different arguments happen to be 3 here: the one in this check is the shortest search text
  // accepted, the one for Suche is the value NeuerKunde also passes.
  QString text;
  if (!controls::am_EingabeKqvEdit()->EingabeSuchbegriffMindestLaenge(text, 3))
    return;
  KundeSetzen(am_Adressen_Suche().Suche(text, 3));
}

// A result of 0 means that the position dialog added no row. Otherwise the row is put in its place
// by LOS and POS; both are read after the totals, so SummenBerechnen has to leave the current row
// where it is.
void Tam_RechnungenEingabe::bpxNewClick() {
  const int recId = am_RexEingabe().Neu(mrex);
  if (recId == 0)
    return;
  beleg->SummenBerechnen();
  // The position dialog leaves its new row current.
  beleg->PositionEinordnen(recId, mrex->FieldByName(QStringLiteral("LOS"))->AsInteger(),
                           mrex->FieldByName(QStringLiteral("POS"))->AsInteger());
  // Ordering may have moved the cursor, so the new row is looked up again by its RecId.
  base::DataSetLocate(mrex, QStringLiteral("RecId"), {QVariant(recId)});
}

void Tam_RechnungenEingabe::bpxEditClick() {
  if (!am_RexEingabe().Bearbeiten(mrex))
    return;
  // The user may have changed LOS or POS, so an edited row is put in order again just like a new
  // one.
  beleg->PositionEinordnen(mrex->FieldByName(QStringLiteral("RecId"))->AsInteger(),
                           mrex->FieldByName(QStringLiteral("LOS"))->AsInteger(),
                           mrex->FieldByName(QStringLiteral("POS"))->AsInteger());
  beleg->SummenBerechnen();
}

// The empty test stands first, so that the question does not appear when there is no row to
// delete.
void Tam_RechnungenEingabe::bpxDeleteClick() {
  if (mrex->IsEmpty() || !base::FrageDatensatzLoeschen())
    return;
  beleg->PositionLoeschen();
}

void Tam_RechnungenEingabe::DoppeltMeldung(const QString& aNummer) {
  base::InfoMeldung(QStringLiteral("Es existiert bereits eine Rechnungsnummer\rmit der Bezeichnung ") + aNummer);
  controls::FocusControl(ed_RECHNR);
}

// Pruefen names the field that failed, and the table translates it into the control to go to. A
// field without an entry gives a null control, so a check added to Pruefen needs its line here.
bool Tam_RechnungenEingabe::SpeichernErlaubt() {
  // isHidden is used and not isVisible: the group lies on the last page and is not visible while
  // another page is in front, which would skip the discount check.
  const TPruefung p = beleg->Pruefen(dmFast().LeereARNummernErlaubt(), !gb_Skonto->isHidden());
  const QHash<QString, QWidget*> controls{{QStringLiteral("ADR_ID"), cb_Kunde},
                                         {QStringLiteral("RECHNR"), ed_RECHNR},
                                         {QStringLiteral("KURZ"), ed_Kurz},
                                         {QStringLiteral("MWST"), ed_Mwst},
                                         {QStringLiteral("SKONTO1PROZENT"), ed_SkontoProzent}};
  return !isAbgelehnt(p, controls.value(p.Feld));
}

// Works from the control inward: a pending date first, then texts that are no number, and last the
// checks of beleg, which read dt and so see just what has reached the fields. A disabled number
// edit is passed over.
bool Tam_RechnungenEingabe::EingabenPruefen() {
  // A typed date is taken before anything is checked.
  for (controls::TkqvcxDBDateEdit* e : {ed_Datum, ed_LzrVon, ed_LzrBis})
    if (e->hasFocus())
      e->ValidateEdit();
  // A number edit holding a text that is no number (pasted) refuses it before anything else.
  for (TkqvEdit* e : {ed_Mwst, ed_SkontoProzent, ed_SkontoTage})
    if (e->isEnabled() && !e->Pruefen()) {
      controls::FocusControl(e); // its page first
      return false;
    }
  // With no open head the answer is false, and the field checks are not reached.
  return dt->Active() && SpeichernErlaubt();
}

// Another workstation can take the number between SpeichernErlaubt and the lock, so a refusal is
// still possible at this point. False keeps the dialog open with the number in focus.
bool Tam_RechnungenEingabe::DatenSpeichern() {
  // The lock, the number checked again under it, the head and the positions; nothing of a
  // refused or failed attempt remains.
  if (beleg->Speichern() == TBeleg::TSpeichernErgebnis::NummerDoppelt) {
    DoppeltMeldung(dt->FieldByName(QStringLiteral("RECHNR"))->AsString());
    return false;
  }
  return true;
}

void Tam_RechnungenEingabe::NachDemSpeichern() { dmFast().qlxRefresh(); }

// The preview comes after closing, so it does not open on top of the dialog. The ID needs no test,
// because the preview does nothing for 0.
void Tam_RechnungenEingabe::NachDemSchliessen() {
  if (cb_Druckvorschau->isChecked())
    BelegAusgabe().VorschauRechnung(m_gespeichertID);
}

// Callers share this one dialog and its datasets, so it can hold a single document at a time.
Tam_RechnungenEingabe& am_RechnungenEingabe() { return EingabeDialog<Tam_RechnungenEingabe>(); }

} // namespace quendrel::app
