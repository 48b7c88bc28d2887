// Backup and restore in the running program, driven through its menu, buttons, boxes and keys the
// way a user works, each run in a process of its own (the program ends after a good restore): the
// settings saved, a backup, an edit and a restore; a second restore after a new start; then three
// failed restores whose report window is closed by "OK", "Abbruch" and Esc, and a good one that
// neither Esc nor the close button interrupts. Every run must end with exit code 0 (in the
// sanitizer build: without any fault found).

#include "app/adressen/adressen_Eingabe.h"
#include "app/backup/op_Backup_IBC.h"
#include "app/backup/op_Restore_IBC.h"
#include "app/main/ProgrammStart.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/forms/dFormSL.h"
#include "app/main/ProgrammDienste.h"
#include "app/main/am_Main.h"
#include "app/parglobal/am_ParGlobal.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/sys/ql7_sys.h"
#include "controls/progress/QtProgress.h"
#include "controls/services/QtUiServices.h"
#include "tests/app/common/ProgrammWieMain.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/TestChild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iostream>
#include <vector>

using namespace quendrel;

namespace {

const char* const cRolle = "QUENDREL_RUECKSICHERUNG_ROLLE";
const char* const cOrdner = "QUENDREL_RUECKSICHERUNG_ORDNER";

void Ausgabe(const QString& zeile) {
  std::cout << zeile.toStdString() << std::endl;
}

// The main window with nothing modal and no menu open in front of it.
app::Tam_Main* FreiesHauptfenster() {
  auto* w = qobject_cast<app::Tam_Main*>(controls::MainForm());
  if (!w || !w->isVisible() || !w->GetAktuellesFrame() || QApplication::activeModalWidget() ||
      QApplication::activePopupWidget())
    return nullptr;
  return w;
}

QAbstractButton* Knopf(QWidget* in, const QString& text) {
  for (QAbstractButton* b : in->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text() == text)
      return b;
  ADD_FAILURE() << "no button " << text.toStdString() << " in " << in->metaObject()->className();
  return nullptr;
}

void Klick(QWidget* in, const QString& text) {
  if (QAbstractButton* b = Knopf(in, text))
    QTest::mouseClick(b, Qt::LeftButton);
}

void Tippe(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// "Optionen" in the menu bar, then the entry of that text.
void Optionen(app::Tam_Main* w, const QString& eintrag) {
  QTest::mouseClick(w->mm, Qt::LeftButton, {}, w->mm->actionGeometry(w->mi_Optionen->menuAction()).center());
  if (!QTest::qWaitForWindowExposed(w->mi_Optionen)) {
    ADD_FAILURE() << "the menu Optionen did not open";
    return;
  }
  for (QAction* a : w->mi_Optionen->actions())
    if (a->text() == eintrag) {
      QTest::mouseClick(w->mi_Optionen, Qt::LeftButton, {}, w->mi_Optionen->actionGeometry(a).center());
      return;
    }
  ADD_FAILURE() << "no entry " << eintrag.toStdString();
}

// The steps of one run, each taken once its window is the one in front: the main window, or the
// modal window its test accepts. A message box that no step expects is written out and confirmed,
// a backup offered at the close is written out and cancelled; a step waiting longer than the
// limit ends the run.
class Drehbuch : public QObject {
public:
  using Passt = std::function<QWidget*()>;
  void Dann(const QString& was, Passt passt, std::function<void(QWidget*)> tun) {
    m_schritte.push_back({was, std::move(passt), std::move(tun)});
  }
  void Starten() {
    m_uhr.start();
    QTimer::singleShot(20, this, [this] { weiter(); });
  }
  const std::deque<QString> Offen() const {
    std::deque<QString> offen;
    for (const Schritt& s : m_schritte)
      offen.push_back(s.was);
    return offen;
  }

private:
  struct Schritt {
    QString was;
    Passt passt;
    std::function<void(QWidget*)> tun;
  };
  void weiter() {
    // The next look comes first: a step that opens a modal window waits inside it.
    QTimer::singleShot(20, this, [this] { weiter(); });
    if (m_uhr.elapsed() > 60000) {
      Ausgabe(QStringLiteral("HAENGT ") + (m_schritte.empty() ? QString() : m_schritte.front().was));
      std::exit(4);
    }
    QWidget* modal = QApplication::activeModalWidget();
    // Inside a step only a window that the step opened is answered: events let through while
    // the program still works after a dialog closed are no moment for the next step.
    if (!m_laufend.empty() && (!modal || modal == m_laufend.back()))
      return;
    if (!m_schritte.empty()) {
      if (QWidget* w = m_schritte.front().passt()) {
        Schritt s = std::move(m_schritte.front());
        m_schritte.pop_front();
        m_uhr.restart();
        Ausgabe(QStringLiteral("SCHRITT ") + s.was);
        QApplication::setActiveWindow(w->window());
        m_laufend.push_back(modal);
        s.tun(w);
        m_laufend.pop_back();
        return;
      }
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
      Ausgabe(QStringLiteral("BOX ") + box->text().replace(QLatin1Char('\n'), QLatin1Char('|')));
      QTest::keyClick(box, Qt::Key_Return);
      return;
    }
    // With every step done, a backup dialog is the one offered at the close.
    if (auto* backup = qobject_cast<app::Tam_Backup_IBC*>(modal); backup && backup->isVisible() && m_schritte.empty()) {
      Ausgabe(QStringLiteral("BACKUP ANGEBOTEN"));
      Klick(backup, QStringLiteral("Abbruch"));
      return;
    }
  }
  std::deque<Schritt> m_schritte;
  std::vector<QPointer<QWidget>> m_laufend; // the window in front when each running step began
  QElapsedTimer m_uhr;
};

template <class T> Drehbuch::Passt Modal() {
  return []() -> QWidget* {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    return w && w->isVisible() ? w : nullptr;
  };
}

Drehbuch::Passt Hauptfenster() {
  return []() -> QWidget* { return FreiesHauptfenster(); };
}

Drehbuch::Passt Box(const QString& anfang) {
  return [anfang]() -> QWidget* {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isVisible() && box->text().startsWith(anfang) ? box : nullptr;
  };
}

void Bestaetigen(QWidget* box) {
  QTest::keyClick(box, Qt::Key_Return);
}

QString Bericht() {
  app::Td_FormSL& sl = app::d_FormSL();
  return sl.isVisible() ? QStringLiteral("sichtbar ") + sl.windowTitle() : QStringLiteral("verborgen");
}

void Ruecksichern(Drehbuch& d, const QString& datei) {
  d.Dann("Wiederherstellen", Hauptfenster(),
         [](QWidget*) { Optionen(FreiesHauptfenster(), QStringLiteral("Wiederherstellen der Daten (Restore)")); });
  d.Dann("Rücksichern", Modal<app::Tam_Restore_IBC>(), [datei](QWidget* w) {
    auto* dlg = static_cast<app::Tam_Restore_IBC*>(w);
    Ausgabe(QStringLiteral("VORSCHLAG ") + dlg->ed_Restore->text());
    Ausgabe(QStringLiteral("KNOPF ") + dlg->sb_Select->text());
    if (!datei.isEmpty())
      Tippe(dlg->ed_Restore, datei);
    Klick(dlg, QStringLiteral("Rücksichern"));
  });
}

// A failed restore from the open restore dialog: the report window shows what failed and is
// closed by `schliessen`.
void Fehlschlag(Drehbuch& d, const QString& datei, const QString& wie, std::function<void(QWidget*)> schliessen) {
  d.Dann("Rücksichern " + wie, Modal<app::Tam_Restore_IBC>(), [datei](QWidget* w) {
    auto* dlg = static_cast<app::Tam_Restore_IBC*>(w);
    Ausgabe(QStringLiteral("BERICHT VORHER ") + Bericht());
    Tippe(dlg->ed_Restore, datei);
    Klick(dlg, QStringLiteral("Rücksichern"));
  });
  d.Dann("Bericht " + wie, Modal<app::Td_FormSL>(), [schliessen](QWidget* w) {
    Ausgabe(QStringLiteral("BERICHT ") + Bericht());
    schliessen(w);
  });
}

// One run of the program on the config file in `ordner`, as main() starts it, with real windows
// and boxes.
int Programmlauf(const QString& ordner, Drehbuch& d) {
  const int exitCode = test::ProgrammWieMain(ordner + QStringLiteral("/quendrel"), [&d] { d.Starten(); });
  Ausgabe(QStringLiteral("ENDE %1").arg(exitCode));
  for (const QString& was : d.Offen())
    Ausgabe(QStringLiteral("OFFEN ") + was);
  return exitCode;
}

int Kind(const QString& rolle, const QString& ordner) {
  Drehbuch d;
  const QString sicherung = ordner + QStringLiteral("/sicherungen/daten.gbk");
  if (rolle == QLatin1String("ERSTER")) {
    d.Dann("Einstellungen", Hauptfenster(), [](QWidget*) { Optionen(FreiesHauptfenster(), QStringLiteral("Einstellungen")); });
    d.Dann("Einstellungen speichern", Modal<app::Tam_ParGlobal>(), [](QWidget* w) {
      auto* dlg = static_cast<app::Tam_ParGlobal*>(w);
      for (int i = 0; i < dlg->pc->count(); ++i)
        if (dlg->pc->tabText(i) == QLatin1String("System"))
          dlg->pc->setCurrentIndex(i);
      QTest::mouseClick(dlg->ED_DATENSICHERUNG_BEIM_BEENDEN, Qt::LeftButton);
      Ausgabe(QStringLiteral("BEIM BEENDEN %1").arg(dlg->ED_DATENSICHERUNG_BEIM_BEENDEN->isChecked()));
      Klick(dlg, QStringLiteral("Speichern"));
    });
    d.Dann("Datensicherung", Hauptfenster(),
           [](QWidget*) { Optionen(FreiesHauptfenster(), QStringLiteral("Datensicherung (Backup)")); });
    d.Dann("Sichern", Modal<app::Tam_Backup_IBC>(), [ordner](QWidget* w) {
      auto* dlg = static_cast<app::Tam_Backup_IBC*>(w);
      Tippe(dlg->ed_Ziel, ordner + QStringLiteral("/sicherungen"));
      Klick(dlg, QStringLiteral("Sichern"));
    });
    d.Dann("gesichert", Box(QStringLiteral("Die Datenbank wurde gesichert nach:")), Bestaetigen);
    d.Dann("Eigene Adresse", Hauptfenster(), [](QWidget* w) { Klick(w, QStringLiteral("Eigene Adresse")); });
    d.Dann("Adresse ändern", Modal<app::Tam_AdressenEingabe>(), [](QWidget* w) {
      auto* dlg = static_cast<app::Tam_AdressenEingabe*>(w);
      Tippe(dlg->ed_KURZ, QStringLiteral("Nach der Sicherung"));
      QTest::keyClick(dlg->ed_KURZ, Qt::Key_F2);
    });
    Ruecksichern(d, QString());
    d.Dann("rückgesichert", Box(QStringLiteral("Die Datenbank wurde rückgesichert.")), Bestaetigen);
  } else if (rolle == QLatin1String("ZWEITER")) {
    Ruecksichern(d, QString());
    d.Dann("rückgesichert", Box(QStringLiteral("Die Datenbank wurde rückgesichert.")), Bestaetigen);
  } else if (rolle == QLatin1String("FEHLER")) {
    const QString kaputt = ordner + QStringLiteral("/kaputt.gbk");
    d.Dann("Wiederherstellen", Hauptfenster(),
           [](QWidget*) { Optionen(FreiesHauptfenster(), QStringLiteral("Wiederherstellen der Daten (Restore)")); });
    Fehlschlag(d, kaputt, QStringLiteral("OK"), [](QWidget* w) { Klick(w, QStringLiteral("OK")); });
    Fehlschlag(d, kaputt, QStringLiteral("Abbruch"), [](QWidget* w) { Klick(w, QStringLiteral("Abbruch")); });
    Fehlschlag(d, kaputt, QStringLiteral("Esc"), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    d.Dann("Rücksichern gelingt", Modal<app::Tam_Restore_IBC>(), [sicherung](QWidget* w) {
      auto* dlg = static_cast<app::Tam_Restore_IBC*>(w);
      Ausgabe(QStringLiteral("BERICHT VORHER ") + Bericht());
      Tippe(dlg->ed_Restore, sicherung);
      // Once the main connection is closed for the restore: Esc and the window's close button.
      auto* waehrend = new QTimer(dlg);
      waehrend->setInterval(0);
      QObject::connect(waehrend, &QTimer::timeout, dlg, [dlg, waehrend] {
        if (app::Datenbank().Connected())
          return;
        waehrend->stop();
        waehrend->deleteLater();
        QTest::keyClick(dlg, Qt::Key_Escape);
        dlg->close();
        Ausgabe(QStringLiteral("WAEHREND ") +
                (dlg->isVisible() && QApplication::activeModalWidget() ? QStringLiteral("offen") : QStringLiteral("zu")));
      });
      waehrend->start();
      Klick(dlg, QStringLiteral("Rücksichern"));
    });
    d.Dann("rückgesichert", Box(QStringLiteral("Die Datenbank wurde rückgesichert.")), [](QWidget* box) {
      Ausgabe(QStringLiteral("BERICHT ERFOLG ") + Bericht());
      Bestaetigen(box);
    });
  } else {
    Ausgabe(QStringLiteral("ROLLE? ") + rolle);
    return 5;
  }
  const int exitCode = Programmlauf(ordner, d);
  return exitCode == 0 && d.Offen().empty() ? 0 : 3;
}

struct Lauf {
  int exitCode = -1;
  QStringList zeilen;
  QString text() const { return zeilen.join(QLatin1Char('\n')); }
  QStringList mit(const QString& anfang) const {
    QStringList z;
    for (const QString& s : zeilen)
      if (s.startsWith(anfang))
        z << s.mid(anfang.size());
    return z;
  }
};

Lauf Starten(const QString& rolle, const QString& ordner) {
  QProcess p;
  test::StartTestChild(p, QStringLiteral("RuecksicherungImProgramm.*"),
                       {{QString::fromLatin1(cRolle), rolle}, {QString::fromLatin1(cOrdner), ordner}});
  Lauf lauf;
  if (!p.waitForFinished(600000)) {
    p.kill();
    p.waitForFinished();
  }
  lauf.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  lauf.zeilen = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return lauf;
}

} // namespace

TEST(RuecksicherungImProgramm, TwiceInARowThenFailureAndSuccessWithoutTheOldWindowAndWithACleanEnd) {
  const QString rolle = qEnvironmentVariable(cRolle);
  if (!rolle.isEmpty())
    std::exit(Kind(rolle, qEnvironmentVariable(cOrdner)));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  test::WriteConfigFile(dir.path(), dir.filePath(QStringLiteral("daten.fdb")), QStringLiteral("quendrel.IBConf"));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("sicherungen"))));
  QFile kaputt(dir.filePath(QStringLiteral("kaputt.gbk")));
  ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
  kaputt.write(QByteArray(2048, 'x'));
  kaputt.close();
  const QString sicherung = dir.filePath(QStringLiteral("sicherungen/daten.gbk"));

  // Settings, backup, an edit, restore: the dialog proposes the backup just written.
  const Lauf erster = Starten(QStringLiteral("ERSTER"), dir.path());
  EXPECT_EQ(erster.exitCode, 0) << erster.text().toStdString();
  EXPECT_EQ(erster.mit(QStringLiteral("VORSCHLAG ")), QStringList{sicherung}) << erster.text().toStdString();
  EXPECT_EQ(erster.mit(QStringLiteral("KNOPF ")), QStringList{QStringLiteral("...")});
  // The edit was undone by the restore: no backup is offered for it at the close.
  EXPECT_TRUE(erster.mit(QStringLiteral("BACKUP ")).isEmpty()) << erster.text().toStdString();
  EXPECT_TRUE(erster.mit(QStringLiteral("BOX ")).isEmpty()) << erster.text().toStdString();

  // The restored database never knew that backup; the dialog still proposes it.
  const Lauf zweiter = Starten(QStringLiteral("ZWEITER"), dir.path());
  EXPECT_EQ(zweiter.exitCode, 0) << zweiter.text().toStdString();
  EXPECT_EQ(zweiter.mit(QStringLiteral("VORSCHLAG ")), QStringList{sicherung}) << zweiter.text().toStdString();

  // Three failures, the report closed each time in another way, then a good restore.
  const Lauf dritter = Starten(QStringLiteral("FEHLER"), dir.path());
  EXPECT_EQ(dritter.exitCode, 0) << dritter.text().toStdString();
  const QString nicht = QStringLiteral("sichtbar Die Datenbank wurde NICHT rückgesichert.");
  // Neither Esc nor the close button ends the dialog while the restore runs.
  EXPECT_EQ(dritter.mit(QStringLiteral("WAEHREND ")), QStringList{QStringLiteral("offen")}) << dritter.text().toStdString();
  EXPECT_EQ(dritter.mit(QStringLiteral("BERICHT ")),
            (QStringList{"VORHER verborgen", nicht, "VORHER verborgen", nicht, "VORHER verborgen", nicht,
                         "VORHER verborgen", "ERFOLG verborgen"}))
      << dritter.text().toStdString();
}
