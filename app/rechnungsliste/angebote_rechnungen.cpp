/*
 * Lists offers or invoices with filters for period and customer, shows details and positions of
 * the selected row, and starts the actions on it. DatenHolen builds the query, where a search text
 * comes before a jump to one document and a jump before the filters; AktuelleID then gives the row
 * that the detail pages and the actions use, with 0 for none. Actions that change documents read
 * the list again, and after a new or edited document GoToRechnung shows it alone if the filters
 * hide it. A derived class has to set the kind through SetArt before loading, because it is bound
 * into the query.
 */
#include "app/rechnungsliste/angebote_rechnungen.h"

#include "app/adressen/adressen_Eingabe.h"
#include "app/data/common/BelegAusgabe.h"
#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_Get_DT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/rechnungen/BelegSpeichern.h"
#include "app/rechnungen/rechnungen_Eingabe.h"
#include "app/rechnungsteile/rex_Frame.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/common/FeldAnzeige.h"
#include "controls/datum/ql7_DatumButton.h"
#include "controls/forms/KqvForm.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/core/DateTime.h"
#include "base/core/FormatSettings.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_MemoFormat.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

using base::TField;

namespace {

// The program's own dialog behind IRechnungenEingabe.
class ProgrammEingabe : public IRechnungenEingabe {
public:
  // The three methods fetch the dialog at the moment of the call, so it is not created before the
  // user first needs it.
  int Neu(int aArt) override { return am_RechnungenEingabe().Neu(aArt); }
  bool Bearbeiten(int aID) override { return am_RechnungenEingabe().Bearbeiten(aID); }
  int Kopie(int aID, int aNeueArt) override { return am_RechnungenEingabe().Kopie(aID, aNeueArt); }
};

// Not owned: whoever sets it keeps the object alive for as long as it is set. The lists share this
// one pointer.
IRechnungenEingabe* g_eingabe = nullptr;

// Asked anew at each action, so a replacement takes effect at once, also for lists that already
// exist.
IRechnungenEingabe& Eingabe() {
  static ProgrammEingabe programm;
  return g_eingabe ? *g_eingabe : programm;
}

// The columns of the list without a search text.
const char* const cSpalten =
    "SELECT FIRST 100 A.KURZ AS KUNDE,R.ID,R.ADR_ID,R.DATUM,R.RECHNR,R.KURZ,R.BEZ,R.KOPFTEXT,R.FUSSTEXT,R.MWST,"
    "R.NETTO,R.BRUTTO,R.ERFASSTAM,R.ERFASSTVON,R.ART,R.BEZAHLT,R.SKONTO1PROZENT,R.SKONTO1TAGE "
    "FROM RE_RECHNUNG R LEFT JOIN RE_ADRESSEN A ON A.ID=R.ADR_ID WHERE R.ART=:ART";
// With a search text: the text is bound, and period and customer do not apply. %1 is the text's
// parameter cast to a type that holds all of it (FbSearchParam), as number, project and texts
// differ in length.
const char* const cSuche =
    "SELECT FIRST 100 A.KURZ AS KUNDE, R.* FROM RE_RECHNUNG R LEFT JOIN RE_ADRESSEN A ON A.ID=R.ADR_ID "
    "WHERE (R.RECHNR CONTAINING %1 OR R.KURZ CONTAINING %1 OR R.KOPFTEXT CONTAINING %1 OR R.FUSSTEXT CONTAINING %1)"
    " AND R.ART=:ART";
// Newest date first, then the highest number.
const char* const cOrdnung = " ORDER BY R.DATUM DESC, R.RECHNR DESC";

// A tool bar button that follows its action, hidden with it.
QToolButton* Knopf(QWidget* parent, QAction* action) {
  // The button takes its name from the action: the three characters "ax_" are cut off, and
  // "ax_Druck" becomes "bb_Druck". Action names therefore need a prefix of that length.
  QToolButton* b = controls::AktionsKnopf(parent, action);
  b->setObjectName(QStringLiteral("bb_") + action->objectName().mid(3));
  return b;
}

// The lines of a memo text, whatever line breaks it carries.
QStringList Zeilen(const QString& text) {
  // The pair \r\n stands first in the pattern, so it counts as one break: "a\r\nb" gives two lines
  // and not a third, empty one between them.
  return text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

} // namespace

Tam_AngeboteRechnungen::Tam_AngeboteRechnungen(QWidget* owner) : TdBrowserFrame(owner, &Datenbank().db()) {
  setObjectName(QStringLiteral("am_AngeboteRechnungen"));

  // ---- Filter area: period and customer.
  auto* gbZeitraum = new QGroupBox(QStringLiteral("Zeitraum"), pa_Filter);
  gbZeitraum->setObjectName(QStringLiteral("gb_Zeitraum"));
  bb_Zeitraum = new controls::TqlxDatumButton(gbZeitraum);
  bb_Zeitraum->setObjectName(QStringLiteral("bb_Zeitraum"));
  controls::SetTag(bb_Zeitraum, 99);
  bb_Zeitraum->SetAnzeigeModus(controls::qlxdbm_Monat);
  bb_Zeitraum->SetBBHeuteWidth(140);
  bb_ZeitraumPopup = new QToolButton(gbZeitraum);
  bb_ZeitraumPopup->setObjectName(QStringLiteral("bb_ZeitraumPopup"));
  bb_ZeitraumPopup->setText(QStringLiteral("..."));
  auto* zeitraumLayout = new QHBoxLayout(gbZeitraum);
  zeitraumLayout->setContentsMargins(4, 0, 4, 2);
  zeitraumLayout->addWidget(bb_Zeitraum);
  zeitraumLayout->addWidget(bb_ZeitraumPopup);

  auto* gbKunden = new QGroupBox(QStringLiteral("Kunden"), pa_Filter);
  gbKunden->setObjectName(QStringLiteral("gb_Kunden"));
  cb_Filter_Kunden = new controls::TqlxKeyComboBox(gbKunden);
  cb_Filter_Kunden->setObjectName(QStringLiteral("cb_Filter_Kunden"));
  controls::SetTag(cb_Filter_Kunden, 99);
  auto* kundenLayout = new QVBoxLayout(gbKunden);
  kundenLayout->setContentsMargins(4, 0, 4, 2);
  kundenLayout->addWidget(cb_Filter_Kunden);

  auto* filterLayout = new QHBoxLayout(pa_Filter);
  filterLayout->setContentsMargins(4, 0, 4, 0);
  filterLayout->addWidget(gbZeitraum);
  filterLayout->addWidget(gbKunden, 1);
  filterLayout->addStretch();
  pa_FilterGrund->show();

  // The date passed in is not used, because DatenHolen asks the button for both ends of the
  // period.
  bb_Zeitraum->OnDatumChanged = [this](base::TDateTime&) { BrowserRefresh(); };
  // The popup opens at the lower left corner of the small button: the point (0, height) in its own
  // coordinates, mapped to the screen.
  connect(bb_ZeitraumPopup, &QToolButton::clicked, this, [this] {
    bb_Zeitraum->DoPopUp(bb_ZeitraumPopup->mapToGlobal(QPoint(0, bb_ZeitraumPopup->height())));
  });
  cb_Filter_Kunden->OnChange = [this](QObject*) { BrowserRefresh(); };

  // ---- Actions.
  ax->SetOnExecute(ax_Neu, [this] { ax_NeuExecute(); });
  // These actions come from the base frame and just get their handlers here; the ones after them
  // are made by ax->Add. They must exist before the button rows and AktionenAnpassen use them.
  ax->SetOnExecute(ax_Bearbeiten, [this] { ax_BearbeitenExecute(); });
  ax->SetOnExecute(ax_Kopie, [this] { ax_KopieExecute(); });
  ax_Druck = ax->Add(QStringLiteral("ax_Druck"), QStringLiteral("Druck"), {}, [this] { ax_DruckExecute(); });
  ax_Kunde = ax->Add(QStringLiteral("ax_Kunde"), QStringLiteral("Kunde"), {}, [this] { ax_KundeExecute(); });
  ax_AngebotInRechnung = ax->Add(QStringLiteral("ax_AngebotInRechnung"), QStringLiteral("Angebot in Rechnung wandeln"),
                                 {}, [this] { ax_AngebotInRechnungExecute(); });
  ax_Email = ax->Add(QStringLiteral("ax_Email"), QStringLiteral("per Email versenden"), {}, [this] { ax_EmailExecute(); });
  ax_PDFArchiv = ax->Add(QStringLiteral("ax_PDFArchiv"), QStringLiteral("als PDF archivieren"), {},
                         [this] { ax_PDFArchivExecute(); });
  ax_DruckFormular = ax->Add(QStringLiteral("ax_DruckFormular"), QStringLiteral("Druck anderes Formular"), {},
                             [this] { ax_DruckFormularExecute(); });
  // The address label of the row's customer.
  ax_DruckAnschrift = ax->Add(QStringLiteral("ax_DruckAnschrift"), QStringLiteral("Druck Anschrift"), {}, [this] {
    // AktionenAnpassen does not switch this action off when there is no row, so the handler tests
    // for one itself.
    if (dt->Active() && !dt->IsEmpty())
      dmget().DruckAnschrift(dt->FieldByName(QStringLiteral("ADR_ID"))->AsInteger());
  });
  ax_DruckAnschrift->setToolTip(QStringLiteral("Druck Anschrift auf Brother QL-570"));

  // ---- Right side: tool bar and memo on the first page, the positions on the second.
  tbRech = new QWidget(pc_Seite1);
  tbRech->setObjectName(QStringLiteral("tbRech"));
  // Two rows of buttons; a hidden one leaves no gap.
  auto* zeilen = new QVBoxLayout(tbRech);
  zeilen->setContentsMargins(0, 0, 0, 0);
  zeilen->setSpacing(2);
  // One inner list is one row of buttons from left to right. The stretch after a row keeps its
  // buttons at the left edge.
  const QList<QList<QAction*>> reihen{{ax_Druck, ax_Kunde, ax_Email, ax_PDFArchiv},
                                      {ax_AngebotInRechnung, ax_DruckFormular, ax_DruckAnschrift}};
  for (const QList<QAction*>& zeile : reihen) {
    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(2);
    for (QAction* a : zeile)
      knoepfe->addWidget(Knopf(tbRech, a));
    knoepfe->addStretch(1);
    zeilen->addLayout(knoepfe);
  }

  me = new controls::TqlxMemo(pc_Seite1);
  me->setObjectName(QStringLiteral("me"));
  me->setLineWrapMode(QPlainTextEdit::NoWrap);
  me->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me->setReadOnly(true);
  // The amounts stand right-aligned in the 60th column: the details are at least that wide.
  me->setMinimumWidth(me->fontMetrics().horizontalAdvance(QString(62, QLatin1Char('0'))) +
                      me->verticalScrollBar()->sizeHint().width() + 2 * me->frameWidth());
  // Relies on the base frame giving this page a vertical box layout; with another layout type the
  // cast would be wrong without notice.
  auto* seite = static_cast<QVBoxLayout*>(pc_Seite1->layout());
  // Below the list's buttons.
  const int oben = seite->indexOf(pa_Button) + 1;
  seite->insertWidget(oben, tbRech);
  // The memo has the stretch and takes the height left over by the buttons.
  seite->insertWidget(oben + 1, me, 1);

  pc_Rex = new QWidget(pc);
  pc_Rex->setObjectName(QStringLiteral("pc_Rex"));
  pc->addTab(pc_Rex, QStringLiteral("Positionen"));
  fRexFrame = new Tam_RexFrame(pc_Rex);
  auto* rexLayout = new QVBoxLayout(pc_Rex);
  rexLayout->setContentsMargins(0, 0, 0, 0);
  rexLayout->addWidget(fRexFrame);

  bp->OnAfterCreateAllItems = [this](QObject*) { SpaltenEinrichten(); };
  // The lambda calls the virtual method later, after construction, so it reaches the override in
  // Tam_Angebote. A direct call from this constructor would not.
  par->OnBeforeLaden = [this](QObject*) { parBeforeLaden(); };
  par->OnAfterLaden = [this](QObject*) { parAfterLaden(); };
  // Nothing is loaded yet, so this starts the actions that need a row as disabled.
  AktionenAnpassen();
}

Tam_AngeboteRechnungen::~Tam_AngeboteRechnungen() = default;

// Null brings back the program's own dialog.
void Tam_AngeboteRechnungen::SetRechnungenEingabe(IRechnungenEingabe* eingabe) {
  g_eingabe = eingabe;
}

// Sets the kind for the next query but does not read the list again. Hiding the conversion action
// for invoices also hides its button, which follows the action.
void Tam_AngeboteRechnungen::SetArt(int aArt) {
  fRArt = aArt;
  pc->setTabText(pc->indexOf(pc_Seite1), aArt == 1 ? QStringLiteral("Angebot") : QStringLiteral("Rechnung"));
  ax_AngebotInRechnung->setVisible(aArt == 1);
}

// Runs before the stored settings are loaded, so that a stored customer key meets a combo that is
// already filled.
void Tam_AngeboteRechnungen::parBeforeLaden() {
  bb_Zeitraum->ZeitraumWahlAnbieten(true);
  KundenFilterLaden();
}

void Tam_AngeboteRechnungen::parAfterLaden() {
  // The list starts without a search text, whatever was stored.
  SetSuchstring(QString());
}

// The flag has to be cleared before BrowserRefresh, since DatenHolen returns at once while it is
// set.
void Tam_AngeboteRechnungen::qlxRefresh() {
  TdBrowserFrame::qlxRefresh();
  bAufbau = false;
  BrowserRefresh();
}

QString Tam_AngeboteRechnungen::qlxGetCaption() {
  return fRArt == 1 ? QStringLiteral("Angebote") : QStringLiteral("Rechnungen");
}

// The jump ID replaces period and customer in the next query, so a document they would hide can
// still be shown.
void Tam_AngeboteRechnungen::GoToRechnung(int aRech_ID) {
  SetqlxJumpID(aRech_ID);
  show();
}

// Refills the customers and, after a save, moves an active filter along to the customer of the
// saved document. With the filter on 12 and an invoice saved for 15 it goes to 15; with no filter
// (key 0) it stays that way.
void Tam_AngeboteRechnungen::KundenFilterLaden(int aKunde_ID) {
  dmget().RechnungsKundenToKeyComboboxA(*cb_Filter_Kunden);
  // The key is set without OnChange, because that would read the list here and the callers read it
  // themselves right afterwards.
  if (aKunde_ID != 0 && cb_Filter_Kunden->KeyAsInteger() != 0)
    cb_Filter_Kunden->KeyOhneOnChange(QString::number(aKunde_ID));
}

// 0 stands for "no row" whether the list is closed, empty or its ID is null, so callers need a
// single test.
int Tam_AngeboteRechnungen::AktuelleID() const {
  if (!dt->Active() || dt->IsEmpty())
    return 0;
  const TField* id = dt->FindField(QStringLiteral("ID"));
  return (id && !id->IsNull()) ? id->AsInteger() : 0;
}

// Builds the statement and its parameters side by side, so that a condition and its value are
// added in the same branch. The kind applies in every branch and is bound once at the end.
void Tam_AngeboteRechnungen::DatenHolen() {
  if (bAufbau)
    return;
  me->Clear();
  // The ID has to be taken before the dataset closes; it is used at the end to return to the same
  // row.
  const int vorher = AktuelleID();

  dt->Close();
  // The branches bind different parameters, so those of the previous query, such as S or VON, must
  // not remain.
  dt->ClearParams();
  const QString such = GetSuchstring();
  QString sql;
  if (!such.isEmpty()) {
    // A search ends a jump.
    FqlxJumpID = 0;
    // The placeholder occurs four times in cSuche, and arg replaces all four with the same
    // parameter, so the text is bound once. It does not become part of the statement itself.
    sql = QString::fromLatin1(cSuche).arg(base::FbSearchParam(QStringLiteral("S"), such));
    dt->SetParam(QStringLiteral("S"), such);
  } else {
    sql = QString::fromLatin1(cSpalten);
    if (FqlxJumpID != 0) {
      // The condition on the kind still stands, so the ID of an invoice finds nothing in the offer
      // list.
      sql += QStringLiteral(" AND R.ID=:ID");
      dt->SetParam(QStringLiteral("ID"), FqlxJumpID);
    } else {
      if (bb_Zeitraum->isMitZeitraum()) {
        // BETWEEN includes both days. A head without a date does not match and is missing while a
        // period is set.
        sql += QStringLiteral(" AND R.DATUM BETWEEN :VON AND :BIS");
        dt->SetParam(QStringLiteral("VON"), base::ToQDate(bb_Zeitraum->DatumVon()));
        dt->SetParam(QStringLiteral("BIS"), base::ToQDate(bb_Zeitraum->DatumBis()));
      }
      const int kunde = cb_Filter_Kunden->KeyAsInteger();
      // Key 0 means that no customer is chosen, and the condition is left out.
      if (kunde != 0) {
        sql += QStringLiteral(" AND R.ADR_ID=:ADR_ID");
        dt->SetParam(QStringLiteral("ADR_ID"), kunde);
      }
    }
  }
  // The order decides more than the display: together with FIRST 100 it makes the list hold the
  // 100 newest matches. Older documents appear once period, customer or search text narrow the
  // result.
  dt->SelectSQL = sql + QString::fromLatin1(cOrdnung);
  dt->SetParam(QStringLiteral("ART"), fRArt);
  dtOeffnen();

  // Labels and formats are set after opening, on the fields of the statement just opened.
  // FindField is used throughout, which gives null for an absent field instead of failing.
  TFeldAnzeige::SetField_AdresseKurz(dt->FindField(QStringLiteral("KUNDE")), 3);
  TFeldAnzeige::SetField_Datum(dt->FindField(QStringLiteral("DATUM")));
  TFeldAnzeige::SetField_RechnungNr(dt->FindField(QStringLiteral("RECHNR")), fRArt);
  TFeldAnzeige::SetField_RechnungKurz(dt->FindField(QStringLiteral("KURZ")));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("NETTO")), QStringLiteral("Netto"));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("BRUTTO")), QStringLiteral("Brutto"));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("SKONTO1PROZENT")), QStringLiteral("Skonto"));
  TFeldAnzeige::SetField_CurrencyNZ(dt->FindField(QStringLiteral("SKONTO1TAGE")), QStringLiteral("Skontotage"));
  if (vorher != 0)
    base::DataSetLocateID(dt, vorher);
  // The new result may be empty, so the actions are adjusted after the cursor has found its place.
  AktionenAnpassen();
}

