/*
 * Implements the XML element with its attributes, a reader that turns text into elements and a
 * writer that turns elements into lines. Attributes are an ordered list of name and text pairs in
 * which an empty value means "not there"; the typed accessors, string lists and data-set fields
 * are all built on GetAttr and SetAttr. The reader makes its elements through CreateElement and
 * the writer starts from Root(), so the document class decides where elements live. Leaf tags that
 * hold only text are read as attributes of their parent, which lets the reader take in both forms
 * the writer produces.
 */
#include "base/xml/kqv_XmlObjects.h"

#include "base/core/TextCase.h"
#include "base/date/ql7_Datum.h"
#include "base/db/DataSet.h"
#include "base/text/TextDecoding.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>

namespace quendrel::base {

namespace {

const QString kDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
constexpr QChar kLineBreakMark = QChar(0x00FF); // "ÿ" stands for CR LF in multi-line values

[[noreturn]] void Faulty() {
  throw EkqvXmlException();
}

// Looks at the space character only, which is enough for its caller: Parse has already turned tabs
// and line breaks into spaces.
QString TrimBlanks(const QString& s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == QLatin1Char(' '))
    ++b;
  while (e > b && s[e - 1] == QLatin1Char(' '))
    --e;
  return s.mid(b, e - b);
}

// An empty text counts as blank, so Parse reads <a></a> as an element and not as an attribute.
bool IsBlank(QStringView s) {
  return std::all_of(s.begin(), s.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

} // namespace

// The typed accessors use the same settings in both directions, so a number or date is read by the
// rules it was written with.
TFormatSettings GetLocale() {
  return InvariantFormatSettings();
}

EkqvXmlException::EkqvXmlException() : Exception(QStringLiteral("Das XML-Dokument ist fehlerhaft")) {}

// ---------------------------------------------------------------------------------------------
// Enumerator

bool TkqvXmlElementEnumerator::MoveNext() {
  // ChildCount is asked again at each step, so children added at the end during a loop are visited
  // too.
  ++m_Index;
  return m_Index < m_Owner->ChildCount();
}

TkqvXmlElement* TkqvXmlElementEnumerator::Current() const {
  return m_Owner->GetChildElement(m_Index);
}

// ---------------------------------------------------------------------------------------------
// Element: names, attributes, notification

void TkqvXmlElement::SetName(const QString& value) {
  if (value == m_Name)
    return;
  m_Name = value;
  NotifyChange();
}

void TkqvXmlElement::NotifyChange() {
  if (m_StopUpdating > 0)
    return;
  // Sets a count that an EndUpdate too many has made negative back to zero, so that the next block
  // of updates starts from the right level.
  m_StopUpdating = 0;
  Changed();
}

// With updates stopped twice, the first call leaves 1 and stays silent; the second reaches 0 and
// notifies, whether or not anything has changed.
void TkqvXmlElement::EndUpdate() {
  --m_StopUpdating;
  NotifyChange();
}

void TkqvXmlElement::Clear() {
  m_Attr.clear();
  NotifyChange();
}

// Names are compared without case and the first match counts; -1 when there is none.
int TkqvXmlElement::IndexOfAttr(const QString& Name) const {
  for (size_t i = 0; i < m_Attr.size(); ++i)
    if (SameText(m_Attr[i].first, Name))
      return static_cast<int>(i);
  return -1;
}

QString TkqvXmlElement::GetAttr(const QString& Name) const {
  const int i = IndexOfAttr(Name);
  return i < 0 ? QString() : m_Attr[i].second;
}

QString TkqvXmlElement::GetAttrName(int Index) const {
  return Index >= 0 && Index < AttrCount() ? m_Attr[Index].first : QString();
}

QString TkqvXmlElement::GetAttrValue(int Index) const {
  return Index >= 0 && Index < AttrCount() ? m_Attr[Index].second : QString();
}

void TkqvXmlElement::SetAttr(const QString& Name, const QString& Value) {
  const int i = IndexOfAttr(Name);
  // A missing attribute counts as empty, so setting an empty value on one returns here. The erase
  // below relies on this: with an empty Value, i is a valid index by then.
  if (Value == (i < 0 ? QString() : m_Attr[i].second))
    return;
  if (Value.isEmpty())
    m_Attr.erase(m_Attr.begin() + i);
  else if (i < 0)
    m_Attr.emplace_back(Name, Value);
  else
    m_Attr[i].second = Value;
  NotifyChange();
  m_AttrChanged = true;
}

// An empty value removes the attribute and moves the later ones down by one, which a caller
// looping over indexes has to allow for.
void TkqvXmlElement::SetAttrValue(int Index, const QString& Value) {
  if (Index < 0 || Index >= AttrCount() || m_Attr[Index].second == Value)
    return;
  if (Value.isEmpty())
    m_Attr.erase(m_Attr.begin() + Index);
  else
    m_Attr[Index].second = Value;
  NotifyChange();
}

// Reading the flag resets it: a second call without a change in between returns false.
bool TkqvXmlElement::isAttrChanged() {
  return std::exchange(m_AttrChanged, false);
}

void TkqvXmlElement::AssignTo(QStringList& Dest) const {
  Dest.clear();
  for (const auto& [name, value] : m_Attr)
    Dest.append(name + QLatin1Char('=') + value);
}

bool TkqvXmlElement::NameIs(const QString& aName) const {
  return SameText(m_Name, aName);
}

// ---------------------------------------------------------------------------------------------
// Typed accessors

bool TkqvXmlElement::GetAttrBool(const QString& Name) const {
  // The comparison is exact: "true" or "1" reads as false, just like a missing attribute.
  return GetAttr(Name) == QLatin1String("True");
}

// False removes the attribute, so asBooleanDef(Name, true) would return true afterwards.
// SetAttrBoolFix stores "False" and keeps the difference between false and not set. The other
// pairs with and without Fix differ in the same way for zero.
void TkqvXmlElement::SetAttrBool(const QString& Name, bool Value) {
  SetAttr(Name, Value ? QStringLiteral("True") : QString());
}

void TkqvXmlElement::SetAttrBoolFix(const QString& Name, bool Value) {
  SetAttr(Name, Value ? QStringLiteral("True") : QStringLiteral("False"));
}

QChar TkqvXmlElement::GetAttrChar(const QString& Name) const {
  const QString s = GetAttr(Name);
  return s.isEmpty() ? QChar(0) : s[0];
}

void TkqvXmlElement::SetAttrChar(const QString& Name, QChar Value) {
  SetAttr(Name, Value.isNull() ? QString() : QString(Value));
}

// Text that is not wholly a decimal number, or does not fit into an int, gives 0: "12a" and
// "3000000000" both do.
int TkqvXmlElement::GetAttrInt(const QString& Name) const {
  bool ok = false;
  const int v = GetAttr(Name).toInt(&ok, 10);
  return ok ? v : 0;
}

void TkqvXmlElement::SetAttrInt(const QString& Name, int Value) {
  SetAttr(Name, Value == 0 ? QString() : QString::number(Value));
}

void TkqvXmlElement::SetAttrIntFix(const QString& Name, int Value) {
  SetAttr(Name, QString::number(Value));
}

// Same rules as GetAttrInt with the wider range: "3000000000" is read here as that number.
std::int64_t TkqvXmlElement::GetAttrInt64(const QString& Name) const {
  bool ok = false;
  const qlonglong v = GetAttr(Name).toLongLong(&ok, 10);
  return ok ? v : 0;
}

void TkqvXmlElement::SetAttrInt64(const QString& Name, std::int64_t Value) {
  SetAttr(Name, Value == 0 ? QString() : QString::number(static_cast<qlonglong>(Value)));
}

void TkqvXmlElement::SetAttrInt64Fix(const QString& Name, std::int64_t Value) {
  SetAttr(Name, QString::number(static_cast<qlonglong>(Value)));
}

double TkqvXmlElement::GetAttrNumeric(const QString& Name) const {
  const QString s = GetAttr(Name);
  // The empty text of a missing attribute is caught first and means 0; all other text goes to
  // StrToFloat, and what that raises is passed on.
  return s.isEmpty() ? 0.0 : StrToFloat(s, InvariantFormatSettings());
}

void TkqvXmlElement::SetAttrNumeric(const QString& Name, double Value) {
  SetAttr(Name, Value == 0.0 ? QString() : FloatToStr(Value, InvariantFormatSettings()));
}

void TkqvXmlElement::SetAttrNumericFix(const QString& Name, double Value) {
  SetAttr(Name, FloatToStr(Value, InvariantFormatSettings()));
}

// Unreadable text gives 0.0 here, while GetAttrDateTime and GetAttrTime raise EConvertError for
// it.
TDateTime TkqvXmlElement::GetAttrDate(const QString& Name) const {
  TDateTime d = 0;
  return TryStrToDate(GetAttr(Name), d, InvariantFormatSettings()) ? d : 0.0;
}

// 0.0 stands for "no date": it removes the attribute, and the missing attribute reads back as 0.0.
void TkqvXmlElement::SetAttrDate(const QString& Name, TDateTime Value) {
  SetAttr(Name, Value == 0.0 ? QString() : DateToStr(Value, InvariantFormatSettings()));
}

TDateTime TkqvXmlElement::GetAttrDateTime(const QString& Name) const {
  const QString s = GetAttr(Name);
  // A missing attribute is no error and gives 0.0; only text that is present and unreadable
  // raises.
  if (s.isEmpty())
    return 0.0;
  TDateTime d = 0;
  if (!TryStrToDateTime(s, d, InvariantFormatSettings()))
    throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Uhrzeit").arg(s));
  return d;
}

void TkqvXmlElement::SetAttrDateTime(const QString& Name, TDateTime Value) {
  SetAttr(Name, Value == 0.0 ? QString() : DateTimeToStr(Value, InvariantFormatSettings()));
}

TDateTime TkqvXmlElement::GetAttrTime(const QString& Name) const {
  const QString s = GetAttr(Name);
  if (s.isEmpty())
    return 0.0;
  TDateTime t = 0;
  if (!TryStrToTime(s, t, InvariantFormatSettings()))
    throw EConvertError(QStringLiteral("'%1' ist keine gültige Uhrzeit").arg(s));
  return t;
}

// Midnight is 0.0 and so leaves no attribute; GetAttrTime returns 0.0 for the missing one, which
// gives the same time again.
void TkqvXmlElement::SetAttrTime(const QString& Name, TDateTime Value) {
  SetAttr(Name, Value == 0.0 ? QString() : TimeToStr(Value, InvariantFormatSettings()));
}

QString TkqvXmlElement::GetTextList(const QString& Name) const {
  return GetAttr(Name).replace(kLineBreakMark, QStringLiteral("\r\n"));
}

// Parse turns line breaks into blanks, so they would be lost in a plain attribute. "a", CR LF, "b"
// is therefore stored as "aÿb", and GetTextList puts the CR LF back.
void TkqvXmlElement::SetTextList(const QString& Name, const QString& Text) {
  SetAttr(Name, QString(Text).replace(QStringLiteral("\r\n"), QString(kLineBreakMark)));
}

bool TkqvXmlElement::asBooleanDef(const QString& Name, bool Vorgabe) const {
  return HasAttr(Name) ? GetAttrBool(Name) : Vorgabe;
}

// Vorgabe is used for a missing attribute, not for an unreadable one: "abc" gives 0.
int TkqvXmlElement::asIntegerDef(const QString& Name, int Vorgabe) const {
  return HasAttr(Name) ? GetAttrInt(Name) : Vorgabe;
}

QString TkqvXmlElement::asStringDef(const QString& Name, const QString& Vorgabe) const {
  return HasAttr(Name) ? GetAttr(Name) : Vorgabe;
}

// An attribute that is present wins even when it is unreadable, and then gives 0.0. Without one, a
// Vorgabe of 0.0 asks for the system date.
TDateTime TkqvXmlElement::asDateDef(const QString& Name, TDateTime Vorgabe) const {
  if (HasAttr(Name))
    return GetAttrDate(Name);
  return Vorgabe == 0.0 ? Systemdatum() : Vorgabe;
}

// ---------------------------------------------------------------------------------------------
// Children

TkqvXmlElement* TkqvXmlElement::FindChild(const QString& ElementName, bool aCreate) {
  // The first child in order wins; aCreate adds one at the end when none matches.
  for (TkqvXmlElement* child : *this)
    if (SameText(child->Name(), ElementName))
      return child;
  return aCreate ? AddChild(ElementName) : nullptr;
}

// A missing attribute compares like an empty one. With an empty AttrValue, a child without the
// attribute matches, and a child created here gets no such attribute but is found again by the
// next call.
TkqvXmlElement* TkqvXmlElement::FindChild(const QString& ElementName, const QString& AttrName, bool aCreate,
                                          const QString& AttrValue) {
  for (TkqvXmlElement* child : *this)
    if (SameText(child->Name(), ElementName) && SameText(child->GetAttr(AttrName), AttrValue))
      return child;
  if (!aCreate)
    return nullptr;
  TkqvXmlElement* child = AddChild(ElementName);
  child->SetAttr(AttrName, AttrValue);
  return child;
}

TkqvXmlElement* TkqvXmlElement::GetChildByName(const QString& Name) const {
  for (TkqvXmlElement* child : *this)
    if (SameText(child->Name(), Name))
      return child;
  return nullptr;
}

// An empty Value finds the first child that lacks Attr, since GetAttr returns an empty text for
// it.
TkqvXmlElement* TkqvXmlElement::GetChildByAttr(const QString& Attr, const QString& Value) const {
  for (TkqvXmlElement* child : *this)
    if (SameText(child->GetAttr(Attr), Value))
      return child;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// String lists

namespace {

const QString kStrings = QStringLiteral("Strings");

// A stored list is a child named "Strings" whose "Name" attribute holds the list's name; the first
// match counts.
const TkqvXmlElement* FindStrings(const TkqvXmlElement& e, const QString& Name) {
  for (TkqvXmlElement* child : e)
    if (SameText(child->Name(), kStrings) && SameText(child->GetAttr(QStringLiteral("Name")), Name))
      return child;
  return nullptr;
}

} // namespace

// Adds a new child on each call and does not replace an earlier one of the same name; LoadStrings
// reads the first.
TkqvXmlElement* TkqvXmlElement::SaveStrings(const QString& Name, const QStringList& List) {
  TkqvXmlElement* child = AddChild(kStrings);
  child->SetAttr(QStringLiteral("Name"), Name);
  child->SetAttrInt(QStringLiteral("Count"), static_cast<int>(List.size()));
  // The brackets keep empty lines: SetAttr would drop an empty value, while "[]" is stored. The
  // lines "a" and "" become Item0="[a]" and Item1="[]".
  for (qsizetype i = 0; i < List.size(); ++i)
    child->SetAttr(QStringLiteral("Item%1").arg(i), QLatin1Char('[') + List[i] + QLatin1Char(']'));
  return child;
}

void TkqvXmlElement::LoadStrings(const QString& Name, QStringList& List) const {
  List.clear();
  const TkqvXmlElement* child = FindStrings(*this, Name);
  if (!child)
    return;
  // Every line has its own attribute, so a "Count" beyond the attribute count can only come from
  // a damaged file; it must not make the list grow without bound.
  const int count = std::min(child->GetAttrInt(QStringLiteral("Count")), child->AttrCount());
  // Two lines normally make four attributes, Name, Count and two items, so the limit leaves a
  // right count of 2 alone, while a damaged 1000 is cut to 4. A missing or negative count reads no
  // lines.
  for (int i = 0; i < count; ++i) {
    const QString v = child->GetAttr(QStringLiteral("Item%1").arg(i));
    // Takes off the two brackets: "[abc]" has 5 characters, of which the 3 from index 1 are kept.
    // "[]" and a missing item both give an empty line.
    List.append(v.size() >= 2 ? v.mid(1, v.size() - 2) : QString());
  }
}

// Also true for a saved list without lines, which LoadStrings alone could not tell from a missing
// one.
bool TkqvXmlElement::hasStrings(const QString& Name) const {
  return FindStrings(*this, Name) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Data-set fields

namespace {

enum class FieldKind { Integer, Boolean, Float, Date, DateTime, Memo, Text };

// Picks the accessor pair for writing and reading a field, so both sides must use this one
// mapping. Time fields are handled as date and time, and types not named here as text.
FieldKind KindOf(const TField& F) {
  switch (F.DataType()) {
  case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: return FieldKind::Integer;
  case ftBoolean: return FieldKind::Boolean;
  case ftFloat: case ftCurrency: case ftBCD: return FieldKind::Float;
  case ftDate: return FieldKind::Date;
  case ftTime: case ftDateTime: return FieldKind::DateTime;
  case ftMemo: case ftFmtMemo: return FieldKind::Memo;
  default: return FieldKind::Text;
  }
}

const QString kField = QStringLiteral("Field");
const QString kFieldName = QStringLiteral("FieldName");
const QString kValue = QStringLiteral("Value");
const QString kIsNull = QStringLiteral("isNull");

// Lines of a text as a string list holds them: CR LF, CR or LF end a line; a final line break
// starts no further line.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
      continue;
    lines.append(text.mid(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
      ++i;
    start = i + 1;
  }
  // After a final line break start equals the size and nothing is added: "a", LF, "b", LF gives
  // two lines. An empty text gives none.
  if (start < text.size())
    lines.append(text.mid(start));
  return lines;
}

const TkqvXmlElement* FindField(const TkqvXmlElement& e, const QString& fieldName) {
  for (TkqvXmlElement* child : e)
    if (SameText(child->Name(), kField) && SameText(child->GetAttr(kFieldName), fieldName))
      return child;
  return nullptr;
}

// Sets the field from attribute Name of e with the getter of the field's kind.
void ReadValue(const TkqvXmlElement& e, const QString& Name, TField& F) {
  switch (KindOf(F)) {
  case FieldKind::Integer: F.SetAsInteger(e.GetAttrInt(Name)); break;
  case FieldKind::Boolean: F.SetAsBoolean(e.GetAttrBool(Name)); break;
  case FieldKind::Float: F.SetAsFloat(e.GetAttrNumeric(Name)); break;
  case FieldKind::Date: F.SetAsDateTime(e.GetAttrDate(Name)); break;
  case FieldKind::DateTime: F.SetAsDateTime(e.GetAttrDateTime(Name)); break;
  case FieldKind::Memo:
  case FieldKind::Text: F.SetAsString(e.GetAttr(Name)); break;
  }
}

} // namespace

TkqvXmlElement* TkqvXmlElement::FieldToXML(const TField& F) {
  // A memo goes into a "Strings" child line by line, because line breaks inside one attribute
  // value would be blanks after reading.
  if (KindOf(F) == FieldKind::Memo)
    return SaveStrings(F.FieldName(), SplitLines(F.AsString()));
  TkqvXmlElement* child = AddChild(kField);
  child->SetAttr(kFieldName, F.FieldName());
  // Null is marked on its own, since a missing "Value" does not mean null: it also results from a
  // zero float, a zero date or an empty text.
  if (F.IsNull()) {
    child->SetAttrBool(kIsNull, true);
    return child;
  }
  switch (KindOf(F)) {
  case FieldKind::Integer: child->SetAttrIntFix(kValue, F.AsInteger()); break;
  case FieldKind::Boolean: child->SetAttrBoolFix(kValue, F.AsBoolean()); break;
  // Zero writes no "Value"; GetAttrNumeric reads the missing attribute as 0, so the field gets its
  // zero back.
  case FieldKind::Float: child->SetAttrNumeric(kValue, F.AsFloat()); break;
  case FieldKind::Date: child->SetAttrDate(kValue, F.AsDateTime()); break;
  case FieldKind::DateTime: child->SetAttrDateTime(kValue, F.AsDateTime()); break;
  case FieldKind::Memo:
  case FieldKind::Text: child->SetAttr(kValue, F.AsString()); break;
  }
  return child;
}

// Returns null and writes nothing when the field holds Default. Reading needs the same Default to
// restore it: with 5 on both sides, a field holding 5 leaves no element and FieldFromXML sets 5
// again.
TkqvXmlElement* TkqvXmlElement::FieldToXML(const TField& F, TDateTime Default) {
  return F.AsDateTime() != Default ? FieldToXML(F) : nullptr;
}

TkqvXmlElement* TkqvXmlElement::FieldToXML(const TField& F, const QString& Default) {
  return F.AsString() != Default ? FieldToXML(F) : nullptr;
}

TkqvXmlElement* TkqvXmlElement::FieldToXML(const TField& F, int Default) {
  return F.AsInteger() != Default ? FieldToXML(F) : nullptr;
}

// A field without a stored element keeps its present value; the overloads with a Default and
// XMLAttrToField overwrite it in that case.
void TkqvXmlElement::FieldFromXML(TField& F) const {
  if (KindOf(F) == FieldKind::Memo) {
    if (!hasStrings(F.FieldName()))
      return;
    QStringList lines;
    LoadStrings(F.FieldName(), lines);
    // The lines are joined without a closing line break, so one that ended the saved text does not
    // come back.
    F.SetAsString(lines.join(QStringLiteral("\r\n")));
    return;
  }
  const TkqvXmlElement* child = FindField(*this, F.FieldName());
  if (!child)
    return;
  if (child->GetAttrBool(kIsNull))
    F.Clear();
  else
    ReadValue(*child, kValue, F);
}

// Default stands in for a missing element only; an element marked as null still clears the field.
void TkqvXmlElement::FieldFromXML(TField& F, TDateTime Default) const {
  if (FindField(*this, F.FieldName()))
    FieldFromXML(F);
  else
    F.SetAsDateTime(Default);
}

void TkqvXmlElement::FieldFromXML(TField& F, const QString& Default) const {
  if (FindField(*this, F.FieldName()))
    FieldFromXML(F);
  else
    F.SetAsString(Default);
}

void TkqvXmlElement::FieldFromXML(TField& F, int Default) const {
  if (FindField(*this, F.FieldName()))
    FieldFromXML(F);
  else
    F.SetAsInteger(Default);
}

void TkqvXmlElement::FieldToXMLAttr(const TField& F) {
  const QString& name = F.FieldName();
  // There is no null mark in this form: a null field is a missing attribute, and XMLAttrToField
  // clears the field when it finds none.
  if (F.IsNull()) {
    SetAttr(name, QString());
    return;
  }
  switch (KindOf(F)) {
  case FieldKind::Integer: SetAttrIntFix(name, F.AsInteger()); break;
  case FieldKind::Boolean: SetAttrBoolFix(name, F.AsBoolean()); break;
  // The Fix variant writes the zero out, which keeps it apart from null here.
  case FieldKind::Float: SetAttrNumericFix(name, F.AsFloat()); break;
  case FieldKind::Date: SetAttrDate(name, F.AsDateTime()); break;
  case FieldKind::DateTime: SetAttrDateTime(name, F.AsDateTime()); break;
  case FieldKind::Memo:
  case FieldKind::Text: SetAttr(name, F.AsString()); break;
  }
}

// An empty Attr means the field's own name, the one FieldToXMLAttr writes under.
void TkqvXmlElement::XMLAttrToField(TField& F, const QString& Attr) const {
  const QString name = Attr.isEmpty() ? F.FieldName() : Attr;
  if (!HasAttr(name))
    F.Clear();
  else
    ReadValue(*this, name, F);
}

// ---------------------------------------------------------------------------------------------
// Escaping and names

QString XmlEscape(const QString& text) {
  // Parse makes one blank of each CR and each LF. Cutting CR LF down to CR lets a line break come
  // back as one blank instead of two.
  const QString s = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
  QString out;
  out.reserve(s.size());
  // One pass over the source characters: the "&" of a reference just written is not looked at
  // again and so not escaped twice.
  for (QChar c : s) {
    switch (c.unicode()) {
    case '"': out += QLatin1String("&quot;"); break;
    case '&': out += QLatin1String("&amp;"); break;
    case '\'': out += QLatin1String("&apos;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '>': out += QLatin1String("&gt;"); break;
    default: out += c;
    }
  }
  return out;
}

QString XmlUnescape(const QString& text) {
  static const struct {
    QLatin1String ref;
    QChar ch;
  } refs[] = {{QLatin1String("&quot;"), QLatin1Char('"')}, {QLatin1String("&amp;"), QLatin1Char('&')},
              {QLatin1String("&apos;"), QLatin1Char('\'')}, {QLatin1String("&lt;"), QLatin1Char('<')},
              {QLatin1String("&gt;"), QLatin1Char('>')}};
  if (!text.contains(QLatin1Char('&')))
    return text;
  QString out;
  out.reserve(text.size());
  const QStringView view(text);
  // Replaced text is not scanned again. In "&amp;lt;" the first five characters give "&" and i
  // moves to 5, then "lt;" is copied, so the result is "&lt;" and not "<".
  for (qsizetype i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == QLatin1Char('&')) {
      for (const auto& r : refs) {
        if (view.mid(i).startsWith(r.ref, Qt::CaseInsensitive)) {
          out += r.ch;
          i += r.ref.size();
          replaced = true;
          break;
        }
      }
    }
    // An "&" that starts none of the five references is copied as it stands, so "&#65;" stays
    // unchanged.
    if (!replaced)
      out += text[i++];
  }
  return out;
}

QString XmlCleanName(const QString& name) {
  if (name.isEmpty())
    return QStringLiteral("Item");
  // Each listed character becomes an underscore: "Preis/Stück" turns into "Preis_St_ck". Different
  // names can become equal this way, as "a b" and "a.b" do, and reading returns the changed name.
  static const QString bad = QStringLiteral(" ,./:;\\ÄÖÜäöü");
  QString out = name;
  for (QChar& c : out)
    if (bad.contains(c))
      c = QLatin1Char('_');
  return out;
}

// ---------------------------------------------------------------------------------------------
// Reader

void TCustomXmlReader::LoadFromStrings(const QStringList& L) {
  Parse(L.join(QStringLiteral("\r\n")));
}

void TCustomXmlReader::LoadFromString(const QString& text) {
  Parse(text);
}

void TCustomXmlReader::LoadFromFile(const QString& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden.").arg(FileName));
  // Without a byte-order mark: UTF-8 when the bytes are valid UTF-8, else the system code page.
  Parse(DecodeText(f.readAll(), "Windows-1252"));
}

void TCustomXmlReader::LoadFromStream(QIODevice& Stream) {
  QByteArray data = Stream.readAll();
  // The mark is optional, but the bytes are taken as UTF-8 in either case; the code page
  // LoadFromFile passes on has no counterpart here.
  if (data.startsWith("\xEF\xBB\xBF"))
    data.remove(0, 3);
  Parse(QString::fromUtf8(data));
}

// Walks once through the text with p as the read position and a stack of open elements. The
// parameter is a copy because the text is changed in place. An error leaves through the catch
// block, which empties what was built so far.
void TCustomXmlReader::Parse(QString t) {
  m_Root = nullptr;
  try {
    // Replacing one character by one keeps the length and leaves a single kind of blank to test
    // for below. Line breaks inside attribute values become blanks as well.
    for (QChar& c : t)
      if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        c = QLatin1Char(' ');
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == QLatin1Char(' '))
      --n;
    t.truncate(n);
    // v looks into t, so t must not be changed from here on; n is its final length.
    const QStringView v(t);
    qsizetype p = 0;
    auto skipBlanks = [&] {
      while (p < n && t[p] == QLatin1Char(' '))
        ++p;
    };
    skipBlanks();

    // One comment, before the declaration.
    if (n - p >= 8 && v.mid(p).startsWith(u"<!--")) {
      // The search starts behind the four characters of "<!--", so its own dashes cannot be taken
      // for the end of the comment.
      const qsizetype end = t.indexOf(QLatin1String("-->"), p + 4);
      if (end < 0)
        Faulty();
      p = end + 3;
      skipBlanks();
    }

    // The declaration and any further processing instructions (a stylesheet) right after it.
    int instructions = 0;
    // Compares only the beginning, so "<?xml-stylesheet" is skipped here as well as "<?xml ".
    while (v.mid(p).startsWith(u"<?xml")) {
      const qsizetype end = t.indexOf(QLatin1String("?>"), p + 5);
      if (end < 0)
        Faulty();
      p = end + 2;
      skipBlanks();
      ++instructions;
    }
    if (instructions == 0)
      Faulty();

    // The open elements, innermost last. The pointers do not own anything; CreateElement has
    // placed the elements in their document.
    std::vector<TkqvXmlElement*> stack;
    while (p < n) {
      const QChar c = t[p];
      if (c == QLatin1Char(' ')) {
        ++p;
      } else if (c == QLatin1Char('<')) {
        qsizetype q = p + 1;
        // The name ends at a blank or ">", so <a/> yields "a/" and <a /> yields "a". The first
        // slash is cut off below, the second stays among the attributes.
        while (q < n && t[q] != QLatin1Char(' ') && t[q] != QLatin1Char('>'))
          ++q;
        QString name = t.mid(p + 1, q - p - 1);

        if (name.startsWith(QLatin1Char('/'))) {
          // Closing tag: it must close the element on top of the stack, and nothing but blanks
          // may follow its name.
          name.remove(0, 1);
          // Upper and lower case count here, unlike in the lookups by name: <Ort> is not closed by
          // </ort>.
          if (stack.empty() || stack.back()->Name() != name)
            Faulty();
          stack.pop_back();
          p = q;
          skipBlanks();
          if (p >= n || t[p] != QLatin1Char('>'))
            Faulty();
          ++p;
          continue;
        }

        const bool selfClosing = name.endsWith(QLatin1Char('/'));
        if (selfClosing)
          name.chop(1);
        if (name.isEmpty())
          Faulty();
        // Takes the first ">" after the name, even one inside quotes; values need it as "&gt;",
        // the way XmlEscape writes it.
        const qsizetype gt = t.indexOf(QLatin1Char('>'), q);
        if (gt < 0)
          Faulty();

        // A tag without attributes whose whole content is text becomes an attribute of the
        // element on top of the stack. A self-closing tag and blank content never fold: they
        // are elements of their own.
        if (!selfClosing && IsBlank(v.mid(q, gt - q))) {
          // In <Ort>Bonn</Ort> gt is 4, lt is 9 and gt2 is 14; the five characters from lt are
          // "</Ort", so Ort="Bonn" goes to the open element. If another tag follows the text
          // instead, the comparison fails and <Ort> becomes an element.
          const qsizetype lt = t.indexOf(QLatin1Char('<'), gt + 1);
          const qsizetype gt2 = lt < 0 ? -1 : t.indexOf(QLatin1Char('>'), lt);
          const QStringView text = lt < 0 ? QStringView() : v.mid(gt + 1, lt - gt - 1);
          if (gt2 >= 0 && !IsBlank(text) && v.mid(lt, gt2 - lt) == QString(QStringLiteral("</") + name)) {
            if (stack.empty())
              Faulty();
            TkqvXmlElement* top = stack.back();
            QString value = XmlUnescape(text.toString());
            // A repeated leaf tag adds to the value: "A" and then "B" give "A B".
            const QString old = top->GetAttr(name);
            if (!old.isEmpty())
              value = TrimBlanks(old) + QLatin1Char(' ') + TrimBlanks(value);
            top->SetAttr(name, value);
            // Continues behind the closing tag; the folded tag was not put on the stack, so there
            // is nothing to pop.
            p = gt2 + 1;
            continue;
          }
        }

        // A second top-level element would merge into the root: the document is faulty.
        if (stack.empty() && m_Root)
          Faulty();
        // A null owner asks for the document's root, otherwise for a new child of the innermost
        // open element.
        TkqvXmlElement* e = CreateElement(stack.empty() ? nullptr : stack.back(), name);
        if (!e)
          Faulty();
        // Noted before the attributes are read, so that the catch block can empty the root after
        // any later error.
        if (!m_Root)
          m_Root = e;
        // CreateElement may hand back an element that already exists, such as the root, under its
        // former name.
        e->SetName(name);
        stack.push_back(e);

        // Attributes: name="value" pairs; only double quotes delimit values.
        QString attrName, attrValue;
        // For id="5" the letters go to attrName, "=" sets afterEquals, the first quote opens the
        // value, and the second stores id with "5" and resets everything for the next pair.
        bool inQuotes = false, afterEquals = false;
        for (QChar a : v.mid(q, gt - q)) {
          if (inQuotes) {
            if (a == QLatin1Char('"')) {
              e->SetAttr(attrName, XmlUnescape(attrValue));
              attrName.clear();
              attrValue.clear();
              inQuotes = afterEquals = false;
            } else {
              attrValue += a;
            }
          } else if (a == QLatin1Char('"')) {
            inQuotes = true;
          } else if (a == QLatin1Char('=')) {
            afterEquals = true;
          } else if (!afterEquals && a != QLatin1Char(' ')) {
            // The slash of <a x="1" /> ends up here too, but with no quoted value after it nothing
            // is stored.
            attrName += a;
          }
        }
        p = gt; // the ">" is handled next
      } else if (c == QLatin1Char('>')) {
        // The element pushed last was self-closing and is finished at once; without the slash it
        // stays open until its closing tag.
        if (p > 0 && t[p - 1] == QLatin1Char('/')) {
          if (stack.empty())
            Faulty();
          stack.pop_back();
        }
        ++p;
      } else {
        // Text content becomes the attribute named like the open element.
        qsizetype lt = t.indexOf(QLatin1Char('<'), p);
        if (lt < 0)
          lt = n;
        const QStringView text = v.mid(p, lt - p);
        if (text.contains(QLatin1Char('>')) || text.contains(QLatin1Char('=')) || stack.empty())
          Faulty();
        TkqvXmlElement* top = stack.back();
        // Allows one such text per element; a second one, or an attribute already named like the
        // element, is an error.
        if (top->HasAttr(top->Name()))
          Faulty();
        top->SetAttr(top->Name(), XmlUnescape(text.toString()));
        p = lt;
      }
    }
    // Elements still open at the end of the text lack their closing tag.
    if (!stack.empty())
      Faulty();
  } catch (...) {
    // Frees the children and attributes read so far, then passes on the same exception, so the
    // caller does not see half a document.
    if (m_Root)
      m_Root->Clear();
    m_Root = nullptr;
    throw;
  }
  m_Root = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writer

void TCustomXmlWriter::WriteElement(QStringList& L, const TkqvXmlElement* E, int level, bool ExtVersion) const {
  // Two blanks per level. The attribute form puts the attributes into the tag; the ExtVersion form
  // writes each as a leaf tag of its own, which Parse folds back into an attribute when its text
  // is not blank.
  const QString indent(level * 2, QLatin1Char(' '));
  const QString name = XmlCleanName(E->Name());
  QString attrs;
  if (!ExtVersion)
    for (int i = 0; i < E->AttrCount(); ++i)
      attrs += QLatin1Char(' ') + XmlCleanName(E->GetAttrName(i)) + QLatin1String("=\"") +
               XmlEscape(E->GetAttrValue(i)) + QLatin1Char('"');
  // The short form <a/> is used for childless elements in the attribute form; with ExtVersion
  // there is a closing tag even when the element is empty.
  if (ExtVersion || E->ChildCount() > 0) {
    L.append(indent + QLatin1Char('<') + name + attrs + QLatin1Char('>'));
    if (ExtVersion)
      for (int i = 0; i < E->AttrCount(); ++i) {
        const QString attrName = XmlCleanName(E->GetAttrName(i));
        L.append(indent + QLatin1String("  <") + attrName + QLatin1Char('>') + XmlEscape(E->GetAttrValue(i)) +
                 QLatin1String("</") + attrName + QLatin1Char('>'));
      }
    // Calls itself once per level of the tree, so the stack used grows with the depth of the
    // document.
    for (const TkqvXmlElement* child : *E)
      WriteElement(L, child, level + 1, ExtVersion);
    L.append(indent + QLatin1String("</") + name + QLatin1Char('>'));
  } else {
    L.append(indent + QLatin1Char('<') + name + attrs + QLatin1String("/>"));
  }
}

void TCustomXmlWriter::SaveToStrings(QStringList& L, const QStringList* Header, bool ExtVersion) const {
  L.clear();
  L.append(kDeclaration);
  // Header lines go out unescaped between the declaration and the root, so they must already be
  // valid XML there.
  if (Header)
    L.append(*Header);
  if (const TkqvXmlElement* root = Root())
    WriteElement(L, root, 0, ExtVersion);
}

namespace {

QByteArray LinesAsUtf8(const QStringList& L) {
  QString text;
  // The last line gets its CR LF too.
  for (const QString& line : L)
    text += line + QLatin1String("\r\n");
  return text.toUtf8();
}

} // namespace

void TCustomXmlWriter::SaveToStream(QIODevice& Stream, const QStringList* Header, bool ExtVersion) const {
  QStringList L;
  // No byte-order mark is written here, unlike in SaveToFile; LoadFromStream accepts both.
  SaveToStrings(L, Header, ExtVersion);
  const QByteArray data = LinesAsUtf8(L);
  // A short write counts as a failure, but the bytes already written stay in the stream.
  if (Stream.write(data) != data.size())
    throw Exception(QStringLiteral("Das XML-Dokument konnte nicht geschrieben werden."));
}

void TCustomXmlWriter::SaveToFile(const QString& FileName, const QString& XSLName, bool ExtVersion,
                                  const QStringList* Header, const QString& Kommentar) const {
  QStringList L;
  // The comment stands before the declaration, the place where Parse skips one. Escaping turns ">"
  // into "&gt;", so a "-->" in Kommentar cannot end it early.
  if (!Kommentar.isEmpty())
    L.append(QLatin1String("<!--") + XmlEscape(Kommentar) + QLatin1String("-->"));
  L.append(kDeclaration);
  if (Header)
    L.append(*Header);
  // The line starts with "<?xml", so Parse skips it together with the declaration.
  if (!XSLName.isEmpty())
    L.append(QLatin1String("<?xml-stylesheet type=\"text/xsl\" href=\"") + XmlUnescape(XSLName) +
             QLatin1String("\"?>"));
  if (const TkqvXmlElement* root = Root())
    WriteElement(L, root, 0, ExtVersion);

  // Written to a temporary file beside the target and renamed on success, so a failed write
  // never leaves a half-written document behind.
  QSaveFile f(FileName);
  const QByteArray data = QByteArray("\xEF\xBB\xBF") + LinesAsUtf8(L);
  // The tests run from left to right: commit is reached only after every byte was accepted.
  // Without a commit QSaveFile drops its temporary file and the former target stays as it was.
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
    throw Exception(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(FileName));
}

} // namespace quendrel::base
