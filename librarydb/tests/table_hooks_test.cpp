// The shared create and upgrade hooks of the table descriptors: a table's
// older layouts decide how a file of each version is brought to today's
// layout, and a default row is appended or, when the append fails, nothing
// is left of it.
#include "table_hooks.h"

#include "expected_schema.h"
#include "kel_db/connection.h"
#include "kel_test/temp_dir.h"
#include "orlix_db/cardtypes.h"
#include "table_columns.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class tsample_record : public trecordobject {
public:
  int count = 0;
  std::string title;
};

using R = tsample_record;
// Today's columns of the sample table; after a rebuild its CREATE text is expected to equal
// kTodaysLayout.
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID},
    {"count", "INTEGER", &R::count},
    {"title", "TEXT", &R::title},
};

using orlix_columns::OlderLayout;
// Version 0 had no sample table; version 1 had it without count.
constexpr OlderLayout kAddedThenChanged[] = {
    {0, OlderLayout::absent},
    {1, OlderLayout::rebuilt, "IID,title"},
};
// Version 1 held samples in a layout whose rows are not carried over.
constexpr OlderLayout kReplaced[] = {{1, OlderLayout::rebuilt}};

// The version 1 layout, without count; when oldTableInFile is set, each case recreates it with one
// row.
constexpr char kOldLayout[] = "CREATE TABLE sample(IID INTEGER PRIMARY KEY,title TEXT)";
constexpr char kTodaysLayout[] =
    "CREATE TABLE sample(IID INTEGER PRIMARY KEY,count INTEGER,title TEXT)";

// One upgrade run: the hook, the version the file claims, and whether the old table is there.
// todaysLayout false means the stored CREATE text must still be kOldLayout afterwards.
struct UpgradeCase {
  const char *name;
  TTableUpgradeHook hook;
  int versionInFile;
  bool oldTableInFile;
  // What the file holds after the upgrade.
  bool todaysLayout;
  std::vector<std::string> titles;
};

class TableHooksTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(db_.open(folder_.file("hooks.dat").c_str(), ""), 1); }

  // Gives -1 when the statement yields no value, besides failing the expectation.
  int64_t scalar(const std::string &sql) {
    int64_t value = -1;
    EXPECT_EQ(db_.execScalar64(sql.c_str(), &value), 1) << sql;
    return value;
  }

  // Gives the first column of each row as text; a NULL becomes an empty string.
  std::vector<std::string> texts(const char *sql) {
    std::vector<std::string> rows;
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      const unsigned char *text = sqlite3_column_text(row, 0);
      static_cast<std::vector<std::string> *>(arg)->emplace_back(
          text != nullptr ? reinterpret_cast<const char *>(text) : "");
      return 0;
    };
    EXPECT_GE(db_.execRows(sql, nullptr, 0, onRow, &rows), 0) << sql;
    return rows;
  }

  kel_test::TempDir folder_{"table-hooks"};
  CppSQLite3DB db_;
};

TEST_F(TableHooksTest, EachVersionIsBroughtToTodaysLayoutByItsOlderLayout) {
  constexpr TTableUpgradeHook addedThenChanged = orlix_columns::upgradesFrom<kAddedThenChanged>;
  constexpr TTableUpgradeHook replaced = orlix_columns::upgradesFrom<kReplaced>;
  // Version 2 is past every listed older layout, so both hooks leave the table alone. At version
  // 1, kAddedThenChanged rebuilds the table and copies rows through IID and title, while kReplaced
  // lists no columns, so its rows are dropped.
  const UpgradeCase cases[] = {
      {"absent in version 0: created empty", addedThenChanged, 0, false, true, {}},
      {"version 1: rebuilt keeping the listed columns", addedThenChanged, 1, true, true, {"小熊"}},
      {"today's version: left as it is", addedThenChanged, 2, true, false, {"小熊"}},
      {"replaced layout: rebuilt without its rows", replaced, 1, true, true, {}},
      {"replaced layout, today's version: left as it is", replaced, 2, true, false, {"小熊"}},
  };
  TTableRes *res = orlix_columns::describedTable<kColumns>("sample");
  for (const UpgradeCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from no sample table, so none sees what an earlier case left.
    ASSERT_GE(db_.execUpdate("DROP TABLE IF EXISTS sample"), 0);
    if (c.oldTableInFile) {
      ASSERT_GE(db_.execUpdate(kOldLayout), 0);
      ASSERT_EQ(db_.execUpdate("INSERT INTO sample VALUES(7,'小熊')"), 1);
    }
    // The hook must succeed in every case, including creating the table when it was absent.
    ASSERT_TRUE(c.hook(&db_, c.versionInFile, res));
    EXPECT_EQ(texts("SELECT sql FROM sqlite_master WHERE type='table' AND name='sample'"),
              std::vector<std::string>{c.todaysLayout ? kTodaysLayout : kOldLayout});
    EXPECT_EQ(texts("SELECT title FROM sample"), c.titles);
  }
}

// maxbookskeep 5 marks the default row, so the test can count it afterwards.
void fillSampleCardType(tcardtype_record &record) {
  record.IID = 1;
  record.maxbookskeep = 5;
  record.typeName = "年卡";
}

// The card types' table as a new file makes it.
const char *cardTypesSchema() {
  // 23 is the length of the prefix, so only the cardtypes statement matches; null when the schema
  // lacks it.
  for (const char *sql : orlix_test::kExpectedSchema)
    if (std::strncmp(sql, "CREATE TABLE cardtypes(", 23) == 0) return sql;
  return nullptr;
}

TEST_F(TableHooksTest, ADefaultRowIsAppendedOrNothingIsLeftOfIt) {
  // When IID 1 is already taken, the default row's insert collides; the hook must then return
  // false and leave only the existing row.
  struct Case {
    const char *name;
    const char *rowInFile; // a row the table holds before, or null
    bool appended;
    std::vector<std::string> typeNames;
  } const cases[] = {
      {"empty table", nullptr, true, {"年卡"}},
      {"IID 1 taken", "INSERT INTO cardtypes(IID,typename) VALUES(1,'次卡')", false, {"次卡"}},
  };
  const char *schema = cardTypesSchema();
  ASSERT_NE(schema, nullptr);
  constexpr auto hook = orlix_columns::appendsDefaultRow<tcardtypesTable, fillSampleCardType>;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(db_.execUpdate("DROP TABLE IF EXISTS cardtypes"), 0);
    ASSERT_GE(db_.execUpdate(schema), 0);
    if (c.rowInFile != nullptr) {
      ASSERT_EQ(db_.execUpdate(c.rowInFile), 1);
    }
    // appended is the hook's return: true for the empty table, false when the insert fails.
    EXPECT_EQ(hook(&db_, nullptr), c.appended);
    EXPECT_EQ(texts("SELECT typename FROM cardtypes"), c.typeNames);
    // A count of 0 in the collision case shows that no part of the default row was left.
    EXPECT_EQ(scalar("SELECT count(*) FROM cardtypes WHERE maxbookskeep=5"), c.appended ? 1 : 0);
  }
}

} // namespace
