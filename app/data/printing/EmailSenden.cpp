#include "app/data/printing/EmailSenden.h"

#include "documents/preview/MailSenden.h"

#include <QStringList>

namespace quendrel::app_data {

bool EmailSenden(const QString& aPDFDatei, const QString& aSubject, const QString& aBody, const QString& aAdresse) {
  // No recipient name: MAPIEmailSenden takes it from an address of the form "Name <adresse>".
  // The count is the index of the last attachment.
  return documents::MAPIEmailSenden(QString(), aAdresse, aSubject, 0, QStringList{aPDFDatei}, aBody) == 0;
}

} // namespace quendrel::app_data
