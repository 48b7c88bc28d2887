#pragma once

// Backup and restore through the Firebird services API ("service_mgr"), reading the verbose
// output line by line. Server empty: the local (embedded) service manager. Failures throw EFbError.

#include "base/db/FbError.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quendrel::base {

enum class FbServiceProtocol { TCP = 0, NetBEUI = 1, SPX = 2 };

class FbBackupRestoreService {
public:
  virtual ~FbBackupRestoreService() = default;

  // "name=value" lines of the service's own parameters (user_name, password, ...).
  QStringList Params;
  QString Server;
  QString Port;
  FbServiceProtocol Protocol = FbServiceProtocol::TCP;
  QString ClientLibrary = QStringLiteral("libfbclient.so.2");
  QStringList BackupFile;
  bool Verbose = true;
  // Receives every verbose line.
  std::function<void(const QString&)> OnLine;
  // Called once per answer of the service while its output is read (a progress step).
  std::function<void()> OnChunk;

  virtual void Run() = 0;

protected:
  // Attaches to the service manager with the user and password of Params.
  isc_svc_handle attach();
  void readOutput(isc_svc_handle& handle);
  // Attaches, starts the service with the request buffer, hands every output line to OnLine and
  // detaches, also when the start or the output fails (the failure is thrown).
  void runRequest(const char* request, unsigned short length);
};

class FbBackupService : public FbBackupRestoreService {
public:
  QString Database;
  void Run() override;
};

class FbRestoreService : public FbBackupRestoreService {
public:
  QStringList Database;
  // Replace: an existing database is overwritten; otherwise the restore creates it and fails
  // when it exists. CreateNewDB is the creation itself, which either way takes place.
  bool Replace = true;
  bool CreateNewDB = true;
  bool DeactivateIndexes = false;
  bool NoShadow = false;
  bool NoValidityCheck = false;
  bool OneRelationAtATime = false;
  bool UseAllSpace = false;
  int PageSize = 0;
  void Run() override;
};

} // namespace quendrel::base
