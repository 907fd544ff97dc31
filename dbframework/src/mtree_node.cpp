// Lookups over the in-memory folder tree. Children are walked through their sibling
// chains; the depth-first searches keep an explicit stack so that a deep tree cannot
// exhaust the call stack.
#include "kel_db/mtree_node.h"

#include <cstring>
#include <vector>

namespace {

// Text comparison in which a null and an empty text are equal.
bool sameName(const std::string &folderName, const char *name) {
  const char *other = name ? name : "";
  return std::strcmp(folderName.c_str(), other) == 0;
}

// Visits the children of node in child order; with descend, each child's descendants
// come right after that child. The visitor returns true to stop; the result is the
// node it stopped on, or null.
template <typename Visitor>
mtree_node *walkChildren(mtree_node *node, bool descend, Visitor visit) {
  if (!node) return nullptr;
  std::vector<mtree_node *> pending;
  for (mtree_node *child = node->firstChild; child;) {
    if (visit(child)) return child;
    if (descend && child->firstChild) {
      if (child->nextSibling) pending.push_back(child->nextSibling);
      child = child->firstChild;
      continue;
    }
    child = child->nextSibling;
    if (!child && !pending.empty()) {
      child = pending.back();
      pending.pop_back();
    }
  }
  return nullptr;
}

} // namespace

extern "C" {

KEL_DB_API mtree_node *mtree_findNode(mtree_node *node, int64_t value, mtree_node **previous) {
  if (previous) *previous = nullptr;
  if (!node) return nullptr;
  mtree_node *visited = node;
  mtree_node *child = node->firstChild;
  while (child) {
    if (child->leftv == value || child->rightv == value) {
      if (previous) *previous = visited;
      return child;
    }
    visited = child;
    // Sibling ranges are disjoint, so at most one child can hold the value.
    child =
        (child->leftv < value && value < child->rightv) ? child->firstChild : child->nextSibling;
  }
  return nullptr;
}

KEL_DB_API mtree_node *mtree_findNodeInNode(mtree_node *node, const char *name, int descend) {
  return walkChildren(node, descend != 0,
                      [name](mtree_node *n) { return sameName(n->record.fname, name); });
}

KEL_DB_API mtree_node *mtree_findNodeByData(mtree_node *node, int64_t data, int descend) {
  return walkChildren(node, descend != 0, [data](mtree_node *n) { return n->record.data == data; });
}

KEL_DB_API mtree_node *mtree_findNodeByAppID(mtree_node *node, int64_t appid, mtree_node **parent,
                                             int descend) {
  mtree_node *found =
      walkChildren(node, descend != 0, [appid](mtree_node *n) { return n->record.appid == appid; });
  if (parent) *parent = found ? found->parent : nullptr;
  return found;
}

KEL_DB_API mtree_node *mtree_findNodeByIID(mtree_node *node, int64_t iid, int descend) {
  return walkChildren(node, descend != 0, [iid](mtree_node *n) { return n->record.IID == iid; });
}

KEL_DB_API int64_t mtree_enumNodeAppIDs(mtree_node *node, int64_t *out, int descend) {
  int64_t count = 0;
  walkChildren(node, descend != 0, [&](mtree_node *n) {
    if (out) out[count] = n->record.appid;
    ++count;
    return false;
  });
  return count;
}

KEL_DB_API int64_t mtree_enumNodeAncestorAppIDs(mtree_node *node, int64_t *out) {
  int64_t count = 0;
  if (!node) return 0;
  for (mtree_node *ancestor = node->parent; ancestor && ancestor->leftv != 1;
       ancestor = ancestor->parent) {
    if (out) out[count] = ancestor->record.appid;
    ++count;
  }
  return count;
}

} // extern "C"
