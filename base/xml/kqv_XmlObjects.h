#pragma once

// The program's own small XML model: an element whose attributes are ordered name/value pairs
// (names compared without regard to case), typed accessors that read and write numbers and
// dates in one fixed invariant notation whatever the process locale, an abstract reader that
// parses XML text into elements through an element factory, and an abstract writer that prints
// an element tree with two-blank indentation.
//
// Text format written: "<?xml version="1.0" encoding="UTF-8"?>", then the tree; each element
// either as one line "<Name a="1" b="x"/>" or, when it has children (or in the ExtVersion form,
// where attributes become child lines "<a>1</a>"), as an opening line, the children and a
// closing line. The reader accepts what the writer produces: a child without attributes whose
// whole content is text reads back as an attribute of its parent.

#include "base/core/DateTime.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class QIODevice;

namespace quendrel::base {

// A copy of the invariant settings every typed accessor converts with ("." decimal, ","
// thousands, "/" date separator, "yyyy/MM/dd", "hh:nn:ss").
TFormatSettings GetLocale();

// Raised by the reader for every structural fault, always with "Das XML-Dokument ist fehlerhaft".
class EkqvXmlException : public Exception {
public:
  EkqvXmlException();
};

class TkqvXmlElement;
class TField;

// Walks the children of an element: Index starts at -1, MoveNext steps on while Index is below
// the owner's ChildCount.
class TkqvXmlElementEnumerator {
public:
  explicit TkqvXmlElementEnumerator(const TkqvXmlElement* owner) : m_Owner(owner) {}
  bool MoveNext();
  TkqvXmlElement* Current() const;

private:
  const TkqvXmlElement* m_Owner;
  int m_Index = -1;
};

class TkqvXmlElement {
public:
  TkqvXmlElement() = default;
  virtual ~TkqvXmlElement() = default;
  TkqvXmlElement(const TkqvXmlElement&) = delete;
  TkqvXmlElement& operator=(const TkqvXmlElement&) = delete;

  QString Name() const { return m_Name; }
  void SetName(const QString& value); // notifies when the name changes
  TkqvXmlElement* Parent() const { return GetParent(); }
  int ChildCount() const { return GetChildCount(); }
  int AttrCount() const { return static_cast<int>(m_Attr.size()); }

  virtual int GetChildCount() const { return 0; }
  virtual TkqvXmlElement* GetChildElement(int Index) const { return nullptr; }
  virtual TkqvXmlElement* GetParent() const { return nullptr; }
  // Called after every change unless updates are held (BeginUpdate).
  virtual void Changed() {}
  // Removes all attributes, then notifies.
  virtual void Clear();
  virtual TkqvXmlElement* AddChild(const QString& ElementName) = 0;
  virtual void DeleteChild(int Index) = 0;

  // Attributes. An attribute with an empty value does not exist: setting empty text removes it,
  // reading an absent one gives empty text.
  QString GetAttr(const QString& Name) const;
  bool HasAttr(const QString& Name) const { return !GetAttr(Name).isEmpty(); }
  QString GetAttrName(int Index) const;  // empty outside 0..AttrCount-1
  QString GetAttrValue(int Index) const; // likewise
  // Stores a differing value, notifies and marks the attributes changed; an equal value changes nothing.
  void SetAttr(const QString& Name, const QString& Value);
  // Sets the Index-th value when it differs and notifies; AttrChanged stays as it is.
  void SetAttrValue(int Index, const QString& Value);
  // Returns whether an attribute changed since the last call, and resets the mark.
  bool isAttrChanged();

  void BeginUpdate() { ++m_StopUpdating; }
  void EndUpdate();

  // The attribute lines "name=value" in order.
  void AssignTo(QStringList& Dest) const;
  bool NameIs(const QString& aName) const;

