/*
 * Runs TextToShortCut over a table of texts, each paired with the key sequence it must yield. A
 * row that expects an empty sequence demands that the text be refused as a whole, with no partial
 * result such as a lone modifier.
 */
#include "controls/panels/ShortcutText.h"

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

struct Fall {
  const char* text;
  QKeySequence expected;
};

// Googletest prints a failing parameter through this function, so the report names the text
// instead of the bytes of the struct.
void PrintTo(const Fall& f, std::ostream* os) { *os << '"' << f.text << '"'; }

class ShortcutTextTest : public ::testing::TestWithParam<Fall> {};

TEST_P(ShortcutTextTest, ParsesTheText) {
  const Fall& f = GetParam();
  // Reading the literal as UTF-8 keeps the umlaut of "Rück" intact. Both sides are compared as
  // strings, so a mismatch prints readable shortcuts.
  EXPECT_EQ(TextToShortCut(QString::fromUtf8(f.text)).toString(), f.expected.toString());
}

// Default-constructed, so its toString() is empty, which is what a refused text must give.
const QKeySequence Keine;

// The function keys are tried at their limit: F24 is taken, F0 and F25 are not, and F02 with its
// leading zero is refused too.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, ShortcutTextTest,
    ::testing::Values(
        // The popup entries of the browser panels.
        Fall{"Einfg", QKeySequence(Qt::Key_Insert)}, Fall{"Entf", QKeySequence(Qt::Key_Delete)},
        Fall{"F2", QKeySequence(Qt::Key_F2)},
        // Modifiers, German and English, in any order and any case.
        Fall{"Strg+Entf", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        Fall{"Strg+A", QKeySequence(Qt::CTRL | Qt::Key_A)}, Fall{"strg+a", QKeySequence(Qt::CTRL | Qt::Key_A)},
        Fall{"Umsch+Pos1", QKeySequence(Qt::SHIFT | Qt::Key_Home)},
        Fall{"Alt+X", QKeySequence(Qt::ALT | Qt::Key_X)}, Fall{"Ctrl+F", QKeySequence(Qt::CTRL | Qt::Key_F)},
        Fall{"Shift+Del", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        Fall{"Umsch+Strg+F12", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F12)},
        Fall{"Strg+Umsch+Alt+1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_1)},
        // Named keys.
        Fall{"Ende", QKeySequence(Qt::Key_End)}, Fall{"Bild auf", QKeySequence(Qt::Key_PageUp)},
        Fall{"Bild ab", QKeySequence(Qt::Key_PageDown)}, Fall{"Eingabe", QKeySequence(Qt::Key_Return)},
        Fall{"Esc", QKeySequence(Qt::Key_Escape)}, Fall{"Leer", QKeySequence(Qt::Key_Space)},
        Fall{"Rück", QKeySequence(Qt::Key_Backspace)}, Fall{"Strg+Oben", QKeySequence(Qt::CTRL | Qt::Key_Up)},
        Fall{"F24", QKeySequence(Qt::Key_F24)}, Fall{" F5 ", QKeySequence(Qt::Key_F5)},
        // No shortcut: empty, a modifier alone, unknown names, keys out of range, a doubled "+".
        Fall{"", Keine}, Fall{"Strg+", Keine}, Fall{"Strg", Keine}, Fall{"Einfügen", Keine}, Fall{"F0", Keine},
        Fall{"F25", Keine}, Fall{"F02", Keine}, Fall{"Strg++A", Keine}, Fall{"XY", Keine}, Fall{"Ä", Keine}));

} // namespace
} // namespace quendrel::controls
