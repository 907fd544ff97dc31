// Fixture of the record-keeping table tests (consumes, deposit, borrow
// history, operation log, operators): the library database with helpers that
// file members, books, card types and product types with plain statements,
// so that each test builds the smallest world it needs.
#pragma once

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/param.h"
#include "kel_db/table.h"
#include "ledger_rows.h"
#include "library_database_fixture.h"
#include "library_test_support.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace ledger_test {

using orlix_test::guidOf;

inline uint64_t packed(int year, int month, int day, int hour = 0, int minute = 0) {
  return TDateTime(year, month, day, hour, minute, 0).asUInt64();
}

inline _TParamContentType text(const std::string &value) {
  if (value.empty()) return {nullptr, 0, KEL_PARAM_TEXT};
  return {value.c_str(), static_cast<int>(value.size()) + 1, KEL_PARAM_TEXT};
}

// The labels (read by label) of every record of an open table, in result order.
template <class Record>
std::vector<std::string> labelsOf(ttable &table, std::function<std::string(const Record &)> label) {
  std::vector<std::string> labels;
  if (table.getRecordCount() == 0) return labels;
  do {
    const auto *record = static_cast<const Record *>(table.getCurrentRecord());
    labels.push_back(record != nullptr ? label(*record) : "<null>");
  } while (table.next() == 1);
  return labels;
}

// The descriptions of every record of an open table, in result order: the
// consumes, history and log rows of the tests are labelled by them.
template <class Record, class Table> std::vector<std::string> descriptionsOf(Table &table) {
  return labelsOf<Record>(table, [](const Record &record) { return record.description; });
}

// A filter set on a new Table object and the labels of the rows it selects.
template <class Table> struct FilterCase {
  const char *name;
  std::function<void(Table &)> apply;
  std::vector<std::string> expected;
};

// For each case a new Table on the shared connection, prepared and then
// filtered by the case, opens and lists exactly the expected labels.
template <class Table>
void expectFilterCases(const std::vector<FilterCase<Table>> &cases,
                       std::vector<std::string> (*labels)(Table &),
                       const std::type_identity_t<std::function<void(Table &)>> &prepare = {}) {
  for (const FilterCase<Table> &c : cases) {
    Table table(orlix_current_db());
    if (prepare) prepare(table);
    c.apply(table);
    ASSERT_GE(table.open(), 0) << c.name;
    EXPECT_EQ(labels(table), c.expected) << c.name;
  }
}

// A new Table sorted descending, given the filter and then a null filter
// (refused, so the filters stay), lists exactly the expected labels.
template <class Table, class Filter>
void expectAssignedFilterSelects(const Filter &filter, std::vector<std::string> (*labels)(Table &),
                                 const std::vector<std::string> &expected) {
  Table table(orlix_current_db());
  table.setSortType(KEL_SORT_DESC);
  table.assignFilter(&filter);
  table.assignFilter(nullptr);
  ASSERT_EQ(static_cast<int>(expected.size()), table.open());
  EXPECT_EQ(labels(table), expected);
}

// The current record of the table after it opened with that many rows
// (null when it did not).
template <class Record> const Record *firstRecord(ttable &table, int rows) {
  EXPECT_EQ(rows, table.open());
  return static_cast<const Record *>(table.getCurrentRecord());
}

// A search text and the labels of the rows it selects.
struct SearchCase {
  const char *name;
  std::string text;
  std::vector<std::string> expected;
};

// The filter cases that each search a new Table for a text.
template <class Table>
std::vector<FilterCase<Table>> searchCases(const std::vector<SearchCase> &searches) {
  std::vector<FilterCase<Table>> cases;
  for (const SearchCase &search : searches)
    cases.push_back({search.name,
                     [text = search.text](Table &table) { table.setSearchText(text.c_str()); },
                     search.expected});
  return cases;
}

class LedgerFixture : public orlix_test::LibraryDatabaseFixture {
protected:
  // A member with that name, card number and card type; its IID. Its person
  // GUID has every byte guidByte (a new value when 0).
  int64_t addMember(const std::string &name, const std::string &cardid, int64_t cardtype = 1,
                    const std::string &telnumber = "", unsigned char guidByte = 0) {
    const GUID personid = guidOf(guidByte != 0 ? guidByte : static_cast<unsigned char>(++serial_));
    const std::string sql =
        "INSERT INTO members (folderid,personid,membername,telnumber,membertype,cardid,cardtype,"
        "memberstatus,borrowbooks,regdatetime,cardendtime,cardRemainTimes,deposit,description) "
        "VALUES(0,?,?,?,0,?,?,0,0,0,0,0,0,NULL)";
    const std::string type = std::to_string(cardtype);
    const int64_t cardtypeValue = cardtype;
    const _TParamContentType params[] = {{&personid, 16, KEL_PARAM_BLOB},
                                         text(name),
                                         text(telnumber),
                                         text(cardid),
                                         {&cardtypeValue, 8, KEL_PARAM_INT64}};
    EXPECT_EQ(1, db()->execUpdate(sql.c_str(), params, 5)) << name;
    return db()->lastInsertRowId();
  }
  // A book with that title and ISBN; its IID.
  int64_t addBook(const std::string &title, const std::string &isbn) {
    const _TParamContentType params[] = {text(title), text(isbn)};
    EXPECT_EQ(1, db()->execUpdate("INSERT INTO books (bookname,ISBN) VALUES(?,?)", params, 2));
    return db()->lastInsertRowId();
  }

  // A card type of that IID: counted by uses (consumeType 1) or by time (0).
  void addCardType(int64_t iid, int consumeType, const std::string &name) {
    const std::string sql = "INSERT INTO cardtypes VALUES(" + std::to_string(iid) + "," +
                            std::to_string(consumeType) + ",0,1,1,0,5,0,?,NULL)";
    const _TParamContentType param = text(name);
    EXPECT_EQ(1, db()->execUpdate(sql.c_str(), &param, 1)) << name;
  }
  // A product type of that IID; its name must be unique.
  void addProductType(int64_t iid, const std::string &name) {
    const std::string sql =
        "INSERT INTO producttypes VALUES(" + std::to_string(iid) + ",100,0,?,NULL)";
    const _TParamContentType param = text(name);
    EXPECT_EQ(1, db()->execUpdate(sql.c_str(), &param, 1)) << name;
  }

  // Appends the record through a new Table object; its IID.
  template <class Table, class Record>
  static int64_t appendRow(const Record &record, const std::string &label = "") {
    Table table(db());
    const int64_t iid = table.append(&record, 1);
    EXPECT_GT(iid, 0) << label;
    return iid;
  }

  // Makes a table object through its exported factory create_com_<name>_obj,
  // lets use work with it, frees it through destroy_com_<name>_obj and checks
  // that both exports logged the object.
  template <class Interface>
  static void throughFactories(Interface *(*create)(), void (*destroy)(Interface *),
                               const std::string &name,
                               const std::function<void(Interface &)> &use) {
    orlix_test::LogTail log;
    Interface *table = create();
    ASSERT_NE(table, nullptr) << name;
    use(*table);
    destroy(table);
    EXPECT_TRUE(log.contains("create_com_" + name + "_obj() result = 0x")) << name;
    EXPECT_TRUE(log.contains("destroy_com_" + name + "_obj() result = 0x")) << name;
  }

  int serial_ = 0x40;
};

} // namespace ledger_test
