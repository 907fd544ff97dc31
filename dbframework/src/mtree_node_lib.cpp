// imtreenode_impl: the reference-counted node interface handed to the desk's tree views.
#include "kel_db/mtree_node.h"

namespace {

class imtreenode_impl final : public mtreenodelib {
public:
  // A negative index yields the first child; an index past the last child yields null.
  mtree_node *childAt(mtree_node *node, int index) override {
    if (!node) return nullptr;
    mtree_node *child = node->firstChild;
    for (int position = 0; child && position < index; ++position)
      child = child->nextSibling;
    return child;
  }

  // Counted by walking the sibling chain, so the cost grows with the number of children.
  int64_t childCount(mtree_node *node) override {
    if (!node) return 0;
    int64_t count = 0;
    for (mtree_node *child = node->firstChild; child; child = child->nextSibling)
      ++count;
    return count;
  }

  int isChildOf(mtree_node *node, mtree_node *other) override {
    return node && other && node->parent == other ? 1 : 0;
  }

  // Uses nested-set containment with strict bounds, so a node is never its own descendant; with
  // other (1,10) and node (3,4) the result is 1.
  int isDescendantOf(mtree_node *node, mtree_node *other) override {
    return node && other && other->leftv < node->leftv && node->rightv < other->rightv ? 1 : 0;
  }
};

} // namespace

// Each call returns a new object.
extern "C" KEL_DB_API mtreenodelib *create_com_mtreenode_i_obj() {
  return new imtreenode_impl();
}
