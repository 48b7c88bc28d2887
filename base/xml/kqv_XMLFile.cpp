/*
 * Keeps a tree of owned elements and a flat list of bare pointers to them in step. New elements
 * enter both through TkqvXMLFile::Add; on freeing, FreeChilds takes whole subtrees out of the list
 * and RemoveItem a single element. Loading empties the root and lets a reader rebuild the tree
 * through CreateElement, which calls back into Add; saving hands the document to a writer that
 * starts at the root.
 */
#include "base/xml/kqv_XMLFile.h"

#include "base/core/TextCase.h"
#include "base/db/DataSet.h"

#include <QFile>
#include <QIODevice>
#include <QSet>

namespace quendrel::base {

// ---------------------------------------------------------------------------------------------
// Element

TkqvXMLElementFile::TkqvXMLElementFile(TkqvXMLFile* Owner, TkqvXMLElementFile* Parent)
    : m_Parent(Parent), m_Owner(Owner) {}

// The children go first, while the document can still be reached. An element freed by FreeChilds
// arrives here with no children and a null m_Owner, so both steps do nothing.
TkqvXMLElementFile::~TkqvXMLElementFile() {
  FreeChilds();
  if (m_Owner)
    m_Owner->RemoveItem(this);
}

void TkqvXMLElementFile::FreeChilds() {
  if (m_Childs.empty())
    return;
  // The subtree is taken apart into one flat list first: freeing it then needs no recursion, so a
  // deeply nested document cannot exhaust the stack, and its elements leave the document's Items
  // in one pass instead of one search each.
  std::vector<std::unique_ptr<TkqvXMLElementFile>> all;
  all.swap(m_Childs);
  // The list grows while it is walked, hence the index instead of an iterator. With children A and
  // B, and C below A, it starts as A, B and becomes A, B, C.
  for (size_t i = 0; i < all.size(); ++i) {
    std::vector<std::unique_ptr<TkqvXMLElementFile>> childs;
    childs.swap(all[i]->m_Childs);
    for (auto& child : childs)
      all.push_back(std::move(child));
  }
  if (m_Owner) {
    QSet<const TkqvXmlElement*> freed;
    freed.reserve(static_cast<qsizetype>(all.size()));
    for (const auto& e : all) {
      freed.insert(e.get());
      // Without an owner the element's destructor skips its own search in Items.
      e->m_Owner = nullptr;
    }
    // The pointers leave Items while the elements still exist; these are destroyed when `all` goes
    // out of scope.
    m_Owner->m_Items.removeIf([&freed](const TkqvXmlElement* e) { return freed.contains(e); });
  }
}

TkqvXmlElement* TkqvXMLElementFile::GetChildElement(int Index) const {
  return Index >= 0 && Index < GetChildCount() ? m_Childs[Index].get() : nullptr;
}

void TkqvXMLElementFile::Clear() {
  FreeChilds();
  TkqvXmlElement::Clear();
}

TkqvXmlElement* TkqvXMLElementFile::AddChild(const QString& ElementName) {
  return m_Owner->Add(this, ElementName);
}

void TkqvXMLElementFile::DeleteChild(int Index) {
  if (Index < 0 || Index >= GetChildCount())
    return;
  // Held until the end of the method, so the child's destructor runs after its slot has left
  // m_Childs.
  std::unique_ptr<TkqvXMLElementFile> child = std::move(m_Childs[Index]);
  m_Childs.erase(m_Childs.begin() + Index);
}

// ---------------------------------------------------------------------------------------------
// Document

TkqvXMLFile::TkqvXMLFile(const QString& RootName) : m_RootName(RootName) {
  m_Root = std::make_unique<TkqvXMLElementFile>(this, nullptr);
  m_Root->SetName(RootName);
  m_Items.append(m_Root.get());
}

std::unique_ptr<TkqvXMLFile> TkqvXMLFile::CreateFromFile(const QString& FileName) {
  auto file = std::make_unique<TkqvXMLFile>(QStringLiteral("Root"));
  file->LoadFromFile(FileName, false);
  return file;
}

TkqvXMLFile::~TkqvXMLFile() {
  // Members are destroyed in reverse order of declaration, so m_Items would go before m_Root. The
  // root is freed here because element destructors still search m_Items.
  m_Root.reset();
}

TkqvXmlElement* TkqvXMLFile::Elements(int Index) const {
  return Index >= 0 && Index < Count() ? m_Items[Index] : nullptr;
}

// Null for a null pointer, for another element class and for an element of another document.
TkqvXMLElementFile* TkqvXMLFile::OwnElement(TkqvXmlElement* e) const {
  auto* own = dynamic_cast<TkqvXMLElementFile*>(e);
  return own && own->m_Owner == this ? own : nullptr;
}

void TkqvXMLFile::RemoveItem(TkqvXmlElement* e) {
  // Elements are mostly freed newest first, so the search starts at the end.
  const qsizetype i = m_Items.lastIndexOf(e);
  if (i >= 0)
    m_Items.removeAt(i);
}

TkqvXmlElement* TkqvXMLFile::Add(TkqvXmlElement* Owner, const QString& ElementName) {
  TkqvXMLElementFile* parent = Owner ? OwnElement(Owner) : m_Root.get();
  if (!parent)
    throw Exception(QStringLiteral("Das Element gehört nicht zu diesem XML-Dokument."));
  auto child = std::make_unique<TkqvXMLElementFile>(this, parent);
  child->SetName(ElementName);
  TkqvXMLElementFile* e = child.get();
  parent->m_Childs.push_back(std::move(child));
  m_Items.append(e);
  return e;
}

TkqvXmlElement* TkqvXMLFile::Element(TkqvXmlElement* aOwner, const QString& aName, bool CreateElement) {
  TkqvXmlElement* owner = aOwner ? aOwner : m_Root.get();
  // The lookup does not check whose element aOwner is; Add does, and throws for one of another
  // document.
  TkqvXmlElement* e = owner->GetChildByName(aName);
  if (!e && CreateElement)
    e = Add(owner, aName);
  return e;
}

void TkqvXMLFile::Delete(TkqvXmlElement* Element) {
  TkqvXMLElementFile* e = OwnElement(Element);
  if (!e || !e->m_Parent)
    return;
  auto& siblings = e->m_Parent->m_Childs;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == e) {
      // This frees e and shifts the siblings, so the loop must not go on.
      e->m_Parent->DeleteChild(static_cast<int>(i));
      return;
    }
}

