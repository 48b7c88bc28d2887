/*
 * Exercises the export of a project's first template loop to an XLSX file, and the grid form
 * behind it that decides the column types. A fixture builds a small project in a temporary folder
 * and feeds records through the exporter's event handlers, which share one record index. The
 * finished file is unpacked with libzip and its XML parsed into cells, so the checks see the
 * stored values and not the exporter's own view. Message boxes arrive in a RecordingUi, which also
 * holds the prepared answers. The last three tests work on the form class directly, without
 * project files or events.
 */
#include "base/core/Exceptions.h"
#include "documents/spreadsheet/ql9_VorlageToCxGrid.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <zip.h>

namespace quendrel::documents {
// Readable failures for the column types.
void PrintTo(Tam_VorlageToCxGridForm::Spaltentyp typ, std::ostream* os) {
  // Indexed by the enumerator's integer value, so the names must stand in the order of the
  // enumeration and a new type needs its name here.
  static const char* namen[] = {"Text", "Ganzzahl", "Zahl", "Datum"};
  *os << namen[int(typ)];
}
} // namespace quendrel::documents

namespace quendrel::test {
namespace {

using namespace documents;
using Typ = Tam_VorlageToCxGridForm::Spaltentyp;

// Creates the folder first because QFile does not create missing directories. The fatal assertion
// leaves only this helper; the calling test goes on after it.
void Schreibe(const QString& datei, const QByteArray& inhalt) {
  QDir().mkpath(QFileInfo(datei).path());
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << datei.toStdString();
  f.write(inhalt);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray Lies(const QString& datei) {
  QFile f(datei);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One entry of a ZIP archive, read with libzip.
QByteArray ZipEintrag(const QString& archiv, const char* name) {
  int fehler = 0;
  zip_t* z = zip_open(QFile::encodeName(archiv).constData(), ZIP_RDONLY, &fehler);
  if (!z)
    return {};
  QByteArray out;
  zip_stat_t st;
  if (zip_stat(z, name, 0, &st) == 0) {
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
      // The buffer takes the uncompressed size from the entry's statistics and is then cut to the
      // bytes really read. zip_fread returns -1 on an error, which the max turns into an empty
      // result.
      out.resize(qsizetype(st.size));
      out.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(f, out.data(), st.size))));
      zip_fclose(f);
    }
  }
  zip_close(z);
  return out;
}

// A cell of the first sheet: its value (shared strings resolved), whether it is a string and
// whether it carries a style (the date format).
struct Zelle {
  QString wert;
  bool text = false;
  bool formatiert = false;
};

// The cells of xl/worksheets/sheet1.xml by reference ("A1").
QMap<QString, Zelle> Blatt(const QString& xlsx) {
  // Cells refer to shared strings by position, so the list must keep the order of the file. Each
  // "t" element adds one entry, which matches the positions as long as every shared string has a
  // single "t".
  QStringList strings;
  QXmlStreamReader ss(ZipEintrag(xlsx, "xl/sharedStrings.xml"));
  while (!ss.atEnd())
    if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
      strings << ss.readElementText();
  QMap<QString, Zelle> zellen;
  const QByteArray sheet = ZipEintrag(xlsx, "xl/worksheets/sheet1.xml");
  EXPECT_FALSE(sheet.isEmpty()) << "no sheet in " << xlsx.toStdString();
  QXmlStreamReader r(sheet);
  // Both live across loop passes: the "c" element sets the reference and the flags, the "v"
  // element inside it supplies the value later.
  QString ref;
  Zelle zelle;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && r.name() == QLatin1String("c")) {
      ref = r.attributes().value(QLatin1String("r")).toString();
      // Starts afresh so that no flag or value of the previous cell carries over.
      zelle = Zelle();
      zelle.text = r.attributes().value(QLatin1String("t")) == QLatin1String("s");
      zelle.formatiert = r.attributes().hasAttribute(QLatin1String("s"));
    } else if (r.isStartElement() && r.name() == QLatin1String("v")) {
      const QString v = r.readElementText();
      // For a string cell "v" holds the index into the shared strings, otherwise the value itself.
      // An index out of range gives an empty string.
      zelle.wert = zelle.text ? strings.value(v.toInt()) : v;
      // Only a cell with a "v" element enters the map, so a styled but empty cell counts as
      // absent. Tests rely on this when they use contains() or size().
      zellen[ref] = zelle;
    }
  }
  return zellen;
}

