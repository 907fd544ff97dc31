// The UPDATE of the columns a change touched: a row read, changed in memory
// and written back sets only the columns whose values differ, so that the
// engine rewrites neither the other columns nor their index entries. Values
// are bound (kel_db::BoundSql): the statement of one set of columns is
// prepared once per connection, and the log shows the values written in.
#pragma once

#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "kel_db/sql_text.h"
#include "library_sql.h"
#include "table_columns.h"

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

namespace orlix_columns {

template <class Value> bool sameValue(const Value &a, const Value &b) {
  return a == b;
}
inline bool sameValue(const GUID &a, const GUID &b) {
  return orlix_sql::guidsEqual(a, b);
}

// Appends "name=<value>" for the column when before and after differ; true
// when it did.
template <class Record>
bool appendChangedColumn(kel_db::BoundSql &sql, bool first, const Column<Record> &column,
                         const Record &before, const Record &after) {
  return std::visit(
      [&](auto field) {
        using FieldType = decltype(field);
        if constexpr (std::is_same_v<FieldType, std::monostate>) {
          return false;
        } else {
          if (sameValue(before.*field, after.*field)) return false;
          sql.text(first ? "" : ",").text(column.name).text("=");
          const auto &value = after.*field;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, uint64_t>)
            sql.unsignedValue(value);
          else if constexpr (std::is_integral_v<Value>)
            sql.value(value);
          else if constexpr (std::is_same_v<Value, std::string>)
            sql.param(kel_db::textParam(value));
          else if constexpr (std::is_same_v<Value, GUID>)
            sql.param(kel_db::guidParam(value));
          else
            sql.param({value.empty() ? nullptr : value.data(), static_cast<int>(value.size()),
                       KEL_PARAM_BLOB});
          return true;
        }
      },
      column.field);
}

// Writes the columns of after that differ from before to the row iid of
// table: rows changed (1), 0 when the row is gone, -1 with error 18 when the
// statement failed. When nothing differs no statement runs and the answer
// is 1.
template <class Record>
int updateChangedColumns(CppSQLite3DB &db, const char *table,
                         std::span<const Column<Record>> columns, int64_t iid, const Record &before,
                         const Record &after) {
  kel_db::BoundSql sql;
  sql.text("UPDATE ").text(table).text(" SET ");
  bool any = false;
  for (const Column<Record> &column : columns) {
    if (std::string_view(column.name) == "IID") continue;
    if (appendChangedColumn(sql, !any, column, before, after)) any = true;
  }
  if (!any) return 1;
  sql.text(" WHERE iid=").value(iid);
  return db.execUpdateCached(sql);
}

} // namespace orlix_columns
