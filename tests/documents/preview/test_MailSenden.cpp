#include "documents/preview/MailSenden.h"

#include "base/sys/kqv_SHFolder.h"
#include "base/sys/kqv_dbtools.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/StubProgramm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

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

// A failed hand-over says why, then where the attached files lie, so they can be sent by hand.
TEST(MAPIEmailSenden, FailedHandOverSaysWhereTheFilesLie) {
  const struct {
    QStringList pfade;
    QString danach;
  } cases[] = {
      {{"/tmp/RE-17.pdf"},
       "\r\rDie PDF-Datei liegt hier:\r/tmp/RE-17.pdf\rSie können sie von Hand mit Ihrem E-Mail-Programm versenden."},
      {{"/tmp/a.pdf", "/tmp/b.pdf"},
       "\r\rDie PDF-Dateien liegen hier:\r/tmp/a.pdf\r/tmp/b.pdf\rSie können sie von Hand mit Ihrem E-Mail-Programm "
       "versenden."},
      {{"/tmp/liste.txt"},
       "\r\rDie Datei liegt hier:\r/tmp/liste.txt\rSie können sie von Hand mit Ihrem E-Mail-Programm versenden."},
      {{}, ""},
  };
  for (const auto& c : cases) {
    RecordingUi ui;
    MailRecorder mail;
    mail.grund = "Grund des Scheiterns.";
    EXPECT_EQ(MAPIEmailSenden("", "max@example.org", "", int(c.pfade.size()) - 1, c.pfade, ""), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Error);
    EXPECT_EQ(ui.boxes[0].text, "Grund des Scheiterns." + c.danach);
    EXPECT_EQ(ui.beeps, 1);
  }
}

// xdg-email refuses "--subject" or "--body" followed by an empty text, so both are left out when
// empty; it writes every line end as CR LF itself, so the body goes over with LF line ends only.
TEST(XdgEmailProgramm, EmptySubjectAndBodyAreLeftOutAndTheBodyHasLfLineEnds) {
  const struct {
    const char* fall;
    QString betreff, text;
    QStringList erwartet;  // the arguments before the attachment's
  } cases[] = {
      {"both empty", "", "", {"--utf8"}},
      {"empty subject", "", "Text", {"--utf8", "--body", "Text"}},
      {"empty body", "Rechnung", "", {"--utf8", "--subject", "Rechnung"}},
      {"CR LF",
       "Rechnung",
       "Guten Tag,\r\n\r\nanbei.\r\n",
       {"--utf8", "--subject", "Rechnung", "--body", "Guten Tag,\n\nanbei.\n"}},
      {"CR alone", "", "Zeile 1\rZeile 2", {"--utf8", "--body", "Zeile 1\nZeile 2"}},
      {"LF", "", "Zeile 1\nZeile 2", {"--utf8", "--body", "Zeile 1\nZeile 2"}},
      {"blank", " ", " ", {"--utf8", "--subject", " ", "--body", " "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall);
    MailNachricht n;
    n.adresse = "eva@example.org";
    n.betreff = c.betreff;
    n.text = c.text;
    n.anhaenge = QStringList{"/tmp/RE-17.pdf"};
    EXPECT_EQ(XdgEmailProgramm::Argumente(n),
              c.erwartet + QStringList({"--attach", "/tmp/RE-17.pdf", "eva@example.org"}));
  }
}

// The real xdg-email with a mail program of its own: $MAILER names a script that records the
// "mailto:" address it gets. With an empty subject and body and with a text of CR LF lines, the
// mail program opens with the recipient, the attachment's path and each line end once.
TEST(XdgEmailProgramm, RealXdgEmailHandsRecipientAttachmentAndTextToTheMailProgram) {
  ASSERT_FALSE(QStandardPaths::findExecutable("xdg-email").isEmpty()) << "xdg-utils is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString mailer = dir.filePath("mailer");
  const QString aufruf = dir.filePath("mailto");
  QFile skript(mailer);
  ASSERT_TRUE(skript.open(QIODevice::WriteOnly));
  skript.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$QUENDREL_STUB_OUT\"\n");
  skript.close();
  skript.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString pdf = dir.filePath("RE 17 ä.pdf");
  QFile anhang(pdf);
  ASSERT_TRUE(anhang.open(QIODevice::WriteOnly));
  anhang.write("%PDF-1.4\n");
  anhang.close();
  const QByteArray mailerVorher = qgetenv("MAILER");
  qputenv("MAILER", mailer.toLocal8Bit());
  qputenv("QUENDREL_STUB_OUT", aufruf.toLocal8Bit());

  const struct {
    const char* fall;
    QString betreff, text;
    QStringList felder;  // the query's fields after the mail program's decoding
  } cases[] = {
      {"empty subject and body", "", "", {"attach=" + QFileInfo(pdf).canonicalFilePath()}},
      {"text of CR LF lines", "Rechnung 17", "Guten Tag,\r\n\r\nanbei die Rechnung.\r\n",
       {"subject=Rechnung 17", "body=Guten Tag,\r\n\r\nanbei die Rechnung.",
        "attach=" + QFileInfo(pdf).canonicalFilePath()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall);
    QFile::remove(aufruf);
    RecordingUi ui;
    EXPECT_EQ(MAPIEmailSenden("", "eva@example.org", c.betreff, 0, {pdf}, c.text), 0);
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
    QFile f(aufruf);
    if (!f.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "the mail program was not started";
      continue;
    }
    const QString mailto = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(mailto.startsWith("mailto:eva@example.org?")) << mailto.toStdString();
    QStringList felder;
    for (const QString& feld : mailto.mid(mailto.indexOf('?') + 1).split('&'))
      felder << QString::fromUtf8(QByteArray::fromPercentEncoding(feld.toLatin1()));
    EXPECT_EQ(felder, c.felder) << mailto.toStdString();
  }
  if (mailerVorher.isNull())
    qunsetenv("MAILER");
  else
    qputenv("MAILER", mailerVorher);
  qunsetenv("QUENDREL_STUB_OUT");
}

// A stand-in "xdg-email" first on PATH: records its arguments (NUL-separated) into a file, writes
// to stderr and ends with the exit code of QUENDREL_STUB_EXIT after QUENDREL_STUB_SLEEP seconds.
class XdgEmailStub : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    protokoll = m_dir.filePath("argumente");
    m_stub = std::make_unique<test::StubProgramm>(
        m_dir.filePath("bin"), "xdg-email",
        QByteArray("#!/bin/sh\n") + test::StubArgumenteSchreiben() +
            "sleep \"${QUENDREL_STUB_SLEEP:-0}\"\n"
            "code=\"${QUENDREL_STUB_EXIT:-0}\"\n"
            "[ \"$code\" = 0 ] || printf '%s\\n' '/usr/bin/xdg-open: 882: x-www-browser: not found' "
            "\"xdg-email: no method available for opening 'mailto:'\" >&2\n"
            "exit \"$code\"\n");
    ASSERT_TRUE(m_stub->ok());
    qputenv("QUENDREL_STUB_OUT", protokoll.toLocal8Bit());
  }
  void TearDown() override {
    m_stub.reset();
    qunsetenv("QUENDREL_STUB_OUT");
    qunsetenv("QUENDREL_STUB_EXIT");
    qunsetenv("QUENDREL_STUB_SLEEP");
  }
  QStringList Argumente() const { return test::StubArgumente(protokoll, "<xdg-email was not run>"); }
  QString Pfad(const QString& name) const { return m_dir.filePath(name); }

  QString protokoll;