// Builds the references from a letter and the row number: row 2 with 3 columns reads A2, B2 and
// C2. Absent cells give empty strings, and the single letter limits it to 26 columns.
QStringList Zeile(const QMap<QString, Zelle>& blatt, int nr, int spalten) {
  QStringList out;
  for (int c = 0; c < spalten; ++c)
    out << blatt.value(QString(QChar('A' + c)) + QString::number(nr)).wert;
  return out;
}

// A project folder with its letterhead folder beside it:
//   <dir>/Vorlagen/rechnung.vor, <dir>/Vorlagen/*.txt, <dir>/Briefpapier/*.txt
class VorlageToXLS : public ::testing::Test {
protected:
  void SetUp() override {
    projekt = dir.filePath(QStringLiteral("Vorlagen/rechnung.vor"));
    ziel = dir.filePath(QStringLiteral("liste.xlsx"));
    // The blank line must be skipped, and "Positionen.TXT" must find the file written below as
    // "positionen.txt", so names are matched without regard to case.
    Schreibe(projekt, "kopf.txt\r\n\r\nPositionen.TXT\r\n");
    Schreibe(dir.filePath(QStringLiteral("Vorlagen/kopf.txt")), "Rechnung &RENR&\r\n.FONT=Arial\r\n");
    // The same variable twice in one line gives one column, in two lines two columns; the second
    // loop of the project is not exported.
    Schreibe(dir.filePath(QStringLiteral("Vorlagen/positionen.txt")),
             ".begin=&REX&\r\n"
             "&LFDNR& &ArtNr& &TEXT& &ArtNr&\r\n"
             "  &MENGE&  &DATUM& &TEXT&\r\n"
             ".END\r\n"
             "&NACH_DER_SCHLEIFE&\r\n"
             ".BEGIN=&ZWEITE&\r\n"
             "&ANDERES&\r\n"
             ".END\r\n");
    // Setting ende marks the current record as the last one, which is still exported. With two
    // records the first call gives index 0 and 1 >= 2, so false; the second gives index 1 and 2 >=
    // 2, so true.
    x.OnNextRecord = [this](TqlxVorlageToCxGrid&, const QString& kennung, bool first, bool& ende) {
      aufrufe << kennung + (first ? QStringLiteral(":first") : QString());
      satz = first ? 0 : satz + 1;
      ende = satz + 1 >= int(saetze.size());
    };
    // Reads the record chosen by the last OnNextRecord call. A name the record lacks gives an
    // empty string, so tests that only resize saetze export blank cells; at() throws if there is
    // no record at all.
    x.OnVariable = [this](TqlxVorlageToCxGrid&, const QString& name, QString& wert) {
      wert = saetze.at(std::size_t(satz)).value(name);
    };
  }

  QTemporaryDir dir;
  QString projekt;
  QString ziel;
  TqlxVorlageToCxGrid x;
  RecordingUi ui;
  std::vector<QMap<QString, QString>> saetze;
  // Index of the current record, moved by OnNextRecord and read by OnVariable.
  int satz = 0;
  // Log of the record requests, with ":first" added where a loop starts, so that tests can check
  // both the loop's name and the number of calls.
  QStringList aufrufe;
};

