/*
 * Edits one position row in a dialog: values go from the caller's table into the controls, and an
 * accepted dialog writes them back into the same table. Neu and Bearbeiten fill the controls and
 * set m_mrex before the dialog runs; done saves only while m_mrex is set, and Ausfuehren clears it
 * afterwards. Number entry, search, creation and refresh of an article all end in
 * ArtikelUebernehmen, which reads the result held by the search dialog and so must follow a
 * successful search directly. Sales and net price are derived from factor, purchase price and
 * quantity, and are computed once more just before writing.
 */
#include "app/positionen/rex_Eingabe.h"

#include "app/artikel/artikel_Eingabe.h"
#include "app/artikel/artikel_Suche.h"
#include "app/forms/EinFenster.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/grid/dcxStyle.h"
#include "controls/services/ql7_sysForms.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quendrel::app {

using namespace app_data;

using controls::Gruppe;

using base::Currency;
using base::TDataSet;
using base::TField;
using controls::TkqvEdit;
using controls::TkqvEditDataTye;

namespace {

// The edit is created without a parent; the layout it is added to later gives it one.
TkqvEdit* PreisEdit(const QString& name, TkqvEditDataTye typ) {
  auto* e = new TkqvEdit;
  e->setObjectName(name);
  e->SetDataType(typ);
  return e;
}

// The value of a numeric edit; a text that is no number counts as 0 (accepting the dialog
// refuses such a text before anything is written).
Currency Wert(const TkqvEdit* e) {
  try {
    return e->asFloat();
  } catch (const base::EConvertError&) {
    return Currency();
  }
}

} // namespace

// ---- TRexSpinEdit

