// The shared helpers: the bank masks (what the user sees and what the field stores), the delete
// question, the backup error report in the text-list window, the text routines for document texts
// and the kinds of dated parameters.

#include "app/forms/dFormSLHilfen.h"

#include "app/forms/dFormSL.h"

#include "controls/forms/DBControls.h"
#include "controls/memo/ql7_Memo.h"

#include "base/core/Exceptions.h"
#include "base/db/FbService.h"
#include "base/db/kqv_MemData.h"
#include "tests/documents/preview/PreviewTestSupport.h"
#include "tests/support/RecordingUi.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;

namespace {

// Each case stores a raw value in a one-record memory table, binds a masked edit to it and
// compares two readings: the text on screen, grouped by the mask, and MaskenRohtext, which must
// give back exactly what was stored. The 22 characters of DE89370400440532013000 show as five
// groups of four and one of two, while a BIC gets no grouping.
TEST(BankMasken, StoredValuesShowWithTheMasksLiteralsAndComeBackRaw) {
  struct Fall {
    void (*maske)(QLineEdit*);
    QString gespeichert, angezeigt;
  };
  const Fall faelle[] = {
      {SetIBANMaske, QStringLiteral("DE89370400440532013000"), QStringLiteral("DE89 3704 0044 0532 0130 00")},
      {SetIBANMaske, QStringLiteral("BE68539007547034"), QStringLiteral("BE68 5390 0754 7034")},
      {SetIBANMaske, QString(), QString()},
      {SetBICMaske, QStringLiteral("COBADEFFXXX"), QStringLiteral("COBADEFFXXX")},
      {SetBICMaske, QStringLiteral("COBADEFF"), QStringLiteral("COBADEFF")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.gespeichert.toStdString());
    base::TkqvMemTable mt;
    // The BIC cases use this field as well; 34 characters are enough for both kinds of value.
    mt.AddField(QStringLiteral("IBAN"), base::ftString, 34);
    mt.Open();
    mt.Append();
    mt.FieldByName(QStringLiteral("IBAN"))->SetAsString(f.gespeichert);
    QLineEdit ed;
    f.maske(&ed);
    DBBindMaskEdit(&ed, &mt, QStringLiteral("IBAN"));
    // Only the shown text is trimmed, so blanks at the end of a partly filled mask do not matter;
    // the raw text is compared untrimmed and must be free of them.
    EXPECT_EQ(f.angezeigt, ed.text().trimmed());
    EXPECT_EQ(f.gespeichert, MaskenRohtext(&ed));
  }
}

// Both edits are bound to the same new record, and its fields are read without a Post or a change
// of focus, so the keystrokes alone must carry the values into the record.
TEST(BankMasken, TypingIsUpperCasedAndStoredWithoutBlanks) {
  base::TkqvMemTable mt;
  mt.AddField(QStringLiteral("IBAN"), base::ftString, 34);
  mt.AddField(QStringLiteral("BIC"), base::ftString, 11);
  mt.Open();
  mt.Append();
  QLineEdit iban, bic;
  SetIBANMaske(&iban);
  SetBICMaske(&bic);
  DBBindMaskEdit(&iban, &mt, QStringLiteral("IBAN"));
  DBBindMaskEdit(&bic, &mt, QStringLiteral("BIC"));
  // Home puts the cursor on the first position; otherwise typing would start wherever the binding
  // left it.
  QTest::keyClick(&iban, Qt::Key_Home);
  QTest::keyClicks(&iban, QStringLiteral("de89370400440532013000"));
  QTest::keyClick(&bic, Qt::Key_Home);
  QTest::keyClicks(&bic, QStringLiteral("coba de-ffxxx")); // blank and "-" are no BIC characters
  EXPECT_EQ(QStringLiteral("DE89 3704 0044 0532 0130 00"), iban.text());
  EXPECT_EQ(QStringLiteral("DE89370400440532013000"), mt.FieldByName(QStringLiteral("IBAN"))->AsString());
  // Of the 13 typed characters the blank and the hyphen drop out, which leaves 11, the full width
  // of the field.
  EXPECT_EQ(QStringLiteral("COBADEFFXXX"), mt.FieldByName(QStringLiteral("BIC"))->AsString());
}

struct TextFall {
  QString anfang, text, erwartet;
};

// The short text must be followed by a line break to count as a first line. So Kurz alone stays
// Kurz here, whereas OhneAnfangEinzeilig turns the same input into an empty text.
TEST(TextHilfen, OhneErsteZeileDropsTheLineOnlyWhenItIsExactlyTheFirst) {
  const TextFall faelle[] = {
      {"Kurz", "Kurz\r\nLanger Text  ", "Langer Text"},
      {"Kurz", "Kurz\nLanger Text", "Langer Text"},               // typed in Qt
      {"Kurz", "Kurz\r\nzwei\r\ndrei", "zwei\r\ndrei"},      // later breaks stay
      {"Kurz", " Kurzer Text\r\nzwei ", "Kurzer Text\r\nzwei"}, // not the first line: all, trimmed
      {"Kurz", "Kurz", "Kurz"},
      {"", "Text", "Text"},
  };
  for (const TextFall& f : faelle) {
    SCOPED_TRACE(f.text.toStdString());
    EXPECT_EQ(OhneErsteZeile(f.anfang, f.text), f.erwartet);
  }
}

// OhneAnfangEinzeilig removes the leading short text and turns line breaks into blanks;
// VerbindenOhneAnfang puts the short text in front of what is left. Kurz with Kurz, a break and
// Langer Text gives Langer Text from the first and Kurz Langer Text from the second.
TEST(TextHilfen, OhneAnfangEinzeiligAndVerbindenOhneAnfang) {
  const TextFall einzeilig[] = {
      {"Kurz", "Kurz\r\nLanger\r\nText", "Langer Text"},
      {"Kurz", "Kurz\nLanger\nText", "Langer Text"},
      {"Kurz", "Kurz\r\n\r\nText", "Text"},
      {"", "a    b", "a  b"},               // double blanks halved in one pass
      {"Anfang", "Kein Anfang\r\nx", "Kein Anfang x"},
      {"Kurz", "Kurz", ""},
      {"Kurz", "Kurz Text", "Text"},
      // Only a whole word goes: a blank, a line break or the end follows it.
      {"Anfahrt", "Anfahrtspauschale Großraum Stuttgart", "Anfahrtspauschale Großraum Stuttgart"},
      {"Anfahrt", "Anfahrt\r\nspauschale", "spauschale"},
      {"Anfahrt", "Anfahrt\nPauschale", "Pauschale"},
      {"Anfahrt", "Anfahrt-Pauschale", "Anfahrt-Pauschale"},
      {"Kurz ", "Kurz Text", "Text"},      // the short text's own blank ends the word
      {"Kurz", "Kur", "Kur"},             // shorter than the short text
  };
  for (const TextFall& f : einzeilig) {
    SCOPED_TRACE(f.text.toStdString());
    EXPECT_EQ(OhneAnfangEinzeilig(f.anfang, f.text), f.erwartet);
  }
  // When the long text merely starts with the same letters, nothing is removed, so Anfahrt stands
  // before the complete Anfahrtspauschale text. Blanks around the short text are trimmed before
  // joining.
  const TextFall verbunden[] = {
      {"Kurz", "Kurz\r\nLanger Text", "Kurz Langer Text"},
      {"Kurz", "Kurz\nLanger Text", "Kurz Langer Text"},
      {"Kurz", "Kurz", "Kurz"},     // empty rest: no trailing blank
      {"Kurz", "Kurz \r\n ", "Kurz"},
      {"", "Text", "Text"},
      {" Kurz ", "Text", "Kurz Text"},
      {"Anfahrt", "Anfahrtspauschale Großraum Stuttgart", "Anfahrt Anfahrtspauschale Großraum Stuttgart"},
  };
  for (const TextFall& f : verbunden) {
    SCOPED_TRACE(f.text.toStdString());
    EXPECT_EQ(VerbindenOhneAnfang(f.anfang, f.text), f.erwartet);
  }
}

TEST(TextHilfen, ParHisArtTextKnowsOnlyKindZero) {
  EXPECT_EQ(ParHisArtText(0), "Parhis wird noch nicht verwendet.");
  for (int art : {1, -1, 100})
    EXPECT_EQ(ParHisArtText(art), QString()) << art;
}

TEST(DatensatzLoeschenFrage, DeletesTheCurrentRecordOnlyOnYes) {
  struct Fall {
    base::MsgResult antwort;
    bool ergebnis;
    QStringList bleibt;
  };
  const Fall faelle[] = {
      {base::MsgResult::Yes, true, {"eins", "drei"}},
      {base::MsgResult::No, false, {"eins", "zwei", "drei"}},
  };
  for (const Fall& f : faelle) {
    test::RecordingUi ui;
    // The answer has to be queued first, because the question is asked and answered within the
    // call.
    ui.boxAnswers.push_back(f.antwort);
    base::TkqvMemTable mt;
    mt.AddField(QStringLiteral("NAME"), base::ftString, 10);
    mt.Open();
    for (const char* name : {"eins", "zwei", "drei"}) {
      mt.Append();
      mt.FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
      mt.Post();
    }
    // The cursor goes to zwei, the middle record, so that deleting the first or the last one
    // instead would show in the remaining names.
    mt.First();
    mt.Next();
    EXPECT_EQ(DatensatzLoeschenFrage(mt), f.ergebnis);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QString::fromUtf8("Soll der Datensatz gelöscht werden ?"));
    EXPECT_EQ(ui.boxes[0].buttons, base::MsgButtons::YesNo);
    EXPECT_EQ(ui.boxes[0].defaultButton, base::MsgResult::No);
    QStringList namen;
    for (mt.First(); !mt.Eof(); mt.Next())
      namen << mt.FieldByName(QStringLiteral("NAME"))->AsString();
    EXPECT_EQ(namen, f.bleibt);
  }
}

