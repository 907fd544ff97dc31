// Fixture of the member, card type and product tests: the shared connection
// open on a new enciphered library file in a temporary folder, made by the
// library's own set-up (so the update and commit hooks that mark the caches
// stale are installed), and helpers to file members and read rows back.
#pragma once

#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "kel_db/db_exports.h"
#include "kel_db/folder_table.h"
#include "kel_test/temp_dir.h"
#include "library_test_support.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/members.h"
#include "orlix_db/shared_connection.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace members_test {

// A GUID whose bytes are all the given value.
inline GUID guidOf(unsigned char value) {
  GUID guid;
  std::memset(&guid, value, sizeof(guid));
  return guid;
}

inline tmember_record member(const std::string &name, const std::string &cardid,
                             unsigned char guidByte, int64_t folder = 0) {
  tmember_record record;
  record.membername = name;
  record.cardid = cardid;
  record.personid = guidOf(guidByte);
  record.folderid = folder;
  record.cardtype = 1;
  return record;
}

class LibraryFileFixture : public testing::Test {
protected:
  void SetUp() override {
    clearLastError();
    orlix_close_db();
    db_ = orlix_open_db();
    ASSERT_EQ(1, bookDB_check_and_create_db(dir_.file("library.dat").c_str(), "secret", 0))
        << (getLastErrorText() != nullptr ? getLastErrorText() : "");
  }
  void TearDown() override {
    orlix_close_db();
    orlix_open_db();
  }

  CppSQLite3DB *db() const { return db_; }

  int64_t scalar(const std::string &sql) {
    int64_t value = -1;
    EXPECT_EQ(1, db_->execScalar64(sql.c_str(), &value)) << sql;
    return value;
  }

  // Column 0 of every row as text ("" for NULL).
  std::vector<std::string> texts(const std::string &sql) {
    std::vector<std::string> rows;
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      const unsigned char *text = sqlite3_column_text(row, 0);
      static_cast<std::vector<std::string> *>(arg)->push_back(
          text != nullptr ? reinterpret_cast<const char *>(text) : "");
      return 0;
    };
    EXPECT_GE(db_->execRows(sql.c_str(), nullptr, 0, onRow, &rows), 0) << sql;
    return rows;
  }

  // Every row of the members table as "name|cardid|folderid|borrowbooks", by IID.
  std::vector<std::string> memberRows() {
    return texts("SELECT membername||'|'||ifnull(cardid,'')||'|'||folderid||'|'||borrowbooks "
                 "FROM members ORDER BY IID");
  }

  int64_t addMember(const tmember_record &record) {
    tmembersTable members(db_);
    const int64_t iid = members.append(&record, 1);
    EXPECT_GT(iid, 0) << record.membername;
    return iid;
  }

  // A member folder below the root; its IID.
  int64_t addMemberFolder(const std::string &name) {
    tfoldertable folders(db_, "memberfoldertable");
    tfoldertable_record record;
    record.fname = name;
    record.guid = guidOf(static_cast<unsigned char>(0xA0 + ++folderSerial_));
    int64_t iid = -1;
    EXPECT_GT(folders.appendByIID(&record, 0, &iid), 0) << name;
    return iid;
  }

  // Names of the rows an open of the table selects, in result order.
  static std::vector<std::string> selectedNames(tmembersTable &members) {
    std::vector<std::string> names;
    if (members.open() > 0) {
      do {
        if (const auto *row = static_cast<const tmember_record *>(members.getCurrentRecord()))
          names.push_back(row->membername);
      } while (members.next() == 1);
    }
    members.close();
    return names;
  }

  kel_test::TempDir dir_{"members-test"};

private:
  CppSQLite3DB *db_ = nullptr;
  int folderSerial_ = 0;
};

} // namespace members_test