TEST_F(VorlageToXLS, ColumnsFromTheFirstLoopAndOneRowPerRecord) {
  saetze = {{{"ArtNr", " 4711 "}, {"TEXT", "Schraube M4"}, {"MENGE", "10"}, {"DATUM", ""}},
            {{"ArtNr", "4712"}, {"TEXT", "Mutter"}, {"MENGE", "2,5"}, {"DATUM", "01.02.2023"}}};
  // The target is given as .xls, but the table must appear as liste.xlsx and no .xls file may be
  // left.
  ASSERT_TRUE(x.VorlageToXLS(projekt, dir.filePath(QStringLiteral("liste.xls")), false, false));
  EXPECT_EQ(aufrufe, (QStringList{"REX:first", "REX"})) << "the second loop asks for nothing";
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("liste.xls"))));

  const auto blatt = Blatt(ziel);
  EXPECT_EQ(Zeile(blatt, 1, 7), (QStringList{"LFDNR", "ArtNr", "TEXT", "MENGE", "DATUM", "TEXT", ""}));
  // LFDNR is not in the records and is counted by the exporter. The blanks around " 4711 " must
  // go, or the column could not be stored as numbers.
  EXPECT_EQ(Zeile(blatt, 2, 6), (QStringList{"1", "4711", "Schraube M4", "10", "", "Schraube M4"}));
  // The decimal comma of "2,5" becomes the point that XLSX numbers use. 44958 is the spreadsheet
  // day number of 01.02.2023: 44927 for 1 January plus 31 days.
  EXPECT_EQ(Zeile(blatt, 3, 6), (QStringList{"2", "4712", "Mutter", "2.5", "44958", "Mutter"}));
  EXPECT_TRUE(Zeile(blatt, 4, 6).join(QString()).isEmpty());
  EXPECT_TRUE(blatt.value("A1").text);
  EXPECT_FALSE(blatt.value("B2").text) << "whole numbers are numbers";
  EXPECT_FALSE(blatt.value("D3").text);
  EXPECT_TRUE(blatt.value("C2").text);
  // The date after a blank cell stays a date: the day number with the date format, not 1022023.
  EXPECT_FALSE(blatt.value("E3").text);
  EXPECT_TRUE(blatt.value("E3").formatiert);
  // MENGE mixes "10" and "2,5" and so becomes Zahl, while both values of ArtNr are whole numbers.
  EXPECT_EQ(x.Form()->Typen, (QList<Typ>{Typ::Ganzzahl, Typ::Ganzzahl, Typ::Text, Typ::Zahl, Typ::Datum, Typ::Text}));
}

TEST_F(VorlageToXLS, WithoutRecordEventOnlyTheHeaderRowIsWritten) {
  x.OnNextRecord = nullptr;
  ASSERT_TRUE(x.VorlageToXLS(projekt, ziel, false, true));
  const auto blatt = Blatt(ziel);
  EXPECT_EQ(Zeile(blatt, 1, 6), (QStringList{"LFDNR", "ArtNr", "TEXT", "MENGE", "DATUM", "TEXT"}));
  // Counts the cells of the whole sheet, so a data row holding any value would show up here.
  EXPECT_EQ(blatt.size(), 6);
  // The target does not exist yet, so there is nothing to ask about; the one box is the closing
  // message that names the file.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.lastText().contains(ziel)) << ui.lastText().toStdString();
}

// Without a variable handler a cell holds the variable's name; LFDNR counts the records.
TEST_F(VorlageToXLS, WithoutVariableEventCellsHoldTheNames) {
  x.OnVariable = nullptr;
  // Three empty records are enough: only their number matters, because it tells the record handler
  // when to end.
  saetze.resize(3);
  ASSERT_TRUE(x.VorlageToXLS(projekt, ziel, false, false));
  const auto blatt = Blatt(ziel);
  // Data starts in sheet row 2 below the header, so row 4 holds record 3.
  for (int zeile = 2; zeile <= 4; ++zeile)
    EXPECT_EQ(Zeile(blatt, zeile, 6),
              (QStringList{QString::number(zeile - 1), "ArtNr", "TEXT", "MENGE", "DATUM", "TEXT"}));
}

