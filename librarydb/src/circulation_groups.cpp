// Deleting a folder of books or members with every folder below it, and with
// what the folders hold: tag assignments for a tag folder, the books or
// members filed there when asked. One nested transaction for all of it.
#include <vector>

#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_db/tag_relation_table.h"
#include "kel_db/transaction.h"
#include "orlix_db/booktags.h"
#include "orlix_db/circulation.h"

using namespace orlix_internal;

namespace {

// A top-level folder of the book folder table with this value is a tag.
constexpr int64_t kTagFolderData = 1;

using TagTable = OwnedTable<ttagRelationTable_interface, destroy_com_bookragrelative_table_obj>;
using MemberFolderTable = OwnedTable<tfoldertable_interface, destroy_com_memberfolder_table_obj>;

void setErrorUnlessSet(int code, const char *text) {
  if (getLastErrorCode() == 0) setLastError(code, text);
}

// What deleting a folder tree left: the result (1, or the failure result)
// and, after success, the IIDs of the deleted folders and the data value of
// the folder named.
struct DeletedFolders {
  int result = 1;
  std::vector<int64_t> iids;
  int64_t data = 0;
};

// Deletes the folder of folderGUID and its subfolders through folders, the
// table object made by maker (named in the log line when there is none).
DeletedFolders deleteFolderTree(tfoldertable_interface *folders, const char *maker,
                                const GUID *folderGUID) {
  DeletedFolders deleted;
  if (folders == nullptr) {
    KEL_Log_Error("failed to %s!", maker);
    deleted.result = GROUP_DELETE_NO_FOLDER_TABLE;
    return deleted;
  }
  const tfoldertable_record *folder = folders->readRecordByGUID(folderGUID);
  if (folder == nullptr) {
    setErrorUnlessSet(KEL_ERROR_FOLDER_NOT_FOUND, nullptr);
    deleted.result = GROUP_DELETE_UNKNOWN;
    return deleted;
  }
  deleted.data = folder->data;
  const int64_t left = folder->leftv, right = folder->rightv;
  if (static_cast<tfoldertable *>(folders)->deleteFolder(left, right, &deleted.iids) < 1) {
    setErrorUnlessSet(KEL_ERROR_OTHER, "deleteFolder() failed");
    deleted.result = GROUP_DELETE_FAILED;
  }
  return deleted;
}

int deleteBookGroup(const GUID *folderGUID, int includeRecords) {
  FolderTable folders{create_com_bookfolder_table_obj()};
  const DeletedFolders deleted =
      deleteFolderTree(folders.get(), "create_com_bookfolder_table_obj", folderGUID);
  if (deleted.result < 1) return deleted.result;
  if (deleted.iids.empty()) return 0;

  const auto count = static_cast<int>(deleted.iids.size());
  if (deleted.data == kTagFolderData) {
    TagTable tags{create_com_bookragrelative_table_obj(nullptr)};
    if (!tags) return GROUP_DELETE_UNKNOWN;
    return static_cast<ttagRelationTable *>(tags.get())->deleteTags(deleted.iids.data(), count);
  }
  if (includeRecords == 0) return 0;
  BooksTable books{create_com_bookstable_obj()};
  if (!books) return GROUP_DELETE_UNKNOWN;
  return books->deleteByFolderIIDs(deleted.iids.data(), count);
}

int deleteMemberGroup(const GUID *folderGUID, int includeRecords) {
  MemberFolderTable folders{create_com_memberfolder_table_obj()};
  const DeletedFolders deleted =
      deleteFolderTree(folders.get(), "create_com_memberfolder_table_obj", folderGUID);
  if (deleted.result < 1) return deleted.result;
  if (deleted.iids.empty() || includeRecords == 0) return 0;
  MembersTable members{create_com_memberstable_obj()};
  if (!members) return GROUP_DELETE_UNKNOWN;
  return members->deleteByFolderIIDs(deleted.iids.data(), static_cast<int>(deleted.iids.size()));
}

} // namespace

extern "C" ORLIX_DB_API int orlix_delete_group(int kind, const GUID *folderGUID,
                                               int includeRecords) {
  TKELLogAutoTicks ticks("orlix_delete_group", "guid:%s,includeRecords:%d",
                         guidText(folderGUID).c_str(), includeRecords);
  clearLastError();
  if (kind != DELETE_GROUP_BOOKS && kind != DELETE_GROUP_MEMBERS) {
    KEL_Error(0, "bookmgr_db", __LINE__);
    return GROUP_DELETE_UNKNOWN;
  }
  if (folderGUID == nullptr) {
    setLastError(KEL_ERROR_FOLDER_NOT_FOUND, nullptr);
    return GROUP_DELETE_UNKNOWN;
  }
  ttransactionScope scope(operationsConnection());
  const int result = kind == DELETE_GROUP_BOOKS ? deleteBookGroup(folderGUID, includeRecords)
                                                : deleteMemberGroup(folderGUID, includeRecords);
  if (result < 0) scope.setFailed();
  if (!scope.commit() && result >= 0) return GROUP_DELETE_FAILED;
  return result;
}