TRexSpinEdit::TRexSpinEdit(QWidget* parent) : QSpinBox(parent) {
  // The range starts at 0 because 0 is the value that stands for an empty field.
  setRange(0, 999999);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QString TRexSpinEdit::textFromValue(int value) const {
  return value == 0 ? QString() : QString::number(value);
}

// Text made only of blanks counts as empty, and toInt also yields 0 for text that is no number.
int TRexSpinEdit::valueFromText(const QString& text) const {
  return text.trimmed().isEmpty() ? 0 : text.trimmed().toInt();
}

// QSpinBox treats an empty text as unfinished input; accepting it here lets the field be left
// empty.
QValidator::State TRexSpinEdit::validate(QString& text, int& pos) const {
  if (text.trimmed().isEmpty())
    return QValidator::Acceptable;
  return QSpinBox::validate(text, pos);
}

void TRexSpinEdit::fixup(QString& text) const {
  // Input of blanks only is reduced to an empty text instead of going through the base class.
  if (text.trimmed().isEmpty()) {
    text.clear();
    return;
  }
  QSpinBox::fixup(text);
}

// ---- Tam_RexEingabe

Tam_RexEingabe::Tam_RexEingabe(QWidget* parent) : Td_FormF2(parent) {
  setObjectName(QStringLiteral("am_RexEingabe"));
  setWindowTitle(QStringLiteral("Rechnungsposition"));
  resize(620, 440);

  ed_LOS = new TRexSpinEdit;
  ed_LOS->setObjectName(QStringLiteral("ed_LOS"));
  auto* gb_LOS = Gruppe(pa_Client, QStringLiteral("gb_LOS"), QStringLiteral("Los (kann auch Leer bleiben)"), ed_LOS);
  ed_Pos = new TRexSpinEdit;
  ed_Pos->setObjectName(QStringLiteral("ed_Pos"));
  auto* gb_Pos =
      Gruppe(pa_Client, QStringLiteral("gb_Pos"), QStringLiteral("Position (kann auch Leer bleiben)"), ed_Pos);

  // The article actions sit beside the number edit; their buttons take no focus, so using one
  // does not count as leaving the number.
  ed_Artikel = new QLineEdit;
  ed_Artikel->setObjectName(QStringLiteral("ed_Artikel"));
  // The filter sees the focus changes of this edit, from which eventFilter starts the article
  // check.
  ed_Artikel->installEventFilter(this);
  ax_NeuerArtikel = new QAction(QStringLiteral("Neuer Artikel"), this);
  ax_NeuerArtikel->setObjectName(QStringLiteral("ax_NeuerArtikel"));
  ax_ArtikelAktualisieren = new QAction(QStringLiteral("Artikel aktualisieren"), this);
  ax_ArtikelAktualisieren->setObjectName(QStringLiteral("ax_ArtikelAktualisieren"));
  ax_ArtikelSuchen = new QAction(QStringLiteral("Artikel suchen"), this);
  ax_ArtikelSuchen->setObjectName(QStringLiteral("ax_ArtikelSuchen"));
  connect(ax_NeuerArtikel, &QAction::triggered, this, [this] { NeuerArtikel(); });
  connect(ax_ArtikelAktualisieren, &QAction::triggered, this, [this] { ArtikelAktualisieren(); });
  connect(ax_ArtikelSuchen, &QAction::triggered, this, [this] { ArtikelSuchen(); });
  auto knopf = [](QAction* a, const QString& name) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setDefaultAction(a);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  bt_NeuerArtikel = knopf(ax_NeuerArtikel, QStringLiteral("bt_NeuerArtikel"));
  bt_ArtikelAktualisieren = knopf(ax_ArtikelAktualisieren, QStringLiteral("bt_ArtikelAktualisieren"));
  bt_ArtikelSuchen = knopf(ax_ArtikelSuchen, QStringLiteral("bt_ArtikelSuchen"));
  auto* gb_Artikel = new QGroupBox(QStringLiteral("Artikelnummer"), pa_Client);
  gb_Artikel->setObjectName(QStringLiteral("gb_Artikel"));
  auto* artikelLayout = new QHBoxLayout(gb_Artikel);
  artikelLayout->addWidget(ed_Artikel, 1);
  artikelLayout->addWidget(bt_NeuerArtikel);
  artikelLayout->addWidget(bt_ArtikelAktualisieren);
  artikelLayout->addWidget(bt_ArtikelSuchen);

  ed_Kurz = new QLineEdit;
  ed_Kurz->setObjectName(QStringLiteral("ed_Kurz"));
  auto* gb_Kurz = Gruppe(pa_Client, QStringLiteral("gb_Kurz"), QStringLiteral("Kurzbezeichnung des Artikels"), ed_Kurz);

  ed_Faktor = PreisEdit(QStringLiteral("ed_Faktor"), TkqvEditDataTye::kqvdtFloat);
  ed_EEP = PreisEdit(QStringLiteral("ed_EEP"), TkqvEditDataTye::kqvdtCurrency);
  ed_EVP = PreisEdit(QStringLiteral("ed_EVP"), TkqvEditDataTye::kqvdtCurrency);
  ed_Anzahl = PreisEdit(QStringLiteral("ed_Anzahl"), TkqvEditDataTye::kqvdtFloat);
  ed_Netto = PreisEdit(QStringLiteral("ed_Netto"), TkqvEditDataTye::kqvdtCurrency);
  ed_Einheit = new QLineEdit;
  ed_Einheit->setObjectName(QStringLiteral("ed_Einheit"));
  // Sales and net price are results, so neither Tab nor a click gives them the focus.
  ed_EVP->setFocusPolicy(Qt::NoFocus);
  ed_Netto->setFocusPolicy(Qt::NoFocus);
  // Amounts show with thousands separators and cents (display format ",0.00"); the quantity's
  // places follow the settings (AnzeigeEinstellen).
  for (TkqvEdit* preis : {ed_EEP, ed_EVP, ed_Netto})
    preis->SetAnzeigeStellen(2);
  gb_Preisberechnung = new QGroupBox(QStringLiteral("Preisberechnung "), pa_Client);
  gb_Preisberechnung->setObjectName(QStringLiteral("gb_Preisberechnung"));
  auto* preisLayout = new QGridLayout(gb_Preisberechnung);
  // The order of this array fixes the columns of the grid: the label goes into row 0 and its edit
  // below it into row 1.
  const std::pair<const char*, QWidget*> preise[] = {{"Faktor", ed_Faktor},     {"Einkaufspreis", ed_EEP},
                                                     {"Verkaufspreis", ed_EVP}, {"Anzahl", ed_Anzahl},
                                                     {"Nettopreis", ed_Netto},  {"Einheit", ed_Einheit}};
  int spalte = 0;
  for (const auto& [caption, edit] : preise) {
    auto* label = new QLabel(QString::fromUtf8(caption), gb_Preisberechnung);
    label->setBuddy(edit);
    preisLayout->addWidget(label, 0, spalte);
    preisLayout->addWidget(edit, 1, spalte);
    ++spalte;
  }

  ed_Text = new QPlainTextEdit;
  ed_Text->setObjectName(QStringLiteral("ed_Text"));
  // Tab leaves the text field instead of inserting a tab character, so the dialog can be used from
  // the keyboard throughout.
  ed_Text->setTabChangesFocus(true);
  auto* gb_Text = Gruppe(pa_Client, QStringLiteral("gb_Text"), QStringLiteral("Beschreibung"), ed_Text);

  auto* oben = new QWidget(pa_Client);
  auto* obenLayout = new QHBoxLayout(oben);
  obenLayout->setContentsMargins(0, 0, 0, 0);
  obenLayout->addWidget(gb_LOS);
  obenLayout->addWidget(gb_Pos);
  ClientLayout()->addWidget(oben);
  ClientLayout()->addWidget(gb_Artikel);
  ClientLayout()->addWidget(gb_Kurz);
  ClientLayout()->addWidget(gb_Preisberechnung);
  ClientLayout()->addWidget(gb_Text, 1);

  // Each call links two widgets, so the chain must be built in order, every call starting at the
  // widget where the one before ended. The two computed prices are left out.
  setTabOrder(ed_LOS, ed_Pos);
  setTabOrder(ed_Pos, ed_Artikel);
  setTabOrder(ed_Artikel, ed_Kurz);
  setTabOrder(ed_Kurz, ed_Faktor);
  setTabOrder(ed_Faktor, ed_EEP);
  setTabOrder(ed_EEP, ed_Anzahl);
  setTabOrder(ed_Anzahl, ed_Einheit);
  setTabOrder(ed_Einheit, ed_Text);

  // Leaving a price input computes the prices again; the quantity keeps its decimal places.
  ed_Faktor->OnExit = [this](QObject*) { PreisBerechnen(); };
  ed_EEP->OnExit = [this](QObject*) { PreisBerechnen(); };
  ed_Anzahl->OnExit = [this](QObject*) {
    // Wert yields 0 for text that is no number, so the edit then receives 0, a quantity that
    // SpeichernErlaubt refuses.
    SetAnzahl(Wert(ed_Anzahl));
    PreisBerechnen();
  };
  // Qt emits textEdited for user input and not for setText, so the flag marks a purchase price
  // typed by the user. PositionSchreiben uses it to decide whether the price also goes back to the
  // article.
  connect(ed_EEP, &QLineEdit::textEdited, this, [this] { m_eepGeaendert = true; });

  // The purchase price starts locked; AnzeigeEinstellen unlocks or locks it again before each
  // showing.
  controls::Td_cxStyle::SetReadOnly(ed_EEP);
  controls::Td_cxStyle::SetReadOnly(ed_EVP);
  controls::Td_cxStyle::SetReadOnly(ed_Netto);
}

Tam_RexEingabe::~Tam_RexEingabe() = default;

// Factor 1.25, purchase price 3.33 and quantity 3 give 4.1625, so EVP is 4.16 and NETTO is 12.48.
// Rounding only at the end would give 12.49, which does not match quantity times the unit price
// shown.
Tam_RexEingabe::TPreise Tam_RexEingabe::PreisBerechnen(Currency aFaktor, Currency aEEP, Currency aAnzahl) {
  TPreise p;
  // Currency products keep 1/10000 (nearest, halves away from zero); RundeCurrency then takes
  // whole cents. The net amount starts from the unit price as shown, not from FAKTOR x EEP.
  p.EVP = base::RundeCurrency(aFaktor * aEEP);
  p.NETTO = base::RundeCurrency(aAnzahl * p.EVP);
  return p;
}

void Tam_RexEingabe::PreisBerechnen() {
  // The purchase price is rounded to cents first, just as PositionSchreiben rounds it before
  // storing, so the prices shown fit the stored row.
  const TPreise p = PreisBerechnen(Wert(ed_Faktor), Wert(ed_EEP).RoundToCents(), Wert(ed_Anzahl));
  ed_EVP->SetasFloat(p.EVP);
  ed_Netto->SetasFloat(p.NETTO);
}

// The number of places from the settings is limited to 0 to 4, as a Currency keeps no more than
// 1/10000; a setting of 6 therefore shows 4 places.
void Tam_RexEingabe::SetAnzahl(Currency aWert) {
  // The display format ",0." and the places of the settings. The edit holds the value itself: a
  // quantity with more places than shown keeps them.
  ed_Anzahl->SetAnzeigeStellen(std::clamp(dmFast().StandardAnzahlDecimal(), 0, 4));
  ed_Anzahl->SetasFloat(aWert);
}

// Runs before each showing, because the dialog is reused and the setting may have changed since
// the last time.
void Tam_RexEingabe::AnzeigeEinstellen() {
  if (dmFast().EKPAenderbar())
    controls::Td_cxStyle::SetReadOnlyAus(ed_EEP);
  else
    controls::Td_cxStyle::SetReadOnly(ed_EEP);
}

// The caption is built anew on each call, so a date shown for an earlier article does not stay
// behind. A date of 0 means that none is known and gives the plain caption.
void Tam_RexEingabe::PreisAenderungAnzeigen(base::TDateTime aDatum) {
  QString caption = QStringLiteral("Preisberechnung ");
  if (dmFast().EKPreiseInArtikel() && aDatum != 0)
    caption += QStringLiteral("(letzte Preisänderung ") + base::DateTimeToStr(aDatum) + QStringLiteral(")");
  gb_Preisberechnung->setTitle(caption);
}

// Proposes the position after the current row: LOS 2, POS 4 and factor 1.2 lead to 2, 5 and 1.2.
// An empty table leads to group 1, position 1 and factor 1. The current row is only read here;
// appending waits until the dialog is accepted.
void Tam_RexEingabe::PositionVorbelegen(TDataSet* mrex) {
  int los = 0, pos = 0;
  Currency faktor;
  if (mrex->Active() && !mrex->IsEmpty()) {
    los = mrex->FieldByName(QStringLiteral("LOS"))->AsInteger();
    pos = mrex->FieldByName(QStringLiteral("POS"))->AsInteger();
    faktor = mrex->FieldByName(QStringLiteral("FAKTOR"))->AsCurrency();
  }
  // FromRaw takes the amount in units of 1/Scale, so the raw value Scale is exactly 1.
  const Currency eins = Currency::FromRaw(Currency::Scale);
  ed_LOS->setValue(los == 0 ? 1 : los);
  ed_Pos->setValue(pos + 1);
  // A factor below 1 in the current row is raised to 1, the lowest one SpeichernErlaubt accepts.
  ed_Faktor->setText(base::CurrToStr(faktor > eins ? faktor : eins));
  SetAnzahl(eins);
  // Saving is refused until ArtikelUebernehmen has set this flag again.
  m_artikelGefunden = false;
  fArtikel_ID = 0;
  ed_Artikel->clear();
  // ArtikelNummerVerlassen compares the edit with this text, so both are emptied together and
  // leaving the empty field starts no search.
  m_alterArtikel.clear();
  ed_Kurz->clear();
  ed_Text->clear();
  ed_EEP->SetasFloat(Currency());
  ed_Einheit->setText(dmFast().StandardEinheit());
  m_eepGeaendert = false;
  m_updateAm = 0;
  m_updateAmNeu = false;
  PreisAenderungAnzeigen(0);
  // Comes after factor, purchase price and quantity are set, since it reads all three from their
  // edits.
  PreisBerechnen();
  fRex_ID = 0;
}

void Tam_RexEingabe::PositionLaden(TDataSet* mrex) {
  auto feld = [mrex](const char* name) { return mrex->FieldByName(QString::fromLatin1(name)); };
  // The article of a stored row counts as chosen without a search, so the position can be saved
  // again with its number untouched.
  m_artikelGefunden = true;
  fArtikel_ID = feld("ARTIKEL_ID")->AsInteger();
  ed_LOS->setValue(feld("LOS")->AsInteger());
  ed_Pos->setValue(feld("POS")->AsInteger());
  ed_Artikel->setText(feld("ARTNR")->AsString());
  m_alterArtikel = ed_Artikel->text();
  ed_EEP->SetasFloat(feld("EEP")->AsCurrency());
  ed_Faktor->setText(base::CurrToStr(feld("FAKTOR")->AsCurrency()));
  ed_EVP->SetasFloat(feld("EVP")->AsCurrency());
  SetAnzahl(feld("ANZAHL")->AsCurrency());
  ed_Netto->SetasFloat(feld("NETTO")->AsCurrency());
  ed_Kurz->setText(feld("KURZ")->AsString());
  ed_Einheit->setText(feld("EINHEIT")->AsString());
  ed_Text->setPlainText(feld("TEXT")->AsString());
  m_updateAm = feld("UPDATEAM")->AsDateTime();
  m_updateAmNeu = false;
  PreisAenderungAnzeigen(m_updateAm);
  m_eepGeaendert = false;
  // Replaces the sales and net price loaded above by values computed from factor, purchase price
  // and quantity. A row stored with other amounts therefore shows the computed ones.
  PreisBerechnen();
  fRex_ID = feld("ID")->AsInteger();
}

int Tam_RexEingabe::Ausfuehren() {
  AnzeigeEinstellen();
  ed_LOS->setFocus();
  const int ergebnis = ShowModal();
  // The table belongs to the caller and is used only during the run. Without it done closes the
  // dialog without checks or saving.
  m_mrex = nullptr;
  return ergebnis;
}

int Tam_RexEingabe::Neu(TDataSet* mrex) {
  if (!mrex || !mrex->Active())
    return 0;
  setWindowTitle(QStringLiteral("Neue Rechnungsposition anlegen ..."));
  PositionVorbelegen(mrex);
  m_mrex = mrex;
  m_neu = true;
  // done sets this to the RecId of the row it writes and back to 0 when writing fails.
  m_recId = 0;
  return Ausfuehren() == QDialog::Accepted ? m_recId : 0;
}

bool Tam_RexEingabe::Bearbeiten(TDataSet* mrex) {
  if (!mrex || !mrex->Active() || mrex->IsEmpty())
    return false;
  setWindowTitle(QStringLiteral("Rechnungsposition bearbeiten ..."));
  PositionLaden(mrex);
  m_mrex = mrex;
  m_neu = false;
  m_recId = 0;
  return Ausfuehren() == QDialog::Accepted;
}

// Copies the article last found by the search dialog into the edits. The id is only stored and not
// looked up, so the caller must just have found this same article, or id and values would belong
// to different ones.
void Tam_RexEingabe::ArtikelUebernehmen(int aArtikel_ID) {
  Tam_ArtikelSuche& suche = am_ArtikelSuche();
  fArtikel_ID = aArtikel_ID;
  m_artikelGefunden = true;
  ed_Artikel->setText(suche.GefundenArtNr());
  ed_EEP->SetasFloat(suche.GefundenEKP());
  ed_Kurz->setText(suche.GefundenKurz());
  ed_Einheit->setText(base::isLeer(suche.GefundenEinheit()) ? dmFast().StandardEinheit() : suche.GefundenEinheit());
  ed_Text->setPlainText(suche.GefundenText());
  m_updateAm = suche.GefundenUpdateAm();
  // Makes PositionSchreiben store the article's update time in the row; a time of 0 then clears
  // the field.
  m_updateAmNeu = true;
  PreisAenderungAnzeigen(m_updateAm);
  // The article's own price has replaced whatever was typed, so there is nothing to write back to
  // the article.
  m_eepGeaendert = false;
  PreisBerechnen();
  // The new number becomes the reference, so leaving the edit afterwards does not search for it
  // again.
  m_alterArtikel = ed_Artikel->text();
}

void Tam_RexEingabe::ArtikelNummerVerlassen() {
  // A search that moves the focus could lead back here through eventFilter; the flag keeps a
  // second check from starting inside the first.
  if (m_inArtikelPruefung)
    return;
  const QString text = ed_Artikel->text();
  // An unchanged number ends here, because taking the article again would overwrite a price, unit
  // or description edited by hand.
  if (base::isGleich(text, m_alterArtikel))
    return;
  // The number always belongs to the chosen article: a number that chooses none (or an emptied
  // one) gives way to the previous number.
  if (base::isLeer(text)) {
    ed_Artikel->setText(m_alterArtikel);
    return;
  }
  m_inArtikelPruefung = true;
  int id = 0;
  // A failing search is reported and then treated like a number without a match: id stays 0 and
  // the previous number returns.
  try {
    id = am_ArtikelSuche().SucheARTNR(text);
  } catch (const std::exception& e) {
    base::DBFehlerMeldung(e, QString());
  }
  // This is reached after a caught error too; otherwise later changes of the number would no
  // longer be checked.
  m_inArtikelPruefung = false;
  if (id != 0)
    ArtikelUebernehmen(id);
  else
    ed_Artikel->setText(m_alterArtikel);
}

void Tam_RexEingabe::ArtikelSuchen() {
  // Text already in the number edit serves as the search text; only an empty edit makes the dialog
  // ask for one first.
  QString suchtext = ed_Artikel->text();
  if (base::isLeer(suchtext) &&
      !controls::am_EingabeKqvEdit()->EingabeSuchbegriffMindestLaenge(suchtext, 3))
    return;
  const int id = am_ArtikelSuche().Suche(suchtext);
  if (id != 0)
    ArtikelUebernehmen(id);
}

void Tam_RexEingabe::NeuerArtikel() {
  QString artNr;
  const int id = am_ArtikelEingabe().NeuMitArtNr(artNr);
  // The new article is looked up by its id first, because ArtikelUebernehmen takes the values from
  // the search dialog and not from the input dialog.
  if (id != 0 && am_ArtikelSuche().Suche_ID(id))
    ArtikelUebernehmen(id);
}

// Fetches the chosen article again and overwrites purchase price, short name, unit and
// description, including changes made by hand in this dialog.
void Tam_RexEingabe::ArtikelAktualisieren() {
  if (fArtikel_ID != 0 && am_ArtikelSuche().Suche_ID(fArtikel_ID))
    ArtikelUebernehmen(fArtikel_ID);
}

bool Tam_RexEingabe::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ed_Artikel && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // Switching windows or opening a popup neither enters nor leaves the edit: a number typed
    // before the window lost the focus is still checked when the edit is left.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    const bool fensterwechsel = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    // Coming back from another window must not renew the remembered number: it would then equal
    // the typed one, and the check on leaving would be skipped.
    if (event->type() == QEvent::FocusIn) {
      if (!fensterwechsel)
        m_alterArtikel = ed_Artikel->text();
    } else if (!fensterwechsel && isVisible() && !controls::isCancelButton(QApplication::focusWidget())) {
      // Closing and cancelling stay reachable without a search.
      ArtikelNummerVerlassen();
    }
  }
  // The focus change is only observed here; the base class decides whether the event goes on to
  // the edit.
  return Td_FormF2::eventFilter(watched, event);
}

