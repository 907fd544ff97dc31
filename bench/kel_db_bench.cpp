// kel_db table framework against the plainest code doing the same work on
// the same connection: one prepared statement stepped in a loop.
//
//   open      ttable::open of the whole table  vs  stepping "SELECT IID ... ORDER BY"
//   walk      open + next/getCurrentRecord     vs  stepping the full-row SELECT
//   delete    deleteByIIDs of 25,000 rows      vs  "DELETE ... WHERE IID=?" per row
//
// The table holds 100,000 rows with the columns of a typical book record.
// Logging is switched off, as bulk work does. The walk reports the most
// records alive at once and the growth of the resident set, which must not
// depend on the number of rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "kel_common/log.h"
#include "kel_db/kel_db.h"
#include "kel_db/ref.h"

namespace {

// Rows get IIDs 1 to kRows at start-up.
constexpr int kRows = 100000;
constexpr int kDeleteRows = 25000;

// Counts the book_record objects alive now. The constructor raises mostLiveRecords to the highest
// count seen so far.
long liveRecords = 0;
long mostLiveRecords = 0;

// Has one field per column of kBookColumns except IID, which comes from trecordobject. guid stays
// all zero unless a 16-byte blob is read.
struct book_record : trecordobject {
  book_record() { mostLiveRecords = std::max(mostLiveRecords, ++liveRecords); }
  ~book_record() override { --liveRecords; }
  int64_t folderid = 0;
  std::string libiid, isbn, bookname, authors, publisher, description;
  uint8_t guid[16] = {};
  int bookstatus = 0;
  int price = 0;
  int64_t publisheddate = 0;
};

// Defines twelve columns, matching the count given in TTableRes and the twelve placeholders in
// insertRows. Their order matches kFields and the column indexes readBook uses.
const TTableColumnRes kBookColumns[] = {
    {{0, 0, 0, 0, 0}, 1, "IID", "INTEGER PRIMARY KEY"},
    {{0, 0, 0, 0, 0}, 1, "folderid", "INTEGER"},
    {{0, 0, 0, 0, 0}, 1, "libiid", "CHAR(32) UNIQUE"},
    {{0, 0, 0, 0, 0}, 1, "bookguid", "BLOB UNIQUE"},
    {{0, 0, 0, 0, 0}, 1, "ISBN", "CHAR(16)"},
    {{0, 0, 0, 0, 0}, 1, "bookname", "VARCHAR(1024)"},
    {{0, 0, 0, 0, 0}, 0, "authors", "VARCHAR(1024)"},
    {{0, 0, 0, 0, 0}, 0, "publisher", "VARCHAR(1024)"},
    {{0, 0, 0, 0, 0}, 0, "bookstatus", "INTEGER"},
    {{0, 0, 0, 0, 0}, 1, "price", "INTEGER"},
    {{0, 0, 0, 0, 0}, 0, "publisheddate", "INTEGER"},
    {{0, 0, 0, 0, 0}, 0, "description", "TEXT"},
};
// Shared by the framework table and the plain walk, so both select the same columns in the same
// order.
constexpr const char *kFields = "IID,folderid,libiid,bookguid,ISBN,bookname,authors,publisher,"
                                "bookstatus,price,publisheddate,description";

// A NULL column gives an empty string rather than a std::string built from a null pointer.
std::string columnText(sqlite3_stmt *row, int column) {
  const auto *text = sqlite3_column_text(row, column);
  return text != nullptr ? reinterpret_cast<const char *>(text) : std::string();
}

// The record reader both sides share, so that only the framework differs.
book_record *readBook(sqlite3_stmt *row) {
  // The caller owns the record: the plain walk frees it at once, and the framework receives it
  // through onReadRecord.
  auto *record = new book_record;
  record->IID = sqlite3_column_int64(row, 0);
  record->folderid = sqlite3_column_int64(row, 1);
  record->libiid = columnText(row, 2);
  // A blob of any other length, or NULL, leaves guid all zero.
  if (sqlite3_column_bytes(row, 3) == 16)
    std::memcpy(record->guid, sqlite3_column_blob(row, 3), 16);
  record->isbn = columnText(row, 4);
  record->bookname = columnText(row, 5);
  record->authors = columnText(row, 6);
  record->publisher = columnText(row, 7);
  record->bookstatus = sqlite3_column_int(row, 8);
  record->price = sqlite3_column_int(row, 9);
  record->publisheddate = sqlite3_column_int64(row, 10);
  record->description = columnText(row, 11);
  return record;
}

// A minimal ttable over books with no filter, no order and no command handling, so the time
// measured is spent in the framework itself.
class books_table : public ttable {
public:
  explicit books_table(CppSQLite3DB *db) : ttable(db, 10) {}
  ttable_interface *newInstance() override { return new books_table(db()); }

protected:
  long onCommand(long, long, long) override { return 0; }
  const char *onGetQueryFilter() override { return ""; }
  const char *getQueryOrder() override { return ""; }
  const char *getFieldsStr() override { return kFields; }
  const char *getTableName() override { return "books"; }
  void onreset() override {}
  // Passes each row to readBook and returns 1 for a record read.
  int onReadRecord(trecordobject **out, sqlite3_stmt *row) override {
    *out = readBook(row);
    return 1;
  }
};

// Scans /proc/self/status for the VmRSS line. atol skips the spaces and stops at the unit, so
// "VmRSS:   51200 kB" gives 51200. If the file or the line is missing, the result is 0.
long residentKb() {
  long kb = 0;
  if (FILE *status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof(line), status) != nullptr) {
      if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::atol(line + 6);
    }
    std::fclose(status);
  }
  return kb;
}

