// The folder table's schema descriptor, its creation and upgrade, the GUID constant and
// the plain exports.
#include "kel_db/folder_exports.h"

#include "kel_common/log.h"
#include "kel_db/transaction.h"
#include "sql_text.h"
#include "table_factory.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

// The GUID that append expects on a top-level folder whose data is 1.
const GUID tag_folderGUID = {
    0x0AF99E7F, 0x04B6, 0x4A80, {0xB6, 0xFE, 0x18, 0xFC, 0x67, 0x6A, 0x6D, 0x26}};

// Compares byte by byte against a value-initialized GUID.
bool folder_guid_is_null(const GUID &guid) {
  static const GUID none = {};
  return std::memcmp(&guid, &none, sizeof(GUID)) == 0;
}

bool folder_guid_equal(const GUID &a, const GUID &b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

namespace {

constexpr char kDefaultTableName[] = "ffolder";

// This order is the order in which onReadRecord reads by index and the order of the VALUES list in
// appendInScope's INSERT, so all three must change together.
const TTableColumnRes kFolderColumns[] = {
    {{0, 0, 0, 0, 0}, 1, "IID", "INTEGER PRIMARY KEY"},
    {{0, 0, 0, 0, 0}, 1, "leftv", "INTEGER"},
    {{0, 0, 0, 0, 0}, 1, "rightv", "INTEGER"},
    {{0, 0, 0, 0, 0}, 1, "appid", "INTEGER"},
    {{0, 0, 0, 0, 0}, 1, "data", "INTEGER"},
    {{0, 0, 0, 0, 0}, 1, "GUID", "BLOB UNIQUE"},
    {{0, 0, 0, 0, 0}, 1, "fname", "VARCHAR(64)"},
    {{0, 0, 0, 0, 0}, 0, "fcaption", "VARCHAR(256)"},
};

// Creation hook: every new folder table starts with its root.
bool init_createrecords(CppSQLite3DB *db, TTableRes *res) {
  TKELLogAutoTicks ticks("tfoldertable::init_createrecords");
  // Opens the table through the name in the descriptor, so a table with a custom name gets its own
  // root.
  tfoldertable table(db, res->tableName);
  ttransactionScope scope(db);
  tfoldertable_record root;
  // The root's range 1..2 holds nothing; append with parentRight 0 accepts these values only while
  // rootRight finds no row, which is the case for a new table.
  root.leftv = 1;
  root.rightv = 2;
  root.fname = "Root";
  // A table without root would refuse every later append, so a failure is reported.
  if (table.append(&root, 0, nullptr) < 0) {
    scope.setFailed();
    return false;
  }
  return scope.commit();
}

// A null or empty name falls back to the default; updateTable is the upgrade hook, and
// versionAction decides what it does.
TTableRes standardDescriptor(const char *tableName, TTableVersionAction versionAction) {
  return TTableRes{tableName && *tableName ? tableName : kDefaultTableName,
                   static_cast<int>(sizeof(kFolderColumns) / sizeof(kFolderColumns[0])),
                   kFolderColumns,
                   init_createrecords,
                   tfoldertable::updateTable,
                   versionAction};
}

} // namespace

long tfoldertable::CreateTable(CppSQLite3DB *db, const char *tableName) {
  // No versionAction is given, so if the upgrade hook runs for this descriptor, updateTable logs
  // an error and returns false.
  const TTableRes res = standardDescriptor(tableName, nullptr);
  return ttable::CreateTable(db, &res);
}

bool tfoldertable::updateTable(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (!res || !res->versionAction) {
    KEL_Error(0, __FILE__, __LINE__);
    return false;
  }
  // versionAction maps the file's version to a step: 0 rebuilds with no column list, 1 rebuilds
  // passing a list that leaves out data, and any other value leaves the table as it is.
  switch (res->versionAction(versionInFile)) {
  case 0:
    return ttable::updateTableImpl(db, res, nullptr);
  case 1:
    return ttable::updateTableImpl(db, res, "IID,leftv,rightv,appid,GUID,fname,fcaption");
  default:
    return true;
  }
}

// The query names the default table whatever table the caller uses. Returns -1 without a database,
// and -2 for a null GUID, a failed query, or anything but exactly one match.
int64_t tfoldertable::getFolderID(CppSQLite3DB *db, const void *guid) {
  if (!db) {
    KEL_Error(0, __FILE__, __LINE__);
    return -1;
  }
  if (!guid) return -2;
  struct match {
    int rows = 0;
    int64_t iid = 0;
  } found;
  auto onRow = [](void *target, int, sqlite3_stmt *row) {
    auto *result = static_cast<match *>(target);
    ++result->rows;
    result->iid = sqlite3_column_int64(row, 0);
    return 0;
  };
  const _TParamContentType param{guid, sizeof(GUID), KEL_PARAM_BLOB};
  const std::string sql = kel_db::formatSql("SELECT IID from %s WHERE GUID=?", kDefaultTableName);
  if (db->execRows(sql.c_str(), &param, 1, onRow, &found) < 0 || found.rows != 1) return -2;
  return found.iid;
}

extern "C" {

KEL_DB_API tfoldertable_interface *create_folder_table_obj(CppSQLite3DB *db) {
  return create_folder_table_obj2(db, kDefaultTableName);
}

KEL_DB_API tfoldertable_interface *create_folder_table_obj2(CppSQLite3DB *db,
                                                            const char *tableName) {
  return kel_db::newTableObject<tfoldertable>("create_folder_table_obj", db, tableName);
}

KEL_DB_API void destroy_folder_table_obj(tfoldertable_interface *table) {
  // Deleting null is a no-op, so a null handle only logs.
  KEL_Log_Info("destroy_folder_table_obj() result = %p", static_cast<void *>(table));
  delete table;
}

KEL_DB_API const char *folder_default_tablename() {
  return kDefaultTableName;
}

KEL_DB_API TTableRes *folder_table_res_impl(TTableRes *target, TTableVersionAction versionAction,
                                            TTableRes *second, const char *tableName) {
  return kel_db::fillTableRes(target, versionAction, second, tableName, kDefaultTableName,
                              standardDescriptor, "folder_table");
}

KEL_DB_API int64_t folder_add_record(CppSQLite3DB *db, const void *guid, const char *name,
                                     const char *caption, int64_t parentRight, int64_t *outIID) {
  return folder_add_record2(db, kDefaultTableName, guid, name, caption, parentRight, outIID);
}

KEL_DB_API int64_t folder_add_record2(CppSQLite3DB *db, const char *tableName, const void *guid,
                                      const char *name, const char *caption, int64_t parentRight,
                                      int64_t *outIID) {
  TKELLogAutoTicks ticks("folder_add_record2", "name:%s,caption:%s", name ? name : "",
                         caption ? caption : "");
  // Returns -1 before touching the database for a null database or GUID, or for a null or empty
  // name.
  if (!db || !guid || !name || !*name) return -1;
  // A non-positive parentRight is only reported; append then accepts it only while the table has
  // no root.
  if (parentRight <= 0) KEL_Error(0, __FILE__, __LINE__);
  tfoldertable table(db, tableName);
  tfoldertable_record record;
  std::memcpy(&record.guid, guid, sizeof(GUID));
  record.fname = name;
  record.fcaption = caption ? caption : "";
  const int64_t result = table.append(&record, parentRight, outIID);
  // Every negative code collapses to -1, and success returns the new folder's leftv.
  return result < 0 ? -1 : result;
}

} // extern "C"
