// tfoldertable: loading the whole tree into memory and the lookups in it.
#include "kel_db/folder_table.h"

#include "kel_common/log.h"
#include "mtree_cache.h"
#include "sql_text.h"

// Rows arrive in leftv order, so every folder's parent or previous sibling is already
// placed when it comes.
int64_t tfoldertable::retriveAllFolders() {
  tree_->reset(appIDCacheMode_);
  struct loader {
    tfoldertable *table;
    bool placed = true;
    int64_t count = 0;
    static int onRow(void *arg, int, sqlite3_stmt *row) {
      auto *self = static_cast<loader *>(arg);
      trecordobject *read = nullptr;
      if (self->table->onReadRecord(&read, row) < 0 || !read) {
        delete read;
        self->placed = false;
        return -1;
      }
      std::unique_ptr<tfoldertable_record> record(static_cast<tfoldertable_record *>(read));
      self->placed = self->table->tree_->attach(*record);
      if (self->placed) ++self->count;
      return self->placed ? 0 : -1;
    }
  } load{this};
  const std::string sql =
      kel_db::formatSql("SELECT * FROM %s ORDER BY leftv ASC", tableName_.c_str());
  if (db()->execRows(sql.c_str(), nullptr, 0, loader::onRow, &load) < 0 || !load.placed) {
    // A partly loaded tree would mislead every lookup.
    tree_->reset(appIDCacheMode_);
    return -1;
  }
  mtree_node *root = tree_->root();
  if (!root) return -2;
  // Every folder was placed inside its parent; the set is whole only when the
  // ranges leave no gaps, i.e. the root's range holds exactly the folders
  // loaded. Moves and deletions compute with those ranges.
  if ((root->rightv - root->leftv - 1) / 2 + 1 != load.count) {
    KEL_Log_Error("tfoldertable::retriveAllFolders(),%s: %lld folders in a range for %lld",
                  tableName_.c_str(), static_cast<long long>(load.count),
                  static_cast<long long>((root->rightv - root->leftv - 1) / 2 + 1));
    tree_->reset(appIDCacheMode_);
    return -1;
  }
  return load.count;
}

void tfoldertable::refreshLoadedTree() {
  retriveAllFolders();
}

mtree_node *tfoldertable::getRootFolderNode() {
  return tree_->root();
}

tfoldertable_record *tfoldertable::findFolderByID_Quick(int64_t iid) {
  mtree_node *node = tree_->findByIID(iid);
  return node ? &node->record : nullptr;
}

void tfoldertable::beginCacheMode() {
  treeCacheMode_ = true;
}
void tfoldertable::endCacheMode() {
  treeCacheMode_ = false;
}
void tfoldertable::beginAppIDCacheMode() {
  appIDCacheMode_ = true;
}
void tfoldertable::endAppIDCacheMode() {
  appIDCacheMode_ = false;
}

int tfoldertable::quickRetriveAppIDs(int64_t appid, int64_t *out) {
  if (!tree_->loaded() || !tree_->hasAppIDMap()) return -1;
  mtree_node *node = tree_->findByAppID(appid);
  return node ? static_cast<int>(mtree_enumNodeAppIDs(node, out, 0)) : 0;
}

int64_t tfoldertable::quickRetriveParentAppID(int64_t appid) {
  if (!tree_->loaded() || !tree_->hasAppIDMap()) return -1;
  mtree_node *node = tree_->findByAppID(appid);
  return node && node->parent ? node->parent->record.appid : 0;
}

int tfoldertable::quickRetriveAppAncestorIDs(int64_t appid, int64_t *out) {
  if (!tree_->loaded() || !tree_->hasAppIDMap()) return -1;
  mtree_node *node = tree_->findByAppID(appid);
  return node ? static_cast<int>(mtree_enumNodeAncestorAppIDs(node, out)) : 0;
}
