// The folder table on a real enciphered file: appends, moves, deletions, updates and
// the filters of open.
#include "folder_test_fixture.h"

#include <algorithm>
#include <limits>

using Values = std::map<std::string, std::pair<int64_t, int64_t>>;

// A new table holds Root alone, spanning left 1 to right 2.
TEST_F(FolderTableTest, NewTableHoldsOnlyTheRoot) {
  const auto rows = stored();
  ASSERT_EQ(1u, rows.size());
  EXPECT_EQ("Root", rows[0].name);
  EXPECT_EQ(1, rows[0].left);
  EXPECT_EQ(2, rows[0].right);
  EXPECT_EQ(1, folders->retriveAllFolders());
}

// append puts the new folder at its parent's right value r, taking r and r+1, after moving every
// value at or above r up by 2.
TEST_F(FolderTableTest, AppendMakesRoomAtTheParentsRightEnd) {
  add("A");
  const int64_t b = add("B");
  EXPECT_EQ((Values{{"Root", {1, 6}}, {"A", {2, 3}}, {"B", {4, 5}}}), snapshot());

  tfoldertable_record c;
  c.guid = guidOf(99);
  c.fname = "C";
  int64_t cIID = 0;
  // With A at {2,3} and B at {4,5}: A's right 3 becomes 5, B moves to {6,7}, Root's 6 becomes 8,
  // and C takes {3,4}; the result is C's left value.
  EXPECT_EQ(3, folders->append(&c, 3, &cIID)); // under A, whose right value is 3
  // C gets a larger IID than B, the last folder added before it.
  EXPECT_GT(cIID, b);
  EXPECT_EQ((Values{{"Root", {1, 8}}, {"A", {2, 5}}, {"C", {3, 4}}, {"B", {6, 7}}}), snapshot());
  EXPECT_TRUE(nestedSetIsWhole());
}

// With Root {1,4} and A {2,3}, each refusal below must leave all values untouched.
TEST_F(FolderTableTest, AppendRefusesAMissingParentAndChangesNothing) {
  add("A");
  const Values before = snapshot();
  tfoldertable_record orphan;
  orphan.guid = guidOf(77);
  orphan.fname = "orphan";
  EXPECT_LT(folders->append(&orphan, 5, nullptr), 0); // no folder ends at 5
  EXPECT_LT(folders->append(&orphan, 0, nullptr), 0); // own values would tear the tree
  // An unknown parent IID sets KEL_ERROR_FOLDER_NOT_FOUND.
  EXPECT_EQ(-1, folders->appendByIID(&orphan, 4242, nullptr));
  EXPECT_EQ(KEL_ERROR_FOLDER_NOT_FOUND, getLastErrorCode());
  EXPECT_EQ(-1, folders->append(nullptr, 1, nullptr));
  EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
  EXPECT_EQ(before, snapshot());
}

TEST_F(FolderTableTest, FailedInsertRollsBackTheShifts) {
  add("A");
  const Values before = snapshot();
  tfoldertable_record twin;
  twin.guid = guidOf(1); // the GUID of A: the unique index refuses it
  twin.fname = "twin";
  // The shifts run before the insert, so the duplicate GUID fails after them with -5; the
  // unchanged snapshot shows they were rolled back.
  EXPECT_EQ(-5, folders->append(&twin, 1, nullptr));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  EXPECT_EQ(before, snapshot());
}

// A top-level folder with data 1 is inserted whether or not its GUID is tag_folderGUID; the second
// one lands at left 4 because the first took {2,3}.
TEST_F(FolderTableTest, TopLevelDataOneFolderWithOtherGuidIsStillInserted) {
  tfoldertable_record notTags;
  notTags.guid = guidOf(5);
  notTags.fname = "not tags";
  notTags.data = 1;
  EXPECT_EQ(2, folders->append(&notTags, 1, nullptr));
  tfoldertable_record tags;
  tags.guid = tag_folderGUID;
  tags.fname = "tags";
  tags.data = 1;
  EXPECT_EQ(4, folders->append(&tags, 1, nullptr));
  EXPECT_EQ(3, static_cast<int>(stored().size()));
}

// ---- moves ----

