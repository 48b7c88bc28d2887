/*
 * Keeps lists of texts paired with integers, and lists of objects that may own their entries.
 * TIntegerList does the sorting, searching and duplicate tests; the string and integer boxes each
 * create one and hand it to TkqvCustomBox, which holds it for its lifetime. TObjectListBox stands
 * apart: its ownership flag decides whether replaced, deleted and cleared objects are freed.
 */
#include "controls/forms/kqvBox.h"

#include "base/core/Exceptions.h"

#include <algorithm>

namespace quendrel::controls {

namespace {

int CompareText(const QString& a, const QString& b) {
  return QString::compare(a, b, Qt::CaseInsensitive);
}

// Only the letters a to z become capitals, as the duplicate test has always compared.
QString UpperAscii(const QString& s) {
  QString out = s;
  for (QChar& c : out)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
      c = QChar(c.unicode() - 32);
  return out;
}

} // namespace

void TIntegerList::SetSorted(bool sorted) {
  if (sorted == m_sorted)
    return;
  m_sorted = sorted;
  // Entries with equal texts keep their relative order. Switching sorting off leaves the present
  // order as it is.
  if (m_sorted)
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const Item& a, const Item& b) { return CompareText(a.text, b.text) < 0; });
}

QStringList TIntegerList::Texts() const {
  QStringList out;
  for (const Item& item : m_items)
    out << item.text;
  return out;
}

int TIntegerList::AddInteger(const QString& s, int value) {
  int index = Count();
  // The binary search relies on the items being in order already. A new text goes behind its
  // equals: adding "B" to a, b, c returns 2.
  if (m_sorted)
    index = int(std::upper_bound(m_items.begin(), m_items.end(), s,
                                 [](const QString& t, const Item& item) { return CompareText(t, item.text) < 0; }) -
                m_items.begin());
  m_items.insert(index, Item{s, value});
  return index;
}

void TIntegerList::InsertInteger(int index, const QString& s, int value) {
  // The index must lie between 0 and Count(); the sort position of the text is not considered.
  m_items.insert(index, Item{s, value});
}

int TIntegerList::IndexOf(const QString& s) const {
  for (int i = 0; i < Count(); ++i)
    if (CompareText(m_items[i].text, s) == 0)
      return i;
  return -1;
}

int TIntegerList::IndexOfInt(int value) const {
  for (int i = 0; i < Count(); ++i)
    if (m_items[i].value == value)
      return i;
  return -1;
}

// Returns the earlier index of the first equal pair: the values 3, 7, 9, 7 give 1.
int TIntegerList::Test_auf_gleich_Int() const {
  for (int i = 0; i + 1 < Count(); ++i)
    for (int j = i + 1; j < Count(); ++j)
      if (m_items[i].value == m_items[j].value)
        return i;
  return -1;
}

// Differs from IndexOf() for letters outside a to z: "Ä" and "ä" match there but are no duplicates
// here.
int TIntegerList::Test_auf_gleich_String() const {
  for (int i = 0; i + 1 < Count(); ++i) {
    const QString a = UpperAscii(m_items[i].text);
    for (int j = i + 1; j < Count(); ++j)
      if (a == UpperAscii(m_items[j].text))
        return i;
  }
  return -1;
}

void TIntegerList::Assign(const TIntegerList& other) {
  // Clearing first would empty the source too if a list were assigned to itself.
  if (&other == this)
    return;
  m_items.clear();
  // Going through AddInteger() lets this list's own sorted flag decide the order, not that of the
  // source.
  for (const Item& item : other.m_items)
    AddInteger(item.text, item.value);
}

TkqvCustomBox::TkqvCustomBox(std::unique_ptr<TIntegerList> strings, QObject* owner)
    : QObject(owner), m_strings(std::move(strings)) {}

TkqvCustomBox::~TkqvCustomBox() = default;

TStringListBox::TStringListBox(QObject* owner) : TkqvCustomBox(std::make_unique<TIntegerList>(), owner) {}

void TStringListBox::SetStrings(const QStringList& strings) {
  m_strings->Clear();
  for (const QString& s : strings)
    m_strings->Add(s);
}

void TStringListBox::Remove(const QString& s) {
  const int index = IndexOf(s);
  if (index >= 0)
    Delete(index);
}

TIntegerListBox::TIntegerListBox(QObject* owner) : TkqvCustomBox(std::make_unique<TIntegerList>(), owner) {}

TObjectListBox::TObjectListBox(QObject* owner) : QObject(owner) {}

TObjectListBox::~TObjectListBox() {
  Clear();
}

void TObjectListBox::SetItem(int index, QObject* object) {
  QObject* old = m_objects.at(index);
  m_objects[index] = object;
  // Setting the same object again must not free it, as the list still holds it.
  if (m_ownsObjects && old != object)
    delete old;
}

int TObjectListBox::Add(QObject* object) {
  m_objects.append(object);
  return Count() - 1;
}

void TObjectListBox::Delete(int index) {
  // The entry leaves the list before it is freed, so code run by its destructor no longer finds it
  // there.
  QObject* old = m_objects.takeAt(index);
  if (m_ownsObjects)
    delete old;
}

void TObjectListBox::Clear() {
  // Emptied before anything is freed, so a destructor that looks at the list never meets a
  // half-deleted entry.
  const QList<QObject*> old = std::exchange(m_objects, {});
  if (m_ownsObjects)
    qDeleteAll(old);
}

void TObjectListBox::SetObjects(const QList<QObject*>& objects) {
  if (&objects == &m_objects)
    return;
  // Taking the pointers over would leave two lists answerable for the same objects; a list without
  // ownership just swaps its pointers and frees nothing.
  if (m_ownsObjects)
    throw base::Exception(QStringLiteral(
        "Eine Objektliste, die ihre Objekte besitzt, kann die Objekte einer anderen Liste nicht übernehmen."));
  m_objects = objects;
}

} // namespace quendrel::controls
