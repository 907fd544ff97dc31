/*
 * Exercises ttable::CreateTable and ttable::updateTableImpl on a database file opened with a key
 * in each test's SetUp. The tests check the return codes for a new table, an existing one, bad
 * descriptors and failures after the table exists. Indexes are named table_column_idx for one
 * column, and table plus the joined column names plus _idx for the composite one; indexesOf reads
 * them back from sqlite_master. The rebuild tests follow updateTableImpl as it copies a given
 * column list from the old table through a Temp_ table, reuses a Temp_ table left by an
 * interrupted rebuild, and leaves the old table and no open transaction when the copy fails. The
 * onCreate hook reports through file-level globals that SetUp resets.
 */
#include "db_fixture.h"

namespace {

// The two columns with 1 in the first brace slot form attachs_assigniidfdatatype_idx, and
// assigniid also gets its own index.
const TTableColumnRes kAttachColumns[] = {
    {{0, 0, 0, 0, 0}, 1, "IID", "INTEGER PRIMARY KEY"},
    {{1, 0, 0, 0, 0}, 1, "assigniid", "INTEGER"},
    {{1, 0, 0, 0, 0}, 0, "fdatatype", "INTEGER NOT NULL"},
    {{0, 0, 0, 0, 0}, 0, "attachname", "VARCHAR(256)"},
    {{0, 0, 0, 0, 0}, 0, "data", "LONGBLOB"},
};

// The new schema of the sample table: one more column.
const TTableColumnRes kSampleColumnsV2[] = {
    {{0, 0, 0, 0, 0}, 1, "IID", "INTEGER PRIMARY KEY"}, {{1, 0, 0, 0, 0}, 1, "name", "VARCHAR(64)"},
    {{1, 0, 0, 0, 0}, 0, "score", "INTEGER"},           {{0, 0, 0, 0, 0}, 0, "guid", "BLOB"},
    {{0, 0, 0, 0, 0}, 1, "added", "INTEGER"},
};

// File-level because the hook is a plain function taking only the connection and descriptor, with
// no place for test state.
int hookCalls = 0;
// Lets a test make the hook report failure after it has already inserted its row.
bool hookResult = true;

bool addDefaultRow(CppSQLite3DB *db, TTableRes *res) {
  ++hookCalls;
  const std::string sql = std::string("INSERT INTO ") + res->tableName + "(name) VALUES('default')";
  // Succeeds only if exactly one row was inserted and hookResult allows it.
  return db->execUpdate(sql.c_str()) == 1 && hookResult;
}

class TableSchemaTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    hookCalls = 0;
    hookResult = true;
    db = ConnectionPtr::adopt(new CppSQLite3DB);
    ASSERT_EQ(DB_OPEN_DONE, db->open(dbPath().c_str(), "pw"));
  }

  // Returns the explicitly created indexes of a table, sorted by name. `sql IS NOT NULL` drops the
  // automatic indexes SQLite makes for constraints.
  std::vector<std::string> indexesOf(const char *table) {
    std::vector<std::string> names;
    // A captureless lambda converts to the callback pointer execRows takes, and `arg` carries the
    // vector.
    auto collect = [](void *arg, int, sqlite3_stmt *row) -> int {
      static_cast<std::vector<std::string> *>(arg)->emplace_back(
          reinterpret_cast<const char *>(sqlite3_column_text(row, 0)));
      return 0;
    };
    const std::string sql = std::string("SELECT name FROM sqlite_master WHERE type='index' AND "
                                        "sql IS NOT NULL AND tbl_name='") +
                            table + "' ORDER BY name";
    // EXPECT rather than ASSERT, so a failed query still returns whatever was collected.
    EXPECT_GE(db->execRows(sql.c_str(), nullptr, 0, collect, &names), 0);
    return names;
  }

  int64_t count(const std::string &sql) { return scalar(db.get(), sql); }

  ConnectionPtr db;
};

} // namespace

TEST_F(TableSchemaTest, CreateTableMakesSingleAndCompositeIndexes) {
  TTableRes res{"attachs", 5, kAttachColumns, nullptr, nullptr, nullptr};
  ASSERT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
  // The composite name joins the column names without a separator: assigniid + fdatatype.
  EXPECT_EQ((std::vector<std::string>{"attachs_assigniid_idx", "attachs_assigniidfdatatype_idx"}),
            indexesOf("attachs"));
  EXPECT_EQ(0, count("SELECT COUNT(*) FROM attachs"));
}

