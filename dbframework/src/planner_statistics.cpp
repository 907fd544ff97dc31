/*
 * Runs ANALYZE on the tables whose planner statistics are missing or stale. A table is stale when
 * it holds rows but has no sqlite_stat1 entry or, when recounting, when its row count has moved
 * past double or below half the count recorded there. Every ANALYZE runs inside one transaction;
 * results are the number of tables analyzed, 0 for none, -1 on failure.
 */
#include "kel_db/planner_statistics.h"

#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "kel_db/transaction.h"
#include "sql_text.h"

#include <sqlcipher/sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace kel_db {
namespace {

int takeTableName(void *arg, int, sqlite3_stmt *row) {
  static_cast<std::vector<std::string> *>(arg)->push_back(columnText(row, 0));
  return 0;
}

// The row count each analyzed table had: the first number of its stat texts.
int takeStatRows(void *arg, int, sqlite3_stmt *row) {
  (*static_cast<std::map<std::string, long long> *>(arg))[columnText(row, 0)] =
      sqlite3_column_int64(row, 1);
  return 0;
}

bool readTables(CppSQLite3DB &db, std::vector<std::string> &tables) {
  // The '!' escape makes '_' literal, so only the engine's own sqlite_ tables are left out.
  return db.execRows("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE "
                     "'sqlite!_%' ESCAPE '!' ORDER BY name",
                     nullptr, 0, takeTableName, &tables) >= 0;
}

bool readStatRows(CppSQLite3DB &db, std::map<std::string, long long> &statRows) {
  int64_t present = 0;
  // sqlite_stat1 exists only after a first ANALYZE; querying it before would fail.
  if (db.execScalar64("SELECT COUNT(*) FROM sqlite_master WHERE name='sqlite_stat1'", &present) !=
      1)
    return false;
  // No statistics table yet: the map stays empty and every table with rows counts as missing.
  if (present == 0) return true;
  return db.execRows("SELECT tbl, MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 GROUP BY tbl",
                     nullptr, 0, takeStatRows, &statRows) >= 0;
}

bool holdsRows(CppSQLite3DB &db, const std::string &table) {
  int64_t any = 0;
  // EXISTS stops at the first row instead of counting them all; a failed query also gives false.
  return db.execScalar64(formatSql("SELECT EXISTS(SELECT 1 FROM \"%w\")", table.c_str()).c_str(),
                         &any) == 1 &&
         any != 0;
}

bool countMoved(CppSQLite3DB &db, const std::string &table, long long rowsAtLastCount) {
  int64_t rows = 0;
  if (db.execScalar64(formatSql("SELECT COUNT(*) FROM \"%w\"", table.c_str()).c_str(), &rows) != 1)
    return false;
  // With 100 rows at the last count, 201 or 49 rows are stale while 50 and 200 are not; a recorded
  // count of 0 makes any row stale.
  return rows > 2 * rowsAtLastCount || 2 * rows < rowsAtLastCount;
}

int updateStatistics(CppSQLite3DB *db, bool recount) {
  if (db == nullptr || !db->isOpen()) return -1;
  TKELLogAutoTicks ticks("planner statistics");
  std::vector<std::string> tables;
  std::map<std::string, long long> statRows;
  if (!readTables(*db, tables) || !readStatRows(*db, statRows)) return -1;

  std::vector<std::string> stale;
  for (const std::string &table : tables) {
    const auto known = statRows.find(table);
    // Unknown tables are analyzed only when they hold rows; known ones only when recounting and
    // their count has moved.
    if (known == statRows.end() ? holdsRows(*db, table)
                                : recount && countMoved(*db, table, known->second))
      stale.push_back(table);
  }
  if (stale.empty()) return 0;
  // One transaction: one sync to disk for every table analyzed.
  ttransactionScope scope(db);
  for (const std::string &table : stale) {
    if (db->execUpdate(formatSql("ANALYZE \"%w\"", table.c_str()).c_str()) < 0) {
      scope.setFailed();
      // The first failing ANALYZE ends the run; later tables are not analyzed.
      return -1;
    }
  }
  return static_cast<int>(stale.size());
}

} // namespace

int gatherMissingPlannerStatistics(CppSQLite3DB *db) {
  return updateStatistics(db, false);
}

int refreshPlannerStatistics(CppSQLite3DB *db) {
  return updateStatistics(db, true);
}

int updatePlannerStatisticsBeforeClose(CppSQLite3DB *db) {
  // Inside an open transaction nothing runs and the result is 0.
  if (db == nullptr || !db->isOpen() || db->transactionDepth() > 0) return 0;
  // Recounts only when the rows changed since the connection opened reach kChangesWorthARecount;
  // otherwise only missing statistics are gathered.
  return updateStatistics(db, sqlite3_total_changes(db->handle()) >= kChangesWorthARecount);
}

} // namespace kel_db
