// The loaded folder tree: its shape, the lookups, the node interface, the cache modes,
// and a randomized run of appends, moves and deletions that checks the nested set and
// the loaded tree after every step.
#include "folder_test_fixture.h"

#include <random>

namespace {

// Checks the links of a loaded tree against its values: children in leftv order,
// each child right after its previous sibling, the last one closing its parent.
testing::AssertionResult treeMatchesValues(const mtree_node *node, int64_t *count) {
  // Counts every node it visits, the root included, so the caller can compare the total with the
  // number of stored rows.
  ++*count;
  // The first child must start right after its parent's left value, and each later child right
  // after the previous sibling's right value. For example, in Root [1,12] with A [2,9] and B
  // [10,11], the expected left value goes 2, then 10, then 12, and 12 equals Root's right value.
  int64_t expectedLeft = node->leftv + 1;
  for (const mtree_node *child = node->firstChild; child; child = child->nextSibling) {
    // The copy in node->record must agree with the node's own leftv and rightv. Otherwise a tree
    // that was patched in cache mode could pass while its records are stale.
    if (child->parent != node || child->leftv != expectedLeft ||
        child->record.leftv != child->leftv || child->record.rightv != child->rightv)
      return testing::AssertionFailure() << "node " << child->record.fname << " misplaced";
    testing::AssertionResult inner = treeMatchesValues(child, count);
    if (!inner) return inner;
    expectedLeft = child->rightv + 1;
  }
  // A leaf such as [6,7] ends with an expected left value of 7. That equals its right value, so
  // leaves pass this check.
  if (expectedLeft != node->rightv)
    return testing::AssertionFailure() << "children of " << node->record.fname << " do not fill it";
  return testing::AssertionSuccess();
}

} // namespace

// Appends go in as the last child, so the stored values are Root [1,12], A [2,9], A1 [3,4], A2
// [5,8], A21 [6,7] and B [10,11]. The app IDs 10, 11, 12, 121 and 20 let the later tests read the
// tree order from their results.
class MtreeTest : public FolderTableTest {
protected:
  // Root: A (A1, A2 (A21)), B
  void SetUp() override {
    FolderTableTest::SetUp();
    a = add("A", 0, 10);
    a1 = add("A1", a, 11);
    a2 = add("A2", a, 12);
    a21 = add("A21", a2, 121);
    b = add("B", 0, 20);
  }

  // The loaded tree seen from the file: the same folders with the same values.
  testing::AssertionResult loadedTreeMatchesFile(tfoldertable &table) {
    // Returns null when no tree has been loaded or when the last load failed.
    mtree_node *root = table.getRootFolderNode();
    if (!root) return testing::AssertionFailure() << "no tree loaded";
    int64_t count = 0;
    testing::AssertionResult shape = treeMatchesValues(root, &count);
    if (!shape) return shape;
    // Matches the tree against the file twice: first the node count against the row count, then
    // each row's values against the record found by IID.
    const auto rows = stored();
    if (count != static_cast<int64_t>(rows.size()))
      return testing::AssertionFailure() << count << " nodes for " << rows.size() << " rows";
    for (const StoredFolder &row : rows) {
      const tfoldertable_record *record = table.findFolderByID_Quick(row.iid);
      if (!record || record->leftv != row.left || record->rightv != row.right)
        return testing::AssertionFailure() << "row " << row.name << " differs in the tree";
    }
    return testing::AssertionSuccess();
  }

  int64_t a = 0, a1 = 0, a2 = 0, a21 = 0, b = 0;
};

TEST_F(MtreeTest, LoadBuildsTheTreeInChildOrder) {
  // The count includes the Root row, which these appends did not add: Root plus five folders gives
  // 6.
  EXPECT_EQ(6, folders->retriveAllFolders());
  mtree_node *root = folders->getRootFolderNode();
  ASSERT_NE(nullptr, root);
  EXPECT_EQ("Root", root->record.fname);
  ASSERT_NE(nullptr, root->firstChild);
  EXPECT_EQ("A", root->firstChild->record.fname);
  EXPECT_EQ("B", root->firstChild->nextSibling->record.fname);
  EXPECT_EQ(nullptr, root->firstChild->nextSibling->nextSibling);
  EXPECT_TRUE(loadedTreeMatchesFile(*folders));
  EXPECT_EQ("A21", folders->findFolderByID_Quick(a21)->fname);
  EXPECT_EQ(nullptr, folders->findFolderByID_Quick(4242));
}

