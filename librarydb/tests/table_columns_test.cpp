// The column descriptions: rows are read by column name whatever the
// statement's column order, the schema and order texts come from the same
// description.
#include "table_columns.h"

#include "kel_db/connection.h"
#include "kel_test/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class tsample_record : public trecordobject {
public:
  int count = 0;
  uint64_t time = 0;
  std::string title;
  GUID owner = {};
  std::string otherTitle; // joined from the table "other"
  std::vector<unsigned char> picture;
};

using R = tsample_record;
// The described columns; spare is bound to no member (std::monostate) yet must appear in the
// statement, as the second test shows. The third test checks what the numbers give: count's fourth
// field becomes schema singleIndex 1, the fifth field is the order number (IID 1, title 3), the
// sixth orders the searched columns (title 1 before time 2), and spare's array becomes
// indexGroups.
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    {"count", "INTEGER", &R::count, 1, 2},
    {"time", "INTEGER", &R::time, 0, 0, 2},
    {"title", "VARCHAR(64)", &R::title, 0, 3, 1},
    {"owner", "BLOB", &R::owner},
    {"picture", "LONGBLOB", &R::picture},
    {"spare", "INTEGER", std::monostate{}, 0, 0, 0, {1, 0, 0, 0, 0}},
};

class TableColumnsTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(db_.open(folder_.file("columns.dat").c_str(), ""), 1);
    ASSERT_EQ(db_.execUpdate("CREATE TABLE sample(IID INTEGER PRIMARY KEY,count INTEGER,time "
                             "INTEGER,title TEXT,owner BLOB,picture BLOB,spare INTEGER)"),
              0);
    ASSERT_EQ(db_.execUpdate("CREATE TABLE other(IID INTEGER PRIMARY KEY,title TEXT)"), 0);
    // The sample row and the other row share IID 7, so each join below yields exactly one row.
    ASSERT_EQ(db_.execUpdate("INSERT INTO sample VALUES(7,3,20261213,'小熊',"
                             "x'000102030405060708090A0B0C0D0E0F',x'FFD8',1)"),
              1);
    ASSERT_EQ(db_.execUpdate("INSERT INTO other VALUES(7,'other title')"), 1);
  }

  // Every record the statement yields, read by one reader.
  std::vector<R> readAll(orlix_columns::RowReader<R> &reader, const char *sql, bool *complete) {
    struct Target {
      orlix_columns::RowReader<R> *reader;
      std::vector<R> rows;
      bool complete = true;
    } target{&reader, {}};
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      auto *target = static_cast<Target *>(arg);
      R record;
      // read is called before complete is tested, so every row is read even after a failed one;
      // complete stays false once any row fails, and the record is kept either way.
      target->complete = target->reader->read(row, record) && target->complete;
      target->rows.push_back(record);
      return 0;
    };
    EXPECT_GE(db_.execRowsCached(sql, nullptr, 0, onRow, &target), 0) << sql;
    *complete = target.complete;
    return target.rows;
  }

  kel_test::TempDir folder_{"table-columns"};
  CppSQLite3DB db_;
};

TEST_F(TableColumnsTest, ColumnsAreFoundByNameInEveryStatementShape) {
  // The extra column is named membername, has an empty type and is bound to otherTitle. In the
  // third statement two columns share the name title, and the expected title is still the
  // sample's.
  orlix_columns::RowReader<R> reader(kColumns, {{"membername", "", &R::otherTitle}});
  const char *const statements[] = {
      "SELECT * FROM sample",
      "SELECT spare,picture,owner,title,time,count,IID FROM sample",
      "SELECT sample.*,other.title FROM sample,other WHERE sample.IID=other.IID",
      "SELECT other.title AS membername,sample.* FROM sample,other WHERE sample.IID=other.IID",
  };
  // Each statement twice, alternating, so that the remembered positions of
  // one statement are never used for another.
  for (int round = 0; round < 2; ++round) {
    for (const char *sql : statements) {
      bool complete = false;
      const std::vector<R> rows = readAll(reader, sql, &complete);
      ASSERT_EQ(rows.size(), 1u) << sql;
      EXPECT_TRUE(complete) << sql;
      EXPECT_EQ(rows[0].IID, 7) << sql;
      EXPECT_EQ(rows[0].count, 3) << sql;
      EXPECT_EQ(rows[0].time, 20261213u) << sql;
      EXPECT_EQ(rows[0].title, "小熊") << sql;
      // The blob's first bytes 00 01 02 03 are expected to come out as Data1 0x03020100.
      EXPECT_EQ(rows[0].owner.Data1, 0x03020100u) << sql;
      EXPECT_EQ(rows[0].picture, (std::vector<unsigned char>{0xFF, 0xD8})) << sql;
      // The joined column is filled where the statement has it.
      const bool joined = std::strstr(sql, "AS membername") != nullptr;
      EXPECT_EQ(rows[0].otherTitle, joined ? "other title" : "") << sql;
    }
  }
}

TEST_F(TableColumnsTest, AStatementWithoutADescribedColumnReadsNoRecord) {
  orlix_columns::RowReader<R> reader(kColumns);
  bool complete = true;
  // The statement leaves out spare, which the description requires, so read reports failure for
  // the row.
  readAll(reader, "SELECT IID,count,time,title,owner,picture FROM sample", &complete);
  EXPECT_FALSE(complete);
}

TEST_F(TableColumnsTest, TheSchemaAndTheOrderAndSearchTextsComeFromTheDescription) {
  constexpr auto schema = orlix_columns::schemaColumns(kColumns);
  ASSERT_EQ(schema.size(), std::size(kColumns));
  EXPECT_STREQ(schema[3].name, "title");
  EXPECT_STREQ(schema[3].type, "VARCHAR(64)");
  EXPECT_EQ(schema[1].singleIndex, 1);
  EXPECT_EQ(schema[6].indexGroups[0], 1);

  const std::span<const orlix_columns::Column<R>> columns(kColumns);
  // orderColumn returns the column whose order number matches; 0 and 9 match no column and give
  // null.
  EXPECT_STREQ(orlix_columns::orderColumn(columns, 1), "IID");
  EXPECT_STREQ(orlix_columns::orderColumn(columns, 3), "title");
  EXPECT_EQ(orlix_columns::orderColumn(columns, 0), nullptr);
  EXPECT_EQ(orlix_columns::orderColumn(columns, 9), nullptr);
  // searchedColumns lists the columns that carry a search number, ordered by it: title (1) before
  // time (2). The pointers compared are the description's own name strings.
  EXPECT_EQ(orlix_columns::searchedColumns(columns),
            (std::vector<const char *>{kColumns[3].name, kColumns[2].name}));
}

} // namespace
