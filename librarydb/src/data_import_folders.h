// A folder tree as the import merges into it: folders of the file are
// matched by name among the direct children of their parent and added when
// missing. The tree is read once; the folders added are tracked here, so
// that no look-up walks the tree.
#pragma once

#include "data_import_context.h"
#include "kel_common/log.h"
#include "kel_db/folder_table.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

class tfoldermerge {
public:
  explicit tfoldermerge(tfoldertable &table) : table_(table) {}

  // Reads the tree; false, with the error state set to unreadable, when it
  // cannot be read.
  bool load(const char *unreadable);
  // The child of parent (0: the root) of that name, or 0.
  int64_t findChild(int64_t parentIID, const std::string &name) const;
  // Adds the folder under parent (0: the root); its IID, or -1.
  int64_t add(const tfoldertable_record &record, int64_t parentIID);
  // The child of parent of the record's name, or else the folder added for
  // it; -1 when adding fails.
  int64_t place(const tfoldertable_record &record, int64_t parentIID);
  // True for a place outside every folder: 0, the root or no such folder.
  bool isNoFolder(int64_t folderIID) const;
  // The first folder with data 1 below the root (the tag root), or 0.
  int64_t tagRootIID() const { return tagRoot_; }
  const std::string &nameOf(int64_t folderIID) const;
  tfoldertable &table() { return table_; }

private:
  void take(mtree_node *node, int64_t parentIID);
  bool guidTaken(const GUID &guid);

  tfoldertable &table_;
  int64_t rootIID_ = 0;
  int64_t tagRoot_ = 0;
  std::unordered_map<int64_t, std::unordered_map<std::string, int64_t>> children_;
  std::unordered_map<int64_t, std::string> names_;
};

// Walks the content of a members or books element, or of a folder element
// inside it, in folder folderIID. A folder element is placed by
// place(record, folderIID), which gives the folder's IID or -1, and walked
// in turn (one without a name gives the warning nullFolderLog and its
// content stays in the current folder); inTag tells whether the folder
// element holding the content carries data 1. Every other element goes to
// each(node, folderIID, inTag). False when the import must end.
template <class Place, class Each>
bool walkFolderTree(timport_context &context, xml_node *element, int64_t folderIID, bool inTag,
                    const char *nullFolderLog, Place &&place, Each &&each) {
  for (xml_node *node = element->first_node(); node != nullptr; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    if (!nameIs(node, "folder")) {
      if (!each(node, folderIID, inTag)) return false;
      continue;
    }
    tfoldertable_record record;
    tfoldertable::import_xml_node(&record, node);
    int64_t target = folderIID;
    bool tag = inTag;
    if (record.fname.empty()) {
      KEL_Log_Warning("%s", nullFolderLog);
    } else {
      target = place(record, folderIID);
      if (target <= 0) {
        setLastError(KEL_ERROR_APPEND_FAILED, "append folder record");
        return false;
      }
      tag = record.data == 1;
    }
    if (!context.progress(nullptr, record.fname.c_str())) return false;
    if (!walkFolderTree(context, node, target, tag, nullFolderLog, place, each)) return false;
  }
  return true;
}
