/*
 * Runs backup, restore and repair through the Firebird services manager. Each Run() packs its
 * action and options into a request buffer and attaches to the service under the connection
 * parameters. Backup and restore share one routine that starts the request, passes the output on
 * line by line and detaches on success and on failure. Repair has its own loop, because there a
 * failed status can be the validation result instead of an error; it is parsed into error and
 * warning counts and kept as text lines as well.
 */
#include "base/db/FbService.h"

#include "base/core/TextCase.h"
#include "base/db/FbConnection.h"
#include "base/db/FbDatabaseLock.h"
#include "base/db/FbEngineWait.h"

#include <vector>

namespace quendrel::base {

namespace {

// The first line with a matching name wins, and a line without a name before "=" is skipped. Only
// the name is trimmed: the value is everything after the first "=", so "password=a=b" gives "a=b".
// A missing name gives a null string.
QString paramValue(const QStringList& params, const QString& name) {
  for (const QString& line : params) {
    int eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && SameText(line.left(eq).trimmed(), name))
      return line.mid(eq + 1);
  }
  return QString();
}

// Builds a service request: the action byte comes first, then the items in the order they are
// added.
class Spb {
public:
  explicit Spb(char action) { m_buf.push_back(action); }
  void addString(char item, const QString& value) {
    QByteArray b = value.toUtf8();
    m_buf.push_back(item);
    // The length takes two bytes, low byte first, and counts UTF-8 bytes, not characters: 300
    // bytes are written as 0x2C 0x01. Attach parameters use one length byte instead, so attach()
    // builds its own buffer.
    m_buf.push_back(char(b.size() & 0xff));
    m_buf.push_back(char((b.size() >> 8) & 0xff));
    m_buf.insert(m_buf.end(), b.begin(), b.end());
  }
  // Four bytes, low byte first, whatever the byte order of the machine: 4096 becomes 00 10 00 00.
  void addInt(char item, unsigned value) {
    m_buf.push_back(item);
    for (int i = 0; i < 4; ++i)
      m_buf.push_back(char((value >> (8 * i)) & 0xff));
  }
  void addFlag(char item) { m_buf.push_back(item); }
  const char* data() const { return m_buf.data(); }
  unsigned short length() const { return static_cast<unsigned short>(m_buf.size()); }

private:
  std::vector<char> m_buf;
};

} // namespace

// Returns an open handle that the caller must detach; throws when the attach fails.
isc_svc_handle FbBackupRestoreService::attach(const QString& database) {
  EnsureFirebirdLockFolder();
  QString name = QStringLiteral("service_mgr");
  // Server "host" with Port "3051" gives "host/3051:service_mgr". Without a Server the name stays
  // local and Port is not used.
  if (!Server.isEmpty())
    name = Server + (Port.isEmpty() ? QString() : QLatin1Char('/') + Port) + QStringLiteral(":service_mgr");
  QByteArray buf;
  buf.append(char(isc_spb_version)).append(char(isc_spb_current_version));
  auto add = [&buf](char item, const QString& v) {
    // A value has one length byte.
    const QByteArray b = v.toUtf8().left(255);
    buf.append(item).append(char(b.size())).append(b);
  };
  QString user = paramValue(Params, QStringLiteral("user_name"));
  // The default user applies only to a local attach; for a remote server without a user name, none
  // is sent.
  if (user.isEmpty() && Server.isEmpty())
    user = QStringLiteral("SYSDBA");
  if (!user.isEmpty())
    add(char(isc_spb_user_name), user);
  QString password = paramValue(Params, QStringLiteral("password"));
  if (!password.isEmpty())
    add(char(isc_spb_password), password);
  QByteArray n = name.toUtf8();
  ISC_STATUS_ARRAY st;
  isc_svc_handle handle = 0;
  FbEngineWait watch(Server.isEmpty() ? database : Server + QLatin1Char(':') + database);
  isc_service_attach(st, static_cast<unsigned short>(n.size()), n.constData(), &handle,
                     static_cast<unsigned short>(buf.size()), buf.data());
  FbCheck(st);
  return handle;
}

