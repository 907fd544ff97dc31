// The book tag relation table objects handed to the desk and the other
// libraries.
#include "orlix_db/booktags.h"

#include "kel_common/log.h"
#include "kel_db/tag_relation_exports.h"
#include "library_lifetime.h"
#include "library_sql.h"

ttagRelationTable_interface *create_com_bookragrelative_table_obj(CppSQLite3DB *db) {
  ensureLibraryLoaded();
  // A null db falls back to the library's shared connection. When neither exists, no table object
  // is made, the error line below is logged and null is returned.
  CppSQLite3DB *connection = db != nullptr ? db : currentSharedConnection();
  ttagRelationTable_interface *table =
      connection != nullptr ? create_tagRelation_table_obj(connection) : nullptr;
  if (connection == nullptr) KEL_Log_Error("create_com_bookragrelative_table_obj(),no connection");
  KEL_Log_Info("create_com_bookragrelative_table_obj() result = 0x%llx",
               orlix_sql::addressOf(table));
  return table;
}

// Logs the same address format as the create call, so each destroy line can be paired with the
// create line that made the table.
void destroy_com_bookragrelative_table_obj(ttagRelationTable_interface *table) {
  KEL_Log_Info("destroy_com_bookragrelative_table_obj() result = 0x%llx",
               orlix_sql::addressOf(table));
  destroy_tagRelation_table_obj(table);
}
