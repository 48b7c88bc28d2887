// Reading Datanorm files: line ends and end-of-file bytes as suppliers send them, the look-ahead
// that marks the last line, malformed lines named by number, whole numbers and the unit text.

#include "app/data/datanorm/DatanormDatei.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

using namespace quendrel;
using namespace quendrel::app_data;

namespace {

// Writes the bytes unchanged, without text mode, so the line ends reach the reader as given. The
// name is fixed: a second call in the same directory replaces the file of the first. The QFile
// closes on return, so the content is complete before a reader opens the path. EXPECT is used
// because ASSERT needs a function returning void.
QString Datei(const QTemporaryDir& dir, const QByteArray& inhalt) {
  const QString pfad = dir.filePath(QStringLiteral("DATANORM.001"));
  QFile f(pfad);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(inhalt);
  return pfad;
}

// Every line as "text" with "*" after the last one.
QString Lesen(const QString& pfad) {
  TDatanormLeser leser(pfad);
  QStringList zeilen;
  QString zeile;
  bool letzte = false;
  // An exception of the reader passes through here to the tests of refused files. No line at all
  // gives "", while a single empty line would give "*".
  while (leser.Naechste(zeile, letzte))
    zeilen << zeile + (letzte ? QStringLiteral("*") : QString());
  return zeilen.join(QLatin1Char('|'));
}

TEST(DatanormLeser, LineEndsAndEndOfFileBytesGiveTheSameLines) {
  struct Fall {
    const char* name;
    QByteArray inhalt;
    const char* zeilen;
  };
  // The first seven cases hold the same three records and must give the same text. An empty line
  // before the last record is delivered as a line, so numbers stay those of the file; blank lines
  // after 0x1A give none.
  const Fall faelle[] = {
      {"CR LF", "K\r\nA;1\r\nT;2\r\n", "K|A;1|T;2*"},
      {"LF", "K\nA;1\nT;2\n", "K|A;1|T;2*"},
      {"lone CR", "K\rA;1\rT;2\r", "K|A;1|T;2*"},
      {"no end of the last line", "K\r\nA;1\r\nT;2", "K|A;1|T;2*"},
      {"0x1A after the last line end", "K\r\nA;1\r\nT;2\r\n\x1A", "K|A;1|T;2*"},
      {"0x1A right after the last record", "K\r\nA;1\r\nT;2\x1A", "K|A;1|T;2*"},
      {"0x1A followed by blank lines", "K\r\nA;1\r\nT;2\r\n\x1A\r\n\r\n", "K|A;1|T;2*"},
      {"an empty line inside", "K\r\n\r\nT;2\r\n", "K||T;2*"},
      {"header only", "K\r\n", "K*"},
      {"empty file", "", ""},
      {"only 0x1A", "\x1A", ""},
  };
  QTemporaryDir dir;
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QString::fromLatin1(c.zeilen), Lesen(Datei(dir, c.inhalt)));
  }
}

TEST(DatanormLeser, LinesAcrossTheReadBlocksAndCrLfSplitAcrossBlocksStayWhole) {
  // The reader takes the file in blocks of 1 MiB: a CR at the end of one block and its LF at the
  // start of the next end one line, and a line may span blocks.
  QByteArray inhalt = "K\r\n";
  QList<qsizetype> erwartet{1};
  // Appends lines of 1002 bytes and stops 1 to 1002 bytes short of `bis`, so there is room for the
  // line that is to lie on the block boundary.
  auto fuellen = [&](qsizetype bis) {
    while (inhalt.size() + 1002 < bis) {
      inhalt += QByteArray(1000, 'x') + "\r\n";
      erwartet << 1000;
    }
  };
  fuellen((1 << 20) - 1);
  // This line's CR is the block's last byte.
  const qsizetype rest = (1 << 20) - 1 - inhalt.size();
  // The first filling ends at byte 1048095, so `rest` is 1048575 - 1048095 = 480. The CR then has
  // index 1048575, the last of the first block, and the LF opens the second. Counted as two line
  // ends, they would add a length of 0 to the list.
  inhalt += QByteArray(rest, 'r') + "\r\n";
  erwartet << rest;
  fuellen((2 << 20) - 30000);
  // This line starts 30543 bytes before the second block boundary and ends 29457 bytes after it,
  // so it has to be joined from two blocks. Its 60000 characters stay below the line limit; a
  // longer one would be refused.
  inhalt += QByteArray(60000, 'y') + "\nT;ende";
  erwartet << 60000 << 6;
  QTemporaryDir dir;
  TDatanormLeser leser(Datei(dir, inhalt));
  QString zeile;
  bool letzte = false;
  QList<qsizetype> laengen;
  while (leser.Naechste(zeile, letzte))
    laengen << zeile.size();
  EXPECT_EQ(erwartet, laengen);
  // At the end the line number equals the count of lines, and the bytes read include the line
  // ends, so they add up to the file's size.
  EXPECT_EQ(erwartet.size(), leser.ZeilenNr());
  EXPECT_EQ(inhalt.size(), leser.Gelesen());
}