void Tam_AngeboteRechnungen::SpaltenEinrichten() {
  // Only the columns with a label of their own show: the search reads every column of the head
  // (service period, payment terms, ...), the plain list a fixed set.
  bp->qlxSetGridColumnVisibleAusser({QStringLiteral("KUNDE"), QStringLiteral("DATUM"), QStringLiteral("RECHNR"),
                                     QStringLiteral("KURZ"), QStringLiteral("NETTO"), QStringLiteral("BRUTTO"),
                                     QStringLiteral("SKONTO1PROZENT"), QStringLiteral("SKONTO1TAGE")},
                                    false);
  // The list above includes the two discount columns; this decides on them afterwards. They remain
  // for invoices when discounts are in use and are hidden again in the other cases, so it has to
  // follow the general call.
  const bool skonto = fRArt == 2 && dmFast().mitSkontoArbeiten();
  bp->qlxSetGridColumnVisible(QStringLiteral("SKONTO1PROZENT"), skonto);
  bp->qlxSetGridColumnVisible(QStringLiteral("SKONTO1TAGE"), skonto);
  bp->SetJahresFilter(QStringLiteral("DATUM"));
  bp->AddFooterCount(QStringLiteral("RECHNR"));
  bp->AddFooterSumFloat(QStringLiteral("NETTO"));
  bp->AddFooterSumFloat(QStringLiteral("BRUTTO"));
}

