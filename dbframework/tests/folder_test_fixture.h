// Fixture of the folder and tag tests: a new enciphered database file in a temporary
// folder holding a folder table and a tag relation table, plus helpers that read the
// stored nested set back and check it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <vector>

#include "kel_db/folder_exports.h"
#include "kel_db/kel_db.h"
#include "kel_db/ref.h"
#include "kel_db/tag_relation_exports.h"
#include "kel_test/temp_dir.h"

struct StoredFolder {
  int64_t iid;
  int64_t left;
  int64_t right;
  std::string name;
};

class FolderTableTest : public testing::Test {
protected:
  void SetUp() override {
    clearLastError();
    db = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
    ASSERT_EQ(DB_OPEN_DONE, db->open(dir.file("folders.db").c_str(), "folder pass"));
    ASSERT_EQ(CREATE_TABLE_DONE, tfoldertable::CreateTable(db.get()));
    ASSERT_EQ(CREATE_TABLE_DONE, ttagRelationTable::CreateTable(db.get()));
    folders = std::make_unique<tfoldertable>(db.get());
  }

  static GUID guidOf(uint32_t seed) {
    GUID guid = {};
    guid.Data1 = seed;
    guid.Data4[7] = 0x5A;
    return guid;
  }

  // Appends a folder named name under the folder with that IID (0: the root).
  int64_t add(const std::string &name, int64_t parentIID = 0, int64_t appid = 0,
              const std::string &caption = "") {
    tfoldertable_record record;
    record.guid = guidOf(static_cast<uint32_t>(++guidSeed));
    record.fname = name;
    record.fcaption = caption;
    record.appid = appid;
    int64_t iid = -1;
    EXPECT_GT(folders->appendByIID(&record, parentIID, &iid), 0) << name;
    return iid;
  }

  int64_t scalar(const std::string &sql) {
    int64_t value = -12345;
    EXPECT_EQ(1, db->execScalar64(sql.c_str(), &value)) << sql;
    return value;
  }

  // Every stored folder in leftv order.
  std::vector<StoredFolder> stored(const char *table = "ffolder") {
    std::vector<StoredFolder> rows;
    const std::string sql =
        std::string("SELECT IID,leftv,rightv,fname FROM ") + table + " ORDER BY leftv";
    db->execRows(
        sql.c_str(), nullptr, 0,
        [](void *target, int, sqlite3_stmt *row) {
          const unsigned char *name = sqlite3_column_text(row, 3);
          static_cast<std::vector<StoredFolder> *>(target)->push_back(
              {sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1),
               sqlite3_column_int64(row, 2), name ? reinterpret_cast<const char *>(name) : ""});
          return 0;
        },
        &rows);
    return rows;
  }

  // [leftv, rightv] of the folder named name.
  std::pair<int64_t, int64_t> range(const std::string &name) {
    for (const StoredFolder &folder : stored())
      if (folder.name == name) return {folder.left, folder.right};
    ADD_FAILURE() << "no folder " << name;
    return {0, 0};
  }

  std::map<std::string, std::pair<int64_t, int64_t>> snapshot() {
    std::map<std::string, std::pair<int64_t, int64_t>> values;
    for (const StoredFolder &folder : stored())
      values[folder.name] = {folder.left, folder.right};
    return values;
  }

  // The nested-set invariants: root [1, 2n], every value 1..2n used once, and each
  // folder's width counting exactly its descendants.
  testing::AssertionResult nestedSetIsWhole() {
    const std::vector<StoredFolder> rows = stored();
    const int64_t count = static_cast<int64_t>(rows.size());
    if (rows.empty() || rows.front().left != 1 || rows.front().right != 2 * count)
      return testing::AssertionFailure() << "root is not [1, " << 2 * count << "]";
    std::vector<int> used(static_cast<size_t>(2 * count + 1), 0);
    for (const StoredFolder &folder : rows) {
      for (int64_t value : {folder.left, folder.right}) {
        if (value < 1 || value > 2 * count || used[static_cast<size_t>(value)]++)
          return testing::AssertionFailure() << "value " << value << " of " << folder.name;
      }
      int64_t descendants = 0;
      for (const StoredFolder &other : rows)
        if (folder.left < other.left && other.right < folder.right) ++descendants;
      if (folder.right - folder.left - 1 != 2 * descendants)
        return testing::AssertionFailure() << folder.name << " [" << folder.left << ","
                                           << folder.right << "] holds " << descendants;
      // No folder may straddle another's boundary.
      for (const StoredFolder &other : rows)
        if (folder.left < other.left && other.left < folder.right && other.right > folder.right)
          return testing::AssertionFailure() << other.name << " straddles " << folder.name;
    }
    return testing::AssertionSuccess();
  }

  kel_test::TempDir dir{"kel-folders"};
  kel::db::Ref<CppSQLite3DB> db;
  std::unique_ptr<tfoldertable> folders;
  int guidSeed = 0;
};
