/*
 * Pins down the XML dialect that the reader accepts and the writer produces, then the typed
 * attribute access built on plain texts. Reader cases run as a table: each input is loaded,
 * written back in the attribute form and compared as text, or the error message is compared
 * instead. Writer tests compare whole outputs in two forms, attributes inside the tag or
 * attributes as child elements, and load them again to show that both give the same tree. One rule
 * runs through the element tests: an empty value means the attribute is absent, so zero and False
 * need the Fix setters to be stored.
 */
#include "base/xml/kqv_XMLFile.h"
#include "base/xml/kqv_XmlObjects.h"

#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>

using namespace quendrel::base;

namespace {

QString Lines(const QStringList& L) {
  return L.join(QLatin1Char('\n'));
}

// The document read from text, or the message of the exception it raised.
QString ReadBack(TkqvXMLFile& doc, const QString& text) {
  // A fault is returned as text, so a table row can expect either a tree or a message in the same
  // column.
  try {
    doc.LoadFromString(text);
  } catch (const EkqvXmlException& e) {
    return e.message();
  }
  QStringList L;
  // Uses the writer directly, because SaveToStrings of the document writes nothing for an empty
  // root and cases such as <Grid/> could not be told apart.
  TkqvXMLFileWriter(doc).SaveToStrings(L, nullptr, false);
  L.removeFirst(); // the declaration
  return Lines(L);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reader

struct ReadCase {
  // Also supplies the test name through CaseName, so two rows must still differ once signs and
  // blanks are dropped; GoogleTest rejects duplicate names.
  const char* what;
  const char* input;
  const char* expected; // the tree as written back, or the error text
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.what;
}

// Test names from the case descriptions: letters and digits only.
std::string CaseName(const ::testing::TestParamInfo<ReadCase>& info) {
  // Each run of other characters is dropped and the next letter becomes a capital: "lone < at the
  // end" gives LoneAtTheEnd.
  std::string name;
  bool upper = true;
  for (const char* p = info.param.what; *p; ++p) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

class XmlRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(XmlRead, GivesTreeOrFault) {
  // The name Root shows through only when no element was read, as in the row that expects <Root/>.
  TkqvXMLFile doc(QStringLiteral("Root"));
  EXPECT_EQ(ReadBack(doc, QString::fromUtf8(GetParam().input)).toStdString(), GetParam().expected)
      << GetParam().what;
}

// The one message for every faulty row; the table does not tell kinds of fault apart, and a
// changed wording fails all those rows.
const char* const kFaulty = "Das XML-Dokument ist fehlerhaft";

// Text content turns into attributes. An element with attributes of its own stores the text under
// its own name, so <A x="1">hello</A> gains A="hello". A child holding only text folds into its
// parent, and repeated names are joined by a blank: B becomes "text more". At the top there is no
// parent to fold into, hence the fault. Blank content does not count as text. Only double quotes
// delimit, so in x='1' y="2" the value of x is what stands between the first pair, giving x="2".
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlRead,
    ::testing::Values(
        ReadCase{"plain", "<?xml version=\"1.0\"?><Grid a=\"1\" b=\"x y\"><Col w=\"5\"/></Grid>",
                 "<Grid a=\"1\" b=\"x y\">\n  <Col w=\"5\"/>\n</Grid>"},
        ReadCase{"comment before the declaration", "<!-- saved --><?xml version=\"1.0\"?><A/>", "<A/>"},
        ReadCase{"stylesheet after the declaration",
                 "<?xml version=\"1.0\"?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>\r\n<A/>", "<A/>"},
        ReadCase{"no declaration", "<A x=\"1\"/>", kFaulty},
        ReadCase{"comment after the declaration", "<?xml version=\"1.0\"?><!-- c --><A/>", kFaulty},
        ReadCase{"comment without end", "<!-- never closed <?xml version=\"1.0\"?><A/>", kFaulty},
        ReadCase{"declaration without end", "<?xml version=\"1.0\" <A/>", kFaulty},
        ReadCase{"unclosed element", "<?xml version=\"1.0\"?><A><B/>", kFaulty},
        ReadCase{"closing tag with trailing text", "<?xml version=\"1.0\"?><A><B/></A junk>", kFaulty},
        ReadCase{"closing tag of another element", "<?xml version=\"1.0\"?><A><B></A></B>", kFaulty},
        ReadCase{"closing tag without element", "<?xml version=\"1.0\"?></A>", kFaulty},
        ReadCase{"tag without end", "<?xml version=\"1.0\"?><A x=\"1\"", kFaulty},
        ReadCase{"text outside any element", "<?xml version=\"1.0\"?>hello", kFaulty},
        ReadCase{"second top-level element", "<?xml version=\"1.0\"?><A x=\"1\"/><B y=\"2\"/>", kFaulty},
        ReadCase{"text content with =", "<?xml version=\"1.0\"?><A x=\"1\">a=b</A>", kFaulty},
        ReadCase{"second text content", "<?xml version=\"1.0\"?><A x=\"1\">a<B/>b</A>", kFaulty},
        ReadCase{"text content becomes an attribute", "<?xml version=\"1.0\"?><A x=\"1\">hello</A>",
                 "<A x=\"1\" A=\"hello\"/>"},
        ReadCase{"text child folds into its parent", "<?xml version=\"1.0\"?><A><B>text</B><B>more</B></A>",
                 "<A B=\"text more\"/>"},
        ReadCase{"text child at the top is faulty", "<?xml version=\"1.0\"?><A>text</A>", kFaulty},
        ReadCase{"empty element is kept", "<?xml version=\"1.0\"?><A><X></X></A>", "<A>\n  <X/>\n</A>"},
        ReadCase{"blank content never folds", "<?xml version=\"1.0\"?><A><X>  </X></A>", "<A>\n  <X/>\n</A>"},
        ReadCase{"self-closing child keeps the parent's closing tag", "<?xml version=\"1.0\"?><A><X><X/></X></A>",
                 "<A>\n  <X>\n    <X/>\n  </X>\n</A>"},
        ReadCase{"empty root with opening and closing tag", "<?xml version=\"1.0\"?>\r\n<Grid>\r\n</Grid>\r\n",
                 "<Grid/>"},
        ReadCase{"line breaks and tabs become blanks", "<?xml version=\"1.0\"?>\n<A\tx=\"a\nb\"/>", "<A x=\"a b\"/>"},
        ReadCase{"single quotes do not delimit", "<?xml version=\"1.0\"?><A x='1' y=\"2\"/>", "<A x=\"2\"/>"},
        ReadCase{"= inside quotes belongs to the value", "<?xml version=\"1.0\"?><A x=\"a=b\" y==\"2\"/>",
                 "<A x=\"a=b\" y=\"2\"/>"},
        ReadCase{"no elements at all", "<?xml version=\"1.0\"?>", "<Root/>"},
        ReadCase{"lone < at the end", "<?xml version=\"1.0\"?><A/><", kFaulty},
        ReadCase{"empty tag name", "<?xml version=\"1.0\"?><>", kFaulty}),
    CaseName);

TEST(XmlReader, FaultClearsTheRootReadSoFar) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  EXPECT_THROW(doc.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?><A x=\"1\"><B y=\"2\"/><C>")),
               EkqvXmlException);
  // The root object survives the fault, so its attributes and children are checked as well as the
  // list; x and B had been read by then.
  EXPECT_EQ(doc.Root()->AttrCount(), 0);
  EXPECT_EQ(doc.Root()->ChildCount(), 0);
  EXPECT_EQ(doc.Count(), 1);
}

