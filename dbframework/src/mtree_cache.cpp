/*
 * Holds a nested-set folder tree in memory: every node carries its leftv/rightv range, and ranges
 * of descendants lie strictly inside their ancestor's. attach builds the tree from records read in
 * leftv order, appendChild and updateRecord mirror later table changes, and both maps give direct
 * lookup. Nodes are owned by nodes_, so every pointer handed out stops being valid on reset.
 */
#include "mtree_cache.h"

#include "kel_common/log.h"

void mtree_cache::reset(bool withAppIDs) {
  // Only the node list owns memory; the maps and root_ hold raw pointers into it and are dropped
  // with it.
  root_ = nullptr;
  byIID_.clear();
  byAppID_.clear();
  nodes_.clear();
  withAppIDs_ = withAppIDs;
}

mtree_node *mtree_cache::newNode(const tfoldertable_record &record) {
  // Heap nodes held by unique_ptr keep their addresses when nodes_ grows, so the parent, child and
  // map pointers stay valid.
  auto node = std::make_unique<mtree_node>();
  node->leftv = record.leftv;
  node->rightv = record.rightv;
  node->record = record;
  nodes_.push_back(std::move(node));
  return nodes_.back().get();
}

void mtree_cache::index(mtree_node *node) {
  // A duplicate IID or appid overwrites the earlier entry; the last indexed node wins.
  byIID_[node->record.IID] = node;
  if (withAppIDs_) byAppID_[node->record.appid] = node;
}

bool mtree_cache::attach(const tfoldertable_record &record) {
  if (record.rightv <= record.leftv) return false;
  // leftv 1 marks the root; a second record with leftv 1 is an error.
  if (record.leftv == 1) {
    if (root_) {
      KEL_Error(0, __FILE__, __LINE__);
      return false;
    }
    root_ = newNode(record);
    index(root_);
    return true;
  }
  if (!root_) return false;

  // In leftv order, the value just before a folder's left value is either its
  // parent's left value (first child) or its previous sibling's right value.
  const int64_t before = record.leftv - 1;
  // mtree_findNode searches only below its start node, so the root itself is compared directly.
  // Example: root (1,10), A (2,5), B (6,9): attaching B looks for 5, finds A by its right value,
  // and takes A's parent, the root.
  mtree_node *neighbour = root_->leftv == before ? root_ : mtree_findNode(root_, before, nullptr);
  if (!neighbour) return false;
  mtree_node *parent = nullptr;
  if (neighbour->leftv == before) {
    // The neighbour's left value precedes this one, so the folder must be its first child; an
    // existing first child means the stored values conflict.
    if (neighbour->firstChild) return false;
    parent = neighbour;
  } else {
    // A sibling slot already taken, or a right value belonging to the root, cannot precede this
    // folder.
    if (neighbour->nextSibling || !neighbour->parent) return false;
    parent = neighbour->parent;
  }
  // The child's range must end strictly inside its parent's.
  if (record.rightv >= parent->rightv) return false;

  mtree_node *node = newNode(record);
  node->parent = parent;
  if (neighbour == parent)
    parent->firstChild = node;
  else
    neighbour->nextSibling = node;
  index(node);
  return true;
}

mtree_node *mtree_cache::findByIID(int64_t iid) const {
  auto found = byIID_.find(iid);
  return found == byIID_.end() ? nullptr : found->second;
}

mtree_node *mtree_cache::findByAppID(int64_t appid) const {
  auto found = byAppID_.find(appid);
  return found == byAppID_.end() ? nullptr : found->second;
}

mtree_node *mtree_cache::appendChild(int64_t parentRight, const tfoldertable_record &record) {
  if (!root_) return nullptr;
  // The node found may match parentRight by its left value instead, which the next check rejects.
  mtree_node *parent =
      root_->rightv == parentRight ? root_ : mtree_findNode(root_, parentRight, nullptr);
  if (!parent || parent->rightv != parentRight) return nullptr;

  // Shifts run before the new node exists, so it keeps its own values. Example: root (1,4) with
  // child (2,3); appendChild(4) makes the root (1,6) and the new child (4,5).
  for (auto &node : nodes_) {
    if (node->leftv >= parentRight) node->leftv += 2;
    if (node->rightv >= parentRight) node->rightv += 2;
    // The record copies are kept in step with the node values.
    node->record.leftv = node->leftv;
    node->record.rightv = node->rightv;
  }
  mtree_node *child = newNode(record);
  child->leftv = child->record.leftv = parentRight;
  child->rightv = child->record.rightv = parentRight + 1;
  child->parent = parent;
  if (!parent->firstChild) {
    parent->firstChild = child;
  } else {
    mtree_node *last = parent->firstChild;
    while (last->nextSibling)
      last = last->nextSibling;
    last->nextSibling = child;
  }
  index(child);
  return child;
}

bool mtree_cache::updateRecord(int64_t iid, const tfoldertable_record &record) {
  mtree_node *node = findByIID(iid);
  if (!node) return false;
  if (withAppIDs_) {
    auto old = byAppID_.find(node->record.appid);
    // Another node may share the old appid and own the map entry; only an entry pointing at this
    // node is removed.
    if (old != byAppID_.end() && old->second == node) byAppID_.erase(old);
  }
  const int64_t left = node->record.leftv;
  const int64_t right = node->record.rightv;
  node->record = record;
  // IID and the nested-set values are kept, so the node's place in the tree and in byIID_ stays
  // consistent.
  node->record.IID = iid;
  node->record.leftv = left;
  node->record.rightv = right;
  if (withAppIDs_) byAppID_[record.appid] = node;
  return true;
}
