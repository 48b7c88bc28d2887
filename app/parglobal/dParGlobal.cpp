#include "app/parglobal/dParGlobal.h"

#include "app/data/database/dm_Datenbank.h"
#include "app/forms/dFormFIB.h"
#include "app/forms/dFormSLHilfen.h"
#include "app/parglobal/dParHis_EingabeIntWert.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/common/FeldAnzeige.h"
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_ColorButton.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserPanel.h"

#include "base/core/TextCase.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_farben.h"
#include "base/text/ql7_str.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

using namespace quendrel::base;
using namespace quendrel::controls;

namespace {

const QString cModul = QStringLiteral("dParGlobal");
const QString cED = QStringLiteral("ED_");
const QString cCLIENT = QStringLiteral("CLIENT_");
constexpr TDateTime cErsterParHisTag = 32874; // 01.01.1990: the first history of every kind

template <class T>
bool Is(const QObject* o) {
  return qobject_cast<const T*>(o) != nullptr;
}

[[noreturn]] void NichtUnterstuetzt(const QObject* aControl) {
  InternerFehlerFmt(cModul, QStringLiteral("Control %s wird nicht unterstützt."), {aControl->objectName()});
}

// An exclusive group keeps its checked button: lift the exclusivity to check none.
void KeinenKnopf(QButtonGroup* group) {
  const bool exclusive = group->exclusive();
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons())
    button->setChecked(false);
  group->setExclusive(exclusive);
}

bool IntegerEdit(const QObject* o) {
  const auto* edit = qobject_cast<const TkqvEdit*>(o);
  return edit && edit->DataType() == TkqvEditDataTye::kqvdtInteger;
}

// A plain or masked edit; the numeric edit and the date edit are kinds of their own.
bool TextEdit(const QObject* o) {
  return Is<QLineEdit>(o) && !Is<TkqvEdit>(o) && !Is<TkqvcxDateEdit>(o);
}

} // namespace

void ParWertAnzeigen(QObject* aControl, const QString& aWert) {
  if (auto* cb = qobject_cast<TqlxKeyComboBox*>(aControl)) {
    cb->SetKey(aWert);
  } else if (auto* cx = qobject_cast<QCheckBox*>(aControl)) {
    cx->setChecked(isJa(aWert));
  } else if (auto* farbe = qobject_cast<TqlxColorButton*>(aControl)) {
    farbe->SetColor(FarbeAlsQColor(StrToFarbeDef(aWert, clWhite)));
  } else if (auto* rg = qobject_cast<QButtonGroup*>(aControl)) {
    bool ok = false;
    const int index = aWert.trimmed().toInt(&ok);
    const QList<QAbstractButton*> knoepfe = rg->buttons();
    if (ok && index >= 0 && index < knoepfe.size())
      knoepfe[index]->setChecked(true);
    else
      KeinenKnopf(rg);
  } else if (auto* gb = qobject_cast<Tqlx_Groupbox*>(aControl)) {
    gb->SetChecked(isJa(aWert));
  } else if (auto* zahl = qobject_cast<TkqvEdit*>(aControl)) {
    if (IntegerEdit(zahl)) {
      bool ok = false;
      const int wert = aWert.trimmed().toInt(&ok);
      zahl->SetasInteger(ok ? wert : 0);
    } else {
      zahl->setText(aWert);
    }
  } else if (TextEdit(aControl)) {
    static_cast<QLineEdit*>(aControl)->setText(aWert);
  } else if (auto* label = qobject_cast<QLabel*>(aControl)) {
    label->setText(aWert);
  } else {
    NichtUnterstuetzt(aControl);
  }
}