// The reader takes any depth; clearing and freeing such a tree, also after a fault, must not
// recurse once per level.
TEST(XmlReader, DeeplyNestedDocumentIsFreedWithoutRecursion) {
  constexpr int depth = 200000;
  QString open = QStringLiteral("<?xml version=\"1.0\"?>");
  // Three characters for each <a>, and four for each </a> below.
  open.reserve(open.size() + depth * 3);
  for (int i = 0; i < depth; ++i)
    open += QLatin1String("<a>");
  QString close;
  close.reserve(depth * 4);
  for (int i = 0; i < depth; ++i)
    close += QLatin1String("</a>");

  auto doc = std::make_unique<TkqvXMLFile>(QStringLiteral("Root"));
  doc->LoadFromString(open + close);
  // The outermost a becomes the root itself, so the count is depth and not depth + 1.
  EXPECT_EQ(doc->Count(), depth);
  // Elements stand in the list from the outside in. Number 100000 has 100000 ancestors, numbers 0
  // to 99999, and these are what remains after it is freed with all its descendants.
  doc->Delete(doc->Elements(depth / 2));
  EXPECT_EQ(doc->Count(), depth / 2);
  // Number 99999 was the parent of the freed element and must have lost its link to it.
  EXPECT_EQ(doc->Elements(depth / 2 - 1)->ChildCount(), 0);
  doc->Clear();
  EXPECT_EQ(doc->Count(), 1);

  // Cutting four characters removes exactly one </a>, so the fault shows only at the very end,
  // when the whole tree has been built and must be freed.
  EXPECT_THROW(doc->LoadFromString(open + close.left(close.size() - 4)), EkqvXmlException);
  EXPECT_EQ(doc->Count(), 1);

  doc->LoadFromString(open + close);
  doc.reset(); // the destructor frees the whole tree
}

