/*
 * Builds the article list frame: the filter controls, the grid's columns, the memo with the
 * current row's details, and the handlers for new, edit, copy and delete. Filter() turns the
 * controls into a TArtikelFilter, ArtikelListeSQL makes a statement from it, and DatenHolen opens
 * that statement and returns to the wanted row. DatenHolen does nothing while bAufbau is set,
 * which qlxRefresh clears before it reloads. The actions work on the ID from AktuelleID, where 0
 * stands for no row, and a newly saved article's ID becomes the jump target of the list.
 */
#include "app/artikel/artikel.h"

#include "app/data/artikel/ArtikelRegeln.h"
#include "app/artikel/artikel_Eingabe.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/common/FeldAnzeige.h"
#include "controls/forms/KqvForm.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/core/FormatSettings.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

using base::TField;

namespace {

QCheckBox* FilterBox(QWidget* parent, const QString& name, const QString& caption) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  controls::SetTag(box, 99);
  return box;
}

} // namespace

Tam_Artikel::Tam_Artikel(QWidget* owner) : TdBrowserFrame(owner, &Datenbank().db()) {
  setObjectName(QStringLiteral("am_Artikel"));

  cb_Preise = FilterBox(pa_Filter, QStringLiteral("cb_Preise"), QStringLiteral("nur Artikel mit Preisen anzeigen"));
  cb_Kurztext = FilterBox(pa_Filter, QStringLiteral("cb_Kurztext"), QStringLiteral("auch im Kurztext suchen"));
  cb_Langtext = FilterBox(pa_Filter, QStringLiteral("cb_Langtext"), QStringLiteral("auch im Langtext suchen"));
  cb_Aktiv = FilterBox(pa_Filter, QStringLiteral("cb_Aktiv"), QStringLiteral("nur aktive Artikel anzeigen"));
  gb_Vorsilbe = new QGroupBox(QStringLiteral("Lieferanten der Artikel"), pa_Filter);
  gb_Vorsilbe->setObjectName(QStringLiteral("gb_Vorsilbe"));
  cb_Vorsilbe = new controls::TqlxKeyComboBox(gb_Vorsilbe);
  cb_Vorsilbe->setObjectName(QStringLiteral("cb_Vorsilbe"));
  (new QVBoxLayout(gb_Vorsilbe))->addWidget(cb_Vorsilbe);
  auto* filterLayout = new QGridLayout(pa_Filter);
  filterLayout->setContentsMargins(4, 2, 4, 2);
  filterLayout->addWidget(cb_Preise, 0, 0);
  filterLayout->addWidget(cb_Aktiv, 1, 0);
  filterLayout->addWidget(cb_Kurztext, 0, 1);
  filterLayout->addWidget(cb_Langtext, 1, 1);
  filterLayout->addWidget(gb_Vorsilbe, 0, 2, 2, 1);
  // The group box ends at column 2, so the empty column 3 takes up the spare width and the filter
  // controls stay together at the left.
  filterLayout->setColumnStretch(3, 1);
  pa_FilterGrund->show();

  me_Artikel = new controls::TqlxMemo(pc_Seite1);
  me_Artikel->setObjectName(QStringLiteral("me_Artikel"));
  me_Artikel->setReadOnly(true);
  me_Artikel->setLineWrapMode(QPlainTextEdit::NoWrap);
  pc_Seite1->layout()->addWidget(me_Artikel);
  // The page must already have a layout, but only a QVBoxLayout can give the memo the remaining
  // height; with another kind the memo is still added, just without the stretch.
  if (auto* seite = qobject_cast<QVBoxLayout*>(pc_Seite1->layout()))
    seite->setStretchFactor(me_Artikel, 1);

  for (QCheckBox* box : {cb_Preise, cb_Kurztext, cb_Langtext, cb_Aktiv})
    connect(box, &QCheckBox::toggled, this, [this] { FilterGeaendert(); });
  cb_Vorsilbe->OnChange = [this](QObject*) { FilterGeaendert(); };

  ax->SetOnExecute(ax_Neu, [this] { ax_NeuExecute(); });
  ax->SetOnExecute(ax_Bearbeiten, [this] { ax_BearbeitenExecute(); });
  ax->SetOnExecute(ax_Kopie, [this] { ax_KopieExecute(); });
  ax->SetOnExecute(ax_Loeschen, [this] { ax_LoeschenExecute(); });

  // The columns can be hidden only once the panel has created them, so this waits for its event
  // instead of running here.
  bp->OnAfterCreateAllItems = [this](QObject*) { SpaltenEinrichten(); };
  par->OnBeforeLaden = [this](QObject*) { parBeforeLaden(); };
}

