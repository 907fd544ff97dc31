// The library's database file: its table list at schema version 4, the
// callbacks that complete a new or upgraded file with the tag root folder, and
// the hooks through which committed changes mark the record caches stale.
#include "orlix_db/database_setup.h"

#include "cached_tables.h"
#include "contacts_loader.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_db/db_exports.h"
#include "kel_db/folder_exports.h"
#include "kel_db/folder_table.h"
#include "kel_db/tag_relation_exports.h"
#include "library_lifetime.h"
#include "orlix_db/settings.h"
#include "string_table.h"
#include "table_descriptors.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kSchemaVersion = 4;
constexpr int kTableCount = 14;
constexpr char kMemberFolderTable[] = "memberfoldertable";

// Folder tables: files before version 3 had another layout (rebuilt empty),
// version 3 lacked the data column (rebuilt keeping the rest), version 4 is
// current.
int folderVersionAction(int versionInFile) {
  if (versionInFile < 3) return 0;
  if (versionInFile == 3) return 1;
  return 2;
}

// The tag relation table has kept its layout since it was added.
int tagRelationVersionAction(int) {
  return 0;
}

// The library's tables in creation order.
struct tlibrary_schema {
  TTableRes bookFolders{};
  TTableRes bookTags{};
  TTableRes memberFolders{};
  TTableRes *tables[kTableCount];
  TTableResList list{kSchemaVersion, kTableCount, tables};

  tlibrary_schema()
      : tables{members_table_res(),
               books_table_res(),
               &bookFolders,
               &bookTags,
               his_table_res(),
               &memberFolders,
               consumes_table_res(),
               cardtypes_table_res(),
               attachs_table_res(),
               deposit_table_res(),
               logtb_table_res(),
               uesrstb_table_res(),
               producttypes_table_res(),
               productsettings_table_res()} {
    folder_table_res_impl(&bookFolders, folderVersionAction, nullptr, nullptr);
    tagRelation_table_res_impl(&bookTags, tagRelationVersionAction, nullptr, nullptr);
    folder_table_res_impl(nullptr, folderVersionAction, &memberFolders, kMemberFolderTable);
  }
};

tlibrary_schema &librarySchema() {
  static tlibrary_schema schema;
  return schema;
}

// Makes sure the book folder table holds the tag root folder: a top-level
// folder with the tag folder GUID, the name "标签" and data 1, under which
// book tags are kept. A folder with that GUID kept from an older file is
// marked as the tag root again instead of being added twice.
bool addTagRootFolder(CppSQLite3DB *db) {
  tfoldertable folders(db);
  TAnsiString name;
  name = TWideString(orlixString(ORLIX_STR_TAG_ROOT_FOLDER)).utf8();

  tfoldertable_record record;
  record.guid = tag_folderGUID;
  record.fname = name.GetBuffer();
  record.data = 1;
  record.appid = 0;

  if (const tfoldertable_record *kept = folders.readRecordByGUID(&tag_folderGUID)) {
    if (kept->data == 1) return true;
    record.fname = kept->fname.empty() ? record.fname : kept->fname;
    record.fcaption = kept->fcaption;
    return folders.updateRecord2(kept->IID, 0, &record) == 1;
  }
  return folders.append(&record, 1, nullptr) > 0;
}

int onDatabaseCreated(TDBCreateContext *context) {
  if (context == nullptr || !addTagRootFolder(context->db)) {
    KEL_Log_Error("bookDB_check_and_create_db(),the tag root folder could not be added");
    return -1;
  }
  return 1;
}

int onDatabaseUpgraded(CppSQLite3DB *db, int versionInFile) {
  if (versionInFile > 3) return 1;
  TTableRes *tags = &librarySchema().bookTags;
  if (ttable::CreateTable(db, tags) <= 0) return -1;
  if (!addTagRootFolder(db)) {
    KEL_Log_Error("bookDB_check_and_create_db(),the tag root folder could not be added");
    return -1;
  }
  return 1;
}

void onRowChanged(void *, int, const char *, const char *table, long long) {
  tcachedtable cached;
  if (cachedTableFromName(table, &cached)) markCachedTablePending(cached);
}

int onCommit(void *) {
  commitPendingCachedTables();
  return 0; // the commit goes ahead
}

// An existing file of no bytes would be opened as an empty database and
// "upgraded" from version 0, which only some tables know how to do: it is
// refused, so that the user learns of the truncated file and nothing is
// written into it.
bool isEmptyFile(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0;
}

} // namespace

int bookDB_check_and_create_db(const char *path, const char *passPhrase, int notify) {
  ensureLibraryLoaded();
  CppSQLite3DB *db = currentSharedConnection();
  if (db == nullptr) KEL_Error(0, "orlix_i", __LINE__);

  if (notify != 0) {
    if (tcontacts_interface *contacts = contactsLoader().object()) {
      contacts->notifyConnectionEvent(CONTACTS_EVENT_BEFORE_OPEN, 0, 0);
      contacts->notifyBeforeOpen(0, 0);
    }
  }

  std::string filePath = path != nullptr ? path : "";
  std::string secret = passPhrase != nullptr ? passPhrase : "";
  if (filePath.empty()) {
    torlix_settings *settings = create_com_orlix_settings_obj();
    filePath = TWideString(settings->getDBFileName()).utf8().GetBuffer();
    if (secret.empty()) secret = TWideString(settings->getDBPassword()).utf8().GetBuffer();
    destroy_orlix_settings_obj(settings);
  }

  if (isEmptyFile(filePath)) {
    KEL_Log_Error("bookDB_check_and_create_db(),%s is empty, not a database file",
                  filePath.c_str());
    setLastError(KEL_ERROR_OTHER, "the database file is empty");
    return DB_SETUP_FAILED;
  }

  const int result =
      check_and_create_dbEx(db, filePath.c_str(), secret.c_str(), &librarySchema().list,
                            onDatabaseCreated, onDatabaseUpgraded, onRowChanged, onCommit);
  if (result < 0)
    KEL_Log_Error("bookDB_check_and_create_db(),cannot set up %s:%d", filePath.c_str(), result);
  // The desk lends while the backup manager exports (a long read) or waits on
  // an import question: with the write-ahead log neither waits for the other's
  // reads. The log lives while the file is open (orlix_close_db puts the file
  // back); a file that cannot switch (a read-only folder) stays usable in its
  // old mode.
  else if (db != nullptr)
    db->useWriteAheadLog();
  return result;
}