TEST_F(MtreeTest, LoadOfABrokenNestedSetFails) {
  // Ranges with room for folders that are not there: at the end of the root,
  // and inside a folder without children.
  ASSERT_EQ(1, db->execUpdate("UPDATE ffolder SET rightv=rightv+2 WHERE leftv=1"));
  EXPECT_EQ(-1, folders->retriveAllFolders());
  EXPECT_EQ(nullptr, folders->getRootFolderNode());
  ASSERT_EQ(1, db->execUpdate("UPDATE ffolder SET rightv=rightv-2 WHERE leftv=1"));
  ASSERT_EQ(6, folders->retriveAllFolders());
  // Root [1,14] with B [10,13] gives a childless B that still has room inside it, which is also
  // refused.
  ASSERT_EQ(2, db->execUpdate("UPDATE ffolder SET rightv=rightv+2 WHERE fname IN ('Root','B')"));
  EXPECT_EQ(-1, folders->retriveAllFolders());
  ASSERT_EQ(2, db->execUpdate("UPDATE ffolder SET rightv=rightv-2 WHERE fname IN ('Root','B')"));

  // A1 at [40,41] lies outside Root's range and cannot be placed under any folder.
  ASSERT_EQ(1, db->execUpdate("UPDATE ffolder SET leftv=40,rightv=41 WHERE fname='A1'"));
  EXPECT_EQ(-1, folders->retriveAllFolders());
  EXPECT_EQ(nullptr, folders->getRootFolderNode());
  ASSERT_EQ(1, db->execUpdate("DELETE FROM ffolder WHERE leftv=1"));
  EXPECT_EQ(-1, folders->retriveAllFolders()); // folders without root cannot be placed
  // An empty table answers -2, which is kept apart from the -1 of a broken set.
  ASSERT_EQ(5, db->execUpdate("DELETE FROM ffolder"));
  EXPECT_EQ(-2, folders->retriveAllFolders());
}

TEST_F(MtreeTest, FindNodeReportsThePreviouslyVisitedNode) {
  folders->retriveAllFolders();
  mtree_node *root = folders->getRootFolderNode();
  mtree_node *previous = nullptr;
  const auto a2Range = range("A2");
  // The search matches either end of a range: A2 is found by its left value and A21 by its right
  // value. previous is the node visited just before the match.
  mtree_node *found = mtree_findNode(root, a2Range.first, &previous);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ("A2", found->record.fname);
  EXPECT_EQ("A1", previous->record.fname); // its previous sibling
  found = mtree_findNode(root, range("A21").second, &previous);
  EXPECT_EQ("A21", found->record.fname);
  EXPECT_EQ("A2", previous->record.fname);                // its parent: A21 is a first child
  // The search starts at the given node's children, so Root's own left value of 1 finds nothing
  // and clears previous.
  EXPECT_EQ(nullptr, mtree_findNode(root, 1, &previous)); // the node itself is not searched
  EXPECT_EQ(nullptr, previous);
}