// Run after loading and on a change of row. ax_Neu is not in the list, as it needs no selected
// row.
void Tam_AngeboteRechnungen::AktionenAnpassen() {
  const bool mitID = AktuelleID() != 0;
  for (QAction* a : {ax_Druck, ax_Kunde, ax_AngebotInRechnung, ax_Email, ax_PDFArchiv, ax_Bearbeiten, ax_Kopie})
    a->setEnabled(mitID);
  // Documents are not deleted in these lists.
  ax_Loeschen->setEnabled(false);
}

// Fills just the page in front, so the positions are not read while the details are shown. Without
// a row the positions page gets the ID 0.
void Tam_AngeboteRechnungen::DetailAnzeigen() {
  TdBrowserFrame::DetailAnzeigen();
  AktionenAnpassen();
  if (pc->currentWidget() == pc_Seite1)
    DetailMemoFuellen();
  else if (pc->currentWidget() == pc_Rex)
    fRexFrame->SetRech_ID(AktuelleID());
}

// Prints the selected document as lines of cells ended by ";". The cells go into the columns of
// the latest SetPrintTabsX call, so a change of columns has to stand before the lines it is meant
// for.
void Tam_AngeboteRechnungen::DetailMemoFuellen() {
  me->Clear();
  if (AktuelleID() == 0)
    return;
  const auto feld = [this](const char* name) { return dt->FieldByName(QString::fromLatin1(name)); };
  // A null amount counts as zero, so it prints as 0 and a missing discount skips the discount
  // block below.
  const auto betrag = [](const TField* f) { return f->IsNull() ? base::Currency() : f->AsCurrency(); };
  const auto zeile = [this](const QString& links, const QString& rechts) {
    me->PrintlnX(links + QLatin1Char(';') + rechts + QLatin1Char(';'));
  };
  // The rule is drawn even when the text is null, which keeps the sections of the memo apart.
  const auto text = [this](const TField* f) {
    if (!f->IsNull())
      for (const QString& z : Zeilen(f->AsString()))
        me->PrintlnX(z + QLatin1Char(';'));
    me->Strich();
  };
  const auto zahl = [](base::Currency c) { return base::FormatN(c, 10, 2); };

  me->SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;L;"));
  zeile(QStringLiteral("Nummer:"), feld("RECHNR")->AsString());
  const TField* datum = feld("DATUM");
  zeile(QStringLiteral("Datum:"), datum->IsNull() ? QString() : base::DateToStr(datum->AsDateTime()));
  const TField* kunde = feld("ADR_ID");
  // Without a customer the line stays empty and no lookup is made.
  zeile(QStringLiteral("Kunde:"), kunde->IsNull() ? QString() : dmFast().GetAdrNrKundeKurz(kunde->AsInteger()));
  me->Strich();
  zeile(QStringLiteral("Projekt:"), feld("KURZ")->AsString());
  const QString bez = feld("BEZ")->AsString();
  if (!bez.isEmpty())
    zeile(QString(), bez);
  me->Strich();

  me->SetPrintTabsX(QStringLiteral("60;"), QStringLiteral("L;"));
  text(feld("KOPFTEXT"));

  // A label of 20 columns and an amount right-aligned in the next 40 put the last digit in column
  // 60, the same width the texts have.
  me->SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;R;"));
  zeile(QStringLiteral("Netto:"), zahl(betrag(feld("NETTO"))));
  zeile(QStringLiteral("MWST:"), zahl(betrag(feld("MWST"))));
  me->Strich();
  zeile(QStringLiteral("Brutto:"), zahl(betrag(feld("BRUTTO"))));
  me->DStrich();

  const base::Currency prozent = betrag(feld("SKONTO1PROZENT"));
  if (!prozent.IsZero()) {
    const TField* tage = feld("SKONTO1TAGE");
    zeile(QStringLiteral("Skonto in Prozent:"), zahl(prozent));
    // The days go through the amount format, which needs a Currency: 14 days become 1400 cents and
    // print as 14 with two decimals. The product is formed in 64 bits, so a large number of days
    // does not overflow.
    zeile(QStringLiteral("Skonto Tage:"),
          zahl(base::Currency::FromCents(100 * std::int64_t(tage->IsNull() ? 0 : tage->AsInteger()))));
    me->Strich();
    zeile(QStringLiteral("Skonto: "), zahl(dmGet_DT().SkontoVomBrutto(*dt)));
    zeile(QStringLiteral("Brutto - Skonto: "), zahl(dmGet_DT().BruttoMinusSkonto(*dt)));
    zeile(QStringLiteral("Zahlbar bis: "), base::DateToStr(dmGet_DT().SkontoZahlbarBis(*dt)));
    me->DStrich();
  }

  me->SetPrintTabsX(QStringLiteral("60;"), QStringLiteral("L;"));
  text(feld("FUSSTEXT"));
  // Brings the start of the document into view after the lines were added.
  me->GotoTop();
}

