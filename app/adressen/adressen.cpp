/*
 * Shows the rows of RE_ADRESSEN that share one ART in a searchable grid and prints the current row
 * into a read-only memo. The edit actions open the edit dialog and pass the ID it yields to
 * NachAenderung, which has the list reloaded. DatenHolen then builds the query, opens it and
 * returns to the wanted row, whose ID travels in FqlxJumpID. While bAufbau is set nothing is
 * loaded; qlxRefresh clears it. FAdressArt has to be set before the first query, which subclasses
 * do in parBeforeLaden.
 */
#include "app/adressen/adressen.h"

#include "app/adressen/adressen_Eingabe.h"
#include "app/data/common/dm_Get.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/common/FeldAnzeige.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QAction>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

Tam_Adressen::Tam_Adressen(QWidget* owner) : controls::TdBrowserFrame(owner, &Datenbank().db()) {
  setObjectName(QStringLiteral("am_Adressen"));
  // The base hands the connection to its transaction and query only.
  dt->SetConnection(&Datenbank().db());

  tb_Adresse = new QToolBar(pc_Seite1);
  tb_Adresse->setObjectName(QStringLiteral("tb_Adresse"));
  tb_Adresse->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ax_DruckAnschrift = ax->Add(QStringLiteral("ax_DruckAnschrift"), QStringLiteral("Druck Anschrift"), {}, [this] {
    if (dt->Active() && !dt->IsEmpty())
      dmget().DruckAnschrift(dt->FieldByName(QStringLiteral("ID"))->AsInteger());
  });
  ax_DruckAnschrift->setToolTip(QStringLiteral("Druck Anschrift auf Brother QL-570"));
  tb_Adresse->addAction(ax_DruckAnschrift);

  me_Adresse = new controls::TqlxMemo(pc_Seite1);
  me_Adresse->setObjectName(QStringLiteral("me_Adresse"));
  me_Adresse->setLineWrapMode(QPlainTextEdit::NoWrap);
  me_Adresse->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me_Adresse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  me_Adresse->setReadOnly(true);
  // The cast is unchecked: the page must have a QVBoxLayout, because inserting by index is not
  // part of plain QLayout.
  auto* seite = static_cast<QVBoxLayout*>(pc_Seite1->layout());
  // Below the list's buttons.
  const int oben = seite->indexOf(pa_Button) + 1;
  // With pa_Button at index 2 the tool bar goes to 3 and the memo to 4. The stretch of 1 gives the
  // memo the spare height.
  seite->insertWidget(oben, tb_Adresse);
  seite->insertWidget(oben + 1, me_Adresse, 1);

  ax->SetOnExecute(ax_Neu, [this] {
    const int id = am_AdressenEingabe().Neu(FAdressArt);
    NachAenderung(id);
  });
  ax->SetOnExecute(ax_Bearbeiten, [this] {
    if (!dt->Active() || dt->IsEmpty())
      return;
    const int id = dt->FieldByName(QStringLiteral("ID"))->AsInteger();
    // Bearbeiten only reports saved or not, so the ID is read before the dialog opens and replaced
    // by 0 when nothing was saved.
    NachAenderung(am_AdressenEingabe().Bearbeiten(id) ? id : 0);
  });
  ax->SetOnExecute(ax_Kopie, [this] {
    if (!dt->Active() || dt->IsEmpty())
      return;
    NachAenderung(am_AdressenEingabe().Kopie(dt->FieldByName(QStringLiteral("ID"))->AsInteger()));
  });
  // Addresses cannot be deleted through these screens.
  ax->SetOnExecute(ax_Loeschen, [this] {
    base::FunktionNichtUnterstuetzt();
    bp->SetFocus();
  });
  // The panel's buttons trigger the actions instead of repeating their code, so a change to a
  // handler above holds for both.
  bp->SetOnNewClick([this](QObject*) { ax_Neu->trigger(); });
  bp->SetOnEditClick([this](QObject*) { ax_Bearbeiten->trigger(); });
  bp->SetOnDeleteClick([this](QObject*) { ax_Loeschen->trigger(); });

  // The virtual call is put off by the lambda. Made directly in this constructor it would reach
  // the empty version of this class, and FAdressArt would stay 0.
  par->OnBeforeLaden = [this](QObject*) { parBeforeLaden(); };
}

Tam_Adressen::~Tam_Adressen() = default;

QString Tam_Adressen::qlxGetCaption() { return QStringLiteral("Adressen"); }

void Tam_Adressen::qlxRefresh() {
  controls::TdBrowserFrame::qlxRefresh();
  // Cleared only after the base refresh: a DatenHolen started from there with the flag still set
  // returns at once, and the list is loaded by the next call.
  bAufbau = false;
  BrowserRefresh();
}

void Tam_Adressen::NachAenderung(int aID) {
  // 0: nothing saved; the list still reloads and keeps its row.
  if (aID != 0)
    SetqlxJumpID(aID);
  else
    BrowserRefresh();
  bp->SetFocus();
}

