// Feeds arbitrary bytes to the XML reader. A faulty document must raise EkqvXmlException and
// leave an empty root; any other exception, a crash, a leak or a hang is a finding. A document
// that reads is written back in both forms and read again, and deleting one of its elements
// must keep the document's element list in step with its tree.

#include "base/xml/kqv_XMLFile.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace quendrel::base;

namespace {

int CountTree(const TkqvXmlElement* e) {
  int n = 1;
  for (const TkqvXmlElement* child : *e)
    n += CountTree(child);
  return n;
}

void Check(bool condition) {
  if (!condition)
    __builtin_trap();
}

void CheckConsistent(const TkqvXMLFile& doc) {
  Check(doc.Count() == CountTree(doc.Root()));
  Check(doc.Elements(0) == doc.Root());
}

bool Load(TkqvXMLFile& doc, const QString& text) {
  try {
    doc.LoadFromString(text);
    return true;
  } catch (const EkqvXmlException&) {
    Check(doc.Count() == 1 && doc.Root()->AttrCount() == 0 && doc.Root()->ChildCount() == 0);
    return false;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TkqvXMLFile doc(QStringLiteral("Root"));
  if (!Load(doc, text))
    return 0;
  CheckConsistent(doc);

  for (bool ext : {false, true}) {
    QStringList lines;
    TkqvXMLFileWriter(doc).SaveToStrings(lines, nullptr, ext);
    TkqvXMLFile back(QStringLiteral("Root"));
    Load(back, lines.join(QStringLiteral("\r\n")));
    CheckConsistent(back);
  }

  if (doc.Count() > 1) {
    doc.Delete(doc.Elements(doc.Count() / 2));
    CheckConsistent(doc);
  }
  doc.Clear();
  Check(doc.Count() == 1);
  return 0;
}