// ---- Actions ------------------------------------------------------------------------------------

void Tam_AngeboteRechnungen::ax_NeuExecute() {
  const int id = Eingabe().Neu(fRArt);
  // 0 means the dialog was cancelled; the list then stays as it is.
  if (id != 0) {
    // The filter has to be moved before the refresh, because DatenHolen reads its key. The
    // customer is looked up from the saved document, as the list does not hold it yet.
    KundenFilterLaden(BelegKunde(*qu, id));
    BrowserRefresh();
    // A document outside the period or the filter is shown alone.
    if (!base::DataSetLocateID(dt, id))
      GoToRechnung(id);
  }
  // The focus goes back to the list after a cancelled dialog too.
  bp->SetFocus();
}

void Tam_AngeboteRechnungen::ax_BearbeitenExecute() {
  const int id = AktuelleID();
  if (id != 0 && Eingabe().Bearbeiten(id)) {
    KundenFilterLaden(BelegKunde(*qu, id));
    BrowserRefresh();
    // DatenHolen returns to the row that was current before. If another one is current now, the
    // edited document has dropped out of the result, for example because its date was moved out of
    // the period.
    if (AktuelleID() != id)
      GoToRechnung(id);
  }
  bp->SetFocus();
}

void Tam_AngeboteRechnungen::ax_KopieExecute() {
  const int quelle = AktuelleID();
  if (quelle != 0) {
    // The copy keeps the kind of this list; the conversion below passes 2 and so turns an offer
    // into an invoice.
    const int id = Eingabe().Kopie(quelle, fRArt);
    if (id != 0) {
      KundenFilterLaden(BelegKunde(*qu, id));
      BrowserRefresh();
    }
  }
  bp->SetFocus();
}

