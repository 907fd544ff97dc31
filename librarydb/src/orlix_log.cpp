// The desk's entries in the operation log table.
#include "orlix_db/database_setup.h"

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "library_lifetime.h"
#include "orlix_db/oplog.h"

#include <memory>

namespace {

// Switches the log file off for the lifetime of the object and then restores
// the switch as it was, so that an entry written into the log table does not
// also write its own statement into the log file.
class tquietLog {
public:
  tquietLog() : wasEnabled_(KEL_Log_GetEnable()) { KEL_Log_SetEnable(0); }
  ~tquietLog() { KEL_Log_SetEnable(wasEnabled_); }
  tquietLog(const tquietLog &) = delete;
  tquietLog &operator=(const tquietLog &) = delete;

private:
  int wasEnabled_;
};

} // namespace

int orlix_log(int logType, const char *userName, const char *description) {
  ensureLibraryLoaded();
  CppSQLite3DB *db = currentSharedConnection();
  if (db == nullptr || !db->isOpen()) return LOG_ENTRY_NOT_STORED;

  // Declared first, so that the table goes after the log switch is restored.
  std::unique_ptr<tlogTable> table;
  tquietLog quiet;
  table = std::make_unique<tlogTable>(db);
  tlog_record record;
  record.logtype = logType;
  record.username = userName != nullptr ? userName : "";
  record.logtime = TDateTime().loadcurrentlocal().asUInt64();
  record.description = description != nullptr ? description : "";
  return table->append(&record, 0) == TABLE_WRITE_DONE ? LOG_ENTRY_STORED : LOG_ENTRY_NOT_STORED;
}