Tam_Artikel::~Tam_Artikel() = default;

// Runs from par's OnBeforeLaden, so the supplier combo has its entries before par loads.
void Tam_Artikel::parBeforeLaden() {
  pc->setTabText(pc->indexOf(pc_Seite1), QStringLiteral("Artikel"));
  dmFast().LieferantenVorsibenToKeyComboBoxA(cb_Vorsilbe);
}

void Tam_Artikel::qlxRefresh() {
  // Must be cleared before the refresh, because DatenHolen returns at once while it is set.
  bAufbau = false;
  BrowserRefresh();
}

QString Tam_Artikel::qlxGetCaption() {
  return QStringLiteral("Artikel");
}

void Tam_Artikel::FilterGeaendert() {
  BrowserRefresh();
}

// Read from the controls at each load, so there is no second copy of the filter to keep in step
// with them.
TArtikelFilter Tam_Artikel::Filter() const {
  TArtikelFilter f;
  f.Suchstring = GetSuchstring();
  f.auchKurztext = cb_Kurztext->isChecked();
  f.auchLangtext = cb_Langtext->isChecked();
  f.nurMitPreisen = cb_Preise->isChecked();
  f.nurAktive = cb_Aktiv->isChecked();
  f.Vorsilbe = cb_Vorsilbe->Key();
  return f;
}

int Tam_Artikel::AktuelleID() const {
  if (!dt->Active() || dt->IsEmpty())
    return 0;
  // A missing or NULL ID counts as no row, so callers need to test for 0 alone.
  const TField* id = dt->FindField(QStringLiteral("ID"));
  return (id && !id->IsNull()) ? id->AsInteger() : 0;
}

void Tam_Artikel::DatenHolen() {
  if (bAufbau)
    return;
  // Taken before dt is closed, since the current row is lost then. A pending jump target wins over
  // the current row: standing on ID 12 with a jump to 57, the reload looks for 57. The target is
  // cleared below so that it works for one load; later ones keep the user's own row.
  const int vorher = FqlxJumpID != 0 ? FqlxJumpID : AktuelleID();
  FqlxJumpID = 0;
  dt->Close();
  // The fields are set up further down, after opening, because they are looked up in the result of
  // this statement.
  ArtikelListeSQL(Filter()).Anwenden(*dt);
  dtOeffnen();
  TFeldAnzeige::SetField_ArtikelNr(dt->FindField(QStringLiteral("ARTNR")));
  TFeldAnzeige::SetField_ArtikelKurz(dt->FindField(QStringLiteral("KURZ")));
  // Headed "Einkaufspreis" as in the article dialog: the column's own name is no label.
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("EKP")), QStringLiteral("Einkaufspreis"));
  TFeldAnzeige::SetField_RexPos(dt->FindField(QStringLiteral("STATUS")));
  if (vorher != 0)
    base::DataSetLocateID(dt, vorher);
}

void Tam_Artikel::SpaltenEinrichten() {
  bp->qlxSetGridColumnVisibleAusser({QStringLiteral("ARTNR"), QStringLiteral("KURZ"), QStringLiteral("EKP")}, false);
  bp->AddFooterCount(QStringLiteral("ARTNR"));
}

void Tam_Artikel::DetailAnzeigen() {
  TdBrowserFrame::DetailAnzeigen();
  ArtikelAnzeigen();
}

