// Fixture of the record-keeping table tests (consumes, deposit, borrow
// history, operation log, operators): the shared connection open on a new
// enciphered library file in a temporary folder, made by the library's own
// set-up, and helpers that file members, books, card types and product types
// with plain statements, so that each test builds the smallest world it needs.
#pragma once

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/param.h"
#include "kel_db/table.h"
#include "kel_test/temp_dir.h"
#include "library_test_support.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ledger_test {

// A GUID whose bytes are all the given value (0 gives the null GUID).
inline GUID guidOf(unsigned char value) {
  GUID guid;
  std::memset(&guid, value, sizeof(guid));
  return guid;
}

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

class LedgerFixture : public testing::Test {
protected:
  void SetUp() override {
    clearLastError();
    orlix_close_db();
    db_ = orlix_open_db();
    ASSERT_EQ(1, bookDB_check_and_create_db(dir_.file("ledger.dat").c_str(), "ledger-secret", 0))
        << (getLastErrorText() != nullptr ? getLastErrorText() : "");
  }
  void TearDown() override {
    orlix_close_db();
    orlix_open_db();
  }

  CppSQLite3DB *db() const { return db_; }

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
    EXPECT_EQ(1, db_->execUpdate(sql.c_str(), params, 5)) << name;
    return db_->lastInsertRowId();
  }
  // A book with that title and ISBN; its IID.
  int64_t addBook(const std::string &title, const std::string &isbn) {
    const _TParamContentType params[] = {text(title), text(isbn)};
    EXPECT_EQ(1, db_->execUpdate("INSERT INTO books (bookname,ISBN) VALUES(?,?)", params, 2));
    return db_->lastInsertRowId();
  }

  // A card type of that IID: counted by uses (consumeType 1) or by time (0).
  void addCardType(int64_t iid, int consumeType, const std::string &name) {
    const std::string sql = "INSERT INTO cardtypes VALUES(" + std::to_string(iid) + "," +
                            std::to_string(consumeType) + ",0,1,1,0,5,0,?,NULL)";
    const _TParamContentType param = text(name);
    EXPECT_EQ(1, db_->execUpdate(sql.c_str(), &param, 1)) << name;
  }
  // A product type of that IID; its name must be unique.
  void addProductType(int64_t iid, const std::string &name) {
    const std::string sql =
        "INSERT INTO producttypes VALUES(" + std::to_string(iid) + ",100,0,?,NULL)";
    const _TParamContentType param = text(name);
    EXPECT_EQ(1, db_->execUpdate(sql.c_str(), &param, 1)) << name;
  }

  void exec(const std::string &sql) { EXPECT_GE(db_->execUpdate(sql.c_str()), 0) << sql; }
  int64_t scalar(const std::string &sql) {
    int64_t value = -12345;
    EXPECT_EQ(1, db_->execScalar64(sql.c_str(), &value)) << sql;
    return value;
  }

  kel_test::TempDir dir_{"orlix-ledger"};
  CppSQLite3DB *db_ = nullptr;
  int serial_ = 0x40;
};

} // namespace ledger_test
