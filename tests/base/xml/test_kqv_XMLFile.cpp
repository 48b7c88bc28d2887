/*
 * Checks a document that owns a tree of elements and also keeps them in one flat list, which Count
 * and Elements read by index. Elements enter the list through the document or through a parent
 * element and leave it when they or an ancestor are freed, so the tests compare tree and list
 * after each kind of change. The root outlives clearing and failed loads; only its name,
 * attributes and children change. A load empties the document first, whatever its outcome.
 */
#include "base/xml/kqv_XMLFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quendrel::base;

namespace {

QStringList Names(const TkqvXMLFile& doc) {
  QStringList names;
  for (int i = 0; i < doc.Count(); ++i)
    names.append(doc.Elements(i)->Name());
  return names;
}

} // namespace

TEST(XmlFile, NewDocumentHoldsOnlyTheRoot) {
  TkqvXMLFile doc(QStringLiteral("Grid"));
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc.Elements(0), doc.Root());
  EXPECT_EQ(doc.Root()->Name(), QStringLiteral("Grid"));
  EXPECT_EQ(doc.Root()->Parent(), nullptr);
  // Index 1 lies just past the end of the one-element list and gives null instead of failing.
  EXPECT_EQ(doc.Elements(1), nullptr);
}

// Items lists every element in the order of creation and loses exactly the freed ones.
TEST(XmlFile, ItemsStayConsistentAfterDeleteAndClear) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* a = doc.Add(nullptr, QStringLiteral("A"));
  TkqvXmlElement* a1 = doc.Add(a, QStringLiteral("A1"));
  doc.Add(a1, QStringLiteral("A11"));
  TkqvXmlElement* b = doc.Root()->AddChild(QStringLiteral("B"));
  doc.Add(b, QStringLiteral("B1"));
  doc.Add(a, QStringLiteral("A2"));
  EXPECT_EQ(Names(doc).join(','), QStringLiteral("Root,A,A1,A11,B,B1,A2"));
  EXPECT_EQ(a1->Parent(), a);

  // Frees A1 together with its child A11, so seven entries become five; a1 dangles from here on
  // and must not be used again.
  doc.Delete(a1);
  EXPECT_EQ(Names(doc).join(','), QStringLiteral("Root,A,B,B1,A2"));
  EXPECT_EQ(a->ChildCount(), 1);
  EXPECT_EQ(a->GetChildElement(0)->Name(), QStringLiteral("A2"));

  doc.Delete(doc.Root());
  EXPECT_EQ(doc.Count(), 5) << "the root is never deleted";

  // Index 0 frees B1, while index 7 is out of range and is ignored, so only one entry goes.
  b->DeleteChild(0);
  b->DeleteChild(7);
  EXPECT_EQ(Names(doc).join(','), QStringLiteral("Root,A,B,A2"));

  a->Clear();
  EXPECT_EQ(Names(doc).join(','), QStringLiteral("Root,A,B"));

  TkqvXMLFile other(QStringLiteral("Other"));
  TkqvXmlElement* foreign = other.Add(nullptr, QStringLiteral("F"));
  doc.Delete(foreign);
  EXPECT_EQ(other.Count(), 2) << "an element of another document is left alone";
  EXPECT_THROW(doc.Add(foreign, QStringLiteral("X")), Exception);

  doc.AddHeader(QStringLiteral("<?xml-h?>"));
  doc.Root()->SetName(QStringLiteral("Renamed"));
  doc.Root()->SetAttr(QStringLiteral("a"), QStringLiteral("1"));
  // Clear also drops the header and gives the root back the name from the constructor, here Root
  // instead of Renamed.
  doc.Clear();
  EXPECT_EQ(Names(doc).join(','), QStringLiteral("Root"));
  EXPECT_EQ(doc.Root()->AttrCount(), 0);
  EXPECT_TRUE(doc.Header().isEmpty());

  // The document stays usable after clearing.
  doc.Add(nullptr, QStringLiteral("C"));
  EXPECT_EQ(Names(doc).join(','), QStringLiteral("Root,C"));
}

