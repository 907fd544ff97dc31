// Writes that another program refuses report failure and leave the file as
// it was: each write family of the framework runs while a second connection
// holds the file (or the engine's commit hook says no), and answers with its
// failure result and the error state, with nothing stored.
#include <string>
#include <vector>

#include "folder_test_fixture.h"
#include "kel_db/transaction.h"
#include "kel_test/refused_write.h"
#include "sample_table.h"

namespace {

using kel_test::RefusalCause;

constexpr char kPassPhrase[] = "folder pass";

// What a write of the framework works on: the sample table (rows with a
// score, which a rebuild keeping IID and name drops), two top-level
// folders and the tags of samples 1 and 2 under the first folder.
struct Subject {
  CppSQLite3DB *db;
  tfoldertable &folders;
  ttagRelationTable &tags;
  int64_t first;
  int64_t second;
};

class RefusedWriteFixture : public FolderTableTest {
protected:
  void SetUp() override {
    FolderTableTest::SetUp();
    TTableRes res = sample_table::resource();
    ASSERT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
    for (int iid = 1; iid <= 3; ++iid) {
      const std::string sql =
          "INSERT INTO samples(IID,name,score) VALUES(" + std::to_string(iid) + ",'s',7)";
      ASSERT_EQ(1, db->execUpdate(sql.c_str()));
    }
    first = add("一班");
    second = add("二班");
    tags = std::make_unique<ttagRelationTable>(db.get());
    const int64_t objects[] = {1, 2};
    ASSERT_EQ(2, tags->insertAssignments(objects, 2, first));
  }
  std::string path() const { return dir.file("folders.db"); }
  Subject subject() { return {db.get(), *folders, *tags, first, second}; }

  int64_t first = 0;
  int64_t second = 0;
  std::unique_ptr<ttagRelationTable> tags;
};

// One write of the framework and what it answers when refused: at the commit
// (the writes ran) and at the first write (the begin was refused).
struct WriteCase {
  const char *name;
  int64_t (*write)(const Subject &);
  int64_t commitRefused;
  int64_t writeRefused;
};

int64_t scopeWithInsert(const Subject &s) {
  ttransactionScope scope(s.db);
  if (s.db->execUpdate("INSERT INTO samples(IID,name) VALUES(9,'n')") != 1) {
    scope.setFailed();
    return -1;
  }
  return scope.commit() ? 1 : 0;
}

int64_t deleteSamples(const Subject &s) {
  sample_table samples(s.db);
  const int64_t iids[] = {1, 3};
  return samples.deleteByIIDs(iids, 2);
}

int64_t appendFolder(const Subject &s) {
  tfoldertable_record record;
  record.fname = "三班";
  record.guid.Data1 = 77; // no other folder has this GUID
  return s.folders.appendByIID(&record, s.first, nullptr);
}

int64_t renameAndMoveFolder(const Subject &s) {
  const auto *stored = static_cast<const tfoldertable_record *>(s.folders.readRecord(s.second));
  if (stored == nullptr) return -100;
  tfoldertable_record renamed = *stored;
  renamed.fname = "二班（新）";
  return s.folders.updateRecord2(s.second, s.first, &renamed);
}

int64_t deleteFolder(const Subject &s) {
  const auto *stored = static_cast<const tfoldertable_record *>(s.folders.readRecord(s.first));
  if (stored == nullptr) return -100;
  return s.folders.deleteFolder(stored->leftv, stored->rightv, nullptr);
}

int64_t assignTags(const Subject &s) {
  const int64_t tagIDs[] = {s.first, s.second};
  return s.tags.insertObjAssignments(3, tagIDs, 2);
}

int64_t removeTags(const Subject &s) {
  const int64_t objects[] = {1, 2};
  return s.tags.deleteAssignments(objects, 2, s.first);
}

int64_t rebuildTable(const Subject &s) {
  TTableRes res = sample_table::resource();
  return ttable::updateTableImpl(s.db, &res, "IID,name") ? 1 : 0;
}

const WriteCase kWrites[] = {
    {"ScopeCommit", scopeWithInsert, 0, -1}, {"TableDeleteByIIDs", deleteSamples, -1, -1},
    {"FolderAppend", appendFolder, -5, -3},  {"FolderRenameAndMove", renameAndMoveFolder, -1, -1},
    {"FolderDelete", deleteFolder, -1, -1},  {"TagAssignments", assignTags, -1, -1},
    {"TagRemoval", removeTags, -1, -1},      {"TableRebuild", rebuildTable, 0, 0},
};

class RefusedWriteTest : public RefusedWriteFixture,
                         public testing::WithParamInterface<std::tuple<WriteCase, RefusalCause>> {};

TEST_P(RefusedWriteTest, FailsWithTheErrorStateAndLeavesTheFileUnchanged) {
  const auto &[write, cause] = GetParam();
  const std::string before = kel_test::databaseContent(path(), kPassPhrase);
  int64_t result = 0;
  {
    kel_test::RefusedWrite refusal(db.get(), cause, path(), kPassPhrase);
    if (!refusal.applies()) GTEST_SKIP() << "a WAL file lets a reader and a writer go on together";
    clearLastError();
    result = write.write(subject());
    EXPECT_EQ(0, db->transactionDepth());
  }
  EXPECT_EQ(kel_test::refusedAtCommit(cause) ? write.commitRefused : write.writeRefused, result);
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  EXPECT_EQ(before, kel_test::databaseContent(path(), kPassPhrase));
  // Once the other program lets go, the same write goes through.
  clearLastError();
  EXPECT_GT(write.write(subject()), 0) << (getLastErrorText() ? getLastErrorText() : "");
  EXPECT_NE(before, kel_test::databaseContent(path(), kPassPhrase));
}

INSTANTIATE_TEST_SUITE_P(
    Families, RefusedWriteTest,
    testing::Combine(testing::ValuesIn(kWrites),
                     testing::Values(RefusalCause::writerHoldsFile, RefusalCause::readerHoldsFile,
                                     RefusalCause::commitHookRefuses)),
    [](const testing::TestParamInfo<std::tuple<WriteCase, RefusalCause>> &info) {
      return std::string(std::get<0>(info.param).name) +
             kel_test::refusalName(std::get<1>(info.param));
    });

TEST_F(RefusedWriteFixture, ANestedScopeAnswersForTheOuterCommitOnlyAtTheOutermostEnd) {
  const std::string before = kel_test::databaseContent(path(), kPassPhrase);
  kel_test::RefusedWrite refusal(db.get(), RefusalCause::commitHookRefuses, path(), kPassPhrase);
  ttransactionScope outer(db.get());
  {
    ttransactionScope inner(db.get());
    ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(8,'n')"));
    EXPECT_TRUE(inner.commit()); // still able to commit with the outer scope
  }
  EXPECT_FALSE(outer.commit());
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  EXPECT_EQ(before, kel_test::databaseContent(path(), kPassPhrase));
}

TEST_F(RefusedWriteFixture, AScopeMarkedFailedCommitsNothingAndSaysSo) {
  const std::string before = kel_test::databaseContent(path(), kPassPhrase);
  ttransactionScope scope(db.get());
  ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(8,'n')"));
  scope.setFailed();
  EXPECT_FALSE(scope.commit());
  EXPECT_EQ(0, db->transactionDepth());
  EXPECT_EQ(before, kel_test::databaseContent(path(), kPassPhrase));
}

} // namespace
