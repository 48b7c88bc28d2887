/*
 * Lets the user pick a period by mode and date, step through periods, and read the result as
 * dates, text or an SQL filter. The mode is in m_modus and the date with its first and last day in
 * m_z. Buttons, popup and saved settings end in SetDatum, which recalculates m_z, renews the
 * caption and reports through OnDatumChanged. SetAnzeigeModus itself goes to today, so a caller
 * that wants another date must call SetDatum after it. SetZeitraum only stores values and relies
 * on such calls to bring the display up to date.
 */
#include "controls/datum/ql7_DatumButton.h"

#include "controls/datum/ql7_EingabeVonBis.h"
#include "controls/forms/ql7_Parameter.h"

#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "base/db/ql7_fib.h"
#include "base/sys/Kqv_ini.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>

#include <cmath>
#include <mutex>

namespace quendrel::controls {

using base::TDateTime;

namespace {

// The popup's order of items.
constexpr TqlxDatumButtonModus PopupOrdnung[qlxdbm_Anzahl] = {
    qlxdbm_Nop,         qlxdbm_Jahr,          qlxdbm_Halbjahr,      qlxdbm_Quartal,    qlxdbm_Monat,
    qlxdbm_02terbis01ter, qlxdbm_15terbis14ter, qlxdbm_Woche,       qlxdbm_Tag,        qlxdbm_KitaHalbJahr,
    qlxdbm_KitaJahr,    qlxdbm_12Monate,      qlxdbm_13Monate,      qlxdbm_Next7days,  qlxdbm_Next1Month,
    qlxdbm_Next2Month,  qlxdbm_Next3Month,    qlxdbm_Next6Month,    qlxdbm_Next12Month, qlxdbm_Next13Month,
    qlxdbm_FreierZeitraum};

// Relies on the from-today modes lying next to each other in the enumeration, as does the loop in
// DisableModusKleiner.
bool isAbHeuteItem(TqlxDatumButtonModus m) { return m >= qlxdbm_Next7days && m <= qlxdbm_Next13Month; }

QPushButton* Knopf(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus); // out of the tab order
  b->setAutoDefault(false);
  return b;
}

} // namespace

TqlxDatumButton::TqlxDatumButton(QWidget* parent) : QFrame(parent) {
  RegisterDatumButtonKind();
  setFrameShape(QFrame::NoFrame);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  fBPrior = Knopf(this, "fBPrior", QStringLiteral("<"), QStringLiteral("Zurück"));
  fBHeute = Knopf(this, "fBHeute", QStringLiteral("Heute"), QStringLiteral("Heute"));
  fBNext = Knopf(this, "fBNext", QStringLiteral(">"), QStringLiteral("Vor"));
  connect(fBPrior, &QPushButton::clicked, this, [this] { Prior(); });
  connect(fBNext, &QPushButton::clicked, this, [this] { Next(); });
  connect(fBHeute, &QPushButton::clicked, this, [this] { HeuteGeklickt(); });

  m_popup = new QMenu(this);
  // PopupOrdnung gives the order in the menu, while m_items is indexed by the mode's value. Each
  // mode must therefore be in that list, or its entry would have no action for the loops below to
  // use. Items start hidden until ItemsAnzeigen shows them.
  for (TqlxDatumButtonModus m : PopupOrdnung) {
    QAction* a = m_popup->addAction(PopupCaption(m));
    a->setCheckable(true);
    a->setVisible(false);
    connect(a, &QAction::triggered, this, [this, m] { PopupGewaehlt(m); });
    m_items[m] = a;
  }
  m_items[m_modus]->setChecked(true);
  // The 50 pixels are two square buttons of 24 and a gap of one pixel on each side of the caption
  // button, which so gets exactly m_bbHeuteWidth.
  resize(m_bbHeuteWidth + 50, 24);
  // The period is there from the start, so a filter taken before the first setting is the
  // current month; bAufbau keeps the event silent.
  SetAnzeigeModus(qlxdbm_Monat);
}

TqlxDatumButton::~TqlxDatumButton() = default;

void TqlxDatumButton::SetAnzeigeModus(TqlxDatumButtonModus modus) {
  m_modus = modus;
  const bool schritt = hatSchritt(modus);
  fBPrior->setEnabled(schritt);
  fBNext->setEnabled(schritt);
  // The actions form no exclusive group, so each mark is set by hand. This also restores the mark
  // of the current mode when a click on its item has just toggled it off. setChecked does not emit
  // triggered, so PopupGewaehlt is not entered again.
  for (int i = 0; i < qlxdbm_Anzahl; ++i)
    m_items[i]->setChecked(i == modus);
  SetDatum(base::Heute());
}

