// Creating a table from its schema descriptor, and rebuilding it when the
// schema changes.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <sqlcipher/sqlite3.h>

#include "kel_common/log.h"
#include "kel_db/results.h"
#include "kel_db/table.h"
#include "kel_db/transaction.h"
#include "sql_text.h"

namespace {

// Each column carries this many group flags. The columns with flag g set form one composite index,
// in column order.
constexpr int kIndexGroups = 5;

// The table name and each column name must be plain identifiers, there must be at least one
// column, and each column type must be non-null. The type text itself is not checked and goes
// verbatim into CREATE TABLE.
bool validDescriptor(const TTableRes *res) {
  if (res == nullptr || res->columnCount <= 0 || res->columns == nullptr ||
      !kel_db::isPlainIdentifier(res->tableName))
    return false;
  for (int i = 0; i < res->columnCount; ++i) {
    const TTableColumnRes &column = res->columns[i];
    if (!kel_db::isPlainIdentifier(column.name) || column.type == nullptr) return false;
  }
  return true;
}

// The table's existence as "updateTableImpl" sees it: a failed count query
// is logged and counts as absent.
bool tableExists(CppSQLite3DB *db, const std::string &name) {
  int64_t count = 0;
  const std::string sql = kel_db::formatSql(
      "select count(*) from sqlite_master where type='table' and name='%q'", name.c_str());
  if (db->execScalar64(sql.c_str(), &count) != 1) {
    KEL_Log_Error("Invalid scalar query");
    KEL_Error(0, "ttable_impl", __LINE__);
    return false;
  }
  return count > 0;
}

// A renamed table keeps its indexes under their old names, and "CREATE INDEX
// IF NOT EXISTS" would then skip every index of the new table. The old
// table's named indexes are dropped before the new table is created.
bool dropNamedIndexes(CppSQLite3DB *db, const std::string &table) {
  struct Names {
    std::vector<std::string> list;
  } names;
  auto collect = [](void *arg, int, sqlite3_stmt *row) -> int {
    const auto *text = sqlite3_column_text(row, 0);
    if (text != nullptr)
      static_cast<Names *>(arg)->list.emplace_back(reinterpret_cast<const char *>(text));
    return 0;
  };
  // Indexes whose sql is NULL are left out. In SQLite these are the automatic indexes behind
  // UNIQUE and PRIMARY KEY constraints, which cannot be dropped by name.
  const std::string query = kel_db::formatSql(
      "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='%q' AND sql IS NOT NULL",
      table.c_str());
  if (db->execRows(query.c_str(), nullptr, 0, collect, &names) < 0) return false;
  for (const std::string &name : names.list) {
    // The %w conversion quotes the name as an identifier. Any failed drop aborts the whole
    // rebuild.
    if (db->execUpdate(kel_db::formatSql("DROP INDEX \"%w\"", name.c_str()).c_str()) < 0)
      return false;
  }
  return true;
}

} // namespace