// Checks article, factor and quantity in this order and stops at the first refusal, with the focus
// on the field to correct.
bool Tam_RexEingabe::SpeichernErlaubt() {
  if (!m_artikelGefunden) {
    base::InfoMeldung(QStringLiteral("Bitte geben Sie eine gültige Artikelnummer ein."));
    controls::FocusControl(ed_Artikel);
    return false;
  }
  // Text that is no number reads as 0 in Wert and is refused here as well.
  if (Wert(ed_Faktor) < Currency::FromRaw(Currency::Scale)) {
    base::InfoMeldung(QStringLiteral("Bitte geben Sie einen Faktor >=1 ein."));
    controls::FocusControl(ed_Faktor);
    return false;
  }
  const Currency anzahl = Wert(ed_Anzahl);
  // A negative quantity means a credit and needs a confirmation: -2 passes after a yes, while 0 is
  // refused below without a question.
  if (anzahl < Currency() && !base::FrageJaNein(QStringLiteral("Wollen Sie wirklich eine Gutschrift erstellen?"))) {
    controls::FocusControl(ed_Anzahl);
    return false;
  }
  if (anzahl.IsZero()) {
    base::InfoMeldung(QStringLiteral("Bitte geben Sie eine Anzahl >0 ein."));
    controls::FocusControl(ed_Anzahl);
    return false;
  }
  return true;
}

