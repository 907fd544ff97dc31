// The tag relation table's schema descriptor, creation, upgrade and plain exports.
#include "kel_db/tag_relation_exports.h"

#include "kel_common/log.h"
#include "table_factory.h"

namespace {

// Used when the caller gives a null or empty name. The table source keeps its own constant with
// the same text, so any change must be made in both places.
constexpr char kDefaultTableName[] = "ftagRelation";

// onReadRecord reads the columns by position in this order: IID 0, tagid 1, objectid 2. The INSERT
// statements fill them in the same order and pass NULL for IID, so the engine assigns it.
const TTableColumnRes kTagRelationColumns[] = {
    {{0, 0, 0, 0, 0}, 1, "IID", "INTEGER PRIMARY KEY"},
    {{0, 0, 0, 0, 0}, 1, "tagid", "INTEGER"},
    {{0, 0, 0, 0, 0}, 1, "objectid", "INTEGER"},
};

TTableRes standardDescriptor(const char *tableName, TTableVersionAction versionAction) {
  // The column count comes from the array size, three here, so adding a column to
  // kTagRelationColumns needs no other change in this function.
  return TTableRes{tableName && *tableName ? tableName : kDefaultTableName,
                   static_cast<int>(sizeof(kTagRelationColumns) / sizeof(kTagRelationColumns[0])),
                   kTagRelationColumns,
                   nullptr,
                   ttagRelationTable::updateTable,
                   versionAction};
}

} // namespace

long ttagRelationTable::CreateTable(CppSQLite3DB *db, const char *tableName) {
  // No version action is given at creation. res lives only for the duration of this call.
  const TTableRes res = standardDescriptor(tableName, nullptr);
  return ttable::CreateTable(db, &res);
}

// Accepts every upgrade without touching the database, so an existing table keeps its columns.
bool ttagRelationTable::updateTable(CppSQLite3DB *, int, TTableRes *) {
  return true;
}

extern "C" {

KEL_DB_API ttagRelationTable_interface *create_tagRelation_table_obj(CppSQLite3DB *db) {
  return kel_db::newTableObject<ttagRelationTable>("create_tagRelation_table_obj", db);
}

KEL_DB_API ttagRelationTable_interface *create_tagRelation_table_obj2(CppSQLite3DB *db,
                                                                      const char *tableName) {
  return kel_db::newTableObject<ttagRelationTable>("create_tagRelation_table_obj2", db, tableName);
}

KEL_DB_API void destroy_tagRelation_table_obj(ttagRelationTable_interface *table) {
  KEL_Log_Info("destroy_tagRelation_table_obj() result = %p", static_cast<void *>(table));
  // Deleting a null pointer does nothing, but the log line is still written.
  delete table;
}

// The name has static storage, so the pointer stays valid for the life of the program and must not
// be freed.
KEL_DB_API const char *tagRelation_default_tablename() {
  return kDefaultTableName;
}

KEL_DB_API TTableRes *tagRelation_table_res_impl(TTableRes *target,
                                                 TTableVersionAction versionAction,
                                                 TTableRes *second, const char *tableName) {
  return kel_db::fillTableRes(target, versionAction, second, tableName, kDefaultTableName,
                              standardDescriptor, "tagRelationTable");
}

} // extern "C"
