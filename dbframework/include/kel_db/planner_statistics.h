// Planner statistics: the engine's sqlite_stat1 table, which tells the query
// planner how many rows each table holds and how selective each index is.
// Without it the engine guesses, and a condition on a column of two values
// (an action flag) can win over the index of one member's rows.
//
// The engine of this build predates "PRAGMA optimize", so the connection
// gathers the statistics itself with "ANALYZE <table>": for every table that
// holds rows and has none, and, after bulk changes, for every table whose row
// count has since halved or doubled. Tables left empty are not analyzed; the
// planner's defaults serve them until they hold rows.
#pragma once

#include "kel_db/export.h"

class CppSQLite3DB;

namespace kel_db {

// Rows a connection must have changed since it opened before its close looks
// at the row counts of every table: fewer changes do not move a plan.
constexpr long long kChangesWorthARecount = 1000;

// Analyzes the tables that hold rows and have no statistics. Cheap when
// every table has them (one read of sqlite_stat1 and sqlite_master).
// Number of tables analyzed, or -1 when a statement failed.
KEL_DB_API int gatherMissingPlannerStatistics(CppSQLite3DB *db);

// As gatherMissingPlannerStatistics, and also analyzes the tables whose row
// count has halved or doubled since their statistics were gathered (one
// COUNT per table). For the end of bulk changes such as imports.
KEL_DB_API int refreshPlannerStatistics(CppSQLite3DB *db);

// What a connection runs before it closes: refreshPlannerStatistics when it
// changed kChangesWorthARecount rows or more since it opened, else
// gatherMissingPlannerStatistics. Nothing while a transaction is open.
KEL_DB_API int updatePlannerStatisticsBeforeClose(CppSQLite3DB *db);

} // namespace kel_db
