// The settings dialog on the application's test database: the eleven settings of an empty table,
// the conversion of every control kind both ways, names matched without regard to case, the
// template boxes that keep a template they do not list, a failed save that leaves nothing, the
// messages to the main window, and controls of a kind the dialog cannot bind.

#include "app/parglobal/am_ParGlobal.h"
#include "app/parglobal/dParGlobal.h"
#include "app/parglobal/dParHis_EingabeIntWert.h"

#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_ColorButton.h"
#include "controls/forms/ql7_Groupbox.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "base/core/DateTime.h"
#include "base/core/Exceptions.h"
#include "base/core/WindowMessages.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingMainForm.h"
#include "tests/support/RecordingUi.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

class ParGlobal : public ::testing::Test {
protected:
  ParGlobal() { base::SetMainFormTarget(&main); }
  ~ParGlobal() override { base::SetMainFormTarget(nullptr); }

  // Every row of RE_PAR as "NAME=WERT" ("NAME=<NULL>"), by name.
  QStringList Zeilen() {
    base::FbTransaction t(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &t);
    base::FbReadScope lesen(t);
    base::QuExec(q, QStringLiteral("SELECT NAME, WERT FROM RE_PAR ORDER BY NAME"));
    QStringList zeilen;
    for (; !q.Eof(); q.Next())
      zeilen << q.Field(0).AsString() + QLatin1Char('=') +
                    (q.Field(1).IsNull() ? QStringLiteral("<NULL>") : q.Field(1).AsString());
    q.Close();
    return zeilen;
  }
  // The rows of the dated parameter of kind 1.
  QString ParHisZeilen() { return db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_PARHIS WHERE ART=1")); }
  // Shows the history page of the dated parameter of kind 1 in `d`, loaded.
  static void HistorieZeigen(Tam_ParGlobal& d) {
    d.Laden();
    d.tc_ParHis->addTab(QStringLiteral("Test"));
    d.tc_ParHis->setTabData(0, 1);
    d.tc_ParHisChange();
  }
  void Par(const QString& name, const QString& wert) {
    db.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (GEN_ID(RE_PAR, 1), '%1', '%2')").arg(name, wert));
  }
  // A released template of the folder "Rechnungen".
  void Vorlage(int id, const QString& datei, const QString& bez) {
    db.Exec(QStringLiteral("INSERT INTO RE_DRUCKV (ID, ART, PFAD, DATEINAME, FREIGEGEBEN, BEZDATEI) "
                           "VALUES (%1, 'V', 'RECHNUNGEN', '%2', 1, '%3')")
                .arg(id)
                .arg(datei, bez));
  }
  std::vector<int> Empfangen() {
    QCoreApplication::sendPostedEvents();
    return main.messages;
  }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
  test::RecordingMainForm main;
};

// Runs `schritte` once the modal dialog shows; then it is ended with the button `knopf`.
void ImDialog(QDialog& dialog, const char* knopf, std::function<void()> schritte = {}) {
  QTimer::singleShot(0, &dialog, [&dialog, knopf, schritte = std::move(schritte)] {
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    if (schritte)
      schritte();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(knopf)), Qt::LeftButton);
  });
}

int Gewaehlt(const QButtonGroup* group) {
  return int(group->buttons().indexOf(group->checkedButton()));
}

const QStringList cLeereTabelleGespeichert = {
    QStringLiteral("ANUMMERNMODUS=1"),
    QStringLiteral("DATENSICHERUNG_BEIM_BEENDEN=N"),
    QStringLiteral("DRUCKV_ANGEBOT=_Angebot.vor"),
    QStringLiteral("DRUCKV_RECHNUNG=_Rechnung.vor"),
    QStringLiteral("EKPAENDERBAR=N"),
    QStringLiteral("EKPREISEINARTIKEL=N"),
    QStringLiteral("LEEREARNUMMERNERLAUBT=N"),
    QStringLiteral("MITSKONTOARBEITEN=N"),
    QStringLiteral("RNUMMERNMODUS=1"),
    QStringLiteral("STANDARD_ANZAHLDECIMAL=2"),
    QString::fromUtf8("STANDARD_EINHEIT=Stück"),
};

