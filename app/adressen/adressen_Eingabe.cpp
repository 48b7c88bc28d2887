/*
 * Builds and runs the modal dialog that creates, edits or copies one address row. Neu, Bearbeiten
 * and Kopie take the same path: open the data, let adresse prefill it where needed, fit the
 * controls to the row's ART and run the dialog, which yields the saved ID or 0. The line edits and
 * the check box are bound to fields of dt, except the directory edit, which is filled in
 * dtAfterOpen and handed over in DatenSpeichern. EingabenPruefen decides whether the input may be
 * saved.
 */
#include "app/adressen/adressen_Eingabe.h"

#include "app/data/adressen/AdressRegeln.h"

#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_OT.h"
#include "app/forms/dFormSLHilfen.h"
#include "app/data/settings/dm_Par.h"
#include "controls/forms/DBControls.h"
#include "controls/edits/kqvButtonEdit.h"
#include "controls/services/ql7_sysForms.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QHash>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

namespace {

// The box gets its layout at once because EditIn adds to gb->layout() without testing it. The
// parent owns the box.
QGroupBox* Gruppe(const QString& caption, QWidget* parent) {
  auto* gb = new QGroupBox(caption, parent);
  new QHBoxLayout(gb);
  return gb;
}

// Repeated calls for one box place the edits side by side, as for PLZ and Ort. The box is the
// edit's parent, so the constructor can get from an edit back to its box with parentWidget().
QLineEdit* EditIn(QGroupBox* gb, const QString& name) {
  auto* ed = new QLineEdit(gb);
  ed->setObjectName(name);
  gb->layout()->addWidget(ed);
  return ed;
}

} // namespace

