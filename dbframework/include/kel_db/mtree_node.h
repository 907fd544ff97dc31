// The in-memory folder tree that a folder table loads (tfoldertable::retriveAllFolders),
// the node interface the desk walks it through, and the plain lookup functions.
//
// Nodes belong to the folder table that loaded them; they stay valid until its next
// load, a move or deletion in cache mode, or the table's destruction. Callers never
// free a node.
#pragma once

#include "kel_db/export.h"
#include "kel_db/folder_record.h"
#include "kel_db/interface_classbase.h"

#include <cstdint>

struct KEL_DB_API mtree_node {
  mtree_node *firstChild = nullptr;
  mtree_node *nextSibling = nullptr;
  mtree_node *parent = nullptr;
  int64_t leftv = 0;
  int64_t rightv = 0;
  // A copy of the folder's row; its leftv and rightv are those of the load.
  tfoldertable_record record;
};

// Reference-counted view of a tree for other languages (the desk's tree views).
class KEL_DB_API mtreenodelib : public interface_classbase {
public:
  ~mtreenodelib() override = default;
  // The child at a 0-based position (index 0 or less: the first child), or null.
  virtual mtree_node *childAt(mtree_node *node, int index) = 0;
  // Number of children; 0 for a null node.
  virtual int64_t childCount(mtree_node *node) = 0;
  // 1 when other is node's parent.
  virtual int isChildOf(mtree_node *node, mtree_node *other) = 0;
  // 1 when node lies strictly inside other's range.
  virtual int isDescendantOf(mtree_node *node, mtree_node *other) = 0;
};

extern "C" {

// A new node interface object with reference count 0.
KEL_DB_API mtreenodelib *create_com_mtreenode_i_obj();

// Searches the descendants of node (not node itself) for one whose leftv or rightv
// equals value, descending only into children whose range holds it. previous
// (when given) receives the node visited just before the match: its previous
// sibling, or its parent when it is a first child.
KEL_DB_API mtree_node *mtree_findNode(mtree_node *node, int64_t value, mtree_node **previous);

// The first child of node, in child order, whose name, data, appid or IID equals the
// key; with descend non-zero each child's descendants are searched right after it.
KEL_DB_API mtree_node *mtree_findNodeInNode(mtree_node *node, const char *name, int descend);
KEL_DB_API mtree_node *mtree_findNodeByData(mtree_node *node, int64_t data, int descend);
// parent (when given) receives the node whose children held the match.
KEL_DB_API mtree_node *mtree_findNodeByAppID(mtree_node *node, int64_t appid, mtree_node **parent,
                                             int descend);
KEL_DB_API mtree_node *mtree_findNodeByIID(mtree_node *node, int64_t iid, int descend);

// Writes the appids of node's children in child order (with descend, each child's
// descendants right after it) and returns how many there are. out may be null to
// only count; otherwise it must hold (node->rightv - node->leftv - 1) / 2 entries
// with descend, childCount entries without.
KEL_DB_API int64_t mtree_enumNodeAppIDs(mtree_node *node, int64_t *out, int descend);

// Writes the appids of node's parent and its ancestors, stopping before the root,
// and returns how many there are. out may be null to only count.
KEL_DB_API int64_t mtree_enumNodeAncestorAppIDs(mtree_node *node, int64_t *out);

} // extern "C"
