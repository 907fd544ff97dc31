// The shared hooks of the library's table classes (orlix_db/library_table.h).
// A table's source file includes this header, names its traits (its table
// name kName, row reader() and orderText(order); most tables use
// orlix_tables::described or derive from it) by declaring
//   Traits libraryTableTraits(Table *);
// (never defined: only its type is read, found by argument-dependent lookup
// where the base is made), and makes its base with
//   template class tlibrary_table<Interface, Table, Filter>;
#pragma once

#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_db/sql_text.h"
#include "library_sql.h"
#include "orlix_db/library_table.h"
#include "table_columns.h"

#include <span>
#include <string>

namespace orlix_tables {

template <class Record> Record recordOf(std::span<const orlix_columns::Column<Record>>);

// Traits of a table read and ordered by its column description alone: rows
// are read by the described columns, and an order value sorts by its column
// (the key named with its table, as joins have several).
template <const char *Name, auto Columns> struct described {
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

// The own condition of the tables filtered by a text in their searched
// columns and a range of one time column.
template <class Record>
std::string searchAndTimeCondition(std::span<const orlix_columns::Column<Record>> columns,
                                   const std::string &searchText, const char *timeColumn,
                                   uint64_t from, uint64_t to) {
  orlix_sql::ConditionText condition;
  // Enclosed as a whole, so that a time range applies to matches in any of
  // the searched columns.
  if (!searchText.empty()) condition.add(orlix_columns::searchCondition(columns, searchText));
  condition.addTimeRange(timeColumn, from, to);
  return condition.text();
}

// The traits a table class names with its libraryTableTraits declaration.
template <class Table> using traitsOf = decltype(libraryTableTraits(static_cast<Table *>(nullptr)));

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
  orderText_ = orlix_tables::traitsOf<Table>::orderText(order);
  return orderText_.c_str();
}

template <class Interface, class Table, class Filter>
const char *tlibrary_table<Interface, Table, Filter>::getTableName() {
  return orlix_tables::traitsOf<Table>::kName;
}

template <class Interface, class Table, class Filter>
void tlibrary_table<Interface, Table, Filter>::onreset() {
  filter_ = Filter();
  order_ = 0;
  condition_.clear();
}

template <class Interface, class Table, class Filter>
int tlibrary_table<Interface, Table, Filter>::onReadRecord(trecordobject **out, sqlite3_stmt *row) {
  return orlix_tables::traitsOf<Table>::reader().readNew(row, out);
}

template <class Interface, class Table, class Filter>
void tlibrary_table<Interface, Table, Filter>::assignAllFilters(const Filter *filter,
                                                                const char *errorLocation,
                                                                int line) {
  if (filter == nullptr) {
    KEL_Error(0, errorLocation, line);
    return;
  }
  filter_ = *filter;
  condition_.clear();
}

template <class Interface, class Table, class Filter>
long tlibrary_table<Interface, Table, Filter>::answerJoinedQuery(long command, long first,
                                                                 const char *joinedFrom,
                                                                 const char *recordQueryHead,
                                                                 bool ordered) {
  if (first == 0) return 0;
  TAnsiString &target = *reinterpret_cast<TAnsiString *>(first);
  if (command == KEL_ONCMD_RECORD_QUERY_HEAD) {
    target = recordQueryHead;
    return 1;
  }
  if (command != KEL_ONCMD_IID_QUERY) return 0;
  const std::string condition = this->getQueryFilter();
  std::string sql = kel_db::formatSql("SELECT %s.IID", orlix_tables::traitsOf<Table>::kName);
  const char *auxColumns = this->auxColumns();
  if (auxColumns != nullptr && *auxColumns != '\0') sql += std::string(",") + auxColumns;
  const std::string order = getQueryOrder();
  if (!order.empty() && order != "IID") sql += "," + order;
  sql += joinedFrom;
  if (!condition.empty()) sql += " AND (" + condition + ")";
  if (ordered) this->calculate_orderbysql(sql);
  target = sql.c_str();
  return 1;
}
