// sqlite3_execEx: prepare one statement, bind the parameter descriptors, step
// it with a row callback.
#include "kel_db/param.h"

#include <cstring>
#include <sqlcipher/sqlite3.h>

namespace {

int bindParameter(sqlite3_stmt *statement, int position, const _TParamContentType &param) {
  switch (param.type) {
  case KEL_PARAM_TEXT: {
    if (param.data == nullptr || param.size <= 0) return sqlite3_bind_null(statement, position);
    // The size counts the terminating zero, which is not stored.
    const char *text = static_cast<const char *>(param.data);
    const int length = static_cast<int>(strnlen(text, static_cast<size_t>(param.size)));
    return sqlite3_bind_text(statement, position, text, length, SQLITE_STATIC);
  }
  case KEL_PARAM_BLOB:
    if (param.data == nullptr || param.size <= 0) return sqlite3_bind_null(statement, position);
    return sqlite3_bind_blob(statement, position, param.data, param.size, SQLITE_STATIC);
  default:
    return SQLITE_MISUSE;
  }
}

} // namespace

extern "C" int sqlite3_execEx(sqlite3 *db, const char *sql, const _TParamContentType *params,
                              int paramCount, TSqlRowCallback onRow, void *arg,
                              const char **errorMessage) {
  if (errorMessage != nullptr) *errorMessage = nullptr;
  if (db == nullptr || sql == nullptr || paramCount < 0 || (paramCount > 0 && params == nullptr)) {
    if (errorMessage != nullptr) *errorMessage = "sqlite3_execEx: invalid arguments";
    return SQLITE_MISUSE;
  }
  sqlite3_stmt *statement = nullptr;
  // Only the first statement of the text runs: a text can never smuggle a
  // second statement in behind the one the caller meant.
  int result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (result != SQLITE_OK || statement == nullptr) {
    if (errorMessage != nullptr)
      *errorMessage = result != SQLITE_OK ? sqlite3_errmsg(db) : "sqlite3_execEx: empty statement";
    sqlite3_finalize(statement);
    return result != SQLITE_OK ? result : SQLITE_MISUSE;
  }
  for (int i = 0; i < paramCount; ++i) {
    result = bindParameter(statement, i + 1, params[i]);
    if (result != SQLITE_OK) {
      if (errorMessage != nullptr)
        *errorMessage = result == SQLITE_MISUSE ? "sqlite3_execEx: unknown parameter type"
                                                : sqlite3_errmsg(db);
      sqlite3_finalize(statement);
      return result;
    }
  }
  bool stoppedByCallback = false;
  while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
    if (onRow != nullptr && onRow(arg, 0, statement) != 0) {
      stoppedByCallback = true;
      break;
    }
  }
  if (stoppedByCallback) {
    sqlite3_finalize(statement);
    if (errorMessage != nullptr) *errorMessage = "sqlite3_execEx: stopped by the row callback";
    return SQLITE_ABORT;
  }
  if (result != SQLITE_DONE) {
    if (errorMessage != nullptr) *errorMessage = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return result;
  }
  sqlite3_finalize(statement);
  return SQLITE_OK;
}