// The report of a failed backup never shows the password, neither through a replaced
// Statusanzeige nor in the text-list window itself.
TEST(BackupFehlerAnzeigen, ShowsTheReportWithoutThePassword) {
  base::FbBackupService s;
  // The password stands here in two spellings, the second in capitals with blanks around the
  // equals sign; neither value may reach the report.
  s.Params = QStringList{"user_name=SYSDBA", "password=geheim", "PASSWORD = geheim2"};
  s.Database = QStringLiteral("/d/q.fdb");
  s.BackupFile = QStringList{"/b/q.fbk"};
  const base::Exception fehler(QStringLiteral("I/O-Fehler"));

  QString titel;
  QStringList zeilen;
  // The replacement writes to locals of this test by reference, so it must be taken out before
  // they go; taking it out also brings back the window for the second half.
  SetStatusanzeige([&](const QStringList& aSL, const QString& aCaption) {
    titel = aCaption;
    zeilen = aSL;
    return true;
  });
  BackupFehlerAnzeigen(s, fehler);
  SetStatusanzeige(nullptr);
  EXPECT_EQ(titel, "Fehler beim Backup");
  EXPECT_FALSE(zeilen.join('|').contains("geheim")) << zeilen.join('|').toStdString();
  EXPECT_TRUE(zeilen.contains("password=*****"));
  EXPECT_TRUE(zeilen.contains("/d/q.fdb"));
  EXPECT_TRUE(zeilen.contains("/b/q.fbk"));
  EXPECT_EQ(zeilen.last(), "Fehlermeldung : I/O-Fehler");

  QStringList imFenster;
  // The step is set up before the call because the window is modal: the second
  // BackupFehlerAnzeigen returns only after F2 or reject has closed it.
  test::BeiModal<Td_FormSL>([&](Td_FormSL& f) {
    titel = f.windowTitle();
    imFenster = f.me->Lines();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    QTest::keyClick(f.me, Qt::Key_F2);
    if (f.isVisible()) { // F2 did nothing: fail instead of hanging
      ADD_FAILURE() << "still open";
      f.reject();
    }
  });
  BackupFehlerAnzeigen(s, fehler);
  EXPECT_EQ(titel, "Fehler beim Backup");
  // Equal lines carry the password check above over to the window, and a window that never
  // appeared would leave this list empty and fail.
  EXPECT_EQ(imFenster, zeilen);
}

} // namespace
