// SQL text, parameter and column helpers shared by kel_db and the libraries
// built on it: the one place where statements are formatted and row values
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kel_common/strings_types.h"
#include "kel_db/export.h"
#include "kel_db/param.h"

namespace kel_db {

// sqlite3_mprintf into a std::string: "%q" doubles single quotes, so a text
// placed inside '...' can never end the literal.
// (No printf format check: "%q" is the engine's own conversion.)
KEL_DB_API std::string formatSql(const char *format, ...);

// Appends the IIDs in decimal joined by ",".
KEL_DB_API void appendIIDList(std::string &sql, const int64_t *iids, size_t count);

// The text as the inside of a LIKE pattern with the escape character "\":
// "%", "_" and "\" are escaped, so that they match themselves.
KEL_DB_API std::string likeLiteral(const std::string &text);

// A text parameter; an empty text is bound as NULL (null pointer, size 0).
// The size of a text counts its terminating zero.
inline _TParamContentType textParam(const std::string &text) {
  if (text.empty()) return {nullptr, 0, KEL_PARAM_TEXT};
  return {text.c_str(), static_cast<int>(text.size()) + 1, KEL_PARAM_TEXT};
}
inline _TParamContentType guidParam(const GUID &guid) {
  return {&guid, static_cast<int>(sizeof(GUID)), KEL_PARAM_BLOB};
}

// Column values of the current row; NULL reads as "" and 0.
KEL_DB_API std::string columnText(sqlite3_stmt *row, int column);
KEL_DB_API int64_t columnInt64(sqlite3_stmt *row, int column);
KEL_DB_API int columnInt(sqlite3_stmt *row, int column);

} // namespace kel_db
