#pragma once

// The hand-over of an e-mail to the desktop's mail program. The mail program opens its compose
// window with recipient, subject, text and attached files filled in; what the user then does with
// the message is the mail program's business. The hand-over runs `xdg-email` with an argument
// list (never through a shell), so no text of the message is ever read as a command.

#include <QString>
#include <QStringList>

namespace quendrel::documents {

// One message as it is handed over. The mail program gets no recipient name: xdg-email takes
// addresses only, so `name` is kept for callers and tests but does not reach the compose window.
struct MailNachricht {
  QString name;          // recipient name, "," and ";" already replaced by blanks
  QString adresse;       // recipient address; empty: no recipient
  QString betreff;
  QString text;
  QStringList anhaenge;  // paths of the attached files, at most 10
};

// Starts the mail program for one message.
class IMailProgramm {
public:
  virtual ~IMailProgramm() = default;
  // True when the message reached the mail program. False with a German reason for the user in
  // `fehler` when the program could not be started or ended with an error (what the tool itself
  // wrote goes to the log "email.log").
  virtual bool Senden(const MailNachricht& nachricht, QString& fehler) = 0;
};

// The mail program in use; without an installed one, XdgEmailProgramm.
IMailProgramm& MailProgramm();
// Installs `programm` (not owned; nullptr restores xdg-email). Returns the previous one.
IMailProgramm* SetMailProgramm(IMailProgramm* programm);

// Runs "xdg-email" from PATH as: --utf8, --subject <betreff> and --body <text> (each only when not
// empty; the text with LF line ends), --attach <file> for each attachment, then the address when
// there is one. Waits up to `wartezeitMs` for xdg-email to end; a mail program that keeps it
// running longer counts as started, and a failure it reports later is shown as an error box then.
class XdgEmailProgramm : public IMailProgramm {
public:
  explicit XdgEmailProgramm(int wartezeitMs = 15000) : m_wartezeitMs(wartezeitMs) {}
  bool Senden(const MailNachricht& nachricht, QString& fehler) override;
  // The argument list for a message (without the program name).
  static QStringList Argumente(const MailNachricht& nachricht);

private:
  int m_wartezeitMs;
};

// Sends one e-mail through the mail program: attachments are pfade[0] .. pfade[min(n, 9)], so at
// most ten files. With an empty name and an address of the form "Name <adresse>" ("<" after the
// second character), name and address are taken from it, trimmed. Every "," and ";" of the name
// becomes a blank. Returns 0 when the message was handed over; otherwise shows an error box with
// the reason and where the attached files lie, to be sent by hand, and returns 1.
int MAPIEmailSenden(const QString& name, const QString& adresse, const QString& betreff, int n,
                    const QStringList& pfade, const QString& text);

} // namespace quendrel::documents
