// sqlite3_execEx: prepare one statement, bind the parameter descriptors, step
// it with a row callback.
#include "kel_db/param.h"

#include <cstdint>
#include <cstring>
#include <sqlcipher/sqlite3.h>

#include "statement_runner.h"

namespace {

// Text and blob descriptors with no data or a size of zero or less bind NULL. An int64 descriptor
// must carry exactly eight bytes, and an unknown type gives SQLITE_MISUSE. SQLITE_STATIC means the
// engine keeps the caller's pointer, so the buffer must stay valid until the statement is reset or
// rebound.
int bindParameter(sqlite3_stmt *statement, int position, const _TParamContentType &param) {
  switch (param.type) {
  case KEL_PARAM_TEXT: {
    if (param.data == nullptr || param.size <= 0) return sqlite3_bind_null(statement, position);
    // The size counts the terminating zero, which is not stored.
    const char *text = static_cast<const char *>(param.data);
    // strnlen stops at the first zero or at the size, whichever comes first. Example: "hello" with
    // size 6 binds 5 bytes.
    const int length = static_cast<int>(strnlen(text, static_cast<size_t>(param.size)));
    return sqlite3_bind_text(statement, position, text, length, SQLITE_STATIC);
  }
  case KEL_PARAM_INT64:
    if (param.data == nullptr || param.size != sizeof(int64_t)) return SQLITE_MISUSE;
    return sqlite3_bind_int64(statement, position, *static_cast<const int64_t *>(param.data));
  case KEL_PARAM_BLOB:
    if (param.data == nullptr || param.size <= 0) return sqlite3_bind_null(statement, position);
    return sqlite3_bind_blob(statement, position, param.data, param.size, SQLITE_STATIC);
  default:
    return SQLITE_MISUSE;
  }
}

} // namespace

namespace kel_db {

// Callers compare this pointer, not its text, to tell a deliberate stop by the row callback from a
// real failure.
const char kStoppedByRowCallback[] = "sqlite3_execEx: stopped by the row callback";

// Binds descriptors to positions 1 through paramCount and stops at the first bind error. A nonzero
// answer from onRow ends the loop with SQLITE_ABORT, and SQLITE_DONE is reported as SQLITE_OK. The
// statement is neither reset nor finalized here; that is left to the caller.
int runPreparedStatement(sqlite3_stmt *statement, const _TParamContentType *params, int paramCount,
                         TSqlRowCallback onRow, void *arg, const char **errorMessage) {
  int result = SQLITE_OK;
  for (int i = 0; i < paramCount; ++i) {
    result = bindParameter(statement, i + 1, params[i]);
    if (result != SQLITE_OK) {
      // Only a misuse gets a message here; other bind errors leave it null, so the caller falls
      // back to the engine's message.
      if (errorMessage != nullptr && result == SQLITE_MISUSE)
        *errorMessage = "sqlite3_execEx: unknown parameter type";
      return result;
    }
  }
  while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
    if (onRow != nullptr && onRow(arg, 0, statement) != 0) {
      if (errorMessage != nullptr) *errorMessage = kStoppedByRowCallback;
      return SQLITE_ABORT;
    }
  }
  return result == SQLITE_DONE ? SQLITE_OK : result;
}

} // namespace kel_db

extern "C" int sqlite3_execEx(sqlite3 *db, const char *sql, const _TParamContentType *params,
                              int paramCount, TSqlRowCallback onRow, void *arg,
                              const char **errorMessage) {
  // The message starts null so that the check after the finalize can tell whether the run already
  // set one.
  if (errorMessage != nullptr) *errorMessage = nullptr;
  if (db == nullptr || sql == nullptr || paramCount < 0 || (paramCount > 0 && params == nullptr)) {
    if (errorMessage != nullptr) *errorMessage = "sqlite3_execEx: invalid arguments";
    return SQLITE_MISUSE;
  }
  sqlite3_stmt *statement = nullptr;
  // Only the first statement of the text runs: a text can never smuggle a
  // second statement in behind the one the caller meant.
  const int prepared = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (prepared != SQLITE_OK || statement == nullptr) {
    if (errorMessage != nullptr)
      *errorMessage =
          prepared != SQLITE_OK ? sqlite3_errmsg(db) : "sqlite3_execEx: empty statement";
    sqlite3_finalize(statement);
    // Text that is only whitespace or comments prepares with no statement; it is reported as
    // SQLITE_MISUSE.
    return prepared != SQLITE_OK ? prepared : SQLITE_MISUSE;
  }
  const int result =
      kel_db::runPreparedStatement(statement, params, paramCount, onRow, arg, errorMessage);
  sqlite3_finalize(statement);
  // Read after the finalize, which moves the statement's message to the connection.
  if (result != SQLITE_OK && errorMessage != nullptr && *errorMessage == nullptr)
    *errorMessage = sqlite3_errmsg(db);
  return result;
}
