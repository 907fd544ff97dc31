// What every table class of the library has alike: it is made on a
// connection with a window of records (10 unless told), newInstance makes
// another object of its own class on the same connection, and the hooks the
// framework asks of a table (own condition, order text, table name, reset,
// row reader) are one set of code for every table.
//
// The hooks are defined once inside the library and made there for each
// table class (hence the extern template lines after each class): a table
// gives its name, column description and row reader in its source file, and
// says how its filters compose its own condition with a composeCondition
// member.
#pragma once

#include <string>
#include <type_traits>

#include "kel_db/table.h"
#include "orlix_db/export.h"

// The filter of a table that is filtered only by its order. (Exported, as
// the tables made with it are.)
struct ORLIX_DB_API tno_filters {};

template <class Interface, class Table, class Filter = tno_filters>
class ORLIX_DB_API tlibrary_table : public Interface {
public:
  explicit tlibrary_table(CppSQLite3DB *db, int windowSize = 10) : Interface(db, windowSize) {}

  ttable_interface *newInstance() override { return new Table(this->db()); }

  // The filters held (what a second table of the same rows is given).
  const Filter &filter() const requires(!std::is_empty_v<Filter>) { return filter_; }

protected:
  // The own condition held in condition_. An empty one is composed again by
  // the table's composeCondition, with the parameters cleared first, so a
  // setter that changes a filter only has to clear condition_.
  const char *onGetQueryFilter() override;
  // The order text of the held order value.
  const char *getQueryOrder() override;
  const char *getTableName() override;
  // Back to the default filters, the default order and no held condition.
  void onreset() override;
  // A new record from the row, each column found by its name.
  int onReadRecord(trecordobject **out, sqlite3_stmt *row) override;

  // The own condition of a table that has no filters: none.
  std::string composeCondition() { return std::string(); }

  // assignFilter of the tables that take every filter of the given one; a
  // null filter changes nothing and writes an error line naming
  // errorLocation at the caller's line.
  void assignAllFilters(const Filter *filter, const char *errorLocation, int line);

  // onCommand of a table whose rows are read with other tables' columns: the
  // IID query selects "<table>.IID" (with the auxiliary and order columns)
  // from joinedFrom (" FROM <tables> WHERE (<join>)") and the own condition;
  // the record query starts with recordQueryHead. 1 when it answered.
  // Without ordered the IID query has no ORDER BY clause (rows only counted).
  long answerJoinedQuery(long command, long first, const char *joinedFrom,
                         const char *recordQueryHead, bool ordered = true);

  Filter filter_{};
  int order_ = 0;         // the order value, unless the filter holds its own
  std::string orderText_; // what getQueryOrder returned: it is made anew each call
  std::string condition_;
};
