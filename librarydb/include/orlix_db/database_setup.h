// Opening or creating the library's database file on the shared connection,
// and the one entry through which the desk writes into the operation log.
#pragma once

#include "kel_db/results.h"
#include "orlix_db/export.h"
#include "orlix_db/file_results.h"

extern "C" {

// Opens the database file at path (UTF-8) with the pass phrase (UTF-8) on the
// shared connection, creating it with the library's 14 tables at schema
// version 4 when it does not exist and upgrading an older file. An empty path
// means the file and, when passPhrase is empty too, the pass phrase of the
// settings (torlix_settings); a path given here is used as it is, with the
// given pass phrase or, when that is empty, the default one. With notify
// non-zero the contacts component is told before the file is opened.
// DbSetupResult: 1 success; negative failure (-1 bad arguments, missing connection, a file
// that cannot be opened, is not a database or has another pass phrase; -2
// the version could not be written; -3 the new file could not be completed).
ORLIX_DB_API int bookDB_check_and_create_db(const char *path, const char *passPhrase, int notify);

// Appends an entry (log type, user name and description in UTF-8, stamped
// with the current local time) to the operation log table of the shared
// connection. LogEntryResult: 1 when the entry was stored, else 0. The insertion itself does
// not appear in the log file.
ORLIX_DB_API int orlix_log(int logType, const char *userName, const char *description);
}