TEST_F(ParGlobal, EmptyTableOpensWithDefaultsAndSaveWritesElevenUpperCaseRows) {
  ASSERT_TRUE(Zeilen().isEmpty());
  Tam_ParGlobal d;
  d.Laden();
  EXPECT_EQ(1, Gewaehlt(d.ED_ANUMMERNMODUS));
  EXPECT_EQ(QStringLiteral("A-2015-0001 (mit Jahr)"), d.ED_ANUMMERNMODUS->checkedButton()->text());
  EXPECT_EQ(QStringLiteral("R-2015-0001 (mit Jahr)"), d.ED_RNUMMERNMODUS->checkedButton()->text());
  for (QCheckBox* cx : {d.ED_LEEREARNUMMERNERLAUBT, d.ED_MITSKONTOARBEITEN, d.ED_EKPAENDERBAR, d.ED_EKPREISEINARTIKEL,
                        d.ED_DATENSICHERUNG_BEIM_BEENDEN})
    EXPECT_FALSE(cx->isChecked()) << cx->objectName().toStdString();
  EXPECT_EQ(QString::fromUtf8("Stück"), d.ED_STANDARD_EINHEIT->text());
  EXPECT_EQ(QStringLiteral("2"), d.ED_STANDARD_ANZAHLDECIMAL->text());
  EXPECT_EQ(11, d.GebundeneControls().size());
  EXPECT_FALSE(d.Tr->InTransaction()); // loading keeps nothing open
  // No kind of dated parameter is defined: the history page stays hidden with an empty tab list.
  EXPECT_EQ(d.ts_Rechnungen, d.pc->currentWidget());
  EXPECT_FALSE(d.pc->isTabVisible(d.pc->indexOf(d.pc_ParHis)));
  EXPECT_EQ(0, d.tc_ParHis->count());
  EXPECT_EQ(0, d.fParhisArt());

  d.Speichern();
  // The template boxes list no template on this database; the defaults the cache uses are kept
  // instead of being erased.
  EXPECT_EQ(cLeereTabelleGespeichert, Zeilen());
  EXPECT_EQ(QStringLiteral("0"), db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_PAR WHERE NAME <> UPPER(NAME)")));
  EXPECT_FALSE(d.Tr->InTransaction());

  // Saving again changes rows, it adds none.
  d.ED_MITSKONTOARBEITEN->setChecked(true);
  d.Speichern();
  EXPECT_EQ(11, Zeilen().size());
  EXPECT_TRUE(Zeilen().contains(QStringLiteral("MITSKONTOARBEITEN=J")));
}

// One control of every kind the dialog binds, each with the text stored for it.
class Kontrollen : public Td_ParGlobal {
public:
  using Td_ParGlobal::Td_ParGlobal;
  QWidget* Seite() {
    if (!m_seite) {
      m_seite = new QWidget;
      new QVBoxLayout(m_seite);
      pc->insertTab(0, m_seite, QStringLiteral("Test"));
    }
    return m_seite;
  }
  template <class T>
  T* Neu(const QString& name) {
    auto* w = new T;
    w->setObjectName(name);
    Seite()->layout()->addWidget(w);
    return w;
  }

private:
  QWidget* m_seite = nullptr;
};

struct Art {
  const char* kind;
  QString control;                                      // object name
  std::function<QObject*(Kontrollen&, const QString&)> neu;
  QString gespeichert;                                  // WERT before loading
  std::function<QString(QObject*)> zustand;              // what the control shows
  QString erwartetAngezeigt;
  QString erwartetGeschrieben;                          // WERT after saving
};

QString Text(QObject* o) {
  return static_cast<QLineEdit*>(o)->text();
}
QString Checked(QObject* o) {
  return static_cast<QAbstractButton*>(o)->isChecked() ? QStringLiteral("an") : QStringLiteral("aus");
}

TEST_F(ParGlobal, EveryControlKindShowsAndWritesItsSetting) {
  auto edit = [](Kontrollen& k, const QString& n) -> QObject* { return k.Neu<QLineEdit>(n); };
  auto maske = [](Kontrollen& k, const QString& n) -> QObject* {
    auto* e = k.Neu<QLineEdit>(n);
    e->setInputMask(QStringLiteral(">AA-9"));
    return e;
  };
  auto checkbox = [](Kontrollen& k, const QString& n) -> QObject* { return k.Neu<QCheckBox>(n); };
  auto keycombo = [](Kontrollen& k, const QString& n) -> QObject* {
    auto* cb = k.Neu<controls::TqlxKeyComboBox>(n);
    cb->AddKey(QString(), QStringLiteral("[nicht zugeordnet]"));
    cb->AddKey(QStringLiteral("A.VOR"), QStringLiteral("Alpha"));
    cb->AddKey(QStringLiteral("B.VOR"), QStringLiteral("Beta"));
    cb->SetKey(QStringLiteral("A.VOR"));
    return cb;
  };
  auto key = [](QObject* o) { return static_cast<controls::TqlxKeyComboBox*>(o)->Key(); };
  auto farbe = [](Kontrollen& k, const QString& n) -> QObject* {
    auto* b = k.Neu<controls::TqlxColorButton>(n);
    b->SetColor(Qt::black);
    return b;
  };
  auto rgb = [](QObject* o) { return static_cast<controls::TqlxColorButton*>(o)->Color().name(); };
  auto radio = [](Kontrollen& k, const QString& n) -> QObject* {
    auto* g = new QButtonGroup(&k);
    g->setObjectName(n);
    for (int i = 0; i < 3; ++i)
      g->addButton(k.Neu<QRadioButton>(QStringLiteral("rb_%1_%2").arg(n).arg(i)), i);
    g->button(1)->setChecked(true);
    return g;
  };
  auto index = [](QObject* o) { return QString::number(Gewaehlt(static_cast<QButtonGroup*>(o))); };
  auto gruppe = [](Kontrollen& k, const QString& n) -> QObject* { return k.Neu<controls::Tqlx_Groupbox>(n); };
  auto gruppeAn = [](QObject* o) {
    return static_cast<controls::Tqlx_Groupbox*>(o)->Checked() ? QStringLiteral("an") : QStringLiteral("aus");
  };
  auto zahl = [](controls::TkqvEditDataTye typ) {
    return [typ](Kontrollen& k, const QString& n) -> QObject* {
      auto* e = k.Neu<controls::TkqvEdit>(n);
      e->SetDataType(typ);
      return e;
    };
  };
  auto label = [](Kontrollen& k, const QString& n) -> QObject* { return k.Neu<QLabel>(n); };
  auto labelText = [](QObject* o) { return static_cast<QLabel*>(o)->text(); };

  using controls::TkqvEditDataTye;
  const std::vector<Art> arten = {
      {"edit", "ED_T_EDIT", edit, "Hallo Welt", Text, "Hallo Welt", "Hallo Welt"},
      {"edit, empty", "ED_T_EDITLEER", edit, "", Text, "", "<NULL>"},
      {"masked edit", "ED_T_MASKE", maske, "de-7", Text, "DE-7", "DE-7"},
      {"check box, J", "ED_T_CX1", checkbox, "J", Checked, "an", "J"},
      {"check box, wahr", "ED_T_CX2", checkbox, "wahr", Checked, "an", "J"},
      {"check box, 1", "ED_T_CX3", checkbox, "1", Checked, "an", "J"},
      {"check box, N", "ED_T_CX4", checkbox, "N", Checked, "aus", "N"},
      {"check box, other text", "ED_T_CX5", checkbox, "vielleicht", Checked, "aus", "N"},
      {"key combo, listed key in other case", "ED_T_CB1", keycombo, "b.vor", key, "b.vor", "b.vor"},
      {"key combo, empty", "ED_T_CB2", keycombo, "", key, "", "<NULL>"},
      {"colour, number", "ED_T_FARBE1", farbe, "255", rgb, "#ff0000", "255"},
      {"colour, name", "ED_T_FARBE2", farbe, "clNavy", rgb, "#000080", "8388608"},
      {"colour, unreadable", "ED_T_FARBE3", farbe, "blau?", rgb, "#ffffff", "16777215"},
      {"radio group, index", "ED_T_RG1", radio, "2", index, "2", "2"},
      {"radio group, no number", "ED_T_RG2", radio, "zwei", index, "-1", "-1"},
      {"radio group, -1", "ED_T_RG3", radio, "-1", index, "-1", "-1"},
      {"check group box, JA", "ED_T_GB1", gruppe, "JA", gruppeAn, "an", "J"},
      {"check group box, N", "ED_T_GB2", gruppe, "N", gruppeAn, "aus", "N"},
      {"integer edit", "ED_T_INT1", zahl(TkqvEditDataTye::kqvdtInteger), " 42", Text, "42", "42"},
      {"integer edit, no number", "ED_T_INT2", zahl(TkqvEditDataTye::kqvdtInteger), "x1", Text, "0", "0"},
      {"currency edit: the text", "ED_T_CUR", zahl(TkqvEditDataTye::kqvdtCurrency), "1,50", Text, "1,50", "1,50"},
      {"label", "ED_T_LABEL", label, "Beschriftung", labelText, "Beschriftung", "Beschriftung"},
      {"lower-case control name", "ed_t_klein", edit, "klein", Text, "klein", "klein"},
  };

  Kontrollen d;
  std::vector<QObject*> controls;
  for (const Art& a : arten) {
    controls.push_back(a.neu(d, a.control));
    Par(a.control.mid(3).toUpper(), a.gespeichert);
  }
  // A setting shared by all workstations: "<name>_LOCALHOST" behind a "CLIENT_" control.
  auto* client = d.Neu<QLineEdit>(QStringLiteral("CLIENT_T_DRUCKER"));
  Par(QStringLiteral("T_DRUCKER_LOCALHOST"), QStringLiteral("Laser"));
  EXPECT_EQ(QStringLiteral("LOCALHOST"), d.fClient());

  d.Laden();
  for (size_t i = 0; i < arten.size(); ++i)
    EXPECT_EQ(arten[i].erwartetAngezeigt, arten[i].zustand(controls[i])) << arten[i].kind;
  EXPECT_EQ(QStringLiteral("Laser"), client->text());

  client->setText(QStringLiteral("Tinte"));
  d.Speichern();
  const QStringList zeilen = Zeilen();
  for (const Art& a : arten)
    EXPECT_TRUE(zeilen.contains(a.control.mid(3).toUpper() + QLatin1Char('=') + a.erwartetGeschrieben))
        << a.kind << ": " << zeilen.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(zeilen.contains(QStringLiteral("T_DRUCKER_LOCALHOST=Tinte")));
  EXPECT_EQ(qsizetype(arten.size() + 1), zeilen.size()); // every row updated, none added
}

TEST_F(ParGlobal, SettingStoredInLowerCaseIsFoundAndUpdatedNotDoubled) {
  Par(QStringLiteral("anummernmodus"), QStringLiteral("0"));
  Par(QStringLiteral("Standard_Einheit"), QStringLiteral("kg"));
  Tam_ParGlobal d;
  d.Laden();
  EXPECT_EQ(0, Gewaehlt(d.ED_ANUMMERNMODUS));
  EXPECT_EQ(QStringLiteral("kg"), d.ED_STANDARD_EINHEIT->text());

  d.ED_STANDARD_EINHEIT->setText(QStringLiteral("Paar"));
  d.Speichern();
  const QStringList zeilen = Zeilen();
  EXPECT_EQ(11, zeilen.size()) << zeilen.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(zeilen.contains(QStringLiteral("anummernmodus=0")));
  EXPECT_TRUE(zeilen.contains(QStringLiteral("Standard_Einheit=Paar")));
  dmFast().qlxRefresh();
  EXPECT_EQ(QStringLiteral("Paar"), dmFast().StandardEinheit());
}

// The dialog writes through the settings store's writer: of two rows whose names differ only in
// case, the one the readers find gets the value and the other stays as it was.
TEST_F(ParGlobal, OfTwoRowsOfOneNameTheOneTheReadersFindIsWritten) {
  Par(QStringLiteral("STANDARD_EINHEIT"), QStringLiteral("kg"));
  Par(QStringLiteral("standard_einheit"), QStringLiteral("g"));
  Tam_ParGlobal d;
  d.Laden();
  d.ED_STANDARD_EINHEIT->setText(QStringLiteral("Paar"));
  d.Speichern();
  EXPECT_EQ(QStringLiteral("Paar"), dmPar().getString(QStringLiteral("Standard_Einheit"), QString()));
  const QStringList zeilen = Zeilen();
  EXPECT_EQ(1, zeilen.filter(QRegularExpression(QStringLiteral("^standard_einheit=Paar$"),
                                                QRegularExpression::CaseInsensitiveOption))
                   .size())
      << zeilen.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(1, zeilen.filter(QRegularExpression(QStringLiteral("^standard_einheit=k?g$"),
                                                QRegularExpression::CaseInsensitiveOption))
                   .size());
}

// A value longer than the column is refused with the settings store's German message, before
// anything is written.
TEST_F(ParGlobal, ValueTooLongIsRefusedWithItsMessage) {
  Tam_ParGlobal d;
  d.Laden();
  d.ED_STANDARD_EINHEIT->setText(QString(300, QLatin1Char('x')));
  try {
    d.Speichern();
    ADD_FAILURE() << "saved";
  } catch (const base::Exception& e) {
    EXPECT_EQ(QStringLiteral("Der Wert der Einstellung \"STANDARD_EINHEIT\" ist zu lang: 300 Zeichen, erlaubt sind "
                             "höchstens 255 Zeichen.\rDie Einstellung wurde nicht gespeichert."),
              e.message());
  }
  EXPECT_TRUE(Zeilen().isEmpty());
  EXPECT_FALSE(d.Tr->InTransaction());
}

TEST_F(ParGlobal, TemplateBoxKeepsAnUnlistedTemplateUntilTheUserChooses) {
  Vorlage(1, QStringLiteral("_RECHNUNG.VOR"), QStringLiteral("Rechnung"));
  Vorlage(2, QStringLiteral("_ANGEBOT.VOR"), QStringLiteral("Angebot"));
  struct Fall {
    const char* name;
    std::function<void(controls::TqlxKeyComboBox*)> waehlen; // the user's choice; none when empty
    QString angebot;                                           // DRUCKV_ANGEBOT afterwards
  };
  const Fall faelle[] = {
      {"untouched", {}, QStringLiteral("WEG.VOR")},
      {"typed to the unassigned entry",
       [](controls::TqlxKeyComboBox* cb) { QTest::keyClicks(cb, QStringLiteral("[")); }, QStringLiteral("<NULL>")},
      {"typed to a template",
       [](controls::TqlxKeyComboBox* cb) { QTest::keyClicks(cb, QStringLiteral("R")); },
       QStringLiteral("_RECHNUNG.VOR")},
      {"arrow key", [](controls::TqlxKeyComboBox* cb) { QTest::keyClick(cb, Qt::Key_Down); },
       QStringLiteral("_ANGEBOT.VOR")},
  };
  Tam_ParGlobal d;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    db.Exec(QStringLiteral("DELETE FROM RE_PAR"));
    Par(QStringLiteral("DRUCKV_ANGEBOT"), QStringLiteral("WEG.VOR")); // deleted from the store
    Par(QStringLiteral("DRUCKV_RECHNUNG"), QStringLiteral("_rechnung.vor"));
    d.Laden();
    EXPECT_EQ(QString(), d.ED_DRUCKV_ANGEBOT->Key());
    EXPECT_EQ(QStringLiteral("_rechnung.vor"), d.ED_DRUCKV_RECHNUNG->Key()); // listed, in other case
    if (f.waehlen) {
      d.show();
      d.ED_DRUCKV_ANGEBOT->setFocus();
      f.waehlen(d.ED_DRUCKV_ANGEBOT);
      d.hide();
    }
    d.Speichern();
    EXPECT_TRUE(Zeilen().contains(QStringLiteral("DRUCKV_ANGEBOT=") + f.angebot)) << Zeilen().join(' ').toStdString();
    EXPECT_TRUE(Zeilen().contains(QStringLiteral("DRUCKV_RECHNUNG=_rechnung.vor")));
  }
}