TEST(XmlReader, UnescapesInOnePass) {
  // A second pass would turn &amp;lt; into < instead of &lt;. Entity names are matched without
  // regard to case, and an unknown entity or a lone & stays as written.
  struct Case {
    const char* written;
    const char* value;
  } cases[] = {
      {"&amp;lt;", "&lt;"},
      {"&LT;&Gt;&QUOT;&apos;&amp;", "<>\"'&"},
      {"a &amp; b", "a & b"},
      {"&unknown; &", "&unknown; &"},
  };
  for (const Case& c : cases) {
    TkqvXMLFile doc(QStringLiteral("Root"));
    doc.LoadFromString(QStringLiteral("<?xml version=\"1.0\"?><A v=\"%1\"/>").arg(QString::fromUtf8(c.written)));
    EXPECT_EQ(doc.Root()->GetAttr(QStringLiteral("v")).toStdString(), c.value) << c.written;
  }
}

TEST(XmlReader, EscapeRoundTripKeepsEveryValue) {
  // The first and third values look like entities themselves, so the writer has to escape their &
  // or they would come back changed.
  const QStringList values = {QStringLiteral("&lt;"), QStringLiteral("<a href=\"x\">'y'</a> & z"),
                              QStringLiteral("&amp;gt;"), QStringLiteral("Grüße € ÿ")};
  // In the extended form the attributes are written as child elements with text, and the reader
  // folds them back into attributes of Child.
  for (bool ext : {false, true}) {
    TkqvXMLFile doc(QStringLiteral("Root"));
    doc.SetExtVersion(ext);
    TkqvXmlElement* child = doc.Add(nullptr, QStringLiteral("Child"));
    for (int i = 0; i < values.size(); ++i)
      child->SetAttr(QStringLiteral("v%1").arg(i), values[i]);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    doc.SaveToStream(buffer);
    // Writing leaves the position at the end; without going back the load would find no data and
    // give an empty root.
    buffer.seek(0);
    TkqvXMLFile back(QStringLiteral("Root"));
    back.LoadFromStream(buffer);
    // Stops the test here if the child is missing, since the loop below uses it without checking.
    ASSERT_EQ(back.Root()->ChildCount(), 1) << ext;
    for (int i = 0; i < values.size(); ++i)
      EXPECT_EQ(back.Root()->GetChildElement(0)->GetAttr(QStringLiteral("v%1").arg(i)), values[i]) << ext;
  }
}

TEST(XmlReader, LineBreakInValueReadsBackAsBlank) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  // XmlEscape shortens the pair \r\n to \r and the reader turns a line break into a blank, so one
  // blank is left between the words.
  doc.Root()->SetAttr(QStringLiteral("a"), QStringLiteral("one\r\ntwo"));
  // SetTextList and GetTextList are the pair for texts whose line breaks must survive saving.
  doc.Root()->SetTextList(QStringLiteral("b"), QStringLiteral("one\r\ntwo"));
  QStringList L;
  doc.SaveToStrings(L);
  TkqvXMLFile back(QStringLiteral("Root"));
  back.LoadFromStrings(L);
  EXPECT_EQ(back.Root()->GetAttr(QStringLiteral("a")), QStringLiteral("one two"));
  EXPECT_EQ(back.Root()->GetTextList(QStringLiteral("b")), QStringLiteral("one\r\ntwo"));
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

// Root "Grid" with attributes, one child with attributes and a grandchild, and an empty child.
void FillSample(TkqvXMLFile& doc) {
  TkqvXmlElement* root = doc.Root();
  root->SetAttr(QStringLiteral("Name"), QStringLiteral("Kunden liste"));
  root->SetAttrInt(QStringLiteral("Breite"), 120);
  // The blank is allowed in memory; only the writer cleans the name, to Spalte_1.
  TkqvXmlElement* col = root->AddChild(QStringLiteral("Spalte 1"));
  col->SetAttr(QStringLiteral("Titel"), QStringLiteral("Größe <mm>"));
  // Ä and the dot are each replaced, so the name is written as __b, while the ß of the grandchild
  // below stays.
  col->SetAttr(QStringLiteral("Ä.b"), QStringLiteral("\"x\" & 'y'"));
  col->AddChild(QStringLiteral("Fuß"))->SetAttrBoolFix(QStringLiteral("Summe"), true);
  // An empty name is written as Item.
  root->AddChild(QString());
}

} // namespace

