// Identifier checks of the table framework; the SQL text helpers are public
// (kel_db/sql_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kel_db/sql_text.h"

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