// The handler receives m_z.Datum as calculated, not the argument. It stays silent until the first
// show has cleared bAufbau.
void TqlxDatumButton::SetDatum(TDateTime datum) {
  Berechnen(datum);
  if (OnDatumChanged && !bAufbau)
    OnDatumChanged(m_z.Datum);
}

// The previous m_z goes into the calculation, so values stored there beforehand, such as an
// entered free period, are available to it.
void TqlxDatumButton::Berechnen(TDateTime datum) {
  m_z = ZeitraumBerechnen(m_modus, datum, base::Heute(), m_z);
  fBHeute->setText(ZeitraumCaption(m_modus, m_z));
}

void TqlxDatumButton::SetBBHeuteWidth(int width) {
  m_bbHeuteWidth = width;
  resize(width + 2 * height(), height());
}

void TqlxDatumButton::SetEnabled_ZeitraumWechsel(bool on) {
  m_zeitraumWechsel = on;
  ItemsAnzeigen();
}

void TqlxDatumButton::SetEnabled_OhneZeitraum(bool on) {
  m_ohneZeitraum = on;
  ItemsAnzeigen();
}

void TqlxDatumButton::SetEnabled_NextAbHeute(bool on) {
  m_nextAbHeute = on;
  ItemsAnzeigen();
}

// Sets both flags directly so that the items are updated once, by the last call.
void TqlxDatumButton::ZeitraumWahlAnbieten(bool ohneZeitraum, bool abHeute) {
  m_ohneZeitraum = ohneZeitraum;
  m_nextAbHeute = abHeute;
  SetEnabled_ZeitraumWechsel(true);
}

// Without m_zeitraumWechsel nothing is visible. With it, qlxdbm_Nop and the from-today modes each
// need their own flag as well, and the other modes need nothing more.
void TqlxDatumButton::ItemsAnzeigen() {
  for (int i = 0; i < qlxdbm_Anzahl; ++i) {
    const auto m = static_cast<TqlxDatumButtonModus>(i);
    bool sichtbar = m_zeitraumWechsel;
    if (m == qlxdbm_Nop)
      sichtbar = sichtbar && m_ohneZeitraum;
    else if (isAbHeuteItem(m))
      sichtbar = sichtbar && m_nextAbHeute;
    m_items[i]->setVisible(sichtbar);
  }
}

// Compares the mode's numeric value with fixed limits, so renumbering the enumeration changes the
// result. For the value 5, Jahr (5 < 7) and Halbjahr (5 < 6) stay enabled, while Quartal (5 < 5),
// Woche and Tag are disabled. It changes neither visibility nor the current mode.
void TqlxDatumButton::DisableModusKleiner(TqlxDatumButtonModus modus) {
  const int n = modus;
  m_items[qlxdbm_Jahr]->setEnabled(n < 7);
  m_items[qlxdbm_Halbjahr]->setEnabled(n < 6);
  m_items[qlxdbm_KitaJahr]->setEnabled(n < 8);
  m_items[qlxdbm_KitaHalbJahr]->setEnabled(n <= 10);
  m_items[qlxdbm_12Monate]->setEnabled(n < 9);
  m_items[qlxdbm_13Monate]->setEnabled(n < 10);
  m_items[qlxdbm_Quartal]->setEnabled(n < 5);
  m_items[qlxdbm_Woche]->setEnabled(n < 3);
  m_items[qlxdbm_Tag]->setEnabled(n < 2);
  m_items[qlxdbm_FreierZeitraum]->setEnabled(n < 12);
  m_items[qlxdbm_Nop]->setEnabled(false);
  // m_nextAbHeute is read only at this moment, so it must be set before the call;
  // SetEnabled_NextAbHeute later changes visibility alone.
  for (int m = qlxdbm_Next7days; m <= qlxdbm_Next13Month; ++m)
    m_items[m]->setEnabled(n <= m && m_nextAbHeute);
}

void TqlxDatumButton::Next() {
  if (hatSchritt(m_modus))
    SetDatum(ZeitraumSchritt(m_modus, m_z.Datum, 1));
}

void TqlxDatumButton::Prior() {
  if (hatSchritt(m_modus))
    SetDatum(ZeitraumSchritt(m_modus, m_z.Datum, -1));
}