TEST(XmlWriter, GoldenAttributeForm) {
  TkqvXMLFile doc(QStringLiteral("Grid"));
  FillSample(doc);
  QStringList L;
  // No header is passed and the flag selects the attribute form: a tag without children closes
  // itself, and each level is indented by two blanks.
  TkqvXMLFileWriter(doc).SaveToStrings(L, nullptr, false);
  EXPECT_EQ(Lines(L).toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<Grid Name=\"Kunden liste\" Breite=\"120\">\n"
                                    "  <Spalte_1 Titel=\"Größe &lt;mm&gt;\" __b=\"&quot;x&quot; &amp; &apos;y&apos;\">\n"
                                    "    <Fuß Summe=\"True\"/>\n"
                                    "  </Spalte_1>\n"
                                    "  <Item/>\n"
                                    "</Grid>");
}

TEST(XmlWriter, GoldenExtVersionForm) {
  TkqvXMLFile doc(QStringLiteral("Grid"));
  FillSample(doc);
  QStringList L;
  const QStringList header = {QStringLiteral("<?xml-custom a?>")};
  // In the extended form each attribute becomes a child element placed before the real children,
  // and the empty Item gets an opening and a closing tag. The header lines follow the declaration.
  TkqvXMLFileWriter(doc).SaveToStrings(L, &header, true);
  EXPECT_EQ(Lines(L).toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<?xml-custom a?>\n"
                                    "<Grid>\n"
                                    "  <Name>Kunden liste</Name>\n"
                                    "  <Breite>120</Breite>\n"
                                    "  <Spalte_1>\n"
                                    "    <Titel>Größe &lt;mm&gt;</Titel>\n"
                                    "    <__b>&quot;x&quot; &amp; &apos;y&apos;</__b>\n"
                                    "    <Fuß>\n"
                                    "      <Summe>True</Summe>\n"
                                    "    </Fuß>\n"
                                    "  </Spalte_1>\n"
                                    "  <Item>\n"
                                    "  </Item>\n"
                                    "</Grid>");
}

TEST(XmlWriter, ExtVersionTreeReadsBackToTheSameAttributes) {
  TkqvXMLFile doc(QStringLiteral("Grid"));
  doc.SetExtVersion(true);
  doc.Root()->SetAttr(QStringLiteral("Name"), QStringLiteral("Liste"));
  TkqvXmlElement* col = doc.Root()->AddChild(QStringLiteral("Col"));
  col->SetAttr(QStringLiteral("Titel"), QStringLiteral("a & b"));
  // The plain setter would remove the attribute for 0, and Breite=0 could not be expected below.
  col->SetAttrIntFix(QStringLiteral("Breite"), 0);
  // Has neither text nor attributes, so the reader keeps it as a child instead of folding it into
  // an attribute.
  col->AddChild(QStringLiteral("Leer"));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  doc.SaveToStream(buffer);
  buffer.seek(0);

  TkqvXMLFile back(QStringLiteral("Root"));
  back.LoadFromStream(buffer);
  QStringList attrs;
  back.Root()->AssignTo(attrs);
  EXPECT_EQ(back.Root()->Name(), QStringLiteral("Grid"));
  EXPECT_EQ(Lines(attrs), QStringLiteral("Name=Liste"));
  ASSERT_EQ(back.Root()->ChildCount(), 1);
  // AssignTo replaces the content of the list, so Name=Liste from the root is gone.
  back.Root()->GetChildElement(0)->AssignTo(attrs);
  EXPECT_EQ(Lines(attrs), QStringLiteral("Titel=a & b\nBreite=0"));
  ASSERT_EQ(back.Root()->GetChildElement(0)->ChildCount(), 1);
  EXPECT_EQ(back.Root()->GetChildElement(0)->GetChildElement(0)->Name(), QStringLiteral("Leer"));
}

TEST(XmlWriter, EmptyRootWithExtVersionReadsBack) {
  TkqvXMLFile doc(QStringLiteral("Grid"));
  doc.SetExtVersion(true);
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  doc.SaveToStream(buffer);
  buffer.seek(0);
  TkqvXMLFile back(QStringLiteral("Root"));
  EXPECT_NO_THROW(back.LoadFromStream(buffer));
  // Grid instead of Root proves that the stream held the element: unlike SaveToStrings,
  // SaveToStream writes an empty root too. Its opening and closing tags enclose only a line break,
  // which is not a fault at the top level.
  EXPECT_EQ(back.Root()->Name(), QStringLiteral("Grid"));
}

