// The library database the table, operation and data file tests run against:
// a new enciphered library file in a temporary folder, made by the library's
// own set-up (every table, the book folder tree with its tag root folder, and
// the update and commit hooks that mark the caches stale) and open on the
// shared connection. Each subject's fixture derives from it and adds the
// helpers that file its own records.
#pragma once

#include "kel_common/log.h"
#include "kel_common/strings_types.h"
#include "kel_db/connection.h"
#include "kel_db/folder_table.h"
#include "kel_test/temp_dir.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace orlix_test {

// A GUID whose bytes are all the given value (0 gives the null GUID).
inline GUID guidOf(unsigned char value) {
  GUID guid;
  std::memset(&guid, value, sizeof(guid));
  return guid;
}

// What a call is expected to answer: its result and the error state it
// leaves (the code, and the text where one is given).
struct Answer {
  int64_t result;
  int errorCode;
  const char *errorText = nullptr;
};

inline void expectAnswer(int64_t answer, const Answer &expected) {
  EXPECT_EQ(expected.result, answer);
  EXPECT_EQ(expected.errorCode, getLastErrorCode());
  if (expected.errorText != nullptr) {
    EXPECT_STREQ(expected.errorText, getLastErrorText());
  }
}

class LibraryDatabaseFixture : public testing::Test {
protected:
  explicit LibraryDatabaseFixture(std::string passPhrase = "secret")
      : passPhrase_(std::move(passPhrase)) {}

  // Opens a new library file "library.dat".
  void SetUp() override { openLibrary("library.dat"); }
  // Leaves a closed shared connection behind, as the library's first use does.
  void TearDown() override {
    orlix_close_db();
    orlix_open_db();
  }

  // Opens (or makes) the library file of that name in the test's folder on
  // the shared connection, in place of the open one.
  void openLibrary(const std::string &name) {
    clearLastError();
    orlix_close_db();
    orlix_open_db();
    ASSERT_EQ(1, bookDB_check_and_create_db(file(name).c_str(), passPhrase_.c_str(), 0))
        << (getLastErrorText() != nullptr ? getLastErrorText() : "");
  }

  static CppSQLite3DB *db() { return orlix_current_db(); }
  std::string file(const std::string &name) const { return dir_.file(name); }
  std::string databasePath() const { return file("library.dat"); }
  const std::string &passPhrase() const { return passPhrase_; }

  // Runs a statement that returns no rows.
  static void exec(const std::string &sql) { ASSERT_GE(db()->execUpdate(sql.c_str()), 0) << sql; }
  // Column 0 of the first row.
  static int64_t scalar(const std::string &sql) {
    int64_t value = -12345;
    EXPECT_EQ(1, db()->execScalar64(sql.c_str(), &value)) << sql;
    return value;
  }
  // Every row of the query, its columns as text (NULL as "") joined by "|".
  static std::vector<std::string> rows(const std::string &sql) {
    std::vector<std::string> result;
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      std::string line;
      for (int i = 0; i < sqlite3_column_count(row); ++i) {
        const unsigned char *text = sqlite3_column_text(row, i);
        if (i > 0) line += '|';
        if (text != nullptr) line += reinterpret_cast<const char *>(text);
      }
      static_cast<std::vector<std::string> *>(arg)->push_back(line);
      return 0;
    };
    EXPECT_GE(db()->execRows(sql.c_str(), nullptr, 0, onRow, &result), 0) << sql;
    return result;
  }

  // A folder of the folder table below parentIID (0: the root); its IID.
  // Every folder made here has a GUID of its own.
  int64_t addFolderTo(tfoldertable &folders, const std::string &name, int64_t parentIID = 0) {
    tfoldertable_record record;
    record.fname = name;
    record.guid = guidOf(static_cast<unsigned char>(++folderSerial_));
    int64_t iid = -1;
    EXPECT_GT(folders.appendByIID(&record, parentIID, &iid), 0) << name;
    return iid;
  }

  kel_test::TempDir dir_{"orlix-library"};

private:
  std::string passPhrase_;
  int folderSerial_ = 0;
};

} // namespace orlix_test
