/*
 * Builds pieces of SQL for the library's tables and a few value helpers. containsCondition ORs one
 * LIKE test per column. ConditionText gathers WHERE parts in text_, joined by AND, and
 * addTimeRange adds its parts through add. replaceCardNumber runs a bound UPDATE, while
 * characterCount and the GUID tests work on bytes alone.
 */
#include "library_sql.h"

#include "kel_db/connection.h"

#include <cstring>

namespace orlix_sql {

std::string containsCondition(const char *const *columns, int columnCount, const std::string &text,
                              LikeEscape escape) {
  // Escaping is used when asked for or when the text holds a LIKE special character. For text "ab"
  // on columns a and b the result is ((a LIKE '%ab%') OR (b LIKE '%ab%')); with no columns it is
  // ().
  const bool escaped =
      escape == LikeEscape::always || text.find_first_of("%_\\") != std::string::npos;
  const std::string pattern = escaped ? kel_db::likeLiteral(text) : text;
  std::string condition = "(";
  for (int i = 0; i < columnCount; ++i) {
    if (i > 0) condition += " OR ";
    condition +=
        escaped ? kel_db::formatSql("(%s LIKE '%%%q%%' ESCAPE '\\')", columns[i], pattern.c_str())
                : kel_db::formatSql("(%s LIKE '%%%q%%')", columns[i], pattern.c_str());
  }
  condition += ")";
  return condition;
}

void ConditionText::add(const std::string &part) {
  if (!text_.empty()) text_ += " AND ";
  text_ += part;
}

// from 5 and to 9 on column c give (c >= 5) AND (c <= 9). A from of 0 drops the lower bound, from
// == to == 7 gives (c = 7), and both 0 add nothing.
void ConditionText::addTimeRange(const char *column, uint64_t from, uint64_t to) {
  if (from != to) {
    if (from != 0) add(kel_db::formatSql("(%s >= %llu)", column, ull(from)));
    if (to != 0) add(kel_db::formatSql("(%s <= %llu)", column, ull(to)));
  } else if (from != 0) {
    add(kel_db::formatSql("(%s = %llu)", column, ull(from)));
  }
}

// For "é", two bytes of which the second is a continuation byte, the count is 1.
std::size_t characterCount(const std::string &text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count; // every byte but a continuation byte starts one
  return count;
}

bool guidIsNull(const GUID &guid) {
  static const GUID kNull = {};
  return std::memcmp(&guid, &kNull, sizeof(GUID)) == 0;
}

bool guidsEqual(const GUID &a, const GUID &b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

int replaceCardNumber(CppSQLite3DB *db, const char *table, const char *oldNumber,
                      const char *newNumber) {
  const std::string oldText = oldNumber;
  const std::string newText = newNumber;
  const std::string sql = kel_db::formatSql("UPDATE %s SET cardid=? WHERE cardid=?", table);
  // The new number comes first, for SET's ?, and the old one second, for WHERE's ?.
  const _TParamContentType params[] = {kel_db::textParam(newText), kel_db::textParam(oldText)};
  return db->execUpdate(sql.c_str(), params, 2);
}

} // namespace orlix_sql