TEST(XmlWriter, FileHasBomCrLfCommentAndStylesheet) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.xml"));
  TkqvXMLFile doc(QStringLiteral("Grid"));
  doc.AddHeader(QStringLiteral("<?xml-custom h?>"));
  doc.Root()->SetAttr(QStringLiteral("a"), QStringLiteral("1"));
  // The comment text is passed in raw and escaped on writing.
  doc.SaveToFile(path, QStringLiteral("style&amp;s.xsl"), QStringLiteral("Erstellt <heute>"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The comment has to precede the declaration, because the reader takes one there but raises a
  // fault for a comment after it. The header lines come before the stylesheet, and every line ends
  // with \r\n.
  EXPECT_EQ(f.readAll().toStdString(), "\xEF\xBB\xBF"
                                       "<!--Erstellt &lt;heute&gt;-->\r\n"
                                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                       "<?xml-custom h?>\r\n"
                                       "<?xml-stylesheet type=\"text/xsl\" href=\"style&s.xsl\"?>\r\n"
                                       "<Grid a=\"1\"/>\r\n");

  TkqvXMLFile back(QStringLiteral("Root"));
  // The mark, the comment, the header and the stylesheet line must all be passed over to reach the
  // root.
  back.LoadFromFile(path, true);
  EXPECT_EQ(back.Root()->GetAttr(QStringLiteral("a")), QStringLiteral("1"));
}

TEST(XmlWriter, FileWithoutBomIsReadAsWindows1252) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ansi.xml"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The letter e is written as \x65 because a plain e after \xDF would be taken as a further hex
  // digit. Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so it
  // tells the two apart.
  f.write("<?xml version=\"1.0\"?>\r\n<A v=\"Gr\xFC\xDF\x65 \x80\"/>\r\n");
  // Closing flushes the bytes to disk before the document opens the same path.
  f.close();
  TkqvXMLFile doc(QStringLiteral("Root"));
  doc.LoadFromFile(path, true);
  EXPECT_EQ(doc.Root()->GetAttr(QStringLiteral("v")), QStringLiteral("Grüße €"));
}

// An editor that saves UTF-8 without a mark: valid UTF-8 is read as such.
TEST(XmlWriter, FileWithoutBomInValidUtf8IsReadAsUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("utf8.xml"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The same text as in the test before, now as UTF-8. Read as Windows-1252, the bytes C3 BC would
  // give two characters instead of ü.
  f.write("<?xml version=\"1.0\"?>\n<A v=\"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\"/>\n");
  f.close();
  TkqvXMLFile doc(QStringLiteral("Root"));
  doc.LoadFromFile(path, true);
  EXPECT_EQ(doc.Root()->GetAttr(QStringLiteral("v")), QStringLiteral("Grüße €"));
}

// ---------------------------------------------------------------------------------------------
// Attributes and typed accessors

TEST(XmlElement, AttributesAreOrderedCaseInsensitiveAndEmptyMeansAbsent) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* e = doc.Root();
  e->SetAttr(QStringLiteral("Zeta"), QStringLiteral("1"));
  e->SetAttr(QStringLiteral("alpha"), QStringLiteral("2"));
  EXPECT_TRUE(e->isAttrChanged());
  // Asking clears the mark, so the second call in a row gives false.
  EXPECT_FALSE(e->isAttrChanged());
  e->SetAttr(QStringLiteral("ZETA"), QStringLiteral("1"));
  EXPECT_FALSE(e->isAttrChanged()) << "an equal value changes nothing";
  e->SetAttr(QStringLiteral("ZETA"), QStringLiteral("3"));
  EXPECT_TRUE(e->isAttrChanged());
  QStringList L;
  e->AssignTo(L);
  // A write under another spelling changes the value only; the first spelling and the position
  // stay.
  EXPECT_EQ(Lines(L), QStringLiteral("Zeta=3\nalpha=2"));
  e->SetAttr(QStringLiteral("zeta"), QString());
  EXPECT_FALSE(e->HasAttr(QStringLiteral("Zeta")));
  EXPECT_EQ(e->AttrCount(), 1);
  EXPECT_EQ(e->GetAttrName(0), QStringLiteral("alpha"));
  // An index out of range gives an empty name.
  EXPECT_EQ(e->GetAttrName(5), QString());
}

