/*
 * Moves data set fields to XML and back in three ways: as child elements, as attributes of one
 * element, and as a whole document stored in a memo field. The fixture supplies a record with one
 * value per field type, and the tests change fields between writing and reading so that a value
 * found afterwards must have come from the XML.
 */
#include "base/db/DataSet.h"
#include "base/xml/kqv_XMLFile.h"

#include <gtest/gtest.h>

using namespace quendrel::base;

namespace {

// A data set with one field of each kind, opened and in insert state.
class XmlFields : public ::testing::Test {
protected:
  // LEER gets no value and so stands for null in the tests. The record is not posted here, which
  // lets the tests set fields at once; those that need a stored record call Post themselves.
  void SetUp() override {
    m_ds.AddField(QStringLiteral("ID"), ftInteger);
    m_ds.AddField(QStringLiteral("AKTIV"), ftBoolean);
    m_ds.AddField(QStringLiteral("MENGE"), ftFloat);
    m_ds.AddField(QStringLiteral("PREIS"), ftCurrency);
    m_ds.AddField(QStringLiteral("DATUM"), ftDate);
    m_ds.AddField(QStringLiteral("ZEIT"), ftDateTime);
    m_ds.AddField(QStringLiteral("NAME"), ftString, 40);
    m_ds.AddField(QStringLiteral("NOTIZ"), ftMemo);
    m_ds.AddField(QStringLiteral("LEER"), ftString, 10);
    m_ds.Open();
    m_ds.Append();
    F("ID").SetAsInteger(42);
    F("AKTIV").SetAsBoolean(true);
    F("MENGE").SetAsFloat(2.5);
    F("PREIS").SetAsCurrency(Currency::FromDouble(19.99));
    F("DATUM").SetAsDateTime(EncodeDate(2024, 2, 29));
    F("ZEIT").SetAsDateTime(EncodeDateTime(2024, 3, 1, 8, 30, 0, 0));
    F("NAME").SetAsString(QStringLiteral("Müller & Söhne <GmbH>"));
    F("NOTIZ").SetAsString(QStringLiteral("Zeile 1\r\n\r\nZeile 3"));
  }

  TField& F(const char* name) { return *m_ds.FieldByName(QString::fromLatin1(name)); }

  TDataSet m_ds;
};

} // namespace

TEST_F(XmlFields, FieldsRoundTripThroughXmlText) {
  TkqvXMLFile doc(QStringLiteral("Satz"));
  for (int i = 0; i < m_ds.FieldCount(); ++i)
    doc.Root()->FieldToXML(*m_ds.Fields(i));
  QStringList L;
  doc.SaveToStrings(L);
  // Numbers and dates are written in a fixed form, without German separators. The memo becomes one
  // item per line, with brackets that keep the empty second line visible, and null is marked by
  // isNull instead of an empty value.
  EXPECT_EQ(L.join('\n').toStdString(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Satz>\n"
            "  <Field FieldName=\"ID\" Value=\"42\"/>\n"
            "  <Field FieldName=\"AKTIV\" Value=\"True\"/>\n"
            "  <Field FieldName=\"MENGE\" Value=\"2.5\"/>\n"
            "  <Field FieldName=\"PREIS\" Value=\"19.99\"/>\n"
            "  <Field FieldName=\"DATUM\" Value=\"2024/02/29\"/>\n"
            "  <Field FieldName=\"ZEIT\" Value=\"2024/03/01 08:30:00\"/>\n"
            "  <Field FieldName=\"NAME\" Value=\"Müller &amp; Söhne &lt;GmbH&gt;\"/>\n"
            "  <Strings Name=\"NOTIZ\" Count=\"3\" Item0=\"[Zeile 1]\" Item1=\"[]\" Item2=\"[Zeile 3]\"/>\n"
            "  <Field FieldName=\"LEER\" isNull=\"True\"/>\n"
            "</Satz>");

  TkqvXMLFile back(QStringLiteral("Root"));
  back.LoadFromStrings(L);
  m_ds.Post();
  // The values are copied before Append, because the same field objects then show the new record.
  const QVariantList written = [&] {
    QVariantList v;
    for (int i = 0; i < m_ds.FieldCount(); ++i)
      v.append(m_ds.Fields(i)->Value());
    return v;
  }();
  m_ds.Append();
  // Gives the null field a value first, so that reading isNull has something to clear.
  F("LEER").SetAsString(QStringLiteral("alt"));
  for (int i = 0; i < m_ds.FieldCount(); ++i)
    back.Root()->FieldFromXML(*m_ds.Fields(i));
  for (int i = 0; i < m_ds.FieldCount(); ++i)
    EXPECT_EQ(m_ds.Fields(i)->Value(), written[i]) << m_ds.Fields(i)->FieldName().toStdString();
}

TEST_F(XmlFields, DefaultsDecideWhatIsWrittenAndRead) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* r = doc.Root();
  // A value equal to the default is not written and the call returns null; ID with default 7
  // differs and becomes the only child.
  EXPECT_EQ(r->FieldToXML(F("ID"), 42), nullptr);
  EXPECT_EQ(r->FieldToXML(F("NAME"), QStringLiteral("Müller & Söhne <GmbH>")), nullptr);
  EXPECT_EQ(r->FieldToXML(F("DATUM"), EncodeDate(2024, 2, 29)), nullptr);
  EXPECT_NE(r->FieldToXML(F("ID"), 7), nullptr);
  EXPECT_EQ(r->ChildCount(), 1);

  // ID is changed so that 42 can only come from the XML. NAME and DATUM were not stored, so they
  // take the default passed for reading, and MENGE, read without one, keeps its value.
  F("ID").SetAsInteger(1);
  r->FieldFromXML(F("ID"), 5);
  EXPECT_EQ(F("ID").AsInteger(), 42) << "stored value wins";
  r->FieldFromXML(F("NAME"), QStringLiteral("Vorgabe"));
  EXPECT_EQ(F("NAME").AsString(), QStringLiteral("Vorgabe"));
  r->FieldFromXML(F("DATUM"), EncodeDate(2000, 1, 1));
  EXPECT_EQ(F("DATUM").AsDateTime(), EncodeDate(2000, 1, 1));
  r->FieldFromXML(F("MENGE"));
  EXPECT_EQ(F("MENGE").AsFloat(), 2.5) << "without a stored value the field stays";
}

