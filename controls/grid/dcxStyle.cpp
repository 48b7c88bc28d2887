/*
 * Holds the shared grid styles and the static helpers that lock editors, flatten borders and
 * format column texts. The constructor fills the fixed styles and editor presets, while group and
 * colour styles are added at run time and handed out as plain pointers that the instance keeps
 * owning. The lock helpers work as a pair: SetReadOnly stores the focus policy on the widget
 * itself as a dynamic property, and SetReadOnlyAus reads it back and removes it. The display
 * handlers rewrite the text they are given in place, and footer sums reach theirs through
 * OnGetText.
 */
#include "controls/grid/dcxStyle.h"

#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/text/ql7_str.h"
#include "controls/grid/ql7_BrowserCxGridFrame.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace quendrel::controls {

namespace {
Td_cxStyle* g_instance = nullptr;

QColor kontrast(base::TColor farbe) {
  return base::FarbeAlsQColor(base::KontrastFarbe(farbe, 159));
}

// Touches only the disabled colour group, so the look of the enabled widget stays as it is. Text
// and WindowText are both set to black because the style would otherwise grey them out on the
// coloured ground.
void setDisabledColours(QWidget* c, const QColor& background) {
  QPalette p = c->palette();
  p.setColor(QPalette::Disabled, QPalette::Base, background);
  p.setColor(QPalette::Disabled, QPalette::Window, background);
  p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
  p.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
  c->setPalette(p);
}

// Sets the read-only switch of an editor that has one; false for any other widget.
bool setNurLesen(QWidget* c, bool nurLesen) {
  if (auto* e = qobject_cast<QLineEdit*>(c))
    e->setReadOnly(nurLesen);
  else if (auto* s = qobject_cast<QAbstractSpinBox*>(c))
    s->setReadOnly(nurLesen);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(c))
    p->setReadOnly(nurLesen);
  else if (auto* t = qobject_cast<QTextEdit*>(c))
    t->setReadOnly(nurLesen);
  else
    return false;
  return true;
}

// The background of the enabled editor (active and inactive window), text black.
void setEnabledColours(QWidget* c, const QColor& background) {
  QPalette p = c->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Base, background);
    p.setColor(g, QPalette::Text, Qt::black);
  }
  c->setPalette(p);
}

const char* const cFokusVorNurLesen = "qlxFokusVorNurLesen";

// "0 for anything else", without trimming, as the grid hands the text over.
int textAsInt(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  return ok ? v : 0;
}
} // namespace

// Fills the fixed styles and presets. cxStyle_Normal and cxStyle_KuBPositiv are not touched here
// and keep the defaults of TcxStyle. The presets are aggregates, so their values must stay in the
// order kind, alignment, display format.
Td_cxStyle::Td_cxStyle(QObject* parent) : QObject(parent) {
  const QColor infoBk(255, 255, 225); // the info (tool tip) background
  cxStyle_ContentEven.Color = base::FarbeAlsQColor(base::clWindow);
  cxStyle_ContentOdd.Color = infoBk;
  cxStyle_ReadOnly.Color = infoBk;
  cxStyle_Fehler.Color = Qt::red;
  cxStyle_Fehler.TextColor = Qt::white;
  cxStyle_MoneyGreen.Color = MoneyGreen();
  cxStyle_DTA_Jahresabschluss.Color = infoBk;
  cxStyle_DTA_Jahresabschluss.Font = QFont(QStringLiteral("Tahoma"));
  cxStyle_DTA_Jahresabschluss.Font.setPixelSize(11); // height -11: pixels
  cxStyle_DTA_Jahresabschluss.Font.setBold(true);
  cxStyle_DTA_Jahresabschluss.FontAssigned = true;
  cxStyle_DTA_Jahresabschluss.TextColor = base::FarbeAlsQColor(base::clWindowText);
  cxStyle_Einzelauswahl.Color = QColor(166, 202, 240); // sky blue
  cxStyle_KuBIgnorieren.Color = base::FarbeAlsQColor(base::clSilver);
  cxStyle_KuBNegativ.TextColor = Qt::red;

  cxEdit_Rechts = {TcxEditorKind::Text, Qt::AlignRight, QString()};
  cxEdit_HHMM = {TcxEditorKind::Time, Qt::AlignLeft, QStringLiteral("hh:nn")};
  cxEdit_Center = {TcxEditorKind::Text, Qt::AlignHCenter, QString()};
  cxEdit_HHKomma = {TcxEditorKind::Currency, Qt::AlignRight, QStringLiteral(",0.00;-,0.00")};

  connect(this, &QObject::destroyed, this, [] { g_instance = nullptr; });
}