TEST_F(TableSchemaTest, CreateTableTwiceReturnsMinus3AndChangesNothing) {
  TTableRes res = sample_table::resource();
  res.onCreate = addDefaultRow;
  ASSERT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
  EXPECT_EQ(1, hookCalls);
  // The existing table is reported as such and the hook is not run again, so the single default
  // row stays.
  EXPECT_EQ(CREATE_TABLE_EXISTS, ttable::CreateTable(db.get(), &res));
  EXPECT_EQ(1, hookCalls);
  EXPECT_EQ(1, count("SELECT COUNT(*) FROM samples"));
}

TEST_F(TableSchemaTest, BadDescriptorsGiveMinus1) {
  const TTableColumnRes quoted[] = {{{0, 0, 0, 0, 0}, 0, "a'b", "INTEGER"}};
  // In order: zero columns, empty name, null name, a name carrying statement text, a quoted column
  // name, and a null column array with count 2.
  const TTableRes cases[] = {
      {"t", 0, kSampleColumns, nullptr, nullptr, nullptr},
      {"", 4, kSampleColumns, nullptr, nullptr, nullptr},
      {nullptr, 4, kSampleColumns, nullptr, nullptr, nullptr},
      {"t; DROP TABLE x", 4, kSampleColumns, nullptr, nullptr, nullptr},
      {"t", 1, quoted, nullptr, nullptr, nullptr},
      {"t", 2, nullptr, nullptr, nullptr, nullptr},
  };
  EXPECT_EQ(CREATE_TABLE_BAD_DESCRIPTOR, ttable::CreateTable(db.get(), nullptr));
  for (const TTableRes &res : cases)
    EXPECT_EQ(CREATE_TABLE_BAD_DESCRIPTOR, ttable::CreateTable(db.get(), &res));
  // None of the rejected descriptors left any object behind.
  EXPECT_EQ(0, count("SELECT COUNT(*) FROM sqlite_master"));
}

TEST_F(TableSchemaTest, FailuresAfterTheTableExistGiveMinus2OrMinus4) {
  const TTableColumnRes badType[] = {{{0, 0, 0, 0, 0}, 0, "IID", "INTEGER PRIMARY KEY ((("}};
  TTableRes broken{"broken", 1, badType, nullptr, nullptr, nullptr};
  EXPECT_EQ(CREATE_TABLE_FAILED, ttable::CreateTable(db.get(), &broken));

  // A table already holding the name of the composite index makes it fail.
  ASSERT_GE(db->execUpdate("CREATE TABLE samples_namescore_idx(x)"), 0);
  TTableRes res = sample_table::resource();
  // The CREATE TABLE itself succeeds here; only the composite index collides with the existing
  // name.
  EXPECT_EQ(CREATE_TABLE_INDEX_FAILED, ttable::CreateTable(db.get(), &res));

  TTableRes refused = sample_table::resource("refused");
  refused.onCreate = addDefaultRow;
  hookResult = false;
  // A hook that returns false is reported with the same code as an index failure.
  EXPECT_EQ(CREATE_TABLE_INDEX_FAILED, ttable::CreateTable(db.get(), &refused));
}

TEST_F(TableSchemaTest, RebuildWithColumnListKeepsRowsAndIndexes) {
  TTableRes res = sample_table::resource();
  res.onCreate = addDefaultRow;
  ASSERT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
  // Removes the default row, so only the five inserted rows remain to be copied.
  ASSERT_EQ(1, db->execUpdate("DELETE FROM samples WHERE name='default'"));
  insertRows(db.get(), 5);

  TTableRes v2{"samples", 5, kSampleColumnsV2, addDefaultRow, nullptr, nullptr};
  hookCalls = 0;
  // Only IID and name are copied, so score comes out NULL and the new column added is empty.
  ASSERT_TRUE(ttable::updateTableImpl(db.get(), &v2, "IID,name"));
  EXPECT_EQ(0, hookCalls); // no default rows on top of the copied ones
  EXPECT_EQ(5, count("SELECT COUNT(*) FROM samples"));
  EXPECT_EQ(5, count("SELECT COUNT(*) FROM samples WHERE name LIKE 'row%' AND score IS NULL"));
  EXPECT_EQ(0, count("SELECT COUNT(*) FROM samples WHERE added IS NOT NULL"));
  EXPECT_FALSE(db->hasTable("Temp_samples"));
  // The new schema's index on added joins the two rebuilt ones.
  EXPECT_EQ(
      (std::vector<std::string>{"samples_added_idx", "samples_name_idx", "samples_namescore_idx"}),
      indexesOf("samples"));
  EXPECT_EQ(0, db->transactionDepth());
}

