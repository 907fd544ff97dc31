// Plain exports of kel_db: opening or creating a database file from its table
// list, compaction, integrity check and the transaction calls of the desk.
// All return -1 when the connection is null.
#pragma once

#include "kel_db/connection.h"
#include "kel_db/export.h"
#include "kel_db/table_res.h"

extern "C" {

// Opens the file at path (UTF-8) with the pass phrase (empty: the default pass
// phrase of the settings), creating it with every table of the list when it
// does not exist and upgrading it when its version is older than the list's.
// 1 success; -1 bad arguments or failure; -2 version could not be written;
// -3 creation callback failed. A failed creation or upgrade is rolled back.
KEL_DB_API int check_and_create_dbEx(CppSQLite3DB *db, const char *path, const char *passPhrase,
                                     const TTableResList *tables, TDBCreateCallback onCreated,
                                     TDBUpgradeCallback onUpgrade, TDBUpdateHook updateHook,
                                     TDBCommitHook commitHook);
// 1, or -2 when "VACUUM" failed.
KEL_DB_API int compact_db(CppSQLite3DB *db);
// 1 when the integrity check says "OK", else -2.
KEL_DB_API int check_integrity_db(CppSQLite3DB *db);
// The new depth.
KEL_DB_API int beginTransaction_db(CppSQLite3DB *db);
// The depth left; the outermost end commits, or rolls back after a rollback.
KEL_DB_API int endTransaction_db(CppSQLite3DB *db);
// The depth left; marks the transaction failed.
KEL_DB_API int rollbackTransaction_db(CppSQLite3DB *db);
}
