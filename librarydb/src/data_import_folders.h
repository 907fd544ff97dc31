// A folder tree as the import merges into it: folders of the file are
// matched by name among the direct children of their parent and added when
// missing. The tree is read once; the folders added are tracked here, so
// that no look-up walks the tree.
#pragma once

#include "kel_db/folder_table.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class tfoldermerge {
public:
  explicit tfoldermerge(tfoldertable &table) : table_(table) {}

  // Reads the tree; false when it cannot be read.
  bool load();
  // The child of parent (0: the root) of that name, or 0.
  int64_t findChild(int64_t parentIID, const std::string &name) const;
  // Adds the folder under parent (0: the root); its IID, or -1.
  int64_t add(const tfoldertable_record &record, int64_t parentIID);
  // True for a place outside every folder: 0, the root or no such folder.
  bool isNoFolder(int64_t folderIID) const;
  // The first folder with data 1 below the root (the tag root), or 0.
  int64_t tagRootIID() const { return tagRoot_; }
  const std::string &nameOf(int64_t folderIID) const;
  tfoldertable &table() { return table_; }

private:
  void take(mtree_node *node, int64_t parentIID);

  tfoldertable &table_;
  int64_t rootIID_ = 0;
  int64_t tagRoot_ = 0;
  std::unordered_map<int64_t, std::unordered_map<std::string, int64_t>> children_;
  std::unordered_map<int64_t, std::string> names_;
};