// Opens the menu only if at least one item is visible. popup() returns at once, and the choice
// arrives later in PopupGewaehlt.
void TqlxDatumButton::DoPopUp(const QPoint& globalPos) {
  for (QAction* a : m_items)
    if (a->isVisible()) {
      m_popup->popup(globalPos);
      return;
    }
}

void TqlxDatumButton::DoPopUp() { DoPopUp(mapToGlobal(QPoint(0, 0))); }

// Accepted even when no menu opens, so the parent does not show its own instead. Right clicks on
// the three buttons also end here, since QPushButton passes them on.
void TqlxDatumButton::contextMenuEvent(QContextMenuEvent* event) {
  DoPopUp(event->globalPos());
  event->accept();
}

void TqlxDatumButton::PopupGewaehlt(TqlxDatumButtonModus modus) {
  if (modus == qlxdbm_FreierZeitraum) {
    // The item's own check mark must follow the mode, not the click.
    m_items[modus]->setChecked(m_modus == modus);
    FreierZeitraumEingeben();
    return;
  }
  // These modes get a width setting of at least 100, which remains when another mode is chosen
  // later.
  if ((modus == qlxdbm_02terbis01ter || modus == qlxdbm_15terbis14ter || modus == qlxdbm_12Monate ||
       modus == qlxdbm_13Monate) &&
      m_bbHeuteWidth < 100)
    SetBBHeuteWidth(100);
  SetAnzeigeModus(modus);
}

// The dialog works on copies, so cancelling leaves the period and the mode untouched.
bool TqlxDatumButton::FreierZeitraumEingeben() {
  TDateTime von = m_z.Von;
  TDateTime bis = m_z.Bis;
  if (!EingabeDatumButtonFreierZeitraum(von, bis))
    return false;
  // Stored before the mode changes, because SetAnzeigeModus recalculates from m_z at once. After
  // the first show, OnDatumChanged fires twice here: once from the mode change and once from
  // SetDatum.
  m_z.Von = von;
  m_z.Bis = bis;
  SetAnzeigeModus(qlxdbm_FreierZeitraum);
  SetDatum(von);
  return true;
}

// A free period has no current one to return to, so the button opens the entry dialog again.
void TqlxDatumButton::HeuteGeklickt() {
  if (m_modus == qlxdbm_FreierZeitraum)
    FreierZeitraumEingeben();
  else
    SetDatum(base::Heute());
}

// Unreadable text becomes date 0. Caption, check marks and step buttons stay as they were, and no
// event is sent.
void TqlxDatumButton::SetZeitraum(const QString& aVon, const QString& aBis, TqlxDatumButtonModus modus) {
  m_z.Von = base::StrToDatumDef(aVon, 0);
  m_z.Bis = base::StrToDatumDef(aBis, 0);
  m_modus = modus;
  m_z.Datum = m_z.Von;
}

// Returns an empty string when the mode has no period, so a caller must check before joining it to
// other conditions.
QString TqlxDatumButton::GetSQLFIBFilterDateBetween(const QString& aFeldname) const {
  if (!isMitZeitraum())
    return {};
  return base::DatumZwischenSQL(aFeldname, m_z.Von, m_z.Bis);
}

QString TqlxDatumButton::VonAsSQL() const { return base::DatumAsSQLText(QStringLiteral("\""), m_z.Von); }
QString TqlxDatumButton::BisAsSQL() const { return base::DatumAsSQLText(QStringLiteral("\""), m_z.Bis); }
QString TqlxDatumButton::VonAsMMJJJJ() const { return base::DatumAsMMJJJJ(m_z.Von); }
QString TqlxDatumButton::VonAsJJJJMM() const { return base::DatumAsJJJJMM(m_z.Von); }
QString TqlxDatumButton::VonAsJJJJ_MM() const { return base::DatumAsJJJJ_MM(m_z.Von, QStringLiteral("_")); }
QString TqlxDatumButton::VonAsMonat_Jahr() const { return base::DatumAsMonat_Jahr(m_z.Von); }
QString TqlxDatumButton::VonAsJahr() const { return base::JahrAsString(m_z.Von); }

QString TqlxDatumButton::VonBisAsString() const {
  return base::DateToStr(m_z.Von) + QStringLiteral(" - ") + base::DateToStr(m_z.Bis);
}

