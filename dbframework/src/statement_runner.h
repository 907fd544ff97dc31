// Running an already prepared statement: the shared core of sqlite3_execEx
// and of the connection's cached statements.
#pragma once

#include "kel_db/param.h"

namespace kel_db {

// The message of a statement that its row callback stopped: the callback
// found what it looked for or logged its own failure, so the stop is no
// engine failure to log.
extern const char kStoppedByRowCallback[];

// Binds params, steps through every row calling onRow (when given) and stops
// when it returns non-zero. Returns 0 or an engine result code (SQLITE_ABORT
// when the callback stopped it). *errorMessage is set only for failures of
// its own; for engine failures the caller reads sqlite3_errmsg once it has
// reset or finalized the statement, which it always does.
int runPreparedStatement(sqlite3_stmt *statement, const _TParamContentType *params, int paramCount,
                         TSqlRowCallback onRow, void *arg, const char **errorMessage);

} // namespace kel_db