TEST(XmlElement, ChangedIsHeldDuringUpdates) {
  // Counts the notifications by overriding Changed; the element works with null for both
  // constructor arguments, outside any document.
  struct Counting : TkqvXMLElementFile {
    using TkqvXMLElementFile::TkqvXMLElementFile;
    int changes = 0;
    void Changed() override { ++changes; }
  } e(nullptr, nullptr);
  e.SetAttr(QStringLiteral("a"), QStringLiteral("1"));
  EXPECT_EQ(e.changes, 1);
  e.BeginUpdate();
  e.SetAttr(QStringLiteral("a"), QStringLiteral("2"));
  e.SetName(QStringLiteral("X"));
  EXPECT_EQ(e.changes, 1);
  e.EndUpdate();
  // The two changes made since BeginUpdate are reported by a single call.
  EXPECT_EQ(e.changes, 2);
  e.SetAttrValue(0, QStringLiteral("3"));
  EXPECT_EQ(e.changes, 3);
  // The mark has not been asked for since the SetAttr calls, so it is still set; this query clears
  // it.
  EXPECT_TRUE(e.isAttrChanged());
  EXPECT_FALSE(e.isAttrChanged()) << "SetAttrValue leaves the mark alone";
}

// Registered under the C and the de_DE locale: the texts must not change with the locale.
TEST(XmlElement, TypedAccessorsWriteTheInvariantNotation) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* e = doc.Root();
  const TDateTime date = EncodeDate(2024, 2, 29);
  const TDateTime time = EncodeTime(13, 5, 9, 0);
  e->SetAttrBool(QStringLiteral("b"), true);
  e->SetAttrChar(QStringLiteral("c"), QLatin1Char('x'));
  e->SetAttrInt(QStringLiteral("i"), -42);
  // Needs more than 32 bits, so a setter that narrowed the number would be noticed.
  e->SetAttrInt64(QStringLiteral("i64"), 9'000'000'000'000LL);
  // Large enough to reveal a thousands separator, and its fraction reveals a decimal comma.
  e->SetAttrNumeric(QStringLiteral("f"), 1234.5);
  e->SetAttrNumeric(QStringLiteral("g"), 0.1);
  e->SetAttrDate(QStringLiteral("d"), date);
  e->SetAttrDateTime(QStringLiteral("dt"), date + time);
  // A date without a time of day is written without the time part, and GetAttrDateTime reads that
  // short form as well.
  e->SetAttrDateTime(QStringLiteral("dm"), date);
  e->SetAttrTime(QStringLiteral("t"), time);
  QStringList L;
  e->AssignTo(L);
  EXPECT_EQ(Lines(L).toStdString(), "b=True\nc=x\ni=-42\ni64=9000000000000\nf=1234.5\ng=0.1\n"
                                    "d=2024/02/29\ndt=2024/02/29 13:05:09\ndm=2024/02/29\nt=13:05:09");
  EXPECT_TRUE(e->GetAttrBool(QStringLiteral("b")));
  EXPECT_EQ(e->GetAttrChar(QStringLiteral("c")), QLatin1Char('x'));
  EXPECT_EQ(e->GetAttrInt(QStringLiteral("i")), -42);
  EXPECT_EQ(e->GetAttrInt64(QStringLiteral("i64")), 9'000'000'000'000LL);
  EXPECT_EQ(e->GetAttrNumeric(QStringLiteral("f")), 1234.5);
  EXPECT_EQ(e->GetAttrDate(QStringLiteral("d")), date);
  EXPECT_EQ(e->GetAttrDateTime(QStringLiteral("dt")), date + time);
  EXPECT_EQ(e->GetAttrDateTime(QStringLiteral("dm")), date);
  // A time is a fraction of a day, here 47109 of 86400 seconds, so the comparison allows for
  // rounding; 1e-9 of a day is under a tenth of a millisecond.
  EXPECT_NEAR(e->GetAttrTime(QStringLiteral("t")), time, 1e-9);
  EXPECT_EQ(GetLocale().DecimalSeparator, QLatin1Char('.'));
}

TEST(XmlElement, EmptyValuesRemoveAndFixSettersWrite) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* e = doc.Root();
  // Every attribute exists beforehand, so each setter has to remove one; merely skipping the write
  // would fail the count.
  for (const char* n : {"b", "c", "i", "i64", "f", "d", "dt", "t", "s"})
    e->SetAttr(QString::fromLatin1(n), QStringLiteral("old"));
  e->SetAttrBool(QStringLiteral("b"), false);
  e->SetAttrChar(QStringLiteral("c"), QChar(0));
  e->SetAttrInt(QStringLiteral("i"), 0);
  e->SetAttrInt64(QStringLiteral("i64"), 0);
  e->SetAttrNumeric(QStringLiteral("f"), 0);
  e->SetAttrDate(QStringLiteral("d"), 0);
  e->SetAttrDateTime(QStringLiteral("dt"), 0);
  e->SetAttrTime(QStringLiteral("t"), 0);
  e->SetAttrString(QStringLiteral("s"), QString());
  EXPECT_EQ(e->AttrCount(), 0);

  // The Fix setters store the same values as text, which keeps False and 0 distinct from absent.
  e->SetAttrBoolFix(QStringLiteral("b"), false);
  e->SetAttrIntFix(QStringLiteral("i"), 0);
  e->SetAttrInt64Fix(QStringLiteral("i64"), 0);
  e->SetAttrNumericFix(QStringLiteral("f"), 0);
  QStringList L;
  e->AssignTo(L);
  EXPECT_EQ(Lines(L), QStringLiteral("b=False\ni=0\ni64=0\nf=0"));
}