QString ParWertLesen(const QObject* aControl) {
  if (const auto* cb = qobject_cast<const TqlxKeyComboBox*>(aControl))
    return cb->Key();
  if (const auto* cx = qobject_cast<const QCheckBox*>(aControl))
    return JN(cx->isChecked());
  if (const auto* farbe = qobject_cast<const TqlxColorButton*>(aControl))
    return QString::number(ColorToInt(farbe->Color()));
  if (const auto* rg = qobject_cast<const QButtonGroup*>(aControl))
    return QString::number(rg->buttons().indexOf(rg->checkedButton()));
  if (const auto* gb = qobject_cast<const Tqlx_Groupbox*>(aControl))
    return JN(gb->Checked());
  if (const auto* zahl = qobject_cast<const TkqvEdit*>(aControl))
    return zahl->text();
  if (TextEdit(aControl))
    return static_cast<const QLineEdit*>(aControl)->text();
  if (const auto* label = qobject_cast<const QLabel*>(aControl))
    return label->text();
  NichtUnterstuetzt(aControl);
}

// ---------------------------------------------------------------------------------------------

Td_ParGlobal::Td_ParGlobal(QWidget* parent) : Td_FormF2(parent) {
  setObjectName(QStringLiteral("d_ParGlobal"));
  setWindowTitle(QStringLiteral("d_ParGlobal"));
  resize(640, 480);

  FormDatenAnlegen(this, Tr, dt, qu);

  dtParHis = new FbDataSet(this);
  dtParHis->setObjectName(QStringLiteral("dtParHis"));
  dtParHis->SetConnection(Tr->Connection());
  dtParHis->SetTransaction(Tr);
  connect(dtParHis, &TDataSet::afterOpen, this, [this](TDataSet* ds) {
    TFeldAnzeige::SetField_ParHisArt(ds->FindField(QStringLiteral("ART")));
    if (TField* f = ds->FindField(QStringLiteral("INTWERT"))) {
      f->DisplayLabel = QStringLiteral("Auswahl");
      f->DisplayWidth = 40;
      f->Alignment = Qt::AlignLeft;
      // A kind would name its values; without one the number is all there is.
      f->OnGetText = [this](const TField& feld) { return m_fParhisArt == 0 ? feld.AsString() : QString(); };
    }
    TFeldAnzeige::SetField_Datum(ds->FindField(QStringLiteral("VON")), QStringLiteral("gilt ab"));
  });

  pc = new QTabWidget(pa_Client);
  pc->setObjectName(QStringLiteral("pc"));
  ClientLayout()->addWidget(pc, 1);

  pc_ParHis = new QWidget;
  pc_ParHis->setObjectName(QStringLiteral("pc_ParHis"));
  auto* hisLayout = new QVBoxLayout(pc_ParHis);
  tc_ParHis = new QTabBar(pc_ParHis);
  tc_ParHis->setObjectName(QStringLiteral("tc_ParHis"));
  hisLayout->addWidget(tc_ParHis);
  bp_ParHis = new TqlxBrowserPanel(pc_ParHis);
  bp_ParHis->setObjectName(QStringLiteral("bp_ParHis"));
  bp_ParHis->SetDataSource(dtParHis);
  bp_ParHis->SetOnNewClick([this](QObject*) { bp_ParHisNewClick(); });
  bp_ParHis->SetOnEditClick([this](QObject*) { bp_ParHisEditClick(); });
  bp_ParHis->SetOnDeleteClick([this](QObject*) { bp_ParHisDeleteClick(); });
  hisLayout->addWidget(bp_ParHis, 1);
  meStatus = new TqlxMemo(pc_ParHis);
  meStatus->setObjectName(QStringLiteral("meStatus"));
  meStatus->setReadOnly(true);
  hisLayout->addWidget(meStatus);
  const int his = pc->addTab(pc_ParHis, QStringLiteral("Historie"));
  // No kind of dated parameter is defined: the page and its tab stay hidden, the tab list empty.
  pc->setTabVisible(his, false);
  while (tc_ParHis->count() > 0)
    tc_ParHis->removeTab(0);
  connect(tc_ParHis, &QTabBar::currentChanged, this, [this] { tc_ParHisChange(); });
  pc->setCurrentIndex(0);

  m_fClient = UpperCase(GetLocalHost());
}

Td_ParGlobal::~Td_ParGlobal() {
  delete qu;
}

