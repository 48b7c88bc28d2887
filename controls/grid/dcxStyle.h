#pragma once

// The program's shared grid styles, editor presets and the routines that colour, format and lock
// grid columns and editors. One instance serves the whole program (d_cxStyle); it is made on
// first use with the application as parent and forgets itself when destroyed.
//
// Group styles (GruppenAdd) carry the group's id in Tag; colour styles (GetHintergrundfarbeStyle)
// are made on demand, one per colour. Both use the contrast text colour of their background.

#include "base/text/ql7_farben.h"
#include "controls/grid/cxGridView.h"

#include <QObject>

#include <memory>
#include <vector>

class QWidget;

namespace quendrel::controls {

// An editor preset a column can take over.
struct TcxEditRepositoryItem {
  TcxEditorKind Kind = TcxEditorKind::Default;
  Qt::Alignment Alignment = Qt::AlignLeft;
  QString DisplayFormat; // FormatFloatMask format, or "hh:nn" for the time preset
};

class Td_cxStyle : public QObject {
  Q_OBJECT
public:
  explicit Td_cxStyle(QObject* parent = nullptr);
  ~Td_cxStyle() override;

  // cxStyleRepository1
  TcxStyle cxStyle_ContentEven;
  TcxStyle cxStyle_ContentOdd;
  TcxStyle cxStyle_Normal;
  TcxStyle cxStyle_ReadOnly;
  TcxStyle cxStyle_Fehler;
  TcxStyle cxStyle_MoneyGreen;
  TcxStyle cxStyle_DTA_Jahresabschluss;
  TcxStyle cxStyle_Einzelauswahl;
  TcxStyle cxStyle_KuBIgnorieren;
  TcxStyle cxStyle_KuBNegativ;
  TcxStyle cxStyle_KuBPositiv;

  // cxEditRepository1
  TcxEditRepositoryItem cxEdit_Rechts;
  TcxEditRepositoryItem cxEdit_HHMM;
  TcxEditRepositoryItem cxEdit_Center;
  TcxEditRepositoryItem cxEdit_HHKomma;

  // The platform's money green, the read-only background.
  static QColor MoneyGreen() { return QColor(192, 220, 192); }

  void GruppenAdd(int aGruppe_ID, base::TColor aFarbe);
  void GruppenClear();
  int GruppenCount() const { return int(m_gruppen.size()); }
  // cxStyle_Normal for 0; the group's style; cxStyle_Fehler for a group never added.
  TcxStyle* GetGruppenStyle(int aGruppe_ID);
  // The one style of that background colour, made on first request.
  TcxStyle* GetHintergrundfarbeStyle(base::TColor aFarbe);
  int FarbenCount() const { return int(m_farben.size()); }

  // Makes the editor read-only and shows it money green with black text: an editor with a
  // read-only switch (line, spin and text edits) stays enabled, takes the focus on a click (so
  // typing never goes to another field) and is passed by Tab; any other control is disabled.
  // The Aus variant makes it editable again, with its focus policy of before, on white.
  static void SetReadOnly(QWidget* c);
  static void SetReadOnlyAus(QWidget* c);
  // Flat borders for text editors and group boxes; the widget overload covers every child.
  static void qlxcxDefaultStyle(QObject* c);
  static void qlxcxDefaultStyleForm(QWidget* f);

  // A footer sum under the column at position aCol shown as total hours and minutes ("36:00");
  // the column is at least 80 wide and the footer is switched on.
  static void qlxcxGridAddFooterSumHHMM(TcxGridDBTableView* agv, int aCol);
  // Non-null values of 0 or more become DauerAsHHMM(value, ":"), negative ones an empty text;
  // null leaves AText.
  static void qlxcxGridAddFooterSumHHMMGetText(const QVariant& AValue, bool AIsFooter, QString& AText);
  // Display handlers for columns.
  static void qlxcxGridColumnGetDisplayText_IntNZ(int ARecord, QString& AText);
  static void qlxcxGridColumnGetDisplayText_CurNZ(int ARecord, QString& AText);
  static void qlxcxGridColumnGetDisplayText_WochentagLang(int ARecord, QString& AText);
  static void qlxcxGridColumnGetDataText_WochentagLang(int ARecordIndex, QString& AText);
  static void qlxcxGridColumnInit_WochentagLang(TcxGridDBColumn* c);

  // The single instance, made on first use.
  static Td_cxStyle* instance();

private:
  void KqvFormDestroy();
  std::vector<std::unique_ptr<TcxStyle>> m_gruppen; // cxStyleGruppen
  std::vector<std::unique_ptr<TcxStyle>> m_farben;  // cxStyleFarben
};

inline Td_cxStyle* d_cxStyle() { return Td_cxStyle::instance(); }

} // namespace quendrel::controls
