#include "documents/output/ql7_TXTVorlage_Input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace quendrel::test {
namespace {

using namespace documents;

// Types into the dialog once it runs with its edits (a key sent before that would be lost):
// into the focused edit, Tab to the next one, then the closing key.
void Tippen(Tam_TXTVorlage_Input& dialog, std::vector<QString> texte, Qt::Key schluss) {
  auto* warten = new QTimer(&dialog);
  warten->setInterval(10);
  QObject::connect(warten, &QTimer::timeout, &dialog, [&dialog, warten, texte, schluss] {
    if (!dialog.isVisible() || !dialog.findChild<QLineEdit*>())
      return;
    warten->stop();
    warten->deleteLater();
    // The edits in their tab order: the first one, then each one's successor in the chain.
    QWidget* edit = dialog.findChild<QLineEdit*>();
    for (std::size_t i = 0; i < texte.size() && edit; ++i) {
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);  // select all
      QTest::keyClicks(edit, texte[i]);
      do
        edit = edit->nextInFocusChain();
      while (edit && !qobject_cast<QLineEdit*>(edit) && edit != &dialog);
    }
    QTest::keyClick(&dialog, schluss);
  });
  warten->start();
}

TEST(TXTVorlageInput, KeysEditTheValuesAndTheClosingKeyDecides) {
  const struct {
    Qt::Key schluss;
    bool ergebnis;
  } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}};
  for (const auto& c : cases) {
    QStringList liste{"Name= Max ", "=ohne", "Ort=Berlin"};
    // Built and shown by Execute alone, as the template engine calls it.
    Tam_TXTVorlage_Input dialog;
    Tippen(dialog, {"Moritz", "Bremen"}, c.schluss);
    EXPECT_EQ(dialog.Execute(&liste), c.ergebnis);
    // Cancelling keeps the typed values all the same; an entry without a name stays unchanged.
    EXPECT_EQ(liste, QStringList({"Name=Moritz", "=ohne", "Ort=Bremen"}));
    EXPECT_EQ(dialog.windowTitle(), "Bitte geben Sie folgende Werte ein:");
    ASSERT_NE(dialog.Edit(0), nullptr);
    EXPECT_EQ(dialog.Edit(1), nullptr);
    EXPECT_EQ(dialog.Edit(0)->x(), 120);
    // As wide as the scroll box leaves: from 120 to 5 pixels before its inner right edge.
    EXPECT_EQ(dialog.Edit(0)->width(), dialog.sc()->viewport()->width() - 120 - 5);
    EXPECT_GT(dialog.Edit(0)->width(), 150);
    EXPECT_EQ(dialog.Edit(2)->width(), dialog.Edit(0)->width());
    const QLabel* label = dialog.sc()->widget()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->buddy(), dialog.Edit(0));
    EXPECT_EQ(label->geometry().right() + 1, 120 - 5);
  }
  Tam_TXTVorlage_Input dialog;
  EXPECT_FALSE(dialog.Execute(nullptr));
}

TEST(TXTVorlageInput, ManyEntriesScroll) {
  QStringList liste;
  for (int i = 0; i < 40; ++i)
    liste << QStringLiteral("Wert%1=%1").arg(i);
  Tam_TXTVorlage_Input dialog;
  dialog.Aufbauen(liste);
  dialog.show();
  QApplication::processEvents();
  EXPECT_GT(dialog.sc()->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(dialog.Edit(39)->text(), "39");
  // Beside the vertical scroll bar the edits still fit: nothing to scroll sideways.
  EXPECT_EQ(dialog.sc()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(dialog.Edit(0)->width(), dialog.sc()->viewport()->width() - 120 - 5);
}

} // namespace
} // namespace quendrel::test
