// Qt's own texts in German once the program loaded them, whatever locale the process runs under
// (registered under the C and an English locale): the file dialogs and question boxes of the UI
// services, a plain Qt question box, and the key names in a menu entry.

#include "controls/services/DeutscheQtTexte.h"

#include "controls/services/QtUiServices.h"

#include "base/sys/ql7_sys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace quendrel;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Makes m_ui the process-wide UI services for one test, so that calls such as base::FrageJaNein
// reach it, and puts the earlier services back afterwards.
class DeutscheQtTexte : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so missing translations are
    // reported as such and not as wrong button texts.
    ASSERT_TRUE(controls::DeutscheQtTexteLaden()) << "qt6-translations-l10n is not installed";
    m_previous = base::SetUiServices(&m_ui);
  }
  void TearDown() override { base::SetUiServices(m_previous); }
  controls::QtUiServices m_ui;

private:
  base::UiServices* m_previous = nullptr;
};

// Once a modal window is open, hands it to `act`, which closes it.
void WennOffen(std::function<void(QWidget*)> act) {
  // The caller's next dialog call blocks in its own event loop, so this timer has to run before
  // that call and tick inside the loop. It lives on the heap because it outlasts this function.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
      return;
    // Stopped before `act`, or a further tick could hand over the same window again. deleteLater,
    // because the timer is still emitting the signal that runs this lambda.
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start();
}

// Sorted, so the result does not depend on the order in which the button box lays out its buttons.
// Expected lists must be sorted the same way: "&" comes before the letters, so "&Ja", "&Nein",
// "Abbrechen".
QStringList Knoepfe(QWidget* fenster) {
  QStringList texte;
  for (auto* box : fenster->findChildren<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons())
      if (b->isVisible())
        texte << b->text();
  texte.sort();
  return texte;
}

QStringList Beschriftungen(QWidget* fenster) {
  QStringList texte;
  for (auto* l : fenster->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty())
      texte << l->text();
  texte.sort();
  return texte;
}

// Clicks the visible button with that text.
void Klick(QWidget* fenster, const QString& text) {
  // The text must match exactly, including the "&" that marks the access key: "Ja" would not find
  // "&Ja".
  for (auto* b : fenster->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text() == text) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  // Without a matching button the window is still closed; otherwise the blocking dialog call would
  // never return and the test would hang.
  ADD_FAILURE() << "no button " << text.toStdString() << " in " << Knoepfe(fenster).join(U("|")).toStdString();
  fenster->close();
}

TEST_F(DeutscheQtTexte, TheFileDialogsOfTheUiServicesAreGerman) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Fall {
    const char* name;
    std::function<bool()> oeffnen;
    QStringList knoepfe;
  };
  const base::FileDialogRequest anfrage{U("Datei wählen"), dir.path(), U("RECHNUNG.PDF"), U("PDF-Dateien (*.pdf)"),
                                        U("pdf"), true};
  const Fall faelle[] = {
      {"open", [&] { QString f; return m_ui.OpenFileDialog(anfrage, f); }, {U("&Öffnen"), U("Abbrechen")}},
      {"save", [&] { QString f; return m_ui.SaveFileDialog(anfrage, f); }, {U("Abbrechen"), U("S&peichern")}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QStringList knoepfe, beschriftungen;
    bool dateidialog = false;
    // The lambda may write to the locals by reference because it runs while f.oeffnen() below is
    // blocked. Texts are collected before the click, since the click closes the window and only
    // visible widgets count.
    WennOffen([&](QWidget* fenster) {
      dateidialog = qobject_cast<QFileDialog*>(fenster) != nullptr;
      knoepfe = Knoepfe(fenster);
      beschriftungen = Beschriftungen(fenster);
      Klick(fenster, U("Abbrechen"));
    });
    EXPECT_FALSE(f.oeffnen());
    EXPECT_TRUE(dateidialog);
    EXPECT_EQ(knoepfe, f.knoepfe);
    // One list serves both cases, as the open and the save dialog carry the same labels.
    EXPECT_EQ(beschriftungen, (QStringList{U("Datei&name:"), U("Dateien des Typs:"), U("Suchen in:")}));
  }
}

TEST_F(DeutscheQtTexte, QuestionBoxesNameTheirButtonsInGerman) {
  struct Fall {
    const char* name;
    std::function<bool()> fragen; // true when the first button's answer came back
    QStringList knoepfe;
  };
  const Fall faelle[] = {
      {"Qt's yes/no question",
       [] { return QMessageBox::question(nullptr, U("Frage"), U("Weiter?")) == QMessageBox::Yes; },
       {U("&Ja"), U("&Nein")}},
      {"the services' yes/no question", [] { return base::FrageJaNein(U("Weiter?")); }, {U("&Ja"), U("&Nein")}},
      {"the services' yes/no/cancel box",
       [this] {
         return m_ui.MessageBox(base::MsgKind::Question, U("Frage"), U("Speichern?"), base::MsgButtons::YesNoCancel,
                                base::MsgResult::Yes) == base::MsgResult::Yes;
       },
       {U("&Ja"), U("&Nein"), U("Abbrechen")}},
      {"the services' OK/cancel box",
       [this] {
         // The default is Cancel while the test clicks OK, so a true answer can only come from the
         // click.
         return m_ui.MessageBox(base::MsgKind::Warning, U("Achtung"), U("Löschen?"), base::MsgButtons::OkCancel,
                                base::MsgResult::Cancel) == base::MsgResult::Ok;
       },
       {U("Abbrechen"), U("OK")}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    QStringList knoepfe;
    WennOffen([&](QWidget* fenster) {
      knoepfe = Knoepfe(fenster);
      // The expected list picks the button: "&Ja" where the box has one, otherwise "OK", as in the
      // last case.
      Klick(fenster, f.knoepfe.contains(U("&Ja")) ? U("&Ja") : U("OK"));
    });
    EXPECT_TRUE(f.fragen());
    EXPECT_EQ(knoepfe, f.knoepfe);
  }
}

// A menu exposing the text it paints for an entry.
class Menue : public QMenu {
public:
  // initStyleOption is protected in QMenu, hence the subclass. The text it fills in holds the
  // entry's label, a tab and the shortcut's name, for example "Suchen\tStrg+F".
  QString Text(QAction* a) {
    QStyleOptionMenuItem option;
    initStyleOption(&option, a);
    return option.text;
  }
};

TEST_F(DeutscheQtTexte, MenuEntriesNameTheirKeysInGerman) {
  struct Fall {
    QKeySequence taste;
    const char* text;
  };
  const Fall faelle[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_F), "Suchen\tStrg+F"},
      {QKeySequence(Qt::Key_Insert), "Suchen\tEinfg"},
      {QKeySequence(Qt::Key_Delete), "Suchen\tEntf"},
      {QKeySequence(Qt::SHIFT | Qt::Key_F2), "Suchen\tUmschalt+F2"},
  };
  Menue menue;
  QAction* eintrag = menue.addAction(U("Suchen"));
  for (const Fall& f : faelle) {
    eintrag->setShortcut(f.taste);
    EXPECT_EQ(menue.Text(eintrag), U(f.text));
  }
}

TEST_F(DeutscheQtTexte, TheDefaultLocaleIsGermanWhateverTheProcessLocale) {
  EXPECT_EQ(QLocale().language(), QLocale::German);
  // Qt counts weekdays from 1 for Monday, so this checks the locale's data as well as its
  // language.
  EXPECT_EQ(QLocale().dayName(1), U("Montag"));
}

} // namespace
