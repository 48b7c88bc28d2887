/*
 * Runs the main window: it creates the menu actions, holds one frame per list and switches between
 * them, and guards the steps that need the database undisturbed. KqvFormCreate stores the frame
 * that belongs to an action in the action's tag, and ShowFrame later gets it from there. The first
 * activation checks the connection, applies the rights and opens the first page. AllesTrennen
 * releases frames and data modules before a backup, a restore or the emptying of the database.
 * FqlxDatensicherungGewuenscht remembers that data changed in this run, until a backup or restore
 * clears it or the close query passes it on.
 */
#include "app/main/am_Main.h"

#include "app/adressen/adressen_Eingabe.h"
#include "app/adressen/kunden.h"
#include "app/adressen/lieferanten.h"
#include "app/artikel/artikel.h"
#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/forms/dFormSL.h"
#include "app/main/am_Anfang.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/rechnungsliste/angebote.h"
#include "app/rechnungsliste/rechnungen.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/start/DatenbankStart.h"
#include "base/core/Exceptions.h"
#include "base/core/WindowMessages.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/ql7_sys.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/ql7_Parameter.h"
#include "controls/frames/kqvFrameContainer.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace quendrel::app {

using namespace app_data;

// ---- Dialogs of the main window ------------------------------------------------------------------

namespace {

// Not owned. Null selects the default dialogs in MainDialoge, so the installed object must stay
// alive until the pointer is replaced or reset.
IMainDialoge* g_dialoge = nullptr;

void NichtUnterstuetzt() {
  base::MeldungsDialogKurz(
      QStringLiteral("Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt."),
      base::MsgKind::Information, base::MsgButtons::Ok, base::MsgResult::Ok);
}

} // namespace

void TMainDialogeNichtUnterstuetzt::Einstellungen() {
  NichtUnterstuetzt();
}

// The false result tells the main window that no backup was made, so its note of changed data
// stays set.
bool TMainDialogeNichtUnterstuetzt::Datensicherung() {
  NichtUnterstuetzt();
  return false;
}

bool TMainDialogeNichtUnterstuetzt::Wiederherstellen() {
  NichtUnterstuetzt();
  return false;
}

void SetMainDialoge(IMainDialoge* dialoge) {
  g_dialoge = dialoge;
}

// The choice is made anew on each call, so a later SetMainDialoge takes effect at once. A
// reference kept from an earlier call would not follow it.
IMainDialoge& MainDialoge() {
  static TMainDialogeNichtUnterstuetzt standard;
  return g_dialoge ? *g_dialoge : standard;
}

// ---- Tam_Main ------------------------------------------------------------------------------------