  // Typed accessors in the invariant notation. The plain setters remove the attribute for the
  // "empty" value (false, #0, 0, empty text); the Fix setters always write.
  bool GetAttrBool(const QString& Name) const; // true only for exactly "True"
  void SetAttrBool(const QString& Name, bool Value);
  void SetAttrBoolFix(const QString& Name, bool Value);
  QChar GetAttrChar(const QString& Name) const; // #0 when absent
  void SetAttrChar(const QString& Name, QChar Value);
  int GetAttrInt(const QString& Name) const; // 0 when absent or not a number
  void SetAttrInt(const QString& Name, int Value);
  void SetAttrIntFix(const QString& Name, int Value);
  std::int64_t GetAttrInt64(const QString& Name) const;
  void SetAttrInt64(const QString& Name, std::int64_t Value);
  void SetAttrInt64Fix(const QString& Name, std::int64_t Value);
  // 0 when absent; throws EConvertError for a text that is not a number.
  double GetAttrNumeric(const QString& Name) const;
  void SetAttrNumeric(const QString& Name, double Value);
  void SetAttrNumericFix(const QString& Name, double Value);
  // "yyyy/MM/dd"; 0 when absent or not a date.
  TDateTime GetAttrDate(const QString& Name) const;
  void SetAttrDate(const QString& Name, TDateTime Value);
  // "yyyy/MM/dd", then " hh:nn:ss" unless midnight; 0 when absent, EConvertError when bad.
  TDateTime GetAttrDateTime(const QString& Name) const;
  void SetAttrDateTime(const QString& Name, TDateTime Value);
  // "hh:nn:ss"; 0 when absent, EConvertError when bad.
  TDateTime GetAttrTime(const QString& Name) const;
  void SetAttrTime(const QString& Name, TDateTime Value);
  QString GetAttrString(const QString& Name) const { return GetAttr(Name); }
  void SetAttrString(const QString& Name, const QString& Value) { SetAttr(Name, Value); }
  // Multi-line text: stored with each CR LF as "ÿ", since the reader turns line breaks into blanks.
  QString GetTextList(const QString& Name) const;
  void SetTextList(const QString& Name, const QString& Text);

  // The attribute when it is present, else Vorgabe; asDateDef gives the program date
  // (Systemdatum) for a Vorgabe of 0.
  bool asBooleanDef(const QString& Name, bool Vorgabe) const;
  int asIntegerDef(const QString& Name, int Vorgabe) const;
  QString asStringDef(const QString& Name, const QString& Vorgabe) const;
  TDateTime asDateDef(const QString& Name, TDateTime Vorgabe) const;

  // Children.
  // First child named ElementName (ignoring case); else nil or, with aCreate, a new child.
  TkqvXmlElement* FindChild(const QString& ElementName, bool aCreate);
  // First child named ElementName whose attribute AttrName equals AttrValue (both ignoring
  // case); else nil or, with aCreate, a new child with that attribute.
  TkqvXmlElement* FindChild(const QString& ElementName, const QString& AttrName, bool aCreate,
                            const QString& AttrValue);
  TkqvXmlElement* GetChildByName(const QString& Name) const;
  TkqvXmlElement* GetChildByAttr(const QString& Attr, const QString& Value) const;

  // String lists as a child "Strings" with "Name", "Count" and "Item0".."ItemN" = "[line]".
  TkqvXmlElement* SaveStrings(const QString& Name, const QStringList& List);
  void LoadStrings(const QString& Name, QStringList& List) const;
  bool hasStrings(const QString& Name) const;

  // Data-set fields. Kinds: integer (small integer, integer, word, auto-increment), Boolean,
  // float (float, currency, BCD), date, date-time (time, date-time), memo (memo, formatted
  // memo); every other field is text.
  // A memo as SaveStrings under the field name; any other field as a child "Field" with
  // "FieldName" and either "isNull" = "True" or "Value" in the invariant notation of its kind.
  // Returns the new child.
  TkqvXmlElement* FieldToXML(const TField& F);
  // As above, but only when the field's value differs from Default; else nothing (nil).
  TkqvXmlElement* FieldToXML(const TField& F, TDateTime Default);
  TkqvXmlElement* FieldToXML(const TField& F, const QString& Default);
  TkqvXmlElement* FieldToXML(const TField& F, int Default);
  // Reads the field back from what FieldToXML wrote; without it the field stays unchanged. The
  // field's data set must be in edit or insert state.
  void FieldFromXML(TField& F) const;
  // As above, but without a stored value the field gets Default.
  void FieldFromXML(TField& F, TDateTime Default) const;
  void FieldFromXML(TField& F, const QString& Default) const;
  void FieldFromXML(TField& F, int Default) const;
  // The field as an attribute of this element named like the field; a null field removes it.
  void FieldToXMLAttr(const TField& F);
  // The attribute Attr (the field name when empty) into the field; an absent one clears it.
  void XMLAttrToField(TField& F, const QString& Attr = QString()) const;

