#pragma once

// The program speaks German whatever the user's locale: Qt's own texts (standard buttons, file
// and input dialogs, context menus of edits, key names such as "Strg+F") come from Qt's German
// translations, and the default locale is German for what Qt shows by it (day and month names
// in its dialogs). The program's own formats are fixed in code and do not follow the locale.

namespace quendrel::controls {

// Installs Qt's German translations into the running application (once; later calls change
// nothing) and makes German the default locale. Call after the application object exists.
// False when the translations are not installed (Debian: qt6-translations-l10n); Qt's texts then
// stay English.
bool DeutscheQtTexteLaden();

} // namespace quendrel::controls
