#include "base/db/FbConnection.h"

#include "base/db/FbEngineWait.h"
#include "base/db/FbDatabaseLock.h"
#include "base/sys/ql7_sys.h"
#include "base/db/FbTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace quendrel::base {

void FbDpb::addString(char item, const QByteArray& value) {
  if (value.size() > 255)
    throw EDatabaseError(QStringLiteral("Verbindungsparameter zu lang (%1 Zeichen)").arg(value.size()));
  m_buf.push_back(item);
  m_buf.push_back(char(value.size()));
  m_buf.insert(m_buf.end(), value.begin(), value.end());
}

void FbDpb::addInt(char item, int value) {
  m_buf.push_back(item);
  m_buf.push_back(4);
  for (int i = 0; i < 4; ++i)
    m_buf.push_back(char((unsigned(value) >> (8 * i)) & 0xff));
}

QString FbDatabaseText(const QString& server, const QString& port, const QString& path) {
  if (server.isEmpty())
    return path;
  return server + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QLatin1Char(':') + path;
}

void FbShutdown() {
  fb_shutdown(0, fb_shutrsn_app_stopped);
}

namespace {

// Every attachment of the process gets a number of its own, so a statement can tell a handle of
// an earlier attachment of its connection.
std::uint64_t nextAttachSerial() {
  static std::atomic<std::uint64_t> serial{0};
  return ++serial;
}

bool isLocalPath(const QString& database) {
  // "server:path" and "server/port:path" go over TCP; "/path" and "C:\path" do not.
  if (database.startsWith(QLatin1Char('/')))
    return true;
  int colon = database.indexOf(QLatin1Char(':'));
  return colon < 0 || (colon == 1 && database.at(0).isLetter());
}

FbDpb makeDpb(const FbConnectParams& p) {
  FbDpb dpb;
  QString user = p.userName;
  if (user.isEmpty() && isLocalPath(p.database))
    user = QStringLiteral("SYSDBA");
  if (!user.isEmpty())
    dpb.addString(isc_dpb_user_name, user.toUtf8());
  if (!p.password.isEmpty())
    dpb.addString(isc_dpb_password, p.password.toUtf8());
  if (!p.charSet.isEmpty())
    dpb.addString(isc_dpb_lc_ctype, p.charSet.toUtf8());
  if (!p.role.isEmpty())
    dpb.addString(isc_dpb_sql_role_name, p.role.toUtf8());
  dpb.addInt(isc_dpb_sql_dialect, 3);
  // A file without a server is opened by the embedded engine only. Otherwise a file the engine
  // cannot open (not yet created, or busy) goes on to a Firebird server running on this machine,
  // whose refused login returns only after its delay for failed logins.
  // The page cache goes in the attachment's configuration: the embedded engine takes it when the
  // attachment opens the database (isc_dpb_num_buffers it ignores).
  if (isLocalPath(p.database)) {
    QByteArray config = QByteArrayLiteral("Providers=Engine12");
    if (p.pageBuffers > 0)
      config += QByteArrayLiteral("\nDefaultDbCachePages=") + QByteArray::number(p.pageBuffers);
    dpb.addString(isc_dpb_config, config);
  }
  // Names and passwords in the DPB are UTF-8.
  dpb.addString(isc_dpb_utf8_filename, QByteArray());
  return dpb;
}

std::atomic<FbSignalHook> g_signalHook{nullptr};

// Asked by the client library before it shuts down; a non-zero answer refuses the shutdown.
int onClientShutdown(const int reason, const int /*mask*/, void* /*arg*/) {
  if (reason != fb_shutrsn_signal)
    return 0;
  FbSignalHook hook = g_signalHook.load();
  if (!hook)
    return 0;
  hook();
  return 1;
}

} // namespace

FbSignalHook SetFbSignalHook(FbSignalHook hook) {
  static const bool registered = [] {
    ISC_STATUS_ARRAY st;
    fb_shutdown_callback(st, onClientShutdown, fb_shut_confirmation, nullptr);
    FbCheck(st);
    return true;
  }();
  Q_UNUSED(registered);
  return g_signalHook.exchange(hook);
}

FbConnection::FbConnection(QObject* parent) : QObject(parent) {}

FbConnection::~FbConnection() {
  try {
    Detach();
  } catch (...) {
    // A failing detach at destruction leaves nothing to do.
  }
}

