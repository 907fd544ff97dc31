// Uses each installed library once: a lunar date, a new library database
// file with its tables and an operation-log entry, its integrity check and a
// backup engine. Exits 0 when every answer is the expected one.
#include <arcline/arcline.h>
#include <kel_common/log.h>
#include <kel_common/strings_functions.h>
#include <kel_datetime/lunar.h>
#include <kel_db/connection.h>
#include <kel_db/db_exports.h>
#include <kel_db/ref.h>
#include <orlix_db/database_setup.h>
#include <orlix_db/shared_connection.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Count of failed expectations; main turns any nonzero count into exit status 1.
int failures = 0;

// Prints one "ok" or "FAILED" line per check and counts the failures, so a run reports every check
// instead of stopping at the first.
void expect(bool condition, const char *what) {
  std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  if (!condition) ++failures;
}

void checkDates() {
  int year = 0, month = 0, day = 0, leap = -1;
  // A result of 1 means the conversion succeeded. leap starts at -1 so the check also proves it
  // was written.
  const int result = GDateToPDate(2024, 2, 10, &year, &month, &day, &leap);
  expect(result == 1 && year == 2024 && month == 1 && day == 1 && leap == 0,
         "2024-02-10 is the first day of the first lunar month of 2024");
}

// Creates the database file in the given folder and then works through the shared connection that
// the create call leaves current.
void checkDatabase(const std::string &folder) {
  const std::string path = folder + "/consumer.db";
  expect(bookDB_check_and_create_db(path.c_str(), "consumer pass phrase", 0) == 1,
         "the library database file is created");
  CppSQLite3DB *connection = orlix_current_db();
  expect(connection != nullptr && connection->isOpen(), "the shared connection is open");
  // Returns early so the queries below never run on a null or closed connection.
  if (connection == nullptr || !connection->isOpen()) return;
  std::int64_t tables = 0;
  connection->execScalar64("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &tables);
  // A lower bound, not an exact count, so adding tables does not break the check.
  expect(tables >= 14, "the file holds the library's tables");
  expect(check_integrity_db(connection) == 1, "the integrity check passes");
  expect(orlix_log(1, "consumer", "installed libraries in use") == 1,
         "an operation-log entry is stored");
  std::int64_t entries = 0;
  // Reads back through the same connection to confirm that the logging call actually stored a row.
  connection->execScalar64("SELECT count(*) FROM logtb WHERE description = "
                           "'installed libraries in use'",
                           &entries);
  expect(entries == 1, "the entry reads back");
  // Closes the shared connection, which leaves the file free for the process to exit.
  orlix_close_db();
}

void checkBackupEngine() {
  // The Ref holds the created object; a null result shows up as false in the checks that follow.
  const kel::db::Ref<TIArcline> engine(create_com_arcline_object());
  expect(bool(engine), "a backup engine is made");
  if (!engine) return;
  expect(engine->getComponetCount() == 0, "no backup component is registered");
}

} // namespace

int main() {
  // The database file goes into TMPDIR; without it there is no folder, and exit status 2 keeps
  // this case apart from failed checks.
  const char *folder = std::getenv("TMPDIR");
  if (folder == nullptr) {
    std::puts("FAILED: TMPDIR names no folder for the database file");
    return 2;
  }
  expect(KEL_stricmp("ORLIX", "orlix") == 0, "texts compare without regard to case");
  checkDates();
  checkDatabase(folder);
  checkBackupEngine();
  return failures == 0 ? 0 : 1;
}
