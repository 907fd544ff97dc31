// Tag relation table objects for book tags: the assignments of books to the
// tag folders below the book tree's tag root, in the tag relation table under
// its default name.
#pragma once

#include "kel_db/tag_relation_table.h"
#include "orlix_db/export.h"

extern "C" {
// A new tag relation table object (count 0) on db, or on the shared
// connection when db is null; null when there is neither.
ORLIX_DB_API ttagRelationTable_interface *create_com_bookragrelative_table_obj(CppSQLite3DB *db);
// Destroys the object whatever its count.
ORLIX_DB_API void destroy_com_bookragrelative_table_obj(ttagRelationTable_interface *table);
}
