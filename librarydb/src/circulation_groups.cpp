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

void setErrorUnlessSet(int code, const char *text) {
  if (getLastErrorCode() == 0) setLastError(code, text);
}

// Deletes the folder of folderGUID and its subfolders; their IIDs go to
// deleted, the folder's data value to folderData. 1, or the failure result.
int deleteFolders(tfoldertable_interface *folders, const GUID *folderGUID,
                  std::vector<int64_t> &deleted, int64_t &folderData) {
  const tfoldertable_record *folder = folders->readRecordByGUID(folderGUID);
  if (folder == nullptr) {
    setErrorUnlessSet(KEL_ERROR_FOLDER_NOT_FOUND, nullptr);
    return GROUP_DELETE_UNKNOWN;
  }
  folderData = folder->data;
  const int64_t left = folder->leftv, right = folder->rightv;
  if (static_cast<tfoldertable *>(folders)->deleteFolder(left, right, &deleted) < 1) {
    setErrorUnlessSet(KEL_ERROR_OTHER, "deleteFolder() failed");
    return GROUP_DELETE_FAILED;
  }
  return 1;
}

int deleteBookGroup(const GUID *folderGUID, int includeRecords) {
  FolderTable folders{create_com_bookfolder_table_obj()};
  if (!folders) {
    KEL_Log_Error("failed to create_com_bookfolder_table_obj!");
    return GROUP_DELETE_NO_FOLDER_TABLE;
  }
  std::vector<int64_t> deleted;
  int64_t folderData = 0;
  const int result = deleteFolders(folders.get(), folderGUID, deleted, folderData);
  if (result < 1) return result;
  if (deleted.empty()) return 0;

  const auto count = static_cast<int>(deleted.size());
  if (folderData == kTagFolderData) {
    TagTable tags{create_com_bookragrelative_table_obj(nullptr)};
    if (!tags) return GROUP_DELETE_UNKNOWN;
    return static_cast<ttagRelationTable *>(tags.get())->deleteTags(deleted.data(), count);
  }
  if (includeRecords == 0) return 0;
  BooksTable books{create_com_bookstable_obj()};
  if (!books) return GROUP_DELETE_UNKNOWN;
  return books->deleteByFolderIIDs(deleted.data(), count);
}

int deleteMemberGroup(const GUID *folderGUID, int includeRecords) {
  OwnedTable<tfoldertable_interface, destroy_com_memberfolder_table_obj> folders{
      create_com_memberfolder_table_obj()};
  if (!folders) {
    KEL_Log_Error("failed to create_com_memberfolder_table_obj!");
    return GROUP_DELETE_NO_FOLDER_TABLE;
  }
  std::vector<int64_t> deleted;
  int64_t folderData = 0;
  const int result = deleteFolders(folders.get(), folderGUID, deleted, folderData);
  if (result < 1) return result;
  if (deleted.empty() || includeRecords == 0) return 0;
  MembersTable members{create_com_memberstable_obj()};
  if (!members) return GROUP_DELETE_UNKNOWN;
  return members->deleteByFolderIIDs(deleted.data(), static_cast<int>(deleted.size()));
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
  return result;
}