bool TqlxDatumButton::DateBetween(TDateTime aDatum) const { return base::DatumZwischen(aDatum, m_z.Von, m_z.Bis); }
// The last day is not counted: 1 to 31 January, both at midnight, gives 30.
int TqlxDatumButton::DaysBetween() const { return int(std::floor(std::abs(m_z.Bis - m_z.Von))); }
// This and the next methods start from the chosen date, not from the first day of the period.
TDateTime TqlxDatumButton::ErsterDiesesJahr() const { return base::ErsterTagImJahr(m_z.Datum); }
TDateTime TqlxDatumButton::LetzterDiesesJahr() const { return base::LetzterTagImJahr(m_z.Datum); }
TDateTime TqlxDatumButton::ErsterDiesesKitaJahr() const { return base::ErsterTagImKitaJahr(m_z.Datum); }
QString TqlxDatumButton::QuartalLang() const { return base::DatumAsQuartalLang(m_z.Datum); }
// Reads the button's text, so after SetZeitraum alone it still gives the old caption, while the
// two methods below work from m_z.
QString TqlxDatumButton::CaptionAsString() const { return fBHeute->text(); }
QString TqlxDatumButton::CaptionLangAsString() const { return ZeitraumCaptionLang(m_modus, m_z); }
QString TqlxDatumButton::CaptionImZeitraum() const { return ZeitraumCaptionImZeitraum(m_modus, m_z); }

// The first show replaces any size set earlier and lets OnDatumChanged fire from then on.
void TqlxDatumButton::showEvent(QShowEvent* event) {
  if (bAufbau) {
    bAufbau = false;
    resize(m_bbHeuteWidth + 50, 24);
  }
  QFrame::showEvent(event);
}

// The step buttons are squares as high as the control, and the caption button takes the rest. At
// 150 x 24 it starts at 25 and is 100 wide; qMax keeps the width from going negative in a very
// narrow control.
void TqlxDatumButton::resizeEvent(QResizeEvent* event) {
  const int h = height();
  fBPrior->setGeometry(0, 0, h, h);
  fBNext->setGeometry(width() - h, 0, h, h);
  fBHeute->setGeometry(h + 1, 0, qMax(0, width() - 2 * h - 2), h);
  QFrame::resizeEvent(event);
}

// Each constructor calls this, and call_once keeps the kind from being registered again.
void RegisterDatumButtonKind() {
  static std::once_flag registriert;
  std::call_once(registriert, [] {
    // Mode first, then the date, so that the date lands in the saved mode. The mode is written
    // also when it is 0, and a free period keeps its last day, so that every mode comes back.
    TqlxParameter::RegisterKind(
        {130, [](const QObject* o) { return qobject_cast<const TqlxDatumButton*>(o) != nullptr; },
         [](TqlxParameter&, base::TkqvIniFile& ini, const QString& s, QObject* o) {
           // The cast is valid because the predicate above has already checked the type. The
           // object name forms the keys, so two buttons with the same name in one section would
           // overwrite each other.
           const auto* b = static_cast<TqlxDatumButton*>(o);
           const QString name = o->objectName();
           ini.WriteInteger(s, name + QStringLiteral("_AnzeigeModus"), b->AnzeigeModus());
           ini.WriteString(s, name, base::DateToStr(b->Datum()));
           if (b->AnzeigeModus() == qlxdbm_FreierZeitraum)
             ini.WriteString(s, name + QStringLiteral("_DatumBis"), base::DateToStr(b->DatumBis()));
         },
         [](TqlxParameter&, base::TkqvIniFile& ini, const QString& s, QObject* o) {
           auto* b = static_cast<TqlxDatumButton*>(o);
           const QString name = o->objectName();
           const int modus = ini.ReadInteger(s, name + QStringLiteral("_AnzeigeModus"), qlxdbm_Monat);
           const TDateTime heute = base::Heute();
           // A missing or unreadable date becomes today, and a missing mode becomes the month. A
           // mode outside the enumeration leaves the button unchanged.
           const TDateTime datum = base::StrToDatumDef(ini.ReadString(s, name, base::DateToStr(heute)), heute);
           if (modus < 0 || modus >= qlxdbm_Anzahl)
             return;
           if (modus == qlxdbm_FreierZeitraum) {
             const TDateTime bis =
                 base::StrToDatumDef(ini.ReadString(s, name + QStringLiteral("_DatumBis"), QString()), 0);
             if (!base::isZeitraumGueltig(datum, bis))
               return; // no readable period: keep the current one
             // Stores both ends before SetAnzeigeModus recalculates from them.
             b->SetZeitraum(base::DateToStr(datum), base::DateToStr(bis), qlxdbm_FreierZeitraum);
           }
           b->SetAnzeigeModus(static_cast<TqlxDatumButtonModus>(modus));
           b->SetDatum(datum);
         }});
  });
}

} // namespace quendrel::controls
