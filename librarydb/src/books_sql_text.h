// SQL text helpers of the books and attachments tables.
#pragma once

#include "kel_common/strings_types.h"
#include "kel_db/param.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orlix_books {

// The engine's printf into a std::string: "%q" doubles single quotes, so a
// text placed inside '...' can never end the literal.
std::string formatSql(const char *format, ...);

// Appends the ids in decimal joined by ",".
void appendIDList(std::string &sql, const int64_t *ids, std::size_t count);

// The text as the inside of a LIKE pattern with the escape character "\":
// "%", "_" and "\" are escaped, so that they match themselves.
std::string likeLiteral(const std::string &text);

// Number of characters (UTF-8 code points) of the text.
std::size_t characterCount(const std::string &text);

// Parameters: an empty text is bound as NULL (null pointer, size 0); the
// size of a text counts its terminating zero.
_TParamContentType textParam(const std::string &text);
_TParamContentType guidParam(const GUID &guid);
bool guidIsNull(const GUID &guid);
bool guidsEqual(const GUID &a, const GUID &b);

inline long long ll(int64_t value) {
  return static_cast<long long>(value);
}
inline unsigned long long ull(uint64_t value) {
  return static_cast<unsigned long long>(value);
}

} // namespace orlix_books