TEST_F(VorlageToXLS, RefusedOverwriteLeavesTheFileUntouched) {
  Schreibe(ziel, "alte Tabelle");
  saetze.resize(1);
  // The third argument does not permit overwriting and the fourth allows boxes, so the existing
  // file leads to a question, here answered with No.
  ui.boxAnswers = {base::MsgResult::No};
  EXPECT_FALSE(x.VorlageToXLS(projekt, ziel, false, true));
  EXPECT_EQ(Lies(ziel), QByteArray("alte Tabelle"));
  EXPECT_TRUE(aufrufe.isEmpty()) << "nothing is read before the answer";
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Question);
  EXPECT_TRUE(ui.boxes[0].text.contains(ziel)) << ui.boxes[0].text.toStdString();

  // A question would now be answered with Yes, so the old file must give way whether or not one is
  // put.
  ui.boxAnswers = {base::MsgResult::Yes};
  EXPECT_TRUE(x.VorlageToXLS(projekt, ziel, false, false));
  EXPECT_EQ(Zeile(Blatt(ziel), 1, 1), QStringList{"LFDNR"});
}

TEST_F(VorlageToXLS, OverwriteAllowedAsksNothing) {
  Schreibe(ziel, "alte Tabelle");
  saetze.resize(1);
  EXPECT_TRUE(x.VorlageToXLS(projekt, ziel, true, false));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_NE(Lies(ziel), QByteArray("alte Tabelle"));
}

TEST_F(VorlageToXLS, MissingProjectFileGivesFalseBeforeAnythingIsWritten) {
  EXPECT_FALSE(x.VorlageToXLS(dir.filePath(QStringLiteral("Vorlagen/fehlt.vor")), ziel, false, true));
  EXPECT_FALSE(QFile::exists(ziel));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Error);
  // Empties the log, since the second run differs only in the fourth argument and must then fail
  // without a box.
  ui.boxes.clear();
  EXPECT_FALSE(x.VorlageToXLS(dir.filePath(QStringLiteral("Vorlagen/fehlt.vor")), ziel, false, false));
  EXPECT_TRUE(ui.boxes.empty());
}

// The letterhead folder's copy of a template wins over the project folder's; a name that resolves
// to no file fails the export.
TEST_F(VorlageToXLS, TemplatesResolveLetterheadFirst) {
  Schreibe(dir.filePath(QStringLiteral("Briefpapier/POSITIONEN.txt")), ".BEGIN=&REX&\r\n&BRIEF&\r\n.END\r\n");
  saetze.resize(1);
  ASSERT_TRUE(x.VorlageToXLS(projekt, ziel, true, false));
  // The empty second cell shows that the project folder's copy was not read as well, since its
  // loop would have brought more columns.
  EXPECT_EQ(Zeile(Blatt(ziel), 1, 2), (QStringList{"BRIEF", ""}));

  Schreibe(projekt, "kopf.txt\r\nfehlt.txt\r\n");
  // An unresolved template is reported by an exception that names it, unlike a missing project
  // file, for which the export returns false.
  try {
    x.VorlageToXLS(projekt, ziel, true, false);
    ADD_FAILURE() << "no exception";
  } catch (const base::Exception& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("fehlt.txt"))) << e.message().toStdString();
  }
}

TEST_F(VorlageToXLS, NextVorlageMapsTheNames) {
  const QString anders = dir.filePath(QStringLiteral("anders/liste.txt"));
  Schreibe(anders, ".BEGIN=&L&\r\n&EINS& &ZWEI&\r\n.END\r\n");
  QStringList gefragt;
  // The handler sees each name exactly as the project file spells it, before any search for the
  // file, and can replace it with a full path.
  x.OnNextVorlage = [&](TqlxVorlageToCxGrid&, QString& datei) {
    gefragt << datei;
    datei = anders;
  };
  saetze.resize(1);
  ASSERT_TRUE(x.VorlageToXLS(projekt, ziel, true, false));
  EXPECT_EQ(gefragt, (QStringList{"kopf.txt", "Positionen.TXT"}));
  EXPECT_EQ(Zeile(Blatt(ziel), 1, 3), (QStringList{"EINS", "ZWEI", ""}));
  // Both names lead to the same file, so exporting both loops would have logged "L:first" twice.
  EXPECT_EQ(aufrufe, QStringList{"L:first"}) << "the second template's loop is no longer the first";
}

