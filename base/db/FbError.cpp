#include "base/db/FbError.h"

#include <QStringList>

#include <algorithm>

namespace quendrel::base {

namespace {

QString interpret(const ISC_STATUS* status) {
  QStringList lines;
  const ISC_STATUS* p = status;
  char buffer[1024];
  while (fb_interpret(buffer, sizeof buffer, &p) > 0)
    lines << QString::fromUtf8(buffer);
  return lines.join(QLatin1Char('\r'));
}

std::vector<ISC_STATUS> codesOf(const ISC_STATUS* status) {
  std::vector<ISC_STATUS> codes;
  // The vector is a list of (argument type, value) entries ending with isc_arg_end; a
  // message argument (isc_arg_interpreted etc.) holds one value, isc_arg_cstring two.
  for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end;) {
    ISC_STATUS type = status[i];
    if (type == isc_arg_gds)
      codes.push_back(status[i + 1]);
    i += type == isc_arg_cstring ? 3 : 2;
  }
  return codes;
}

} // namespace

EFbError::EFbError(const ISC_STATUS* status, const QString& context)
    : EDatabaseError(context.isEmpty() ? interpret(status) : context + QLatin1Char('\r') + interpret(status)),
      m_codes(codesOf(status)), m_sqlCode(int(isc_sqlcode(status))), m_serverMessage(interpret(status)) {
  char buffer[512] = {0};
  isc_sql_interprete(short(m_sqlCode), buffer, sizeof buffer);
  m_sqlMessage = QString::fromUtf8(buffer);
}

bool EFbError::hasCode(ISC_STATUS code) const {
  return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

} // namespace quendrel::base