TEST_F(MtreeTest, FindByKeySearchesChildrenAndOptionallyDescendants) {
  folders->retriveAllFolders();
  mtree_node *root = folders->getRootFolderNode();
  // With flag 0 only direct children are searched; with flag 1 the search also goes into deeper
  // descendants.
  EXPECT_EQ(nullptr, mtree_findNodeInNode(root, "A21", 0));
  ASSERT_NE(nullptr, mtree_findNodeInNode(root, "A21", 1));
  EXPECT_EQ(a21, mtree_findNodeInNode(root, "A21", 1)->record.IID);
  EXPECT_EQ(b, mtree_findNodeByIID(root, b, 0)->record.IID);
  EXPECT_EQ(nullptr, mtree_findNodeByIID(root, a1, 0));
  EXPECT_EQ(a1, mtree_findNodeByIID(root, a1, 1)->record.IID);
  mtree_node *parent = nullptr;
  // The parent of the match is returned through the out pointer, so the caller gets A2 without a
  // second search.
  mtree_node *found = mtree_findNodeByAppID(root, 121, &parent, 1);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(a2, parent->record.IID);
  EXPECT_EQ(nullptr, mtree_findNodeByAppID(root, 999, &parent, 1));
  // Every folder here has data 0, so the match is the first node in depth-first order, which is A.
  EXPECT_EQ(nullptr, mtree_findNodeByData(root, 1, 1));
  EXPECT_EQ(a, mtree_findNodeByData(root, 0, 1)->record.IID); // the first child comes first
}

TEST_F(MtreeTest, EnumeratesAppIDsDepthFirstAndAncestorsUpToTheRoot) {
  folders->retriveAllFolders();
  mtree_node *root = folders->getRootFolderNode();
  int64_t ids[8] = {};
  // Flag 1 lists the app IDs in depth-first preorder; flag 0 lists only Root's children. A null
  // buffer still returns the count, so a caller can size the buffer first.
  ASSERT_EQ(5, mtree_enumNodeAppIDs(root, ids, 1));
  EXPECT_EQ((std::vector<int64_t>{10, 11, 12, 121, 20}), std::vector<int64_t>(ids, ids + 5));
  ASSERT_EQ(2, mtree_enumNodeAppIDs(root, ids, 0));
  EXPECT_EQ((std::vector<int64_t>{10, 20}), std::vector<int64_t>(ids, ids + 2));
  EXPECT_EQ(5, mtree_enumNodeAppIDs(root, nullptr, 1));

  mtree_node *deep = mtree_findNodeByIID(root, a21, 1);
  // Ancestors are listed from the nearest one up and stop below Root, so A21 gives 12 then 10, and
  // Root itself gives none.
  ASSERT_EQ(2, mtree_enumNodeAncestorAppIDs(deep, ids));
  EXPECT_EQ((std::vector<int64_t>{12, 10}), std::vector<int64_t>(ids, ids + 2));
  EXPECT_EQ(0, mtree_enumNodeAncestorAppIDs(root, ids));
}

TEST_F(MtreeTest, NodeInterfaceGivesChildrenAndKinship) {
  folders->retriveAllFolders();
  mtree_node *root = folders->getRootFolderNode();
  const kel::db::Ref<mtreenodelib> nodes(create_com_mtreenode_i_obj());
  ASSERT_TRUE(nodes);
  EXPECT_EQ(2, nodes->childCount(root));
  EXPECT_EQ(0, nodes->childCount(nullptr));
  mtree_node *nodeA = nodes->childAt(root, 0);
  // As the test expects, a negative index gives the first child, while an index past the last
  // child gives null.
  EXPECT_EQ(nodeA, nodes->childAt(root, -3));
  EXPECT_EQ("B", nodes->childAt(root, 1)->record.fname);
  EXPECT_EQ(nullptr, nodes->childAt(root, 2));
  mtree_node *nodeA21 = mtree_findNodeByIID(root, a21, 1);
  EXPECT_EQ(1, nodes->isChildOf(nodeA, root));
  // isChildOf accepts only a direct parent. isDescendantOf is strict, so a node is not its own
  // descendant.
  EXPECT_EQ(0, nodes->isChildOf(nodeA21, root));
  EXPECT_EQ(1, nodes->isDescendantOf(nodeA21, nodeA));
  EXPECT_EQ(0, nodes->isDescendantOf(nodeA, nodeA21));
  EXPECT_EQ(0, nodes->isDescendantOf(nodeA, nodeA));
}