bool Td_ParGlobal::Execute() {
  return Ausfuehren(true);
}

bool Td_ParGlobal::ExecuteLocal() {
  return Ausfuehren(false);
}

bool Td_ParGlobal::Ausfuehren(bool mitRefresh) {
  Laden();
  // Nothing is pending while the dialog is shown: Cancel has nothing to undo.
  if (exec() != QDialog::Accepted)
    return false;
  Speichern();
  dmFast().qlxRefresh();
  dmRecht().qlxRefresh();
  if (mitRefresh)
    Datenbank().PostMessageMainformRefresh();
  return true;
}

QString Td_ParGlobal::ParName(const QObject* aControl) const {
  const QString name = UpperCase(aControl->objectName());
  if (name.startsWith(cED))
    return name.mid(cED.size());
  if (name.startsWith(cCLIENT))
    return name.mid(cCLIENT.size()) + QLatin1Char('_') + m_fClient;
  return QString();
}

QList<QObject*> Td_ParGlobal::GebundeneControls() const {
  QList<QObject*> result;
  for (QObject* o : findChildren<QObject*>()) {
    const QString name = UpperCase(o->objectName());
    if ((name.startsWith(cED) && name.size() > cED.size()) || (name.startsWith(cCLIENT) && name.size() > cCLIENT.size()))
      result.append(o);
  }
  return result;
}

QObject* Td_ParGlobal::ControlZuPar(const QHash<QString, QObject*>& controls, const QString& aName) const {
  const QString name = UpperCase(aName);
  if (QObject* o = controls.value(cED + name))
    return o;
  QString ohneClient = name;
  ohneClient.remove(QLatin1Char('_') + m_fClient);
  return controls.value(cCLIENT + ohneClient);
}

void Td_ParGlobal::KeyComboBeobachten(TqlxKeyComboBox* aCB) {
  if (m_beobachtet.contains(aCB))
    return;
  m_beobachtet.insert(aCB);
  // Every choice of an entry goes through OnChange (the list and SetKey never fire it); keep the
  // handler a descendant may have set.
  TNotifyEvent vorher = aCB->OnChange;
  aCB->OnChange = [this, aCB, vorher](QObject* sender) {
    m_gewaehlt.insert(aCB);
    if (vorher)
      vorher(sender);
  };
}

void Td_ParGlobal::WertAnzeigen(QObject* aControl, const QString& aWert) {
  ParWertAnzeigen(aControl, aWert);
  if (auto* cb = qobject_cast<TqlxKeyComboBox*>(aControl)) {
    KeyComboBeobachten(cb);
    m_gewaehlt.remove(cb);
    // A template that is not listed (not released, not imported, no right to it) is still the
    // setting: the save keeps it unless the user chooses an entry.
    if (!aWert.trimmed().isEmpty() && !cb->KeyExists(aWert.trimmed()))
      m_ungelisteteKeys.insert(cb, aWert);
    else
      m_ungelisteteKeys.remove(cb);
  }
}

QString Td_ParGlobal::WertZumSpeichern(const QObject* aControl) const {
  if (m_ungelisteteKeys.contains(aControl) && !m_gewaehlt.contains(aControl))
    return m_ungelisteteKeys.value(aControl);
  return ParWertLesen(aControl);
}

void Td_ParGlobal::Laden() {
  m_ungelisteteKeys.clear();
  m_gewaehlt.clear();
  QHash<QString, QObject*> controls;
  for (QObject* o : GebundeneControls()) {
    controls.insert(UpperCase(o->objectName()), o);
    if (auto* cb = qobject_cast<TqlxKeyComboBox*>(o))
      KeyComboBeobachten(cb);
    // The dialog is kept between uses: a control without a row starts from the form's value
    // again, not from what a cancelled use left in it.
    if (!m_formWerte.contains(o))
      m_formWerte.insert(o, ParWertLesen(o));
    else
      ParWertAnzeigen(o, m_formWerte.value(o));
  }

  const QList<QPair<QString, QString>> rows = ParZeilenLesen(*qu);
  AfterOpen();
  for (const auto& [name, wert] : rows)
    if (QObject* o = ControlZuPar(controls, name))
      WertAnzeigen(o, wert);

  if (tc_ParHis->count() > 0) {
    tc_ParHis->setCurrentIndex(0);
    tc_ParHisChange();
  }
  AfterLoad();
}

