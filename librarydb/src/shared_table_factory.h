// What every create_com_..._obj factory of the library's tables does: make
// the table object on the shared connection and write the factory's log line.
#pragma once

#include "kel_common/log.h"
#include "library_lifetime.h"
#include "library_sql.h"

// A new Table on the shared connection, or null with an Error line when there
// is no connection. Writes "<factoryName>() result = 0x..." either way.
template <class Table> Table *newSharedTable(const char *factoryName) {
  ensureLibraryLoaded();
  CppSQLite3DB *db = currentSharedConnection();
  Table *table = db != nullptr ? new Table(db) : nullptr;
  if (db == nullptr) KEL_Log_Error("%s(),no shared connection", factoryName);
  KEL_Log_Info("%s() result = 0x%llx", factoryName, orlix_sql::addressOf(table));
  return table;
}
