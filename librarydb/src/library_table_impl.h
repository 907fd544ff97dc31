// The shared hooks of the library's table classes (orlix_db/library_table.h).
// A table's source file gives its tlibrary_table_traits (most tables derive
// them from tdescribed_table), includes this header and makes its base with
// "template class tlibrary_table<Interface, Table, Filter>;".
#pragma once

#include "orlix_db/library_table.h"
#include "table_columns.h"

#include <span>
#include <string>

namespace orlix_tables {

template <class Record> Record recordOf(std::span<const orlix_columns::Column<Record>>);

// Traits of a table read and ordered by its column description alone: rows
// are read by the described columns, and an order value sorts by its column
// (the key named with its table, as joins have several).
template <const char *Name, auto Columns> struct tdescribed_table {
  using Record = decltype(recordOf(Columns()));
  static constexpr const char *kName = Name;

  static orlix_columns::RowReader<Record> &reader() {
    static orlix_columns::RowReader<Record> reader(Columns());
    return reader;
  }
  static std::string orderText(int order) {
    return orlix_columns::orderText(Name, Columns(), order);
  }
};

// The order text of tables that sort by the bare column name, key included.
template <auto Columns> std::string bareOrderText(int order) {
  const char *column = orlix_columns::orderColumn(Columns(), order);
  return column != nullptr ? column : "";
}

} // namespace orlix_tables

template <class Interface, class Table, class Filter>
const char *tlibrary_table<Interface, Table, Filter>::onGetQueryFilter() {
  if (!condition_.empty()) return condition_.c_str();
  this->clearParams();
  condition_ = static_cast<Table *>(this)->composeCondition();
  return condition_.c_str();
}

template <class Interface, class Table, class Filter>
const char *tlibrary_table<Interface, Table, Filter>::getQueryOrder() {
  int order = order_;
  if constexpr (requires { filter_.order; }) order = filter_.order;
  orderText_ = tlibrary_table_traits<Table>::orderText(order);
  return orderText_.c_str();
}

template <class Interface, class Table, class Filter>
const char *tlibrary_table<Interface, Table, Filter>::getTableName() {
  return tlibrary_table_traits<Table>::kName;
}

template <class Interface, class Table, class Filter>
void tlibrary_table<Interface, Table, Filter>::onreset() {
  filter_ = Filter();
  order_ = 0;
  orderText_.clear();
  condition_.clear();
}

template <class Interface, class Table, class Filter>
int tlibrary_table<Interface, Table, Filter>::onReadRecord(trecordobject **out, sqlite3_stmt *row) {
  return tlibrary_table_traits<Table>::reader().readNew(row, out);
}
