// Fixture of the record-keeping table tests (consumes, deposit, borrow
// history, operation log, operators): the library database with helpers that
// file members, books, card types and product types with plain statements,
// so that each test builds the smallest world it needs.
#pragma once

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/param.h"
#include "kel_db/table.h"
#include "library_database_fixture.h"
#include "library_test_support.h"

#include <cstdint>
#include <functional>
#include <string>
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

  int serial_ = 0x40;
};

} // namespace ledger_test
