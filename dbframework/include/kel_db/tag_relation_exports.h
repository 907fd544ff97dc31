// Plain exports of the tag relation table (unmangled names for other languages).
#pragma once

#include "kel_db/export.h"
#include "kel_db/table_res.h"
#include "kel_db/tag_relation_table.h"

extern "C" {

// A new tag relation table object on "ftagRelation" / on tableName, count 0;
// null with error 1 when there is no connection.
KEL_DB_API ttagRelationTable_interface *create_tagRelation_table_obj(CppSQLite3DB *db);
KEL_DB_API ttagRelationTable_interface *create_tagRelation_table_obj2(CppSQLite3DB *db,
                                                                      const char *tableName);
// Destroys the object whatever its reference count.
KEL_DB_API void destroy_tagRelation_table_obj(ttagRelationTable_interface *table);
// "ftagRelation".
KEL_DB_API const char *tagRelation_default_tablename();
// As folder_table_res_impl, for the tag relation table.
KEL_DB_API TTableRes *tagRelation_table_res_impl(TTableRes *target,
                                                 TTableVersionAction versionAction,
                                                 TTableRes *second, const char *tableName);
}
