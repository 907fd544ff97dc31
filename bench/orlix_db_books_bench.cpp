// The books table object against the plainest statement that gives the same
// IIDs on the same connection (one prepared statement stepped in a loop).
//
//   Title     open ordered by title             vs "... ORDER BY bookname, IID"
//   Search    open with a search text            vs the same LIKEs over seven columns
//   Grouped   open of the grouped view (ISBN)    vs "... GROUP BY ISBN"
//   Folder    a top folder with its subfolders   vs a sub-select of the folder range
//   Tag       a top tag with its subtags         vs sub-selects of the tag range
//
// The catalogue (bench/catalogue_generator.h) holds 100,000 books with
// 20,000 ISBNs in a 1,000-folder tree with 50 tags, in an enciphered file
// under $TMPDIR. Logging is switched off, as bulk work does. Before the
// timings the setup checks that both sides give the same IIDs and prints the
// query plan of every statement the table object runs.
#include <benchmark/benchmark.h>

#include "catalogue_generator.h"
#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "orlix_db/books_table.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr char kSearchText[] = "月亮";

struct tbench_world {
  std::string folder;
  CppSQLite3DB *db = nullptr;
  bench_catalogue::tcatalogue catalogue;
  int64_t folderLeft = 0, folderRight = 0, tagLeft = 0, tagRight = 0;

