// The folder table's descriptor, its creation through the database set-up, its upgrade
// and the plain exports.
#include "folder_test_fixture.h"

namespace {
// Version actions for updateTable: 2 keeps the rows and their data, 1 keeps the rows and IIDs but
// empties data, and 0 rebuilds the table with only Root; a null action makes updateTable fail.
int rebuildEmpty(int) {
  return 0;
}
int keepColumns(int) {
  return 1;
}
int nothingToDo(int) {
  return 2;
}
} // namespace

TEST_F(FolderTableTest, DatabaseSetUpCreatesFolderTablesWithTheirRoot) {
  TTableRes books{};
  TTableRes members{};
  TTableRes tagRelations{};
  // Given a target, folder_table_res_impl fills it with the default folder table and returns it.
  ASSERT_EQ(&books, folder_table_res_impl(&books, nothingToDo, nullptr, nullptr));
  EXPECT_STREQ("ffolder", books.tableName);
  EXPECT_EQ(8, books.columnCount);
  // With a null first argument it fills the third one instead, under the name given.
  folder_table_res_impl(nullptr, nothingToDo, &members, "memberfoldertable");
  tagRelation_table_res_impl(&tagRelations, nullptr, nullptr, nullptr);
  TTableRes *tables[] = {&books, &members, &tagRelations};
  const TTableResList list{4, 3, tables};

  auto fresh = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
  const std::string path = dir.file("sub/library.db");
  // Setting up creates each folder table together with its Root row, and makes the missing sub
  // folder on the way.
  ASSERT_EQ(DB_SETUP_DONE, check_and_create_dbEx(fresh.get(), path.c_str(), "pass", &list, nullptr,
                                                 nullptr, nullptr, nullptr));
  tfoldertable memberFolders(fresh.get(), "memberfoldertable");
  EXPECT_EQ(1, memberFolders.retriveAllFolders());
  EXPECT_EQ("Root", memberFolders.getRootFolderNode()->record.fname);
  int64_t indexes = 0;
  fresh->execScalar64("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND "
                      "tbl_name='ffolder'",
                      &indexes);
  EXPECT_EQ(7, indexes); // leftv..fname alone, and the unique GUID
}

TEST_F(FolderTableTest, UpgradeFollowsTheVersionAction) {
  const int64_t x = add("X");
  // data=5 shows whether the upgrade kept stored values.
  ASSERT_EQ(1, db->execUpdate("UPDATE ffolder SET data=5 WHERE fname='X'"));
  TTableRes res{};
  folder_table_res_impl(nullptr, nothingToDo, &res, "ffolder");

  // nothingToDo: the marked value is still there.
  EXPECT_TRUE(tfoldertable::updateTable(db.get(), 3, &res));
  EXPECT_EQ(5, scalar("SELECT data FROM ffolder WHERE fname='X'"));

  res.versionAction = keepColumns;
  // keepColumns: X keeps its IID and the nested set stays whole, but no row keeps a data value.
  EXPECT_TRUE(tfoldertable::updateTable(db.get(), 3, &res));
  EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM ffolder"));
  EXPECT_EQ(0, scalar("SELECT COUNT(*) FROM ffolder WHERE data IS NOT NULL"));
  EXPECT_EQ(x, scalar("SELECT IID FROM ffolder WHERE fname='X'"));
  EXPECT_TRUE(nestedSetIsWhole());

  res.versionAction = rebuildEmpty;
  // rebuildEmpty: the table is made again and holds only Root.
  EXPECT_TRUE(tfoldertable::updateTable(db.get(), 3, &res));
  ASSERT_EQ(1u, stored().size());
  EXPECT_EQ("Root", stored()[0].name);

  res.versionAction = nullptr;
  EXPECT_FALSE(tfoldertable::updateTable(db.get(), 3, &res));
}

TEST_F(FolderTableTest, PlainExportsAddFoldersAndMakeTableObjects) {
  EXPECT_STREQ("ffolder", folder_default_tablename());
  const GUID guid = guidOf(4711);
  int64_t iid = 0;
  // 2 is the new folder's left value, because it lands right under Root {1,2}; the quotes in its
  // name and caption are stored as given.
  EXPECT_EQ(2, folder_add_record(db.get(), &guid, "O'Neil's books", "it's", 1, &iid));
  // An empty name, a null GUID and a GUID already in use are each refused with -1.
  EXPECT_EQ(-1, folder_add_record(db.get(), &guid, "", "caption", 1, &iid));
  EXPECT_EQ(-1, folder_add_record(db.get(), nullptr, "name", "caption", 1, &iid));
  EXPECT_EQ(-1, folder_add_record(db.get(), &guid, "same guid", nullptr, 1, &iid));

  tfoldertable_interface *table = create_folder_table_obj(db.get());
  ASSERT_NE(nullptr, table);
  const tfoldertable_record *read = table->readRecordByGUID(&guid);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(iid, read->IID);
  EXPECT_EQ("O'Neil's books", read->fname);
  EXPECT_EQ("it's", read->fcaption);
  const kel::db::Ref<ttable_interface> copy(table->newInstance());
  // newInstance gives a second object on the same table, which counts Root and the new folder.
  EXPECT_EQ(2, copy->totalRecordsCount());
  destroy_folder_table_obj(table);
  EXPECT_TRUE(nestedSetIsWhole());
}

TEST(TableFactoryTest, FactoriesRefuseAMissingConnectionWithError1) {
  struct Case {
    const char *name;
    ttable_interface *(*create)();
  };
  const Case cases[] = {
      {"folder", [] { return static_cast<ttable_interface *>(create_folder_table_obj(nullptr)); }},
      {"folder2",
       [] { return static_cast<ttable_interface *>(create_folder_table_obj2(nullptr, "f")); }},
      {"tag",
       [] { return static_cast<ttable_interface *>(create_tagRelation_table_obj(nullptr)); }},
      {"tag2",
       [] { return static_cast<ttable_interface *>(create_tagRelation_table_obj2(nullptr, "t")); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing first means a code left by an earlier case cannot satisfy the check.
    clearLastError();
    EXPECT_EQ(nullptr, c.create());
    EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
  }
}