TEST(XmlFile, ElementLookups) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* col = doc.Element(nullptr, QStringLiteral("Col"), true);
  doc.Add(col, QStringLiteral("COL"));
  doc.Add(nullptr, QStringLiteral("Footer"));
  doc.Add(nullptr, QStringLiteral("col"));
  // The search ignores case, so the existing Col is returned although the flag would allow
  // creating a new element.
  EXPECT_EQ(doc.Element(nullptr, QStringLiteral("COL"), true), col);
  EXPECT_EQ(doc.Element(col, QStringLiteral("missing"), false), nullptr);
  EXPECT_EQ(doc.ElementByName(QStringLiteral("footer"))->Name(), QStringLiteral("Footer"));
  EXPECT_EQ(doc.ElementByName(QStringLiteral("none")), nullptr);
  QStringList names = {QStringLiteral("given")};
  doc.GetAllElementNames(names);
  // Appends to the names passed in and keeps only the first spelling: COL and col count as the Col
  // already listed.
  EXPECT_EQ(names.join(','), QStringLiteral("given,Root,Col,Footer"));
}

TEST(XmlFile, LoadingGivesTheRootTheNameRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.xml"));
  TkqvXMLFile grid(QStringLiteral("Grid"));
  grid.Root()->AddChild(QStringLiteral("Col"))->SetAttr(QStringLiteral("w"), QStringLiteral("5"));
  grid.SaveToFile(path);

  auto doc = TkqvXMLFile::CreateFromFile(path);
  EXPECT_EQ(doc->Root()->Name(), QStringLiteral("Grid"));
  EXPECT_EQ(Names(*doc).join(','), QStringLiteral("Grid,Col"));
  // Root, not Grid: the name read from the file lasts only until the next Clear.
  doc->Clear();
  EXPECT_EQ(doc->Root()->Name(), QStringLiteral("Root"));
}

TEST(XmlFile, LoadingNothingLeavesAnEmptyRoot) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing.xml"));
  // Gives each load something to remove; without it a load that did nothing would pass as well.
  auto fill = [](TkqvXMLFile& doc) {
    doc.Root()->SetAttr(QStringLiteral("a"), QStringLiteral("1"));
    doc.Add(nullptr, QStringLiteral("C"));
  };
  TkqvXMLFile doc(QStringLiteral("Root"));

  fill(doc);
  EXPECT_NO_THROW(doc.LoadFromFile(missing, false));
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc.Root()->AttrCount(), 0);

  fill(doc);
  // The flag decides only whether the missing file raises; the old content is gone either way.
  EXPECT_THROW(doc.LoadFromFile(missing, true), Exception);
  EXPECT_EQ(doc.Count(), 1);

  fill(doc);
  doc.LoadFromString(QString());
  EXPECT_EQ(doc.Count(), 1);

  fill(doc);
  doc.LoadFromStrings({});
  EXPECT_EQ(doc.Count(), 1);

  fill(doc);
  QBuffer empty;
  empty.open(QIODevice::ReadOnly);
  doc.LoadFromStream(empty);
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc.Root()->AttrCount(), 0);

  fill(doc);
  // C and A are still open at the end. Neither the previous content nor the part read before the
  // fault remains.
  EXPECT_THROW(doc.LoadFromString(QStringLiteral("<?xml?><A><B/><C>")), EkqvXmlException);
  EXPECT_EQ(doc.Count(), 1);
  EXPECT_EQ(doc.Root()->AttrCount(), 0);
}

TEST(XmlFile, SaveToStringsWritesNothingForAnEmptyRoot) {
  TkqvXMLFile doc(QStringLiteral("Grid"));
  doc.AddHeader(QStringLiteral("<?xml-h?>"));
  doc.SetExtVersion(true);
  QStringList L = {QStringLiteral("stale")};
  // The target list is emptied first, so stale goes although nothing is written.
  doc.SaveToStrings(L);
  EXPECT_TRUE(L.isEmpty());

  doc.Root()->SetAttr(QStringLiteral("a"), QStringLiteral("1"));
  doc.SaveToStrings(L);
  EXPECT_EQ(L.join('\n'), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Grid a=\"1\"/>"))
      << "without header and in the attribute form";
}

TEST(XmlFile, SaveToFileIntoAMissingFolderRaises) {
  QTemporaryDir dir;
  TkqvXMLFile doc(QStringLiteral("Grid"));
  EXPECT_THROW(doc.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/a.xml"))), Exception);
}
