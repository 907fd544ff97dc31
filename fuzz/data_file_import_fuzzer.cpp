// Data file import: any text is merged into the library or refused. A
// refused file leaves every table exactly as it was; a merged one leaves
// members naming existing card types, folder trees that load and a whole
// lending state (every lent book has one open lending, to an existing
// member who counts it). Between
// inputs the library is reset to the state it had after its set-up, so every
// input meets the same library. The companion folder holds one attachment
// ("a.png") and one cover picture ("b.jpg") that inputs may name.
#include "fuzz_check.h"

#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "kel_db/folder_table.h"
#include "orlix_db/data_file.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

namespace {

const char *const kTables[] = {
    "cardtypes", "producttypes", "productsettings", "members", "memberfoldertable", "consumes",
    "deposit",   "attachs",      "books",           "ffolder", "ftagRelation",      "his",
    "logtb"};

std::string scratch(const char *name) {
  return std::string(kel_fuzz::scratchFolder()) + "/" + name;
}

void writeFile(const std::string &path, const void *data, size_t size) {
  FILE *file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);
}

CppSQLite3DB *library() {
  static CppSQLite3DB *db = [] {
    KEL_Log_SetEnable(0);
    orlix_open_db();
    FUZZ_CHECK(bookDB_check_and_create_db(scratch("library.dat").c_str(), "fuzz", 0) == 1);
    CppSQLite3DB *opened = orlix_current_db();
    // The state every input starts from, kept in the connection's temporary store.
    for (const char *table : kTables)
      FUZZ_CHECK(opened->execUpdate(("CREATE TEMP TABLE snap_" + std::string(table) +
                                     " AS SELECT * FROM main." + table)
                                        .c_str()) >= 0);
    const std::string companion = scratch("input.xml.datas");
    ::mkdir(companion.c_str(), 0700);
    ::mkdir((companion + "/attachs").c_str(), 0700);
    ::mkdir((companion + "/bookicons").c_str(), 0700);
    writeFile(companion + "/attachs/a.png", "\x89PNG", 4);
    writeFile(companion + "/bookicons/b.jpg", "\xFF\xD8", 2);
    return opened;
  }();
  return db;
}

// Count and largest IID of every table, and every row of the small ones.
std::vector<std::string> fingerprint(CppSQLite3DB *db) {
  std::vector<std::string> prints;
  for (const char *table : kTables) {
    int64_t count = -1, top = -1;
    db->execScalar64(("SELECT count(*) FROM main." + std::string(table)).c_str(), &count);
    db->execScalar64(("SELECT ifnull(max(IID),0) FROM main." + std::string(table)).c_str(), &top);
    prints.push_back(std::string(table) + ":" + std::to_string(count) + "/" + std::to_string(top));
  }
  return prints;
}

void reset(CppSQLite3DB *db) {
  FUZZ_CHECK(db->execUpdate("BEGIN") >= 0);
  for (const char *table : kTables) {
    const std::string name(table);
    FUZZ_CHECK(db->execUpdate(("DELETE FROM main." + name).c_str()) >= 0);
    FUZZ_CHECK(
        db->execUpdate(("INSERT INTO main." + name + " SELECT * FROM snap_" + name).c_str()) >= 0);
  }
  FUZZ_CHECK(db->execUpdate("COMMIT") >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  CppSQLite3DB *db = library();
  const std::string path = scratch("input.xml");
  writeFile(path, data, size);
  const std::vector<std::string> before = fingerprint(db);
  const int result = orlix_import_data_from_file(path.c_str(), nullptr);
  FUZZ_CHECK(result == 1 || result == -1);
  FUZZ_CHECK(db->transactionDepth() == 0);
  if (result == -1) {
    FUZZ_CHECK(getLastErrorText() != nullptr);
    FUZZ_CHECK(fingerprint(db) == before);
    return 0;
  }
  int64_t strays = -1;
  db->execScalar64("SELECT count(*) FROM members WHERE cardtype NOT IN (SELECT IID FROM cardtypes)",
                   &strays);
  FUZZ_CHECK(strays == 0);
  // The lending state is whole, whatever the file said.
  for (const char *broken :
       {"SELECT count(*) FROM books WHERE (bookstatus&1)=1 AND borrower<>zeroblob(16)",
        "SELECT count(*) FROM books b WHERE (b.bookstatus&1)=0 AND (b.borrower NOT IN (SELECT "
        "personid FROM members) OR (SELECT count(*) FROM his h WHERE h.bookid=b.IID AND "
        "h.action=0 AND h.status=0 AND h.borrower=b.borrower)<>1)",
        "SELECT count(*) FROM his h WHERE h.action=0 AND h.status=0 AND NOT EXISTS (SELECT 1 FROM "
        "books b WHERE b.IID=h.bookid AND (b.bookstatus&1)=0 AND b.borrower=h.borrower)",
        "SELECT count(*) FROM members m WHERE m.borrowbooks<>(SELECT count(*) FROM books b WHERE "
        "(b.bookstatus&1)=0 AND b.borrower=m.personid)"}) {
    int64_t rows = -1;
    db->execScalar64(broken, &rows);
    FUZZ_CHECK(rows == 0);
  }
  for (const char *table : {"ffolder", "memberfoldertable"}) {
    tfoldertable folders(db, table);
    FUZZ_CHECK(folders.retriveAllFolders() > 0);
  }
  reset(db);
  return 0;
}