// Expects the table to be in append or edit state already and leaves Post to done, which also
// cancels the row if something fails here.
void Tam_RexEingabe::PositionSchreiben(TDataSet* mrex, int aLetztePos) {
  // A price edit may still have the focus when the dialog is accepted, so its OnExit may not have
  // run yet; computing here keeps the stored prices in step with the inputs.
  PreisBerechnen();
  auto feld = [mrex](const char* name) { return mrex->FieldByName(QString::fromLatin1(name)); };
  // An empty text clears the field instead of storing an empty string.
  auto text = [](TField* f, const QString& wert) {
    if (wert.isEmpty())
      f->Clear();
    else
      f->SetAsString(wert);
  };
  feld("ARTIKEL_ID")->SetAsInteger(fArtikel_ID);
  text(feld("ARTNR"), ed_Artikel->text());
  // An empty group is group 1; an empty number places the position at the end of its group.
  const int los = ed_LOS->value() == 0 ? 1 : ed_LOS->value();
  feld("LOS")->SetAsInteger(los);
  // With 7 as the highest number of the group, an empty position becomes 8. A number that was
  // entered is stored as it is, without a comparison with the other rows.
  feld("POS")->SetAsInteger(ed_Pos->value() == 0 ? aLetztePos + 1 : ed_Pos->value());
  const Currency eep = Wert(ed_EEP).RoundToCents();
  feld("EEP")->SetAsCurrency(eep);
  feld("EVP")->SetAsCurrency(Wert(ed_EVP));
  feld("NETTO")->SetAsCurrency(Wert(ed_Netto));
  feld("FAKTOR")->SetAsCurrency(Wert(ed_Faktor));
  feld("ANZAHL")->SetAsCurrency(Wert(ed_Anzahl));
  text(feld("KURZ"), ed_Kurz->text());
  text(feld("EINHEIT"), ed_Einheit->text());
  text(feld("TEXT"), ed_Text->toPlainText());
  if (Datenbank().Bearbeiter_ID() != 0)
    feld("ERFASSTVON")->SetAsInteger(Datenbank().Bearbeiter_ID());
  else
    feld("ERFASSTVON")->Clear();
  const base::TDateTime jetzt = base::HeuteUhrzeit();
  feld("ERFASSTAM")->SetAsDateTime(jetzt);

  // UPDATEAM is the article's price-update time: it changes with a price written back here, or
  // with an article taken in the dialog (as the next load would join it); otherwise it stays.
  TField* updateAm = feld("UPDATEAM");
  // The price goes back to the article only if the user typed it and the settings both allow
  // changing it and keep purchase prices in the article. In other cases it is stored in the
  // position alone.
  if (m_eepGeaendert && dmFast().EKPAenderbar() && dmFast().EKPreiseInArtikel()) {
    // Committed at once in the main connection's own transaction: the new purchase price stays
    // even when the document is cancelled later.
    Datenbank().UpdateEKPArtikel(fArtikel_ID, eep);
    updateAm->SetAsDateTime(jetzt);
  } else if (m_updateAmNeu) {
    if (m_updateAm == 0)
      updateAm->Clear();
    else
      updateAm->SetAsDateTime(m_updateAm);
  }
}

