#include "data_import_folders.h"

#include <random>
#include <vector>

bool tfoldermerge::load(const char *unreadable) {
  mtree_node *root = table_.retriveAllFolders() < 0 ? nullptr : table_.getRootFolderNode();
  if (root == nullptr) {
    setLastError(KEL_ERROR_DB_OPERATION, unreadable);
    return false;
  }
  rootIID_ = root->record.IID;
  if (mtree_node *tagRoot = mtree_findNodeByData(root, 1, 1)) tagRoot_ = tagRoot->record.IID;
  // Iterative, so that a deep tree cannot exhaust the stack.
  std::vector<std::pair<mtree_node *, int64_t>> pending;
  for (mtree_node *child = root->firstChild; child; child = child->nextSibling)
    pending.emplace_back(child, 0);
  while (!pending.empty()) {
    const auto [node, parent] = pending.back();
    pending.pop_back();
    take(node, parent);
    for (mtree_node *child = node->firstChild; child; child = child->nextSibling)
      pending.emplace_back(child, node->record.IID);
  }
  return true;
}

void tfoldermerge::take(mtree_node *node, int64_t parentIID) {
  names_[node->record.IID] = node->record.fname;
  // The first folder of a name is the one matched, as in the tree's order.
  auto &siblings = children_[parentIID];
  auto found = siblings.find(node->record.fname);
  if (found == siblings.end()) {
    siblings.emplace(node->record.fname, node->record.IID);
    return;
  }
  // The stack visits siblings in reverse: keep the one with the smaller left value.
  if (const tfoldertable_record *kept = table_.findFolderByID_Quick(found->second);
      kept != nullptr && node->record.leftv < kept->leftv)
    found->second = node->record.IID;
}

int64_t tfoldermerge::findChild(int64_t parentIID, const std::string &name) const {
  const auto siblings = children_.find(parentIID);
  if (siblings == children_.end()) return 0;
  const auto found = siblings->second.find(name);
  return found != siblings->second.end() ? found->second : 0;
}

// True when a folder of the table holds the GUID (GUIDs are unique).
bool tfoldermerge::guidTaken(const GUID &guid) {
  return table_.readRecordByGUID(&guid) != nullptr;
}

int64_t tfoldermerge::add(const tfoldertable_record &record, int64_t parentIID) {
  // A folder without GUID, or with one another folder holds, gets a new one,
  // as the desk gives every new folder.
  tfoldertable_record folder = record;
  if (folder_guid_is_null(folder.guid) || guidTaken(folder.guid)) {
    std::random_device random;
    auto *bytes = reinterpret_cast<unsigned char *>(&folder.guid);
    do {
      for (std::size_t i = 0; i < sizeof folder.guid; ++i)
        bytes[i] = static_cast<unsigned char>(random());
    } while (guidTaken(folder.guid));
  }
  int64_t iid = -1;
  if (table_.appendByIID(&folder, parentIID, &iid) < 0 || iid <= 0) return -1;
  children_[parentIID].emplace(record.fname, iid);
  names_[iid] = record.fname;
  return iid;
}

int64_t tfoldermerge::place(const tfoldertable_record &record, int64_t parentIID) {
  if (const int64_t found = findChild(parentIID, record.fname); found > 0) {
    KEL_Log_Info("import ignore:folder is already exists:%s.", record.fname.c_str());
    return found;
  }
  const int64_t added = add(record, parentIID);
  if (added > 0)
    KEL_Log_Info("import folder %s,id:%lld.", record.fname.c_str(), static_cast<long long>(added));
  return added;
}

bool tfoldermerge::isNoFolder(int64_t folderIID) const {
  return folderIID <= 1 || folderIID == rootIID_ || names_.count(folderIID) == 0;
}

const std::string &tfoldermerge::nameOf(int64_t folderIID) const {
  static const std::string kNone;
  const auto found = names_.find(folderIID);
  return found != names_.end() ? found->second : kNone;
}
