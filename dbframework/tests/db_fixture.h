// Fixture of the kel_db tests: a temporary folder and a connection, plus
// helpers to fill the sample table and to see the statements that reach the
// engine.
#pragma once

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <vector>

#include "kel_db/kel_db.h"
#include "kel_db/ref.h"
#include "kel_test/temp_dir.h"
#include "sample_table.h"

// A new connection starts with count 1, which the holder adopts.
using ConnectionPtr = kel::db::Ref<CppSQLite3DB>;

class DbTest : public testing::Test {
protected:
  void SetUp() override { clearLastError(); }

  std::string dbPath(const std::string &name = "test.db") const { return dir.file(name); }

  // A connection open on a new enciphered file holding the sample table.
  ConnectionPtr openSampleDb(const std::string &name = "test.db") {
    auto db = ConnectionPtr::adopt(new CppSQLite3DB);
    EXPECT_EQ(DB_OPEN_DONE, db->open(dbPath(name).c_str(), "secret"));
    TTableRes res = sample_table::resource();
    EXPECT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
    return db;
  }

  static void insertRows(CppSQLite3DB *db, int count, const char *table = "samples") {
    ASSERT_GT(beginTransaction_db(db), 0);
    for (int i = 1; i <= count; ++i) {
      const std::string sql = "INSERT INTO " + std::string(table) + " (IID,name,score) VALUES(" +
                              std::to_string(i) + ",'row" + std::to_string(i) + "'," +
                              std::to_string(i % 5) + ")";
      ASSERT_EQ(1, db->execUpdate(sql.c_str()));
    }
    endTransaction_db(db);
  }

  static int64_t scalar(CppSQLite3DB *db, const std::string &sql) {
    int64_t value = -12345;
    EXPECT_EQ(1, db->execScalar64(sql.c_str(), &value)) << sql;
    return value;
  }

  // Records every statement the engine starts on the connection.
  void traceStatements(CppSQLite3DB *db) {
    statements.clear();
    sqlite3_trace_v2(
        db->handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *statement, void *) -> int {
          char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
          static_cast<std::vector<std::string> *>(context)->push_back(sql != nullptr ? sql : "");
          sqlite3_free(sql);
          return 0;
        },
        &statements);
  }

  int countStatements(const std::string &prefix) const {
    int count = 0;
    for (const auto &sql : statements)
      count += sql.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  kel_test::TempDir dir{"kel-db"};
  std::vector<std::string> statements;
};