// Each query returns one line, so the loop runs until a reply carries no line item or an empty
// one. OnChunk is called after every successful query, including the last one that brings no text.
void FbBackupRestoreService::readOutput(isc_svc_handle& handle) {
  char request[] = {isc_info_svc_line};
  char result[4096];
  for (;;) {
    ISC_STATUS_ARRAY st;
    isc_service_query(st, &handle, nullptr, 0, nullptr, sizeof request, request, sizeof result, result);
    FbCheck(st);
    if (OnChunk)
      OnChunk();
    if (result[0] != isc_info_svc_line)
      break;
    // The reply is the item byte, a two-byte length with the low byte first, then the text, which
    // is why the text starts at offset 3.
    unsigned short len = static_cast<unsigned short>(isc_vax_integer(result + 1, 2));
    if (len == 0)
      break;
    QString line = QString::fromUtf8(result + 3, len);
    if (OnLine)
      OnLine(line);
  }
}

void FbBackupRestoreService::runRequest(const QString& database, const char* request, unsigned short length) {
  isc_svc_handle h = attach(database);
  ISC_STATUS_ARRAY st;
  isc_service_start(st, &h, nullptr, length, request);
  if (st[0] == 1 && st[1]) {
    // The exception takes its content from st before the detach, which reports into its own
    // vector.
    EFbError e(st);
    ISC_STATUS_ARRAY st2;
    isc_service_detach(st2, &h);
    throw e;
  }
  // FbCheck and the callbacks may throw; the handle is released before the exception goes on.
  try {
    readOutput(h);
  } catch (...) {
    ISC_STATUS_ARRAY st2;
    isc_service_detach(st2, &h);
    throw;
  }
  isc_service_detach(st, &h);
}

void FbBackupService::Run() {
  Spb spb(isc_action_svc_backup);
  spb.addString(isc_spb_dbname, Database);
  for (const QString& f : BackupFile)
    spb.addString(isc_spb_bkp_file, f);
  if (Verbose)
    spb.addFlag(isc_spb_verbose);
  runRequest(Database, spb.data(), spb.length());
}

void FbRestoreService::Run() {
  Spb spb(isc_action_svc_restore);
  for (const QString& f : BackupFile)
    spb.addString(isc_spb_bkp_file, f);
  for (const QString& d : Database)
    spb.addString(isc_spb_dbname, d);
  // Exactly one of replace and create is set; the other options are bits added to it.
  unsigned options = Replace ? isc_spb_res_replace : isc_spb_res_create;
  if (DeactivateIndexes)
    options |= isc_spb_res_deactivate_idx;
  if (NoShadow)
    options |= isc_spb_res_no_shadow;
  if (NoValidityCheck)
    options |= isc_spb_res_no_validity;
  if (OneRelationAtATime)
    options |= isc_spb_res_one_at_a_time;
  if (UseAllSpace)
    options |= isc_spb_res_use_all_space;
  spb.addInt(isc_spb_options, options);
  // With 0 or less no page size is sent, and the choice is left to the server.
  if (PageSize > 0)
    spb.addInt(isc_spb_res_page_size, unsigned(PageSize));
  if (Verbose)
    spb.addFlag(isc_spb_verbose);
  runRequest(Database.value(0), spb.data(), spb.length());
}

