// The folder tables of the library: member folders ("memberfoldertable") and
// book folders ("ffolder"), both folder tree tables of kel_db on the shared
// connection.
#include "orlix_db/members.h"

#include "kel_common/log.h"
#include "kel_db/folder_exports.h"
#include "library_lifetime.h"
#include "library_sql.h"

namespace {
constexpr char kMemberFolderTable[] = "memberfoldertable";

// Both factories go through here. The library is loaded first, then the table is made on the
// shared connection. With no shared connection it logs the table name and returns null, so callers
// must check the result.
tfoldertable_interface *createFolderTable(const char *tableName) {
  ensureLibraryLoaded();
  CppSQLite3DB *db = currentSharedConnection();
  if (db == nullptr) {
    KEL_Log_Error("create folder table %s,no shared connection", tableName);
    return nullptr;
  }
  return create_folder_table_obj2(db, tableName);
}
} // namespace

tfoldertable_interface *create_com_memberfolder_table_obj(void) {
  tfoldertable_interface *table = createFolderTable(kMemberFolderTable);
  KEL_Log_Info("create_com_memberfolder_table_obj() result = 0x%llx", orlix_sql::addressOf(table));
  return table;
}

// Member folder tables are released by the book folder destroyer, because both kinds come from the
// same kel_db folder factory; the log line therefore names the book folder function.
void destroy_com_memberfolder_table_obj(tfoldertable_interface *table) {
  destroy_com_bookfolder_table_obj(table);
}

tfoldertable_interface *create_com_bookfolder_table_obj(void) {
  tfoldertable_interface *table = createFolderTable(folder_default_tablename());
  KEL_Log_Info("create_com_bookfolder_table_obj() result = 0x%llx", orlix_sql::addressOf(table));
  return table;
}

void destroy_com_bookfolder_table_obj(tfoldertable_interface *table) {
  KEL_Log_Info("destroy_com_bookfolder_table_obj() result = 0x%llx", orlix_sql::addressOf(table));
  // A null table is only logged and never passed on to destroy_folder_table_obj.
  if (table != nullptr) destroy_folder_table_obj(table);
}

// Works on the connection the caller passes, not the shared one; the result and outIID are those
// of folder_add_record2.
int64_t memberfolder_add_record(CppSQLite3DB *db, const void *guid, const char *name,
                                const char *caption, int64_t parentRight, int64_t *outIID) {
  return folder_add_record2(db, kMemberFolderTable, guid, name, caption, parentRight, outIID);
}