// One enciphered database of kRows books for the whole run.
class Library {
public:
  // Built on the first call from whichever benchmark runs first, so creating and filling the
  // database stays outside the timed loops. It is destroyed at program exit.
  static Library &get() {
    static Library library;
    return library;
  }
  CppSQLite3DB *db() { return db_.get(); }

  // Inserts the books with these IIDs in one transaction.
  void insertRows(const std::vector<int> &ids) {
    beginTransaction_db(db_.get());
    sqlite3_stmt *insert =
        db_->prepareStatement("INSERT INTO books VALUES(?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int i : ids) {
      // For i = 7 this gives libiid L1000007, ISBN 9787000000007, folderid 9 and price 2507. Each
      // value depends on i, so the UNIQUE columns get distinct values.
      const std::string libiid = "L" + std::to_string(1000000 + i);
      const std::string isbn = "978" + std::to_string(7000000000LL + i);
      const std::string name = "绘本故事 第" + std::to_string(i) + "册 The Little Bear";
      uint8_t guid[16] = {};
      // The bytes of i fill the start of the guid and byte 15 is fixed, so each row's BLOB UNIQUE
      // value differs.
      std::memcpy(guid, &i, sizeof(i));
      guid[15] = 0x5A;
      sqlite3_bind_int64(insert, 1, i);
      sqlite3_bind_int64(insert, 2, 2 + i % 40);
      sqlite3_bind_text(insert, 3, libiid.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(insert, 4, guid, 16, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 5, isbn.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 6, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 7, "Anna Author, Bob Writer", -1, SQLITE_STATIC);
      sqlite3_bind_text(insert, 8, "少年儿童出版社", -1, SQLITE_STATIC);
      sqlite3_bind_int(insert, 9, 1);
      sqlite3_bind_int(insert, 10, 2500 + i % 3000);
      sqlite3_bind_int64(insert, 11, 0x07DF051B00000000LL + i);
      sqlite3_bind_text(insert, 12, "A picture book about a bear who learns to share.", -1,
                        SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    endTransaction_db(db_.get());
  }

private:
  Library() {
    KEL_Log_SetEnable(0);
    // The folder is named after the process id, so runs happening at the same time do not share a
    // file.
    folder_ = std::filesystem::temp_directory_path() / ("kel-db-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    db_ = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
    TTableRes res{"books", 12, kBookColumns, nullptr, nullptr, nullptr};
    TTableRes *tables[] = {&res};
    TTableResList list{1, 1, tables};
    const std::string path = (folder_ / "library.dat").string();
    // Any result other than 1 ends the process before any benchmark runs.
    if (check_and_create_dbEx(db_.get(), path.c_str(), "bench", &list, nullptr, nullptr, nullptr,
                              nullptr) != 1) {
      std::fprintf(stderr, "cannot create %s\n", path.c_str());
      std::exit(1);
    }
    std::vector<int> ids(kRows);
    for (int i = 0; i < kRows; ++i)
      ids[i] = i + 1;
    insertRows(ids);
  }
  ~Library() {
    // The connection is released before the folder is removed.
    db_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  kel::db::Ref<CppSQLite3DB> db_;
};

void BM_Open_Framework(benchmark::State &state) {
  // Both open and close fall inside the timed loop, and each iteration counts all kRows rows.
  books_table table(Library::get().db());
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.open());
    table.close();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Open_Plain(benchmark::State &state) {
  CppSQLite3DB *db = Library::get().db();
  for (auto _ : state) {
    std::vector<int64_t> iids;
    // The statement is prepared inside the loop, so preparation is timed on this side too.
    sqlite3_stmt *statement = db->prepareStatement("SELECT IID FROM books ORDER BY books.IID");
    while (sqlite3_step(statement) == SQLITE_ROW)
      iids.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(iids.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Walks every row of an open table; open and close are timed by BM_Open.
int64_t walkOpenTable(books_table &table, long before, long &growth) {
  // The do-while reads the current record before advancing, because an open table that is not at
  // its end already holds one. The loop stops when next() returns anything but 1.
  int64_t priceSum = 0;
  if (!table.isEnd()) {
    do {
      priceSum += static_cast<book_record *>(table.getCurrentRecord())->price;
      // Resident memory is sampled when getCurrentIndex() & 4095 is 0, for example at 0, 4096 and
      // 8192, about 25 times per 100,000 rows. growth keeps the largest rise over before.
      if ((table.getCurrentIndex() & 4095) == 0) growth = std::max(growth, residentKb() - before);
    } while (table.next() == 1);
  }
  return priceSum;
}

void BM_Walk_Framework(benchmark::State &state) {
  books_table table(Library::get().db());
  // before is taken once, so growth is the largest rise over the whole benchmark, not per
  // iteration.
  const long before = residentKb();
  long growth = 0;
  // Starting from the records alive now makes the counter show this benchmark's peak only.
  mostLiveRecords = liveRecords;
  for (auto _ : state) {
    // Opening and closing are paused out of the timing, leaving only the walk.
    state.PauseTiming();
    table.open();
    state.ResumeTiming();
    benchmark::DoNotOptimize(walkOpenTable(table, before, growth));
    state.PauseTiming();
    table.close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["most_live_records"] = static_cast<double>(mostLiveRecords);
  state.counters["rss_growth_kb"] = static_cast<double>(growth);
}

// The same walk inside one read transaction, as bulk work may run it: the
// engine then takes its file lock once instead of once per window move.
void BM_Walk_Framework_InTransaction(benchmark::State &state) {
  CppSQLite3DB *db = Library::get().db();
  books_table table(db);
  long growth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // BEGIN and END are issued outside the timed span. This benchmark reports no counters.
    db->execUpdate("BEGIN");
    table.open();
    state.ResumeTiming();
    // The baseline is read again in each iteration, and that read falls inside the timed span.
    benchmark::DoNotOptimize(walkOpenTable(table, residentKb(), growth));
    state.PauseTiming();
    table.close();
    db->execUpdate("END");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Walk_Plain(benchmark::State &state) {
  CppSQLite3DB *db = Library::get().db();
  const std::string sql = std::string("SELECT ") + kFields + " FROM books ORDER BY books.IID";
  for (auto _ : state) {
    int64_t priceSum = 0;
    sqlite3_stmt *statement = db->prepareStatement(sql.c_str());
    while (sqlite3_step(statement) == SQLITE_ROW) {
      // Each record is freed at the end of its iteration, so at most one is alive at any time.
      std::unique_ptr<book_record> record(readBook(statement));
      priceSum += record->price;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(priceSum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Every other row of the first 50,000, so that batches are not one range.
std::vector<int64_t> rowsToDelete() {
  std::vector<int64_t> iids;
  // Collects the odd IIDs from 1: 25,000 values, 1, 3, ... 49,999.
  for (int64_t i = 1; static_cast<int>(iids.size()) < kDeleteRows; i += 2)
    iids.push_back(i);
  return iids;
}

void restoreDeleted() {
  std::vector<int> ids;
  // Narrowed back to int for insertRows; every value is at most 49,999.
  for (int64_t iid : rowsToDelete())
    ids.push_back(static_cast<int>(iid));
  Library::get().insertRows(ids);
}

void BM_DeleteByIIDs_Framework(benchmark::State &state) {
  const std::vector<int64_t> iids = rowsToDelete();
  books_table table(Library::get().db());
  for (auto _ : state) {
    // Only the delete is timed; the check and the restore run while timing is paused.
    const int deleted = table.deleteByIIDs(iids.data(), static_cast<int>(iids.size()));
    state.PauseTiming();
    // A count other than kDeleteRows marks the benchmark as failed.
    if (deleted != kDeleteRows) state.SkipWithError("deleteByIIDs failed");
    restoreDeleted();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDeleteRows);
}

void BM_DeleteByIIDs_Plain(benchmark::State &state) {
  const std::vector<int64_t> iids = rowsToDelete();
  CppSQLite3DB *db = Library::get().db();
  for (auto _ : state) {
    // BEGIN IMMEDIATE takes the write lock at once. One statement is bound, stepped and reset for
    // each IID, and the commit is timed together with the deletes.
    db->execUpdate("BEGIN IMMEDIATE");
    sqlite3_stmt *statement = db->prepareStatement("DELETE FROM books WHERE IID=?");
    for (int64_t iid : iids) {
      sqlite3_bind_int64(statement, 1, iid);
      sqlite3_step(statement);
      sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    db->execUpdate("COMMIT");
    state.PauseTiming();
    restoreDeleted();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kDeleteRows);
}

} // namespace

// Without Iterations, the library chooses how many times each of these runs.
BENCHMARK(BM_Open_Framework)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_Framework)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_Framework_InTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_Plain)->Unit(benchmark::kMillisecond);
// The delete benchmarks are fixed at five iterations, each followed by an untimed restore of
// 25,000 rows.
BENCHMARK(BM_DeleteByIIDs_Framework)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteByIIDs_Plain)->Unit(benchmark::kMillisecond)->Iterations(5);

// Supplies main, which runs the registered benchmarks.
BENCHMARK_MAIN();