private:
  QTemporaryDir m_dir;
  std::unique_ptr<test::StubProgramm> m_stub;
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
  EXPECT_EQ(MAPIEmailSenden("", "", "Rechnung", 1, {"/a.pdf", "/b.pdf"}, "Text"), 0);
  EXPECT_EQ(Argumente(), QStringList({"--utf8", "--subject", "Rechnung", "--body", "Text", "--attach", "/a.pdf",
                                      "--attach", "/b.pdf"}));
}

// Without a mail program xdg-email ends with code 3 and English text of the tools it tried: the
// box says in German what is missing and where the PDF lies; the tools' text goes to the log.
TEST_F(XdgEmailStub, FailuresAreSaidInGermanWithWhereThePdfLiesAndTheToolsTextGoesToTheLog) {
  const QString kommtAn = "\r\rDie PDF-Datei liegt hier:\r" + Pfad("RE-17.pdf") +
                          "\rSie können sie von Hand mit Ihrem E-Mail-Programm versenden.";
  const struct {
    const char* fall;
    const char* exitCode;  // nullptr: no xdg-email on PATH
    QString text;
  } cases[] = {
      {"no mail program", "3",
       "Auf diesem Rechner ist kein E-Mail-Programm eingerichtet (das Standard-E-Mail-Programm des Desktops). "
       "Die E-Mail wurde deshalb nicht erstellt." + kommtAn},
      {"mail program failed", "4",
       "Das E-Mail-Programm des Desktops hat die E-Mail nicht geöffnet. Die E-Mail wurde deshalb nicht erstellt." +
           kommtAn},
      {"no xdg-email", nullptr,
       "Das E-Mail-Programm des Desktops kann nicht aufgerufen werden: xdg-email (aus dem Paket xdg-utils) ist nicht "
       "installiert. Die E-Mail wurde deshalb nicht erstellt." + kommtAn},
  };
  // Logging on: the switch file in the per-user folder.
  QFile schalter(base::GetUserDataDir() + "kqv_log_datei_on.txt");
  ASSERT_TRUE(schalter.open(QIODevice::WriteOnly));
  schalter.close();
  const QString log = base::GetUserDataDir() + "LogFiles/email.log";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fall);
    base::ResetLogState();
    QFile::remove(log);
    if (c.exitCode)
      qputenv("QUENDREL_STUB_EXIT", c.exitCode);
    else
      qputenv("PATH", Pfad("leer").toLocal8Bit());
    RecordingUi ui;
    EXPECT_EQ(MAPIEmailSenden("", "eva@example.org", "Rechnung", 0, {Pfad("RE-17.pdf")}, ""), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, c.text);
    QFile protokoll(log);
    ASSERT_TRUE(protokoll.open(QIODevice::ReadOnly));
    const QString geloggt = QString::fromUtf8(protokoll.readAll());
    if (c.exitCode) {
      EXPECT_TRUE(geloggt.contains(QStringLiteral("Fehlercode ") + c.exitCode)) << geloggt.toStdString();
      EXPECT_TRUE(geloggt.contains("x-www-browser: not found")) << geloggt.toStdString();
    } else {
      EXPECT_TRUE(geloggt.contains("xdg-email")) << geloggt.toStdString();
    }
  }
  schalter.remove();
  base::ResetLogState();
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
  EXPECT_TRUE(ui.boxes[0].text.startsWith("Das E-Mail-Programm des Desktops hat die E-Mail nicht geöffnet."))
      << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes[0].text.contains("\r" + pdf + "\r")) << ui.lastText().toStdString();
}

} // namespace
} // namespace quendrel::test
