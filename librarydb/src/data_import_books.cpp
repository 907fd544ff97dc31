// The books section of the data file: books with their attachments and
// lendings, merged into the book folder tree, and the tag assignments it
// lists, made once the whole section has been read.
#include "data_file_elements.h"
#include "data_file_texts.h"
#include "data_import_attachs.h"
#include "data_import_folders.h"
#include "data_import_kinds.h"
#include "kel_common/log.h"
#include "kel_db/tag_relation_table.h"
#include "orlix_db/database_setup.h"

#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {

// Lendings of one book: each history record read from the list is pointed at bookIID before
// importList stores it.
bool importHistory(timport_context &context, xml_node *list, int64_t bookIID) {
  thiskind kind{.context = context};
  return importList(context, list, kind, data_file::kHistoryElement, [&](t_his_record &record) {
    record.bookid = bookIID;
    return true;
  });
}

// The book goes through importOwner first, so its child lists are read only once the book has an
// IID; attachments and lendings are then imported with that IID as their owner.
bool importBook(timport_context &context, tfoldermerge &folders, xml_node *node,
                int64_t folderIID) {
  tbookkind kind{.context = context, .folders = folders};
  return importOwner(
      context, kind, data_file::kBookElement, node, folderIID, ORLIX_STR_IMPORT_BOOKS, tasread(),
      [&](const tbook_record &, int64_t bookIID) {
        return importChildLists(
            node,
            {{"attachs",
              [&](xml_node *list) {
                return importAttachments(context, list, bookIID, ATTACH_OWNER_BOOK);
              }},
             {"borrowhis", [&](xml_node *list) { return importHistory(context, list, bookIID); }}});
      });
}

// The folder of the file's folder element under folderIID: found by name,
// the tag root, or added. -1 when adding fails.
int64_t placeFolder(tfoldermerge &folders, tfoldertable_record &record, int64_t folderIID) {
  // A top-level folder whose data is 1 merges onto the existing tag root instead of becoming a
  // second one. The root takes the file's record unless the names already match.
  if (record.data == 1 && folderIID == 0 && folders.tagRootIID() > 0) {
    const int64_t tagRoot = folders.tagRootIID();
    if (folders.nameOf(tagRoot) == record.fname) {
      KEL_Log_Info("import ignore:folder root tag folder already exists:%s.", record.fname.c_str());
    } else if (folders.table().updateRecord2(tagRoot, 0, &record) != 1) {
      KEL_Log_Error("update tag root folder failed.");
    }
    // The tag root is returned even when the update fails, so the subtree still lands under it.
    return tagRoot;
  }
  // Any other folder reuses a same-named sibling under folderIID, or is added there.
  return folders.place(record, folderIID);
}

bool importBookTree(timport_context &context, tfoldermerge &folders, xml_node *element) {
  const auto place = [&](tfoldertable_record &record, int64_t folderIID) {
    return placeFolder(folders, record, folderIID);
  };
  // The walk starts with 0 as the parent of the top level. Apart from folders, a node is a book or
  // a tagbookguid; anything else is logged and skipped without ending the import.
  return walkFolderTree(
      context, element, 0, false, "loadInBooksFolder():ignore null folder.", place,
      [&](xml_node *node, int64_t folderIID, bool inTag) {
        if (nameIs(node, "book")) return importBook(context, folders, node, folderIID);
        if (!nameIs(node, "tagbookguid")) {
          KEL_Log_Warning("unknow data node:%s", nameOf(node).c_str());
          return true;
        }
        // A tag entry is valid only inside a tag folder with a real IID. Valid GUIDs are only
        // queued, and they are applied after the whole tree has been read.
        GUID guid = {};
        if (!inTag || folderIID <= 0)
          KEL_Log_AssertA(false, __FILE__, __LINE__);
        else if (!readGUID(std::string_view(node->value(), node->value_size()), guid))
          KEL_Log_Error("invalid tagbookguid");
        else
          context.pendingTags.emplace_back(guid, folderIID);
        // True in every case, so one bad tag entry never ends the import.
        return true;
      });
}

// Returns 0 both on a query error and when no book holds the GUID, so callers need only check for
// a value of 0 or less.
int64_t bookIIDOf(CppSQLite3DB *db, const GUID &guid) {
  int64_t iid = 0;
  TScalar64Target target = {0, &iid};
  const _TParamContentType param = {&guid, static_cast<int>(sizeof guid), KEL_PARAM_BLOB};
  if (db->execRowsCached("SELECT IID FROM books WHERE bookguid=?", &param, 1,
                         sqlite3_scalar64_callback, &target) < 0)
    return 0;
  return target.rowCount > 0 ? iid : 0;
}

bool importTagAssignments(timport_context &context, const tfoldermerge &folders) {
  if (context.pendingTags.empty()) return true;
  ttagRelationTable tags(context.db);
  const std::string title = orlixText(ORLIX_STR_IMPORT_TAGS);
  if (!context.progress(title.c_str(), nullptr)) return false;
  int64_t tag = 0;
  std::vector<int64_t> batch;
  std::vector<GUID> batchGUIDs;
  // Sorting and removing duplicates inserts a book listed twice under one tag only once; for
  // example, {7,3,7} becomes {3,7}. When the insert fails, every GUID of the batch is logged and
  // the import goes on.
  const auto flush = [&]() {
    if (batch.empty()) return;
    std::sort(batch.begin(), batch.end());
    batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
    if (tags.insertAssignments(batch.data(), static_cast<int>(batch.size()), tag) < 0) {
      for (const GUID &guid : batchGUIDs)
        KEL_Log_Error("创建标签时候写入记录失败:%s", guidText(guid).c_str());
      context.notice(2, u"Insert tag fail.");
    }
    batch.clear();
    batchGUIDs.clear();
  };
  // Batches follow runs of equal tag IID in queue order, so a tag whose entries are split by
  // another tag's is flushed more than once. A cancel returns false with the current batch
  // unwritten.
  for (const auto &[guid, tagIID] : context.pendingTags) {
    if (tagIID != tag) {
      flush();
      tag = tagIID;
      const std::string item =
          formatOrlixText(ORLIX_STR_IMPORT_TAG_NAME, folders.nameOf(tag).c_str());
      if (!context.progress(title.c_str(), item.c_str())) return false;
    }
    const int64_t book = bookIIDOf(context.db, guid);
    // A GUID that names no book is logged and skipped; the other books of the tag still go in.
    if (book <= 0) {
      char head[160];
      std::snprintf(head, sizeof head, "创建标签时候读取书籍记录错误:%s,标签id:%lld,标签名：",
                    guidText(guid).c_str(), static_cast<long long>(tag));
      const std::string text = head + folders.nameOf(tag);
      KEL_Log_Error("%s", text.c_str());
      orlix_log(2, "", text.c_str());
      context.notice(2, u"Fail reading contactor record for insert tag.");
      continue;
    }
    batch.push_back(book);
    batchGUIDs.push_back(guid);
  }
  // The last run has no following tag change, so it is flushed here. Clearing the queue keeps a
  // later call from applying it again.
  flush();
  context.pendingTags.clear();
  return true;
}

} // namespace

// Tag assignments are made only after the whole tree has been imported without error.
bool importBookSection(timport_context &context, xml_node *section) {
  tfoldermerge folders(context.bookFolders);
  if (!folders.load("the book folders could not be read")) return false;
  if (!importBookTree(context, folders, section)) return false;
  return importTagAssignments(context, folders);
}
