#pragma once

// The program's main window: it hosts the six screens (start page, articles, customers,
// suppliers, offers, invoices), carries the main menu, remembers that data were changed during
// the run and decides at close whether a backup is due.

#include "controls/frames/d_MainFrame.h"

#include <memory>

namespace quendrel::app {

// The dialogs the main window opens for settings, backup and restore. The program's own ones
// come with their dialogs; until then the default says the function is not supported.
class IMainDialoge {
public:
  virtual ~IMainDialoge() = default;
  virtual void Einstellungen() = 0;
  // True when a backup was made.
  virtual bool Datensicherung() = 0;
  // True when the data were restored.
  virtual bool Wiederherstellen() = 0;
};

// Shows "Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt." and
// returns false.
class TMainDialogeNichtUnterstuetzt : public IMainDialoge {
public:
  void Einstellungen() override;
  bool Datensicherung() override;
  bool Wiederherstellen() override;
};

// The dialogs used by every main window from now on (not owned; nullptr: the default above).
void SetMainDialoge(IMainDialoge* dialoge);
IMainDialoge& MainDialoge();

class Tam_Main : public controls::TdMainFrame {
  Q_OBJECT
public:
  explicit Tam_Main(QWidget* parent = nullptr);

  // The window's size until the user gives it another, in pixels.
  static constexpr int StandardBreite = 1280;
  static constexpr int StandardHoehe = 700;
  ~Tam_Main() override;

  QAction* ax_Artikel;
  QAction* ax_Kunden;
  QAction* ax_Lieferanten;
  QAction* ax_Angebote;
  QAction* ax_Rechnungen;
  QAction* ax_EigeneAdresse;
  QAction* ax_zzAnfang;
  QAction* ax_DruckvorlagenImport;
  QAction* ax_Backup;
  QAction* ax_Restore;
  QAction* ax_ParGlobal;
  QAction* ax_FontSize;
  QAction* ax_InspektorDB;
  QAction* ax_LoescheUnbenutzteArtikel;
  QAction* ax_ZapZap;
  QAction* ax_Admin;
  QMenu* mi_Optionen;

  bool qlxDatensicherungGewuenscht() const { return FqlxDatensicherungGewuenscht; }

  QString GetProgNameVersionBuild() override;
  void qlxJump(quint8 aZiel, int aID) override;

  // Shows the start page, releases the database resources of every frame and of the data
  // modules that exist.
  void AllesTrennen();
  // Admin actions visible while admin mode is on, "zzAnfang" only in developer mode.
  void RechteUndSichtbarkeit();

  void ax_AnfangExecute();
  void ax_EigeneAdresseExecute();
  void ax_zzAnfangExecute();
  void ax_DruckvorlagenImportExecute();
  void ax_BackupExecute();
  void ax_RestoreExecute();
  void ax_ParGlobalExecute();
  void ax_FontSizeExecute();
  void ax_LoescheUnbenutzteArtikelExecute();
  void ax_ZapZapExecute();
  void ax_AdminExecute();

protected:
  bool event(QEvent* event) override;
  void KqvFormCreate() override;
  void KqvFormCloseQuery() override;
  void KqvFormFirstActivate();

private:
  void ZeigeFrameVon(QAction* action);

  bool FqlxDatensicherungGewuenscht = false;
};

} // namespace quendrel::app