void Tam_Adressen::DatenHolen() {
  if (bAufbau)
    return;
  // A jump ID is used once and reset, so later reloads don't go back to it. Without one the
  // current row is kept, and its ID has to be read before Close. With the cursor on ID 57, a jump
  // ID of 0 gives 57, while a jump ID of 80 gives 80.
  int zeile = FqlxJumpID;
  FqlxJumpID = 0;
  if (zeile == 0 && dt->Active() && !dt->IsEmpty())
    zeile = dt->FieldByName(QStringLiteral("ID"))->AsInteger();

  dt->Close();
  // The two statements below take different parameters, so those of the previous search are
  // dropped first.
  dt->ClearParams();
  const QString such = GetSuchstring();
  // The search text and the kind are bound; no row limit. Number, short name and remark differ in
  // length, so the text is cast to a type that holds all of it (FbSearchParam).
  if (such.isEmpty()) {
    dt->SelectSQL = QStringLiteral("SELECT *  FROM RE_ADRESSEN WHERE ART=:ART ORDER BY ADRNR");
  } else {
    const QString s = base::FbSearchParam(QStringLiteral("S"), such);
    // One parameter S serves all three columns, since arg replaces each %1 with the same
    // expression. The parentheses are needed because AND binds tighter than OR: without them ART
    // would restrict the BEM test only.
    dt->SelectSQL = QStringLiteral("SELECT * FROM RE_ADRESSEN WHERE (ADRNR CONTAINING %1 OR KURZ CONTAINING %1"
                                   " OR BEM CONTAINING %1 ) AND ART=:ART ORDER BY ADRNR")
                        .arg(s);
    dt->SetParam(QStringLiteral("S"), such);
  }
  dt->SetParam(QStringLiteral("ART"), FAdressArt);
  dtOeffnen();

  TFeldAnzeige::SetField_AdressNr(dt->FindField(QStringLiteral("ADRNR")));
  TFeldAnzeige::SetField_AdresseKurz(dt->FindField(QStringLiteral("KURZ")), FAdressArt);
  TFeldAnzeige::SetField_Telefon(dt->FindField(QStringLiteral("TEL")));
  if (zeile != 0)
    base::DataSetLocateID(dt, zeile);
  bp->qlxSetGridColumnVisibleAusser({QStringLiteral("ADRNR"), QStringLiteral("KURZ"), QStringLiteral("TEL")}, false);
  bp->AddFooterCount(QStringLiteral("ADRNR"));
}

void Tam_Adressen::DetailAnzeigen() {
  controls::TdBrowserFrame::DetailAnzeigen();
  AdresseAnzeigen();
}

void Tam_Adressen::AdresseAnzeigen() {
  // Cleared before the check, so that an empty list doesn't leave the previous address standing.
  me_Adresse->Clear();
  if (!dt->Active() || dt->IsEmpty())
    return;
  const auto feld = [this](const char* name) { return dt->FieldByName(QString::fromLatin1(name))->AsString(); };
  controls::TqlxMemo& m = *me_Adresse;
  m.SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;L;"));
  m.PrintlnX(QStringLiteral("Nummer:"), feld("ADRNR"));
  m.PrintlnX(QStringLiteral("Kurz:"), feld("KURZ"));
  m.Strich();
  m.PrintlnX(QStringLiteral("Anschrift:"), feld("AN1"));
  m.PrintlnX(QString(), feld("AN2"));
  m.PrintlnX(QString(), feld("AN3"));
  m.PrintlnX(QString(), feld("STR"));
  // Only the line with postcode and town has its first column set to R; the call after it returns
  // to L for the lines below.
  m.SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("R;L;"));
  m.PrintlnX(feld("PLZ"), feld("ORT"));
  m.Strich();
  m.SetPrintTabsX(QStringLiteral("20;40;"), QStringLiteral("L;L;"));
  m.PrintlnX(QStringLiteral("Telefon:"), feld("TEL"));
  m.PrintlnX(QStringLiteral("Handy:  "), feld("HANDY"));
  m.PrintlnX(QStringLiteral("Fax:    "), feld("FAX"));
  m.PrintlnX(QStringLiteral("E-Mail: "), feld("EMAIL"));
  m.Strich();
  const int id = dt->FieldByName(QStringLiteral("ID"))->AsInteger();
  // An address without documents has no first-document date.
  const QString seit = dmget().KundeFBN(id, QStringLiteral("KUNDESEIT"));
  if (!base::TrimAll(seit).isEmpty()) {
    m.Add(QStringLiteral("Kunde seit: ") + seit + QStringLiteral(" (") +
          dmget().KundeFBN(id, QStringLiteral("JUBILAEUM_INJAHREN")) + QStringLiteral(")"));
    m.Strich();
  }
  if (!base::TrimAll(feld("DATANORMVORSILBE")).isEmpty()) {
    m.Add(QStringLiteral("Artikelvorsilbe: ") + feld("DATANORMVORSILBE"));
    m.Add(QStringLiteral("Datanormfirma: ") + feld("DATANORMLIEFERANT"));
  }
  m.GotoTop();
}

} // namespace quendrel::app
