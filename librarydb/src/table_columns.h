// One description per table: each column's name, SQL type, indexes, the
// record field it fills, the order value that sorts by it and its place in
// the table's search text. The schema descriptor, the row reader, the order
// texts and the searched columns are all made from it, so that a column is
// named in one place.
#pragma once

#include "kel_common/log.h"
#include "kel_common/strings_types.h"
#include "kel_db/record.h"
#include "kel_db/table_res.h"
#include "library_sql.h"
#include "statement_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace orlix_columns {

using Bytes = std::vector<unsigned char>;

// The record field a column fills; std::monostate for a column that no field
// of the record holds.
template <class Record>
using Field = std::variant<std::monostate, int64_t Record::*, int Record::*, uint64_t Record::*,
                           std::string Record::*, GUID Record::*, Bytes Record::*>;

template <class Record> struct Column {
  const char *name;
  const char *type; // SQL type text as the table is created with it
  Field<Record> field;
  int singleIndex = 0; // 1: an index on this column alone
  int sortOrder = 0;   // the order value (setOrderBy) that sorts by this column; 0 none
  int searchRank = 0;  // place in the search text's condition, from 1; 0 not searched
  std::array<uint8_t, 5> indexGroups = {}; // membership in the composite index groups
};

// The schema descriptor's columns, in the description's (storage) order.
template <class Record, size_t N>
constexpr std::array<TTableColumnRes, N> schemaColumns(const Column<Record> (&columns)[N]) {
  std::array<TTableColumnRes, N> schema{};
  for (size_t i = 0; i < N; ++i) {
    for (size_t g = 0; g < 5; ++g)
      schema[i].indexGroups[g] = columns[i].indexGroups[g];
    schema[i].singleIndex = columns[i].singleIndex;
    schema[i].name = columns[i].name;
    schema[i].type = columns[i].type;
  }
  return schema;
}

// The schema descriptor of a table made from its description, made once.
// Without a create hook a new table starts empty; without an upgrade hook the
// table has kept its layout in every version of the file (table_hooks.h has
// the shared hooks).
template <const auto &Columns>
TTableRes *describedTable(const char *name, TTableCreateHook onCreate = nullptr,
                          TTableUpgradeHook onUpgrade = nullptr) {
  static constexpr auto schema = schemaColumns(Columns);
  static TTableRes res = {.tableName = name,
                          .columnCount = static_cast<int>(schema.size()),
                          .columns = schema.data(),
                          .onCreate = onCreate,
                          .onUpgrade = onUpgrade,
                          .versionAction = nullptr};
  return &res;
}

// The name of the column that the order value sorts by, or null.
template <class Record>
const char *orderColumn(std::span<const Column<Record>> columns, int order) {
  if (order == 0) return nullptr;
  for (const Column<Record> &column : columns)
    if (column.sortOrder == order) return column.name;
  return nullptr;
}

// The order text of an order value: "<table>.IID" for the key (named with
// its table, as joins have several), the bare column name for any other
// column, "" for none.
template <class Record>
std::string orderText(const char *table, std::span<const Column<Record>> columns, int order) {
  const char *column = orderColumn(columns, order);
  if (column == nullptr) return std::string();
  if (std::strcmp(column, "IID") == 0) return std::string(table) + ".IID";
  return column;
}

// The searched columns in their place in the search condition.
template <class Record>
std::vector<const char *> searchedColumns(std::span<const Column<Record>> columns) {
  std::vector<const Column<Record> *> searched;
  for (const Column<Record> &column : columns)
    if (column.searchRank > 0) searched.push_back(&column);
  std::sort(searched.begin(), searched.end(),
            [](const auto *a, const auto *b) { return a->searchRank < b->searchRank; });
  std::vector<const char *> names;
  for (const auto *column : searched)
    names.push_back(column->name);
  return names;
}

// The search text's condition over the searched columns (library_sql.h).
template <class Record>
std::string searchCondition(std::span<const Column<Record>> columns, const std::string &text,
                            orlix_sql::LikeEscape escape = orlix_sql::LikeEscape::whenNeeded) {
  const std::vector<const char *> names = searchedColumns(columns);
  return orlix_sql::containsCondition(names.data(), static_cast<int>(names.size()), text, escape);
}

// Value readers of one row column; NULL reads as zero, "" or no bytes, and a
// GUID column that does not hold exactly 16 bytes as the zero GUID.
void readValue(sqlite3_stmt *row, int position, int64_t &value);
void readValue(sqlite3_stmt *row, int position, int &value);
void readValue(sqlite3_stmt *row, int position, uint64_t &value);
void readValue(sqlite3_stmt *row, int position, std::string &value);
// True when the GUID column held exactly 16 bytes.
bool readValue(sqlite3_stmt *row, int position, GUID &value);
void readValue(sqlite3_stmt *row, int position, Bytes &value);

// Fills records from rows, finding each described column by its name in the
// row's statement (SELECT *, "table.*" joins and explicit lists alike).
// Joined columns are those a table's record query adds from other tables:
// they are filled when the statement has them (a reload reads the stored
// columns alone). With a guidCheck name, a GUID column that does not hold
// exactly 16 bytes writes the assertion-failure line naming it.
template <class Record> class RowReader {
public:
  explicit RowReader(std::span<const Column<Record>> columns,
                     std::initializer_list<Column<Record>> joined = {},
                     const char *guidCheck = nullptr)
      : columns_(columns), joined_(joined), guidCheck_(guidCheck),
        cache_(namesOf(columns, joined_)) {}

  // False when a column of the description is missing from the statement.
  bool read(sqlite3_stmt *row, Record &record) {
    const std::vector<int> &positions = cache_.positions(row);
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (positions[i] < 0) return false;
      fill(row, positions[i], columns_[i].field, record);
    }
    for (size_t i = 0; i < joined_.size(); ++i) {
      const int position = positions[columns_.size() + i];
      if (position >= 0) fill(row, position, joined_[i].field, record);
    }
    return true;
  }

  // onReadRecord of a table: a new record from the row into *out; 1, or -1
  // (and no record) when a described column is missing.
  int readNew(sqlite3_stmt *row, trecordobject **out) {
    auto record = std::make_unique<Record>();
    if (!read(row, *record)) return -1;
    *out = record.release();
    return 1;
  }

private:
  void fill(sqlite3_stmt *row, int position, const Field<Record> &field, Record &record) const {
    std::visit(
        [&](auto member) {
          if constexpr (std::is_same_v<decltype(member), GUID Record::*>) {
            if (!readValue(row, position, record.*member) && guidCheck_ != nullptr)
              KEL_Log_AssertA(false, guidCheck_, __LINE__);
          } else if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
            readValue(row, position, record.*member);
          }
        },
        field);
  }

  static std::vector<const char *> namesOf(std::span<const Column<Record>> columns,
                                           const std::vector<Column<Record>> &joined) {
    std::vector<const char *> names;
    for (const Column<Record> &column : columns)
      names.push_back(column.name);
    for (const Column<Record> &column : joined)
      names.push_back(column.name);
    return names;
  }

  std::span<const Column<Record>> columns_;
  std::vector<Column<Record>> joined_;
  const char *guidCheck_;
  StatementColumns cache_;
};

} // namespace orlix_columns
