#pragma once

// Errors of the Firebird access layer.
//
// EDatabaseError is raised by the layer itself (unknown parameter or field name, use of a closed
// query, a value that does not fit its column). EFbError is a failure reported by the Firebird
// client or server: it carries the status vector's codes (the first is gdscode()), the SQL code
// and the interpreted message lines joined with "\r".

#include "base/core/Exceptions.h"

#include <ibase.h>

#include <vector>

namespace quendrel::base {

class EDatabaseError : public Exception {
public:
  using Exception::Exception;
};

class EFbError : public EDatabaseError {
public:
  // Reads codes, SQL code and message from a failed status vector. `context` (may be empty) is
  // put in front of the interpreted message, separated by "\r".
  EFbError(const ISC_STATUS* status, const QString& context = QString());

  // The first error code of the status vector (e.g. 335544344 for a missing database file).
  ISC_STATUS gdscode() const { return m_codes.empty() ? 0 : m_codes.front(); }
  // Every isc_arg_gds code of the status vector, in order.
  const std::vector<ISC_STATUS>& gdscodes() const { return m_codes; }
  bool hasCode(ISC_STATUS code) const;
  int sqlCode() const { return m_sqlCode; }
  // The interpreted text without the context.
  const QString& serverMessage() const { return m_serverMessage; }
  // The text of the SQL code ("Unsuccessful execution caused by ...").
  const QString& sqlMessage() const { return m_sqlMessage; }

private:
  std::vector<ISC_STATUS> m_codes;
  int m_sqlCode = 0;
  QString m_serverMessage;
  QString m_sqlMessage;
};

// Throws EFbError when `status` holds an error.
inline void FbCheck(const ISC_STATUS* status, const QString& context = QString()) {
  if (status[0] == 1 && status[1] != 0)
    throw EFbError(status, context);
}

// Well-known codes.
namespace fbcode {
constexpr ISC_STATUS DatabaseMissing = 335544344;  // isc_io_error (open failed)
constexpr ISC_STATUS LoginRefused = 335544472;     // isc_login
constexpr ISC_STATUS ServerNotFound = 335544721;   // isc_network_error
constexpr ISC_STATUS BadOds = 335544379;           // isc_wrong_ods
constexpr ISC_STATUS UniqueViolation = 335544665;  // isc_unique_key_violation
constexpr ISC_STATUS AlreadyOpened = 335545107;    // isc_already_opened (embedded engine of another process)
} // namespace fbcode

} // namespace quendrel::base
