// SQL text helpers shared by the connection and the table framework.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kel_db {

// sqlite3_mprintf into a std::string: "%q" doubles single quotes, so a text
// placed inside '...' can never end the literal.
// (No printf format check: "%q" is the engine's own conversion.)
std::string formatSql(const char *format, ...);

// The IIDs in decimal joined by ",".
void appendIIDList(std::string &sql, const int64_t *iids, size_t count);

} // namespace kel_db

namespace kel_db {

// True for a non-empty name of ASCII letters, digits and "_" that does not
// start with a digit: the only table and column names placed into SQL as they
// stand.
bool isPlainIdentifier(const char *name);

// The table name a concrete table keeps: defaultName for a null or empty name,
// the name itself when it is a plain identifier, and otherwise "" (with an
// Error line), so that every statement on it fails rather than carry the text.
std::string checkedTableName(const char *name, const char *defaultName);

} // namespace kel_db