Tam_AdressenEingabe::Tam_AdressenEingabe(QWidget* parent) : Td_FormFIB(parent) {
  setObjectName(QStringLiteral("am_AdressenEingabe"));
  setWindowTitle(QStringLiteral("Adresseneingabe"));
  resize(520, 520);

  AdresseEinrichten(*dt);
  adresse = new TAdresse(*dt, *qu, this);

  pc = new QTabWidget(pa_Client);
  pc->setObjectName(QStringLiteral("pc"));
  ClientLayout()->addWidget(pc, 1);
  // Tabs are numbered in the order of the calls below, which makes "Adresse" index 0. OnActivate
  // depends on that.
  const auto seite = [this](const QString& name, const QString& caption) {
    auto* w = new QWidget(pc);
    w->setObjectName(name);
    pc->addTab(w, caption);
    return w;
  };
  ts_Adresse = seite(QStringLiteral("ts_Adresse"), QStringLiteral("Adresse"));
  ts_Bank = seite(QStringLiteral("ts_Bank"), QStringLiteral("Bank"));
  ts_FreieFelder = seite(QStringLiteral("ts_FreieFelder"), QStringLiteral("Freie Felder"));
  ts_Weiteres = seite(QStringLiteral("ts_Weiteres"), QStringLiteral("Weiteres"));

  // ---- "Adresse"
  {
    auto* l = new QGridLayout(ts_Adresse);
    auto* gbNr = Gruppe(QStringLiteral("Adressnummer"), ts_Adresse);
    ed_ADRNR = EditIn(gbNr, QStringLiteral("ed_ADRNR"));
    ax_NeueNummer = new QAction(QStringLiteral("Neue Nummer"), this);
    ax_NeueNummer->setObjectName(QStringLiteral("ax_NeueNummer"));
    connect(ax_NeueNummer, &QAction::triggered, this, [this] { ax_NeueNummerExecute(); });
    bb_NeueNummer = new QPushButton(ax_NeueNummer->text(), gbNr);
    bb_NeueNummer->setObjectName(QStringLiteral("bb_NeueNummer"));
    // Push buttons in a QDialog are autoDefault unless told otherwise, so Return pressed in an
    // edit could trigger this one and assign a number.
    bb_NeueNummer->setAutoDefault(false);
    connect(bb_NeueNummer, &QPushButton::clicked, ax_NeueNummer, &QAction::trigger);
    gbNr->layout()->addWidget(bb_NeueNummer);
    ed_KURZ = EditIn(Gruppe(QStringLiteral("Kurzname"), ts_Adresse), QStringLiteral("ed_KURZ"));
    auto* gbAn = new QGroupBox(QStringLiteral("Anschrift"), ts_Adresse);
    auto* lAn = new QVBoxLayout(gbAn);
    ed_AN1 = new QLineEdit(gbAn);
    ed_AN2 = new QLineEdit(gbAn);
    ed_AN3 = new QLineEdit(gbAn);
    ed_AN1->setObjectName(QStringLiteral("ed_AN1"));
    ed_AN2->setObjectName(QStringLiteral("ed_AN2"));
    ed_AN3->setObjectName(QStringLiteral("ed_AN3"));
    for (QLineEdit* e : {ed_AN1, ed_AN2, ed_AN3})
      lAn->addWidget(e);
    ed_STR = EditIn(Gruppe(QStringLiteral("Straße"), ts_Adresse), QStringLiteral("ed_STR"));
    auto* gbOrt = Gruppe(QStringLiteral("PLZ  Ort"), ts_Adresse);
    ed_PLZ = EditIn(gbOrt, QStringLiteral("ed_PLZ"));
    ed_PLZ->setMaximumWidth(80);
    ed_ORT = EditIn(gbOrt, QStringLiteral("ed_ORT"));
    ed_TEL = EditIn(Gruppe(QStringLiteral("Telefon"), ts_Adresse), QStringLiteral("ed_TEL"));
    ed_HANDY = EditIn(Gruppe(QStringLiteral("Handy"), ts_Adresse), QStringLiteral("ed_HANDY"));
    ed_FAX = EditIn(Gruppe(QStringLiteral("FAX"), ts_Adresse), QStringLiteral("ed_FAX"));
    ed_EMAIL = EditIn(Gruppe(QStringLiteral("E-Mail"), ts_Adresse), QStringLiteral("ed_EMAIL"));
    l->addWidget(gbNr, 0, 0);
    l->addWidget(ed_KURZ->parentWidget(), 0, 1);
    l->addWidget(gbAn, 1, 0, 1, 2);
    l->addWidget(ed_STR->parentWidget(), 2, 0, 1, 2);
    l->addWidget(gbOrt, 3, 0, 1, 2);
    l->addWidget(ed_TEL->parentWidget(), 4, 0);
    l->addWidget(ed_HANDY->parentWidget(), 4, 1);
    l->addWidget(ed_FAX->parentWidget(), 5, 0);
    l->addWidget(ed_EMAIL->parentWidget(), 5, 1);
    // Rows 0 to 5 are in use; the empty row 6 takes the spare height and keeps the boxes together
    // at the top.
    l->setRowStretch(6, 1);
  }

  // ---- "Bank"
  {
    auto* l = new QVBoxLayout(ts_Bank);
    // Builds one bank block and stores its three edits in the members passed by reference. The
    // suffix nr becomes part of the object names, so "2" gives ed_IBAN2, ed_BIC2 and ed_BANK2.
    const auto bank = [this, l](const QString& caption, const QString& nr, QLineEdit*& iban, QLineEdit*& bic,
                                QLineEdit*& name) {
      auto* gb = new QGroupBox(caption, ts_Bank);
      auto* g = new QVBoxLayout(gb);
      iban = EditIn(Gruppe(QStringLiteral("IBAN"), gb), QStringLiteral("ed_IBAN") + nr);
      bic = EditIn(Gruppe(QStringLiteral("BIC"), gb), QStringLiteral("ed_BIC") + nr);
      name = EditIn(Gruppe(QStringLiteral("Bank"), gb), QStringLiteral("ed_BANK") + nr);
      for (QLineEdit* e : {iban, bic, name})
        g->addWidget(e->parentWidget());
      // The masks come before the settings load.
      SetIBANMaske(iban);
      SetBICMaske(bic);
      l->addWidget(gb);
    };
    bank(QStringLiteral("Bank 1"), QString(), ed_IBAN, ed_BIC, ed_BANK);
    bank(QStringLiteral("Bank 2"), QStringLiteral("2"), ed_IBAN2, ed_BIC2, ed_BANK2);
    l->addStretch(1);
  }

  // ---- "Freie Felder"
  {
    auto* l = new QGridLayout(ts_FreieFelder);
    // No row is open yet, so kind 3 is passed just to get the neutral captions; FelderAnpassen
    // sets the real ones for each address. The grid fills five rows, then a second column: i = 7
    // becomes ed_FF_08 in row 7 % 5 = 2, column 7 / 5 = 1.
    for (int i = 0; i < 10; ++i) {
      gb_FF[i] = Gruppe(FreiesFeldCaption(3, i + 1), ts_FreieFelder);
      gb_FF[i]->setObjectName(QStringLiteral("gb_FF_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
      ed_FF[i] = EditIn(gb_FF[i], QStringLiteral("ed_FF_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
      l->addWidget(gb_FF[i], i % 5, i / 5);
    }
    l->setRowStretch(5, 1);
  }

  // ---- "Weiteres"
  {
    auto* l = new QVBoxLayout(ts_Weiteres);
    // The box is stored along with its edit because FelderAnpassen shows or hides whole boxes,
    // caption included.
    const auto gruppe = [this, l](QGroupBox*& gb, QLineEdit*& ed, const QString& caption, const QString& name) {
      gb = Gruppe(caption, ts_Weiteres);
      ed = EditIn(gb, name);
      l->addWidget(gb);
    };
    gruppe(gb_Anrede, ed_ANREDE, QStringLiteral("Anrede im Brief (SGF, SGH, SGDH wird beim Ausdruck ersetzt)"),
           QStringLiteral("ed_ANREDE"));
    gruppe(gb_Unterschrift1, ed_UNTERSCHRIFT1, QStringLiteral("Unterschrift Zeile 1"), QStringLiteral("ed_UNTERSCHRIFT1"));
    gruppe(gb_Unterschrift2, ed_UNTERSCHRIFT2, QStringLiteral("Unterschrift Zeile 2"), QStringLiteral("ed_UNTERSCHRIFT2"));
    gruppe(gb_DatanormLieferant, ed_DATANORMLIEFERANT, QStringLiteral("Datanorm-Lieferant"),
           QStringLiteral("ed_DATANORMLIEFERANT"));
    gruppe(gb_DatanormVorsilbe, ed_DATANORMVORSILBE, QStringLiteral("Datanorm-Vorsilbe"),
           QStringLiteral("ed_DATANORMVORSILBE"));
    cb_ISUNTERNEHMER = new QCheckBox(QStringLiteral("Der Kunde ist Unternehmer (im Sinne des UStG)"), ts_Weiteres);
    cb_ISUNTERNEHMER->setObjectName(QStringLiteral("cb_ISUNTERNEHMER"));
    l->addWidget(cb_ISUNTERNEHMER);
    gb_DatanormVerzeichnis = Gruppe(QStringLiteral("Datanorm-Verzeichnis"), ts_Weiteres);
    ed_DNVerzeichnis = new controls::TkqvDirectoryEdit(gb_DatanormVerzeichnis);
    ed_DNVerzeichnis->setObjectName(QStringLiteral("ed_DNVerzeichnis"));
    ed_DNVerzeichnis->Dialog()->Caption = QStringLiteral("Datanorm-Verzeichnis");
    ed_DNVerzeichnis->Dialog()->SetOptions(controls::TkqvDirectoryDlg::Options(
                                               controls::TkqvDirectoryDlg::bifNewDialogStyle) |
                                           controls::TkqvDirectoryDlg::bifNoNewFolderButton |
                                           controls::TkqvDirectoryDlg::bifReturnOnlyFSDirs);
    ed_DNVerzeichnis->RightButton()->setToolTip(QStringLiteral("Verzeichnis wählen"));
    gb_DatanormVerzeichnis->layout()->addWidget(ed_DNVerzeichnis);
    l->addWidget(gb_DatanormVerzeichnis);
    l->addStretch(1);
  }

  // ---- Bindings
  const auto bind = [this](QLineEdit* ed, const QString& feld) { controls::DBBindLineEdit(ed, dt, feld); };
  bind(ed_ADRNR, QStringLiteral("ADRNR"));
  bind(ed_KURZ, QStringLiteral("KURZ"));
  bind(ed_AN1, QStringLiteral("AN1"));
  bind(ed_AN2, QStringLiteral("AN2"));
  bind(ed_AN3, QStringLiteral("AN3"));
  bind(ed_STR, QStringLiteral("STR"));
  bind(ed_PLZ, QStringLiteral("PLZ"));
  bind(ed_ORT, QStringLiteral("ORT"));
  bind(ed_TEL, QStringLiteral("TEL"));
  bind(ed_HANDY, QStringLiteral("HANDY"));
  bind(ed_FAX, QStringLiteral("FAX"));
  bind(ed_EMAIL, QStringLiteral("EMAIL"));
  bind(ed_BANK, QStringLiteral("BANK"));
  bind(ed_BANK2, QStringLiteral("BANK2"));
  // The number is padded to two digits, giving the field names FF_01 to FF_10.
  for (int i = 0; i < 10; ++i)
    bind(ed_FF[i], QStringLiteral("FF_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
  bind(ed_ANREDE, QStringLiteral("ANREDE"));
  bind(ed_UNTERSCHRIFT1, QStringLiteral("UNTERSCHRIFT1"));
  bind(ed_UNTERSCHRIFT2, QStringLiteral("UNTERSCHRIFT2"));
  bind(ed_DATANORMLIEFERANT, QStringLiteral("DATANORMLIEFERANT"));
  bind(ed_DATANORMVORSILBE, QStringLiteral("DATANORMVORSILBE"));
  // The four edits that were given an input mask are bound with DBBindMaskEdit instead of the
  // plain line edit binding.
  DBBindMaskEdit(ed_IBAN, dt, QStringLiteral("IBAN"));
  DBBindMaskEdit(ed_BIC, dt, QStringLiteral("BIC"));
  DBBindMaskEdit(ed_IBAN2, dt, QStringLiteral("IBAN2"));
  DBBindMaskEdit(ed_BIC2, dt, QStringLiteral("BIC2"));
  controls::DBBindCheckBox(cb_ISUNTERNEHMER, dt, QStringLiteral("ISUNTERNEHMER"));

  // The directory is bound by code: shown when dt opens, written by the save; typing or choosing
  // another one puts the record into edit state.
  connect(dt, &base::TDataSet::afterOpen, this, [this] { dtAfterOpen(); });
  // textChanged is emitted for setText as well as for typing. Without the flag, filling the edit
  // in dtAfterOpen would already put a freshly opened record into edit state.
  connect(ed_DNVerzeichnis, &QLineEdit::textChanged, this, [this] {
    if (!m_verzeichnisZeigen && dt->Active() && !dt->IsEditing())
      dt->Edit();
  });

  pc->setCurrentIndex(0);
  // Focus goes to the short name only while the first page is in front; on another page it is left
  // alone.
  OnActivate = [this](QObject*) {
    if (pc->currentIndex() == 0)
      ed_KURZ->setFocus();
  };
}

Tam_AdressenEingabe::~Tam_AdressenEingabe() = default;

base::TField* Tam_AdressenEingabe::F(const QString& aName) const { return dt->FieldByName(aName); }

// Only kind 0 with numbers 1 to 5 uses the list, at index aNr - 1; the rest gets the field name.
// (0, 4) gives "Steuernummer", (0, 6) gives "FF_06" and (3, 4) gives "FF_04".
QString Tam_AdressenEingabe::FreiesFeldCaption(int aArt, int aNr) {
  static const QStringList eigene = {QStringLiteral("Firma-1"), QStringLiteral("Firma-2"), QStringLiteral("Firma-3"),
                                     QStringLiteral("Steuernummer"), QStringLiteral("Steuer-ID")};
  if (aArt == 0 && aNr >= 1 && aNr <= 5)
    return eigene.at(aNr - 1);
  return QStringLiteral("FF_%1").arg(aNr, 2, 10, QLatin1Char('0'));
}

// The one dialog serves the kinds in turn, so each call sets every dependent control either way;
// hiding alone would leave controls missing for the next address. Kinds 0 and 1 show the signature
// lines, 2 the Datanorm supplier and prefix, 3 the entrepreneur check box. It has to run before
// the dialog is shown.
void Tam_AdressenEingabe::FelderAnpassen(int aArt) {
  for (int i = 0; i < 10; ++i)
    gb_FF[i]->setTitle(FreiesFeldCaption(aArt, i + 1));
  gb_Unterschrift1->setVisible(aArt == 0 || aArt == 1);
  gb_Unterschrift2->setVisible(aArt == 0 || aArt == 1);
  gb_DatanormLieferant->setVisible(aArt == 2);
  gb_DatanormVorsilbe->setVisible(aArt == 2);
  cb_ISUNTERNEHMER->setVisible(aArt == 3);
  ax_NeueNummer->setText(QStringLiteral("Neue Nummer"));
  bb_NeueNummer->setText(ax_NeueNummer->text());
}

// Copies the stored folder into the unbound edit at each opening, which also removes the folder of
// the previous address. The flag can be reset straight after setText because the textChanged
// handler runs within that call.
void Tam_AdressenEingabe::dtAfterOpen() {
  const QString dir = dt->FieldByName(QStringLiteral("DATANORMVERZEICHNIS"))->AsString();
  m_verzeichnisZeigen = true;
  ed_DNVerzeichnis->setText(base::TrimAll(dir));
  m_verzeichnisZeigen = false;
}

// The check and the save both take the folder from here, so the value that was checked is the
// value that gets stored.
QString Tam_AdressenEingabe::Verzeichnis() const {
  return base::MitBackslash(base::TrimAll(ed_DNVerzeichnis->Directory()));
}

int Tam_AdressenEingabe::Ausfuehren(const QString& aCaption) {
  setWindowTitle(aCaption);
  return DialogAusfuehren();
}

// The data is opened with ID 0 first, because adresse->Neu works on the open dataset. The kind
// comes from the caller, not from the ART field as in the other two entry points.
int Tam_AdressenEingabe::Neu(int aAdrArt) {
  DatenOeffnen(0);
  adresse->Neu(aAdrArt);
  FelderAnpassen(aAdrArt);
  return Ausfuehren(QStringLiteral("Adresse anlegen ..."));
}

// ID 0 is turned away first, since DatenOeffnen(0) is how Neu starts a new address.
bool Tam_AdressenEingabe::Bearbeiten(int aID) {
  if (aID == 0)
    return false;
  if (!DatenOeffnen(aID)) {
    // The dialog won't run for a missing row, so the data is closed here before leaving.
    DatenSchliessen();
    return false;
  }
  FelderAnpassen(F(QStringLiteral("ART"))->AsInteger());
  return Ausfuehren(QStringLiteral("Adresse bearbeiten ...")) != 0;
}

int Tam_AdressenEingabe::Kopie(int aID) {
  if (!DatenOeffnen(aID)) {
    DatenSchliessen();
    return 0;
  }
  // Kopieren starts from the row just opened, so the source must be loaded before it. ART is read
  // afterwards, from the row as the copy left it.
  adresse->Kopieren();
  FelderAnpassen(F(QStringLiteral("ART"))->AsInteger());
  return Ausfuehren(QStringLiteral("Adresse kopieren ..."));
}

// The row is looked up or created in a transaction that is committed before the dialog opens. A
// newly created row therefore stays even if the dialog is cancelled, and its ID is returned
// whether or not the edit was saved.
int Tam_AdressenEingabe::EigeneAdresse() {
  int id = 0;
  {
    base::FbTransactionScope scope(*Tr);
    id = dmOT().ForceEigeneAdresse(*qu);
    // The query is closed before the commit, as it shares the transaction that ends here.
    qu->Close();
    scope.Commit();
  }
  Bearbeiten(id);
  return id;
}

// Assigns a number only while ADRNR is blank, so an existing number isn't replaced. The dataset
// must be in edit state before the field is set. Kind 3 draws the next customer number through qu;
// for the other kinds the user gets the message that the function is not supported.
void Tam_AdressenEingabe::ax_NeueNummerExecute() {
  if (!dt->Active() || !base::TrimAll(F(QStringLiteral("ADRNR"))->AsString()).isEmpty())
    return;
  if (!dt->IsEditing())
    dt->Edit();
  if (F(QStringLiteral("ART"))->AsInteger() == 3)
    F(QStringLiteral("ADRNR"))->SetAsString(dmOT().NeueKundenNummer(*qu));
  else
    base::FunktionNichtUnterstuetzt();
}

bool Tam_AdressenEingabe::EingabenPruefen() {
  const TPruefung p = adresse->Pruefen();
  // Leads from the field named in the check's result to the control that shows it. For a field not
  // listed here value() gives a null pointer.
  const QHash<QString, QWidget*> controls = {
      {QStringLiteral("ADRNR"), ed_ADRNR}, {QStringLiteral("KURZ"), ed_KURZ},
      {QStringLiteral("IBAN"), ed_IBAN},   {QStringLiteral("BIC"), ed_BIC},
      {QStringLiteral("IBAN2"), ed_IBAN2}, {QStringLiteral("BIC2"), ed_BIC2},
      {QStringLiteral("DATANORMVORSILBE"), ed_DATANORMVORSILBE}};
  if (isAbgelehnt(p, controls.value(p.Feld)))
    return false;
  // A folder given anew must exist; the one stored before passes as it is (a network drive that
  // is not connected now must not block other changes).
  const QString ordner = Verzeichnis();
  // The directory edit isn't bound, so the field still holds the folder from before this edit.
  // Both sides are trimmed and closed in the same way; added blanks at the end therefore don't
  // count as a new folder.
  const QString bisher = base::MitBackslash(base::TrimAll(F(QStringLiteral("DATANORMVERZEICHNIS"))->AsString()));
  if (ordner.isEmpty() || ordner == bisher || QFileInfo(ordner).isDir())
    return true;
  const QString meldung = QStringLiteral("Das Datanorm-Verzeichnis \"%1\" gibt es nicht.\r"
                                         "Bitte geben Sie ein vorhandenes Verzeichnis an.")
                              .arg(base::TrimAll(ed_DNVerzeichnis->Directory()));
  // The failure is wrapped in a TPruefung so that it takes the same route as the checks above.
  // isAbgelehnt answers true for a refusal, hence the negation.
  return !isAbgelehnt(TPruefung::Fehler(QStringLiteral("DATANORMVERZEICHNIS"), meldung), ed_DNVerzeichnis);
}

bool Tam_AdressenEingabe::DatenSpeichern() {
  // The folder is passed as an argument because no binding carries the edit's text into the
  // record.
  adresse->Speichern(Verzeichnis());
  return true;
}

void Tam_AdressenEingabe::NachDemSpeichern() {
  dmFast().qlxRefresh();
  dmget().qlxRefresh();
}

Tam_AdressenEingabe& am_AdressenEingabe() { return EingabeDialog<Tam_AdressenEingabe>(); }

} // namespace quendrel::app