TEST_F(MtreeTest, AppIDLookupsNeedTheAppIDCache) {
  folders->retriveAllFolders();
  int64_t ids[8] = {};
  // The app ID lookups answer -1 until app-ID cache mode is on. The folders must then be loaded
  // again for the lookups to work.
  EXPECT_EQ(-1, folders->quickRetriveAppIDs(10, ids));
  EXPECT_EQ(-1, folders->quickRetriveParentAppID(12));

  folders->beginAppIDCacheMode();
  folders->retriveAllFolders();
  // These are the app IDs of the children of the folder with app ID 10, A1 and A2, in order. An
  // unknown app ID gives 0 results.
  ASSERT_EQ(2, folders->quickRetriveAppIDs(10, ids));
  EXPECT_EQ((std::vector<int64_t>{11, 12}), std::vector<int64_t>(ids, ids + 2));
  EXPECT_EQ(0, folders->quickRetriveAppIDs(999, ids));
  EXPECT_EQ(12, folders->quickRetriveParentAppID(121));
  EXPECT_EQ(0, folders->quickRetriveParentAppID(999));
  ASSERT_EQ(2, folders->quickRetriveAppAncestorIDs(121, ids));
  EXPECT_EQ((std::vector<int64_t>{12, 10}), std::vector<int64_t>(ids, ids + 2));
  EXPECT_EQ(range("A2").second, folders->getrightbyappid(12));
}

TEST_F(MtreeTest, CacheModeKeepsTheLoadedTreeCurrent) {
  // Cache mode makes appends, updates and deletions patch the loaded tree as well as the file, so
  // no reload is needed between the steps below.
  folders->beginCacheMode();
  folders->beginAppIDCacheMode();
  folders->retriveAllFolders();
  const int64_t c = add("C", a1, 30);
  EXPECT_TRUE(loadedTreeMatchesFile(*folders));
  EXPECT_EQ("C", folders->findFolderByID_Quick(c)->fname);
  EXPECT_EQ(11, folders->quickRetriveParentAppID(30));

  tfoldertable_record renamed = *folders->findFolderByID_Quick(b);
  renamed.fname = "B renamed";
  renamed.appid = 21;
  // Renames B, gives it app ID 21 and moves it under A21 in a single call, so the parent of 21 is
  // now 121.
  EXPECT_EQ(1, folders->updateRecord2(b, a21, &renamed));
  EXPECT_TRUE(loadedTreeMatchesFile(*folders));
  EXPECT_EQ("B renamed", folders->findFolderByID_Quick(b)->fname);
  EXPECT_EQ(121, folders->quickRetriveParentAppID(21));

  const auto [left, right] = range("A2");
  // Deleting A2's range also removes A21 and B, which now sits inside it.
  EXPECT_EQ(1, folders->deleteFolder(left, right, nullptr));
  EXPECT_TRUE(loadedTreeMatchesFile(*folders));
  EXPECT_EQ(nullptr, folders->findFolderByID_Quick(b));
}

TEST_F(MtreeTest, FailedChangesInCacheModeLeaveTheTreeAsTheFile) {
  folders->beginCacheMode();
  folders->retriveAllFolders();
  const tfoldertable_record changed = *folders->findFolderByID_Quick(b);
  const auto source = range("B");
  const auto target = range("A1");
  // The move succeeds, then the update of a row that does not exist undoes it.
  EXPECT_EQ(-1, folders->updateRecord(4242, source.first, source.second, target.first,
                                      target.second, &changed));
  EXPECT_TRUE(loadedTreeMatchesFile(*folders));
  EXPECT_EQ(source, range("B"));
  const int64_t ids[] = {b, a};
  // The refusal of the second move must also undo the first one, so B keeps its old range.
  EXPECT_EQ(-4, folders->moveFoldersTo(ids, 2, a21)); // B moves, then A into its own child
  EXPECT_TRUE(loadedTreeMatchesFile(*folders));
  EXPECT_EQ(source, range("B"));
}

TEST_F(MtreeTest, WithoutCacheModeTheLoadedTreeIsLeftAsLoaded) {
  folders->retriveAllFolders();
  add("late", a1);
  // Without cache mode the append changes only the file, so the tree loaded before it no longer
  // matches.
  EXPECT_FALSE(loadedTreeMatchesFile(*folders));
}