namespace {

// gfix's messages (facility 3): "Summary of validation errors", then one count per kind. The
// kinds 55 to 61 and 122 count errors ("Number of record level errors", ... "Number of inventory
// page errors"), 123 to 130 warnings ("Number of record level warnings", ... "Number of inventory
// page warnings"); a number behind any other code counts as an error, so nothing unknown passes.
constexpr ISC_STATUS cGfixFacility = 335740928;
constexpr ISC_STATUS cSummary = cGfixFacility + 24;
bool isWarning(ISC_STATUS code) {
  return code >= cGfixFacility + 123 && code <= cGfixFacility + 130;
}

bool failed(const ISC_STATUS* st) {
  return st[0] == 1 && st[1] != 0;
}

// A copy of a status vector of codes and numbers, up to its end.
std::vector<ISC_STATUS> copyStatus(const ISC_STATUS* st) {
  // Only code and number pairs are copied. Copying stops at the first argument of another kind,
  // since text arguments hold pointers to memory the copy would not own.
  std::vector<ISC_STATUS> copy;
  for (const ISC_STATUS* p = st; *p != isc_arg_end;) {
    const ISC_STATUS type = *p++;
    if (type != isc_arg_gds && type != isc_arg_number)
      break;
    copy.push_back(type);
    copy.push_back(*p++);
  }
  copy.push_back(isc_arg_end);
  return copy;
}

QStringList interpreted(const std::vector<ISC_STATUS>& status) {
  QStringList lines;
  const ISC_STATUS* p = status.data();
  char buf[512];
  // fb_interpret moves p on by one message per call and returns 0 at the end, so the vector must
  // be closed by isc_arg_end.
  while (fb_interpret(buf, sizeof buf, &p) > 0) {
    const QString line = QString::fromUtf8(buf).trimmed();
    if (!line.isEmpty())
      lines << line;
  }
  return lines;
}

} // namespace

// True means a clean status or a summary, false any other failure; result is reset in each case.
// Each number belongs to the code before it: code 55 with 2, then code 123 with 1, gives 2 errors
// and 1 warning.
bool FbRepairService::ParseSummary(const ISC_STATUS* status, FbValidationResult& result) {
  result = FbValidationResult();
  if (!failed(status))
    return true;
  if (status[1] != cSummary)
    return false;
  ISC_STATUS code = 0;
  for (const ISC_STATUS* p = status + 2; *p != isc_arg_end;) {
    const ISC_STATUS type = *p++;
    switch (type) {
    case isc_arg_gds:
      code = *p++;
      break;
    case isc_arg_number:
      (isWarning(code) ? result.warnings : result.errors) += int(*p++);
      break;
    case isc_arg_cstring:
      // A counted string takes two slots, length and pointer; skipping just one would read the
      // pointer as an argument type.
      p += 2;
      break;
    default:
      ++p;
      break;
    }
  }
  return true;
}

void FbRepairService::Run() {
  Result = FbValidationResult();
  SummaryStatus.clear();
  SummaryLines.clear();
  Spb spb(isc_action_svc_repair);
  spb.addString(isc_spb_dbname, Database);
  spb.addInt(isc_spb_options, (Mode == Action::Mend ? isc_spb_rpr_mend_db : isc_spb_rpr_validate_db) | isc_spb_rpr_full);
  isc_svc_handle h = attach(Database);
  auto detach = [&h] {
    ISC_STATUS_ARRAY st2;
    isc_service_detach(st2, &h);
  };
  // The engine ends the service with its summary as an error status. The start may already
  // return the summary, and not always whole; the query that follows returns it whole.
  ISC_STATUS_ARRAY st;
  FbValidationResult found;
  // A failed status holds the summary; any other failure is thrown.
  const auto summary = [&] {
    // Parsing resets found, so a summary from a later query replaces the one from the start
    // instead of adding to it.
    if (!ParseSummary(st, found)) {
      EFbError e(st);
      detach();
      throw e;
    }
    SummaryStatus = copyStatus(st);
  };
  isc_service_start(st, &h, nullptr, spb.length(), spb.data());
  // A summary here does not end the run: the loop below still queries, and this summary stands if
  // no query returns another.
  if (failed(st))
    summary();
  for (;;) {
    char request[] = {isc_info_svc_line};
    char result[1024];
    isc_service_query(st, &h, nullptr, 0, nullptr, sizeof request, request, sizeof result, result);
    if (failed(st)) {
      summary();
      break;
    }
    if (result[0] != isc_info_svc_line)
      break;
    const unsigned short len = static_cast<unsigned short>(isc_vax_integer(result + 1, 2));
    if (len == 0)
      break;
    if (OnLine)
      OnLine(QString::fromUtf8(result + 3, len));
  }
  detach();
  // Set only after the loop, so a run that throws leaves the Result cleared at the beginning.
  Result = found;
  if (!SummaryStatus.empty())
    SummaryLines = interpreted(SummaryStatus);
}

} // namespace quendrel::base
