/*
 * Teaches the settings component to save and load the key boxes. Each registered kind pairs a test
 * for the object with a save and a load function, which work on an ini section and use the object
 * name as the entry name. Saving writes the chosen key and, if qlxPAR_Save_Keys is set, the whole
 * list. Loading must go the other way round, list before key, because a key that is not listed
 * cannot be selected.
 */
#include "controls/keycombo/ql7_KeyComboBoxParameter.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_DBKeyComboBox.h"
#include "controls/keycombo/ql7_PfadKeyComboBox.h"

#include "base/text/ql7_str.h"

#include <mutex>

namespace quendrel::controls {

namespace {

using base::TkqvIniFile;

// Name_Keys_00, Name_Keys_01, ...: "key;text;".
QString KeysName(const QObject* o) {
  return o->objectName() + QStringLiteral("_Keys");
}

// Writes one line per entry with both parts passed through AlsFeld, the counterpart of the GetFeld
// calls in LadeListe.
void SpeicherListe(TkqvIniFile& ini, const QString& s, const QObject* o, const TqlxKeyComboBox& box) {
  QStringList zeilen;
  for (int i = 0; i < box.Count(); ++i)
    zeilen << base::AlsFeld(box.KeyList()[i]) + base::AlsFeld(box.Items()[i]);
  TqlxParameter::WriteList(ini, s, KeysName(o), zeilen, 2);
}

void LadeListe(TkqvIniFile& ini, const QString& s, const QObject* o, TqlxKeyComboBox& box) {
  const QStringList zeilen = TqlxParameter::ReadList(ini, s, KeysName(o), 2);
  // Clear also drops the chosen key, so the caller has to set it again after loading.
  box.Clear();
  for (const QString& zeile : zeilen)
    box.AddKey(base::GetFeld(zeile, 0), base::GetFeld(zeile, 1));
}

// The data-aware box derives from TqlxKeyComboBox and would pass the first cast as well; it is
// excluded so that its field's value is not stored as a setting.
bool IstKeyComboBox(const QObject* o) {
  return qobject_cast<const TqlxKeyComboBox*>(o) && !qobject_cast<const TqlxDBKeyComboBox*>(o);
}

} // namespace

void RegisterKeyComboBoxKinds() {
  // Every key box constructor comes through here; the flag keeps the kinds from being registered
  // again.
  static std::once_flag registriert;
  std::call_once(registriert, [] {
    TqlxParameter::RegisterKind(
        {40, IstKeyComboBox,
         [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
           const auto* box = static_cast<TqlxKeyComboBox*>(o);
           ini.WriteString(s, o->objectName(), box->Key());
           if (box->qlxPAR_Save_Keys)
             SpeicherListe(ini, s, o, *box);
         },
         [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
           auto* box = static_cast<TqlxKeyComboBox*>(o);
           if (box->qlxPAR_Save_Keys)
             LadeListe(ini, s, o, *box);
           // The default is read after LadeListe. Without a saved entry the box therefore keeps
           // its present key if the list was not reloaded, but starts from the cleared key if it
           // was.
           box->SetKey(ini.ReadString(s, o->objectName(), box->Key()));
           // SetKey returns without refreshing the display when the key is not listed, so the rows
           // are brought into step here.
           box->AnzeigeAbgleichen();
         }});
    // A data-aware box shows its field, not a setting: it only shows its key again.
    TqlxParameter::RegisterKind({40, [](const QObject* o) { return qobject_cast<const TqlxDBKeyComboBox*>(o); },
                                 [](TqlxParameter&, TkqvIniFile&, const QString&, QObject*) {},
                                 [](TqlxParameter&, TkqvIniFile&, const QString&, QObject* o) {
                                   static_cast<TqlxDBKeyComboBox*>(o)->AnzeigeAbgleichen();
                                 }});
    // Folder and file boxes keep the inner box's key, so that a folder listed without its final
    // "/" is found again on loading.
    TqlxParameter::RegisterKind(
        {50, [](const QObject* o) { return qobject_cast<const TqlxPfadKeyComboBox*>(o); },
         [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
           const TqlxKeyComboBox* box = static_cast<TqlxPfadKeyComboBox*>(o)->KeyComboBox();
           ini.WriteString(s, o->objectName(), box->Key());
           if (box->qlxPAR_Save_Keys)
             SpeicherListe(ini, s, o, *box);
         },
         [](TqlxParameter&, TkqvIniFile& ini, const QString& s, QObject* o) {
           auto* pfadBox = static_cast<TqlxPfadKeyComboBox*>(o);
           TqlxKeyComboBox* box = pfadBox->KeyComboBox();
           if (box->qlxPAR_Save_Keys)
             LadeListe(ini, s, o, *box);
           // Goes through the outer box, whose SetKey is virtual: a file box first adds a path
           // that is missing from the list, a folder box leaves its choice unchanged.
           pfadBox->SetKey(ini.ReadString(s, o->objectName(), box->Key()));
         }});
  });
}

} // namespace quendrel::controls