// Random appends, moves (every mode) and deletions with a fixed seed; after each step
// the stored nested set must be whole and the cached tree must match the file.
TEST_F(MtreeTest, RandomSequencesKeepEveryInvariant) {
  // A fixed seed makes the same 120 steps run each time, so a failing step can be repeated.
  std::mt19937 random(20261213);
  folders->beginCacheMode();
  ASSERT_GT(folders->retriveAllFolders(), 0);
  int refusals = 0;
  for (int step = 0; step < 120; ++step) {
    // The rows are read again at each step, so every pick sees the values left by the previous
    // step. pick returns references into rows, which stay valid for the whole step.
    const auto rows = stored();
    auto pick = [&](bool withRoot) -> const StoredFolder & {
      // Index 0 is Root, the first row in leftv order. It is excluded when withRoot is false, so
      // Root is never moved or deleted.
      std::uniform_int_distribution<size_t> index(withRoot ? 0 : 1, rows.size() - 1);
      return rows[index(random)];
    };
    const int action = std::uniform_int_distribution<int>(0, 9)(random);
    // About 40% of steps append, and so does every step with fewer than 3 rows, so that moves and
    // deletions have folders to work on. The new folder's place is given by its parent's right
    // value.
    if (action < 4 || rows.size() < 3) {
      const StoredFolder &parent = pick(true);
      tfoldertable_record record;
      record.guid = guidOf(static_cast<uint32_t>(1000 + step));
      record.fname = "f" + std::to_string(step);
      ASSERT_GT(folders->append(&record, parent.right, nullptr), 0) << "step " << step;
    } else if (action < 8) {
      const StoredFolder &source = pick(false);
      const StoredFolder &target = pick(true);
      const long mode = std::uniform_int_distribution<long>(1, 3)(random);
      const auto before = stored();
      const int result =
          folders->moveFolderTo(source.left, source.right, target.left, target.right, mode);
      // A target inside the source's range is refused. For example, source [3,8] and target [5,6]
      // give 3 <= 5 and 6 <= 8. Every mode except 1 is also expected to refuse Root as the target.
      const bool intoItself = source.left <= target.left && target.right <= source.right;
      const bool besideRoot = mode != 1 && target.left == 1;
      // A source equal to its target satisfies the intoItself test too, so it is checked first and
      // counts as a success with nothing to move.
      if (source.iid == target.iid) {
        ASSERT_EQ(1, result) << "step " << step; // nothing to move
      } else if (intoItself || besideRoot) {
        ASSERT_EQ(-1, result) << "step " << step;
        ++refusals;
        const auto after = stored();
        // A refused move must leave every row with the same IID and the same values, in the same
        // order.
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i)
          ASSERT_TRUE(before[i].iid == after[i].iid && before[i].left == after[i].left &&
                      before[i].right == after[i].right)
              << "step " << step;
      } else {
        ASSERT_EQ(1, result) << "step " << step;
      }
    } else {
      const StoredFolder &victim = pick(false);
      // The width gives the number of descendants: [3,8] gives (8-3-1)/2 = 2, so three IIDs must
      // be reported as removed.
      const int64_t descendants = (victim.right - victim.left - 1) / 2;
      std::vector<int64_t> removed;
      ASSERT_EQ(1, folders->deleteFolder(victim.left, victim.right, &removed));
      ASSERT_EQ(static_cast<size_t>(descendants + 1), removed.size());
    }
    // Both the nested set and the tree in cache mode are checked after every kind of step, not
    // only after moves.
    ASSERT_TRUE(nestedSetIsWhole()) << "step " << step;
    ASSERT_TRUE(loadedTreeMatchesFile(*folders)) << "step " << step;
  }
  // Confirms that this seed reached the refusal branch at least once, so the branch was tested.
  EXPECT_GT(refusals, 0); // the sequence did try moves into a folder's own subtree
}
