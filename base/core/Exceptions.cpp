/*
 * Throws the silent abort and picks an exception's text by its runtime type.
 */
#include "base/core/Exceptions.h"

namespace quendrel::base {

void Abort() {
  throw EAbort();
}

QString ExceptionText(const std::exception& e) {
  if (auto* q = dynamic_cast<const Exception*>(&e))
    return q->message();
  return QString::fromUtf8(e.what());
}

} // namespace quendrel::base