// A file without line ends (or with absurdly long lines) is refused at the line's limit instead
// of growing the line in memory.
TEST(DatanormLeser, ALineLongerThanTheLimitIsRefusedWithItsNumber) {
  struct Fall {
    const char* name;
    QByteArray inhalt;
    int zeile;
  };
  const Fall faelle[] = {
      {"no line end at all", QByteArray(3 << 20, 'z'), 1},
      {"one line too long", "K\r\nA;1\r\n" + QByteArray(MaxZeilenLaenge + 1, 'z') + "\r\nA;2", 3},
  };
  QTemporaryDir dir;
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    try {
      Lesen(Datei(dir, c.inhalt));
      // ADD_FAILURE lets the remaining cases run; FAIL would leave the test here.
      ADD_FAILURE() << "no error";
    } catch (const EDatanormFehler& e) {
      EXPECT_EQ(c.zeile, e.ZeilenNr);
      // The message is compared with the number written out, so a change of MaxZeilenLaenge needs
      // this text changed too.
      EXPECT_TRUE(e.Grund.contains(QStringLiteral("länger als 65536 Zeichen"))) << e.Grund.toStdString();
    }
  }
  // A line right at the limit is read.
  EXPECT_EQ(QStringLiteral("K|%1*").arg(QString(MaxZeilenLaenge, QLatin1Char('z'))),
            Lesen(Datei(dir, "K\r\n" + QByteArray(MaxZeilenLaenge, 'z'))));
}

// The first line names the Datanorm version: the fixed-width header of version 4 carries "04" in
// columns 124-125, the semicolon header of version 5 "050" in its second field.
TEST(DatanormKopf, TheHeaderNamesItsVersion) {
  // Padding to 123 characters makes whatever is appended start in column 124.
  const QString v4 = QStringLiteral("V 120825Artikelstammdaten Lieferant").leftJustified(123, QLatin1Char(' '));
  struct Fall {
    QString zeile;
    bool istKopf;
    bool version4;
    const char* version;
  };
  // A V line too short to reach column 124 counts as version 4 and reports "04". In the semicolon
  // form "040" is version 4 as well, and the version text stays as the line has it.
  const Fall faelle[] = {
      {v4 + QStringLiteral("04EUR"), true, true, "04"},
      {v4 + QStringLiteral("03DEM"), true, false, "03"},
      {v4 + QStringLiteral("05EUR"), true, false, "05"},
      {QStringLiteral("V 120825Kurzer Kopf ohne Version"), true, true, "04"},
      {QStringLiteral("V;050;A;20251014;EUR;Lieferant;;;"), true, false, "050"},
      {QStringLiteral("V;040;A;20251014;EUR;Lieferant"), true, true, "040"},
      {QStringLiteral("A;N;4711;00;Rohr;;1;0;STK;100;"), false, false, ""},
      {QStringLiteral("Artikelnummer;Bezeichnung;Preis"), false, false, ""},
      {QString(), false, false, ""},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.zeile.toStdString());
    const TDatanormKopf k = DatanormKopf(c.zeile);
    EXPECT_EQ(c.istKopf, k.istKopf);
    EXPECT_EQ(c.version4, k.version4);
    EXPECT_EQ(QString::fromLatin1(c.version), k.version);
  }
}

TEST(DatanormLeser, TextIsReadAsCodePage850) {
  QTemporaryDir dir;
  QStringEncoder cp850("IBM850");
  // Code page 850 is not among Qt's built-in encodings, so whether this encoder exists depends on
  // how Qt was built.
  ASSERT_TRUE(cp850.isValid());
  const QString text = QStringLiteral("K\r\nA;N;1;;Größe Ä Ö Ü ß ½;µ");
  EXPECT_EQ(QStringLiteral("K|A;N;1;;Größe Ä Ö Ü ß ½;µ*"), Lesen(Datei(dir, cp850.encode(text))));
}

TEST(DatanormLeser, MalformedLinesAreNamedByTheirNumber) {
  struct Fall {
    const char* name;
    QByteArray inhalt;
    int zeile;
    const char* grund;
  };
  const Fall faelle[] = {
      {"UTF-8 text", "K\r\nA;N;1;;Gr\xC3\xB6\xC3\x9F" "e\r\n", 2, "UTF-8"},
      {"a control character", "K\r\nA;1\r\nA;N;\x01;x\r\n", 3, "Steuerzeichen 0x01"},
      {"UTF-16 (NUL bytes)", QByteArray("K\0\r\0", 4), 1, "Steuerzeichen 0x00"},
      {"data after 0x1A", "K\r\nA;1\r\n\x1A\r\nA;2\r\n", 4, "0x1A"},
      {"data after 0x1A on its line", "K\r\nA;1\x1A" "A;2", 2, "0x1A"},
      // A binary file is named as such, not as data after an end-of-file byte it happens to hold.
      {"binary data after a 0x1A byte", "PK;V\x1A\x14\x00\x08\x00", 1, "keine Datanorm-Textdatei"},
      {"binary data before a 0x1A byte", "PK\x03\x04\x14\x1A\x00", 1, "keine Datanorm-Textdatei"},
  };
  QTemporaryDir dir;
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    try {
      Lesen(Datei(dir, c.inhalt));
      ADD_FAILURE() << "no error";
    } catch (const EDatanormFehler& e) {
      EXPECT_EQ(c.zeile, e.ZeilenNr);
      EXPECT_TRUE(e.Grund.contains(QString::fromLatin1(c.grund))) << e.Grund.toStdString();
      EXPECT_TRUE(e.message().contains(QStringLiteral("Zeile ") + QString::number(c.zeile))) << e.what();
    }
  }
}

