#pragma once

// The generic settings dialog over RE_PAR. Its controls are bound to settings by their object
// names: "ED_" followed by a setting name edits that setting; "CLIENT_" followed by a name edits
// the setting <name>_<fClient> (fClient is "LOCALHOST" on every computer, so such settings are
// shared by all workstations). Names are matched without regard to case, as the settings store
// does. How a setting's text is shown in a control and read back depends on the control's kind
// (ParWertAnzeigen / ParWertLesen).
//
// Transactions: loading reads in a read scope; saving writes every bound control in one scope on
// Tr (the edit dialogs' save protocol, SpeichernImScope) that commits at the end or rolls back
// whole when a write fails. The (hidden) history page reads in read scopes and commits each value
// it stores or deletes at once, so no transaction stays open while the dialog is shown and Cancel
// has nothing to roll back.
//
// The history page for dated integer parameters (RE_PARHIS) is part of this base; the program
// defines no kind of dated parameter, so the page stays hidden and its tab list empty.

#include "controls/dialogs/dFormF2.h"

#include <QHash>
#include <QSet>
#include <QString>

class QTabBar;
class QTabWidget;

namespace quendrel::base {
class FbDataSet;
class FbQuery;
class FbTransaction;
} // namespace quendrel::base

namespace quendrel::controls {
class TqlxBrowserPanel;
class TqlxKeyComboBox;
class TqlxMemo;
} // namespace quendrel::controls

namespace quendrel::app {

// A setting's text shown in a bound control, by the control's kind:
//   QLineEdit (plain or masked)   text
//   QCheckBox                      checked for a yes-word (isJa)
//   TqlxKeyComboBox                the key; an unlisted key changes nothing
//   TqlxColorButton                the colour read from the text (StrToFarbeDef), white when unreadable
//   QButtonGroup (radio group)     the button at the index in the text; none for -1, a text that is
//                                  no number, or an index outside the buttons
//   Tqlx_Groupbox (check group)    its caption check as for the check box
//   TkqvEdit                       integer type: the number (0 when the text is none); others: text
//   QLabel                         text
// Any other kind is a programming error: the internal error of module "dParGlobal"
// "Control <name> wird nicht unterstützt." in the error box, then the silent abort (EAbort).
void ParWertAnzeigen(QObject* aControl, const QString& aWert);
// The control's value as a setting's text: the text; "J"/"N"; the key; the colour as a decimal
// 0x00BBGGRR number; the index of the checked button (-1 for none). Other kinds as above.
QString ParWertLesen(const QObject* aControl);

class Td_ParGlobal : public controls::Td_FormF2 {
  Q_OBJECT
public:
  // Datenbank() must exist with its connection when the dialog is built.
  explicit Td_ParGlobal(QWidget* parent = nullptr);
  ~Td_ParGlobal() override;

  QTabWidget* pc;
  QWidget* pc_ParHis; // "Historie", hidden with its tab
  QTabBar* tc_ParHis; // one tab per kind; the kind is the tab's data (an int)
  controls::TqlxBrowserPanel* bp_ParHis;
  controls::TqlxMemo* meStatus;
  base::FbTransaction* Tr; // "tr" of the dialog; the name tr is QObject::tr here
  base::FbQuery* qu;       // on Tr
  base::FbDataSet* dt;     // on Tr
  base::FbDataSet* dtParHis;

  // "LOCALHOST": GetLocalHost upper-cased.
  const QString& fClient() const { return m_fClient; }
  // The kind of the selected history tab; 0 when none.
  int fParhisArt() const { return m_fParhisArt; }

  // Loads, shows modally and saves on OK: then the cached settings and the admin mode are read
  // again and every screen is told to refresh (WM_USER+6). Cancel stores nothing. True on OK.
  // Database errors of the save reach the caller with nothing of it committed.
  bool Execute();
  // The same without the refresh message.
  bool ExecuteLocal();

  // Reads every row of RE_PAR into the bound controls (see the file head): the controls back to
  // the form's values, after-open hook, the rows in name order, the first history tab, after-load
  // hook. Rows without a control are left alone; controls without a row show what the form and
  // the after-open hook gave them, whatever an earlier, cancelled use left in them.
  void Laden();
  // Writes every bound control to its setting with the settings store's writer ParSchreiben (the
  // row of that name, case ignored, else a new one with the name upper-cased; a name or value too
  // long is refused with its German message), runs the before-commit hook, commits and posts
  // WM_USER+5 (wParam 0). A key combo box that was given a key it does not list writes that key
  // again unless the user chose an entry since. A failure rolls everything back and passes on.
  virtual void Speichern();

  // The setting a bound control edits (upper case); empty for a control that is not bound.
  QString ParName(const QObject* aControl) const;
  // Every bound control of the dialog, in tree order.
  QList<QObject*> GebundeneControls() const;

  // Shows aWert in the control like a row does, keeping an unlisted key of a key combo box for
  // the save. For the after-open hook of descendants.
  void WertAnzeigen(QObject* aControl, const QString& aWert);
  // The text the save writes for the control.
  QString WertZumSpeichern(const QObject* aControl) const;

  // History page handlers.
  void tc_ParHisChange();
  void bp_ParHisNewClick();
  void bp_ParHisEditClick();
  void bp_ParHisDeleteClick();

protected:
  // Called after the rows are read, before they are applied.
  virtual void AfterOpen() {}
  virtual void AfterLoad() {}
  // Called after every bound control is written, before the commit, inside the save's scope.
  virtual void BeforeCommit() {}

private:
  bool Ausfuehren(bool mitRefresh);
  void ParHisAnzeigen(int aID);
  QObject* ControlZuPar(const QHash<QString, QObject*>& controls, const QString& aName) const;
  void KeyComboBeobachten(controls::TqlxKeyComboBox* aCB);

  QString m_fClient;
  int m_fParhisArt = 0;
  // Key combo boxes given a key they do not list: the key, written again by the save.
  QHash<const QObject*, QString> m_ungelisteteKeys;
  // Key combo boxes whose entry was chosen since the last load.
  QSet<const QObject*> m_gewaehlt;
  QSet<const QObject*> m_beobachtet;
  // What each bound control showed before its first load.
  QHash<const QObject*, QString> m_formWerte;
};

} // namespace quendrel::app
