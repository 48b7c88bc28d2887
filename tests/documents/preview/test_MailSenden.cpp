#include "documents/preview/MailSenden.h"

#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace quendrel::test {
namespace {

using namespace documents;

class MailRecorder : public IMailProgramm {
public:
  MailRecorder() { m_previous = SetMailProgramm(this); }
  ~MailRecorder() override { SetMailProgramm(m_previous); }
  bool Senden(const MailNachricht& n, QString& fehler) override {
    nachrichten.push_back(n);
    fehler = grund;
    return grund.isEmpty();
  }
  std::vector<MailNachricht> nachrichten;
  QString grund;

private:
  IMailProgramm* m_previous;
};

// Name and address as they reach the mail program: "Name <adresse>" is split only when no name
// is given and "<" comes after the second character; "," and ";" of the name become blanks.
TEST(MAPIEmailSenden, RecipientNameAndAddress) {
  const struct {
    QString name, adresse;
    QString nameGesendet, adresseGesendet;
  } cases[] = {
      {"", "Max Muster <max@example.org>", "Max Muster", "max@example.org"},
      {"", "  Max Muster   <  max@example.org >  ", "Max Muster", "max@example.org"},
      {"", "ab<c@example.org>", "ab", "c@example.org"},
      {"", "a<c@example.org>", "", "a<c@example.org>"},  // "<" is the second character
      {"", "Max <max@example.org", "", "Max <max@example.org"},
      {"", "max@example.org", "", "max@example.org"},
      {"Firma Muster", "Max <max@example.org>", "Firma Muster", "Max <max@example.org>"},
      {"Muster, Max; GmbH", "max@example.org", "Muster  Max  GmbH", "max@example.org"},
      {"", "Muster, Max <max@example.org>", "Muster  Max", "max@example.org"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.name + " | " + c.adresse).toStdString());
    MailRecorder mail;
    EXPECT_EQ(MAPIEmailSenden(c.name, c.adresse, "Betreff", 0, {"/tmp/a.pdf"}, "Text"), 0);
    ASSERT_EQ(mail.nachrichten.size(), 1u);
    EXPECT_EQ(mail.nachrichten[0].name, c.nameGesendet);
    EXPECT_EQ(mail.nachrichten[0].adresse, c.adresseGesendet);
    EXPECT_EQ(mail.nachrichten[0].betreff, "Betreff");
    EXPECT_EQ(mail.nachrichten[0].text, "Text");
  }
}

// Attachments are paths 0 .. min(n, 9): never more than ten, never beyond the list.
TEST(MAPIEmailSenden, AtMostTenAttachments) {
  QStringList elf;
  for (int i = 0; i < 11; ++i)
    elf << QStringLiteral("/tmp/anhang%1.pdf").arg(i);
  const struct {
    int n;
    QStringList pfade;
    int gesendet;
  } cases[] = {{10, elf, 10}, {20, elf, 10}, {9, elf, 10}, {0, elf, 1}, {4, elf, 5}, {-1, elf, 0}, {5, elf.mid(0, 3), 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    MailRecorder mail;
    MAPIEmailSenden("", "max@example.org", "", c.n, c.pfade, "");
    ASSERT_EQ(mail.nachrichten.size(), 1u);
    EXPECT_EQ(mail.nachrichten[0].anhaenge, c.pfade.mid(0, c.gesendet));
  }
}

TEST(MAPIEmailSenden, FailedHandOverShowsAnErrorNamingTheFiles) {
  const struct {
    QStringList pfade;
    QString enthalten;
  } cases[] = {
      {{"/tmp/RE-17.pdf"}, "Die E-Mail mit der Datei\r/tmp/RE-17.pdf\rkonnte nicht"},
      {{"/tmp/a.pdf", "/tmp/b.pdf"}, "Die E-Mail mit den Dateien\r/tmp/a.pdf\r/tmp/b.pdf\rkonnte nicht"},
      {{}, "Die E-Mail konnte nicht an das E-Mail-Programm übergeben werden."},
  };
  for (const auto& c : cases) {
    RecordingUi ui;
    MailRecorder mail;
    mail.grund = "Grund des Scheiterns";
    EXPECT_EQ(MAPIEmailSenden("", "max@example.org", "", int(c.pfade.size()) - 1, c.pfade, ""), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Error);
    EXPECT_TRUE(ui.boxes[0].text.contains(c.enthalten)) << ui.lastText().toStdString();
    EXPECT_TRUE(ui.boxes[0].text.endsWith("\rGrund des Scheiterns")) << ui.lastText().toStdString();
    EXPECT_EQ(ui.beeps, 1);
  }
}

// A stand-in "xdg-email" first on PATH: records its arguments (NUL-separated) into a file, writes
// to stderr and ends with the exit code of QUENDREL_STUB_EXIT after QUENDREL_STUB_SLEEP seconds.
class XdgEmailStub : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_bin = m_dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(m_bin));
    protokoll = m_dir.filePath("argumente");
    QFile stub(m_bin + "/xdg-email");
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write("#!/bin/sh\n"
               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$QUENDREL_STUB_OUT\"\n"
               "sleep \"${QUENDREL_STUB_SLEEP:-0}\"\n"
               "code=\"${QUENDREL_STUB_EXIT:-0}\"\n"
               "[ \"$code\" = 0 ] || echo \"xdg-email: kein Mailprogramm\" >&2\n"
               "exit \"$code\"\n");
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_path = qgetenv("PATH");
    qputenv("PATH", m_bin.toLocal8Bit() + ":" + m_path);
    qputenv("QUENDREL_STUB_OUT", protokoll.toLocal8Bit());
  }
  void TearDown() override {
    qputenv("PATH", m_path);
    qunsetenv("QUENDREL_STUB_OUT");
    qunsetenv("QUENDREL_STUB_EXIT");
    qunsetenv("QUENDREL_STUB_SLEEP");
  }
  QStringList Argumente() const {
    QFile f(protokoll);
    if (!f.open(QIODevice::ReadOnly))
      return {"<xdg-email was not run>"};
    QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
    args.removeLast();  // after the last NUL
    return args;
  }
  QString Pfad(const QString& name) const { return m_dir.filePath(name); }

  QString protokoll;