void Tam_Artikel::ArtikelAnzeigen() {
  // Cleared before the check for a row, so an empty or closed list leaves no details of an earlier
  // article standing.
  me_Artikel->Clear();
  if (!dt->Active() || dt->IsEmpty())
    return;
  const auto feld = [this](const char* name) { return dt->FieldByName(QString::fromLatin1(name)); };
  const auto zeile = [this](const QString& links, const QString& rechts) {
    me_Artikel->PrintlnX(links + QLatin1Char(';') + rechts + QLatin1Char(';'));
  };

  // Two tab columns for the label and value pairs that zeile prints, each closed by a semicolon;
  // the description further down switches to a single column.
  me_Artikel->SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;L;"));
  zeile(QStringLiteral("Nummer:"), feld("ARTNR")->AsString());
  const base::Currency ekp = feld("EKP")->IsNull() ? base::Currency() : feld("EKP")->AsCurrency();
  const QString preis = ekp.IsZero() ? QString() : base::FormatCurr(ekp, 2, true);
  zeile(QStringLiteral("Preis:"), preis + QStringLiteral(" €") + QStringLiteral(" / ") + feld("EINHEIT")->AsString());
  me_Artikel->Strich();
  const TField* dnRab = feld("DNRAB");
  // The whole Datanorm block hangs on the discount: when it is NULL or zero, the group and the
  // Datanorm price are left out as well.
  if (!dnRab->IsNull() && !dnRab->AsCurrency().IsZero()) {
    zeile(QStringLiteral("Datanorm-Warengruppe"), feld("DNWGR")->AsString());
    zeile(QStringLiteral("Datanorm-Rabatt"), dnRab->AsString() + QLatin1Char('%'));
    zeile(QStringLiteral("Datanorm-Preis"), feld("DNPREIS")->AsString());
    me_Artikel->Strich();
  }
  const TField* status = feld("STATUS");
  if (!status->IsNull() && status->AsInteger() != 0) {
    zeile(QStringLiteral("inaktiv"), QString());
    me_Artikel->Strich();
  }
  me_Artikel->SetPrintTabsX(QStringLiteral("60;"), QStringLiteral("L;"));
  const QString text = feld("TEXT")->AsString();
  // "\r\n" stands first in the pattern so that it counts as one break: "a\r\nb" gives two lines,
  // while trying "\r" first would give three, with an empty one between. Blank lines in the text
  // are kept.
  if (!text.isEmpty())
    for (const QString& z : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
      me_Artikel->PrintlnX(z + QLatin1Char(';'));
  me_Artikel->GotoTop();
}

void Tam_Artikel::ax_NeuExecute() {
  const int id = am_ArtikelEingabe().Neu();
  // 0 means the dialog was cancelled; the list then stays as it is.
  if (id != 0)
    SetqlxJumpID(id);
  bp->SetFocus();
}

void Tam_Artikel::ax_KopieExecute() {
  const int quelle = AktuelleID();
  if (quelle != 0) {
    const int id = am_ArtikelEingabe().Kopie(quelle);
    if (id != 0)
      SetqlxJumpID(id);
  }
  bp->SetFocus();
}

void Tam_Artikel::ax_BearbeitenExecute() {
  const int id = AktuelleID();
  // The reload finds the article again by its ID, so the cursor follows it even when a changed
  // number moves it to another place in the order.
  if (id != 0 && am_ArtikelEingabe().Bearbeiten(id))
    BrowserRefresh();
  bp->SetFocus();
}

void Tam_Artikel::ax_LoeschenExecute() {
  const int id = AktuelleID();
  if (id == 0)
    return;
  // Number and short text are copied while the list is open, because they are still needed for the
  // delete after dt is closed.
  const QString artNr = dt->FieldByName(QStringLiteral("ARTNR"))->AsString();
  const QString kurz = dt->FieldByName(QStringLiteral("KURZ"))->AsString();
  // Asked before the question, so the user is not made to confirm a delete that is already known
  // to be refused.
  const QString verboten = TArtikel::LoeschenVerboten(*qu, id, artNr, kurz);
  if (!verboten.isEmpty()) {
    base::FehlerMeldung(verboten);
    return;
  }
  const QString cr = QStringLiteral("\r");
  if (!base::FrageJaNein(QStringLiteral("Wollen Sie den Artikel") + cr + artNr + cr + kurz + cr +
                         QStringLiteral("wirklich löschen?")))
    return;
  // The list reads in Tr: that read ends before the delete gets a transaction of its own.
  dt->Close();
  if (Tr->InTransaction())
    Tr->Rollback();
  const QString grund = TArtikel::Loeschen(*qu, id, artNr, kurz);
  if (!grund.isEmpty())
    base::FehlerMeldung(grund); // a position took the article while the user was asked
  // Runs after a refused delete too, since the list was closed above and has to be opened again.
  // With dt closed there is no current row to return to.
  BrowserRefresh();
}

} // namespace quendrel::app