  TkqvXmlElementEnumerator getEnumerator() const { return TkqvXmlElementEnumerator(this); }

  // Range-for over the children.
  class ChildIterator {
  public:
    ChildIterator(const TkqvXmlElement* owner, int index) : m_Owner(owner), m_Index(index) {}
    TkqvXmlElement* operator*() const { return m_Owner->GetChildElement(m_Index); }
    ChildIterator& operator++() { ++m_Index; return *this; }
    bool operator!=(const ChildIterator& other) const { return m_Index != other.m_Index; }

  private:
    const TkqvXmlElement* m_Owner;
    int m_Index;
  };
  ChildIterator begin() const { return ChildIterator(this, 0); }
  ChildIterator end() const { return ChildIterator(this, ChildCount()); }

protected:
  // Calls Changed and resets the hold counter when no update is held.
  void NotifyChange();

private:
  int IndexOfAttr(const QString& Name) const;

  std::vector<std::pair<QString, QString>> m_Attr;
  QString m_Name;
  std::int32_t m_StopUpdating = 0;
  bool m_AttrChanged = false;
};

// Escapes the five XML characters after turning each CR LF into a single CR.
QString XmlEscape(const QString& text);
// Replaces "&quot;", "&amp;", "&apos;", "&lt;", "&gt;" in any letter case in one left-to-right pass.
QString XmlUnescape(const QString& text);
// Element and attribute names as written: blanks, ",", ".", "/", ":", ";", "\" and the German
// umlauts become "_"; an empty name becomes "Item".
QString XmlCleanName(const QString& name);

// Parses XML text into elements made by CreateElement. Throws EkqvXmlException for a faulty
// document; the root read so far is then cleared. Never loops or crashes on any input.
class TCustomXmlReader {
public:
  virtual ~TCustomXmlReader() = default;

  void LoadFromStrings(const QStringList& L);
  void LoadFromString(const QString& text);
  // A byte-order mark selects the encoding, otherwise Windows-1252; throws Exception when the
  // file cannot be read.
  void LoadFromFile(const QString& FileName);
  // Reads the rest of the stream as UTF-8 (a leading byte-order mark is skipped).
  void LoadFromStream(QIODevice& Stream);

protected:
  // The element factory: aOwner is nil for the first element of a document.
  virtual TkqvXmlElement* CreateElement(TkqvXmlElement* aOwner, const QString& aName) = 0;

private:
  void Parse(QString text);
  TkqvXmlElement* m_Root = nullptr;
};

// Prints the tree below Root.
class TCustomXmlWriter {
public:
  virtual ~TCustomXmlWriter() = default;
  TkqvXmlElement* Root() const { return GetRoot(); }

  // L is replaced by the declaration, the Header lines and the tree.
  void SaveToStrings(QStringList& L, const QStringList* Header, bool ExtVersion) const;
  // Those lines as UTF-8, each ended by CR LF.
  void SaveToStream(QIODevice& Stream, const QStringList* Header, bool ExtVersion) const;
  // UTF-8 with byte-order mark, lines ended by CR LF: the comment (when given), the declaration,
  // the Header lines, the stylesheet line (when XSLName is given) and the tree. The file is
  // replaced only once it is written completely; throws Exception on failure.
  void SaveToFile(const QString& FileName, const QString& XSLName, bool ExtVersion,
                  const QStringList* Header, const QString& Kommentar) const;

protected:
  virtual TkqvXmlElement* GetRoot() const = 0;

private:
  void WriteElement(QStringList& L, const TkqvXmlElement* E, int level, bool ExtVersion) const;
};

} // namespace quendrel::base
