// The factories of the books and attachments table objects.
#include "orlix_db/books_exports.h"

#include "kel_common/log.h"
#include "shared_table_factory.h"

// The function's name is handed to newSharedTable as its label; the object is released through the
// matching destroy function below.
tbookstable_interface *create_com_bookstable_obj(void) {
  return newSharedTable<tbooksTable>("create_com_bookstable_obj");
}

void destroy_com_bookstable_obj(tbookstable_interface *table) {
  deleteSharedTable("destroy_com_bookstable_obj", table);
}

// Only the pointer and a nonempty bookname are checked; every other field may hold anything.
bool checkbookRecordValid(const tbook_record *record) {
  return record != nullptr && !record->bookname.empty();
}

tattachs_table_interface *create_com_attachs_table_obj(void) {
  return newSharedTable<tattachs_table>("create_com_attachs_table_obj");
}

void destroy_com_attachs_table_obj(tattachs_table_interface *table) {
  deleteSharedTable("destroy_com_attachs_table_obj", table);
}
