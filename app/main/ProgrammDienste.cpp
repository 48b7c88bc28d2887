/*
 * Connects the main window's settings, backup and restore commands to the real dialogs and
 * installs the output and printing services next to them. Removal sets the same seams back to null
 * or empty, so the two functions belong together as a pair around the program's run.
 */
#include "app/main/ProgrammDienste.h"

#include "app/backup/op_Backup_IBC.h"
#include "app/backup/op_Restore_IBC.h"
#include "app/data/common/BelegAusgabe.h"
#include "app/data/common/dm_Get.h"
#include "app/main/am_Main.h"
#include "app/parglobal/am_ParGlobal.h"
#include "app/druckwizard/dDruckVorlageWizard.h"
#include "app/rechnungdruck/RechnungAusgabe.h"

namespace quendrel::app {

using namespace app_data;

namespace {

class TProgrammDialoge : public IMainDialoge {
public:
  void Einstellungen() override { am_ParGlobal().Execute(); }
  bool Datensicherung() override { return DatensicherungMitDialog(); }
  bool Wiederherstellen() override { return WiederherstellenMitDialog(); }
};

} // namespace

void ProgrammDiensteEinsetzen() {
  // SetMainDialoge keeps a bare pointer, so the object is static and outlives this call.
  static TProgrammDialoge dialoge;
  SetMainDialoge(&dialoge);
  RechnungVorlageAusgabeInstallieren();
  DruckAnschriftDialogInstallieren();
  DruckerWahlInstallieren();
}

void ProgrammDiensteEntfernen() {
  SetMainDialoge(nullptr);
  SetBelegAusgabe(nullptr);
  SetDruckAnschriftDialog({});
  SetDruckerWahl({});
}

} // namespace quendrel::app
