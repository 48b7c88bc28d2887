/*
 * Builds the settings dialog's two visible pages and supplies the defaults that its controls show
 * when a setting has no stored row. The base class does the loading and saving: it finds the
 * controls by their "ED_" object names, so creating and naming a control here is all it takes to
 * bind it. On each load the base first puts the controls back to the values they had after
 * construction, then calls AfterOpen, then applies the stored rows, so a row wins over a default.
 * Accepting the dialog writes every bound control, which turns a default that was merely shown
 * into a stored row.
 */
#include "app/parglobal/am_ParGlobal.h"

#include "app/data/printing/dm_DruckV.h"
#include "app/data/settings/dm_Par.h"
#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/keycombo/ql7_KeyComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

using namespace quendrel::controls;

namespace {

// A radio group: the captioned box shows the buttons, the button group (named like the setting)
// holds them in item order.
QButtonGroup* RadioGroup(QWidget* owner, QWidget* page, const QString& name, const QString& caption,
                         const QStringList& items, QGroupBox*& box) {
  // The box goes back through the reference parameter for the caller to place in the grid. Its
  // "gb_" name and the buttons' "rb_" names keep them out of the binding, so only the group is
  // loaded and saved.
  box = new QGroupBox(caption, page);
  box->setObjectName(QStringLiteral("gb_") + name);
  auto* layout = new QVBoxLayout(box);
  // A button group is no widget and gets no place in a layout; the dialog as parent owns it and
  // lets findChildren reach it.
  auto* group = new QButtonGroup(owner);
  group->setObjectName(name);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    button->setObjectName(QStringLiteral("rb_%1_%2").arg(name).arg(i));
    // The id equals the button's position, and the position is what gets stored: with the third
    // caption checked, the setting is saved as "2". Reordering or inserting captions would change
    // the meaning of values already stored.
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

// The name decides which setting the box edits: "ED_MITSKONTOARBEITEN" is stored under
// MITSKONTOARBEITEN as "J" or "N".
QCheckBox* CheckBox(QWidget* page, const QString& name, const QString& caption) {
  auto* cx = new QCheckBox(caption, page);
  cx->setObjectName(name);
  return cx;
}

} // namespace

Tam_ParGlobal::Tam_ParGlobal(QWidget* parent) : Td_ParGlobal(parent) {
  setObjectName(QStringLiteral("am_ParGlobal"));
  setWindowTitle(QStringLiteral("Einstellungen"));
  resize(640, 520);

  ts_Rechnungen = new QWidget;
  ts_Rechnungen->setObjectName(QStringLiteral("ts_Rechnungen"));
  auto* grid = new QGridLayout(ts_Rechnungen);

  QGroupBox* gbA = nullptr;
  QGroupBox* gbR = nullptr;
  ED_ANUMMERNMODUS = RadioGroup(this, ts_Rechnungen, QStringLiteral("ED_ANUMMERNMODUS"), QStringLiteral("Angebotsnummern"),
                                {QStringLiteral("A-0001"), QStringLiteral("A-2015-0001 (mit Jahr)"),
                                 QStringLiteral("A-2015-01-0001 (mit Jahr und Monat)")},
                                gbA);
  ED_RNUMMERNMODUS = RadioGroup(this, ts_Rechnungen, QStringLiteral("ED_RNUMMERNMODUS"), QStringLiteral("Rechnungsnummern"),
                                {QStringLiteral("R-0001"), QStringLiteral("R-2015-0001 (mit Jahr)"),
                                 QStringLiteral("R-2015-01-0001 (mit Jahr und Monat)")},
                                gbR);
  // Must be set before the first load, which records "1" as the form's value and restores it
  // whenever the setting has no row.
  ED_ANUMMERNMODUS->button(1)->setChecked(true);
  ED_RNUMMERNMODUS->button(1)->setChecked(true);
  grid->addWidget(gbA, 0, 0);
  grid->addWidget(gbR, 0, 1);

  ED_LEEREARNUMMERNERLAUBT = CheckBox(ts_Rechnungen, QStringLiteral("ED_LEEREARNUMMERNERLAUBT"),
                                      QStringLiteral("Leere Nummern erlaubt"));
  ED_MITSKONTOARBEITEN = CheckBox(ts_Rechnungen, QStringLiteral("ED_MITSKONTOARBEITEN"),
                                  QStringLiteral("bei Rechnungen mit Skonto arbeiten"));
  ED_EKPAENDERBAR = CheckBox(ts_Rechnungen, QStringLiteral("ED_EKPAENDERBAR"),
                             QStringLiteral("Einkaufspreis in Rechnungen änderbar"));
  ED_EKPREISEINARTIKEL = CheckBox(ts_Rechnungen, QStringLiteral("ED_EKPREISEINARTIKEL"),
                                  QStringLiteral("In Rechnungen geänderte Einkaufspreise in Artikelstamm übernehmen"));
  grid->addWidget(ED_LEEREARNUMMERNERLAUBT, 1, 0, 1, 2);
  grid->addWidget(ED_MITSKONTOARBEITEN, 2, 0, 1, 2);
  grid->addWidget(ED_EKPAENDERBAR, 3, 0, 1, 2);
  grid->addWidget(ED_EKPREISEINARTIKEL, 4, 0, 1, 2);

  // Has no entries yet; AfterOpen fills the list on every load.
  ED_DRUCKV_ANGEBOT = new TqlxKeyComboBox;
  ED_DRUCKV_ANGEBOT->setObjectName(QStringLiteral("ED_DRUCKV_ANGEBOT"));
  grid->addWidget(Gruppe(ts_Rechnungen, QStringLiteral("gb_DruckvAngebot"), QStringLiteral("Druckvorlage Angebot"),
                         ED_DRUCKV_ANGEBOT),
                  5, 0);
  ED_DRUCKV_RECHNUNG = new TqlxKeyComboBox;
  ED_DRUCKV_RECHNUNG->setObjectName(QStringLiteral("ED_DRUCKV_RECHNUNG"));
  grid->addWidget(Gruppe(ts_Rechnungen, QStringLiteral("gb_DruckvRechnung"), QStringLiteral("Druckvorlage Rechnung"),
                         ED_DRUCKV_RECHNUNG),
                  5, 1);

  ED_STANDARD_EINHEIT = new QLineEdit;
  ED_STANDARD_EINHEIT->setObjectName(QStringLiteral("ED_STANDARD_EINHEIT"));
  grid->addWidget(Gruppe(ts_Rechnungen, QStringLiteral("gb_StandardEinheit"),
                         QStringLiteral("Standardeinheit, für den Fall, dass der Artikel keine Einheit hat"),
                         ED_STANDARD_EINHEIT),
                  6, 0, 1, 2);
  ED_STANDARD_ANZAHLDECIMAL = new TkqvEdit;
  ED_STANDARD_ANZAHLDECIMAL->setObjectName(QStringLiteral("ED_STANDARD_ANZAHLDECIMAL"));
  // With the integer type, a stored text that is not a number is shown as 0 instead of being taken
  // over as text.
  ED_STANDARD_ANZAHLDECIMAL->SetDataType(TkqvEditDataTye::kqvdtInteger);
  grid->addWidget(Gruppe(ts_Rechnungen, QStringLiteral("gb_StandardAnzahlDecimal"),
                         QStringLiteral("Dezimalstellen für Anzahl in der Eingabe von Rechnungspositionen"),
                         ED_STANDARD_ANZAHLDECIMAL),
                  7, 0, 1, 2);
  // The empty row 8 takes the spare height, so the rows above stay together at the top.
  grid->setRowStretch(8, 1);

  ts_System = new QWidget;
  ts_System->setObjectName(QStringLiteral("ts_System"));
  auto* system = new QVBoxLayout(ts_System);
  ED_DATENSICHERUNG_BEIM_BEENDEN = CheckBox(ts_System, QStringLiteral("ED_DATENSICHERUNG_BEIM_BEENDEN"),
                                            QStringLiteral("beim Beenden des Programms eine Datensicherung ausführen. "));
  system->addWidget(ED_DATENSICHERUNG_BEIM_BEENDEN);
  system->addStretch(1);

  // In front of the hidden history page.
  pc->insertTab(0, ts_Rechnungen, QStringLiteral("Angebote und Rechnungen"));
  // Adding the pages to the tab widget makes them descendants of the dialog; until then the base's
  // search would not find their controls.
  pc->insertTab(1, ts_System, QStringLiteral("System"));
  pc->setCurrentIndex(0);
  bAufbau = false;
}

Tam_ParGlobal::~Tam_ParGlobal() = default;

// Overwrites the form values just restored, and runs before the rows are applied.
void Tam_ParGlobal::AfterOpen() {
  TdmFast& fast = dmFast();
  // The lists must be filled before a key is shown, because a key missing from the list at that
  // moment is treated as unlisted. Offers and invoices both draw on the folder "Rechnungen".
  dmDruckV().VorlagenToKeyComboBox(ED_DRUCKV_ANGEBOT, QStringLiteral("Rechnungen"));
  dmDruckV().VorlagenToKeyComboBox(ED_DRUCKV_RECHNUNG, QStringLiteral("Rechnungen"));
  // Without a row the setting is its default, which the cache holds: show and keep that.
  WertAnzeigen(ED_DRUCKV_ANGEBOT, fast.RechnungStandardDruckvorlage(1));
  // WertAnzeigen rather than a plain SetKey, so that a default template missing from the list is
  // remembered and written back unless the user picks an entry. The argument selects the document
  // kind: 1 for offers, 2 for invoices.
  WertAnzeigen(ED_DRUCKV_RECHNUNG, fast.RechnungStandardDruckvorlage(2));
  ED_STANDARD_EINHEIT->setText(fast.StandardEinheit());
  ED_STANDARD_ANZAHLDECIMAL->SetasInteger(fast.StandardAnzahlDecimal());
}

Tam_ParGlobal& am_ParGlobal() {
  return *TKqvForm::AutoCreate<Tam_ParGlobal>();
}

} // namespace quendrel::app