// Fails after every control has been written, before the commit.
class ScheiterndVorCommit : public Tam_ParGlobal {
public:
  using Tam_ParGlobal::Tam_ParGlobal;
  bool scheitern = true;

protected:
  void BeforeCommit() override {
    if (scheitern)
      throw base::Exception(QStringLiteral("Testfehler"));
  }
};

TEST_F(ParGlobal, FailedSaveLeavesNothingAndTheDialogSavesAfterwards) {
  struct Fall {
    const char* name;
    std::function<void(ScheiterndVorCommit&)> vorbereiten;
  };
  const Fall faelle[] = {
      {"error before the commit", [](ScheiterndVorCommit&) {}},
      {"value too long for the column",
       [](ScheiterndVorCommit& d) {
         d.scheitern = false;
         d.ED_STANDARD_EINHEIT->setText(QString(300, QLatin1Char('x')));
       }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Par(QStringLiteral("MITSKONTOARBEITEN"), QStringLiteral("J"));
    ScheiterndVorCommit d;
    d.Laden();
    d.ED_MITSKONTOARBEITEN->setChecked(false);
    f.vorbereiten(d);
    EXPECT_ANY_THROW(d.Speichern());
    EXPECT_FALSE(d.Tr->InTransaction());
    EXPECT_EQ(QStringList{QStringLiteral("MITSKONTOARBEITEN=J")}, Zeilen());
    EXPECT_TRUE(Empfangen().empty()); // no data-changed notice for a failed save

    d.scheitern = false;
    d.ED_STANDARD_EINHEIT->setText(QStringLiteral("m"));
    d.Speichern();
    EXPECT_EQ(11, Zeilen().size());
    EXPECT_TRUE(Zeilen().contains(QStringLiteral("MITSKONTOARBEITEN=N")));
    EXPECT_EQ(std::vector<int>{base::WM_USER + 5}, Empfangen());
    main.messages.clear();
    db.Exec(QStringLiteral("DELETE FROM RE_PAR"));
  }
}

TEST_F(ParGlobal, MessagesToTheMainWindowAndTheCacheAfterEachWayOfClosing) {
  struct Fall {
    const char* name;
    bool lokal;
    const char* knopf;
    bool ergebnis;
    std::vector<int> nachrichten;
    int zeilen;
  };
  const Fall faelle[] = {
      {"Execute, Speichern", false, "bb_OK", true, {base::WM_USER + 5, base::WM_USER + 6}, 11},
      {"ExecuteLocal, Speichern", true, "bb_OK", true, {base::WM_USER + 5}, 11},
      {"Execute, Abbruch", false, "bb_Cancel", false, {}, 0},
      {"ExecuteLocal, Abbruch", true, "bb_Cancel", false, {}, 0},
  };
  Tam_ParGlobal& d = am_ParGlobal();
  EXPECT_EQ(&d, &am_ParGlobal()); // one dialog, kept
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    db.Exec(QStringLiteral("DELETE FROM RE_PAR"));
    dmFast().qlxRefresh();
    main.messages.clear();
    ImDialog(d, f.knopf, [&d] {
      QCheckBox* cx = d.ED_LEEREARNUMMERNERLAUBT;
      QTest::mouseClick(cx, Qt::LeftButton, {}, QPoint(6, cx->height() / 2)); // on the box
    });
    EXPECT_EQ(f.ergebnis, f.lokal ? d.ExecuteLocal() : d.Execute());
    EXPECT_EQ(f.nachrichten, Empfangen());
    EXPECT_EQ(f.zeilen, Zeilen().size());
    // Saving reloads the cache; Cancel leaves it as it was.
    EXPECT_EQ(f.ergebnis, dmFast().LeereARNummernErlaubt());
    EXPECT_FALSE(d.Tr->InTransaction());
  }
  delete &d; // the dialog works on the test's connection, which ends with the test
}

