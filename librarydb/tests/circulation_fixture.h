// The small library the lending and account tests run against: the library
// database with card types of each kind and product settings, helpers to file
// books, members and allowances, and a snapshot of the five tables a failed
// operation must leave as they were.
#pragma once

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "ledger_rows.h"
#include "library_database_fixture.h"
#include "orlix_db/books_exports.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/deposit.h"
#include "orlix_db/members.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"
#include "orlix_db/shared_connection.h"

namespace circulation_test {

// Card types of the fixture (type 1 is the file's own "年卡": yearly, 5 books).
enum : int64_t {
  kYearCard = 1,
  kMonthCard = 2, // by months, 30.0 yuan a unit, 5 books
  kUsesCard = 3,  // counted by uses: 10 uses make 3 months, 30.0 yuan a use
  kDayCard = 4,   // by days, 2 books
};
// Product types: 1 is the file's own "中文故事会"; 2 a second product.
enum : int { kStoryHour = 1, kCraftHour = 2 };

// "Now" of the tests: 2026-03-10 10:00:00.
constexpr uint64_t at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return TDateTime(year, month, day, hour, minute, second).asUInt64();
}
// The last second of a day, where card periods end.
constexpr uint64_t endOfDay(int year, int month, int day) {
  return at(year, month, day, 23, 59, 59);
}
constexpr uint64_t kNow = at(2026, 3, 10, 10, 0, 0);
constexpr char kPassPhrase[] = "circulation";

using orlix_test::guidOf;

// One table's rows as text, for comparing before and after a call.
inline std::string dumpTable(CppSQLite3DB *db, const std::string &table) {
  std::string text;
  auto onRow = [](void *arg, int columns, sqlite3_stmt *row) {
    auto *out = static_cast<std::string *>(arg);
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(row, c)) {
      case SQLITE_NULL:
        *out += "NULL";
        break;
      case SQLITE_BLOB: {
        const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(row, c));
        static const char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < sqlite3_column_bytes(row, c); ++i) {
          *out += digits[bytes[i] >> 4];
          *out += digits[bytes[i] & 15];
        }
        break;
      }
      default:
        *out += reinterpret_cast<const char *>(sqlite3_column_text(row, c));
      }
      *out += '|';
    }
    *out += '\n';
    return 0;
  };
  const std::string sql = "SELECT * FROM " + table + " ORDER BY IID";
  EXPECT_GE(db->execRows(sql.c_str(), nullptr, 0, onRow, &text), 0) << sql;
  return text;
}

// The five tables the operations change.
struct Snapshot {
  std::vector<std::string> tables;
  bool operator==(const Snapshot &) const = default;
};

class LibraryFixture : public orlix_test::LibraryDatabaseFixture {
protected:
  LibraryFixture() : LibraryDatabaseFixture(kPassPhrase) {}

  void SetUp() override {
    LibraryDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    addCardType(kMonthCard, 0, 1, 1, 1, 300, 5);
    addCardType(kUsesCard, 1, 1, 10, 3, 300, 5);
    addCardType(kDayCard, 0, 2, 1, 1, 50, 2);
    addProductType(kCraftHour, 200, "手工课");
    addProductSetting(kStoryHour, kMonthCard, 4);
    addProductSetting(kStoryHour, kUsesCard, 48);
    addProductSetting(kCraftHour, kUsesCard, 2);
  }
  static Snapshot snapshot() {
    Snapshot shot;
    for (const char *table : {"books", "members", "his", "deposit", "consumes"})
      shot.tables.push_back(dumpTable(db(), table));
    return shot;
  }

  // Appends the record through a table object made and freed by the exported
  // factories, as the desk does; the append's answer (-1 without an object).
  template <class Interface, class Record>
  static int64_t appendThroughExports(Interface *(*create)(), void (*destroy)(Interface *),
                                      const Record &record, int returnIID) {
    Interface *table = create();
    EXPECT_NE(table, nullptr);
    if (table == nullptr) return -1;
    const int64_t answer = table->append(&record, returnIID);
    destroy(table);
    return answer;
  }