class FolderMoveTest : public FolderTableTest {
protected:
  void SetUp() override {
    FolderTableTest::SetUp();
    // The tree is Root {1,10}, A {2,7}, A1 {3,4}, A2 {5,6} and B {8,9}.
    a = add("A");
    a1 = add("A1", a);
    add("A2", a);
    b = add("B");
  }
  // Looks up both folders' values by name. Mode 1 makes the source the target's last child, 2 puts
  // it after the target, and 3 puts it before it.
  int moveByName(const std::string &source, const std::string &target, long mode) {
    const auto s = range(source);
    const auto t = range(target);
    return folders->moveFolderTo(s.first, s.second, t.first, t.second, mode);
  }
  int64_t a = 0, a1 = 0, b = 0;
};

TEST_F(FolderMoveTest, EachModeKeepsTheNestedSetWhole) {
  // B {8,9} goes to A's right end: A widens to {2,9} and B takes {7,8}, while Root keeps {1,10}
  // because the total width is unchanged.
  EXPECT_EQ(1, moveByName("B", "A", 1)); // last child of A
  EXPECT_EQ(
      (Values{{"Root", {1, 10}}, {"A", {2, 9}}, {"A1", {3, 4}}, {"A2", {5, 6}}, {"B", {7, 8}}}),
      snapshot());
  EXPECT_EQ(1, moveByName("B", "Root", 1)); // back to the top level
  EXPECT_EQ(1, moveByName("A", "B", 2));    // A after B
  EXPECT_EQ(
      (Values{{"Root", {1, 10}}, {"B", {2, 3}}, {"A", {4, 9}}, {"A1", {5, 6}}, {"A2", {7, 8}}}),
      snapshot());
  EXPECT_EQ(1, moveByName("B", "A", 3)); // B is right before A already: nothing moves
  EXPECT_TRUE(nestedSetIsWhole());
  EXPECT_EQ(1, moveByName("A2", "A1", 3)); // A2 before A1, within A
  EXPECT_EQ(
      (Values{{"Root", {1, 10}}, {"B", {2, 3}}, {"A", {4, 9}}, {"A2", {5, 6}}, {"A1", {7, 8}}}),
      snapshot());
  // A1 {7,8} leaves A, which shrinks to {6,9}; A1 takes B's old start 2 and B moves right by 2.
  EXPECT_EQ(1, moveByName("A1", "B", 3)); // out of A, before B
  EXPECT_EQ(
      (Values{{"Root", {1, 10}}, {"A1", {2, 3}}, {"B", {4, 5}}, {"A", {6, 9}}, {"A2", {7, 8}}}),
      snapshot());
  EXPECT_EQ(1, moveByName("A2", "A1", 2)); // out of A, right after A1
  EXPECT_EQ(
      (Values{{"Root", {1, 10}}, {"A1", {2, 3}}, {"A2", {4, 5}}, {"B", {6, 7}}, {"A", {8, 9}}}),
      snapshot());
  EXPECT_TRUE(nestedSetIsWhole());
}

TEST_F(FolderMoveTest, RefusedMovesChangeNothing) {
  const Values before = snapshot();
  struct Case {
    const char *source;
    const char *target;
    long mode;
  };
  // Refused: a folder moved into or beside its own descendant, Root as the source, a place after
  // or before Root, and the unknown mode 7.
  for (const Case &refused :
       {Case{"A", "A1", 1}, Case{"A", "A2", 2}, Case{"A", "A1", 3}, Case{"Root", "B", 1},
        Case{"B", "Root", 2}, Case{"B", "Root", 3}, Case{"B", "A", 7}}) {
    clearLastError();
    EXPECT_EQ(-1, moveByName(refused.source, refused.target, refused.mode))
        << refused.source << " -> " << refused.target << " mode " << refused.mode;
    EXPECT_NE(0, getLastErrorCode());
    EXPECT_EQ(before, snapshot());
  }
  // Values that name no folder.
  EXPECT_EQ(-1, folders->moveFolderTo(2, 4, 8, 9, 1));
  EXPECT_EQ(KEL_ERROR_MOVE_FOLDER, getLastErrorCode());
  EXPECT_EQ(before, snapshot());
}

TEST_F(FolderMoveTest, MoveIntoOwnSubtreeWithinOuterTransactionLeavesFileAsBefore) {
  const Values before = snapshot();
  // The outer transaction makes both moves below one unit.
  ASSERT_EQ(1, beginTransaction_db(db.get()));
  EXPECT_EQ(1, moveByName("B", "A", 1));
  EXPECT_EQ(-1, moveByName("A", "A1", 1));
  endTransaction_db(db.get());
  // The refusal marked the transaction failed, so the first move is undone too.
  EXPECT_EQ(before, snapshot());
}