void Tam_AngeboteRechnungen::ax_AngebotInRechnungExecute() {
  const int quelle = AktuelleID();
  // The offer stays in this list; the new invoice is listed among the invoices.
  if (quelle != 0 && Eingabe().Kopie(quelle, 2) != 0)
    BrowserRefresh();
  bp->SetFocus();
}

void Tam_AngeboteRechnungen::ax_KundeExecute() {
  if (AktuelleID() == 0)
    return;
  const TField* kunde = dt->FieldByName(QStringLiteral("ADR_ID"));
  // The KUNDE column is joined from the address table, so a changed short name shows after the
  // list is read again.
  if (!kunde->IsNull() && kunde->AsInteger() != 0 && am_AdressenEingabe().Bearbeiten(kunde->AsInteger()))
    BrowserRefresh();
  bp->SetFocus();
}

void Tam_AngeboteRechnungen::ax_DruckExecute() {
  // Goes straight to the preview with the standard template. The ID is 0 without a row, and the
  // preview then does nothing.
  BelegAusgabe().VorschauRechnung(AktuelleID());
}

void Tam_AngeboteRechnungen::ax_DruckFormularExecute() {
  // Opens the print dialog, where the template can be chosen. This action stays enabled without a
  // row and relies on the ID 0 having no effect there.
  BelegAusgabe().Rechnung(AktuelleID());
}

void Tam_AngeboteRechnungen::ax_EmailExecute() {
  BelegAusgabe().Email(AktuelleID());
}

void Tam_AngeboteRechnungen::ax_PDFArchivExecute() {
  BelegAusgabe().PDFArchiv(AktuelleID());
}

} // namespace quendrel::app
