// The factories of the books and attachments table objects.
#include "orlix_db/books_exports.h"

#include "kel_common/log.h"
#include "library_lifetime.h"

#include <cstdint>

namespace {
unsigned long long addressOf(const void *object) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object));
}

// The shared connection, or null with an Error line naming the factory.
CppSQLite3DB *sharedConnectionFor(const char *factory) {
  ensureLibraryLoaded();
  CppSQLite3DB *db = currentSharedConnection();
  if (db == nullptr) KEL_Log_Error("%s(),no shared connection", factory);
  return db;
}
} // namespace

tbookstable_interface *create_com_bookstable_obj(void) {
  CppSQLite3DB *db = sharedConnectionFor("create_com_bookstable_obj");
  tbookstable_interface *table = db != nullptr ? new tbooksTable(db) : nullptr;
  KEL_Log_Info("create_com_bookstable_obj() result = 0x%llx", addressOf(table));
  return table;
}

void destroy_com_bookstable_obj(tbookstable_interface *table) {
  KEL_Log_Info("destroy_com_bookstable_obj() result = 0x%llx", addressOf(table));
  delete table;
}

bool checkbookRecordValid(const tbook_record *record) {
  return record != nullptr && !record->bookname.empty();
}

tattachs_table_interface *create_com_attachs_table_obj(void) {
  CppSQLite3DB *db = sharedConnectionFor("create_com_attachs_table_obj");
  tattachs_table_interface *table = db != nullptr ? new tattachs_table(db) : nullptr;
  KEL_Log_Info("create_com_attachs_table_obj() result = 0x%llx", addressOf(table));
  return table;
}

void destroy_com_attachs_table_obj(tattachs_table_interface *table) {
  KEL_Log_Info("destroy_com_attachs_table_obj() result = 0x%llx", addressOf(table));
  delete table;
}
