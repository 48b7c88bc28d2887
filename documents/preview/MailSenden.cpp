#include "documents/preview/MailSenden.h"

#include "base/sys/kqv_dbtools.h"
#include "base/sys/ql7_sys.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>

namespace quendrel::documents {

namespace {

constexpr int MaxAnhaenge = 10;

IMailProgramm*& Installed() {
  static IMailProgramm* programm = nullptr;
  return programm;
}

// The box of a failed hand-over: the reason, then where the attached files lie, so that the user
// can send them by hand.
QString MailFehlerText(const QStringList& anhaenge, const QString& grund) {
  QString text = grund.isEmpty() ? QStringLiteral("Die E-Mail konnte nicht an das E-Mail-Programm übergeben werden.")
                                 : grund;
  if (anhaenge.isEmpty())
    return text;
  const bool allePdf = std::all_of(anhaenge.begin(), anhaenge.end(), [](const QString& a) {
    return a.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
  });
  if (anhaenge.size() == 1)
    text += allePdf ? QStringLiteral("\r\rDie PDF-Datei liegt hier:\r") : QStringLiteral("\r\rDie Datei liegt hier:\r");
  else
    text += allePdf ? QStringLiteral("\r\rDie PDF-Dateien liegen hier:\r") : QStringLiteral("\r\rDie Dateien liegen hier:\r");
  text += anhaenge.join(QLatin1Char('\r'));
  text += QStringLiteral("\rSie können sie von Hand mit Ihrem E-Mail-Programm versenden.");
  return text;
}

// xdg-email's exit code for "no program to open the message with".
constexpr int KeinProgramm = 3;

// Why a finished xdg-email failed, in words for the user; empty when it succeeded. What the tool
// wrote goes to the log, never into a box: it is English and speaks of the tool's inside.
QString Abbruchgrund(QProcess& process) {
  if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
    return {};
  const QString ausgabe = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  const QString protokoll = process.exitStatus() == QProcess::CrashExit
                                ? QStringLiteral("xdg-email ist abgestürzt.")
                                : QStringLiteral("xdg-email endete mit dem Fehlercode %1.").arg(process.exitCode());
  base::WriteLogLine(QStringLiteral("email.log"), protokoll + (ausgabe.isEmpty() ? QString() : QLatin1Char(' ') + ausgabe));
  qWarning("%s %s", qPrintable(protokoll), qPrintable(ausgabe));
  if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == KeinProgramm)
    return QStringLiteral("Auf diesem Rechner ist kein E-Mail-Programm eingerichtet (das Standard-E-Mail-Programm "
                          "des Desktops). Die E-Mail wurde deshalb nicht erstellt.");
  return QStringLiteral("Das E-Mail-Programm des Desktops hat die E-Mail nicht geöffnet. Die E-Mail wurde deshalb nicht "
                        "erstellt.");
}

} // namespace

IMailProgramm& MailProgramm() {
  static XdgEmailProgramm xdg;
  return Installed() ? *Installed() : xdg;
}

IMailProgramm* SetMailProgramm(IMailProgramm* programm) {
  IMailProgramm* previous = Installed();
  Installed() = programm;
  return previous;
}

QStringList XdgEmailProgramm::Argumente(const MailNachricht& nachricht) {
  QStringList args{QStringLiteral("--utf8")};
  // xdg-email refuses an option with an empty text ("text argument missing"), so an empty subject
  // or body is left out.
  if (!nachricht.betreff.isEmpty())
    args << QStringLiteral("--subject") << nachricht.betreff;
  // xdg-email encodes every line end as CR LF itself: a CR of the text would come out doubled.
  if (!nachricht.text.isEmpty()) {
    QString text = nachricht.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    args << QStringLiteral("--body") << text;
  }
  for (const QString& anhang : nachricht.anhaenge)
    args << QStringLiteral("--attach") << anhang;
  if (!nachricht.adresse.isEmpty())
    args << nachricht.adresse;
  return args;
}

bool XdgEmailProgramm::Senden(const MailNachricht& nachricht, QString& fehler) {
  auto* process = new QProcess;
  process->setProgram(QStringLiteral("xdg-email"));
  process->setArguments(Argumente(nachricht));
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted()) {
    base::WriteLogLine(QStringLiteral("email.log"), QStringLiteral("xdg-email: ") + process->errorString());
    fehler = QStringLiteral("Das E-Mail-Programm des Desktops kann nicht aufgerufen werden: xdg-email (aus dem Paket "
                            "xdg-utils) ist nicht installiert. Die E-Mail wurde deshalb nicht erstellt.");
    delete process;
    return false;
  }
  if (process->waitForFinished(m_wartezeitMs)) {
    fehler = Abbruchgrund(*process);
    delete process;
    return fehler.isEmpty();
  }
  // Some mail programs keep xdg-email waiting until their window closes: let it run on and report
  // a failure when it ends.
  if (QCoreApplication* app = QCoreApplication::instance())
    process->setParent(app);
  const QStringList anhaenge = nachricht.anhaenge;
  QObject::connect(process, &QProcess::finished, process, [process, anhaenge] {
    const QString grund = Abbruchgrund(*process);
    process->deleteLater();
    if (!grund.isEmpty())
      base::FehlerMeldung(MailFehlerText(anhaenge, grund));
  });
  return true;
}

int MAPIEmailSenden(const QString& name, const QString& adresse, const QString& betreff, int n,
                    const QStringList& pfade, const QString& text) {
  MailNachricht nachricht;
  nachricht.name = name;
  nachricht.adresse = adresse;
  // "Name <adresse>" in the address field, with no separate name.
  if (nachricht.name.isEmpty()) {
    const QString trimmed = adresse.trimmed();
    const qsizetype auf = adresse.indexOf(QLatin1Char('<'));
    const qsizetype zu = adresse.lastIndexOf(QLatin1Char('>'));
    if (auf >= 2 && trimmed.endsWith(QLatin1Char('>')) && zu > auf) {
      nachricht.name = adresse.left(auf).trimmed();
      nachricht.adresse = adresse.mid(auf + 1, zu - auf - 1).trimmed();
    }
  }
  nachricht.name.replace(QLatin1Char(','), QLatin1Char(' ')).replace(QLatin1Char(';'), QLatin1Char(' '));
  nachricht.betreff = betreff;
  nachricht.text = text;
  const int letzter = std::min<qsizetype>({n, MaxAnhaenge - 1, pfade.size() - 1});
  for (int i = 0; i <= letzter; ++i)
    nachricht.anhaenge << pfade.at(i);

  QString fehler;
  if (MailProgramm().Senden(nachricht, fehler))
    return 0;
  base::FehlerMeldung(MailFehlerText(nachricht.anhaenge, fehler));
  return 1;
}

} // namespace quendrel::documents