TkqvXmlElement* TkqvXMLFile::ElementByName(const QString& Name) const {
  for (TkqvXmlElement* e : m_Items)
    if (SameText(e->Name(), Name))
      return e;
  return nullptr;
}

void TkqvXMLFile::GetAllElementNames(QStringList& List) const {
  QSet<QString> seen;
  for (const TkqvXmlElement* e : m_Items) {
    // The upper-case key makes "Ort" and "ORT" one name; the spelling met first is the one listed.
    const QString key = UpperCase(e->Name());
    if (seen.contains(key))
      continue;
    seen.insert(key);
    List.append(e->Name());
  }
}

void TkqvXMLFile::AddHeader(const QString& HeaderText) {
  m_Header.append(HeaderText);
}

void TkqvXMLFile::Clear() {
  m_Header.clear();
  m_Root->Clear();
  // Loading renames the root to the name read, so the initial name has to be put back.
  m_Root->SetName(m_RootName);
}

void TkqvXMLFile::LoadFromFile(const QString& FileName, bool Error_FileExists) {
  // Header lines stay as they are on loading; Clear() is what drops them.
  m_Root->Clear();
  if (!Error_FileExists && !QFile::exists(FileName))
    return;
  TkqvXMLFileReader reader(*this);
  reader.LoadFromFile(FileName);
}

void TkqvXMLFile::LoadFromStream(QIODevice& Stream) {
  m_Root->Clear();
  // Empty input must not reach the reader, which rejects a text without a declaration.
  if (Stream.atEnd())
    return;
  TkqvXMLFileReader reader(*this);
  reader.LoadFromStream(Stream);
}

void TkqvXMLFile::LoadFromString(const QString& s) {
  m_Root->Clear();
  if (s.isEmpty())
    return;
  TkqvXMLFileReader reader(*this);
  reader.LoadFromString(s);
}

void TkqvXMLFile::LoadFromStrings(const QStringList& L) {
  m_Root->Clear();
  if (L.isEmpty())
    return;
  TkqvXMLFileReader reader(*this);
  reader.LoadFromStrings(L);
}

void TkqvXMLFile::LoadFromField(const TField& Field) {
  m_Root->Clear();
  if (!Field.IsNull())
    LoadFromString(Field.AsString()); // an empty text, like null, leaves the document empty
}

void TkqvXMLFile::SaveToFile(const QString& FileName, const QString& XSLName, const QString& Kommentar) {
  TkqvXMLFileWriter(*this).SaveToFile(FileName, XSLName, m_ExtVersion, &m_Header, Kommentar);
}

void TkqvXMLFile::SaveToStream(QIODevice& Stream) const {
  TkqvXMLFileWriter(*this).SaveToStream(Stream, &m_Header, m_ExtVersion);
}

void TkqvXMLFile::SaveToStrings(QStringList& L) const {
  L.clear();
  // An empty root leaves L empty, which SaveToField turns into a null field.
  if (m_Root->ChildCount() > 0 || m_Root->AttrCount() > 0)
    TkqvXMLFileWriter(*this).SaveToStrings(L, nullptr, false);
}

void TkqvXMLFile::SaveToField(TField& Field) const {
  QStringList L;
  SaveToStrings(L);
  // The record stays in edit state afterwards; posting it is up to the caller.
  if (!Field.DataSet()->IsEditing())
    Field.DataSet()->Edit();
  if (L.isEmpty()) {
    Field.Clear();
    return;
  }
  QString text;
  for (const QString& line : L)
    text += line + QLatin1String("\r\n");
  Field.SetAsString(text);
}

// ---------------------------------------------------------------------------------------------
// Reader

TkqvXmlElement* TkqvXMLFileReader::CreateElement(TkqvXmlElement* aOwner, const QString& aName) {
  // The first element read has no owner and reuses the existing root, which Parse then renames.
  return aOwner ? m_File.Add(aOwner, aName) : m_File.Root();
}

} // namespace quendrel::base
