#pragma once

// Shortcut texts as the program writes them for menu entries and actions, with the German key
// names ("Strg+Entf", "Einfg", "F2", "Umsch+Pos1", "Alt+X") and, since constant texts also use
// them, the English ones ("Ctrl+F", "Shift+Del"). One parser for every control that takes a
// shortcut as text.

#include <QKeySequence>
#include <QString>

namespace quendrel::controls {

// The key sequence of a shortcut text: modifier prefixes "Strg+"/"Ctrl+", "Umsch+"/"Shift+" and
// "Alt+" in any order, then exactly one key name: a letter or digit, "F1" to "F24", or a named
// key ("Einfg", "Entf", "Pos1", "Ende", "Bild auf", "Bild ab", "Links", "Rechts", "Oben",
// "Unten", "Eingabe", "Esc", "Tab", "Leer", "Rück" and their English names). Case is ignored,
// blanks around the text too. An empty or unreadable text gives an empty sequence (no shortcut).
QKeySequence TextToShortCut(const QString& text);

} // namespace quendrel::controls