TEST(VorlageToCxGridForm, ColumnTypes) {
  struct Case {
    QStringList werte;
    Typ typ;
  };
  // Two cases look alike but differ: a column of blank cells counts as Ganzzahl, a column with no
  // cells at all as Text. In "1.234,50" the point separates thousands and the comma decimals.
  const Case cases[] = {
      {{"1", "2", "3,5"}, Typ::Zahl},
      {{"1", "Wort"}, Typ::Text},
      {{"", " "}, Typ::Ganzzahl},
      {{}, Typ::Text},
      {{"-5", "+7", ""}, Typ::Ganzzahl},
      {{"3,5", "4"}, Typ::Zahl},
      {{"1.234,50", "7"}, Typ::Zahl},
      // Blank cells decide nothing: dates after a blank cell stay dates.
      {{"", "01.02.2023", "15.03.2023"}, Typ::Datum},
      {{"01.02.2023", "", "31.12.2024"}, Typ::Datum},
      // A date never counts as a number.
      {{"7", "01.02.2023"}, Typ::Text},
      {{"2,5", "01.02.2023"}, Typ::Text},
      {{"01.02.2023", "2,5"}, Typ::Text},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Tam_VorlageToCxGridForm::TypVon(c.werte), c.typ) << c.werte.join('|').toStdString();
}

TEST(VorlageToCxGridForm, WriteStringGrowsTheGridAndSkipsBlanks) {
  Tam_VorlageToCxGridForm form;
  // The arguments are column, row and text, and row 0 is the header. Writing to column 2 first
  // must create columns 0 and 1 too, with default titles such as "Spalte 0".
  form.WriteString(2, 0, QStringLiteral("Dritte"));
  form.WriteString(0, 3, QStringLiteral("unten"));
  form.WriteString(1, 1, QStringLiteral("  "));
  ASSERT_EQ(form.gv->columnCount(), 3);
  EXPECT_EQ(form.gv->rowCount(), 3);
  EXPECT_EQ(form.gv->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Spalte 0"));
  EXPECT_EQ(form.gv->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Dritte"));
  // Row 3 of WriteString is row 2 of the model, because the header is not a model row.
  EXPECT_EQ(form.gv->data(form.gv->index(2, 0)).toString(), QStringLiteral("unten"));
  EXPECT_FALSE(form.gv->data(form.gv->index(0, 1)).isValid());
}

// A whole number too large for the integer column is shown in a box and its cell left empty.
TEST(VorlageToCxGridForm, ValueThatDoesNotConvertIsReportedAndLeftEmpty) {
  QTemporaryDir dir;
  RecordingUi ui;
  Tam_VorlageToCxGridForm form;
  form.WriteString(0, 0, QStringLiteral("Menge"));
  form.WriteString(0, 1, QStringLiteral("12"));
  form.WriteString(0, 2, QStringLiteral("123456789012345678901234567890"));
  const QString datei = dir.filePath(QStringLiteral("t.xlsx"));
  // A value that cannot be converted does not fail the export: it still returns true and writes
  // the other cells.
  ASSERT_TRUE(form.ExportToXLS(datei));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Information);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("123456789012345678901234567890"));
  const auto blatt = Blatt(datei);
  EXPECT_EQ(blatt.value("A2").wert, QStringLiteral("12"));
  EXPECT_FALSE(blatt.contains("A3"));
}

} // namespace
} // namespace quendrel::test
