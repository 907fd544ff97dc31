// SQL helpers of the library's tables that kel_db does not offer: search
// conditions, the carrying over of a card number, GUID comparisons and the
// factories' log values. Statement text, parameters and column values come
// from kel_db/sql_text.h.
#pragma once

#include "kel_common/strings_types.h"
#include "kel_db/sql_text.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CppSQLite3DB;

namespace orlix_sql {

// Whether a search condition's LIKE patterns carry ESCAPE '\' always or only
// when the text holds "%", "_" or "\".
enum class LikeEscape { whenNeeded, always };

// A LIKE condition "(<column> LIKE '%<text>%')" for each column, joined by
// " OR " and enclosed in brackets. "%", "_" and "\" in the text match
// themselves: they are escaped and the pattern gets ESCAPE '\'.
std::string containsCondition(const char *const *columns, int columnCount, const std::string &text,
                              LikeEscape escape = LikeEscape::whenNeeded);

// The parts of a table's own WHERE condition, joined by " AND ".
class ConditionText {
public:
  void add(const std::string &part);
  // A time column's range: from == to (not 0) asks for that time exactly;
  // otherwise each bound that is not 0 limits the range.
  void addTimeRange(const char *column, uint64_t from, uint64_t to);
  const std::string &text() const { return text_; }

private:
  std::string text_;
};

// "UPDATE <table> SET cardid=<new> WHERE cardid=<old>" with both numbers bound:
// carries a changed card number over to a table's rows. The statement's result.
int replaceCardNumber(CppSQLite3DB *db, const char *table, const char *oldNumber,
                      const char *newNumber);

// Number of characters (UTF-8 code points) of the text.
std::size_t characterCount(const std::string &text);

bool guidIsNull(const GUID &guid);
bool guidsEqual(const GUID &a, const GUID &b);

// Printf arguments of 64-bit values.
inline long long ll(int64_t value) {
  return static_cast<long long>(value);
}
inline unsigned long long ull(uint64_t value) {
  return static_cast<unsigned long long>(value);
}

// A filter setter's store: true when the held value changed.
template <class Held, class Value> bool storeChanged(Held &held, const Value &value) {
  if (held == value) return false;
  held = value;
  return true;
}

// A filter setter's text: "" for a null pointer.
inline const char *orEmpty(const char *text) {
  return text != nullptr ? text : "";
}

// "0x..." form of an object's address for the factories' log lines.
inline unsigned long long addressOf(const void *object) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object));
}

} // namespace orlix_sql
