/*
 * Builds SQL text for the member-related tables: printf-style formatting through SQLite's own
 * formatter, comma-joined id lists, escaped LIKE search conditions and a bound card number update.
 * It also holds plain readers of result columns and a UTF-8 character count. Search text goes into
 * the SQL through "%q" and card numbers through bound parameters.
 */
#include "members_sql_text.h"

#include "kel_db/connection.h"

#include <sqlcipher/sqlite3.h>

#include <cstdarg>

namespace orlix_sql {

std::string format(const char *format, ...) {
  va_list args;
  va_start(args, format);
  // sqlite3_vmprintf returns null when it cannot allocate; that case yields "", and sqlite3_free
  // accepts the null.
  char *text = sqlite3_vmprintf(format, args);
  va_end(args);
  std::string result = text != nullptr ? text : "";
  sqlite3_free(text);
  return result;
}

void appendIDList(std::string &sql, const int64_t *ids, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) sql += ',';
    sql += std::to_string(ids[i]);
  }
}

std::string containsCondition(const char *const *columns, int columnCount,
                              const std::string &text) {
  // Escaping is turned on only when the text holds a wildcard or a backslash, so plain searches
  // keep the shorter LIKE form; for example, "10%" becomes the pattern "10\%" with ESCAPE '\'.
  const bool needsEscape = text.find_first_of("%_\\") != std::string::npos;
  std::string pattern;
  for (char c : text) {
    if (needsEscape && (c == '%' || c == '_' || c == '\\')) pattern += '\\';
    pattern += c;
  }
  std::string condition = "(";
  for (int i = 0; i < columnCount; ++i) {
    if (i > 0) condition += " OR ";
    // The "%%" pairs put a % on each side of the pattern, and %q doubles quotes, so column name
    // with text a'b gives (name LIKE '%a''b%'); with columnCount 0 the result is "()".
    condition += needsEscape ? format("(%s LIKE '%%%q%%' ESCAPE '\\')", columns[i], pattern.c_str())
                             : format("(%s LIKE '%%%q%%')", columns[i], pattern.c_str());
  }
  condition += ")";
  return condition;
}

std::size_t characterCount(const std::string &text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count; // every byte but a continuation byte starts one
  return count;
}

std::string columnText(sqlite3_stmt *row, int column) {
  const unsigned char *text = sqlite3_column_text(row, column);
  if (text == nullptr) return std::string();
  // The length comes from sqlite3_column_bytes after the text call, so NUL bytes inside the value
  // are kept.
  return std::string(reinterpret_cast<const char *>(text),
                     static_cast<size_t>(sqlite3_column_bytes(row, column)));
}

int64_t columnInt64(sqlite3_stmt *row, int column) {
  return sqlite3_column_int64(row, column);
}

int columnInt(sqlite3_stmt *row, int column) {
  return sqlite3_column_int(row, column);
}

int replaceCardNumber(CppSQLite3DB *db, const char *table, const char *oldNumber,
                      const char *newNumber) {
  const std::string oldText = oldNumber;
  const std::string newText = newNumber;
  const std::string sql = format("UPDATE %s SET cardid=? WHERE cardid=?", table);
  // Parameters follow the placeholder order, new number for SET and old for WHERE; the locals hold
  // the text that textParam points to until execUpdate returns.
  const _TParamContentType params[] = {textParam(newText), textParam(oldText)};
  return db->execUpdate(sql.c_str(), params, 2);
}

} // namespace orlix_sql
