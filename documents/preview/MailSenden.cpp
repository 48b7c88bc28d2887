#include "documents/preview/MailSenden.h"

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

// The error text of a failed hand-over, naming the attached files so the user can send them by hand.
QString MailFehlerText(const QStringList& anhaenge, const QString& grund) {
  QString text;
  if (anhaenge.isEmpty())
    text = QStringLiteral("Die E-Mail konnte nicht an das E-Mail-Programm übergeben werden.");
  else if (anhaenge.size() == 1)
    text = QStringLiteral("Die E-Mail mit der Datei\r%1\rkonnte nicht an das E-Mail-Programm übergeben werden.")
               .arg(anhaenge.first());
  else
    text = QStringLiteral("Die E-Mail mit den Dateien\r%1\rkonnte nicht an das E-Mail-Programm übergeben werden.")
               .arg(anhaenge.join(QLatin1Char('\r')));
  if (!grund.isEmpty())
    text += QLatin1Char('\r') + grund;
  return text;
}

// Why a finished xdg-email failed; empty when it succeeded.
QString Abbruchgrund(QProcess& process) {
  if (process.exitStatus() == QProcess::CrashExit)
    return QStringLiteral("Das E-Mail-Programm (xdg-email) ist abgestürzt.");
  if (process.exitCode() == 0)
    return {};
  QString grund = QStringLiteral("Das E-Mail-Programm (xdg-email) endete mit dem Fehlercode %1.").arg(process.exitCode());
  const QString ausgabe = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (!ausgabe.isEmpty())
    grund += QLatin1Char('\r') + ausgabe.left(500);
  return grund;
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
  QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), nachricht.betreff,
                   QStringLiteral("--body"), nachricht.text};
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
    fehler = QStringLiteral("Das E-Mail-Programm (xdg-email) konnte nicht gestartet werden: %1")
                 .arg(process->errorString());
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
