/*
 * Keeps keys and their texts in two parallel lists, together with the chosen key and the row and
 * text on display. Searches run from the front and take the first match. Display changes go
 * through Show or directly to the virtual Anzeigen, and the choosing operations then call Fire,
 * which stays silent during an update. Most selections pass through SetKey, which accepts listed
 * keys only, so the list has to be filled before a key is set.
 */
#include "controls/keycombo/ql7_KeyListe.h"

#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"
#include "base/date/ql7_Datum.h"
#include "base/db/ql7_fib.h"
#include "base/text/ql7_str.h"

#include <algorithm>

namespace quendrel::controls {

const QString TqlxKeyListe::NichtZugeordnet = QStringLiteral("[nicht zugeordnet]");

TqlxKeyListe::TqlxKeyListe(Qt::CaseSensitivity keyCase) : m_keyCase(keyCase) {}

bool TqlxKeyListe::SameKey(const QString& a, const QString& b) const {
  return m_keyCase == Qt::CaseSensitive ? a == b : base::SameText(a, b);
}

int TqlxKeyListe::IndexOfKey(const QString& key) const {
  for (int i = 0; i < m_keys.size(); ++i)
    if (SameKey(m_keys[i], key))
      return i;
  return -1;
}

// Texts are compared without case even when the keys are case-sensitive.
int TqlxKeyListe::IndexOfText(const QString& text) const {
  for (int i = 0; i < m_texts.size(); ++i)
    if (base::SameText(m_texts[i], text))
      return i;
  return -1;
}

// The prefix must already be in upper case, as only the entry's text is converted. The end "to" is
// exclusive and is capped at the list size.
int TqlxKeyListe::FindPrefix(const QString& upperPrefix, int from, int to) const {
  for (int i = std::max(from, 0); i < to && i < m_texts.size(); ++i)
    if (base::UpperCase(m_texts[i]).startsWith(upperPrefix))
      return i;
  return -1;
}

void TqlxKeyListe::Show(int index, const QString& text) {
  m_shownIndex = index;
  m_shownText = text;
  Anzeigen();
}

// An unlisted key shows an empty text here, not ErsterEintrag.
void TqlxKeyListe::ShowCurrent() {
  const int index = IndexOfKey(m_key);
  Show(index, index >= 0 ? m_texts[index] : QString());
}

void TqlxKeyListe::Fire() {
  if (!m_updating)
    Feuern();
}

bool TqlxKeyListe::KeyAnhaengen(const QString& key, const QString& text) {
  // The first entry for a key wins: a duplicate is dropped together with its text.
  if (KeyExists(key))
    return false;
  m_keys << key;
  m_texts << text;
  // Whatever a form set, the drop-down shows at most the default number of rows.
  m_dropDownCount = std::min(int(m_keys.size()), DefaultDropDownCount);
  // The new entry can already be the chosen one, for example an empty key added after Clear; its
  // row must then be selected at once.
  if (SameKey(key, m_key))
    Show(int(m_keys.size()) - 1, text);
  else
    Anzeigen();
  return true;
}

void TqlxKeyListe::AddKey(const QString& key, const QString& text) {
  KeyAnhaengen(key, text);
}

void TqlxKeyListe::AddKeyInt(int key, const QString& text) {
  AddKey(QString::number(key), text);
}

void TqlxKeyListe::AddKeyString(const TqlxKeyString& keyString) {
  AddKey(keyString.k, keyString.s);
}

void TqlxKeyListe::AddKeyNZ(const QString& key) {
  // Assigned directly because SetErsterEintrag would also take the display off the current row.
  m_ersterEintrag = NichtZugeordnet;
  AddKey(key, NichtZugeordnet);
}

void TqlxKeyListe::AddKeyIntNZ() {
  AddKeyNZ(QStringLiteral("0"));
}

void TqlxKeyListe::AddKeyDplMinutenHH_MM(int minuten) {
  AddKeyInt(minuten, base::MinutenAsHHMM(minuten));
}

void TqlxKeyListe::Clear() {
  m_keys.clear();
  m_texts.clear();
  m_key.clear();
  // A new list is searched from its start again.
  m_lastHit = -1;
  Show(-1, m_ersterEintrag);
}

void TqlxKeyListe::SetText(const QString& key, const QString& text) {
  const int index = IndexOfKey(key);
  if (index < 0)
    return;
  m_texts[index] = text;
  if (SameKey(key, m_key))
    Show(index, text);
  else
    Anzeigen();
}

void TqlxKeyListe::SetKeyBez(const QString& key, const QString& bez) {
  for (int i = 0; i < m_keys.size(); ++i) {
    if (!base::isGleich(m_keys[i], key))
      continue;
    m_texts[i] = bez;
    if (key == m_key)
      Show(i, bez);
    else
      Anzeigen();
    return;
  }
}

void TqlxKeyListe::SetKeyAsIntegerBez(int id, const QString& bez) {
  SetKeyBez(QString::number(id), bez);
}

void TqlxKeyListe::SetKey(const QString& value) {
  const QString key = base::TrimAll(value);
  const int index = IndexOfKey(key);
  if (index >= 0) {
    m_key = key;
    Show(index, m_texts[index]);
    return;
  }
  // An empty value goes on as "choose nothing"; any other unlisted value leaves both key and
  // display as they were.
  if (!key.isEmpty())
    return; // an unlisted key is ignored
  // Nothing chosen is represented by the entry "0" if there is one. With keys "0" and "7",
  // SetKey("") chooses "0"; with only "7" the key becomes empty and ErsterEintrag is shown.
  const int null = IndexOfKey(QStringLiteral("0"));
  if (null >= 0) {
    m_key = QStringLiteral("0");
    Show(null, m_texts[null]);
  } else {
    m_key.clear();
    Show(-1, m_ersterEintrag);
  }
}

int TqlxKeyListe::KeyAsInteger() const {
  return base::StrToIntDefTrim(m_key, 0);
}

void TqlxKeyListe::SetKeyAsInteger(int value) {
  SetKey(QString::number(value));
}

base::Currency TqlxKeyListe::KeyAsCurrency() const {
  return base::StrToCurrency(m_key);
}

void TqlxKeyListe::SetKeyAsCurrency(base::Currency value) {
  SetKey(base::FloatToStr(value.ToDouble()));
}

// The key "0" stands for no assignment and counts as empty.
bool TqlxKeyListe::IsLeer() const {
  return m_key.isEmpty() || m_key == QLatin1String("0");
}

void TqlxKeyListe::SetErsterEintrag(const QString& text) {
  if (text == m_ersterEintrag)
    return;
  m_ersterEintrag = text;
  Show(-1, text);
}

QString TqlxKeyListe::GetText(const QString& key) const {
  const int index = IndexOfKey(key);
  return index >= 0 ? m_texts[index] : QString();
}

QString TqlxKeyListe::TextToKey(const QString& text) const {
  for (int i = 0; i < m_texts.size(); ++i)
    if (base::isGleich(m_texts[i], text))
      return m_keys[i];
  return {};
}

int TqlxKeyListe::TextToKeyInt(const QString& text) const {
  return base::StrToIntDefTrim(TextToKey(text), 0);
}

QString TqlxKeyListe::GetFirstKey() const {
  return m_keys.isEmpty() ? QString() : m_keys[0];
}

QString TqlxKeyListe::GetSecondKey() const {
  return m_keys.size() < 2 ? QString() : m_keys[1];
}

// Skips a leading empty or "0" entry: keys "0", "7" give "7". If "0" is the only key, it is
// returned all the same.
QString TqlxKeyListe::GetFirstKeyNZ() const {
  const QString first = GetFirstKey();
  if ((first.isEmpty() || first == QLatin1String("0")) && m_keys.size() >= 2)
    return m_keys[1];
  return first;
}

int TqlxKeyListe::GetSecondKeyAsinteger() const {
  return base::StrToIntDefTrim(GetSecondKey(), 0);
}

// For lists with a leading placeholder and one real entry: "0", "7" gives 7, while one or three
// keys give 0.
int TqlxKeyListe::GetSecondKeyWennNurEinEintragAsinteger() const {
  return m_keys.size() == 2 ? base::StrToIntDefTrim(m_keys[1], 0) : 0;
}

QString TqlxKeyListe::GetAllKeysAsSemikolonString() const {
  QString result;
  for (const QString& key : m_keys)
    result += base::AlsFeld(key);
  return result;
}

QString TqlxKeyListe::GetSQLFilterAsInteger(const QString& feldName) const {
  // The condition goes into SQL text: only a (qualified) column name may stand before the number.
  for (const QString& teil : feldName.split(QLatin1Char('.')))
    base::SQLName(teil);
  // Key "7" with the field name "k.id" gives "k.id=7". Key 0 gives an empty string, meaning no
  // condition.
  const int key = KeyAsInteger();
  if (key == 0)
    return {};
  return feldName + QLatin1Char('=') + QString::number(key);
}

// A false answer does not stop the walk; it only makes the result false. An empty list gives true.
bool TqlxKeyListe::ForEachKeyDo(const TqlxKeyComboBoxDo& doIt) const {
  bool alle = true;
  for (int i = 0; i < m_keys.size(); ++i)
    if (!doIt(i, m_keys[i], m_texts[i]))
      alle = false;
  return alle;
}

// The index must be valid, as it is not checked here; the callers test the list size or use a
// search hit.
void TqlxKeyListe::ChooseIndex(int index) {
  SetKey(m_keys[index]);
}

void TqlxKeyListe::FirstKey() {
  FirstKeyOhneOnChange();
  Fire();
}

void TqlxKeyListe::FirstKeyOhneOnChange() {
  if (!m_keys.isEmpty())
    ChooseIndex(0);
}

// Fires even if there is no second entry and the choice stays as it was; FirstKey and LastKey do
// the same on an empty list.
void TqlxKeyListe::SecondKey() {
  if (m_keys.size() >= 2)
    ChooseIndex(1);
  Fire();
}

void TqlxKeyListe::LastKey() {
  if (!m_keys.isEmpty())
    ChooseIndex(int(m_keys.size()) - 1);
  Fire();
}

void TqlxKeyListe::FirstKeyWennNurEinEintrag(bool mitOnChange) {
  if (m_keys.size() != 1)
    return;
  ChooseIndex(0);
  if (mitOnChange)
    Fire();
}

void TqlxKeyListe::SecondKeyWennNurEinEintrag(bool mitOnChange) {
  if (m_keys.size() == 2)
    ChooseIndex(1);
  if (mitOnChange)
    Fire();
}

bool TqlxKeyListe::NextKey() {
  const int index = IndexOfKey(m_key);
  // With no listed key chosen the index is -1, so the first entry is chosen next; in an empty list
  // -1 >= -1 ends the call.
  if (index >= int(m_keys.size()) - 1)
    return false;
  ChooseIndex(index + 1);
  Fire();
  return true;
}

bool TqlxKeyListe::PrevKey() {
  const int index = IndexOfKey(m_key);
  if (index <= 0)
    return false;
  ChooseIndex(index - 1);
  Fire();
  return true;
}

bool TqlxKeyListe::CurrentKey() {
  ShowCurrent();
  Fire();
  return true;
}

bool TqlxKeyListe::SelectKey(const QString& key) {
  const int index = IndexOfKey(key);
  if (index < 0)
    return false;
  ChooseIndex(index);
  Fire();
  return true;
}

// Going back to the pushed key does not fire the change event, but falling back to the first key
// does.
void TqlxKeyListe::PopKeyOderFirstKey() {
  if (base::isLeer(m_pushed))
    return;
  if (KeyExists(m_pushed))
    SetKey(m_pushed);
  else
    FirstKey();
}

void TqlxKeyListe::UserChange(const QString& shownText) {
  const int index = IndexOfText(shownText);
  if (index >= 0) {
    m_key = m_keys[index];
    Show(index, m_texts[index]);
  } else {
    // Text that matches no entry remains visible while the key is emptied.
    m_key.clear();
    Show(-1, shownText);
  }
}

TqlxKeyListe::Tipp TqlxKeyListe::TypeChar(QChar c) {
  Tipp tipp;
  // Characters outside 32 to 255 are not swallowed, so the caller can pass them on to the normal
  // key handling.
  if (c.unicode() < 32 || c.unicode() > 255)
    return tipp;
  tipp.swallowed = true;
  const QString zeichen = base::UpperCase(QString(c));
  const int n = int(m_texts.size());
  // Here each character starts a new one-letter search behind the last hit. With "Adam", "Anna",
  // "Bert", typing A three times chooses rows 0, 1 and, after wrapping round, 0 again.
  if (Wraparound) {
    m_such = zeichen;
    int hit = FindPrefix(m_such, m_lastHit + 1, n);
    if (hit < 0)
      hit = FindPrefix(m_such, 0, n);
    if (hit >= 0) {
      ChooseIndex(hit);
      m_lastHit = hit;
      tipp.chosen = true;
    }
    return tipp;
  }
  m_such += zeichen;
  // Otherwise characters add up to a prefix, shortened from the end until some text matches. With
  // "Adam" and "Anna", typing A, N, X tries "ANX", falls back to "AN" and stays on "Anna". If not
  // even the first character matches, the search string ends up empty and nothing is chosen.
  while (!m_such.isEmpty()) {
    const int hit = FindPrefix(m_such, 0, n);
    if (hit >= 0) {
      ChooseIndex(hit);
      tipp.chosen = true;
      tipp.selLength = int(m_such.size());
      return tipp;
    }
    m_such.chop(1);
  }
  return tipp;
}

} // namespace quendrel::controls