Tam_Main::Tam_Main(QWidget* parent) : controls::TdMainFrame(parent) {
  setObjectName(QStringLiteral("am_Main"));
  // The one main window of the program: posted messages and dialogs find it.
  controls::SetMainForm(this);
  // Before the stored size: a default that gives the offer and invoice lists their columns beside
  // the details and that fits a 1366 x 768 screen with its task bar, centred.
  PAR->OnBeforeLaden = [this, davor = PAR->OnBeforeLaden](QObject* sender) {
    // The size is set before the move because rect() has to give the new size. Subtracting the
    // window's centre from the screen's puts the two centres together: a window 1000 wide in an
    // area 1400 wide starts about 200 from its left edge.
    resize(StandardBreite, StandardHoehe);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
    // The handler that was set before is captured in davor and still runs, after the default size
    // is in place, so replacing the event does not cut it off.
    if (davor)
      davor(sender);
  };

  // Creates an action and attaches the member function as its handler. With nullptr the action
  // does nothing yet; the caller must attach a handler itself, as is done below for actions whose
  // handler needs the action pointer.
  auto neu = [this](const char* name, const QString& caption, const QString& kategorie,
                    void (Tam_Main::*handler)()) {
    QAction* a = ax->Add(QString::fromLatin1(name), caption);
    if (handler)
      ax->SetOnExecute(a, [this, handler] { (this->*handler)(); });
    if (!kategorie.isEmpty())
      a->setProperty("Category", kategorie);
    return a;
  };
  const QString rechnungen = QStringLiteral("Rechnungen");
  const QString optionen = QStringLiteral("Optionen");
  const QString admin = QStringLiteral("Admin");
  ax->SetOnExecute(ax_Anfang, [this] { ax_AnfangExecute(); });
  ax_Artikel = neu("ax_Artikel", QStringLiteral("Artikel"), {}, nullptr);
  ax_Kunden = neu("ax_Kunden", QStringLiteral("Kunden"), {}, nullptr);
  ax_Lieferanten = neu("ax_Lieferanten", QStringLiteral("Lieferanten"), {}, nullptr);
  ax_Angebote = neu("ax_Angebote", QStringLiteral("Angebote"), rechnungen, nullptr);
  ax_Rechnungen = neu("ax_Rechnungen", QStringLiteral("Rechnungen"), rechnungen, nullptr);
  // This has to follow the five assignments, since the list copies the pointers. Each lambda
  // captures its own action by value and so shows that action's frame.
  for (QAction* a : {ax_Artikel, ax_Kunden, ax_Lieferanten, ax_Angebote, ax_Rechnungen})
    ax->SetOnExecute(a, [this, a] { ZeigeFrameVon(a); });
  ax_EigeneAdresse = neu("ax_EigeneAdresse", QStringLiteral("Eigene Adresse"), {}, &Tam_Main::ax_EigeneAdresseExecute);
  ax_zzAnfang = neu("ax_zzAnfang", QStringLiteral("zzAnfang"), {}, &Tam_Main::ax_zzAnfangExecute);
  ax_DruckvorlagenImport = neu("ax_DruckvorlagenImport", QStringLiteral("Druckvorlagen aktualisieren"), {},
                               &Tam_Main::ax_DruckvorlagenImportExecute);
  ax_Backup = neu("ax_Backup", QStringLiteral("Datensicherung (Backup)"), optionen, &Tam_Main::ax_BackupExecute);
  ax_Restore = neu("ax_Restore", QStringLiteral("Wiederherstellen der Daten (Restore)"), optionen,
                   &Tam_Main::ax_RestoreExecute);
  ax_ParGlobal = neu("ax_ParGlobal", QStringLiteral("Einstellungen"), optionen, &Tam_Main::ax_ParGlobalExecute);
  ax_FontSize = neu("ax_FontSize", QStringLiteral("Schriftgröße"), {}, &Tam_Main::ax_FontSizeExecute);
  ax_InspektorDB = neu("ax_InspektorDB", QStringLiteral("Datenbank-Inspektor"), admin, nullptr);
  ax->SetOnExecute(ax_InspektorDB, [this] { ZeigeFrameVon(ax_InspektorDB); });
  ax_LoescheUnbenutzteArtikel = neu("ax_LoescheUnbenutzteArtikel", QStringLiteral("Unbenutzte Artikel löschen"),
                                    admin, &Tam_Main::ax_LoescheUnbenutzteArtikelExecute);
  ax_ZapZap = neu("ax_ZapZap", QStringLiteral("Datenbank leeren"), admin, &Tam_Main::ax_ZapZapExecute);
  ax_Admin = neu("ax_Admin", QStringLiteral("Admin anmelden"), admin, &Tam_Main::ax_AdminExecute);
  // Qt flips the check mark by itself when the action is triggered; RechteUndSichtbarkeit then
  // sets it from the real admin mode.
  ax_Admin->setCheckable(true);

  // "Anfang" is already the first item.
  for (QAction* a : {ax_Artikel, ax_Lieferanten, ax_Kunden, ax_Angebote, ax_Rechnungen, ax_zzAnfang})
    mm->addAction(a);
  mi_Optionen = mm->addMenu(optionen);
  mi_Optionen->setObjectName(QStringLiteral("mi_Optionen"));
  mi_Optionen->addAction(ax_ParGlobal);
  mi_Optionen->addAction(ax_DruckvorlagenImport);
  mi_Optionen->addAction(ax_FontSize);
  mi_Optionen->addSeparator();
  mi_Optionen->addAction(ax_LoescheUnbenutzteArtikel);
  mi_Optionen->addAction(ax_ZapZap);
  mi_Optionen->addSeparator();
  mi_Optionen->addAction(ax_Backup);
  mi_Optionen->addAction(ax_Restore);
  mi_Optionen->addAction(ax_InspektorDB);
  mi_Optionen->addSeparator();
  mi_Optionen->addAction(ax_Admin);

  // The connection check and the choice of the first page wait for the first activation, when
  // KqvFormCreate has to have filled the tags.
  OnFirstActivate = [this](QObject*) { KqvFormFirstActivate(); };
}

Tam_Main::~Tam_Main() = default;