void Tam_RexEingabe::done(int result) {
  // Cancelling, or closing while no table is set, skips all checks. Below, each return without the
  // base call leaves the dialog open.
  if (result != QDialog::Accepted || !m_mrex) {
    Td_FormF2::done(result);
    return;
  }
  // A value that is no number is refused by its edit before anything else is checked.
  for (TkqvEdit* edit : {ed_Faktor, ed_EEP, ed_Anzahl}) {
    // A disabled edit is passed over, since the user could not correct it.
    if (edit->isEnabled() && !edit->Pruefen())
      return;
  }
  // A number typed and not yet left (F2 straight from the edit) is settled first.
  ArtikelNummerVerlassen();
  if (!SpeichernErlaubt())
    return;

  TDataSet* mrex = m_mrex;
  try {
    // The highest number of the other rows of the group, for a position left without one.
    const int los = ed_LOS->value() == 0 ? 1 : ed_LOS->value();
    const int iLos = mrex->FieldByName(QStringLiteral("LOS"))->Index();
    const int iPos = mrex->FieldByName(QStringLiteral("POS"))->Index();
    const int iRecId = mrex->FieldByName(QStringLiteral("RecId"))->Index();
    // The edited row must not count against itself: in a group with 1, 2 and 3, emptying the
    // number of row 3 finds 2 as the highest and gives 3 again, not 4. For a new row the value
    // stays invalid, and no row is left out.
    const QVariant eigene = m_neu ? QVariant() : mrex->ValueAt(mrex->RecNo(), iRecId);
    // Stays 0 when the group has no other rows, so the first position gets number 1.
    int letztePos = 0;
    for (int i = 0; i < mrex->RecordCount(); ++i) {
      if (eigene.isValid() && mrex->ValueAt(i, iRecId) == eigene)
        continue;
      if (mrex->ValueAt(i, iLos).toInt() == los)
        letztePos = std::max(letztePos, mrex->ValueAt(i, iPos).toInt());
    }

    if (m_neu)
      mrex->Append();
    else
      mrex->Edit();
    PositionSchreiben(mrex, letztePos);
    m_recId = mrex->FieldByName(QStringLiteral("RecId"))->AsInteger();
    mrex->Post();
  } catch (const std::exception& e) {
    // The error may have come before Append or Edit took effect, so the state is asked first.
    // Cancelling drops the half-written row, while the dialog stays open with the user's input.
    if (mrex->IsEditing())
      mrex->Cancel();
    m_recId = 0;
    base::DBFehlerMeldung(e, QString());
    return;
  }
  Td_FormF2::done(result);
}

Tam_RexEingabe& am_RexEingabe() {
  return EinFenster<Tam_RexEingabe>();
}

} // namespace quendrel::app
