#pragma once

// The program's exception types. Every failure the user may see is an Exception with a German
// message; the top-level handler shows it in the error box. EAbort ends an operation quietly:
// the top-level handler swallows it without any box.

#include <QByteArray>
#include <QString>

#include <exception>

namespace quendrel::base {

class Exception : public std::exception {
public:
  explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
  const QString& message() const noexcept { return m_message; }
  const char* what() const noexcept override { return m_utf8.constData(); }

private:
  QString m_message;
  QByteArray m_utf8;
};

// Silent abort: unwinds an operation without a message.
class EAbort : public Exception {
public:
  EAbort() : Exception(QStringLiteral("Operation abgebrochen")) {}
};

// A text that cannot be read as a number or date.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// Ends the program with an exit code from deep inside an operation (a database written by a
// newer build, say). Guards that show and swallow errors let it pass; at the top it ends the
// program with its code, from main() as from an event handler, so every connection on the way is
// closed by its owner.
class EProgrammEnde : public std::exception {
public:
  explicit EProgrammEnde(int exitCode) : ExitCode(exitCode) {}
  const char* what() const noexcept override { return "Programmende"; }
  int ExitCode;
};

// Raises EAbort.
[[noreturn]] void Abort();

// The text of any exception: the German message of an Exception, else what() read as UTF-8.
QString ExceptionText(const std::exception& e);

} // namespace quendrel::base
