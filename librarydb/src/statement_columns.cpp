/*
 * Maps a fixed list of column names to their positions in a statement's result, and caches the
 * answer for up to four statements so most rows need only a check. positions tries the entry used
 * last, then the others. On a miss it overwrites entries in turn through nextFree_ and resolves
 * each name with findColumn, using the name's own index as the hint.
 */
#include "statement_columns.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <utility>

namespace orlix_columns {

int findColumn(sqlite3_stmt *statement, const char *name, int hint) {
  const int count = sqlite3_column_count(statement);
  auto nameAt = [statement](int i) {
    const char *column = sqlite3_column_name(statement, i);
    // A null column name reads as "" so strcasecmp never gets null.
    return column != nullptr ? column : "";
  };
  if (hint >= 0 && hint < count && strcasecmp(nameAt(hint), name) == 0) {
    // A join may repeat a name; the first column of that name is the one.
    for (int i = 0; i < hint; ++i)
      if (strcasecmp(nameAt(i), name) == 0) return i;
    return hint;
  }
  // The hint was out of range or named another column, so the whole result is scanned.
  for (int i = 0; i < count; ++i)
    if (strcasecmp(nameAt(i), name) == 0) return i;
  return -1;
}

StatementColumns::StatementColumns(std::vector<const char *> names) : names_(std::move(names)) {}

bool StatementColumns::matches(const Entry &entry, sqlite3_stmt *row) const {
  if (entry.statement != row) return false;
  const char *sql = sqlite3_sql(row);
  // A different text pointer or column count fails before any text is compared.
  if (sql != entry.sqlText || sqlite3_column_count(row) != entry.columnCount) return false;
  // compared can be the text length plus one, so the terminator takes part and a longer text
  // sharing the prefix fails.
  return sql != nullptr && std::strncmp(sql, entry.sql.c_str(), entry.compared) == 0;
}

namespace {

// The length of the text before " WHERE " (any case), or the whole length
// when there is none or a bracket (a subquery, a function) comes before it.
size_t resultDefiningLength(const std::string &sql) {
  std::string upper(sql.size(), ' ');
  std::transform(sql.begin(), sql.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const size_t where = upper.find(" WHERE ");
  // "SELECT a FROM t WHERE IID IN (1,2)" stops at " WHERE " because its bracket comes later;
  // "SELECT count(*) FROM t WHERE x=1" compares the whole text.
  if (where == std::string::npos || sql.find('(') < where) return sql.size() + 1;
  return where;
}

} // namespace

const std::vector<int> &StatementColumns::positions(sqlite3_stmt *row) {
  // An unused entry has a null statement, so it matches no prepared statement.
  if (matches(entries_[last_], row)) return entries_[last_].positions;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (i != last_ && matches(entries_[i], row)) {
      last_ = i;
      return entries_[i].positions;
    }
  }
  Entry &entry = entries_[nextFree_];
  last_ = nextFree_;
  // With four entries, the fifth new statement replaces the first one stored.
  nextFree_ = (nextFree_ + 1) % entries_.size();
  const char *sql = sqlite3_sql(row);
  entry.statement = row;
  entry.sqlText = sql;
  // The copy keeps the text for comparison; sqlText is only compared as a pointer.
  entry.sql = sql != nullptr ? sql : "";
  entry.compared = resultDefiningLength(entry.sql);
  entry.columnCount = sqlite3_column_count(row);
  entry.positions.resize(names_.size());
  for (size_t i = 0; i < names_.size(); ++i)
    entry.positions[i] = findColumn(row, names_[i], static_cast<int>(i));
  return entry.positions;
}

} // namespace orlix_columns