TEST_F(ParGlobal, ControlOfAnUnsupportedKindStopsLoadingAndSaving) {
  Kontrollen d;
  d.Neu<QLineEdit>(QStringLiteral("ED_T_DAVOR")); // written before the spin box is reached
  d.Neu<QSpinBox>(QStringLiteral("ED_T_SPIN"));
  Par(QStringLiteral("T_SPIN"), QStringLiteral("3"));
  EXPECT_THROW(d.Laden(), base::EAbort);
  ASSERT_EQ(size_t(1), ui.boxes.size());
  EXPECT_TRUE(ui.lastText().contains(QStringLiteral("dParGlobal"))) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.lastText().contains(QString::fromUtf8("Control ED_T_SPIN wird nicht unterstützt.")))
      << ui.lastText().toStdString();

  EXPECT_THROW(d.Speichern(), base::EAbort);
  EXPECT_EQ(size_t(2), ui.boxes.size());
  EXPECT_EQ(QStringList{QStringLiteral("T_SPIN=3")}, Zeilen());
  EXPECT_FALSE(d.Tr->InTransaction());
}

// The history page reads in a read of its own, or inside its pending work, which the save commits.
TEST_F(ParGlobal, TheHistoryPageReadsWithoutHoldingATransactionAndTheSaveCommitsItsWork) {
  {
    base::FbTransaction t(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &t);
    dmOT().setParHisInt(q, 1, 5, 0); // from the first day of every history
    t.Commit();
  }
  Tam_ParGlobal d;
  HistorieZeigen(d);
  EXPECT_EQ(1, d.dtParHis->RecordCount());
  EXPECT_FALSE(d.Tr->InTransaction());

  // Work left running on the dialog's query before the save is shown, and the save commits it
  // with its own.
  dmOT().setParHisInt(*d.qu, 1, 7, base::EncodeDate(2021, 2, 1));
  d.tc_ParHisChange();
  EXPECT_EQ(2, d.dtParHis->RecordCount());
  EXPECT_EQ(QStringLiteral("1"), ParHisZeilen());

  d.Speichern();
  EXPECT_FALSE(d.Tr->InTransaction());
  EXPECT_EQ(QStringLiteral("2"), ParHisZeilen());
}

