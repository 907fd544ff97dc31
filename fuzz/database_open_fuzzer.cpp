// Database open: any file is either refused or opened, and then every table of
// the library reads without a fault, each record under the key it was asked
// for. The first byte of an input picks the open: 'K' takes the rest as a file
// enciphered under the default pass phrase and opens it as the desk opens its
// own file; anything else opens the rest without a pass phrase. Deriving the
// key costs about a quarter of a second per open, so mutations of plain files
// (where the readers meet damaged pages and rows) must not end up there.
#include "fuzz_check.h"

#include <cstdio>
#include <string>
#include <type_traits>
#include <unistd.h>

#include "kel_db/connection.h"
#include "kel_db/db_exports.h"
#include "kel_db/folder_table.h"
#include "kel_db/mtree_node.h"
#include "orlix_db/books_exports.h"
#include "orlix_db/booktags.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/consumes.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/deposit.h"
#include "orlix_db/history.h"
#include "orlix_db/members.h"
#include "orlix_db/operators.h"
#include "orlix_db/oplog.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"
#include "orlix_db/shared_connection.h"

namespace {

// Enough rows to reach every page of a small file, few enough to stay fast.
constexpr int64_t kRowsRead = 2000;

std::string databasePath() {
  return std::string(kel_fuzz::scratchFolder()) + "/fuzz.db";
}

void removeDatabase() {
  for (const char *suffix : {"", "-journal", "-wal", "-shm"})
    ::unlink((databasePath() + suffix).c_str());
}

bool writeDatabase(const uint8_t *data, size_t size) {
  removeDatabase();
  FILE *file = std::fopen(databasePath().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// Rows in the order open lists them; each record read carries its own key.
void readRows(ttable_interface &table) {
  const int opened = table.open();
  if (opened < 0) {
    FUZZ_CHECK(table.active() == 0);
    return;
  }
  FUZZ_CHECK(table.getRecordCount() == opened);
  const int64_t *iids = table.getIIDsPtr();
  FUZZ_CHECK((opened == 0) == (iids == nullptr));
  for (int64_t i = 0; i < opened && i < kRowsRead; ++i) {
    if (const trecordobject *record = table.getRecordByIndex(i)) FUZZ_CHECK(record->IID == iids[i]);
  }
  table.close();
  for (int64_t i = 0; i < opened && i < kRowsRead; ++i) {
    if (const trecordobject *record = table.readRecord(iids[i])) FUZZ_CHECK(record->IID == iids[i]);
  }
  table.totalRecordsCount();
  table.maxIID();
}

// A loaded folder tree holds as many folders as the load reports, each inside
// its parent's range.
int64_t countFolders(const mtree_node *node) {
  int64_t count = 1;
  for (const mtree_node *child = node->firstChild; child; child = child->nextSibling) {
    FUZZ_CHECK(child->parent == node);
    FUZZ_CHECK(node->leftv < child->leftv && child->rightv < node->rightv);
    count += countFolders(child);
  }
  return count;
}

void readFolderTree(tfoldertable_interface &folders) {
  const int64_t loaded = folders.retriveAllFolders();
  if (loaded <= 0) return;
  const mtree_node *root = folders.getRootFolderNode();
  FUZZ_CHECK(root != nullptr);
  FUZZ_CHECK(countFolders(root) == loaded);
}

template <class Table> void readTable(Table *(*create)(), void (*destroy)(Table *)) {
  Table *table = create();
  FUZZ_CHECK(table != nullptr);
  readRows(*table);
  if constexpr (std::is_base_of_v<tfoldertable_interface, Table>) readFolderTree(*table);
  destroy(table);
}

void readEveryTable(CppSQLite3DB *db) {
  readTable(create_com_memberstable_obj, destroy_com_memberstable_obj);
  readTable(create_com_bookstable_obj, destroy_com_bookstable_obj);
  readTable(create_com_bookfolder_table_obj, destroy_com_bookfolder_table_obj);
  readTable(create_com_histable_obj, destroy_com_histable_obj);
  readTable(create_com_memberfolder_table_obj, destroy_com_memberfolder_table_obj);
  readTable(create_com_consumestable_obj, destroy_com_consumestable_obj);
  readTable(create_com_cardtypestable_obj, destroy_com_cardtypestable_obj);
  readTable(create_com_attachs_table_obj, destroy_com_attachs_table_obj);
  readTable(create_com_deposittable_obj, destroy_com_deposittable_obj);
  readTable(create_com_logtable_obj, destroy_com_logtable_obj);
  readTable(create_com_usersTable_obj, destroy_com_usersTable_obj);
  readTable(create_com_producttypestable_obj, destroy_com_producttypestable_obj);
  readTable(create_com_productsettingstable_obj, destroy_com_productsettingstable_obj);
  ttagRelationTable_interface *tags = create_com_bookragrelative_table_obj(db);
  FUZZ_CHECK(tags != nullptr);
  readRows(*tags);
  tags->retriveTagsStatics();
  destroy_com_bookragrelative_table_obj(tags);
  check_integrity_db(db);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0 || !writeDatabase(data + 1, size - 1)) return 0;
  const bool keyed = data[0] == 'K';
  const std::string path = databasePath();
  CppSQLite3DB *db = orlix_open_db();
  FUZZ_CHECK(db != nullptr);
  if (keyed) {
    // A refused upgrade is rolled back but may leave the connection open on
    // the file (its caller closes it); the tables must read it safely then too.
    if (bookDB_check_and_create_db(path.c_str(), "", 0) == 1) FUZZ_CHECK(db->isOpen());
  } else {
    FUZZ_CHECK((db->open(path.c_str(), "") == 1) == db->isOpen());
  }
  if (db->isOpen()) readEveryTable(db);
  orlix_close_db();
  removeDatabase();
  return 0;
}
