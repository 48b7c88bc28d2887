#pragma once

// What a key combo box knows, without the widget: the entries (a key and the text shown for it),
// the current key, the text shown, the type-ahead search and the choosing operations with their
// firing rules. TqlxKeyComboBox shows this state in a QComboBox; tests drive it directly.
//
// Keys are compared without regard to case (path boxes compare them exactly); a key keeps the
// letters it was given. Setting Key never fires; the choosing operations fire (Feuern) unless
// updating (qlxBeginUpdate); the caller of UserChange and TypeChar runs the user's change itself.
// Whatever changes the list or the shown entry calls Anzeigen.

#include "base/core/Currency.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quendrel::controls {

struct TqlxKeyString {
  QString k; // key
  QString s; // shown text
};

// Called for every entry in order; the result says whether the entry was handled.
using TqlxKeyComboBoxDo = std::function<bool(int index, const QString& key, const QString& text)>;

class TqlxKeyListe {
public:
  // The text of the unassigned entry that AddKeyNZ adds.
  static const QString NichtZugeordnet;
  // The drop-down shows at most this many rows once entries are added.
  static constexpr int DefaultDropDownCount = 8;

  explicit TqlxKeyListe(Qt::CaseSensitivity keyCase = Qt::CaseInsensitive);
  virtual ~TqlxKeyListe() = default;

  // --- Filling and changing the list ---
  // A listed key changes nothing. Otherwise the pair is appended (shown at once when it is the
  // current key) and DropDownCount becomes min(entries, 8).
  virtual void AddKey(const QString& key, const QString& text);
  void AddKeyInt(int key, const QString& text);
  void AddKeyString(const TqlxKeyString& keyString);
  // ErsterEintrag := "[nicht zugeordnet]" (not shown), then AddKey(key, "[nicht zugeordnet]").
  void AddKeyNZ(const QString& key);
  void AddKeyIntNZ();
  // Key `minuten` with the text "hh:nn".
  void AddKeyDplMinutenHH_MM(int minuten);
  // Empties the list, clears the current key and shows ErsterEintrag.
  virtual void Clear();
  void SetText(const QString& key, const QString& text);
  void SetKeyBez(const QString& key, const QString& bez);
  void SetKeyAsIntegerBez(int id, const QString& bez);

  // --- Current key ---
  const QString& Key() const { return m_key; }
  // Trimmed; a listed value becomes the key; an empty one selects "0" when listed, else clears;
  // an unlisted value changes nothing. Never fires.
  void SetKey(const QString& value);
  int KeyAsInteger() const;
  void SetKeyAsInteger(int value);
  // The key read as an amount ("1.234,5"); written as the amount's shortest text ("12,5").
  base::Currency KeyAsCurrency() const;
  void SetKeyAsCurrency(base::Currency value);
  bool IsNull() const { return m_key.isEmpty(); }
  // The key is empty or "0".
  bool IsLeer() const;

  const QString& ErsterEintrag() const { return m_ersterEintrag; }
  // A different value is shown at once.
  void SetErsterEintrag(const QString& text);

  // What the box shows: an entry's row (or -1) and its text.
  int ShownIndex() const { return m_shownIndex; }
  const QString& ShownText() const { return m_shownText; }
  int DropDownCount() const { return m_dropDownCount; }
  void SetDropDownCount(int count) {
    m_dropDownCount = count;
    Anzeigen();
  }

  // --- Reading ---
  int Count() const { return int(m_keys.size()); }
  const QStringList& KeyList() const { return m_keys; }
  const QStringList& Items() const { return m_texts; }
  int IndexOfKey(const QString& key) const;
  // The first entry showing `text` (case ignored), or -1.
  int IndexOfText(const QString& text) const;
  bool KeyExists(const QString& key) const { return IndexOfKey(key) >= 0; }
  bool KeyExists(int key) const { return KeyExists(QString::number(key)); }
  QString GetText(const QString& key) const;
  QString TextToKey(const QString& text) const;
  int TextToKeyInt(const QString& text) const;
  QString GetFirstKey() const;
  QString GetSecondKey() const;
  QString GetFirstKeyNZ() const;
  int GetSecondKeyAsinteger() const;
  int GetSecondKeyWennNurEinEintragAsinteger() const;
  QString GetAllKeysAsSemikolonString() const;
  // Empty when KeyAsInteger is 0, else "<feldName>=<key>". The field name must be an SQL name,
  // optionally qualified ("R.ADR_ID"); anything else raises EDatabaseError.
  QString GetSQLFilterAsInteger(const QString& feldName) const;
  bool ForEachKeyDo(const TqlxKeyComboBoxDo& doIt) const;

  // --- Choosing (fires OnChange unless updating) ---
  void FirstKey();
  void FirstKeyOhneOnChange();
  void SecondKey();
  void LastKey();
  void FirstKeyWennNurEinEintrag(bool mitOnChange);
  void SecondKeyWennNurEinEintrag(bool mitOnChange);
  bool NextKey();
  bool PrevKey();
  bool CurrentKey();
  bool SelectKey(const QString& key);
  bool SelectKey(int key) { return SelectKey(QString::number(key)); }
  void PushKey() { m_pushed = m_key; }
  void PopKeyOderFirstKey();
  void qlxBeginUpdate() { m_updating = true; }
  void qlxEndUpdate() { m_updating = false; }
  bool Updating() const { return m_updating; }

  // --- The user's input ---
  // A change by the user: the first entry showing `shownText` (case ignored) gives the key, none
  // clears it. The caller fires OnChange.
  void UserChange(const QString& shownText);

  bool Wraparound = false;
  struct Tipp {
    bool swallowed = false; // the character was taken by the search
    bool chosen = false;    // an entry was chosen: the caller runs its change
    int selLength = 0;      // the length of the shown text to select from its start
  };
  // One typed character: with Wraparound the next entry after the last hit with that initial,
  // else the first entry beginning with the search text (a miss drops the last character).
  // Characters below 32 or above 255 are not taken.
  Tipp TypeChar(QChar c);
  // Backspace: empties the search text.
  void ResetSuchString() { m_such.clear(); }
  const QString& SuchString() const { return m_such; }

protected:
  // The list or the shown entry changed.
  virtual void Anzeigen() {}
  // A choosing operation fires (never while updating).
  virtual void Feuern() {}
  // Appends the pair unless its key is listed; true when appended.
  bool KeyAnhaengen(const QString& key, const QString& text);
  void Fire();
  // Chooses entry `index` by its key as listed.
  void ChooseIndex(int index);
  void Show(int index, const QString& text);
  void ShowCurrent();

private:
  int FindPrefix(const QString& upperPrefix, int from, int to) const;
  bool SameKey(const QString& a, const QString& b) const;

  Qt::CaseSensitivity m_keyCase;
  QStringList m_keys;
  QStringList m_texts;
  QString m_key;
  QString m_ersterEintrag;
  QString m_pushed;
  QString m_such;
  // Before the first entry, so the first wrap-around press can hit entry 0.
  int m_lastHit = -1;
  bool m_updating = false;
  int m_dropDownCount = DefaultDropDownCount;
  int m_shownIndex = -1;
  QString m_shownText;
};

} // namespace quendrel::controls