TEST_F(XmlFields, FieldsAsAttributes) {
  TkqvXMLFile doc(QStringLiteral("Root"));
  TkqvXmlElement* r = doc.Root();
  // The null field must remove this older attribute, which is why LEER is absent from the list
  // below.
  r->SetAttr(QStringLiteral("LEER"), QStringLiteral("alt"));
  for (int i = 0; i < m_ds.FieldCount(); ++i)
    r->FieldToXMLAttr(*m_ds.Fields(i));
  QStringList attrs;
  r->AssignTo(attrs);
  EXPECT_EQ(attrs.join('\n').toStdString(), "ID=42\nAKTIV=True\nMENGE=2.5\nPREIS=19.99\nDATUM=2024/02/29\n"
                                            "ZEIT=2024/03/01 08:30:00\nNAME=Müller & Söhne <GmbH>\n"
                                            "NOTIZ=Zeile 1\r\n\r\nZeile 3");

  // Zero and false are values, not null: they replace the attribute and do not remove it.
  F("ID").SetAsInteger(0);
  F("AKTIV").SetAsBoolean(false);
  r->FieldToXMLAttr(F("ID"));
  r->FieldToXMLAttr(F("AKTIV"));
  EXPECT_EQ(r->GetAttr(QStringLiteral("ID")), QStringLiteral("0"));
  EXPECT_EQ(r->GetAttr(QStringLiteral("AKTIV")), QStringLiteral("False"));

  r->SetAttrDate(QStringLiteral("Lieferdatum"), EncodeDate(2023, 12, 24));
  r->XMLAttrToField(F("DATUM"), QStringLiteral("Lieferdatum"));
  EXPECT_EQ(F("DATUM").AsDateTime(), EncodeDate(2023, 12, 24));
  r->XMLAttrToField(F("ZEIT"));
  EXPECT_EQ(F("ZEIT").AsDateTime(), EncodeDateTime(2024, 3, 1, 8, 30, 0, 0));
  // Unlike FieldFromXML without a default, a missing attribute sets the field to null.
  r->XMLAttrToField(F("NAME"), QStringLiteral("fehlt"));
  EXPECT_TRUE(F("NAME").IsNull());
}

TEST_F(XmlFields, DocumentInAMemoField) {
  // Leaves the insert state, so that the check below shows SaveToField switching to editing by
  // itself.
  m_ds.Post();
  TkqvXMLFile doc(QStringLiteral("Grid"));
  doc.SaveToField(F("NOTIZ"));
  EXPECT_TRUE(m_ds.IsEditing());
  EXPECT_TRUE(F("NOTIZ").IsNull()) << "an empty document stores null";

  doc.Root()->AddChild(QStringLiteral("Col"))->SetAttr(QStringLiteral("w"), QStringLiteral("5"));
  doc.SaveToField(F("NOTIZ"));
  EXPECT_EQ(F("NOTIZ").AsString(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Grid>\r\n"
                                                  "  <Col w=\"5\"/>\r\n</Grid>\r\n"));
  m_ds.Post();

  TkqvXMLFile back(QStringLiteral("Root"));
  back.LoadFromField(F("NOTIZ"));
  EXPECT_EQ(back.Root()->Name(), QStringLiteral("Grid"));
  // The count includes the root: Grid and Col make 2, and loading the null field drops the old
  // content and leaves 1.
  EXPECT_EQ(back.Count(), 2);
  back.LoadFromField(F("LEER"));
  EXPECT_EQ(back.Count(), 1);
}