TEST(DatanormLeser, AHeaderIsPassedWithoutBeingReadAsText) {
  QTemporaryDir dir;
  // The first line holds a control character and UTF-8 bytes, both of which Naechste refuses in
  // the test above; Ueberspringen has to pass it by its line end alone.
  TDatanormLeser leser(Datei(dir, "\x01\xC3\xB6 header\r\nA;1"));
  // Starts as true so that the check for false shows that Ueberspringen sets it.
  bool letzte = true;
  ASSERT_TRUE(leser.Ueberspringen(letzte));
  EXPECT_FALSE(letzte);
  QString zeile;
  ASSERT_TRUE(leser.Naechste(zeile, letzte));
  EXPECT_EQ(QStringLiteral("A;1"), zeile);
  EXPECT_TRUE(letzte);
}

TEST(DatanormLeser, AMissingFileIsAnError) {
  QTemporaryDir dir;
  // The constructor itself throws, before any line is asked for.
  EXPECT_THROW(TDatanormLeser(dir.filePath(QStringLiteral("fehlt.001"))), base::Exception);
}

TEST(DatanormGanzzahl, AcceptsSignAndDigitsOnly) {
  struct Fall {
    const char* text;
    bool ok;
    qint64 wert;
  };
  // Blanks around the number are accepted, a blank inside is not. The largest qint64 passes and
  // the next number is refused instead of wrapping round.
  const Fall faelle[] = {
      {"10000", true, 10000}, {" 42 ", true, 42}, {"-7", true, -7}, {"+3", true, 3},
      {"9223372036854775807", true, 9223372036854775807LL},
      {"", false, 0}, {"+", false, 0}, {"-", false, 0}, {"1,5", false, 0}, {"12a", false, 0},
      {"9223372036854775808", false, 0}, {"1 2", false, 0},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.text);
    qint64 wert = 0;
    EXPECT_EQ(c.ok, DatanormGanzzahl(QString::fromLatin1(c.text), wert));
    if (c.ok)
      EXPECT_EQ(c.wert, wert);
  }
}

TEST(DatanormEinheit, UnitFieldAndPriceUnitCodeGiveTheUnitText) {
  struct Fall {
    const char* zeile;
    const char* einheit;
  };
  // Field 8 is the price unit code, field 9 the unit. Codes 1, 2 and 3 give "pro 10", "pro 100"
  // and "pro 1000"; 0, an empty field or a letter gives no prefix. An empty unit becomes "Stk",
  // and a unit such as "Rolle" keeps its spelling. The result is cut at 30 characters, prefix
  // included: "pro 1000 " takes 9 and leaves 21 for the unit.
  const Fall faelle[] = {
      {"A;N;1;00;k;l;1;2;KG;10000;A1", "pro 100 kg"},
      {"A;N;1;00;k;l;1;0;;10000;A1", "Stk"},
      {"A;N;1;00;k;l;1;;STK;10000;A1", "Stk"},
      {"A;N;1;00;k;l;1;1; stk ;10000;A1", "pro 10 Stk"},
      {"A;N;1;00;k;l;1;3;Qm;10000;A1", "pro 1000 qm"},
      {"A;N;1;00;k;l;1;x;M;10000;A1", "m"},
      {"A;N;1;00;k;l;1;0;Rolle;10000;A1", "Rolle"},
      {"t;n;1;;;;Text;;;Text", "Stk"},
      {"A;N;1;00;k;l;1;3;Stangen zu fünfundzwanzig Metern;1;A1", "pro 1000 Stangen zu fünfundzwa"},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.zeile);
    const QString zeile = QString::fromUtf8(c.zeile);
    TDatanormFelder f;
    // The fields must come from the same line that is passed beside them, as the error in the next
    // test quotes that line.
    f.Zerlegen(zeile);
    EXPECT_EQ(QString::fromUtf8(c.einheit), DatanormEinheit(zeile, f));
  }
}

TEST(DatanormEinheit, APriceUnitCodeOutsideZeroToThreeIsAnInternalErrorNamingTheLine) {
  const QString zeile = QStringLiteral("A;N;1;00;k;l;1;4;KG;10000;A1");
  TDatanormFelder f;
  f.Zerlegen(zeile);
  try {
    DatanormEinheit(zeile, f);
    FAIL() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Interner Fehler im Modul [dm_ImportDatanorm]"))) << e.what();
    // Unlike the letter x above, which counts as no code, the digit 4 is an error. The whole line
    // follows the "\r", since this message is checked for the text of the line and not for its
    // number.
    EXPECT_TRUE(e.message().contains(QStringLiteral("Unbekannte Preiseinheit 4\r") + zeile)) << e.what();
  }
}

} // namespace
