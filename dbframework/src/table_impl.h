// State of a ttable, held behind its interface.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kel_db/table.h"

struct ttable_impl {
  ttable_impl(ttable &owner, CppSQLite3DB *db, int windowSize);

  // Record window: moves it so that it covers position (see table_window.cpp).
  void moveWindowTo(int64_t position);
  void clearWindow();
  // Reads positions first..last and returns their records in position order
  // (an empty entry where a row yields no record); false when the statement
  // failed.
  bool readPositions(int64_t first, int64_t last,
                     std::vector<std::unique_ptr<trecordobject>> &records);
  // Runs "SELECT <fields> from <table> WHERE <condition>" and keeps the
  // record of the last row; null when none was read.
  std::unique_ptr<trecordobject> readOne(const std::string &sql, const _TParamContentType *params,
                                         int paramCount);
  // Reads the row of iid ("SELECT <fields> from <table> WHERE IID=<iid>")
  // through the connection's cached statement, its IID bound.
  std::unique_ptr<trecordobject> readByIID(int64_t iid);
  // Row callback of readOne and readByIID: keeps the record of the last row.
  struct SingleRecordReader {
    ttable *table;
    std::unique_ptr<trecordobject> record;
  };
  static int keepLastRecord(void *arg, int, sqlite3_stmt *row);
  std::string orderByClause();
  // The table name, or "" (and an Error line) when it is not a plain identifier.
  const char *sqlTableName();

  ttable &owner;
  bool active = false;
  std::vector<_TParamContentType> params;
  std::vector<std::unique_ptr<uint8_t[]>> paramData; // owned copies behind params
  std::string auxColumns;
  CppSQLite3DB *db;
  std::shared_ptr<int> connectionTables; // counts this table on db while it lives
  std::unique_ptr<trecordobject> singleRecord;
  tsorttypeu sortType = KEL_SORT_ASC;
  int64_t currentIndex = -1;
  int64_t windowStart = -1;
  int64_t windowEnd = -1;
  int64_t iidFilter = -1;
  int windowSize;
  int rangeOffset = 0;
  int rangeLimit = 0;
  std::vector<int64_t> iids;
  std::vector<int64_t> iidSetFilter;
  std::deque<std::unique_ptr<trecordobject>> window;
  TTableRowHook rowHook = nullptr;
  void *rowHookArg = nullptr;
  int tableId;
  std::string composedFilter;
};

namespace kel_db {

inline const char *orEmpty(const char *text) {
  return text != nullptr ? text : "";
}

// Row callback that appends column 0 to an IID list and calls the row hook.
struct IIDCollector {
  std::vector<int64_t> *iids;
  TTableRowHook rowHook;
  void *rowHookArg;
};
int collectIIDRow(void *arg, int unused, sqlite3_stmt *row);

} // namespace kel_db
