#pragma once

// The program's XML document: a root element with a tree of owned children, a flat list of every
// element in the order of creation (not owning, kept in step when elements are freed), optional
// header lines written after the declaration, and loading and saving through the reader and
// writer of kqv_XmlObjects.

#include "base/xml/kqv_XmlObjects.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

namespace quendrel::base {

class TkqvXMLFile;

// An element of a document. It owns its children: freeing an element frees its subtree, and each
// freed element leaves the document's Items list.
class TkqvXMLElementFile : public TkqvXmlElement {
public:
  TkqvXMLElementFile(TkqvXMLFile* Owner, TkqvXMLElementFile* Parent);
  ~TkqvXMLElementFile() override;

  int GetChildCount() const override { return static_cast<int>(m_Childs.size()); }
  TkqvXmlElement* GetChildElement(int Index) const override;
  TkqvXmlElement* GetParent() const override { return m_Parent; }
  // Frees all children, then removes the attributes.
  void Clear() override;
  // The document's Add with this element as owner.
  TkqvXmlElement* AddChild(const QString& ElementName) override;
  // Removes and frees the Index-th child; an index out of range does nothing.
  void DeleteChild(int Index) override;

  TkqvXMLFile* Owner() const { return m_Owner; }

private:
  friend class TkqvXMLFile;
  // Frees all children with their subtrees; they leave the document's Items.
  void FreeChilds();

  std::vector<std::unique_ptr<TkqvXMLElementFile>> m_Childs;
  TkqvXMLElementFile* m_Parent;
  TkqvXMLFile* m_Owner;
};

class TkqvXMLFile {
public:
  // An empty document whose root, named RootName, is the first entry of Items.
  explicit TkqvXMLFile(const QString& RootName);
  // A document with the root "Root", loaded with LoadFromFile(FileName, false).
  static std::unique_ptr<TkqvXMLFile> CreateFromFile(const QString& FileName);
  ~TkqvXMLFile();
  TkqvXMLFile(const TkqvXMLFile&) = delete;
  TkqvXMLFile& operator=(const TkqvXMLFile&) = delete;

  TkqvXmlElement* Root() const { return m_Root.get(); }
  bool ExtVersion() const { return m_ExtVersion; }
  void SetExtVersion(bool value) { m_ExtVersion = value; }
  int Count() const { return static_cast<int>(m_Items.size()); }
  // The Index-th element in the order of creation; nil outside 0..Count-1.
  TkqvXmlElement* Elements(int Index) const;
  const QStringList& Header() const { return m_Header; }

  // A new element named ElementName under Owner (the root when nil); Owner must belong to this
  // document, else Exception is thrown.
  TkqvXmlElement* Add(TkqvXmlElement* Owner, const QString& ElementName);
  // The child of aOwner (the root when nil) named aName; when none, a new one with
  // CreateElement, else nil.
  TkqvXmlElement* Element(TkqvXmlElement* aOwner, const QString& aName, bool CreateElement);
  // Removes the element from its parent and frees it with its subtree; the root (and an element
  // of another document) is left alone.
  void Delete(TkqvXmlElement* Element);
  // The first element of Items with that name, ignoring case; nil when none.
  TkqvXmlElement* ElementByName(const QString& Name) const;
  // Appends each element name once (ignoring case), in the order and spelling of its first use.
  void GetAllElementNames(QStringList& List) const;
  void AddHeader(const QString& HeaderText);
  // Header cleared, every element but the root freed, the root emptied and given back RootName.
  void Clear();

  // Each clears the root first and leaves it empty when there is nothing to read; a faulty
  // document raises EkqvXmlException and leaves the root empty.
  // Reads when the file exists, or in any case with Error_FileExists (a missing file then
  // raises Exception).
  void LoadFromFile(const QString& FileName, bool Error_FileExists);
  void LoadFromStream(QIODevice& Stream); // UTF-8
  void LoadFromString(const QString& s);
  void LoadFromStrings(const QStringList& L);
  // Reads the text of a memo field unless it is null.
  void LoadFromField(const TField& Field);

  // With the document's ExtVersion and Header; see TCustomXmlWriter::SaveToFile.
  void SaveToFile(const QString& FileName, const QString& XSLName = QString(), const QString& Kommentar = QString());
  void SaveToStream(QIODevice& Stream) const; // UTF-8
  // L cleared; when the root has attributes or children, the document without header and in the
  // attribute form.
  void SaveToStrings(QStringList& L) const;
  // Puts the field's data set into edit state and stores the lines of SaveToStrings, each ended
  // by CR LF; null when the root has neither attributes nor children.
  void SaveToField(TField& Field) const;

private:
  friend class TkqvXMLElementFile;
  friend class TkqvXMLFileReader;
  TkqvXMLElementFile* OwnElement(TkqvXmlElement* e) const;
  void RemoveItem(TkqvXmlElement* e);

  std::unique_ptr<TkqvXMLElementFile> m_Root;
  QString m_RootName;
  QList<TkqvXmlElement*> m_Items;
  QStringList m_Header;
  bool m_ExtVersion = false;
};

// Reads into a document: the first element read is the document's root and takes the name read.
class TkqvXMLFileReader : public TCustomXmlReader {
public:
  explicit TkqvXMLFileReader(TkqvXMLFile& File) : m_File(File) {}

protected:
  TkqvXmlElement* CreateElement(TkqvXmlElement* aOwner, const QString& aName) override;

private:
  TkqvXMLFile& m_File;
};

class TkqvXMLFileWriter : public TCustomXmlWriter {
public:
  explicit TkqvXMLFileWriter(const TkqvXMLFile& File) : m_File(File) {}

protected:
  TkqvXmlElement* GetRoot() const override { return m_File.Root(); }

private:
  const TkqvXMLFile& m_File;
};

} // namespace quendrel::base
