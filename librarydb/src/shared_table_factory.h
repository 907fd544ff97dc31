// What every create_com_..._obj and destroy_com_..._obj export of the
// library's tables does: make the table object on the shared connection, or
// delete it, and write the export's log line.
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

// Deletes the table whatever its count and writes "<destroyName>() result = 0x...".
template <class Table> void deleteSharedTable(const char *destroyName, Table *table) {
  KEL_Log_Info("%s() result = 0x%llx", destroyName, orlix_sql::addressOf(table));
  delete table;
}

// Defines a table's two exports (declared extern "C" in its public header):
// createName makes a Table on the shared connection, destroyName deletes one;
// each writes its own name in its log line.
#define ORLIX_SHARED_TABLE_EXPORTS(Table, Interface, createName, destroyName)                      \
  Interface *createName(void) {                                                                    \
    return newSharedTable<Table>(#createName);                                                     \
  }                                                                                                \
  void destroyName(Interface *table) {                                                             \
    deleteSharedTable(#destroyName, table);                                                        \
  }