private:
  QTemporaryDir m_dir;
  QString m_bin;
  QByteArray m_path;
};

// The arguments arrive one by one, exactly as given: shell characters in subject and body stay text.
TEST_F(XdgEmailStub, ArgumentsAreHandedOverAsAListNeverThroughAShell) {
  const QString falle = Pfad("ausgefuehrt");
  const QString betreff = "Rechnung \"17\"; touch " + falle + " $(touch " + falle + ") `touch " + falle + "`";
  const QString text = "Sehr geehrte Frau Muster,\n\nanbei die Rechnung | 'touch " + falle + "' & ä ö ü €";
  const QString pdf = Pfad("RE 17 $(x).pdf");
  RecordingUi ui;
  EXPECT_EQ(MAPIEmailSenden("", "Muster, Eva <eva@example.org>", betreff, 0, {pdf}, text), 0);
  EXPECT_EQ(Argumente(), QStringList({"--utf8", "--subject", betreff, "--body", text, "--attach", pdf,
                                      "eva@example.org"}));
  EXPECT_FALSE(QFile::exists(falle));
  EXPECT_TRUE(ui.boxes.empty());

  // Without an address: no recipient argument; every attachment its own --attach.
  EXPECT_EQ(MAPIEmailSenden("", "", "", 1, {"/a.pdf", "/b.pdf"}, ""), 0);
  EXPECT_EQ(Argumente(), QStringList({"--utf8", "--subject", "", "--body", "", "--attach", "/a.pdf",
                                      "--attach", "/b.pdf"}));
}

TEST_F(XdgEmailStub, NonZeroExitIsReportedWithThePdf) {
  qputenv("QUENDREL_STUB_EXIT", "3");
  RecordingUi ui;
  const QString pdf = Pfad("RE-17.pdf");
  EXPECT_EQ(MAPIEmailSenden("", "eva@example.org", "Rechnung", 0, {pdf}, ""), 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Die E-Mail mit der Datei\r" + pdf +
                                  "\rkonnte nicht an das E-Mail-Programm übergeben werden.\r"
                                  "Das E-Mail-Programm (xdg-email) endete mit dem Fehlercode 3.\r"
                                  "xdg-email: kein Mailprogramm");
}

TEST_F(XdgEmailStub, MissingXdgEmailIsReportedWithThePdf) {
  qputenv("PATH", Pfad("leer").toLocal8Bit());
  RecordingUi ui;
  const QString pdf = Pfad("RE-17.pdf");
  EXPECT_EQ(MAPIEmailSenden("", "eva@example.org", "Rechnung", 0, {pdf}, ""), 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.startsWith("Die E-Mail mit der Datei\r" + pdf + "\r")) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes[0].text.contains("Das E-Mail-Programm (xdg-email) konnte nicht gestartet werden"))
      << ui.lastText().toStdString();
}

// A mail program that keeps xdg-email waiting counts as started; its later failure still shows.
TEST_F(XdgEmailStub, LateFailureIsReportedWhenXdgEmailEnds) {
  qputenv("QUENDREL_STUB_SLEEP", "1");
  qputenv("QUENDREL_STUB_EXIT", "4");
  XdgEmailProgramm kurz(100);
  IMailProgramm* vorher = SetMailProgramm(&kurz);
  RecordingUi ui;
  const QString pdf = Pfad("RE-17.pdf");
  EXPECT_EQ(MAPIEmailSenden("", "eva@example.org", "Rechnung", 0, {pdf}, ""), 0);
  EXPECT_TRUE(ui.boxes.empty());
  QElapsedTimer uhr;
  uhr.start();
  while (ui.boxes.empty() && uhr.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  SetMailProgramm(vorher);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.boxes[0].text.contains(pdf)) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes[0].text.contains("Fehlercode 4")) << ui.lastText().toStdString();
}

} // namespace
} // namespace quendrel::test