TEST_F(FolderMoveTest, FailedStepAfterParkingRollsBackEverything) {
  // A trigger refuses lowering B, which closing the gap behind a moved A needs; by then
  // the subtree of A has already been parked.
  ASSERT_GE(db->execUpdate("CREATE TRIGGER refuse_shift BEFORE UPDATE OF leftv ON ffolder "
                           "WHEN OLD.fname='B' AND NEW.leftv<OLD.leftv "
                           "BEGIN SELECT RAISE(ABORT,'refused'); END"),
            0);
  const Values before = snapshot();
  // Mode 1 into B: the trigger aborts partway through, and the snapshot shows the parked subtree
  // was put back.
  EXPECT_EQ(-1, moveByName("A", "B", 1));
  EXPECT_EQ(before, snapshot());
  EXPECT_TRUE(nestedSetIsWhole());
}

TEST_F(FolderMoveTest, MoveFoldersToMovesEachIntoTheTarget) {
  const int64_t ids[] = {a1, b};
  const int64_t c = add("C");
  // The IIDs move in array order, each as the last child of C: A1 leaves A, which shrinks to
  // {2,5}, and C ends at {6,11} holding A1 and then B.
  EXPECT_EQ(1, folders->moveFoldersTo(ids, 2, c));
  EXPECT_EQ((Values{{"Root", {1, 12}},
                    {"A", {2, 5}},
                    {"A2", {3, 4}},
                    {"C", {6, 11}},
                    {"A1", {7, 8}},
                    {"B", {9, 10}}}),
            snapshot());
}

TEST_F(FolderMoveTest, MoveFoldersToFailuresSetErrorAndChangeNothing) {
  const Values before = snapshot();
  const int64_t missing[] = {b, 999};
  // 999 is unknown, so -2 comes back with this text, and B, listed before it, has not moved
  // either.
  EXPECT_EQ(-2, folders->moveFoldersTo(missing, 2, a));
  EXPECT_EQ(KEL_ERROR_MOVE_FOLDER, getLastErrorCode());
  EXPECT_STREQ("source folder is invalid.", getLastErrorText());
  EXPECT_EQ(before, snapshot());

  const int64_t ids[] = {b};
  EXPECT_EQ(-3, folders->moveFoldersTo(ids, 1, 999));
  EXPECT_STREQ("target folder is invalid.", getLastErrorText());

  // -4 comes from the second move, and the first one is undone as well.
  const int64_t intoChild[] = {b, a};
  EXPECT_EQ(-4, folders->moveFoldersTo(intoChild, 2, a1)); // B moves, then A into A1
  EXPECT_EQ(before, snapshot());

  EXPECT_EQ(-1, folders->moveFoldersTo(nullptr, 1, a));
  EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
}

// ---- deletions ----

TEST_F(FolderMoveTest, DeleteFolderRemovesTheSubtreeAndClosesTheGap) {
  // A spans {2,7}, so the gap to close is 7-2+1 = 6, and A, A1 and A2 are reported as removed.
  const auto [left, right] = range("A");
  std::vector<int64_t> removed;
  EXPECT_EQ(1, folders->deleteFolder(left, right, &removed));
  EXPECT_EQ(3u, removed.size());
  EXPECT_EQ((Values{{"Root", {1, 4}}, {"B", {2, 3}}}), snapshot()); // B lowered by 6
  EXPECT_TRUE(nestedSetIsWhole());
}

TEST_F(FolderMoveTest, DeleteFromTheRootKeepsOnlyTheRoot) {
  // Deleting with Root's own values removes every other folder but keeps Root, reset to {1,2}.
  EXPECT_EQ(1, folders->deleteFolder(1, range("Root").second, nullptr));
  EXPECT_EQ((Values{{"Root", {1, 2}}}), snapshot());
  add("again");
  // A right value beyond Root's is accepted when left is 1, with the same effect.
  EXPECT_EQ(1, folders->deleteFolder(1, std::numeric_limits<int64_t>::max(), nullptr));
  EXPECT_EQ((Values{{"Root", {1, 2}}}), snapshot());
}