isc_db_handle* FbConnection::Handle() {
  if (!m_handle)
    throw EDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank"));
  return &m_handle;
}

void FbConnection::Attach(const FbConnectParams& params) {
  if (m_handle)
    throw EDatabaseError(QStringLiteral("Die Verbindung zur Datenbank besteht bereits"));
  attachHandle(params);
  emit connected();
}

void FbConnection::attachHandle(const FbConnectParams& params) {
  EnsureFirebirdLockFolder();
  FbDpb dpb = makeDpb(params);
  QByteArray name = params.database.toUtf8();
  ISC_STATUS_ARRAY st;
  {
    FbEngineWait watch(params.database);
    isc_attach_database(st, short(name.size()), name.constData(), &m_handle, dpb.length(), dpb.data());
  }
  if (st[0] == 1 && st[1]) {
    m_handle = 0;
    EFbError e(st, QStringLiteral("Verbindung zur Datenbank \"%1\" fehlgeschlagen").arg(params.database));
    if (e.hasCode(fbcode::BadOds))
      throw EFbError(st, QStringLiteral("Die Datenbank \"%1\" stammt von einer älteren Firebird-Version. "
                                        "Sichern Sie sie mit dem alten Server und stellen Sie sie mit "
                                        "Firebird 3 wieder her.").arg(params.database));
    throw e;
  }
  m_params = params;
  m_attachSerial = nextAttachSerial();
}

bool FbConnection::EnsurePageBuffers(int pages) {
  if (!m_handle || !isLocalPath(m_params.database))
    return false;
  if (PageBuffers() >= pages)
    return true;
  if (!m_transactions.empty())
    return false;
  const FbConnectParams alt = m_params;
  FbConnectParams neu = alt;
  neu.pageBuffers = pages;
  ISC_STATUS_ARRAY st;
  {
    FbEngineWait watch(alt.database);
    isc_detach_database(st, &m_handle);
  }
  m_handle = 0;
  if (st[0] == 1 && st[1]) {
    emit disconnected();
    FbCheck(st);
  }
  try {
    attachHandle(neu);
  } catch (const Exception&) {
    // Back to the cache the engine gives; only when that fails too is the connection gone.
    try {
      attachHandle(alt);
    } catch (const Exception&) {
      emit disconnected();
      throw;
    }
    return false;
  }
  return PageBuffers() >= pages;
}

int FbConnection::PageBuffers() {
  return dbInfoInt(isc_info_num_buffers);
}