Td_cxStyle::~Td_cxStyle() {
  KqvFormDestroy();
}

void Td_cxStyle::KqvFormDestroy() {
  if (g_instance == this)
    g_instance = nullptr;
}

Td_cxStyle* Td_cxStyle::instance() {
  if (!g_instance)
    g_instance = new Td_cxStyle(qApp);
  return g_instance;
}

// Adds without looking for an existing entry. GetGruppenStyle returns the first match, so a second
// style for the same id is stored but not found, and id 0 is answered by cxStyle_Normal before the
// list is searched. To change a group's colour, clear the list and add the groups again.
void Td_cxStyle::GruppenAdd(int aGruppe_ID, base::TColor aFarbe) {
  auto s = std::make_unique<TcxStyle>();
  s->Color = base::FarbeAlsQColor(aFarbe);
  s->TextColor = kontrast(aFarbe);
  s->Tag = aGruppe_ID;
  m_gruppen.push_back(std::move(s));
}

// Frees the group styles, so pointers obtained from GetGruppenStyle must not be used afterwards.
// The colour styles in m_farben stay.
void Td_cxStyle::GruppenClear() {
  m_gruppen.clear();
}

TcxStyle* Td_cxStyle::GetGruppenStyle(int aGruppe_ID) {
  if (aGruppe_ID == 0)
    return &cxStyle_Normal;
  for (const auto& s : m_gruppen)
    if (s->Tag == aGruppe_ID)
      return s.get();
  return &cxStyle_Fehler;
}

// Compares the converted QColor, so two TColor values that convert to the same colour share one
// style. Since the vector holds unique_ptrs, a returned pointer stays valid when later requests
// make the vector grow.
TcxStyle* Td_cxStyle::GetHintergrundfarbeStyle(base::TColor aFarbe) {
  const QColor farbe = base::FarbeAlsQColor(aFarbe);
  for (const auto& s : m_farben)
    if (s->Color == farbe)
      return s.get();
  auto s = std::make_unique<TcxStyle>();
  s->Color = farbe;
  s->TextColor = kontrast(aFarbe);
  m_farben.push_back(std::move(s));
  return m_farben.back().get();
}

void Td_cxStyle::SetReadOnly(QWidget* c) {
  if (!c)
    return;
  // An editor stays enabled but read-only: a click puts the focus into it, so keys typed next can
  // never land in the field the user left, while Tab still passes it by as it did a disabled one.
  if (setNurLesen(c, true)) {
    // Stored on the first lock only. A second SetReadOnly would otherwise record the ClickFocus
    // set below as the earlier policy, and SetReadOnlyAus could not bring back, say, StrongFocus.
    if (!c->property(cFokusVorNurLesen).isValid())
      c->setProperty(cFokusVorNurLesen, int(c->focusPolicy()));
    c->setFocusPolicy(Qt::ClickFocus);
    c->setEnabled(true);
    setEnabledColours(c, MoneyGreen());
  } else {
    c->setEnabled(false);
  }
  // Needed for editors too: they are enabled here, but a disabled parent switches them to the
  // disabled colour group.
  setDisabledColours(c, MoneyGreen());
}

