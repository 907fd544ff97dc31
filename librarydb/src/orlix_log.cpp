// The desk's entries in the operation log table ("logtb").
#include "orlix_db/database_setup.h"

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/param.h"
#include "library_lifetime.h"

#include <cstdio>
#include <cstring>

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

_TParamContentType textParam(const char *text) {
  if (text == nullptr || *text == '\0') return {nullptr, 0, KEL_PARAM_TEXT};
  return {text, static_cast<int>(std::strlen(text)) + 1, KEL_PARAM_TEXT};
}

} // namespace

int orlix_log(int logType, const char *userName, const char *description) {
  ensureLibraryLoaded();
  tquietLog quiet;
  CppSQLite3DB *db = currentSharedConnection();
  if (db == nullptr || !db->isOpen()) return 0;

  const uint64_t now = TDateTime().loadcurrentlocal().asUInt64();
  char sql[96];
  std::snprintf(sql, sizeof(sql), "INSERT INTO logtb VALUES(NULL,?,%u,%llu,?)",
                static_cast<unsigned>(logType), static_cast<unsigned long long>(now));
  const _TParamContentType params[] = {textParam(userName), textParam(description)};
  return db->execUpdate(sql, params, 2) == 1 ? 1 : 0;
}