// The left and right values must match one folder exactly; {2,5}, {0,100} and {1,5} match none.
TEST_F(FolderMoveTest, DeleteFolderRefusesValuesThatNameNoFolder) {
  const Values before = snapshot();
  EXPECT_EQ(-1, folders->deleteFolder(2, 5, nullptr)); // A is [2, 7]
  EXPECT_EQ(-1, folders->deleteFolder(0, 100, nullptr));
  EXPECT_EQ(-1, folders->deleteFolder(1, 5, nullptr));
  EXPECT_EQ(before, snapshot());
}

TEST_F(FolderMoveTest, DeleteByIIDAndDeleteAllChangeNothing) {
  const Values before = snapshot();
  // Each call returns 0 for this table, and the snapshot shows nothing was deleted.
  EXPECT_EQ(0, folders->deleteByIID(a));
  EXPECT_EQ(0, folders->deleteByIIDs(&a, 1));
  EXPECT_EQ(0, folders->deleteAll());
  EXPECT_EQ(before, snapshot());
}

TEST_F(FolderTableTest, DeleteByAppIDsRemovesEachFoldersSubtree) {
  // X {2,5} holds X1; X, X1, Y and Z each carry their own appid.
  const int64_t x = add("X", 0, 501);
  add("X1", x, 502);
  add("Y", 0, 503);
  add("Z", 0, 504);
  const int64_t appids[] = {501, 502, 777, 504, 0};
  // 501 and 504 take X with its child and Z; 777 and 0 match nothing, so only Y is left beside
  // Root.
  EXPECT_EQ(1u, folders->deleteByAppIDs(appids, 5));
  EXPECT_EQ((Values{{"Root", {1, 4}}, {"Y", {2, 3}}}), snapshot());
  EXPECT_EQ(0u, folders->deleteByAppIDs(nullptr, 1));
  folders->open();
  // While the table is open, the call returns -2 cast to unsigned.
  EXPECT_EQ(static_cast<unsigned>(-2), folders->deleteByAppIDs(appids, 1));
  folders->close();
}

// ---- updates ----

TEST_F(FolderMoveTest, UpdateRecordMovesAndStoresTheFields) {
  tfoldertable_record changed;
  changed.guid = guidOf(700);
  changed.fname = "B'";
  changed.fcaption = "it's B";
  changed.appid = 12;
  changed.data = 3;
  // Moves B under A and stores the new fields in one call; B's left value then shows where it
  // landed.
  EXPECT_EQ(1, folders->updateRecord2(b, a, &changed));
  const auto *read = static_cast<tfoldertable_record *>(folders->readRecord(b));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ("B'", read->fname);
  EXPECT_EQ("it's B", read->fcaption);
  EXPECT_EQ(12, read->appid);
  EXPECT_EQ(3, read->data);
  EXPECT_EQ(7, read->leftv); // last child of A
  EXPECT_TRUE(nestedSetIsWhole());
}

TEST_F(FolderMoveTest, UpdateOfAMissingRowUndoesItsMove) {
  const Values before = snapshot();
  tfoldertable_record changed;
  changed.guid = guidOf(701);
  changed.fname = "ghost";
  const auto s = range("B");
  const auto t = range("A");
  // The move under A runs first; no row 4242 exists, so the update fails and the move is undone.
  EXPECT_EQ(-1, folders->updateRecord(4242, s.first, s.second, t.first, t.second, &changed));
  EXPECT_EQ(before, snapshot());
  EXPECT_EQ(-1, folders->updateRecord2(b, 4242, &changed));
  // A null record is refused as well.
  EXPECT_EQ(-1, folders->updateRecord(b, 0, 0, 0, 0, nullptr));
  EXPECT_EQ(before, snapshot());
}

// ---- reads and filters ----

TEST_F(FolderTableTest, ReadsByGuidAndAppID) {
  // X is the first folder added, so it holds guidOf(1) and spans {2,3}, giving right value 3 for
  // appid 31.
  const int64_t x = add("X", 0, 31);
  const GUID guid = guidOf(1);
  auto *byGuid = folders->readRecordByGUID(&guid);
  ASSERT_NE(nullptr, byGuid);
  EXPECT_EQ(x, byGuid->IID);
  auto *byAppID = folders->readRecordByAppID(31);
  ASSERT_NE(nullptr, byAppID);
  EXPECT_EQ("X", byAppID->fname);
  EXPECT_EQ(x, tfoldertable::getFolderID(db.get(), &guid));
  const GUID unknown = guidOf(12345);
  // getFolderID returns -2 for an unknown GUID and -1 for a null connection.
  EXPECT_EQ(-2, tfoldertable::getFolderID(db.get(), &unknown));
  EXPECT_EQ(-1, tfoldertable::getFolderID(nullptr, &guid));
  EXPECT_EQ(3, folders->getrightbyappid(31));
  EXPECT_EQ(-1, folders->getrightbyappid(32));
}