TEST(XmlElement, BadTextsGiveZeroOrRaise) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* e = doc.Root();
  // With a comma this is neither an integer nor a number in the invariant notation. The integer
  // getters answer 0, while GetAttrNumeric raises.
  e->SetAttr(QStringLiteral("x"), QStringLiteral("1,5"));
  e->SetAttr(QStringLiteral("y"), QStringLiteral("29.02.2024"));
  EXPECT_EQ(e->GetAttrInt(QStringLiteral("x")), 0);
  EXPECT_EQ(e->GetAttrInt64(QStringLiteral("x")), 0);
  // GetAttrDate gives 0 for a text that makes GetAttrDateTime raise, so the two are not
  // interchangeable for input that may be malformed.
  EXPECT_EQ(e->GetAttrDate(QStringLiteral("y")), 0.0);
  EXPECT_FALSE(e->GetAttrBool(QStringLiteral("x")));
  EXPECT_THROW(e->GetAttrNumeric(QStringLiteral("x")), EConvertError);
  EXPECT_THROW(e->GetAttrDateTime(QStringLiteral("y")), EConvertError);
  EXPECT_THROW(e->GetAttrTime(QStringLiteral("y")), EConvertError);
  // Absence is no error, even for the getters that raise on a bad text.
  EXPECT_EQ(e->GetAttrNumeric(QStringLiteral("absent")), 0.0);
  EXPECT_EQ(e->GetAttrDateTime(QStringLiteral("absent")), 0.0);
  e->SetAttr(QStringLiteral("t"), QStringLiteral("true"));
  EXPECT_FALSE(e->GetAttrBool(QStringLiteral("t"))) << "only the exact text True";
}

TEST(XmlElement, DefaultsApplyOnlyToAbsentAttributes) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* e = doc.Root();
  e->SetAttr(QStringLiteral("i"), QStringLiteral("7"));
  // Stores False as text, so the attribute counts as present and the default true is not used;
  // SetAttrBool would have removed it.
  e->SetAttrBoolFix(QStringLiteral("b"), false);
  EXPECT_EQ(e->asIntegerDef(QStringLiteral("i"), 3), 7);
  EXPECT_EQ(e->asIntegerDef(QStringLiteral("j"), 3), 3);
  EXPECT_FALSE(e->asBooleanDef(QStringLiteral("b"), true));
  EXPECT_TRUE(e->asBooleanDef(QStringLiteral("c"), true));
  EXPECT_EQ(e->asStringDef(QStringLiteral("s"), QStringLiteral("v")), QStringLiteral("v"));
}

TEST(XmlElement, DateDefaultIsTheProgramDate) {
  // The clock says 2030, the program date is set to 15.03.2024.
  SetClock(std::make_shared<FixedClock>(EncodeDate(2030, 1, 1) + 0.5));
  // Has to come before InitSystemdatum, which takes the program date from the start parameters.
  SetStartParameters({QStringLiteral("/Systemdatum=15.03.2024")});
  InitSystemdatum();
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* e = doc.Root();
  e->SetAttrDate(QStringLiteral("d"), EncodeDate(2020, 1, 2));
  EXPECT_EQ(e->asDateDef(QStringLiteral("d"), 0), EncodeDate(2020, 1, 2));
  // A default of 0 stands for the program date, neither for day zero nor for the 2030 of the
  // clock; any other default is used as given, as the next line shows.
  EXPECT_EQ(e->asDateDef(QStringLiteral("x"), 0), EncodeDate(2024, 3, 15));
  EXPECT_EQ(e->asDateDef(QStringLiteral("x"), EncodeDate(2001, 1, 1)), EncodeDate(2001, 1, 1));
  // Parameters, clock and program date are shared by the whole process, so they are put back for
  // the tests that follow.
  SetStartParameters({});
  SetClock(nullptr);
  ResetSystemdatum();
}

// ---------------------------------------------------------------------------------------------
// Children and string lists

