/*
 * Text helpers for building SQL: engine-style formatting, comma-separated IID lists, LIKE
 * escaping, column reads into std::string and identifier checks.
 */
#include "sql_text.h"

#include "kel_common/log.h"

#include <charconv>
#include <cstdarg>
#include <sqlcipher/sqlite3.h>

namespace kel_db {

std::string formatSql(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // The engine's printf supports %q, %Q and %w quoting; it returns null when out of memory, which
  // gives an empty text here.
  char *text = sqlite3_vmprintf(format, args);
  va_end(args);
  std::string result = text != nullptr ? text : "";
  sqlite3_free(text);
  return result;
}

void appendIIDList(std::string &sql, const int64_t *iids, size_t count) {
  // 24 characters hold any int64, the longest being 20 including the sign.
  char digits[24];
  for (size_t i = 0; i < count; ++i) {
    // Example: {3, 7, 12} appends "3,7,12"; a count of 0 appends nothing.
    if (i > 0) sql += ',';
    const auto end = std::to_chars(digits, digits + sizeof(digits), iids[i]).ptr;
    sql.append(digits, end);
  }
}

std::string likeLiteral(const std::string &text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // Example: 50%_a becomes 50\%\_a; this only matches literally when the LIKE clause names
    // backslash as its ESCAPE character.
    if (c == '%' || c == '_' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string columnText(sqlite3_stmt *row, int column) {
  const unsigned char *text = sqlite3_column_text(row, column);
  if (text == nullptr) return std::string();
  // The byte count keeps embedded NULs; a NULL column gives an empty text.
  return std::string(reinterpret_cast<const char *>(text),
                     static_cast<size_t>(sqlite3_column_bytes(row, column)));
}

int64_t columnInt64(sqlite3_stmt *row, int column) {
  return sqlite3_column_int64(row, column);
}

int columnInt(sqlite3_stmt *row, int column) {
  return sqlite3_column_int(row, column);
}

bool isPlainIdentifier(const char *name) {
  // Example: folders_2 passes, while 2nd and a-b are rejected; non-ASCII letters fail too.
  if (name == nullptr || *name == '\0' || (*name >= '0' && *name <= '9')) return false;
  for (const char *c = name; *c != '\0'; ++c) {
    const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
    if (!letter && !(*c >= '0' && *c <= '9') && *c != '_') return false;
  }
  return true;
}

std::string checkedTableName(const char *name, const char *defaultName) {
  if (name == nullptr || *name == '\0') return defaultName;
  if (isPlainIdentifier(name)) return name;
  KEL_Log_Error("invalid table name:%s", name);
  return std::string();
}

} // namespace kel_db
