#pragma once

// List holders: non-visual components that own a string list, an integer-tagged string list or
// an object list for the lifetime of their owner, so that a form can keep lists as components.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace quendrel::controls {

// Texts, each with an integer beside it. Searching ignores the case of letters; a sorted list
// keeps its entries in that order and inserts new ones at their place.
class TIntegerList {
public:
  virtual ~TIntegerList() = default;

  int Count() const { return int(m_items.size()); }
  void Clear() { m_items.clear(); }
  bool Sorted() const { return m_sorted; }
  void SetSorted(bool sorted);

  QString Strings(int index) const { return m_items.at(index).text; }
  void SetStrings(int index, const QString& text) { m_items[index].text = text; }
  QStringList Texts() const;

  // Adds s (at its sorted place in a sorted list) and returns its position.
  int Add(const QString& s) { return AddInteger(s, 0); }
  int AddInteger(const QString& s, int value);
  void Insert(int index, const QString& s) { InsertInteger(index, s, 0); }
  void InsertInteger(int index, const QString& s, int value);
  void Delete(int index) { m_items.removeAt(index); }
  // Position of s compared without case, -1 when absent.
  int IndexOf(const QString& s) const;
  // First entry holding `value`, -1 when none.
  int IndexOfInt(int value) const;

  int Int(int index) const { return GetasInteger(index); }
  int GetasInteger(int index) const { return m_items.at(index).value; }
  void SetasInteger(int index, int value) { m_items[index].value = value; }

  // Position of the first entry whose integer occurs again in a later entry; -1 when none.
  int Test_auf_gleich_Int() const;
  // The same for the texts, with the letters a to z compared as capitals.
  int Test_auf_gleich_String() const;

  // Copies texts and integers of another list (the sorted flag stays).
  void Assign(const TIntegerList& other);

private:
  struct Item {
    QString text;
    int value = 0;
  };
  QList<Item> m_items;
  bool m_sorted = false;
};

// Base of the string holders: owns the list made by the derived class.
class TkqvCustomBox : public QObject {
  Q_OBJECT
public:
  ~TkqvCustomBox() override;

  void Clear() { m_strings->Clear(); }
  QString Item(int index) const { return m_strings->Strings(index); }
  void SetItem(int index, const QString& s) { m_strings->SetStrings(index, s); }
  int Count() const { return m_strings->Count(); }
  bool Sorted() const { return m_strings->Sorted(); }
  void SetSorted(bool sorted) { m_strings->SetSorted(sorted); }

protected:
  TkqvCustomBox(std::unique_ptr<TIntegerList> strings, QObject* owner);
  std::unique_ptr<TIntegerList> m_strings;
};

class TStringListBox : public TkqvCustomBox {
  Q_OBJECT
public:
  explicit TStringListBox(QObject* owner = nullptr);

  QStringList Strings() const { return m_strings->Texts(); }
  // Copies the given texts.
  void SetStrings(const QStringList& strings);

  int Add(const QString& s) { return m_strings->Add(s); }
  void Insert(int index, const QString& s) { m_strings->Insert(index, s); }
  void Delete(int index) { m_strings->Delete(index); }
  int IndexOf(const QString& s) const { return m_strings->IndexOf(s); }
  // Deletes the entry IndexOf finds; nothing when absent.
  void Remove(const QString& s);
};

class TIntegerListBox : public TkqvCustomBox {
  Q_OBJECT
public:
  explicit TIntegerListBox(QObject* owner = nullptr);

  TIntegerList& Strings() { return *m_strings; }
  const TIntegerList& Strings() const { return *m_strings; }
  // Copies the given list.
  void SetStrings(const TIntegerList& strings) { m_strings->Assign(strings); }

  int Int(int index) const { return m_strings->Int(index); }
  void SetInt(int index, int value) { m_strings->SetasInteger(index, value); }
};

// Holds objects; while it owns them (the default) it frees them when they leave the list.
class TObjectListBox : public QObject {
  Q_OBJECT
public:
  explicit TObjectListBox(QObject* owner = nullptr);
  ~TObjectListBox() override;

  bool OwnsObjects() const { return m_ownsObjects; }
  void SetOwnsObjects(bool owns) { m_ownsObjects = owns; }

  int Count() const { return int(m_objects.size()); }
  QObject* Item(int index) const { return m_objects.at(index); }
  // Replaces the entry; an owning list frees the object it held.
  void SetItem(int index, QObject* object);
  int Add(QObject* object);
  void Delete(int index);
  void Clear();

  const QList<QObject*>& Objects() const { return m_objects; }
  // Takes over the entries of another list. Only a list that does not own its objects may do so:
  // an owning list would free objects that belong to the other one. Throws base::Exception then.
  void SetObjects(const QList<QObject*>& objects);

private:
  QList<QObject*> m_objects;
  bool m_ownsObjects = true;
};

} // namespace quendrel::controls