// A delete on the history page commits at once: the page holds no write transaction; the first
// day of a history is never deleted.
TEST_F(ParGlobal, TheHistoryPageCommitsADeleteAtOnce) {
  {
    base::FbTransaction t(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &t);
    dmOT().setParHisInt(q, 1, 5, 0);
    dmOT().setParHisInt(q, 1, 7, base::EncodeDate(2021, 2, 1));
    t.Commit();
  }
  Tam_ParGlobal d;
  HistorieZeigen(d);
  ASSERT_EQ(2, d.dtParHis->RecordCount());

  d.dtParHis->First(); // 01.01.1990
  d.bp_ParHisDeleteClick();
  EXPECT_EQ(QStringLiteral("Der Parameter zum 01.01.1990 darf nicht gelöscht werden."), ui.lastText());
  d.dtParHis->Last();
  ui.boxAnswers.push_back(base::MsgResult::Yes);
  d.bp_ParHisDeleteClick();
  EXPECT_FALSE(d.Tr->InTransaction());
  EXPECT_EQ(QStringLiteral("1"), ParHisZeilen());
}

TEST_F(ParGlobal, DatedParameterDialogNeedsADate) {
  Td_ParHis_EingabeIntWert& e = d_ParHis_EingabeIntWert();
  EXPECT_EQ(QStringLiteral("ParHis Eingabe"), e.windowTitle());
  base::FbTransaction t(&Datenbank().db());
  base::FbQuery q(&Datenbank().db(), &t);
  const QString vorher = db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_PARHIS"));

  ImDialog(e, "bb_OK", [&e, this] {
    QTest::mouseClick(e.bb_OK, Qt::LeftButton); // no date yet: refused, the dialog stays
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(QString::fromUtf8("Das Feld Der Parameter gilt ab muss ausgefüllt werden."), ui.lastText());
    e.ed_Von->setText(QStringLiteral("01.02.2021"));
  });
  // With a date the value goes to the store, which takes no row of kind 0 (no kind is defined):
  // the caller's scope rolls back and nothing is left.
  EXPECT_ANY_THROW({
    base::FbTransactionScope scope(t);
    e.Neu(q, 0);
    scope.Commit();
  });
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(vorher, db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_PARHIS")));

  ImDialog(e, "bb_Cancel");
  EXPECT_EQ(0, e.Edit(q, 0, 0, 44228));
  // Kinds other than 0 have no value list: a programming error.
  EXPECT_ANY_THROW(e.Neu(q, 7));
  delete &e;
}

} // namespace