void Tam_Main::KqvFormCreate() {
  controls::TdMainFrame::KqvFormCreate();
  // The development environment is never running here (base::isIDEAktiv), so its suffix
  // never applies.
  QString caption = GetProgNameVersionBuild();
  if (base::isDebuggerAktiv())
    caption += QStringLiteral(" Debugger");
  setWindowTitle(caption);

  // AddFrame's result becomes the action's tag, which ZeigeFrameVon, AllesTrennen and qlxJump hand
  // to ShowFrame. An action that shows a frame needs its tag set before it is first triggered.
  controls::SetTag(ax_Anfang, AddFrame<Tam_AnfangFrame>());
  controls::SetTag(ax_Artikel, AddFrame<Tam_Artikel>());
  controls::SetTag(ax_Kunden, AddFrame<Tam_Kunden>());
  controls::SetTag(ax_Lieferanten, AddFrame<Tam_Lieferanten>());
  controls::SetTag(ax_Angebote, AddFrame<Tam_Angebote>());
  controls::SetTag(ax_Rechnungen, AddFrame<Tam_Rechnungen>());
}

void Tam_Main::KqvFormFirstActivate() {
  if (!Verbunden(Datenbank(), true)) {
    // The loop ends with code 1 once it runs; the hidden window is freed without its closing
    // path, as no connection stands behind it.
    hide();
    // QCoreApplication::exit has no effect while no event loop runs, and the first activation can
    // come before exec is reached. The queued call waits in the event queue until the loop handles
    // it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    return;
  }
  // The rights are read from the database, so this step must stay behind the connection check.
  RechteUndSichtbarkeit();
  ax_zzAnfangExecute();
}

QString Tam_Main::GetProgNameVersionBuild() {
  QString s = ProgNameVersionBuild();
  // With a program date set, the title shows it, so that the user can tell such a run from a
  // normal one.
  if (base::isSystemdatumGesetzt())
    s += QStringLiteral(" ") + base::SystemdatumCaption();
  return s;
}

// Passes the note of changed data on to the settings module first, then asks that module whether a
// backup is due. The result of the backup dialog is not used, so a declined backup does not stop
// the closing here. Releasing again after the dialog covers whatever was opened while it ran.
void Tam_Main::KqvFormCloseQuery() {
  controls::TdMainFrame::KqvFormCloseQuery();
  if (FqlxDatensicherungGewuenscht)
    dmPar().setDatenSicherungGewuenscht();
  if (dmPar().isDatensicherungNotwendig()) {
    AllesTrennen();
    MainDialoge().Datensicherung();
    AllesTrennen();
  }
}

// Notes that data changed when the posted message arrives. The type test must stand before the
// cast, as other events are not TqlxUserMessage objects. Returning true ends the handling here;
// other events go to the base class.
bool Tam_Main::event(QEvent* event) {
  if (event->type() == controls::TqlxUserMessage::EventType &&
      static_cast<const controls::TqlxUserMessage*>(event)->Msg == controls::WM_QLX_DATENGEAENDERT) {
    FqlxDatensicherungGewuenscht = true;
    controls::ProcessPendingEvents();
    return true;
  }
  return controls::TdMainFrame::event(event);
}

// Jumps to an invoice by showing the invoice list and then asking the frame in front to go to the
// ID. The cast checks that the switch really happened; if another frame is still in front, the
// jump ends with an exception instead of being lost silently. Other targets are left to the base
// class.
void Tam_Main::qlxJump(quint8 aZiel, int aID) {
  controls::TdMainFrame::qlxJump(aZiel, aID);
  if (aZiel == cJumpRechnung) {
    ShowFrame(controls::Tag(ax_Rechnungen));
    auto* liste = qobject_cast<Tam_Rechnungen*>(GetAktuellesFrame());
    if (!liste)
      throw base::Exception(QStringLiteral("Das angezeigte Fenster ist nicht die Rechnungsliste."));
    liste->GoToRechnung(aID);
  }
}

void Tam_Main::ZeigeFrameVon(QAction* action) {
  ShowFrame(controls::Tag(action));
}

// Shows the start page first, so that no list is in front while the frames release what they hold.
// It calls ShowFrame directly because triggering ax_Anfang would lead back here through
// ax_AnfangExecute and never end.
void Tam_Main::AllesTrennen() {
  ShowFrame(controls::Tag(ax_Anfang));
  fc->ForEach([](controls::TkqvFrame* frame) {
    if (auto* f = qobject_cast<controls::TdFrame*>(frame))
      f->qlxTrennen();
  });
  // Only modules that exist hold anything to release.
  if (ModulVorhanden<TdmFast>())
    dmFast().qlxTrennen();
  if (ModulVorhanden<Tdmget>())
    dmget().qlxTrennen();
  if (ModulVorhanden<TdmPar>())
    dmPar().qlxTrennen();
  if (ModulVorhanden<TdmRecht>())
    dmRecht().qlxTrennen();
}