QString FbConnection::createHandle(const FbConnectParams& params, int pageSize, const QString& defaultCharSet) {
  if (m_handle)
    throw EDatabaseError(QStringLiteral("Die Verbindung zur Datenbank besteht bereits"));
  EnsureFirebirdLockFolder();
  FbDpb dpb = makeDpb(params);
  if (pageSize > 0)
    dpb.addInt(isc_dpb_page_size, pageSize);
  if (!defaultCharSet.isEmpty())
    dpb.addString(isc_dpb_set_db_charset, defaultCharSet.toUtf8());
  // The engine gives a file it creates mode 0660 whatever the umask; a local database is its
  // user's only from the start: it is created in a private folder beside its place (no one else
  // can reach it there). A bare name may be an alias of the engine's databases.conf and is
  // created by the engine itself. Where no such folder can be made (the folder is missing or not
  // writable), the engine creates the file itself and says why it cannot.
  QString bauordner;
  if (params.database.startsWith(QLatin1Char('/'))) {
    try {
      bauordner = PrivaterBauordner(params.database, QStringLiteral("anlegen"));
    } catch (const Exception&) {
      bauordner.clear();
    }
  }
  const QString datei =
      bauordner.isEmpty() ? params.database : bauordner + QLatin1Char('/') + QFileInfo(params.database).fileName();
  QByteArray name = datei.toUtf8();
  ISC_STATUS_ARRAY st;
  {
    FbEngineWait watch(params.database);
    isc_create_database(st, short(name.size()), name.constData(), &m_handle, dpb.length(), dpb.data(), 0);
  }
  if (st[0] == 1 && st[1]) {
    m_handle = 0;
    if (!bauordner.isEmpty())
      QDir(bauordner).removeRecursively();
    throw EFbError(st, QStringLiteral("Die Datenbank \"%1\" konnte nicht angelegt werden").arg(params.database));
  }
  if (bauordner.isEmpty() && isLocalPath(params.database) && QFileInfo(params.database).isFile())
    QFile::setPermissions(params.database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  return datei;
}

void FbConnection::CreateDatabase(const FbConnectParams& params, int pageSize, const QString& defaultCharSet) {
  const QString datei = createHandle(params, pageSize, defaultCharSet);
  if (datei != params.database) {
    // Mode 0600 and moved to its name, which it must not replace. The engine holds the file while
    // it is attached; it moves closed. Nothing has used the attachment yet, so nobody is told of it.
    ISC_STATUS_ARRAY st;
    {
      FbEngineWait watch(params.database);
      isc_detach_database(st, &m_handle);
    }
    m_handle = 0;
    QString grund;
    if (st[0] == 1 && st[1])
      grund = EFbError(st).message();
    if (!grund.isEmpty() || !PrivatHinstellen(datei, params.database, grund)) {
      QDir(QFileInfo(datei).absolutePath()).removeRecursively();
      throw EDatabaseError(
          QStringLiteral("Die Datenbank \"%1\" konnte nicht angelegt werden: %2").arg(params.database, grund));
    }
    attachHandle(params);
  }
  m_params = params;
  m_attachSerial = nextAttachSerial();
  emit connected();
}

QString FbConnection::CreateDatabaseAside(const FbConnectParams& params, int pageSize, const QString& defaultCharSet) {
  const QString datei = createHandle(params, pageSize, defaultCharSet);
  m_params = params;
  m_params.database = datei;
  m_attachSerial = nextAttachSerial();
  emit connected();
  return datei;
}

void FbConnection::Detach() {
  if (!m_handle)
    return;
  // Transactions unregister themselves while they are told.
  std::vector<FbTransaction*> open = m_transactions;
  for (FbTransaction* tr : open)
    tr->connectionDetaching();
  ISC_STATUS_ARRAY st;
  {
    FbEngineWait watch(m_params.database);
    isc_detach_database(st, &m_handle);
  }
  m_handle = 0;
  emit disconnected();
  FbCheck(st);
}

void FbConnection::DropDatabase() {
  std::vector<FbTransaction*> open = m_transactions;
  for (FbTransaction* tr : open)
    tr->connectionDetaching();
  ISC_STATUS_ARRAY st;
  isc_drop_database(st, Handle());
  if (st[0] == 1 && st[1])
    throw EFbError(st);
  m_handle = 0;
  emit disconnected();
}

void FbConnection::ExecuteImmediate(const QString& sql) {
  FbTransaction tr(this);
  tr.Start();
  QByteArray text = sql.toUtf8();
  ISC_STATUS_ARRAY st;
  isc_dsql_execute_immediate(st, Handle(), tr.Handle(), 0, text.constData(), 3, nullptr);
  FbCheck(st);
  tr.Commit();
}

int FbConnection::dbInfoInt(char item) {
  char items[] = {item, isc_info_end};
  char buf[64];
  ISC_STATUS_ARRAY st;
  isc_database_info(st, Handle(), sizeof items, items, sizeof buf, buf);
  FbCheck(st);
  if (buf[0] != item)
    return 0;
  short len = short(isc_vax_integer(buf + 1, 2));
  return int(isc_vax_integer(buf + 3, len));
}

int FbConnection::OdsVersion() {
  return dbInfoInt(isc_info_ods_version);
}

QString FbConnection::ServerVersion() {
  char items[] = {isc_info_firebird_version, isc_info_end};
  char buf[256];
  ISC_STATUS_ARRAY st;
  isc_database_info(st, Handle(), sizeof items, items, sizeof buf, buf);
  FbCheck(st);
  if (buf[0] != isc_info_firebird_version)
    return QString();
  // item, length(2), count(1), then counted strings
  int count = (unsigned char)buf[3];
  QStringList parts;
  const char* p = buf + 4;
  for (int i = 0; i < count && p < buf + sizeof buf; ++i) {
    int n = (unsigned char)*p++;
    parts << QString::fromLatin1(p, n);
    p += n;
  }
  return parts.join(QLatin1Char(' '));
}

void FbConnection::registerTransaction(FbTransaction* tr) {
  if (std::find(m_transactions.begin(), m_transactions.end(), tr) == m_transactions.end())
    m_transactions.push_back(tr);
}

void FbConnection::unregisterTransaction(FbTransaction* tr) {
  m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), tr), m_transactions.end());
}

} // namespace quendrel::base
