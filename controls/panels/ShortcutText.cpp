/*
 * Turns a shortcut text into a key sequence in two steps: modifier prefixes are stripped from the
 * front until none matches, and the rest must be one key name. That name is tried as a single
 * character, then as a function key, then against the name table. A rest that names no key voids
 * the whole text, so the caller gets an empty sequence and not a shortcut with its modifiers
 * alone.
 */
#include "controls/panels/ShortcutText.h"

#include <array>
#include <utility>

namespace quendrel::controls {

namespace {

// The name is read as UTF-8, since some entries hold an umlaut.
struct KeyName {
  const char* name;
  Qt::Key key;
};

// German names first, then the English ones; several spellings of the same key are all read.
constexpr std::array<KeyName, 40> KeyNames{{
    {"Einfg", Qt::Key_Insert},      {"Entf", Qt::Key_Delete},       {"Pos1", Qt::Key_Home},
    {"Ende", Qt::Key_End},          {"Bild auf", Qt::Key_PageUp},   {"Bild-auf", Qt::Key_PageUp},
    {"Bild ab", Qt::Key_PageDown},  {"Bild-ab", Qt::Key_PageDown},  {"Links", Qt::Key_Left},
    {"Rechts", Qt::Key_Right},      {"Oben", Qt::Key_Up},           {"Auf", Qt::Key_Up},
    {"Unten", Qt::Key_Down},        {"Ab", Qt::Key_Down},           {"Eingabe", Qt::Key_Return},
    {"Esc", Qt::Key_Escape},        {"Tab", Qt::Key_Tab},           {"Leer", Qt::Key_Space},
    {"Leertaste", Qt::Key_Space},   {"Rück", Qt::Key_Backspace},    {"Rücktaste", Qt::Key_Backspace},
    {"Ins", Qt::Key_Insert},        {"Insert", Qt::Key_Insert},     {"Del", Qt::Key_Delete},
    {"Delete", Qt::Key_Delete},     {"Home", Qt::Key_Home},         {"End", Qt::Key_End},
    {"PgUp", Qt::Key_PageUp},       {"PgDn", Qt::Key_PageDown},     {"Left", Qt::Key_Left},
    {"Right", Qt::Key_Right},       {"Up", Qt::Key_Up},             {"Down", Qt::Key_Down},
    {"Enter", Qt::Key_Return},      {"Return", Qt::Key_Return},     {"Escape", Qt::Key_Escape},
    {"Space", Qt::Key_Space},       {"BkSp", Qt::Key_Backspace},    {"Backspace", Qt::Key_Backspace},
    {"Pause", Qt::Key_Pause},
}};

// The plus sign belongs to the prefix, so a bare "Strg" is not taken as a modifier.
constexpr std::array<std::pair<const char*, Qt::KeyboardModifier>, 5> Modifiers{{
    {"Strg+", Qt::ControlModifier},
    {"Ctrl+", Qt::ControlModifier},
    {"Umsch+", Qt::ShiftModifier},
    {"Shift+", Qt::ShiftModifier},
    {"Alt+", Qt::AltModifier},
}};

// The key of a key name without modifiers; Qt::Key_unknown when it names none.
Qt::Key KeyOfName(const QString& name) {
  if (name.size() == 1) {
    const QChar c = name.at(0).toUpper();
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
      return Qt::Key(c.unicode()); // Qt::Key_A.. and Qt::Key_0.. are the characters' codes
    return Qt::Key_unknown;
  }
  // Anything longer than one character that starts with F is decided here and never reaches the
  // table, so a table name starting with F would not be found.
  if (name.size() >= 2 && name.at(0).toUpper() == u'F') {
    bool ok = false;
    // "F12" gives n = 12 and thus Key_F1 + 11, relying on Qt numbering these keys consecutively.
    const int n = name.mid(1).toInt(&ok);
    // Only plain decimals: "F02" or "F+1" name no key.
    if (ok && n >= 1 && n <= 24 && QString::number(n) == name.mid(1))
      return Qt::Key(Qt::Key_F1 + n - 1);
    return Qt::Key_unknown;
  }
  for (const KeyName& k : KeyNames)
    if (name.compare(QString::fromUtf8(k.name), Qt::CaseInsensitive) == 0)
      return k.key;
  return Qt::Key_unknown;
}

} // namespace

QKeySequence TextToShortCut(const QString& text) {
  QString rest = text.trimmed();
  Qt::KeyboardModifiers modifiers;
  // Passes repeat until one finds no prefix, which allows any order. "Shift+Ctrl+F" loses "Shift+"
  // in the first pass, because "Ctrl+" was tried before it, and "Ctrl+" in the second, leaving
  // "F". A repeated modifier changes nothing.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, modifier] : Modifiers) {
      const QString p = QString::fromLatin1(prefix);
      // The rest must be longer than the prefix, so "Ctrl+" alone stays whole and then fails as a
      // key name.
      if (rest.size() > p.size() && rest.startsWith(p, Qt::CaseInsensitive)) {
        modifiers |= modifier;
        rest = rest.mid(p.size());
        found = true;
      }
    }
  }
  const Qt::Key key = KeyOfName(rest);
  if (key == Qt::Key_unknown)
    return QKeySequence();
  return QKeySequence(QKeyCombination(modifiers, key));
}

} // namespace quendrel::controls