// The names of the folders open selects.
static std::vector<std::string> openedNames(tfoldertable &table) {
  std::vector<std::string> names;
  // The table is walked with next until it stops returning 1, then closed, so the next call opens
  // with whatever filters are set at that time.
  EXPECT_GE(table.open(), 0);
  if (!table.isEnd()) {
    do {
      auto *record = static_cast<tfoldertable_record *>(table.getCurrentRecord());
      if (record) names.push_back(record->fname);
    } while (table.next() == 1);
  }
  table.close();
  return names;
}

using Names = std::vector<std::string>;

TEST_F(FolderTableTest, FiltersSelectTheMatchingFolders) {
  const int64_t x = add("X", 0, 5, "caption of X");
  add("O'Brien", x, 6);
  add("plain", x, 5, "it's here");
  add("Y", 0, 7);

  // appid 5 picks X and plain, and leaves out O'Brien (6) and Y (7).
  folders->setAppID(5);
  EXPECT_EQ((Names{"X", "plain"}), openedNames(*folders));
  folders->reset();
  EXPECT_EQ(5u, openedNames(*folders).size()); // the cached condition is gone

  const auto [left, right] = range("X");
  // Within X's values and with appid 5, only plain is chosen; X itself is left out.
  folders->setFilterFolderLeftRight(left, right);
  folders->setAppID(5);
  EXPECT_EQ((Names{"plain"}), openedNames(*folders));
  folders->reset();

  // A lone quote matches O'Brien by its name and plain by its caption, so quotes are searched as
  // ordinary text.
  folders->setSearchText("'");
  EXPECT_EQ((Names{"O'Brien", "plain"}), openedNames(*folders));
  // Text shaped like SQL matches nothing, and the count at the end shows the table still holds its
  // 5 rows.
  folders->setSearchText("x'); DROP TABLE ffolder; --");
  EXPECT_TRUE(openedNames(*folders).empty());
  folders->reset();

  folders->setName("O'Brien");
  EXPECT_EQ((Names{"O'Brien"}), openedNames(*folders));
  folders->setSearchText("caption");
  EXPECT_EQ((Names{"X"}), openedNames(*folders)); // the search text wins over the name
  folders->reset();

  const GUID guidOfY = guidOf(4);
  folders->setGUID(&guidOfY);
  EXPECT_EQ((Names{"Y"}), openedNames(*folders));
  // A null GUID clears that filter, and all five folders come back.
  folders->setGUID(nullptr);
  EXPECT_EQ(5u, openedNames(*folders).size());
  EXPECT_EQ(5, scalar("SELECT COUNT(*) FROM ffolder"));
}

TEST_F(FolderTableTest, TagRelativeFilterSelectsTheTagsOfAnObject) {
  const int64_t red = add("red");
  add("green");
  const int64_t blue = add("blue");
  ttagRelationTable tags(db.get());
  const int64_t book = 900;
  const int64_t tagIDs[] = {red, blue};
  // Links object 900 to red and blue; the filter then picks only the folders linked to the object.
  ASSERT_EQ(2, tags.insertObjAssignments(book, tagIDs, 2));

  folders->setTagRelativeIID(book);
  EXPECT_EQ((Names{"red", "blue"}), openedNames(*folders));
  folders->setTagRelativeIID(901); // an object without tags
  EXPECT_TRUE(openedNames(*folders).empty());
}

TEST_F(FolderTableTest, RetrieveFolderIDsListsTheFolderAndItsDescendants) {
  const int64_t x = add("X");
  const int64_t x1 = add("X1", x);
  const int64_t x2 = add("X2", x1);
  add("Y");
  // The count covers X and both levels below it, but not Y.
  EXPECT_EQ(3, folders->retrieveFolderIDs(x));
  std::vector<int64_t> ids = folders->getIIDs();
  // Sorted because the test does not rely on the order getIIDs returns.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ((std::vector<int64_t>{x, x1, x2}), ids);
  // An unknown IID gives 0.
  EXPECT_EQ(0, folders->retrieveFolderIDs(4242));
}
