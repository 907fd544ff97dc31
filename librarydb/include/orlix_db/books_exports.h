// Plain exports of the books and attachments tables (unmangled names for
// other languages): the factories of their table objects and the validity
// check of a book record.
#pragma once

#include "orlix_db/attachs_table.h"
#include "orlix_db/books_table.h"
#include "orlix_db/export.h"

extern "C" {

// A new books table object on the shared connection, with reference count 0;
// null (with an Error line) when the library has no connection.
ORLIX_DB_API tbookstable_interface *create_com_bookstable_obj(void);
// Destroys the object whatever its reference count.
ORLIX_DB_API void destroy_com_bookstable_obj(tbookstable_interface *table);
// True when the record is given and has a title.
ORLIX_DB_API bool checkbookRecordValid(const tbook_record *record);

// The same pair for the attachments table.
ORLIX_DB_API tattachs_table_interface *create_com_attachs_table_obj(void);
ORLIX_DB_API void destroy_com_attachs_table_obj(tattachs_table_interface *table);
}