  static void addCardType(int64_t iid, int consumeType, int cycleUnitType, int defaultNumber,
                          int defaultDuration, int account, int maxbookskeep) {
    tcardtype_record type;
    type.IID = iid;
    type.consumeType = consumeType;
    type.cycleUnitType = cycleUnitType;
    type.defaultNumber = defaultNumber;
    type.defaultDuration = defaultDuration;
    type.account = account;
    type.maxbookskeep = maxbookskeep;
    type.typeName = "card " + std::to_string(iid);
    EXPECT_GT(appendThroughExports(create_com_cardtypestable_obj, destroy_com_cardtypestable_obj,
                                   type, 0),
              0);
  }

  static void addProductType(int64_t iid, int price, const char *name) {
    tproducttype_record type;
    type.IID = iid;
    type.price = price;
    type.typeName = name;
    EXPECT_GT(appendThroughExports(create_com_producttypestable_obj,
                                   destroy_com_producttypestable_obj, type, 0),
              0);
  }

  static void addProductSetting(int64_t producttype, int64_t cardtype, int quantity) {
    tproductsetting_record setting;
    setting.producttypeid = producttype;
    setting.cardtype = cardtype;
    setting.quantity = quantity;
    setting.duration = 3;
    EXPECT_GT(appendThroughExports(create_com_productsettingstable_obj,
                                   destroy_com_productsettingstable_obj, setting, 0),
              0);
  }

  // A member holding card "C<seed>" of the type, ending at cardendtime.
  static tmember_record addMember(unsigned char seed, int64_t cardtype, uint64_t cardendtime,
                                  int cardRemainTimes = 0, int borrowbooks = 0) {
    tmember_record member;
    member.personid = guidOf(seed);
    member.membername = "member " + std::to_string(seed);
    member.cardid = "C" + std::to_string(seed);
    member.cardtype = cardtype;
    member.cardendtime = cardendtime;
    member.cardRemainTimes = cardRemainTimes;
    member.borrowbooks = borrowbooks;
    member.regdatetime = at(2025, 1, 1);
    member.IID =
        appendThroughExports(create_com_memberstable_obj, destroy_com_memberstable_obj, member, 1);
    EXPECT_GT(member.IID, 0);
    return member;
  }

  // A member as stored now.
  static tmember_record storedMember(const GUID &person) {
    tmember_record copy;
    tmemberstable_interface *table = create_com_memberstable_obj();
    if (const tmember_record *found = table->findByPersonID(&person)) copy = *found;
    destroy_com_memberstable_obj(table);
    return copy;
  }

  // A book on the shelf, or lent to borrower when given.
  static int64_t addBook(const std::string &title, const GUID *borrower = nullptr) {
    tbook_record book;
    book.bookname = title;
    book.ISBN = "978-7-" + title;
    book.bookstatus = borrower != nullptr ? 0 : BOOK_STATUS_IN_LIBRARY;
    // Every copy has a GUID of its own (the column is unique).
    static unsigned char nextBookSeed = 100;
    book.bookguid = guidOf(nextBookSeed++);
    book.libiid = "L" + title;
    if (borrower != nullptr) book.borrower = *borrower;
    const int64_t iid =
        appendThroughExports(create_com_bookstable_obj, destroy_com_bookstable_obj, book, 1);
    EXPECT_GT(iid, 0);
    return iid;
  }

  // An allowance row of the member's card.
  static int64_t addAllowance(const tmember_record &member, int producttype, int total,
                              int instorage, uint64_t expiredtime) {
    const tdeposit_record row = ledger_test::allowanceRow(member.IID, member.cardid, producttype,
                                                          total, instorage, expiredtime);
    const int64_t iid =
        appendThroughExports(create_com_deposittable_obj, destroy_com_deposittable_obj, row, 1);
    EXPECT_GT(iid, 0);
    return iid;
  }

  static std::string errorText() {
    const char *text = getLastErrorText();
    return text != nullptr ? text : "";
  }
};

} // namespace circulation_test
