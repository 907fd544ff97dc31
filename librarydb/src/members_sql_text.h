// SQL text and parameter helpers shared by the member, card type, product
// type and product setting tables.
#pragma once

#include "kel_common/strings_types.h"
#include "kel_db/param.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3_stmt;
class CppSQLite3DB;

namespace orlix_sql {

// sqlite3_mprintf into a std::string: "%q" doubles single quotes, so a text
// placed inside '...' can never end the literal. (No printf format check:
// "%q" is the engine's own conversion.)
std::string format(const char *format, ...);

// Appends the ids in decimal joined by ",".
void appendIDList(std::string &sql, const int64_t *ids, int count);

// A text parameter; an empty text is bound as NULL (null pointer, size 0).
inline _TParamContentType textParam(const std::string &text) {
  if (text.empty()) return {nullptr, 0, KEL_PARAM_TEXT};
  return {text.c_str(), static_cast<int>(text.size()) + 1, KEL_PARAM_TEXT};
}
inline _TParamContentType guidParam(const GUID &guid) {
  return {&guid, static_cast<int>(sizeof(GUID)), KEL_PARAM_BLOB};
}

// A LIKE condition "(<column> LIKE '%<text>%')" for each column, joined by
// " OR " and enclosed in brackets. "%", "_" and "\" in the text match
// themselves: they are escaped and the pattern gets ESCAPE '\'.
std::string containsCondition(const char *const *columns, int columnCount, const std::string &text);

// "UPDATE <table> SET cardid=<new> WHERE cardid=<old>" with both numbers bound:
// carries a changed card number over to a table's rows. The statement's result.
int replaceCardNumber(CppSQLite3DB *db, const char *table, const char *oldNumber,
                      const char *newNumber);

// Number of characters (UTF-8 code points) of the text.
std::size_t characterCount(const std::string &text);

// Column values of a row; NULL reads as "" and 0.
std::string columnText(sqlite3_stmt *row, int column);
int64_t columnInt64(sqlite3_stmt *row, int column);
int columnInt(sqlite3_stmt *row, int column);

// "0x..." form of an object's address for the factories' log lines.
inline unsigned long long addressOf(const void *object) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object));
}

} // namespace orlix_sql
