// Bound statement parameters and the statement runner with bound parameters.
#pragma once

#include <cstdint>

#include "kel_db/export.h"

struct sqlite3;
struct sqlite3_stmt;

// Type codes of _TParamContentType (the engine's fundamental types).
enum : int {
  KEL_PARAM_INT64 = 1, // data points to an int64_t; size 8
  KEL_PARAM_TEXT = 3,  // size counts the terminating zero; empty text: data null, size 0
  KEL_PARAM_BLOB = 4,  // raw bytes, e.g. a GUID of 16 bytes
};

// One bound parameter: an array of them binds parameters 1, 2, ... in order.
// The data is borrowed: it must stay valid until the statement has run.
struct _TParamContentType {
  const void *data;
  int size;
  int type;
};

// Row callback of the statement runners: (callback argument, unused, the
// statement positioned on the current row) -> 0 to go on, non-zero to stop
// the statement, which then counts as failed.
typedef int (*TSqlRowCallback)(void *arg, int unused, sqlite3_stmt *row);

extern "C" {

// Prepares sql (one statement), binds params[i] to parameter i + 1, steps
// through the result calling onRow for each row (when given) and stops when it
// returns non-zero. Returns 0 on success or an engine result code (SQLITE_ABORT
// when the callback stopped it). On failure *errorMessage (when errorMessage is
// given) points at a message that stays valid until the next engine call on
// the connection; the caller never frees it.
KEL_DB_API int sqlite3_execEx(sqlite3 *db, const char *sql, const _TParamContentType *params,
                              int paramCount, TSqlRowCallback onRow, void *arg,
                              const char **errorMessage);
}
