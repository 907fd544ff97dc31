// The tag relation table on a real enciphered file: assignments, lists and counts.
#include "folder_test_fixture.h"

#include <algorithm>

class TagRelationTest : public FolderTableTest {
protected:
  // FolderTableTest::SetUp has to run first because it provides the db the relation table is built
  // on.
  void SetUp() override {
    FolderTableTest::SetUp();
    tags = std::make_unique<ttagRelationTable>(db.get());
  }
  // Sorted because the tests compare sets and do not rely on the order of retrieval.
  std::vector<int64_t> objectsOf(int64_t tagID) {
    std::vector<int64_t> ids;
    tags->retrieveObjectIDs(ids, &tagID, 1);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  int64_t rows() { return scalar("SELECT COUNT(*) FROM ftagRelation"); }

  std::unique_ptr<ttagRelationTable> tags;
};

using IDs = std::vector<int64_t>;

TEST_F(TagRelationTest, InsertAssignmentsSkipsObjectsTheTagHas) {
  const int64_t three = 3;
  // The return is the number of rows newly inserted: object 3 already has tag 7, so only 5 and 9
  // are added.
  ASSERT_EQ(1, tags->insertAssignments(&three, 1, 7));
  const int64_t objects[] = {5, 3, 9};
  EXPECT_EQ(2, tags->insertAssignments(objects, 3, 7));
  EXPECT_EQ((IDs{3, 5, 9}), objectsOf(7));
  EXPECT_EQ(0, tags->insertAssignments(objects, 3, 7));
  EXPECT_EQ(3, rows());
  // A null array or a zero count is refused with -1.
  EXPECT_EQ(-1, tags->insertAssignments(nullptr, 3, 7));
  EXPECT_EQ(-1, tags->insertAssignments(objects, 0, 7));
}

TEST_F(TagRelationTest, FailedInsertRollsBackTheWholeCall) {
  // The trigger aborts any insert for object 666, so the failure comes in the middle of a call.
  ASSERT_GE(db->execUpdate("CREATE TRIGGER refuse_666 BEFORE INSERT ON ftagRelation "
                           "WHEN NEW.objectid=666 BEGIN SELECT RAISE(ABORT,'refused'); END"),
            0);
  const int64_t objects[] = {1, 2, 666, 700};
  // Objects 1 and 2 were inserted before 666 failed, yet no rows remain.
  EXPECT_EQ(-1, tags->insertAssignments(objects, 4, 7));
  EXPECT_EQ(0, rows());
  const int64_t tagIDs[] = {1, 2};
  EXPECT_EQ(2, tags->insertObjAssignments(5, tagIDs, 2));
  // Neither tag is kept for object 666; the two rows are object 5's.
  EXPECT_EQ(-1, tags->insertObjAssignments(666, tagIDs, 2));
  EXPECT_EQ(2, rows());
}

TEST_F(TagRelationTest, TagsOfAnObjectAndObjectsOfTags) {
  const int64_t tagIDs[] = {10, 20, 30};
  EXPECT_EQ(3, tags->insertObjAssignments(100, tagIDs, 3));
  EXPECT_EQ(2, tags->insertObjAssignments(200, tagIDs, 2));
  // A zero tag count is refused here, while the retrieve and delete calls below return 0 for it.
  EXPECT_EQ(-1, tags->insertObjAssignments(300, tagIDs, 0));

  std::vector<int64_t> list{42};
  const int64_t objects[] = {100, 200};
  // Five tag IDs are appended; the return is the list's size after appending, including the 42
  // already there.
  EXPECT_EQ(6, tags->retrieveTagIDs(list, objects, 2)); // appended after 42
  EXPECT_EQ(42, list.front());
  std::sort(list.begin() + 1, list.end());
  EXPECT_EQ((IDs{42, 10, 10, 20, 20, 30}), list);

  std::vector<int64_t> objectsOfTags;
  const int64_t twoTags[] = {10, 30};
  // Duplicates are kept: object 100 comes back for tag 10 and for tag 30, and 200 for tag 10.
  EXPECT_EQ(3, tags->retrieveObjectIDs(objectsOfTags, twoTags, 2)); // 100 once per tag
  std::vector<int64_t> none;
  EXPECT_EQ(0, tags->retrieveObjectIDs(none, twoTags, 0));
}

TEST_F(TagRelationTest, DeleteAssignmentsFromOneTagOrFromEvery) {
  const int64_t objects[] = {1, 2, 3};
  tags->insertAssignments(objects, 3, 7);
  tags->insertAssignments(objects, 3, 8);
  const int64_t two = 2;
  // Only object 2's row for tag 7 goes; tag 8 keeps all three.
  EXPECT_EQ(1, tags->deleteAssignments(&two, 1, 7));
  EXPECT_EQ((IDs{1, 3}), objectsOf(7));
  EXPECT_EQ((IDs{1, 2, 3}), objectsOf(8));
  const int64_t oneAndThree[] = {1, 3};
  // Tag 0 deletes from every tag: objects 1 and 3 in tags 7 and 8 give 4 rows, leaving object 2 in
  // tag 8.
  EXPECT_EQ(4, tags->deleteAssignments(oneAndThree, 2, 0));
  EXPECT_EQ(1, rows());
  EXPECT_EQ(0, tags->deleteAssignments(objects, 0, 0));
}

TEST_F(TagRelationTest, DeleteTagsInBatchesOfTenThousand) {
  const int64_t objects[] = {1, 2};
  tags->insertAssignments(objects, 2, 5);
  tags->insertAssignments(objects, 2, 24999);
  tags->insertAssignments(objects, 2, 40000);
  // Tags 0 to 24999 cover 5 and 24999 but not 40000, so four rows go and two remain.
  std::vector<int64_t> tagIDs(25000);
  for (size_t i = 0; i < tagIDs.size(); ++i)
    tagIDs[i] = static_cast<int64_t>(i);
  std::vector<std::string> statements;
  // The trace callback receives the statement text in its last argument, and the vector collects
  // it.
  sqlite3_trace_v2(
      db->handle(), SQLITE_TRACE_STMT,
      [](unsigned, void *seen, void *, void *sql) -> int {
        static_cast<std::vector<std::string> *>(seen)->emplace_back(static_cast<const char *>(sql));
        return 0;
      },
      &statements);
  // Tracing is turned off right after the call so later statements are not collected.
  EXPECT_EQ(4, tags->deleteTags(tagIDs.data(), static_cast<int64_t>(tagIDs.size())));
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  const auto startingWith = [&statements](const std::string &prefix) {
    return std::count_if(statements.begin(), statements.end(),
                         [&prefix](const std::string &sql) { return sql.rfind(prefix, 0) == 0; });
  };
  // 25000 IDs in batches of ten thousand give three DELETE statements, inside one transaction.
  EXPECT_EQ(3, startingWith("DELETE FROM ftagRelation WHERE tagid IN ("));
  EXPECT_EQ(1, startingWith("BEGIN"));
  EXPECT_EQ(2, rows());
  EXPECT_EQ(0, tags->deleteTags(tagIDs.data(), 0));
}

TEST_F(TagRelationTest, StatisticsCountTheObjectsOfEachTag) {
  const int64_t four[] = {1, 2, 3, 4};
  tags->insertAssignments(four, 4, 11);
  tags->insertAssignments(four, 1, 12);
  // Counts come from gathered statistics, so a tag reads 0 until retriveTagsStatics runs.
  EXPECT_EQ(0, tags->quickGetObjectCountInTag(11)); // nothing gathered yet
  // Returns the number of tags counted; tag 12 holds only object 1.
  EXPECT_EQ(2, tags->retriveTagsStatics());
  EXPECT_EQ(4, tags->quickGetObjectCountInTag(11));
  EXPECT_EQ(1, tags->quickGetObjectCountInTag(12));
  EXPECT_EQ(0, tags->quickGetObjectCountInTag(13));
}

TEST_F(TagRelationTest, AppendUpdateAndRead) {
  ttagRelationTable_record record;
  record.tagid = 3;
  record.objectid = 4;
  int64_t iid = 0;
  // append writes the new row's IID through the second argument; a null record gives -1.
  EXPECT_EQ(1, tags->append(&record, &iid));
  EXPECT_EQ(-1, tags->append(nullptr, &iid));
  record.objectid = 40;
  EXPECT_EQ(1, tags->updateRecord(iid, &record));
  // Updating an IID with no row gives -1.
  EXPECT_EQ(-1, tags->updateRecord(iid + 100, &record));
  auto *read = static_cast<ttagRelationTable_record *>(tags->readRecord(iid));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(3, read->tagid);
  EXPECT_EQ(40, read->objectid);
  EXPECT_EQ(1, tags->open());
  tags->close();
}

TEST_F(TagRelationTest, FactoriesAndDescriptor) {
  EXPECT_STREQ("ftagRelation", tagRelation_default_tablename());
  ttagRelationTable_interface *table = create_tagRelation_table_obj2(db.get(), "booktags");
  ASSERT_NE(nullptr, table);
  TTableRes res{};
  auto versionAction = [](int) { return 2; };
  // The descriptor is filled in place and its own pointer returned, here for the name booktags
  // with three columns.
  ASSERT_EQ(&res, tagRelation_table_res_impl(nullptr, versionAction, &res, "booktags"));
  EXPECT_STREQ("booktags", res.tableName);
  EXPECT_EQ(3, res.columnCount);
  EXPECT_EQ(CREATE_TABLE_DONE, ttable::CreateTable(db.get(), &res));
  // The upgrade hook accepts the freshly created table as version 1.
  EXPECT_TRUE(res.onUpgrade(db.get(), 1, &res));
  ttagRelationTable_record record;
  // Appending through the interface works with a null IID pointer.
  EXPECT_EQ(1, table->append(&record, nullptr));
  destroy_tagRelation_table_obj(table);
  // Destroying the object leaves the appended row in booktags.
  EXPECT_EQ(1, scalar("SELECT COUNT(*) FROM booktags"));
}

// Table names reach SQL only as plain identifiers: a name that would change a
// statement is refused, the table's statements fail and no row is touched.
TEST_F(TagRelationTest, TableNamesThatWouldChangeTheStatementAreRefused) {
  const int64_t tagIDs[] = {1, 2};
  ASSERT_EQ(2, tags->insertObjAssignments(5, tagIDs, 2));
  // A trailing comment marker, WHERE text, a statement separator, quotes and a leading digit are
  // each rejected as a table name.
  const char *const names[] = {"ftagRelation --", "ftagRelation WHERE 1=1 OR tagid",
                               "ftagRelation; DROP TABLE ffolder", "\"ftagRelation\"", "9tags"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    ttagRelationTable hostile(db.get(), name);
    const int64_t one = 1;
    EXPECT_LT(hostile.deleteTags(&one, 1), 0);
    EXPECT_LT(hostile.deleteAssignments(&one, 1, 0), 0);
    EXPECT_LT(hostile.retriveTagsStatics(), 0);
    std::unique_ptr<ttable_interface> copy(hostile.newInstance());
    EXPECT_LT(copy->deleteAll(), 0); // the copy keeps the refusal
    EXPECT_EQ(2, rows());
  }
  tfoldertable hostileFolders(db.get(), "ffolder --");
  const int64_t foldersBefore = scalar("SELECT COUNT(*) FROM ffolder");
  // Both folder calls reject the name, and the folder count is unchanged.
  EXPECT_LT(hostileFolders.deleteFolder(1, 1000000, nullptr), 1);
  EXPECT_LT(folder_add_record2(db.get(), "ffolder --", &tag_folderGUID, "x", "", 1, nullptr), 0);
  EXPECT_EQ(foldersBefore, scalar("SELECT COUNT(*) FROM ffolder"));
}
