// mtree_cache: the folder tree a folder table has loaded into memory, with its IID map
// and (in appid cache mode) its appid map. The cache owns every node; nodes stay put
// in memory until the cache is reset.
#pragma once

#include "kel_db/mtree_node.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class mtree_cache {
public:
  // Drops the loaded tree. withAppIDs: the next load keeps an appid map too.
  void reset(bool withAppIDs);

  // Places a folder read in leftv order (the root, leftv 1, first). False when the
  // folder does not fit the tree read so far, i.e. the stored nested set is broken.
  bool attach(const tfoldertable_record &record);

  bool loaded() const { return root_ != nullptr; }
  mtree_node *root() const { return root_; }
  bool hasAppIDMap() const { return withAppIDs_; }
  mtree_node *findByIID(int64_t iid) const;
  mtree_node *findByAppID(int64_t appid) const;

  // Mirrors an insert made in the table: every value from parentRight upward grows by 2
  // and the folder becomes the last child of the folder whose range ends at
  // parentRight, with the values parentRight and parentRight + 1. Null (and nothing
  // changed) when no loaded folder ends at parentRight.
  mtree_node *appendChild(int64_t parentRight, const tfoldertable_record &record);

  // Copies the record's values, all but leftv and rightv, to the folder's node.
  // False when the folder is not loaded.
  bool updateRecord(int64_t iid, const tfoldertable_record &record);

private:
  mtree_node *newNode(const tfoldertable_record &record);
  void index(mtree_node *node);

  std::vector<std::unique_ptr<mtree_node>> nodes_;
  mtree_node *root_ = nullptr;
  std::map<int64_t, mtree_node *> byIID_;
  std::map<int64_t, mtree_node *> byAppID_;
  bool withAppIDs_ = false;
};