void Td_cxStyle::SetReadOnlyAus(QWidget* c) {
  if (!c)
    return;
  if (setNurLesen(c, false)) {
    const QVariant fokus = c->property(cFokusVorNurLesen);
    // Without a preceding SetReadOnly there is no stored value and the focus policy is left alone.
    if (fokus.isValid()) {
      c->setFocusPolicy(Qt::FocusPolicy(fokus.toInt()));
      // Setting an invalid QVariant removes the dynamic property, so the next SetReadOnly stores
      // the policy afresh.
      c->setProperty(cFokusVorNurLesen, QVariant());
    }
    setEnabledColours(c, Qt::white);
  }
  c->setEnabled(true);
  setDisabledColours(c, Qt::white);
}

void Td_cxStyle::qlxcxDefaultStyle(QObject* c) {
  if (auto* e = qobject_cast<QLineEdit*>(c))
    e->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(dark); }"));
  else if (auto* g = qobject_cast<QGroupBox*>(c))
    g->setFlat(true);
}

void Td_cxStyle::qlxcxDefaultStyleForm(QWidget* f) {
  if (!f)
    return;
  // The search is recursive and covers nested children, but not f itself.
  for (QObject* c : f->findChildren<QObject*>())
    qlxcxDefaultStyle(c);
}

void Td_cxStyle::qlxcxGridAddFooterSumHHMM(TcxGridDBTableView* agv, int aCol) {
  if (!agv || aCol < 0 || aCol >= agv->ColumnCount())
    return;
  TcxGridDBColumn* c = agv->Columns(aCol);
  // The format stays empty because OnGetText below supplies the text.
  TcxGridSummaryItem* s = agv->AddFooterSummary(c, TcxSummaryKind::Sum, QString());
  s->OnGetText = &qlxcxGridAddFooterSumHHMMGetText;
  c->MinWidth = 80;
  // Only widens: a column 50 wide becomes 80, one of 120 keeps its width.
  if (c->Width() < 80)
    c->SetWidth(80);
  agv->OptionsView.Footer = true;
  agv->OptionsChanged();
}

void Td_cxStyle::qlxcxGridAddFooterSumHHMMGetText(const QVariant& AValue, bool AIsFooter, QString& AText) {
  Q_UNUSED(AIsFooter);
  if (!AValue.isValid())
    return;
  const double v = AValue.toDouble();
  AText = v >= 0 ? base::DauerAsHHMM(v, QStringLiteral(":")) : QString();
}

// Blanks zeros: "0" becomes empty and "7" stays. Text that does not parse as an integer counts as
// 0 through textAsInt and is cleared as well.
void Td_cxStyle::qlxcxGridColumnGetDisplayText_IntNZ(int ARecord, QString& AText) {
  Q_UNUSED(ARecord);
  if (textAsInt(AText) == 0)
    AText.clear();
}

void Td_cxStyle::qlxcxGridColumnGetDisplayText_CurNZ(int ARecord, QString& AText) {
  Q_UNUSED(ARecord);
  base::Currency c;
  // A failed conversion falls back to a default Currency, so nothing the call may have left in c
  // is used.
  if (!base::TryStrToCurr(AText, c))
    c = base::Currency();
  AText = c.Raw() == 0 ? QString() : base::FloatAsN(c.ToDouble());
}

// Anything that is not a number counts as no weekday, so it shows blank rather than Sunday.
void Td_cxStyle::qlxcxGridColumnGetDisplayText_WochentagLang(int ARecord, QString& AText) {
  Q_UNUSED(ARecord);
  bool ok = false;
  const int v = AText.toInt(&ok);
  AText = base::WochentagName(ok ? v : -1);
}

// Delegates to the display handler, so the data text and the shown text of a weekday column agree.
void Td_cxStyle::qlxcxGridColumnGetDataText_WochentagLang(int ARecordIndex, QString& AText) {
  qlxcxGridColumnGetDisplayText_WochentagLang(ARecordIndex, AText);
}

void Td_cxStyle::qlxcxGridColumnInit_WochentagLang(TcxGridDBColumn* c) {
  if (!c)
    return;
  cxGridColumnAlignment(c, Qt::AlignLeft);
  c->OnGetDisplayText = &qlxcxGridColumnGetDisplayText_WochentagLang;
}

} // namespace quendrel::controls
