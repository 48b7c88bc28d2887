#include "base/core/Exceptions.h"

namespace quendrel::base {

void Abort() {
  throw EAbort();
}

} // namespace quendrel::base