TEST_F(TableSchemaTest, RebuildWithoutColumnListStartsEmptyWithDefaultRows) {
  TTableRes res = sample_table::resource();
  ASSERT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
  insertRows(db.get(), 5);
  TTableRes v2{"samples", 5, kSampleColumnsV2, addDefaultRow, nullptr, nullptr};
  // Without a column list nothing is copied: the new table starts empty and the hook adds its one
  // row.
  ASSERT_TRUE(ttable::updateTableImpl(db.get(), &v2, nullptr));
  EXPECT_EQ(1, count("SELECT COUNT(*) FROM samples"));
  EXPECT_EQ(1, hookCalls);
}

TEST_F(TableSchemaTest, RebuildTakesAStrayTempTableAsTheOldData) {
  // An earlier rebuild stopped after renaming the table and creating the new one.
  TTableRes res = sample_table::resource();
  ASSERT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
  insertRows(db.get(), 7);
  ASSERT_GE(db->execUpdate("ALTER TABLE samples RENAME TO Temp_samples"), 0);
  // The half-built samples holds one row, at IID 1, that must not survive the rebuild.
  ASSERT_GE(db->execUpdate("CREATE TABLE samples(IID INTEGER PRIMARY KEY, half)"), 0);
  ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(half) VALUES(1)"));

  TTableRes v2{"samples", 5, kSampleColumnsV2, nullptr, nullptr, nullptr};
  ASSERT_TRUE(ttable::updateTableImpl(db.get(), &v2, "IID,name,score"));
  EXPECT_EQ(7, count("SELECT COUNT(*) FROM samples"));
  // A count of 7 and a maximum IID of 7 show that only the seven old rows are left.
  EXPECT_EQ(7, count("SELECT MAX(IID) FROM samples"));
  EXPECT_FALSE(db->hasTable("Temp_samples"));
  EXPECT_EQ(3u, indexesOf("samples").size());

  // A stray Temp_ table without the real table is used the same way.
  ASSERT_GE(db->execUpdate("ALTER TABLE samples RENAME TO Temp_samples"), 0);
  // Temp_samples now has the added column, so listing it is valid.
  ASSERT_TRUE(ttable::updateTableImpl(db.get(), &v2, "IID,name,score,added"));
  EXPECT_EQ(7, count("SELECT COUNT(*) FROM samples"));
  EXPECT_FALSE(db->hasTable("Temp_samples"));
}

TEST_F(TableSchemaTest, RebuildOfAMissingTableCreatesIt) {
  TTableRes v2{"samples", 5, kSampleColumnsV2, addDefaultRow, nullptr, nullptr};
  // With no old table, updateTableImpl creates the table and runs the hook once.
  ASSERT_TRUE(ttable::updateTableImpl(db.get(), &v2, "IID,name"));
  EXPECT_TRUE(db->hasTable("samples"));
  EXPECT_EQ(1, hookCalls);
}

TEST_F(TableSchemaTest, FailedRebuildLeavesTheOldTableAsItWas) {
  TTableRes res = sample_table::resource();
  ASSERT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
  insertRows(db.get(), 4);
  TTableRes v2{"samples", 5, kSampleColumnsV2, nullptr, nullptr, nullptr};
  // The unknown column makes the copy fail.
  EXPECT_FALSE(ttable::updateTableImpl(db.get(), &v2, "IID,no_such_column"));
  EXPECT_TRUE(db->hasTable("samples"));
  EXPECT_FALSE(db->hasTable("Temp_samples"));
  EXPECT_EQ(4, count("SELECT COUNT(*) FROM samples"));
  // Preparing a statement that names added fails because the old four-column schema is back.
  EXPECT_EQ(nullptr, db->prepareStatement("SELECT added FROM samples")); // old schema
  EXPECT_EQ(2u, indexesOf("samples").size());
  EXPECT_EQ(0, db->transactionDepth());
}
