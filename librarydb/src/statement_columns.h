// Finding a row's columns by name: the positions of named columns in a
// statement's result, resolved once per prepared statement.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

struct sqlite3_stmt;

namespace orlix_columns {

// The first column of the statement's result with that name (compared
// without regard to case, as the engine compares names), or -1. hint is
// where the name is looked for first.
int findColumn(sqlite3_stmt *statement, const char *name, int hint);

// Remembers the positions of a fixed list of names for the last few
// statements it was asked about. A statement counts as the same when it is
// the same prepared statement with the same text pointer, column count and
// result-defining text (its select list and FROM clause, the text before
// " WHERE "; the whole text when that part holds a bracket), so a statement
// freed and another made at its address is resolved anew, while a window
// query listing thousands of IIDs is not compared in full for every row.
// One thread at a time, as every table object.
class StatementColumns {
public:
  explicit StatementColumns(std::vector<const char *> names);

  // The position of each name in the row's statement, -1 for an absent one.
  const std::vector<int> &positions(sqlite3_stmt *row);

private:
  struct Entry {
    sqlite3_stmt *statement = nullptr;
    const char *sqlText = nullptr;
    std::string sql;
    size_t compared = 0; // leading bytes of sql that decide the result's columns
    int columnCount = 0;
    std::vector<int> positions;
  };
  bool matches(const Entry &entry, sqlite3_stmt *row) const;

  std::vector<const char *> names_;
  std::array<Entry, 4> entries_; // the tables' record, window and look-up statements
  size_t last_ = 0;
  size_t nextFree_ = 0;
};

} // namespace orlix_columns
