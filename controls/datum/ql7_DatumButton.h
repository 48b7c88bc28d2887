#pragma once

// The period chooser above the offer and invoice lists: "<" one period back, the middle button
// shows the period and jumps to today, ">" one period forward; the popup menu chooses the kind of
// period. The arithmetic lives in ql7_Zeitraum.h.
//
// Every popup item starts hidden. A screen that offers the choice of period calls
// ZeitraumWahlAnbieten() (or the three Enabled_ switches) once after construction.

#include "controls/datum/ql7_Zeitraum.h"

#include <QFrame>

#include <functional>

class QAction;
class QMenu;
class QPushButton;

namespace quendrel::controls {

// Fired after every change of the period with the reference date; no sender.
using TqlxOnDatumButtonChanged = std::function<void(base::TDateTime& aDatum)>;

class TqlxDatumButton : public QFrame {
  Q_OBJECT
public:
  explicit TqlxDatumButton(QWidget* parent = nullptr);
  ~TqlxDatumButton() override;

  TqlxDatumButtonModus AnzeigeModus() const { return m_modus; }
  // Stores the mode, marks its item and starts at today's period.
  void SetAnzeigeModus(TqlxDatumButtonModus modus);
  base::TDateTime Datum() const { return m_z.Datum; }
  void SetDatum(base::TDateTime datum);
  int BBHeuteWidth() const { return m_bbHeuteWidth; }
  void SetBBHeuteWidth(int width);

  base::TDateTime DatumVon() const { return m_z.Von; }
  base::TDateTime DatumBis() const { return m_z.Bis; }

  TqlxOnDatumButtonChanged OnDatumChanged;

  bool Enabled_ZeitraumWechsel() const { return m_zeitraumWechsel; }
  void SetEnabled_ZeitraumWechsel(bool on);
  bool Enabled_OhneZeitraum() const { return m_ohneZeitraum; }
  void SetEnabled_OhneZeitraum(bool on);
  bool Enabled_NextAbHeute() const { return m_nextAbHeute; }
  void SetEnabled_NextAbHeute(bool on);
  // Shows the period items of the popup, and "ohne Zeitraum" and the "ab heute" items as asked.
  void ZeitraumWahlAnbieten(bool ohneZeitraum = false, bool abHeute = false);
  void DisableModusKleiner(TqlxDatumButtonModus modus);

  void Next();
  void Prior();
  // Opens the popup at a screen point, or at the control's top-left corner; nothing while no
  // item is visible.
  void DoPopUp(const QPoint& globalPos);
  void DoPopUp();

  // Sets the period without recomputing, without caption update and without event.
  void SetZeitraum(const QString& aVon, const QString& aBis, TqlxDatumButtonModus modus);
  bool isMitZeitraum() const { return m_modus != qlxdbm_Nop; }

  // "(CAST(field AS DATE) BETWEEN "yyyy/mm/dd" AND "yyyy/mm/dd")", empty without a period. The
  // field name is the caller's constant; the dates are written by the SQL helpers.
  QString GetSQLFIBFilterDateBetween(const QString& aFeldname) const;
  QString VonAsSQL() const;
  QString BisAsSQL() const;
  QString VonAsMMJJJJ() const;
  QString VonAsJJJJMM() const;
  QString VonAsJJJJ_MM() const;
  QString VonAsMonat_Jahr() const;
  QString VonAsJahr() const;
  QString VonBisAsString() const;
  bool DateBetween(base::TDateTime aDatum) const;
  int DaysBetween() const;
  base::TDateTime ErsterDiesesJahr() const;
  base::TDateTime LetzterDiesesJahr() const;
  base::TDateTime ErsterDiesesKitaJahr() const;
  QString QuartalLang() const;
  QString CaptionAsString() const;
  QString CaptionLangAsString() const;
  QString CaptionImZeitraum() const;

  QMenu* PopupMenu() const { return m_popup; }
  QAction* PopupItem(TqlxDatumButtonModus modus) const { return m_items[modus]; }

  QPushButton* fBPrior;
  QPushButton* fBHeute;
  QPushButton* fBNext;

  QSize sizeHint() const override { return size(); }

protected:
  bool bAufbau = true; // until first shown; OnDatumChanged stays silent meanwhile
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void Berechnen(base::TDateTime datum);
  void PopupGewaehlt(TqlxDatumButtonModus modus);
  void HeuteGeklickt();
  bool FreierZeitraumEingeben();
  void ItemsAnzeigen();

  TqlxDatumButtonModus m_modus = qlxdbm_Monat;
  TqlxZeitraum m_z;
  int m_bbHeuteWidth = 120;
  bool m_zeitraumWechsel = false;
  bool m_ohneZeitraum = false;
  bool m_nextAbHeute = false;
  QMenu* m_popup;
  QAction* m_items[qlxdbm_Anzahl] = {};
};

// The settings component's row for the button (mode and date); registered by the first button.
void RegisterDatumButtonKind();

} // namespace quendrel::controls