void Td_ParGlobal::Speichern() {
  // The edit dialogs' save protocol: one scope on Tr, committed with the whole transaction.
  SpeichernImScope(*Tr, [this] {
    // The settings store's writer: the row of the name (case ignored) or a new one, with the
    // length check of name and value.
    for (QObject* o : GebundeneControls())
      ParSchreiben(*qu, ParName(o), WertZumSpeichern(o));
    BeforeCommit();
    return true;
  });
  Datenbank().DatenSicherungGewuenscht(0);
}

// ---------------------------------------------------------------------------------------------
// History page

void Td_ParGlobal::tc_ParHisChange() {
  const int index = tc_ParHis->currentIndex();
  m_fParhisArt = index >= 0 ? tc_ParHis->tabData(index).toInt() : 0;
  if (m_fParhisArt != 0) {
    // A read of its own that ends at once; the rows stay on the page.
    FbReadScope lesen(*Tr);
    ParHisEinrichten(*dtParHis, m_fParhisArt);
    dtParHis->KeepRowsAfterCommit = true;
    dtParHis->Open();
    dtParHis->FetchAll();
  } else {
    dtParHis->Close();
  }
  const QString art = ParHisArtText(m_fParhisArt);
  meStatus->Clear();
  meStatus->Add(art);
  meStatus->Strich();
  meStatus->Add(QStringLiteral("Bitte legen Sie für den Parameter \"%1\" fest, ab wann er gelten soll.\r\n\r\n"
                                "Eine rückwirkende Änderung von globalen Parametern ist im allgemeinen nicht "
                                "sinnvoll, da es zu unerwünschten Nebenwirkungen kommen kann.\r\n\r\n"
                                "Die erste Historie des Parameters beginnt immer am 01.01.1990. ")
                     .arg(art));
}

void Td_ParGlobal::ParHisAnzeigen(int aID) {
  if (aID == 0)
    return;
  tc_ParHisChange();
  if (dtParHis->Active())
    dtParHis->Locate(QStringLiteral("ID"), {aID});
}

// The page is a list that writes: each value stored or deleted commits at once in a scope of its
// own on Tr (the input dialog's store, the delete here), so no write transaction stays open while
// the page is shown.
void Td_ParGlobal::bp_ParHisNewClick() {
  ParHisAnzeigen(d_ParHis_EingabeIntWert().Neu(*qu, m_fParhisArt));
}

void Td_ParGlobal::bp_ParHisEditClick() {
  if (!dtParHis->Active() || dtParHis->IsEmpty())
    return;
  ParHisAnzeigen(d_ParHis_EingabeIntWert().Edit(*qu, m_fParhisArt,
                                                dtParHis->FieldByName(QStringLiteral("INTWERT"))->AsInteger(),
                                                dtParHis->FieldByName(QStringLiteral("VON"))->AsDateTime()));
}

void Td_ParGlobal::bp_ParHisDeleteClick() {
  if (!dtParHis->Active() || dtParHis->IsEmpty())
    return;
  const TDateTime von = dtParHis->FieldByName(QStringLiteral("VON"))->AsDateTime();
  if (int(von) == int(cErsterParHisTag)) {
    InfoMeldung(QStringLiteral("Der Parameter zum ") + DatumAsString(von) + QStringLiteral(" darf nicht gelöscht werden."));
    return;
  }
  // Asks "Soll der Datensatz gelöscht werden ?" and deletes on Yes.
  DatensatzLoeschenFrage([this] {
    FbTransactionScope scope(*Tr);
    dtParHis->Delete();
    scope.Commit();
  });
}

} // namespace quendrel::app
