/*
 * Builds the pieces of SQL text used by the books and attachments tables. It wraps the engine's
 * printf so that the result is a std::string, joins ids into a decimal list and escapes LIKE
 * patterns. It also counts UTF-8 characters for the column width checks, and describes texts and
 * GUIDs as bound parameters, along with byte-wise GUID comparisons. Every function is standalone,
 * with no shared state.
 */
#include "books_sql_text.h"

#include <sqlcipher/sqlite3.h>

#include <cstdarg>
#include <cstring>

namespace orlix_books {

std::string formatSql(const char *format, ...) {
  va_list args;
  va_start(args, format);
  char *text = sqlite3_vmprintf(format, args);
  va_end(args);
  // sqlite3_vmprintf returns NULL when memory runs out; the result is then an empty string, and
  // sqlite3_free of NULL does nothing.
  std::string result = text != nullptr ? text : "";
  sqlite3_free(text);
  return result;
}

void appendIDList(std::string &sql, const int64_t *ids, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) sql += ',';
    // For example the ids {3, 7} append "3,7". A count of 0 appends nothing.
    sql += std::to_string(static_cast<long long>(ids[i]));
  }
}

std::string likeLiteral(const std::string &text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // For example "50%_off" becomes "50\%\_off".
    if (c == '%' || c == '_' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::size_t characterCount(const std::string &text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

_TParamContentType textParam(const std::string &text) {
  if (text.empty()) return _TParamContentType{nullptr, 0, KEL_PARAM_TEXT};
  // The size includes the terminating zero: "abc" is described as 4 bytes from c_str().
  return _TParamContentType{text.c_str(), static_cast<int>(text.size() + 1), KEL_PARAM_TEXT};
}

_TParamContentType guidParam(const GUID &guid) {
  return _TParamContentType{&guid, static_cast<int>(sizeof(GUID)), KEL_PARAM_BLOB};
}

bool guidIsNull(const GUID &guid) {
  static const GUID kNull = {};
  return std::memcmp(&guid, &kNull, sizeof(GUID)) == 0;
}

bool guidsEqual(const GUID &a, const GUID &b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

} // namespace orlix_books