// Brings the menu in line with the current rights. It has to run again after whatever may change
// admin mode, as the settings dialog and ax_AdminExecute do.
void Tam_Main::RechteUndSichtbarkeit() {
  ax_zzAnfang->setVisible(base::isEntwickler());
  const bool adminDa = dmRecht().AdminDa();
  for (QAction* a : {ax_InspektorDB, ax_LoescheUnbenutzteArtikel, ax_ZapZap})
    a->setVisible(adminDa);
  // setChecked emits toggled but not triggered, so adjusting the mark does not count as a click on
  // the action.
  ax_Admin->setChecked(adminDa);
}

// Going to the start page also releases the other screens and the data modules.
void Tam_Main::ax_AnfangExecute() {
  AllesTrennen();
}

void Tam_Main::ax_EigeneAdresseExecute() {
  am_AdressenEingabe().EigeneAdresse();
}

// Picks the first page: developers start in the invoice list, other users on the start page.
// Triggering the action runs the same path as a click in the menu.
void Tam_Main::ax_zzAnfangExecute() {
  if (base::isEntwickler())
    ax_Rechnungen->trigger();
  else
    ax_Anfang->trigger();
}

// The callback is set before the import starts, so that it can already receive the import's
// report. It gets the caption first while Statusanzeige wants the list first, hence the lambda
// that swaps them.
void Tam_Main::ax_DruckvorlagenImportExecute() {
  // The list of imported templates goes to the text-list window.
  dmOT().Statusanzeige = [](const QString& aCaption, const QStringList& aListe) { Statusanzeige(aListe, aCaption); };
  dmDruckV().ImportDruckvorlagen(!base::isEntwickler());
}

// If the dialog returns false, the note stays set and KqvFormCloseQuery passes it on when the
// window closes.
void Tam_Main::ax_BackupExecute() {
  AllesTrennen();
  // Only a backup that was made settles the changes of this run.
  if (MainDialoge().Datensicherung())
    FqlxDatensicherungGewuenscht = false;
}

void Tam_Main::ax_RestoreExecute() {
  AllesTrennen();
  if (MainDialoge().Wiederherstellen()) {
    // The changes of this run went with the replaced database: nothing is left to back up.
    FqlxDatensicherungGewuenscht = false;
    // The note must be cleared before this call, because the close query would otherwise record a
    // wish for a backup of data that is gone.
    close();
  }
}

void Tam_Main::ax_ParGlobalExecute() {
  MainDialoge().Einstellungen();
  // The dialog reloads the rights, admin mode included; the menu follows.
  RechteUndSichtbarkeit();
}

// The variable carries the current size into the dialog and the new one out of it. The dialog gets
// 8 and 48 as limits, and the font changes only if it returns true.
void Tam_Main::ax_FontSizeExecute() {
  int size = qlxFontSize();
  if (controls::am_EingabeKqvEdit()->EingabeWord(QStringLiteral("Schriftgröße"), size, 8, 48))
    SetqlxFontSize(size);
}

void Tam_Main::ax_LoescheUnbenutzteArtikelExecute() {
  dmget().LoescheUnbenutzteArtikel();
  // The article list must be in front before the message is handled. As the message is posted,
  // that happens after this handler has returned to the event loop.
  ax_Artikel->trigger();
  // A list shown before still holds the deleted rows: the refresh message reloads the screen in
  // front, now the article list.
  base::qlxPostMessage(this, base::WM_QLX_REFRESH);
}

// No is the preset answer, and any result other than Yes leaves the data untouched. The screens
// are released before the emptying, so that they do not hold on to rows that are about to go.
void Tam_Main::ax_ZapZapExecute() {
  if (base::MeldungsDialogKurz(QStringLiteral("Wollen Sie wirklich alle Daten löschen?"), base::MsgKind::Question,
                               base::MsgButtons::YesNo, base::MsgResult::No) != base::MsgResult::Yes)
    return;
  AllesTrennen();
  dmget().ZapZap();
}

void Tam_Main::ax_AdminExecute() {
  // No access code is asked for. The check mark follows the mode in the step below.
  dmRecht().SetAdminDa(!dmRecht().AdminDa());
  RechteUndSichtbarkeit();
}

} // namespace quendrel::app
