// What the plain factory and descriptor exports of the concrete tables share.
#pragma once

#include "kel_common/log.h"
#include "kel_db/table_res.h"

class CppSQLite3DB;

namespace kel_db {

// A new table object on db, logged as "<factoryName>() result = <address>".
// The tables run their statements on the connection unchecked, so a missing
// connection is refused with error 1 and null.
template <class Table, class... Args>
Table *newTableObject(const char *factoryName, CppSQLite3DB *db, Args... args) {
  if (db == nullptr) {
    setLastError(KEL_ERROR_INVALID_PARAMS, "no connection for the table object");
    KEL_Log_Error("%s() result = 0x0: no connection", factoryName);
    return nullptr;
  }
  Table *table = new Table(db, args...);
  KEL_Log_Info("%s() result = %p", factoryName, static_cast<void *>(table));
  return table;
}

using TStandardDescriptor = TTableRes (*)(const char *tableName, TTableVersionAction action);

// The descriptor exports: with a second descriptor, it receives the standard
// descriptor under tableName; otherwise target receives it under defaultName.
// A missing target, or one that already carried a version action, writes the
// error-location line naming location.
TTableRes *fillTableRes(TTableRes *target, TTableVersionAction versionAction, TTableRes *second,
                        const char *tableName, const char *defaultName,
                        TStandardDescriptor describe, const char *location);

} // namespace kel_db
