#pragma once

// Backup, restore, validation and repair through the Firebird services API ("service_mgr"),
// reading the verbose output line by line. Server empty: the local (embedded) service manager.
// Failures throw EFbError.

#include "base/db/FbError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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
  // Attaches to the service manager with the user and password of Params; `database` names the
  // database of the service in the notice of a long wait (FbEngineWait.h).
  isc_svc_handle attach(const QString& database);
  void readOutput(isc_svc_handle& handle);
  // Attaches, starts the service with the request buffer, hands every output line to OnLine and
  // detaches, also when the start or the output fails (the failure is thrown).
  void runRequest(const QString& database, const char* request, unsigned short length);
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

// What the engine's validation found: the counts of its summary ("Number of pointer page errors",
// "Number of database page warnings", ...). Warnings (orphan pages) cost space only.
struct FbValidationResult {
  int errors = 0;
  int warnings = 0;
};

// Validates a database, or mends it (the service manager's repair action, as "gfix -v -full" and
// "gfix -mend -full"). The engine needs the database to itself. Mend repairs what the engine can
// repair (a data page missing from its pointer page, for one) and, as the validation, reports
// what it found; validate again to see what is left. Run throws EFbError when the service fails
// other than by reporting its findings.
class FbRepairService : public FbBackupRestoreService {
public:
  enum class Action { Validate, Mend };
  QString Database;
  Action Mode = Action::Validate;
  // The findings of the last Run.
  FbValidationResult Result;
  // The summary of the last Run as the engine returned it (empty when it found nothing), and its
  // lines in the engine's own words ("Number of index page warnings\t: 6"), for the log.
  std::vector<ISC_STATUS> SummaryStatus;
  QStringList SummaryLines;
  void Run() override;
  // The findings in a status vector the service ended with; false when it holds anything else.
  static bool ParseSummary(const ISC_STATUS* status, FbValidationResult& result);
};

} // namespace quendrel::base
