#pragma once

// The one routine through which the program hands a PDF to the mail program: recipient address,
// subject, body and the file as the only attachment.

#include <QString>

namespace quendrel::app_data {

// True when the message reached the mail program; otherwise the error box of the hand-over was
// shown and the answer is false.
bool EmailSenden(const QString& aPDFDatei, const QString& aSubject, const QString& aBody, const QString& aAdresse);

} // namespace quendrel::app_data