  ~tbench_world() {
    orlix_close_db();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

void folderRange(CppSQLite3DB *db, int64_t iid, int64_t *left, int64_t *right) {
  const std::string where = " FROM ffolder WHERE IID=" + std::to_string(iid);
  db->execScalar64(("SELECT leftv" + where).c_str(), left);
  db->execScalar64(("SELECT rightv" + where).c_str(), right);
}

tbench_world &world() {
  static tbench_world instance = [] {
    tbench_world w;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/books-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    w.folder = pattern;
    KEL_Log_SetEnable(0);
    w.db = orlix_open_db();
    if (bookDB_check_and_create_db((w.folder + "/books.dat").c_str(), "bench", 0) != 1)
      std::abort();
    w.catalogue = bench_catalogue::buildCatalogue(w.db);
    folderRange(w.db, w.catalogue.topFolders[0], &w.folderLeft, &w.folderRight);
    folderRange(w.db, w.catalogue.topTags[0], &w.tagLeft, &w.tagRight);
    return w;
  }();
  return instance;
}

// ---- the two sides of each case ----

struct tcase {
  const char *name;
  std::function<void(tbooksTable &)> setFilters;
  std::function<std::string()> plainSql;
};

std::string searchSql() {
  std::string sql = "SELECT IID FROM books WHERE ";
  const char *columns[] = {"ISBN",      "libiid",  "bookname",   "description",
                           "publisher", "authors", "translators"};
  for (size_t i = 0; i < std::size(columns); ++i)
    sql += std::string(i ? " OR " : "") + columns[i] + " LIKE '%" + kSearchText + "%'";
  return sql + " ORDER BY IID";
}

const tcase kCases[] = {
    {"Title", [](tbooksTable &t) { t.setOrderBy(BOOKS_ORDER_BOOKNAME); },
     [] { return std::string("SELECT IID FROM books ORDER BY bookname, IID"); }},
    {"Search", [](tbooksTable &t) { t.setSearchText(kSearchText); }, searchSql},
    {"Grouped", [](tbooksTable &t) { t.byFolder(1); },
     [] { return std::string("SELECT IID, COUNT(*) FROM books GROUP BY ISBN ORDER BY IID"); }},
    {"Folder", [](tbooksTable &t) { t.setFolderID(world().catalogue.topFolders[0], 1); },
     [] {
       return "SELECT IID FROM books WHERE folderid IN (SELECT IID FROM ffolder WHERE leftv>=" +
              std::to_string(world().folderLeft) +
              " AND rightv<=" + std::to_string(world().folderRight) + ") ORDER BY IID";
     }},
    // The books table is read too, as the table object does: an assignment
    // may outlive its book.
    {"Tag", [](tbooksTable &t) { t.setTagID(world().catalogue.topTags[0], 1); },
     [] {
       return "SELECT IID FROM books WHERE IID IN (SELECT objectid FROM ftagRelation WHERE "
              "tagid IN (SELECT IID FROM ffolder WHERE leftv>=" +
              std::to_string(world().tagLeft) + " AND rightv<=" + std::to_string(world().tagRight) +
              ")) ORDER BY IID";
     }},
};

std::vector<int64_t> plainIIDs(const std::string &sql) {
  std::vector<int64_t> iids;
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(world().db->handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    std::abort();
  while (sqlite3_step(statement) == SQLITE_ROW)
    iids.push_back(sqlite3_column_int64(statement, 0));
  sqlite3_finalize(statement);
  return iids;
}

std::vector<int64_t> tableIIDs(const tcase &c) {
  tbooksTable books(world().db);
  c.setFilters(books);
  books.open();
  std::vector<int64_t> iids = books.getIIDs();
  books.close();
  return iids;
}

// Prints the plan of every IID query the table object runs for the case.
void printPlans(const tcase &c) {
  std::vector<std::string> statements;
  sqlite3 *handle = world().db->handle();
  sqlite3_trace_v2(
      handle, SQLITE_TRACE_STMT,
      [](unsigned, void *context, void *statement, void *) -> int {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql != nullptr && std::strncmp(sql, "SELECT IID", 10) == 0)
          static_cast<std::vector<std::string> *>(context)->push_back(sql);
        return 0;
      },
      &statements);
  tableIIDs(c);
  sqlite3_trace_v2(handle, 0, nullptr, nullptr);
  statements.push_back(c.plainSql());
  for (const std::string &sql : statements) {
    const std::string shown = sql.size() > 300 ? sql.substr(0, 300) + "..." : sql;
    std::fprintf(stderr, "[%s] %s\n", c.name, shown.c_str());
    sqlite3_stmt *plan = nullptr;
    if (sqlite3_prepare_v2(handle, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &plan, nullptr) !=
        SQLITE_OK)
      continue;
    while (sqlite3_step(plan) == SQLITE_ROW)
      std::fprintf(stderr, "    %s\n",
                   reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
  }
}

void checkSameResults() {
  for (const tcase &c : kCases) {
    const std::vector<int64_t> table = tableIIDs(c);
    const std::vector<int64_t> plain = plainIIDs(c.plainSql());
    std::fprintf(stderr, "[%s] table %zu IIDs, plain %zu IIDs, %s\n", c.name, table.size(),
                 plain.size(), table == plain ? "same" : "DIFFERENT");
    if (table != plain) std::abort();
    printPlans(c);
  }
}

void BM_BooksOpen(benchmark::State &state) {
  const tcase &c = kCases[state.range(0)];
  state.SetLabel(c.name);
  tbooksTable books(world().db);
  c.setFilters(books);
  int64_t rows = 0;
  for (auto _ : state) {
    rows = books.open();
    benchmark::DoNotOptimize(books.getCurrentRecord());
    books.close();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_PlainStatement(benchmark::State &state) {
  const tcase &c = kCases[state.range(0)];
  state.SetLabel(c.name);
  const std::string sql = c.plainSql();
  size_t rows = 0;
  for (auto _ : state) {
    const std::vector<int64_t> iids = plainIIDs(sql);
    rows = iids.size();
    benchmark::DoNotOptimize(iids.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void registerCases() {
  for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
    benchmark::RegisterBenchmark((std::string("BooksOpen/") + kCases[i].name).c_str(), BM_BooksOpen)
        ->Arg(i)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("PlainStatement/") + kCases[i].name).c_str(),
                                 BM_PlainStatement)
        ->Arg(i)
        ->Unit(benchmark::kMillisecond);
  }
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  world();
  checkSameResults();
  registerCases();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
