// Plain exports of the folder tree table (unmangled names for other languages).
#pragma once

#include <cstdint>

#include "kel_db/export.h"
#include "kel_db/folder_table.h"
#include "kel_db/table_res.h"

extern "C" {

// A new folder table object on "ffolder" / on tableName, with reference count 0;
// null with error 1 when there is no connection.
KEL_DB_API tfoldertable_interface *create_folder_table_obj(CppSQLite3DB *db);
KEL_DB_API tfoldertable_interface *create_folder_table_obj2(CppSQLite3DB *db,
                                                            const char *tableName);
// Destroys the object whatever its reference count.
KEL_DB_API void destroy_folder_table_obj(tfoldertable_interface *table);
// "ffolder".
KEL_DB_API const char *folder_default_tablename();

// Fills second (when given) with the folder table's descriptor under tableName, else
// target with the descriptor of "ffolder"; both carry versionAction. Returns the
// filled descriptor. tableName must outlive the descriptor.
KEL_DB_API TTableRes *folder_table_res_impl(TTableRes *target, TTableVersionAction versionAction,
                                            TTableRes *second, const char *tableName);

// Appends a folder (GUID of 16 bytes, name, optional caption) under the folder whose
// right value is parentRight (1: the root). The new folder's leftv, or -1.
KEL_DB_API int64_t folder_add_record(CppSQLite3DB *db, const void *guid, const char *name,
                                     const char *caption, int64_t parentRight, int64_t *outIID);
KEL_DB_API int64_t folder_add_record2(CppSQLite3DB *db, const char *tableName, const void *guid,
                                      const char *name, const char *caption, int64_t parentRight,
                                      int64_t *outIID);
}