// The steps run in a fixed order: the table, then the single-column indexes, then the group
// indexes, then onCreate. A failed single-column index is only warned about, while a failed group
// index or onCreate returns CREATE_TABLE_INDEX_FAILED with the table left created. An existing
// table returns CREATE_TABLE_EXISTS without touching indexes or onCreate.
long ttable::CreateTable(CppSQLite3DB *db, const TTableRes *res) {
  TKELLogAutoTicks ticks("ttable::CreateTable");
  if (db == nullptr || !validDescriptor(res)) {
    KEL_Error(0, "ttable_impl", __LINE__);
    return CREATE_TABLE_BAD_DESCRIPTOR;
  }
  if (db->hasTable(res->tableName)) return CREATE_TABLE_EXISTS;

  std::string columns;
  for (int i = 0; i < res->columnCount; ++i) {
    if (i > 0) columns += ',';
    columns += res->columns[i].name;
    columns += ' ';
    columns += res->columns[i].type;
  }
  if (db->execUpdate(
          kel_db::formatSql("CREATE TABLE %s(%s)", res->tableName, columns.c_str()).c_str()) < 0)
    return CREATE_TABLE_FAILED;

  std::array<std::vector<const char *>, kIndexGroups> groups;
  for (int i = 0; i < res->columnCount; ++i) {
    const TTableColumnRes &column = res->columns[i];
    for (int g = 0; g < kIndexGroups; ++g) {
      if (column.indexGroups[g] != 0) groups[g].push_back(column.name);
    }
    // Only a singleIndex of exactly 1 asks for an index. A type of exactly "INTEGER PRIMARY KEY"
    // is skipped, since that column is already the rowid.
    if (column.singleIndex != 1) continue;
    if (std::strcmp(column.type, "INTEGER PRIMARY KEY") == 0) {
      KEL_Log_Warning("Ignore create index for:%s,it is INT_PRVKEY", column.name);
      continue;
    }
    // The index is named "<table>_<column>_idx", for example Msg_Time_idx for table Msg and column
    // Time.
    const std::string sql =
        kel_db::formatSql("CREATE INDEX IF NOT EXISTS %s_%s_idx on %s(%s) ", res->tableName,
                          column.name, res->tableName, column.name);
    if (db->execUpdate(sql.c_str()) < 0) KEL_Log_Warning("failed to create index :%s", column.name);
  }
  for (const auto &group : groups) {
    if (group.empty()) continue;
    // The name joins the group's column names with no separator, while the column list uses
    // commas. Columns A and B in one group on table Msg give Msg_AB_idx on Msg(A,B).
    std::string runTogether;
    std::string list;
    for (size_t i = 0; i < group.size(); ++i) {
      runTogether += group[i];
      if (i > 0) list += ',';
      list += group[i];
    }
    const std::string sql =
        kel_db::formatSql("CREATE INDEX IF NOT EXISTS %s_%s_idx on %s(%s) ", res->tableName,
                          runTogether.c_str(), res->tableName, list.c_str());
    if (db->execUpdate(sql.c_str()) < 0) return CREATE_TABLE_INDEX_FAILED;
  }
  if (res->onCreate != nullptr && !res->onCreate(db, const_cast<TTableRes *>(res)))
    return CREATE_TABLE_INDEX_FAILED;
  return CREATE_TABLE_DONE;
}

// Rebuilds the table inside one transaction: rename the old table to Temp_<name>, drop its
// indexes, create the new table, copy the listed columns, then drop Temp_. A null columns list
// copies nothing, so the old rows are dropped with Temp_. Any failed step marks the scope failed
// and returns false.
bool ttable::updateTableImpl(CppSQLite3DB *db, const TTableRes *res, const char *columns) {
  if (db == nullptr || !validDescriptor(res)) {
    KEL_Error(0, "ttable_impl", __LINE__);
    return false;
  }
  const std::string table = res->tableName;
  const std::string temp = "Temp_" + table;
  ttransactionScope scope(db);

  bool hasOldTable = false;
  if (tableExists(db, temp)) {
    // An earlier rebuild stopped after its rename: the Temp_ table holds the
    // old rows, and whatever was created under the real name is dropped.
    if (tableExists(db, table) &&
        db->execUpdate(kel_db::formatSql("DROP TABLE %s", table.c_str()).c_str()) < 0) {
      scope.setFailed();
      return false;
    }
    hasOldTable = true;
  } else if (db->hasTable(table.c_str())) {
    if (db->execUpdate(
            kel_db::formatSql("ALTER TABLE %s RENAME TO Temp_%s", table.c_str(), table.c_str())
                .c_str()) < 0) {
      scope.setFailed();
      return false;
    }
    hasOldTable = true;
  }

  if (hasOldTable && !dropNamedIndexes(db, temp)) {
    scope.setFailed();
    return false;
  }

  // A local copy lets onCreate be cleared without changing the caller's descriptor.
  TTableRes copy = *res;
  // Copied rows must not get default rows added on top of them.
  if (columns != nullptr && hasOldTable) copy.onCreate = nullptr;
  if (CreateTable(db, &copy) < 0) {
    scope.setFailed();
    return false;
  }
  if (columns != nullptr) {
    // Without an old table there is nothing to copy, and the new table keeps onCreate.
    if (!hasOldTable) return scope.commit();
    // The same columns text serves as both the insert list and the select list, so every name must
    // exist in both the old and the new table.
    const std::string sql = kel_db::formatSql("INSERT INTO %s (%s) SELECT %s FROM Temp_%s",
                                              table.c_str(), columns, columns, table.c_str());
    if (db->execUpdate(sql.c_str()) < 0) {
      scope.setFailed();
      return false;
    }
  }
  if (hasOldTable &&
      db->execUpdate(kel_db::formatSql("DROP TABLE Temp_%s", table.c_str()).c_str()) < 0) {
    scope.setFailed();
    return false;
  }
  return scope.commit();
}