TEST(XmlElement, FindChildByNameAndAttribute) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* r = doc.Root();
  TkqvXmlElement* a = r->AddChild(QStringLiteral("Col"));
  a->SetAttr(QStringLiteral("Name"), QStringLiteral("Preis"));
  TkqvXmlElement* b = r->AddChild(QStringLiteral("Col"));
  b->SetAttr(QStringLiteral("Name"), QStringLiteral("Menge"));
  // With two children of the same name the first one is returned.
  EXPECT_EQ(r->FindChild(QStringLiteral("COL"), false), a);
  EXPECT_EQ(r->FindChild(QStringLiteral("col"), QStringLiteral("NAME"), false, QStringLiteral("menge")), b);
  EXPECT_EQ(r->FindChild(QStringLiteral("Col"), QStringLiteral("Name"), false, QStringLiteral("Rabatt")), nullptr);
  // Creating sets the searched attribute too, so the same search would find the new child next
  // time.
  TkqvXmlElement* c = r->FindChild(QStringLiteral("Col"), QStringLiteral("Name"), true, QStringLiteral("Rabatt"));
  EXPECT_EQ(c->GetAttr(QStringLiteral("Name")), QStringLiteral("Rabatt"));
  EXPECT_EQ(r->ChildCount(), 3);
  EXPECT_EQ(r->GetChildByAttr(QStringLiteral("name"), QStringLiteral("PREIS")), a);
  EXPECT_EQ(r->GetChildByName(QStringLiteral("none")), nullptr);
  EXPECT_NE(r->FindChild(QStringLiteral("Neu"), true), nullptr);
  EXPECT_EQ(r->ChildCount(), 4);

  int seen = 0;
  // The enumerator starts before the first child, so MoveNext must be called before Current is
  // read.
  for (TkqvXmlElementEnumerator en = r->getEnumerator(); en.MoveNext();)
    EXPECT_EQ(en.Current(), r->GetChildElement(seen++));
  EXPECT_EQ(seen, 4);
}

TEST(XmlElement, SaveAndLoadStringsKeepEmptyLines) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  // Holds what an attribute could lose: an empty line, outer blanks, brackets of its own and
  // double quotes.
  const QStringList lines = {QStringLiteral("erste"), QString(), QStringLiteral(" [mit Klammern] "),
                             QStringLiteral("a=\"b\"")};
  // Each line is wrapped in brackets. Without them the empty second line would be an empty value,
  // and that means an absent attribute; Item1=[] keeps it.
  TkqvXmlElement* s = doc.Root()->SaveStrings(QStringLiteral("Notiz"), lines);
  QStringList attrs;
  s->AssignTo(attrs);
  EXPECT_EQ(Lines(attrs).toStdString(),
            "Name=Notiz\nCount=4\nItem0=[erste]\nItem1=[]\nItem2=[ [mit Klammern] ]\nItem3=[a=\"b\"]");
  doc.Root()->SaveStrings(QStringLiteral("Leer"), {});

  QStringList L;
  doc.SaveToStrings(L);
  TkqvXMLFile back(QStringLiteral("Root"));
  back.LoadFromStrings(L);
  QStringList out = {QStringLiteral("stale")};
  back.Root()->LoadStrings(QStringLiteral("NOTIZ"), out);
  EXPECT_EQ(out, lines);
  // A saved empty list leaves an element behind, so it can be told from a list that was never
  // saved.
  EXPECT_TRUE(back.Root()->hasStrings(QStringLiteral("Leer")));
  back.Root()->LoadStrings(QStringLiteral("Leer"), out);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_FALSE(back.Root()->hasStrings(QStringLiteral("Fehlt")));
}

TEST(XmlElement, LoadStringsIgnoresACountBeyondTheItems) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  // Count claims two billion lines, but only Item0 exists; trusting it would fill the list with
  // empty strings until memory ran out.
  doc.LoadFromString(QStringLiteral(
      "<?xml version=\"1.0\"?><Root><Strings Name=\"N\" Count=\"2000000000\" Item0=\"[a]\"/></Root>"));
  QStringList out;
  doc.Root()->LoadStrings(QStringLiteral("N"), out);
  // Only an upper bound is fixed here, not the exact length.
  EXPECT_LE(out.size(), 3);
  EXPECT_EQ(out.value(0), QStringLiteral("a"));
}

TEST(XmlNames, CleanedOnWriting) {
  EXPECT_EQ(XmlCleanName(QString()), QStringLiteral("Item"));
  // Different names can become the same one: a b and a.b both end up as a_b.
  EXPECT_EQ(XmlCleanName(QStringLiteral("a b,c.d/e:f;g\\h")), QStringLiteral("a_b_c_d_e_f_g_h"));
  EXPECT_EQ(XmlCleanName(QStringLiteral("ÄÖÜäöüß")), QStringLiteral("______ß"));
  EXPECT_EQ(XmlEscape(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\rb\nc"));
}
